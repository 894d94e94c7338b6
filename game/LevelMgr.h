// The per-match level manager: which wrestlers play, the archives it loads by type, the AI and
// animation machines, the arena and level data, the damage setters, the character data and pawns of
// the players, and the teardown of all of it; the match frame it runs every frame.
#pragma once

#include <cstdint>

#include "game/GameSettings.h"
#include "game/LevelMgrTables.h"
#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnMath.h"

class CGameData;
class UGameCharacterData;
struct CAPModelInfo;
class UZQ_AIFSM;
class UZQ_DamageSetter;
struct s_INSTANCE;
struct s_model;
struct s_object;
struct s_thread;
struct s_wad;
struct WAD_SET_STRUCT;

enum e_level_mgr_wad_type : int32_t {
    LEVEL_MGR_WAD_TYPE_NONE = 0,
    LEVEL_MGR_WAD_TYPE_LEVEL = 1,
    LEVEL_MGR_WAD_TYPE_SUB_LEVEL = 2,
    LEVEL_MGR_WAD_TYPE_ARENA = 3,
    LEVEL_MGR_WAD_TYPE_ANIM = 4,
    LEVEL_MGR_WAD_TYPE_PLAYER = 5,
    LEVEL_MGR_WAD_TYPE_TEXTURE = 6,
    LEVEL_MGR_WAD_TYPE_SPRITE = 7,
};

constexpr int32_t LEVEL_MGR_WAD_SLOTS = 32;
constexpr int32_t LEVEL_MGR_MAX_CAGE_PARTS = 4;
constexpr int32_t LEVEL_MGR_WAD_NAME = 32;

struct s_level_mgr_wad {
    char name[LEVEL_MGR_WAD_NAME];
    e_level_mgr_wad_type type;
    s_wad* wad;
};

struct s_level_mgr_config {
    int32_t numObjects;
    int32_t numPhysics;
    int32_t numPhyiscsLite;
};

extern const s_level_mgr_config LevelMgrDefaultConfig;

// What the level manager calls that belongs to the subsystems around it; a test may replace any entry
// to watch the order of the calls. The defaults do what exists of those subsystems so far.
struct FLevelMgrServices {
    void (*Call)(const char* What);  // told the name of each outside step as it runs; may be null
};
extern FLevelMgrServices g_LevelMgrServices;

class AnimFSMMachine;
class AGameProgrammaticCamera;
class AGamePawn;
class GameFreeCamera;
class GameSpecialCamera;
class FName;

enum eDebugCameraMode : int32_t {
    DEBUG_CAMERA_MODE_NORMAL = 0,
    DEBUG_CAMERA_MODE_FREE = 1,
    DEBUG_CAMERA_MODE_FREE_WITH_INPUT = 2,
    DEBUG_CAMERA_MODE_SPECIAL = 3,
};

class LevelMgr {
public:
    explicit LevelMgr(const s_level_mgr_config* config);
    ~LevelMgr();
    LevelMgr(const LevelMgr&) = delete;
    LevelMgr& operator=(const LevelMgr&) = delete;

    int SetPlayer(int playerNum, e_player_idx playerIdx, signed char modelSelected, int isAI, int TeamNum);
    void LoadAnimFSM();
    int LoadData();
    const s_arena_info* GetArenaInfo() const;
    s_wad* LoadWad(const char* wadName, e_level_mgr_wad_type wadType, int asyncWait, uint32_t flags);
    void FreeWadsByType(e_level_mgr_wad_type wadType);
    void FreeAllWads();
    void LoadCharacterData(const char* shortName, int index);
    void SetupMatchType() {}  // the flows set the match type on the match manager
    void LoadSpooledAnims();
    void LoadPlayers();
    s_object* AddPlayer(int playerIdx, int isAI, int TeamNum, signed char modelSelected, const s_player_info* playerInfo);
    void LoadSceneObjects(int32_t iNumObjects);
    void StartupSystems();
    void SetAIFSMMachine(UZQ_AIFSM* machine);

    // The match frame.
    void GameLoop();
    void UpdateCamera();
    void StartCamThread();
    void KillCamThread();
    void StartMatch();
    // A special move's shot takes the view from the match camera until it ends.
    void BeginSpecialMove(AGamePawn* pawn, const FName& name);
    void EndSpecialMoveCheck(AGamePawn* pawn);
    void SetDebugCameraMode(eDebugCameraMode mode);
    void VictoryFadeOut();
    void VictoryFadeEnd();
    // Steel cage: puts every cage wall down on its resting position.
    void LowerCage();
    // The steel cage's walls: half transparent (alpha 0.5) where the line from a wrestler toward the
    // camera crosses them, else opaque. Part of the frame step in a steel-cage match.
    void FadeCageWalls();
    // The arena's screens: its own movie, or another one (an entrance's), shown through the video-texture
    // hook; ending one stops the movie and lets two frames pass.
    void StartTextureMovie();
    void StartBinkTextureMovie(const char* path);
    void EndBinkTextureMovie();
    void EndTextureMovie();

    e_player_idx m_PlayerIdx[4];
    int32_t m_AIPlayer[4];
    int32_t m_TeamNums[4];
    signed char m_ModelSelected[4];
    e_arena_idx m_ArenaIdx;
    s_level_mgr_wad m_WadList[LEVEL_MGR_WAD_SLOTS];
    s_object* m_PlayerObjectList[4];
    s_thread* m_UpdateThread;
    float m_LevelTime;
    int32_t m_LevelIntro;
    int32_t m_SpecialMoveMode;
    CGameData* m_GameData;
    UZQ_AIFSM* m_fsmAIMachine;
    AnimFSMMachine* m_AnimFSMMachine;
    UGameCharacterData* CharacterDataAsset[4];
    int32_t nCrowdStreamSize;
    s_thread* m_CameraUpdateThreadPtr;
    int32_t m_VictoryFade;
    WAD_SET_STRUCT* animWads;
    uint32_t FSMStyle, FSMType;
    s_object* m_CageParts[LEVEL_MGR_MAX_CAGE_PARTS];
    int32_t m_NumCageParts;
    s_wad* m_SteelCageWad;
    int32_t m_bMatchInProgress;
    // The match cameras, made by StartupSystems; no rail camera runs.
    AGameProgrammaticCamera* m_ProgrammaticCam;
    void* m_RailCam;
    GameSpecialCamera* m_SpecialCam;
    GameFreeCamera* m_FreeCam;
    eDebugCameraMode m_DebugCameraMode;
};

extern LevelMgr* GameLevelMgr;
constexpr int32_t NUM_DAMAGE_SETTERS = 5;
extern UZQ_DamageSetter* g_DamageSetters[NUM_DAMAGE_SETTERS];
// The resting positions of the steel-cage walls, from their placed instances.
extern s_Vector3 gsCageRestPos[LEVEL_MGR_MAX_CAGE_PARTS];

// What the frame ticks of the AI; a null entry is skipped.
struct FLevelMgrFrameHooks {
    void (*AITick)(float DeltaTime);
};
extern FLevelMgrFrameHooks g_LevelMgrFrameHooks;
extern uint32_t CameraTicks;
extern uint8_t CameraSpawnReset;

// "MOVIES/LEVELS/<name>" of an arena's screen movie, or null (no such arena, or no movie).
const char* GetArenaIntroMovieName(int arenaIdx);
struct s_texture;
struct s_TEXTURE_PASS;
// The playing movie's picture for a texture pass that shows video, or null without a movie.
s_texture* JumbotronVideoCallback(s_TEXTURE_PASS* pass);
// The segment L1-L2 against the box B1 (minimum) to B2 (maximum): 1 with the hit point, else 0.
int CheckLineBox(const FVector& B1, const FVector& B2, const FVector& L1, const FVector& L2, FVector& Hit);

// The local record of an obstacle object (zero-filled at creation): its model box in the world, minimum
// corner first, under the object's matrix.
struct s_obstacle_locals {
    s_model* model;  // left null
    s_Vector3 bounds[2];
};
// The handlers of the base object "Obstacle", installed by ObstacleObjectStartup (the level manager's
// construction): its events (created, User1 switching its shadow, removed) and its frame behaviour.
int32_t ObstacleEvent(s_object* object, s_INSTANCE* otherInstance, int32_t event, int32_t subtype, void* extra);
void ObstacleBehavior(s_thread* thread, void* object);
void ObstacleObjectStartup();
// The obstacle's world box again from its model and its matrix as it stands now (a moved object's box
// follows it).
void ObstacleUpdateBounds(s_object* object);

int GetPlayerTemplates(e_player_idx playerIdx, uint32_t* playerStyle, uint32_t* playerType);
// The roster wrestler a created player is based on: the alphabetical roster row his record's
// wrestling style names.
e_player_idx CreatedPlayerBasicWrestler(const CAPModelInfo& info);
uint32_t GetStyleFromType(uint32_t Type);
void LoadDamageSetters();
void ResetSingltons();

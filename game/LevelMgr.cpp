// The per-match level manager: construction, the player slots, loading and teardown.
#include "game/LevelMgr.h"
#include "game/GamePawn/GameWeapon.h"

#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/LevelMgrSingletons.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/Draw.h"
#include "engine/GameData.h"
#include "engine/Heap.h"
#include "engine/InstanceList.h"
#include "engine/PolyCollide.h"
#include "engine/QorScene.h"
#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/Wad.h"
#include "game/AI/Src/AINamedTriggersManager.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "game/AnimObject.h"
#include "game/AnimWadLoad.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/CameraFlashSystem/CameraFlashSystem.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "game/Engine/TrailRendering.h"
#include "game/Arena/ArenaTrace.h"
#include "game/GameCamera/CameraTrace.h"
#include "game/GameCamera/GameFreeCamera.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/GamePawnMenu.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/InstanceSceneLight.h"
#include "game/InstanceTextureProject.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "game/Player.h"
#include "game/Rope/Rope.h"
#include "game/Sound/GameCommentarySystem.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "platform/os/os.h"

// Builds the level for one match, holds what was loaded for it and takes it down again. The
// constructor zeroes the object and resets the object, physics and projector pools; SetPlayer then
// fills the four player slots. LoadAnimFSM has to come before LoadData, because the style and type
// masks it gathers pick the animation archives that LoadPlayers reads. LoadData brings in the
// arena, the players, the placed objects, the ropes and the cameras, in that order. Archives sit
// in a table of named, typed slots, so a whole type can be dropped once its contents have been
// used.
const s_level_mgr_config LevelMgrDefaultConfig = {10, 16, 16};
FLevelMgrServices g_LevelMgrServices = {nullptr};
LevelMgr* GameLevelMgr = nullptr;
UZQ_DamageSetter* g_DamageSetters[NUM_DAMAGE_SETTERS] = {};
s_Vector3 gsCageRestPos[LEVEL_MGR_MAX_CAGE_PARTS] = {};

namespace {

// With no hook installed this does nothing, so the steps run the same whether or not anyone
// listens.
void Step(const char* What) {
    if (g_LevelMgrServices.Call) g_LevelMgrServices.Call(What);
}

// The table ends at the row whose idx is 0, so a search for 0 gives null, as does one for an index
// the table lacks.
const s_player_info* FindPlayer(e_player_idx playerIdx) {
    for (const s_player_info* Info = PlayerDataSet; Info->idx != 0; ++Info)
        if (Info->idx == playerIdx) return Info;
    return nullptr;
}

}  // namespace

LevelMgr::LevelMgr(const s_level_mgr_config* config) {
    if (config == nullptr) config = &LevelMgrDefaultConfig;
    // The header gives the members no initial values, so this is what empties the player slots,
    // nulls the pointers and marks each archive slot free (LEVEL_MGR_WAD_TYPE_NONE is 0). It has
    // to stay ahead of every member assignment, and it works only while the class has no virtual
    // functions and no members with constructors of their own.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    PlayerObjectStartup();
    ObstacleObjectStartup();
    AnimObjectStartup();
    Step("ObjectWarmReset");
    ObjectWarmReset(uint32_t(config->numObjects));
    Step("PhysicsWarmReset");
    PhysicsWarmReset(uint32_t(config->numPhysics), uint32_t(config->numPhyiscsLite));
    CInstanceTextureProject::WarmReset();
    DrawResetLights();
    m_fsmAIMachine = nullptr;
    CameraTicks = 0;
    m_AnimFSMMachine = nullptr;
    UGameAISubsystem::GetSubsystem()->Init();
    UGameMatchManager::Singleton()->bMatchOver = 0;
    SetupMatchType();
}

// A player number outside 0 to 3 changes nothing and returns 0.
int LevelMgr::SetPlayer(int playerNum, e_player_idx playerIdx, signed char modelSelected, int isAI, int TeamNum) {
    if (playerNum < 0 || playerNum > 3) {
        DEBUG_PRINT("Invalid 'playerNum' (Max = %d\n), ", 4);
        return 0;
    }
    m_PlayerIdx[playerNum] = playerIdx;
    m_ModelSelected[playerNum] = modelSelected;
    m_AIPlayer[playerNum] = isAI;
    // A team of -1 puts the player on a side of his own: slot 2 with -1 becomes team 2, while slot
    // 2 with team 0 joins team 0.
    m_TeamNums[playerNum] = TeamNum == -1 ? playerNum : TeamNum;
    return 1;
}

e_player_idx CreatedPlayerBasicWrestler(const CAPModelInfo& info) {
    // Starts at 0 so that GetBasicPlayer gets a defined row even if the lookup writes nothing.
    long Position = 0;
    info.GetIntData(0xA25E8697, &Position);
    return e_player_idx(CAPModelInfo::GetBasicPlayer(Position));
}

// On failure both outputs stay as they were, so a caller must test the result or preset them;
// LoadAnimFSM does both.
int GetPlayerTemplates(e_player_idx playerIdx, uint32_t* playerStyle, uint32_t* playerType) {
    const s_player_info* Info = playerIdx != 0 ? FindPlayer(playerIdx) : nullptr;
    if (Info == nullptr) {
        DEBUG_PRINT("GetPlayerTemplates: Invalid Player %d Specified! (Check PlayerDataSet)\n", int(playerIdx));
        return 0;
    }
    *playerStyle = Info->playerStyle;
    *playerType = Info->playerType;
    return 1;
}

uint32_t GetStyleFromType(uint32_t Type) {
    const s_player_info* Info = PlayerDataSet;
    for (; Info->idx != 0; ++Info)
        if (Info->playerType == Type) break;
    // When no row has the type, Info stands on the closing row with idx 0, and that row's style is
    // returned.
    return Info->playerStyle;
}

void LevelMgr::LoadAnimFSM() {
    // Bounded by the player count and by the four slots, whichever is smaller.
    for (int32_t i = 0; i < g_GameSettings.m_Current.iNumPlayers && i < 4; ++i) {
        e_player_idx Character = g_GameSettings.GetSelectedCharacter(i);
        if (Character == 0) continue;
        // A created player fights in the style of the roster wrestler his record names.
        if (Character == -1) Character = CreatedPlayerBasicWrestler(g_GlobalCapModelInfo);
        uint32_t Style = 0, Type = 0;
        if (GetPlayerTemplates(Character, &Style, &Type)) {
            // The masks collect the bits of all selected wrestlers, so one machine serves them
            // all: styles 16 and 64 would give 80. They start from the constructor's zeroes and
            // are read again by LoadPlayers.
            FSMStyle |= Style;
            FSMType |= Type;
        }
    }
    m_AnimFSMMachine = CreateAnimFSM(FSMStyle, FSMType);
    if (m_AnimFSMMachine) ReportUnknownBuffStateNames(*m_AnimFSMMachine);
}

// Index 0 passes this range test; it is LoadData that treats 0 as no arena chosen.
const s_arena_info* LevelMgr::GetArenaInfo() const {
    return m_ArenaIdx >= 0 && m_ArenaIdx < ARENA_DATA_SET_COUNT ? &ArenaDataSet[m_ArenaIdx] : nullptr;
}

// Names are compared without regard to case. A name already in the table returns the archive held
// there, and the type, wait and flags of the new request are ignored. The slot keeps its first
// type, so freeing that type ends the archive for every user of the name.
s_wad* LevelMgr::LoadWad(const char* wadName, e_level_mgr_wad_type wadType, int asyncWait, uint32_t flags) {
    for (s_level_mgr_wad& Slot : m_WadList)
        if (Slot.type != LEVEL_MGR_WAD_TYPE_NONE && strcasecmp(Slot.name, wadName) == 0) return Slot.wad;
    // The slot holds 32 bytes with the terminator, so 31 characters is the longest name that
    // passes. This test is what keeps the strcpy below inside the slot.
    if (std::strlen(wadName) >= LEVEL_MGR_WAD_NAME) {
        DEBUG_PRINT("LoadWad: name too long: %s\n", wadName);
        return nullptr;
    }
    s_level_mgr_wad* Free = nullptr;
    for (s_level_mgr_wad& Slot : m_WadList)
        if (Slot.type == LEVEL_MGR_WAD_TYPE_NONE) {
            Free = &Slot;
            break;
        }
    if (Free == nullptr) {
        DEBUG_PRINT("No WAD slots available!\n");
        // Free is used right after this, so the code relies on the panic not returning.
        OSPanic("LevelMgr.cpp", 1971, "");
    }
    Free->wad = asyncWait ? WadLoadAsyncWait(wadName, flags) : WadLoad(wadName, flags);
    std::strcpy(Free->name, wadName);
    Free->type = wadType;
    return Free->wad;
}

void LevelMgr::FreeWadsByType(e_level_mgr_wad_type wadType) {
    for (s_level_mgr_wad& Slot : m_WadList) {
        // The NONE type marks empty slots, so asking for it frees nothing.
        if (Slot.type != wadType || wadType == LEVEL_MGR_WAD_TYPE_NONE) continue;
        // A slot can be taken with a null archive if its load gave none, hence the test. Clearing
        // the whole slot afterwards makes it free for LoadWad again, and pointers LoadWad returned
        // for it must no longer be used.
        if (Slot.wad) WadFree(Slot.wad);
        std::memset(&Slot, 0, sizeof(Slot));
    }
}

void LevelMgr::FreeAllWads() {
    for (s_level_mgr_wad& Slot : m_WadList) {
        if (Slot.type == LEVEL_MGR_WAD_TYPE_NONE) continue;
        if (Slot.wad) WadFree(Slot.wad);
        std::memset(&Slot, 0, sizeof(Slot));
    }
}

void LevelMgr::LoadCharacterData(const char* shortName, int index) {
    // The mask keeps the index within the four entries (5 would become 1). The entries are owned
    // by the level manager and deleted in its destructor.
    CharacterDataAsset[index & 3] = LoadCharacterDataFile(shortName);
}

void LoadDamageSetters() {
    const uint32_t Styles[NUM_DAMAGE_SETTERS] = {0, 16, 32, 64, 128};
    // Position and style go together: g_DamageSetters[2] holds the data of style 32.
    for (int32_t i = 0; i < NUM_DAMAGE_SETTERS; ++i) {
        g_DamageSetters[i] = new UZQ_DamageSetter();
        g_DamageSetters[i]->LoadData(Styles[i]);
    }
}

void LevelMgr::SetAIFSMMachine(UZQ_AIFSM* machine) {
    m_fsmAIMachine = machine;
    for (int32_t i = 0; i < g_GameSettings.m_Current.iNumPlayers && i < 4; ++i) {
        // LoadData sets the machine before it creates the players, so this loop serves pawns that
        // already exist when the machine is set.
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn == nullptr) continue;
        Pawn->AIFSMAsset = machine;
        // Only pawns spawned as AI are put under AI control; the others just receive the asset.
        if (Pawn->bSpawnedAsAI) Pawn->bIsAIControlled = 1;
    }
}

s_object* LevelMgr::AddPlayer(int playerIdx, int isAI, int TeamNum, signed char modelSelected,
                             const s_player_info* playerInfo) {
    const CAPModelInfo* Created = nullptr;
    if (playerInfo->idx == -1) {
        // A created player reads the character data of the roster wrestler his record is based on.
        Created = g_LoadSave.GetCapModelInfo(g_GameSettings.GetSelectedCAPIndex(playerIdx));
        const CAPModelInfo Defaults;
        const s_player_info* Basic = FindPlayer(CreatedPlayerBasicWrestler(Created ? *Created : Defaults));
        // The name is written into the slot's row of CapPlayerDataSet and read back through
        // playerInfo below. That works because LoadPlayers passes that same row as playerInfo, so
        // a caller with a created player has to do likewise.
        if (Basic) std::memcpy(CapPlayerDataSet[playerIdx & 3].shortName, Basic->shortName, sizeof Basic->shortName);
    }
    LoadCharacterData(playerInfo->shortName, playerIdx);
    auto* Instance = static_cast<s_INSTANCE_OBJECT*>(CInstanceList::AllocDynamic(uint32_t(sizeof(s_INSTANCE_OBJECT)), 0));
    if (Instance) {
        Instance->name = "Player";
        Instance->type = INSTANCE_TYPE_INSTANCE_OBJECT;
        UGameCharacterData* Data = CharacterDataAsset[playerIdx & 3];
        if (Created && Data) {
            float Height = 0.5f;
            Created->GetFloatData(0x8EB94EBB, &Height);
            // Maps a height of 0 to 1 onto a scale of 0.9 to 1.2; the preset 0.5 gives 1.05.
            Data->Scale = 0.9f + 0.3f * Height;
            // One byte longer than the record's field and zeroed, so the copy ends properly even
            // when the name fills the field completely.
            char Name[sizeof Created->modelName + 1] = {};
            std::memcpy(Name, Created->modelName, sizeof Created->modelName);
            Data->CharacterName = FName(Name);
        }
        // Read after the created player's height was applied, so the instance takes the adjusted
        // scale; without character data the model keeps its own size.
        const float Scale = Data ? Data->Scale : 1.0f;
        Instance->scale = {Scale, Scale, Scale, 0.0f};
        // The model variant becomes a letter: 0 gives A and 1 gives B. LoadPlayers names the
        // archive for the same variant with a number from 1, so variant 1 pairs archive 2 with
        // model B.
        std::snprintf(Instance->dataName, sizeof Instance->dataName, "%s%c", playerInfo->modelName,
                      char('A' + modelSelected));
        Instance->groupId = 0;
        Instance->instObjFlags |= INSTANCE_OBJECT_USE_PLAYER_AMBIENT;
    }
    const FPlayerCreateFlags Flags = {m_ArenaIdx, playerIdx, isAI != 0, TeamNum, playerInfo->idx};
    // The flags travel as the Created event's value itself, not as an address.
    void* Extra = reinterpret_cast<void*>(uintptr_t(PlayerCreateFlagsPack(Flags)));
    m_PlayerObjectList[playerIdx & 3] = ObjectAdd(&IDMatrix4, BASE_OBJECT_PLAYER, Instance, nullptr, Extra);
    return m_PlayerObjectList[playerIdx & 3];
}

void LevelMgr::LoadPlayers() {
    UGameAISubsystem::GetSubsystem()->Enable();
    GetGamePhysicsWorldSingleton().Reset();
    // Each call takes the set gathered so far and returns the one to keep, so the result must be
    // stored back; the destructor releases the set through this one pointer.
    animWads = LoadAnimationsFromWads(FSMStyle, FSMType, 0, animWads);
    animWads = LoadAnimationsFromWads(FSMStyle, FSMType, 1, animWads);
    LoadSpooledAnims();
    for (int32_t Slot = 0; Slot < 4; ++Slot) {
        if (m_PlayerIdx[Slot] == -1) {
            // A created player's model is built from his cooked slot; no archive is loaded.
            AddPlayer(Slot, m_AIPlayer[Slot], m_TeamNums[Slot], 0, &CapPlayerDataSet[Slot]);
            continue;
        }
        if (m_PlayerIdx[Slot] == 0) continue;
        const s_player_info* Info = FindPlayer(m_PlayerIdx[Slot]);
        if (Info == nullptr) {
            DEBUG_PRINT("LoadData: Invalid Player %d Specified! (Check PlayerDataSet)\n", Slot);
            // An unknown index ends the loading of all later slots too. Nothing is returned, so
            // the failure can only show in LoadData's closing check for pawns.
            return;
        }
        char Name[64];
        // LoadWad accepts 31 characters, fewer than this buffer holds. The fixed parts and a
        // one-digit number take 11, which leaves 20 for wadName.
        std::snprintf(Name, sizeof(Name), "CHARS/%s%d.WAD", Info->wadName, int(m_ModelSelected[Slot]) + 1);
        // Meant for this one archive, so the reset has to follow the load directly, before
        // anything else is loaded.
        SetSecondPassOverWriteSpecular();
        LoadWad(Name, LEVEL_MGR_WAD_TYPE_PLAYER, 1, 4);
        ResetSecondPassOverWriteSpecular();
        // The wrestler is made from this archive: a stop for want of its model names the archive.
        const QorDataFileScope Reading(Name);
        AddPlayer(Slot, m_AIPlayer[Slot], m_TeamNums[Slot], m_ModelSelected[Slot], Info);
    }
    // Freed only after the last AddPlayer, since the wrestlers are made from these archives.
    FreeWadsByType(LEVEL_MGR_WAD_TYPE_PLAYER);
}

void LevelMgr::LoadSpooledAnims() { animWads = LoadAnimationsFromWads(FSMStyle, FSMType, 255, animWads); }

void LevelMgr::StartupSystems() {
    Step("GamePawnMenuStartup");
    GamePawnMenuStartup();
    m_LevelTime = 0.0f;
    m_LevelIntro = 1;
    m_bMatchInProgress = 0;
    CameraTraceForget();
    ArenaTraceForget();
    m_ProgrammaticCam = new AGameProgrammaticCamera();
    m_RailCam = nullptr;
    m_SpecialCam = new GameSpecialCamera();
    m_FreeCam = new GameFreeCamera();
    m_SpecialMoveMode = 0;
    m_DebugCameraMode = DEBUG_CAMERA_MODE_NORMAL;
    m_SpecialCam->Init();
    // Comes after the cameras are made and the special camera is initialised, so the thread does
    // not start without them.
    StartCamThread();
    if (g_GameSettings.m_Current.bCrowdOn) {
        // GetArenaInfo can return null, but LoadData has already refused to go on without a valid
        // arena; any other caller must make sure of that first.
        const s_arena_info* Arena = GetArenaInfo();
        Step("CrowdSystemStartup");
        CrowdSystemStartup(1000, m_GameData, Arena->crowdLightMap, Arena->lightMapRadius, Arena->numSpotlights);
        CrowdSys->m_ActivityPercentage = 3;
        CrowdSys->m_GlobalAnimSpeed = 0.7f;
        Step("CameraFlashStartup");
        CameraFlashStartup();
    }
}

namespace {

// An object instance of a match-specific group is used only in its kind of match.
bool InstanceInThisMatch(const char* dataName, EMatchTypes MatchType) {
    // The group name may stand anywhere in the data name and the first one found decides. Names
    // with none of the three belong to every match.
    if (std::strstr(dataName, "CAGEMODELGROUP")) return MatchType == EMatchType_SteelCage;
    if (std::strstr(dataName, "TRASHMODELGROUP")) return MatchType == EMatchType_Brakmor;
    if (std::strstr(dataName, "TABLEMODELGROUP")) return MatchType == EMatchType_TablesMatch;
    return true;
}

}  // namespace

void LevelMgr::LoadSceneObjects(int32_t iNumObjects) {
    const EMatchTypes MatchType = EMatchTypes(UGameMatchManager::Singleton()->MatchType);
    // Without game data the loop does not run at all, so the level simply has no placed objects.
    for (int32_t i = 0; i < iNumObjects && m_GameData; ++i) {
        s_INSTANCE* Instance = m_GameData->GetInstance(uint32_t(i));
        if (Instance == nullptr || Instance->type != INSTANCE_TYPE_INSTANCE_OBJECT) continue;
        auto* Placed = static_cast<s_INSTANCE_OBJECT*>(Instance);
        // The extra zeroed byte ends the string even if the field is full, which the strstr
        // searches depend on.
        char DataName[sizeof Placed->dataName + 1] = {};
        std::memcpy(DataName, Placed->dataName, sizeof Placed->dataName);
        if (!InstanceInThisMatch(DataName, MatchType)) continue;
        const bool CageWall = std::strstr(DataName, "CAGEMODELGROUP") != nullptr;
        if (CageWall && m_NumCageParts >= LEVEL_MGR_MAX_CAGE_PARTS) {
            // The cage has four walls; the level data may not add more.
            DEBUG_PRINT("LoadSceneObjects: cage wall %d ignored, the cage has %d\n", i, LEVEL_MGR_MAX_CAGE_PARTS);
            continue;
        }
        s_Matrix4 Matrix = IDMatrix4;
        // The rotation goes in first and the position is then written into the last column of each
        // row (elements 3, 7 and 11), so the conversion cannot overwrite it.
        QuatToMatrix4(&Matrix, &Instance->quat);
        Matrix.element[3] = Instance->pos.x;
        // A cage wall is hung at this fixed height, whatever height the level data gives it. Its
        // placed position is kept in gsCageRestPos for LowerCage.
        Matrix.element[7] = CageWall ? 4.183f : Instance->pos.y;
        Matrix.element[11] = Instance->pos.z;
        if (CageWall) gsCageRestPos[m_NumCageParts] = {Instance->pos.x, Instance->pos.y, Instance->pos.z, 0.0f};
        s_object* Object = ObjectAdd(&Matrix, Placed->baseObjectId, Instance, m_GameData, nullptr);
        // The count rises only here, after the resting position was stored under the same index,
        // so m_CageParts[i] and gsCageRestPos[i] always describe the same wall.
        if (CageWall) m_CageParts[m_NumCageParts++] = Object;
    }
}

void LevelMgr::LowerCage() {
    if (UGameMatchManager::Singleton()->MatchType != EMatchType_SteelCage) return;
    for (int32_t i = 0; i < m_NumCageParts && i < LEVEL_MGR_MAX_CAGE_PARTS; ++i) {
        s_object* Wall = m_CageParts[i];
        if (Wall == nullptr) continue;
        // The order matters from here on: the matrix is rebuilt from the new position, and the
        // bounds at the end are computed from that matrix.
        Wall->position = gsCageRestPos[i];
        ObjectUpdateMatrix(Wall, &Wall->position, &Wall->coordSys, &Wall->scale);
        ObjectUpdateCenter(Wall, &Wall->data[Wall->currentData]);
        // The wall's box was taken where it hung at its creation; the camera line is tested against
        // where it stands.
        ObstacleUpdateBounds(Wall);
    }
}

int LevelMgr::LoadData() {
    // A machine that was set beforehand is kept. On this and the other failures what was already
    // loaded stays in place until the destructor frees it.
    if (m_fsmAIMachine == nullptr) SetAIFSMMachine(CreateZQ_FSM("AIFSM/MWFSM.BIN"));
    if (m_fsmAIMachine == nullptr) return 0;
    const s_arena_info* Arena = m_ArenaIdx != 0 ? GetArenaInfo() : nullptr;
    if (Arena == nullptr || Arena->wadName == nullptr) {
        DEBUG_PRINT("LoadData: Arena Not Specified!\n");
        return 0;
    }
    const bool SteelCage = UGameMatchManager::Singleton()->MatchType == EMatchType_SteelCage;
    LoadWad(Arena->wadName, LEVEL_MGR_WAD_TYPE_ARENA, 1, 4);
    Step("CQorScene::Startup");
    QorScene.Startup(Arena->modelName, nullptr);
    // The arena's baked vertex colours are its lighting: the scene draws them at full ambient.
    QorScene.m_Ambient = 0xFFFFFFFF;
    // Borrowed from the scene, not owned; the destructor clears it before the scene goes.
    CollisionWorldModel = QorScene.m_Model;
    if (Arena->crowdWadName && g_GameSettings.m_Current.bCrowdOn)
        LoadWad(Arena->crowdWadName, LEVEL_MGR_WAD_TYPE_SPRITE, 1, 4);
    // Loaded outside the slot table, so neither FreeWadsByType nor FreeAllWads touches it and the
    // destructor frees it by itself.
    if (SteelCage) m_SteelCageWad = WadLoad("STLCAGE", 0);
    char Name[200];
    // The level data is named after the arena model: a model called RING would load GDRING.
    std::snprintf(Name, sizeof Name, "GD%s", Arena->modelName);
    m_GameData = GameDataLoad(Name, nullptr, 0);
    LoadDamageSetters();
    LoadPlayers();
    CInstanceList::WarmReset();
    CInstanceSceneLight::WarmReset();
    CInstanceList::Enable(1);
    nCrowdStreamSize = Arena->crowdsize;
    LoadSceneObjects(m_GameData ? m_GameData->GetNumInstances() : 0);
    // A steel-cage match runs without the weapon system. The destructor makes the same test, so
    // startup and shutdown stay paired.
    if (!SteelCage) {
        Step("AGameWeapon::WeaponSystemStartup");
        AGameWeapon::WeaponSystemStartup();
    }
    Step("RopeSystemStartup");
    RopeSystemStartup(Arena->ropeTextures[0], Arena->ropeTextures[1], Arena->ropeTextures[2], Arena->turnbuckleModelName);
    // The scene, the placed objects and the ropes are set up by now. The crowd archive was loaded
    // under the sprite type, so it survives this call and is still there when StartupSystems
    // starts the crowd.
    FreeWadsByType(LEVEL_MGR_WAD_TYPE_ARENA);
    StartupSystems();
    if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) AGameCommentarySystem::Singleton()->PreBeginPlay();
    if (!SteelCage) {
        Step("AGameWeapon::SpawnWeapons");
        AGameWeapon::SpawnWeapons();
    }
    // Every slot that should hold a wrestler must have its pawn, or the match cannot run.
    for (int32_t Slot = 0; Slot < g_GameSettings.m_Current.iNumPlayers && Slot < 4; ++Slot)
        if (m_PlayerIdx[Slot] != 0 && g_Pawns[Slot] == nullptr) return 0;
    return 1;
}

LevelMgr::~LevelMgr() {
    // Has to be the same match type LoadData saw, as it decides whether there is a weapon system
    // to shut down.
    const bool SteelCage = UGameMatchManager::Singleton()->MatchType == EMatchType_SteelCage;
    EndTextureMovie();
    EndBinkTextureMovie();
    Step("ObjectShutdown");
    // Objects go before the instance lists, game data, physics and scene, so none of them outlives
    // what it was built on.
    ObjectShutdown();
    CInstanceTextureProject::ShutDown();
    CInstanceSceneLight::ShutDown();
    CInstanceList::ShutDown();
    if (m_GameData) GameDataFree(m_GameData);
    m_GameData = nullptr;
    HeapPrintAvail("LevelMgr: Game Data Freed");
    if (!SteelCage) {
        Step("AGameWeapon::WeaponSystemShutdown");
        // A level left without the flow's teardown still takes its weapons with it.
        AGameWeapon::DespawnWeapons();
        AGameWeapon::WeaponSystemShutdown();
    }
    Step("RopeSystemShutdown");
    RopeSystemShutdown();
    // The cameras are null if loading stopped before StartupSystems; this call needs the test,
    // while the deletes below accept null.
    if (m_SpecialCam) m_SpecialCam->Deinit();
    Step("CrowdSystemShutdown");
    CrowdSystemShutdown();
    Step("CameraFlashShutdown");
    CameraFlashShutdown();
    PhysicsShutdown();
    GamePawnShutdown();
    Step("CQorScene::Shutdown");
    // Cleared only if it still points at this scene's model, so a collision model set from
    // elsewhere is left alone.
    if (QorScene.m_Model && CollisionWorldModel == QorScene.m_Model) CollisionWorldModel = nullptr;
    QorScene.Shutdown();
    FreeAllWads();
    delete m_ProgrammaticCam;
    m_ProgrammaticCam = nullptr;
    m_RailCam = nullptr;
    delete m_SpecialCam;
    m_SpecialCam = nullptr;
    delete m_FreeCam;
    m_FreeCam = nullptr;
    if (m_fsmAIMachine) DeleteZQ_FSM(m_fsmAIMachine);
    m_fsmAIMachine = nullptr;
    AINamedTriggersManager::Release();
    if (m_AnimFSMMachine) DeleteAnimFSM(m_AnimFSMMachine);
    m_AnimFSMMachine = nullptr;
    // Taken by reference so that the null is written back into the array and not into a copy.
    for (UGameCharacterData*& Data : CharacterDataAsset) {
        delete Data;
        Data = nullptr;
    }
    UGameAISubsystem::ShutdownSubsystem();
    GetGamePhysicsWorldSingleton().Reset();
    UGameMatchManager::Reset();
    if (animWads) animWads = FreeAnimationWads(animWads, 0);
    KillCamThread();
    if (m_SteelCageWad) WadFree(m_SteelCageWad);
    m_SteelCageWad = nullptr;
    PlayerObjectShutdown();
    UTrailRendering::Release();
    CombatHistogram::DestroyInstance();
    GameCustomFlagManager::Release();
    AGameCommentarySystem::Release();
    // The match's end (its winner, win type and victory playback) goes with it: a restarted match
    // starts undecided.
    UGameMatchManager::Singleton()->CleanupMatchManager();
    GamePawnMenuShutdown();
}

PSDS* PSDS::pInstance = nullptr;

// Only the pointers are dropped and nothing is deleted through them, so the objects must already
// be gone or be released by other means before this is called.
void ResetSingltons() {
    // The buff manager also forgets its two default records, which went with the match's heaps.
    GameActiveBuffManager::ResetStatics();
    GameReasonPool::m_pInstance = nullptr;
    GameSendTriggerPool::m_pInstance = nullptr;
    PSDS::pInstance = nullptr;
}

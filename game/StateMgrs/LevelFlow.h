// The match flow: one level from the first load to the last free. It makes the match's heap group and
// level manager, loads the match-wide data and sounds, starts the scene, runs the match frame while the
// match lasts and tears everything down in a fixed order.
#pragma once

#include "engine/MathUtil.h"
#include "game/StateMgrs/State.h"

struct s_wad;
struct s_sfx_bank;

// Moves the flow to its next state at this level.
struct LevelFlowNext {
    State& state;
    int level;
    void operator()(int Value) const { state.Set("LevelFlow", level, Value); }
};

enum eLevelFlowState {
    eLevelFlow_Init = 0,
    eLevelFlow_SetupPlayers = 1,
    eLevelFlow_StopScene = 2,
    eLevelFlow_WaitFrame = 3,
    eLevelFlow_StartLoad = 4,
    eLevelFlow_LoadData = 8,
    eLevelFlow_Loaded = 9,
    eLevelFlow_StartScene = 11,
    eLevelFlow_ArenaIntro = 12,
    eLevelFlow_EntranceInit = 13,
    eLevelFlow_Entrance = 14,
    eLevelFlow_EntranceDone = 15,
    eLevelFlow_PrepareMatch = 16,
    eLevelFlow_IntroCamera = 17,
    eLevelFlow_PreMatch = 18,
    eLevelFlow_StartMatch = 19,
    eLevelFlow_Match = 22,
    eLevelFlow_MatchOver = 26,
    eLevelFlow_StatsInit = 27,
    eLevelFlow_Stats = 28,
    eLevelFlow_StatsExit = 29,
    eLevelFlow_LeaveLevel = 30,
    eLevelFlow_LeaveWait = 32,
    eLevelFlow_PlayerCapture = 35,
    eLevelFlow_ArenaCapture = 36,
    eLevelFlow_Teardown = 37,
};

class LevelFlow {
public:
    LevelFlow();

    // One frame at `level`; true on the frame the level has been torn down and is not restarting.
    bool run(State& state, const int level);
    void SetGameOver(int Quit);
    void SetRestart(int restart);

    s_wad* m_IngameSFXWad;
    s_wad* m_GroundSFXWad;
    s_wad* m_LeaSFXWad;
    s_wad* m_CrowdTypeWad;
    s_sfx_bank* mSfxIGSet;
    s_sfx_bank* mSfxGroundSet;
    s_sfx_bank* mSfxLeaSet;
    s_sfx_bank* mSfxCrowdSet;
    s_sfx_bank* mSfxCrowdLocSet;
    int m_bGameOver;
    int m_bQuitOut;
    int m_bIsLevelActive;  // non-zero while a match's arena is live
    int m_bRestartLevel;
    int m_Aborted;
    int m_bSkipIntros;

private:
    // One frame of each state: true on the frame the level is torn down and not restarting.
    bool OnInit(const LevelFlowNext& Next);
    bool OnSetupPlayers(const LevelFlowNext& Next);
    bool OnStopScene(const LevelFlowNext& Next);
    bool OnWaitFrame(const LevelFlowNext& Next);
    bool OnStartLoad(const LevelFlowNext& Next);
    bool OnLoadData(const LevelFlowNext& Next);
    bool OnLoaded(const LevelFlowNext& Next);
    bool OnStartScene(const LevelFlowNext& Next);
    bool OnArenaIntro(const LevelFlowNext& Next);
    bool OnEntranceInit(const LevelFlowNext& Next);
    bool OnEntrance(const LevelFlowNext& Next);
    bool OnEntranceDone(const LevelFlowNext& Next);
    bool OnPrepareMatch(const LevelFlowNext& Next);
    bool OnIntroCamera(const LevelFlowNext& Next);
    bool OnPreMatch(const LevelFlowNext& Next);
    bool OnStartMatch(const LevelFlowNext& Next);
    bool OnMatch(const LevelFlowNext& Next);
    bool OnMatchOver(const LevelFlowNext& Next);
    bool OnStatsInit(const LevelFlowNext& Next);
    bool OnStats(const LevelFlowNext& Next);
    bool OnStatsExit(const LevelFlowNext& Next);
    bool OnLeaveLevel(const LevelFlowNext& Next);
    bool OnLeaveWait(const LevelFlowNext& Next);
    bool OnPlayerCapture(const LevelFlowNext& Next);
    bool OnArenaCapture(const LevelFlowNext& Next);
    bool OnTeardown(const LevelFlowNext& Next);
    void Teardown();
    // The arena intro and the entrances: starting the intro, the wait of one cut scene (true once it is
    // over and flushed), and one wrestler's entrance.
    void StartArenaIntro();
    bool WaitCutscene(float CancelFade);
    bool StartEntrance();
    bool FinishEntrance();
    // The capture runs: the set-up at the match's start (the next state), and one frame of the player
    // capture's turntable (true when it is over).
    int StartCapture();
    bool RunPlayerCapture();
};

extern LevelFlow g_LevelFlow;
// The capture runs the debug selector asks for: one wrestler, or the arena with four wrestlers.
extern bool g_ApprovalBuildRun;
extern bool g_ApprovalBuildRunArena;
extern int delay;
// The player capture's turntable: the free camera's place and turn, the stage timer (seconds), the stage
// (1 the first turn, 0 the pause, 2 the second turn) and the wrestler's angle (degrees).
extern s_Vector3 approvalplayercam;
extern s_Vector3 approvalplayercamrot;
extern float approvaltimer;
extern int approvalstage;
extern float approvalangle;

// The lighting truss of the arena intro: loaded with the intro, removed at every match start.
void LoadTruss();
void UnloadTruss();

// The arena intro's and the entrances' state, for the tests.
struct s_qor_cut_scene;
extern s_qor_cut_scene* cur_cutscene;
extern int currentWrestlerIntro;
extern int bUserCancelledIntro;
extern float terminateIntroTime;
extern float flushIntroTime;

// Enables or disables every match pawn's stick; computer-controlled pawns freeze while disabled.
void SetStickEnabledAllPawns(bool Enabled);

// One line with the match set-up: the match type and mode, the players, the arena, the sixteen match
// rules as 0/1 and each player slot as {wrestler, model, AI, team, controller}.
void LevelFlowPrintSetup();

// The match flow.
#include "game/StateMgrs/LevelFlow.h"

#include "game/AnimFSM/AnimFSM.h"

#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/Pad.h"
#include "engine/QorMalloc.h"
#include "engine/QorScene.h"
#include "engine/Sfx.h"
#include "engine/Wad.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "game/Engine/TrailRendering.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GameGame/GenericWindow.h"
#include "game/GameGame/InGameHUD.h"
#include "game/GameGame/LoadingScreen.h"
#include "game/GameGame/ButtonBar.h"
#include "game/GameGame/PauseMenu.h"
#include "game/GameGame/PostGameStats.h"
#include "game/GameGame/StoryModeManager.h"
#include "game/GamePawn/GameAimTemplates.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GameSettings.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/LevelMgr.h"
#include "game/Object.h"
#include "game/Player.h"
#include "game/Sound.h"
#include "game/Sound/GameCommentarySystem.h"
#include "game/ZQ_Input/PadBuffer.h"
#include "game/StateMgrs/FlowServices.h"
#include "game/Subtitles.h"

LevelFlow g_LevelFlow;
bool g_ApprovalBuildRun = false;
bool g_ApprovalBuildRunArena = false;
int delay = 60;

namespace {

CMallocHeap** InGameHeapGroup = nullptr;
float SfxSoundVolumeDefault = 0.0f;

// The development shortcuts of the match: these pad-0 buttons held together give the match to pawn 0
// or pawn 1.
constexpr uint32_t SHORTCUT_PAWN0 = 0x00200000 | 0x00000100 | 0x00000200;
constexpr uint32_t SHORTCUT_PAWN1 = 0x00200000 | 0x00040000 | 0x00080000;

void GiveMatchTo(int PawnIndex) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    g_LevelFlow.m_bGameOver = 1;
    Match->MatchWinner = g_Pawns[PawnIndex];
    Match->SetMatchWinningTeam(PawnIndex + 1);
    g_StoryModeManager.m_bWinningTeam = PawnIndex + 1;
}

template <class T>
void FreeBank(T*& Bank) {
    if (Bank) SfxFree(Bank);
    Bank = nullptr;
}

void FreeArchive(s_wad*& Wad) {
    if (Wad) WadFree(Wad);
    Wad = nullptr;
}

}  // namespace

void LevelFlowPrintSetup() {
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    const auto& s = g_GameSettings.m_Current;
    char rules[17] = {};
    for (int r = 0; r < 16; ++r) rules[r] = mm->IsMatchRuleOn(uint8_t(r)) ? '1' : '0';
    char line[512];
    int n = std::snprintf(line, sizeof line, "LevelFlow: type %d, mode %d, %d players, arena %d, rules %s",
                          int(mm->MatchType), int(mm->MatchMode), int(s.iNumPlayers), int(s.selectedArena), rules);
    const int players = s.iNumPlayers < 0 ? 0 : s.iNumPlayers > 4 ? 4 : s.iNumPlayers;
    for (int slot = 0; slot < players && n > 0 && size_t(n) < sizeof line; ++slot)
        n += std::snprintf(line + n, sizeof line - size_t(n), ", slot %d {%d, %d, AI %d, team %d, ctrl %d}", slot,
                           int(g_GameSettings.GetSelectedCharacter(slot)),
                           int(g_GameSettings.GetSelectedCharacterModel(slot)),
                           int(g_GameSettings.GetCharacterIsAI(slot)), int(g_GameSettings.GetCharacterTeamNumber(slot)),
                           int(s.controllerMap[slot]));
    DEBUG_PRINT("%s\n", line);
}

LevelFlow::LevelFlow() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void LevelFlow::SetGameOver(int Quit) {
    m_bGameOver = 1;
    m_bQuitOut = Quit;
}

void LevelFlow::SetRestart(int restart) {
    m_bRestartLevel = restart;
    m_bSkipIntros = 1;
}

void SetStickEnabledAllPawns(bool Enabled) {
    for (int32_t i = 0; i < g_GameSettings.m_Current.iNumPlayers && i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn == nullptr) continue;
        Pawn->SetStickEnabled(Enabled ? 1 : 0);
        if (Pawn->bIsAIControlled) Pawn->bDead = Enabled ? 0 : 1;
    }
}

void LevelFlow::Teardown() {
    if (GameLevelMgr) GameLevelMgr->EndTextureMovie();
    // A popup still open is closed before anything it might show goes.
    if (GenPop.m_Mode != eDialogMode_Disabled) {
        GenPop.m_bForceClose = 1;
        GenPop.Run(eDialogStyle_CodeControlled, eDialogType_Normal, nullptr, nullptr, eDialogResult_None);
    }
    SfxSetSfxVolume(SfxSoundVolumeDefault);
    UnloadVicMusicStream();
    m_bIsLevelActive = 0;
    ZQ_InputShutdown();
    EventWait(1);
    delete GameLevelMgr;
    GameLevelMgr = nullptr;
    UnloadGameStreams();
    AnimScriptShutdown();
    UnloadBuffParamInstances();
    PauseMenu.Deinit();
    OptionsMenu.Deinit();
    // Normally done on the game-over frame; the help manager lives in the match's heaps going below.
    HUD.Deinit();
    FreeBank(mSfxIGSet);
    FreeBank(mSfxLeaSet);
    FreeBank(mSfxGroundSet);
    FreeBank(mSfxCrowdSet);
    FreeBank(mSfxCrowdLocSet);
    FreeArchive(m_IngameSFXWad);
    FreeArchive(m_GroundSFXWad);
    FreeArchive(m_LeaSFXWad);
    FreeArchive(m_CrowdTypeWad);
    SfxResume();
    SfxStopAll();
    AimBoneShutdown();
    SubtitleManager::DeInit();
    if (g_LoadingScreen.m_Enabled) g_LoadingScreen.EndScreen(true);
    if (InGameHeapGroup) {
        QorHeapGroupPop();
        if (InGameHeapGroup[0] != MainHeapGroup[0]) delete InGameHeapGroup[0];
        if (InGameHeapGroup[1] != MainHeapGroup[1]) delete InGameHeapGroup[1];
        QorMallocFree(InGameHeapGroup);
        InGameHeapGroup = nullptr;
    }
    ResetSingltons();
    HeapPrintAvail("LevelFlow: Exit Level");
    const char* Screen = "mm_main.swf";
    if (std::strlen(Screen) < sizeof g_GameSettings.m_ScreenTracker) std::strcpy(g_GameSettings.m_ScreenTracker, Screen);
    HomeButtonEnable(1);
}

bool LevelFlow::run(State& state, const int level) {
    auto Next = [&](int Value) { state.Set("LevelFlow", level, Value); };
    const auto& Settings = g_GameSettings.m_Current;
    // The match's sound: the crowd monitor while the match is prepared, played and decided, the
    // announcer's queue at every other time (the capture arena has neither).
    constexpr e_arena_idx kCaptureArena = 7;
    if (!g_ApprovalBuildRunArena && Settings.selectedArena != kCaptureArena) {
        const int Current = state.Get(level);
        if (Current >= eLevelFlow_PrepareMatch && Current <= eLevelFlow_MatchOver)
            MoniterCrowdLoop();
        else
            CheckAnnQueue();
    }
    switch (state.Get(level)) {
        case eLevelFlow_Init:
            m_Aborted = 0;
            HomeButtonEnable(0);
            HeapPrintAvail("LevelFlow: Start");
            InGameHeapGroup = QorAllocNewHeapGroup(-10240, -1048576);
            QorHeapGroupPush(InGameHeapGroup);
            if (!g_StoryModeManager.m_StoryActive)
                g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreenWithTip, nullptr, 0);
            if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) {
                if (GameLevelMgr == nullptr) GameLevelMgr = new LevelMgr(nullptr);
                AimBoneStartup();
                AnimScriptStartup();
                LoadBuffParamInstances();
                GenPop.Init();
                GameLevelMgr->m_ArenaIdx = Settings.selectedArena;
                SfxStopAll();
                SfxSoundVolumeDefault = SfxGetSfxVolume();
                m_IngameSFXWad = WadLoadAsyncWait("IGSNDS.WAD", 0);
                mSfxIGSet = SfxLoad("INGSFX", nullptr);
                mSfxCrowdSet = SfxLoad("CRWDSFX", nullptr);
                mSfxCrowdLocSet = SfxLoad("PSPCRLP", nullptr);
            }
            Next(eLevelFlow_SetupPlayers);
            break;
        case eLevelFlow_SetupPlayers:
            LevelFlowPrintSetup();
            if (GameLevelMgr) {
                AnimFSMStartup();
                GameLevelMgr->LoadAnimFSM();
                if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) g_GameSettings.SwapTagTeamPlayers();
                for (int32_t i = 0; i < Settings.iNumPlayers && i < 4; ++i)
                    GameLevelMgr->SetPlayer(i, g_GameSettings.GetSelectedCharacter(i),
                                            (signed char)g_GameSettings.GetSelectedCharacterModel(i),
                                            g_GameSettings.GetCharacterIsAI(i), g_GameSettings.GetCharacterTeamNumber(i));
            }
            m_bGameOver = m_bQuitOut = 0;
            Next(eLevelFlow_StopScene);
            break;
        case eLevelFlow_StopScene:
            QorScene.SetEnable(0);
            SetGamePause(1);
            ObjectRenderEnable(0);
            Next(eLevelFlow_WaitFrame);
            break;
        case eLevelFlow_WaitFrame:
            Next(eLevelFlow_StartLoad);
            break;
        case eLevelFlow_StartLoad:
            Next(eLevelFlow_LoadData);
            break;
        case eLevelFlow_LoadData:
            if (GameLevelMgr && GameLevelMgr->LoadData()) {
                g_LoadingScreen.EndScreen(true);
                SetStickEnabledAllPawns(false);
                SfxSetSfxVolume(1.0f);
                HeapPrintAvail("LevelFlow: Systems Started Up");
                if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) {
                    HUD.Init();
                    PauseMenu.Init();
                }
                Next(eLevelFlow_Loaded);
            } else {
                m_Aborted = 1;
                Next(eLevelFlow_Teardown);
            }
            break;
        case eLevelFlow_Loaded:
            Next(eLevelFlow_StartScene);
            break;
        case eLevelFlow_StartScene:
            QorScene.SetEnable(1);
            SetGamePause(0);
            ObjectRenderEnable(1);
            g_ObjDraw = 1;
            PauseMenu.Pause(0);
            m_bIsLevelActive = 1;
            if (Settings.selectedArena != kCaptureArena) {
                ResetSound();
                LoadGameStreams();
                StartCrowdLoop();
            }
            // Without the arena intro and entrances (not played yet) the match goes straight on.
            m_bSkipIntros = 0;
            Next(eLevelFlow_PrepareMatch);
            break;
        case eLevelFlow_PrepareMatch:
            if (UGameMatchManager::Singleton()->MatchType == EMatchType_SteelCage) GameLevelMgr->LowerCage();
            GameLevelMgr->m_ProgrammaticCam->ResetCameraParameters();
            GameLevelMgr->m_ProgrammaticCam->ClearPointsOfInterest();
            GameLevelMgr->m_ProgrammaticCam->Init();
            GameLevelMgr->StartTextureMovie();
            if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) UTrailRendering::Singleton();
            if (g_LoadingScreen.m_Enabled) {
                g_LoadingScreen.EndScreen(true);
                SetGamePause(0);
                QorScene.SetEnable(1);
                ObjectRenderEnable(1);
                g_ObjDraw = 1;
            }
            if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) HUD.m_Enabled = 1;
            GameLevelMgr->StartCamThread();
            GamePawnStartup();
            Next(eLevelFlow_IntroCamera);
            break;
        case eLevelFlow_IntroCamera:
            GameLevelMgr->BeginSpecialMove(nullptr, FName_MatchIntroCam());
            DrawFade(FADE_IN, 1.0f, 0, 0);
            PlaySoundGroup(2, SOUND_KIND_CROWD, g_Pawns[0]);
            delay = 120;
            Next(eLevelFlow_PreMatch);
            break;
        case eLevelFlow_PreMatch:
            if (m_bGameOver) {
                HUD.m_Enabled = 0;
                HUD.Deinit();
                SetGamePause(1);
                Next(eLevelFlow_LeaveLevel);
            } else if (delay == 120) {
                // The first frame of the countdown: the commentators open the match.
                delay = 119;
                SetStickEnabledAllPawns(false);
                GameLevelMgr->GameLoop();
                AGameCommentarySystem::Singleton()->PlayCommentary(FName_MATCHSTART, g_Pawns[0]);
            } else if (delay != 0) {
                --delay;
                SetStickEnabledAllPawns(false);
                GameLevelMgr->GameLoop();
            } else {
                HomeButtonEnable(1);
                Next(eLevelFlow_StartMatch);
            }
            break;
        case eLevelFlow_StartMatch:
            PlaySoundGroup(2, SOUND_KIND_GAME, g_Pawns[0]);
            PauseMenu.m_PauseEnabled = 1;
            GameLevelMgr->StartMatch();
            SetStickEnabledAllPawns(true);
            ZQ_InputStartup();
            for (int32_t i = 0; i < g_GameSettings.m_Current.iNumPlayers; ++i) HelpStartTimer(i, EGTT_MatchTimer);
            Next(eLevelFlow_Match);
            break;
        case eLevelFlow_Match:
            if (!ContGetGCAvailable(0)) {
                const uint32_t Held = Pad[0].bdown;
                if ((Held & SHORTCUT_PAWN0) == SHORTCUT_PAWN0)
                    GiveMatchTo(0);
                else if ((Held & SHORTCUT_PAWN1) == SHORTCUT_PAWN1)
                    GiveMatchTo(1);
            }
            if (m_bGameOver) {
                HUD.m_Enabled = 0;
                HUD.Deinit();
                if (m_bQuitOut) {
                    StopCrowdLoop();
                    SetGamePause(1);
                    HomeButtonEnable(0);
                    SfxSetSfxVolume(0.0f);
                    Next(eLevelFlow_LeaveLevel);
                } else {
                    DrawResetFade();
                    HomeButtonEnable(0);
                    Next(eLevelFlow_MatchOver);
                }
            }
            GameLevelMgr->GameLoop();
            break;
        case eLevelFlow_MatchOver:
            GameLevelMgr->GameLoop();
            Next(eLevelFlow_StatsInit);
            break;
        case eLevelFlow_StatsInit:
            HUD.m_Enabled = 0;
            PauseMenu.m_PauseEnabled = 0;
            g_ButtonBar.InitResources();
            g_ButtonBar.SetVerticalPosition(306.0f);
            g_ButtonBar.SetHeightScale(1.4f);
            g_ButtonBar.StartFadeIn(0.6f, 0.0f);
            ControllerMessageDisable();
            StopCrowdLoop();
            UGameMatchManager::Singleton()->bMatchOver = 1;
            PostGameStatsScreen.Init();
            PostGameStatsScreen.PopulateAllStats();
            PostGameStatsScreen.UpdateUnlockablesProgress();
            PostGameStatsScreen.Start();
            SetGamePause(1);
            Next(eLevelFlow_Stats);
            break;
        case eLevelFlow_Stats:
            if (PostGameStatsScreen.Tick()) {
                SfxSetSfxVolume(0.0f);
                Next(eLevelFlow_StatsExit);
            }
            break;
        case eLevelFlow_StatsExit:
            DrawFade(FADE_OUT, 1.0f, 0x000000FF, 0);
            DrawWaitFade();
            PostGameStatsScreen.Deinit();
            g_ButtonBar.FreeResources();
            Next(eLevelFlow_LeaveLevel);
            break;
        case eLevelFlow_LeaveLevel:
            if (g_StoryModeManager.m_StoryActive)
                g_StoryModeManager.m_bWinningTeam = m_bQuitOut ? -1 : UGameMatchManager::Singleton()->WinningTeam;
            m_bIsLevelActive = 0;
            PauseMenu.Pause(0);
            Next(eLevelFlow_LeaveWait);
            break;
        case eLevelFlow_LeaveWait:
            Next(eLevelFlow_Teardown);
            break;
        case eLevelFlow_Teardown:
            Teardown();
            if (m_bRestartLevel) {
                g_LoadingScreen.StartScreen(eLoadScreen_LastUsed, nullptr, 0);
                m_bRestartLevel = 0;
                m_bSkipIntros = 1;
                Next(eLevelFlow_Init);
                return false;
            }
            return true;
        default:
            break;
    }
    return false;
}

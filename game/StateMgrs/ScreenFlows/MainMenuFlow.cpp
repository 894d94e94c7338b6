// The front end's flow, its background movie and the screen switch.
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"

#include <cstring>

#include "engine/Heap.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/Pad.h"
#include "engine/QorBink.h"
#include "engine/QorThread.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/Fe/FEMusic.h"
#include "game/Sound.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/ScreenFlows/ArenaSelectScreen.h"
#include "game/StateMgrs/ScreenFlows/AttractStartScreen.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "game/StateMgrs/ScreenFlows/ControllerSelectScreen.h"
#include "game/StateMgrs/ScreenFlows/AscentiaScreen.h"
#include "game/StateMgrs/ScreenFlows/CreditsScreen.h"
#include "game/StateMgrs/ScreenFlows/DuelcastScreen.h"
#include "game/StateMgrs/ScreenFlows/MainMenuScreen.h"
#include "game/StateMgrs/ScreenFlows/PlayerSelectScreen.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"

// Runs the front end as a state machine stepped once per frame. After the menu archive's load,
// StartUp picks the first screen; from then on a state that runs a screen is followed by a Deinit
// state that replaces it. The Deinit state reads the finished screen's mNextScreen, and
// SwitchScreen deletes that screen, makes its successor and returns the flow state that runs it.
// An id for which SwitchScreen has no screen leads to ShutDown, which ends the flow. Movies take a
// separate path: RequestVideo leaves a name in m_QueuedVideoFilename and MenuRenderThread starts
// it.
MainMenuFlow g_MainMenuFlow;

AttractStartScreenFlow* AttractStartScreen = nullptr;
MainMenuScreenFlow* MainMenuScreen = nullptr;
ControllerSelectScreenFlow* ControllerSelectScreen = nullptr;
PlayerSelectScreenFlow* PlayerSelectScreen = nullptr;
ArenaSelectScreenFlow* ArenaSelectScreen = nullptr;
CAPScreenFlow* CAPScreen = nullptr;
AscentiaScreenFlow* AscentiaScreen = nullptr;
DuelcastScreenFlow* DuelcastScreen = nullptr;
TransitionScreenFlow* TransitionScreen = nullptr;

s_thread* menuthread = nullptr;
char m_QueuedVideoFilename[64] = {};
int b_IsBinkAllowed = 0;

namespace {

const char* const kMenuWadName = "SHELL/MAINMENU.WAD";

// The debug unlock: left, right, up, down, 1 and 2 of the first remote held together.
constexpr uint32_t kDebugUnlockButtons = PAD_LEFT | PAD_RIGHT | PAD_UP | PAD_DOWN | PAD_SHOULDER_L | PAD_SHOULDER_R;

// The movie flags of the background movie: in the background, looping.
constexpr unsigned long kBackgroundMovieFlags = 25;

constexpr int kCaptureArena = 7;

// Runs a screen for one frame at the level below the flow's.
template <class Screen>
bool RunScreen(Screen* screen, State& state, int level) {
    // A null screen counts as still running, so the flow stays in its present state. The screen
    // keeps its own state one level below the flow's, which is why it gets level + 1.
    return screen && screen->run(state, level + 1) != 0;
}

// Releases a screen: its resources, then the object when there is one.
template <class Screen>
void Release(Screen*& screen) {
    // The pointer goes in by reference because Prepare builds a new screen only when it finds null
    // there.
    ScreenRelease(screen);
}

// Makes a screen unless it still exists; only a new one loads its resources.
template <class Screen, class... Args>
void Prepare(Screen*& screen, Args... args) {
    // A screen that still exists is reused as it stands, with its resources; loading them a second
    // time would lose the first set.
    if (screen) return;
    screen = new Screen(args...);
    screen->initResources();
}

void BinkLoopCallback(e_bink_callback_type type) {
    // Stopping the finished movie makes it count as no longer playing, so MenuRenderThread starts
    // the queued name again. That is how a background movie repeats for as long as its request
    // stands.
    if (type == BINK_CALLBACK_ENDMOVIE) BinkStopMovie();
}

}  // namespace

void MainMenuFlow::Go(State& state, int level, eMainMenuFlow next) { state.Set("MainMenuFlow", level, next); }

void MainMenuFlow::RequestVideo(const char* name) {
    if (!name) return;
    // Two screens that ask for the same movie share one playback; stopping it here would make the
    // picture jump back to its start.
    if (BinkIsPlayingFile(name)) return;
    // The old movie has to stop before the new one can begin, because MenuRenderThread starts a
    // movie only while none is playing. This method just queues the name.
    BinkStopMovie();
    std::strncpy(m_QueuedVideoFilename, name, sizeof m_QueuedVideoFilename - 1);
    // strncpy writes no terminator when the name fills the 63 bytes it may copy, so the last byte
    // is set by hand. A name of 70 characters is kept as its first 63.
    m_QueuedVideoFilename[sizeof m_QueuedVideoFilename - 1] = '\0';
}

void MainMenuFlow::UnrequestVideo(const char*) {
    BinkStopMovie();
    // Clearing the name is what keeps the screen free of movies: with a name left in the buffer,
    // MenuRenderThread would start it again as soon as it saw nothing playing.
    std::memset(m_QueuedVideoFilename, 0, sizeof m_QueuedVideoFilename);
}

void MenuRenderThread(s_thread*, void*) {
    // No movie is started while the home menu or a hardware error message is up. The request stays
    // queued meanwhile and is picked up on a later pass.
    if (HomeButtonMenuIsActive() || IsHardwareErrorMsgOn()) return;
    if (!BinkIsPlaying() && b_IsBinkAllowed && m_QueuedVideoFilename[0])
        BinkPlayMovie(m_QueuedVideoFilename, kBackgroundMovieFlags, false);
}

eMainMenuFlow MainMenuFlow::SwitchScreen(eMenuScreenID_t leave, eMenuScreenID_t enter) {
    HeapPrintAvail("Switch Screen IN");
    HeapPrintAvail("Switch Screen Between");

    // The old screen goes before the new one is made, so the two do not hold their resources at
    // the same time. Leaving eMenuScreen_None, as StartUp does, releases nothing.
    switch (leave) {
        case eMenuScreen_AttractStart: Release(AttractStartScreen); break;
        case eMenuScreen_MainMenu: Release(MainMenuScreen); break;
        case eMenuScreen_ControllerSelect: Release(ControllerSelectScreen); break;
        case eMenuScreen_Story: Release(AscentiaScreen); break;
        case eMenuScreen_Duelcast: Release(DuelcastScreen); break;
        case eMenuScreen_PlayerSelect: Release(PlayerSelectScreen); break;
        case eMenuScreen_ArenaSelect: Release(ArenaSelectScreen); break;
        case eMenuScreen_CAP: Release(CAPScreen); break;
        default: break;
    }

    switch (enter) {
        case eMenuScreen_AttractStart:
            Prepare(AttractStartScreen, false);
            return eMainMenuFlow_StartScreen;
        case eMenuScreen_MainMenu:
            Prepare(MainMenuScreen);
            return eMainMenuFlow_MainMenu;
        case eMenuScreen_ControllerSelect:
            Prepare(ControllerSelectScreen);
            return eMainMenuFlow_ControllerSelectScreen;
        case eMenuScreen_Story:
            Prepare(AscentiaScreen);
            RequestVideo("MOVIES/BACKGRND");
            // This screen has its own set of sound streams: the music stops first, then the front
            // end's streams make way for the new set. The flow's
            // eMainMenuFlow_DeinitAscentiaScreen state swaps them back.
            StopFEMusic();
            UnloadFEStreams();
            LoadAXQStreams();
            return eMainMenuFlow_AscentiaScreen;
        case eMenuScreen_Duelcast:
            Prepare(DuelcastScreen);
            return eMainMenuFlow_DuelcastScreen;
        case eMenuScreen_PlayerSelect:
            Prepare(PlayerSelectScreen);
            return eMainMenuFlow_CharSelectScreen;
        case eMenuScreen_ArenaSelect:
            Prepare(ArenaSelectScreen);
            return eMainMenuFlow_ArenaSelectScreen;
        case eMenuScreen_CAP:
            Prepare(CAPScreen);
            // The same exchange as for the story screen, with the CAP streams. It is undone in the
            // eMainMenuFlow_CAPScreen state on the frame the screen finishes.
            StopFEMusic();
            UnloadFEStreams();
            LoadCAPStreams();
            return eMainMenuFlow_CAPScreen;
        default:
            // eMenuScreen_MenuDone arrives here, as do eMenuScreen_None and eMenuScreen_Options,
            // for which there is no case. The flow then shuts down on its next frame.
            return eMainMenuFlow_Deinit;
    }
}

// The start-up steps once the menu archive is there (or has failed to load).
void MainMenuFlow::StartUp(State& state, int level) {
    GenPop.Init();
    // MenuRenderThread starts no movie before this is set, even if one has been requested, so
    // movies stay off while the archive loads.
    b_IsBinkAllowed = 1;
    BinkSetCallback(BinkLoopCallback);
    // The transition is shared by the screens and is not replaced by SwitchScreen; it stays until
    // ShutDown.
    if (!TransitionScreen) {
        TransitionScreen = new TransitionScreenFlow;
        TransitionScreen->initResources();
    }
    if (!menuthread)
        menuthread = ThreadInsertPriorityDebug("MenuRenderThread", nullptr, nullptr, MenuRenderThread, nullptr,
                                               kScreenRenderPriority);

    UGameMatchManager* mm = UGameMatchManager::Singleton();
    eMainMenuFlow next;
    // The two approval flags lead straight to player or arena select with a ready-made match.
    // Without them, the first start-up goes by way of the start screen, and later ones open the
    // main menu directly.
    if (g_ApprovalBuildRun) {
        g_LoadingScreen.EndScreen(true);
        mm->ResetMatchRules();
        g_GameSettings.SetSelectedArena(e_arena_idx(kCaptureArena));
        g_GameSettings.SetControllerMapping(0, 0);
        g_GameSettings.m_Current.iNumPlayers = 1;
        next = SwitchScreen(eMenuScreen_None, eMenuScreen_PlayerSelect);
    } else if (g_ApprovalBuildRunArena) {
        g_LoadingScreen.EndScreen(true);
        mm->ResetMatchRules();
        next = SwitchScreen(eMenuScreen_None, eMenuScreen_ArenaSelect);
        g_GameSettings.m_Current.iNumPlayers = 2;
        mm->SetMatchType(EMatchType_Standard);
        mm->MatchMode = uint8_t(EMatchMode_Singles);
        mm->SetOptionalMatchRule(EMatchRule_1v1, 1);
        g_GameSettings.SetSelectedCharacter(0, e_player_idx(2), 0, 0, 1);
        g_GameSettings.SetSelectedCharacter(1, e_player_idx(1), 0, 0, 2);
    } else if (m_SkipToMainMenu == 0) {
        // The loading screen is left up on this path; the eMainMenuFlow_InitStartScreen state
        // takes it down on the next frame, just before it makes the start screen.
        m_SkipToMainMenu = 1;
        next = eMainMenuFlow_InitStartScreen;
    } else {
        g_LoadingScreen.EndScreen(true);
        next = SwitchScreen(eMenuScreen_None, eMenuScreen_MainMenu);
    }

    g_ButtonBar.InitResources();
    g_ButtonBar.SetVerticalPosition(306.0f);
    g_ButtonBar.SetHeightScale(1.4f);
    // Undoes the HomeButtonEnable(0) of eMainMenuFlow_Init, which keeps the home button off while
    // the archive loads.
    HomeButtonEnable(1);
    ResetSound();
    LoadFEStreams();
    m_NextState = next;
    Go(state, level, next);
}

void MainMenuFlow::ShutDown(State& state, int level) {
    if (TransitionScreen) {
        TransitionScreen->freeResources();
        delete TransitionScreen;
        TransitionScreen = nullptr;
    }
    if (menuTextureWad) {
        WadFree(menuTextureWad);
        menuTextureWad = nullptr;
    }
    g_ButtonBar.FreeResources();
    StopFEMusic();
    // The task goes before the movie is stopped below. In the other order it could find nothing
    // playing and a name still queued, and start the movie again during shutdown.
    if (menuthread) {
        ThreadKill(menuthread);
        menuthread = nullptr;
    }
    BinkStopMovie();
    BinkSetCallback(nullptr);
    StopFEMusic();
    UnloadFEStreams();
    ResizeCapBuffers();
    // A later entry tries the archive again.
    m_MenuWadFailed = false;
    // The level is put back to its first state, so the next call of run after this one starts the
    // front end afresh.
    Go(state, level, eMainMenuFlow_Init);
}

int MainMenuFlow::run(State& state, const int level) {
    // The comparison with the full mask requires the six buttons together; a bare test of the
    // masked bits would react to a single one.
    if ((Pad[0].bdown & kDebugUnlockButtons) == kDebugUnlockButtons) {
        PlayUISound(EUISound_UnlockAll);
        g_UnlockManager.UnlockAll();
    }

    // The run/switch pair of a screen state: the switch leaves the finished screen for its successor.
    auto finishScreen = [&](eMenuScreenID_t screen, eMenuScreenID_t next) {
        // The successor comes in by value, read from the screen by the caller. It has to be read
        // before SwitchScreen, which deletes the screen that holds it.
        mNextScreen = next;
        m_NextState = SwitchScreen(screen, mNextScreen);
        Go(state, level, m_NextState);
    };

    switch (state.Get(level)) {
        case eMainMenuFlow_Init:
            DeallocateCapOutputBuffers();
            // Each output slot gets a new buffer after the old ones were given back above, so
            // entering the front end again does not pile up a second set.
            for (int slot = 0; slot < kCapOutputSlots; ++slot) AllocateCapOutputBuffers(slot);
            HomeButtonEnable(0);
            g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreen, nullptr, 0);
            UGameMatchManager::Singleton()->ResetMatchRules();
            Go(state, level, eMainMenuFlow_LoadAssets);
            break;

        case eMainMenuFlow_LoadAssets:
            // The load is spread over frames: the first pass starts it, later passes poll it. Once
            // there is an archive or a recorded failure this block is skipped and StartUp runs, on
            // the frame after the result came in.
            if (!menuTextureWad && !m_MenuWadFailed) {
                if (!menuTextureWadStatus) {
                    menuTextureWadStatus = WadLoadAsync(kMenuWadName, 0);
                    break;
                }
                // A load that fails is reported and the front end goes on without the archive.
                const e_wad_state loadState = menuTextureWadStatus->state;
                // An aborted load leaves no handle behind. m_MenuWadFailed keeps the next frame
                // from starting the load again, which would otherwise repeat without end.
                if (loadState == WAD_STATE_ERROR) {
                    WadLoadAbort(menuTextureWadStatus);
                    menuTextureWadStatus = nullptr;
                    m_MenuWadFailed = true;
                    DEBUG_PRINT("MainMenuFlow: failed to load %s\n", kMenuWadName);
                } else {
                    s_wad* wad = WadLoadStatus(menuTextureWadStatus);
                    // The state was read before WadLoadStatus and is tested after it, so the
                    // handle itself is not touched again once that call has returned.
                    if (loadState != WAD_STATE_DONE) break;
                    menuTextureWadStatus = nullptr;
                    // A load can be done and still yield no archive; that counts as a failure too,
                    // and the front end carries on.
                    if (wad) {
                        menuTextureWad = wad;
                    } else {
                        m_MenuWadFailed = true;
                        DEBUG_PRINT("MainMenuFlow: failed to load %s\n", kMenuWadName);
                    }
                }
                break;
            }
            StartUp(state, level);
            break;

        case eMainMenuFlow_InitStartScreen:
            g_LoadingScreen.EndScreen(true);
            m_NextState = SwitchScreen(eMenuScreen_None, eMenuScreen_AttractStart);
            Go(state, level, m_NextState);
            break;

        case eMainMenuFlow_StartScreen:
            // Finishing and replacing a screen take two frames: this one just moves to the Deinit
            // state, and the next deletes the screen. The other screens follow the same pattern.
            if (RunScreen(AttractStartScreen, state, level)) Go(state, level, eMainMenuFlow_DeinitStartScreen);
            break;
        case eMainMenuFlow_DeinitStartScreen:
            finishScreen(eMenuScreen_AttractStart,
                         AttractStartScreen ? AttractStartScreen->mNextScreen : eMenuScreen_MainMenu);
            break;

        case eMainMenuFlow_ControllerSelectScreen:
            if (RunScreen(ControllerSelectScreen, state, level))
                Go(state, level, eMainMenuFlow_DeinitControllerSelectScreen);
            break;
        case eMainMenuFlow_DeinitControllerSelectScreen:
            finishScreen(eMenuScreen_ControllerSelect,
                         ControllerSelectScreen ? ControllerSelectScreen->mNextScreen : eMenuScreen_MainMenu);
            break;

        case eMainMenuFlow_CharSelectScreen:
            if (RunScreen(PlayerSelectScreen, state, level)) Go(state, level, eMainMenuFlow_DeinitCharSelectScreen);
            break;
        case eMainMenuFlow_DeinitCharSelectScreen:
            finishScreen(eMenuScreen_PlayerSelect,
                         PlayerSelectScreen ? PlayerSelectScreen->mNextScreen : eMenuScreen_MainMenu);
            break;

        case eMainMenuFlow_ArenaSelectScreen:
            if (RunScreen(ArenaSelectScreen, state, level)) Go(state, level, eMainMenuFlow_DeinitArenaSelectScreen);
            break;
        case eMainMenuFlow_DeinitArenaSelectScreen:
            finishScreen(eMenuScreen_ArenaSelect,
                         ArenaSelectScreen ? ArenaSelectScreen->mNextScreen : eMenuScreen_MainMenu);
            break;

        case eMainMenuFlow_CAPScreen:
            if (RunScreen(CAPScreen, state, level)) {
                // The streams are exchanged on the frame the screen finishes, before SwitchScreen
                // runs. If the successor needs streams of its own, SwitchScreen then loads them
                // over the front end's set.
                StopFEMusic();
                UnloadCAPStreams();
                LoadFEStreams();
                Go(state, level, eMainMenuFlow_DeinitCAPScreen);
            }
            break;
        case eMainMenuFlow_DeinitCAPScreen:
            finishScreen(eMenuScreen_CAP, CAPScreen ? CAPScreen->mNextScreen : eMenuScreen_MainMenu);
            break;

        case eMainMenuFlow_AscentiaScreen:
            if (RunScreen(AscentiaScreen, state, level)) Go(state, level, eMainMenuFlow_DeinitAscentiaScreen);
            break;
        case eMainMenuFlow_DeinitAscentiaScreen: {
            // Does what finishScreen does, but puts the front end's streams back between the
            // switch and the state change, so it is written out here.
            mNextScreen = AscentiaScreen ? AscentiaScreen->mNextScreen : eMenuScreen_MainMenu;
            m_NextState = SwitchScreen(eMenuScreen_Story, mNextScreen);
            StopFEMusic();
            UnloadAXQStreams();
            LoadFEStreams();
            Go(state, level, m_NextState);
            break;
        }

        case eMainMenuFlow_DuelcastScreen:
            if (RunScreen(DuelcastScreen, state, level)) Go(state, level, eMainMenuFlow_DeinitDuelcastScreen);
            break;
        case eMainMenuFlow_DeinitDuelcastScreen:
            finishScreen(eMenuScreen_Duelcast, DuelcastScreen ? DuelcastScreen->mNextScreen : eMenuScreen_MainMenu);
            break;

        case eMainMenuFlow_TransitionIntoMainMenu:
            Go(state, level, eMainMenuFlow_MainMenu);
            break;
        case eMainMenuFlow_MainMenu:
            if (RunScreen(MainMenuScreen, state, level)) Go(state, level, eMainMenuFlow_TransitionOutOfMainMenu);
            break;
        case eMainMenuFlow_TransitionOutOfMainMenu:
            // The other screens fall back to the main menu when their object is missing. The main
            // menu has no such place to go, so its fallback ends the flow.
            finishScreen(eMenuScreen_MainMenu, MainMenuScreen ? MainMenuScreen->mNextScreen : eMenuScreen_MenuDone);
            break;

        case eMainMenuFlow_Deinit:
            ShutDown(state, level);
            // Returns at once, past the music check below, as ShutDown has just unloaded the front
            // end's streams.
            return 1;

        default:
            break;
    }

    if (gPlayFEMusic) {
        // The state is read again because the switch above may have changed it. The music check
        // therefore matches the screen that comes next, not the one this frame began with.
        switch (state.Get(level)) {
            case eMainMenuFlow_CAPScreen: CheckCAPMusic(); break;
            case eMainMenuFlow_AscentiaScreen: CheckAXQMusic(); break;
            default: CheckFEMusic(); break;
        }
    }
    return 0;
}


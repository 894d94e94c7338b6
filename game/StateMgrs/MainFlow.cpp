// The top-level flow.
#include "game/StateMgrs/MainFlow.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/QorBink.h"
#include "engine/Sfx.h"
#include "engine/Wad.h"
#include "game/Fe/FEMusic.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameSettings.h"
#include "game/HomeButtonCallbacks.h"
#include "game/QorLib.h"
#include "game/StateMgrs/FlowServices.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/LoadSaveFlow.h"
#include "game/StateMgrs/PS2DebugMenu.h"
#include "game/StateMgrs/StoryFlow.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/vi/vi.h"

MainFlow g_MainFlow;
int g_EnterStoryMode = 0;
int g_ExitToOs = 0;
int DiscTimer = 0;

namespace {

constexpr float IDLE_DIM_SECONDS = 600.0f;

void FreeWristStrap(MainFlow* flow) {
    if (flow->wristStrapWad) {
        WadFree(flow->wristStrapWad);
        flow->wristStrapWad = nullptr;
    }
}

}  // namespace

MainFlow::MainFlow()
    : igCommonWad(nullptr), igCommonStatus(nullptr), wristStrapWad(nullptr), m_FadeTimer(0.0f), m_ScreenDimmed(0) {}

void MainFlow::SetState(int32_t value) { state.Set("MainFlow", 0, value); }

// Starts the archive's load once, and takes it when it has arrived. A load that fails is reported once and
// not tried again; the states that need the archive go on waiting.
void MainFlow::PollInGameCommon() {
    if (igCommonWad) return;
    if (!igCommonStatus) {
        if (!m_IgCommonFailed) igCommonStatus = WadLoadAsync("IGCOMMON.WAD", 0);
        return;
    }
    const e_wad_state loadState = igCommonStatus->state;
    if (loadState == WAD_STATE_ERROR) {
        // Released, so that the loads queued behind it go on.
        WadLoadAbort(igCommonStatus);
        igCommonStatus = nullptr;
        DEBUG_PRINT("MainFlow: Unable to load IGCOMMON.WAD!\n");
        m_IgCommonFailed = true;
        return;
    }
    s_wad* wad = WadLoadStatus(igCommonStatus);
    if (loadState != WAD_STATE_DONE) return;
    // The status record is released once the load is done, with or without an archive.
    igCommonStatus = nullptr;
    if (wad) {
        igCommonWad = wad;
    } else {
        DEBUG_PRINT("MainFlow: Unable to load IGCOMMON.WAD!\n");
        m_IgCommonFailed = true;
    }
}

bool MainFlow::run() {
    // 1-2: movie volume, disc and file errors.
    BinkSetVolume(0.75f, 0.75f);
    HardwareCheckFileError();

    // 3: how long every controller has been idle.
    if (ContAllControllersIdle()) {
        if (m_FadeTimer < IDLE_DIM_SECONDS) m_FadeTimer += RealDeltaTime;
    } else {
        m_FadeTimer = 0.0f;
    }

    // 4: the screen dims on the video layer's word or after a long idle time; the sounds pause with it.
    const uint32_t dimming = VIGetDimmingCount();
    if (m_ScreenDimmed == 0 && (dimming == 0 || m_FadeTimer >= IDLE_DIM_SECONDS)) {
        m_ScreenDimmed = 1;
        PauseSounds();
        PauseFEMusic();
    } else if (m_ScreenDimmed == 1 && dimming != 0 && m_FadeTimer < IDLE_DIM_SECONDS) {
        m_ScreenDimmed = 0;
        ResumeSounds();
        ResumeFEMusic();
    }

    // 5: frozen while the home-button menu or an error message is up.
    if (HomeButtonMenuIsActive() || IsHardwareErrorMsgOn()) {
        PauseCrowd();
        PauseMusic();
        if (IsHardwareErrorMsgOn())
            StopFEMusic();
        else
            PauseFEMusic();
        PauseComm();
        PauseAnn();
        StoryFlow::ResetLSD();
        return false;
    }

    // 6: about once a second, the disc.
    if (m_ScreenDimmed == 0) {
        ++DiscTimer;
        if (DiscTimer >= 60 && state.Get(0) > 11) {
            DiscTimer = 0;
            if (g_LevelFlow.m_bIsLevelActive)
                CheckForDisc();
            else
                CheckForDiscFE();
        }
    }

    // 7: the in-game common archive.
    PollInGameCommon();

    switch (state.Get(0)) {
        case eMainFlow_Init:
            ControllerMessageDisable();
            MouseDisable();
            for (int remote = 0; remote < 4; ++remote) ContEnabledPointer(remote, 0);
            DrawFade(FADE_IN, 0.5f, 0x000000FF, 0);
            DrawWaitFade();
            HomeButtonEnable(0);
            SetState(eMainFlow_HomeButtonOn);
            break;
        case eMainFlow_HomeButtonOn:
            HomeButtonEnable(1);
            FreeWristStrap(this);
            SetState(eMainFlow_Startup);
            break;
        case eMainFlow_Startup:
            HomebuttonRegisterFuncs(HomeButtonStartCallback, HomeButtonEndCallback);
            QorlibStartup();
            UGameMatchManager::Singleton();
            SetState(eMainFlow_PrepareMenu);
            break;
        case eMainFlow_PrepareMenu:
            SetGamePause(0);
            GameEditShutdown();
            LoadUISounds();
            SfxSetSfxVolume(1.0f);
            FreeWristStrap(this);
            SetState(eMainFlow_DebugMenu);
            break;
        case eMainFlow_DebugMenu:
            // Before the selector first shows, the save game is loaded when there is one; without one
            // nothing is asked (the first save offers to create it).
            if (m_BootLoad == BootLoad_Pending) m_BootLoad = g_LoadSave.SaveGameExists(0) ? BootLoad_Waiting : BootLoad_Done;
            if (m_BootLoad == BootLoad_Waiting) {
                if (!igCommonWad) break;  // the popup's art and texts
                GenPop.Init();
                m_BootLoad = BootLoad_Running;
            }
            if (m_BootLoad == BootLoad_Running) {
                if (g_LoadSaveFlow.run(state, 1, SAVELOAD_PROCESS_BOOTUP, eLoadSaveDataType_All)) m_BootLoad = BootLoad_Done;
                break;
            }
            if (g_PS2DebugMenu.run(state, 1)) SetState(g_EnterStoryMode ? eMainFlow_InitStory : eMainFlow_InitLevel);
            break;
        case eMainFlow_InitStory:
            if (igCommonWad) {
                GenPop.Init();
                LoadUISounds();
                SfxSetSfxVolume(1.0f);
                SetState(eMainFlow_Story);
            }
            break;
        case eMainFlow_Story:
            if (g_StoryFlow.run(state, 1)) {
                g_EnterStoryMode = 0;
                SetState(eMainFlow_DebugMenu);
            }
            break;
        case eMainFlow_InitLevel:
            if (igCommonWad) {
                GenPop.Init();
                GameEditStartup();
                SetState(eMainFlow_Level);
            }
            break;
        case eMainFlow_Level:
            if (g_LevelFlow.run(state, 1)) {
                SetState(eMainFlow_PrepareMenu);
                const char* screen = "mm_main.swf";
                if (std::strlen(screen) < sizeof g_GameSettings.m_ScreenTracker)
                    std::strcpy(g_GameSettings.m_ScreenTracker, screen);
            }
            break;
        default:
            break;
    }
    return false;
}

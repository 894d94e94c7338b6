// The top-level flow, run once per frame by the outer loop (GameShell): it brings the engine up after boot,
// then cycles for ever between the debug selector, the story flow and the match flow. Every frame it also
// watches the home-button menu, error messages, screen dimming and the disc, and keeps the in-game common
// archive "IGCOMMON.WAD" loading in the background.
#pragma once

#include "game/StateMgrs/State.h"

struct s_wad;
struct s_wad_status;

enum EMainFlowState {
    eMainFlow_Init = 0,
    eMainFlow_HomeButtonOn = 6,
    eMainFlow_Startup = 8,
    eMainFlow_PrepareMenu = 15,
    eMainFlow_DebugMenu = 16,
    eMainFlow_InitStory = 17,
    eMainFlow_Story = 18,
    eMainFlow_InitLevel = 20,
    eMainFlow_Level = 22,
};

class MainFlow {
public:
    MainFlow();
    // One frame of the flow; true would end the outer loop (no state returns it).
    bool run();

    State state;
    s_wad* igCommonWad;
    s_wad_status* igCommonStatus;
    s_wad* wristStrapWad;
    float m_FadeTimer;
    int m_ScreenDimmed;

private:
    void SetState(int32_t value);
    void PollInGameCommon();
    bool m_IgCommonFailed = false;  // the load failed; reported once, the waiting states keep waiting
    // The start-up load of the save game, once before the selector first shows.
    enum { BootLoad_Pending, BootLoad_Waiting, BootLoad_Running, BootLoad_Done } m_BootLoad = BootLoad_Pending;
};

extern MainFlow g_MainFlow;
extern int g_EnterStoryMode;  // set by the front end to start the story flow once the menus are left
extern int g_ExitToOs;        // set by the load/save flow: leave for the console's data-management screen

// The frame counter that spaces the disc checks.
extern int DiscTimer;

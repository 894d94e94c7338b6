// The front end's flow: the level-2 state machine that the debug selector runs while its "Main Menu"
// entry is active. It loads the menu archive, owns the one live full screen and replaces it through
// SwitchScreen, keeps the background movie the screens ask for playing from its render task, keeps the
// front-end music alive and ends when a screen hands over to eMenuScreen_MenuDone.
//
// Every full screen follows one contract (there is no common base class; ScreenFlowCommon.h holds the
// shared pieces): a static `mScreen`, set by the constructor (a second live instance is fatal) and cleared
// by the destructor; `initResources` / `freeResources`; `run(State&, level)` once per frame at the flow's
// level + 1, returning 1 on the frame it has finished with `mNextScreen` set, its render task killed and
// its movie request released or changed; `render` called only from the screen's own render task.
#pragma once

#include <cstdint>

#include "engine/RViewer.h"  // ViewResource: the selector's resource viewer
#include "game/StateMgrs/State.h"

struct s_thread;
struct s_wad;
struct s_wad_status;

// The front-end screens.
enum eMenuScreenID_t {
    eMenuScreen_None = 0,
    eMenuScreen_AttractStart = 1,
    eMenuScreen_MainMenu = 2,
    eMenuScreen_ControllerSelect = 3,
    eMenuScreen_Options = 4,
    eMenuScreen_Story = 5,  // the Ascentia campaign screen
    eMenuScreen_Duelcast = 6,
    eMenuScreen_PlayerSelect = 7,
    eMenuScreen_ArenaSelect = 8,
    eMenuScreen_CAP = 9,
    eMenuScreen_MenuDone = 10,
};

// The flow's states; stored in the State record, so the numbers are fixed.
enum eMainMenuFlow {
    eMainMenuFlow_Init = 0,
    eMainMenuFlow_LoadAssets = 1,
    eMainMenuFlow_InitStartScreen = 2,
    eMainMenuFlow_StartScreen = 3,
    eMainMenuFlow_DeinitStartScreen = 4,
    eMainMenuFlow_InitControllerSelectScreen = 5,
    eMainMenuFlow_ControllerSelectScreen = 6,
    eMainMenuFlow_DeinitControllerSelectScreen = 7,
    eMainMenuFlow_InitCharSelectScreen = 8,
    eMainMenuFlow_CharSelectScreen = 9,
    eMainMenuFlow_DeinitCharSelectScreen = 10,
    eMainMenuFlow_InitArenaSelectScreen = 11,
    eMainMenuFlow_ArenaSelectScreen = 12,
    eMainMenuFlow_DeinitArenaSelectScreen = 13,
    eMainMenuFlow_InitCAPScreen = 14,
    eMainMenuFlow_CAPScreen = 15,
    eMainMenuFlow_DeinitCAPScreen = 16,
    eMainMenuFlow_InitAscentiaScreen = 17,
    eMainMenuFlow_AscentiaScreen = 18,
    eMainMenuFlow_DeinitAscentiaScreen = 19,
    eMainMenuFlow_InitDuelcastScreen = 20,
    eMainMenuFlow_DuelcastScreen = 21,
    eMainMenuFlow_DeinitDuelcastScreen = 22,
    eMainMenuFlow_TransitionIntoMainMenu = 23,
    eMainMenuFlow_MainMenu = 24,
    eMainMenuFlow_MainMenuUnlockStart = 25,
    eMainMenuFlow_MainMenuUnlockRender = 26,
    eMainMenuFlow_SaveData = 27,
    eMainMenuFlow_TransitionMenus = 28,
    eMainMenuFlow_ScrollMenu = 29,
    eMainMenuFlow_TransitionOutOfMainMenu = 30,
    eMainMenuFlow_PlayerSelect = 31,
    eMainMenuFlow_ProfileMgr = 32,
    eMainMenuFlow_OptionsMenu = 33,
    eMainMenuFlow_Online = 34,
    eMainMenuFlow_Load = 35,
    eMainMenuFlow_Save = 36,
    eMainMenuFlow_Deinit = 37,
    eMainMenuFlow_None = 38,
};

class AttractStartScreenFlow;
class MainMenuScreenFlow;
class ControllerSelectScreenFlow;
class PlayerSelectScreenFlow;
class ArenaSelectScreenFlow;
class CAPScreenFlow;
class AscentiaScreenFlow;
class DuelcastScreenFlow;
class TransitionScreenFlow;

class MainMenuFlow {
public:
    // One frame at `level`: 0 while running, 1 on the frame it has finished (its level is then back at
    // eMainMenuFlow_Init).
    int run(State& state, const int level);
    // Destroys the screen to leave, makes the screen to enter (or takes the one that still exists) and
    // returns the flow state that runs it.
    eMainMenuFlow SwitchScreen(eMenuScreenID_t leave, eMenuScreenID_t enter);
    // Asks for the named background movie (a path without extension, at most 63 characters kept); the
    // one already playing is left alone.
    static void RequestVideo(const char* name);
    // Stops the background movie and clears the request; the argument is not used.
    static void UnrequestVideo(const char* name);

    s_wad* menuTextureWad = nullptr;
    s_wad_status* menuTextureWadStatus = nullptr;
    eMainMenuFlow m_NextState = eMainMenuFlow_None;
    eMenuScreenID_t mNextScreen = eMenuScreen_None;
    int m_SkipToMainMenu = 0;
    // Set when the archive's load failed; the front end then goes on without it.
    bool m_MenuWadFailed = false;

private:
    void Go(State& state, int level, eMainMenuFlow next);
    void StartUp(State& state, int level);
    void ShutDown(State& state, int level);
};

extern MainMenuFlow g_MainMenuFlow;

// The live screens, null when that screen does not exist.
extern AttractStartScreenFlow* AttractStartScreen;
extern MainMenuScreenFlow* MainMenuScreen;
extern ControllerSelectScreenFlow* ControllerSelectScreen;
extern PlayerSelectScreenFlow* PlayerSelectScreen;
extern ArenaSelectScreenFlow* ArenaSelectScreen;
extern CAPScreenFlow* CAPScreen;
extern AscentiaScreenFlow* AscentiaScreen;
extern DuelcastScreenFlow* DuelcastScreen;
// The shared transition animation; lives from the asset load to the flow's end.
extern TransitionScreenFlow* TransitionScreen;

// The flow's render task "MenuRenderThread", null when not running.
extern s_thread* menuthread;
// The movie the front end wants on screen; empty means none.
extern char m_QueuedVideoFilename[64];
// Movies may start (set once the menu archive has loaded).
extern int b_IsBinkAllowed;

void MenuRenderThread(s_thread* thread, void* record);

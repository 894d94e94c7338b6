// The main menu screen, the hub of the front end: one vertical menu at a time, moving between the menu
// modes (main menu, exhibition sub-menus, campaign, create mode, options, extras) and setting up the
// match or the next screen from the chosen entry. Inside it run the created-player slot window for
// editing and deleting, message and confirmation dialogs, the name keyboard, the sound and gameplay
// options, the controls and credits sub-screens and the saves; it leaves through the shared wipe.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"
#include "game/StateMgrs/ScreenFlows/VerticalMenu.h"

struct s_font;
struct s_texture;
class KeyboardScreenFlow;
class SoundOptionsScreenFlow;
class GameplayOptionsScreenFlow;

enum eMainMenuScreen_t {
    eMainMenuScreen_Init = 0,
    eMainMenuScreen_TransitionIn = 1,
    eMainMenuScreen_Idle = 2,
    eMainMenuScreen_IdleSelectionChanging = 3,
    eMainMenuScreen_Online = 4,
    eMainMenuScreen_KeyboardIn = 5,
    eMainMenuScreen_KeyboardIdle = 6,
    eMainMenuScreen_KeyboardOut = 7,
    eMainMenuScreen_CAPSelectionIn = 8,
    eMainMenuScreen_CAPSelectionIdle = 9,
    eMainMenuScreen_PostDeleteSave = 10,
    eMainMenuScreen_PostDeleteAutoSave = 11,
    eMainMenuScreen_CAPSelectionOut = 12,
    eMainMenuScreen_InfoMessage = 13,
    eMainMenuScreen_NewStoryWarningMessage = 14,
    eMainMenuScreen_DeleteConfirmationMessage = 15,
    eMainMenuScreen_SaveOptions = 16,
    eMainMenuScreen_ControlsScreen_TransitionIn = 17,
    eMainMenuScreen_ControlsScreen = 18,
    eMainMenuScreen_ControlsScreen_TransitionOut = 19,
    eMainMenuScreen_CreditsScreen_TransitionIn = 20,
    eMainMenuScreen_CreditsScreen = 21,
    eMainMenuScreen_CreditsScreen_TransitionOut = 22,
    eMainMenuScreen_IdleMenuChanging = 23,
    eMainMenuScreen_TransitionOut = 24,
    eMainMenuScreen_None = 25,
};

enum eCAPSelectionAction_t {
    eCAPSelectionAction_Edit = 0,
    eCAPSelectionAction_Delete = 1,
};

// CheckInput's codes.
enum eMainMenuInput {
    eMainMenuInput_None = 0,
    eMainMenuInput_Confirm = 1,
    eMainMenuInput_Back = 2,
    eMainMenuInput_Up = 3,
    eMainMenuInput_Down = 4,
    eMainMenuInput_Left = 5,
    eMainMenuInput_Right = 6,
};

class MainMenuScreenFlow {
public:
    MainMenuScreenFlow();
    ~MainMenuScreenFlow();
    MainMenuScreenFlow(const MainMenuScreenFlow&) = delete;
    MainMenuScreenFlow& operator=(const MainMenuScreenFlow&) = delete;

    void initResources();
    void freeResources();
    // One frame; 1 when the screen has finished, mNextScreen then names its successor.
    int run(State& state, int level);
    // The menu input of the Idle state: the next state.
    unsigned char HandleMenuInput();
    // The input code of the menu pad this frame.
    long CheckInput();
    void render();
    void renderCapNames(const Transform2D& transform);

    static MainMenuScreenFlow* mScreen;
    static s_texture* g_Texture[kMenuTextureCount];
    static s_font* MenuTitleFont;
    static s_font* MenuSelectionFont;
    static s_font* MenuDescriptionFont;

    float mTime = 0.0f;
    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    eMenuMode_t mMenuModePrevious = eMenuMode_NONE;
    eMenuMode_t mMenuMode = eMenuMode_MainMenu;
    int m_InCreditsScreen = 0;
    eMenuMode_t mMenuModeNext = eMenuMode_NONE;
    unsigned char mSelection[eMenuMode_NUM] = {};
    long mMenuPad = 0;
    float mAttractStartTime = 0.0f;
    MenuElement m_Logo;
    float m_LogoAnimStartTime = 0.0f;
    float scale = 0.0f;
    float deltaTime = 0.0f;
    VerticalMenu m_CurrentMenu;
    VerticalMenu m_NextMenu;
    GenericWindow m_CAPSelection;
    float m_CAPAlpha = 0.0f;
    unsigned long m_InfoMessageTitle = 0;
    unsigned long m_InfoMessageBody = 0;
    long m_CAPCurrentIndex = 0;
    eCAPSelectionAction_t m_CAPMenuAction = eCAPSelectionAction_Edit;
    long m_CAPIndexToSlot[10] = {};
    bool m_OverRideScreenWipe = false;

private:
    void Go(State& state, int level, eMainMenuScreen_t next);
    // Slides the current menu out and the menu of `mode` in; forward slides go left, back ones right.
    unsigned char OpenMode(eMenuMode_t mode, bool back);
    // The match set-up of an exhibition entry; hands over to the controller select screen.
    unsigned char SetUpMatch(int type, int mode, int rule, int players);
    void OpenSlotWindow(eCAPSelectionAction_t action, unsigned long titleId, unsigned long colour);
    void FillSlotRows();
    void ContinueStory();
    void StartRandomMovie();
    void ReleaseOptionScreens();
    unsigned char OptionModeInput(long input);
};

// The nested screens while they live.
extern KeyboardScreenFlow* KeyboardScreen;
extern SoundOptionsScreenFlow* SoundOptionsScreen;
extern GameplayOptionsScreenFlow* GameplayOptionsScreen;
// The state the render task draws (the level's state as of the end of the last run).
extern int32_t MainMenuRenderState;

constexpr uint32_t kMainMenuAcceptPromptId = 0x80000AB3;
constexpr uint32_t kMainMenuBackPromptId = 0x80000AB4;

// The in-match pause: the start-button watch, the pause and resume of the match, and the menu's state
// machine with its sub-screens and questions (see the header).
#include "game/GameGame/Presentation/PauseMenu.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/FlowServices.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/ScreenFlows/ControlsScreen.h"
#include "game/StateMgrs/ScreenFlows/GameplayOptionsScreen.h"
#include "game/StateMgrs/ScreenFlows/SoundOptionsScreen.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

namespace {

// Pauses a running match and drives the menu shown over it. PauseMenuClass::Tick waits for a start
// press while the match runs; Pause then stops the game and its sounds, and later ticks go to
// g_PauseMenuScreen. That state machine runs one state per tick, refills the one shared
// g_InGameMenu for its main and option pages, and returns 1 once closed, which toggles the pause
// off. Drawing happens apart from this, in the task held by screenthread, which reads m_Enabled
// and m_State. Init has to come before the first pause, and Deinit ends the task and frees the
// screen's resources.
constexpr uint32_t kSymbol = 0x80000000u;
constexpr uint32_t kAccept = 0x2000;
constexpr uint32_t kBack = 0x800;
constexpr uint32_t kStart = 0x100000;
constexpr uint32_t kLeft = 0x1, kRight = 0x2, kUp = 0x4, kDown = 0x8;
// Tasks with a higher number run earlier in the frame, so the menu is drawn after the material
// system's end task at 4900.
constexpr int kScreenPriority = 4499;
constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;

// Reads pad slot 0 whichever player paused. The result is the masked bits, so it is nonzero if at
// least one of the asked buttons is newly down.
uint32_t Pressed(uint32_t bits) { return Pad[0].bnew & bits; }

void TracePause(bool on) {
    if (g_HostTraceHud) DEBUG_PRINT("Pause at %u: %s\n", unsigned(VIGetRetraceCount()), on ? "on" : "off");
}

void TraceState(int32_t state) {
    if (g_HostTraceHud) DEBUG_PRINT("Pause at %u: menu state %d\n", unsigned(VIGetRetraceCount()), int(state));
}

}  // namespace

// The shared task's body: the pause menu, then the campaign options window while it is open.
void ScreenRenderThread(s_thread*, void*) {
    PauseMenu.Render();
    OptionsMenu.Render();
}

// The order is tied to the row numbers in Tick's accept switch: entry 1 is the restart row and
// entry 5 the exit row. Moving an entry means moving its case too.
const uint32_t PauseMenuMainSymbols[6] = {35724, 35725, 35726, 35727, 8495, 35728};
const uint32_t PauseMenuSoundOptionSymbols[4] = {8501, 8502, 8503, 8504};
const uint32_t PauseMenuGameplayOptionSymbols[1] = {28042};

s_thread* screenthread = nullptr;
// Has to stay above PauseMenu. Globals of one source file are destroyed in reverse order, and
// PauseMenu's destructor calls Deinit on this object, which must still be alive then.
PauseMenuScreen g_PauseMenuScreen;
// The two globals of the pause file; the options menu goes first at exit.
PauseMenuClass PauseMenu;
OptionsMenuClass OptionsMenu;

void PauseStarGroupClass::ResetTime() {
    for (int i = 0; i < 7; ++i) m_Time[i] = -float(i) / 3.0f;
}

// ---- PauseMenuScreen ----

PauseMenuScreen::PauseMenuScreen() {
    // The top bit is joined to the symbol number to form the id the menu takes: 35724 is 0x8B8C,
    // so row 0 gets 0x80008B8C.
    for (int i = 0; i < 6; ++i) m_MenuMainStringId[i] = int32_t(kSymbol | PauseMenuMainSymbols[i]);
    for (int i = 0; i < 4; ++i) m_MenuSoundOptionsStringId[i] = int32_t(kSymbol | PauseMenuSoundOptionSymbols[i]);
    m_MenuGamePlayOptionsStringId[0] = int32_t(kSymbol | PauseMenuGameplayOptionSymbols[0]);
}

void PauseMenuScreen::Init() {
    if (!m_BackgroundTexture) m_BackgroundTexture = TextureLoad("VIGNETTE2", nullptr);
    g_InGameMenu.Init(0);
    m_Initialised = 1;
    m_DrawAccept = 1;
    m_State = ePauseMenu_Open;
}

void PauseMenuScreen::Deinit() {
    // The menu can be torn down while an option page is open, so the flows are released here as
    // well as on leaving their pages.
    DestroySubScreens();
    if (m_BackgroundTexture) TextureFree(m_BackgroundTexture);
    m_BackgroundTexture = nullptr;
    // Pairs with the g_InGameMenu.Init(0) in Init. The flag keeps a second Deinit, such as the one
    // from the destructor at exit, from releasing the shared menu again.
    if (m_Initialised) g_InGameMenu.Deinit(0);
    m_Initialised = 0;
}

// Frees whichever option flow exists and clears its pointer. The open states test that pointer, so
// the next visit to the page builds a new flow.
void PauseMenuScreen::DestroySubScreens() {
    if (m_SoundOptions) {
        m_SoundOptions->freeResources();
        delete m_SoundOptions;
        m_SoundOptions = nullptr;
    }
    if (m_GamePlayOptions) {
        m_GamePlayOptions->freeResources();
        delete m_GamePlayOptions;
        m_GamePlayOptions = nullptr;
    }
}

// Fills the shared menu with the six main rows. The list is cleared first because an option page
// may have left its own rows there, and because the justification call relies on row i being the
// item just added. The first call opens the window; a return from a sub-screen resizes the window
// that is already open.
void PauseMenuScreen::OpenMain(bool first) {
    g_InGameMenu.ClearLineItems();
    for (int32_t i = 0; i < 6; ++i) {
        g_InGameMenu.AddLineItem(m_MenuMainStringId[i], 0);
        g_InGameMenu.SetLineItem_PrimaryText_Justification(i, FONT_JUSTIFY_CENTER);
    }
    g_InGameMenu.SetTitleText(long(kSymbol | kPauseMenuTitleSymbol));
    if (first)
        g_InGameMenu.Open(320.0f, 74.0f, 640.0f, 512.0f);
    else
        g_InGameMenu.AnimateMenuExpansion(640.0f, 512.0f, 0.1f, 0);
}

// Polled on each tick of a question state. While GenPop.Run returns 0 the state stays as it is and
// the question is asked again next tick. The main rows were left in place, so an answer other than
// yes goes straight to Main, not through BackToMain.
void PauseMenuScreen::Question(bool restart) {
    if (GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal, "", m_ConfirmExitString, eDialogResult_None) == 0) return;
    // Undoes the ControllerMessageDisable made when the question was chosen. It comes before the
    // answer is looked at, so both outcomes restore the messages.
    ControllerMessageEnable();
    if (GenPop.m_ReturnValue == eDialogResult_Yes) {
        m_ExitMatch = 1;
        if (restart) m_RestartMatch = 1;
        m_State = ePauseMenu_Close;
    } else {
        m_State = ePauseMenu_Main;
    }
}

// A state set here takes effect on the next call. Sub-screens therefore use two states: an open
// state that sets the page up in one tick, then an idle state that reads input.
int PauseMenuScreen::Tick() {
    const int32_t Before = m_State;
    int Closed = 0;
    switch (m_State) {
        // Reads no input, which gives the start press that opened the pause a tick to pass before
        // Main treats start as a request to close.
        case ePauseMenu_Open:
            g_ButtonBar.InitResources();
            g_ButtonBar.SetVerticalPosition(306.0f);
            g_ButtonBar.SetHeightScale(1.4f);
            g_ButtonBar.StartFadeIn(0.6f, 0.0f);
            OpenMain(true);
            // Clears the answers of an earlier pause, so that an old yes can't end this match when
            // the menu closes.
            m_ExitMatch = m_RestartMatch = 0;
            m_State = ePauseMenu_Main;
            break;
        case ePauseMenu_BackToMain:
            OpenMain(false);
            m_State = ePauseMenu_Main;
            break;
        case ePauseMenu_Main:
            // Up, down, accept and back form one chain, so a tick that moves the selection ignores
            // an accept pressed with it.
            if (GetDirectionInputKey(0, kUp)) {
                g_InGameMenu.LineItemPrevious();
            } else if (GetDirectionInputKey(0, kDown)) {
                g_InGameMenu.LineItemNext();
            } else if (Pressed(kAccept)) {
                switch (g_InGameMenu.m_SelectedLineItem) {
                    case 0: m_State = ePauseMenu_Close; break;
                    case 1:
                        ControllerMessageDisable();
                        // The text is fetched once and kept for the following ticks, where
                        // Question hands it to the dialog. Both questions share this field.
                        m_ConfirmExitString = MenuStringText(long(kSymbol | kPauseMenuRestartSymbol));
                        m_State = ePauseMenu_RestartQuestion;
                        break;
                    case 2: m_State = ePauseMenu_ControlsOpen; break;
                    case 3: m_State = ePauseMenu_SoundOptionsOpen; break;
                    case 4: m_State = ePauseMenu_GameplayOptionsOpen; break;
                    case 5: {
                        ControllerMessageDisable();
                        // Story matches and gauntlet matches get the campaign wording; the state
                        // that follows is the same for both texts.
                        const bool Campaign = g_StoryModeManager.m_StoryActive ||
                                              UGameMatchManager::Singleton()->MatchType == EMatchType_Gauntlet;
                        m_ConfirmExitString =
                            MenuStringText(long(kSymbol | (Campaign ? kPauseMenuExitCampaignSymbol : kPauseMenuExitSymbol)));
                        m_State = ePauseMenu_ExitQuestion;
                        break;
                    }
                    default: break;
                }
            } else if (Pressed(kBack | kStart)) {
                m_State = ePauseMenu_Close;
            }
            break;
        case ePauseMenu_ControlsOpen:
            g_ControlsScreen.Init();
            g_ControlsScreen.Fade(1, 0.1f);
            controls = {1180.0f, 512.0f};
            g_InGameMenu.AnimateMenuExpansion(controls.x, controls.y, 0.1f, 0);
            // Removes the accept prompt that PauseMenuClass::Render would draw under the controls
            // page. The idle state sets it back to 1 on leaving; otherwise the main menu would
            // lose its prompt.
            m_DrawAccept = 0;
            m_State = ePauseMenu_Controls;
            break;
        case ePauseMenu_Controls:
            if (g_ControlsScreen.Tick()) {
                g_ControlsScreen.Deinit();
                m_DrawAccept = 1;
                m_State = ePauseMenu_BackToMain;
            }
            break;
        case ePauseMenu_SoundOptionsOpen:
            if (!m_SoundOptions) {
                m_SoundOptions = new SoundOptionsScreenFlow;
                m_SoundOptions->initResources(650.0f, 206.0f);
            }
            m_SoundOptions->init();
            // The page reuses the main menu's row list, which is why leaving it goes through
            // BackToMain to put the six rows back.
            g_InGameMenu.ClearLineItems();
            for (int32_t i = 0; i < 4; ++i) {
                g_InGameMenu.AddLineItem(m_MenuSoundOptionsStringId[i], 0);
                g_InGameMenu.SetLineItem_PrimaryText_Justification(i, FONT_JUSTIFY_LEFT);
            }
            g_InGameMenu.SetTitleText(long(kSymbol | kPauseMenuSoundTitleSymbol));
            g_InGameMenu.AnimateMenuExpansion(705.0f, 512.0f, 0.1f, 0);
            m_State = ePauseMenu_SoundOptions;
            break;
        case ePauseMenu_SoundOptions:
            // The highlighted row lives in g_InGameMenu and the edited option in the flow, so the
            // two must be stepped together or left and right would change a row other than the
            // highlighted one.
            if (GetDirectionInputKey(0, kUp)) {
                g_InGameMenu.LineItemPrevious();
                m_SoundOptions->optionPrevious();
            } else if (GetDirectionInputKey(0, kDown)) {
                g_InGameMenu.LineItemNext();
                m_SoundOptions->optionNext();
            }
            // A separate chain from up and down, so one tick can both change the row and act on
            // it.
            if (GetDirectionInputKey(0, kLeft)) {
                m_SoundOptions->optionValuePrevious();
            } else if (GetDirectionInputKey(0, kRight)) {
                m_SoundOptions->optionValueNext();
            } else if (Pressed(kAccept)) {
                // Accept makes no apply call here, unlike the gameplay page. Back must call
                // revertChanges before DestroySubScreens, which deletes the flow.
                DestroySubScreens();
                m_State = ePauseMenu_BackToMain;
            } else if (Pressed(kBack)) {
                m_SoundOptions->revertChanges();
                DestroySubScreens();
                m_State = ePauseMenu_BackToMain;
            }
            break;
        case ePauseMenu_GameplayOptionsOpen:
            if (!m_GamePlayOptions) {
                m_GamePlayOptions = new GameplayOptionsScreenFlow;
                m_GamePlayOptions->initResources(650.0f, 200.0f, 1);
            }
            m_GamePlayOptions->init();
            g_InGameMenu.ClearLineItems();
            g_InGameMenu.AddLineItem(m_MenuGamePlayOptionsStringId[0], 0);
            g_InGameMenu.SetLineItem_PrimaryText_Justification(0, FONT_JUSTIFY_LEFT);
            g_InGameMenu.SetTitleText(long(kSymbol | kPauseMenuGameplayTitleSymbol));
            g_InGameMenu.AnimateMenuExpansion(800.0f, 512.0f, 0.1f, 0);
            m_State = ePauseMenu_GameplayOptions;
            break;
        case ePauseMenu_GameplayOptions:
            if (GetDirectionInputKey(0, kLeft)) {
                m_GamePlayOptions->optionValuePrevious();
            } else if (GetDirectionInputKey(0, kRight)) {
                m_GamePlayOptions->optionValueNext();
            } else if (Pressed(kAccept)) {
                // Has to run before the flow is deleted on the next line. Back skips this call and
                // just drops the flow.
                m_GamePlayOptions->applyChanges();
                DestroySubScreens();
                m_State = ePauseMenu_BackToMain;
            } else if (Pressed(kBack)) {
                DestroySubScreens();
                m_State = ePauseMenu_BackToMain;
            }
            break;
        case ePauseMenu_ExitQuestion: Question(false); break;
        case ePauseMenu_RestartQuestion: Question(true); break;
        case ePauseMenu_Close:
            g_ButtonBar.FreeResources();
            g_InGameMenu.Close(0.2f);
            // Told to g_LevelFlow before 1 is returned, because PauseMenuClass::Tick then calls
            // Pause, which looks at m_bQuitOut to decide whether the match resumes.
            if (m_ExitMatch) g_LevelFlow.SetGameOver(1);
            if (m_RestartMatch) g_LevelFlow.SetRestart(1);
            // Leaves the machine ready for the next pause, which starts again by building the
            // button bar and the main rows.
            m_State = ePauseMenu_Open;
            Closed = 1;
            break;
        default: m_State = ePauseMenu_Open; break;
    }
    if (m_State != Before) TraceState(m_State);
    return Closed;
}

void PauseMenuScreen::Render() {
    static const Transform2D Identity = {0.0f, 0.0f, 0.0f, 1.0f};
    DrawTransformedRect(0xFFFFFFFF, m_BackgroundTexture, &Identity, 0.0f, 0.0f, kScreenWidth, kScreenHeight, 0.0f,
                        0.0f, 1.0f, 1.0f, DC_COMBINE_ALPHA);
    DrawSetTexture(nullptr, 0);
    g_InGameMenu.Render(RealDeltaTime);
    if (m_State == ePauseMenu_Controls) {
        // Icons here follow the pad the controls page is showing. PauseMenuClass::Render sets the
        // icon controller again before it draws its own prompts.
        FontSetCurrentIconController(g_ControlsScreen.m_CurrentNGCPad);
        g_ControlsScreen.Render(RealDeltaTime);
    } else if (m_State == ePauseMenu_GameplayOptions) {
        // The option sub-screens draw their values from their own render tasks.
        DrawButtonPrompts(1, 1, 0, long(kSymbol | kPromptAcceptSymbol), long(kSymbol | kPromptBackSymbol), 0, 1);
    }
}

// ---- PauseMenuClass ----

PauseMenuClass::PauseMenuClass() = default;

PauseMenuClass::~PauseMenuClass() { Deinit(); }

void PauseMenuClass::Init() {
    m_Selection = 0;
    m_Enabled = 0;
    m_DrawMode = eScreenMode_Initialize;
    m_ExitScreenStartTime = -1.0f;
    // The task is shared with the options menu, so one that already exists is kept; a second would
    // draw both menus twice.
    if (!screenthread)
        screenthread = ThreadInsertPriorityDebug("ScreenRenderThread", nullptr, nullptr, ScreenRenderThread, nullptr,
                                                 kScreenPriority);
    g_PauseMenuScreen.Init();
}

void PauseMenuClass::Deinit() {
    if (screenthread) ThreadKill(screenthread);
    screenthread = nullptr;
    g_PauseMenuScreen.Deinit();
}

void PauseMenuClass::Tick() {
    if (m_Enabled) {
        // Pause without an argument toggles. The return below keeps the start watch from running
        // in the same tick, so the press that closed the menu can't open it again.
        if (g_PauseMenuScreen.Tick() == 1) Pause();
        return;
    }
    // Blocks only the opening of a pause. A menu that is already up is handled above and can still
    // be closed.
    if (!m_PauseEnabled || g_GameSettings.bAdHoc) return;
    const auto& Current = g_GameSettings.m_Current;
    for (int32_t i = 0; i < Current.iNumPlayers && i < GAME_SETTINGS_SLOTS; ++i) {
        const int32_t Controller = Current.controllerMap[i];
        // Slots without a usable pad, such as computer players with -1, are skipped before the
        // value indexes Pad.
        if (Controller < 0 || Controller >= PAD_COUNT) continue;
        if (Pad[Controller].bnew & kStart) {
            PlayUISound(EUISound_Accept);
            Pause();
            // Holds the player slot, not the pad. If player 1 has controllerMap[1] = 2, this
            // becomes 1 and Render looks up pad 2 for the button icons.
            m_ControllingPlayer = i;
            // Needed because Pause toggles: with two players pressing start in the same tick, a
            // second call would undo the first.
            break;
        }
    }
}

void PauseMenuClass::Pause(int enabled) {
    // A repeated request does nothing, so the sounds are not paused or resumed twice and the star
    // clocks are not reset in mid-pause.
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    if (enabled) {
        SetGamePause(1);
        m_DrawMode = eScreenMode_Initialize;
        m_Time = 0.0f;
        for (auto& Group : m_Stars) Group.ResetTime();
        PauseSounds();
        TracePause(true);
        return;
    }
    if (g_LevelFlow.m_bQuitOut) {
        // The match is ending: stay stopped and go black at once.
        DrawFade(FADE_OUT, 0.0f, 0x000000FF, 0);
    } else {
        SetGamePause(0);
        ResumeSounds();
    }
    TracePause(false);
}

void PauseMenuClass::Render() {
    // The task keeps running during play, so without this test the menu would be drawn over the
    // live match.
    if (!m_Enabled) return;
    const uint32_t OldProj = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t OldComb = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const uint32_t OldWrap = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    const uint32_t OldColor = DrawSetFlatColor(0xFFFFFFFF);
    // The font and the four draw settings are saved here and put back at the end, since the
    // options menu draws next in the same task.
    s_font* OldFont = CurrentFont;
    if (mainscreenfont) FontSet(mainscreenfont);
    g_PauseMenuScreen.Render();
    const int32_t State = g_PauseMenuScreen.m_State;
    // Covers states 1 to 6, from BackToMain to SoundOptions; 7 has no enumerator. The gameplay
    // page, state 9, draws its prompts in PauseMenuScreen::Render, and the question states get
    // none from here.
    if (State >= ePauseMenu_BackToMain && State <= 7) {
        const auto& Current = g_GameSettings.m_Current;
        if (m_ControllingPlayer >= 0 && m_ControllingPlayer < GAME_SETTINGS_SLOTS)
            FontSetCurrentIconController(Current.controllerMap[m_ControllingPlayer]);
        DrawButtonPrompts(g_PauseMenuScreen.m_DrawAccept, 1, 0, long(kSymbol | kPromptAcceptSymbol),
                          long(kSymbol | kPromptBackSymbol), 0, 1);
    }
    FontSet(OldFont);
    DrawSetFlatColor(OldColor);
    DrawSetTextureWrapMode(OldWrap);
    DrawSetCombineMode(OldComb);
    DrawSetProjection(OldProj);
}

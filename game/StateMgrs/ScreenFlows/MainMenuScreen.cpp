// The main menu screen: its states, its menu input and match set-ups, and its drawing.
#include "game/StateMgrs/ScreenFlows/MainMenuScreen.h"

#include <cstdio>
#include <cstring>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Heap.h"
#include "engine/MathUtil.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/LoadSaveFlow.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/ScreenFlows/ControlsScreen.h"
#include "game/StateMgrs/ScreenFlows/AscentiaScreen.h"
#include "game/StateMgrs/ScreenFlows/CreditsScreen.h"
#include "game/StateMgrs/ScreenFlows/DuelcastScreen.h"
#include "game/StateMgrs/ScreenFlows/KeyboardScreen.h"
#include "game/StateMgrs/ScreenFlows/GameplayOptionsScreen.h"
#include "game/StateMgrs/ScreenFlows/SoundOptionsScreen.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"

// Steps the main menu through its states and draws it from a render task of its own. In the idle
// state HandleMenuInput turns one input into the number of the next state, which run then enters;
// sub-menus, message boxes, the slot window, the keyboard, controls and credits are such states
// and lead back to idle. Choices that leave the menu set mNextScreen first and go through the
// transition, after which run returns 1 and the flow reads mNextScreen. The logic and the drawing
// meet in MainMenuRenderState, which run copies from its state at the end of a frame.
MainMenuScreenFlow* MainMenuScreenFlow::mScreen = nullptr;
s_texture* MainMenuScreenFlow::g_Texture[kMenuTextureCount] = {};
s_font* MainMenuScreenFlow::MenuTitleFont = nullptr;
s_font* MainMenuScreenFlow::MenuSelectionFont = nullptr;
s_font* MainMenuScreenFlow::MenuDescriptionFont = nullptr;

KeyboardScreenFlow* KeyboardScreen = nullptr;
SoundOptionsScreenFlow* SoundOptionsScreen = nullptr;
GameplayOptionsScreenFlow* GameplayOptionsScreen = nullptr;
int32_t MainMenuRenderState = eMainMenuScreen_Init;

namespace {

// The task handles live outside the object; null means not running. Both the state code and the
// destructor test or clear them, so a task is not started twice.
s_thread* MainMenuScreenThread = nullptr;
s_thread* ControlsScreenThread = nullptr;

constexpr float kLogoCycleSeconds = 13.0f;
// Seconds on the mTime clock without input before the main menu gives way to the start screen.
constexpr float kAttractTimeout = 60.0f;
// Change of the slot window's opacity per frame, on a scale from 0 to 1.
constexpr float kSlotWindowStep = 0.2f;
// Red, green and blue are zero and the low byte is the opacity, the same layout that
// renderCapNames builds its colours in.
constexpr uint32_t kBlack = 0x000000FF;
constexpr int kCapturePlayerArena = 7;
// The storyPath value for which ContinueStory sets up a partner as well.
constexpr int kStoryTagTeamPath = 2;

// The option screens' row moves, for the option screens that have rows to move between.
template <class T>
auto OptionPrevious(T* screen, int) -> decltype(screen->optionPrevious(), void()) {
    // The return type names optionPrevious(), so this overload drops out for a screen class
    // without that method. Callers pass 0, an int, which fits this overload exactly and the long
    // one just by conversion; the empty version is therefore chosen only when this one is gone.
    screen->optionPrevious();
}
// A screen without rows has none to move between.
template <class T>
void OptionPrevious(T*, long) {}
template <class T>
auto OptionNext(T* screen, int) -> decltype(screen->optionNext(), void()) {
    screen->optionNext();
}
// A screen without rows has none to move between.
template <class T>
void OptionNext(T*, long) {}


// The controls sub-screen's render task: the in-game menu and the controls over it.
void ControlsScreenRenderTask(s_thread*, void*) {
    // The setters hand back the previous value, and the three are restored in reverse order below,
    // so this task's settings do not leak into whatever draws next.
    const uint32_t projection = DrawSetProjection(0);
    const uint32_t combine = DrawSetCombineMode(1);
    const uint32_t wrap = DrawSetTextureWrapMode(2);
    FontSetCurrentIconController(g_ControlsScreen.m_CurrentNGCPad);
    g_InGameMenu.Render(RealDeltaTime);
    g_ControlsScreen.Render(RealDeltaTime);
    DrawSetTextureWrapMode(wrap);
    DrawSetCombineMode(combine);
    DrawSetProjection(projection);
}

// Rejects the -1 that marks a row without a created player, as well as numbers past the last save
// slot.
bool ValidCapSlot(long slot) { return slot >= 0 && slot < kCapSaveSlots; }

}  // namespace

MainMenuScreenFlow::MainMenuScreenFlow() {
    HeapPrintAvail("MainMenu IN");
    ScreenClaimInstance(mScreen, this, "MainMenuScreen", "MainMenuScreenFlow");
    m_Logo.m_Position = {932.0f, 543.0f};
    m_Logo.m_Size = {320.0f, 176.0f};
    // 0 is a real slot number, so an empty row has to be marked with -1.
    for (long& slot : m_CAPIndexToSlot) slot = -1;
}

// Released before it has finished, it takes its render tasks and nested screens with it.
MainMenuScreenFlow::~MainMenuScreenFlow() {
    // The render tasks stop before anything else is taken down, since they draw from the objects
    // that are about to go.
    ScreenKillRenderTask(MainMenuScreenThread);
    ScreenKillRenderTask(ControlsScreenThread);
    ScreenRelease(KeyboardScreen);
    ReleaseOptionScreens();
    mScreen = nullptr;
    HeapPrintAvail("MainMenu OUT");
}

void MainMenuScreenFlow::initResources() {
    // Textures are stored in the order of g_TextureNames, so an index into g_Texture means the
    // same entry in both arrays.
    for (int i = 0; i < kMenuTextureCount; ++i) g_Texture[i] = TextureLoad(g_TextureNames[i], nullptr);
    MenuTitleFont = FontLoad("EUROSTILE30", nullptr);
    MenuSelectionFont = FontLoad("EUROSTILE20", nullptr);
    MenuDescriptionFont = FontLoad("EUROSTILE16", nullptr);
    m_Logo.m_Position = {932.0f, 543.0f};
    m_Logo.m_Size = {320.0f, 176.0f};
    m_LogoAnimStartTime = 0.0f;
    // The slot window is laid out around the middle of the screen. The title and colour given here
    // are placeholders; OpenSlotWindow replaces them each time the window opens.
    const long centreX = DrawContext.screenSize.x / 2, centreY = DrawContext.screenSize.y / 2;
    m_CAPSelection.InitSize(centreX, centreY);
    m_CAPSelection.SetTitle("Select Wrestler");
    m_CAPSelection.SetColor(0xFF0000FF);
    g_MenuScrollBar.Init();
}

void MainMenuScreenFlow::freeResources() {
    // The texture and font pointers are static and outlive the object. Setting them to null after
    // the free keeps a second call from freeing them again and lets renderCapNames see that its
    // font is gone.
    for (s_texture*& texture : g_Texture) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
    for (s_font** font : {&MenuTitleFont, &MenuSelectionFont, &MenuDescriptionFont}) {
        if (*font) FontFree(*font);
        *font = nullptr;
    }
    g_MenuScrollBar.Deinit();
}

void MainMenuScreenFlow::Go(State& state, int level, eMainMenuScreen_t next) {
    state.Set("MainMenuScreenFlow", level, next);
}

void MainMenuScreenFlow::StartRandomMovie() {
    // The remainder keeps the index inside the movie table. If the draw falls on the movie already
    // playing, RequestVideo leaves it running.
    MainMenuFlow::RequestVideo(MainMenuBackgroundMovies[QorRand() % MAIN_MENU_MOVIE_COUNT]);
}

void MainMenuScreenFlow::ReleaseOptionScreens() {
    ScreenRelease(SoundOptionsScreen);
    ScreenRelease(GameplayOptionsScreen);
}

void MainMenuScreenFlow::FillSlotRows() {
    // Old entries are wiped first, because after a deletion the list is shorter and its last row
    // would keep a slot that no longer holds a created player.
    for (long& slot : m_CAPIndexToSlot) slot = -1;
    int row = 0;
    int slot = g_LoadSave.GetFirstUsedCapModel();
    // With slots 1, 4 and 6 in use, rows 0, 1 and 2 become 1, 4 and 6 and the remaining rows stay
    // -1. The count, the slot check and the row limit each end the loop, so an empty save yields
    // no rows and the array cannot overflow.
    for (int i = 0; i < g_LoadSave.GetNumOfUsedCapModels() && ValidCapSlot(slot) && row < kCapSaveSlots; ++i) {
        m_CAPIndexToSlot[row++] = slot;
        const int next = g_LoadSave.GetNextUsedCapModel(slot);
        // The slots come in ascending order; a wrap back to the start ends the list.
        if (next <= slot) break;
        slot = next;
    }
}

void MainMenuScreenFlow::OpenSlotWindow(eCAPSelectionAction_t action, unsigned long titleId, unsigned long colour) {
    // The lookup may yield no text, in which case the window gets an empty title instead of a null
    // pointer.
    const char* title = MenuStringText(long(titleId));
    m_CAPSelection.SetTitle(title ? title : "");
    m_CAPSelection.SetColor(colour);
    // Window and names fade together but hold separate values: the window gets its own alpha,
    // while renderCapNames uses m_CAPAlpha. Both start at 0 for the fade of
    // eMainMenuScreen_CAPSelectionIn.
    m_CAPSelection.SetAlpha(0.0f);
    m_CAPAlpha = 0.0f;
    m_CAPCurrentIndex = 0;
    m_CAPMenuAction = action;
    FillSlotRows();
}

int MainMenuScreenFlow::run(State& state, int level) {
    // The clock moves by a fixed step per call, so the times measured against it, the logo cycle
    // and the idle timeout, count frames of this screen and not real time.
    mTime += kScreenClockStep;
    if (mTime - m_LogoAnimStartTime > kLogoCycleSeconds) m_LogoAnimStartTime = mTime;

    switch (state.Get(level)) {
        case eMainMenuScreen_Init:
            DrawFade(FADE_IN, 0.0f, kBlack, 0);
            mTime = 0.0f;
            m_InCreditsScreen = 0;
            StartRandomMovie();
            // The task is started once the screen has been set up, and the null test prevents a
            // second one that would draw the menu twice.
            if (!MainMenuScreenThread)
                MainMenuScreenThread =
                    ScreenStartRenderTask("MainMenuScreenRenderThread", ScreenRenderTaskBody<MainMenuScreenFlow>);
            // These flags were set by the first two Extras entries, or elsewhere before the front
            // end started. Coming back with one set reopens Extras on the entry that belongs to
            // it, 0 or 1; both flags are cleared below so the next visit starts normally.
            if (g_ApprovalBuildRun || g_ApprovalBuildRunArena) {
                const long entry = g_ApprovalBuildRun ? 0 : 1;
                mMenuMode = eMenuMode_Extras;
                mSelection[eMenuMode_Extras] = static_cast<unsigned char>(entry);
                m_CurrentMenu.init(eMenuMode_Extras, entry);
            } else {
                m_CurrentMenu.init(eMenuMode_MainMenu, mSelection[eMenuMode_MainMenu]);
                m_CurrentMenu.setSelection(0);
            }
            Go(state, level, eMainMenuScreen_TransitionIn);
            g_ApprovalBuildRun = false;
            g_ApprovalBuildRunArena = false;
            break;

        case eMainMenuScreen_TransitionIn:
        case eMainMenuScreen_IdleSelectionChanging:
            Go(state, level, eMainMenuScreen_Idle);
            break;

        case eMainMenuScreen_Idle: {
            // The result is a state number. eMainMenuScreen_Idle means nothing changes, so the
            // state is set only for another value.
            const unsigned char next = HandleMenuInput();
            if (next != eMainMenuScreen_Idle) Go(state, level, eMainMenuScreen_t(next));
            break;
        }

        case eMainMenuScreen_Online:
            break;

        case eMainMenuScreen_KeyboardIn:
            if (!KeyboardScreen) {
                KeyboardScreen = new KeyboardScreenFlow;
                KeyboardScreen->initResources();
            }
            Go(state, level, eMainMenuScreen_KeyboardIdle);
            break;

        case eMainMenuScreen_KeyboardIdle:
            // The keyboard keeps its state one level down. Its result is handled in a state of its
            // own on the next frame.
            if (KeyboardScreen && KeyboardScreen->run(state, level + 1)) Go(state, level, eMainMenuScreen_KeyboardOut);
            break;

        case eMainMenuScreen_KeyboardOut: {
            // Both the outcome and the typed name belong to the keyboard object, so they are taken
            // before it is released. saveEntry puts the name in KeyboardScreenResult, which
            // outlives it.
            mNextScreen = KeyboardScreen ? KeyboardScreen->mNextScreen : eMenuScreen_None;
            if (KeyboardScreen) KeyboardScreen->saveEntry();
            ScreenRelease(KeyboardScreen);
            if (mNextScreen == eMenuScreen_MenuDone) {
                // SetDefaults comes first because it may write the whole record; the name is then
                // cleared to its last byte and filled with at most 15 characters, leaving no
                // remains of an earlier, longer name.
                g_GlobalCapModelInfo.SetDefaults();
                std::memset(g_GlobalCapModelInfo.modelName, 0, sizeof g_GlobalCapModelInfo.modelName);
                std::snprintf(g_GlobalCapModelInfo.modelName, sizeof g_GlobalCapModelInfo.modelName, "%.*s",
                              kKeyboardMaxNameLength, KeyboardScreenResult);
                // The save slot was already chosen when the keyboard was opened, in the CAP menu's
                // first entry.
                mNextScreen = eMenuScreen_CAP;
                Go(state, level, eMainMenuScreen_TransitionOut);
            } else {
                // A cancelled name leads back to the menu, and the record for the created player
                // is left as it was.
                Go(state, level, eMainMenuScreen_Idle);
            }
            break;
        }

        case eMainMenuScreen_CAPSelectionIn:
            m_CAPAlpha += kSlotWindowStep;
            // Five steps of 0.2 bring the value to about 1.0, and the first step beyond that is
            // clamped and hands over to the idle state. Input in the window is ignored until then.
            if (m_CAPAlpha > 1.0f) {
                m_CAPAlpha = 1.0f;
                Go(state, level, eMainMenuScreen_CAPSelectionIdle);
            }
            m_CAPSelection.SetAlpha(m_CAPAlpha);
            break;

        case eMainMenuScreen_CAPSelectionIdle: {
            const uint32_t pressed = Pad[0].bnew;
            // Directions are tested first, so a button pressed in the same frame as a movement is
            // not acted on.
            if (GetDirectionInputKey(0, kPadUp)) {
                // The list does not wrap round: at row 0 a further step up changes nothing.
                if (m_CAPCurrentIndex > 0) {
                    PlayUISound(EUISound_Previous);
                    --m_CAPCurrentIndex;
                }
            } else if (GetDirectionInputKey(0, kPadDown)) {
                PlayUISound(EUISound_Previous);
                if (m_CAPCurrentIndex < g_LoadSave.GetNumOfUsedCapModels() - 1) {
                    PlayUISound(EUISound_Next);
                    ++m_CAPCurrentIndex;
                }
            } else if (pressed & kPadAccept) {
                // The row is checked before the array is read, and -1 stands in for a row outside
                // it, which the slot test below then rejects.
                const long slot =
                    m_CAPCurrentIndex >= 0 && m_CAPCurrentIndex < kCapSaveSlots ? m_CAPIndexToSlot[m_CAPCurrentIndex] : -1;
                // A row past the created players has nothing to act on.
                if (!ValidCapSlot(slot)) break;
                // Kept in a global because both outcomes need it later: the delete confirmation
                // releases this slot, and otherwise the choice leaves this screen altogether.
                CAPScreenSaveSlot = slot;
                if (m_CAPMenuAction == eCAPSelectionAction_Delete) {
                    m_InfoMessageTitle = 0x80008BA8;
                    m_InfoMessageBody = 0x80008BA9;
                    Go(state, level, eMainMenuScreen_DeleteConfirmationMessage);
                } else {
                    // The saved record is copied into the working record before the screen
                    // changes; editing therefore starts from the copy and not on the saved data
                    // itself.
                    if (const CAPModelInfo* saved = g_LoadSave.GetCapModelInfo(int(slot))) g_GlobalCapModelInfo = *saved;
                    mNextScreen = eMenuScreen_CAP;
                    Go(state, level, eMainMenuScreen_TransitionOut);
                }
            } else if (pressed & kPadBack) {
                PlayUISound(EUISound_Back);
                Go(state, level, eMainMenuScreen_CAPSelectionOut);
            }
            break;
        }

        case eMainMenuScreen_PostDeleteSave:
        case eMainMenuScreen_PostDeleteAutoSave: {
            // Two states share this code and differ only in the kind of save, chosen by reading
            // the state again. When the save is over, the window stays open if created players
            // remain and closes if the last one was deleted.
            const eSAVELOAD_PROCESS process = state.Get(level) == eMainMenuScreen_PostDeleteSave
                                                  ? SAVELOAD_PROCESS_SAVING
                                                  : SAVELOAD_PROCESS_AUTOSAVE;
            if (g_LoadSaveFlow.run(state, level + 1, process, eLoadSaveDataType_GameSettings))
                Go(state, level,
                   g_LoadSave.GetNumOfUsedCapModels() > 0 ? eMainMenuScreen_CAPSelectionIdle
                                                          : eMainMenuScreen_CAPSelectionOut);
            break;
        }

        case eMainMenuScreen_CAPSelectionOut:
            // The reverse of the fade in: the first value below 0 is clamped, and the menu takes
            // input again from the next frame.
            m_CAPAlpha -= kSlotWindowStep;
            if (m_CAPAlpha < 0.0f) {
                m_CAPAlpha = 0.0f;
                Go(state, level, eMainMenuScreen_Idle);
            }
            m_CAPSelection.SetAlpha(m_CAPAlpha);
            break;

        case eMainMenuScreen_InfoMessage:
            // Run is called on each frame while the box is up and returns non-zero once it has
            // been answered. The ids were stored by HandleMenuInput, so this one state serves
            // several messages.
            if (GenPop.Run(eDialogStyle_OK, eDialogType_Normal, MenuStringText(long(m_InfoMessageTitle)),
                           MenuStringText(long(m_InfoMessageBody)), eDialogResult_None))
                Go(state, level, eMainMenuScreen_Idle);
            break;

        case eMainMenuScreen_NewStoryWarningMessage:
            if (GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal, MenuStringText(0x8000CFDA),
                           MenuStringText(0x80002129), eDialogResult_None)) {
                // mNextScreen already holds eMenuScreen_Story, set when the entry was chosen. On
                // No it stays set without effect, because the other ways out of this screen write
                // it again before leaving.
                if (GenPop.m_ReturnValue == eDialogResult_Yes) {
                    g_GameSettings.SetSelectedCharacter(0, e_player_idx(2), 0, 0, -1);
                    g_GameSettings.SetSelectedCharacter(1, e_player_idx(3), 0, 0, -1);
                    g_StoryModeManager.SetProgress(0);
                    // -1 marks that no story is under way. The main menu tests for storyPath >= 0,
                    // so from here on it no longer offers to continue the old one.
                    g_LoadSave.m_SaveGameData.storyModeData.storyPath = -1;
                    g_LoadSave.m_SaveGameData.storyModeData.storyProgress = 0;
                    m_OverRideScreenWipe = true;
                    Go(state, level, eMainMenuScreen_TransitionOut);
                } else {
                    Go(state, level, eMainMenuScreen_Idle);
                }
            }
            break;

        case eMainMenuScreen_DeleteConfirmationMessage:
            if (GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal, MenuStringText(long(m_InfoMessageTitle)),
                           MenuStringText(long(m_InfoMessageBody)), eDialogResult_None)) {
                if (GenPop.m_ReturnValue != eDialogResult_Yes) {
                    Go(state, level, eMainMenuScreen_CAPSelectionIdle);
                    break;
                }
                // The choice of created player is final here; the save that follows writes the
                // emptied slot and the story data changed below in one go.
                g_LoadSave.ReleaseCapModel(int(CAPScreenSaveSlot));
                s_storyProfile& story = g_LoadSave.m_SaveGameData.storyModeData;
                // A story wrestler of -1 means a created player, and the outfit field then holds a
                // save slot. If wrestler 1 is -1 with outfit 3 and slot 3 is deleted, the saved
                // story has lost its wrestler and is dropped. A roster wrestler wearing outfit 3
                // does not match, as its number is not -1.
                if (story.storyPath != -1 &&
                    ((story.storyWrestler1 == -1 && story.storyWrestler1Outfit == CAPScreenSaveSlot) ||
                     (story.storyWrestler2 == -1 && story.storyWrestler2Outfit == CAPScreenSaveSlot))) {
                    story.storyPath = -1;
                    story.storyProgress = 0;
                }
                // The rows are rebuilt after the release so that they show the remaining slots,
                // and the cursor is then pulled back inside them. With three players and the
                // cursor on row 2, deleting that one leaves two and moves the cursor to row 1;
                // with none left it rests on row 0.
                FillSlotRows();
                const long used = g_LoadSave.GetNumOfUsedCapModels();
                if (m_CAPCurrentIndex >= used) m_CAPCurrentIndex = used > 0 ? used - 1 : 0;
                Go(state, level,
                   g_GameSettings.m_Current.bAutoSave ? eMainMenuScreen_PostDeleteAutoSave
                                                      : eMainMenuScreen_PostDeleteSave);
            }
            break;

        case eMainMenuScreen_SaveOptions:
            if (g_LoadSaveFlow.run(state, level + 1, SAVELOAD_PROCESS_SAVING, eLoadSaveDataType_GameSettings)) {
                Go(state, level, eMainMenuScreen_IdleMenuChanging);
                // The two option screens do not exist together: each is made on entering its mode
                // and released on leaving it. If there is no sound screen, the save must have come
                // from the gameplay one.
                if (SoundOptionsScreen) ScreenRelease(SoundOptionsScreen);
                else ScreenRelease(GameplayOptionsScreen);
                // Does by hand what OpenMode does for a step back, since the save had to finish
                // first. mMenuModeNext was set by OptionModeInput before it asked for this state.
                m_NextMenu.init(mMenuModeNext, mMenuModeNext < eMenuMode_NUM ? mSelection[mMenuModeNext] : 0);
                m_CurrentMenu.setAnim(eVerticalMenuAnim_OffRight);
                m_NextMenu.setAnim(eVerticalMenuAnim_OnRight);
            }
            break;

        case eMainMenuScreen_ControlsScreen_TransitionIn:
            // The task starts once the menu has moved off. g_InGameMenu and g_ControlsScreen,
            // which it draws, were initialised when the entry was confirmed.
            if (m_CurrentMenu.tickAnim()) {
                if (!ControlsScreenThread)
                    ControlsScreenThread = ScreenStartRenderTask("ControlsScreenRenderThread", ControlsScreenRenderTask,
                                                                 kSubScreenRenderPriority);
                g_InGameMenu.Open(50.0f, 74.0f, 1180.0f, 512.0f);
                g_ControlsScreen.Fade(1, 0.3f);
                Go(state, level, eMainMenuScreen_ControlsScreen);
            }
            break;

        case eMainMenuScreen_ControlsScreen:
            if (g_ControlsScreen.Tick()) {
                g_InGameMenu.Close(0.2f);
                g_ControlsScreen.Fade(0, 0.0f);
                m_CurrentMenu.setAnim(eVerticalMenuAnim_OnRight);
                Go(state, level, eMainMenuScreen_ControlsScreen_TransitionOut);
            }
            break;

        case eMainMenuScreen_ControlsScreen_TransitionOut:
            if (m_CurrentMenu.tickAnim()) {
                // The task draws both objects on its own schedule, so it has to be gone before
                // they are torn down.
                ScreenKillRenderTask(ControlsScreenThread);
                g_ControlsScreen.Deinit();
                g_InGameMenu.Deinit(1);
                g_InGameMenu.ClearLineItems();
                Go(state, level, eMainMenuScreen_Idle);
            }
            break;

        case eMainMenuScreen_CreditsScreen_TransitionIn:
            if (m_CurrentMenu.tickAnim()) {
                // The picture was faded out when the entry was confirmed, so the change of movie
                // and the set-up of the credits happen behind black before the fade in.
                MainMenuFlow::RequestVideo("MOVIES/BACKGRND");
                g_CreditsScreen.Init();
                m_InCreditsScreen = 1;
                DrawFade(FADE_IN, 0.5f, kBlack, 0);
                Go(state, level, eMainMenuScreen_CreditsScreen);
            }
            break;

        case eMainMenuScreen_CreditsScreen:
            if (g_CreditsScreen.Tick()) {
                DrawFade(FADE_OUT, 0.0f, kBlack, 0);
                StartRandomMovie();
                g_CreditsScreen.Deinit();
                m_InCreditsScreen = 0;
                DrawFade(FADE_IN, 1.0f, kBlack, 0);
                // The clock went on during the credits. Without a new starting point, credits
                // longer than the idle timeout would send the player to the start screen as soon
                // as the menu was back.
                mAttractStartTime = mTime;
                m_CurrentMenu.setAnim(eVerticalMenuAnim_OnRight);
                Go(state, level, eMainMenuScreen_CreditsScreen_TransitionOut);
            }
            break;

        case eMainMenuScreen_CreditsScreen_TransitionOut:
            if (m_CurrentMenu.tickAnim()) Go(state, level, eMainMenuScreen_Idle);
            break;

        case eMainMenuScreen_IdleMenuChanging: {
            m_CurrentMenu.tickAnim();
            // The change of mode takes effect here, when the incoming menu has arrived. Until then
            // mMenuMode still names the old menu, and no input is read because HandleMenuInput is
            // called from the idle state alone.
            if (m_NextMenu.tickAnim()) {
                // Cursor positions are forgotten on a change of menu, so the lookup below yields 0
                // and the new menu starts on its first entry, in the drawn list and in mSelection
                // alike.
                std::memset(mSelection, 0, sizeof mSelection);
                // Right after a step back this would name the menu just left. HandleMenuInput
                // therefore writes the proper parent into it before Back is looked at.
                mMenuModePrevious = mMenuMode;
                mMenuMode = mMenuModeNext;
                mMenuModeNext = eMenuMode_NONE;
                m_CurrentMenu = m_NextMenu;
                m_CurrentMenu.setSelection(mSelection[mMenuMode < eMenuMode_NUM ? mMenuMode : 0]);
                Go(state, level, eMainMenuScreen_Idle);
            }
            break;
        }

        case eMainMenuScreen_TransitionOut:
            if (RunSharedTransition(state, level + 1, m_OverRideScreenWipe)) {
                // The override is meant for one transition; left set, it would carry over into the
                // next.
                m_OverRideScreenWipe = false;
                // The request is withdrawn before the screen ends, so the successor starts with no
                // movie queued and can ask for its own.
                MainMenuFlow::UnrequestVideo(nullptr);
                Go(state, level, eMainMenuScreen_None);
            }
            break;

        case eMainMenuScreen_None:
            // The task must be gone before 1 is returned, because the flow deletes this object on
            // its next frame.
            ScreenKillRenderTask(MainMenuScreenThread);
            Go(state, level, eMainMenuScreen_TransitionIn);
            // Repeated here because the early return does not reach the copy at the end of the
            // function.
            MainMenuRenderState = state.Get(level);
            return 1;

        default:
            break;
    }
    MainMenuRenderState = state.Get(level);
    return 0;
}

long MainMenuScreenFlow::CheckInput() {
    const int pad = int(mMenuPad);
    // A pad number outside the table reads as no button pressed instead of indexing past Pad.
    const uint32_t pressed = pad >= 0 && pad < PAD_COUNT ? Pad[pad].bnew : 0;
    // One input is reported per frame, and the order of the tests decides between several: Confirm
    // wins over Back, both win over a direction, and left and right come before up and down.
    if (pressed & kPadAccept) return eMainMenuInput_Confirm;
    if (pressed & kPadBack) return eMainMenuInput_Back;
    if (GetDirectionInputKey(pad, kPadLeft)) return eMainMenuInput_Left;
    if (GetDirectionInputKey(pad, kPadRight)) return eMainMenuInput_Right;
    if (GetDirectionInputKey(pad, kPadUp)) return eMainMenuInput_Up;
    if (GetDirectionInputKey(pad, kPadDown)) return eMainMenuInput_Down;
    return eMainMenuInput_None;
}

unsigned char MainMenuScreenFlow::OpenMode(eMenuMode_t mode, bool back) {
    // Records the target and starts the two animations; mMenuMode itself is left alone until
    // eMainMenuScreen_IdleMenuChanging has seen the new menu arrive. Going back uses the Right
    // pair of animations and going forward the Left pair, so the two directions look different.
    mMenuModeNext = mode;
    m_NextMenu.init(mode, mSelection[mode]);
    m_CurrentMenu.setAnim(back ? eVerticalMenuAnim_OffRight : eVerticalMenuAnim_OffLeft);
    m_NextMenu.setAnim(back ? eVerticalMenuAnim_OnRight : eVerticalMenuAnim_OnLeft);
    return eMainMenuScreen_IdleMenuChanging;
}

unsigned char MainMenuScreenFlow::SetUpMatch(int type, int mode, int rule, int players) {
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    // Returning the transition state makes this the last step of a menu choice. A tornado tag
    // match, for example, comes in with four players and the 2v2 rule.
    mm->SetMatchType(type);
    mm->MatchMode = uint8_t(mode);
    // This switches one rule on and clears none. Entering Exhibition calls ResetMatchRules
    // beforehand, so rules of an earlier match do not add up with this one.
    mm->SetOptionalMatchRule(rule, 1);
    g_GameSettings.m_Current.iNumPlayers = players;
    mNextScreen = eMenuScreen_ControllerSelect;
    return eMainMenuScreen_TransitionOut;
}

void MainMenuScreenFlow::ContinueStory() {
    const s_storyProfile& story = g_LoadSave.m_SaveGameData.storyModeData;
    g_StoryModeManager.SetStoryType(story.storyPath);
    g_StoryModeManager.SetProgress(story.storyProgress);
    g_GameSettings.SetControllerMapping(0, 0);
    // -1 stands for a created player, and the outfit field then holds the save slot. With wrestler
    // -1 and outfit 3, the player in slot 3 is selected and its model is baked for player 0.
    // Otherwise the two fields are an ordinary roster wrestler and outfit.
    if (story.storyWrestler1 == -1) {
        g_GameSettings.SetSelectedCharacter(0, e_player_idx(-1), 0, 0, 1);
        g_GameSettings.SetSelectedCAPIndex(0, story.storyWrestler1Outfit);
        BakeCapModel(g_LoadSave.GetCapModelInfo(story.storyWrestler1Outfit), 0);
    } else {
        g_GameSettings.SetSelectedCharacter(0, e_player_idx(story.storyWrestler1), uint8_t(story.storyWrestler1Outfit),
                                            0, 1);
    }
    // Wrestler 2 is read for the tag team path alone, by the same -1 rule. The partner goes to
    // player 1 on the same side and is mapped to controller -1, while player 0 keeps controller 0.
    if (story.storyPath == kStoryTagTeamPath) {
        if (story.storyWrestler2 == -1) {
            g_GameSettings.SetSelectedCharacter(1, e_player_idx(-1), 0, 1, 1);
            g_GameSettings.SetSelectedCAPIndex(1, story.storyWrestler2Outfit);
        } else {
            g_GameSettings.SetSelectedCharacter(1, e_player_idx(story.storyWrestler2),
                                                uint8_t(story.storyWrestler2Outfit), 1, 1);
        }
        g_GameSettings.SetControllerMapping(1, -1);
    }
    g_StoryModeManager.m_StoryActive = 1;
    g_EnterStoryMode = 1;
    // There is no screen for this id, so SwitchScreen answers with the flow's shutdown state and
    // the front end ends with story mode flagged to start.
    mNextScreen = eMenuScreen_MenuDone;
}

unsigned char MainMenuScreenFlow::OptionModeInput(long input) {
    // The mode decides which of the two option screens gets the input, and the null tests guard
    // against its object not being there.
    const bool sound = mMenuMode == eMenuMode_Options_Sound;
    switch (input) {
        case eMainMenuInput_Left:
            if (sound && SoundOptionsScreen) SoundOptionsScreen->optionValuePrevious();
            if (!sound && GameplayOptionsScreen) GameplayOptionsScreen->optionValuePrevious();
            return eMainMenuScreen_Idle;
        case eMainMenuInput_Right:
            if (sound && SoundOptionsScreen) SoundOptionsScreen->optionValueNext();
            if (!sound && GameplayOptionsScreen) GameplayOptionsScreen->optionValueNext();
            return eMainMenuScreen_Idle;
        case eMainMenuInput_Up:
            if (sound && SoundOptionsScreen) OptionPrevious(SoundOptionsScreen, 0);
            if (!sound && GameplayOptionsScreen) OptionPrevious(GameplayOptionsScreen, 0);
            // 0xFF is not a state: it tells HandleMenuInput to carry on with its common up and
            // down, which move the highlighted row and play the sound. The option screen has moved
            // its own row already, so the two stay in step.
            return 0xFF;  // the common up follows
        case eMainMenuInput_Down:
            if (sound && SoundOptionsScreen) OptionNext(SoundOptionsScreen, 0);
            if (!sound && GameplayOptionsScreen) OptionNext(GameplayOptionsScreen, 0);
            return 0xFF;
        case eMainMenuInput_Confirm:
            // The gameplay changes are applied before Changed() is asked, because its answer
            // decides whether a save is needed. A change goes through eMainMenuScreen_SaveOptions,
            // which also releases the option screen; without one the menu goes back at once.
            if (!sound && GameplayOptionsScreen) GameplayOptionsScreen->applyChanges();
            mMenuModeNext = eMenuMode_Options;
            if (g_GameSettings.Changed()) return eMainMenuScreen_SaveOptions;
            if (sound) ScreenRelease(SoundOptionsScreen);
            else ScreenRelease(GameplayOptionsScreen);
            return OpenMode(eMenuMode_Options, true);
        case eMainMenuInput_Back:
            if (sound) {
                // Leaving with Back calls revertChanges on the sound screen, while the gameplay
                // screen is simply released without applyChanges having been called.
                if (SoundOptionsScreen) SoundOptionsScreen->revertChanges();
                ScreenRelease(SoundOptionsScreen);
            } else {
                ScreenRelease(GameplayOptionsScreen);
            }
            return OpenMode(eMenuMode_Options, true);
        default:
            return eMainMenuScreen_Idle;
    }
}

unsigned char MainMenuScreenFlow::HandleMenuInput() {
    // The timeout applies in the top menu alone. After a last input at 10 seconds, the screen
    // gives way to the start screen once the clock has passed 70; in a sub-menu it waits without
    // limit.
    if (mTime - mAttractStartTime > kAttractTimeout && mMenuMode == eMenuMode_MainMenu) {
        mMenuModeNext = eMenuMode_NONE;
        mNextScreen = eMenuScreen_AttractStart;
        return eMainMenuScreen_TransitionOut;
    }
    const long input = CheckInput();
    if (input == eMainMenuInput_None) return eMainMenuScreen_Idle;
    // An input of whatever kind restarts the idle time, including one that is refused further
    // down.
    mAttractStartTime = mTime;

    const bool confirm = input == eMainMenuInput_Confirm;
    const long entry = mMenuMode < eMenuMode_NUM ? mSelection[mMenuMode] : 0;
    // The line number it reports is that of this lambda, not of the case that called it. Should
    // the assert return, Confirm reaches the common handling, which has no case for it, and the
    // menu stays idle.
    auto unknownItem = []() { QorAssertFail("FALSE", "MainMenuScreen", __LINE__, "Selected Unknown Item"); };
    UGameMatchManager* mm = UGameMatchManager::Singleton();

    switch (mMenuMode) {
        case eMenuMode_MainMenu:
            if (input == eMainMenuInput_Back) {
                // The top menu has no parent, so Back ends here and does not reach the common
                // handling.
                PlayUISound(EUISound_Refused);
                return eMainMenuScreen_Idle;
            }
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            switch (entry) {
                case 0: {
                    const unsigned char next = OpenMode(eMenuMode_Exhibition, false);
                    mm->ResetMatchRules();
                    return next;
                }
                case 1:
                    // 0 and up is a story in progress, which opens the menu with continue and new
                    // story. Without one, the new story starts right away and needs no warning, as
                    // nothing would be overwritten.
                    if (g_LoadSave.m_SaveGameData.storyModeData.storyPath >= 0) return OpenMode(eMenuMode_Story, false);
                    g_GameSettings.SetSelectedCharacter(0, e_player_idx(2), 0, 0, -1);
                    g_GameSettings.SetSelectedCharacter(1, e_player_idx(3), 0, 0, -1);
                    mNextScreen = eMenuScreen_Story;
                    g_StoryModeManager.SetCurrentSlot(0);
                    g_StoryModeManager.SetProgress(0);
                    m_OverRideScreenWipe = true;
                    return eMainMenuScreen_TransitionOut;
                case 2:
                    mNextScreen = eMenuScreen_Duelcast;
                    g_StoryModeManager.SetCurrentSlot(0);
                    g_StoryModeManager.SetProgress(0);
                    return eMainMenuScreen_TransitionOut;
                case 3: return OpenMode(eMenuMode_CAP, false);
                case 4: return OpenMode(eMenuMode_Options, false);
                case 5: return OpenMode(eMenuMode_Extras, false);
                default: unknownItem();
            }
            break;

        case eMenuMode_Exhibition:
            // The parent is fixed per menu and is written ahead of the test for Confirm, so that
            // it is in place when Back reaches the common handling. Relying on the last menu shown
            // would make Back swing between Standard and Exhibition after a first step back.
            mMenuModePrevious = eMenuMode_MainMenu;
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            switch (entry) {
                case 0: return OpenMode(eMenuMode_Standard, false);
                case 1: return SetUpMatch(EMatchType_TagTeamTornado, EMatchMode_TagTeam, EMatchRule_2v2Tornado, 4);
                case 2: return SetUpMatch(EMatchType_SteelCage, EMatchMode_Singles, EMatchRule_1v1, 2);
                case 3: return OpenMode(eMenuMode_BrakmorMatch, false);
                case 4: return OpenMode(eMenuMode_Elimination, false);
                default: unknownItem();
            }
            break;

        case eMenuMode_Standard:
            mMenuModePrevious = eMenuMode_Exhibition;
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            switch (entry) {
                case 0: return SetUpMatch(EMatchType_Standard, EMatchMode_Singles, EMatchRule_1v1, 2);
                case 1: return SetUpMatch(EMatchType_TripleThreat, EMatchMode_FreeForAll, EMatchRule_1v1v1, 3);
                case 2: return SetUpMatch(EMatchType_FatalFourWay, EMatchMode_FreeForAll, EMatchRule_1v1v1v1, 4);
                case 3: return SetUpMatch(EMatchType_Handicap, EMatchMode_Handicap1v2, EMatchRule_1v2, 3);
                default: unknownItem();
            }
            break;

        case eMenuMode_BrakmorMatch:
            mMenuModePrevious = eMenuMode_Exhibition;
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            switch (entry) {
                // The match type stays the same in this menu and the entries differ in mode, rule
                // and player count; the count has to agree with the rule, as in 1v1v1 with three.
                case 0: return SetUpMatch(EMatchType_Brakmor, EMatchMode_Singles, EMatchRule_1v1, 2);
                case 1: return SetUpMatch(EMatchType_Brakmor, EMatchMode_TagTeam, EMatchRule_2v2Tornado, 4);
                case 2: return SetUpMatch(EMatchType_Brakmor, EMatchMode_FreeForAll, EMatchRule_1v1v1, 3);
                case 3: return SetUpMatch(EMatchType_Brakmor, EMatchMode_FreeForAll, EMatchRule_1v1v1v1, 4);
                case 4: return SetUpMatch(EMatchType_Brakmor, EMatchMode_Handicap1v2, EMatchRule_1v2, 3);
                default: unknownItem();
            }
            break;

        case eMenuMode_Elimination:
            mMenuModePrevious = eMenuMode_Exhibition;
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            switch (entry) {
                case 0: return SetUpMatch(EMatchType_EliminationMatch, EMatchMode_TagTeam, EMatchRule_2v2Tornado, 4);
                case 1: return SetUpMatch(EMatchType_EliminationMatch, EMatchMode_FreeForAll, EMatchRule_1v1v1, 3);
                case 2: return SetUpMatch(EMatchType_EliminationMatch, EMatchMode_FreeForAll, EMatchRule_1v1v1v1, 4);
                case 3: return SetUpMatch(EMatchType_EliminationMatch, EMatchMode_Handicap1v2, EMatchRule_1v2, 3);
                default: unknownItem();
            }
            break;

        case eMenuMode_Story:
            mMenuModePrevious = eMenuMode_MainMenu;
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            if (entry == 0) {
                // ContinueStory sets mNextScreen itself, so the transition can follow directly.
                ContinueStory();
                return eMainMenuScreen_TransitionOut;
            }
            if (entry == 1) {
                // The target is set ahead of the question, and the warning state needs only to
                // start the transition when the answer is Yes.
                mNextScreen = eMenuScreen_Story;
                return eMainMenuScreen_NewStoryWarningMessage;
            }
            break;

        case eMenuMode_Duelcast:
            if (confirm) QorAssertFail("FALSE", "MainMenuScreen", __LINE__, "Unknown screen");
            break;

        case eMenuMode_CAP:
            mMenuModePrevious = eMenuMode_MainMenu;
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            if (entry == 0) {
                if (g_LoadSave.GetNumOfUsedCapModels() < kCapSaveSlots) {
                    // The slot for the new player is picked before the name is typed. The count
                    // was checked just above, so there is a free one.
                    CAPScreenSaveSlot = g_LoadSave.GetFirstUnusedCapModel();
                    mNextScreen = eMenuScreen_CAP;
                    return eMainMenuScreen_KeyboardIn;
                }
                m_InfoMessageTitle = 0x8000DB4C;
                m_InfoMessageBody = 0x8000DB4D;
                return eMainMenuScreen_InfoMessage;
            }
            if (entry == 1 || entry == 2) {
                if (g_LoadSave.GetNumOfUsedCapModels() > 0) {
                    // Edit and Delete share the window and the list; the stored action decides
                    // what Confirm does there, and title and colour tell them apart.
                    if (entry == 1) OpenSlotWindow(eCAPSelectionAction_Edit, 0x8000ABF0, 0x0000FFFF);
                    else OpenSlotWindow(eCAPSelectionAction_Delete, 0x8000ABF1, 0xFF0000FF);
                    return eMainMenuScreen_CAPSelectionIn;
                }
                m_InfoMessageTitle = 0x8000DB49;
                m_InfoMessageBody = entry == 1 ? 0x8000DB4A : 0x8000DB4B;
                return eMainMenuScreen_InfoMessage;
            }
            break;

        case eMenuMode_Options:
            mMenuModePrevious = eMenuMode_MainMenu;
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            if (entry == 0) {
                // A screen that is still there is kept with its resources, but init runs on every
                // entry to the menu.
                if (!SoundOptionsScreen) {
                    SoundOptionsScreen = new SoundOptionsScreenFlow;
                    SoundOptionsScreen->initResources(450.0f, 165.0f);
                }
                SoundOptionsScreen->init();
                return OpenMode(eMenuMode_Options_Sound, false);
            }
            if (entry == 1) {
                if (!GameplayOptionsScreen) {
                    GameplayOptionsScreen = new GameplayOptionsScreenFlow;
                    GameplayOptionsScreen->initResources(650.0f, 220.0f, 0);
                }
                GameplayOptionsScreen->init();
                return OpenMode(eMenuMode_Options_Gameplay, false);
            }
            if (entry == 2) {
                // Both objects are initialised here, while the menu is still moving off. Their
                // render task starts later, in eMainMenuScreen_ControlsScreen_TransitionIn, so it
                // does not meet them half set up.
                g_InGameMenu.Init(1);
                g_InGameMenu.m_DrawKRLogo = 0;
                g_ControlsScreen.Init();
                g_ControlsScreen.Fade(0, 0.0f);
                m_CurrentMenu.setAnim(eVerticalMenuAnim_OffLeft);
                return eMainMenuScreen_ControlsScreen_TransitionIn;
            }
            break;

        case eMenuMode_Options_Sound:
        case eMenuMode_Options_Gameplay: {
            const unsigned char next = OptionModeInput(input);
            // 0xFF marks up and down, which go on to the common handling; the other results are
            // states and are returned as they are.
            if (next != 0xFF) return next;
            break;
        }

        case eMenuMode_Extras:
            mMenuModePrevious = eMenuMode_MainMenu;
            if (!confirm) break;
            PlayUISound(EUISound_Accept);
            // The first two entries lead to player and arena select with the match already set up
            // and everything unlocked. The flag set here is read again in eMainMenuScreen_Init to
            // reopen Extras on the same entry.
            if (entry == 0) {
                mNextScreen = eMenuScreen_PlayerSelect;
                mm->ResetMatchRules();
                g_UnlockManager.UnlockAll();
                g_GameSettings.SetSelectedArena(e_arena_idx(kCapturePlayerArena));
                g_ApprovalBuildRun = true;
                g_GameSettings.SetControllerMapping(0, 0);
                g_GameSettings.m_Current.iNumPlayers = 1;
                return eMainMenuScreen_TransitionOut;
            }
            if (entry == 1) {
                mNextScreen = eMenuScreen_ArenaSelect;
                mm->ResetMatchRules();
                g_UnlockManager.UnlockAll();
                g_GameSettings.m_Current.iNumPlayers = 2;
                mm->SetMatchType(EMatchType_Standard);
                mm->MatchMode = uint8_t(EMatchMode_Singles);
                mm->SetOptionalMatchRule(EMatchRule_1v1, 1);
                g_GameSettings.SetSelectedCharacter(0, e_player_idx(2), 0, 0, 1);
                g_GameSettings.SetSelectedCharacter(1, e_player_idx(1), 0, 0, 2);
                g_ApprovalBuildRunArena = true;
                return eMainMenuScreen_TransitionOut;
            }
            if (entry == 2) {
                DrawFade(FADE_OUT, 0.0f, kBlack, 0);
                m_CurrentMenu.setAnim(eVerticalMenuAnim_OffLeft);
                return eMainMenuScreen_CreditsScreen_TransitionIn;
            }
            break;

        default:
            break;
    }

    // The common handling.
    const int mode = mMenuMode < eMenuMode_NUM ? int(mMenuMode) : int(eMenuMode_NONE);
    switch (input) {
        case eMainMenuInput_Up:
            // mSelection and the drawn menu are moved together. Confirm reads its entry from
            // mSelection, so moving one without the other would start something other than the
            // highlighted item.
            if (mSelection[mode] != 0) {
                PlayUISound(EUISound_Previous);
                m_CurrentMenu.selectionUp();
                --mSelection[mode];
            } else {
                PlayUISound(EUISound_Refused);
            }
            return eMainMenuScreen_Idle;
        case eMainMenuInput_Down:
            // The last valid index is the count minus one, computed as a signed number. An empty
            // menu gives 0 < -1, which is false, so the step is refused instead of running off the
            // end.
            if (long(mSelection[mode]) < long(NumMenuStrings[mode]) - 1) {
                PlayUISound(EUISound_Next);
                m_CurrentMenu.selectionDown();
                ++mSelection[mode];
            } else {
                PlayUISound(EUISound_Refused);
            }
            return eMainMenuScreen_Idle;
        case eMainMenuInput_Back:
            PlayUISound(EUISound_Back);
            QOR_ASSERT_MSG(mMenuModePrevious < eMenuMode_NONE, "mMenuModePrevious < eMenuMode_NONE", "MainMenuScreen",
                           __LINE__, "Can't go back!");
            return OpenMode(mMenuModePrevious, true);
        default:
            return eMainMenuScreen_Idle;
    }
}

void MainMenuScreenFlow::renderCapNames(const Transform2D&) {
    if (!MenuSelectionFont) return;
    // The caller's font is saved and put back at the end. Without the selection font nothing is
    // drawn, and the current font is not touched.
    s_font* old = CurrentFont;
    FontSet(MenuSelectionFont);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    FontSetHeight(18.0f);
    const Transform2D identity;
    // Turns the opacity into a byte for the low end of a colour: 0.4 gives 102, and 0xFFFFFF00
    // combined with it becomes 0xFFFFFF66.
    const uint32_t a = uint32_t(long(255.0f * m_CAPAlpha)) & 0xFF;
    const float left = m_CAPSelection.m_WindowLocation.x, width = m_CAPSelection.m_WindowSize.x;
    const float centreX = left + width / 2.0f;
    // The first row begins directly under the window's bottom bar, and each further one is 20
    // units lower, so row 3 starts 60 below it.
    float top = m_CAPSelection.m_BottomBar.m_Position.y + m_CAPSelection.m_BottomBar.m_Size.y;
    const long used = g_LoadSave.GetNumOfUsedCapModels();
    for (long i = 0; i < used && i < kCapSaveSlots; ++i, top += 20.0f) {
        const long slot = m_CAPIndexToSlot[i];
        const CAPModelInfo* info = ValidCapSlot(slot) ? g_LoadSave.GetCapModelInfo(int(slot)) : nullptr;
        // One byte longer than the stored name and zeroed, so the copy ends in a zero even when
        // modelName is filled to its last byte. sizeof does not evaluate its operand, which makes
        // a null info harmless here.
        char name[sizeof info->modelName + 1] = {};
        if (info) std::memcpy(name, info->modelName, sizeof info->modelName);
        if (i == m_CAPCurrentIndex) {
            // The chosen row is drawn in three layers: a white bar, the name in black shifted by 1
            // and 2 units as a shadow, and the name in yellow over both. The order matters, as a
            // later layer covers the earlier ones.
            DrawTransformedRect(0xFFFFFF00u | a, nullptr, &identity, left, top, width, 20.0f, 0, 0, 1, 1, 1);
            DrawSetFlatColor(0x00000000u | a);
            FontDrawString(centreX + 1.0f, top + 22.0f, name, 0);
            DrawSetFlatColor(0xFFFF0000u | a);
        } else {
            DrawSetFlatColor(0xFFFFFF00u | a);
        }
        FontDrawString(centreX, top + 20.0f, name, 0);
    }
    FontSet(old);
}

void MainMenuScreenFlow::render() {
    // The state is read once into a local, so the tests below agree with each other even if run
    // stores a new one in the meantime.
    const int32_t shown = MainMenuRenderState;
    if (shown <= eMainMenuScreen_Init || shown >= eMainMenuScreen_None) return;
    ScreenDrawState2D drawState;
    const Transform2D identity;
    // These range tests depend on the numeric order of the states. A state inserted between the
    // two limits would be drawn with the menu as well, so the enum's order is part of this
    // function.
    if (shown >= eMainMenuScreen_Idle && shown <= eMainMenuScreen_IdleMenuChanging) m_CurrentMenu.render(identity);
    // While menus change, the outgoing and the incoming one are both on screen.
    if (shown == eMainMenuScreen_IdleMenuChanging) m_NextMenu.render(identity);
    // The window is kept behind the delete question, whose state number lies outside the window's
    // own range and is therefore tested separately.
    if ((shown >= eMainMenuScreen_CAPSelectionIn && shown <= eMainMenuScreen_CAPSelectionOut) ||
        shown == eMainMenuScreen_DeleteConfirmationMessage) {
        m_CAPSelection.Render();
        renderCapNames(identity);
    }
    g_MenuScrollBar.Render(RealDeltaTime);
    FontSetCurrentIconController(0);
    if (m_InCreditsScreen)
        DrawButtonPrompts(0, 1, 0, long(kMainMenuAcceptPromptId), long(kMainMenuBackPromptId), 0, 1);
    else
        DrawButtonPrompts(1, mMenuMode != eMenuMode_MainMenu, 0, long(kMainMenuAcceptPromptId),
                          long(kMainMenuBackPromptId), 0, 1);
    DrawSetTexture(nullptr, 0);
}

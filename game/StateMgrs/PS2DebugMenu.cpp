// The debug selector menu.
#include "game/StateMgrs/PS2DebugMenu.h"

#include <cstring>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/UIObject.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Story/DuelcastManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/StoryFlow.h"

// Runs the debug selector as a chain of questions, most of them a pair of states: one prepares a
// list, the next waits for the answer. Prepare stores the list, OpenPrepared opens it at the end
// of the frame, and run() queries it from the next frame on. Answers go into g_GameSettings and
// the match manager slot by slot; NumControllers counts the slots still to ask and CharNumber is
// the slot being filled. The front end and the story run as nested flows one level deeper in the
// same State. eDebugMenu_Init has to come first, since it clears what an earlier round left.
PS2DebugMenu g_PS2DebugMenu;

// The first nine entries share their index with MatchIds, MatchModeIds and MatchNumPlayers, so a
// match can only be added or moved in all four tables together. The later entries are recognised
// by their text in eDebugMenu_MatchTypeSelect, so renaming one means changing the strcmp there
// too.
const char* const DebugMenuItems[DEBUG_MENU_ITEM_COUNT] = {
    "Standard",  "Tornado Tag", "Steel Cage", "Handicap",        "Triple Threat",  "Fatal Four Way", "Elimination Match",
    "Hardcore",  "Tables",      "Duelcast",   "Main Menu",       "Story Mode",     "Resource Viewer", "Player Capture",
    "Arena Capture"};
const int32_t MatchIds[DEBUG_MENU_MATCH_COUNT] = {EMatchType_Standard,     EMatchType_TagTeamTornado,
                                                  EMatchType_SteelCage,    EMatchType_Handicap,
                                                  EMatchType_TripleThreat, EMatchType_FatalFourWay,
                                                  EMatchType_EliminationMatch, EMatchType_Brakmor,
                                                  EMatchType_TablesMatch};
const int32_t MatchModeIds[DEBUG_MENU_MATCH_COUNT] = {EMatchMode_Singles,    EMatchMode_TagTeam,    EMatchMode_Singles,
                                                      EMatchMode_Handicap1v2, EMatchMode_FreeForAll, EMatchMode_FreeForAll,
                                                      EMatchMode_Gauntlet,   EMatchMode_Singles,    EMatchMode_Singles};
// Entry 3, "Handicap", goes with EMatchType_Handicap, EMatchMode_Handicap1v2 and three players.
// The count is also how many times the player questions are asked.
const int32_t MatchNumPlayers[DEBUG_MENU_MATCH_COUNT] = {2, 4, 2, 3, 3, 4, 2, 2, 2};
// Maps a list position to an arena ID counted from 1: the first entry is arena 3, so its name
// comes from g_ArenaRows[2] and choosing it selects arena 3.
const int32_t ArenaMenuItemReference[6] = {3, 2, 5, 1, 4, 6};

namespace {

const char* const CharacterModelIds[4] = {"A", "B", "C", "D"};
const char* const ControllerNumbers[5] = {"1", "2", "3", "4", "Off"};
const char* const AINAI[2] = {"AI Off", "AI On"};
const char* const StoryModeItems[3] = {"Legends", "Superstars", "Tag Team"};
const char* const SelectString[4] = {"Select Player 1", "Select Player 2", "Select Player 3", "Select Player 4"};

// The roster's and the arenas' display names, in the lists' orders.
const char* PlayersMenuItems[ROSTER_WRESTLER_COUNT];
const char* ArenaMenuItems[6];
const char* DuelcastItems[32];
int NumDuelcastItems = 0;

constexpr int ARENA_CAPTURE_ENTRY = 5;  // the capture's match type and mode are those of "Fatal Four Way"
// Lies outside the 1 to 6 of ArenaMenuItemReference, so the arena list cannot select it; "Player
// Capture" sets it directly.
constexpr e_arena_idx ARENA_IDX_CAPTURE = e_arena_idx(7);

void FillNameTables() {
    for (int i = 0; i < ROSTER_WRESTLER_COUNT; ++i) PlayersMenuItems[i] = g_RosterWrestlers[i].displayName;
    for (int i = 0; i < 6; ++i) ArenaMenuItems[i] = g_ArenaRows[ArenaMenuItemReference[i] - 1].displayName;
}

// The number of models of a roster wrestler; at least one, so the model list is never empty.
int ModelCount(int32_t wrestler) {
    // Wrestler IDs count from 1, so 0, the value eDebugMenu_Init sets, has no roster row and gets
    // one model.
    if (wrestler < 1 || wrestler > ROSTER_WRESTLER_COUNT) return 1;
    const int32_t n = g_RosterWrestlers[wrestler - 1].modelCount;
    // A count of 0 becomes 1 and a count of 6 becomes 4, the length of CharacterModelIds.
    return n < 1 ? 1 : n > 4 ? 4 : int(n);
}

// The reset of the match set-up (slots, arena, match type, switches of the match) keeps the options the
// save game carries: a loaded or just saved value is the player's, not a default to be wiped by every
// return to the selector. The four saved volumes, the difficulty, subtitles, help hints, autosave and
// widescreen stay; the movies option is the selector's own business (see PlayerMovies).
void ResetMatchSetUp() {
    // This has to be a copy, not a reference: SetDefault overwrites m_Current and the old values
    // are read back afterwards.
    const _Settings kept = g_GameSettings.m_Current;
    g_GameSettings.SetDefault();
    _Settings& s = g_GameSettings.m_Current;
    s.difficulty = kept.difficulty;
    s.bSubtitles = kept.bSubtitles;
    s.bInGameHelp = kept.bInGameHelp;
    s.bAutoSave = kept.bAutoSave;
    s.bWidescreen = kept.bWidescreen;
    g_GameSettings.SetMusicVolume(kept.musicVolume);
    g_GameSettings.SetEffectsVolume(kept.effectsVolume);
    g_GameSettings.SetCrowdVolume(kept.crowdVolume);
    // The speech level is stored directly, so its mix value has to be worked out by the call that
    // follows.
    s.speechVolume = kept.speechVolume;
    g_GameSettings.UpdateVolumeMix(s.speechVolume, &g_GameSettings.m_speechVolumeMix);
}

// The states that prepare a list for the next question.
bool PreparesList(int32_t state) {
    // Each state listed here has to move on to one outside the list; two that led to each other
    // would keep run() circling within a single frame.
    switch (state) {
        case eDebugMenu_Init:
        case eDebugMenu_PlayerMenu:
        case eDebugMenu_ModelMenu:
        case eDebugMenu_ControllerMenu:
        case eDebugMenu_AIMenu:
        case eDebugMenu_ArenaMenu:
        case eDebugMenu_DuelcastMenu:
        case eDebugMenu_StoryPathMenu: return true;
        default: return false;
    }
}

}  // namespace

PS2DebugMenu::PS2DebugMenu()
    : NumControllers(0),
      SelectedCharacter(-1),
      SelectedCharacterModel(0),
      DebugDialog(nullptr),
      OpenDialog(false),
      CharNumber(0),
      menuItems(nullptr),
      title(nullptr),
      menuSize(0),
      PlayerMovies(0),
      MoviesHeld(false) {
    // g_PS2DebugMenu is a global, so the names are collected during static initialisation, and the
    // roster and arena tables must hold their names by then. The arrays filled here have no
    // run-time initialiser that could clear them later.
    FillNameTables();
}

PS2DebugMenu::~PS2DebugMenu() {}

// Keeps only the pointers and raises OpenDialog; nothing is shown before OpenPrepared. The items
// and the title therefore have to outlive this call, as the file-level arrays and string literals
// do.
void PS2DebugMenu::Prepare(const char* const* items, int count, const char* dialogTitle) {
    menuItems = items;
    menuSize = count;
    title = dialogTitle;
    OpenDialog = true;
}

// Works out the player from the slots still to ask. In a two-player singles match 2 gives "Select
// Player 1" and 1 gives "Select Player 2"; with three players 3, 2, 1 give players 1, 2, 3; with
// four, 4 down to 1 give players 1 to 4.
const char* PS2DebugMenu::PlayerTitle() const {
    const bool singles = UGameMatchManager::Singleton()->MatchMode == EMatchMode_Singles;
    const bool three = g_GameSettings.m_Current.iNumPlayers == 3;
    switch (NumControllers) {
        case 4: return SelectString[0];
        case 3: return three ? SelectString[0] : SelectString[1];
        case 2: return singles ? SelectString[0] : three ? SelectString[1] : SelectString[2];
        case 1: return singles ? SelectString[1] : three ? SelectString[2] : SelectString[3];
        default: return "Select Player";
    }
}

void PS2DebugMenu::SetupPlayerSlot(int isAI) {
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    const e_player_idx wrestler = e_player_idx(SelectedCharacter);
    const uint8_t model = uint8_t(SelectedCharacterModel);
    int32_t team = CharNumber + 1;
    if (mm->MatchType == EMatchType_TripleThreat || mm->MatchType == EMatchType_FatalFourWay) {
        team = CharNumber + 1;
    } else if (mm->MatchMode == EMatchMode_TagTeam || mm->MatchType == EMatchType_TagTeamTornado) {
        // Slots 0 and 1 form team 1, slots 2 and 3 team 2.
        team = CharNumber < 2 ? 1 : 2;
    } else if (mm->MatchType == EMatchType_Handicap) {
        if (CharNumber > 0) {
            // In a handicap match the "Set AI" answer counts only for slot 0; the slots after it
            // are computer-controlled whatever was chosen, and share team 2.
            isAI = 1;
            team = 2;
        } else {
            team = 1;
        }
    }
    g_GameSettings.SetSelectedCharacter(CharNumber, wrestler, model, isAI, team);
}

// Fills in the whole match from the event, so no player, controller or arena question follows.
void PS2DebugMenu::SetupDuelcastEvent(int event) {
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    g_GameSettings.SetSelectedArena(e_arena_idx(g_DuelcastManager.GetEventArenaID(event)));
    mm->SetMatchType(g_DuelcastManager.GetEventMatchType(event));
    const int wrestlers = g_DuelcastManager.GetEventNumWrestlers(event);
    mm->MatchMode = uint8_t(wrestlers > 2 ? EMatchMode_TagTeam : EMatchMode_Singles);
    // Two players for a one- or two-wrestler event, four for a tag event.
    const int32_t players = wrestlers <= 2 ? 2 : 4;
    g_GameSettings.m_Current.iNumPlayers = players;
    NumControllers = players;
    // All four slots are written even for two players, so none keeps an older choice. Slot 0 is
    // the user on controller 0, the others are computer-controlled without a controller. Teams
    // alternate here, slots 0 and 2 against 1 and 3, unlike the pairs made by SetupPlayerSlot.
    for (int slot = 0; slot < 4; ++slot) {
        g_GameSettings.SetSelectedCharacter(slot, e_player_idx(g_DuelcastManager.GetEventWrestlerID(event, slot)), 0,
                                            slot == 0 ? 0 : 1, slot % 2 == 0 ? 1 : 2);
        g_GameSettings.SetControllerMapping(slot, slot == 0 ? 0 : -1);
    }
}

void PS2DebugMenu::OpenPrepared() {
    if (!OpenDialog) return;
    DebugDialog = ListDialogOpen(150, DrawContext.screenTitleSafe.y + 100, menuItems, menuSize, "Select", 0, title);
    OpenDialog = false;
}

bool PS2DebugMenu::run(State& state, const int level) {
    auto go = [&](int32_t next) { state.Set("PS2DebugMenu", level, next); };

    OpenPrepared();
    // Starts at -1 so that a query which reports no entry leaves the choice invalid. The dialog is
    // asked once per frame, before the loop, so a list opened at the end of this frame is first
    // queried in the next.
    int32_t selection = -1;
    e_list_dialog_state query = ListDialogQuery(DebugDialog, &selection);
    // On a choice the state takes the answer and closes the dialog.
    auto take = [&]() {
        ListDialogClose(DebugDialog);
        DebugDialog = nullptr;
    };

    UGameMatchManager* mm = UGameMatchManager::Singleton();
    // A state that prepares a list runs in the same frame as the state that led to it, and the list opens
    // at the end of that frame: the closed list's place is never left empty for a frame, so the selector
    // shows a list on every frame between answers. The states keep their order.
    for (;;) {
        // Read afresh on each pass, since the pass before has moved the state on.
        const int32_t current = state.Get(level);
        const bool selected = query == LIST_DIALOG_STATE_SELECT;
        const bool valid = selection >= 0;
        switch (current) {
            case eDebugMenu_Init:
                mm->CleanupMatchManager();
                DrawFade(FADE_IN, 0.01f, 0x000000FF, 0);
                Prepare(DebugMenuItems, DEBUG_MENU_ITEM_COUNT, "Select Match Type");
                UIFadeOutEnable(0);
                UISetEnabled();
                // A round can be cancelled with some slots already filled, so the counters start
                // again here.
                SelectedCharacter = 0;
                CharNumber = 0;
                NumControllers = 0;
                // A capture run lasts for the one set-up that asked for it.
                g_ApprovalBuildRun = false;
                g_ApprovalBuildRunArena = false;
                // The player's movies option is kept aside while the selector's own entries play without
                // movies; "Main Menu" gives it back.
                if (!MoviesHeld) PlayerMovies = g_GameSettings.m_Current.bPlayMovies;
                // The flag keeps a later pass from storing the 0 set below as the player's choice.
                // "Main Menu" clears it, so the next pass picks up what the front end left in the
                // option.
                MoviesHeld = true;
                ResetMatchSetUp();
                FontSetDefaults(SystemFont);
                g_GameSettings.m_Current.bPlayMovies = 0;
                go(eDebugMenu_MatchTypeSelect);
                break;

            case eDebugMenu_MatchTypeSelect: {
                if (!selected) break;
                take();
                if (selection < 0 || selection >= DEBUG_MENU_ITEM_COUNT) {
                    go(eDebugMenu_Init);  // no entry chosen: the top menu again
                    break;
                }
                const char* item = DebugMenuItems[selection];
                if (!std::strcmp(item, "Main Menu")) {
                    // The front end shows, uses and saves the player's own movies option.
                    g_GameSettings.m_Current.bPlayMovies = PlayerMovies;
                    MoviesHeld = false;
                    go(eDebugMenu_FrontEnd);
                } else if (!std::strcmp(item, "Story Mode")) {
                    go(eDebugMenu_StoryPathMenu);
                } else if (!std::strcmp(item, "Resource Viewer")) {
                    ViewResource();
                    go(eDebugMenu_Init);
                } else if (!std::strcmp(item, "Duelcast")) {
                    go(eDebugMenu_DuelcastMenu);
                } else if (!std::strcmp(item, "Player Capture")) {
                    g_GameSettings.SetSelectedArena(ARENA_IDX_CAPTURE);
                    // One slot is asked for; eDebugMenu_ModelSelect then ends the round without
                    // the controller, AI and arena questions.
                    NumControllers = 1;
                    g_ApprovalBuildRun = true;
                    go(eDebugMenu_PlayerMenu);
                } else if (!std::strcmp(item, "Arena Capture")) {
                    // The four slots are filled in here, each on its own team, so the arena is the
                    // only question left.
                    NumControllers = 0;
                    g_GameSettings.m_Current.iNumPlayers = 4;
                    mm->SetMatchType(MatchIds[ARENA_CAPTURE_ENTRY]);
                    mm->MatchMode = uint8_t(MatchModeIds[ARENA_CAPTURE_ENTRY]);
                    const e_player_idx wrestlers[4] = {e_player_idx(2), e_player_idx(1), e_player_idx(17), e_player_idx(3)};
                    for (int slot = 0; slot < 4; ++slot)
                        g_GameSettings.SetSelectedCharacter(slot, wrestlers[slot], 0, 0, slot + 1);
                    g_ApprovalBuildRunArena = true;
                    go(eDebugMenu_ArenaMenu);
                } else if (selection < DEBUG_MENU_MATCH_COUNT) {
                    mm->SetMatchType(MatchIds[selection]);
                    mm->MatchMode = uint8_t(MatchModeIds[selection]);
                    g_GameSettings.m_Current.iNumPlayers = MatchNumPlayers[selection];
                    NumControllers = MatchNumPlayers[selection];
                    go(eDebugMenu_PlayerMenu);
                }
                break;
            }

            case eDebugMenu_FrontEnd:
                // The nested flow keeps its state one level down, so this level rests here until
                // that flow reports its end.
                if (g_MainMenuFlow.run(state, level + 1)) go(eDebugMenu_Done);
                break;

            case eDebugMenu_PlayerMenu:
                Prepare(PlayersMenuItems, ROSTER_WRESTLER_COUNT, PlayerTitle());
                SelectedCharacterModel = 0;
                go(eDebugMenu_PlayerSelect);
                break;

            case eDebugMenu_PlayerSelect:
                if (!selected) break;
                take();
                // List positions count from 0 and wrestler IDs from 1, so the first row is ID 1.
                if (valid && selection < ROSTER_WRESTLER_COUNT) SelectedCharacter = selection + 1;
                go(eDebugMenu_ModelMenu);
                break;

            case eDebugMenu_ModelMenu:
                Prepare(CharacterModelIds, ModelCount(SelectedCharacter), "Select Model Version");
                go(eDebugMenu_ModelSelect);
                break;

            case eDebugMenu_ModelSelect:
                if (!selected) break;
                take();
                if (valid) {
                    SelectedCharacterModel = int8_t(selection);
                    --NumControllers;
                    if (g_ApprovalBuildRun) {
                        g_GameSettings.SetSelectedCharacter(0, e_player_idx(SelectedCharacter), uint8_t(SelectedCharacterModel),
                                                            0, 1);
                        go(eDebugMenu_Done);
                        break;
                    }
                }
                go(eDebugMenu_ControllerMenu);
                break;

            case eDebugMenu_ControllerMenu:
                Prepare(ControllerNumbers, 5, "Select Controller Number");
                go(eDebugMenu_ControllerSelect);
                break;

            case eDebugMenu_ControllerSelect:
                if (!selected) break;
                take();
                // Entries 0 to 3 are the controllers; "Off" is entry 4 and is stored as -1.
                g_GameSettings.SetControllerMapping(CharNumber, selection >= 0 && selection < 4 ? selection : -1);
                go(eDebugMenu_AIMenu);
                break;

            case eDebugMenu_AIMenu:
                Prepare(AINAI, 2, "Set AI");
                go(eDebugMenu_AISelect);
                break;

            case eDebugMenu_AISelect:
                if (!selected) break;
                take();
                if (valid) {
                    SetupPlayerSlot(selection ? 1 : 0);
                    ++CharNumber;
                } else {
                    // Takes back the decrement made in eDebugMenu_ModelSelect. CharNumber has not
                    // moved, so the same slot is asked again from the player list.
                    ++NumControllers;
                }
                // For "Standard" NumControllers goes 2, 1, 0: after the first slot the player list
                // returns, after the second the arena list follows.
                go(NumControllers != 0 ? eDebugMenu_PlayerMenu : eDebugMenu_ArenaMenu);
                break;

            case eDebugMenu_ArenaMenu:
                Prepare(ArenaMenuItems, 6, "Select Arena");
                go(eDebugMenu_ArenaSelect);
                break;

            case eDebugMenu_ArenaSelect:
                if (!selected) break;
                take();
                if (valid && selection < 6) g_GameSettings.SetSelectedArena(e_arena_idx(ArenaMenuItemReference[selection]));
                go(eDebugMenu_Done);
                break;

            case eDebugMenu_DuelcastMenu: {
                NumDuelcastItems = g_DuelcastManager.GetNumEvents();
                // DuelcastItems has room for 32 names, so later events are not offered.
                if (NumDuelcastItems > 32) NumDuelcastItems = 32;
                if (NumDuelcastItems < 0) NumDuelcastItems = 0;
                for (int i = 0; i < NumDuelcastItems; ++i) {
                    const char* name = g_DuelcastManager.GetEventName(i);
                    DuelcastItems[i] = name ? name : "";
                }
                Prepare(DuelcastItems, NumDuelcastItems, "Select Duelcast Match");
                go(eDebugMenu_DuelcastSelect);
                break;
            }

            case eDebugMenu_DuelcastSelect:
                if (!selected) break;
                take();
                if (valid && selection < NumDuelcastItems) SetupDuelcastEvent(selection);
                go(eDebugMenu_Done);
                break;

            case eDebugMenu_StoryPathMenu:
                Prepare(StoryModeItems, 3, "Select Story Path");
                go(eDebugMenu_StoryPathSelect);
                break;

            case eDebugMenu_StoryPathSelect:
                if (!selected) break;
                take();
                if (valid && selection < 3) {
                    g_StoryModeManager.SetCurrentSlot(0);
                    g_StoryModeManager.SetProgress(0);
                    // The list position is cast to the story type, so StoryModeItems has to keep
                    // the order of eStoryType.
                    g_StoryModeManager.SetStoryType(eStoryType(selection));
                }
                go(eDebugMenu_Story);
                break;

            case eDebugMenu_Story:
                if (g_StoryFlow.run(state, level + 1)) go(eDebugMenu_Init);
                break;

            case eDebugMenu_Done:
                // Neither this state nor eDebugMenu_Exit prepares a list, so each takes a frame of
                // its own and run() returns true on the frame after this one.
                go(eDebugMenu_Exit);
                break;

            case eDebugMenu_Exit:
                UISetDisabled();
                DrawSetClearColor(0x000000FF);
                DrawFade(FADE_IN, 1.0f, 0x000000FF, 0);
                // The level stays on eDebugMenu_Exit, so further calls return true again until the
                // state is set back.
                return true;

            default:
                break;
        }

        // A cancelled dialog goes back to the top menu.
        if (query == LIST_DIALOG_STATE_CLOSE) {
            // The select states act only on a confirmed choice, so a cancel is handled in this one
            // place for all lists. eDebugMenu_Init then runs in the next pass of this same frame.
            ListDialogClose(DebugDialog);
            DebugDialog = nullptr;
            go(eDebugMenu_Init);
        }
        const int32_t next = state.Get(level);
        // Choosing "Standard" passes through eDebugMenu_MatchTypeSelect and eDebugMenu_PlayerMenu
        // in one frame and stops at eDebugMenu_PlayerSelect, which has to wait for an answer.
        if (next == current || !PreparesList(next)) break;
        // Left in place, a cancel would be seen again after eDebugMenu_Init has moved on and would
        // send the state straight back to it.
        query = LIST_DIALOG_STATE_IDLE;  // the answer has been taken
    }
    OpenPrepared();
    return false;
}

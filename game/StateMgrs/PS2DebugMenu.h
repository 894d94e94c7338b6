// The debug selector: the first screen after start-up, a chain of list dialogs of the tool windows with
// which the user picks a match (type, wrestlers, models, controllers, computer control, arena), the front
// end, a story path, a Duelcast event, the resource viewer or a capture run.
#pragma once

#include <cstdint>

#include "game/StateMgrs/State.h"

struct s_window_obj;

enum EDebugMenuState {
    eDebugMenu_Init = 0,
    eDebugMenu_MatchTypeSelect = 1,
    eDebugMenu_FrontEnd = 2,
    eDebugMenu_PlayerMenu = 4,
    eDebugMenu_PlayerSelect = 5,
    eDebugMenu_ModelMenu = 6,
    eDebugMenu_ModelSelect = 7,
    eDebugMenu_ControllerMenu = 8,
    eDebugMenu_ControllerSelect = 9,
    eDebugMenu_AIMenu = 10,
    eDebugMenu_AISelect = 11,
    eDebugMenu_ArenaMenu = 12,
    eDebugMenu_ArenaSelect = 13,
    eDebugMenu_DuelcastMenu = 14,
    eDebugMenu_DuelcastSelect = 15,
    eDebugMenu_StoryPathMenu = 17,
    eDebugMenu_StoryPathSelect = 18,
    eDebugMenu_Story = 19,
    eDebugMenu_Done = 20,
    eDebugMenu_Exit = 21,
};

constexpr int DEBUG_MENU_ITEM_COUNT = 15;
constexpr int DEBUG_MENU_MATCH_COUNT = 9;
extern const char* const DebugMenuItems[DEBUG_MENU_ITEM_COUNT];
extern const int32_t MatchIds[DEBUG_MENU_MATCH_COUNT];
extern const int32_t MatchModeIds[DEBUG_MENU_MATCH_COUNT];
extern const int32_t MatchNumPlayers[DEBUG_MENU_MATCH_COUNT];
extern const int32_t ArenaMenuItemReference[6];

class PS2DebugMenu {
public:
    PS2DebugMenu();
    ~PS2DebugMenu();

    // One frame at `level`; true on the frame the choice is complete and the story or match is to start.
    bool run(State& state, const int level);

    int32_t NumControllers;
    int32_t SelectedCharacter;
    int8_t SelectedCharacterModel;
    s_window_obj* DebugDialog;
    bool OpenDialog;
    int CharNumber;
    const char* const* menuItems;
    const char* title;
    int menuSize;
    // The player's movies option (saved with the options), kept aside while MoviesHeld: the selector's
    // own entries play with movies off, the front end ("Main Menu") with the player's value.
    int PlayerMovies;
    bool MoviesHeld;

private:
    void Prepare(const char* const* items, int count, const char* dialogTitle);
    // Opens the prepared list, if one is prepared.
    void OpenPrepared();
    const char* PlayerTitle() const;
    void SetupPlayerSlot(int isAI);
    void SetupDuelcastEvent(int event);
};

extern PS2DebugMenu g_PS2DebugMenu;

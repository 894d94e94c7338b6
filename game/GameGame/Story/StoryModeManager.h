// The story manager: walks the event script of the current story, one of the three Ascentia
// campaign stories or one of the fifteen Duelcast stories, and keeps the story profile the save game
// stores. The scripts are the game's compiled-in story tables.
#pragma once

#include <cstdint>

#include "GameTables.h"
#include "game/GameSettings.h"

enum eStoryType {
    eStoryType_None = -1,
    eStoryType_Legends = 0,
    eStoryType_Superstars = 1,
    eStoryType_TagTeam = 2,
    eStoryType_DuelcastFirst = 3,  // the fifteen Duelcast stories are 3 to 17
    eStoryType_DuelcastLast = 17,
    eStoryType_MAX = 18,
};

// One story event: the type code, a text and six numbers whose meaning depends on the type.
typedef FStoryEventRow s_StoryEventGeneric;

// Event codes this manager reads itself.
enum eStoryEventType {
    eStoryEvent_SetupMatch = 5,
    eStoryEvent_PlayMatch = 7,
    eStoryEvent_Hub = 12,
    eStoryEvent_HubReturnPoint = 13,
    eStoryEvent_SetSubstitute = 14,     // num1: which of the two, num2: the wrestler
    eStoryEvent_SetNonSelectable = 15,  // num1: which of the two, num2: the wrestler
    eStoryEvent_End = 16,
};

// The story profile the save game keeps (24 bytes there).
struct s_storyProfile {
    e_player_idx storyWrestler1;
    int32_t storyWrestler1Outfit;
    e_player_idx storyWrestler2;
    int32_t storyWrestler2Outfit;
    int32_t storyPath;  // an eStoryType, -1 none
    int32_t storyProgress;
};
static_assert(sizeof(s_storyProfile) == 24);

class StoryModeManager {
public:
    // A manager starts with no story selected: the selected script (g_StoryModeEventList) is cleared.
    StoryModeManager();
    // Stores the type; a story type 0 to 17 also selects its script, any other keeps the script.
    void SetStoryType(int type);
    // Does nothing.
    void SetCurrentSlot(int slot);
    // Accepted only for a progress from 0 to the script's last progress.
    void SetProgress(int progress);

    // The event at the current progress (its type), or null (0) beyond the script's end.
    int PeekNextStoryEventType() const;
    const s_StoryEventGeneric* PeekNextStoryEvent() const;
    // As PeekNextStoryEvent, and the progress moves on by one when there was an event.
    const s_StoryEventGeneric* GetNextStoryEvent();

    // Goes back to the last hub (12) at or before the current progress, or to a hub return point (13)
    // while the match was not quit; with none, or beyond the end, the progress becomes 3.
    void ReturnToLastHub(int bQuitOut);

    void GetNonSelectableCharacters();
    void GetSubstituteCharacters();
    // After GetSubstituteCharacters: the second substitute for 1 in the tag-team story, else the first.
    e_player_idx GetSubstituteCharacter(int i) const;
    // One of the two non-selectable wrestlers, or a wrestler that is not unlocked.
    int IsNonSelectableCharacter(e_player_idx wrestler) const;
    // Play-match events from the current progress up to the story's end.
    int GetNumMatchesRemaining() const;

    // The last valid progress of the selected script; -1 with none.
    int32_t GetLastProgress() const;

    s_storyProfile m_CurrentProfile = {};
    int32_t m_CurrentSlot = -1;
    int32_t m_StoryActive = 0;
    int32_t m_bWinningTeam = 0;
    int32_t m_LastActiveController = 0;
    int32_t m_bUseHardcoreRule = 0;
    e_player_idx m_NonSelectableCharacters[2] = {};
    e_player_idx m_SubstituteCharacters[2] = {};
    int32_t m_StoryType = eStoryType_None;

private:
    // Fills `Out` from the events of `Type` that come before the script's first match set-up.
    void CollectBeforeFirstMatch(int Type, e_player_idx Out[2]) const;
};

extern StoryModeManager g_StoryModeManager;
// The event script of the selected story; null until a story type is set.
extern const s_StoryEventGeneric* g_StoryModeEventList;

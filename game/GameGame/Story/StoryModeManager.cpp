// The story manager: progress through the selected story's event script.
#include "game/GameGame/Story/StoryModeManager.h"

#include "game/GameGame/Story/UnlockManager.h"

// Walks a story's event list by a progress index kept in the current profile. SetStoryType must
// choose a script first; the other methods then peek at the next event, step past it, jump back to
// a hub or scan the list for characters and matches. The script and its list are file-level
// pointers, shared by every manager object, while progress belongs to the object.
StoryModeManager g_StoryModeManager;
const s_StoryEventGeneric* g_StoryModeEventList = nullptr;

namespace {

// The script g_StoryModeEventList belongs to.
const FStoryScript* g_StoryModeScript = nullptr;

// The progress the story goes back to when it finds no hub.
constexpr int32_t STORY_DEFAULT_HUB_PROGRESS = 3;

}  // namespace

// Constructing a manager drops the selected script for all users of these pointers.
StoryModeManager::StoryModeManager() {
    g_StoryModeScript = nullptr;
    g_StoryModeEventList = nullptr;
}

// A type out of range is still stored, but the script chosen before stays in use.
void StoryModeManager::SetStoryType(int type) {
    m_StoryType = type;
    if (type < 0 || type >= STORY_SCRIPT_COUNT) return;
    g_StoryModeScript = &g_StoryScripts[type];
    g_StoryModeEventList = g_StoryModeScript->events;
}

void StoryModeManager::SetCurrentSlot(int slot) { (void)slot; }

// With no script this is -1, so every range check against it fails and the null event list is
// never indexed.
int32_t StoryModeManager::GetLastProgress() const { return g_StoryModeScript ? g_StoryModeScript->lastProgress : -1; }

void StoryModeManager::SetProgress(int progress) {
    if (progress >= 0 && progress <= GetLastProgress()) m_CurrentProfile.storyProgress = progress;
}

const s_StoryEventGeneric* StoryModeManager::PeekNextStoryEvent() const {
    const int32_t Progress = m_CurrentProfile.storyProgress;
    if (Progress < 0 || Progress > GetLastProgress()) return nullptr;
    return &g_StoryModeEventList[Progress];
}

int StoryModeManager::PeekNextStoryEventType() const {
    const s_StoryEventGeneric* Event = PeekNextStoryEvent();
    return Event ? Event->eventType : 0;
}

// Taking the last event leaves progress one past the end, and from then on this returns null.
const s_StoryEventGeneric* StoryModeManager::GetNextStoryEvent() {
    const s_StoryEventGeneric* Event = PeekNextStoryEvent();
    if (Event) ++m_CurrentProfile.storyProgress;
    return Event;
}

// Searches backwards, starting at the current event. With a hub at 3, a return point at 8 and
// progress 10, quitting goes to 3 and any other return goes to 8.
void StoryModeManager::ReturnToLastHub(int bQuitOut) {
    const int32_t Progress = m_CurrentProfile.storyProgress;
    if (Progress >= 0 && Progress <= GetLastProgress()) {
        for (int32_t i = Progress; i >= 0; --i) {
            const int Type = g_StoryModeEventList[i].eventType;
            if (Type == eStoryEvent_Hub || (Type == eStoryEvent_HubReturnPoint && !bQuitOut)) {
                m_CurrentProfile.storyProgress = i;
                return;
            }
        }
    }
    m_CurrentProfile.storyProgress = STORY_DEFAULT_HUB_PROGRESS;
}

// An event naming a place other than the first or second is skipped.
void StoryModeManager::CollectBeforeFirstMatch(int Type, e_player_idx Out[2]) const {
    Out[0] = Out[1] = 0;
    for (int32_t i = 0; i <= GetLastProgress(); ++i) {
        const s_StoryEventGeneric& Event = g_StoryModeEventList[i];
        if (Event.eventType == eStoryEvent_SetupMatch) break;
        // num1 is the place and num2 the character; a later event for the same place replaces the
        // earlier one.
        if (Event.eventType == Type && (Event.num1 == 0 || Event.num1 == 1)) Out[Event.num1] = Event.num2;
    }
}

void StoryModeManager::GetNonSelectableCharacters() {
    CollectBeforeFirstMatch(eStoryEvent_SetNonSelectable, m_NonSelectableCharacters);
}

void StoryModeManager::GetSubstituteCharacters() {
    CollectBeforeFirstMatch(eStoryEvent_SetSubstitute, m_SubstituteCharacters);
}

// Only a tag-team story has a second substitute; every other request gets the first.
e_player_idx StoryModeManager::GetSubstituteCharacter(int i) const {
    return i == 1 && m_StoryType == eStoryType_TagTeam ? m_SubstituteCharacters[1] : m_SubstituteCharacters[0];
}

// The two places must already be filled by GetNonSelectableCharacters. An empty place holds 0, so
// index 0 then counts as non-selectable.
int StoryModeManager::IsNonSelectableCharacter(e_player_idx wrestler) const {
    return wrestler == m_NonSelectableCharacters[0] || wrestler == m_NonSelectableCharacters[1] ||
           !g_UnlockManager.IsWrestlerUnlocked(wrestler);
}

// The event at the current progress is included. Once GetNextStoryEvent has handed out a match,
// progress is past it and it is no longer counted.
int StoryModeManager::GetNumMatchesRemaining() const {
    int Matches = 0;
    for (int32_t i = m_CurrentProfile.storyProgress; i >= 0 && i <= GetLastProgress(); ++i) {
        const int Type = g_StoryModeEventList[i].eventType;
        if (Type == eStoryEvent_End) break;
        if (Type == eStoryEvent_PlayMatch) ++Matches;
    }
    return Matches;
}

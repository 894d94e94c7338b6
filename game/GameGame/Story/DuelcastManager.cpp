// The Duelcast manager's queries over the Duelcast table.
#include "game/GameGame/Story/DuelcastManager.h"

#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"

// Answers questions about a fixed table of Duelcast events by index. GetEvent holds the bounds
// check and the other indexed queries go through it, so a bad index turns into a null row and then
// into null or 0. The manager's own state is just the event count.
DuelcastManager g_DuelcastManager;

// The count is what keeps the index inside g_DuelcastRows, so it must not exceed the rows there.
const s_DuelcastMatchDef* DuelcastManager::GetEvent(int i) const {
    return i >= 0 && i < m_NumDuelcastEvents ? &g_DuelcastRows[i] : nullptr;
}

// A symbol the table cannot translate gives the invalid-string text.
const char* DuelcastManager::GetEventName(int i) const {
    const s_DuelcastMatchDef* Event = GetEvent(i);
    if (!Event) return nullptr;
    const int32_t Id = SymbolTransDataId(Event->eventName);
    return StringTableGetString(Id == -1 ? 0 : uint32_t(Id));
}

int DuelcastManager::GetEventArenaID(int i) const {
    const s_DuelcastMatchDef* Event = GetEvent(i);
    return Event ? Event->arenaID : 0;
}

int DuelcastManager::GetEventMatchType(int i) const {
    const s_DuelcastMatchDef* Event = GetEvent(i);
    return Event ? Event->matchType : 0;
}

int DuelcastManager::GetEventNumWrestlers(int i) const {
    const s_DuelcastMatchDef* Event = GetEvent(i);
    // A wrestler id of 0 marks an empty place: ids 5 and 0 give 1.
    return Event ? (Event->wrestlerID1 != 0) + (Event->wrestlerID2 != 0) : 0;
}

int DuelcastManager::GetEventWrestlerID(int i, int which) const {
    const s_DuelcastMatchDef* Event = GetEvent(i);
    if (!Event) return 0;
    // An empty place and a bad index both give 0, so callers can't tell them apart.
    return which == 0 ? Event->wrestlerID1 : which == 1 ? Event->wrestlerID2 : 0;
}

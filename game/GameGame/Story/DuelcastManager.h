// The Duelcast manager: the fixed list of Duelcast events the Duelcast menu shows, from the game's
// compiled-in Duelcast table.
#pragma once

#include <cstdint>

#include "GameTables.h"

// One Duelcast event as the event record holds it (32 bytes): name and description string ids (a
// symbol when the top bit is set), arena, win type, rule, match type and one or two wrestlers.
typedef FDuelcastRow s_DuelcastMatchDef;
static_assert(sizeof(s_DuelcastMatchDef) == 32);

class DuelcastManager {
public:
    int GetNumEvents() const { return m_NumDuelcastEvents; }
    // Event i, or null outside 0 to 14.
    const s_DuelcastMatchDef* GetEvent(int i) const;
    // The text of event i's name, or null outside 0 to 14.
    const char* GetEventName(int i) const;
    // 0 outside 0 to 14.
    int GetEventArenaID(int i) const;
    int GetEventMatchType(int i) const;
    // The number of wrestlers the event names (0 to 2).
    int GetEventNumWrestlers(int i) const;
    // wrestlerID1 for 0, wrestlerID2 for 1, else 0.
    int GetEventWrestlerID(int i, int which) const;

    int32_t m_NumDuelcastEvents = DUELCAST_EVENT_COUNT;
};

extern DuelcastManager g_DuelcastManager;

// The flow state record and its one transition function.
#include "game/StateMgrs/State.h"

#include "engine/NGC/NGC_Debug.h"
#include "platform/host/HostTrace.h"

// Keeps one integer per nesting level, all 0 at the start; both accessors assert the level before
// they index the array.
State::State() {
    for (int32_t& v : m_value) v = 0;
}

int32_t State::Get(int level) const {
    QOR_ASSERT_MSG(level >= 0 && level < NUM_LEVELS, "level >= 0 && level < NUM_LEVELS", "State", __LINE__,
                   "State: bad flow level\n");
    return m_value[level];
}

void State::Set(const char* flow, int level, int32_t value) {
    QOR_ASSERT_MSG(level >= 0 && level < NUM_LEVELS, "level >= 0 && level < NUM_LEVELS", "State", __LINE__,
                   "State: bad flow level\n");
    const int32_t old = m_value[level];
    m_value[level] = value;
    // Writing level 2 zeroes levels 3 to 31, and does so even when the new value equals the old
    // one.
    for (int l = level + 1; l < NUM_LEVELS; ++l) m_value[l] = 0;
    if (g_HostTraceFlows) DEBUG_PRINT("Flow %s level %d: %d -> %d\n", flow, level, old, value);
}

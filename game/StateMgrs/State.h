// The flow state record shared by all nested flows. Every flow keeps its state in the entry of its own
// nesting level and changes it only through Set, so a flow nested below restarts in its state 0 whenever
// its parent changes state.
#pragma once

#include <cstdint>

class State {
public:
    static constexpr int NUM_LEVELS = 32;

    State();

    int32_t Get(int level) const;
    // The transition rule: stores `value` at `level` and clears every deeper level. `flow` names the flow
    // for the trace the host may ask for ("Flow <flow> level <L>: <old> -> <new>").
    void Set(const char* flow, int level, int32_t value);

    int32_t m_value[NUM_LEVELS];
};

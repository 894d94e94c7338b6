// Two-key animated values: a float (or a pair of floats) that moves from a start key to an end key,
// evaluated with InterpValue. The menus, the banners and the post-match screen animate with them.
#pragma once

#include "game/GameGame/Presentation/GameAnimHelpers.h"

struct Anim_TimeValuePair {
    TimeValuePair start = {0.0f, 0.0f};
    TimeValuePair end = {0.0f, 0.0f};

    void SetStatic(float v) {
        start = {0.0f, v};
        end = {0.0f, v};
    }
    void Set(float t0, float v0, float t1, float v1) {
        start = {t0, v0};
        end = {t1, v1};
    }
    // The value at elapsed time t: the start value up to the start time, the end value after the end
    // time; with both keys at one time the start value holds up to and including it.
    float Value(float t) const {
        const TimeValuePair keys[2] = {start, end};
        return InterpValue(keys, t, end.m_time, 2);
    }
    // The same track played backwards over `duration`: keys (duration - t1, end) and (duration - t0, start).
    Anim_TimeValuePair Reversed(float duration) const {
        Anim_TimeValuePair r;
        r.Set(duration - end.m_time, end.m_value, duration - start.m_time, start.m_value);
        return r;
    }
};

struct Anim_TimeValuePair_Vector2 {
    Anim_TimeValuePair x;
    Anim_TimeValuePair y;

    void SetStatic(float vx, float vy) {
        x.SetStatic(vx);
        y.SetStatic(vy);
    }
    Anim_TimeValuePair_Vector2 Reversed(float duration) const { return {x.Reversed(duration), y.Reversed(duration)}; }
};

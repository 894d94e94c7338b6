// Animation helpers of the 2D presentation screens: keyframe tables evaluated by linear
// interpolation, a saw-tooth and a sine pulse for looping animations, and the cubic Bezier curve the
// HUD lays its curved meters along.
#pragma once

struct TimeValuePair {
    float m_time;
    float m_value;

    void Set(float time, float value) {
        m_time = time;
        m_value = value;
    }
};

// The table's value at `time`. A negative pair count (the HUD's form) clamps time to maxtime and
// searches without an upper bound, so such a table's last time must be at least maxtime; a count of
// zero or more searches the first count pairs and holds the last value past them.
float InterpValue(const TimeValuePair* animation, float time, float maxtime, long numTimeValuePairs);

// Rises from min to max once per unit of time, then jumps back.
float AnimateSawTooth(float time, float min, float max);

// A sine between min and max with a period of one unit of time: the middle value at 0, max at 0.25.
float AnimatePulse(float time, float min, float max);

// One curve at a time: a caller initialises it and reads all its points before anyone else
// initialises another.
void InitBezierCurve(long x0, long y0, long x1, long y1, long x2, long y2, long x3, long y3);
long CalcBezierXPos(float fTime);
long CalcBezierYPos(float fTime);

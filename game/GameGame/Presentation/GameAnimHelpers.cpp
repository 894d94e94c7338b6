/*
 * Evaluates time-based animation curves: keyed tracks, a saw-tooth, a cosine pulse and a cubic
 * Bezier. The first three depend only on their arguments. The Bezier calls share one set of
 * file-level coefficients, so InitBezierCurve must run before the position calls, and setting up
 * another curve replaces the current one.
 */
#include "game/GameGame/Presentation/GameAnimHelpers.h"

#include <cmath>
#include <cstdint>

#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnMath.h"

namespace {

// The current curve's power-basis coefficients.
int32_t m_nPowerX0 = 0;
int32_t m_nPowerY0 = 0;
int32_t m_nPowerAx = 0;
int32_t m_nPowerBx = 0;
int32_t m_nPowerCx = 0;
int32_t m_nPowerAy = 0;
int32_t m_nPowerBy = 0;
int32_t m_nPowerCy = 0;

float Cubic(int32_t a, int32_t b, int32_t c, int32_t d, float t) {
    return float(a) * t * t * t + float(b) * t * t + float(c) * t + float(d);
}

}  // namespace

float InterpValue(const TimeValuePair* animation, float time, float maxtime, long numTimeValuePairs) {
    long i = 1;
    // A negative count means the array's length is not checked: time is capped at maxtime, and
    // some key must lie at or past it to stop the search. Otherwise maxtime is ignored and times
    // past the last key return its value.
    if (numTimeValuePairs < 0) {
        if (time > maxtime) time = maxtime;
        while (time > animation[i].m_time) ++i;
    } else {
        while (i < numTimeValuePairs && time > animation[i].m_time) ++i;
        if (i >= numTimeValuePairs) return animation[numTimeValuePairs > 1 ? numTimeValuePairs - 1 : 0].m_value;
    }
    const TimeValuePair& from = animation[i - 1];
    const TimeValuePair& to = animation[i];
    if (from.m_time == to.m_time) return from.m_value;
    return FInterpTo(from.m_value, to.m_value, (time - from.m_time) / (to.m_time - from.m_time), 1.0f);
}

float AnimateSawTooth(float time, float min, float max) {
    const float f = time - std::floor(time);
    return min * (1.0f - f) + max * f;
}

float AnimatePulse(float time, float min, float max) {
    // The index is worked out in 64 bits: the HUD's clock runs long enough for a 32-bit product to
    // overflow, and the table repeats every 16,384 steps anyway.
    const int64_t step = int64_t(45.5111f * (360.0f * time));
    // Stepping back 4096 of 16,384 is a quarter turn, so time 0 gives the midpoint, 0.25 the
    // maximum and 0.75 the minimum.
    const float c = CosTable[uint64_t(step - 4096) & COS_TABLE_MASK];
    return min + (max - min) * (1.0f + c) / 2.0f;
}

void InitBezierCurve(long x0, long y0, long x1, long y1, long x2, long y2, long x3, long y3) {
    // Each coefficient needs the ones before it, so the order matters. Evenly spaced x values 0,
    // 10, 20, 30 give C = 30, B = 0, A = 0, and time 0.5 yields 15.
    m_nPowerCx = int32_t(3 * (x1 - x0));
    m_nPowerBx = int32_t(3 * (x2 - x1)) - m_nPowerCx;
    m_nPowerAx = int32_t(x3 - x0) - m_nPowerCx - m_nPowerBx;
    m_nPowerCy = int32_t(3 * (y1 - y0));
    m_nPowerBy = int32_t(3 * (y2 - y1)) - m_nPowerCy;
    m_nPowerAy = int32_t(y3 - y0) - m_nPowerCy - m_nPowerBy;
    m_nPowerX0 = int32_t(x0);
    m_nPowerY0 = int32_t(y0);
}

long CalcBezierXPos(float fTime) { return long(Cubic(m_nPowerAx, m_nPowerBx, m_nPowerCx, m_nPowerX0, fTime)); }

long CalcBezierYPos(float fTime) { return long(Cubic(m_nPowerAy, m_nPowerBy, m_nPowerCy, m_nPowerY0, fTime)); }

// The presentation animation helpers: keyframe tables in both search forms, the saw-tooth, the pulse
// (also on a HUD clock near its wrap, where a 32-bit table index would overflow) and the Bezier curve.
#include <gtest/gtest.h>

#include "game/GameGame/Presentation/GameAnimHelpers.h"

namespace {

const TimeValuePair kRise[] = {{0.0f, 0.0f}, {1.0f, 10.0f}};
const TimeValuePair kSteps[] = {{0.0f, 2.0f}, {0.5f, 4.0f}, {0.5f, 8.0f}, {1.0f, 0.0f}};
const TimeValuePair kNearlyFlat[] = {{0.0f, 0.0f}, {1.0f, 0.005f}};

struct InterpCase {
    const TimeValuePair* table;
    float time;
    float maxtime;
    long count;
    float expected;
};

TEST(GameAnimHelpersTest, InterpValueEvaluatesSegmentsInBothSearchForms) {
    const InterpCase cases[] = {
        {kRise, 0.5f, 1.0f, -1, 5.0f},            // halfway along the segment
        {kRise, 2.0f, 1.0f, -1, 10.0f},           // past maxtime: held at maxtime
        {kRise, -1.0f, 1.0f, -1, 0.0f},           // before the first pair: the first value
        {kRise, 0.0f, 1.0f, -1, 0.0f},            // exactly at a pair: its value
        {kSteps, 0.5f, 1.0f, -1, 4.0f},           // at a pair's time: that pair's value
        {kSteps, 0.75f, 1.0f, -1, 4.0f},          // past the repeated time: from 8 down to 0
        {kSteps, 0.75f, 1.0f, 4, 4.0f},
        {kSteps, 2.0f, 1.0f, 4, 0.0f},            // counted form, past the end: the last value
        {kSteps, 2.0f, 1.0f, 1, 2.0f},            // one pair: pair 0's value
        {kSteps, 2.0f, 1.0f, 0, 2.0f},
        {kNearlyFlat, 0.001f, 1.0f, -1, 0.005f},  // values 0.005 apart: the later value at once
    };
    for (const InterpCase& c : cases)
        EXPECT_FLOAT_EQ(InterpValue(c.table, c.time, c.maxtime, c.count), c.expected)
            << "time " << c.time << " count " << c.count;
}

TEST(GameAnimHelpersTest, SawToothRisesOncePerUnitThenJumpsBack) {
    EXPECT_FLOAT_EQ(AnimateSawTooth(0.25f, 0.0f, 16.0f), 4.0f);
    EXPECT_GT(AnimateSawTooth(0.999f, 0.0f, 16.0f), 15.9f);
    EXPECT_LT(AnimateSawTooth(0.999f, 0.0f, 16.0f), 16.0f);
    EXPECT_FLOAT_EQ(AnimateSawTooth(1.0f, 0.0f, 16.0f), 0.0f);
    EXPECT_FLOAT_EQ(AnimateSawTooth(-0.25f, 0.0f, 16.0f), 12.0f);
}

TEST(GameAnimHelpersTest, PulseStartsMidwayPeaksAtAQuarterAndStaysDefinedOnALongClock) {
    EXPECT_NEAR(AnimatePulse(0.0f, 2.0f, 6.0f), 4.0f, 1e-4f);
    EXPECT_NEAR(AnimatePulse(0.25f, 2.0f, 6.0f), 6.0f, 1e-4f);
    EXPECT_NEAR(AnimatePulse(0.75f, 2.0f, 6.0f), 2.0f, 1e-4f);
    // The finisher star pulses on twice the HUD clock, which runs to 129,600 s before it wraps.
    const float late = AnimatePulse(2.0f * 129599.9f, 0.0f, 1.0f);
    EXPECT_GE(late, 0.0f);
    EXPECT_LE(late, 1.0f);
}

TEST(GameAnimHelpersTest, BezierPassesThroughItsEndPointsAndTruncates) {
    InitBezierCurve(-14, 27, -49, 18, -48, -18, -22, -33);
    EXPECT_EQ(CalcBezierXPos(0.0f), -14);
    EXPECT_EQ(CalcBezierYPos(0.0f), 27);
    EXPECT_EQ(CalcBezierXPos(1.0f), -22);
    EXPECT_EQ(CalcBezierYPos(1.0f), -33);
    // Halfway: x = (-14 + 3*-49 + 3*-48 + -22) / 8 = -40.875, y = (27 + 54 - 54 - 33) / 8 = -0.75.
    EXPECT_EQ(CalcBezierXPos(0.5f), -40);
    EXPECT_EQ(CalcBezierYPos(0.5f), 0);
}

}  // namespace

// The preview builder: turning stays within a turn either way, and without the body archive the builder
// has no torso to draw, bake or animate.
#include <gtest/gtest.h>

#include <cmath>

#include "game/CAP/CapPreview.h"

namespace {

TEST(CapPreview, ATurnStaysWithinOneTurnEitherWay) {
    struct Case {
        float from, add, expected;
    };
    constexpr float pi = 3.14159265f, twoPi = 6.28318531f;
    for (const Case& c : {Case{pi, 7.0f, pi + 7.0f - twoPi}, Case{0.0f, -7.0f, -7.0f + twoPi},
                          Case{pi, 0.08f, pi + 0.08f}, Case{-pi, -0.08f, -pi - 0.08f}, Case{0.0f, 20.0f, 20.0f - 3 * twoPi}}) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.add);
        CapModel model{};
        model.m_currentRotation = c.from;
        model.AddRotation(c.add);
        EXPECT_NEAR(model.m_currentRotation, c.expected, 1e-5f);
        EXPECT_LE(std::fabs(model.m_currentRotation), twoPi);
    }
}

TEST(CapPreview, WithoutATorsoNothingIsDrawnOrAnimated) {
    CapModel model{};
    ASSERT_FALSE(model.HasTorso());
    const int lights = CapPreviewTemporaryLights;
    model.Render();
    model.SetAnimation(kCapIdleAnim);
    model.SetAnimationThenIdle(kCapIdleAnim);
    model.StopAnimation();
    EXPECT_EQ(model.m_currentAnim, nullptr);
    EXPECT_EQ(CapPreviewTemporaryLights, lights) << "no light for a preview that is not drawn";
    // The builder that does not exist is neither drawn nor freed twice.
    ASSERT_EQ(DebugCapModel, nullptr);
    RenderDebugCap();
    FreeDebugCap();
    EXPECT_EQ(DebugCapWad, nullptr);
}

}  // namespace

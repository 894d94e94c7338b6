// The script player taking a new script: the blend-in from the script's Interpolate command or from
// the overrides the previous script queued, the return to the time line after the blend, and scripts
// that cannot be found.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/HAnim.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

constexpr int32_t kInterp = ZQ_AnimScriptCmd_Interpolate::Tag;
constexpr int32_t kInterpQ = ZQ_AnimScriptCmd_InterpolateQ::Tag;
constexpr int32_t kCount = ZQ_AnimScriptCmd_EnergyCostModifier::Tag;

class ScriptPlayerScript : public AnimScriptTest {
protected:
    void SetUp() override {
        AnimScriptTest::SetUp();
        std::memset(static_cast<void*>(&m_Anim), 0, sizeof m_Anim);
    }
    // Loads one set: "A" and "Q" blend in from frame 12 over 6 frames, "A" by a plain Interpolate, "Q"
    // by a queued one; both run a counter at frames 12 and 20.
    void LoadScripts() {
        Load(OneSet({Rec(kInterp, {FF(12.0f), FF(6.0f), FI(2)}), Rec(kInterpQ, {FF(12.0f), FF(6.0f), FI(2)}),
                     Rec(kCount, {FI(1)})},
                    {Script("A", {Ref(0, 0), Ref(12, 2), Ref(20, 2)}), Script("Q", {Ref(0, 1), Ref(12, 2), Ref(20, 2)})}));
    }
    // The machine's hand-over of a script and the pawn update's start of its blend-in (the animation
    // itself is the engine record the test gives the child).
    float Enter(const char* Name) {
        rig.player.ScriptName = FName(Name);
        rig.player.mScript = nullptr;
        rig.player.InitAnim(&rig.mesh, nullptr);
        rig.anim.HAnim = &m_Anim;
        float Duration = 0.0f;
        rig.player.TransitionState(Duration);
        return Duration;
    }

    PawnRig rig;
    s_hanim m_Anim;
};

TEST_F(ScriptPlayerScript, TheInterpolateCommandStartsTheAnimationLateAndHoldsItWhileItBlendsIn) {
    LoadScripts();
    EXPECT_FLOAT_EQ(Enter("A"), 0.1f);
    EXPECT_EQ(rig.player.mInterpMode, 1);
    EXPECT_FLOAT_EQ(rig.player.mCurrentTime, 0.2f);
    EXPECT_FLOAT_EQ(rig.anim.GetAnimationTime(), 0.2f);
    EXPECT_FLOAT_EQ(m_Anim.time, 0.2f);
    EXPECT_FLOAT_EQ(m_Anim.blendTime, 0.1f);
    EXPECT_EQ(rig.anim.CurveType, 2);
    EXPECT_EQ(rig.player.mPendingSetAnim, 1);  // the animation starts at the pawn update's apply
    // While blending the script clock holds.
    ++rig.mesh.TickTag;
    rig.player.TickAnim(1.0f / 60.0f, 1.0f);
    EXPECT_FLOAT_EQ(rig.player.mCurrentTime, 0.2f);
    EXPECT_EQ(rig.player.mCmdIndex, 0);
    // Once the blend has ended the next frame picks the time line up at frame 12.
    rig.player.FinishedBlendIn();
    EXPECT_EQ(rig.player.mInterpMode, 2);
    ++rig.mesh.TickTag;
    rig.player.TickAnim(1.0f / 60.0f, 1.0f);
    EXPECT_EQ(rig.player.mInterpMode, 0);
    EXPECT_EQ(rig.player.mCmdIndex, 1);
}

TEST_F(ScriptPlayerScript, QueuedOverridesApplyOnlyToAQueuedInterpolate) {
    LoadScripts();
    struct Case {
        const char* Name;
        const char* Script;
        int Frame, Duration;
        float Start, Blend;
    };
    const Case Cases[] = {
        {"queued 30/10, then InterpolateQ", "Q", 30, 10, 0.5f, 10.0f / 60.0f},
        {"queued 30/10, then Interpolate", "A", 30, 10, 0.2f, 0.1f},
        {"nothing queued: -1 keeps the script's own", "Q", -1, -1, 0.2f, 0.1f},
    };
    for (const Case& c : Cases) {
        Enter("A");
        // The first script queues the next one's blend (SetInterpolateQ).
        rig.player.mInterpQFrame = c.Frame;
        rig.player.mInterpQDuration = c.Duration;
        EXPECT_NEAR(Enter(c.Script), c.Blend, 1e-6f) << c.Name;
        EXPECT_FLOAT_EQ(rig.player.mCurrentTime, c.Start) << c.Name;
        EXPECT_EQ(rig.player.mInterpQFrame, -1) << c.Name;
        EXPECT_EQ(rig.player.mPreviousPlayerOverrides.mInterpQFrame, c.Frame) << c.Name;
    }
}

TEST_F(ScriptPlayerScript, AFreshPlayersFirstQueuedBlendStartsAtZeroOverNoTime) {
    LoadScripts();
    EXPECT_EQ(Enter("Q"), 0.0f);
    EXPECT_EQ(rig.player.mCurrentTime, 0.0f);
}

TEST_F(ScriptPlayerScript, DisableAndTheIdleStancesMayBeMissingButNoOtherScript) {
    LoadScripts();
    for (const char* Name : {"Disable", "IdleStance_01", "IdleStance_01_Striker"}) {
        FName n(Name);
        rig.player.SetScript(n, 0, nullptr);
        EXPECT_EQ(rig.player.mScript, nullptr) << Name;
        EXPECT_TRUE(rig.player.mScriptNameCurrent == n) << Name;
    }
    FName Missing("NoSuchScript");
    EXPECT_DEATH(rig.player.SetScript(Missing, 0, nullptr),
                 BareAssert("mScript != NULL", "ZQ_AnimNodeScriptPlayer", "Unable to find AnimScript NoSuchScript\n"));
}

}  // namespace

// The walk update: the pair of walks for a direction, the blend's approach, one update per engine
// pass; the blend percentage; the exported root motion.
#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMUpdate.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "engine/HModel.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/EngineFixture.h"

namespace {

class WalkUpdateTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        m_Pawn.PlayerNumber = 3;
        m_Pawn.lastAnimId = m_Pawn.lastBlendId = 0;
        m_Pawn.lastWalkDir = 0;
        // With the remembered walks, direction and percentage at 0, the first update of a test
        // finds a new pair and starts its blend from the beginning.
        m_Pawn.lastBlendPercent = 0;
        m_Pawn.blendPopCorrection = false;
        m_Pawn.blendPopCorrectionTimer = 0.0f;
        m_Pawn.blendPopCorrectionTime = 0.0f;
        WalkFrame[3] = 0xFFFFFFFFu;  // the engine's pass count starts again with each test
    }
    // One update in a new engine pass with the walk direction yaw.
    void Update(float Yaw) {
        // The count has to move before the call, because a second update within the same pass is
        // ignored.
        ++PassCount;
        m_Pawn.FSM_WalkDir.Yaw = Yaw;
        AnimationWalkUpdateCallback(nullptr, &m_Pawn);
    }
    AGamePawn m_Pawn;
};

// Main and Blend are positions in WalkAnims, not animation ids. Direction is the whole number of
// degrees that the pawn remembers.
struct PairCase {
    const char* Rule;
    float Yaw;
    int Main, Blend;
    int Direction;
};

class WalkPairTest : public WalkUpdateTest, public testing::WithParamInterface<PairCase> {};

TEST_P(WalkPairTest, TheDirectionPicksTheMainWalkAndItsNeighbour) {
    const PairCase& c = GetParam();
    Update(c.Yaw);
    EXPECT_EQ(uint32_t(m_Pawn.lastAnimId), WalkAnims[c.Main]);
    EXPECT_EQ(uint32_t(m_Pawn.lastBlendId), WalkAnims[c.Blend]);
    EXPECT_EQ(m_Pawn.lastWalkDir, c.Direction);
    EXPECT_EQ(m_Pawn.lastBlendPercent, 1);  // a new pair starts from the floor
}

// The entries run round the circle, with ahead at 0, back at 4 and the left side at 6. The
// neighbour lies on the side the yaw leans to: -100 is past -90 toward the back, so 6 blends with
// 5. A yaw of 179.9 is cut to 179 and leans to 3, while 180 wraps to -180 and leans to 5.
INSTANTIATE_TEST_SUITE_P(
    Walk, WalkPairTest,
    testing::Values(PairCase{"straight ahead blends toward the right forward walk", 0.0f, 0, 1, 0},
                    PairCase{"a yaw of 180 is minus 180", 180.0f, 4, 5, -180},
                    PairCase{"just short of 180 blends the other way", 179.9f, 4, 3, 179},
                    PairCase{"twenty switches to the next walk", 20.0f, 1, 0, 20},
                    PairCase{"minus ninety is the left side walk", -90.0f, 6, 7, -90},
                    PairCase{"minus one hundred blends backward", -100.0f, 6, 5, -100},
                    PairCase{"one hundred forty is a back diagonal", 140.0f, 3, 4, 140}),
    RuleName<PairCase>);

TEST_F(WalkUpdateTest, AWeaponPicksTheSecondHalfOfTheTable) {
    AGameWeapon* Weapon = reinterpret_cast<AGameWeapon*>(&m_Pawn);  // only its presence is read
    m_Pawn.GameWeapon = Weapon;
    Update(90.0f);
    // The pointer does not lead to a real weapon, so it is taken away as soon as the update has
    // read it.
    m_Pawn.GameWeapon = nullptr;
    // Without a weapon these would be entries 2 and 3; the armed walks lie eight places further
    // on.
    EXPECT_EQ(uint32_t(m_Pawn.lastAnimId), WalkAnims[10]);
    EXPECT_EQ(uint32_t(m_Pawn.lastBlendId), WalkAnims[11]);
}

TEST_F(WalkUpdateTest, TheBlendApproachesTheWantedPercentageByThreeAtATime) {
    // Ten degrees is half the way to the border at 20, and the border stands for 50 percent, which
    // gives 25.
    Update(10.0f);  // wanted 25
    EXPECT_EQ(m_Pawn.lastBlendPercent, 1);
    Update(10.0f);
    EXPECT_EQ(m_Pawn.lastBlendPercent, 4);
    // One step below the goal, a full step of three would give 27, so the blend has to stop at 25.
    m_Pawn.lastBlendPercent = 24;
    Update(10.0f);
    EXPECT_EQ(m_Pawn.lastBlendPercent, 25);
}

TEST_F(WalkUpdateTest, ATurnOfMoreThanTwentyFiveDegreesStartsAPopCorrection) {
    Update(0.0f);
    // The first update may have raised the flag itself, so it is cleared to make sure that the
    // turn from 0 to 30 is what sets it.
    m_Pawn.blendPopCorrection = false;
    Update(30.0f);
    EXPECT_TRUE(m_Pawn.blendPopCorrection);
    EXPECT_FLOAT_EQ(m_Pawn.blendPopCorrectionTimer, 0.3f);
    EXPECT_EQ(m_Pawn.lastBlendPercent, 1);
}

TEST_F(WalkUpdateTest, TwoCallsInOnePassUpdateOnce) {
    Update(0.0f);
    // The yaw is written directly, because Update would begin a new pass. The remembered direction
    // must stay 0 in spite of the 90.
    m_Pawn.FSM_WalkDir.Yaw = 90.0f;
    AnimationWalkUpdateCallback(nullptr, &m_Pawn);
    EXPECT_EQ(m_Pawn.lastWalkDir, 0);
}

struct BlendCase {
    const char* Rule;
    int Dir, Primary, Border, Percent;
};

class BlendPercentTest : public testing::TestWithParam<BlendCase> {};

// The result is 50 times the distance from the main angle, divided by the distance between main
// angle and border. For 7 between 0 and 20 that is 350 / 20, cut to 17. The main angle may be the
// larger one: 30 between 40 and 20 gives 500 / 20 = 25.
TEST_P(BlendPercentTest, ZeroAtTheMainAngleAndFiftyAtTheBorder) {
    const BlendCase& c = GetParam();
    EXPECT_EQ(CalcBlendPercent(c.Dir, c.Primary, c.Border), c.Percent);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, BlendPercentTest,
    testing::Values(BlendCase{"at the main angle", 0, 0, 20, 0}, BlendCase{"at the border", 20, 40, 20, 50},
                    BlendCase{"halfway up", 10, 0, 20, 25}, BlendCase{"a larger main angle counts down", 30, 40, 20, 25},
                    BlendCase{"the division is whole", 7, 0, 20, 17}),
    RuleName<BlendCase>);

TEST(BlendPercentDeathTest, ADirectionOutsideTheTwoAnglesIsFatal) {
    // The message and the assertion are matched as literal text, with anything allowed in between.
    EXPECT_DEATH(CalcBlendPercent(30, 0, 20),
                 EscapeRegex("Invalid direction 0 < 30 < 20\n") + ".*" +
                     QuotedAssert("((currentDir >= minAngle) && (currentDir <= maxAngle))", "AnimFSM"));
}

TEST_F(WalkUpdateTest, ExportedMotionIsAHundredTimesTheRootAndNothingWithoutAnAnimation) {
    AnimFSMMachineInstance Instance;
    Instance.Pawn = &m_Pawn;
    USkeletalMeshComponent Mesh;
    s_hmodel Model{};
    Mesh.HModel = &Model;
    m_Pawn.Mesh = &Mesh;
    s_hanim Anim{};
    Anim.exportTransWorldSpace = {0.5f, -0.25f, 2.0f, 1.0f};
    m_Pawn.PawnHAnim = &Anim;
    // The outputs start with values of their own, so a component that is not written shows up. The
    // rotation's w is expected to keep its 0.9.
    FVector Translation(9.0f, 9.0f, 9.0f);
    FQuat Rotation(0.1f, 0.2f, 0.3f, 0.9f);
    Instance.ExportAccumulatedMotion(Translation, Rotation);
    EXPECT_FLOAT_EQ(Translation.x, 50.0f);
    EXPECT_FLOAT_EQ(Translation.y, -25.0f);
    EXPECT_FLOAT_EQ(Translation.z, 200.0f);
    EXPECT_FLOAT_EQ(Rotation.w, 0.9f);

    // Without an animation the translation must be cleared, not left at the 50 and 200 of the call
    // before.
    m_Pawn.PawnHAnim = nullptr;
    Instance.ExportAccumulatedMotion(Translation, Rotation);
    EXPECT_FLOAT_EQ(Translation.x, 0.0f);
    EXPECT_FLOAT_EQ(Translation.z, 0.0f);
    // The mesh is a local and the pawn outlives it, so the pawn has to let go of it before the
    // test ends.
    m_Pawn.Mesh = nullptr;
    Instance.Pawn = nullptr;
}

}  // namespace

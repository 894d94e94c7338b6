// The engine's random generators and the CQorRand object.
#include <gtest/gtest.h>

#include <random>

#include "engine/MathUtil.h"
#include "engine/QorRand.h"

namespace {

// 5489 is also the default seed of std::mt19937. The reference drops one output because the
// literal check above has already taken the first draw, so both sequences stand at draw 1 when the
// loop starts.
TEST(EngineRandom, FollowsTheReferenceMersenneTwisterShiftedToThirtyOneBits) {
    QorSRand(5489);
    QorRandSetList(0);
    EXPECT_EQ(QorRand(), 1749605806u);
    std::mt19937 reference(5489);
    reference();
    for (int i = 1; i < 2000; ++i) ASSERT_EQ(QorRand(), reference() >> 1) << "draw " << i;
}

TEST(EngineRandom, UnseededGeneratorBehavesAsSeededWithTheDefault) {
    // The generators as the program starts them: never seeded, the first list current.
    QorRandom[0] = QorRandom[1] = s_qor_random{};
    QorRandSetList(0);
    EXPECT_EQ(QorRand(), 1749605806u);
}

TEST(EngineRandom, RegeneratesAtTheFirstDrawAndAgainAtThe625th) {
    QorSRand(1);
    QorRandSetList(0);
    QorRand();  // seeding leaves one number "left": the first draw regenerates
    EXPECT_EQ(QorRandomPtr->left, 624);
    EXPECT_EQ(QorRandomPtr->next, QorRandomPtr->state + 1);
    // left counts the number just drawn as well, so after 623 further draws it is 624 - 623 = 1
    // while next already points one past the last state word. A value of 1 therefore means that
    // nothing unread remains.
    for (int i = 0; i < 623; ++i) QorRand();
    EXPECT_EQ(QorRandomPtr->left, 1);
    EXPECT_EQ(QorRandomPtr->next, QorRandomPtr->state + 624);
    QorRand();  // the 625th draw regenerates
    EXPECT_EQ(QorRandomPtr->left, 624);
    EXPECT_EQ(QorRandomPtr->next, QorRandomPtr->state + 1);
}

TEST(EngineRandom, SecondListLeavesTheFirstSequenceUnchanged) {
    QorSRand(42);
    QorRandSetList(0);
    uint32_t a1 = QorRand();
    // QorRandSetList returns the index that was current before the call, hence 0 here and 1 on the
    // way back.
    EXPECT_EQ(QorRandSetList(1), 0);
    QorRand();
    QorRand();
    EXPECT_EQ(QorRandSetList(0), 1);
    uint32_t a2 = QorRand();

    // Reseeding replays the first list without the detour, so a2 must be its second number
    // although two draws from the other list came between.
    QorSRand(42);
    QorRandSetList(0);
    EXPECT_EQ(QorRand(), a1);
    EXPECT_EQ(QorRand(), a2);
}

TEST(EngineRandom, ListIndexOtherThanZeroOrOneIsFatal) {
    EXPECT_DEATH(QorRandSetList(2), "QorRandSetList: Invalid list 2");
    EXPECT_DEATH(QorRandSetList(-1), "Invalid list -1");
}

TEST(ObjectRandom, SeedingAnObjectLeavesTheEngineGeneratorsAloneAndTheReverse) {
    QorSRand(7);
    QorRandSetList(0);
    CQorRand r;
    r.SetSeed(7);
    r.SetList(0);
    uint32_t first = r.Rand();
    EXPECT_EQ(QorRand(), first);
    // Reseeds the engine only: r goes on with its second number for seed 7. The fresh object below
    // then shows that seed 7 still starts with the same number.
    QorSRand(99);
    EXPECT_NE(r.Rand(), QorRand());

    CQorRand fresh;
    fresh.SetSeed(7);
    fresh.SetList(0);
    EXPECT_EQ(fresh.Rand(), first);
}

TEST(ObjectRandom, UsableBeforeItIsGivenAListOrASeed) {
    CQorRand r;
    EXPECT_EQ(r.Rand(), 1749605806u);
}

TEST(ObjectRandom, DrawingWhileLockedIsFatal) {
    CQorRand r;
    r.Locked = 1;
    EXPECT_DEATH(r.Rand(), "Assertion Failure: \"!Locked\"\n  File: QorRand");
}

TEST(ObjectRandom, ListIndexOtherThanZeroOrOneIsFatal) {
    CQorRand r;
    EXPECT_DEATH(r.SetList(5), "Invalid list 5");
}

}  // namespace

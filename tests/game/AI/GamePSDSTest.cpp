// The player-skill tracker: failed attacks, the queue of the last 30, skill tiers and who is recorded.
#include "game/AI/Src/GamePSDS.h"

#include <gtest/gtest.h>

#include "game/GamePawn/GamePawn.h"

namespace {

// Slot 1 holds a human and slot 2 a computer player, which takes both bIsAIControlled and a
// controller that is not null. Slots 0 and 3 stay empty.
class PSDSTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Pawns[1] = &human;
        g_Pawns[2] = &computer;
        computer.bIsAIControlled = 1;
        computer.Controller = reinterpret_cast<AGameAIController*>(&computer);
    }
    void TearDown() override {
        for (AGamePawn*& slot : g_Pawns) slot = nullptr;
        computer.Controller = nullptr;
        // The scores live in the single instance, so it is dropped after each test and the next
        // one starts again from 200.
        delete PSDS::pInstance;
        PSDS::pInstance = nullptr;
    }
    PSDS& Tracker() { return *PSDS::GetInstance(); }

    AGamePawn human;
    AGamePawn computer;
};

TEST_F(PSDSTest, AFailedAttackRecordsAFifthOfItsPointsRounded) {
    EXPECT_EQ(Tracker().m_playerSkill[1].m_skill, 200);
    EXPECT_EQ(Tracker().GetPlayerSkillTier(1), 0);
    EXPECT_FALSE(Tracker().WasLastAttackSuccesful(1));
    Tracker().OnFailedAttack(1, 37);
    // 37 / 5 is 7.4 and gives 7; 38 / 5 is 7.6 and gives 8. The starting 200 is replaced by the
    // first record, not added to.
    EXPECT_EQ(Tracker().m_playerSkill[1].m_skill, 7);
    Tracker().Reset(1);
    Tracker().OnFailedAttack(1, 38);
    EXPECT_EQ(Tracker().m_playerSkill[1].m_skill, 8);
    EXPECT_FALSE(Tracker().WasLastAttackSuccesful(1));
    Tracker().AddAttack(1, 10, 1);
    EXPECT_TRUE(Tracker().WasLastAttackSuccesful(1));
}

TEST_F(PSDSTest, TheSkillIsTheSumOfTheLastThirty) {
    for (int i = 1; i <= 31; ++i) Tracker().AddAttack(1, i, 0);
    EXPECT_EQ(Tracker().m_playerSkill[1].AtttackQueue.Num(), 30);
    // 1 to 31 add up to 496. The thirty-first entry pushes out the oldest, the 1, which leaves
    // 495.
    EXPECT_EQ(Tracker().m_playerSkill[1].m_skill, 31 * 32 / 2 - 1);
}

TEST_F(PSDSTest, ComputerPlayersEmptySlotsAndBadSlotsAreNotRecorded) {
    Tracker().OnFailedAttack(2, 100);
    Tracker().OnFailedAttack(3, 100);
    // The slots just outside 0 to 3: recording does nothing, and the queries answer false and tier
    // 2.
    for (int slot : {-1, 4}) {
        Tracker().OnFailedAttack(slot, 100);
        Tracker().AddAttack(slot, 100, 1);
        EXPECT_FALSE(Tracker().WasLastAttackSuccesful(slot));
        EXPECT_EQ(Tracker().GetPlayerSkillTier(slot), 2);
    }
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(Tracker().m_playerSkill[slot].m_skill, 200) << slot;
    // A computer player without a controller counts as human.
    computer.Controller = nullptr;
    Tracker().OnFailedAttack(2, 100);
    EXPECT_EQ(Tracker().m_playerSkill[2].m_skill, 20);
}

TEST(PSDSTiers, RangesAndWhatLiesOutside) {
    PSDS::Init();
    // The ends of the ranges: 400 is still tier 0 and 401 is tier 1, 1600 is tier 3 and 1601 tier
    // 4, which lasts to 15000. 0 and 15001 lie in no range and get tier 2.
    const int skills[] = {400, 401, 1600, 1601, 15000, 0, 15001};
    const int tiers[] = {0, 1, 3, 4, 4, 2, 2};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(PSDS::CalculateSkillTier(skills[i]), tiers[i]) << skills[i];
}

}  // namespace

// The triggers player buffs send to a wrestler's animation state machine: the Irish-whip window's end
// and the damage count's limit.
#include <gtest/gtest.h>

#include "game/BuffManager/GameBuffsKinds.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"

namespace {

// From Idle, "IrishWhipTimeOut" leads to Whipped and "DamageCapReached" to Capped.
const char* kTriggersMachine =
    "machine: {StartingState: Idle}\n"
    "states: [{name: Idle}, {name: Whipped}, {name: Capped}]\n"
    "transitions:\n"
    "  - {from: Idle, to: Whipped, Priority: 1, triggers: [{class: UZQ_AnimFSMTrigger, name: IrishWhipTimeOut}]}\n"
    "  - {from: Idle, to: Capped, Priority: 1, triggers: [{class: UZQ_AnimFSMTrigger, name: DamageCapReached}]}\n";

class PlayerBuffTriggerTest : public AnimFSMTest {
protected:
    void SetUp() override {
        AnimFSMTest::SetUp();
        GamePawnStaticInit();
        Load(kTriggersMachine);
        m_Wrestler = Pawn(0);
    }
    void TearDown() override {
        m_Wrestler->FreePlayerBuffs();
        AnimFSMTest::TearDown();
    }
    std::string StateAfterTick() {
        m_Wrestler->AnimFSM->Tick(0.0f);
        return StateOf(m_Wrestler);
    }
    AGamePawn* m_Wrestler = nullptr;
};

TEST_F(PlayerBuffTriggerTest, AnIrishWhipWindowEndedByAHitStillSendsItsTimeOut) {
    m_Wrestler->AddBuff(new UGameIrishWhipTimer(nullptr, nullptr, nullptr));
    EXPECT_EQ(m_Wrestler->bInIrishWhipRun, 1);
    m_Wrestler->TickPlayerBuffs(1.0f);
    EXPECT_EQ(StateAfterTick(), "Idle");
    m_Wrestler->RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    m_Wrestler->TickPlayerBuffs(1.0f / 60.0f);
    EXPECT_EQ(m_Wrestler->CurrentBuffs.Num(), 0);
    EXPECT_EQ(m_Wrestler->bInIrishWhipRun, 0);
    EXPECT_EQ(StateAfterTick(), "Whipped");
}

TEST_F(PlayerBuffTriggerTest, TheDamageCountFiresItsTriggerAtTheLimit) {
    m_Wrestler->AddBuff(new UGameCountDamageOverTimeBuff(nullptr, nullptr, nullptr, nullptr, 1.0f, 5.0f));
    m_Wrestler->ReactInfo.DamageBody = 60;
    m_Wrestler->RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(StateAfterTick(), "Idle");
    m_Wrestler->ReactInfo.DamageBody = 40;
    m_Wrestler->RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(StateAfterTick(), "Capped");
}

}  // namespace

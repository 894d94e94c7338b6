// The holder base: events and trigger names reach the buffs in use only, the update frees a slot when
// its buff's cooldown ends, the reset, the change of owner and the count of active buffs.
#include "game/BuffManager/Holders/GameBuffHolderBase.h"

#include "tests/game/BuffManager/BuffFixture.h"

namespace {

// A probe that counts the events and trigger names it is given.
class CountingBuff final : public ProbeBase<BT_DOT> {
public:
    using ProbeBase::ProbeBase;
    void RecieveEvent(unsigned char Event, void* Data) override {
        ++Events;
        LastEvent = Event;
        GameActiveBuff::RecieveEvent(Event, Data);
    }
    void ProcessBuffTriggerName(FName) override { ++Names; }
    int Events = 0;
    int Names = 0;
    unsigned char LastEvent = 255;
};

using CountingHolder = GameBuffKindHolder<GameBuffHolder_MultiInstance<CountingBuff>, BT_DOT>;

class HolderBaseTest : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        m_Holder = Install<CountingHolder>(3);
    }
    CountingBuff* Buff(int32_t Slot) { return static_cast<CountingBuff*>(m_Holder->m_aoBuffList(Slot).m_pBuff); }
    CountingHolder* m_Holder = nullptr;
};

TEST_F(HolderBaseTest, AFreshHolderIsEnabledEmptyAndDoesNothing) {
    GameBuffOutgoingDamageHolder Fresh(&m_Pawn);
    EXPECT_EQ(Fresh.IsBuffTypeEnabled(), 1);
    EXPECT_EQ(Fresh.m_aoBuffList.Num(), 0);
    EXPECT_EQ(Fresh.GetNumActiveInstances(), 0);
    Fresh.UpdateHolder(1.0f);
    Fresh.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    Fresh.ProcessBuffTriggerName(FName("Go"));
    Fresh.ResetHolder();
    EXPECT_EQ(Fresh.m_aoBuffList.Num(), 0);
}

TEST_F(HolderBaseTest, EventsAndNamesReachTheBuffsInUseWhateverTheirStatus) {
    m_Holder->m_aoBuffList(0).m_bInUse = 1;
    Buff(0)->m_eStatus = BuffStatus_CoolingDown;
    Buff(1)->m_eStatus = BuffStatus_Active;  // active, but its slot is free
    m_Holder->m_aoBuffList(2).m_bInUse = 1;
    m_Holder->RecieveBuffEvent(BuffEvent_CAGE_SHAKE, nullptr);
    m_Holder->ProcessBuffTriggerName(FName("Go"));
    EXPECT_EQ(Buff(0)->Events, 1);
    EXPECT_EQ(Buff(0)->LastEvent, BuffEvent_CAGE_SHAKE);
    EXPECT_EQ(Buff(1)->Events, 0);
    EXPECT_EQ(Buff(2)->Events, 1);
    EXPECT_EQ(Buff(0)->Names + Buff(1)->Names + Buff(2)->Names, 2);
}

TEST_F(HolderBaseTest, TheUpdateFreesASlotOnlyWhenItsBuffsCooldownEnds) {
    // Slot 0: in use, cooling with 0.5 s left; slot 1: in use, inactive; slot 2: free, cooling.
    for (int32_t s : {0, 1}) m_Holder->m_aoBuffList(s).m_bInUse = 1;
    Buff(0)->StartCoolDown(0.5f);
    Buff(2)->StartCoolDown(0.5f);
    for (int i = 0; i < 5; ++i) m_Holder->UpdateHolder(0.25f);
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 0);
    EXPECT_EQ(Buff(0)->GetStatus(), BuffStatus_Inactive);
    EXPECT_EQ(m_Holder->m_aoBuffList(1).m_bInUse, 1);
    EXPECT_EQ(Buff(2)->GetStatus(), BuffStatus_CoolingDown);  // nobody counts a free slot down
    EXPECT_EQ(Buff(2)->GetTimeLeftInCooldown(), 0.5f);
}

TEST_F(HolderBaseTest, ResetFreesEverySlotAndEndsEveryBuffWithoutCooldown) {
    auto Record = MakeRecord(BT_DOT, 600, true, 5);
    ASSERT_EQ(m_Holder->AttachBuff(Record.get()), 1);
    Buff(1)->StartCoolDown(2.0f);
    m_Holder->m_aoBuffList(2).m_bInUse = 1;
    m_Holder->ResetHolder();
    for (int32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(m_Holder->m_aoBuffList(s).m_bInUse, 0) << s;
        EXPECT_EQ(Buff(s)->GetStatus(), BuffStatus_Inactive) << s;
        EXPECT_EQ(Buff(s)->GetTimeLeftInCooldown(), 0.0f) << s;
    }
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0", "remove 0"}));
}

TEST_F(HolderBaseTest, ANewOwnerEndsTheBuffsForTheOldOneAndKeepsTheSlots) {
    auto Record = MakeRecord(BT_DOT);
    m_Holder->AttachBuff(Record.get());
    m_Holder->SetOwner(&m_Pawn);  // the same owner: nothing
    EXPECT_EQ(Buff(0)->GetStatus(), BuffStatus_Active);
    m_Holder->SetOwner(&m_Other);
    EXPECT_EQ(Buff(0)->RemovedFor, &m_Pawn);
    EXPECT_EQ(Buff(0)->GetStatus(), BuffStatus_Inactive);
    for (int32_t s = 0; s < 3; ++s) EXPECT_EQ(Buff(s)->m_pPawn, &m_Other) << s;
    EXPECT_EQ(m_Holder->m_pOwner, &m_Other);
    // The hand-back went to the old pawn's holder, which is this one: the slot was freed there.
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 0);
}

TEST_F(HolderBaseTest, OnlyActiveBuffsInUsedSlotsAreCounted) {
    m_Holder->m_aoBuffList(0).m_bInUse = 1;
    Buff(0)->m_eStatus = BuffStatus_Active;
    Buff(1)->m_eStatus = BuffStatus_Active;  // free slot
    m_Holder->m_aoBuffList(2).m_bInUse = 1;
    Buff(2)->m_eStatus = BuffStatus_CoolingDown;
    EXPECT_EQ(m_Holder->GetNumActiveInstances(), 1);
}

TEST_F(HolderBaseTest, ADisabledHolderRefusesStartsButKeepsEndingItsBuffs) {
    auto Record = MakeRecord(BT_DOT, 30);
    m_Holder->AttachBuff(Record.get());
    m_Holder->m_bEnabled = 0;
    EXPECT_EQ(m_Holder->AttachBuff(Record.get()), 0);
    EXPECT_EQ(m_Holder->ReserveBuff(), nullptr);
    for (int i = 0; i < 3; ++i) m_Holder->UpdateHolder(0.25f);
    EXPECT_EQ(Buff(0)->GetStatus(), BuffStatus_Inactive);
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 0);
}

}  // namespace

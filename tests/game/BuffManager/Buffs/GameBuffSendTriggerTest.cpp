// The send-trigger buff and its holder: validation, firing in parallel and in sequence, the end, and
// the holder's checks.
#include "tests/game/BuffManager/SendTrigger/SendTriggerFixture.h"

class SendTriggerBuffTest : public SendTriggerTest {
protected:
    // Builds a record from send triggers in the order given, which matters when Sequential is set.
    // Lifetime is 600 and not time based by default, so these buffs end through what they send.
    std::unique_ptr<UGameBuffSendTriggerParams> Record(std::vector<UGameSendTrigger*> Triggers, bool Sequential = false,
                                                        int32_t Lifetime = 600, bool TimeBased = false) {
        auto R = MakeMiniGameRecord<UGameBuffSendTriggerParams>(BT_SEND_TRIGGER, Lifetime, TimeBased);
        // Placement new on the array appends one element. What is created is the pointer, not a
        // send trigger, so a null in the list becomes a null element of the record.
        for (UGameSendTrigger* T : Triggers) new (R->TriggerToSend) UGameSendTrigger*(T);
        R->Sequential = Sequential ? 1 : 0;
        return R;
    }
    GameBuffHolderBase* Holder() { return m_Manager->GetBuffHolderByType(m_P[0], BT_SEND_TRIGGER); }
};

// Start still returns 1 for a refused record, since the holder has attached it; only the active
// count of 0 shows that the buff turned itself off. The captured text is compared whole, so a
// further report would fail the case too.
TEST_F(SendTriggerBuffTest, RefusedRecordsAttachButStartNothing) {
    struct Case {
        const char* What;
        std::vector<UGameSendTrigger*> Triggers;
        // Empty where the buff gives only the closing message. In the third case "element 1"
        // counts from zero and means the second send trigger; in the last, one good reason does
        // not make up for the unusable one.
        const char* Message;  // before the closing one
    };
    const Case Cases[] = {
        {"no send triggers", {}, "GameBuffSendTrigger: Trigger to send not set. Please Add at least one TriggerToSend"},
        {"only null send triggers", {nullptr}, "GameBuffSendTrigger: Trigger to send not set. Please Add at least one TriggerToSend"},
        {"neither name nor event",
         {Trigger("GoNow", {Time(1.0f, 0)}), Trigger(nullptr, {Time(1.0f, 0)})},
         "GameBuffSendTrigger: TriggerToSendName and TriggerToSendObj not set in element 1. Deactivating Send Trigger Buff"},
        {"no reasons", {Trigger("GoNow", {})}, ""},
        {"only null reasons", {Trigger("GoNow", {nullptr, nullptr})},
         "GameBuffSendTrigger: Trigger to send not set. Please Add at least one Reason"},
        {"a reason record of no usable kind", {Trigger("GoNow", {Time(1.0f, 0), PlainReason()})}, ""},
    };
    for (const Case& C : Cases) {
        auto R = Record(C.Triggers);
        ReportCapture Capture;
        EXPECT_EQ(Start(R.get(), m_P[0]), 1) << C.What;
        EXPECT_EQ(Capture.Text(), std::string(C.Message) +
                                      "GameBuffSendTrigger: Error found within setup of buff params. Deactivating Send "
                                      "Trigger Buff\n")
            << C.What;
        EXPECT_EQ(Active(BT_SEND_TRIGGER, m_P[0]), 0) << C.What;
    }
    // Three updates are more than the reasons with a time of 1 would need to fire.
    Run(3);
    EXPECT_EQ(SentList(m_P[0]), "");
    // Nothing was reserved for them.
    EXPECT_EQ(GameSendTriggerPool::GetInstance()->m_aoSendTriggerList.Num(), 0);
}

// In parallel both reasons count from the start and are due on update 2, but the successor of a
// send trigger that has just fired is looked at only on the next update, 3. In sequence the second
// starts counting when the first is done, so 2 + 2 gives 4.
TEST_F(SendTriggerBuffTest, InParallelAFiredSendTriggersSuccessorWaitsAnUpdateInSequenceItStartsCountingLate) {
    struct Case {
        bool Sequential;
        int Now, Later;  // the updates on which "GoNow" and "GoLater" are sent; the buff ends with the later
    };
    for (const Case& C : {Case{false, 2, 3}, Case{true, 2, 4}}) {
        // Flags from the first case would otherwise still be set and read as sent on update 1.
        ClearTriggers();
        auto R = Record({Trigger("GoNow", {Time(2.0f, 0)}), Trigger("GoLater", {Time(2.0f, 0)})}, C.Sequential);
        ASSERT_EQ(Start(R.get(), m_P[0]), 1);
        ASSERT_EQ(Active(BT_SEND_TRIGGER, m_P[0]), 1);
        int Now = 0, Later = 0, Ended = 0;
        for (int u = 1; u <= 6; ++u) {
            Run(1);
            // The test for 0 keeps the first update on which the trigger is seen; later passes
            // must not overwrite it.
            if (!Now && Sent(m_P[0], "GoNow")) Now = u;
            if (!Later && Sent(m_P[0], "GoLater")) Later = u;
            if (!Ended && Active(BT_SEND_TRIGGER, m_P[0]) == 0) Ended = u;
        }
        EXPECT_EQ(Now, C.Now) << C.Sequential;
        EXPECT_EQ(Later, C.Later) << C.Sequential;
        EXPECT_EQ(Ended, C.Later) << C.Sequential;
        // Only the wrestler who carries the buff receives the trigger.
        EXPECT_FALSE(Sent(m_P[1], "GoNow"));
    }
}

// A name and an event are independent: each that is set gives one report line when the send
// trigger fires, and a missing one is left out without an error.
TEST_F(SendTriggerBuffTest, AFiringSendTriggerReportsWhatItSends) {
    struct Case {
        const char* What;
        const char* Name;
        const char* Event;
        int TriggerLines, EventLines;
    };
    const Case Cases[] = {
        {"name and event", "GoNow", "Boom", 1, 1},
        {"only an event", nullptr, "Boom", 0, 1},
        {"only a name", "GoNow", nullptr, 1, 0},
    };
    for (const Case& C : Cases) {
        auto R = Record({Trigger(C.Name, {Time(1.0f, 0)}, C.Event)});
        ReportCapture Capture;
        ASSERT_EQ(Start(R.get(), m_P[0]), 1) << C.What;
        EXPECT_EQ(Capture.Text(), "GameBuffSendTrigger: Buff Added") << C.What;
        // Drops the line from the start, so the counts below cover only the update that fires and
        // ends the buff.
        Capture.Clear();
        Run(1);
        EXPECT_EQ(Occurrences(Capture.Text(), "GameBuffSendTrigger: Trigger Sent:"), C.TriggerLines) << C.What;
        EXPECT_EQ(Occurrences(Capture.Text(), "GameBuffSendTrigger: Scene Event Sent:"), C.EventLines) << C.What;
        EXPECT_EQ(Occurrences(Capture.Text(), "ERROR"), 0) << C.What;
        EXPECT_NE(Capture.Text().find("GameBuffSendTrigger: Buff Removed"), std::string::npos) << C.What;
    }
}

// Either reason is enough by itself. The time reason fires on the first update, that ends the
// buff, and the end in turn satisfies the reason that watches for it. The two report texts differ,
// so neither count includes the other.
TEST_F(SendTriggerBuffTest, AnOrReasonBesideAnActiveBuffReasonSendsTheTriggerTwiceOnThatUpdate) {
    auto R = Record({Trigger("GoNow", {Time(1.0f, 0), BuffStatusReason(1)})});
    ASSERT_EQ(Start(R.get(), m_P[0]), 1);
    ReportCapture Capture;
    Run(1);
    EXPECT_EQ(Occurrences(Capture.Text(), "GameBuffSendTrigger: Trigger Sent:"), 1);
    EXPECT_EQ(Occurrences(Capture.Text(), "GameBuffSendTrigger: GameReasonBuff: Trigger Sent:"), 1);
    EXPECT_TRUE(Sent(m_P[0], "GoNow"));
}

// With 6 ticks of life against times of 50, no time reason gets to fire. The end of the buff then
// sends GoNow through its buff reason, while GoLater, which has only a time, is dropped.
TEST_F(SendTriggerBuffTest, AnEndBeforeAnythingFiredLetsOnlyActiveBuffReasonsSend) {
    // Time based, 6 ticks: the lifetime runs out long before either fires.
    auto R = Record({Trigger("GoNow", {Time(50.0f, 0), BuffStatusReason(1)}), Trigger("GoLater", {Time(50.0f, 0)})},
                    false, 6, true);
    ASSERT_EQ(Start(R.get(), m_P[0]), 1);
    int Updates = 0;
    // The limit of 20 stops the loop if the buff never ends; the check after it allows at most 8
    // updates.
    while (Active(BT_SEND_TRIGGER, m_P[0]) == 1 && Updates < 20) {
        EXPECT_EQ(SentList(m_P[0]), "");
        Run(1);
        ++Updates;
    }
    EXPECT_LE(Updates, 8);
    EXPECT_EQ(Active(BT_SEND_TRIGGER, m_P[0]), 0);
    EXPECT_EQ(SentList(m_P[0]), "GoNow");
    // The buff object stays in its slot after the end, so its emptied list can still be read.
    auto* Buff = BuffOf<GameBuffSendTrigger>(BT_SEND_TRIGGER, m_P[0]);
    EXPECT_EQ(Buff->m_stiSendTriggers.Num(), 0);
    // Every send trigger went back to the pool.
    GameSendTriggerPool& Pool = *GameSendTriggerPool::GetInstance();
    EXPECT_EQ(Pool.m_aoSendTriggerList.Num(), 2);
}

// A disabled kind gives a start count of 0, unlike a refused record, which still counts as
// attached. Once enabled again, ten starts with no update in between fill the ten slots of the
// holder.
TEST_F(SendTriggerBuffTest, TheHolderAttachesNothingForADisabledKindAndTenBuffsRunAtOnce) {
    auto R = Record({Trigger("GoNow", {Time(3.0f, 0)})});
    m_Manager->EnableBuffType(BT_SEND_TRIGGER, 0, m_P[0]);
    EXPECT_EQ(Start(R.get(), m_P[0]), 0);
    EXPECT_EQ(Holder()->ReserveBuff(), nullptr);
    Run(4);
    EXPECT_EQ(SentList(m_P[0]), "");
    m_Manager->EnableBuffType(BT_SEND_TRIGGER, 1, m_P[0]);
    EXPECT_EQ(Holder()->GetBuffType(), BT_SEND_TRIGGER);
    EXPECT_EQ(Holder()->m_aoBuffList.Num(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Start(R.get(), m_P[0]), 1);
    EXPECT_EQ(Active(BT_SEND_TRIGGER, m_P[0]), 10);
}

// Each EXPECT_DEATH runs in a child process, so the holders and records stay usable for the next
// one. The texts are regular expressions, hence the escaped parentheses.
TEST_F(SendTriggerBuffTest, BrokenContractsStopTheGame) {
    auto R = Record({Trigger("GoNow", {Time(3.0f, 0)})});
    auto Other = MakeMiniGameRecord<UGameBuffParametersBase>(BT_TAUNT);
    GameBuffHolderBase* H = Holder();
    EXPECT_DEATH(H->AttachBuff(nullptr), "Assertion Failure: \"pParams\"");
    EXPECT_DEATH(H->AttachBuff(Other.get()), "Assertion Failure: \"pParams->BuffType == GetBuffType\\(\\)\"");
    auto* Buff = BuffOf<GameBuffSendTrigger>(BT_SEND_TRIGGER, m_P[0]);
    EXPECT_DEATH(Buff->Init(*Other), "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");

    // A holder whose pool was never made, and one with a slot without a buff.
    GameBuffSendTriggerHolder Unallocated(m_P[0]);
    EXPECT_DEATH(Unallocated.AttachBuff(R.get()), "Assertion Failure: \"m_aoBuffList.Num\\(\\) > 0\"");
    EXPECT_DEATH(Unallocated.ReserveBuff(), "Assertion Failure: \"m_aoBuffList.Num\\(\\) > 0\"");
    GameBuffSendTriggerHolder Holed(m_P[0]);
    Holed.AllocateBuffPool(2);
    // A zeroed slot has a null m_pBuff. It comes third, after two free slots with buffs, and both
    // calls still stop on it.
    Holed.m_aoBuffList.AddZeroed(1, sizeof(GameBuffSlot));
    EXPECT_DEATH(Holed.AttachBuff(R.get()), "Assertion Failure: \"pBuff\"");
    EXPECT_DEATH(Holed.ReserveBuff(), "Assertion Failure: \"pBuff\"");
    // The empty slot is taken out again before Holed is destroyed at the end of the scope, which
    // leaves just the two slots that AllocateBuffPool made.
    Holed.m_aoBuffList.Remove(2);
}

// Send triggers: how their reasons combine, the order they are updated in, their end, and their pool.
#include "game/BuffManager/SendTrigger/GameSendTriggerInterface.h"
#include "tests/game/BuffManager/SendTrigger/SendTriggerFixture.h"

class SendTriggerInterfaceTest : public SendTriggerTest {
protected:
    // A send trigger of wrestler 0 from the record.
    GameSendTriggerInterface* Make(UGameSendTrigger* Record) {
        GameSendTriggerInterface* S = GameSendTriggerPool::GetInstance()->ReserveSendTrigger();
        S->Init(0, Record);
        return S;
    }
    // The update on which the send trigger fires (1 for the first), 0 when it does not within Limit.
    static int FiresOn(GameSendTriggerInterface* S, int Limit = 6) {
        for (int u = 1; u <= Limit; ++u)
            if (S->Tick(1.0f / 60.0f)) return u;
        return 0;
    }
};

TEST_F(SendTriggerInterfaceTest, OrReasonsFireAloneAndAndReasonsTogether) {
    struct Case {
        const char* What;
        std::vector<UGameReasonBase*> Reasons;
        int Fires;
    };
    const Case Cases[] = {
        {"no reasons", {}, 0},
        {"an or-reason satisfied at its start", {BuffStatusReason(0)}, 1},
        {"two and-reasons, the later one decides", {Time(2.0f, 0, kReasonAnd), Time(4.0f, 0, kReasonAnd)}, 4},
        {"an and-reason beside an unmet or-reason", {Time(9.0f, 0, kReasonOr), Time(2.0f, 0, kReasonAnd)}, 2},
        {"the first or-reason to hold", {Time(5.0f, 0), Time(3.0f, 0)}, 3},
        {"a reason of neither kind never counts", {Time(1.0f, 0, 2)}, 0},
        {"a null reason record is left out", {nullptr, Time(2.0f, 0)}, 2},
    };
    for (const Case& C : Cases) {
        GameSendTriggerInterface* S = Make(Trigger("GoNow", C.Reasons));
        EXPECT_EQ(FiresOn(S), C.Fires) << C.What;
    }
    // A null record leaves a send trigger that never fires.
    GameSendTriggerInterface* Empty = Make(nullptr);
    EXPECT_EQ(FiresOn(Empty), 0);
    EXPECT_EQ(Empty->GetTriggerToSendName().Index, 0);
}

TEST_F(SendTriggerInterfaceTest, ReasonsAfterTheOneThatFiresAreNotUpdatedAndSatisfiedOnesStayAsTheyAre) {
    GameSendTriggerInterface* S = Make(Trigger("GoNow", {Time(2.0f, 0), Time(5.0f, 0), Time(1.0f, 0, kReasonAnd)}));
    EXPECT_EQ(S->m_nNumANDReasons, 1);
    EXPECT_EQ(S->m_nNumReasonsToBeProcessed, 3);
    auto* Late = static_cast<GameTimeReason*>(S->m_Reasons(1));
    auto* And = static_cast<GameTimeReason*>(S->m_Reasons(2));
    // First update: the and-reason (the only one) fires it; all three were updated.
    EXPECT_EQ(S->Tick(1.0f / 60.0f), 1);
    EXPECT_EQ(Late->m_fTime, 4.0f);
    EXPECT_EQ(And->m_fTime, 0.0f);
    // Second update: the first or-reason holds; the reason after it is not updated, the satisfied
    // and-reason is not updated again.
    EXPECT_EQ(S->Tick(1.0f / 60.0f), 1);
    EXPECT_EQ(Late->m_fTime, 4.0f);
    EXPECT_EQ(And->m_fTime, 0.0f);
}

TEST_F(SendTriggerInterfaceTest, ShutdownTellsEveryReasonTheTriggerNameAndHandsThemBack) {
    UGameSendTrigger* Record = Trigger("GoNow", {Time(9.0f, 0), BuffStatusReason(1)}, "Boom");
    GameSendTriggerInterface* S = Make(Record);
    EXPECT_EQ(S->m_SceneEventName, FName("Boom"));
    GameBaseReason* BuffReason = S->m_Reasons(1);
    EXPECT_EQ(FiresOn(S, 3), 0);
    ReportCapture Capture;
    S->Shutdown();  // never fired: the status-1 buff reason still sends
    EXPECT_TRUE(Sent(m_P[0], "GoNow"));
    EXPECT_NE(Capture.Text().find("GameBuffSendTrigger: GameReasonBuff: Trigger Sent:"), std::string::npos);
    EXPECT_EQ(S->m_Reasons.Num(), 0);
    EXPECT_EQ(S->m_eStatus, STStatus_Inactive);
    GameReasonPool& Pool = *GameReasonPool::GetInstance();
    ASSERT_EQ(Pool.m_aoBuffReasonList.Num(), 1);
    EXPECT_EQ(Pool.m_aoBuffReasonList(0).m_pReason, BuffReason);
    EXPECT_EQ(Pool.ReleaseReason(BuffReason), 1);
}

TEST_F(SendTriggerInterfaceTest, TheTriggerObjectsNameComesBeforeTheTriggerName) {
    UGameSendTrigger* Record = Trigger("GoNow", {Time(1.0f, 0)});
    EXPECT_EQ(GameSendTriggerInterface::GetTriggerName(Record), FName("GoNow"));
    UZQ_AnimFSMTrigger Object;
    Object.InternalName = FName("GoLater");
    Record->TriggerToSendObj = &Object;
    EXPECT_EQ(GameSendTriggerInterface::GetTriggerName(Record), FName("GoLater"));
    EXPECT_EQ(Make(Record)->GetTriggerToSendName(), FName("GoLater"));
    Object.CleanUp();
}

TEST_F(SendTriggerInterfaceTest, ThePoolMakesAFreshSendTriggerEveryTimeAndFindsItsOwnOnRelease) {
    GameSendTriggerPool& Pool = *GameSendTriggerPool::GetInstance();
    GameSendTriggerInterface* First = Pool.ReserveSendTrigger();
    EXPECT_NE(Pool.ReserveSendTrigger(), First);
    EXPECT_EQ(Pool.m_aoSendTriggerList.Num(), 2);
    EXPECT_EQ(Pool.ReleaseSendTrigger(First), 1);
    GameSendTriggerInterface Stranger;
    EXPECT_EQ(Pool.ReleaseSendTrigger(&Stranger), 0);
    EXPECT_EQ(Pool.m_aoSendTriggerList.Num(), 2);
}

TEST_F(SendTriggerInterfaceTest, AReasonRecordOfNoKnownKindStopsTheGame) {
    UGameSendTrigger* Record = Trigger("GoNow", {Time(1.0f, 0), PlainReason()});
    GameSendTriggerInterface* S = GameSendTriggerPool::GetInstance()->ReserveSendTrigger();
    EXPECT_DEATH(S->Init(0, Record), "Invalid Reason Type\\.(.|\n)*Assertion Failure: \"0\"");
}

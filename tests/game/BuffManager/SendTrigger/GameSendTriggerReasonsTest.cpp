// The send-trigger reasons: buff, damage, state-change and time reasons, and their pool.
#include "game/BuffManager/SendTrigger/GameSendTriggerReasons.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "tests/game/BuffManager/SendTrigger/SendTriggerFixture.h"

class ReasonTest : public SendTriggerTest {
protected:
    void SetUp() override {
        SendTriggerTest::SetUp();
        for (AGamePawn* P : m_P) P->StatTracker = new UGamePawnStatTracker(P);
    }
    // Updates a reason as its send trigger does: only while it is not satisfied. Returns the update on
    // which it became satisfied (1 for the first), or 0 when it never did within Limit updates.
    static int UpdatesToSatisfy(GameBaseReason& R, int Limit, float Delta = 1.0f / 60.0f) {
        for (int u = 1; u <= Limit; ++u) {
            if (!R.IsSatisfied()) R.Tick(Delta);
            if (R.IsSatisfied()) return u;
        }
        return 0;
    }
    GameReasonPool& Pool() { return *GameReasonPool::GetInstance(); }
};

TEST_F(ReasonTest, ADamageReasonCountsTheAbsoluteChangeOfItsCounterSinceItStarted) {
    UGamePawnStatTracker& Stats = *m_P[0]->StatTracker;
    // 30 damage taken, as two hits of 20 to different parts.
    GameDamageReason* R = Pool().ReserveDamageReason();
    R->Init(0, Damage(30, 0, 0));
    EXPECT_EQ(UpdatesToSatisfy(*R, 3), 0);
    Stats.TotalDamageTakenBody += 20;
    R->Tick(1.0f / 60.0f);
    EXPECT_EQ(R->IsSatisfied(), 0);
    EXPECT_EQ(R->m_nDamageValue, 10);
    Stats.TotalDamageTakenHead += 20;
    ReportCapture Capture;
    R->Tick(1.0f / 60.0f);
    EXPECT_EQ(R->IsSatisfied(), 1);
    EXPECT_EQ(Capture.Text(), "GameBuffSendTrigger: GameReason: DAMAGE: Satisfied");

    // A counter that falls counts too; what happened before the start does not.
    Stats.TotalDamageTakenLegs = 500;
    GameDamageReason* Falling = Pool().ReserveDamageReason();
    Falling->Init(0, Damage(30, 0, 0));
    Stats.TotalDamageTakenLegs = 470;
    EXPECT_EQ(UpdatesToSatisfy(*Falling, 1), 1);
}

TEST_F(ReasonTest, EachDirectionAndTypeWatchesItsOwnSumOfTheStatTracker) {
    UGamePawnStatTracker& S = *m_P[0]->StatTracker;
    struct Case {
        uint8_t Direction, Type;
        int32_t* Field;  // one of the summed fields, raised by 5
        int32_t* Other;  // a field of another counter, raised by 50
    };
    const Case Cases[] = {
        {0, 0, &S.TotalDamageTakenArms, &S.TotalDamageDoneArms},  {0, 1, &S.m_nSubmissionsTaken, &S.m_nSubmissions},
        {1, 0, &S.TotalDamageDoneLegs, &S.TotalDamageTakenLegs},  {1, 1, &S.m_nAerialMoves, &S.m_nAerialMovesTaken},
    };
    for (const Case& C : Cases) {
        GameDamageReason* R = Pool().ReserveDamageReason();
        R->Init(0, Damage(5, C.Direction, C.Type));
        *C.Other += 50;
        EXPECT_EQ(UpdatesToSatisfy(*R, 2), 0) << int(C.Direction) << " " << int(C.Type);
        *C.Field += 5;
        EXPECT_EQ(UpdatesToSatisfy(*R, 1), 1) << int(C.Direction) << " " << int(C.Type);
    }
    // Outside 0 and 1 nothing is watched: never satisfied, even with nothing left to reach.
    GameDamageReason* None = Pool().ReserveDamageReason();
    None->Init(0, Damage(0, 2, 0));
    S.TotalDamageTakenBody += 100;
    EXPECT_EQ(UpdatesToSatisfy(*None, 5), 0);
    // A wrestler slot that is empty, or a wrestler without a stat tracker, reads as counters of 0.
    delete m_P[1]->StatTracker;
    m_P[1]->StatTracker = nullptr;
    for (int32_t Player : {1, 3}) {
        GameDamageReason* Absent = Pool().ReserveDamageReason();
        Absent->Init(Player, Damage(1, 0, 0));
        EXPECT_EQ(Absent->m_nDamage, 0) << Player;
        EXPECT_EQ(UpdatesToSatisfy(*Absent, 3), 0) << Player;
    }
    // An amount of 0 or less holds on the first update, even when nothing happened.
    for (int32_t Value : {0, -5}) {
        GameDamageReason* Zero = Pool().ReserveDamageReason();
        Zero->Init(0, Damage(Value, 1, 1));
        EXPECT_EQ(UpdatesToSatisfy(*Zero, 1), 1) << Value;
    }
}

TEST_F(ReasonTest, ATimeReasonCountsUpdatesOrSeconds) {
    struct Case {
        float Time;
        uint8_t Type;
        float Delta;
        int Update;  // the update that satisfies it, 0 for none within ten
    };
    const Case Cases[] = {
        {3.0f, 0, 0.5f, 3},  // one per update, whatever the frame time
        {0.5f, 1, 0.125f, 4},  // exactly 0.0 left on the fourth
        {0.0f, 2, 0.125f, 1},  // another type counts nothing: only a start at 0 holds
        {1.0f, 2, 0.125f, 0},
    };
    for (const Case& C : Cases) {
        GameTimeReason* R = Pool().ReserveTimeReason();
        R->Init(0, Time(C.Time, C.Type));
        EXPECT_EQ(UpdatesToSatisfy(*R, 10, C.Delta), C.Update) << C.Time << " type " << int(C.Type);
    }
}

TEST_F(ReasonTest, AStateChangeReasonMatchesEnterNamesAlwaysAndExitNamesOnTheStateJustEntered) {
    struct Case {
        const char* What;
        std::vector<const char*> Enter, Exit;
        bool Any;
        AnimFSMState *AtInit, *Then;
        int Update;  // the update that satisfies it (the second moves the wrestler to Then), 0 for none
    };
    AnimFSMState* A = &m_StateA;
    AnimFSMState* B = &m_StateB;
    const Case Cases[] = {
        {"enter list, already in the state", {"StateA"}, {}, false, A, A, 1},
        {"exit list B, A to B", {}, {"StateB"}, false, A, B, 2},
        {"exit list B, B to A", {}, {"StateB"}, false, B, A, 0},
        {"any change", {}, {}, true, A, B, 2},
        {"any change, no change", {}, {}, true, A, A, 0},
        {"no machine state names none", {}, {}, false, nullptr, nullptr, 0},
    };
    for (const Case& C : Cases) {
        Enter(m_P[0], C.AtInit);
        GameStateChangeReason* R = Pool().ReserveStateChangeReason();
        R->Init(0, States(C.Enter, C.Exit, C.Any));
        int Satisfied = 0;
        for (int u = 1; u <= 3 && !Satisfied; ++u) {
            if (u == 2) Enter(m_P[0], C.Then);
            R->Tick(1.0f / 60.0f);
            if (R->IsSatisfied()) Satisfied = u;
        }
        EXPECT_EQ(Satisfied, C.Update) << C.What;
        // Both lists always hold ten names, the unused ones empty.
        EXPECT_EQ(R->m_szOnEnterStates.Num(), kReasonStateNames) << C.What;
        EXPECT_EQ(R->m_szOnExitStates.Num(), kReasonStateNames) << C.What;
    }
}

TEST_F(ReasonTest, AStateRecordWithMoreThanTenNamesKeepsTheFirstTen) {
    std::vector<const char*> Names = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "StateA", "StateB"};
    Enter(m_P[0], &m_StateA);
    GameStateChangeReason* R = Pool().ReserveStateChangeReason();
    R->Init(0, States(Names, Names));
    EXPECT_EQ(R->m_szOnEnterStates.Num(), kReasonStateNames);
    EXPECT_EQ(R->m_szOnEnterStates(9), FName("S9"));
    EXPECT_EQ(UpdatesToSatisfy(*R, 3), 0);
}

TEST_F(ReasonTest, ABuffReasonHoldsAtOnceOrSendsItsTriggerWhenItsSendTriggerEnds) {
    // Status 0 holds at its start.
    {
        ReportCapture Capture;
        GameBuffReason* R = Pool().ReserveBuffReason();
        R->Init(0, BuffStatusReason(0));
        EXPECT_EQ(R->IsSatisfied(), 1);
        EXPECT_EQ(Capture.Text(), "GameBuffSendTrigger: GameReason: BUFF: Satisfied");
    }
    // Status 1 never holds while updated, and at the end sends the trigger to its wrestler.
    for (uint8_t Status : {uint8_t(1), uint8_t(2)}) {
        ClearTriggers();
        GameBuffReason* R = Pool().ReserveBuffReason();
        R->Init(1, BuffStatusReason(Status));
        EXPECT_EQ(UpdatesToSatisfy(*R, 5), 0);
        ReportCapture Capture;
        R->Shutdown(FName("GoNow"));
        if (Status == 1) {
            EXPECT_EQ(R->IsSatisfied(), 1);
            EXPECT_TRUE(Sent(m_P[1], "GoNow"));
            EXPECT_EQ(Capture.Text(),
                      "GameBuffSendTrigger: GameReason: BUFF: Satisfied"
                      "GameBuffSendTrigger: GameReasonBuff: Trigger Sent:");
        } else {
            EXPECT_EQ(R->IsSatisfied(), 0);
            EXPECT_EQ(Capture.Text(), "");
        }
        EXPECT_FALSE(Sent(m_P[0], "GoNow"));
    }
    // An empty wrestler slot at the end does nothing.
    GameBuffReason* Gone = Pool().ReserveBuffReason();
    Gone->Init(3, BuffStatusReason(1));
    ReportCapture Capture;
    Gone->Shutdown(FName("GoNow"));
    EXPECT_EQ(Gone->IsSatisfied(), 0);
    EXPECT_EQ(Capture.Text(), "");
}

TEST_F(ReasonTest, SizesAreTheMembersWidths) {
    GameBaseReason Base;
    EXPECT_EQ(Base.GetMySize(), 17);
    EXPECT_EQ(Pool().ReserveBuffReason()->GetMySize(), 21);
    EXPECT_EQ(Pool().ReserveDamageReason()->GetMySize(), 37);
    EXPECT_EQ(Pool().ReserveTimeReason()->GetMySize(), 22);
    GameStateChangeReason* R = Pool().ReserveStateChangeReason();
    EXPECT_EQ(R->GetMySize(), 37);
    R->Init(0, States({"StateA"}, {}));
    EXPECT_EQ(R->GetMySize(), 17 + 8 * 20 + 20);
    // Only a state-change reason with no names and no any-change flag is unusable.
    GameStateChangeReason* Bare = Pool().ReserveStateChangeReason();
    ReportCapture Capture;
    EXPECT_EQ(Bare->ValidateReason(), 0);
    EXPECT_EQ(Capture.Text(), "GameBuffSendTrigger: State Change ReasonTrigger has no States listed. Please Add at least one State");
    EXPECT_EQ(R->ValidateReason(), 1);
    EXPECT_EQ(Base.ValidateReason(), 1);
}

TEST_F(ReasonTest, ThePoolMakesAFreshReasonForEveryReservationAndFindsItsOwnOnRelease) {
    GameTimeReason* First = Pool().ReserveTimeReason();
    GameTimeReason* Second = Pool().ReserveTimeReason();
    EXPECT_NE(First, Second);
    EXPECT_EQ(Pool().m_aoTimeReasonList.Num(), 2);
    EXPECT_EQ(Pool().ReleaseReason(First), 1);
    EXPECT_NE(Pool().ReserveTimeReason(), First);  // a released reason is not handed out again
    EXPECT_EQ(Pool().m_aoTimeReasonList.Num(), 3);
    GameBaseReason Stranger;
    EXPECT_EQ(Pool().ReleaseReason(&Stranger), 0);
    EXPECT_EQ(Pool().ReleaseReason(nullptr), 0);
    EXPECT_EQ(GameReasonPool::GetInstance(), &Pool());
}

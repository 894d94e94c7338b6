// The submission game and its rope-break timer.
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/Main.h"
#include "tests/game/BuffManager/Buffs/MiniGameKindFixture.h"

// Plays the submission contest by writing button results into the two controllers, ticking the
// manager, and reading back the buff's player slots and the triggers sent to the state machine.
// The buff runs on the victim, m_P[0], against m_P[1], whose puppet link is set before the start.
// A press of 1 counts as right, 2 as a miss and 0 as none. A press value stays in the controller
// between frames, so Presses followed by Run(3) enters three buttons. A finished sequence is acted
// on one frame after its last button.
class SubmissionTest : public MiniGameKindTest {
protected:
    void SetUp() override {
        MiniGameKindTest::SetUp();
        m_Victim = m_P[0];
        m_Holder = m_P[1];
        m_Victim->OwningPuppetMaster = m_Holder;
        m_Holder->bIsPuppetMaster = 1;
        // Placement new on the engine's array appends an element; with the two lines above, the
        // link is there from both sides.
        new (m_Holder->PuppetSlavesList) AGamePawn*(m_Victim);
        // 6000 ticks are 100 s, so the lifetime stays out of the way unless a test shortens it.
        // MaxCount 2 means the holder has to finish two rounds.
        m_Record = MakeMiniGameRecord<UGameBuffSubmissionMiniGameParams>(BT_SUBMISSION_GAME, 6000);
        m_Record->MaxCount = 2;
        // A fixed seed deals the same sequences on each run.
        GameRand.SetSeed(99);
        HUD = InGameHUD();
    }
    void TearDown() override {
        // The winner sits on a singleton and would keep the buff from starting in the next test.
        UGameMatchManager::Singleton()->MatchWinner = nullptr;
        MiniGameKindTest::TearDown();
    }
    GameBuffSubmissionMiniGame* Buff() { return BuffOf<GameBuffSubmissionMiniGame>(BT_SUBMISSION_GAME, m_Victim); }
    GameBuffSimonSaysData& SlotOf(AGamePawn* P) { return Buff()->m_SimonSays.m_ValidPlayers[P->PlayerNumber]; }
    void Presses(int32_t Victim, int32_t Holder) {
        m_Controllers[m_Victim->PlayerNumber].SimonSaysButtonPressed = Victim;
        m_Controllers[m_Holder->PlayerNumber].SimonSaysButtonPressed = Holder;
    }
    bool Running() { return Active(BT_SUBMISSION_GAME, m_Victim) == 1; }

    AGamePawn* m_Victim = nullptr;
    AGamePawn* m_Holder = nullptr;
    std::unique_ptr<UGameBuffSubmissionMiniGameParams> m_Record;
};

TEST_F(SubmissionTest, StartDealsSequencesAndMarksTheVictim) {
    Start(m_Record.get(), m_Victim);
    ASSERT_TRUE(Running());
    EXPECT_EQ(m_Victim->bSubmissionVictim, 1);
    EXPECT_EQ(m_Victim->pAttemptedKiller, m_Holder);
    // The defaults: you against your opponent, four buttons, one more for the victim, three misses.
    EXPECT_EQ(SlotOf(m_Victim).m_Buttons.Num(), 5);
    EXPECT_EQ(SlotOf(m_Holder).m_Buttons.Num(), 4);
    EXPECT_EQ(SlotOf(m_Holder).m_iMissedMax, 3);
    EXPECT_FALSE(Buff()->m_oRopeBreak.m_bRopeBreakActive);
}

// With MaxCount 1 the first round is also the last. Frames 1 to 4 enter the holder's four buttons
// and the fifth ends the game.
TEST_F(SubmissionTest, HolderFinishingTheLastRoundMakesTheVictimSubmitInOneFrame) {
    m_Record->MaxCount = 1;
    Start(m_Record.get(), m_Victim);
    Presses(0, 1);
    Run(4);
    EXPECT_TRUE(Running());
    EXPECT_EQ(SentList(m_Victim), "");
    Run(1);
    EXPECT_FALSE(Running());
    // SentList follows the order of TriggerNames, so this shows which triggers were sent but not
    // in what order.
    EXPECT_EQ(SentList(m_Victim), "SubmissionMiniGameLost SubmissionMiniGameMissed SubmissionBreakUp");
    EXPECT_EQ(SentList(m_Holder), "SubmissionBreakUp");
    EXPECT_EQ(m_Victim->bSubmissionVictim, 0);
}

TEST_F(SubmissionTest, HolderWinningAnEarlierRoundRestartsEveryone) {
    Start(m_Record.get(), m_Victim);
    Presses(1, 0);
    Run(2);
    Presses(0, 1);
    Run(5);
    EXPECT_TRUE(Running());
    EXPECT_EQ(SentList(m_Victim), "SubmissionMiniGameMissed");
    EXPECT_EQ(Buff()->m_iCount, 1);
    EXPECT_EQ(SlotOf(m_Victim).m_iPlayerCorrect, 0);  // the victim's progress goes too
    EXPECT_EQ(SlotOf(m_Holder).m_iPlayerCorrect, 0);
    // The press is wiped with the round; left at 1, it would count as the first button of the next
    // one.
    EXPECT_EQ(m_Controllers[1].SimonSaysButtonPressed, 0);
}

// The holder may miss three times. Misses 1 and 2 raise its count and leave the victim's two right
// buttons alone; the third ends the game in the victim's favour.
TEST_F(SubmissionTest, HolderMissesRestartOnlyTheHolderAndTheLastOneFreesTheVictim) {
    Start(m_Record.get(), m_Victim);
    Presses(1, 0);
    Run(2);
    for (int Miss = 1; Miss <= 3; ++Miss) {
        Presses(0, 2);
        Run(1);
        if (Miss < 3) {
            EXPECT_TRUE(Running());
            EXPECT_EQ(SlotOf(m_Holder).m_iMissedCount, Miss);
            EXPECT_EQ(SlotOf(m_Holder).m_bMissPressed, false);
            EXPECT_EQ(SlotOf(m_Victim).m_iPlayerCorrect, 2);
        }
    }
    EXPECT_FALSE(Running());
    EXPECT_EQ(SentList(m_Victim), "SubmissionMiniGameWon SubmissionBreakUp");
}

TEST_F(SubmissionTest, VictimMissCostsOnlyItsOwnProgressAndFinishingFirstEscapes) {
    Start(m_Record.get(), m_Victim);
    Presses(1, 0);
    Run(3);
    Presses(2, 0);
    Run(1);
    EXPECT_TRUE(Running());
    EXPECT_EQ(SlotOf(m_Victim).m_iPlayerCorrect, 0);
    // The victim's misses are not counted, so they cannot lose it the game; the price is the three
    // buttons it had right.
    EXPECT_EQ(SlotOf(m_Victim).m_iMissedCount, 0);
    EXPECT_EQ(Buff()->m_iCount, 0);
    Presses(1, 0);
    // Five buttons from the start again, then the frame that acts on them.
    Run(6);
    EXPECT_FALSE(Running());
    EXPECT_EQ(SentList(m_Victim), "SubmissionMiniGameWon SubmissionBreakUp");
}

TEST_F(SubmissionTest, OnePlayerGameLeavesTheHolderOut) {
    m_Record->nPlayersPlayers = GameBuffSimonSaysType_1_Player;
    Start(m_Record.get(), m_Victim);
    EXPECT_EQ(SlotOf(m_Holder).m_pValidPlayer, nullptr);
    // Thirty frames of right presses would finish the holder's rounds many times over if it had a
    // slot in the game.
    Presses(0, 1);
    Run(30);
    EXPECT_TRUE(Running());
    EXPECT_EQ(SentList(m_Victim), "");
}

// Steps of 0.25 add up exactly in floating point: 20 of them give 5.0, which is not yet past the
// limit, and the 21st gives 5.25 and breaks the hold. Had the second begin event restarted the
// count, it would stand at 2.5 there.
TEST_F(SubmissionTest, RopeBreakCountsWholeSecondsUpAndBreaksOnceAfterTheLimit) {
    Start(m_Record.get(), m_Victim);
    m_Victim->RecieveBuffEvent(BuffEvent_ROPE_BREAK_BEGIN, nullptr);
    ASSERT_TRUE(Buff()->m_oRopeBreak.m_bRopeBreakActive);
    Run(10, 0.25f);
    m_Victim->RecieveBuffEvent(BuffEvent_ROPE_BREAK_BEGIN, nullptr);  // no restart
    Run(10, 0.25f);
    const MessagingWidget& Message = HUD.m_PlayerHUD[m_Holder->PlayerNumber].m_Messaging;
    EXPECT_STREQ(Message.m_Message.m_Text, "Rope Break: 5");
    EXPECT_EQ(Message.m_RenderColor, 0xFFFFFFFFu);
    EXPECT_TRUE(Running());
    EXPECT_FALSE(Sent(m_Victim, "SubmissionRopeBreak"));
    Run(1, 0.25f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(SentList(m_Victim), "SubmissionRopeBreak SubmissionBreakUp");
    EXPECT_EQ(SentList(m_Holder), "SubmissionRopeBreak SubmissionBreakUp");
    EXPECT_FALSE(Buff()->m_oRopeBreak.m_bRopeBreakActive);
    // Ending the count leaves its last message on the holder's panel.
    EXPECT_STREQ(Message.m_Message.m_Text, "Rope Break: 5");
}

TEST_F(SubmissionTest, LifetimeEndsItAndAWinnerAlreadyDeclaredStopsItBeforeItStarts) {
    m_Record->Lifetime = 60;
    Start(m_Record.get(), m_Victim);
    Run(59, 1.0f / 60.0f);
    EXPECT_TRUE(Running());
    // Two frames rather than one, so that rounding in the sum of 1/60 steps cannot leave the time
    // just short of 1 s.
    Run(2, 1.0f / 60.0f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(SentList(m_Victim), "SubmissionBreakUp");

    ClearTriggers();
    UGameMatchManager::Singleton()->MatchWinner = m_Holder;
    Start(m_Record.get(), m_Victim);
    EXPECT_FALSE(Running());
    EXPECT_EQ(m_Victim->bSubmissionVictim, 0);
    EXPECT_EQ(SentList(m_Victim), "");
}

TEST_F(SubmissionTest, EndingEventsStopIt) {
    for (EBuffEventType Event :
         {BuffEvent_PUPPET_BREAKUP, BuffEvent_PIN_SUCCEEDED, BuffEvent_CROSSWIRE_MATCH_WON, BuffEvent_ROPE_BREAK}) {
        Start(m_Record.get(), m_Victim);
        ASSERT_TRUE(Running());
        m_Victim->RecieveBuffEvent(Event, nullptr);
        EXPECT_FALSE(Running()) << "event " << int(Event);
    }
}

using SubmissionDeathTest = SubmissionTest;

// Each fatal call runs in a child process, so the test itself goes on afterwards. The expected
// text is a regular expression, which is why the brackets are escaped.
TEST_F(SubmissionDeathTest, RecordOfAnotherKindOrARopeBreakWithoutWrestlerIsFatal) {
    auto Other = MakeMiniGameRecord<UGameBuffCageShakeParams>(BT_CAGE_SHAKE);
    GameBuffSubmissionMiniGame Game(m_Victim);
    EXPECT_DEATH(Game.Init(*Other), "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");
    SubmissionRopeBreak Timer;
    EXPECT_EQ(Timer.m_fTimeLimit, 5.0f);
    EXPECT_DEATH(Timer.TickSubmissionRopeBreak(nullptr, 0.1f), "Assertion Failure: \"pPawn\"");
}

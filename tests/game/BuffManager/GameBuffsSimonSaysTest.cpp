// The older button-sequence game and the submission duel built on it.
#include <gtest/gtest.h>

#include "game/GameRand.h"
#include "tests/game/BuffManager/OldMiniGameFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

// The standard signal of each button value 0 to 3.
constexpr int kSignal[4] = {8, 7, 9, 6};

// Plays the button-sequence game between two slots, the buff owner's wrestler in slot 0 and its
// target in slot 1. Slot 0 is driven by writing input signals and slot 1 by the answer set on its
// controller. Used directly, a game goes through InitSimonSays, GenerateButtons, ticks and
// OnRemoveSimonSays in that order; the submission tests reach the same game through a buff on the
// pawn. A fixed seed makes the drawn sequences repeatable, and the global debug switch is reset
// around each test.
class OldSimonSaysTest : public OldMiniGameTest {
protected:
    void SetUp() override {
        OldMiniGameTest::SetUp();
        GameRand.SetSeed(77);
        g_SimonSaysX = 0;
        m_Pawn.AnimFSM = nullptr;  // the results are read from the buff, not from a machine
    }
    void TearDown() override {
        g_SimonSaysX = 0;
        OldMiniGameTest::TearDown();
    }
    // The human presses the signals of the given button values in one frame.
    void Hold(std::initializer_list<int> Values) {
        // The old signals are cleared first because nothing releases them after a tick: whatever
        // is set here stays down until the next call.
        for (int s : kSignal) m_Input->SignalArray[s] = 0;
        for (int v : Values) m_Input->SignalArray[kSignal[v]] = 1;
    }
};

TEST_F(OldSimonSaysTest, TheOwnersWrestlerGetsTheAdvantage) {
    for (int Advantage : {0, 1}) {
        UGameSimonSaysMiniGameInterface Game(3, Advantage);
        Game.InitSimonSays(&m_Parent);
        // The last argument picks the slot to fill, and 4 fills both.
        Game.GenerateButtons(&m_Parent, 4);
        EXPECT_EQ(Game.aValidPlayers[0].Buttons.Num(), 3 + Advantage);
        EXPECT_EQ(Game.aValidPlayers[1].Buttons.Num(), 3);
        EXPECT_EQ(HUD.m_PlayerHUD[1].m_SimonSaysGame.m_TotalButtons, 0);  // cleared; the adds draw nothing
        Game.OnRemoveSimonSays(&m_Parent);
    }
}

struct FrameCase {
    const char* Name;
    uint8_t First;  // the sequence's first entry
    int Correct;
    uint8_t Miss;
};
class SimonSaysFrameTest : public OldSimonSaysTest, public testing::WithParamInterface<FrameCase> {};

// Both signals are down in one frame and value 0 is tested before value 1. With 0 wanted, the
// wrong 1 comes last and the frame ends with no progress; with 1 wanted, the right input comes
// last and counts. The miss flag stays set in both cases, so a later right input does not clear
// it.
TEST_P(SimonSaysFrameTest, TheLastInputTestedDecidesTheFrame) {
    UGameSimonSaysMiniGameInterface Game(3, 0);
    Game.InitSimonSays(&m_Parent);
    Game.GenerateButtons(&m_Parent, 4);
    Game.aValidPlayers[0].Buttons(0) = GetParam().First;
    Hold({0, 1});
    Game.TickSimonSays(kFrameSeconds, &m_Parent);
    EXPECT_EQ(Game.aValidPlayers[0].nPlayerCorrect, GetParam().Correct);
    EXPECT_EQ(Game.aValidPlayers[0].bMissPressed, GetParam().Miss);
    Game.OnRemoveSimonSays(&m_Parent);
}

INSTANTIATE_TEST_SUITE_P(Frames, SimonSaysFrameTest,
                         testing::Values(FrameCase{"RightThenWrong", 0, 0, 1}, FrameCase{"WrongThenRight", 1, 1, 1}),
                         [](const testing::TestParamInfo<FrameCase>& I) { return std::string(I.param.Name); });

// Three right frames fill the sequence, but bWin is set only by the tick after them. Loops that
// play a whole sequence therefore need one tick more than it has buttons.
TEST_F(OldSimonSaysTest, AComputerAdvancesEveryFrameItsControllerReportsRight) {
    UGameSimonSaysMiniGameInterface Game(3, 0);
    Game.InitSimonSays(&m_Parent);
    Game.GenerateButtons(&m_Parent, 4);
    m_Controllers[1].SimonSaysButtonPressed = 1;
    for (int i = 0; i < 3; ++i) Game.TickSimonSays(kFrameSeconds, &m_Parent);
    EXPECT_EQ(Game.aValidPlayers[1].nPlayerCorrect, 3);
    EXPECT_EQ(Game.aValidPlayers[1].bWin, 0);
    Game.TickSimonSays(kFrameSeconds, &m_Parent);
    EXPECT_EQ(Game.aValidPlayers[1].bWin, 1);
    Game.ReInitSimonSays(&m_Parent, 4);
    EXPECT_EQ(m_Controllers[1].SimonSaysButtonPressed, 0);
    EXPECT_EQ(Game.aValidPlayers[1].nPlayerCorrect, 0);
    Game.OnRemoveSimonSays(&m_Parent);
}

TEST_F(OldSimonSaysTest, TheDebugSwitchDrawsOnlyOnes) {
    g_SimonSaysX = 1;
    UGameSimonSaysMiniGameInterface Game(4, 1);
    Game.InitSimonSays(&m_Parent);
    Game.GenerateButtons(&m_Parent, 4);
    // Slot 1 is drawn a second time on its own, so the switch is checked for both ways of filling
    // a sequence.
    Game.GenerateButtons(&m_Parent, 1);
    for (int Slot : {0, 1})
        for (int32_t i = 0; i < Game.aValidPlayers[Slot].Buttons.Num(); ++i)
            EXPECT_EQ(Game.aValidPlayers[Slot].Buttons(i), 1);
    Game.OnRemoveSimonSays(&m_Parent);
}

TEST_F(OldSimonSaysTest, OneSlotsNewSequenceLeavesTheOthers) {
    UGameSimonSaysMiniGameInterface Game(3, 0);
    Game.InitSimonSays(&m_Parent);
    Game.GenerateButtons(&m_Parent, 4);
    // A mark set by hand: drawing for slot 1 must not reset the progress of slot 0. Slot 1 still
    // has 3 buttons afterwards, so its new sequence replaces the old one.
    Game.aValidPlayers[0].nPlayerCorrect = 2;
    const uint32_t Before = GSRandSeed;
    Game.GenerateButtons(&m_Parent, 1);
    EXPECT_EQ(GSRandSeed, Before);  // one slot draws from the game generator only
    EXPECT_EQ(Game.aValidPlayers[0].nPlayerCorrect, 2);
    EXPECT_EQ(Game.aValidPlayers[1].Buttons.Num(), 3);
    Game.OnRemoveSimonSays(&m_Parent);
}

TEST_F(OldSimonSaysTest, TheDuelNeedsATarget) {
    m_Pawn.TargetPawn = nullptr;
    UGameSimonSaysMiniGameInterface Game(3, 0);
    EXPECT_DEATH(Game.InitSimonSays(&m_Parent), EscapeRegex("\"Parent->pPawn->TargetPawn\""));
    UGamePlayerBuff Orphan;
    EXPECT_DEATH(Game.TickSimonSays(kFrameSeconds, &Orphan), EscapeRegex("\"Parent->pPawn\""));
}

// ---- submission

class OldSubmissionTest : public OldSimonSaysTest {
protected:
    void SetUp() override {
        OldSimonSaysTest::SetUp();
        m_Pawn.OwningPuppetMaster = &m_Other;
        m_Buff = static_cast<UGameSubmissionMiniGameBuff*>(m_Pawn.AddBuff(new UGameSubmissionMiniGameBuff()));
    }
    void TearDown() override {
        m_Pawn.OwningPuppetMaster = nullptr;
        OldSimonSaysTest::TearDown();
    }
    // These references point into the buff's own game, so they must not be used after the pass
    // that removes the buff.
    FSimonSaysPawnInfo& Victim() { return m_Buff->GameMiniGame->aValidPlayers[0]; }
    FSimonSaysPawnInfo& Holder() { return m_Buff->GameMiniGame->aValidPlayers[1]; }
    UGameSubmissionMiniGameBuff* m_Buff = nullptr;
};

TEST_F(OldSubmissionTest, TheDefaultGameNeedsFiveInputsOfTheVictimAndFourOfTheHolder) {
    EXPECT_EQ(Victim().Buttons.Num(), 5);
    EXPECT_EQ(Holder().Buttons.Num(), 4);
    EXPECT_EQ(m_Pawn.bSubmissionVictim, 1);
}

TEST_F(OldSubmissionTest, ThreeHolderStagesEndTheHold) {
    for (int Stage = 1; Stage <= 3; ++Stage) {
        m_Controllers[1].SimonSaysButtonPressed = 1;  // every stage restarts the controller's play
        // Five ticks are enough for a stage: four right inputs and one more to notice the win.
        for (int i = 0; i < 5 && m_Buff->Count < Stage; ++i) m_Pawn.TickPlayerBuffs(kFrameSeconds);
        EXPECT_EQ(m_Buff->Count, Stage);
        EXPECT_EQ(m_Buff->bDeleteMe, Stage == 3 ? 1 : 0);
    }
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    EXPECT_EQ(m_Pawn.bSubmissionVictim, 0);
}

// An answer of 2 counts as a miss in the same tick, and the third miss marks the buff without the
// holder finishing a stage.
TEST_F(OldSubmissionTest, ThreeHolderMissesLetTheVictimGo) {
    for (int Miss = 1; Miss <= 3; ++Miss) {
        m_Controllers[1].SimonSaysButtonPressed = 2;
        m_Pawn.TickPlayerBuffs(kFrameSeconds);
        EXPECT_EQ(Holder().nMissedCount, Miss);
    }
    EXPECT_EQ(m_Buff->bDeleteMe, 1);
}

TEST_F(OldSubmissionTest, TheVictimsCompletedSequenceEndsTheHold) {
    for (int i = 0; i < 5; ++i) {
        // The entry at nPlayerCorrect is the next one wanted. After five inputs that index is past
        // the end, so the loop must stop there.
        Hold({Victim().Buttons(Victim().nPlayerCorrect)});
        m_Pawn.TickPlayerBuffs(kFrameSeconds);
    }
    EXPECT_EQ(m_Buff->bDeleteMe, 0);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);  // the win is seen on the next frame
    EXPECT_EQ(m_Buff->bDeleteMe, 1);
    EXPECT_EQ(Victim().bWin, 1);
}

// The same event hides the game and shows it again. The 20 hidden seconds would have passed the
// limit by themselves; the shown time adds up to 14.5 + 0.5 = 15 seconds, which ends the game.
TEST_F(OldSubmissionTest, OnlyShownTimeCountsTowardTheLimit) {
    m_Pawn.RecieveBuffEvent(BuffEvent_STATE_END, nullptr);  // hidden
    m_Pawn.TickPlayerBuffs(20.0f);
    EXPECT_EQ(m_Buff->bDeleteMe, 0);
    m_Pawn.RecieveBuffEvent(BuffEvent_STATE_END, nullptr);  // shown again
    m_Pawn.TickPlayerBuffs(14.5f);
    EXPECT_EQ(m_Buff->bDeleteMe, 0);
    m_Pawn.TickPlayerBuffs(0.5f);
    EXPECT_EQ(m_Buff->bDeleteMe, 1);
}

}  // namespace

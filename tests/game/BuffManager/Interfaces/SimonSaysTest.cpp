// The button-sequence game.
#include "game/BuffManager/Interfaces/GameBuffSimonSaysInterface.h"
#include "game/Main.h"
#include "tests/game/BuffManager/Interfaces/MiniGameFixture.h"

class SimonSaysTest : public MiniGamePawnsTest {
protected:
    void SetUp() override {
        MiniGamePawnsTest::SetUp();
        GameRand.SetSeed(1234);
    }
    GameBuffSimonSaysData& Slot(int n) { return m_Game.m_ValidPlayers[n]; }
    void Tick(int Frames = 1) {
        for (int i = 0; i < Frames; ++i) m_Game.TickSimonSays(1.0f / 60.0f, &m_Pawn);
    }

    GameBuffSimonSaysInterface m_Game;
};

TEST_F(SimonSaysTest, TypesPlaceTheirWrestlers) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 4, 1, false, 3);
    EXPECT_EQ(Slot(0).m_pValidPlayer, &m_Pawn);
    EXPECT_EQ(Slot(1).m_pValidPlayer, nullptr);
    EXPECT_EQ(Slot(1).m_iMissedMax, 3);
    EXPECT_EQ(m_Game.m_InputSignalNames[2], FName("FaceRight"));

    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_YouVsOpponent, 4, 1, false, 2);
    EXPECT_EQ(Slot(0).m_pValidPlayer, &m_Pawn);
    EXPECT_EQ(Slot(1).m_pValidPlayer, &m_Other);

    // Every human among the match's wrestlers; computer players take no part.
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_AllPlayers, 4, 1, false, 2);
    EXPECT_EQ(Slot(0).m_pValidPlayer, nullptr);
    EXPECT_EQ(Slot(1).m_pValidPlayer, nullptr);
    MakeHuman(&m_Other);
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_AllPlayers, 4, 1, false, 2);
    EXPECT_EQ(Slot(0).m_pValidPlayer, nullptr);
    EXPECT_EQ(Slot(1).m_pValidPlayer, &m_Other);

    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_Custom, 4, 1, false, 2);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(Slot(n).m_pValidPlayer, nullptr);
}

TEST_F(SimonSaysTest, SequencesHaveTheNeededLengthOneDrawPerButton) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_YouVsOpponent, 3, 2, false, 3);
    CQorRand Expected;
    Expected.SetSeed(1234);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    ASSERT_EQ(Slot(0).m_Buttons.Num(), 5);
    ASSERT_EQ(Slot(1).m_Buttons.Num(), 3);
    EXPECT_EQ(Slot(2).m_Buttons.Num(), 0);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(uint32_t(Slot(0).m_Buttons(n)), Expected.Rand() % 4);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(uint32_t(Slot(1).m_Buttons(n)), Expected.Rand() % 4);
    EXPECT_EQ(GameRand.Rand(), Expected.Rand());

    // One slot is drawn whatever it holds, and only that slot.
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_PLAYER_3);
    EXPECT_EQ(Slot(2).m_Buttons.Num(), 3);
    EXPECT_EQ(Slot(0).m_Buttons.Num(), 5);
}

TEST_F(SimonSaysTest, SharedSequenceGivesTheOwnerALongerTarget) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_YouVsOpponent, 2, 1, true, 3);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    for (int n = 0; n < 4; ++n) ASSERT_EQ(Slot(n).m_Buttons.Num(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(0).m_Buttons(i), Slot(3).m_Buttons(i));
    m_Controllers[0].SimonSaysButtonPressed = 1;
    m_Controllers[1].SimonSaysButtonPressed = 1;
    Tick(2);
    EXPECT_FALSE(Slot(0).m_bWin);
    Tick(1);  // the opponent needs two, and is won on the tick after
    EXPECT_TRUE(Slot(1).m_bWin);
    EXPECT_FALSE(Slot(0).m_bWin);
    Tick(1);
    EXPECT_TRUE(Slot(0).m_bWin);
}

TEST_F(SimonSaysTest, NeededLengthZeroIsWonAtOnce) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 0, 0, false, 3);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    Tick();
    EXPECT_TRUE(Slot(0).m_bWin);
}

TEST_F(SimonSaysTest, ComputerPressesCountEveryFrameTheyStaySet) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 4, 0, false, 3);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    m_Controllers[0].SimonSaysButtonPressed = 1;
    Tick(3);
    EXPECT_EQ(Slot(0).m_iPlayerCorrect, 3);
    m_Controllers[0].SimonSaysButtonPressed = 2;
    Tick();
    EXPECT_TRUE(Slot(0).m_bMissPressed);
    EXPECT_EQ(Slot(0).m_iPlayerCorrect, 3);

    // A restart clears the slot and the computer's press, and keeps the miss count.
    Slot(0).m_iMissedCount = 2;
    m_Controllers[0].SimonSaysInitialDelay = 0.75f;
    m_Game.ReInitSimonSays(&m_Pawn, GameBuffSimonSaysGenerateButtons_PLAYER_1);
    EXPECT_FALSE(Slot(0).m_bMissPressed);
    EXPECT_EQ(Slot(0).m_iPlayerCorrect, 0);
    EXPECT_EQ(Slot(0).m_iMissedCount, 2);
    EXPECT_EQ(m_Controllers[0].SimonSaysButtonPressed, 0);
    EXPECT_EQ(m_Controllers[0].SimonSaysCounter, 0.75f);
}

TEST_F(SimonSaysTest, HumanWhoseButtonNamesTheInputLacksNeverPresses) {
    UZQ_InputHandler* Input = MakeHuman(&m_Pawn);
    for (int32_t& Signal : Input->SignalArray) Signal = 1;
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 2, 0, false, 3);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    Tick(3);
    EXPECT_EQ(Slot(0).m_iPlayerCorrect, 0);
    EXPECT_FALSE(Slot(0).m_bMissPressed);
}

TEST_F(SimonSaysTest, SequenceLengthsUpToSixAreDrawn) {
    for (int Length = 0; Length <= 6; ++Length) {
        m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, Length, 0, false, 3);
        m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
        EXPECT_EQ(Slot(0).m_Buttons.Num(), Length);
        EXPECT_EQ(m_Game.NeededLength(0, &m_Pawn), Length);
    }
    // A negative needed length is none.
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 1, -3, false, 3);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    EXPECT_EQ(Slot(0).m_Buttons.Num(), 0);
    EXPECT_EQ(m_Game.NeededLength(0, &m_Pawn), 0);
    Tick();
    EXPECT_TRUE(Slot(0).m_bWin);
}

using SimonSaysDeathTest = SimonSaysTest;

TEST_F(SimonSaysDeathTest, SeventhButtonOrMissingOpponentIsFatal) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 6, 1, false, 3);
    EXPECT_DEATH(m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL),
                 "Assertion Failure: \"nCurrButton <= MaxNumMiniGameButtons\"");
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 4, 3, true, 3);
    EXPECT_DEATH(m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL),
                 "Assertion Failure: \"nCurrButton <= MaxNumMiniGameButtons\"");
    m_Pawn.TargetPawn = nullptr;
    EXPECT_DEATH(m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_YouVsOpponent, 4, 1, false, 3),
                 "Assertion Failure: \"pPawn->TargetPawn\"");
}

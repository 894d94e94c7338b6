// The button-sequence game.
#include "game/BuffManager/Interfaces/GameBuffSimonSaysInterface.h"
#include "game/Main.h"
#include "game/ZQ_Input/PadBuffer.h"
#include "platform/wpad/wpad.h"
#include "tests/game/BuffManager/Interfaces/MiniGameFixture.h"
#include "tests/support/InputFixture.h"

// Plays the button-sequence game on two pawns that start out computer-controlled, with a known
// random seed. The usual order is InitSimonSays to place wrestlers in slots, GenerateButtons to
// draw their sequences, then ticks that read presses and decide wins, with ReInitSimonSays to
// restart a slot. Presses come from the AI controllers or from a human handler's signals. The pad
// tests further down run the same game from a classic controller through the real input path.
class SimonSaysTest : public MiniGamePawnsTest {
protected:
    void SetUp() override {
        MiniGamePawnsTest::SetUp();
        // A fixed seed makes the draws repeatable and lets a second generator with the same seed
        // predict them.
        GameRand.SetSeed(1234);
    }
    GameBuffSimonSaysData& Slot(int n) { return m_Game.m_ValidPlayers[n]; }
    void Tick(int Frames = 1) {
        // The owner is passed in every time; the opponent's slot moves on in the same tick.
        for (int i = 0; i < Frames; ++i) m_Game.TickSimonSays(1.0f / 60.0f, &m_Pawn);
    }

    GameBuffSimonSaysInterface m_Game;
};

TEST_F(SimonSaysTest, TypesPlaceTheirWrestlers) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 4, 1, false, 3);
    EXPECT_EQ(Slot(0).m_pValidPlayer, &m_Pawn);
    EXPECT_EQ(Slot(1).m_pValidPlayer, nullptr);
    // The miss limit is written to a slot without a wrestler too.
    EXPECT_EQ(Slot(1).m_iMissedMax, 3);
    EXPECT_EQ(m_Game.m_InputSignalNames[2], FName("FaceRight"));

    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_YouVsOpponent, 4, 1, false, 2);
    EXPECT_EQ(Slot(0).m_pValidPlayer, &m_Pawn);
    EXPECT_EQ(Slot(1).m_pValidPlayer, &m_Other);

    // Every human among the match's wrestlers; computer players take no part.
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_AllPlayers, 4, 1, false, 2);
    // Both fixture pawns are computer players, so nobody is placed, and the wrestlers left in the
    // slots by the previous call are gone.
    EXPECT_EQ(Slot(0).m_pValidPlayer, nullptr);
    EXPECT_EQ(Slot(1).m_pValidPlayer, nullptr);
    MakeHuman(&m_Other);
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_AllPlayers, 4, 1, false, 2);
    EXPECT_EQ(Slot(0).m_pValidPlayer, nullptr);
    // The human keeps the slot of his place in the match; he does not move up into the empty slot
    // 0.
    EXPECT_EQ(Slot(1).m_pValidPlayer, &m_Other);

    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_Custom, 4, 1, false, 2);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(Slot(n).m_pValidPlayer, nullptr);
}

TEST_F(SimonSaysTest, SequencesHaveTheNeededLengthOneDrawPerButton) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_YouVsOpponent, 3, 2, false, 3);
    // A twin of GameRand that has drawn nothing yet. It matches the game's draws only if
    // InitSimonSays draws nothing and the slots are filled in order.
    CQorRand Expected;
    Expected.SetSeed(1234);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    // The owner gets the needed length plus the advantage, 3 + 2 = 5; the opponent gets the plain
    // 3.
    ASSERT_EQ(Slot(0).m_Buttons.Num(), 5);
    ASSERT_EQ(Slot(1).m_Buttons.Num(), 3);
    EXPECT_EQ(Slot(2).m_Buttons.Num(), 0);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(uint32_t(Slot(0).m_Buttons(n)), Expected.Rand() % 4);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(uint32_t(Slot(1).m_Buttons(n)), Expected.Rand() % 4);
    // After eight draws both generators must give the same next number, so no further draw was
    // made, not even for the two empty slots.
    EXPECT_EQ(GameRand.Rand(), Expected.Rand());

    // One slot is drawn whatever it holds, and only that slot.
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_PLAYER_3);
    EXPECT_EQ(Slot(2).m_Buttons.Num(), 3);
    EXPECT_EQ(Slot(0).m_Buttons.Num(), 5);
}

TEST_F(SimonSaysTest, SharedSequenceGivesTheOwnerALongerTarget) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_YouVsOpponent, 2, 1, true, 3);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    // A shared sequence has the owner's length, 2 + 1 = 3, in all four slots, though the opponent
    // has to get through just two of it.
    for (int n = 0; n < 4; ++n) ASSERT_EQ(Slot(n).m_Buttons.Num(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(0).m_Buttons(i), Slot(3).m_Buttons(i));
    m_Controllers[0].SimonSaysButtonPressed = 1;
    m_Controllers[1].SimonSaysButtonPressed = 1;
    // A value of 1 is a correct press by the computer. After two ticks both have two correct; the
    // win is noticed one tick after the last press, so the opponent's comes on tick 3 and the
    // owner's on tick 4.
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
    // No press is set. Zero correct already meets a target of zero, so the first tick decides it.
    Tick();
    EXPECT_TRUE(Slot(0).m_bWin);
}

TEST_F(SimonSaysTest, ComputerPressesCountEveryFrameTheyStaySet) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 4, 0, false, 3);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    m_Controllers[0].SimonSaysButtonPressed = 1;
    Tick(3);
    EXPECT_EQ(Slot(0).m_iPlayerCorrect, 3);
    // A value of 2 is a wrong press: it marks the miss and leaves the three correct ones standing.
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
    // The restart loads the counter from the initial delay, so the computer waits again before it
    // presses.
    EXPECT_EQ(m_Controllers[0].SimonSaysCounter, 0.75f);
}

TEST_F(SimonSaysTest, AHumanPressesByTheFaceNamesAndTheLastOfSeveralDecides) {
    UZQ_InputHandler* Input = MakeHuman(&m_Pawn);
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 2, 0, false, 3);
    // The sequence is built by hand instead of drawn, so the test knows it: right, then left.
    // Placement new on the array appends an element.
    Slot(0).m_Buttons.Empty();
    new (Slot(0).m_Buttons) GameBuffSimonSaysButtons(GameBuffSimonSaysButtons_FaceRight);
    new (Slot(0).m_Buttons) GameBuffSimonSaysButtons(GameBuffSimonSaysButtons_FaceLeft);
    auto Press = [&](std::initializer_list<int> Signals) {
        // All signals are cleared first, so a press lasts one tick unless the next call names it
        // again.
        for (int32_t& Signal : Input->SignalArray) Signal = 0;
        for (int Signal : Signals) Input->SignalArray[Signal] = 1;
        Tick();
    };
    // Right, then the wrong left: the later one decides, and the miss is marked.
    Press({EButton_FaceRight, EButton_FaceLeft});
    EXPECT_EQ(Slot(0).m_iPlayerCorrect, 0);
    EXPECT_TRUE(Slot(0).m_bMissPressed);
    // The restart clears the miss, which would otherwise still be set and make the next check
    // meaningless. The presses below again start from right.
    m_Game.ReInitSimonSays(&m_Pawn, GameBuffSimonSaysGenerateButtons_PLAYER_1);
    // The wrong up, then right: right counts, and the miss is marked all the same.
    Press({EButton_FaceUp, EButton_FaceRight});
    EXPECT_EQ(Slot(0).m_iPlayerCorrect, 1);
    EXPECT_TRUE(Slot(0).m_bMissPressed);
    // The d-pad signals themselves are not what the game reads.
    m_Game.ReInitSimonSays(&m_Pawn, GameBuffSimonSaysGenerateButtons_PLAYER_1);
    Press({EButton_DPAD_RIGHT});
    EXPECT_EQ(Slot(0).m_iPlayerCorrect, 0);
    Press({EButton_FaceRight});
    Press({EButton_FaceLeft});
    // A frame without input, needed because the win is seen on the tick after the second correct
    // press.
    Press({});
    EXPECT_TRUE(Slot(0).m_bWin);
    EXPECT_FALSE(Slot(0).m_bMissPressed);
}

TEST_F(SimonSaysTest, SequenceLengthsUpToSixAreDrawn) {
    // Six is the longest sequence the game accepts; the death test below tries seven.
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

// A human with a classic controller in port 0, playing through the pad ring and his input handler.
class SimonSaysPadTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        g_GameSettings.bAdHoc = 0;
        // The controller is plugged in before the input system starts, and the handler is bound to
        // port 0 after that.
        m_Remote = Remote(0, WPAD_DEV_CLASSIC);
        ZQ_InputStartup();
        m_Pawn.PlayerNumber = 0;
        m_Pawn.bIsAIControlled = 0;
        m_Pawn.InputHandler->SetController(0);
        // Disable with 0 switches the handler on.
        m_Pawn.InputHandler->Disable(0);
        GameRand.SetSeed(4321);
    }
    void TearDown() override {
        ZQ_InputShutdown();
        InputTest::TearDown();
    }
    // One frame with the given classic-controller buttons down.
    void Frame(uint32_t Buttons) {
        // The order carries a press through in one frame: remote, pad ring, handler, game. Ticking
        // the game before the handler would show it the previous frame's signals.
        m_Remote->classicButtons = Buttons;
        InputTest::Frame();
        m_Pawn.InputHandler->Tick();
        m_Game.TickSimonSays(1.0f / 60.0f, &m_Pawn);
    }

    // Ordered like the game's button values, so a drawn button indexes the direction that answers
    // it; right is 2 in both.
    static constexpr uint32_t kDpad[4] = {WPAD_CL_BUTTON_UP, WPAD_CL_BUTTON_DOWN, WPAD_CL_BUTTON_RIGHT,
                                          WPAD_CL_BUTTON_LEFT};
    ControllerHostRemote* m_Remote = nullptr;
    AGamePawn m_Pawn;
    GameBuffSimonSaysInterface m_Game;
};

TEST_F(SimonSaysPadTest, AHumanWinsOnTheDpadAndAWrongDirectionIsAMiss) {
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 4, 0, false, 3);
    m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL);
    GameBuffSimonSaysData& Slot = m_Game.m_ValidPlayers[0];
    ASSERT_EQ(Slot.m_Buttons.Num(), 4);

    // One step on, wrapping from 3 to 0, is a wrong direction whatever was drawn.
    Frame(kDpad[(Slot.m_Buttons(0) + 1) % 4]);
    EXPECT_TRUE(Slot.m_bMissPressed);
    EXPECT_EQ(Slot.m_iPlayerCorrect, 0);
    Frame(0);
    m_Game.ReInitSimonSays(&m_Pawn, GameBuffSimonSaysGenerateButtons_PLAYER_1);

    for (int i = 0; i < 4; ++i) {
        // Held for two frames, a direction is pressed once.
        Frame(kDpad[Slot.m_Buttons(i)]);
        // The handler reports a press on its first frame alone, so the second adds nothing,
        // whereas a computer's press counts for as long as it is set.
        Frame(kDpad[Slot.m_Buttons(i)]);
        EXPECT_EQ(Slot.m_iPlayerCorrect, i + 1);
        // The release lets the same direction count again when the sequence repeats it.
        Frame(0);
    }
    EXPECT_TRUE(Slot.m_bWin);
    EXPECT_FALSE(Slot.m_bMissPressed);
}

using SimonSaysDeathTest = SimonSaysTest;

TEST_F(SimonSaysDeathTest, SeventhButtonOrMissingOpponentIsFatal) {
    // 6 + 1 makes seven buttons, one over the limit. The setup accepts the lengths; the drawing is
    // what stops.
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 6, 1, false, 3);
    EXPECT_DEATH(m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL),
                 "Assertion Failure: \"nCurrButton <= MaxNumMiniGameButtons\"");
    // Shared sequences reach the limit the same way, with 4 + 3 = 7.
    m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_1_Player, 4, 3, true, 3);
    EXPECT_DEATH(m_Game.GenerateButtons(&m_Pawn, GameBuffSimonSaysGenerateButtons_ALL),
                 "Assertion Failure: \"nCurrButton <= MaxNumMiniGameButtons\"");
    // This type needs an opponent, so here the setup itself stops.
    m_Pawn.TargetPawn = nullptr;
    EXPECT_DEATH(m_Game.InitSimonSays(&m_Pawn, GameBuffSimonSaysType_YouVsOpponent, 4, 1, false, 3),
                 "Assertion Failure: \"pPawn->TargetPawn\"");
}

// The AI controller's mini-game play: the stick's swing and its deflection, the bouncing bar's aim and
// presses, the bouncing ball's armed press, the button sequence's silent steps, answers and delays, and
// the start and end events.
#include <gtest/gtest.h>

#include <vector>

#include "game/BuffManager/Interfaces/GameBouncingBarMiniGameInterface.h"
#include "game/BuffManager/Interfaces/GameBuffBouncingBarInterface.h"
#include "game/GameRand.h"
#include "game/Logic/Src/ZQ_Formula.h"
#include "tests/game/AI/GameAIControllerRig.h"
#include "tests/support/FrameSeconds.h"

namespace {

using MiniGameTest = GameAIControllerRig;

TEST_F(MiniGameTest, AStickNeverSetUpSwingsToSide1After04SecondsAndEvery04SecondsAfter) {
    C.StartShakeStickMinigame();
    EXPECT_EQ(Sent(EventShakeStickMinigameStart), 1);
    EXPECT_FLOAT_EQ(C.GetShakeStickPosition(1.0f), 0.0f);
    // The timer must pass the delay: the change comes on the step that takes it above 0.4 s.
    std::vector<int> Changes;
    int32_t Last = C.ShakeStickPosition;
    for (int Step = 1; Step <= 60; ++Step) {
        C.TickShakeStickMinigame(0.1f);
        if (C.ShakeStickPosition != Last) Changes.push_back(Step), Last = C.ShakeStickPosition;
        if (Step == 5) {
            EXPECT_EQ(C.ShakeStickPosition, 1);
        }
    }
    ASSERT_GE(Changes.size(), 3u);
    EXPECT_EQ(Changes[0], 5);
    for (size_t i = 1; i < Changes.size(); ++i) EXPECT_EQ(Changes[i] - Changes[i - 1], 5);
    C.StopShakeStickMinigame();
    EXPECT_EQ(Sent(EventShakeStickMinigameEnd), 1);
    const int32_t Held = C.ShakeStickPosition;
    C.TickShakeStickMinigame(10.0f);
    EXPECT_EQ(C.ShakeStickPosition, Held);
}

TEST_F(MiniGameTest, TheStickDeflectionByPosition) {
    const struct {
        int32_t Position;
        float Expected;
    } Cases[] = {{2, 0.0f}, {0, -1.0f}, {1, 1.0f}};
    for (const auto& Case : Cases) {
        C.ShakeStickPosition = Case.Position;
        EXPECT_EQ(C.GetShakeStickPosition(1.0f), Case.Expected) << Case.Position;
    }
    // A set-up delay paces the swing.
    C.StartShakeStickMinigame();
    C.SetupShakeStickDelay(0.2f);
    for (int i = 0; i < 3; ++i) C.TickShakeStickMinigame(0.1f);
    EXPECT_EQ(C.ShakeStickPosition, 1);
}

TEST_F(MiniGameTest, TheBarsAttemptShareIsAPercentageAbove1) {
    const struct {
        float Given, Stored;
    } Cases[] = {{60.0f, 0.6f}, {1.0f, 1.0f}, {0.25f, 0.25f}};
    for (const auto& Case : Cases) {
        C.SetupBouncingBarMinigame(0.5f, 0.0f, 0.0f, Case.Given);
        EXPECT_FLOAT_EQ(C.BouncingBarButtonPressAttemptPercentage, Case.Stored);
        EXPECT_EQ(C.BouncingBarMinigameActive, 1);
        EXPECT_EQ(C.BouncingBarInitialDelayCounter, 0.5f);
    }
}

TEST_F(MiniGameTest, AnAimedBarRunPressesInTheMiddleAndAMissAtTheEnds) {
    UGameBouncingBarMiniGameInterface Bar(21.0f, 1.0f, 0.0f, 4);
    C.StartBouncingBarMinigame(&Bar);
    EXPECT_EQ(Sent(EventBouncingBarMinigameStart), 1);
    C.SetupBouncingBarMinigame(0.0f, 0.0f, 0.0f, 1.0f);  // every run aimed
    const struct {
        float Time;
        int Aimed, Missed;
    } Cases[] = {{0.05f, 0, 1}, {0.3f, 0, 0}, {0.46f, 1, 0}, {0.5f, 1, 0}, {0.56f, 0, 0}, {0.95f, 0, 1}};
    for (const auto& Case : Cases) {
        Bar.fCurrentBarTime = Case.Time;
        C.BouncingBarDesirePress = 1;
        C.TickBouncingBarMinigame(kFrameSeconds);
        EXPECT_EQ(C.BouncingBarButtonPressed, Case.Aimed) << Case.Time;
        C.BouncingBarDesirePress = 0;
        C.TickBouncingBarMinigame(kFrameSeconds);
        EXPECT_EQ(C.BouncingBarButtonPressed, Case.Missed) << Case.Time;
    }
    // Between runs nothing is pressed and the initial delay is reloaded; it then holds the presses back.
    C.BouncingBarInitialDelay = 0.04f;
    Bar.eMiniGameStatus = 1;
    Bar.fCurrentBarTime = 0.5f;
    C.TickBouncingBarMinigame(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarButtonPressed, 0);
    EXPECT_EQ(C.BouncingBarDesirePress, 1);  // re-rolled with a certain chance
    Bar.eMiniGameStatus = 0;
    C.TickBouncingBarMinigame(kFrameSeconds);
    C.TickBouncingBarMinigame(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarButtonPressed, 0);
    C.TickBouncingBarMinigame(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarButtonPressed, 1);
    C.StopBouncingBarMinigame();
    EXPECT_EQ(Sent(EventBouncingBarMinigameEnd), 1);
    EXPECT_EQ(C.BouncingBarMinigameBuffInterface, nullptr);
    C.TickBouncingBarMinigame(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarButtonPressed, 0);
}

TEST_F(MiniGameTest, TheBallArmsOnePressAtEachMiddleCrossingAndPlaysOnlyAfterTheBarSetUp) {
    GameBuffBouncingBallInterface Ball;
    Ball.m_fBarTimeLength = 2.0f;
    C.StartBouncingBarMinigameLean(&Ball);
    EXPECT_EQ(Sent(EventBouncingBarMinigameStart), 1);
    C.BouncingBarButtonPressed = 1;
    C.TickBouncingBarMinigameLean(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarButtonPressed, 0);  // no bar set-up yet
    C.SetupBouncingBarMinigame(0.0f, 0.1f, 0.1f, 1.0f);
    C.BouncingBarMiddleAdjustment = 0.02f;
    // The first quarter: the ball is on its way out, the press is armed for a quarter of the run, 0.02
    // early, then 0.1 either way.
    Ball.m_fCurrentBarTime = 0.2f;
    C.TickBouncingBarMinigameLean(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarDesirePress, 1);
    const float Early = 0.5f - 0.02f - 0.1f, Late = 0.5f - 0.02f + 0.1f;
    EXPECT_TRUE(C.BouncingBarPressTime == Early || C.BouncingBarPressTime == Late) << C.BouncingBarPressTime;
    EXPECT_EQ(C.BouncingBarButtonPressed, 0);
    Ball.m_fCurrentBarTime = 0.7f;
    C.TickBouncingBarMinigameLean(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarButtonPressed, 1);
    EXPECT_EQ(C.BouncingBarDesirePress, 0);
    // A press starts the watch afresh on the near half: past the middle nothing is armed, the next
    // run's first half arms again.
    Ball.m_fCurrentBarTime = 1.1f;
    C.TickBouncingBarMinigameLean(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarDesirePress, 0);
    Ball.m_fCurrentBarTime = 0.1f;
    C.TickBouncingBarMinigameLean(kFrameSeconds);
    EXPECT_EQ(C.BouncingBarDesirePress, 1);
    C.StopBouncingBarMinigameLean();
    EXPECT_EQ(C.BouncingBarMinigameActiveLean, 0);
    EXPECT_EQ(C.BouncingBarMinigameBuffInterfaceLean, &Ball);
    EXPECT_EQ(Sent(EventBouncingBarMinigameEnd), 0);
}

TEST_F(MiniGameTest, AButtonSequenceStaysSilentTenStepsThenAnswersAfterItsDelays) {
    GameRand.SetSeed(4711);
    C.SetupSimonSaysMinigame(1.0f, 0.1f, 0.4f, 0.6f);
    for (int i = 0; i < 10; ++i) {
        C.TickSimonSaysMinigame(0.1f);
        EXPECT_EQ(C.SimonSaysButtonPressed, 0);
    }
    EXPECT_FLOAT_EQ(C.SimonSaysCounter, 1.0f);
    // The first answer 1.0 s on (ten steps of 0.1 s, within a step's rounding).
    int Steps = 0;
    while (C.SimonSaysButtonPressed == 0 && Steps < 20) C.TickSimonSaysMinigame(0.1f), ++Steps;
    EXPECT_GE(Steps, 10);
    EXPECT_LE(Steps, 11);
    for (int Answer = 0; Answer < 50; ++Answer) {
        ASSERT_NE(C.SimonSaysButtonPressed, 0);
        // The answer lasts one step; the next delay lies between the bounds.
        C.TickSimonSaysMinigame(0.1f);
        EXPECT_EQ(C.SimonSaysButtonPressed, 0);
        EXPECT_GE(C.SimonSaysCounter, 0.1f);
        EXPECT_LE(C.SimonSaysCounter, 0.4f);
        const float Delay = C.SimonSaysCounter;
        float Waited = 0.0f;
        while (C.SimonSaysButtonPressed == 0) C.TickSimonSaysMinigame(0.01f), Waited += 0.01f;
        EXPECT_NEAR(Waited, Delay, 0.011f);
    }
    C.StopSimonSaysMinigame();
    EXPECT_EQ(Sent(EventSimonSaysMinigameEnd), 1);
}

TEST_F(MiniGameTest, EqualSequenceDelaysGiveTheMinimumAndAChanceOf0StillAnswersRightOnceIn100) {
    GameRand.SetSeed(99);
    C.SetupSimonSaysMinigame(0.0f, 0.25f, 0.25f, 0.0f);
    C.MiniGameCountdown = 0;
    int Right = 0, Answers = 0;
    for (int Step = 0; Step < 4000; ++Step) {
        C.TickSimonSaysMinigame(0.3f);
        if (C.SimonSaysButtonPressed == 0) {
            EXPECT_EQ(C.SimonSaysCounter, 0.25f);
        } else {
            ++Answers;
            Right += C.SimonSaysButtonPressed == 1;
        }
    }
    EXPECT_EQ(Answers, 2000);
    EXPECT_GT(Right, 0);
    EXPECT_LT(Right, 60);
}

TEST_F(MiniGameTest, ResetStopsTheStickAndTheBarWithBothEndEvents) {
    C.StartShakeStickMinigame();
    C.SetupBouncingBarMinigame(0.0f, 0.0f, 0.0f, 1.0f);
    ForgetEvents();
    C.Reset();
    EXPECT_EQ(C.bShakeStickMinigameActive, 0);
    EXPECT_EQ(C.BouncingBarMinigameActive, 0);
    EXPECT_EQ(Sent(EventShakeStickMinigameEnd) + Queued(EventShakeStickMinigameEnd), 1);
    EXPECT_EQ(Sent(EventBouncingBarMinigameEnd) + Queued(EventBouncingBarMinigameEnd), 1);
}

TEST_F(MiniGameTest, WithoutAnInstanceNothingIsSent) {
    AGameAIController Bare;
    EXPECT_FALSE(Bare.SendAIFSMEvent(&Bare.Event(EventShakeStickMinigameStart)));
    Bare.StartShakeStickMinigame();
    EXPECT_EQ(Bare.bShakeStickMinigameActive, 1);
    Bare.StopShakeStickMinigame();
    EXPECT_EQ(Bare.bShakeStickMinigameActive, 0);
}

}  // namespace

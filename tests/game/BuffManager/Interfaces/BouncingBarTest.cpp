// The bouncing-bar timing game.
#include <cmath>

#include "game/BuffManager/Interfaces/GameBuffBouncingBarInterface.h"
#include "tests/game/BuffManager/Interfaces/MiniGameFixture.h"
#include "tests/support/FrameSeconds.h"

class BouncingBarTest : public MiniGamePawnsTest {
protected:
    void SetUp() override {
        MiniGamePawnsTest::SetUp();
        for (float Zone : {0.1f, 0.2f, 0.3f}) new (m_Zones) float(Zone);
    }
    void TearDown() override {
        m_Zones.Empty();
        MiniGamePawnsTest::TearDown();
    }
    void Start(float BarTime = 2.0f, float Wait = 0.0f, int Cycles = 4, TArrayNoInit<float>* Zones = nullptr) {
        m_Bar.InitBouncingBar(&m_Pawn, Zones ? Zones : &m_Zones, BarTime, Wait, Cycles);
    }
    void SetPress(bool bPressed) { m_Controllers[0].BouncingBarButtonPressed = bPressed ? 1 : 0; }
    void Tick(int Frames, float Delta = kFrameSeconds) {
        for (int i = 0; i < Frames; ++i) m_Bar.TickBouncingBar(Delta, &m_Pawn);
    }
    // Ticks without a press until the result is published (at most Limit frames).
    void RunToPublished(int Limit = 600) {
        SetPress(false);
        for (int i = 0; i < Limit && !m_Bar.m_bComplete; ++i) Tick(1);
    }

    TArrayNoInit<float> m_Zones;
    GameBuffBouncingBallInterface m_Bar;
};

TEST_F(BouncingBarTest, IndicatorSwingsOutAndBackInOneBarTime) {
    m_Bar.m_fBarTimeLength = 2.0f;
    EXPECT_NEAR(m_Bar.GetBarPosition(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(m_Bar.GetBarPosition(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(m_Bar.GetBarPosition(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(m_Bar.GetBarPosition(2.0f), 0.0f, 1e-6f);
    // A start position of one is half a swing ahead.
    m_Bar.m_fBarStartPosition = 1.0f;
    EXPECT_NEAR(m_Bar.GetBarPosition(0.0f), 1.0f, 1e-6f);
    // A bar without length keeps the indicator at its start instead of dividing by zero.
    m_Bar.m_fBarStartPosition = 0.0f;
    m_Bar.m_fBarTimeLength = 0.0f;
    EXPECT_EQ(m_Bar.GetBarPosition(0.0f), 0.0f);
    EXPECT_EQ(m_Bar.GetBarPosition(1.0f), 0.0f);
}

TEST_F(BouncingBarTest, ZoneFollowsTheNearestOpponentsHealthRoundedToTheNearestEntry) {
    Start();
    const struct {
        int32_t Health;
        float Zone;
    } Cases[] = {{1000, 0.3f}, {500, 0.2f}, {200, 0.1f}, {300, 0.2f}, {0, 0.1f}, {1500, 0.3f}};
    for (const auto& Case : Cases) {
        m_Other.m_Body.Current = Case.Health;
        EXPECT_EQ(m_Bar.GetHitZonePct(&m_Pawn), Case.Zone) << "health " << Case.Health;
    }
    EXPECT_EQ(m_Bar.GetHitZonePct(nullptr), 0.1f);
}

TEST_F(BouncingBarTest, NoZoneListIsAZoneEveryPressMisses) {
    TArrayNoInit<float> Empty;
    for (TArrayNoInit<float>* Zones : {static_cast<TArrayNoInit<float>*>(nullptr), &Empty}) {
        m_Bar = GameBuffBouncingBallInterface();
        m_Bar.InitBouncingBar(&m_Pawn, Zones, 2.0f, 0.0f, 4);
        EXPECT_EQ(m_Bar.GetHitZonePct(&m_Pawn), 0.0f);
        Tick(60);  // the indicator is in the middle at half a swing
        SetPress(true);
        Tick(1);
        EXPECT_EQ(m_Bar.m_QueuedMiniGameStatus, GameBuffBOUNCINGBARSTATUS_MISSED);
    }
}

TEST_F(BouncingBarTest, PressInTheZoneSucceedsAndIsPublishedAfterTheReleasedOutro) {
    Start();
    Tick(30);  // a quarter swing: the middle of the bar
    SetPress(true);
    Tick(3);
    EXPECT_EQ(m_Bar.m_QueuedMiniGameStatus, GameBuffBOUNCINGBARSTATUS_SUCCESS);
    EXPECT_EQ(m_Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_INPROGRESS);
    const BouncingBarWidget& Widget = HUD.Panel(0).m_BouncingBar;
    EXPECT_EQ(Widget.m_bGameWon, 1u);
    EXPECT_EQ(Widget.m_Mode, eHUDMode_Deinitialize);
    EXPECT_EQ(Widget.m_Time, 0.0f);  // the pressed frames do not tick the widget
    const float PressedAt = m_Bar.m_fCurrentBarTime;

    SetPress(false);
    int Frames = 0;
    while (!m_Bar.m_bComplete && Frames < 600) {
        Tick(1);
        ++Frames;
    }
    EXPECT_EQ(m_Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_SUCCESS);
    EXPECT_EQ(m_Bar.m_fCurrentBarTime, PressedAt);  // the swing stops at the press
    EXPECT_GE(Frames, 60);  // the widget's outro lasts a second
    EXPECT_EQ(Widget.m_bOutroComplete, 1);
}

TEST_F(BouncingBarTest, PressAtTheEndOfTheBarMisses) {
    Start();
    Tick(2);
    SetPress(true);
    Tick(1);
    RunToPublished();
    EXPECT_EQ(m_Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_MISSED);
    EXPECT_EQ(HUD.Panel(0).m_BouncingBar.m_bGameWon, 0u);
}

TEST_F(BouncingBarTest, ZoneBelowOneHundredthMissesEvenInTheMiddle) {
    TArrayNoInit<float> Tiny;
    new (Tiny) float(0.009f);
    Start(2.0f, 0.0f, 4, &Tiny);
    Tick(30);
    SetPress(true);
    Tick(1);
    EXPECT_EQ(m_Bar.m_QueuedMiniGameStatus, GameBuffBOUNCINGBARSTATUS_MISSED);
    m_Bar.m_pSuccessZoneLength = nullptr;
    Tiny.Empty();
}

TEST_F(BouncingBarTest, UnpressedSwingsTimeOut) {
    Start(0.5f, 0.0f, 1);
    Tick(4, 0.125f);  // exactly one swing: not yet past it
    EXPECT_EQ(m_Bar.m_QueuedMiniGameStatus, GameBuffBOUNCINGBARSTATUS_INPROGRESS);
    Tick(1, 0.125f);
    EXPECT_EQ(m_Bar.m_QueuedMiniGameStatus, GameBuffBOUNCINGBARSTATUS_TIMEOUT);
    EXPECT_EQ(m_Bar.m_fCurrentBarTime, 0.0f);
    RunToPublished();
    EXPECT_EQ(m_Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_TIMEOUT);

    // Two swings: the first only starts the second.
    m_Bar = GameBuffBouncingBallInterface();
    Start(0.5f, 0.0f, 2);
    Tick(5, 0.125f);
    EXPECT_EQ(m_Bar.m_QueuedMiniGameStatus, GameBuffBOUNCINGBARSTATUS_INPROGRESS);
    EXPECT_EQ(m_Bar.m_iCurrentNumberOfCycles, 1);
    Tick(5, 0.125f);
    EXPECT_EQ(m_Bar.m_QueuedMiniGameStatus, GameBuffBOUNCINGBARSTATUS_TIMEOUT);
}

TEST_F(BouncingBarTest, PressDuringTheStartDelayIsNotLookedAt) {
    Start(2.0f, 0.5f);
    SetPress(true);
    Tick(30);
    EXPECT_EQ(m_Bar.m_QueuedMiniGameStatus, GameBuffBOUNCINGBARSTATUS_INPROGRESS);
    EXPECT_EQ(m_Bar.m_fCurrentBarTime, 0.0f);
    EXPECT_NEAR(HUD.Panel(0).m_BouncingBar.m_Time, 30.0f * kFrameSeconds, 1e-5f);  // only the widget runs while waiting
}

TEST_F(BouncingBarTest, ForceFailPublishesAtOnceAndCompletesAfterTheOutro) {
    Start();
    Tick(10);
    const BouncingBarWidget& Widget = HUD.Panel(0).m_BouncingBar;
    const int32_t DrawIndex = Widget.m_IndicatorPercentDrawIndex;
    const float Shown = Widget.m_IndicatorPercent[DrawIndex];
    m_Bar.ForceFail();
    EXPECT_EQ(m_Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_FAILURE);
    EXPECT_FALSE(m_Bar.m_bComplete);
    // No position given: the indicator stays where it was shown.
    EXPECT_EQ(Widget.m_IndicatorPercentDrawIndex, DrawIndex);
    EXPECT_EQ(Widget.m_IndicatorPercent[DrawIndex], Shown);
    EXPECT_EQ(Widget.m_bGameWon, 0u);
    RunToPublished();
    EXPECT_TRUE(m_Bar.m_bComplete);
    EXPECT_EQ(m_Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_FAILURE);

    // A new round starts over but keeps the published flag.
    m_Bar.ResetMiniGame();
    EXPECT_EQ(m_Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_INPROGRESS);
    EXPECT_EQ(m_Bar.m_iCurrentNumberOfCycles, 4);
    EXPECT_TRUE(m_Bar.m_bComplete);
}

TEST_F(BouncingBarTest, StartAndRemoveDriveTheWidgetAndTheHudFlags) {
    m_Pawn.PlayerNumber = 1;
    m_Other.m_Body.Current = 500;
    Start();
    const BouncingBarWidget& Bar = HUD.Panel(1).m_BouncingBar;
    EXPECT_EQ(Bar.m_Mode, eHUDMode_Initialize);
    EXPECT_EQ(Bar.m_HitZonePercent, 0.2f);
    m_Bar.SetCompletionPct(0.75f);
    EXPECT_EQ(Bar.m_BarFillPercent, 0.75f);
    m_Pawn.HudData.MGAmountComplete = 40;
    m_Bar.OnRemoveBouncingBar(&m_Pawn);
    EXPECT_EQ(Bar.m_Mode, eHUDMode_Disabled);
    EXPECT_EQ(m_Pawn.HudData.MGAmountComplete, 0);
    EXPECT_EQ(m_Pawn.HudData.bMGBouncingBarReset, 1);
    EXPECT_EQ(m_Pawn.HudData.bDirty, 1);
}

using BouncingBarDeathTest = BouncingBarTest;

TEST_F(BouncingBarDeathTest, HumanWithoutInputHandlerOrNoOpponentIsFatal) {
    Start();
    m_Pawn.bIsAIControlled = 0;
    delete m_Pawn.InputHandler;
    m_Pawn.InputHandler = nullptr;
    EXPECT_DEATH(Tick(1), "Assertion Failure: \"pPawn->InputHandler\"");
    m_Pawn.bIsAIControlled = 1;
    m_Other.TeamNumber = m_Pawn.TeamNumber;
    m_Pawn.TargetPawn = nullptr;
    EXPECT_DEATH(m_Bar.GetHitZonePct(&m_Pawn), "Assertion Failure: \"pOpponentPawn\"");
}

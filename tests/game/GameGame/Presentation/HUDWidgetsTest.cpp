// The panels' widgets: the pin count, the message, the timing bar, the shake meter and the button
// sequence.
#include "game/GameGame/Presentation/HUDWidgets.h"

#include <gtest/gtest.h>

#include <string>

#include "game/HelpSystem/IngameMessageManager.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"
#include "tests/game/GameGame/Presentation/HUDFixture.h"
#include "tests/support/ReportCapture.h"

TEST_F(HUDTest, PinCountShowsOneTwoThreeInItsFirstThreeSecondsThenNothing) {
    Boot();
    DrawContext.screenSize = {640, 480};  // the place is worked out from the screen's size
    StartHUD();
    PinCountWidget& Pin = HUD.m_PlayerHUD[1].m_PinCounter;
    EXPECT_NEAR(Pin.m_BasePosition.x, 450.4f, 1e-3f);  // the same place for every player
    EXPECT_NEAR(Pin.m_BasePosition.y, 172.0f, 1e-3f);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_PinCounter.m_BasePosition.x, Pin.m_BasePosition.x);
    HUDTime = 100.0f;
    HUD.ActivatePinCount(1, 3.0f);
    const struct {
        float after;
        int32_t sprite;
    } cases[] = {{0.1f, 88}, {1.5f, 87}, {2.9f, 86}, {3.2f, -1}, {7.0f, -1}};
    for (const auto& c : cases) {
        HUDTime = 100.0f + c.after;
        Pin.Tick();
        EXPECT_EQ(Pin.NumberSprite(), c.sprite) << c.after;
    }
    // The number arrives in the first half of each second and shakes in the second half.
    HUDTime = 101.5f;
    Pin.Tick();
    EXPECT_EQ(Pin.m_fNumberAlpha, 255.0f);
    EXPECT_EQ(Pin.m_fBlobAlpha, 0.0f);
    HUDTime = 101.0f;
    Pin.Tick();
    EXPECT_EQ(Pin.m_fNumberAlpha, 0.0f);
    EXPECT_NEAR(Pin.m_RenderPosition.x, Pin.m_BasePosition.x - 80.0f, 1e-3f);
    HUD.DeactivatePinCount(1);
    EXPECT_EQ(Pin.NumberSprite(), -1);
    // Activated again, it counts from the start.
    HUD.ActivatePinCount(1, 3.0f);
    Pin.Tick();
    EXPECT_EQ(Pin.NumberSprite(), 88);
}

// The sample pin on the sample disc's art, on the program's 640 x 448 screen: wrestler 2 (player 1) is
// pinned, his big shake meter is up and his help window shows the kick-out hint. Through the second half
// of the count's "2" (the first half fades the number in under its flash), every pixel of the number's
// white, drawn alone over black, is white in the whole HUD's frame too: neither the meter, drawn before
// it, nor the help window, drawn after it, covers any of it.
TEST_F(HUDTest, ThePinCountsNumberShowsWholeBesideTheShakeMeterAndTheHelpWindow) {
    ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    QorlibColdReset(VIDEO_MODE_640x480, nullptr);
    QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
    FileChangeDirectory("DATA");
    ASSERT_NE(WadLoad("IGCOMMON.WAD", 0), nullptr);
    g_GameSettings.SetDefault();
    g_GameSettings.m_Current.iNumPlayers = 2;
    RealDeltaTime = kFrameSeconds;
    HUDTime = 0.0f;
    DrawContext.screenSize = {640, 448};
    StartHUD();
    HUD.m_Enabled = 1;
    Ticks(46);
    PlayerHUDElement& Panel = HUD.m_PlayerHUD[1];
    HUD.ActivatePinCount(1, 3.0f);
    Panel.m_ShakeStickMeter.Activate(SSMR_FullHUD);
    ASSERT_NE(GMessageManager, nullptr);
    GMessageManager->m_bEnabled = 1;
    GMessageManager->Show(1, HelpMessageID_PinKickOutHelp);
    const auto fill = [](uint32_t rgba) {
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetCombineMode(DC_COMBINE_ALPHA);
        DrawSetTexture(nullptr, 0);
        DrawSetFlatColor(rgba);
        const s_Vector3 a = {0.0f, 0.0f, 0.0f, 0.0f}, b = {640.0f, 480.0f, 0.0f, 0.0f};
        DrawFilledRect(&a, &b);
    };
    const auto white = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 200 && (rgb >> 8 & 0xFF) > 200 && (rgb & 0xFF) > 200; };
    Ticks(90);  // the count's second second, half way
    for (int moment = 0; moment < 7; ++moment, Ticks(4)) {
        Panel.m_PinCounter.Tick();
        ASSERT_EQ(Panel.m_PinCounter.NumberSprite(), 87) << moment;
        // The whole HUD over the mat's pale blue.
        fill(0xB8C8E0FF);
        HUD.Render();
        std::vector<uint32_t> frame;
        for (uint16_t y = 80; y < 230; ++y)
            for (uint16_t x = 360; x < 540; ++x) frame.push_back(Rgb(x, y));
        // The help window's gold frame is up over the count's place.
        int gold = 0;
        for (uint16_t y = 78; y < 146; ++y)
            for (uint16_t x = 440; x < 620; ++x) {
                const uint32_t c = Rgb(x, y);
                gold += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 150 && (c & 0xFF) < 80;
            }
        EXPECT_GT(gold, 100) << moment;
        // The number alone.
        fill(0x000000FF);
        Panel.m_PinCounter.Render();
        int digit = 0, hidden = 0;
        for (uint16_t y = 80; y < 230; ++y)
            for (uint16_t x = 360; x < 540; ++x) {
                if (!white(Rgb(x, y))) continue;
                ++digit;
                if (!white(frame[size_t(y - 80) * 180 + (x - 360)])) ++hidden;
            }
        EXPECT_GT(digit, 100) << moment;
        EXPECT_EQ(hidden, 0) << moment;
    }
}

TEST_F(HUDTest, AMessageOverFiftyCharactersIsIgnoredAndANewOneRestarts) {
    Boot();
    StartHUD();
    MessagingWidget& Message = HUD.m_PlayerHUD[0].m_Messaging;
    HUD.DisplayStandardMessage(0, "Rope Break: 1", 0xFFFF00FF);
    EXPECT_EQ(Message.m_fTime, MessagingWidget::kAgeStep);
    EXPECT_GT(Message.m_Glow.m_Size.x, 0.0f);  // as wide as the text
    for (int i = 0; i < 10; ++i) Message.Tick();
    const std::string Long(51, 'x'), Fifty(50, 'y');
    HUD.DisplayStandardMessage(0, Long.c_str(), 0xFFFFFFFF);
    EXPECT_STREQ(Message.m_Message.m_Text, "Rope Break: 1");
    EXPECT_EQ(Message.m_RenderColor, 0xFFFF00FFu);
    EXPECT_GT(Message.m_fTime, 0.15f);
    HUD.DisplayStandardMessage(0, Fifty.c_str(), 0xFFFFFFFF);
    EXPECT_EQ(std::string(Message.m_Message.m_Text), Fifty);
    EXPECT_EQ(Message.m_fTime, MessagingWidget::kAgeStep);
    // 0.9 s of fixed steps, then idle.
    int Ticks = 0;
    while (Message.m_fTime > 0.0f && Ticks < 100) {
        Message.Tick();
        ++Ticks;
    }
    EXPECT_EQ(Ticks, 54);
    HUD.DisplayStyleMessage(0, 500);  // style points show nothing
    EXPECT_EQ(Message.m_fTime, 0.0f);
}

TEST_F(HUDTest, TimingBarShowsThePositionGivenThreeUpdatesEarlier) {
    Boot();
    StartHUD();
    BouncingBarWidget& Bar = HUD.m_PlayerHUD[0].m_BouncingBar;
    Bar.SetIndicatorPosition(0.5f);  // ignored while the bar is off
    EXPECT_EQ(Bar.m_IndicatorPercentFillIndex, 0);
    Bar.PlayIntroAnimation();
    const float Given[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    for (int i = 0; i < 6; ++i) {
        Bar.SetIndicatorPosition(Given[i]);
        if (i >= 3) {
            EXPECT_EQ(Bar.m_IndicatorPercent[Bar.m_IndicatorPercentDrawIndex], Given[i - 3]) << i;
        }
    }
    Bar.SetIndicatorPosition(1.7f);
    EXPECT_EQ(Bar.m_IndicatorPercent[Bar.m_IndicatorPercentFillIndex], 1.0f);  // kept on the bar
    // The outro snaps to a position given with it, then fades out over a second.
    Bar.PlayOutroAnimation(1, 0.25f);
    EXPECT_EQ(Bar.m_IndicatorPercent[Bar.m_IndicatorPercentDrawIndex], 0.25f);
    Bar.SetIndicatorPosition(0.9f);  // ignored during the outro
    EXPECT_EQ(Bar.m_IndicatorPercent[Bar.m_IndicatorPercentDrawIndex], 0.25f);
    for (int i = 0; i < 30; ++i) Bar.Tick(kFrameSeconds);
    EXPECT_NEAR(float(Bar.m_WindowAlpha), 127.0f, 1.0f);
    const uint32_t Colour = Bar.m_RenderColor;  // a won game pulses green
    EXPECT_EQ((Colour >> 16) & 0xFF, 0xFFu);
    EXPECT_EQ(Colour >> 24, (Colour >> 8) & 0xFF);
    for (int i = 0; i < 31; ++i) Bar.Tick(kFrameSeconds);
    EXPECT_EQ(Bar.m_Mode, eHUDMode_Disabled);
    EXPECT_EQ(Bar.m_bOutroComplete, 1);
    Bar.Reset();
    EXPECT_EQ(Bar.m_bOutroComplete, 0);
}

TEST_F(HUDTest, ShakeMeterGrowsWithTheOpponentsStruggleAndFades) {
    Boot();
    ShakeStickWidget& Meter = HUD.m_PlayerHUD[1].m_ShakeStickMeter;
    DrawContext.screenSize = {640, 480};
    StartHUD();
    EXPECT_EQ(Meter.m_Base.m_Position.x, 0.71f * 640.0f);  // the big meter's fixed place
    EXPECT_EQ(Meter.m_Base.m_Position.y, 0.55f * 480.0f);
    EXPECT_EQ(Meter.m_MiniBase.m_Position.x, 640.0f - 48.0f - 190.0f);  // beside the right panel
    Meter.Activate(SSMR_FullHUD);
    Meter.m_MeterPercentage = 0.5f;
    Meter.m_OpponentMeterPercentage = 1.0f;
    const ShakeStickWidget::FullMeterLayout L = Meter.Layout();
    EXPECT_EQ(L.meter.m_Size.y, 128.0f);
    EXPECT_EQ(L.vertFill.m_Size.y, 64.0f);
    EXPECT_EQ(L.fill.m_Size.y, 64.0f);
    EXPECT_EQ(L.fill.m_Position.y + L.fill.m_Size.y / 2.0f, L.meter.m_Position.y + L.meter.m_Size.y / 2.0f);
    EXPECT_EQ(L.topCap.m_Position.y, Meter.m_TopCap.m_Position.y - 32.0f);
    // 0.4 s in, 0.4 s out.
    for (int i = 0; i < 12; ++i) Meter.Tick(HUD.m_PlayerHUD[1].m_Position);
    EXPECT_NEAR(Meter.m_Alpha, 0.5f, 0.01f);
    for (int i = 0; i < 13; ++i) Meter.Tick(HUD.m_PlayerHUD[1].m_Position);
    EXPECT_EQ(Meter.m_BuildMode, eHUDBuildMode_OnScreen);
    Meter.Deactivate();
    for (int i = 0; i < 25; ++i) Meter.Tick(HUD.m_PlayerHUD[1].m_Position);
    EXPECT_EQ(Meter.m_Active, 0);
    EXPECT_EQ(Meter.m_BuildMode, eHUDBuildMode_OffScreen);
    // The struggle of the button-mash game reaches the same meter.
    HUD.SetStruggleProgression(1, 0.75f);
    EXPECT_EQ(Meter.m_MeterPercentage, 0.75f);
}

TEST_F(HUDTest, ButtonSequenceKeepsOnlyItsStatusAndCount) {
    SimonSaysWidget Widget;
    Widget.Activate();
    EXPECT_EQ(Widget.m_Status, eHUDMode_Initialize);
    Widget.Deactivate();
    Widget.Activate();  // not until it is disabled again
    EXPECT_EQ(Widget.m_Status, eHUDMode_Deinitialize);
    Widget.m_TotalButtons = 4;
    Widget.Fail();
    EXPECT_EQ(Widget.m_TotalButtons, 0);
}

TEST_F(HUDTest, TeamColoursFollowTheSettingsAndThePlayerWithoutATeam) {
    Boot();
    const struct {
        int32_t team;
        long player;
        uint32_t colour;
    } cases[] = {{1, 2, 0x0629F2FF}, {2, 0, 0xDC0606FF}, {3, 0, 0x48DC00FF}, {4, 0, 0xF2C700FF},
                 {7, 1, 0x0629F2FF}, {-1, 1, 0xDC0606FF}, {-1, 3, 0xF2C700FF}};
    for (const auto& c : cases) {
        g_GameSettings.m_Current.playerTeamNum[c.player] = c.team;
        EXPECT_EQ(HUDTeamColor(c.player), c.colour) << c.team << " " << c.player;
    }
}

TEST_F(HUDTest, TheTraceTellsThePinCountAndShakeMeterGoingOnAndOff) {
    Boot();
    StartHUD();
    ReportCapture Report;
    HUD.ActivatePinCount(1, 3.0f);  // not traced while the trace is off
    HUD.DeactivatePinCount(1);
    EXPECT_EQ(Report.Text(), "");
    g_HostTraceHud = true;
    const unsigned At = VIGetRetraceCount();
    const std::string Prefix = "HUD at " + std::to_string(At) + ": player 1 ";
    HUD.ActivatePinCount(1, 3.0f);
    HUD.DeactivatePinCount(1);
    HUD.DeactivatePinCount(1);  // already off: no second line
    ShakeStickWidget& Meter = HUD.m_PlayerHUD[1].m_ShakeStickMeter;
    Meter.Deactivate();  // not on: nothing
    Meter.Activate(SSMR_FullHUD);
    Meter.Deactivate();
    Meter.Deactivate();
    Meter.Activate(SSMR_StickOnly);
    g_HostTraceHud = false;
    EXPECT_EQ(Report.Text(), Prefix + "pin count on\n" + Prefix + "pin count off\n" + Prefix + "shake meter on full\n" +
                                 Prefix + "shake meter off\n" + Prefix + "shake meter on stick\n");
}

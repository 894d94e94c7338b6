// End to end in the test process: the HUD of a singles match won by a pin. Wrestler 1 walks up, kicks
// wrestler 2 down and pins him; wrestler 2 does not shake. The panels are on screen when the match
// starts; the kick shows on wrestler 2's health and flash and on wrestler 1's meters; the pin shows the
// count and the big shake meter on wrestler 2's panel, and his help window the kick-out hint.
#include <string>
#include <vector>

#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

struct FHudFrame {
    int frame;
    std::string first, second;  // the wrestlers' states
    float body2;                // wrestler 2's body share, in percent
    float current, shown;       // panel 2's target and shown health
    int32_t flash;
    int32_t super1, finisher1;  // panel 1's meter values
    int32_t pinSprite;          // panel 2's count: the number's sprite, -1 for none
    int32_t pinOn, shakeOn, shakeType;
    float shakeX, shakeY;
    int32_t hint;  // the hint in wrestler 2's help window, -1 for none
    float hintX, hintY;
};

TEST_F(PadMatchTest, TheHudShowsTheKickOnTheMetersAndThePinsCountAndShakeMeter) {
    std::vector<FHudFrame> Seen;
    int32_t Build0 = -1, Build1 = -1;
    const bool Ended = RunMatchToItsEnd(1700, [&](int Frame, ControllerHostRemote& Remote) {
        WalkKickAndPin(Frame, Remote);
        if (Frame == 0) {
            Build0 = HUD.m_PlayerHUD[0].m_BuildMode;
            Build1 = HUD.m_PlayerHUD[1].m_BuildMode;
        }
        ASSERT_NE(g_Pawns[1], nullptr);
        const PlayerHUDElement& P1 = HUD.m_PlayerHUD[0];
        const PlayerHUDElement& P2 = HUD.m_PlayerHUD[1];
        FHudFrame F;
        F.frame = Frame;
        F.first = StateOf(g_Pawns[0]);
        F.second = StateOf(g_Pawns[1]);
        F.body2 = 100.0f * float(g_Pawns[1]->m_Body.Current) / float(g_Pawns[1]->m_Body.total);
        F.current = P2.m_CurrentHealth;
        F.shown = P2.m_HealthValue;
        F.flash = P2.m_HitFlashAlpha;
        F.super1 = P1.m_SuperMeterValue;
        F.finisher1 = P1.m_FinisherMeterValue;
        F.pinSprite = P2.m_PinCounter.NumberSprite();
        F.pinOn = P2.m_PinCounter.m_bEnabled;
        F.shakeOn = P2.m_ShakeStickMeter.m_Active;
        F.shakeType = P2.m_ShakeStickMeter.m_RenderType;
        F.shakeX = P2.m_ShakeStickMeter.m_Base.m_Position.x;
        F.shakeY = P2.m_ShakeStickMeter.m_Base.m_Position.y;
        F.hint = -1;
        if (GMessageManager && GMessageManager->Messages[1].m_CurrentMessage) {
            const IngameMessage& Window = GMessageManager->Messages[1];
            F.hint = Window.m_CurrentMessage->m_ID;
            F.hintX = Window.m_HelpWindow.m_Position.x;
            F.hintY = Window.m_HelpWindow.m_Position.y;
        }
        Seen.push_back(F);
    });
    EXPECT_TRUE(Ended) << m_MatchFrames << " match frames";
    ASSERT_GT(Seen.size(), 300u);
    // Slid in before the match starts.
    EXPECT_EQ(Build0, eHUDBuildMode_OnScreen);
    EXPECT_EQ(Build1, eHUDBuildMode_OnScreen);

    // The kick: wrestler 2's panel follows his body and flashes; wrestler 1's meters rise.
    int Hit = -1;
    for (const FHudFrame& F : Seen)
        if (F.body2 < 100.0f) {
            Hit = F.frame;
            break;
        }
    ASSERT_GT(Hit, 0) << "the kick did not land";
    // The HUD's tick of the frame after the hit has seen it.
    const FHudFrame& After = Seen[size_t(Hit) + 1];
    EXPECT_FLOAT_EQ(After.current, After.body2);
    EXPECT_EQ(After.flash, 255 - 4);  // a big hit: lit, fading over a second
    EXPECT_NEAR(After.shown, 100.0f - 0.1f, 1e-3f);  // following by a tenth a frame
    EXPECT_GT(After.shown, After.current);
    EXPECT_GT(Seen[size_t(Hit) + 5].super1 + Seen[size_t(Hit) + 5].finisher1, Seen[0].super1 + Seen[0].finisher1);

    // The pin: the count and the big meter on wrestler 2's panel.
    int Pin = -1;
    for (const FHudFrame& F : Seen)
        if (F.pinOn) {
            Pin = F.frame;
            break;
        }
    ASSERT_GT(Pin, Hit) << "no pin count";
    EXPECT_EQ(Seen[size_t(Pin)].second, "Pinned");
    std::vector<int32_t> Numbers;
    for (size_t i = size_t(Pin); i < Seen.size() && Seen[i].pinOn; ++i)
        if (Numbers.empty() || Numbers.back() != Seen[i].pinSprite) Numbers.push_back(Seen[i].pinSprite);
    EXPECT_EQ(Numbers, (std::vector<int32_t>{88, 87, 86, -1}));  // "1", "2", "3", then nothing
    const FHudFrame& InPin = Seen[size_t(Pin) + 30];
    EXPECT_EQ(InPin.shakeOn, 1);
    EXPECT_EQ(InPin.shakeType, SSMR_FullHUD);
    EXPECT_FLOAT_EQ(InPin.shakeX, 0.71f * float(DrawContext.screenSize.x));
    EXPECT_FLOAT_EQ(InPin.shakeY, 0.55f * float(DrawContext.screenSize.y));
    // After a second of the pin, the kick-out hint in his window at his corner.
    const FHudFrame& Later = Seen[size_t(Pin) + 120];
    EXPECT_EQ(Later.hint, HelpMessageID_PinKickOutHelp);
    EXPECT_EQ(Later.hintX, float(DrawContext.screenSize.x) - 110.0f);
    EXPECT_EQ(Later.hintY, 111.0f);
    // Once the count is over, both widgets go off.
    size_t Over = size_t(Pin);
    while (Over < Seen.size() && Seen[Over].pinOn) ++Over;
    ASSERT_LT(Over + 30, Seen.size());
    EXPECT_EQ(Seen[Over + 30].shakeOn, 0);
}

}  // namespace

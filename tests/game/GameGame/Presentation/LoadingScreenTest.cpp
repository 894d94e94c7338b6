// The loading screen: the tip and its controller variant, the picture each type shows, the last used
// type after a campaign screen, the blank screen, the spinner's frames, the placement, the trace and the
// picture it draws; and the story flow's loading text.
#include "game/GameGame/Presentation/LoadingScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/SymbolTrans.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "platform/gx/gx.h"
#include "platform/host/HostTrace.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Starts and ends g_LoadingScreen and checks the state this leaves in its members, in
// DrawScreenParms and in loadthread, and in a few cases the pixels on the screen. The fixture
// boots the screens and the pads with pixel drawing off, and the tests that read a picture turn it
// on for themselves. The random tip and picture come from the engine's generator, so a test that
// needs a certain one seeds it just before StartScreen. A started screen is ended again before its
// test is over, as its tasks and font are global.
class LoadingScreenTest : public ScreenDiscTest {
protected:
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        BootScreens();
        PadStartup();
    }
    void TearDown() override {
        GXHostEnablePixels(GX_TRUE);
        ScreenDiscTest::TearDown();
    }
    // A seed of the engine's generator whose first number picks `tip`.
    static uint32_t SeedForTip(int tip) {
        // The loop has no upper bound, so the tip must lie from 0 to NUM_COACHING_TIPS - 1.
        // Finding the seed uses up its first number, so the caller has to seed again with the
        // result for the screen to draw that number.
        for (uint32_t seed = 1;; ++seed) {
            QorSRand(seed);
            if (int(QorRand() % NUM_COACHING_TIPS) == tip) return seed;
        }
    }
    static std::string Text(uint32_t id) {
        // Symbol ids carry the top bit as a flag, which is cleared for the lookup: 0x80000000 |
        // 46765 is looked up as 46765. A null result becomes an empty string, since a std::string
        // cannot be built from null.
        const char* text = HUDSymbolString(id & ~0x80000000u);
        return text ? text : "";
    }
    // The description the screen shows for its tip.
    static std::string DescriptionShown() {
        const LoadingScreenClass& s = g_LoadingScreen;
        // The two tables are indexed differently: the variant table by m_RandomCoachingTipDescIdx,
        // which already points at one entry of a triple, and the plain table by the tip's own
        // number.
        return Text(s.m_UseControllerSpecificCoachingTip
                        ? CoachingTips_Description_Wii_ControllerSpecific_StringId[s.m_RandomCoachingTipDescIdx]
                        : CoachingTips_Description_StringId[s.m_RandomCoachingTipIdx]);
    }
};

TEST_F(LoadingScreenTest, TheTipTablesFollowTheSymbolSequence) {
    EXPECT_EQ(Text(CoachingTips_Title_StringId[0]), "TIP 0");
    EXPECT_EQ(Text(CoachingTips_Description_StringId[14]), "TIP 14 TEXT");
    EXPECT_EQ(Text(CoachingTips_Description_StringId[15]), "TIP 15 REMOTE");
    EXPECT_EQ(Text(CoachingTips_Title_StringId[16]), "TIP 16");
    EXPECT_EQ(Text(CoachingTips_Title_StringId[42]), "TIP 42");
    EXPECT_EQ(CoachingTips_Description_StringId[42], 0x80000000u | 46765u);
    // Each variant triple is keyed by the tip it belongs to.
    for (int k = 0; k < NUM_CONTROLLER_SPECIFIC_TIPS; ++k) {
        // The counter k runs over the tips with variants, not over all tips; its triple starts at
        // 3 * k in the order remote, pad, classic, so k = 2 owns entries 6, 7 and 8.
        const std::string tip = "TIP " + std::to_string(CoachingTips_Wii_ControllerSpecific_Idx[k]);
        EXPECT_EQ(Text(CoachingTips_Description_Wii_ControllerSpecific_StringId[3 * k]), tip + " REMOTE");
        EXPECT_EQ(Text(CoachingTips_Description_Wii_ControllerSpecific_StringId[3 * k + 1]), tip + " PAD");
        EXPECT_EQ(Text(CoachingTips_Description_Wii_ControllerSpecific_StringId[3 * k + 2]), tip + " CLASSIC");
    }
}

// Which description a tip shows with the controllers plugged in.
TEST_F(LoadingScreenTest, ATipShowsTheVariantOfAControllerKindPluggedIn) {
    struct Case {
        const char* Rule;
        int Tip;
        std::vector<uint32_t> Remotes;  // device types in slots 0, 1, ...
        std::vector<int> Pads;          // pad ports
        std::vector<std::string> Shown;  // any of these
    };
    // A REMOTE text may come from either table, so the rows with a bare remote and with a nunchuk
    // expect the same string. With two kinds plugged in the choice between them is open, so both
    // texts are accepted. Tip 16 shows its one text even with a classic controller.
    const Case Cases[] = {
        {"no controller: the plain description", 15, {}, {}, {"TIP 15 REMOTE"}},
        {"bare remotes mark no kind", 17, {WPAD_DEV_REMOTE}, {}, {"TIP 17 REMOTE"}},
        {"a remote with a nunchuk", 17, {WPAD_DEV_NUNCHUK}, {}, {"TIP 17 REMOTE"}},
        {"a pad", 18, {}, {1}, {"TIP 18 PAD"}},
        {"a classic controller", 21, {WPAD_DEV_CLASSIC}, {}, {"TIP 21 CLASSIC"}},
        {"two kinds: one of theirs", 37, {WPAD_DEV_NUNCHUK, WPAD_DEV_CLASSIC}, {}, {"TIP 37 REMOTE", "TIP 37 CLASSIC"}},
        {"a tip of one description", 16, {WPAD_DEV_CLASSIC}, {}, {"TIP 16 TEXT"}},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Rule);
        ControllerHostReset();
        for (size_t slot = 0; slot < c.Remotes.size(); ++slot) {
            ControllerHostRemote* r = ControllerHostGetRemote(int(slot));
            *r = ControllerHostRemote();
            r->connected = true;
            r->devType = c.Remotes[slot];
        }
        for (int port : c.Pads) {
            ControllerHostPad* p = ControllerHostGetPad(port);
            *p = ControllerHostPad();
            p->connected = true;
        }
        EventWait(10);  // the controllers are read and probed
        // Seeding comes after the wait and right before StartScreen, so that no number is drawn in
        // between and the screen's first draw is the one that picks the tip.
        QorSRand(SeedForTip(c.Tip));
        g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreenWithTip, nullptr, 0);
        EXPECT_EQ(g_LoadingScreen.m_RandomCoachingTipIdx, c.Tip);
        EXPECT_THAT(c.Shown, testing::Contains(DescriptionShown()));
        g_LoadingScreen.EndScreen(false);
    }
}

TEST_F(LoadingScreenTest, EachTypeShowsItsPictureAndTheRandomOnesPickByTheGeneratorsOddness) {
    ReportCapture report;
    struct Case {
        eLoadScreenType Type;
        const char* Name;
        std::set<std::string> Pictures;
    };
    const Case Cases[] = {
        {eLoadScreen_RandomLoadScreen, nullptr, {"STORYLOCKER00_", "STORYLOCKER01_"}},
        {eLoadScreen_RandomLoadScreenWithTip, nullptr, {"COACHTIPS00_", "COACHTIPS01_"}},
        {eLoadScreen_SpecificLoadScreen, "COACHTIPS01_", {"COACHTIPS01_"}},
        {eLoadScreen_Max, nullptr, {"STORYLOCKER00_", "STORYLOCKER01_"}},
    };
    for (const Case& c : Cases) {
        for (uint32_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(std::to_string(int(c.Type)) + " seed " + std::to_string(seed));
            QorSRand(seed);
            // A specific picture's archive is its caller's to load.
            s_wad* own = c.Type == eLoadScreen_SpecificLoadScreen ? WadLoad("DLOAD01.WAD", 0) : nullptr;
            g_LoadingScreen.StartScreen(c.Type, c.Name, 0);
            EXPECT_EQ(g_LoadingScreen.m_Enabled, 1);
            EXPECT_EQ(g_LoadingScreen.m_Wad, nullptr);  // the archive goes once the picture is up
            ASSERT_NE(DrawScreenParms.thread, nullptr);
            EXPECT_EQ(DrawScreenParms.thread->priority, 5199u);
            ASSERT_NE(loadthread, nullptr);
            EXPECT_EQ(loadthread->priority, 5198u);
            EXPECT_EQ(c.Pictures.count(g_LoadingScreen.m_ScreenName), 1u) << g_LoadingScreen.m_ScreenName;
            EXPECT_NE(DrawScreenParms.textures[0], nullptr);
            if (c.Type == eLoadScreen_RandomLoadScreenWithTip) {
                // The text rectangles depend on the picture chosen: with the second one, title and
                // description both sit 17 lower, and the description stays 32 below the title.
                const bool first = std::string(g_LoadingScreen.m_ScreenName) == "COACHTIPS00_";
                EXPECT_EQ(g_LoadingScreen.m_CoachingTipTitleSpace.y, first ? 277 : 294);
                EXPECT_EQ(g_LoadingScreen.m_CoachingTipDescriptionSpace.y, first ? 309 : 326);
            }
            g_LoadingScreen.EndScreen(true);
            if (own) WadFree(own);
            EXPECT_EQ(g_LoadingScreen.m_Enabled, 0);
            EXPECT_EQ(DrawScreenParms.thread, nullptr);
            EXPECT_EQ(loadthread, nullptr);
        }
    }
    // An odd number picks the first of the random pictures.
    uint32_t oddSeed = 1;
    for (;; ++oddSeed) {
        QorSRand(oddSeed);
        if (QorRand() & 1) break;
    }
    QorSRand(oddSeed);
    g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreen, nullptr, 0);
    EXPECT_STREQ(g_LoadingScreen.m_ScreenName, "STORYLOCKER00_");
    g_LoadingScreen.EndScreen(false);
}

TEST_F(LoadingScreenTest, TheLastUsedTypeAfterACampaignScreenIsBlackWithOnlyTheSpinnerAndTheWord) {
    g_StoryModeManager.m_StoryType = eStoryType_Legends;
    g_LoadingScreen.StartScreen(eLoadScreen_StoryProgress, "STORYLOCKER01_", 0);
    EXPECT_EQ(g_LoadingScreen.m_ScreenType, eLoadScreen_StoryProgress);
    EXPECT_STREQ(g_LoadingScreen.m_ScreenName, "STORYLOCKER01_");
    EXPECT_EQ(g_LoadingScreen.m_AXQOpponentTextColor, 0xAA03D6FFu);
    EXPECT_NE(g_LoadingScreen.m_AXQHalfToneTexture, nullptr);
    // EndScreen itself turns a story progress screen's type into the blank one and lets its
    // half-tone texture go, which is why the last used type below does not ask for the campaign
    // picture again.
    g_LoadingScreen.EndScreen(true);
    EXPECT_EQ(g_LoadingScreen.m_ScreenType, eLoadScreen_Blank);
    EXPECT_EQ(g_LoadingScreen.m_AXQHalfToneTexture, nullptr);

    GXHostEnablePixels(GX_TRUE);
    g_LoadingScreen.StartScreen(eLoadScreen_LastUsed, nullptr, 0);
    EXPECT_EQ(g_LoadingScreen.m_ScreenType, eLoadScreen_Blank);
    EXPECT_EQ(DrawScreenParms.thread, nullptr);
    ASSERT_NE(loadthread, nullptr);
    const ShownPicture shown = ShownPicture::Over(3);
    ASSERT_FALSE(shown.rgb.empty());
    const int W = int(shown.width), H = int(shown.height);
    // Black everywhere but the bottom-right corner, where the spinner and the word stand.
    EXPECT_EQ(shown.Count(0x000000, 0, 0, W, H - 60, 8), W * (H - 60));
    const int corner = 200 * 60;
    EXPECT_LT(shown.Count(0x000000, W - 200, H - 60, W, H, 8), corner);
    EXPECT_GT(shown.Count(0xFFFFFF, W - 200, H - 60, W, H, 40), 20);
    g_LoadingScreen.EndScreen(false);
}

TEST_F(LoadingScreenTest, ABlankScreenLoadsAndFreesATipArchiveButShowsNeitherPictureNorTip) {
    ReportCapture report;
    g_LoadingScreen.StartScreen(eLoadScreen_Blank, nullptr, 0);
    EXPECT_THAT(report.Text(), testing::ContainsRegex("Wad Load \\(ASYNC\\): DLOAD0[01]\\.WAD"));
    EXPECT_EQ(g_LoadingScreen.m_Wad, nullptr);
    EXPECT_EQ(DrawScreenParms.thread, nullptr);
    EXPECT_EQ(DataFindEntry("COACHTIPS00_0", "TIM"), nullptr);
    EXPECT_EQ(DataFindEntry("COACHTIPS01_0", "TIM"), nullptr);
    GXHostEnablePixels(GX_TRUE);
    const ShownPicture shown = ShownPicture::Over(3);
    ASSERT_FALSE(shown.rgb.empty());
    // 0xFFCC00 is the colour of the tip's title, so a count of 0 means no title was drawn.
    EXPECT_EQ(shown.Count(0xFFCC00, 0, 0, int(shown.width), int(shown.height), 40), 0);
    g_LoadingScreen.EndScreen(false);
}

TEST_F(LoadingScreenTest, TheSpinnerRunsThroughFramesOneToEightAndNeverShowsFrameZero) {
    g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreen, nullptr, 0);
    std::set<int> frames;
    for (int i = 0; i < 200; ++i) {
        EventWait(1);
        frames.insert(int(g_LoadingScreen.m_SpinningLogo.m_CurrentFrame));
    }
    // Comparing whole sets checks both ways at once: each of the eight frames turned up within the
    // 200 waits, and frame 0 did not.
    EXPECT_EQ(frames, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    g_LoadingScreen.EndScreen(false);
}

TEST_F(LoadingScreenTest, TheWordAndTheSpinnerStandInTheBottomRightCorner) {
    g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreenWithTip, nullptr, 0);
    EXPECT_STREQ(g_LoadingScreen.m_LoadingText.m_Text, "LOADING");
    // FontSet changes the shared current font, so the width is measured with the screen's own font
    // at height 20 and the previous font is put back. This has to follow StartScreen, as it needs
    // loadfont to be there.
    s_font* previous = FontSet(loadfont);
    FontSetHeight(20.0f);
    const float width = FontStringWidth("LOADING");
    FontSet(previous);
    EXPECT_FLOAT_EQ(g_LoadingScreen.m_LoadingLength, width);
    const float W = float(DrawContext.screenSize.x), H = float(DrawContext.screenSize.y);
    // From the right edge come a margin of 20, the word, then the 32 wide spinner touching it.
    // With a screen 640 wide and a word of 100, the word starts at 520 and the spinner at 488.
    EXPECT_FLOAT_EQ(g_LoadingScreen.m_LoadingText.m_Position.x, W - width - 20);
    EXPECT_FLOAT_EQ(g_LoadingScreen.m_LoadingText.m_Position.y, H - 32);
    EXPECT_FLOAT_EQ(g_LoadingScreen.m_SpinningLogo.m_Position.x, W - width - 20 - 32);
    EXPECT_FLOAT_EQ(g_LoadingScreen.m_SpinningLogo.m_Position.y, H - 32);
    EXPECT_FLOAT_EQ(g_LoadingScreen.m_SpinningLogo.m_Size.x, 32.0f);
    g_LoadingScreen.EndScreen(false);
}

TEST_F(LoadingScreenTest, TheTraceShowsTheScreenStartAndEnd) {
    ReportCapture report;
    g_HostTraceHud = true;
    QorSRand(SeedForTip(5));
    g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreenWithTip, nullptr, 0);
    g_LoadingScreen.EndScreen(true);
    // No seed is set for the blank screen, so its tip number is left open in the pattern; a tip is
    // still picked for it although none is shown.
    g_LoadingScreen.StartScreen(eLoadScreen_Blank, nullptr, 0);
    g_LoadingScreen.EndScreen(false);
    g_HostTraceHud = false;
    EXPECT_THAT(report.Text(), testing::ContainsRegex(
                                   "LoadingScreen at [0-9]+: start type 1, tip 5, picture COACHTIPS0[01]_\n"));
    EXPECT_THAT(report.Text(), testing::ContainsRegex("LoadingScreen at [0-9]+: start type 4, tip [0-9]+, picture none\n"));
    EXPECT_THAT(report.Text(), testing::ContainsRegex("LoadingScreen at [0-9]+: end\n"));
}

// The tip screen's picture: its tiles in their colour, the tip's title in 0xFFCC00 within its rectangle.
TEST_F(LoadingScreenTest, ATipScreenShowsThePictureAndTheTitleInItsRectangle) {
    GXHostEnablePixels(GX_TRUE);
    g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreenWithTip, nullptr, 0);
    const ShownPicture shown = ShownPicture::Over(3);
    ASSERT_FALSE(shown.rgb.empty());
    // The shift drops the lowest byte and leaves the RGB value that Count compares. A colour of 0
    // would match a black screen, hence the check that follows.
    const uint32_t color = UiArtTestPictureColor(g_LoadingScreen.m_ScreenName) >> 8;
    ASSERT_NE(color, 0u);
    const int W = int(shown.width), H = int(shown.height);
    EXPECT_GT(shown.Count(color, 0, 0, W, H, 12), W * H / 2);
    const s_Irect16& t = g_LoadingScreen.m_CoachingTipTitleSpace;
    const int inTitle = shown.Count(0xFFCC00, t.x, t.y, t.x + t.w, t.y + t.h + 8, 40);
    EXPECT_GT(inTitle, 20);
    // Equal counts over the rectangle and over the whole picture mean that no title pixel lies
    // outside; the 8 rows added below leave room for letters that reach under the rectangle.
    EXPECT_EQ(shown.Count(0xFFCC00, 0, 0, W, H, 40), inTitle);
    g_LoadingScreen.EndScreen(false);
}

TEST_F(LoadingScreenTest, TheStoryFlowsLoadingTextRunsTheScreensTask) {
    LoadingTextWidget& w = g_LoadingScreenTextWidget;
    // The second argument is the step by which the text fades in: 0 shows it at once at alpha 255,
    // while the 8 used below starts it at 0 with a step of 8.
    w.Init("SAVING", 0);
    EXPECT_STREQ(w.m_Text.m_Text, "SAVING");
    EXPECT_EQ(w.m_TextAlpha, 255.0f);
    EXPECT_EQ(w.m_Enabled, 1);
    EXPECT_NE(loadthread, nullptr);
    EXPECT_NE(loadfont, nullptr);
    w.Deinit();
    EXPECT_EQ(loadthread, nullptr);
    EXPECT_EQ(loadfont, nullptr);
    EXPECT_EQ(w.m_Enabled, 0);
    // The text from the first Init outlives Deinit, so an overlong one leaves SAVING in place
    // while the alpha and its step are still set.
    w.Init(std::string(32, 'X').c_str(), 8);  // too long for the widget: not copied
    EXPECT_STREQ(w.m_Text.m_Text, "SAVING");
    EXPECT_EQ(w.m_TextAlpha, 0.0f);
    EXPECT_EQ(w.m_TextAlphaDelta, 8.0f);
    w.Deinit();
}

}  // namespace

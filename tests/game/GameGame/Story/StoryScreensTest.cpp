// The campaign's screens on the sample disc: the hub's carousel, its ways to save, change options and
// quit, the controller it records, its missing art; the unlock screen's dismissal, its message and what
// it draws.
#include <cstdlib>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameGame/Story/StoryHUB.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockScreen.h"
#include "game/LoadSave/LoadSave.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/host/DisplayPng.h"
#include "platform/nand/nand.h"
#include "platform/vi/vi.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"
#include "platform/gx/gx.h"

namespace {

class StoryScreensTest : public FlowTest {
protected:
    void SetUp() override {
        // Most cases here read the screens' state, not their picture: their frames are decoded and checked
        // but not drawn. A case that reads a picture draws again first.
        GXHostEnablePixels(GX_FALSE);
        Boot();
        RealDeltaTime = 1.0f / 60.0f;
        ASSERT_TRUE(NANDHostUseTemporaryRoot());
        g_LoadSave.FlushSavegameData();
        g_StoryModeManager = StoryModeManager();
    }
    void TearDown() override {
        StoryHUB.Deinit();
        StoryHUB.m_Enabled = 0;
        UnlockScreen.Deinit();
        UnlockScreen.m_Mode = eHUDMode_Disabled;
        OptionsMenu.Deinit();
        if (m_Resident) WadFree(m_Resident);
        FlowTest::TearDown();
    }
    // The resident archive (the hub's art) and the popup's.
    void LoadArt() {
        m_Resident = WadLoadAsyncWait("IGCOMMON.WAD", 0);
        ASSERT_NE(m_Resident, nullptr);
        GenPop.Init();
        LoadUISounds();
    }
    // One hub frame with `pressed` newly down on port `port` (-1: on the combined pad only) and `held` down.
    int HubFrame(uint32_t pressed = 0, int port = 0, uint32_t held = 0) {
        PadAny.bnew = PadAny.brepeat = pressed;
        PadAny.bdown = held;
        if (port >= 0) Pad[port].bnew = pressed;
        const int done = StoryHUB.Tick();
        PadAny.bnew = PadAny.brepeat = PadAny.bdown = 0;
        for (s_pad& p : Pad) p.bnew = 0;
        EventWait(1);
        return done;
    }
    // The hub opened and slid in, its menu taking input.
    void OpenHub() {
        StoryHUB.Init();
        for (int i = 0; i < 40 && StoryHUB.m_DrawMode != eScreenMode_Normal; ++i) HubFrame();
        ASSERT_EQ(StoryHUB.m_DrawMode, eScreenMode_Normal);
    }
    // Frames until the hub's mode is `mode`.
    bool HubTo(eScreenMode mode, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (StoryHUB.m_DrawMode == mode) return true;
            HubFrame();
        }
        return StoryHUB.m_DrawMode == mode;
    }
    // Answers the waiting popup with its first (0) or second (1) button.
    void Answer(int button) {
        for (int i = 0; i < 200 && GenPop.m_Mode != eDialogMode_Running; ++i) HubFrame();
        ASSERT_EQ(GenPop.m_Mode, eDialogMode_Running);
        if (GenPop.m_Selection != button) HubFrame(button ? PAD_RIGHT : PAD_LEFT);
        HubFrame(PAD_A);
    }

    s_wad* m_Resident = nullptr;
};

TEST_F(StoryScreensTest, TheCarouselWrapsAndHoldingAcceptBlocksIt) {
    LoadArt();
    OpenHub();
    struct Case {
        int32_t from;
        uint32_t pressed, held;
        int32_t to;
    };
    const Case cases[] = {
        {0, PAD_LEFT, 0, 3},          {3, PAD_RIGHT, 0, 0},       {1, PAD_LSTICK_LEFT, 0, 0},
        {2, PAD_LSTICK_RIGHT, 0, 3},  {0, PAD_LEFT, PAD_A, 0},    {3, PAD_RIGHT, PAD_A, 3},
    };
    for (const Case& c : cases) {
        StoryHUB.m_Selection = c.from;
        HubFrame(c.pressed, -1, c.held);
        EXPECT_EQ(StoryHUB.m_Selection, c.to) << c.from << " " << c.pressed << " " << c.held;
    }
}

TEST_F(StoryScreensTest, QuittingAsksUnlessTheGameWasJustSavedFromTheHub) {
    LoadArt();
    OpenHub();
    // At once: asked; No goes back to the menu.
    StoryHUB.m_Selection = 3;
    HubFrame(PAD_A);
    EXPECT_EQ(StoryHUB.m_DrawMode, eScreenMode_ConfirmExit);
    Answer(1);
    EXPECT_TRUE(HubTo(eScreenMode_Normal));

    // After the save option (the save file is there, so nothing is asked): out at once.
    ASSERT_EQ(g_LoadSave.SaveGame(0), 1);
    StoryHUB.m_Selection = 1;
    HubFrame(PAD_A);
    EXPECT_EQ(StoryHUB.m_DrawMode, eScreenMode_SaveIdle);
    for (int i = 0; i < 600 && StoryHUB.m_DrawMode == eScreenMode_SaveIdle; ++i)
        HubFrame(GenPop.m_Mode == eDialogMode_Running ? PAD_A : 0);
    EXPECT_EQ(StoryHUB.m_DrawMode, eScreenMode_Normal);
    EXPECT_EQ(StoryHUB.m_Saved, 1);
    StoryHUB.m_Selection = 3;
    HubFrame(PAD_A);
    EXPECT_EQ(StoryHUB.m_DrawMode, eScreenMode_Deinitialize);
    int Done = 0;
    for (int i = 0; i < 40 && !Done; ++i) Done = HubFrame();
    EXPECT_EQ(Done, 1);
    EXPECT_EQ(StoryHUB.m_Enabled, 0);
    EXPECT_EQ(StoryHUB.m_Selection, 3);
}

TEST_F(StoryScreensTest, OptionsOpenForTheControllerThatAcceptedAndAChangeIsSavedThenAskedAgain) {
    LoadArt();
    ASSERT_EQ(g_LoadSave.SaveGame(0), 1);
    struct Case {
        int port;  // -1: the press reached only the combined pad
        int32_t lastActive, controller;
    };
    for (const Case c : {Case{1, 2, 1}, Case{0, 1, 0}, Case{-1, 0, 0}}) {
        OpenHub();
        StoryHUB.m_Selection = 2;
        HubFrame(PAD_A, c.port);
        EXPECT_EQ(g_StoryModeManager.m_LastActiveController, c.lastActive);
        ASSERT_TRUE(HubTo(eScreenMode_OptionsSubScreenIdle));
        EXPECT_EQ(OptionsMenu.m_ControllingPlayer, c.controller) << c.port;
        EXPECT_EQ(OptionsMenu.m_Enabled, 1);
        StoryHUB.Deinit();
        StoryHUB.m_Enabled = 0;
        OptionsMenu.m_Enabled = 0;
    }
    // A change is saved; the slide-in after it clears the hub's saved mark, so quitting asks again.
    OpenHub();
    StoryHUB.m_Selection = 2;
    HubFrame(PAD_A);
    ASSERT_TRUE(HubTo(eScreenMode_OptionsSubScreenIdle));
    for (int i = 0; i < 20 && OptionsMenu.m_DrawMode != eScreenMode_Normal; ++i) HubFrame();
    HubFrame(PAD_LEFT);  // the first row, the music volume, down a step
    HubFrame(PAD_A);
    EXPECT_TRUE(HubTo(eScreenMode_OptionsSubScreenExit, 40));
    for (int i = 0; i < 600 && StoryHUB.m_DrawMode == eScreenMode_OptionsSubScreenExit; ++i)
        HubFrame(GenPop.m_Mode == eDialogMode_Running ? PAD_A : 0);
    EXPECT_TRUE(HubTo(eScreenMode_Normal));
    EXPECT_EQ(StoryHUB.m_Saved, 0);
    StoryHUB.m_Selection = 3;
    HubFrame(PAD_A);
    EXPECT_EQ(StoryHUB.m_DrawMode, eScreenMode_ConfirmExit);
}

// The hub's options window is drawn over the hub while it is open: the frame, the rows' slider bars with
// their knobs, the selected row's highlight, white captions; closing it takes the window away.
TEST_F(StoryScreensTest, TheHubsOptionsWindowIsDrawnWhileOpen) {
    GXHostEnablePixels(GX_TRUE);
    LoadArt();
    OpenHub();
    StoryHUB.m_Selection = 2;
    HubFrame(PAD_A);
    ASSERT_TRUE(HubTo(eScreenMode_OptionsSubScreenIdle));
    for (int i = 0; i < 20 && OptionsMenu.m_DrawMode != eScreenMode_Normal; ++i) HubFrame();
    ASSERT_EQ(OptionsMenu.m_DrawMode, eScreenMode_Normal);
    const ShownPicture shown = ShownPicture::Over(2);
    ASSERT_FALSE(shown.rgb.empty());
    if (const char* out = std::getenv("TORVANE_TEST_PNG")) HostWritePng(out, shown.rgb.data(), shown.width, shown.height);
    // The window spans x 64-384, y 90-330 of the 640 x 480 screen; the rows sit at y 150-275.
    const auto X = [&](float x) { return int(x * float(shown.width) / 640.0f); };
    const auto Y = [&](float y) { return int(y * float(shown.height) / 480.0f); };
    EXPECT_GT(shown.Count(0xFFCC00, X(227), Y(140), X(360), Y(160), 40), 20) << "the first row's highlight and knob";
    EXPECT_GT(shown.Count(0x404850, X(227), Y(170), X(360), Y(230), 20), 100) << "the slider bars";
    EXPECT_GT(shown.Count(0xFFFFFF, X(64), Y(140), X(224), Y(290), 40), 50) << "the captions";
    EXPECT_EQ(shown.Count(0x404850, X(400), Y(140), int(shown.width), Y(290), 8), 0) << "nothing right of it";

    HubFrame(PAD_B);
    EXPECT_TRUE(HubTo(eScreenMode_Normal));
    const ShownPicture after = ShownPicture::Over(2);
    EXPECT_LT(after.Count(0x404850, X(227), Y(170), X(360), Y(230), 20), 20) << "closed";
}

class StoryHubArtTest : public ScreenDiscTest {
protected:
    void TearDown() override {
        StoryHUB.Deinit();
        StoryHUB.m_Enabled = 0;
        ScreenDiscTest::TearDown();
    }
};

// The screens' test disc carries neither the hub's sprites nor its help font: one warning each, and the
// hub runs and draws without them. Without the body font it cannot show its texts and stops.
TEST_F(StoryHubArtTest, MissingHubArtIsDrawnWithoutAndWarnedOnce) {
    BootScreens();
    RealDeltaTime = 1.0f / 60.0f;
    {
        ReportCapture report;
        StoryHUB.Init();
        EXPECT_EQ(StoryHUB.m_HubSprites, nullptr);
        EXPECT_EQ(StoryHUB.m_HelpFont, nullptr);
        EXPECT_NE(StoryHUB.m_MainFont, nullptr);
        for (int i = 0; i < 30; ++i) {
            StoryHUB.Tick();
            EventWait(1);
        }
        EXPECT_EQ(StoryHUB.m_DrawMode, eScreenMode_Normal);
        EXPECT_NE(report.Text().find("StoryHUB: missing STORYHUB1\n"), std::string::npos);
        EXPECT_NE(report.Text().find("StoryHUB: missing DUTY_BD12\n"), std::string::npos);
    }
}

TEST_F(StoryHubArtTest, WithoutItsBodyFontTheHubStops) {
    const std::string disc = WriteScreenDisc(Art::NoBodyFont);
    EXPECT_DEATH(
        {
            BootScreenDisc(disc);
            StoryHUB.Init();
        },
        BareAssert("m_MainFont", "StoryHUB", "Failed to load font: EUROSTILE18\n"));
}

TEST_F(StoryScreensTest, TheUnlockWindowIsDismissedOnlyByAReleaseAfterItHasFadedIn) {
    LoadArt();
    const s_StoryEventUnlock Event = {9, "", 7, 0, 0, 0, 0, 0};
    UnlockScreen.Init(&Event);
    ASSERT_NE(UnlockGameThread, nullptr);
    EXPECT_EQ(UnlockScreen.m_Mode, eHUDMode_Initialize);
    int Frames = 0;
    while (UnlockScreen.m_Mode == eHUDMode_Initialize && Frames < 30) {
        // Accept was held when the window opened; its release during the fade-in is ignored.
        PadAny.breleased = Frames == 3 ? PAD_A : 0;
        EXPECT_EQ(UnlockScreen.Tick(), 0);
        ++Frames;
        EventWait(1);
    }
    EXPECT_EQ(Frames, 11);
    EXPECT_EQ(UnlockScreen.m_WindowAlpha, 255);
    PadAny.breleased = 0;
    EXPECT_EQ(UnlockScreen.Tick(), 0);
    EXPECT_EQ(UnlockScreen.m_Mode, eHUDMode_Normal);
    PadAny.bnew = PAD_A;
    EXPECT_EQ(UnlockScreen.Tick(), 0);
    EXPECT_EQ(UnlockScreen.m_Mode, eHUDMode_Normal);
    PadAny.bnew = 0;
    PadAny.breleased = PAD_A;
    EXPECT_EQ(UnlockScreen.Tick(), 0);
    PadAny.breleased = 0;
    EXPECT_EQ(UnlockScreen.m_Mode, eHUDMode_Deinitialize);
    EXPECT_EQ(UnlockScreen.Tick(), 1);
    EXPECT_EQ(UnlockScreen.m_Mode, eHUDMode_Disabled);
    EXPECT_EQ(UnlockGameThread, nullptr);
}

TEST_F(StoryScreensTest, TheUnlockMessageIsTheFixedTextAndWithoutAnEventStaysAsItWas) {
    LoadArt();
    std::memset(UnlockScreen.m_UnlockMessage, 0, sizeof UnlockScreen.m_UnlockMessage);
    UnlockScreen.Init(nullptr);
    EXPECT_STREQ(UnlockScreen.m_UnlockMessage, "");
    UnlockScreen.Deinit();
    const s_StoryEventUnlock Event = {10, "", 3, 5, 0, 0, 0, 0};
    UnlockScreen.Init(&Event);
    const std::string Wrapped = UnlockScreen.m_UnlockMessage;
    EXPECT_GE(UnlockScreen.m_NumLines, 3u);
    std::string Words = Wrapped;
    Words.erase(std::remove(Words.begin(), Words.end(), '\n'), Words.end());
    EXPECT_EQ(Words, kUnlockScreenMessage);
    // A second window after the first one's Deinit loads its art again and keeps the message.
    UnlockScreen.Deinit();
    EXPECT_EQ(unlocksprites, nullptr);
    UnlockScreen.Init(nullptr);
    EXPECT_NE(unlocksprites, nullptr);
    EXPECT_NE(unlockfont, nullptr);
    EXPECT_NE(UnlockHexGrid, nullptr);
    EXPECT_EQ(std::string(UnlockScreen.m_UnlockMessage), Wrapped);
}

TEST_F(StoryScreensTest, TheUnlockWindowDimsTheScreenAndShowsItsFrameAndMessage) {
    GXHostEnablePixels(GX_TRUE);
    LoadArt();
    DrawSetClearColor(0x4080FFFF);
    const s_StoryEventUnlock Event = {9, "", 7, 0, 0, 0, 0, 0};
    UnlockScreen.Init(&Event);
    for (int i = 0; i < 12; ++i) {
        UnlockScreen.Tick();
        EventWait(1);
    }
    ASSERT_EQ(UnlockScreen.m_Mode, eHUDMode_Normal);
    const ShownPicture shown = ShownPicture::Over(3);
    ASSERT_FALSE(shown.rgb.empty());
    const int W = int(shown.width);
    // Outside the window: the clear colour under the 78% veil.
    EXPECT_GT(shown.Count(0x0E1C38, 0, 0, W, 60, 16), W * 50);
    EXPECT_EQ(shown.Count(0x4080FF, 0, 0, W, int(shown.height), 12), 0);
    // Inside: white message text right of the centre.
    const int cx = W / 2, cy = int(shown.height) / 2;
    EXPECT_GT(shown.Count(0xFFFFFF, cx, cy - 40, cx + 270, cy + 40, 40), 50);
}

}  // namespace

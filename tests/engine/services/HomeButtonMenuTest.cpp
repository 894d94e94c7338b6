// The home-button menu over the controllers: which HOME presses open it, the callbacks and the pause,
// the choices, and the unavailability icon.
#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/QorThread.h"
#include "platform/hbm/hbm.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"
#include "tests/support/InputFixture.h"

namespace {

int g_Starts = 0, g_Ends = 0;

class HomeButtonMenuTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        g_Starts = g_Ends = 0;
        static uint32_t layout = 0x594C4248, speaker = 0x50534248;  // "HBLY", "HBSP" as stored
        static char text[4], mem[32];
        HBMDataInfo info = {};
        info.layoutBuf = &layout;
        info.spkSeBuf = &speaker;
        info.msgBuf = text;
        info.configBuf = text;
        info.mem = mem;
        ASSERT_TRUE(HBMCreate(&info));
        HomebuttonRegisterFuncs([] { return ++g_Starts; }, [] { return ++g_Ends; });
        // The menu started as its start-up starts it; the tasks an earlier case left went with the task
        // list the fixture has laid out afresh.
        HomeButtonUpdateThreadPtr = HomeButtonNoAvailThreadPtr = nullptr;
        HomeButtonPollThreadPtr =
            ThreadInsertPriorityDebug("HBMPollThread", nullptr, nullptr, HomeButtonPollThread, nullptr, 6300);
        EnableHomeButtonPollThread = 1;
        HomeButtonEnable(1);
        PollThreadState = 0;
    }
    // Holds `buttons` on the remote for one frame, then releases them for the next.
    void Press(ControllerHostRemote* r, uint32_t buttons, uint32_t classic = 0) {
        r->buttons = buttons;
        r->classicButtons = classic;
        Frame();
        r->buttons = 0;
        r->classicButtons = 0;
    }
};

TEST_F(HomeButtonMenuTest, OnlyHomeOnItsOwnOpensTheMenu) {
    struct Case {
        const char* what;
        uint32_t devType, buttons, classic;
        int opens;
    };
    const Case cases[] = {
        {"HOME alone", WPAD_DEV_REMOTE, WPAD_BUTTON_HOME, 0, 1},
        {"HOME with A", WPAD_DEV_REMOTE, WPAD_BUTTON_HOME | WPAD_BUTTON_A, 0, 0},
        {"classic HOME", WPAD_DEV_CLASSIC, 0, WPAD_CL_BUTTON_HOME, 1},
        {"classic HOME behind a motion sensor", WPAD_DEV_MOTION_CLASSIC, 0, WPAD_CL_BUTTON_HOME, 0},
        {"remote HOME behind a motion sensor", WPAD_DEV_MOTION_CLASSIC, WPAD_BUTTON_HOME, 0, 1},
    };
    for (const Case& c : cases) {
        PollThreadState = 0;
        g_Starts = 0;
        ControllerHostRemote* r = Remote(0, c.devType);
        Frames(2);
        Press(r, c.buttons, c.classic);
        EXPECT_EQ(g_Starts, c.opens) << c.what;
        EXPECT_EQ(PollThreadState, c.opens ? 2 : 0) << c.what;
    }
}

TEST_F(HomeButtonMenuTest, BClosesTheMenuWithOneEndCallbackAndThePauseAsItWas) {
    for (int pausedBefore = 0; pausedBefore < 2; ++pausedBefore) {
        g_Starts = g_Ends = 0;
        SetGamePause(pausedBefore);
        ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
        Frames(2);
        Press(r, WPAD_BUTTON_HOME);
        EXPECT_EQ(g_Starts, 1);
        EXPECT_EQ(HomeButtonMenuIsActive(), 0);
        Frame();
        EXPECT_EQ(HomeButtonMenuIsActive(), 1);
        EXPECT_EQ(GamePaused(), 1);
        EXPECT_EQ(FadeShow, 0);
        Frames(3);
        EXPECT_EQ(g_Ends, 0);
        Press(r, WPAD_BUTTON_B);
        EXPECT_EQ(HomeButtonMenuIsActive(), 0);
        Frames(2);
        EXPECT_EQ(g_Starts, 1);
        EXPECT_EQ(g_Ends, 1);
        EXPECT_EQ(GamePaused(), pausedBefore) << pausedBefore;
        EXPECT_EQ(FadeShow, 1);
        EXPECT_EQ(PollThreadState, 0);
    }
}

TEST_F(HomeButtonMenuTest, PointingAtResetAndPressingARestarts) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    Frames(2);
    Press(r, WPAD_BUTTON_HOME);
    Frame();
    ASSERT_EQ(HomeButtonMenuIsActive(), 1);
    r->pointerX = 0.5f;
    r->pointerY = 0.0f;
    r->pointerValid = true;
    Frame();
    EXPECT_EXIT(Press(r, WPAD_BUTTON_A), testing::ExitedWithCode(0), "OSRestart\\(0\\) called");
}

TEST_F(HomeButtonMenuTest, HomeWhileTheMenuIsOffShowsTheIconForOneAndAHalfSeconds) {
    HomeButtonEnable(0);
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    Frames(2);
    Press(r, WPAD_BUTTON_HOME);
    ASSERT_NE(HomeButtonNoAvailThreadPtr, nullptr);
    EXPECT_EQ(g_Starts, 0);
    // The icon task runs from the same frame on, 1/60 s a frame: fade-in to 0.25 s, hold to 1.25 s,
    // fade-out to 1.5 s.
    int statusOneAt = 0, statusTwoAt = 0, goneAt = 0;
    for (int f = 1; f <= 120 && !goneAt; ++f) {
        Frame();
        if (!statusOneAt && HomeButtonIconStatus == 1) statusOneAt = f;
        if (!statusTwoAt && HomeButtonIconStatus == 2) statusTwoAt = f;
        if (!HomeButtonNoAvailThreadPtr) goneAt = f;
    }
    // Frame f has added f sixtieths of a second (a float sum may land one frame late at a boundary).
    EXPECT_NEAR(statusOneAt, 15, 1);
    EXPECT_NEAR(statusTwoAt, 75, 1);
    EXPECT_NEAR(goneAt, 90, 1);
}

}  // namespace

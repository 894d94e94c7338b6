// The wipe between front-end screens: its logo tracks, the edge's sweep, its end on black after 0.8 s
// (also after one slow frame), the cut to black of the override, the picture mid-wipe and its fatal
// checks.
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"

#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Checks the wipe first as plain functions of time, then as a state machine stepped with chosen
// frame times, and last as a picture. The fixture puts one shared TransitionScreenFlow in place;
// its run keeps its state at level 4 of m_State, adds RealDeltaTime to m_Time and returns 1 once
// the wipe is over. The first run only starts the wipe, and the run that reaches
// eTransitionScreen_None still returns 0, so the end is reported one run later.
TEST(TransitionLogo, TracksHideTheLogoUntilATenthShowItFullyThenCollapseIt) {
    struct Case {
        float seconds, alpha, scale;
    } cases[] = {
        {0.0f, 0.0f, 1.0f},         {0.1f, 0.0f, 1.0f},      {0.3167f, 255.0f, 0.56f}, {0.35f, 255.0f, 0.64f},
        {0.5f, 255.0f, 0.64f},      {0.65f, 255.0f, 0.82f},  {0.75f, 0.0f, 0.21f},     {5.0f, 0.0f, 0.21f},
        {0.7f, 127.5f, 0.515f},
    };
    // Between keys the tracks are linear: 0.7 s is halfway from 0.65 to 0.75, so alpha is 255 / 2
    // = 127.5 and scale (0.82 + 0.21) / 2 = 0.515. After the last key the values hold, as at 5 s.
    for (const Case& c : cases) {
        EXPECT_NEAR(TransitionLogoAlphaAt(c.seconds), c.alpha, 0.01f) << c.seconds;
        EXPECT_NEAR(TransitionLogoScaleAt(c.seconds), c.scale, 0.001f) << c.seconds;
    }
}

class TransitionScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        BootFrontEnd(false);
        TransitionScreen = new TransitionScreenFlow;
        TransitionScreen->initResources();
    }
    // One run with that frame time.
    int Run(float frameSeconds, bool overrideWipe = false) {
        // The wipe's clock is this global, so a test picks a frame's length without waiting for
        // it.
        RealDeltaTime = frameSeconds;
        return TransitionScreen->run(m_State, 4, overrideWipe);
    }
    // Turns the edge from the 1280-wide layout into 640-wide screen pixels. It starts off screen,
    // at -41.5 for an offset of 0.
    static float EdgeX() { return 640.0f * (-83.0f + TransitionScreen->m_EdgeXOffset) / 1280.0f; }
};

TEST_F(TransitionScreenTest, TheEdgeSweepsToTheRightEdgeIn0_3sAndTheWipeEndsOnceTimePasses0_8s) {
    EXPECT_EQ(Run(0.05f), 0);
    EXPECT_EQ(m_State.Get(4), eTransitionScreen_TransitionIn);
    // The starting run does not count its own 0.05 s.
    EXPECT_EQ(TransitionScreen->m_Time, 0.0f);
    int calls = 0;
    // The small margin absorbs the rounding of the summed 0.05 steps, which could otherwise cost a
    // seventh run.
    while (TransitionScreen->m_Time < 0.3f - 0.001f) {
        ASSERT_EQ(Run(0.05f), 0);
        ++calls;
        if (calls == 3) {
            EXPECT_FLOAT_EQ(TransitionScreen->m_EdgeXOffset, 682.0f);  // trunc(1365 x 0.15 / 0.3)
        }
    }
    EXPECT_EQ(m_State.Get(4), eTransitionScreen_Idle);
    // The full offset of 1365 gives (1365 - 83) / 2 = 641, one pixel past the right edge, so the
    // screen is covered.
    EXPECT_FLOAT_EQ(EdgeX(), 641.0f);
    while (TransitionScreen->m_Time <= 0.8f) ASSERT_EQ(Run(0.05f), 0);
    EXPECT_EQ(m_State.Get(4), eTransitionScreen_None);
    EXPECT_EQ(TransitionScreen->m_LogoAlpha, 0);
    EXPECT_EQ(Run(0.05f), 1);
    // Left ready for the next use.
    EXPECT_EQ(m_State.Get(4), eTransitionScreen_TransitionIn);
}

TEST_F(TransitionScreenTest, OneSlowFrameStillEndsThroughNone) {
    EXPECT_EQ(Run(1.0f / 60.0f), 0);
    EXPECT_EQ(Run(1.0f / 60.0f), 0);
    // This frame jumps past both 0.3 s and 0.8 s, yet must stop at None and leave the 1 to the
    // next run.
    EXPECT_EQ(Run(2.0f), 0);
    EXPECT_EQ(m_State.Get(4), eTransitionScreen_None);
    EXPECT_EQ(Run(1.0f / 60.0f), 1);
}

TEST_F(TransitionScreenTest, TheOverrideCutsToBlackAtOnceAndEndsOnTheThirdRun) {
    EXPECT_EQ(Run(1.0f / 60.0f, true), 0);
    EXPECT_EQ(Run(1.0f / 60.0f, true), 0);
    EXPECT_EQ(m_State.Get(4), eTransitionScreen_None);
    Frame();
    ASSERT_NE(DrawContext.viewport, nullptr);
    // The low byte of the colour is its alpha: the fade is fully opaque.
    EXPECT_EQ(DrawContext.viewport->fadeColor & 0xFF, 0xFFu);
    EXPECT_EQ(Run(1.0f / 60.0f, true), 1);
}

TEST_F(TransitionScreenTest, MidWipeTheScreenIsBlackLeftOfTheEdgeAndTheWipeImageStandsAtIt) {
    // A clear colour that is neither black nor white keeps the uncovered screen apart from the
    // wipe and its image.
    DrawSetClearColor(0x20C040FF);
    TransitionScreen->run(m_State, 4, false);
    ShownPicture shown;
    do {
        TransitionScreen->run(m_State, 4, false);
        shown = ShownPicture::Over(1);
    } while (TransitionScreen->m_Time < 0.15f);
    shown = ShownPicture::Over(1);  // the picture of the last run's state
    ASSERT_GT(shown.width, 0u);
    SavePicture(shown, "transition");
    const int edge = int(EdgeX());
    // At 0.15 s the edge is near 299. These bounds leave room for all three areas, the last of
    // which starts at edge + 66 and must lie inside 640.
    ASSERT_GT(edge, 100);
    ASSERT_LT(edge, 560);
    // Below the logo: black up to the edge, the (untextured) wipe image, then the cleared screen.
    const int y0 = 370, y1 = 440, rows = y1 - y0;
    // The counts must equal the whole area, so one wrong pixel fails. The gaps around edge and
    // edge + 64 skip the columns where the 64-pixel image meets its neighbours.
    EXPECT_EQ(shown.Count(0x000000, 0, y0, edge - 2, y1), (edge - 2) * rows);
    EXPECT_EQ(shown.Count(0xFFFFFF, edge + 2, y0, edge + 62, y1), 60 * rows);
    EXPECT_EQ(shown.Count(0x20C040, edge + 66, y0, 640, y1), (640 - edge - 66) * rows);
}

using TransitionScreenDeathTest = TransitionScreenTest;

TEST_F(TransitionScreenDeathTest, ASecondInstanceAnUnknownStateAndAMissingInstanceAreFatal) {
    EXPECT_DEATH({ TransitionScreenFlow second; },
                 BareAssert("mScreen==NULL", "TransitionScreen", "TransitionScreenFlow re-initialized before being released."));
    // 9 is not a state run knows. The death happens in a child process, so the instance is still
    // usable below.
    m_State.Set("test", 4, 9);
    EXPECT_DEATH(TransitionScreen->run(m_State, 4, false),
                 BareAssert("FALSE", "TransitionScreen", "TransitionScreenFlow::run() is lost!"));
    // This check comes last because it gives up the instance the two before it need. The pointer
    // is cleared so that nothing later reaches the deleted object.
    TransitionScreen->freeResources();
    delete TransitionScreen;
    TransitionScreen = nullptr;
    EXPECT_DEATH(RunSharedTransition(m_State, 4, false),
                 BareAssert("TransitionScreenFlow::mScreen!=NULL", "TransitionScreen", "Transition Screen not initialized!"));
}

}  // namespace

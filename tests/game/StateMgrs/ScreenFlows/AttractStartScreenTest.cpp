// The start screen: start is read only once the prompt rests, the idle time-out into the attract movie
// and back, the prompt's place and text, leaving through the wipe, and its fatal checks.
#include "game/StateMgrs/ScreenFlows/AttractStartScreen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/Fade.h"
#include "platform/pad/controllers.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

constexpr int kLevel = 3;

class AttractStartScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        BootFrontEnd(false);
        ControllerHostReset();
        TransitionScreen = new TransitionScreenFlow;
        TransitionScreen->initResources();
        AttractStartScreen = new AttractStartScreenFlow(false);
        AttractStartScreen->initResources();
        UISoundsPlayed();
    }
    AttractStartScreenFlow& Screen() { return *AttractStartScreen; }
    // One run with `pressed` newly pressed on the controllers, then the frame's tasks.
    int Step(uint32_t pressed = 0) {
        PadAny.bnew = pressed;
        const int result = Screen().run(m_State, kLevel);
        PadAny.bnew = 0;
        Frame();
        return result;
    }
    int32_t Now() const { return m_State.Get(kLevel); }
    // Runs until the screen reaches `state` (at most `frames` runs).
    void StepUntil(int32_t state, int frames = 120) {
        for (int i = 0; i < frames && Now() != state; ++i) ASSERT_EQ(Step(), 0);
        ASSERT_EQ(Now(), state);
    }
};

TEST_F(AttractStartScreenTest, StartDuringTheSlideInIsIgnoredAndInTheRestingPromptPlaysTheAcceptSound) {
    Step();
    EXPECT_EQ(Now(), eAttractStartScreen_TransitionIn);
    EXPECT_STREQ(m_QueuedVideoFilename, "MOVIES/LOOPSTRT");
    EXPECT_EQ(Step(kPadStart), 0);
    EXPECT_EQ(Now(), eAttractStartScreen_TransitionIn);
    EXPECT_GT(Screen().mPressStartYOffset, 0.0f);
    StepUntil(eAttractStartScreen_Idle);
    EXPECT_EQ(Screen().mPressStartYOffset, 0.0f);
    EXPECT_EQ(Screen().mPressStartAlpha, 1.0f);
    UISoundsPlayed();
    Step(kPadStart);
    EXPECT_EQ(Now(), eAttractStartScreen_TransitionOut);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{3});
    // The wipe runs one level down; then the screen hands over to the main menu.
    int result = 0;
    for (int i = 0; i < 120 && !result; ++i) result = Step();
    ASSERT_EQ(result, 1);
    EXPECT_EQ(Screen().mNextScreen, eMenuScreen_MainMenu);
    EXPECT_EQ(Now(), eAttractStartScreen_Init);
    EXPECT_EQ(m_QueuedVideoFilename[0], '\0');
}

TEST_F(AttractStartScreenTest, ThirtyIdleUnitsFadeToTheAttractMovieWhichAfter54UnitsGoesBackWithTheClockReset) {
    Step();
    StepUntil(eAttractStartScreen_Idle);
    Screen().mTime = 30.0f - 1.0f / 30.0f;
    Step();
    EXPECT_EQ(Now(), eAttractStartScreen_Idle);  // 30.0 is not past the time-out
    Step();
    EXPECT_EQ(Now(), eAttractStartScreen_TransitionToAttract);
    EXPECT_TRUE(DrawFading());
    EXPECT_STREQ(m_QueuedVideoFilename, "MOVIES/LOOPSTRT");
    // The fade-out lasts 0.75 s before the attract movie is asked for.
    int frames = 0;
    while (Now() == eAttractStartScreen_TransitionToAttract && frames < 120) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 45, 3);
    EXPECT_EQ(Now(), eAttractStartScreen_AttractTransitionIn);
    EXPECT_STREQ(m_QueuedVideoFilename, "MOVIES/ATTRACT");
    StepUntil(eAttractStartScreen_AttractIdle);

    Screen().mTime = Screen().mFadeTimer + 54.0f;
    Step();
    EXPECT_EQ(Now(), eAttractStartScreen_AttractTransitionOut);
    Step();
    EXPECT_EQ(Now(), eAttractStartScreen_TransitionIn);
    EXPECT_EQ(Screen().mTime, 0.0f);
    EXPECT_EQ(Screen().mFadeTimer, 0.0f);
    EXPECT_EQ(Screen().mPressStartYOffset, 80.0f);
    EXPECT_STREQ(m_QueuedVideoFilename, "MOVIES/LOOPSTRT");
}

TEST_F(AttractStartScreenTest, StartInTheAttractMovieLeavesWithoutASound) {
    delete AttractStartScreen;
    AttractStartScreen = new AttractStartScreenFlow(true);
    AttractStartScreen->initResources();
    Step();
    EXPECT_EQ(Now(), eAttractStartScreen_AttractTransitionIn);
    StepUntil(eAttractStartScreen_AttractIdle);
    UISoundsPlayed();
    Step(kPadStart);
    EXPECT_EQ(Now(), eAttractStartScreen_TransitionOut);
    EXPECT_TRUE(UISoundsPlayed().empty());
}

TEST_F(AttractStartScreenTest, ThePromptRestsCentredAt320By370AndNamesThePadWhenOneIsOnPortZero) {
    Step();
    StepUntil(eAttractStartScreen_Idle);
    EXPECT_EQ(LayoutToScreenX(Screen().m_PressStartText.m_Position.x), 320.0f);
    EXPECT_EQ(LayoutToScreenY(Screen().m_PressStartText.m_Position.y + Screen().mPressStartYOffset), 370.0f);
    Screen().mTime = 0.5f;  // between two pulses: a bright prompt
    Screen().mStartDimStartTime = 0.5f;
    Step();
    ShownPicture shown = ShownPicture::Over(2);
    SavePicture(shown, "start_prompt");
    EXPECT_EQ(Screen().mPressStartStringID, kPressStartStringId);
    // White text about the prompt's place (the shown picture is 448 lines for the 480 of the layout),
    // nothing above it.
    ASSERT_EQ(shown.height, 448u);
    EXPECT_GT(shown.Count(0xFFFFFF, 240, 330, 400, 380, 40), 100);
    EXPECT_EQ(shown.Count(0xFFFFFF, 0, 330, 240, 380, 40), 0);
    EXPECT_EQ(shown.Count(0x000000, 0, 0, 640, 300, 8), 640 * 300);

    ControllerHostPad* port = ControllerHostGetPad(0);
    *port = ControllerHostPad();
    port->connected = true;
    Step();
    Frame();
    EXPECT_EQ(Screen().mPressStartStringID, kPressStartGCStringId);
}

using AttractStartScreenDeathTest = AttractStartScreenTest;

TEST_F(AttractStartScreenDeathTest, ASecondInstanceAnUnknownStateAndAMissingWipeAreFatal) {
    EXPECT_DEATH({ AttractStartScreenFlow second(false); },
                 BareAssert("mScreen==NULL", "AttractStartScreen", "AttractStartScreenFlow re-initialized before being released."));
    m_State.Set("test", kLevel, 12);
    EXPECT_DEATH(Screen().run(m_State, kLevel),
                 BareAssert("FALSE", "AttractStartScreen", "AttractStartScreenFlow::run() is lost!"));
    TransitionScreen->freeResources();
    delete TransitionScreen;
    TransitionScreen = nullptr;
    m_State.Set("test", kLevel, eAttractStartScreen_TransitionOut);
    EXPECT_DEATH(Screen().run(m_State, kLevel), "Transition Screen not initialized!");
}

}  // namespace

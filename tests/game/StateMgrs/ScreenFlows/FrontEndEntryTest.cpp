// The front end in the program's flows: the selector's "Main Menu" runs the front-end flow one level
// down and its screens one further; start on the start screen leads to the main menu screen; when a
// screen hands over to the match the main flow starts the match flow, or the story flow when the story
// flag is set.
#include <gtest/gtest.h>

#include <string>

#include "engine/UIObject.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/PS2DebugMenu.h"
#include "platform/gx/gx.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"
#include "platform/host/HostTrace.h"
#include "tests/support/ReportCapture.h"

extern int g_EnterStoryMode;

namespace {

// No test here reads a picture: the frames are drawn with their pixels off.
class FrontEndEntryTest : public FrontEndTest {
protected:
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        BootFrontEnd(false);
    }
    void TearDown() override {
        g_EnterStoryMode = 0;
        g_HostTraceFlows = false;
        FrontEndTest::TearDown();
        GXHostEnablePixels(GX_TRUE);
    }
    // One frame of the main flow with `pressed` newly pressed on the controllers.
    static void Step(uint32_t pressed = 0) {
        PadAny.bnew = pressed;
        g_MainFlow.run();
        PadAny.bnew = 0;
        EventWait(1);
    }
    // Runs frames until `done` holds (at most `frames`).
    template <class Done>
    static bool StepUntil(Done done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // The selector's top list answered with "Main Menu".
    static void ChooseMainMenu() {
        ASSERT_TRUE(StepUntil([] { return g_MainFlow.state.Get(1) == eDebugMenu_MatchTypeSelect; }));
        Step();  // the list opens
        ListDialogState = LIST_DIALOG_STATE_SELECT;
        ListDialogSelection = 10;
        Step();
        ListDialogState = LIST_DIALOG_STATE_IDLE;
    }
};

TEST_F(FrontEndEntryTest, MainMenuRunsTheFlowAtLevelTwoItsScreensAtThreeAndMenuDoneStartsTheMatchOrTheStory) {
    struct Case {
        const char* rule;
        int story;
        int32_t mainFlowState;
    } cases[] = {
        {"a match", 0, eMainFlow_InitLevel},
        {"the story", 1, eMainFlow_InitStory},
    };
    for (const Case& c : cases) {
        g_MainFlow = MainFlow();
        g_MainMenuFlow = MainMenuFlow();
        ReportCapture report;
        g_HostTraceFlows = true;
        ChooseMainMenu();
        EXPECT_EQ(g_MainFlow.state.Get(1), eDebugMenu_FrontEnd) << c.rule;
        ASSERT_TRUE(StepUntil([] { return g_MainFlow.state.Get(3) == eAttractStartScreen_Idle; })) << c.rule;
        EXPECT_EQ(g_MainFlow.state.Get(2), eMainMenuFlow_StartScreen) << c.rule;
        Step(kPadStart);
        ASSERT_TRUE(StepUntil([] { return g_MainFlow.state.Get(2) == eMainMenuFlow_MainMenu; })) << c.rule;
        EXPECT_EQ(AttractStartScreen, nullptr) << c.rule;
        ASSERT_NE(MainMenuScreen, nullptr) << c.rule;

        // The main menu screen hands over to the match.
        g_EnterStoryMode = c.story;
        MainMenuScreen->mNextScreen = eMenuScreen_MenuDone;
        g_MainFlow.state.Set("test", 2, eMainMenuFlow_TransitionOutOfMainMenu);
        ASSERT_TRUE(StepUntil([] { return g_MainFlow.state.Get(0) != eMainFlow_DebugMenu; }, 10)) << c.rule;
        EXPECT_EQ(g_MainFlow.state.Get(0), c.mainFlowState) << c.rule;
        EXPECT_EQ(MainMenuScreen, nullptr) << c.rule;
        EXPECT_EQ(TransitionScreen, nullptr) << c.rule;
        g_HostTraceFlows = false;

        // The flows' transitions in this order (other reports between them).
        const std::string& trace = report.Text();
        size_t at = 0;
        for (const char* line :
             {"Flow PS2DebugMenu level 1: 1 -> 2\n", "Flow MainMenuFlow level 2: 0 -> 1\n", "Flow MainMenuFlow level 2: 1 -> 2\n",
              "Flow MainMenuFlow level 2: 2 -> 3\n", "Flow AttractStartScreenFlow level 3: 0 -> 1\n",
              "Flow AttractStartScreenFlow level 3: 2 -> 3\n", "Flow TransitionScreenFlow level 4: 0 -> 1\n",
              "Flow AttractStartScreenFlow level 3: 3 -> 8\n", "Flow MainMenuFlow level 2: 3 -> 4\n",
              "Flow MainMenuFlow level 2: 4 -> 24\n", "Flow MainMenuFlow level 2: 30 -> 37\n",
              "Flow MainMenuFlow level 2: 37 -> 0\n", "Flow PS2DebugMenu level 1: 2 -> 20\n"}) {
            const size_t found = trace.find(line, at);
            EXPECT_NE(found, std::string::npos) << c.rule << ": " << line;
            if (found != std::string::npos) at = found;
        }
        ReleaseFrontEnd();
    }
}

}  // namespace

// The pause over a running match: plus on the first remote stops the match under the menu, and leaving
// through the exit question quits the match to its teardown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/host/HostTrace.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using PauseMatchTest = PadMatchTest;

TEST_F(PauseMatchTest, PlusStopsTheMatchUnderTheMenuAndAConfirmedExitQuitsItToTheTeardown) {
    LoadUISounds();
    ReportCapture Report;
    g_HostTraceHud = true;
    FVector Before = {}, During = {};
    int PausedFrames = 0, Presses = 0, QuitFrame = -1;
    bool Answered = false;
    const bool Ended = RunMatchToItsEnd(1200, [&](int frame, ControllerHostRemote& Remote) {
        Remote.buttons = 0;
        if (frame == 20) Remote.buttons = WPAD_BUTTON_PLUS;
        if (frame == 22) Before = g_Pawns[0]->Location;
        if (frame > 20 && frame <= 82 && PauseMenu.m_Enabled) ++PausedFrames;
        if (frame == 82) During = g_Pawns[0]->Location;
        // Down five rows to "exit" and accept, one press every other frame.
        if (frame >= 90 && frame < 100 && frame % 2 == 0) Remote.buttons = WPAD_BUTTON_DOWN;
        if (frame == 100) {
            EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 5);
            Remote.buttons = WPAD_BUTTON_A;
        }
        // The question: left to "yes", then accept.
        if (frame > 100 && !Answered && GenPop.m_Mode == eDialogMode_Running && frame % 2 == 0) {
            Remote.buttons = Presses++ == 0 ? WPAD_BUTTON_LEFT : WPAD_BUTTON_A;
            Answered = Presses == 2;
        }
        if (QuitFrame < 0 && g_LevelFlow.m_bQuitOut) QuitFrame = frame;
    });
    g_HostTraceHud = false;
    EXPECT_TRUE(Ended);
    // The press is read after frame 20's step and pauses in frame 21's: paused from 22 to 82 on.
    EXPECT_EQ(PausedFrames, 61);
    EXPECT_EQ(During.x, Before.x);
    EXPECT_EQ(During.z, Before.z);
    EXPECT_GT(QuitFrame, 100);
    EXPECT_LT(m_MatchFrames, QuitFrame + 5);
    EXPECT_EQ(PauseMenu.m_Enabled, 0);
    EXPECT_EQ(screenthread, nullptr);
    const std::string& Text = Report.Text();
    EXPECT_THAT(Text, testing::ContainsRegex("Pause at [0-9]+: on\n"));
    EXPECT_THAT(Text, testing::ContainsRegex("Pause at [0-9]+: menu state 10\n"));
    EXPECT_THAT(Text, testing::ContainsRegex("Pause at [0-9]+: off\n"));
    EXPECT_LT(Text.find("Pause at"), Text.find("Heap LevelFlow: Exit Level"));
}

}  // namespace

// The top-level flow: its start-up states, what freezes it, the disc-check timer, the in-game common
// archive and the interface sounds; and the state record's transition rule.
#include <gtest/gtest.h>

#include <string>

#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/Sfx.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "GameTables.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/PS2DebugMenu.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/gx/gx.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Set writes one level and zeroes the levels below it, leaving shallower ones alone. A trace line
// appears only while g_HostTraceFlows is on, and only for the level named in the call, not for
// those cleared along with it.
TEST(FlowState, ATransitionStoresItsLevelAndClearsEveryDeeperOne) {
    State s;
    // Distinct nonzero values tell a kept level (100, 101) from a cleared one, which reads 0.
    for (int l = 0; l < State::NUM_LEVELS; ++l) s.m_value[l] = l + 100;
    ReportCapture report;
    s.Set("TestFlow", 2, 7);
    EXPECT_EQ(report.Text(), "");  // no trace unless the host asks for one
    EXPECT_EQ(s.Get(0), 100);
    EXPECT_EQ(s.Get(1), 101);
    EXPECT_EQ(s.Get(2), 7);
    for (int l = 3; l < State::NUM_LEVELS; ++l) EXPECT_EQ(s.Get(l), 0) << l;
    g_HostTraceFlows = true;
    // Level 31 traces as 0 -> 4 because the Set at level 2 had already cleared its 131; level 0
    // still holds its first value, 100.
    s.Set("TestFlow", 31, 4);
    s.Set("TestFlow", 0, 5);
    g_HostTraceFlows = false;
    EXPECT_EQ(report.Text(), "Flow TestFlow level 31: 0 -> 4\nFlow TestFlow level 0: 100 -> 5\n");
    // The 4 just stored at level 31 is gone again, cleared by the Set at level 0.
    EXPECT_EQ(s.Get(31), 0);
}

class MainFlowTest : public FlowTest {
protected:
    // No test here reads a picture: the frames are drawn with their pixels off.
    void SetUp() override { GXHostEnablePixels(GX_FALSE); }
    // The pixel switch is global, so it goes back on here; a later test in the same process that
    // reads a picture would otherwise find drawing off.
    void TearDown() override {
        GXHostEnablePixels(GX_TRUE);
        FlowTest::TearDown();
    }
    // Runs the flow for `frames` frames.
    void Run(int frames) {
        // Each run() is followed by a one-frame wait. Tests that need an exact number of steps
        // call g_MainFlow.run() directly instead.
        for (int i = 0; i < frames; ++i) {
            g_MainFlow.run();
            EventWait(1);
        }
    }
};

TEST_F(MainFlowTest, BootsThroughItsStartUpStatesIntoTheDebugSelectorWithTheInterfaceSounds) {
    Boot();
    ReportCapture report;
    g_HostTraceFlows = true;
    Run(6);
    g_HostTraceFlows = false;
    // One search string holds all three transitions, so they must come in this order with no other
    // report between them.
    EXPECT_NE(report.Text().find("Flow MainFlow level 0: 0 -> 6\nFlow MainFlow level 0: 6 -> 8\n"
                                 "Flow MainFlow level 0: 8 -> 15\n"),
              std::string::npos);
    // Searched for separately, so other reports may come between reaching state 15 and leaving it.
    EXPECT_NE(report.Text().find("Flow MainFlow level 0: 15 -> 16\nFlow PS2DebugMenu level 1: 0 -> 1\n"),
              std::string::npos);
    EXPECT_EQ(g_MainFlow.state.Get(0), eMainFlow_DebugMenu);
    EXPECT_TRUE(HomeButtonEnabled);
    // "UISFX" is the default bank: 32 sounds, each reached through its interface symbol.
    ASSERT_NE(ui_sfxset, nullptr);
    EXPECT_EQ(SfxDefaultBank, ui_sfxset);
    EXPECT_EQ(ui_sfxset->numSfx, 32);
    // Each symbol must translate to its own index, so the order of g_UISoundSymbols has to match
    // the sound numbers.
    for (int i = 0; i < UI_SOUND_COUNT; ++i) EXPECT_EQ(SymbolTransLookup(uint32_t(g_UISoundSymbols[i])), i);
    // The in-game common archive has arrived with the Duelcast texts.
    Run(5);
    ASSERT_NE(g_MainFlow.igCommonWad, nullptr);
    EXPECT_STREQ(StringTableGetString(g_DuelcastRows[0].eventName), "Harbour Grudge");
    EXPECT_STREQ(StringTableGetString(g_DuelcastRows[14].eventDescription), "The last Duelcast.");
}

TEST_F(MainFlowTest, NoStateRunsWhileTheHomeButtonMenuIsOpen) {
    Boot();
    Run(6);
    ASSERT_EQ(g_MainFlow.state.Get(0), eMainFlow_DebugMenu);
    // Setting level 0 to the value it already has still clears level 1, which the selector had
    // moved on from 0.
    g_MainFlow.state.Set("MainFlow", 0, eMainFlow_DebugMenu);  // the selector starts over at its state 0
    const State before = g_MainFlow.state;
    s_thread* const wasThread = HomeButtonUpdateThreadPtr;
    // The pointer is no real thread, only a non-null value, so it is put back before the flow runs
    // on.
    HomeButtonUpdateThreadPtr = reinterpret_cast<s_thread*>(&g_MainFlow);  // the menu is up
    g_MainFlow.run();
    g_MainFlow.run();
    HomeButtonUpdateThreadPtr = wasThread;
    for (int l = 0; l < State::NUM_LEVELS; ++l) EXPECT_EQ(g_MainFlow.state.Get(l), before.Get(l)) << l;
    EXPECT_FALSE(g_PS2DebugMenu.OpenDialog);
    // The same call moves the selector on once the pointer is restored, so it was the menu that
    // held the flow still.
    g_MainFlow.run();
    EXPECT_EQ(g_MainFlow.state.Get(1), eDebugMenu_MatchTypeSelect);
}

TEST_F(MainFlowTest, WhileTheScreenIsDimmedNoDiscTestRunsAndTheTimerStands) {
    Boot();
    Run(6);
    VIEnableDimming(TRUE);
    VIHostSetDimmed(TRUE);
    // One short of the limit: a single counted frame would reach 60 and reset the timer, so 59
    // after three dimmed frames shows that none was counted.
    DiscTimer = 59;
    Run(3);
    EXPECT_EQ(g_MainFlow.m_ScreenDimmed, 1);
    EXPECT_EQ(DiscTimer, 59);
    VIHostSetDimmed(FALSE);
    g_MainFlow.run();
    EXPECT_EQ(g_MainFlow.m_ScreenDimmed, 0);
    EXPECT_EQ(DiscTimer, 0);  // reached 60 in a state above 11: the disc was checked
    g_MainFlow.run();
    EXPECT_EQ(DiscTimer, 1);
}

TEST_F(MainFlowTest, WithoutTheInGameCommonArchiveTheMatchWaitsAndTheFailureIsReportedOnce) {
    Boot(DiscWithout({"DATA/IGCOMMON.WAD"}));
    // Capturing starts before the first frame runs, so the failure is counted whether it is
    // reported during start-up or during the wait in eMainFlow_InitLevel.
    ReportCapture report;
    Run(6);
    g_MainFlow.state.Set("MainFlow", 0, eMainFlow_InitLevel);
    Run(120);
    EXPECT_EQ(g_MainFlow.state.Get(0), eMainFlow_InitLevel);
    EXPECT_EQ(g_MainFlow.igCommonWad, nullptr);
    const std::string& text = report.Text();
    const size_t first = text.find("MainFlow: Unable to load IGCOMMON.WAD!\n");
    ASSERT_NE(first, std::string::npos);
    // Searching again from one character past the first match finds nothing, so 126 frames gave a
    // single report.
    EXPECT_EQ(text.find("MainFlow: Unable to load IGCOMMON.WAD!\n", first + 1), std::string::npos);
}

TEST_F(MainFlowTest, WithoutTheInterfaceSoundArchiveThereIsNoDefaultBankAndTheLoadIsTriedAgain) {
    Boot(DiscWithout({"DATA/UISFX.WAD"}));
    ReportCapture report;
    LoadUISounds();
    LoadUISounds();
    EXPECT_EQ(gUISnds, nullptr);
    EXPECT_EQ(ui_sfxset, nullptr);
    EXPECT_EQ(SfxDefaultBank, nullptr);
    const std::string& text = report.Text();
    const size_t first = text.find("Wad Load (ASYNC): UISFX.WAD");
    ASSERT_NE(first, std::string::npos);
    // Here the second match must exist: a failed load is not remembered, and each call asks for
    // the archive again.
    EXPECT_NE(text.find("Wad Load (ASYNC): UISFX.WAD", first + 1), std::string::npos);
}

TEST_F(MainFlowTest, InterfaceSoundsLoadTheArchiveOnceAndStayTheDefaultBank) {
    Boot();
    ReportCapture report;
    for (int i = 0; i < 3; ++i) LoadUISounds();
    const std::string& text = report.Text();
    const size_t first = text.find("Wad Load (ASYNC): UISFX.WAD");
    // Capturing began after Boot, so this match shows that the load comes from LoadUISounds; the
    // next search shows that three calls made only one.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Wad Load (ASYNC): UISFX.WAD", first + 1), std::string::npos);
    ASSERT_NE(ui_sfxset, nullptr);
    EXPECT_EQ(SfxDefaultBank, ui_sfxset);
}

}  // namespace

// The front end's end-to-end script (tests/support/FrontEndScript.h) played in the test process on the
// sample disc, frame by frame through the main flow, where the records the screens write can be read:
// the keyboard's name in the created player's record, the settings the option screens changed, the
// match's help switched off, and the flow straight back to the main menu the second time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/NGC/NGC_Main.h"
#include "game/GameSettings.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/PS2DebugMenu.h"
#include "game/StateMgrs/ScreenFlows/AttractStartScreen.h"
#include "game/StateMgrs/ScreenFlows/KeyboardScreen.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/MainMenuScreen.h"
#include "platform/gx/gx.h"
#include "platform/host/InputScript.h"
#include "platform/nand/nand.h"
#include "platform/pad/controllers.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/support/FrontEndScript.h"
#include "tests/support/GameBoot.h"

namespace {

// The retrace the match's loading screen ends at in this script's run (as the program's run).
constexpr int kMatchLoaded = 4269;

class FrontEndInProcess : public testing::Test {
protected:
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        // A fresh flash, as the program's run has.
        ASSERT_TRUE(NANDHostUseTemporaryRoot());
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        std::string error;
        ASSERT_TRUE(m_Script.Parse(FrontEndScriptBuilder(kMatchLoaded).Build(&m_At), &error)) << error;
        m_Script.Install();
    }
    void TearDown() override {
        ControllerHostSetSampleHook(nullptr, nullptr);
        for (int i = 0; i < 2; ++i) *ControllerHostGetRemote(i) = ControllerHostRemote();
        GXHostEnablePixels(GX_TRUE);
    }
    InputScript m_Script;
    FrontEndMoments m_At;
};

TEST_F(FrontEndInProcess, TheScreensWriteTheNameTheSettingsAndTheMatchAndTheSecondEntryGoesStraightToTheMenu) {
    LEAVES_MATCH_HEAP_BLOCKS;
    bool named = false, helpOffInMatch = false, helpOnInMatch = false, startScreenAgain = false;
    bool matchSeen = false, boardsSeen = false, backToSelector = false, menuAgain = false;
    int keyboardRuns = 0;
    for (int i = 1; i <= m_At.frames; ++i) {
        g_MainFlow.run();
        EventWait(1);
        if (KeyboardScreen) ++keyboardRuns;
        // The created-player screen is handed the keyboard's name in the created player's record.
        if (!named && g_MainFlow.state.Get(2) == eMainMenuFlow_CAPScreen) {
            named = true;
            EXPECT_STREQ(KeyboardScreenResult, "TESTER");
            EXPECT_STREQ(g_GlobalCapModelInfo.modelName, "TESTER");
            // Both option screens' changes were kept: the crowd silent, the help off.
            EXPECT_EQ(g_GameSettings.GetCrowdVolPercent(), 0.0f);
            EXPECT_EQ(g_GameSettings.m_Current.bInGameHelp, 0);
        }
        if (g_MainFlow.state.Get(0) == eMainFlow_Level && g_MainFlow.state.Get(1) == eLevelFlow_Match && GMessageManager) {
            matchSeen = true;
            (GMessageManager->m_bEnabled ? helpOnInMatch : helpOffInMatch) = true;
        }
        // The sample's play wins the match: its post-match boards come up.
        if (matchSeen && g_MainFlow.state.Get(0) == eMainFlow_Level && g_MainFlow.state.Get(1) == eLevelFlow_Stats)
            boardsSeen = true;
        if (matchSeen && g_MainFlow.state.Get(0) == eMainFlow_DebugMenu) backToSelector = true;
        if (backToSelector && g_MainFlow.state.Get(1) == eDebugMenu_FrontEnd) {
            if (AttractStartScreen) startScreenAgain = true;
            if (g_MainFlow.state.Get(2) == eMainMenuFlow_MainMenu && MainMenuScreen) menuAgain = true;
        }
    }
    EXPECT_GT(keyboardRuns, 0);
    EXPECT_TRUE(named);
    EXPECT_TRUE(matchSeen);
    EXPECT_TRUE(helpOffInMatch);
    EXPECT_FALSE(helpOnInMatch);
    EXPECT_TRUE(boardsSeen);
    EXPECT_TRUE(backToSelector);
    EXPECT_TRUE(menuAgain);
    EXPECT_FALSE(startScreenAgain);
    // Leave the front end as the program would at its end.
    delete MainMenuScreen;
    MainMenuScreen = nullptr;
}

}  // namespace

// The pause menu: who pauses and when, the menu's rows and sub-screens, the questions that end or restart
// the match, and the picture while paused.
#include "game/GameGame/Presentation/PauseMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Fade.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameSettings.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/StateMgrs/FlowServices.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/ScreenFlows/GameplayOptionsScreen.h"
#include "game/StateMgrs/ScreenFlows/SoundOptionsScreen.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/host/HostTrace.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Drives the pause by hand: Frame puts one set of presses into the global pads and runs one
// PauseMenu.Tick, and the other helpers are built on Frame. The menu, popup, settings and level
// flow are globals, so SetUp puts back what the tests rely on, and a test that loops over cases
// has to leave the menu closed before its next round.
class PauseMenuTest : public ScreenDiscTest {
protected:
    void SetUp() override {
        BootScreens();
        LoadUISounds();
        GenPop.Init();
        RealDeltaTime = 1.0f / 60.0f;
        SetUpSinglesMatch();
        // A fresh value clears the game over, quit and restart flags an earlier test may have set.
        g_LevelFlow = LevelFlow();
        PauseMenu.m_PauseEnabled = 1;
        PauseMenu.Init();
        // Reading the played sounds also empties the list, so this drops whatever set-up played
        // and a test sees only its own.
        UISoundsPlayed();
    }
    void TearDown() override {
        PauseMenu.Deinit();
        OptionsMenu.Deinit();
        ScreenDiscTest::TearDown();
    }
    // One match frame of the pause with buttons newly pressed on the pads (controller 0 first).
    void Frame(uint32_t pad0, uint32_t pad1 = 0, uint32_t pad2 = 0) {
        const uint32_t Buttons[3] = {pad0, pad1, pad2};
        // New press and repeat get the same buttons, so a row moves whether the menu reads one or
        // the other.
        for (int i = 0; i < 3; ++i) Pad[i].bnew = Pad[i].brepeat = Buttons[i];
        PadAny.bnew = PadAny.brepeat = pad0 | pad1 | pad2;
        PauseMenu.Tick();
        // A press lasts exactly one tick. Cleared here, it cannot leak into code that reads the
        // pads between two frames.
        for (int i = 0; i < 3; ++i) Pad[i].bnew = Pad[i].brepeat = 0;
        PadAny.bnew = PadAny.brepeat = 0;
    }
    // Controller 0 pauses and the menu opens on its main rows.
    void OpenPause() {
        // Pausing takes two frames: the press sets m_Enabled, and the next tick brings the screen
        // to its main rows. A press meant for a row has to come after both.
        Frame(PAD_START);
        ASSERT_EQ(PauseMenu.m_Enabled, 1);
        Frame(0);
        ASSERT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_Main);
    }
    // Moves down `rows` and accepts.
    void Choose(int rows) {
        // One frame per row, counted from the row now selected. The callers count from row 0, so
        // Choose(5) lands on the sixth row only if the menu has just opened or has gone back to
        // its top.
        for (int i = 0; i < rows; ++i) Frame(PAD_DOWN);
        Frame(PAD_A);
    }
    // Frames without input until the question's popup takes input.
    void WaitForQuestion() {
        // The popup does not take input in the frame it is asked for, so an answer must wait for
        // running mode. The limit of 100 frames turns a popup that never opens into a failure
        // instead of a hang.
        for (int i = 0; i < 100 && GenPop.m_Mode != eDialogMode_Running; ++i) Frame(0);
        ASSERT_EQ(GenPop.m_Mode, eDialogMode_Running);
    }
    // Frames without input until the menu is back in `state` (at most 100).
    void RunUntil(int32_t state) {
        // The state is checked before each frame, so no frame runs if the menu is already there,
        // and a state that lasts a single frame is still caught.
        for (int i = 0; i < 100 && g_PauseMenuScreen.m_State != state; ++i) Frame(0);
        ASSERT_EQ(g_PauseMenuScreen.m_State, state);
    }
};

TEST_F(PauseMenuTest, TheLowerPlayerOfTwoPressingStartAtOncePausesWithTheAcceptSound) {
    auto& Current = g_GameSettings.m_Current;
    // The mapping is crossed: player 0 holds controller 2 and player 1 controller 1. A choice by
    // controller number would pick player 1, so the expected 0 proves the choice goes by player.
    Current.controllerMap[0] = 2;
    Current.controllerMap[1] = 1;
    ASSERT_NE(screenthread, nullptr);
    EXPECT_EQ(screenthread->priority, 4499u);
    EXPECT_STREQ(screenthread->name, "ScreenRenderThread");

    Frame(0, PAD_START, PAD_START);
    EXPECT_EQ(PauseMenu.m_Enabled, 1);
    EXPECT_EQ(PauseMenu.m_ControllingPlayer, 0);
    EXPECT_TRUE(GamePaused());
    EXPECT_EQ(PauseMenu.m_Stars[3].m_Time[6], -2.0f);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{3});

    // Start on another controller while paused: the menu runs on, no second pause.
    Frame(0, PAD_START, PAD_START);
    // The frame before this one brings up the main rows, and the start pressed in it does not
    // close them. This one presses only controller 1, which is player 1's, while player 0 controls
    // the pause, so the menu stays open.
    Frame(0, PAD_START);
    EXPECT_EQ(PauseMenu.m_Enabled, 1);
    EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_Main);
    EXPECT_TRUE(UISoundsPlayed().empty());
}

TEST_F(PauseMenuTest, StartDoesNothingWhilePausingIsOffInAdHocPlayOrOnAnUnmappedController) {
    struct Case {
        const char* name;
        int pauseEnabled, adHoc, controller;
    };
    // Each case breaks one condition and keeps the others good, so a failure names the check that
    // is missing.
    const Case cases[] = {{"pausing off", 0, 0, 0}, {"ad hoc", 1, 1, 0}, {"no controller", 1, 0, -1}};
    for (const Case& c : cases) {
        PauseMenu.m_PauseEnabled = c.pauseEnabled;
        g_GameSettings.bAdHoc = c.adHoc;
        g_GameSettings.m_Current.controllerMap[0] = c.controller;
        // With the second player unmapped in every case, nobody but player 0 could cause a pause.
        g_GameSettings.m_Current.controllerMap[1] = -1;
        Frame(PAD_START);
        EXPECT_EQ(PauseMenu.m_Enabled, 0) << c.name;
        EXPECT_FALSE(GamePaused()) << c.name;
    }
}

TEST_F(PauseMenuTest, StartOrBackOnTheMainRowsResumesAndTheMenuStartsOverNextTime) {
    // The second round runs on what the first left behind. Row 1 after a single press down holds
    // there only if the selection went back to row 0 on closing.
    for (uint32_t button : {PAD_START, PAD_B}) {
        OpenPause();
        Frame(PAD_DOWN);
        EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 1);
        Frame(button);
        // The button only asks for the close; the pause itself ends in the next tick, which also
        // returns the screen to its opening state.
        EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_Close);
        Frame(0);
        EXPECT_EQ(PauseMenu.m_Enabled, 0);
        EXPECT_FALSE(GamePaused());
        EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_Open);
    }
}

TEST_F(PauseMenuTest, SoundOptionsChangeAtOnceBackRestoresThemAndAcceptKeepsThem) {
    // Different start values, 10 and 5, so that swapping the two volumes would show.
    g_GameSettings.SetMusicVolume(10);
    g_GameSettings.SetEffectsVolume(5);
    OpenPause();
    Choose(3);
    EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_SoundOptionsOpen);
    // Accepting the row only requests the sub-screen; its object is made in the following tick.
    Frame(0);
    ASSERT_NE(g_PauseMenuScreen.m_SoundOptions, nullptr);
    EXPECT_EQ(g_InGameMenu.m_NumActiveLineItem, 4);
    Frame(PAD_RIGHT);
    Frame(PAD_RIGHT);
    // 10 and two presses right give 12, already in the settings before anything is accepted.
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 12u);
    Frame(PAD_DOWN);
    Frame(PAD_LEFT);
    EXPECT_EQ(g_GameSettings.m_Current.effectsVolume, 4u);
    Frame(PAD_B);
    // Back restores both volumes, 12 to 10 and 4 to 5, not only the row last touched.
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 10u);
    EXPECT_EQ(g_GameSettings.m_Current.effectsVolume, 5u);
    EXPECT_EQ(g_PauseMenuScreen.m_SoundOptions, nullptr);
    Frame(0);
    EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_Main);
    // The return from the options selects row 0, not the sound row, so the Choose(3) below counts
    // from the top again.
    EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 0);
    EXPECT_EQ(g_InGameMenu.m_NumActiveLineItem, 6);

    Choose(3);
    Frame(0);
    Frame(PAD_RIGHT);
    Frame(PAD_A);
    // 10 and one press right give 11, and accepting leaves it there.
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 11u);
    EXPECT_EQ(g_PauseMenuScreen.m_SoundOptions, nullptr);
    EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_BackToMain);
}

TEST_F(PauseMenuTest, GameplayOptionsBackDiscardsTheChangeAndAcceptTurnsTheHelpOff) {
    IngameMessageManager Messages;
    GMessageManager = &Messages;
    g_GameSettings.m_Current.bInGameHelp = 1;
    OpenPause();
    Choose(4);
    Frame(0);
    ASSERT_NE(g_PauseMenuScreen.m_GamePlayOptions, nullptr);
    EXPECT_EQ(g_PauseMenuScreen.m_GamePlayOptions->m_IsPauseMenu, 1);
    // One press left turns the help from on to off; back then has to leave the stored setting at
    // 1.
    Frame(PAD_LEFT);
    Frame(PAD_B);
    EXPECT_EQ(g_GameSettings.m_Current.bInGameHelp, 1);
    EXPECT_EQ(g_PauseMenuScreen.m_GamePlayOptions, nullptr);
    Frame(0);

    Choose(4);
    Frame(0);
    Frame(PAD_LEFT);
    Frame(PAD_A);
    EXPECT_EQ(g_GameSettings.m_Current.bInGameHelp, 0);
    // Accepting also reaches the running message manager, not just the stored setting.
    EXPECT_EQ(Messages.m_bEnabled, 0);
    // The manager is a local of this test, so the global pointer must not outlive it.
    GMessageManager = nullptr;
}

TEST_F(PauseMenuTest, TheExitQuestionNamesTheCampaignInAGauntletOrAStoryAndTheMatchOtherwise) {
    struct Case {
        const char* name;
        EMatchTypes type;
        int story;
        const char* text;
    };
    // The story case keeps the standard match type, which shows that the story flag alone is
    // enough for the campaign wording.
    const Case cases[] = {{"standard", EMatchType_Standard, 0, "LEAVE THE MATCH?"},
                          {"gauntlet", EMatchType_Gauntlet, 0, "LEAVE THE CAMPAIGN MATCH?"},
                          {"story", EMatchType_Standard, 1, "LEAVE THE CAMPAIGN MATCH?"}};
    for (const Case& c : cases) {
        UGameMatchManager::Singleton()->MatchType = c.type;
        g_StoryModeManager.m_StoryActive = c.story;
        OpenPause();
        Choose(5);
        EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_ExitQuestion) << c.name;
        ASSERT_NE(g_PauseMenuScreen.m_ConfirmExitString, nullptr) << c.name;
        EXPECT_STREQ(g_PauseMenuScreen.m_ConfirmExitString, c.text) << c.name;
        EXPECT_EQ(g_DisableControllerMessage, 1) << c.name;
        // No: back on the main rows, the exit row still selected, the match runs on.
        WaitForQuestion();
        // Accepting without moving answers no, so the popup opens with "no" highlighted.
        Frame(PAD_A);
        RunUntil(ePauseMenu_Main);
        // Unlike the return from the sound options, a declined question keeps its row.
        EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 5) << c.name;
        EXPECT_EQ(g_DisableControllerMessage, 0) << c.name;
        EXPECT_EQ(g_LevelFlow.m_bGameOver, 0) << c.name;
        // Closes the pause so that the next case can open it; the selection starts at row 0 again
        // although it stood on 5.
        Frame(PAD_START);
        Frame(0);
        EXPECT_EQ(PauseMenu.m_Enabled, 0) << c.name;
    }
    g_StoryModeManager.m_StoryActive = 0;
}

TEST_F(PauseMenuTest, AConfirmedExitOrRestartEndsTheMatchPausedAndBlackAtOnce) {
    for (bool restart : {false, true}) {
        g_LevelFlow = LevelFlow();
        // Clears the fade the first round leaves, or the checks below could pass on it in the
        // second.
        DrawResetFade();
        OpenPause();
        Choose(restart ? 1 : 5);
        EXPECT_EQ(g_PauseMenuScreen.m_State, restart ? ePauseMenu_RestartQuestion : ePauseMenu_ExitQuestion);
        if (restart) {
            EXPECT_STREQ(g_PauseMenuScreen.m_ConfirmExitString, "RESTART THE MATCH?");
        }
        WaitForQuestion();
        // "No" is highlighted first, so yes takes a step left before the accept.
        Frame(PAD_LEFT);
        Frame(PAD_A);
        RunUntil(ePauseMenu_Open);
        EXPECT_EQ(PauseMenu.m_Enabled, 0) << restart;
        // The menu is gone but the game stays paused, unlike after a resume: the match must not
        // run on while it is being ended.
        EXPECT_TRUE(GamePaused()) << restart;
        EXPECT_EQ(g_LevelFlow.m_bGameOver, 1) << restart;
        // Exit and restart both set game over and quit; only m_bRestartLevel tells them apart.
        EXPECT_EQ(g_LevelFlow.m_bQuitOut, 1) << restart;
        EXPECT_EQ(g_LevelFlow.m_bRestartLevel, restart ? 1 : 0);
        EXPECT_EQ(FadeType, FADE_OUT);
        // A fade out with time 0 is black at once, with no frames of the match showing through.
        EXPECT_EQ(FadeTime, 0.0f);
        EXPECT_EQ(FadeColor, 0x000000FFu);
        EXPECT_EQ(g_DisableControllerMessage, 0);
        // The confirmed question leaves the game paused, so the test releases it before the next
        // round and the next test.
        SetGamePause(0);
    }
}

TEST_F(PauseMenuTest, TheTraceShowsThePauseAndTheMenuStates) {
    g_HostTraceHud = true;
    ReportCapture Capture;
    OpenPause();
    Frame(PAD_START);
    Frame(0);
    g_HostTraceHud = false;
    const std::string Out = Capture.Text();
    EXPECT_NE(Out.find(": on\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find(": menu state 2\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find(": menu state 12\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find(": off\n"), std::string::npos) << Out;
    // A search backwards from position 0 can match only at position 0, so this checks that the
    // output begins with the trace's prefix.
    EXPECT_EQ(Out.rfind("Pause at ", 0), 0u) << Out;
}

}  // namespace

namespace {

TEST_F(PauseMenuTest, TheSoundRowsShowTheFrontEndSlidersBesideTheirNames) {
    OpenPause();
    Choose(3);
    Frame(0);
    ASSERT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_SoundOptions);
    // The picture is drawn by a render task, so it needs time to run before the display is read.
    EventWait(20);
    const ShownPicture shown = ShownPicture::Over(3);
    // The picture is written out only when the variable names a directory; the checks do not
    // depend on it.
    if (const char* dir = std::getenv("TORVANE_TEST_PNG_DIR"))
        HostWritePng((std::string(dir) + "/pause_sound_options.png").c_str(), shown.rgb.data(), shown.width,
                     shown.height);
    ASSERT_GT(shown.width, 0u);
    // The three sliders below the highlighted one in grey, from layout (650, 206 + 64) on: screen x 325 on,
    // y 195 to 290.
    EXPECT_GT(shown.Count(0x808080, 320, 190, 450, 290, 12), 1500);
    // Back closes them with their render task.
    Frame(PAD_B);
    const ShownPicture after = ShownPicture::Over(3);
    // The same rectangle and colour as before: from over 1500 matching pixels to under 100, so the
    // sliders are no longer drawn.
    EXPECT_LT(after.Count(0x808080, 320, 190, 450, 290, 12), 100);
}

}  // namespace

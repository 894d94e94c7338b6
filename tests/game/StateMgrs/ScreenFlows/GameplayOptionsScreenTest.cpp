// The gameplay options: values read from and written to the settings, the ends held with the arrow
// nudge, the pause menu's single help option.
#include <gtest/gtest.h>

#include "game/HelpSystem/IngameMessageManager.h"
#include "game/StateMgrs/ScreenFlows/GameplayOptionsScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/SelectScreenFixture.h"

namespace {

// Drives the gameplay options screen through its own methods and checks it against the global
// settings. Open creates the screen in either its full or its pause-menu form, and the tests then
// move between options, change values and call applyChanges, which is the step that carries the
// choices into the settings. TearDown releases whatever Open stored before the base fixture is
// torn down, and clears the global message manager pointer because the pause test aims it at a
// local object that no longer exists by then.
class GameplayOptionsScreenTest : public SelectScreenTest {
protected:
    void TearDown() override {
        ScreenRelease(m_Screen);
        GMessageManager = nullptr;
        SelectScreenTest::TearDown();
    }
    GameplayOptionsScreenFlow& Open(int pause) {
        m_Screen = new GameplayOptionsScreenFlow;
        // The last argument selects the form: 1 gives the pause menu with the help option alone, 0
        // the full list of five.
        if (pause) m_Screen->initResources(650.0f, 200.0f, 1);
        else m_Screen->initResources(650.0f, 220.0f, 0);
        m_Screen->init();
        return *m_Screen;
    }
    GameplayOptionsScreenFlow* m_Screen = nullptr;
};

TEST_F(GameplayOptionsScreenTest, ConfirmWritesAllFiveAndWithoutItNothingChanges) {
    auto& s = g_GameSettings.m_Current;
    s.difficulty = eCAID_Medium;
    // The flags alternate so that the steps below flip each one, in both directions; a value
    // written to the wrong option would show up.
    s.bSubtitles = 1, s.bPlayMovies = 0, s.bInGameHelp = 1, s.bAutoSave = 0;
    GameplayOptionsScreenFlow& screen = Open(0);
    EXPECT_EQ(screen.m_CurrentOption, 0);
    // m_OptionValues holds how many choices an option has, not the chosen one: it is 2 for all
    // four switches although their settings differ.
    EXPECT_EQ(screen.m_OptionValues[0], 3);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(screen.m_OptionValues[i], 2) << i;
    screen.optionValueNext();  // hard
    screen.optionNext();
    screen.optionValuePrevious();  // no subtitles
    screen.optionNext();
    screen.optionValueNext();  // movies
    screen.optionNext();
    screen.optionValuePrevious();  // no help
    screen.optionNext();
    screen.optionValueNext();  // autosave
    // Already on the last option, so this fifth step must leave the index at 4 rather than wrap to
    // 0.
    screen.optionNext();
    EXPECT_EQ(screen.m_CurrentOption, 4);
    // Not applied: the settings are as they were.
    EXPECT_EQ(s.difficulty, eCAID_Medium);
    EXPECT_EQ(s.bSubtitles, 1);
    EXPECT_EQ(s.bInGameHelp, 1);
    EXPECT_FALSE(g_GameSettings.Changed());
    // s refers to the live settings, so the same fields read above as unchanged must now hold the
    // new values.
    screen.applyChanges();
    EXPECT_EQ(s.difficulty, eCAID_Hard);
    EXPECT_EQ(s.bSubtitles, 0);
    EXPECT_EQ(s.bPlayMovies, 1);
    EXPECT_EQ(s.bInGameHelp, 0);
    EXPECT_EQ(s.bAutoSave, 1);
    EXPECT_TRUE(g_GameSettings.Changed());
}

TEST_F(GameplayOptionsScreenTest, RightOnTheLastValueKeepsItAndTheRightArrowFadesForAThirdOfASecond) {
    g_GameSettings.m_Current.bSubtitles = 1;
    GameplayOptionsScreenFlow& screen = Open(0);
    screen.optionNext();
    const Transform2D identity;
    for (int i = 0; i < 3; ++i) screen.renderScreen(identity);
    screen.optionValueNext();
    // With two choices, index 1 is the last, so the step right starts the arrow's nudge without
    // changing the value.
    EXPECT_EQ(screen.m_CurrentOptionValue[1], 1);
    EXPECT_TRUE(screen.m_ArrowAnimActive[1]);
    EXPECT_FALSE(screen.m_ArrowAnimActive[0]);
    screen.renderScreen(identity);
    EXPECT_GT(screen.m_ArrowAnimPosition[1].x, 0.0f);
    EXPECT_LT(screen.m_ArrowAlpha[1], 255);
    EXPECT_EQ(screen.m_ArrowAlpha[0], 255);
    // One render has already run, so this makes eight; at 1/30 s each that is 0.27 s, short of the
    // third of a second at which the nudge ends.
    for (int i = 0; i < 7; ++i) screen.renderScreen(identity);
    EXPECT_TRUE(screen.m_ArrowAnimActive[1]) << "still nudging at 0.27 s";
    EXPECT_NEAR(screen.m_ArrowAnimPosition[1].x, 15.0f * 8.0f / 9.0f, 0.05f);
    screen.renderScreen(identity);
    // The tenth render reaches 10/30 s, where the arrow returns to offset 0 and full alpha.
    screen.renderScreen(identity);
    EXPECT_FALSE(screen.m_ArrowAnimActive[1]);
    EXPECT_EQ(screen.m_ArrowAnimPosition[1].x, 0.0f);
    EXPECT_EQ(screen.m_ArrowAlpha[1], 255);
    // The ends of the option list.
    for (int i = 0; i < 6; ++i) screen.optionNext();
    EXPECT_EQ(screen.m_CurrentOption, 4);
    // Four steps back reach option 0 from 4; the two extra ones must stay there.
    for (int i = 0; i < 6; ++i) screen.optionPrevious();
    EXPECT_EQ(screen.m_CurrentOption, 0);
}

TEST_F(GameplayOptionsScreenTest, InThePauseMenuOnlyTheHelpShowsAndSwitchingItOffStopsTheMessagesAtOnce) {
    IngameMessageManager messages;
    GMessageManager = &messages;
    messages.m_bEnabled = 1;
    g_GameSettings.m_Current.bInGameHelp = 1;
    GameplayOptionsScreenFlow& screen = Open(1);
    EXPECT_EQ(screen.m_IsPauseMenu, 1);
    EXPECT_EQ(screen.m_CurrentOption, GameplayOptionsScreenFlow::kHelpOption);
    for (int i = 0; i < 5; ++i) {
        // Options absent from the pause menu have no choices and no strings, so their counts are 0
        // and their pointers null.
        EXPECT_EQ(screen.m_OptionValues[i], i == 3 ? 2 : 0) << i;
        EXPECT_EQ(screen.m_StringID[i] != nullptr, i == 3) << i;
    }
    EXPECT_EQ(uint32_t(screen.m_StringID[3][0]), 0x8000211Du);
    EXPECT_EQ(uint32_t(screen.m_StringID[3][1]), 0x8000211Cu);
    EXPECT_NEAR(screen.m_OptionElement[3].m_Position.y, 264.0f, 0.001f);
    screen.optionValuePrevious();
    // Choosing "off" changes only the screen's pending value; the message manager keeps running
    // until applyChanges.
    EXPECT_EQ(messages.m_bEnabled, 1);
    screen.applyChanges();
    EXPECT_EQ(messages.m_bEnabled, 0);
    EXPECT_EQ(g_GameSettings.m_Current.bInGameHelp, 0);
}

TEST_F(GameplayOptionsScreenTest, ItsRenderTaskDrawsTheValuesAndTheArrowsOfTheCurrentOption) {
    g_GameSettings.m_Current.difficulty = eCAID_Medium;
    Open(0);
    Frame();
    const ShownPicture shown = ShownPicture::Over(10);
    SavePicture(shown, "gameplay_options");
    ASSERT_GT(shown.width, 0u);
    // Both yellow arrows of the difficulty row: left near x 302, right at x 450 (screen), y 142-174.
    EXPECT_GT(shown.Count(0xFFFF00, 295, 140, 320, 176, 80), 20);
    EXPECT_GT(shown.Count(0xFFFF00, 445, 140, 470, 176, 80), 20);
}

using GameplayOptionsScreenDeathTest = GameplayOptionsScreenTest;

TEST_F(GameplayOptionsScreenDeathTest, ASecondScreenStopsTheProgram) {
    GameplayOptionsScreenFlow first;
    // The first screen is still alive here, so constructing another must abort with this message.
    // The death check runs the statement in a child process, leaving this one to carry on.
    EXPECT_DEATH(GameplayOptionsScreenFlow second, "GameplayOptionsScreenFlow re-initialized before being released.");
}

}  // namespace

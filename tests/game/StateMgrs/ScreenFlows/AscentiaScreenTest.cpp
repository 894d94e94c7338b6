// The Ascentia path screen: switching and scrolling the paths, starting a campaign or leaving, the
// streaks' timing, its rising fog puffs, and a picture of a path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/GameGame/Story/StoryModeManager.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/ScreenFlows/AscentiaScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/SelectScreenFixture.h"

namespace {

// Open runs a new screen through its intro to Idle on path 0, Switch changes the path and waits
// for Idle again, and Describe puts a known text in place of the path's own. The story manager and
// the enter flag are globals that the screen writes when it is left, so both are reset before and
// after each test.
class AscentiaScreenTest : public SelectScreenTest {
protected:
    void SetUp() override {
        SelectScreenTest::SetUp();
        g_StoryModeManager = StoryModeManager();
        g_EnterStoryMode = 0;
    }
    void TearDown() override {
        g_EnterStoryMode = 0;
        g_StoryModeManager = StoryModeManager();
        SelectScreenTest::TearDown();
    }

    // The screen run through its intro to the first path.
    AscentiaScreenFlow& Open() {
        PlugRemote(0, WPAD_DEV_NUNCHUK);
        AscentiaScreen = new AscentiaScreenFlow;
        AscentiaScreen->initResources();
        m_State = State();
        // The intro takes many runs, so the loop stops at Idle or after 200 runs; the check below
        // then reports a screen that got stuck.
        for (int i = 0; i < 200 && Now() != eAscentiaScreen_Idle; ++i) Press(0);
        EXPECT_EQ(Now(), eAscentiaScreen_Idle);
        UISoundsPlayed();
        return *AscentiaScreen;
    }
    int Press(uint32_t pressed) { return Step(*AscentiaScreen, pressed, 0); }
    // A left or right press and the runs that take the screen back to Idle on the new path.
    void Switch(uint32_t direction) {
        // A direction of 0 presses nothing, which lets a test make the press itself, look at the
        // state in between and then use Switch just to finish the change.
        Press(direction);
        for (int i = 0; i < 5 && Now() != eAscentiaScreen_Idle; ++i) Press(0);
    }
    // The description replaced by `text` with its line count.
    static void Describe(AscentiaScreenFlow& screen, const char* text, unsigned long lines) {
        std::memset(screen.m_DescriptionBuffer, 0, sizeof screen.m_DescriptionBuffer);
        std::strcpy(screen.m_DescriptionBuffer, text);
        // The count has to be in place before the split, which reads it and may lower it. The top
        // line goes back to 0 last, as an earlier text may have been scrolled.
        screen.m_NumLines = lines;
        screen.breakupDescriptionLines();
        screen.m_TopLine = 0;
    }
};

TEST_F(AscentiaScreenTest, LeftAndRightWrapAroundTheThreePathsWithTheirSounds) {
    AscentiaScreenFlow& screen = Open();
    ASSERT_EQ(screen.m_Type, 0);
    struct Case {
        uint32_t press;
        long path;
        int sound;
        long arrows, plate;
    };
    // Starting on path 0, left wraps to 2 and right wraps back to 0; the three further rights
    // visit 1, 2 and 0. Left plays sound 0 and right sound 1, whether or not the move wraps.
    const Case cases[] = {{PAD_LEFT, 2, 0, 37, 44}, {PAD_RIGHT, 0, 1, 13, 23}, {PAD_RIGHT, 1, 1, 27, 33},
                          {PAD_RIGHT, 2, 1, 37, 44}, {PAD_RIGHT, 0, 1, 13, 23}};
    for (const Case& c : cases) {
        Press(c.press);
        EXPECT_EQ(Now(), eAscentiaScreen_PathTransitionOut);
        EXPECT_EQ(screen.m_FadeInAnimTime, screen.m_TypeIntroAnimTimeStart);
        EXPECT_EQ(UISoundsPlayed(), std::vector<int>{c.sound});
        Switch(0);
        EXPECT_EQ(Now(), eAscentiaScreen_Idle);
        EXPECT_EQ(screen.m_Type, c.path);
        EXPECT_EQ(screen.m_ArrowTextureId, c.arrows);
        EXPECT_EQ(screen.m_FrameTexture, c.plate);
        // The lowest byte of the colour is the alpha, and the fog replaces it with 0x80 whatever
        // the path's colour holds there.
        EXPECT_EQ(screen.m_Fog2.m_Color, (AscentiaPathFogColor(c.path) & 0xFFFFFF00u) | 0x80u);
        EXPECT_EQ(screen.m_TopLine, 0);
    }
}

TEST_F(AscentiaScreenTest, TheDescriptionScrollsTwoLinesAtATimeWhileMoreFollow) {
    AscentiaScreenFlow& screen = Open();
    struct Case {
        const char* name;
        const char* text;
        unsigned long lines;
        std::vector<long> tops;  // after each press of down
    };
    const Case cases[] = {
        {"one line", "one", 1, {0}},
        {"two lines", "one\ntwo", 2, {0}},
        {"five lines", "one\ntwo\nthree\nfour\nfive", 5, {2, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Describe(screen, c.text, c.lines);
        for (long top : c.tops) {
            Press(PAD_DOWN);
            EXPECT_EQ(screen.m_TopLine, top);
        }
    }
    // With five lines the last pair shows line 4 and nothing after it; up goes back two at a time.
    EXPECT_STREQ(screen.m_DescriptionLines[4], "five");
    // The entry after the last line is null, which marks the end of the text.
    EXPECT_EQ(screen.m_DescriptionLines[5], nullptr);
    Press(PAD_UP);
    EXPECT_EQ(screen.m_TopLine, 2);
    Press(PAD_UP);
    Press(PAD_UP);
    EXPECT_EQ(screen.m_TopLine, 0);
    // Nothing has collected the sounds since Open, so this covers every scroll above, the refused
    // ones included.
    EXPECT_TRUE(UISoundsPlayed().empty());
}

TEST_F(AscentiaScreenTest, ALongDescriptionKeepsSixteenLinesInsideItsBuffer) {
    AscentiaScreenFlow& screen = Open();
    std::string text;
    for (int l = 0; l < 24; ++l) text += "line " + std::to_string(l) + "\n";
    // The buffer is filled with x and the text copied without its terminator, so nothing ends the
    // string until breakupDescriptionLines does. The 24 lines take 182 bytes: ten of 7 and
    // fourteen of 8.
    std::memset(screen.m_DescriptionBuffer, 'x', sizeof screen.m_DescriptionBuffer);
    std::memcpy(screen.m_DescriptionBuffer, text.c_str(), text.size());
    screen.m_NumLines = 24;
    screen.breakupDescriptionLines();
    EXPECT_EQ(screen.m_NumLines, 16u);
    EXPECT_STREQ(screen.m_DescriptionLines[15], "line 15");
    EXPECT_EQ(screen.m_DescriptionBuffer[sizeof screen.m_DescriptionBuffer - 1], '\0');
    for (int i = 0; i < 12; ++i) Press(PAD_DOWN);
    EXPECT_EQ(screen.m_TopLine, 14);
}

TEST_F(AscentiaScreenTest, ConfirmStartsTheShownPathsCampaignForItsPlayers) {
    struct Case {
        long path;
        int players;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.path);
        // Controller 3 is mapped first so that the 0 found after the confirm, made on controller
        // 0, must have been written by the screen.
        g_GameSettings.SetControllerMapping(0, 3);
        AscentiaScreenFlow& screen = Open();
        // Each new screen opens on path 0, so path 2 is two switches to the right.
        for (long p = 0; p < c.path; ++p) Switch(PAD_RIGHT);
        UISoundsPlayed();
        Press(PAD_A);
        if (c.path == 0) {
            EXPECT_EQ(UISoundsPlayed(), std::vector<int>{3});
        }
        EXPECT_EQ(Now(), eAscentiaScreen_TransitionOut);
        EXPECT_EQ(screen.mNextScreen, eMenuScreen_PlayerSelect);
        EXPECT_EQ(g_GameSettings.m_Current.iNumPlayers, c.players);
        EXPECT_EQ(g_GameSettings.m_Current.controllerMap[0], 0);
        EXPECT_EQ(g_StoryModeManager.m_StoryActive, 1);
        EXPECT_EQ(g_StoryModeManager.m_StoryType, c.path);
        EXPECT_EQ(g_EnterStoryMode, 1);
        int done = 0;
        for (int i = 0; i < 200 && !done; ++i) done = Press(0);
        EXPECT_EQ(done, 1);
        // Finishing puts the state back to Init and clears the thread pointer, while the screen
        // object itself stays until it is released.
        EXPECT_EQ(Now(), eAscentiaScreen_Init);
        EXPECT_EQ(AscentiaScreenThread, nullptr);
        ScreenRelease(AscentiaScreen);
    }
}

TEST_F(AscentiaScreenTest, BackLeavesTheStoryOffForTheMainMenu) {
    AscentiaScreenFlow& screen = Open();
    // Both flags are raised beforehand, so the zeros below show that leaving by back clears them.
    g_StoryModeManager.m_StoryActive = 1;
    g_EnterStoryMode = 1;
    Press(PAD_B);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{4});
    EXPECT_EQ(Now(), eAscentiaScreen_TransitionOut);
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_MainMenu);
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 0);
    EXPECT_EQ(g_EnterStoryMode, 0);
}

TEST_F(AscentiaScreenTest, TheStreaksPassEveryFivePointFourSecondsTheFirstOnePointOneAfterThePathShows) {
    PlugRemote(0, WPAD_DEV_NUNCHUK);
    // Built by hand because Open would run through the intro, and the start time has to be read
    // before the first run.
    AscentiaScreen = new AscentiaScreenFlow;
    AscentiaScreen->initResources();
    AscentiaScreenFlow& screen = *AscentiaScreen;
    m_State = State();
    // Set up before the first run: the first pass waits 1.1 s.
    EXPECT_FLOAT_EQ(screen.m_StreakAnimStartTime, 1.1f);
    std::vector<float> starts;
    float last = screen.m_StreakAnimStartTime;
    for (int i = 0; i < 60 * 18; ++i) {
        Press(0);
        // Records a start time only when it changes. The initial 1.1 is held in last and never
        // recorded, so the first entry is the second pass, near 1.1 + 5.4 = 6.5, and the next is
        // near 11.9.
        if (screen.m_StreakAnimStartTime != last) starts.push_back(last = screen.m_StreakAnimStartTime);
    }
    ASSERT_GE(starts.size(), 2u);
    EXPECT_NEAR(starts[0], 1.1f + 5.4f, 1.5f / 60.0f);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 5.4f, 1.5f / 60.0f) << i;
}

TEST_F(AscentiaScreenTest, APathLooksLikeItsCollageWithItsArrowsAndDescription) {
    AscentiaScreenFlow& screen = Open();
    // A fixed text of three lines keeps the white pixel count independent of the path's own
    // description.
    Describe(screen, "The first line of the path\nand its second\nand a third", 3);
    for (int i = 0; i < 90; ++i) {
        Press(0);
        Frame();
    }
    const ShownPicture shown = ShownPicture::Over(2);
    SavePicture(shown, "ascentia_legends");
    ASSERT_GT(shown.width, 0u);
    // The purple arrows at both sides; white text of the description on the plate.
    EXPECT_GT(shown.Count(0xB060FF, 10, 300, 40, 360, 64), 100);
    // The two arrow areas mirror each other on a screen 640 wide: 10 to 40 on the left, 600 to 630
    // on the right.
    EXPECT_GT(shown.Count(0xB060FF, 600, 300, 630, 360, 64), 100);
    EXPECT_GT(shown.Count(0xFFFFFF, 88, 340, 400, 380, 40), 100);
}

TEST(Fog2BounceTest, EachPuffRisesInItsOwnPartOfTheCycleAndFadesAtBothEnds) {
    struct Case {
        float age;
        float progress[3];
    };
    // The values fit puffs that start at ages 0, 2.5 and 6.4 and rise for 10, 9.2 and 6.55. At age
    // 10 the second is at 7.5 / 9.2 = 0.815217. Before its start a puff's progress is negative,
    // (age - start) / start, so the third at 2.5 gives -3.9 / 6.4 = -0.609375; once its rise is
    // over it is -1.
    const Case cases[] = {
        {0.0f, {0.0f, -1.0f, -1.0f}},  {2.5f, {0.25f, 0.0f, -0.609375f}}, {6.4f, {0.64f, 0.423913f, 0.0f}},
        {10.0f, {1.0f, 0.815217f, 0.549618f}}, {11.0f, {-1.0f, 0.923913f, 0.702290f}}, {12.0f, {-1.0f, -1.0f, 0.854962f}},
    };
    for (const Case& c : cases)
        for (int puff = 0; puff < 3; ++puff)
            EXPECT_NEAR(Fog2Bounce::PuffProgressAt(puff, c.age), c.progress[puff], 1e-4f) << c.age << " " << puff;
    // The alpha is 160 in the middle and half of that at 0.05 and 0.95, a twentieth from either
    // end.
    EXPECT_FLOAT_EQ(Fog2Bounce::PuffAlphaAt(0.05f), 80.0f);
    EXPECT_FLOAT_EQ(Fog2Bounce::PuffAlphaAt(0.5f), 160.0f);
    EXPECT_NEAR(Fog2Bounce::PuffAlphaAt(0.95f), 80.0f, 1e-3f);
}

TEST_F(AscentiaScreenTest, TheFogTakesFifteenSourcesItsColourAtHalfAlphaAndStartsItsCycleAgain) {
    Fog2Bounce fog;
    fog.init(0x7312D9FFu, 3.0f);
    EXPECT_EQ(fog.m_Color, 0x7312D980u);
    // Twenty sources are offered and the last five dropped; the last one kept has index 14, hence
    // its y of 2 * 14 = 28.
    for (long i = 0; i < 20; ++i) fog.addFog(i, 2 * i, 1.0f);
    EXPECT_EQ(fog.m_NumFog2, Fog2Bounce::kMaxFog);
    EXPECT_EQ(fog.m_Fog[14].m_Position.y, 28.0f);
    // Before its start nothing is placed; past the cycle it starts again.
    const Transform2D identity;
    fog.render(identity, 2.0f, nullptr);
    EXPECT_EQ(fog.m_RenderSize.x, 0.0f);
    EXPECT_EQ(fog.m_StartTime, 3.0f);
    fog.render(identity, 3.0f + 13.0f, nullptr);
    // The start moves to the time of this call, 3 + 13 = 16, and the same call already places the
    // fog, as the size below shows.
    EXPECT_EQ(fog.m_StartTime, 16.0f);
    EXPECT_GT(fog.m_RenderSize.x, 0.0f);
}

using AscentiaScreenDeathTest = AscentiaScreenTest;

TEST_F(AscentiaScreenDeathTest, ASecondScreenOrAMissingTransitionStopsTheProgram) {
    AscentiaScreen = new AscentiaScreenFlow;
    EXPECT_DEATH(AscentiaScreenFlow second, "AscentiaScreenFlow re-initialized before being released.");
    // The block runs in a child process, so deleting the transition screen and forcing the state
    // there does not touch what TearDown releases here. The state is set directly to
    // TransitionOut, so the very next run needs the missing transition screen.
    EXPECT_DEATH(
        {
            TransitionScreen->freeResources();
            delete TransitionScreen;
            TransitionScreen = nullptr;
            m_State.Set("AscentiaScreenFlow", kLevel, eAscentiaScreen_TransitionOut);
            AscentiaScreen->run(m_State, kLevel);
        },
        "Transition Screen not initialized!");
}

}  // namespace

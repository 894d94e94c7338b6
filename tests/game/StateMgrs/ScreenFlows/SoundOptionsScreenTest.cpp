// The sound options sliders: values shown from the settings, steps applied and sampled, ends held, back
// restoring every volume.
#include <gtest/gtest.h>

#include "game/StateMgrs/ScreenFlows/SoundOptionsScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/SelectScreenFixture.h"

namespace {

// Drives the screen straight through its option and slider calls, without pad input, and compares
// three views of a volume: the slider's 0-100 value, the 0-20 setting behind it, and the drawn
// picture. A test puts its volumes in the settings first and then calls Open, because the sliders
// take their starting values from there. Only one SoundOptionsScreenFlow may exist at a time, so a
// screen is released before the next is opened, and TearDown releases what is left before the base
// fixture goes down.
class SoundOptionsScreenTest : public SelectScreenTest {
protected:
    void TearDown() override {
        // The death test never calls Open, so m_Screen is still null here after it.
        ScreenRelease(m_Screen);
        SelectScreenTest::TearDown();
    }
    SoundOptionsScreenFlow& Open() {
        m_Screen = new SoundOptionsScreenFlow;
        m_Screen->initResources(450.0f, 165.0f);
        m_Screen->init();
        // Takes the sounds gathered so far and drops them, so that a later check sees only those
        // of its own steps.
        UISoundsPlayed();
        return *m_Screen;
    }
    static uint32_t Volume(int option) {
        const auto& s = g_GameSettings.m_Current;
        // The order must match the eOptions values, since they index this array as well as
        // m_SoundSliderOption.
        const uint32_t v[4] = {s.musicVolume, s.effectsVolume, s.speechVolume, s.crowdVolume};
        return v[option];
    }
    SoundOptionsScreenFlow* m_Screen = nullptr;
};

TEST_F(SoundOptionsScreenTest, AStepChangesTheSettingAtOnceAndSamplesItExceptForTheMusic) {
    struct Case {
        const char* name;
        int option;
        uint32_t start;
        bool right;
        // On the slider's 0-100 scale, where one step is 5. The setting moves by 1 for the same
        // step: effects 15 shows as 75, and a step right gives 80 and 16.
        long shown, after;
        uint32_t stored;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {"effects at 15, right", eOptions_SoundFX, 15, true, 75, 80, 16, {3}},
        {"effects at 20, right: held", eOptions_SoundFX, 20, true, 100, 100, 20, {3}},
        {"speech at 0, left: held", eOptions_Dialogue, 0, false, 0, 0, 0, {3}},
        {"crowd at 7, left", eOptions_Crowd, 7, false, 35, 30, 6, {3}},
        {"music at 10, right: silent", eOptions_Music, 10, true, 50, 55, 11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The volumes not under test start at 4, a value none of the cases ends on, so a step that
        // wrote to the wrong setting would show in the loop below.
        g_GameSettings.SetMusicVolume(c.option == eOptions_Music ? c.start : 4);
        g_GameSettings.SetEffectsVolume(c.option == eOptions_SoundFX ? c.start : 4);
        g_GameSettings.m_Current.speechVolume = c.option == eOptions_Dialogue ? c.start : 4;
        g_GameSettings.SetCrowdVolume(c.option == eOptions_Crowd ? c.start : 4);
        SoundOptionsScreenFlow& screen = Open();
        // A new screen starts on option 0, so the option's index is also the number of moves
        // needed: three for the crowd.
        for (int i = 0; i < c.option; ++i) screen.optionNext();
        EXPECT_EQ(screen.m_SoundSliderOption[c.option].m_Value, c.shown);
        if (c.right) screen.optionValueNext();
        else screen.optionValuePrevious();
        EXPECT_EQ(screen.m_SoundSliderOption[c.option].m_Value, c.after);
        EXPECT_EQ(Volume(c.option), c.stored);
        // A step held at an end still plays its sample. The moves down to the option add no sound,
        // or the list would hold more than the one 3.
        EXPECT_EQ(UISoundsPlayed(), c.sounds);
        // The others are untouched.
        for (int o = 0; o < 4; ++o)
            if (o != c.option) {
                EXPECT_EQ(Volume(o), 4u) << o;
            }
        // Needed before the next case's Open, as constructing a second screen while this one lives
        // is fatal.
        ScreenRelease(m_Screen);
    }
}

TEST_F(SoundOptionsScreenTest, BackAfterSeveralChangesRestoresAllFourAndTheMovesStopAtTheEnds) {
    g_GameSettings.SetMusicVolume(10);
    g_GameSettings.SetEffectsVolume(15);
    g_GameSettings.m_Current.speechVolume = 3;
    g_GameSettings.SetCrowdVolume(20);
    SoundOptionsScreenFlow& screen = Open();
    // Already on the first option, so this must stay at 0 and not wrap round to the last.
    screen.optionPrevious();
    EXPECT_EQ(screen.m_CurrentOption, 0);
    // Two steps down on each option: music 10 to 8, effects 15 to 13, speech 3 to 1, crowd 20 to
    // 18. The fourth optionNext is made on the last option and must stay there.
    for (int o = 0; o < 4; ++o) {
        screen.optionValuePrevious();
        screen.optionValuePrevious();
        screen.optionNext();
    }
    EXPECT_EQ(screen.m_CurrentOption, 3);
    EXPECT_EQ(Volume(eOptions_Crowd), 18u);
    EXPECT_EQ(Volume(eOptions_Music), 8u);
    EXPECT_TRUE(g_GameSettings.Changed());
    screen.revertChanges();
    EXPECT_EQ(Volume(eOptions_Music), 10u);
    EXPECT_EQ(Volume(eOptions_SoundFX), 15u);
    EXPECT_EQ(Volume(eOptions_Dialogue), 3u);
    EXPECT_EQ(Volume(eOptions_Crowd), 20u);
    EXPECT_FALSE(g_GameSettings.Changed());
    // The sliders go back with the settings: effects 15 is shown as 75 again.
    EXPECT_EQ(screen.m_SoundSliderOption[eOptions_SoundFX].m_Value, 75);
}

TEST_F(SoundOptionsScreenTest, TheKnobAndItsNumberFollowTheValueAlongTheBar) {
    SoundOptionsScreenFlow& screen = Open();
    SoundSliderOption& slider = screen.m_SoundSliderOption[2];
    slider.SetValue(100);
    // The knob travels 128 units, from 18.667 right of the screen's x at 0 to 146.667 at 100,
    // which is 1.28 per point. Its number keeps 35.5 to the right of it.
    EXPECT_NEAR(slider.m_Element[SLIDER_KNOB].m_Position.x, 450.0f + 146.667f, 0.01f);
    EXPECT_NEAR(slider.m_Element[VALUE].m_Position.x, 450.0f + 146.667f + 35.5f, 0.01f);
    EXPECT_NEAR(slider.m_Element[SLIDER_KNOB].m_Position.y, 165.0f + 128.0f - 8.5f, 0.01f);
    // Values outside the range are clamped before the knob is placed: -20 becomes 0 and 250
    // becomes 100.
    slider.SetValue(-20);
    EXPECT_EQ(slider.m_Value, 0);
    EXPECT_NEAR(slider.m_Element[SLIDER_KNOB].m_Position.x, 450.0f + 18.667f, 0.01f);
    slider.SetValue(250);
    EXPECT_EQ(slider.m_Value, 100);
}

TEST_F(SoundOptionsScreenTest, ItsRenderTaskDrawsTheSlidersAndLeavesWithTheScreen) {
    g_GameSettings.SetMusicVolume(20);
    Open();
    Frame();
    const ShownPicture shown = ShownPicture::Over(10);
    SavePicture(shown, "sound_options");
    ASSERT_GT(shown.width, 0u);
    // The first row's white bar and knob on the layout's (450, 165) row: screen x 252-316, y 142-150.
    EXPECT_GT(shown.Count(0xFFFFFF, 230, 140, 340, 160, 60), 100);
    // The same rectangle is counted again after the release. Had the render task outlived the
    // screen, the white bar and knob would still be there.
    ScreenRelease(m_Screen);
    const ShownPicture after = ShownPicture::Over(3);
    EXPECT_LT(after.Count(0xFFFFFF, 230, 140, 340, 160, 60), 20);
}

using SoundOptionsScreenDeathTest = SoundOptionsScreenTest;

TEST_F(SoundOptionsScreenDeathTest, ASecondScreenStopsTheProgram) {
    SoundOptionsScreenFlow first;
    // The second constructor runs in the child process of EXPECT_DEATH, so the test itself carries
    // on with the first screen intact.
    EXPECT_DEATH(SoundOptionsScreenFlow second, "SoundOptionsScreenFlow re-initialized before being released.");
}

}  // namespace

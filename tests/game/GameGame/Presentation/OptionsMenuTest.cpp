// The options menu: its fades, rows and wrapping, the sliders' whole steps, back restoring the settings
// seen when the fade-in ended, the audio defaults by controller type, and the sliders' and toggles'
// refusals.
#include <gtest/gtest.h>

#include <string>

#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"

namespace {

// Drives the options menu frame by frame without drawing checks: a test puts volumes and flags in
// g_GameSettings, opens the menu, feeds it one-frame button presses through Pad[0] and reads back
// both the settings and the menu's own fields. Open must come before presses that should count,
// since input is ignored during the fades. Deinit runs at teardown even where a test already
// called it or never opened the menu, so it has to tolerate both.
class OptionsMenuTest : public ScreenDiscTest {
protected:
    void SetUp() override {
        BootScreens();
        LoadUISounds();
        g_LevelFlow = LevelFlow();
    }
    void TearDown() override {
        OptionsMenu.Deinit();
        ScreenDiscTest::TearDown();
    }
    // Opens the menu for controller 0 and lets it fade in fully.
    void Open(int levelActive) {
        g_LevelFlow.m_bIsLevelActive = levelActive;
        OptionsMenu.Init(0);
        OptionsMenu.m_Enabled = 1;
        for (int i = 0; i < 11; ++i) ASSERT_EQ(Tick(0), 0);
        ASSERT_EQ(OptionsMenu.m_DrawMode, eScreenMode_Normal);
    }
    // Sets the new and the repeating bits together and clears them afterwards, so a press lasts
    // exactly one call. A non-zero result means the menu has finished closing.
    int Tick(uint32_t pressed) {
        Pad[0].bnew = Pad[0].brepeat = pressed;
        const int Result = OptionsMenu.Tick();
        Pad[0].bnew = Pad[0].brepeat = 0;
        return Result;
    }
};

// The level flag is read at Init, so the menu is closed and reopened for the second case. Up from
// row 0 gives 4 - 1 = 3 or 6 - 1 = 5, and down from there returns to 0.
TEST_F(OptionsMenuTest, UpOnTheFirstRowWrapsToTheLastOfFourInAMatchOrSixInTheHub) {
    for (int levelActive : {1, 0}) {
        Open(levelActive);
        EXPECT_EQ(OptionsMenu.m_NumSubSelections, levelActive ? 4 : 6);
        Tick(PAD_UP);
        EXPECT_EQ(OptionsMenu.m_SubSelection, levelActive ? 3 : 5);
        Tick(PAD_LSTICK_DOWN);
        EXPECT_EQ(OptionsMenu.m_SubSelection, 0);
        EXPECT_EQ(OptionsMenu.m_Sliders[0].m_Offset.x, 224.0f);
        EXPECT_EQ(OptionsMenu.m_Sliders[3].m_Offset.y, 225.0f);
        OptionsMenu.Deinit();
    }
}

// A setting of n stands at n/20 on the slider, and twentieths are not exact in floating point, so
// a step could be lost or doubled by rounding.
TEST_F(OptionsMenuTest, SevenRightPressesFromZeroGiveStepSevenAndTheSlidersStopAtTwenty) {
    g_GameSettings.SetEffectsVolume(0);
    Open(1);
    Tick(PAD_UP);  // row 3, effects
    for (int i = 0; i < 7; ++i) Tick(PAD_RIGHT);
    EXPECT_EQ(g_GameSettings.m_Current.effectsVolume, 7u);
    // Thirteen presses take 7 to 20; the other seven must change nothing.
    for (int i = 0; i < 20; ++i) Tick(PAD_RIGHT);
    EXPECT_EQ(g_GameSettings.m_Current.effectsVolume, 20u);
    // Every step on the way counts once.
    for (uint32_t step = 20; step-- > 0;) {
        Tick(PAD_LEFT);
        EXPECT_EQ(g_GameSettings.m_Current.effectsVolume, step);
    }
}

// Three values tell the sources apart: the slider starts from 4, the setting is changed to 6
// behind its back, and three presses give 4 + 3 = 7, not 9. Back then returns to 6, the value when
// the fade-in ended, not to the 4 of Init.
TEST_F(OptionsMenuTest, BackRestoresTheSettingsAsTheFadeInEndedAndPressesDuringTheFadesAreNotActedOn) {
    g_GameSettings.SetMusicVolume(4);
    g_LevelFlow.m_bIsLevelActive = 1;
    OptionsMenu.Init(0);
    OptionsMenu.m_Enabled = 1;
    Tick(PAD_RIGHT);
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 4u);
    // A change while fading in is what the mirror keeps.
    g_GameSettings.SetMusicVolume(6);
    for (int i = 0; i < 10; ++i) Tick(0);
    ASSERT_EQ(OptionsMenu.m_DrawMode, eScreenMode_Normal);
    // The slider moves on from where it stood at Init.
    for (int i = 0; i < 3; ++i) Tick(PAD_RIGHT);
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 7u);
    Tick(PAD_B);
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 6u);
    EXPECT_EQ(OptionsMenu.m_DrawMode, eScreenMode_Deinitialize);
    // Starts at 1 because the closing call itself is not counted in the loop: ten calls return 0
    // and the eleventh ends it. The bound of 20 stops a menu that never closes from hanging the
    // test.
    int Frames = 1;
    while (Tick(PAD_RIGHT) == 0 && Frames < 20) ++Frames;
    EXPECT_EQ(Frames, 11);
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 6u);
    EXPECT_EQ(OptionsMenu.m_DrawMode, eScreenMode_Initialize);
}

// The starting settings all differ from the defaults, so an untouched value cannot pass for a
// default. Without an extension the music slider stays at 3/20 = 0.15.
TEST_F(OptionsMenuTest, StartSetsTheAudioDefaultsOnlyOnAnExtensionController) {
    struct Case {
        uint32_t devType;
        bool defaults;
    };
    for (const Case& c : {Case{WPAD_DEV_REMOTE, false}, Case{WPAD_DEV_NUNCHUK, true}, Case{WPAD_DEV_CLASSIC, true}}) {
        ControllerHostRemote* Remote = ControllerHostGetRemote(0);
        *Remote = ControllerHostRemote();
        Remote->connected = true;
        Remote->devType = c.devType;
        ThreadProcess(nullptr);
        auto& Current = g_GameSettings.m_Current;
        g_GameSettings.SetMusicVolume(3);
        g_GameSettings.SetCrowdVolume(2);
        Current.bAutoSave = 0;
        Current.bSubtitles = 1;
        Open(0);
        Tick(PAD_START);
        EXPECT_EQ(Current.musicVolume, c.defaults ? 20u : 3u) << c.devType;
        EXPECT_EQ(Current.crowdVolume, c.defaults ? 20u : 2u) << c.devType;
        EXPECT_EQ(OptionsMenu.m_Sliders[0].m_Value, c.defaults ? 1.0f : 0.15f) << c.devType;
        EXPECT_EQ(Current.bAutoSave, c.defaults ? 1 : 0) << c.devType;
        EXPECT_EQ(Current.bSubtitles, c.defaults ? 0 : 1) << c.devType;
        EXPECT_EQ(OptionsMenu.m_Toggles[1].m_Value, c.defaults ? 0 : 1) << c.devType;
        OptionsMenu.Deinit();
    }
}

// Needs the hub's six rows, as row 5 does not exist in a match. With two values, left from 0 wraps
// to 1 and right from 1 wraps to 0.
TEST_F(OptionsMenuTest, TogglesWrapAndWriteTheirSetting) {
    g_GameSettings.m_Current.bSubtitles = 0;
    Open(0);
    for (int i = 0; i < 5; ++i) Tick(PAD_DOWN);
    EXPECT_EQ(OptionsMenu.m_SubSelection, 5);
    Tick(PAD_LEFT);
    EXPECT_EQ(g_GameSettings.m_Current.bSubtitles, 1);
    EXPECT_STREQ(OptionsMenu.m_Toggles[1].m_ValueText.m_Text, "ON");
    Tick(PAD_RIGHT);
    EXPECT_EQ(g_GameSettings.m_Current.bSubtitles, 0);
    EXPECT_STREQ(OptionsMenu.m_Toggles[1].m_ValueText.m_Text, "OFF");
}

// Sliders clamp a value out of range, while toggles ignore it: -1 leaves the toggle at 1 instead
// of pulling it to 0. Names that are too long, or whose index is past the last value, leave the
// old text standing.
TEST_F(OptionsMenuTest, SlidersAndTogglesRefuseLongNamesAndOutOfRangeValues) {
    OptionsSliderClass Slider;
    Slider.Init("MUSIC", 0.5f, 10, 20);
    const std::string Long(32, 'X');
    Slider.SetName(Long.c_str());
    EXPECT_STREQ(Slider.m_Caption.m_Text, "MUSIC");
    Slider.SetValue(1.7f);
    EXPECT_EQ(Slider.m_Value, 1.0f);
    Slider.SetValue(-3.0f);
    EXPECT_EQ(Slider.m_Value, 0.0f);
    EXPECT_EQ(Slider.DecrementValue(), 0.0f);
    EXPECT_EQ(Slider.m_Bar.m_Position.x, 67.0f);

    OptionsToggleClass Toggle;
    Toggle.Init("SUBTITLES", 1, 2, 0, 0);
    Toggle.SetValueName(0, "OFF");
    Toggle.SetValueName(1, "ON");
    Toggle.SetValueName(1, std::string(16, 'Y').c_str());
    Toggle.SetValueName(2, "MAYBE");
    EXPECT_STREQ(Toggle.m_ValueText.m_Text, "ON");
    for (long bad : {-1L, 2L, 7L}) {
        Toggle.SetValue(bad);
        EXPECT_EQ(Toggle.m_Value, 1) << bad;
    }
    EXPECT_EQ(Toggle.IncrementValue(), 0);
    EXPECT_EQ(Toggle.DecrementValue(), 1);
}

// Init alone does not start the menu. Twenty calls would outlast the eleven of the fade-in, yet
// the window stays invisible and neither right nor back has any effect.
TEST_F(OptionsMenuTest, NothingIsReadWhileTheMenuIsNotEnabled) {
    g_GameSettings.SetMusicVolume(9);
    OptionsMenu.Init(0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Tick(PAD_RIGHT | PAD_B), 0);
    EXPECT_EQ(OptionsMenu.m_WindowAlpha, 0);
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 9u);
}

}  // namespace

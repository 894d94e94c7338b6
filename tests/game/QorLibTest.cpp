// The engine's reset glue, the frame call and the game-state word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorLanguage.h"
#include "engine/QorThread.h"
#include "engine/UIObject.h"
#include "game/Main.h"
#include "game/QorLib.h"
#include "platform/pad/controllers.h"
#include "platform/pad/pad.h"
#include "platform/sc/sc.h"
#include "tests/support/ReportCapture.h"

namespace {

// No TearDown here, so a test that needs fresh engine state calls Boot itself.
class BootTest : public testing::Test {
protected:
    // Cold reset runs before warm, both on the same config. A null config is accepted, and a
    // non-null one is written back to, so callers can read the resulting limits from their own
    // struct.
    void Boot(s_qorlib_config* config) {
        QorlibColdReset(VIDEO_MODE_640x480, config);
        QorlibWarmReset(VIDEO_MODE_640x480, config);
    }
};

TEST_F(BootTest, ResetsPrintTheirBannersInOrder) {
    ReportCapture report;
    Boot(nullptr);
    const std::string& text = report.Text();
    size_t cold = text.find("\nQORLib V4.6 Cold Reset\n\n");
    size_t warm = text.find("\nQORLib V1.9 Warm Reset\n\n");
    // npos is the largest size_t, so a missing warm banner would satisfy the EXPECT_LT below.
    // These two asserts rule that out first.
    ASSERT_NE(cold, std::string::npos);
    ASSERT_NE(warm, std::string::npos);
    EXPECT_LT(cold, warm);
}

TEST_F(BootTest, WarmResetForcesTheDataArchiveAndTextureLimits) {
    s_qorlib_config config;
    QorlibDefaultConfig(&config);
    // 100 differs from the 920 expected after Boot, so a limit left untouched would show.
    // maxchannel gets 1024 to check that this one comes through as the caller set it.
    config.maxdata = config.maxWad = config.maxtexture = 100;
    config.maxchannel = 1024;
    Boot(&config);
    EXPECT_EQ(config.maxdata, 920u);
    EXPECT_EQ(config.maxWad, 920u);
    EXPECT_EQ(config.maxtexture, 920u);
    EXPECT_EQ(config.maxchannel, 1024u);
    EXPECT_EQ(config.maxthread, 64u);
}

TEST_F(BootTest, DefaultConfigLeavesMaxterrainAsItWas) {
    s_qorlib_config config;
    // A marker value set before the call: if QorlibDefaultConfig wrote the field, 12345 would be
    // gone.
    config.maxterrain = 12345;
    QorlibDefaultConfig(&config);
    EXPECT_EQ(config.maxterrain, 12345u);
    EXPECT_EQ(config.bufferSize, 0xB5000u);
    EXPECT_EQ(config.vramReserved, 0x90000u);
}

std::vector<std::string> MainListNames() {
    std::vector<std::string> names;
    // strnlen stops at 32 characters, so a name that fills that width without a terminating NUL is
    // still copied within bounds.
    for (s_thread* t = ThreadFirst(); t; t = t->Next()) names.emplace_back(t->name, strnlen(t->name, 32));
    return names;
}

// A missing name gives names.size(), one past the last index. As the second operand of EXPECT_LT
// that would still pass, so ADD_FAILURE is what fails the test.
size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    ADD_FAILURE() << name << " is not in the task list";
    return names.size();
}

TEST_F(BootTest, WarmResetBuildsTheFrameTasksInPriorityOrder) {
    Boot(nullptr);
    std::vector<std::string> names = MainListNames();
    EXPECT_EQ(names.front(), "FileGetStatusThread");
    EXPECT_LT(IndexOf(names, "TimeSliceStartThread"), IndexOf(names, "DrawThread"));
    EXPECT_LT(IndexOf(names, "DrawThread"), IndexOf(names, "HeapThread"));  // created later, equal priority
    EXPECT_EQ(names.back(), "TimeSliceEndThread");
    // Compares each neighbouring pair and stops at the last task. Equal priorities are allowed,
    // hence GE and not GT.
    for (s_thread* t = ThreadFirst(); t && t->Next(); t = t->Next()) EXPECT_GE(t->priority, t->Next()->priority);
}

TEST_F(BootTest, PauseBitIsReturnedInPlace) {
    Boot(nullptr);
    // SetGamePause returns the previous state as the raw bit, 0 or 0x10000000, while GamePaused
    // reduces it to 0 or 1. The second call therefore already sees the bit set by the first.
    EXPECT_EQ(SetGamePause(1), 0);
    EXPECT_EQ(SetGamePause(1), 0x10000000);
    EXPECT_EQ(GamePaused(), 1);
    EXPECT_EQ(SetGamePause(0), 0x10000000);
    EXPECT_EQ(GamePaused(), 0);
    EXPECT_EQ(GameInCutscene(), 0);
}

// Select on the first controller: Z of a pad in port 0. Each press is a frame with Z held and a frame
// with it released.
TEST_F(BootTest, SelectTogglesTheToolWindowsOnOneThenEverySecondPress) {
    Boot(nullptr);
    ControllerHostPad* pad = ControllerHostGetPad(0);
    *pad = ControllerHostPad();
    pad->connected = true;
    // One frame with the pad connected and nothing held, so the first Z below arrives as a change
    // from released to pressed.
    EventWait(1);
    UISetDisabled();
    std::vector<int> enabled;
    for (int press = 0; press < 3; ++press) {
        pad->buttons = PAD_BUTTON_Z;
        EventWait(1);
        enabled.push_back(UIGetEnabled());
        pad->buttons = 0;
        EventWait(1);
        EXPECT_EQ(UIGetEnabled(), enabled.back()) << "a release changes nothing";
    }
    // From disabled, the first press enables the windows, the second leaves them on and the third
    // disables them.
    EXPECT_EQ(enabled, (std::vector<int>{1, 1, 0}));
}

TEST_F(BootTest, EventWaitZeroRunsNoPassButStillToggles) {
    Boot(nullptr);
    // The task callback is a lambda without captures, so its counter needs static storage. It is
    // zeroed by hand because a static keeps its value if the test is repeated in one process.
    static int s_Runs;
    s_Runs = 0;
    ThreadInsertPriorityDebug("counter", nullptr, nullptr, [](s_thread*, void*) { ++s_Runs; }, nullptr, 100);
    UISetDisabled();
    // Select is written straight into the pad state, bypassing the host pad, so the toggle can be
    // checked while the counter task stays at 0 runs.
    Pad[0].bnew = PAD_SELECT;
    EventWait(0);
    EXPECT_EQ(s_Runs, 0);
    EXPECT_EQ(UIGetEnabled(), 1);
    Pad[0].bnew = 0;
    EventWait(2);
    EXPECT_EQ(s_Runs, 2);
}

struct LanguageCase {
    uint8_t console;
    u_LANGUAGE expected;
};

class LanguageTest : public testing::TestWithParam<LanguageCase> {};

// The console code indexes the table directly, so the order must follow the SC_LANG values and a
// case's code must lie between 0 and 6.
std::string LanguageName(const testing::TestParamInfo<LanguageCase>& info) {
    static const char* const names[] = {"Japanese", "English", "German", "French", "Spanish", "Italian", "Dutch"};
    return names[info.param.console];
}

TEST_P(LanguageTest, FrenchConsolesGetCanadianEveryOtherAmerican) {
    SCHostSettings settings;
    settings.language = GetParam().console;
    // The console setting has to be in place before ColdReset, which picks the language from it.
    SCHostSetSettings(settings);
    EXPECT_EQ(QorLanguage.ColdReset(), RET_NO_ERROR);
    EXPECT_EQ(QorLanguage.Get(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ConsoleLanguages, LanguageTest,
                         testing::Values(LanguageCase{SC_LANG_JAPANESE, LANGUAGE_American},
                                         LanguageCase{SC_LANG_ENGLISH, LANGUAGE_American},
                                         LanguageCase{SC_LANG_GERMAN, LANGUAGE_American},
                                         LanguageCase{SC_LANG_FRENCH, LANGUAGE_Canadian},
                                         LanguageCase{SC_LANG_SPANISH, LANGUAGE_American},
                                         LanguageCase{SC_LANG_DUTCH, LANGUAGE_American}),
                         LanguageName);

// Each seed feeds the next mix, so a change in the first step shows in all three values.
TEST(Seeds, ClockAtZeroGivesTheFixedSeeds) {
    uint32_t seed1 = QorSeedMix(0, 0x5FE3B);
    uint32_t seed2 = QorSeedMix(seed1, 0x5FA7F);
    uint32_t seed3 = QorSeedMix(seed2, 0x5FB6E);
    EXPECT_EQ(seed1, 0x186C337Du);
    EXPECT_EQ(seed2, 0xDBD22D65u);
    EXPECT_EQ(seed3, 0xCA82043Du);
}

}  // namespace

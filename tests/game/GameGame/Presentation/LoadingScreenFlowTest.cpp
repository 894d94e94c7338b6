// The loading screen in the match flow: one tip screen around the level's load, the last used type again
// when the level restarts, and nothing of it left once the level is over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/Fade.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "platform/host/HostTrace.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/support/ReportCapture.h"

namespace {

using LoadingScreenFlowTest = PadMatchTest;

// The position of `pattern` (a regular expression) in `text` at or after `from`; npos without one.
size_t Find(const std::string& text, const std::string& pattern, size_t from = 0) {
    std::smatch m;
    const std::string rest = text.substr(from < text.size() ? from : text.size());
    if (!std::regex_search(rest, m, std::regex(pattern))) return std::string::npos;
    return from + size_t(m.position(0));
}

TEST_F(LoadingScreenFlowTest, ATipScreenCoversTheLevelsLoadAndARestartShowsTheLastOneAgain) {
    LEAVES_MATCH_HEAP_BLOCKS;
    ReportCapture report;
    g_HostTraceHud = true;
    bool restarted = false;
    for (int i = 0; i < 600; ++i) {
        if (m_State.Get(1) == eLevelFlow_Match) {
            if (!restarted) m_Flow.SetRestart(1);
            restarted = true;
            m_Flow.SetGameOver(1);
        }
        const bool done = m_Flow.run(m_State, 1);
        EventWait(1);
        if (done) break;
    }
    g_HostTraceHud = false;
    const std::string& text = report.Text();
    const std::string start = "LoadingScreen at [0-9]+: start type 1, tip [0-9]+, picture COACHTIPS0[01]_\n";
    const std::string end = "LoadingScreen at [0-9]+: end\n";
    // The first level: Start, the screen, its end, the systems started.
    const size_t levelStart = Find(text, "Heap LevelFlow: Start");
    const size_t shown = Find(text, start, levelStart);
    const size_t ended = Find(text, end, shown);
    const size_t started = Find(text, "Heap LevelFlow: Systems Started Up", ended);
    ASSERT_NE(started, std::string::npos) << text;
    EXPECT_LT(levelStart, shown);
    EXPECT_EQ(Find(text, "LoadingScreen at", shown + 1), ended);
    // The restart: the last used tip screen from the teardown covers the whole reload; the level's start
    // adds none over it, and it ends once.
    const size_t exit = Find(text, "Heap LevelFlow: Exit Level", started);
    const size_t again = Find(text, start, exit);
    const size_t levelAgain = Find(text, "Heap LevelFlow: Start", exit);
    const size_t endAgain = Find(text, end, levelAgain);
    ASSERT_NE(endAgain, std::string::npos) << text.substr(exit);
    EXPECT_LT(again, levelAgain);
    EXPECT_EQ(Find(text, "LoadingScreen at", again + 1), endAgain) << text.substr(exit);
    EXPECT_LT(endAgain, Find(text, "Heap LevelFlow: Systems Started Up", levelAgain));
    // Nothing of the screen is left.
    EXPECT_EQ(g_LoadingScreen.m_Enabled, 0);
    EXPECT_EQ(loadthread, nullptr);
    EXPECT_EQ(DrawScreenParms.thread, nullptr);
    EXPECT_EQ(g_LoadingScreen.m_Wad, nullptr);
}

}  // namespace

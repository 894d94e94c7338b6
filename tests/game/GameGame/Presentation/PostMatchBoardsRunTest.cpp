// End to end as the torvane program: who confirms the post-match boards, and when. A board takes its
// player's A only once it has slid in (board P lands 33 + 12 P frames after the boards come up), so
// players tapping A from the start see their boards before they are confirmed. A board whose controller
// is not connected is ready at once, or as soon as its controller goes: a lone player, against the
// computer (data/scripts/versus-computer.txt) or with the README's two-human answers and no second
// controller, confirms his own board and gets back to the selector. The boards show the same pictures
// whether the match under them is drawn or left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace fs = std::filesystem;

namespace {

const std::string kScripts = std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/";

class PostMatchBoardsRun : public testing::Test {
protected:
    void TearDown() override {
        if (!m_Dir.empty()) fs::remove_all(m_Dir);
    }
    ProgramRun Run(const std::string& script, int frames) {
        m_Dir = ScriptFolder("script.txt", script);
        EXPECT_FALSE(m_Dir.empty());
        return RunCommand(TorvaneCommand() + " --trace-flows --trace-hud --frames " + std::to_string(frames) +
                          " --input " + (m_Dir / "script.txt").string());
    }
    // The lines of a script file before frame `before`.
    static std::string LinesBefore(const std::string& path, int before) {
        std::istringstream in(Bytes(path));
        std::ostringstream out;
        for (std::string line; std::getline(in, line);) {
            int frame = 0;
            if (std::sscanf(line.c_str(), "%d", &frame) == 1 && frame >= before) continue;
            out << line << "\n";
        }
        return out.str();
    }
    // The boards shown, the lone player confirming his own board: the menu opens on his confirm, no other
    // board needed one, and "Exit" goes back to the selector.
    static void ExpectOnlyTheFirstBoardConfirmed(const std::string& out) {
        size_t at = 0;
        const int shown = NextRetrace(out, "HUD at ", "stats boards 2 shown\n", &at);
        ASSERT_GT(shown, 0) << out;
        const int ready = NextRetrace(out, "HUD at ", "stats board 0 ready\n", &at);
        EXPECT_GE(ready, shown + 33) << out;
        EXPECT_EQ(NextRetrace(out, "HUD at ", "stats menu open\n", &at), ready) << out;
        EXPECT_GT(NextRetrace(out, "HUD at ", "stats menu choice 0x80008B90\n", &at), ready) << out;
        EXPECT_EQ(Count(out, "stats board 1 ready"), 0u) << out;
        EXPECT_NE(out.find("Flow MainFlow level 0: 22 -> 15", at), std::string::npos) << out;
    }
    fs::path m_Dir;
};

// The sample match with a line at `frame` setting the drive's reported state to `state` (the script's
// lines keep their order).
std::string SampleWithDriveLine(int frame, const char* state) {
    std::istringstream in(Bytes(kScripts + "match.txt"));
    std::ostringstream out;
    bool placed = false;
    for (std::string line; std::getline(in, line);) {
        int at = 0;
        if (!placed && std::sscanf(line.c_str(), "%d", &at) == 1 && at >= frame) {
            out << frame << " drive " << state << "\n";
            placed = true;
        }
        out << line << "\n";
    }
    return out.str();
}

TEST_F(PostMatchBoardsRun, ABoardTakesItsPlayersConfirmOnlyOnceItHasSlidIn) {
    // The sample match (its boards come up at 1577, both players human); from there both players tap A
    // every four frames.
    constexpr int kShown = 1577;
    std::ostringstream s;
    s << LinesBefore(kScripts + "match.txt", 1600);
    for (int f = kShown; f < kShown + 80; f += 4) {
        s << f << " remote 0 classic a\n" << f << " remote 1 hold a\n";
        s << f + 2 << " remote 0 classic\n" << f + 2 << " remote 1 hold\n";
    }
    const ProgramRun run = Run(s.str(), kShown + 120);
    ASSERT_EQ(run.status, 0) << run.out;
    size_t at = 0;
    const int shown = NextRetrace(run.out, "HUD at ", "stats boards 2 shown\n", &at);
    ASSERT_EQ(shown, kShown) << run.out;
    for (int p = 0; p < 2; ++p) {
        const int ready = RetraceOf(run.out, "HUD at ", "stats board " + std::to_string(p) + " ready\n", at);
        const int landed = shown + 33 + 12 * p;
        EXPECT_GE(ready, landed) << "board " << p << "\n" << run.out;
        EXPECT_LT(ready, landed + 8) << "board " << p << " takes the first tap after it landed\n" << run.out;
    }
}

TEST_F(PostMatchBoardsRun, ALonePlayerAgainstTheComputerConfirmsHisBoardAndGetsBackToTheSelector) {
    // The checked-in script's answers (wrestler 2 on controller "Off", AI on), then the development
    // shortcut gives the match to wrestler 1; his board is confirmed once the boards have landed.
    constexpr int kShortcut = 800;
    std::ostringstream s;
    s << Bytes(kScripts + "versus-computer.txt");
    s << kShortcut << " remote 0 hold minus 1 z\n" << kShortcut + 4 << " remote 0 hold\n";
    const int shown = kShortcut + 16;
    PressRemote(s, shown + kBoardsLanded + 3, 0, "a");
    PressRemote(s, shown + kBoardsLanded + 11, 0, "a");
    const ProgramRun run = Run(s.str(), shown + kPostMatchExitFrames + 20);
    ASSERT_EQ(run.status, 0) << run.out;
    ExpectOnlyTheFirstBoardConfirmed(run.out);
}

TEST_F(PostMatchBoardsRun, TwoHumansWithoutASecondControllerOrLosingItStillReachTheMenu) {
    // The README's answers: wrestler 2 human on controller "2". Without a second controller his board is
    // ready as the boards come up.
    constexpr int kShortcut = 100 + 500 + kLoadingScreenFrames;
    const int shown = kShortcut + kShortcutBoardsShown;
    auto script = [&](bool second) {
        std::ostringstream s;
        s << "1 remote 0 connect\n";
        if (second) s << "1 remote 1 connect\n";
        SelectorSinglesAnswers(s, 100, false);
        s << kShortcut << " remote 0 hold minus 1 z\n" << kShortcut + 4 << " remote 0 hold\n";
        // With the second controller: it goes while the boards wait, before the first is confirmed.
        if (second) s << shown + 20 << " remote 1 disconnect\n";
        PressRemote(s, shown + kBoardsLanded + 13, 0, "a");
        PressRemote(s, shown + kBoardsLanded + 21, 0, "a");
        return s.str();
    };
    const ProgramRun alone = Run(script(false), shown + kPostMatchExitFrames + 30);
    ASSERT_EQ(alone.status, 0) << alone.out;
    ExpectOnlyTheFirstBoardConfirmed(alone.out);

    const ProgramRun lost = Run(script(true), shown + kPostMatchExitFrames + 30);
    ASSERT_EQ(lost.status, 0) << lost.out;
    size_t at = 0;
    const int lostShown = NextRetrace(lost.out, "HUD at ", "stats boards 2 shown\n", &at);
    ASSERT_GT(lostShown, 0) << lost.out;
    const int freed = RetraceOf(lost.out, "HUD at ", "stats board 1 ready\n", at);
    const int confirmed = RetraceOf(lost.out, "HUD at ", "stats board 0 ready\n", at);
    EXPECT_GT(freed, lostShown + 5) << lost.out;
    EXPECT_GT(confirmed, freed) << lost.out;
    EXPECT_EQ(RetraceOf(lost.out, "HUD at ", "stats menu open\n", at), confirmed) << lost.out;
    EXPECT_NE(lost.out.find("stats menu choice 0x80008B90"), std::string::npos) << lost.out;
}

TEST_F(PostMatchBoardsRun, TheBoardsShowTheSamePicturesWhetherTheMatchUnderThemIsDrawnOrNot) {
    SKIP_UNLESS_RUNS_REPEAT();
    // The sample match to the selector after its boards (up at 1577, faded out and left about 1710), once
    // as it plays, the match under the boards left out, and once with the drive reporting "waiting" from
    // before the boards: the disc check takes that as no error, so the game plays the same, but the boards
    // leave nothing out while the drive reports anything but idle or busy, and every frame is drawn whole.
    // The frames before the boards, the boards' first, the fade and the selector's after them: the same
    // pictures, and the same output.
    constexpr int kFirst = 1568, kLast = 1760;
    const std::string Frames = std::to_string(kFirst) + "-" + std::to_string(kLast);
    auto run = [&](const char* drive, const std::string& name) {
        m_Dir = ScriptFolder("script.txt", SampleWithDriveLine(1500, drive));
        EXPECT_FALSE(m_Dir.empty());
        const fs::path Shots = fs::path(testing::TempDir()) / ("boards-hidden-" + name);
        fs::remove_all(Shots);
        fs::create_directories(Shots);
        const ProgramRun r = RunCommand(TorvaneCommand() + " --trace-hud --frames " + std::to_string(kLast) +
                                        " --input " + (m_Dir / "script.txt").string() +
                                        ScreenshotArgs(Shots.string(), Frames));
        fs::remove_all(m_Dir);
        m_Dir.clear();
        return std::make_pair(r, Shots);
    };
    const auto [Hidden, HiddenShots] = run("ok", "left-out");
    const auto [Drawn, DrawnShots] = run("2", "drawn");
    ASSERT_EQ(Hidden.status, 0) << Hidden.out;
    ASSERT_EQ(Drawn.status, 0) << Drawn.out;
    EXPECT_EQ(RetraceOf(Hidden.out, "HUD at ", "stats boards 2 shown\n"), 1577) << Hidden.out;
    EXPECT_NE(Hidden.out.find("stats menu choice 0x80008B90"), std::string::npos) << Hidden.out;
    EXPECT_EQ(Hidden.out, Drawn.out);
    for (int r = kFirst; r <= kLast; ++r) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", r);
        const std::string A = Bytes((HiddenShots / name).string()), B = Bytes((DrawnShots / name).string());
        ASSERT_FALSE(A.empty()) << name;
        EXPECT_TRUE(A == B) << "retrace " << r << " differs";
    }
    fs::remove_all(HiddenShots);
    fs::remove_all(DrawnShots);
}

}  // namespace

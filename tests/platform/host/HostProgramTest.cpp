// The torvane program as a process: its options, its exits and its boot.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "platform/host/HostOptions.h"
#include "tests/support/ProgramRun.h"

namespace {

using RunResult = ProgramRun;

// Joins the built program's path and the option text into one command line. RunCommand hands back
// the exit status together with the printed text, and the tests below check error lines in that
// same text.
RunResult RunTorvane(const std::string& args) { return RunCommand(std::string(TORVANE_BIN) + " " + args); }

TEST(TorvaneProgram, BootsThroughBothResetsRunsTheFramesAndExitsCleanly) {
    RunResult r = RunTorvane("--frames 3");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t cold = r.out.find("\nQORLib V4.6 Cold Reset\n\n");
    size_t warm = r.out.find("\nQORLib V1.9 Warm Reset\n\n");
    // Both searches must succeed before the order is compared: npos is the largest size_t, so a
    // missing warm banner would otherwise pass as coming after the cold one.
    ASSERT_NE(cold, std::string::npos) << r.out;
    ASSERT_NE(warm, std::string::npos) << r.out;
    EXPECT_LT(cold, warm);
}

TEST(TorvaneProgram, TwoRunsPrintTheSameOutput) {
    // These are two separate processes, so anything that varies from run to run, such as a
    // wall-clock time, would break the equality if it were printed.
    EXPECT_EQ(RunTorvane("--frames 5").out, RunTorvane("--frames 5").out);
}

TEST(TorvaneProgram, BadInputGivesOneLineAndAFailureStatus) {
    // The list mixes unknown options, missing values, values out of range or of the wrong kind,
    // and options given without the one they depend on: a window scale without --window,
    // screenshot frames without a directory.
    for (const char* args : {"--bogus", "--frames", "--frames -2", "--frames x", "--disc /no/such/folder",
                             "--language klingon", "--window --window-scale 5", "--window --window-scale x",
                             "--window-scale 2", "--screenshot-frames 5", "--screenshot-frames",
                             "--screenshot-dir /tmp --screenshot-frames 5-3"}) {
        RunResult r = RunTorvane(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out.find("torvane: "), 0u) << args << ": " << r.out;
        // The first newline must be the last character, which means exactly one line. For empty
        // output both sides wrap to npos and agree, so the prefix check above is what rejects
        // that.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << args << ": " << r.out;
    }
}

TEST(TorvaneProgram, ScreenshotFramesSayWhatTheyNeed) {
    // The first list is valid but lacks its directory; the second has the directory but an empty
    // item between its commas.
    const struct {
        const char* args;
        const char* line;
    } cases[] = {
        {"--screenshot-frames 120", "torvane: --screenshot-frames needs --screenshot-dir\n"},
        {"--screenshot-dir /tmp --screenshot-frames 3,,4",
         "torvane: --screenshot-frames needs retrace numbers from 1 and ranges A-B separated by commas, not "
         "'3,,4'\n"},
    };
    for (const auto& c : cases) {
        RunResult r = RunTorvane(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, c.line) << c.args;
    }
}

TEST(TorvaneProgram, HelpListsTheOptions) {
    RunResult r = RunTorvane("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--frames N"), std::string::npos);
    EXPECT_NE(r.out.find("--disc DIR"), std::string::npos);
    EXPECT_NE(r.out.find("--window-scale N"), std::string::npos);
    EXPECT_NE(r.out.find("--screenshot-frames LIST"), std::string::npos);
    EXPECT_NE(r.out.find("--skip-unread-frames"), std::string::npos);
}

TEST(HostOptions, ParseTakesEveryOptionOnce) {
    const char* argv[] = {"torvane",  "--disc",   "/d",     "--frames",         "12", "--language",
                          "French",   "--realtime", "--window", "--window-scale", "3", "--screenshot-dir", "/s",
                          "--screenshot-frames", "9,20-22", "--skip-unread-frames"};
    HostOptions o;
    std::string error;
    // "/default" stands in for a disc that is not named; the "/d" expected below shows that --disc
    // replaces it.
    ASSERT_EQ(HostParseOptions(int(std::size(argv)), argv, "/default", &o, &error), HOST_PARSE_OK) << error;
    EXPECT_EQ(o.screenshotDir, "/s");
    // A fatal check, because the lines below index two entries. The single number 9 is stored as
    // the range 9 to 9.
    ASSERT_EQ(o.screenshotFrames.size(), 2u);
    EXPECT_EQ(o.screenshotFrames[0].first, 9u);
    EXPECT_EQ(o.screenshotFrames[0].last, 9u);
    EXPECT_EQ(o.screenshotFrames[1].first, 20u);
    EXPECT_EQ(o.screenshotFrames[1].last, 22u);
    EXPECT_TRUE(o.skipUnreadFrames);
    EXPECT_TRUE(o.window);
    EXPECT_EQ(o.windowScale, 3);
    EXPECT_EQ(o.disc, "/d");
    EXPECT_EQ(o.frames, 12u);
    EXPECT_EQ(o.language, 3);
    EXPECT_TRUE(o.realtime);
}

}  // namespace

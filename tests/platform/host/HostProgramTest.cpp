// The torvane program as a process: its options, its exits and its boot.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/host/HostOptions.h"
#include "tests/support/ProgramRun.h"

namespace {

using RunResult = ProgramRun;

RunResult RunTorvane(const std::string& args) { return RunCommand(std::string(TORVANE_BIN) + " " + args); }

TEST(TorvaneProgram, BootsThroughBothResetsRunsTheFramesAndExitsCleanly) {
    RunResult r = RunTorvane("--frames 3");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t cold = r.out.find("\nQORLib V4.6 Cold Reset\n\n");
    size_t warm = r.out.find("\nQORLib V1.9 Warm Reset\n\n");
    ASSERT_NE(cold, std::string::npos) << r.out;
    ASSERT_NE(warm, std::string::npos) << r.out;
    EXPECT_LT(cold, warm);
}

TEST(TorvaneProgram, TwoRunsPrintTheSameOutput) {
    EXPECT_EQ(RunTorvane("--frames 5").out, RunTorvane("--frames 5").out);
}

TEST(TorvaneProgram, BadInputGivesOneLineAndAFailureStatus) {
    for (const char* args : {"--bogus", "--frames", "--frames -2", "--frames x", "--disc /no/such/folder",
                             "--language klingon", "--window --window-scale 5", "--window --window-scale x",
                             "--window-scale 2"}) {
        RunResult r = RunTorvane(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out.find("torvane: "), 0u) << args << ": " << r.out;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << args << ": " << r.out;
    }
}

TEST(TorvaneProgram, HelpListsTheOptions) {
    RunResult r = RunTorvane("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--frames N"), std::string::npos);
    EXPECT_NE(r.out.find("--disc DIR"), std::string::npos);
    EXPECT_NE(r.out.find("--window-scale N"), std::string::npos);
}

TEST(HostOptions, ParseTakesEveryOptionOnce) {
    const char* argv[] = {"torvane",  "--disc",   "/d",     "--frames",         "12", "--language",
                          "French",   "--realtime", "--window", "--window-scale", "3"};
    HostOptions o;
    std::string error;
    ASSERT_EQ(HostParseOptions(11, argv, "/default", &o, &error), HOST_PARSE_OK) << error;
    EXPECT_TRUE(o.window);
    EXPECT_EQ(o.windowScale, 3);
    EXPECT_EQ(o.disc, "/d");
    EXPECT_EQ(o.frames, 12u);
    EXPECT_EQ(o.language, 3);
    EXPECT_TRUE(o.realtime);
}

}  // namespace

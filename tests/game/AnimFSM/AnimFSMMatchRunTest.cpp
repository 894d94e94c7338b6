// End to end: a singles match set up through the debug selector loads the sample machine with the
// overlays of its match type, style and wrestlers, runs and tears down, the same way every run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

std::vector<std::string> MachineLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find("AnimFSM") != std::string::npos) lines.push_back(line.substr(0, line.find(':') == std::string::npos ? line.size() : line.find(':')));
    return lines;
}

// Runs torvane through the selector into a singles match for `frames` frames.
ProgramRun RunSingles(int frames) {
    char dir[] = "/tmp/torvane-animfsm-run-XXXXXX";
    if (mkdtemp(dir) == nullptr) return ProgramRun();
    const std::string script = std::string(dir) + "/singles.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    if (f == nullptr) return ProgramRun();
    std::fputs(SelectorMatchScript().c_str(), f);
    std::fclose(f);
    const ProgramRun run = RunCommand(TorvaneCommand() + " --frames " + std::to_string(frames) + " --input " + script);
    std::remove(script.c_str());
    rmdir(dir);
    return run;
}

// The frames of a run through the selector to a few frames into the match.
constexpr int kLoadedFrames = 390 + kLoadingScreenFrames;

TEST(AnimFSMMatchRun, ASinglesMatchLoadsItsMachineAndOverlaysAndRuns) {
    const ProgramRun first = RunSingles(900 + kLoadingScreenFrames);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(MachineLines(first.out),
              (std::vector<std::string>{"Heap AnimFSM Load", "Extra Heap AnimFSM Load",
                                        "Loading AnimFSM Overlay ANIMFSM/MTYPAN.BIN",
                                        "Loading AnimFSM Overlay ANIMFSM/BRAWAN.BIN",
                                        "Loading AnimFSM Overlay ANIMFSM/IMR_AN.BIN",
                                        "Loading AnimFSM Overlay ANIMFSM/MSL_AN.BIN", "Heap AnimFSM Exit",
                                        "Extra Heap AnimFSM Exit"}))
        << first.out;
    EXPECT_NE(first.out.find("Heap LevelFlow: Exit Level"), std::string::npos);
}

// Two runs up to the match's first frames, the machine and its overlays loaded, print the same.
TEST(AnimFSMMatchRun, ASinglesMatchLoadsItsMachineAndOverlaysTheSameEveryTime) {
    SKIP_UNLESS_RUNS_REPEAT();
    const ProgramRun first = RunSingles(kLoadedFrames);
    const ProgramRun second = RunSingles(kLoadedFrames);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("Loading AnimFSM Overlay ANIMFSM/MSL_AN.BIN"), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out);
}

}  // namespace

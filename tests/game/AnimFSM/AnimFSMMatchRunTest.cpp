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

TEST(AnimFSMMatchRun, ASinglesMatchLoadsItsMachineAndOverlaysAndRunsTheSameEveryTime) {
    char dir[] = "/tmp/torvane-animfsm-run-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/singles.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(SelectorMatchScript().c_str(), f);
    std::fclose(f);
    const std::string command = std::string(TORVANE_BIN) + " --frames 900 --input " + script;
    const ProgramRun first = RunCommand(command);
    const ProgramRun second = kRepeatRuns ? RunCommand(command) : first;
    std::remove(script.c_str());
    rmdir(dir);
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
    EXPECT_EQ(first.out, second.out);
}

}  // namespace

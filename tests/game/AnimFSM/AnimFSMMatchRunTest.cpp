// End to end: a singles match set up through the debug selector loads the sample machine with the
// overlays of its match type, style and wrestlers, runs and tears down, the same way every run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace {

// Slot 0: wrestler 5, human; slot 1: wrestler 9, AI; the first arena; minus, 1 and Z end the match.
std::string SinglesScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    int frame = 100;
    for (int rows : {0, 4, 0, 0, 0, 8, 1, 1, 1, 0}) {
        for (int i = 0; i <= rows; ++i) {
            s << frame << " remote 0 hold " << (i < rows ? "down" : "a") << "\n" << frame + 2 << " remote 0 hold\n";
            frame += 8;
        }
        frame += 6;
    }
    s << "600 remote 0 hold minus 1 z\n604 remote 0 hold\n";
    return s.str();
}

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
    std::fputs(SinglesScript().c_str(), f);
    std::fclose(f);
    const std::string command = std::string(TORVANE_BIN) + " --frames 900 --input " + script;
    const ProgramRun first = RunCommand(command);
    const ProgramRun second = RunCommand(command);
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

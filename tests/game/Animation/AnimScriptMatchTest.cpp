// End to end: the torvane program on the sample disc, driven through the debug selector into a singles
// match, loads the animation scripts when the match starts; two runs print the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// A remote answering the selector: a standard singles match of wrestlers 5 and 9 in the first arena.
std::string SelectorScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    int frame = 100;
    auto press = [&](const char* button) {
        s << frame << " remote 0 hold " << button << "\n" << frame + 2 << " remote 0 hold\n";
        frame += 8;
    };
    for (int rows : {0, 4, 0, 0, 0, 8, 1, 1, 1, 0}) {
        for (int i = 0; i < rows; ++i) press("down");
        press("a");
        frame += 6;
    }
    return s.str();
}

std::vector<std::string> ScriptLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find("AnimScript file") != std::string::npos || line.rfind("commandArrayTop: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(AnimScriptMatch, AMatchStartLoadsTheScriptFileTheSameWayEveryRun) {
    char pattern[] = "/tmp/torvane-ansmatch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "selector.txt") << SelectorScript();
    const std::string command = std::string(TORVANE_BIN) + " --frames 700 --input " + (dir / "selector.txt").string();
    const ProgramRun first = RunCommand(command);
    const ProgramRun second = RunCommand(command);
    fs::remove_all(dir);
    ASSERT_EQ(first.status, 0) << first.out;
    const std::vector<std::string> lines = ScriptLines(first.out);
    ASSERT_EQ(lines.size(), 3u) << first.out;
    EXPECT_EQ(lines[0], "Loading AnimScript file ANS.BIN");
    EXPECT_EQ(lines[1], "Parsing AnimScript file ANS.BIN");
    EXPECT_EQ(lines[2].rfind("commandArrayTop: ", 0), 0u);
    EXPECT_GT(std::atoi(lines[2].c_str() + 17), 0);
    EXPECT_EQ(ScriptLines(second.out), lines);
    EXPECT_EQ(second.out, first.out);
}

}  // namespace

// End to end: the torvane program on the sample disc, driven through the debug selector into two singles
// matches one after the other, loads the animation scripts at each match start and releases them at
// its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ScriptLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find("AnimScript file") != std::string::npos || line.rfind("commandArrayTop: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The frames of a run up to a few frames into the match the selector answered after the
// first match (and its loading screen) starts.
constexpr int kSecondMatchFrames = 1290 + 2 * kLoadingScreenFrames;

TEST(AnimScriptMatch, EachMatchStartLoadsTheScriptFileAgain) {
    char pattern[] = "/tmp/torvane-ansmatch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "selector.txt") << SelectorMatchScript({100, 1000 + kLoadingScreenFrames});
    const ProgramRun run =
        RunCommand(TorvaneCommand() + " --frames " + std::to_string(kSecondMatchFrames) + " --input " + (dir / "selector.txt").string());
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = ScriptLines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    EXPECT_EQ(lines[0], "Loading AnimScript file ANS.BIN");
    EXPECT_EQ(lines[1], "Parsing AnimScript file ANS.BIN");
    EXPECT_EQ(lines[2].rfind("commandArrayTop: ", 0), 0u);
    EXPECT_GT(std::atoi(lines[2].c_str() + 17), 0);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), std::vector<std::string>(lines.begin(), lines.begin() + 3));
}

}  // namespace

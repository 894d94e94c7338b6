// End to end: a singles match with a human wrestler and an "AI On" one hands the second to its AI
// controller once, at its creation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

size_t CountLines(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

TEST(PawnControlMatch, TheAIWrestlerIsSwitchedToAIControlOnceAndTheHumanNever) {
    char dir[] = "/tmp/torvane-pawnctl-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/singles.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(SelectorMatchScript().c_str(), f);
    std::fclose(f);
    const ProgramRun run = RunCommand(TorvaneCommand() + " --frames " + std::to_string(900 + kLoadingScreenFrames) + " --input " + script);
    std::remove(script.c_str());
    rmdir(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(CountLines(run.out, "Switched to AI Control\n"), 1u) << run.out;
    EXPECT_EQ(CountLines(run.out, "Switched to User Control\n"), 0u);
    EXPECT_NE(run.out.find("Heap LevelFlow: Exit Level"), std::string::npos);
}

}  // namespace

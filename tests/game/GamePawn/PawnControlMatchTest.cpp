// End to end: a singles match with a human wrestler and an "AI On" one hands the second to its AI
// controller once, at its creation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"

namespace {

// Slot 0: wrestler 5, human; slot 1: wrestler 9, AI on; the first arena; minus, 1 and Z end the match.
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

size_t Count(const std::string& text, const std::string& line) {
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
    std::fputs(SinglesScript().c_str(), f);
    std::fclose(f);
    const ProgramRun run = RunCommand(std::string(TORVANE_BIN) + " --frames 900 --input " + script);
    std::remove(script.c_str());
    rmdir(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Count(run.out, "Switched to AI Control\n"), 1u) << run.out;
    EXPECT_EQ(Count(run.out, "Switched to User Control\n"), 0u);
    EXPECT_NE(run.out.find("Heap LevelFlow: Exit Level"), std::string::npos);
}

}  // namespace

// End to end: the exhibition matches of the main menu end by themselves. Each set-up is chosen from the
// front end (start screen, main menu, "Exhibition", its entry and sub-entry), the one remote takes one
// seat at controller select (the screen needs one) and stays idle through the match, every other seat is
// the computer's at the game's default difficulty (medium), the first wrestlers of the grid are taken
// and the first arena. Within 12,000 frames of the match's first frame a wrestler has won (he waits in
// his victory state) and the post-match boards are up, one per wrestler. Each run plays its whole 12,000
// frames; the sanitizer build, in which a run takes several times as long, leaves them to the normal one.
// The elimination handicap set-up is played twice: the idle wrestler beside a computer team-mate, and
// alone against the two.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

constexpr int kDecidedWithin = 12000;

struct FExhibition {
    const char* Name;
    int Entry;     // the "Exhibition" menu's entry
    int SubEntry;  // the entry of its sub-menu, -1 for an entry that sets the match up at once
    int Players;
    const char* Side;  // where the remote's seat lies at controller select
};

std::ostream& operator<<(std::ostream& os, const FExhibition& e) { return os << e.Name; }

// The front end from the selector's "Main Menu" to the match, played by remote 0 (with its nunchuk).
std::string ExhibitionScript(const FExhibition& e) {
    std::ostringstream s;
    s << "1 remote 0 connect nunchuk\n";
    int frame = 100;
    auto press = [&](const char* button, int gap) {
        PressRemote(s, frame, 0, button);
        frame += gap;
    };
    for (int i = 0; i < 10; ++i) press("down", 8);
    press("a", 308);
    press("plus", 150);      // the start screen
    press("a", 40);          // "Exhibition"
    for (int i = 0; i < e.Entry; ++i) press("down", 12);
    press("a", e.SubEntry >= 0 ? 40 : 550);
    if (e.SubEntry >= 0) {
        for (int i = 0; i < e.SubEntry; ++i) press("down", 12);
        press("a", 550);
    }
    press(e.Side, 30);       // controller select: the remote takes a seat
    press("a", 400);
    // Player select: the remote's A takes a wrestler for every seat in turn and goes on; arena select
    // takes the first arena.
    for (int i = 0; i <= e.Players; ++i) press("a", 40);
    frame += 110;
    press("a", 60);
    return s.str();
}

// The retrace of a line "<head> <who> at <retrace>: ..." (or "<head> at <retrace>: ...") holding `what`,
// the `nth` such (from 0), or -1.
int RetraceOf(const std::string& out, const std::string& head, const std::string& what, int nth = 0) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(" at ");
        if (line.rfind(head + " ", 0) != 0 || at == std::string::npos || line.find(what) == std::string::npos) continue;
        if (nth-- == 0) return std::atoi(line.c_str() + at + 4);
    }
    return -1;
}

class ExhibitionMatchEnd : public testing::TestWithParam<FExhibition> {};

TEST_P(ExhibitionMatchEnd, IsDecidedWithinTwelveThousandFrames) {
    if (!kRepeatRuns) GTEST_SKIP() << "whole matches of 12,000 frames are played in the normal build";
    const FExhibition& e = GetParam();
    char dir[] = "/tmp/torvane-exhibition-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/exhibition.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(ExhibitionScript(e).c_str(), f);
    std::fclose(f);
    // The match starts some 2,200 frames in.
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-hud --trace-pawns --frames " + std::to_string(2400 + kDecidedWithin) +
                                      " --input " + script);
    std::remove(script.c_str());
    rmdir(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    // The front end's own loading screen ends first, the match's second.
    const int first = RetraceOf(run.out, "LoadingScreen", ": end", 1);
    ASSERT_GT(first, 0) << "no match started";
    const int won = RetraceOf(run.out, "Pawn", ": state VictoryWait");
    const int boards = RetraceOf(run.out, "HUD", "stats boards " + std::to_string(e.Players) + " shown");
    ASSERT_GT(won, first) << "nobody won";
    ASSERT_GT(boards, won) << "no boards";
    EXPECT_LE(boards - first, kDecidedWithin);
}

INSTANTIATE_TEST_SUITE_P(
    MainMenu, ExhibitionMatchEnd,
    testing::Values(FExhibition{"Standard", 0, 0, 2, "left"}, FExhibition{"TripleThreat", 0, 1, 3, "right"},
                    FExhibition{"FatalFourWay", 0, 2, 4, "right"}, FExhibition{"Handicap", 0, 3, 3, "left"},
                    FExhibition{"TornadoTag", 1, -1, 4, "left"}, FExhibition{"SteelCage", 2, -1, 2, "left"},
                    FExhibition{"BrakmorSingles", 3, 0, 2, "left"}, FExhibition{"BrakmorTornado", 3, 1, 4, "left"},
                    FExhibition{"BrakmorTripleThreat", 3, 2, 3, "right"},
                    FExhibition{"BrakmorFatalFourWay", 3, 3, 4, "right"},
                    FExhibition{"BrakmorHandicap", 3, 4, 3, "left"},
                    FExhibition{"EliminationTornadoTag", 4, 0, 4, "left"},
                    FExhibition{"EliminationTripleThreat", 4, 1, 3, "right"},
                    FExhibition{"EliminationFatalFourWay", 4, 2, 4, "right"},
                    FExhibition{"EliminationHandicap", 4, 3, 3, "left"},
                    FExhibition{"EliminationHandicapAlone", 4, 3, 3, "right"}),
    [](const testing::TestParamInfo<FExhibition>& info) { return std::string(info.param.Name); });

}  // namespace

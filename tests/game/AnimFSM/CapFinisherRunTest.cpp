// End to end as the torvane program: a created player, kept in the save the program loads at its start,
// is picked on the exhibition's player select and plays a one on one against an idle second player. He
// kicks him down until his finisher meter is full and then does his finisher (KICK with the stick toward
// his opponent): the wrestlers' trace shows him in the finisher state his created-player overlay gives
// him, with that overlay's script, not his base wrestler's, and the finisher wins the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/CAP/CAPModelInfo.h"
#include "game/GameGame/Story/OfflineBeltBadgeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/LoadSave/LoadSave.h"
#include "tests/support/PawnTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SaveImage.h"
#include "tests/support/SelectorScript.h"

namespace fs = std::filesystem;

namespace {

// The save the run starts from: a new game's unlocks and belt holders, and one created player,
// "TESTER", in the first slot with the record's default choices (his finisher among them).
std::vector<uint8_t> SaveWithCreatedPlayer() {
    s_save_game record;
    for (CAPModelInfo& cap : record.capCharacters) std::memset(cap.modelName, 0, sizeof cap.modelName);
    record.version = SAVEGAME_VERSION;
    record.unlockProgress = UnlockManager().GetUnlockProgress();
    record.badgeData = OfflineBeltBadgeManager().GetData();
    record.capCharacters[0].bIsUsed = 1;
    std::snprintf(record.capCharacters[0].modelName, sizeof record.capCharacters[0].modelName, "TESTER");
    return SaveImageBytes(record);
}

// The frames of the play. The save's load and its notice take the first 250 frames; the selector's
// "Main Menu", the start screen and the main menu's "Exhibition", standard, one on one follow; remote 0
// takes the left seat, remote 1 the right. On player select remote 0 moves six cells right onto the
// created players' cell, opens its list and takes the first; remote 1 takes the wrestler its cursor
// starts on; then the first arena. The match is under way by kWalkIn.
constexpr int kWalkIn = 2720;
// From kFirstKick, one round every kRound frames: the stick to the right, where wrestler 2 stands at the
// start, for 20 frames (walking into him keeps him within reach and pushes him ahead, until both stand
// at the ropes), then the finisher's press, KICK with the stick that way. Below a full meter that is the plain kick: it floors him, and he is up again before the
// next round. Each landed kick fills the meter by 31.5 of its 1000: the 32nd fills it.
constexpr int kFirstKick = 2880, kRound = 500, kRounds = 32;
// Then four more rounds whose press has the stick in each of its four directions in turn: the camera
// has turned with the wrestlers by then, and one of them points toward him on screen. The others are
// plain kicks again.
constexpr int kFrames = kFirstKick + (kRounds + 4) * kRound;

std::string CreatedPlayerFinisherScript() {
    std::ostringstream s;
    s << "1 remote 0 connect nunchuk\n1 remote 1 connect nunchuk\n";
    int f = 300;
    auto press = [&](const char* button, int remote, int gap) {
        PressRemote(s, f, remote, button);
        f += gap;
    };
    for (int i = 0; i < 10; ++i) press("down", 0, 8);
    press("a", 0, 308);   // "Main Menu"
    press("plus", 0, 150);  // the start screen
    press("a", 0, 40);    // "Exhibition"
    press("a", 0, 40);    // standard
    press("a", 0, 550);   // one on one
    press("left", 0, 20);
    press("right", 1, 30);
    press("a", 0, 400);
    for (int i = 0; i < 6; ++i) press("right", 0, 15);
    press("a", 0, 60);    // the created players' list
    press("a", 0, 60);    // "TESTER"
    press("a", 1, 60);
    press("a", 0, 150);
    press("a", 0, 60);    // the first arena
    auto stick = [&](int frame, const char* xy) { s << frame << " remote 0 stick " << xy << "\n"; };
    stick(kWalkIn, "0.7 0");
    stick(kWalkIn + 26, "0 0");
    const char* const kDirections[4] = {"0.7 0", "-0.7 0", "0 0.7", "0 -0.7"};
    for (int r = 0; r < kRounds + 4; ++r) {
        const int c = kFirstKick + r * kRound;
        stick(c, "0.7 0");
        stick(c + 20, "0 0");
        stick(c + 26, r < kRounds ? "0.7 0" : kDirections[r - kRounds]);
        PressRemote(s, c + 28, 0, "z a");
        stick(c + 32, "0 0");
    }
    return s.str();
}

// The wrestlers' trace lines of `slot` that hold `what`, in order.
std::vector<std::string> LinesOf(const std::vector<std::string>& lines, int slot, const std::string& what) {
    const std::string head = "Pawn " + std::to_string(slot) + " at ";
    std::vector<std::string> found;
    for (size_t i = FindPawnLine(lines, 0, head, what); i < lines.size(); i = FindPawnLine(lines, i + 1, head, what))
        found.push_back(lines[i]);
    return found;
}

}  // namespace

// About 18,000 frames of match (five minutes at the console's pace): the kicks that fill the meter one by
// one, each waiting for wrestler 2 to stand again, are most of the run.
TEST(CapFinisherRun, TheCreatedPlayerEarnsAndPlaysHisOwnFinisher) {
    // Five minutes of match: the sanitizer build leaves the overlay's states to the in-process created
    // player's match test.
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    char pattern[] = "/tmp/torvane-capfinisher-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "flash");
    const std::vector<uint8_t> save = SaveWithCreatedPlayer();
    std::ofstream(dir / "flash" / SAVEGAME_FILE_NAME, std::ios::binary)
        .write(reinterpret_cast<const char*>(save.data()), std::streamsize(save.size()));
    std::ofstream(dir / "script.txt") << CreatedPlayerFinisherScript();
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-flows --trace-pawns --frames " +
                                      std::to_string(kFrames) + " --nand " + (dir / "flash").string() +
                                      " --input " + (dir / "script.txt").string());
    fs::remove_all(dir);
    const std::string& out = run.out;
    ASSERT_EQ(run.status, 0) << out;
    const std::vector<std::string> lines = PawnTraceLines(out);

    // The match has the created player in the first seat, on remote 0, and his finisher's overlay.
    EXPECT_NE(out.find("slot 0 {-1, 255, AI 0, team 1, ctrl 0}"), std::string::npos) << out;
    EXPECT_NE(out.find("Loading AnimFSM Overlay ANIMFSM/CBRVAN.BIN\n"), std::string::npos) << out;

    // His finisher comes once the kicks have filled the meter, never before: every press of the rounds is
    // the plain kick and floors wrestler 2.
    const std::vector<std::string> finishers = LinesOf(lines, 0, ": state Finisher,");
    ASSERT_FALSE(finishers.empty()) << out;
    const int at = PawnLineFrame(finishers.front());
    EXPECT_GT(at, kFirstKick + (kRounds - 1) * kRound) << finishers.front();
    int floored = 0;
    for (const std::string& line : LinesOf(lines, 1, ": state KnockedDown,")) floored += PawnLineFrame(line) < at;
    EXPECT_GE(floored, kRounds) << out;
    EXPECT_TRUE(LinesOf(lines, 1, "Finisher").empty()) << out;

    // The state is his overlay's: stamped for created players with his finisher set, playing the
    // overlay's script rather than the base finisher's.
    const std::string expected = ": created player's state Finisher, finisher set " +
                                 std::to_string(AlphabetizedPlayerTable[CAPModelInfo().fin_finisher].remap) +
                                 ", script CapFinisher_01";
    const std::vector<std::string> own = LinesOf(lines, 0, ": created player's state ");
    for (const std::string& line : finishers)
        EXPECT_NE(std::find(own.begin(), own.end(), "Pawn 0 at " + std::to_string(PawnLineFrame(line)) + expected), own.end())
            << line << "\n" << out;
    EXPECT_EQ(out.find("Unknown CAP FSM!"), std::string::npos) << out;

    // It lands: wrestler 2 reels from it, knocked out, and the created player has won.
    const size_t from = FindPawnLine(lines, 0, "Pawn 0 at ", ": state Finisher,");
    const size_t reels = FindPawnLine(lines, from, "Pawn 1 at ", ": state HitReact,");
    ASSERT_LT(reels, lines.size()) << out;
    EXPECT_NE(FindPawnLine(lines, reels, "Pawn 1 at ", "KnockOut_NoReset"), lines.size()) << out;
    EXPECT_LT(FindPawnLine(lines, reels, "Pawn 1 at ", ": state Dejected,"), lines.size()) << out;
    EXPECT_LT(FindPawnLine(lines, reels, "Pawn 0 at ", ": state VictoryWait,"), lines.size()) << out;
}

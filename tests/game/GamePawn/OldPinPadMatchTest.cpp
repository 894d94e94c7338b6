// End to end in the test process: the older pin of the sample machine. Wrestler 1 walks up and kicks
// wrestler 2 down; lying on the ground, wrestler 2 holds the ground count-damage buff. ACTION with the
// stick pushed a little toward him (too little to walk) starts "PinOld", which couples wrestler 2 into
// "PinnedOld", whose script hands him the composed pin buff: his shake target follows his body health,
// the count shows 1, then 2 after 1.75 s and 3 after 3.325 s. Without a shake the count decides the
// match after 3.3833 s; shaking the target before the third count kicks out, and he stands up.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/BuffManager/GameBuffsMiniGames.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReportCapture.h"

namespace {

constexpr const char* kGroundCount = "Game_Buffs.GameBuff_Ground_Count_Damage";
constexpr const char* kPinBuff = "Game_Buffs.GameBuff_PinMiniGame";

class OldPinPadMatch : public PadMatchTest {
protected:
    struct FFrame {
        int frame;
        std::string first, second;
        bool groundCount, pinBuff;
        int32_t pinCount;  // wrestler 2's pin count on his panel's data
    };

    // The kick of the pin-win match (see WalkKickAndPin); then from frame 196 the classic stick leans
    // toward wrestler 2, ACTION (A) at frame 200, both let go at frame 204.
    static void WalkKickAndPinOld(int Frame, ControllerHostRemote& Remote) {
        if (Frame < 200) WalkKickAndPin(Frame, Remote);
        if (Frame == 196) {
            const FViewStick Stick = StickToward(g_Pawns[0], g_Pawns[1], kLeanStick);
            Remote.lstickX = Stick.x;
            Remote.lstickY = Stick.y;
        }
        if (Frame == 200) HoldClassic(Remote, WPAD_CL_BUTTON_A);
        if (Frame == 204) {
            HoldClassic(Remote, 0);
            Remote.lstickX = Remote.lstickY = 0.0f;
        }
    }
    // Enough to point the stick (a third of its travel on an axis), too little to walk (half of it).
    static constexpr float kLeanStick = 0.23f;

    static UGamePlayerBuff* Held(AGamePawn* Pawn, const char* Name) {
        for (int32_t i = 0; i < Pawn->CurrentBuffs.Num(); ++i)
            if (Pawn->CurrentBuffs(i)->InitializedFromName == FName(Name)) return Pawn->CurrentBuffs(i);
        return nullptr;
    }
    static FFrame Look(int Frame) {
        FFrame F;
        F.frame = Frame;
        F.first = StateOf(g_Pawns[0]);
        F.second = StateOf(g_Pawns[1]);
        F.groundCount = Held(g_Pawns[1], kGroundCount) != nullptr;
        F.pinBuff = Held(g_Pawns[1], kPinBuff) != nullptr;
        F.pinCount = g_Pawns[1]->HudData.nPinCountState;
        return F;
    }
    // The first frame at or after `From` where `Pred` holds, -1 for none.
    template <class P>
    static int First(const std::vector<FFrame>& Seen, int From, P Pred) {
        for (size_t i = size_t(From < 0 ? 0 : From); i < Seen.size(); ++i)
            if (Pred(Seen[i])) return int(i);
        return -1;
    }
    // The shakes the pin buff asks of the pinned wrestler, as it reads his body health when it starts.
    static int32_t ShakesFor(AGamePawn* Pawn) {
        const float h = float(Pawn->GetHealthPercentage(0));
        return int32_t((50.0f + 2.0f) - 50.0f * h / 100.0f);
    }
};

TEST_F(OldPinPadMatch, WithoutAShakeTheOlderPinsCountDecidesTheMatch) {
    std::vector<FFrame> Seen;
    int32_t Expected = -1;
    ReportCapture Capture;
    const bool Ended = RunMatchToItsEnd(1700, [&](int Frame, ControllerHostRemote& Remote) {
        WalkKickAndPinOld(Frame, Remote);
        ASSERT_NE(g_Pawns[1], nullptr);
        if (Frame == 200) Expected = ShakesFor(g_Pawns[1]);
        Seen.push_back(Look(Frame));
    });
    EXPECT_TRUE(Ended) << m_MatchFrames << " match frames";
    // On the ground he counts the damage he takes.
    const int Grounded = First(Seen, 0, [](const FFrame& F) { return F.second == "Grounded"; });
    ASSERT_GT(Grounded, 0) << "the kick did not floor him";
    const int Counting = First(Seen, 0, [](const FFrame& F) { return F.groundCount; });
    ASSERT_GE(Counting, Grounded);
    EXPECT_EQ(Seen[size_t(Counting)].second, "Grounded");
    // The older pin, not the pooled one.
    const int Pin = First(Seen, Grounded, [](const FFrame& F) { return F.second == "PinnedOld"; });
    ASSERT_GT(Pin, 0) << "no older pin";
    EXPECT_EQ(Seen[size_t(Pin)].first, "PinOld");
    // The lean of the stick points it without walking him.
    EXPECT_EQ(First(Seen, 0, [](const FFrame& F) { return F.first == "Pin" || (F.first == "Walk" && F.frame > 190); }),
              -1);
    const int Buff = First(Seen, Pin, [](const FFrame& F) { return F.pinBuff; });
    ASSERT_GE(Buff, Pin);
    EXPECT_EQ(Seen[size_t(Buff)].second, "PinnedOld");
    ASSERT_GT(Expected, 0);
    EXPECT_NE(Capture.Text().find("Pin Attempt: " + std::to_string(Expected) + " shakes\n"), std::string::npos)
        << "expected " << Expected;
    // The count: 1 at once, 2 after 1.75 s, 3 after 3.325 s (a frame or two for the buff's first tick).
    EXPECT_EQ(Seen[size_t(Buff)].pinCount, 1);
    const int Two = First(Seen, Buff, [](const FFrame& F) { return F.pinCount == 2; });
    const int Three = First(Seen, Buff, [](const FFrame& F) { return F.pinCount == 3; });
    EXPECT_GE(Two - Buff, 105);
    EXPECT_LE(Two - Buff, 107);
    EXPECT_GE(Three - Buff, 199);
    EXPECT_LE(Three - Buff, 201);
    // After 3.3833 s the loss goes to both: the pinning wrestler waits for his victory, the pinned one is
    // dejected, and the match is over.
    const int Lost = First(Seen, Buff, [](const FFrame& F) { return F.first == "VictoryWait"; });
    EXPECT_GE(Lost - Buff, 203);
    EXPECT_LE(Lost - Buff, 206);
    EXPECT_EQ(Seen[size_t(Lost)].second, "Dejected");
    EXPECT_NE(Capture.Text().find("_+_+_+_ UGameMatchManager::AttemptKillPin\n"), std::string::npos);
}

TEST_F(OldPinPadMatch, ShakingTheTargetBeforeTheThirdCountKicksOutAndHeStandsUp) {
    std::vector<FFrame> Seen;
    int Shaken = 0, Target = -1, PinAt = -1;
    ReportCapture Capture;
    RunMatchWithBothRemotes(700, [&](int Frame, ControllerHostRemote& One, ControllerHostRemote& Two) {
        WalkKickAndPinOld(Frame, One);
        ASSERT_NE(g_Pawns[1], nullptr);
        if (auto* Pin = static_cast<UGamePinMiniGameBuff*>(Held(g_Pawns[1], kPinBuff))) {
            if (PinAt < 0) PinAt = Frame;
            Target = Pin->GameMiniGame->nShakeCount;
        }
        // Once the pin holds, his nunchuk stick swings from side to side, one shake a frame, until the
        // target is shaken; then it is let go.
        if (PinAt >= 0 && Shaken < Target) {
            Two.stickX = (Shaken % 2 == 0) ? 1.0f : -1.0f;
            ++Shaken;
        } else {
            Two.stickX = 0.0f;
        }
        Seen.push_back(Look(Frame));
    });
    ASSERT_GT(PinAt, 0) << "no older pin";
    ASSERT_GT(Target, 0);
    const int Won = First(Seen, PinAt, [](const FFrame& F) { return F.second == "GetUp"; });
    ASSERT_GT(Won, 0) << "no kick-out";
    EXPECT_LT(Won - PinAt, 199);  // before the third count
    for (int i = PinAt; i < Won; ++i) EXPECT_LT(Seen[size_t(i)].pinCount, 3) << "frame " << i;
    // He stands up: the count-damage buff goes when he is back at "Idle"; nobody wins.
    const int Idle = First(Seen, Won, [](const FFrame& F) { return F.second == "Idle"; });
    ASSERT_GT(Idle, 0) << "he did not stand up";
    EXPECT_TRUE(Seen[size_t(Idle) - 1].groundCount);
    EXPECT_FALSE(Seen[size_t(Idle) + 2].groundCount);
    EXPECT_EQ(First(Seen, PinAt, [](const FFrame& F) { return F.first == "VictoryWait"; }), -1);
    EXPECT_EQ(Capture.Text().find("AttemptKillPin"), std::string::npos);
}

// ---- the torvane program ----

namespace fs = std::filesystem;

// The walk-up and kick of the sample match (WalkUpAndKick), then the older pin: 196 frames after the
// match's start the classic stick leans toward wrestler 2 through the match camera, ACTION (A) at 200,
// both let go at 204. Wrestler 2 does not shake; both boards are confirmed and "Exit" taken.
constexpr int kOldPinBoardsShown = 1444;

std::string OldPinScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    WalkUpAndKick(s, 100);
    const int at = kLoadingScreenFrames + 500;  // the match's first frame
    const FViewStick Lean = StickThroughMatchView(-90.3343f - 90.0f, 0.835785f, 0.23f);
    s << at + 196 << " remote 0 lstick " << Lean.x << " " << Lean.y << "\n"
      << at + 200 << " remote 0 classic a\n" << at + 204 << " remote 0 classic\n" << at + 204 << " remote 0 lstick 0 0\n";
    PostMatchExit(s, kLoadingScreenFrames + kOldPinBoardsShown, true, true);
    return s.str();
}

// The picture of the pin under way: the count and the shake meter on wrestler 2's panel.
constexpr int kOldPinShown = kLoadingScreenFrames + 500 + 280;

// A run of `frames` frames writing the picture of kOldPinShown into `shots`, whose bytes go to `shown`.
ProgramRun RunOldPin(const fs::path& dir, const fs::path& shots, int frames, std::string* shown) {
    fs::create_directory(shots);
    const ProgramRun run =
        RunCommand(TorvaneCommand() + " --trace-flows --trace-pawns --frames " + std::to_string(frames) + " --input " +
                   (dir / "oldpin.txt").string() + ScreenshotArgs(shots.string(), std::to_string(kOldPinShown)));
    *shown = PngFrame(shots, kOldPinShown);
    return run;
}

// The whole match once; a second run, into the pin, prints and shows the same.
TEST(OldPinMatchRun, TheOlderPinsCountDecidesTheMatchAndTheLevelEnds) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const fs::path dir = ScriptFolder("oldpin.txt", OldPinScript());
    ASSERT_FALSE(dir.empty());
    std::string shown[2];
    const ProgramRun run =
        RunOldPin(dir, dir / "0", kLoadingScreenFrames + kOldPinBoardsShown + kPostMatchExitFrames + 60, &shown[0]);
    const ProgramRun shorter = kRepeatRuns ? RunOldPin(dir, dir / "1", kOldPinShown + 20, &shown[1]) : ProgramRun();
    fs::remove_all(dir);
    ASSERT_FALSE(shown[0].empty());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = PawnTraceLines(run.out);
    const size_t grounded = FindPawnLine(lines, 0, "Pawn 1 at ", "state Grounded, target 0");
    const size_t counting = FindPawnLine(lines, grounded, "Pawn 1 at ",
                                         "player buff Game_Buffs.GameBuff_Ground_Count_Damage added");
    const size_t pin = FindPawnLine(lines, counting, "Pawn 0 at ", "state PinOld, target 1, master -1");
    const size_t pinned = FindPawnLine(lines, pin, "Pawn 1 at ", "state PinnedOld, target 0, master 0");
    const size_t buff = FindPawnLine(lines, pinned, "Pawn 1 at ", "player buff Game_Buffs.GameBuff_PinMiniGame added");
    const size_t victory = FindPawnLine(lines, buff, "Pawn 0 at ", "state VictoryWait, target 1");
    const size_t dejected = FindPawnLine(lines, buff, "Pawn 1 at ", "state Dejected, target 0");
    for (const size_t at : {grounded, counting, pin, pinned, buff, victory, dejected}) ASSERT_LT(at, lines.size()) << run.out;
    EXPECT_EQ(run.out.find("state Pin,"), std::string::npos);
    // The decision comes 3.3833 s (203 frames) into the count, a frame or so after the buff's first tick.
    const int decided = PawnLineFrame(lines[victory]) - PawnLineFrame(lines[buff]);
    EXPECT_GE(decided, 203);
    EXPECT_LE(decided, 206);
    // The shakes asked of him, the match's end by the count, the level's end, then the selector.
    size_t at = run.out.find(lines[pinned]);
    for (const char* line : {"Pin Attempt: ", "Unknown Scene Event (SFX_UI_MatchEnd)!\n",
                             "_+_+_+_ UGameMatchManager::AttemptKillPin\n", "Heap LevelFlow: Exit Level: ",
                             "Flow PS2DebugMenu level 1: 0 -> 1\n"}) {
        at = run.out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("Depricated Buff"), std::string::npos);
    if (kRepeatRuns) {
        ASSERT_EQ(shorter.status, 0) << shorter.out;
        EXPECT_NE(shorter.out.find("player buff Game_Buffs.GameBuff_PinMiniGame added"), std::string::npos);
        EXPECT_TRUE(PrintsTheStartOf(shorter, run)) << shorter.out;
        EXPECT_TRUE(shown[1] == shown[0]);
    }
}

}  // namespace

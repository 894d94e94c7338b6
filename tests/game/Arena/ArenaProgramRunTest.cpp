// The arena's effects end to end, as a torvane process with movies off (as the selector leaves them): the
// camera match's script, then a second match in which wrestler 2 walks into the ropes. The arena trace
// shows the crowd's graphs at load and its people animating at activity 3; the script's finisher press,
// from an empty meter, is the plain kick: no shot, no flashes, no trail (the finisher's are followed by
// the in-process camera match, whose meter the test fills). The ropes bend on the side wrestler 2
// pushes and nowhere else, then swing back; the knock-down's shake lifts every side and its ring lives
// 1.7 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/Rope/Rope.h"
#include "tests/game/GameCamera/MatchCameraScript.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRopeSides = int(ROPE_SIDES);
// The pictures' rows below the HUD's panels.
constexpr int kBelowHudRow = 80;

// After the camera script's match, the selector's second singles match: wrestler 2 (on remote 1, its
// nunchuk) walks away from wrestler 1 into the rope side behind him, pushes it and steps off it again.
constexpr int kSecondStart = kRunFrames + 36;
constexpr int kSecondLoaded = kSecondStart - 100 + kLoadingScreenFrames;
constexpr int kRopeWalk = kSecondLoaded + 520, kRopeWalkFrames = 80, kStepOffFrames = 25;
// The run's frame limit: the pushed rope has long come to rest.
constexpr int kArenaRunFrames = kRopeWalk + kRopeWalkFrames + kStepOffFrames + 100;
// The pictures: the mat before and while the first knock-down's ring spreads on it, the bent rope.
constexpr int kBeforeRingShown = 790, kRingShown = 820;
// The second kick's swing (the script's finisher press, from an empty meter), and the short runs' end
// once he has knocked wrestler 2 down.
constexpr int kSwingShown = 1284, kSwingRunFrames = 1350;
constexpr int kBentRopeShown = kRopeWalk + 70;

std::string RopeWalkLines() {
    std::ostringstream s;
    s << kSecondStart - 10 << " remote 0 connect\n";
    SelectorSinglesAnswers(s, kSecondStart, false);
    s << kRopeWalk - 20 << " remote 1 connect nunchuk\n"
      << kRopeWalk << " remote 1 stick " << SinglesWalkStick() << "\n"
      << kRopeWalk + kRopeWalkFrames << " remote 1 stick " << SinglesWalkStick(true) << "\n"
      << kRopeWalk + kRopeWalkFrames + kStepOffFrames << " remote 1 stick 0 0\n";
    return s.str();
}

ProgramRun RunArena(const fs::path& Dir, int Frames, const std::string& Shots) {
    return RunCommand(TorvaneCommand() + " --trace-flows --trace-pawns --trace-camera --trace-arena --frames " +
                      std::to_string(Frames) + " --input " + (Dir / "script.txt").string() +
                      ScreenshotArgs(Dir.string(), Shots));
}

// One line of the arena trace.
struct FArenaLine {
    int retrace;
    std::string what;
};

std::vector<FArenaLine> ArenaLines(const std::string& Out) {
    std::vector<FArenaLine> Lines;
    std::istringstream In(Out);
    for (std::string Line; std::getline(In, Line);) {
        const size_t At = Line.find("Arena at ");
        if (At == std::string::npos) continue;
        unsigned Retrace = 0;
        int Used = 0;
        if (std::sscanf(Line.c_str() + At, "Arena at %u: %n", &Retrace, &Used) == 1)
            Lines.push_back({int(Retrace), Line.substr(At + size_t(Used))});
    }
    return Lines;
}

bool StartsWith(const std::string& Text, const std::string& Head) { return Text.compare(0, Head.size(), Head) == 0; }

// A rope side's movement as the trace gave it: from its "moves" to its "still" line.
struct FRopeMove {
    int side = -1, from = -1, to = -1;
    float out = 0.0f, up = 0.0f;
};

std::vector<FRopeMove> RopeMoves(const std::vector<FArenaLine>& Lines) {
    std::vector<FRopeMove> Moves, Open(kRopeSides);
    for (const FArenaLine& L : Lines) {
        int Side = -1;
        float Out = 0.0f, Up = 0.0f;
        if (std::sscanf(L.what.c_str(), "rope side %d still, out %f, up %f", &Side, &Out, &Up) == 3 && Side >= 0 &&
            Side < kRopeSides) {
            FRopeMove M = Open[size_t(Side)];
            M.side = Side, M.to = L.retrace, M.out = Out, M.up = Up;
            Moves.push_back(M);
        } else if (std::sscanf(L.what.c_str(), "rope side %d moves", &Side) == 1 && Side >= 0 && Side < kRopeSides) {
            Open[size_t(Side)].from = L.retrace;
        }
    }
    return Moves;
}

TEST(ArenaProgramRun, TheCrowdRopesFlashesTrailsAndRingsFollowTheMatch) {
    const fs::path Dir = ScriptFolder("script.txt", CameraMatchScript(RopeWalkLines()));
    ASSERT_FALSE(Dir.empty());
    const int Shown[] = {kBeforeRingShown, kRingShown, kBentRopeShown};
    std::string Shots;
    for (const int Frame : Shown) Shots += (Shots.empty() ? "" : ",") + std::to_string(Frame);
    const ProgramRun Run = RunArena(Dir, kArenaRunFrames, Shots);
    const Picture BeforeRing = ReadPicture(Dir, kBeforeRingShown), Ring = ReadPicture(Dir, kRingShown),
                  Bent = ReadPicture(Dir, kBentRopeShown);
    fs::remove_all(Dir);
    const std::string& Out = Run.out;
    ASSERT_EQ(Run.status, 0) << Out;
    const std::vector<FArenaLine> Lines = ArenaLines(Out);
    ASSERT_FALSE(Lines.empty()) << Out;

    // The crowd's graphs are read at load, before the arena's first line.
    const size_t Graph = Out.find("Crowd graph \"CROWDFRONT\" has ");
    ASSERT_NE(Graph, std::string::npos) << Out;
    EXPECT_LT(Graph, Out.find("Arena at "));

    // The script's finisher press comes from an empty meter: the plain kick, with no shot (the finisher's
    // shot, crowd, flashes and trail are followed by the in-process camera match, whose meter the test
    // fills).
    EXPECT_EQ(Out.find(": shot "), std::string::npos) << Out;
    EXPECT_EQ(Out.find(": state Finisher,"), std::string::npos) << Out;

    // The people animate through the first match, at the crowd's quiet activity 3 throughout.
    int Moved = 0;
    for (const FArenaLine& L : Lines) {
        unsigned N = 0, Activity = 0;
        if (L.retrace < kPinShown && std::sscanf(L.what.c_str(), "crowd frames changed %u", &N) == 1 && N > 0) ++Moved;
        if (std::sscanf(L.what.c_str(), "crowd activity %u", &Activity) == 1) {
            EXPECT_EQ(Activity, 3u) << L.retrace;
        }
    }
    EXPECT_GE(Moved, 5);

    // The first knock-down: its ring starts with the shake, which lifts every side; the ring lives 1.7 s.
    int RingFrom = -1, RingFrames = -1;
    for (const FArenaLine& L : Lines) {
        if (RingFrom < 0 && StartsWith(L.what, "ring 0 starts at ")) RingFrom = L.retrace;
        if (RingFrom >= 0 && RingFrames < 0) std::sscanf(L.what.c_str(), "ring 0 ends after %d frames", &RingFrames);
    }
    ASSERT_GT(RingFrom, 0) << Out;
    EXPECT_GE(RingFrames, 102);
    EXPECT_LE(RingFrames, 103);
    const std::vector<FRopeMove> Moves = RopeMoves(Lines);
    int Lifted = 0;
    for (const FRopeMove& M : Moves)
        if (M.from == RingFrom) {
            ++Lifted;
            EXPECT_GT(M.up, 0.1f) << "side " << M.side;
        }
    EXPECT_EQ(Lifted, 4);

    // The plain kicks switch no flashes on, place none and leave no trail; each knock-down spreads its
    // ring.
    int Rings = 0;
    for (const FArenaLine& L : Lines) {
        EXPECT_FALSE(StartsWith(L.what, "flash")) << L.retrace << ": " << L.what;
        EXPECT_FALSE(StartsWith(L.what, "trail ")) << L.retrace << ": " << L.what;
        if (StartsWith(L.what, "ring 0 starts at ") && L.retrace < kPinShown) ++Rings;
    }
    EXPECT_EQ(Rings, 2);

    // Wrestler 2 walks into a rope side: that side bends (its inner points out at most 0.2), the others
    // barely stir, and the side comes to rest again once he steps off.
    const FRopeMove* Pushed = nullptr;
    for (const FRopeMove& M : Moves)
        if (M.from >= kRopeWalk && (!Pushed || M.out > Pushed->out)) Pushed = &M;
    ASSERT_NE(Pushed, nullptr) << Out;
    EXPECT_GT(Pushed->out, 0.1f);
    EXPECT_LE(Pushed->out, 0.2f + 1e-3f);
    EXPECT_LT(Pushed->up, 0.05f);
    EXPECT_GT(Pushed->to, kRopeWalk + kRopeWalkFrames - 5);
    for (const FRopeMove& M : Moves)
        if (M.from >= kRopeWalk && M.side != Pushed->side) {
            EXPECT_LT(M.out, 0.05f) << "side " << M.side;
        }

    // The pictures.
    for (const Picture* P : {&BeforeRing, &Ring, &Bent}) ASSERT_FALSE(P->Empty());
    const int W = int(Ring.width), H = int(Ring.height);
    auto White = [](const uint8_t* p) { return p[0] >= 225 && p[1] >= 225 && p[2] >= 225; };
    auto Person = [](const uint8_t* p) {
        const int Hi = std::max({p[0], p[1], p[2]}), Lo = std::min({p[0], p[1], p[2]});
        return Hi > 80 && Hi - Lo > 60;
    };
    // The knock-down's ring spreads over the mat in the lower half of the view.
    const int MatWhite = Ring.CountIn(0, H / 2, W, H, White), MatWhiteBefore = BeforeRing.CountIn(0, H / 2, W, H, White);
    EXPECT_GT(MatWhite, 4 * MatWhiteBefore) << MatWhiteBefore;
    // The crowd's people fill the stands above the ring, in the match and in the second match's push.
    EXPECT_GT(Ring.CountIn(0, kBelowHudRow, W, H / 2, Person), 2000);
    EXPECT_GT(Bent.CountIn(0, kBelowHudRow, W, H / 2, Person), 2000);
}

// Two short runs past the second kick print the same and show the same swing.
TEST(ArenaProgramRun, TwoShortRunsPrintAndShowTheSame) {
    SKIP_UNLESS_RUNS_REPEAT();
    const fs::path Dir = ScriptFolder("script.txt", CameraMatchScript());
    ASSERT_FALSE(Dir.empty());
    ProgramRun Runs[2];
    std::string Swing[2];
    for (int r = 0; r < 2; ++r) {
        const fs::path RunDir = Dir / std::to_string(r);
        fs::create_directories(RunDir);
        fs::copy_file(Dir / "script.txt", RunDir / "script.txt");
        Runs[r] = RunArena(RunDir, kSwingRunFrames, std::to_string(kSwingShown));
        Swing[r] = PngFrame(RunDir, kSwingShown);
    }
    fs::remove_all(Dir);
    ASSERT_EQ(Runs[0].status, 0) << Runs[0].out;
    EXPECT_EQ(Count(Runs[0].out, ": state KnockedDown,"), 2u) << Runs[0].out;
    EXPECT_EQ(Runs[1].out, Runs[0].out);
    ASSERT_FALSE(Swing[0].empty());
    EXPECT_TRUE(Swing[1] == Swing[0]) << "the swing's picture differs between the runs";
}

}  // namespace

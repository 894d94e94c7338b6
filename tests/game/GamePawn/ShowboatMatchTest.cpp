// End to end: the rope showboat. One input script takes the debug selector into a singles match with
// both wrestlers human (the second on a pad nobody touches). Wrestler 1 presses GRAB where he stands,
// far from the ropes: nothing. He walks back to the nearest rope and presses GRAB: "RopeShowboat", which
// draws him against the rope, locks his hands to it, flexes his arms and chest, slows the game to half
// speed over ten frames and lets it all go again; leaving the state brings the speed back. He walks up
// to wrestler 2 and punches him twice: the first punch is worth the showboat's 25 style points, the
// second the damage setter's. Checked frame by frame in the test process, and as torvane runs whose
// --trace-pawns lines tell the same story the same way every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/GamePawn/ZQ_AnimationSplineClass.h"
#include "game/StateMgrs/MainFlow.h"
#include "platform/gx/gx.h"
#include "platform/host/InputScript.h"
#include "platform/pad/controllers.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/support/GameBoot.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/ViewStick.h"

namespace {

namespace fs = std::filesystem;

// Frames of the script: the match runs from about kMatch on.
constexpr int kMatch = 500 + kLoadingScreenFrames;
constexpr int kGrabFar = kMatch + 10;         // GRAB where he stands
constexpr int kWalkBack = kMatch + 30;        // the stick walks him back to the rope for 36 frames
constexpr int kGrabAtRope = kMatch + 100;     // GRAB at the rope
constexpr int kWalkUp = kMatch + 240;         // the stick walks him up to wrestler 2 for 60 frames
constexpr int kPunch1 = kMatch + 315;
constexpr int kStepUp = kMatch + 365;         // a step after him: the first punch pushed him back
constexpr int kPunch2 = kMatch + 385;
constexpr int kLastFrame = kMatch + 450;

// The nunchuk stick "x y" that walks along the floor direction (dx, 0, dz) through the match camera.
std::string Stick(float dx, float dz) {
    const FViewStick v = StickThroughMatchView(dx, dz, 0.4f);
    std::ostringstream s;
    s << v.x << " " << v.y;
    return s.str();
}

std::string ShowboatScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    s << kGrabFar - 10 << " remote 0 connect classic\n"
      << kGrabFar << " remote 0 classic b\n" << kGrabFar + 4 << " remote 0 classic\n"
      << kWalkBack - 10 << " remote 0 connect nunchuk\n"
      << kWalkBack << " remote 0 stick " << Stick(1.0f, 0.0f) << "\n" << kWalkBack + 36 << " remote 0 stick 0 0\n"
      << kGrabAtRope - 20 << " remote 0 connect classic\n"
      << kGrabAtRope << " remote 0 classic b\n" << kGrabAtRope + 4 << " remote 0 classic\n"
      << kWalkUp - 10 << " remote 0 connect nunchuk\n"
      << kWalkUp << " remote 0 stick " << Stick(-1.0f, 0.0f) << "\n" << kWalkUp + 60 << " remote 0 stick 0 0\n"
      << kPunch1 << " remote 0 hold a\n" << kPunch1 + 3 << " remote 0 hold\n"
      << kStepUp << " remote 0 stick " << Stick(-1.0f, 0.0f) << "\n" << kStepUp + 5 << " remote 0 stick 0 0\n"
      << kPunch2 << " remote 0 hold a\n" << kPunch2 + 3 << " remote 0 hold\n";
    return s.str();
}

// What the test sees of wrestler 1 on one frame.
struct FShowboatSeen {
    int frame = 0;
    std::string state, victim;
    FVector location = FVector(0.0f, 0.0f, 0.0f);
    float scale = 1.0f;
    const UZQ_AnimationSpline* spline = nullptr;
    int section = -1;  // the spline's section among his rails
    int lock1 = 0, slots[2] = {-1, -1}, flex = 0, flag = 0;
    bool override = false;
    int styleShown = 0;  // the style points of the reaction wrestler 2 is in
};

int FlexBits(const AGamePawn* Pawn) {
    int Bits = 0;
    const TArray<UBoneConstraint*>& C = Pawn->Mesh->BoneConstraintArray;
    for (int32_t i = 0; i < C.Num(); ++i)
        if (C(i)->m_constraintActive) Bits |= 1 << C(i)->m_constrainId;
    return Bits;
}

class ShowboatMatchTest : public testing::Test {
protected:
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        std::string error;
        ASSERT_TRUE(m_Script.Parse(ShowboatScript(), &error)) << error;
        m_Script.Install();
    }
    void TearDown() override {
        ControllerHostSetSampleHook(nullptr, nullptr);
        GXHostEnablePixels(GX_TRUE);
    }

    std::vector<FShowboatSeen> Play(int frames) {
        LEAVES_MATCH_HEAP_BLOCKS;
        std::vector<FShowboatSeen> seen;
        for (int i = 1; i <= frames; ++i) {
            if (g_MainFlow.run()) break;
            EventWait(1);
            AGamePawn* P = g_Pawns[0];
            AGamePawn* Q = g_Pawns[1];
            if (!P || !Q || !P->AnimFSM || !P->AnimFSM->CurrentState || !Q->AnimFSM || !Q->AnimFSM->CurrentState) continue;
            FShowboatSeen s;
            s.frame = i;
            s.state = P->AnimFSM->CurrentState->InternalName.GetName();
            s.victim = Q->AnimFSM->CurrentState->InternalName.GetName();
            s.location = P->Location;
            s.scale = GEngineLoop.m_GameTimeScaleCurrent;
            s.spline = P->ClosestMovementSpline;
            for (int32_t k = 0; s.spline && k < P->InsideVolumes.SectionASplines.Num(); ++k)
                if (P->InsideVolumes.SectionASplines(k) == s.spline) s.section = 0;
            s.lock1 = P->LockToRope1;
            s.slots[0] = P->RopeLockedBone[0];
            s.slots[1] = P->RopeLockedBone[1];
            s.flex = FlexBits(P);
            s.flag = P->GetCustomFlag(FName("TestCustomFlag_NoReset"));
            s.override = P->bOverrideStylePoints != 0;
            s.styleShown = Q->ReactInfo.StylePointAmount;
            seen.push_back(s);
        }
        return seen;
    }

    InputScript m_Script;
};

std::string Describe(const std::vector<FShowboatSeen>& seen) {
    std::ostringstream o;
    for (const FShowboatSeen& s : seen)
        o << s.frame << " " << s.state << "/" << s.victim << " " << s.location.x << " " << s.location.z << " scale "
          << s.scale << " spline " << s.section << " lock " << s.lock1 << " slots " << s.slots[0] << s.slots[1]
          << " flex " << s.flex << " flag " << s.flag << " ovr " << s.override << " style " << s.styleShown << "\n";
    return o.str();
}

// The first frame at or after `from` that `holds` is true of; seen.size() when none.
template <class F>
size_t First(const std::vector<FShowboatSeen>& seen, size_t from, F holds) {
    for (size_t i = from; i < seen.size(); ++i)
        if (holds(seen[i])) return i;
    return seen.size();
}

TEST_F(ShowboatMatchTest, GrabAtTheRopesShowsOffAndTheNextPunchIsWorthTwentyFivePoints) {
    const std::vector<FShowboatSeen> seen = Play(kLastFrame);
    ASSERT_FALSE(seen.empty());
    const std::string log = Describe(seen);
    // GRAB far from the ropes does nothing: his first state change is the walk back.
    const size_t walk = First(seen, 0, [](const FShowboatSeen& s) { return s.state != "Idle"; });
    ASSERT_LT(walk, seen.size()) << log;
    EXPECT_EQ(seen[walk].state, "Walk") << log;
    EXPECT_EQ(seen[walk].flag, 0);

    const size_t show = First(seen, walk, [](const FShowboatSeen& s) { return s.state == "RopeShowboat"; });
    const size_t back = First(seen, show, [](const FShowboatSeen& s) { return s.state != "RopeShowboat"; });
    ASSERT_LT(back, seen.size()) << log;
    EXPECT_EQ(seen[back].state, "Idle");
    // On the nearest rope's spline (section 0, the rope along X = 365), then locked to it: both hands
    // in the rope slots, the lock bone, the flag and the flexing arms and chest.
    const size_t on = First(seen, show, [](const FShowboatSeen& s) { return s.spline != nullptr; });
    ASSERT_LT(on, back) << log;
    EXPECT_EQ(seen[on].section, 0);
    EXPECT_EQ(seen[on].flag, 1);
    const size_t locked = First(seen, on, [](const FShowboatSeen& s) { return s.lock1 != 0; });
    ASSERT_LT(locked, back) << log;
    EXPECT_EQ(seen[locked].lock1, 20);
    EXPECT_EQ(seen[locked].slots[0], 4);
    EXPECT_EQ(seen[locked].slots[1], 3);
    const size_t flexed = First(seen, locked, [](const FShowboatSeen& s) { return s.flex != 0; });
    ASSERT_LT(flexed, back) << log;
    EXPECT_EQ(seen[flexed].flex, (1 << BONECONSTRAINT_Chest) | (1 << BONECONSTRAINT_Biceps));
    // The time scale: 0.95, 0.90, ... 0.5 over ten frames, and 1.0 again once he has left the state.
    const size_t slow = First(seen, flexed, [](const FShowboatSeen& s) { return s.scale != 1.0f; });
    ASSERT_LT(slow + 10, back) << log;
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(seen[slow + k].scale, 0.95f - 0.05f * float(k), 1e-5f) << k << "\n" << log;
    EXPECT_EQ(seen[slow + 9].scale, 0.5f);
    EXPECT_EQ(seen[back - 1].scale, 0.5f);
    EXPECT_EQ(seen[back].scale, 1.0f);
    // All let go before the end, the flag kept for the punch; his location is on the spline 22 units in.
    const FShowboatSeen& last = seen[back - 1];
    EXPECT_EQ(last.spline, nullptr);
    EXPECT_EQ(last.lock1, 0);
    EXPECT_EQ(last.slots[0], -1);
    EXPECT_EQ(last.slots[1], -1);
    EXPECT_EQ(last.flex, 0);
    EXPECT_EQ(last.flag, 1);
    EXPECT_NEAR(last.location.x, 365.0f - 22.0f, 1.0f) << log;

    // The first punch shows 25 style points and takes the flag off; the second the damage setter's 5.
    const size_t hit1 = First(seen, back, [](const FShowboatSeen& s) { return s.victim == "HitReact"; });
    ASSERT_LT(hit1, seen.size()) << log;
    EXPECT_EQ(seen[hit1].styleShown, 25);
    EXPECT_EQ(seen[hit1].flag, 0);
    EXPECT_FALSE(seen[hit1].override);
    const size_t calm = First(seen, hit1, [](const FShowboatSeen& s) { return s.victim != "HitReact"; });
    const size_t hit2 = First(seen, calm, [](const FShowboatSeen& s) { return s.victim == "HitReact"; });
    ASSERT_LT(hit2, seen.size()) << log;
    EXPECT_EQ(seen[hit2].styleShown, 5);
}

// ---- the torvane program on the same script ----

// The game's time-scale lines of a run's output, "<frame> <scale>" in order.
std::vector<std::string> TimeScaleLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("Time scale at ");
        if (at != std::string::npos) lines.push_back(line.substr(at + 14));
    }
    return lines;
}

// The frames of the hold that the pictures show, and the end of a short run (the showboat only).
constexpr int kHoldShown = kGrabAtRope + 50;
constexpr int kShortRun = kGrabAtRope + 150;

ProgramRun RunShowboat(int frames, const fs::path& shots = {}) {
    std::string command = TorvaneCommand() + " --trace-pawns --frames " + std::to_string(frames);
    if (!shots.empty()) command += ScreenshotArgs(shots.string(), std::to_string(kHoldShown));
    return RunWithInputScript(command, ShowboatScript());
}

TEST(ShowboatMatchRun, TheShowboatAndThePunchesTellTheirStoryInTheTrace) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    char pattern[] = "/tmp/torvane-showboat-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const ProgramRun Run = RunShowboat(kLastFrame, dir);
    const std::string picture = PngFrame(dir, kHoldShown);
    fs::remove_all(dir);
    ASSERT_EQ(Run.status, 0) << Run.out;
    EXPECT_FALSE(picture.empty()) << "the hold's picture was not written";
    const std::vector<std::string> Lines = PawnTraceLines(Run.out);
    const size_t show = FindPawnLine(Lines, 0, "Pawn 0 at ", "state RopeShowboat");
    ASSERT_LT(show, Lines.size()) << Run.out;
    // The far GRAB changed nothing: the walk back is his first state after the match's start.
    EXPECT_LT(FindPawnLine(Lines, 0, "Pawn 0 at ", "state Walk"), show);
    EXPECT_EQ(FindPawnLine(Lines, 0, "Pawn 0 at ", "custom flags TestCustomFlag_NoReset"),
              FindPawnLine(Lines, show, "Pawn 0 at ", "custom flags TestCustomFlag_NoReset"));
    const size_t on = FindPawnLine(Lines, show, "Pawn 0 at ", "on spline 0.");
    const size_t ropes = FindPawnLine(Lines, on, "Pawn 0 at ", "rope points 4 3 -1 -1, rope bones 20 0");
    const size_t flex = FindPawnLine(Lines, ropes, "Pawn 0 at ", "flex abs 0, chest 1, biceps 1");
    // All let go within one frame, before he stands again.
    const size_t unflex = FindPawnLine(Lines, flex, "Pawn 0 at ", "flex abs 0, chest 0, biceps 0");
    const size_t off = FindPawnLine(Lines, flex, "Pawn 0 at ", "off spline");
    const size_t freed = FindPawnLine(Lines, flex, "Pawn 0 at ", "rope points -1 -1 -1 -1, rope bones 0 0");
    ASSERT_LT(std::max({unflex, off, freed}), Lines.size()) << Run.out;
    EXPECT_EQ(PawnLineFrame(Lines[unflex]), PawnLineFrame(Lines[off]));
    EXPECT_EQ(PawnLineFrame(Lines[freed]), PawnLineFrame(Lines[off]));
    const size_t idle = FindPawnLine(Lines, std::max({unflex, off, freed}), "Pawn 0 at ", "state Idle");
    ASSERT_LT(idle, Lines.size()) << Run.out;
    EXPECT_NE(Lines[idle].find("location 343."), std::string::npos) << Lines[idle];
    // The time scale over ten frames from the flex on, and back once he stands again.
    const std::vector<std::string> Scales = TimeScaleLines(Run.out);
    ASSERT_EQ(Scales.size(), 11u) << Run.out;
    const char* want[] = {"0.95", "0.90", "0.85", "0.80", "0.75", "0.70", "0.65", "0.60", "0.55", "0.50", "1.00"};
    for (size_t k = 0; k < Scales.size(); ++k) EXPECT_NE(Scales[k].find(": " + std::string(want[k])), std::string::npos) << Scales[k];
    EXPECT_EQ(std::stoi(Scales[10]), PawnLineFrame(Lines[idle]));
    // The punches: 25 style points with the flag taken off, then the damage setter's 5.
    const size_t points = FindPawnLine(Lines, idle, "Pawn 0 at ", "style points 25");
    ASSERT_LT(points, Lines.size()) << Run.out;
    EXPECT_LT(FindPawnLine(Lines, idle, "Pawn 0 at ", "custom flags none"), Lines.size());
    EXPECT_LT(FindPawnLine(Lines, points + 1, "Pawn 0 at ", "style points 5"), Lines.size()) << Run.out;
}

TEST(ShowboatMatchRun, TheShowboatPlaysTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    char pattern[] = "/tmp/torvane-showboat-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    const ProgramRun First = RunShowboat(kShortRun, dir / "a");
    const ProgramRun Second = RunShowboat(kShortRun, dir / "b");
    const std::string a = PngFrame(dir / "a", kHoldShown), b = PngFrame(dir / "b", kHoldShown);
    fs::remove_all(dir);
    ASSERT_EQ(First.status, 0) << First.out;
    EXPECT_NE(First.out.find("state RopeShowboat"), std::string::npos) << First.out;
    EXPECT_EQ(Second.out, First.out);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

}  // namespace

// End to end: an input script takes the debug selector into a singles match with wrestler 1 human on
// the first remote (with its nunchuk). The stick pushed forward walks the wrestler along its facing in
// "Walk"; released, it stands in "Idle"; A (PUNCH) plays "Punch", whose aim runs as its own task, and
// the animation's end returns it to "Idle". Checked frame by frame on the pawn in the test process, and
// as torvane runs: the walk changes what is shown, and two runs print the same lines and show the same
// frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/AnimWadLoad.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/Object.h"
#include "game/QorLib.h"
#include "game/StateMgrs/MainFlow.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/host/InputScript.h"
#include "platform/pad/controllers.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/support/GameBoot.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

// Frames of the script (counted from the first controller read) after the selector has started the
// match: the stick forward, its release, the punch.
constexpr int kWalkFrom = 700 + kLoadingScreenFrames, kWalkFrames = 60, kPunchAt = 820 + kLoadingScreenFrames,
              kLastFrame = 1000 + kLoadingScreenFrames;

// The selector's answers as the other match scripts give them but with the second wrestler on "AI Off"
// (standing still, so nothing but the human acts), on a remote with a nunchuk, then the wrestler's
// frames; the development shortcut ends the match after them.
std::string WalkPunchScript() {
    std::string selector = SelectorMatchScript({100}, false);
    selector = selector.substr(0, selector.find(std::to_string(600 + kLoadingScreenFrames) + " remote 0 hold minus"));
    selector.replace(0, selector.find('\n'), "1 remote 0 connect nunchuk");
    std::ostringstream s;
    s << selector;
    s << kWalkFrom << " remote 0 stick 0 1\n" << kWalkFrom + kWalkFrames << " remote 0 stick 0 0\n";
    s << kPunchAt << " remote 0 hold a\n" << kPunchAt + 2 << " remote 0 hold\n";
    s << kLastFrame << " remote 0 hold minus 1 z\n" << kLastFrame + 4 << " remote 0 hold\n";
    PostMatchExit(s, kLastFrame + kShortcutBoardsShown, true);
    return s.str();
}

// What the test sees of the human wrestler on one frame.
struct Seen {
    int frame = 0;
    std::string state;
    FVector location = FVector(0.0f, 0.0f, 0.0f);
    float yaw = 0.0f;
    bool aiming = false;  // the aim task is running
    bool targeted = false;
};

bool AimTaskRunning() {
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (std::strncmp(t->name, "GamePawnIKThread", THREAD_NAME_LENGTH) == 0) return true;
    return false;
}

class WalkPunchMatchTest : public testing::Test {
protected:
    // The test reads no picture: the frames are drawn with their pixels off.
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        std::string error;
        ASSERT_TRUE(m_Script.Parse(WalkPunchScript(), &error)) << error;
        m_Script.Install();
    }
    void TearDown() override {
        ControllerHostSetSampleHook(nullptr, nullptr);
        GXHostEnablePixels(GX_TRUE);
    }

    // Runs the program's top-level flow frame by frame, watching the first wrestler once a match runs.
    std::vector<Seen> Play(int frames) {
        LEAVES_MATCH_HEAP_BLOCKS;
        std::vector<Seen> seen;
        for (int i = 1; i <= frames; ++i) {
            if (g_MainFlow.run()) break;
            EventWait(1);
            AGamePawn* Pawn = g_Pawns[0];
            if (Pawn == nullptr || Pawn->AnimFSM == nullptr || Pawn->AnimFSM->CurrentState == nullptr) continue;
            Seen s;
            s.frame = i;
            const char* name = Pawn->AnimFSM->CurrentState->InternalName.GetName();
            s.state = name ? name : "";
            s.location = Pawn->Location;
            s.yaw = Pawn->Rotation.Yaw;
            s.aiming = AimTaskRunning();
            s.targeted = Pawn->TargetPawn != nullptr && Pawn->TargetPawn == g_Pawns[1];
            seen.push_back(s);
        }
        return seen;
    }

    InputScript m_Script;
};

// The states in the order they were entered, each with its first frame.
std::vector<std::pair<std::string, int>> Entered(const std::vector<Seen>& seen) {
    std::vector<std::pair<std::string, int>> out;
    for (const Seen& s : seen)
        if (out.empty() || out.back().first != s.state) out.push_back({s.state, s.frame});
    return out;
}

const Seen* At(const std::vector<Seen>& seen, int frame) {
    for (const Seen& s : seen)
        if (s.frame == frame) return &s;
    return nullptr;
}

TEST_F(WalkPunchMatchTest, TheStickWalksTheWrestlerAlongItsFacingAndThePunchAimsAndReturnsToIdle) {
    const std::vector<Seen> seen = Play(kLastFrame + 200);
    ASSERT_FALSE(seen.empty());
    const auto states = Entered(seen);
    std::ostringstream trace;
    for (const auto& [state, frame] : states) trace << frame << " " << state << "\n";

    // Idle, then Walk while the stick is held, Idle once it is released, Punch, Idle again, and the
    // shortcut's win at the end. The script counts controller reads, which began before the flow's first
    // frame here: the frames below are counted from the walk's first.
    std::vector<std::string> names;
    for (const auto& e : states) names.push_back(e.first);
    ASSERT_EQ(names, (std::vector<std::string>{"Idle", "Walk", "Idle", "Punch", "Idle", "VictoryWait"})) << trace.str();
    const int walk = states[1].second;
    EXPECT_GE(states[2].second - walk, kWalkFrames);
    EXPECT_LE(states[2].second - walk, kWalkFrames + 10);
    const int punch = walk + (kPunchAt - kWalkFrom);
    EXPECT_GE(states[3].second, punch);
    EXPECT_LE(states[3].second, punch + 5);  // a human's press waits a few frames
    const int punchEnd = states[4].second;

    // The walk moved the wrestler a good way along the line it faces (it turns toward the stick over its
    // first steps, so the path bends a little), and nothing moved it while standing.
    const Seen* before = At(seen, walk - 1);
    const Seen* after = At(seen, states[2].second + 5);
    const Seen* beforePunch = At(seen, punch - 1);
    ASSERT_TRUE(before && after && beforePunch);
    const float dx = after->location.x - before->location.x, dz = after->location.z - before->location.z;
    const float walked = std::sqrt(dx * dx + dz * dz);
    EXPECT_GT(walked, 50.0f) << trace.str();
    const FVector facing = FRotator(0.0f, after->yaw, 0.0f).Vector();
    EXPECT_GT(std::fabs(dx * facing.x + dz * facing.z), 0.85f * walked) << "walked " << dx << ", " << dz << " facing " << after->yaw;
    EXPECT_NEAR(beforePunch->location.x, after->location.x, 1.0f);
    EXPECT_NEAR(beforePunch->location.z, after->location.z, 1.0f);

    // The punch has its target (lock-on gives it from the first frames); its aim runs as a task during
    // the punch and never before it; the animation's end, a while later, returns the machine to Idle.
    EXPECT_TRUE(At(seen, punch)->targeted);
    bool aimedInPunch = false, aimedBefore = false;
    for (const Seen& s : seen) {
        if (s.state == "Punch") aimedInPunch = aimedInPunch || s.aiming;
        if (s.frame < punch) aimedBefore = aimedBefore || s.aiming;
    }
    EXPECT_TRUE(aimedInPunch);
    EXPECT_FALSE(aimedBefore);
    EXPECT_GT(punchEnd - states[3].second, 10);
}

// ---- the torvane program on the same script ----

// The pictures a run names: one before the walk, one once it has ended.
constexpr int kBeforeWalkShown = kWalkFrom - 5, kWalkedShown = kWalkFrom + kWalkFrames + 20;
// The frames of a run through the walk and the punch; it shows those two pictures and every frame from
// just before the punch to its end.
constexpr int kBeforePunchShown = kPunchAt - 5, kWalkPunchFrames = kPunchAt + 40;

// Runs torvane on the script `dir` holds as "walkpunch.txt" for `frames` frames, writing the pictures
// `shots` names into the folder `dir`/`name`.
ProgramRun RunWalkPunch(const fs::path& dir, const char* name, int frames, const std::string& shots) {
    fs::create_directory(dir / name);
    return RunCommand(TorvaneCommand() + " --frames " + std::to_string(frames) + " --input " +
                      (dir / "walkpunch.txt").string() + ScreenshotArgs((dir / name).string(), shots));
}

std::string FrameName(int retrace) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", retrace);
    return name;
}

// The script runs to the match's end, and the walk changes what is shown.
TEST(WalkPunchMatchRun, TheScriptPlaysToTheMatchsEndAndTheWalkChangesWhatIsShown) {
    char pattern[] = "/tmp/torvane-walkpunch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "walkpunch.txt") << WalkPunchScript();
    const ProgramRun first = RunWalkPunch(dir, "first", kLastFrame + 100 + kPostMatchExitFrames,
                                          std::to_string(kBeforeWalkShown) + "," + std::to_string(kWalkedShown));
    const std::vector<uint8_t> before = FileBytes(dir / "first" / FrameName(kBeforeWalkShown));
    const std::vector<uint8_t> walked = FileBytes(dir / "first" / FrameName(kWalkedShown));
    fs::remove_all(dir);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("Heap LevelFlow: Exit Level"), std::string::npos);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(walked.empty());
    EXPECT_FALSE(before == walked);
}

// Two runs through the walk and the punch print the same lines and show the same frames: before and
// after the walk, and from before the punch to their end.
TEST(WalkPunchMatchRun, TwoRunsOfTheScriptPrintAndShowTheSame) {
    SKIP_UNLESS_RUNS_REPEAT();
    char pattern[] = "/tmp/torvane-walkpunch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "walkpunch.txt") << WalkPunchScript();
    std::vector<int> retraces = {kBeforeWalkShown, kWalkedShown};
    for (int retrace = kBeforePunchShown; retrace <= kWalkPunchFrames; ++retrace) retraces.push_back(retrace);
    const std::string shown = std::to_string(kBeforeWalkShown) + "," + std::to_string(kWalkedShown) + "," +
                              std::to_string(kBeforePunchShown) + "-" + std::to_string(kWalkPunchFrames);
    const ProgramRun first = RunWalkPunch(dir, "first", kWalkPunchFrames, shown);
    const ProgramRun second = RunWalkPunch(dir, "second", kWalkPunchFrames, shown);
    std::vector<std::vector<uint8_t>> frames[2];
    for (const int retrace : retraces) {
        frames[0].push_back(FileBytes(dir / "first" / FrameName(retrace)));
        frames[1].push_back(FileBytes(dir / "second" / FrameName(retrace)));
    }
    fs::remove_all(dir);
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_EQ(second.status, 0);
    EXPECT_TRUE(first.out == second.out);
    for (size_t i = 0; i < retraces.size(); ++i) {
        ASSERT_FALSE(frames[0][i].empty()) << FrameName(retraces[i]);
        EXPECT_TRUE(frames[1][i] == frames[0][i]) << FrameName(retraces[i]);
    }
}

}  // namespace

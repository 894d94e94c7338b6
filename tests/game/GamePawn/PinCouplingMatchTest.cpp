// End to end: the pin's coupling in a running singles match. Wrestler 1 walks up to wrestler 2 with the
// nunchuk stick, his classic controller's KICK (X) floors him and ACTION (A) beside him pins him: from
// then on the pinned wrestler's puppet anchor lies on the pinning one's after every frame but those of the
// two glides that bring them together (the pinned one onto his place, then the pinning one onto him). Walked away
// from the fallen wrestler to about 300 units, ACTION pins nobody. Both in the test process and as
// torvane processes, whose pawn trace shows the anchors' distance and whose runs repeat exactly.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

// How near wrestler 1 walks before he kicks, and how far he walks away before the ACTION that should
// pin nobody (apart on the floor, centre to centre).
constexpr float kWalkUpTo = 76.0f;
constexpr float kWalkAwayTo = 300.0f;

float Apart(const AGamePawn* a, const AGamePawn* b) {
    return std::hypot(a->Location.x - b->Location.x, a->Location.z - b->Location.z);
}

// Both anchors taken with the master's facing `Facing`.
float AnchorGap(const AGamePawn* Slave, const AGamePawn* Master, const FRotator& Facing) {
    const FVector s = Slave->GetPuppetAnchor(Facing);
    const FVector m = Master->GetPuppetAnchor(Facing);
    return std::sqrt((s.x - m.x) * (s.x - m.x) + (s.y - m.y) * (s.y - m.y) + (s.z - m.z) * (s.z - m.z));
}

// What the test sees of the two wrestlers before a match frame, that is after the frame before it.
struct FSeen {
    int Frame;
    std::string First, Second;
    float Apart;
    int Master;               // wrestler 2's master: 0 for wrestler 1, -1 for none, 1 for another
    int Slaves;               // wrestler 1's
    float Gap;                // wrestler 2's anchor from wrestler 1's, while wrestler 1 is his master,
                              // with wrestler 1 facing as his coupling step saw him (as he faced before
                              // the frame: he may turn later in it)
    bool Gliding = false;     // wrestler 1's glide onto wrestler 2 (and his turn to him) runs in the
                              // coming frame
    bool SlaveGliding = false;  // wrestler 2's glide onto his place under wrestler 1 runs in the coming
                                // frame
};

// Wrestler 1's pad, frame by frame: the stick toward wrestler 2 from frame 20 until he is within
// reach, the classic controller, and one KICK; then, once wrestler 2 is down, either ACTION at once
// (beside him) or first a walk away to about 300 units and ACTION there.
class PinCouplingPad {
public:
    explicit PinCouplingPad(bool walkAway) : m_WalkAway(walkAway) {}

    void Play(const FSeen& Seen, ControllerHostRemote& Remote) {
        const int Frame = Seen.Frame;
        const float Now = Seen.Apart;
        const std::string& Kicked = Seen.Second;
        if (m_Near < 0 && Frame >= 20) {
            if (Now < kWalkUpTo) {
                m_Near = Frame;
                Remote.stickX = Remote.stickY = 0.0f;
            } else {
                Walk(Remote, -1.0f);
            }
        }
        if (m_Near >= 0 && Frame == m_Near + 10) Connect(Remote, WPAD_DEV_CLASSIC);
        if (m_Near >= 0 && Frame == m_Near + 30) m_Kick = Frame;
        Press(Frame, m_Kick, Remote, WPAD_CL_BUTTON_X);
        if (m_Down < 0 && (Kicked == "KnockedDown" || Kicked == "Grounded")) m_Down = Frame;
        if (m_Down < 0) return;
        if (!m_WalkAway) {
            if (m_Action < 0 && Kicked == "Grounded") m_Action = Frame + 10;
        } else if (m_Away < 0) {
            // Back on his feet after the kick: the nunchuk again, its stick away from wrestler 2.
            if (m_AwayFrom < 0 && Seen.First == "Idle") {
                m_AwayFrom = Frame + 10;
                Connect(Remote, WPAD_DEV_NUNCHUK);
            }
            if (m_AwayFrom >= 0 && Frame >= m_AwayFrom) {
                if (Now >= kWalkAwayTo) {
                    m_Away = Frame;
                    Remote.stickX = Remote.stickY = 0.0f;
                } else {
                    Walk(Remote, 1.0f);
                }
            }
        }
        if (m_Away >= 0 && Frame == m_Away + 10) Connect(Remote, WPAD_DEV_CLASSIC);
        if (m_Away >= 0 && Frame == m_Away + 30) m_Action = Frame;
        Press(Frame, m_Action, Remote, WPAD_CL_BUTTON_A);
    }

    int Near() const { return m_Near; }
    int Kick() const { return m_Kick; }
    int Action() const { return m_Action; }

private:
    // The stick through the current view along the line from wrestler 1 to wrestler 2 (toward him for
    // -1, away for 1).
    static void Walk(ControllerHostRemote& Remote, float Way) {
        const AGamePawn* A = g_Pawns[0];
        const AGamePawn* B = g_Pawns[1];
        const FViewStick Stick =
            StickThroughCurrentView(-Way * (B->Location.x - A->Location.x), -Way * (B->Location.z - A->Location.z), 0.4f);
        Remote.stickX = Stick.x;
        Remote.stickY = Stick.y;
    }
    static void Connect(ControllerHostRemote& Remote, uint32_t Kind) {
        Remote = ControllerHostRemote();
        Remote.connected = true;
        Remote.devType = Kind;
    }
    // A press of four frames from `At` on.
    static void Press(int Frame, int At, ControllerHostRemote& Remote, uint32_t Button) {
        if (At < 0) return;
        if (Frame == At) Remote.classicButtons = Button;
        if (Frame == At + 4) Remote.classicButtons = 0;
    }

    bool m_WalkAway;
    int m_Near = -1, m_Kick = -1, m_Down = -1, m_AwayFrom = -1, m_Away = -1, m_Action = -1;
};

// The first frame in [from, to) that `what` holds for, or -1.
template <typename Test>
int FirstFrame(const std::vector<FSeen>& Seen, int From, int To, Test what) {
    for (const FSeen& F : Seen)
        if (F.Frame >= From && F.Frame < To && what(F)) return F.Frame;
    return -1;
}

// A frame after which the two were in a pin or coupled in any way.
bool Coupled(const FSeen& F) { return F.First == "Pin" || F.Second == "Pinned" || F.Master != -1 || F.Slaves != 0; }

class PinCouplingMatchTest : public PadMatchTest {
protected:
    // Runs the match with the pad above and returns what was seen before every frame.
    std::vector<FSeen> Play(int matchFrames, PinCouplingPad* Pad) {
        std::vector<FSeen> Seen;
        FRotator FacingBefore{};  // wrestler 1's facing before the frame just run
        RunMatch(matchFrames, [&](int Frame, ControllerHostRemote& Remote) {
            AGamePawn* First = g_Pawns[0];
            AGamePawn* Second = g_Pawns[1];
            ASSERT_NE(First, nullptr);
            ASSERT_NE(Second, nullptr);
            const AGamePawn* Master = Second->OwningPuppetMaster;
            const bool Linked = Master == First;
            Seen.push_back({Frame, StateOf(First), StateOf(Second), Apart(First, Second),
                            Linked ? 0 : Master == nullptr ? -1 : 1, int(First->PuppetSlavesList.Num()),
                            Linked ? AnchorGap(Second, First, FacingBefore) : -1.0f, First->bMasterInterpToSlave != 0,
                            Linked && Second->SlaveInterpFrames > 0.0f});
            FacingBefore = First->Rotation;
            Pad->Play(Seen.back(), Remote);
        });
        return Seen;
    }

    static std::string Log(const std::vector<FSeen>& Seen) {
        std::ostringstream Out;
        for (const FSeen& F : Seen)
            Out << F.Frame << " " << F.First << "/" << F.Second << " apart " << F.Apart << " master " << F.Master
                << " slaves " << F.Slaves
                << " gap " << F.Gap << (F.Gliding ? " gliding" : "") << (F.SlaveGliding ? " pinned gliding" : "") << "\n";
        return Out.str();
    }
};

TEST_F(PinCouplingMatchTest, AWalkUpKickAndActionPinAndTheAnchorsAgreeAfterEveryFrameOfThePin) {
    PinCouplingPad Pad(false);
    const std::vector<FSeen> Seen = Play(420, &Pad);
    const std::string Trail = Log(Seen);
    ASSERT_GE(Pad.Near(), 0) << "wrestler 1 never came near wrestler 2\n" << Trail;
    ASSERT_GE(Pad.Action(), 0) << "wrestler 2 never lay on the ground\n" << Trail;
    auto FirstAt = [&](int From, bool OfSecond, const std::string& State) {
        return FirstFrame(Seen, From, int(Seen.size()),
                          [&](const FSeen& F) { return (OfSecond ? F.Second : F.First) == State; });
    };
    const int Kick = FirstAt(Pad.Kick(), false, "Kick");
    const int Down = FirstAt(Kick, true, "KnockedDown");
    const int Grounded = FirstAt(Down, true, "Grounded");
    const int Pin = FirstAt(Pad.Action(), false, "Pin");
    ASSERT_GT(Kick, Pad.Kick()) << Trail;
    ASSERT_GT(Down, Kick) << Trail;
    ASSERT_GT(Grounded, Down) << Trail;
    ASSERT_GT(Pin, Pad.Action()) << Trail;
    // Nobody is coupled before the pin; the frame that starts it couples the two.
    EXPECT_EQ(FirstFrame(Seen, 0, Pin, Coupled), -1) << Trail;
    const FSeen& Start = Seen[size_t(Pin)];
    EXPECT_EQ(Start.Second, "Pinned") << Trail;
    EXPECT_EQ(Start.Master, 0) << Trail;
    EXPECT_EQ(Start.Slaves, 1) << Trail;
    // The coupling step is the pinning wrestler's, early in his update, so the frame that couples
    // runs it before the link exists; from the next frame on, for as long as the two stay coupled
    // (through the count and past it), the anchors lie on each other, but for the frames of the
    // glides: first the pinned one's onto his place (eight frames, from the coupling's first), then
    // the pinning wrestler's onto the pinned one (eight frames that move him alone, the pinned one
    // waiting for their end).
    int Checked = 0, Drifted = -1, Open = 0, SlaveOpen = 0;
    for (size_t i = size_t(Pin) + 1; i < Seen.size() && Seen[i].Master == 0; ++i, ++Checked) {
        const bool Apart = !(Seen[i].Gap < 0.01f);
        if (Seen[i - 1].Gliding) Open += Apart;
        else if (Seen[i - 1].SlaveGliding) SlaveOpen += Apart;
        else if (Drifted < 0 && Apart) Drifted = Seen[i].Frame;
    }
    EXPECT_EQ(Drifted, -1) << "the anchors lie apart after frame " << Drifted << "\n" << Trail;
    EXPECT_GE(Checked, 60) << Trail;
    EXPECT_LE(Open, 8) << Trail;
    EXPECT_LE(SlaveOpen, 8) << Trail;
    EXPECT_TRUE(Seen[size_t(Pin) + 1].SlaveGliding) << "the pinned one is set on his place at once\n" << Trail;
}

TEST_F(PinCouplingMatchTest, ActionAbout300UnitsFromTheGroundedWrestlerPinsNobody) {
    PinCouplingPad Pad(true);
    const std::vector<FSeen> Seen = Play(360, &Pad);
    const std::string Trail = Log(Seen);
    ASSERT_GE(Pad.Action(), 0) << "wrestler 1 never walked away\n" << Trail;
    ASSERT_LT(Pad.Action() + 30, int(Seen.size())) << Trail;
    const FSeen& At = Seen[size_t(Pad.Action())];
    EXPECT_GE(At.Apart, kWalkAwayTo) << Trail;
    EXPECT_LT(At.Apart, kWalkAwayTo + 20.0f) << Trail;
    EXPECT_EQ(At.Second, "Grounded") << Trail;
    EXPECT_EQ(FirstFrame(Seen, 0, int(Seen.size()), Coupled), -1) << Trail;
    // The press reaches wrestler 1's machine (he leaves the state he stood in), and wrestler 2 still
    // lies there when it has long done so.
    const FSeen& After = Seen[size_t(Pad.Action()) + 30];
    EXPECT_NE(FirstFrame(Seen, Pad.Action(), After.Frame, [&](const FSeen& F) { return F.First != At.First; }), -1)
        << Trail;
    EXPECT_EQ(After.Second, "Grounded") << Trail;
}

// ---- the torvane program ----

// The retrace a pawn trace line names ("Pawn <slot> at <retrace>: ...").
unsigned CouplingRetraceOf(const std::string& Line) {
    const size_t At = Line.find(" at ");
    return At == std::string::npos ? 0u : unsigned(std::stoul(Line.substr(At + 4)));
}

// The location a state line of the pawn trace ends with, as x and z on the floor.
bool FloorAt(const std::string& Line, float* X, float* Z) {
    const size_t At = Line.find("location ");
    float Y = 0.0f;
    return At != std::string::npos && std::sscanf(Line.c_str() + At, "location %f %f %f", X, &Y, Z) == 3;
}

// Runs torvane with the trace and the script `Dir` holds as "script.txt", `Frames` frames; with `Shots`
// (a list of retraces) it writes those pictures into the folder `Dir`/shots/`Name`.
ProgramRun RunScript(const fs::path& Dir, int Frames, const std::string& Shots = "", const std::string& Name = "0") {
    std::string Command = TorvaneCommand() + " --trace-pawns --frames " + std::to_string(Frames) + " --input " +
                          (Dir / "script.txt").string();
    if (!Shots.empty()) {
        fs::create_directories(Dir / "shots" / Name);
        Command += ScreenshotArgs((Dir / "shots" / Name).string(), Shots);
    }
    return RunCommand(Command);
}

// Walk-up, kick, and ACTION at frame 700 (after the loading screen's frames) once wrestler 2 lies on the
// ground beside him; the run ends while the count runs. The pin starts after the press: the pictures
// from the press to the run's end hold all of its frames.
constexpr unsigned kPinActionAt = 700 + kLoadingScreenFrames, kPinRunFrames = kPinActionAt + 60;

std::string PinScript() {
    return WalkUpAndKickScript() + std::to_string(kPinActionAt) + " remote 0 classic a\n" +
           std::to_string(kPinActionAt + 4) + " remote 0 classic\n";
}

std::string PinPictures() { return std::to_string(kPinActionAt) + "-" + std::to_string(kPinRunFrames); }

// The pinned wrestler's lines from the frame after the coupling show his anchor gliding onto his
// master's, and once the glides are over it stays there (no other anchor line) while the count runs;
// every frame of the pin is shown.
TEST(PinCouplingMatchRun, ThePinnedWrestlersAnchorLiesOnThePinningOnes) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const fs::path Dir = ScriptFolder("script.txt", PinScript());
    ASSERT_FALSE(Dir.empty());
    const ProgramRun Run = RunScript(Dir, kPinRunFrames, PinPictures());
    const std::vector<std::string> Lines = PawnTraceLines(Run.out);
    const size_t Pinned = FindPawnLine(Lines, 0, "Pawn 1 at ", "state Pinned, target 0, master 0");
    const unsigned PinAt = Pinned < Lines.size() ? CouplingRetraceOf(Lines[Pinned]) : 0u;
    // The frames from the one that couples to the end of the run.
    std::vector<std::string> Frames;
    for (unsigned Retrace = PinAt; PinAt != 0 && Retrace <= kPinRunFrames; ++Retrace)
        Frames.push_back(PngFrame(Dir / "shots" / "0", Retrace));
    fs::remove_all(Dir);
    ASSERT_EQ(Run.status, 0) << Run.out;
    ASSERT_LT(Pinned, Lines.size()) << Run.out;
    ASSERT_GE(PinAt, kPinActionAt) << Run.out;
    EXPECT_NE(FindPawnLine(Lines, 0, "Pawn 0 at " + std::to_string(PinAt) + ":", "state Pin, target 1"), Lines.size())
        << Run.out;
    // No anchor line before the coupling; one on the frame after it, the pinned wrestler on his way
    // onto his place (his glide of eight frames). Then the pinning wrestler's glide onto the pinned one
    // (eight frames, in which the pinned one waits) opens a gap that closes at its end; no line after
    // that, so the anchors lie on each other again while the count runs.
    std::vector<std::string> Anchors;
    for (size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].find(": anchor ") != std::string::npos) {
            EXPECT_GT(i, Pinned) << Lines[i];
            Anchors.push_back(Lines[i]);
        }
    const std::string Gliding = "Pawn 1 at " + std::to_string(PinAt + 1) + ": anchor ";
    ASSERT_FALSE(Anchors.empty()) << Run.out;
    EXPECT_EQ(Anchors.front().substr(0, Gliding.size()), Gliding) << Run.out;
    EXPECT_EQ(Anchors.front().find(": anchor 0.0 "), std::string::npos) << Run.out;
    EXPECT_LE(Anchors.size(), 17u) << Run.out;
    const std::string& Last = Anchors.back();
    EXPECT_EQ(Last.substr(Last.find(':')), ": anchor 0.0 from master 0") << Run.out;
    EXPECT_LE(CouplingRetraceOf(Last), PinAt + 30) << Run.out;
    ASSERT_EQ(Frames.size(), size_t(kPinRunFrames - PinAt + 1));
    for (size_t i = 0; i < Frames.size(); ++i) ASSERT_FALSE(Frames[i].empty()) << "retrace " << PinAt + i;
}

// Two runs of the pin print the same and show the same frames from the press to their end.
TEST(PinCouplingMatchRun, ThePinRunRepeats) {
    SKIP_UNLESS_RUNS_REPEAT();
    const fs::path Dir = ScriptFolder("script.txt", PinScript());
    ASSERT_FALSE(Dir.empty());
    ProgramRun Runs[2];
    std::vector<std::string> Frames[2];
    for (int r = 0; r < 2; ++r) {
        Runs[r] = RunScript(Dir, kPinRunFrames, PinPictures(), std::to_string(r));
        for (unsigned Retrace = kPinActionAt; Retrace <= kPinRunFrames; ++Retrace)
            Frames[r].push_back(PngFrame(Dir / "shots" / std::to_string(r), Retrace));
    }
    fs::remove_all(Dir);
    ASSERT_EQ(Runs[0].status, 0) << Runs[0].out;
    ASSERT_EQ(Runs[1].status, 0) << Runs[1].out;
    EXPECT_NE(Runs[0].out.find("state Pinned, target 0, master 0"), std::string::npos) << Runs[0].out;
    EXPECT_EQ(Runs[1].out, Runs[0].out);
    for (size_t i = 0; i < Frames[0].size(); ++i) {
        ASSERT_FALSE(Frames[0][i].empty()) << "retrace " << kPinActionAt + i;
        EXPECT_TRUE(Frames[1][i] == Frames[0][i]) << "the runs show retrace " << kPinActionAt + i << " differently";
    }
}

// Walk-up and kick; back on his feet, wrestler 1 walks away from the fallen wrestler 2 for 28 frames,
// to about 300 units, and presses ACTION at frame 710 (after the loading screen's frames) while wrestler 2
// still lies there: no pin, no master, no anchor line, and wrestler 2 stays on the ground.
constexpr int kWalkAwayActionAt = 710 + kLoadingScreenFrames;

std::string WalkAwayScript() {
    std::ostringstream s;
    const int match = kLoadingScreenFrames;
    s << WalkUpAndKickScript() << 630 + match << " remote 0 connect nunchuk\n"
      << 640 + match << " remote 0 stick " << SinglesWalkStick(true) << "\n"
      << 668 + match << " remote 0 stick 0 0\n" << 690 + match << " remote 0 connect classic\n"
      << kWalkAwayActionAt << " remote 0 classic a\n" << kWalkAwayActionAt + 4 << " remote 0 classic\n";
    return s.str();
}

constexpr int kWalkAwayRunFrames = 780 + kLoadingScreenFrames;

TEST(PinCouplingMatchRun, ActionAbout300UnitsFromTheGroundedWrestlerPinsNobody) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const fs::path Dir = ScriptFolder("script.txt", WalkAwayScript());
    ASSERT_FALSE(Dir.empty());
    const ProgramRun Run = RunScript(Dir, kWalkAwayRunFrames);
    fs::remove_all(Dir);
    ASSERT_EQ(Run.status, 0) << Run.out;
    const std::vector<std::string> Lines = PawnTraceLines(Run.out);
    const size_t Grounded = FindPawnLine(Lines, 0, "Pawn 1 at ", "state Grounded, target 0, master -1");
    const size_t Walk = FindPawnLine(Lines, 0, "Pawn 0 at ", "state Walk, target 1, master -1");
    const size_t Away = FindPawnLine(Lines, FindPawnLine(Lines, Walk + 1, "Pawn 0 at ", "state Walk,") + 1, "Pawn 0 at ",
                                 "state Idle, target 1, master -1");
    ASSERT_LT(Grounded, Lines.size()) << Run.out;
    ASSERT_LT(Away, Lines.size()) << Run.out;
    float GroundX = 0.0f, GroundZ = 0.0f, AwayX = 0.0f, AwayZ = 0.0f;
    ASSERT_TRUE(FloorAt(Lines[Grounded], &GroundX, &GroundZ)) << Lines[Grounded];
    ASSERT_TRUE(FloorAt(Lines[Away], &AwayX, &AwayZ)) << Lines[Away];
    EXPECT_NEAR(std::hypot(AwayX - GroundX, AwayZ - GroundZ), kWalkAwayTo, 20.0f) << Run.out;
    ASSERT_LT(CouplingRetraceOf(Lines[Away]), unsigned(kWalkAwayActionAt)) << Run.out;
    // The press reaches wrestler 1's machine (he changes state after it), but not into a pin.
    const size_t Pressed = FindPawnLine(Lines, Away + 1, "Pawn 0 at ", "state ");
    ASSERT_LT(Pressed, Lines.size()) << Run.out;
    EXPECT_GT(CouplingRetraceOf(Lines[Pressed]), unsigned(kWalkAwayActionAt)) << Run.out;
    for (const std::string& Line : Lines) {
        EXPECT_EQ(Line.find("state Pin"), std::string::npos) << Line;
        EXPECT_EQ(Line.find(": anchor "), std::string::npos) << Line;
        if (Line.find(": state ") != std::string::npos) {
            EXPECT_NE(Line.find("master -1"), std::string::npos) << Line;
        }
    }
    // Wrestler 2 lies there to the end of the run.
    EXPECT_EQ(FindPawnLine(Lines, Grounded + 1, "Pawn 1 at ", "state "), Lines.size()) << Run.out;
}

// Two runs of the walk-away and ACTION print the same.
TEST(PinCouplingMatchRun, TheWalkAwayRunRepeats) {
    SKIP_UNLESS_RUNS_REPEAT();
    const fs::path Dir = ScriptFolder("script.txt", WalkAwayScript());
    ASSERT_FALSE(Dir.empty());
    const ProgramRun Runs[2] = {RunScript(Dir, kWalkAwayRunFrames), RunScript(Dir, kWalkAwayRunFrames)};
    fs::remove_all(Dir);
    ASSERT_EQ(Runs[0].status, 0) << Runs[0].out;
    EXPECT_NE(Runs[0].out.find("state Walk, target 1"), std::string::npos) << Runs[0].out;
    EXPECT_EQ(Runs[1].out, Runs[0].out);
}

}  // namespace

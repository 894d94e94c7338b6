// The sample machine's knock-down and pin, in the test process: the machine compiled from the sample
// data (data/animfsm/base.yaml), two wrestlers locked on to each other, the kick's attack trigger
// floors the second, whose grounded state lasts until its timer stands him up; ACTION beside the
// grounded wrestler pins him and couples the two, ACTION too far away or beside a standing wrestler
// does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/FrameSeconds.h"

namespace {

std::string SampleMachine() {
    std::ifstream in(std::string(TORVANE_SOURCE_ROOT) + "/data/animfsm/base.yaml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pose the orientation trigger reads: a wrestler lying on the ground (reaction state 10) has his
// head as low as his feet, any other stands with his head 170 units above them.
FMatrix PosedBone(AGamePawn* Pawn, const FName& Bone) {
    FMatrix M = PawnModelBoneMatrix(Pawn, Bone);
    const bool Lying = Pawn->CurrentReactionState == 10;
    if (Bone == FName("head") && !Lying) M.element[7] += 170.0f;
    return M;
}

class PinMatchTest : public AnimFSMTest {
protected:
    void SetUp() override {
        AnimFSMTest::SetUp();
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;
        GetGamePhysicsWorldSingleton().Reset();
        PawnBoneMatrix = PosedBone;
        ASSERT_NE(Load(SampleMachine()), nullptr);
        m_First = Pawn(0);
        m_Second = Pawn(1);
        for (int i = 0; i < 2; ++i) {
            AGamePawn* P = i == 0 ? m_First : m_Second;
            GiveMovementDefaults(*P);
            m_Meshes[i].SkeletalMesh = &m_Models[i];
            P->Mesh = &m_Meshes[i];
            g_Pawns[i] = P;
            // The body zones a wrestler's start gives him: head, back, front, and his side twice.
            P->BZD_RegistrationPoint_1 = FVector(0.0f, 0.0f, -110.0f);
            P->BZD_RegistrationPoint_2 = FVector(-70.0f, 0.0f, 0.0f);
            P->BZD_RegistrationPoint_3 = FVector(70.0f, 0.0f, 0.0f);
            P->BZD_RegistrationPoint_4 = P->BZD_RegistrationPoint_5 = FVector(0.0f, 0.0f, 120.0f);
            GetGamePhysicsWorldSingleton().RegisterGamePawn(P);
        }
        // Lock-on: each wrestler targets the other. The second lies along X at the origin; the first
        // stands beside him, nearest his side zone.
        m_First->TargetPawn = m_Second;
        m_Second->TargetPawn = m_First;
        m_Second->Location = FVector(0.0f, 100.0f, 0.0f);
        m_First->Location = FVector(0.0f, 100.0f, 100.0f);
    }
    void TearDown() override {
        for (AGamePawn* P : {m_First, m_Second}) {
            P->PuppetSlavesList.Empty();
            P->Mesh = nullptr;
        }
        for (AGamePawn*& P : g_Pawns) P = nullptr;
        PawnBoneMatrix = PawnModelBoneMatrix;
        GetGamePhysicsWorldSingleton().Reset();
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        AnimFSMTest::TearDown();
        // The file layer's status task goes with this test's task list.
        FileExit();
    }

    void Frames(int Count) {
        for (int i = 0; i < Count; ++i)
            for (AGamePawn* P : {m_First, m_Second}) P->AnimFSM->Tick(kFrameSeconds);
    }
    // A human's button press as the pawn's input hands it to its machine; the press counts after the
    // human delay of a few frames.
    void Press(AGamePawn* P, uint8_t Button) {
        UZQ_AnimFSMButtonTrigger Pressed;
        Pressed.nTriggerType = 1;
        Pressed.Button = Button;
        P->AnimFSM->ProcessTrigger(&Pressed, -1.0f, P);
        Frames(5);
    }
    // What the kick's hit volume sends the wrestler it lands on, and his fall to the ground.
    void FloorSecond() {
        m_Second->AnimFSM->ProcessTriggerName(FName("KNOCKDOWN_KICK_HIGH"), -1.0f, m_Second);
        Frames(1);
        ASSERT_EQ(StateOf(m_Second), "KnockedDown");
        m_Second->AnimFSM->ProcessTriggerName(FName("AnimationFinishedTrigger"), -1.0f, m_Second);
        Frames(1);
        ASSERT_EQ(StateOf(m_Second), "Grounded");
    }

    int32_t m_Players = 0;
    AGamePawn* m_First = nullptr;
    AGamePawn* m_Second = nullptr;
    USkeletalMesh m_Models[2];
    USkeletalMeshComponent m_Meshes[2];
};

TEST_F(PinMatchTest, KickStartsTheKickAndItsKnockDownFloorsTheVictimUntilHisTimerStandsHimUp) {
    Frames(1);
    Press(m_First, 1);
    EXPECT_EQ(StateOf(m_First), "Kick");
    FloorSecond();
    EXPECT_EQ(m_Second->CurrentReactionState, 10);
    Frames(270);
    EXPECT_EQ(StateOf(m_Second), "Grounded");
    Frames(40);
    EXPECT_EQ(StateOf(m_Second), "GetUp");
    m_Second->AnimFSM->ProcessTriggerName(FName("AnimationFinishedTrigger"), -1.0f, m_Second);
    Frames(1);
    EXPECT_EQ(StateOf(m_Second), "Idle");
}

TEST_F(PinMatchTest, ActionBesideTheGroundedWrestlerPinsAndCouplesTheTwo) {
    Frames(1);
    FloorSecond();
    Press(m_First, 3);
    EXPECT_EQ(StateOf(m_First), "Pin");
    EXPECT_EQ(StateOf(m_Second), "Pinned");
    EXPECT_EQ(m_Second->OwningPuppetMaster, m_First);
    ASSERT_EQ(m_First->PuppetSlavesList.Num(), 1);
    EXPECT_EQ(m_First->PuppetSlavesList(0), m_Second);
    // After the pinning wrestler's frame the pinned one's anchor lies on his.
    m_First->TickPuppetMaster(kFrameSeconds);
    const FVector Slave = m_Second->GetPuppetAnchor(m_First->Rotation);
    const FVector Master = m_First->GetPuppetAnchor(m_First->Rotation);
    EXPECT_NEAR(Slave.x, Master.x, 0.002f);
    EXPECT_NEAR(Slave.y, Master.y, 0.002f);
    EXPECT_NEAR(Slave.z, Master.z, 0.002f);
}

// How the pin ends: the pin mini-game's triggers as its buff sends them.
struct PinEndCase {
    const char* trigger;
    bool toBoth;  // the count of three goes to both wrestlers, a kick-out or rope break to the pinned one
    const char* firstState;
    const char* secondState;
};

class PinEndTest : public PinMatchTest, public testing::WithParamInterface<PinEndCase> {};

void PrintTo(const PinEndCase& c, std::ostream* os) { *os << c.trigger; }
std::string PinEndCaseName(const testing::TestParamInfo<PinEndCase>& info) { return info.param.trigger; }

TEST_P(PinEndTest, ThePinMiniGamesTriggersEndThePin) {
    const PinEndCase& c = GetParam();
    Frames(1);
    FloorSecond();
    Press(m_First, 3);
    ASSERT_EQ(StateOf(m_First), "Pin");
    m_Second->AnimFSM->ProcessTriggerName(FName(c.trigger), -1.0f, m_Second);
    if (c.toBoth) m_First->AnimFSM->ProcessTriggerName(FName(c.trigger), -1.0f, m_First);
    Frames(1);
    EXPECT_EQ(StateOf(m_First), c.firstState) << c.trigger;
    EXPECT_EQ(StateOf(m_Second), c.secondState) << c.trigger;
}

INSTANTIATE_TEST_SUITE_P(Sample, PinEndTest,
                         testing::Values(PinEndCase{"PinMiniGameLost", true, "VictoryWait", "Dejected"},
                                         PinEndCase{"PinMiniGameWon", false, "Pin", "GetUp"},
                                         PinEndCase{"PinRopeBreak", true, "Idle", "GetUp"}),
                         PinEndCaseName);

TEST_F(PinMatchTest, AfterAKickOutThePinningWrestlerLetsGoOnceTheCountsTimeHasRunOut) {
    Frames(1);
    FloorSecond();
    Press(m_First, 3);
    m_Second->AnimFSM->ProcessTriggerName(FName("PinMiniGameWon"), -1.0f, m_Second);
    // The pin's count lasts 210 ticks; he holds on a little longer.
    Frames(220);
    EXPECT_EQ(StateOf(m_First), "Pin");
    Frames(30);
    EXPECT_EQ(StateOf(m_First), "Idle");
}

struct NoPinCase {
    const char* what;
    FVector first;  // where the first wrestler stands
    bool floored;   // whether the second lies on the ground
    const char* secondState;
};

class PinRefusedTest : public PinMatchTest, public testing::WithParamInterface<NoPinCase> {};

void PrintTo(const NoPinCase& c, std::ostream* os) { *os << c.what; }
std::string NoPinCaseName(const testing::TestParamInfo<NoPinCase>& info) {
    static const char* const kNames[] = {"FarAway", "BesideAStandingWrestler", "AtHisFeet"};
    return kNames[info.index];
}

TEST_P(PinRefusedTest, ActionStartsNoPin) {
    const NoPinCase& c = GetParam();
    Frames(1);
    if (c.floored) FloorSecond();
    m_First->Location = c.first;
    Press(m_First, 3);
    EXPECT_NE(StateOf(m_First), "Pin") << c.what;
    EXPECT_EQ(StateOf(m_Second), c.secondState) << c.what;
    EXPECT_EQ(m_Second->OwningPuppetMaster, nullptr) << c.what;
    EXPECT_EQ(m_First->bIsPuppetMaster, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sample, PinRefusedTest,
    testing::Values(NoPinCase{"300 units away", FVector(0.0f, 100.0f, 300.0f), true, "Grounded"},
                    NoPinCase{"beside a standing wrestler", FVector(0.0f, 100.0f, 100.0f), false, "Idle"},
                    NoPinCase{"at his feet, not his side", FVector(100.0f, 100.0f, 0.0f), true, "Grounded"}),
    NoPinCaseName);

// ---- the torvane program ----

namespace fs = std::filesystem;

// The selector sets up "Standard" with two human wrestlers (wrestler 5 on controller "1", wrestler 9
// on controller "2", the first arena); once the match runs, the first remote carries a classic
// controller: KICK (X) at frame 560, ACTION (A) at frame 640.
std::string PinMatchScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    const int match = kLoadingScreenFrames;
    s << 400 + match << " remote 0 connect classic\n"
      << 560 + match << " remote 0 classic x\n" << 564 + match << " remote 0 classic\n"
      << 640 + match << " remote 0 classic a\n" << 644 + match << " remote 0 classic\n";
    return s.str();
}

// The retrace whose picture shows the kick under way, 40 frames after KICK.
constexpr int kKickShown = 600 + kLoadingScreenFrames;

// Runs the script `dir` holds as "pin.txt" for 700 frames (and the loading screen's) with the trace, writing into `shots` the
// picture of kKickShown; its bytes go to `kicking`.
ProgramRun RunLockOnKickAndAction(const fs::path& dir, const fs::path& shots, std::string* kicking) {
    fs::create_directory(shots);
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(700 + kLoadingScreenFrames) +
                                      " --input " + (dir / "pin.txt").string() +
                                      ScreenshotArgs(shots.string(), std::to_string(kKickShown)));
    *kicking = PngFrame(shots, kKickShown);
    return run;
}

TEST(PinMatchRun, TheWrestlersLockOnAtOnceAndKickAndActionRun) {
    const fs::path dir = ScriptFolder("pin.txt", PinMatchScript());
    ASSERT_FALSE(dir.empty());
    std::string kicking;
    const ProgramRun run = RunLockOnKickAndAction(dir, dir / "0", &kicking);
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = PawnTraceLines(run.out);
    ASSERT_GE(lines.size(), 4u) << run.out;
    // From the match's first frame each wrestler targets the other, and nobody leads a paired move.
    EXPECT_EQ(lines[0].rfind("Pawn 0 at ", 0), 0u);
    EXPECT_NE(lines[0].find("state Idle, target 1, master -1"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("Pawn 1 at ", 0), 0u);
    EXPECT_NE(lines[1].find("state Idle, target 0, master -1"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[0].substr(0, lines[0].find(':')).substr(10), lines[1].substr(0, lines[1].find(':')).substr(10));
    // KICK kicks and the kick's end stands him again; ACTION beside a standing opponent pins nobody.
    EXPECT_NE(lines[2].find("Pawn 0 at "), std::string::npos);
    EXPECT_NE(lines[2].find("state Kick, target 1, master -1"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("state Idle, target 1, master -1"), std::string::npos) << lines[3];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("state Pin"), std::string::npos) << line;
        EXPECT_NE(line.find("master -1"), std::string::npos) << line;
    }
    ASSERT_FALSE(kicking.empty());
}

TEST(PinMatchRun, TheLockOnKickAndActionRunTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const fs::path dir = ScriptFolder("pin.txt", PinMatchScript());
    ASSERT_FALSE(dir.empty());
    ProgramRun runs[2];
    std::string kicking[2];
    for (int r = 0; r < 2; ++r) runs[r] = RunLockOnKickAndAction(dir, dir / std::to_string(r), &kicking[r]);
    fs::remove_all(dir);
    ASSERT_EQ(runs[0].status, 0) << runs[0].out;
    ASSERT_FALSE(kicking[0].empty());
    EXPECT_EQ(runs[1].out, runs[0].out);
    EXPECT_EQ(kicking[1], kicking[0]);
}

// The walk-up and kick (see WalkUpAndKick), then ACTION (A) 200 frames after the match's start, once
// wrestler 2 lies on the ground, pins him.
// The post-match boards come up this many frames after the match's loading screen has begun.
constexpr int kPinBoardsShown = 1444;

void WalkKickPin(std::ostringstream& s, int start, bool leaveStats = true) {
    WalkUpAndKick(s, start);
    const int at = start - 100 + kLoadingScreenFrames;
    s << at + 700 << " remote 0 classic a\n" << at + 704 << " remote 0 classic\n";
    // Both wrestlers are human: both boards are confirmed, then "Exit".
    if (leaveStats) PostMatchExit(s, at + kPinBoardsShown, true, true, true, true);
}

// The match played once per start frame; wrestler 2 does not shake, so the count of three ends each.
std::string WalkKickPinScript(std::initializer_list<int> starts = {100}, bool leaveStats = true) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    for (const int start : starts) WalkKickPin(s, start, leaveStats);
    return s.str();
}

// What each level of a run printed, from the flow's entry into the level to the selector's return; the
// retraces of the pawn lines are left out and so are the heap monitor's "Used memory size" lines, which
// print changes since the last print.
std::vector<std::string> Matches(const std::string& out) {
    std::vector<std::string> matches;
    std::istringstream in(out);
    std::string* now = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line == "Flow MainFlow level 0: 20 -> 22") now = &matches.emplace_back();
        if (now == nullptr || line.rfind("Used memory size updated", 0) == 0) continue;
        // Where the chairs start is drawn from the game's random numbers, which run on from one match
        // into the next.
        if (line.rfind("Weapon ", 0) == 0 && line.find(": spawned ") != std::string::npos) continue;
        // The heap's figures inside the level follow how those chairs fall to the slots; the level's
        // start and exit figures, checked below, do not.
        const bool levelEdge = line.find("LevelFlow: Start: ") != std::string::npos ||
                               line.find("LevelFlow: Exit Level: ") != std::string::npos;
        if (!levelEdge && (line.find("Heap ") != std::string::npos || line.rfind("Total Size = ", 0) == 0)) continue;
        // A trace line may follow a message printed without its line end.
        if (const size_t pawn = line.find("Pawn "); pawn != std::string::npos) {
            const size_t at = line.find(" at ", pawn), colon = line.find(':', pawn);
            if (at != std::string::npos && colon != std::string::npos && at < colon) line.erase(at + 4, colon - at - 4);
        }
        // Which celebration the winner goes into is drawn from the same random numbers.
        for (const char* celebration : {"state CelebrateBig,", "state CelebrateExhausted,", "state CelebrateOnKnees,"})
            if (const size_t c = line.find(celebration); c != std::string::npos)
                line.replace(c, std::strlen(celebration), "state <a celebration>,");
        *now += line + "\n";
        if (line == "Flow PS2DebugMenu level 1: 0 -> 1") now = nullptr;
    }
    return matches;
}

// The pictures a walk-up, kick and pin run writes, named before the run: for each match, one while the
// pin holds, kPinShown frames after the ACTION that starts it, and one while the pinning wrestler
// celebrates, kCelebrationShown frames after that ACTION. The test sees in the trace that both moments
// are what it takes them for.
constexpr int kPinShown = 20, kCelebrationShown = 600;

// The retrace of the ACTION that pins in the match answered at `start`.
int PinActionAt(int start) { return start - 100 + kLoadingScreenFrames + 700; }

// Where the trace shows a wrestler's state line `at` still standing at `retrace`: printed at or before
// it, and the wrestler's next line (if any) printed after it.
bool HoldsAt(const std::vector<std::string>& lines, size_t at, int retrace) {
    if (at >= lines.size() || PawnLineFrame(lines[at]) > retrace) return false;
    const std::string head = lines[at].substr(0, lines[at].find(" at ") + 4);
    const size_t next = FindPawnLine(lines, at + 1, head, "state ");
    return next == lines.size() || PawnLineFrame(lines[next]) > retrace;
}

// The pictures the walk-up, kick and pin of the matches answered at `starts` name.
std::string PinMatchPictures(std::initializer_list<int> starts) {
    std::string list;
    for (const int start : starts)
        for (const int after : {kPinShown, kCelebrationShown})
            list += (list.empty() ? "" : ",") + std::to_string(PinActionAt(start) + after);
    return list;
}

// Where the second match's selector is answered: a few frames after it is back from the first.
constexpr int kSecondPinStart = 1470 + kPostMatchExitFrames + kLoadingScreenFrames;

TEST(PinMatchRun, TheFirstWrestlerWalksUpKicksHisOpponentDownAndWinsByPinTwice) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    // The second selector is answered a few frames after it is back; the run stops once the second match
    // has handed back to the selector.
    const fs::path dir = ScriptFolder("pin.txt", WalkKickPinScript({100, kSecondPinStart}));
    ASSERT_FALSE(dir.empty());
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-flows --trace-pawns --frames " +
                                      std::to_string(2840 + 2 * kPostMatchExitFrames + 2 * kLoadingScreenFrames) + " --input " +
                                      (dir / "pin.txt").string() +
                                      ScreenshotArgs(dir.string(), PinMatchPictures({100, kSecondPinStart})));
    std::map<int, std::string> pictures;
    for (const int start : {100, kSecondPinStart})
        for (const int after : {kPinShown, kCelebrationShown})
            pictures[PinActionAt(start) + after] = PngFrame(dir, unsigned(PinActionAt(start) + after));
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = PawnTraceLines(run.out);
    size_t from = 0;
    for (const int start : {100, kSecondPinStart}) {
        SCOPED_TRACE("match answered at " + std::to_string(start));
        const size_t walk = FindPawnLine(lines, from, "Pawn 0 at ", "state Walk, target 1, master -1");
        const size_t down = FindPawnLine(lines, walk, "Pawn 1 at ", "state KnockedDown, target 0, master -1");
        const size_t grounded = FindPawnLine(lines, down, "Pawn 1 at ", "state Grounded, target 0, master -1");
        const size_t pin = FindPawnLine(lines, grounded, "Pawn 0 at ", "state Pin, target 1, master -1");
        const size_t pinned = FindPawnLine(lines, pin, "Pawn 1 at ", "state Pinned, target 0, master 0");
        ASSERT_LT(walk, lines.size()) << run.out;
        ASSERT_LT(down, lines.size()) << run.out;
        ASSERT_LT(grounded, lines.size()) << run.out;
        ASSERT_LT(pin, lines.size()) << run.out;
        ASSERT_LT(pinned, lines.size()) << run.out;
        // The kick lands after the walk, the pin couples the two in the frame ACTION reaches the machine.
        const size_t kick = FindPawnLine(lines, walk, "Pawn 0 at ", "state Kick,");
        ASSERT_LT(kick, down) << run.out;
        EXPECT_EQ(FindPawnLine(lines, kick + 1, "Pawn ", ": state "), down) << run.out;
        EXPECT_EQ(pinned, pin + 1);
        EXPECT_EQ(PawnLineFrame(lines[pin]), PawnLineFrame(lines[pinned]));
        // Nobody shakes: the count runs out once, the pinning wrestler wins and the victory plays.
        const size_t victory = FindPawnLine(lines, pinned, "Pawn 0 at ", "state VictoryWait, target 1, master -1");
        ASSERT_LT(victory, lines.size()) << run.out;
        EXPECT_NE(FindPawnLine(lines, victory, "Pawn 1 at ", "state Dejected, target 0"), lines.size()) << run.out;
        // Each match's winner goes into one of the celebrations, drawn anew.
        size_t celebrate = lines.size();
        for (const char* celebration : {"state CelebrateBig, target 1", "state CelebrateExhausted, target 1",
                                        "state CelebrateOnKnees, target 1"})
            celebrate = std::min(celebrate, FindPawnLine(lines, victory, "Pawn 0 at ", celebration));
        ASSERT_LT(celebrate, lines.size()) << run.out;
        // The frames shown at the pin and at the celebration.
        const int pinShown = PinActionAt(start) + kPinShown, celebrationShown = PinActionAt(start) + kCelebrationShown;
        ASSERT_TRUE(HoldsAt(lines, pin, pinShown)) << lines[pin] << ", shown at " << pinShown;
        ASSERT_TRUE(HoldsAt(lines, celebrate, celebrationShown)) << lines[celebrate] << ", shown at " << celebrationShown;
        for (const int retrace : {pinShown, celebrationShown})
            EXPECT_FALSE(pictures[retrace].empty()) << retrace;
        from = celebrate;
    }

    // Each match, in order: the pin's count, the pin kill, the victory's scene events, the level's end
    // with the heap as the level found it, and the flows back to the selector.
    const std::vector<std::string> matches = Matches(run.out);
    ASSERT_EQ(matches.size(), 2u) << run.out;
    for (const std::string& match : matches) {
        size_t at = 0;
        for (const char* line : {"Heap LevelFlow: Start: ", "Setting AttemptedKiller pointer.",
                                 "Unknown Scene Event (SFX_UI_MatchEnd)!", "_+_+_+_ UGameMatchManager::AttemptKillPin\n",
                                 "Unknown Scene Event (PLAY_WINTYPEPIN)!\n",
                                 "Unknown Scene Event (Trigger_Vicotry_Fade_Out)!\n",
                                 "Unknown Scene Event (TB_Win_02_Cinema_LeftPlay)!\n",
                                 "Unknown Scene Event (TB_Win_02_Cinema_Play)!\n", "Heap LevelFlow: Exit Level: ",
                                 "Flow MainFlow level 0: 22 -> 15\nFlow MainFlow level 0: 15 -> 16\n"
                                 "Flow PS2DebugMenu level 1: 0 -> 1\n"}) {
            const size_t next = match.find(line, at);
            ASSERT_NE(next, std::string::npos) << line << "\n" << match;
            at = next;
        }
        // The count ran once: one pin buff, one attempt to end the match.
        const size_t killer = match.find("Setting AttemptedKiller pointer.");
        EXPECT_EQ(match.find("Setting AttemptedKiller pointer.", killer + 1), std::string::npos) << match;
        for (const char* heap : {"Heap LevelFlow: ", "Extra Heap LevelFlow: "}) {
            const size_t start = match.find(std::string(heap) + "Start: ");
            const size_t exit = match.find(std::string(heap) + "Exit Level: ");
            ASSERT_NE(start, std::string::npos);
            ASSERT_NE(exit, std::string::npos);
            const std::string before = match.substr(match.find(": ", start + std::strlen(heap)) + 2,
                                                    match.find('\n', start) - match.find(": ", start + std::strlen(heap)) - 2);
            const std::string after = match.substr(match.find(": ", exit + std::strlen(heap)) + 2,
                                                   match.find('\n', exit) - match.find(": ", exit + std::strlen(heap)) - 2);
            EXPECT_EQ(after, before) << heap;
        }
    }
    // Nothing of the first match is left to change the second: both print the same, heap figures and
    // wrestlers' positions included.
    EXPECT_EQ(matches[1], matches[0]);
    for (const char* line : {"Pin_Cinema_LeftSkip", "TB_Win_02_CinemaSkip", "Winner not found!", "Assertion Failure"})
        EXPECT_EQ(run.out.find(line), std::string::npos) << line;
}

// The repository's ready-made match script (the README's) is this walk-up, kick and pin, comments aside.
const std::string kSampleMatchScript = std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/match.txt";

TEST(SampleMatchScript, IsTheWalkUpKickAndPinOfOneMatch) {
    std::istringstream in(Bytes(kSampleMatchScript));
    std::string commands;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') commands += line + "\n";
    EXPECT_EQ(commands, WalkKickPinScript({100}));
}

// Two runs of one match's walk-up, kick and pin (the repository's sample script), up to the
// celebration's picture, print the same and show the same at the pin and at the celebration.
TEST(PinMatchRun, TheWalkUpKickAndPinWinRunTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const fs::path dir = ScriptFolder("match.txt", Bytes(kSampleMatchScript));
    ASSERT_FALSE(dir.empty());
    const int frames = PinActionAt(100) + kCelebrationShown;
    ProgramRun runs[2];
    std::vector<std::string> shown[2];
    for (int r = 0; r < 2; ++r) {
        const fs::path shots = dir / std::to_string(r);
        fs::create_directory(shots);
        runs[r] = RunCommand(TorvaneCommand() + " --trace-flows --trace-pawns --frames " + std::to_string(frames) +
                             " --input " + (dir / "match.txt").string() + ScreenshotArgs(shots.string(), PinMatchPictures({100})));
        for (const int after : {kPinShown, kCelebrationShown})
            shown[r].push_back(PngFrame(shots, unsigned(PinActionAt(100) + after)));
    }
    fs::remove_all(dir);
    ASSERT_EQ(runs[0].status, 0) << runs[0].out;
    EXPECT_FALSE(CelebrationIn(runs[0].out, "Pawn 0 at ").empty()) << runs[0].out;
    for (const std::string& picture : shown[0]) ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(runs[1].out == runs[0].out);
    EXPECT_TRUE(shown[1] == shown[0]);
}

// The same match, but wrestler 2's player shakes: the second remote (controller "2") with its nunchuk
// plugged in as he is pinned, moves its stick from side to side every four frames while he lies pinned,
// until he has kicked out.
std::string KickOutScript() {
    std::ostringstream s;
    const int match = kLoadingScreenFrames;
    s << WalkKickPinScript({100}, false) << 706 + match << " remote 1 connect nunchuk\n";
    for (int frame = 712 + match, side = 1; frame < 764 + match; frame += 4, side = -side)
        s << frame << " remote 1 stick " << side << " 0\n";
    s << 764 + match << " remote 1 stick 0 0\n";
    return s.str();
}

TEST(PinMatchRun, AWrestlerWhoShakesWhilePinnedKicksOutAndTheMatchGoesOn) {
    const fs::path dir = ScriptFolder("kickout.txt", KickOutScript());
    ASSERT_FALSE(dir.empty());
    const ProgramRun run =
        RunCommand(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(960 + kLoadingScreenFrames) + " --input " +
                   (dir / "kickout.txt").string());
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = PawnTraceLines(run.out);
    const size_t pinned = FindPawnLine(lines, 0, "Pawn 1 at ", "state Pinned, target 0, master 0");
    ASSERT_LT(pinned, lines.size()) << run.out;
    // The pin's won trigger stands the pinned wrestler up before the count ends; the pinning wrestler
    // holds on while it would have run, then both are free again.
    const size_t kickOut = FindPawnLine(lines, pinned, "Pawn 1 at ", "state GetUp, target 0");
    ASSERT_LT(kickOut, lines.size()) << run.out;
    EXPECT_LT(PawnLineFrame(lines[kickOut]), PawnLineFrame(lines[pinned]) + 200) << run.out;
    for (size_t i = pinned + 1; i < kickOut; ++i) EXPECT_EQ(lines[i].rfind("Pawn 0 ", 0), std::string::npos) << lines[i];
    // Standing up frees him from the pin at once: the two do not drag each other about the ring.
    const size_t freed = FindPawnLine(lines, kickOut, "Pawn 1 at ", "master -1");
    ASSERT_LT(freed, lines.size()) << run.out;
    EXPECT_LT(PawnLineFrame(lines[freed]), PawnLineFrame(lines[kickOut]) + 10) << run.out;
    const size_t free0 = FindPawnLine(lines, kickOut, "Pawn 0 at ", "state Idle, target 1, master -1");
    const size_t free1 = FindPawnLine(lines, kickOut, "Pawn 1 at ", "state Idle, target 0, master -1");
    ASSERT_LT(free0, lines.size()) << run.out;
    ASSERT_LT(free1, lines.size()) << run.out;
    float pinX = 0, pinZ = 0, freeX = 0, freeZ = 0, y = 0;
    const size_t pin = FindPawnLine(lines, 0, "Pawn 0 at ", "state Pin,");
    ASSERT_LT(pin, lines.size()) << run.out;
    ASSERT_EQ(std::sscanf(lines[pin].c_str() + lines[pin].find("location "), "location %f %f %f", &pinX, &y, &pinZ), 3);
    ASSERT_EQ(std::sscanf(lines[free0].c_str() + lines[free0].find("location "), "location %f %f %f", &freeX, &y, &freeZ),
              3);
    EXPECT_LT(std::hypot(freeX - pinX, freeZ - pinZ), 100.0f) << run.out;
    // The one pin buff, no pin kill: the match goes on.
    EXPECT_NE(run.out.find("Setting AttemptedKiller pointer."), std::string::npos);
    for (const char* line : {"AttemptKillPin", "VictoryWait", "Dejected", "SFX_UI_MatchEnd", "PLAY_WINTYPEPIN",
                             "Heap LevelFlow: Exit Level", "Assertion Failure"})
        EXPECT_EQ(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

}  // namespace

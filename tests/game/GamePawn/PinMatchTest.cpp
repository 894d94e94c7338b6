// The sample machine's knock-down and pin, in the test process: the machine compiled from the sample
// data (data/animfsm/base.yaml), two wrestlers locked on to each other, the kick's attack trigger
// floors the second, whose grounded state lasts until its timer stands him up; ACTION beside the
// grounded wrestler pins him and couples the two, ACTION too far away or beside a standing wrestler
// does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/AnimFSM/AnimFSMSpatialStandIns.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string SampleMachine() {
    std::ifstream in(std::string(TORVANE_SOURCE_ROOT) + "/data/animfsm/base.yaml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pose the orientation trigger reads: a wrestler lying on the ground (reaction state 10) has his
// head as low as his feet, any other stands with his head 170 units above them.
FMatrix PosedBone(AGamePawn* Pawn, const FName& Bone) {
    FMatrix M = AnimFSMModelBoneMatrix(Pawn, Bone);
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
        AnimFSMBoneMatrix = PosedBone;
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
        AnimFSMBoneMatrix = AnimFSMModelBoneMatrix;
        GetGamePhysicsWorldSingleton().Reset();
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        AnimFSMTest::TearDown();
        // The file layer's status task goes with this test's task list.
        FileExit();
    }

    void Frames(int Count) {
        for (int i = 0; i < Count; ++i)
            for (AGamePawn* P : {m_First, m_Second}) P->AnimFSM->Tick(kFrame);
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
    m_First->TickPuppetMaster(kFrame);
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
    int frame = 100;
    for (int rows : {0, 4, 0, 0, 0, 8, 1, 1, 0, 0}) {
        for (int i = 0; i <= rows; ++i) {
            s << frame << " remote 0 hold " << (i < rows ? "down" : "a") << "\n" << frame + 2 << " remote 0 hold\n";
            frame += 8;
        }
        frame += 6;
    }
    s << "400 remote 0 connect classic\n"
      << "560 remote 0 classic x\n564 remote 0 classic\n"
      << "640 remote 0 classic a\n644 remote 0 classic\n";
    return s.str();
}

TEST(PinMatchRun, TheWrestlersLockOnAtOnceAndKickAndActionRunTheSameEveryRun) {
    char pattern[] = "/tmp/torvane-pinmatch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "pin.txt") << PinMatchScript();
    ProgramRun runs[2];
    for (int r = 0; r < 2; ++r) {
        const fs::path shots = dir / std::to_string(r);
        fs::create_directory(shots);
        runs[r] = RunCommand(std::string(TORVANE_BIN) + " --trace-pawns --frames 700 --input " +
                             (dir / "pin.txt").string() + " --screenshot-dir " + shots.string());
    }
    const std::string kicking[2] = {Bytes(dir / "0" / "frame_000600.png"), Bytes(dir / "1" / "frame_000600.png")};
    fs::remove_all(dir);
    ASSERT_EQ(runs[0].status, 0) << runs[0].out;
    const std::vector<std::string> lines = PawnLines(runs[0].out);
    ASSERT_GE(lines.size(), 4u) << runs[0].out;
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
    EXPECT_EQ(runs[1].out, runs[0].out);
    ASSERT_FALSE(kicking[0].empty());
    EXPECT_EQ(kicking[1], kicking[0]);
}


// The selector's answers leave both wrestlers human; once the match runs the first remote's nunchuk
// stick walks wrestler 1 toward wrestler 2 for twenty frames, then the remote carries a classic
// controller: KICK (X) at frame 560 floors wrestler 2, ACTION (A) at frame 700, once he lies on the
// ground, pins him; wrestler 2 does not shake, so the count of three ends the match.
std::string WalkKickPinScript() { return WalkUpAndKickScript() + "700 remote 0 classic a\n704 remote 0 classic\n"; }

TEST(PinMatchRun, TheFirstWrestlerWalksUpKicksHisOpponentDownAndWinsByPinTheSameEveryRun) {
    char pattern[] = "/tmp/torvane-walkpin-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "pin.txt") << WalkKickPinScript();
    ProgramRun runs[2];
    for (ProgramRun& run : runs)
        run = RunCommand(std::string(TORVANE_BIN) + " --trace-pawns --frames 1300 --input " + (dir / "pin.txt").string());
    fs::remove_all(dir);
    ASSERT_EQ(runs[0].status, 0) << runs[0].out;
    const std::vector<std::string> lines = PawnLines(runs[0].out);
    const size_t walk = FindLine(lines, 0, "Pawn 0 at ", "state Walk, target 1, master -1");
    const size_t down = FindLine(lines, walk, "Pawn 1 at ", "state KnockedDown, target 0, master -1");
    const size_t grounded = FindLine(lines, down, "Pawn 1 at ", "state Grounded, target 0, master -1");
    const size_t pin = FindLine(lines, grounded, "Pawn 0 at ", "state Pin, target 1, master -1");
    const size_t pinned = FindLine(lines, pin, "Pawn 1 at ", "state Pinned, target 0, master 0");
    ASSERT_LT(walk, lines.size()) << runs[0].out;
    ASSERT_LT(down, lines.size()) << runs[0].out;
    ASSERT_LT(grounded, lines.size()) << runs[0].out;
    ASSERT_LT(pin, lines.size()) << runs[0].out;
    ASSERT_LT(pinned, lines.size()) << runs[0].out;
    // The kick lands after the walk, the pin couples the two in the frame ACTION reaches the machine.
    EXPECT_EQ(FindLine(lines, walk, "Pawn 0 at ", "state Kick,"), down - 1) << runs[0].out;
    EXPECT_EQ(pinned, pin + 1);
    EXPECT_EQ(lines[pin].substr(0, lines[pin].find(':')).substr(10),
              lines[pinned].substr(0, lines[pinned].find(':')).substr(10));
    // Nobody shakes: the count runs out once, the pinning wrestler wins and the victory plays.
    const size_t victory = FindLine(lines, pinned, "Pawn 0 at ", "state VictoryWait, target 1, master -1");
    ASSERT_LT(victory, lines.size()) << runs[0].out;
    EXPECT_NE(FindLine(lines, victory, "Pawn 1 at ", "state Dejected, target 0"), lines.size()) << runs[0].out;
    EXPECT_NE(FindLine(lines, victory, "Pawn 0 at ", "state Celebrate, target 1"), lines.size()) << runs[0].out;
    size_t at = runs[0].out.find("state Pinned");
    for (const char* line : {"Setting AttemptedKiller pointer.", "Unknown Scene Event (SFX_UI_MatchEnd)!",
                             "_+_+_+_ UGameMatchManager::AttemptKillPin\n", "Unknown Scene Event (PLAY_WINTYPEPIN)!\n",
                             "Unknown Scene Event (Trigger_Vicotry_Fade_Out)!\n",
                             "Unknown Scene Event (TB_Win_02_Cinema_LeftPlay)!\n",
                             "Unknown Scene Event (TB_Win_02_Cinema_Play)!\n"}) {
        const size_t next = runs[0].out.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << runs[0].out;
        at = next;
    }
    // The count ran once: one pin buff, one attempt to end the match.
    size_t starts = 0;
    for (size_t i = runs[0].out.find("Setting AttemptedKiller pointer."); i != std::string::npos;
         i = runs[0].out.find("Setting AttemptedKiller pointer.", i + 1))
        ++starts;
    EXPECT_EQ(starts, 1u) << runs[0].out;
    EXPECT_EQ(runs[0].out.find("Winner not found!"), std::string::npos);
    EXPECT_EQ(runs[1].out, runs[0].out);
}

}  // namespace

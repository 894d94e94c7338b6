// The sample machine's knock-down and pin, in the test process: the machine compiled from the sample
// data (data/animfsm/base.yaml), two wrestlers locked on to each other, the kick's attack trigger
// floors the second, whose grounded state lasts until its timer stands him up; ACTION beside the
// grounded wrestler pins him and couples the two, ACTION too far away or beside a standing wrestler
// does not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/AnimFSM/AnimFSMSpatialStandIns.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"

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

struct NoPinCase {
    const char* what;
    FVector first;  // where the first wrestler stands
    bool floored;   // whether the second lies on the ground
    const char* secondState;
};

class PinRefusedTest : public PinMatchTest, public testing::WithParamInterface<NoPinCase> {};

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
                    NoPinCase{"at his feet, not his side", FVector(100.0f, 100.0f, 0.0f), true, "Grounded"}));

}  // namespace

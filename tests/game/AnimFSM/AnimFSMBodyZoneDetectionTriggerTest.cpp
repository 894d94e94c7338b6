// The body-zone trigger: the nearest of the owner's five points in the floor plane, ties to the lower
// point, the face-down exchange, the zone rotation and the frame's angle limits.
#include <gtest/gtest.h>

#include <cstring>

#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMBodyZone.h"
#include "engine/QorThread.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "tests/game/AnimFSM/SpatialTriggerFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/EngineFixture.h"

namespace {

class BodyZoneTriggerTest : public SpatialTriggerMatch {
protected:
    void SetUp() override {
        SpatialTriggerMatch::SetUp();
        Seat(2);
        // The target at the origin with its points around it: 1 +X, 2 +Z, 3 -X, 4 -Z, 5 above.
        AGamePawn& Target = m_Pawns[1];
        Target.BZD_RegistrationPoint_1 = FVector(100.0f, 0.0f, 0.0f);
        Target.BZD_RegistrationPoint_2 = FVector(0.0f, 0.0f, 100.0f);
        Target.BZD_RegistrationPoint_3 = FVector(-100.0f, 0.0f, 0.0f);
        Target.BZD_RegistrationPoint_4 = FVector(0.0f, 0.0f, -100.0f);
        Target.BZD_RegistrationPoint_5 = FVector(0.0f, 300.0f, 0.0f);
        m_Pawns[0].TargetPawn = &Target;
    }
    void TearDown() override {
        m_Pawns[1].AnimFSM = nullptr;
        SpatialTriggerMatch::TearDown();
    }
    // The point numbers for which the trigger holds with the evaluating pawn at Where.
    std::string Holding(FVector Where) {
        m_Pawns[0].Location = Where;
        std::string Out;
        for (int Point = 0; Point <= 6; ++Point) {
            m_Trigger.ClosestRegistrationPoint = Point;
            if (m_Trigger.Tick(0.0f, &m_Pawns[0])) Out += char('0' + Point);
        }
        return Out;
    }
    UZQ_AnimFSMBodyZoneDetectionTrigger m_Trigger;
};

TEST_F(BodyZoneTriggerTest, TheNearestPointInTheFloorPlaneHoldsAndTiesGoToTheLowerPoint) {
    EXPECT_EQ(Holding(FVector(150.0f, 0.0f, 10.0f)), "1");
    EXPECT_EQ(Holding(FVector(10.0f, 0.0f, -150.0f)), "4");
    EXPECT_EQ(Holding(FVector(100.0f, 0.0f, 100.0f)), "1");
    EXPECT_EQ(Holding(FVector(-100.0f, 0.0f, -100.0f)), "3");
    // Height does not count: far above point 2 the pawn is still nearest to it.
    EXPECT_EQ(Holding(FVector(0.0f, 900.0f, 120.0f)), "2");
    m_Pawns[0].TargetPawn = nullptr;
    EXPECT_EQ(Holding(FVector(150.0f, 0.0f, 10.0f)), "");
}

TEST_F(BodyZoneTriggerTest, AFaceDownTargetExchangesItsFirstAndFourthPoints) {
    AnimFSMMachineInstance FSM;
    AnimFSMState State;
    FSM.CurrentState = &State;
    m_Pawns[1].AnimFSM = &FSM;
    for (uint8_t Reaction : {uint8_t(11), uint8_t(70)}) {
        State.ReactionState = Reaction;
        EXPECT_EQ(Holding(FVector(10.0f, 0.0f, -150.0f)), "1") << int(Reaction);
        EXPECT_EQ(Holding(FVector(150.0f, 0.0f, 10.0f)), "4") << int(Reaction);
    }
    State.ReactionState = 10;
    EXPECT_EQ(Holding(FVector(10.0f, 0.0f, -150.0f)), "4");
    FSM.CurrentState = nullptr;
}

TEST_F(BodyZoneTriggerTest, TheZoneRotationTurnsThePointsAboutTheZAxis) {
    m_Pawns[1].BodyZoneRotation = 180;
    EXPECT_EQ(Holding(FVector(150.0f, 0.0f, 10.0f)), "3");
    EXPECT_EQ(Holding(FVector(10.0f, 0.0f, 150.0f)), "2");
    // The trigger's own amount turns about the up axis only while the owner has no rotation.
    m_Pawns[1].BodyZoneRotation = 0;
    m_Trigger.RotationAmount = 180.0f;
    EXPECT_EQ(Holding(FVector(150.0f, 0.0f, 10.0f)), "3");
    m_Trigger.RotateAroundUpAxis = 0;
    EXPECT_EQ(Holding(FVector(10.0f, 0.0f, 150.0f)), "4");
}

TEST_F(BodyZoneTriggerTest, WithUseTargetTheOwnPointsAreMeasuredFromTheTarget) {
    m_Trigger.bUseTarget = 1;
    m_Pawns[0].BZD_RegistrationPoint_5 = FVector(-500.0f, 0.0f, 0.0f);
    m_Pawns[1].Location = FVector(-450.0f, 0.0f, 0.0f);
    EXPECT_EQ(Holding(FVector(0.0f, 0.0f, 0.0f)), "5");
    // The owner's turn moves its points with it.
    m_Pawns[0].Rotation = FRotator(0.0f, 90.0f, 0.0f);
    m_Pawns[1].Location = FVector(0.0f, 0.0f, -450.0f);
    EXPECT_EQ(Holding(FVector(0.0f, 0.0f, 0.0f)), "5");
}

TEST(BodyZoneFrameDeathTest, AnglesBeyondAFullTurnAreFatal) {
    EXPECT_DEATH(BodyZoneFrame(400.0f, 0.0f, 0.0f, FVector(0.0f, 0.0f, 0.0f)),
                 BareAssert("InPitch >= -360.0f && InPitch <= 360.0f", "UnMath",
                            "FRotator Error: InPitch out of range: 400.000000\n"));
    EXPECT_DEATH(BodyZoneFrame(0.0f, -361.0f, 0.0f, FVector(0.0f, 0.0f, 0.0f)),
                 EscapeRegex("FRotator Error: InYaw out of range: -361.000000\n"));
    EXPECT_DEATH(BodyZoneFrame(0.0f, 0.0f, 720.0f, FVector(0.0f, 0.0f, 0.0f)),
                 EscapeRegex("FRotator Error: InRoll out of range: 720.000000\n"));
}

}  // namespace

namespace {

class BodyZoneDisplayTest : public EngineKernelTest {
protected:
    void TearDown() override { g_ShowBZD[0] = 0; }
    // Whether the display task is in the main task list and not killed.
    static bool DisplayRuns() {
        for (s_thread* t = ThreadFirst(); t != nullptr; t = t->Next())
            if (std::strncmp(t->name, "BZDRenderThread", THREAD_NAME_LENGTH) == 0 && !(t->flags & THREAD_FLAG_KILLED))
                return true;
        return false;
    }
};

TEST_F(BodyZoneDisplayTest, TheSwitchStartsTheDisplayTaskOnceAndATickWithTheSwitchOffStopsIt) {
    AGamePawn Pawn, Target;
    Pawn.TargetPawn = &Target;
    Pawn.BZD_RegistrationPoint_1 = FVector(100.0f, 0.0f, 0.0f);
    Target.Location = FVector(0.0f, 50.0f, 0.0f);
    UZQ_AnimFSMTrigger Named;
    EXPECT_FALSE(DisplayRuns());
    g_ShowBZD[0] = 1;
    Named.Tick(0.0f, &Pawn);
    Named.Tick(0.0f, &Pawn);
    EXPECT_TRUE(DisplayRuns());
    int Tasks = 0;
    for (s_thread* t = ThreadFirst(); t != nullptr; t = t->Next())
        Tasks += std::strncmp(t->name, "BZDRenderThread", THREAD_NAME_LENGTH) == 0;
    EXPECT_EQ(Tasks, 1);
    // The stored points are in engine units at the target's height.
    EXPECT_FLOAT_EQ(A1.x, 1.0f);
    EXPECT_FLOAT_EQ(A1.y, 0.5f);
    g_ShowBZD[0] = 0;
    Named.Tick(0.0f, &Pawn);
    EXPECT_FALSE(DisplayRuns());
}

}  // namespace

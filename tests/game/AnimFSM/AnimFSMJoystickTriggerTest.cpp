// The joystick object-relative trigger: the stick pointing at a pawn of the chosen kind, at a world
// point of a type, or across a spline of the volume the pawn stands in.
#include <gtest/gtest.h>

#include <cmath>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/GameSettings.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/support/ScriptedInput.h"

namespace {

class JoystickTrigger : public testing::Test {
protected:
    void SetUp() override {
        m_Saved = g_GameSettings.m_Current;
        g_GameSettings.m_Current.iNumPlayers = 2;
        for (int i = 0; i < 2; ++i) {
            GiveMovementDefaults(m_Pawns[i]);
            m_Pawns[i].PlayerNumber = i;
            m_Pawns[i].TeamNumber = i;
            g_Pawns[i] = &m_Pawns[i];
        }
        m_Me.RotationInfo = &m_Rotation;
        // The stick full along the main axis; the trigger works in the direction the handler gives it.
        ScriptedSignals(m_Me)[4] = 128;
        m_Dir = m_Me.InputHandler->GetDesiredMovement(128.0f, 0.0f);
        m_Dir.Normalize(KINDA_SMALL_NUMBER);
        m_Trigger.MaxDistanceToTarget = 200.0f;
        m_Trigger.MaxAngleToTarget = 30.0f;
    }
    void TearDown() override {
        m_Me.RotationInfo = nullptr;
        for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
        g_GameSettings.m_Current = m_Saved;
    }
    // A point at a distance along the stick, turned by an angle (degrees) about the vertical.
    FVector Along(float Distance, float Degrees = 0.0f) const {
        const float a = Degrees / 57.29578f;
        const FVector d(m_Dir.x * std::cos(a) - m_Dir.z * std::sin(a), 0.0f, m_Dir.x * std::sin(a) + m_Dir.z * std::cos(a));
        return FVector(m_Me.Location.x + d.x * Distance, m_Me.Location.y, m_Me.Location.z + d.z * Distance);
    }

    AGamePawn m_Pawns[2];
    AGamePawn& m_Me = m_Pawns[0];
    UGamePlayerRotation m_Rotation{&m_Pawns[0]};
    FVector m_Dir;
    UGameJoystickObjectRelativeTrigger m_Trigger;
    decltype(g_GameSettings.m_Current) m_Saved;
};

TEST_F(JoystickTrigger, ThePawnTheStickPointsAtCountsByKindDistanceAndAngle) {
    struct Case {
        const char* Name;
        uint8_t Kind;
        float Distance, Degrees, LookAhead;
        FVector Velocity;
        int Holds;
    };
    const Case Cases[] = {
        {"any other pawn, ahead", 7, 150.0f, 10.0f, 0.0f, FVector(0, 0, 0), 1},
        {"another team", 6, 150.0f, 0.0f, 0.0f, FVector(0, 0, 0), 1},
        {"a team-mate only", 3, 150.0f, 0.0f, 0.0f, FVector(0, 0, 0), 0},
        {"kind 4 is nobody", 4, 150.0f, 0.0f, 0.0f, FVector(0, 0, 0), 0},
        {"out of reach", 7, 250.0f, 0.0f, 0.0f, FVector(0, 0, 0), 0},
        {"off the stick's angle", 7, 150.0f, 45.0f, 0.0f, FVector(0, 0, 0), 0},
    };
    for (const Case& c : Cases) {
        m_Trigger.TargetType = 0;
        m_Trigger.PlayerTargetType = c.Kind;
        m_Trigger.TicksToLookAhead = c.LookAhead;
        m_Pawns[1].Location = Along(c.Distance, c.Degrees);
        m_Pawns[1].GameAccumulatedVelocity = c.Velocity;
        EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), c.Holds) << c.Name;
    }
    // The look-ahead moves the candidate by its velocity of a tick, floor-plane only.
    m_Trigger.PlayerTargetType = 7;
    m_Trigger.TicksToLookAhead = 10.0f;
    m_Pawns[1].Location = Along(250.0f);
    m_Pawns[1].GameAccumulatedVelocity = FVector(-m_Dir.x * 10.0f, 500.0f, -m_Dir.z * 10.0f);
    EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), 1);
    // A centred stick points nowhere.
    ScriptedSignals(m_Me)[4] = 60;
    EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), 0);
}

TEST_F(JoystickTrigger, AWorldPointInReachIsKeptForTheFacing) {
    AGameWorldPoint* Point = g_SortedWorldPoints[g_SortedWorldPointsStartEnd[0][0]];
    const uint8_t Type = uint8_t(Point->ThisPointType);
    m_Trigger.TargetType = 1;
    m_Trigger.PointTargetType = Type;
    // Stand 100 units before the point, the stick toward it.
    m_Me.Location = FVector(Point->Location.x - m_Dir.x * 100.0f, Point->Location.y, Point->Location.z - m_Dir.z * 100.0f);
    m_Rotation.GJORTworldpoint = nullptr;
    EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), 1);
    EXPECT_NE(m_Rotation.GJORTworldpoint, nullptr);
    m_Trigger.MaxDistanceToTarget = 50.0f;
    m_Rotation.GJORTworldpoint = nullptr;
    m_Me.Location = FVector(Point->Location.x - m_Dir.x * 1000.0f, Point->Location.y, Point->Location.z - m_Dir.z * 1000.0f);
    EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), 0);
    EXPECT_EQ(m_Rotation.GJORTworldpoint, nullptr);
}

TEST_F(JoystickTrigger, ASplineAcrossTheStickHoldsWithinReachAndOtherTargetKindsNever) {
    // A segment 100 units ahead, across the stick's direction.
    const FVector Ahead = Along(100.0f);
    const FVector Side(-m_Dir.z * 50.0f, 0.0f, m_Dir.x * 50.0f);
    UZQ_AnimationSpline Rope(FVector(Ahead.x - Side.x, 20.0f, Ahead.z - Side.z), FVector(Ahead.x + Side.x, 20.0f, Ahead.z + Side.z));
    new (m_Me.InsideVolumes.SectionASplines) UZQ_AnimationSpline*(&Rope);
    m_Trigger.TargetType = 2;
    m_Trigger.SplineTargetType = 0;
    EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), 1);
    m_Trigger.SplineTargetType = 1;  // no splines of that section
    EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), 0);
    m_Trigger.SplineTargetType = 0;
    m_Trigger.MaxDistanceToTarget = 50.0f;
    EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), 0);
    m_Me.InsideVolumes.SectionASplines.Empty();
    m_Trigger.TargetType = 3;
    EXPECT_EQ(m_Trigger.Tick(0.0f, &m_Me), 0);
    EXPECT_EQ(m_Trigger.Tick(0.0f, nullptr), 0);
}

}  // namespace

// Keeping distance from a target: the regions and their stable-frame count, the approach and back-off
// distances, waiting before circling, the back-off's turn away from the ropes, the circling side and
// points, the target location, and the events that end a stretch.
#include "game/AI/Src/GameAIMaintainDistanceFromTarget.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/GamePawn/GameWorldPoints.h"
#include "game/Logic/Src/ZQ_Formula.h"
#include "tests/game/AI/GameAIControllerRig.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

constexpr float kFar = 1.0e8f;

// A child that counts its runs.
class Counted : public UGameAIStateLogic {
public:
    explicit Counted(int* InRuns) : Runs(InRuns) {}
    void Process(LogicScriptContext*, float) override { ++*Runs; }
    int* Runs;
};

class KeepDistanceTest : public GameAIControllerRig {
protected:
    void SetUp() override {
        GameAIControllerRig::SetUp();
        Start.DistanceMin = 150.0f;
        Start.DistanceMax = 300.0f;
        Start.MinDesiredDistance = 40.0f;
        Start.CirclingAngleMultiplier = 8;
        Start.CirclingTimeMin = Start.CirclingTimeMax = 1.0f;
        Start.WaitingTimeMin = Start.WaitingTimeMax = 2.0f;
        Keep.DestPointRadius = 10.0f;
        Keep.MinAngleToCircleLocationCos = std::cos(1.0f);
        Keep.DistanceBeforeBackoutTurn = 50.0f;
        Keep.AngleToBackoutTurn = 30.0f;
        Keep.RopeTooCloseTreshold = 60.0f;
        new (Keep.Children) UZQ_StateLogic*(new Counted(&ChildRuns));
        for (int d = 0; d < AIRD_MAX; ++d) SetRope(GameAIRaycastDirections(d), kFar);
        C.CurrentTarget = &P[1];
    }
    // The target at a distance along X from wrestler 0 at the origin; the start logic run.
    void Begin(float Distance) {
        P[1].Location = FVector(Distance, 0.0f, 0.0f);
        C.MDFTParams.Clear();
        Start.Process(Context(), kFrameSeconds);
    }
    // One frame: the logic, then what the controller's tick keeps of it.
    void Frame() {
        Keep.Process(Context(), kFrameSeconds);
        C.MDFTParams.LastOwnPosition = P[0].Location;
        C.MDFTParams.LastTargetPosition = UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(C);
    }
    FMaintainDistanceFromTargetParams& Params() { return C.MDFTParams; }

    UGameAIStateLogic_StartMaintainingDistanceFromTarget Start;
    UGameAIStateLogic_MaintainDistanceFromTarget Keep;
    int ChildRuns = 0;
};

TEST(KeepDistanceRegion, TheRegionAndItsStableFrames) {
    const float Close = 150.0f * 150.0f, Far = 300.0f * 300.0f;
    const struct {
        float Now, Last;
        uint8_t Region;
        int Frames;  // after 5 frames counted before
    } Cases[] = {
        {400.0f * 400.0f, 400.0f * 400.0f, EMDRegion_TooFar, 6},
        {200.0f * 200.0f, 200.0f * 200.0f, EMDRegion_InRange, 6},
        {100.0f * 100.0f, 100.0f * 100.0f, EMDRegion_TooClose, 6},
        {200.0f * 200.0f, 400.0f * 400.0f, EMDRegion_InRange, 0},  // changed since last frame
        {400.0f * 400.0f, 200.0f * 200.0f, EMDRegion_TooFar, 0},
        {Far, Far, EMDRegion_InRange, 0},  // on the edge: in range, but not a stable frame
        {Close, Close, EMDRegion_InRange, 0},
    };
    for (const auto& Case : Cases) {
        int Frames = 5;
        EXPECT_EQ(UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentRegion(Frames, Case.Now, Close, Far, Case.Last),
                  Case.Region)
            << Case.Now << " " << Case.Last;
        EXPECT_EQ(Frames, Case.Frames) << Case.Now << " " << Case.Last;
    }
}

TEST_F(KeepDistanceTest, TheApproachAndTheBackOffTakeTheirDistanceOrTheShortestWanted) {
    const struct {
        float Target, MinDesired, Expected;
    } Cases[] = {{400.0f, 40.0f, 100.0f}, {100.0f, 40.0f, -50.0f}, {400.0f, 120.0f, 120.0f}, {100.0f, 120.0f, -120.0f}};
    for (const auto& Case : Cases) {
        Start.MinDesiredDistance = Case.MinDesired;
        Begin(Case.Target);
        EXPECT_EQ(Params().CurrentState, EMDState_Waiting);
        EXPECT_EQ(C.MovementType, EMove_SeekNone);
        Frame();  // waiting sees the region
        Frame();  // the stretch starts
        EXPECT_EQ(Params().CurrentState, Case.Expected > 0.0f ? EMDState_GoingTowards : EMDState_GoingBackwards);
        EXPECT_FLOAT_EQ(C.LastSetDestination.x, Case.Expected) << Case.Target << " " << Case.MinDesired;
        EXPECT_EQ(C.LastSetDestination.z, 0.0f);
        EXPECT_EQ(C.MovementType, EMove_SeekPoint);
        EXPECT_EQ(C.GameDesiredSpeed, 1.0f);
        EXPECT_FLOAT_EQ(C.GameDesiredDirection.x, Case.Expected);
        EXPECT_EQ(C.ExcludeTargetFromObstacleAutojoining, 1);
    }
    EXPECT_EQ(ChildRuns, 8);
}

TEST_F(KeepDistanceTest, AnApproachEndsOnceTheTargetIsReachedAndATargetMovingAwayAddsToIt) {
    Begin(400.0f);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Params().DistanceToTravelInProgress, 100.0f);
    P[1].Location.x = 430.0f;  // the target steps away
    Frame();
    EXPECT_FLOAT_EQ(Params().DistanceToTravelInProgress, 130.0f);
    P[0].Location.x = 140.0f;  // we walked most of the way
    Frame();
    EXPECT_FLOAT_EQ(Params().DistanceToTravelInProgress, -10.0f);
    EXPECT_EQ(Params().CurrentState, EMDState_Waiting);
    EXPECT_EQ(Params().InProgress, 0);
    EXPECT_EQ(Params().FramesRegionUnchanged, 0);
    EXPECT_EQ(C.MovementType, EMove_SeekNone);
    EXPECT_EQ(C.GameDesiredSpeed, 0.0f);
}

TEST_F(KeepDistanceTest, WaitingTwoSecondsStartsCirclingWhenTheStableCountReaches120) {
    Begin(200.0f);
    for (int i = 1; i < 120; ++i) {
        Frame();
        ASSERT_EQ(Params().CurrentState, EMDState_Waiting) << i;
    }
    EXPECT_EQ(Params().FramesRegionUnchanged, 119);
    Frame();
    EXPECT_EQ(Params().CurrentState, EMDState_GoingCircling);
    EXPECT_EQ(Params().InProgress, 0);
}

TEST_F(KeepDistanceTest, ADestinationWithin20StopsTheWrestler) {
    Begin(400.0f);
    Params().CurrentState = EMDState_GoingTowards;
    Params().InProgress = 1;
    const struct {
        float Travel;
        float Speed;
    } Cases[] = {{19.0f, 0.0f}, {20.0f, 0.0f}, {21.0f, 1.0f}};
    for (const auto& Case : Cases) {
        Params().DistanceToTravelInProgress = Case.Travel;
        C.MDFTParams.LastOwnPosition = P[0].Location;
        C.MDFTParams.LastTargetPosition = P[1].Location;
        Keep.Process(Context(), kFrameSeconds);
        EXPECT_EQ(C.GameDesiredSpeed, Case.Speed) << Case.Travel;
        EXPECT_EQ(C.MovementType, Case.Speed > 0.0f ? EMove_SeekPoint : EMove_SeekNone) << Case.Travel;
        if (Case.Speed == 0.0f) {
            EXPECT_EQ(C.GameDestinationPosition.x, P[0].Location.x);
        }
    }
}

TEST_F(KeepDistanceTest, AWrestlerThatMayNotMoveSkipsTheFrame) {
    Begin(200.0f);
    Frame();
    const int Frames = Params().FramesRegionUnchanged;
    State.InternalName = FName("Stunned");
    C.GameDesiredSpeed = 7.0f;
    ChildRuns = 0;
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(Params().FramesRegionUnchanged, Frames);
    EXPECT_EQ(Params().CurrentState, EMDState_Waiting);
    EXPECT_EQ(C.GameDesiredSpeed, 7.0f);
    EXPECT_EQ(ChildRuns, 0);
    EXPECT_EQ(C.MDFTLocals.CurrentContext, nullptr);
}

TEST_F(KeepDistanceTest, ARopeCloseBehindTurnsTheBackOffTowardsTheFartherSide) {
    Begin(100.0f);
    Frame();
    SetRope(AIRD_Backward, 10.0f * 10.0f);
    SetRope(AIRD_Right, 400.0f * 400.0f);
    SetRope(AIRD_Left, 200.0f * 200.0f);
    Frame();
    const FVector Turned = RotateAroundVertical(FVector(-50.0f, 0.0f, 0.0f), 30.0f);
    EXPECT_FLOAT_EQ(C.LastSetDestination.x, Turned.x);
    EXPECT_FLOAT_EQ(C.LastSetDestination.z, Turned.z);
    EXPECT_EQ(Params().CurrentState, EMDState_GoingBackwards);
    // The left side farther: the other way.
    Begin(100.0f);
    Frame();
    SetRope(AIRD_Right, 200.0f * 200.0f);
    SetRope(AIRD_Left, 400.0f * 400.0f);
    Frame();
    const FVector Other = RotateAroundVertical(FVector(-50.0f, 0.0f, 0.0f), -30.0f);
    EXPECT_FLOAT_EQ(C.LastSetDestination.z, Other.z);
    EXPECT_EQ(Queued(EventBackupCompleted), 0);
}

TEST_F(KeepDistanceTest, RopesBehindAndBesideEndTheBackOffWithItsEventSeenOnlyAtTheNextTick) {
    Begin(100.0f);
    Frame();
    SetRope(AIRD_Backward, 10.0f * 10.0f);
    SetRope(AIRD_Right, 400.0f * 400.0f);
    SetRope(AIRD_Left, 40.0f * 40.0f);
    Frame();
    EXPECT_EQ(Params().CurrentState, EMDState_Waiting);
    EXPECT_EQ(Params().InProgress, 0);
    // This frame's back-off point stands, unturned.
    EXPECT_FLOAT_EQ(C.LastSetDestination.x, -50.0f);
    EXPECT_EQ(C.MovementType, EMove_SeekPoint);
    EXPECT_EQ(Queued(EventBackupCompleted), 1);
    EXPECT_EQ(Instance()->FindFirstOccurrenceOfEvent(&C.Event(EventBackupCompleted)), nullptr);
    EXPECT_EQ(Instance()->DeferredEventList(0).EventContext, reinterpret_cast<UZQ_AIEventContext*>(Context()));
    Instance()->Tick(kFrameSeconds);
    EXPECT_EQ(Queued(EventBackupCompleted), 0);
}

TEST_F(KeepDistanceTest, TheCirclingSideFollowsTheNearRopesElseTheDraw) {
    // The threshold is 60 and the circle's radius 200.
    const float Near = 50.0f * 50.0f;
    const struct {
        float Left, Right;
        int Expected;  // -1: the draw decides
    } Cases[] = {{Near, kFar, 0}, {Near, Near, 0}, {kFar, Near, 1}, {150.0f * 150.0f, kFar, 0}, {kFar, kFar, -1}};
    for (const auto& Case : Cases) {
        Begin(200.0f);
        SetRope(AIRD_Left, Case.Left);
        SetRope(AIRD_Right, Case.Right);
        Params().CurrentState = EMDState_GoingCircling;
        int Expected = Case.Expected;
        if (Expected < 0) {
            const uint32_t Seed = GSRandSeed;
            Expected = appRandFraction() > 0.5f ? 1 : 0;
            GSRandSeed = Seed;
        }
        Frame();
        EXPECT_EQ(Params().ChoiceCircleLeft, Expected) << Case.Left << " " << Case.Right;
        EXPECT_FLOAT_EQ(Params().CirclingRadius, 200.0f);
        EXPECT_FLOAT_EQ(Params().CirclingTimer, 1.0f - kFrameSeconds);
    }
}

TEST_F(KeepDistanceTest, CirclingWalksToACirclePointOnItsSideUntilTheTimerRunsOut) {
    Begin(200.0f);
    Params().CurrentState = EMDState_GoingCircling;
    SetRope(AIRD_Left, 10.0f);  // circle to the other side
    Frame();
    ASSERT_EQ(Params().CurrentState, EMDState_GoingCircling);
    EXPECT_EQ(Params().grid.Num(), 8);
    // The point lies on the circle around the target, on the side the flag chose.
    const FVector& D = C.LastSetDestination;
    EXPECT_NEAR(std::hypot(D.x - 200.0f, D.z), 200.0f, 0.01f);
    // Side 0: the point is not to the right of the way to the target (the wrestler stands at the origin).
    EXPECT_GE(D.z, 0.0f);
    EXPECT_EQ(C.GameDesiredSpeed, 1.0f);
    int Frames = 1;
    while (Params().CurrentState == EMDState_GoingCircling && Frames < 200) Frame(), ++Frames;
    // One second of frames (the timer's float steps may leave a crumb for one more).
    EXPECT_GE(Frames, 61);
    EXPECT_LE(Frames, 62);
    EXPECT_EQ(Queued(EventCircleCompleted), 1);
    EXPECT_EQ(Sent(EventCircleCompleted), 0);
}

TEST_F(KeepDistanceTest, TheCirclePointsAngleIsMeasuredAtTheTargetNotAtTheWorldsOrigin) {
    // The target at (-200, 0, 0): of the points on the chosen side, the nearest one more than 1 radian
    // off the way from the target to the wrestler is the circle's 3rd (135 degrees round), not the
    // last one looked at.
    Begin(-200.0f);
    Params().CurrentState = EMDState_GoingCircling;
    SetRope(AIRD_Left, 10.0f);
    Frame();
    ASSERT_EQ(Params().CurrentState, EMDState_GoingCircling);
    EXPECT_NEAR(C.LastSetDestination.x, -200.0f + Params().grid(3).x, 1e-3f);
    EXPECT_NEAR(C.LastSetDestination.z, Params().grid(3).z, 1e-3f);
    EXPECT_NEAR(C.LastSetDestination.x, -58.58f, 0.01f);
}

TEST_F(KeepDistanceTest, NoCirclePointEndsTheStretchAtOnce) {
    Start.CirclingAngleMultiplier = 0;
    Begin(200.0f);
    Params().CurrentState = EMDState_GoingCircling;
    Frame();
    EXPECT_EQ(Params().CurrentState, EMDState_Waiting);
    EXPECT_EQ(C.GameDesiredSpeed, 0.0f);
    EXPECT_EQ(C.MovementType, EMove_SeekNone);
    EXPECT_EQ(Queued(EventCircleCompleted), 1);
}

TEST_F(KeepDistanceTest, TheTargetLocationIsTheNearestWorldPointTheTargetOrTheClosestOpponent) {
    P[1].Location = FVector(50.0f, 0.0f, 60.0f);
    EXPECT_EQ(UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(C).z, 60.0f);
    // A world-point type beyond the table: still the target.
    Params().UseWorldPoint = 1;
    Params().WorldPointType = WORLD_POINT_TYPE_COUNT;
    EXPECT_EQ(UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(C).z, 60.0f);
    // The nearest point of a type that has points.
    for (uint8_t Type = 0; Type < WORLD_POINT_TYPE_COUNT; ++Type) {
        const int32_t First = g_SortedWorldPointsStartEnd[Type][0], Last = g_SortedWorldPointsStartEnd[Type][1];
        if (!g_SortedWorldPoints[First]) continue;
        Params().WorldPointType = Type;
        const FVector Found = UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(C);
        float Best = 3.4e38f;
        for (int32_t i = First; i <= Last; ++i) {
            if (!g_SortedWorldPoints[i]) continue;
            const FVector& L = g_SortedWorldPoints[i]->Location;
            Best = std::fmin(Best, L.x * L.x + L.z * L.z);
        }
        EXPECT_EQ(Found.x * Found.x + Found.z * Found.z, Best) << int(Type);
        break;
    }
    // No target: the closest opponent, who becomes the pawn's target.
    Params().UseWorldPoint = 0;
    C.CurrentTarget = nullptr;
    P[0].BestTarget.TargetPawn = nullptr;
    EXPECT_EQ(UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(C).x, 50.0f);
    EXPECT_EQ(P[0].BestTarget.TargetPawn, &P[1]);
}

TEST_F(KeepDistanceTest, TheEndLogicEndsTheStretch) {
    Begin(400.0f);
    Frame();
    Frame();
    ASSERT_EQ(Params().InProgress, 1);
    UGameAIStateLogic_EndMaintainingDistanceFromTarget End;
    End.Process(Context(), kFrameSeconds);
    EXPECT_EQ(Params().InProgress, 0);
}

using KeepDistanceDeathTest = KeepDistanceTest;

TEST_F(KeepDistanceDeathTest, ANegativeCircleCountIsFatal) {
    Start.CirclingAngleMultiplier = -1;
    EXPECT_DEATH(Begin(200.0f), QuotedAssert("NewSize >= 0", "UnArray"));
}

}  // namespace

// The AI's navigation logics. Seek actions write the controller's steering inputs (destination, wished
// direction and speed, movement type) once per frame and never move the pawn themselves: towards the
// opponent, a team-mate or the point between the opponent and his own target, on a curve beside the
// opponent, and towards the ring's features (turnbuckles, ropes, world points, the centre, the way back
// in). Beside them the transition tests about range, ground, movement, facing and approach, and the
// action that holds the pawn's lock-on flag.
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIStateLogic.h"
#include "game/FSM/Src/ZQ_FSMScriptContext.h"
#include "game/Logic/Src/ZQ_Logic.h"

class FZQ_RecordReader;

// ---- Seeks at other wrestlers ----

// Walks to the current target (or the team-mate) until within DestinationPointThreshold of him.
class UGameAIStateLogic_SeekToPlayer : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    uint8_t UseVariable = 0;
    uint8_t AffectsSpeed = 0;
    uint8_t AffectsDirection = 0;
    uint8_t AffectsOrientation = 0;
    uint8_t SeekToTeammate = 0;
    // The data never carries it: with UseVariable set the speed stays Speed (one warning).
    FZQ_FSMVariable Variable;
    float Speed = 0.0f;
    float DestinationPointThreshold = 0.0f;
    // The missing-variable warning has been printed for this node.
    bool bWarnedNoVariable = false;
};

// Walks to the point halfway between the target and the wrestler the target is after.
class UGameAIStateLogic_SeekToInterceptPlayer : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float Speed = 0.0f;
    uint8_t AffectsSpeed = 0;
    uint8_t AffectsDirection = 0;
    uint8_t AffectsOrientation = 0;
    float DestinationPointThreshold = 0.0f;
};

// Approaches the target on a bending path that ends beside him, on a side drawn when the seek starts.
class UGameAIStateLogic_SeekToTargetArc : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    uint8_t UseVariable = 0;
    FZQ_FSMVariable Variable;
    float MaxOffsetFromTarget = 0.0f;
    float MaxVeerDistance = 0.0f;
    float MaxVeerOffset = 0.0f;
    float MaxDistanceWithoutScaling = 0.0f;
};

// ---- Seeks at ring features ----
// All but the centre seek choose their destination when they start (a frame after a frame on which no
// keeping seek ran), keep it in the controller's TempDestinationPoint and stand once there.

class UGameAIStateLogic_SeekToTurnbuckle : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float DestinationPointThreshold = 60.0f;
    float StopRunningDistance = 140.0f;
    uint8_t bRun = 1;
    uint8_t bNearTarget = 0;
    uint8_t bFarthestPossible = 0;
};

// The rope point the way from the wrestler through the target meets.
class UGameAIStateLogic_SeekToRope : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float DestinationPointThreshold = 70.0f;
    uint8_t bRun = 0;
};

// The rope point behind the wrestler as seen from the target.
class UGameAIStateLogic_SeekToRopeBackwards : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float DestinationPointThreshold = 75.0f;
    uint8_t bRun = 0;
};

// The rope along the nearest of the eight ray directions the AI subsystem measures.
class UGameAIStateLogic_SeekToRopeNearest : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float DestinationPointThreshold = 75.0f;
    uint8_t bRun = 0;
};

// The nearest world point of a type that no wrestler blocks; outside the ring the way leads around it.
class UGameAIStateLogic_SeekToWorldPoint : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float DestinationPointThreshold = 0.0f;
    uint8_t WorldPointType = 0;
    uint8_t bRun = 0;
};

// The ring's centre, the world origin; chosen anew every frame.
class UGameAIStateLogic_SeekToCenterOfTheRing : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float Speed = 0.0f;
    float DestinationPointThreshold = 0.0f;
};

// The nearest free get-in point, with the way around the ring planned afresh every frame.
class UGameAIStateLogic_SeekToGetInsideRing : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float DestinationPointThreshold = 70.0f;
    bool bRun = false;
};

// Holds the own pawn's lock-on flag at bEnable while its state runs.
class UGameAIStateLogic_SetLockon : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    uint8_t bEnable = 1;
};

// ---- Transition tests ----

// The nearest world point of the type within Range, which is a squared distance.
class UGameAITransitionLogic_WorldPointInRange : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;

    float Range = 0.0f;
    uint8_t UseRangeVar = 0;
    FZQ_FSMVariable RangeVar;
    uint8_t WorldPointType = 0;
};

// The target (or the team-mate) within MinRange to MaxRange, bounds included: in a sphere, or in a
// horizontal ring band with a height band (CylinderMinZRange to CylinderMaxZRange on Y).
class UGameAITransitionLogic_TargetPositionInRange : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;

    float MinRange = 0.0f;
    float MaxRange = 0.0f;
    uint8_t UseCylinderCheck = 0;
    uint8_t UseVariableMin = 0;
    uint8_t UseVariableMax = 0;
    uint8_t bTeammate = 0;
    float CylinderMinZRange = 0.0f;
    float CylinderMaxZRange = 0.0f;
    FZQ_FSMVariable DistanceVarMin;
    FZQ_FSMVariable DistanceVarMax;
};

// The wrestler within a band around the destination the last seek set; 12 units more room when that
// seek aimed at a wrestler.
class UGameAITransitionLogic_DestinationInRange : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;

    float MinRange = 0.0f;
    float MaxRange = 0.0f;
    uint8_t UseCylinderCheck = 0;
    uint8_t UseVariableMin = 0;
    uint8_t UseVariableMax = 0;
    float CylinderMinZRange = 0.0f;
    float CylinderMaxZRange = 0.0f;
    FZQ_FSMVariable DistanceVarMin;
    FZQ_FSMVariable DistanceVarMax;
};

// The current target lies on the ground; false without one.
class UGameAITransitionLogic_IsTargetOnGround : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
};

// The wrestler (or his target) may move now; the own wrestler also once enough of a break-out state
// has passed for the difficulty.
class UGameAITransitionLogic_CanMove : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;

    uint8_t bMyTarget = 0;
};

// The target strictly inside a cone of half-angle Angle degrees around the wrestler's facing.
class UGameAITransitionLogic_IsTargetInFront : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;

    float Angle = 0.0f;
    // Not in the data: with UseVariable 1 the angle would be taken from Var first.
    uint8_t UseVariable = 0;
    FZQ_FSMVariable Var;
};

// The target faces the wrestler within Tolerance, an angle in radians.
class UGameAITransitionLogic_IsOpponentFacingMe : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;

    float Tolerance = 45.0f;
};

// How the distance to the target changes over the next frame's movement, compared by OpType
// (0 ==, 1 >, 2 <, 3 >=, 4 <=) with DistanceDelta or its variable.
class UGameAITransitionLogic_GetDistanceDeltaToTarget : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;

    float DistanceDelta = 0.0f;
    uint8_t OpType = 0;
    uint8_t UseDistanceDeltaVar = 0;
    FZQ_FSMVariable DistanceDeltaVar;
};

// The target's recent movement brings him horizontally nearer.
class UGameAITransitionLogic_IsOpponentApproaching : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
};

// The loader's builders of these classes, attached to their type codes.
void GameAIRegisterNavigationLogics();

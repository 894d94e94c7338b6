// Keeping distance from a target: the wrestler hovers in a band around its opponent (or a world point).
// Too far, it walks in; too close, it backs off, turning away from a rope behind it; in the band it
// waits a random time, then walks a stretch of a circle around the target. The start logic copies its
// tuning into the controller's keep-distance record and restarts the behaviour, the keep-distance logic
// runs one sub-state per frame and writes the steering inputs, and the end logic ends the current
// stretch. The end of a circling stretch and of a back-off are reported as deferred AI events.
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIStateLogic.h"
#include "game/FSM/Src/ZQ_FSMScriptContext.h"

class FZQ_RecordReader;

class UGameAIStateLogic_StartMaintainingDistanceFromTarget : public UGameAIStateLogic {
public:
    ~UGameAIStateLogic_StartMaintainingDistanceFromTarget() override {}
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    float DistanceMin = 0.0f;
    float DistanceMax = 0.0f;
    float MinDesiredDistance = 0.0f;
    int32_t ReactionDelay = 0;
    int32_t CirclingAngleMultiplier = 0;
    float CirclingTimeMin = 0.0f, CirclingTimeMax = 0.0f;
    float WaitingTimeMin = 0.0f, WaitingTimeMax = 0.0f;
    uint8_t UseVariableMin = 0, UseVariableMax = 0;
    FZQ_FSMVariable DistanceVarMin{}, DistanceVarMax{};
    uint8_t UseWorldPoint = 0;
    uint8_t WorldPointType = 0;
};

class UGameAIStateLogic_MaintainDistanceFromTarget : public UGameAIStateLogic {
public:
    ~UGameAIStateLogic_MaintainDistanceFromTarget() override {}
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    // The region of this frame (all arguments squared distances); counts the frames it stays the same.
    static uint8_t GetCurrentRegion(int& FramesUnchanged, float DistanceToTarget, float RangeClose, float RangeFar,
                                    float DistanceToTargetLastFrame);
    // The sub-states: each runs one frame and returns the sub-state of the next.
    uint8_t Waiting(AGameAIController& AIController, AGamePawn& OwnPawn);
    uint8_t GoingTowards(AGameAIController& AIController, AGamePawn& OwnPawn);
    uint8_t GoingBackwards(AGameAIController& AIController, AGamePawn& OwnPawn);
    uint8_t GoingCircling(AGameAIController& AIController, AGamePawn& OwnPawn);
    // Where to keep distance from: the nearest world point of the record's type when it asks for one,
    // else the current target, else the pawn's closest opponent (which it then targets); (0, 0, 0)
    // without any.
    static FVector GetCurrentTargetLocation(const AGameAIController& Ctl);

    float DestPointRadius = 0.0f;
    float MinAngleToCircleLocation = 0.0f;  // radians
    float DistanceBeforeBackoutTurn = 0.0f;
    float AngleToBackoutTurn = 0.0f;  // degrees
    float RopeTooCloseTreshold = 0.0f;
    float MinAngleToCircleLocationCos = 1.0f;
};

class UGameAIStateLogic_EndMaintainingDistanceFromTarget : public UGameAIStateLogic {
public:
    ~UGameAIStateLogic_EndMaintainingDistanceFromTarget() override {}
    void Process(LogicScriptContext* Context, float DeltaTime) override;
};

// The loader's builders, by state-logic code 10, 13 and 14.
UZQ_StateLogic* ZQ_AIBuildStartMaintainingDistanceFromTarget(FZQ_RecordReader& Reader);
UZQ_StateLogic* ZQ_AIBuildMaintainDistanceFromTarget(FZQ_RecordReader& Reader);
UZQ_StateLogic* ZQ_AIBuildEndMaintainingDistanceFromTarget(FZQ_RecordReader& Reader);

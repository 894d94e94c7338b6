// A wrestler's facing controller: scripts fill in what to face and switch it on, and the pawn's frame
// tick turns the pawn a step per call until it faces the target. With it, the target yaws of pawns,
// world points, weapons, volumes, the stick and rails, and the pickers of world points and rails.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnMath.h"

class AActor;
class AGamePawn;
class AGameWeapon;
class AGameWorldPoint;
class UZQ_AnimationSpline;

// What a turn faces (TargetType); every other value faces yaw 0.
enum EGameRotationTarget : int32_t {
    ERotTarget_Opponent = 0,
    ERotTarget_WorldPoint = 1,
    ERotTarget_TriggerVolume = 2,
    ERotTarget_Stick = 3,
    ERotTarget_Rail = 5,
    ERotTarget_Weapon = 6,
    ERotTarget_RememberedWorldPoint = 8,
};

class UGamePlayerRotation {
public:
    explicit UGamePlayerRotation(AGamePawn* InOwner);

    // One frame of the turn; the step is per call, not scaled by the frame time.
    void Tick(float DeltaSeconds);
    // The target yaw and the step at the start of a turn; 0 when the turn cannot start.
    int InitRotationFromScriptCommand();

    // Target yaws in degrees, measured from the owner's hips.
    float CalculateTargetAngle(FVector targetLocation, FVector targetVelocity, float lookAheadTicks);
    float CalculateTargetAngleFromPawn(AGamePawn* pTargetPawn, float lookAheadTicks);
    float CalculateTargetAngleFromWorldPoint(AGameWorldPoint* pTargetWorldPoint, float lookAheadTicks);
    float CalculateTargetAngleFromWeapon(AGameWeapon* pTargetWeapon, float lookAheadTicks);
    float CalculateTargetAngleFromStick();
    // Square to the rail: its direction's yaw plus 90, not wrapped.
    float CalculateTargetAngleFromSpline(UZQ_AnimationSpline* pSpline);

    // The unsigned yaw difference (0 to 180) between the owner's yaw plus an offset and a target yaw.
    float CalculateAngleBetween(float targetAngle, float rotationOffset);
    float CalculateLinearRotationAmount(float InAngleBetween, float AmountOfTime) {
        return InAngleBetween / AmountOfTime;
    }

    // The nearest world point of the type; a type without points stops the program.
    AGameWorldPoint* GetClosestWorldPointOfType(int worldPointType);
    // The best world point of the type within the consent cone in front of the owner, or null.
    AGameWorldPoint* GetTargetWorldPointOfType(int worldPointType, float consentOffset, float consentAngle,
                                               float distanceWeight, float angleWeight);
    // The first rail of a section that the owner's facing ray crosses, or null.
    UZQ_AnimationSpline* GetSplineFromFacingDirection(int splineType, float rotationOffset);

    uint8_t bActive;
    uint8_t bAlignToTarget;
    AActor* TargetActor;
    AGamePawn* Owner;
    float TargetAngle;
    float AngleBetween;
    float CurrentTick;
    float AmountToRotate;
    int32_t TargetType;
    int32_t TargetSubType;
    float ConsentAngle;
    float ConsentOffset;
    float FacingOffset;
    float AlignOffset;
    float DistanceWeighting;
    float AngleWeighting;
    float MaxDegreesPerTick;
    float TickCount;
    float FrameLookAhead;
    float TicksToTrack;
    AGameWorldPoint* GJORTworldpoint;
};

// The camera-relative world direction of the pawn's stick this frame (y 0, length |stick| / 128).
// Until the input layer gives the pawn's handler its signals, the stick reads as centred.
FVector GetPawnStickMovement(AGamePawn* Pawn);

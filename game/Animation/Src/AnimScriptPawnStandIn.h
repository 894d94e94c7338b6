// Stand-in for the pawn class chain (AActor, APawn, AZQ_Pawn, AGamePawn) and the animation state
// machine, holding only the fields the script commands read and write. It goes when the level
// manager's pawn lands.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/BaseClass.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class USkeletalMeshComponent;
class AGamePawn;

class AActor : public BaseClass {
public:
    AActor() { AddClass(TClassBit<AActor>::Bit); }
    // Gravity in world units per frame per frame.
    float GetGravityZ() const { return -0.41f; }

    FVector Location{0.0f, 0.0f, 0.0f};
    FRotator Rotation{0.0f, 0.0f, 0.0f};
};

class APawn : public AActor {
public:
    APawn() { AddClass(TClassBit<APawn>::Bit); }

    USkeletalMeshComponent* Mesh = nullptr;
    float NumberOfAnchors = 0.0f;
    float NumberOfZAnchors = 0.0f;
    int32_t ScaleOffsetInterpDelta = 0;
    int32_t ScaleOffsetInterpTotal = 0;
    int32_t ScaleOffsetInterpCurrent = 0;
    uint8_t ScaleOffsetX = 0, ScaleOffsetY = 0, ScaleOffsetZ = 0;
};

class AZQ_Pawn : public APawn {
public:
    AZQ_Pawn() { AddClass(TClassBit<AZQ_Pawn>::Bit); }

    FVector ZQ_Velocity{0.0f, 0.0f, 0.0f};
    float ZQ_Friction = 0.0f;
    FVector InterpVelocityDeltaVec{0.0f, 0.0f, 0.0f};
    float TicksToInterpVelocityXY = 0.0f;
    float TicksToInterpVelocityZ = 0.0f;
    float CurrentLeapAtAccelerationTick = 0.0f;
    FRotator ZQ_DesiredRotation{0.0f, 0.0f, 0.0f};
};

// The turning controller: its target is worked out on its first tick.
class UGamePlayerRotation {
public:
    void Tick(float) { ++CurrentTick; }

    int32_t bActive = 0;
    int32_t CurrentTick = 0;
    float TargetAngle = 0.0f;
};

class UGamePawnStatTracker {
public:
    // Takes pct from the energy level, never below 0; a negative value adds with no upper limit.
    void RemoveEnergy(float pct) {
        Energy -= pct;
        if (Energy < 0.0f) Energy = 0.0f;
    }
    float Energy = 100.0f;
};

// The animation state machine's current state, as the commands see it.
class USkelControlAimBone;
struct FAnimState {
    FName InternalName;
    int32_t bHasAimData = 0;
    USkelControlAimBone** AimBoneControls = nullptr;
};
struct UZQ_AnimMachine {
    FAnimState* CurrentState = nullptr;
};

struct FGameAttackInfo {
    AGamePawn* Attacker = nullptr;
};

class UZQ_AnimNodePlayAnimation;

class AGamePawn : public AZQ_Pawn {
public:
    AGamePawn() { AddClass(TClassBit<AGamePawn>::Bit); }

    // The stick flag takes the low 8 bits; switching it off also stops the stick's velocity and running.
    void SetStickEnabled(int bEnable) {
        bStickEnabled = uint8_t(bEnable);
        if (!bStickEnabled) {
            ControlVelocity = FVector(0.0f, 0.0f, 0.0f);
            bRunning = 0;
        }
    }
    // The pawn a target selector names: 1 and 4 the target, 5 the attacker, 10 itself; the rest none
    // here.
    AGamePawn* GetOpponentFromTargetEnum(int selector) {
        switch (selector) {
            case 1:
            case 4: return TargetPawn;
            case 5: return ReactInfo.Attacker;
            case 10: return this;
            default: return nullptr;
        }
    }

    uint8_t bStickEnabled = 1;
    uint8_t bCanBeHit = 1;
    int32_t bRunning = 0;
    FVector ControlVelocity{0.0f, 0.0f, 0.0f};
    UGamePawnStatTracker* StatTracker = nullptr;
    AGamePawn* TargetPawn = nullptr;
    float HomingTotalTime = 0.0f, HomingTime = 0.0f, HomingRate = 0.0f, HomingRadius = 0.0f;
    float BVScaleOverride = 0.0f;
    UGamePlayerRotation* RotationInfo = nullptr;
    FVector GameAccumulatedVelocity{0.0f, 0.0f, 0.0f};
    FGameAttackInfo ReactInfo;
    UZQ_AnimMachine* AnimFSM = nullptr;
    UZQ_AnimNodePlayAnimation* CurrentAnimSeq = nullptr;
    float fBaseWalkAnimationPlayrate = 1.0f, fBaseWalkVelocity = 0.0f;
    float WalkSpeed = 0.0f, RunSpeed = 0.0f, InjuredSpeed = 0.0f;
    int32_t nWalkSpeedIndex = 0, nRunSpeedIndex = 0, nInjuredSpeedIndex = 0;
    float WalkSpeedMultipliers[11] = {}, RunSpeedMultipliers[11] = {}, InjuredSpeedMultipliers[11] = {};
};

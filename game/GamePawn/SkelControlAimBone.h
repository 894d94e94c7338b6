// Aim-bone control: while a strike plays, one bone of the attacker is turned about a single axis so
// that the direction from it to an end-effector bone swings toward a bone of the target. Each queued
// aim runs as its own task ("GamePawnIKThread", priority 6390), after the pawn update has posed the
// skeletons and before they are drawn.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class USkeletalMeshComponent;
struct s_thread;

constexpr uint32_t AIM_IK_THREAD_PRIORITY = 6390;

class USkelControlAimBone {
public:
    USkelControlAimBone();

    // Takes bone, angles and the two other bones from the named template (fatal when unknown).
    void InitFromScriptCommandTemplate(const FName& name);
    void InitFromScriptCommandTemplate(const FName& name, const FName& endEffector, const FName& planeOfMotion,
                                       float minAng, float maxAng);
    // Starts an aim of durationInTicks frames at targetBone (bone 0 when unknown) of target.
    void QueueAiming(const FName& targetBone, USkeletalMeshComponent* player, USkeletalMeshComponent* target,
                     int durationInTicks, int blendInTicks, int blendOutInTicks, FVector& newBoneOffset);
    // One frame of aiming: turns the bone and rebuilds its sub-tree's matrices.
    void CalculateNewBoneTransforms(int Bone, USkeletalMeshComponent* SkelComp);
    // The turn in degrees, clamped to the limits, that swings base-to-end toward base-to-target in
    // the vertical plane through base-to-end; that plane's normal in *NormalOut.
    float AimAngleDegrees(const s_Vector3& Base, const s_Vector3& End, const s_Vector3& Target,
                          s_Vector3* NormalOut) const;
    // The blend factor of the current frame from the blend time line; advances the frame count.
    float NextBlendFactor();

    uint8_t Type = 0;
    FName EndEffectorBoneName;
    FName PlaneOfMotionBoneName;
    float MaxAngle = 30.0f;
    float MinAngle = -30.0f;
    float UmbraAngle = 30.0f;
    float PenumbraAngle = 45.0f;
    FVector TargetPosition = FVector(50.0f, 0.0f, 160.0f);
    uint8_t TestUpperLimit = 1, TestLowerLimit = 0, ShowTargetMode = 0, ShowPenumbraLimits = 0;
    int32_t EndEffectorBoneIndex = -1;
    int32_t PlaneOfMotionBoneIndex = -1;
    int32_t Interplant = 30000;
    int32_t BlendIntervale0 = 0, BlendIntervale1 = 0, BlendIntervale2 = 0, BlendIntervale3 = 0;
    int32_t TicksRemaining = 0;
    int32_t TargetBoneIndex = 0;
    USkeletalMeshComponent* TargetMesh = nullptr;
    USkeletalMeshComponent* PlayerMesh = nullptr;
    FVector BoneOffset = FVector(0.0f, 0.0f, 0.0f);
    FName ScritpTypeName;
    int32_t BoneIndex = -1;
};

// The aim task: one frame of its controller; ends itself when the aim's frames are used up.
void GamePawnIKThread(s_thread* thread, void* record);
// The bone id of a name of the game's bone table, -1 when the table has no such name.
int32_t AimBoneFindId(const FName& name);

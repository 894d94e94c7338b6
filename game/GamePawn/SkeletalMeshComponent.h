// The pawn's skinned model as the game sees it: the animated model whose bones it answers for in game
// units (engine units times 100), the muscle-flex constraints that move a few bones each frame, and the
// anchored pose that keeps a pawn's anchor bones in place while its animation steps.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

struct s_hmodel;
class AActor;
class UAnimSet;

class USkeletalMesh {
public:
    FVector Origin = FVector(0.0f, 0.0f, 0.0f);     // offset of the model from the pawn's location
    FVector RotOrigin = FVector(0.0f, 0.0f, 0.0f);  // rotation offset of the model
    FVector Vect3Origin = FVector(0.0f, 0.0f, 0.0f);  // Origin in engine units
};

// Kinds of constraint, as the flex commands choose them.
enum EBoneConstraintKind { BONECONSTRAINT_Abs = 0, BONECONSTRAINT_Chest = 1, BONECONSTRAINT_Biceps = 2 };

// A procedural change of one bone's local pose, applied once a frame while it is switched on.
class UBoneConstraint {
public:
    virtual ~UBoneConstraint() {}
    virtual void Update(s_hmodel*) {}  // the kinds move the bone; the base moves none

    int32_t m_constraintActive = 0;
    int32_t m_constrainId = 0;
    s_hmodel* m_model = nullptr;
    s_Vector3 m_originalTrans = {0.0f, 0.0f, 0.0f, 0.0f};  // the bone's resting local translation

protected:
    // Whether the bone can be changed on this model, and its resting translation remembered.
    bool UsableBone(int32_t boneIndex) const;
    void KeepOriginalTrans(int32_t boneIndex);
};

// A breathing bone: its local height swings about its resting value, one cycle per period.
class UBoneConstraintChest : public UBoneConstraint {
public:
    void Init(s_hmodel* model, int32_t boneIndex, float scale, float freq);
    void SetParameters(int32_t active, float scale, float freq);
    void Update(s_hmodel* model) override;

    int32_t m_boneIndex = 0;
    float m_scale = 0.0f;
    float m_freq = 0.0f;    // radians per second
    float m_period = 0.0f;  // seconds
    float m_accumulator = 0.0f;

protected:
    int32_t Kind = BONECONSTRAINT_Chest;
};

// The same swing on the belly.
class UBoneConstraintAbs : public UBoneConstraintChest {
public:
    UBoneConstraintAbs() { Kind = BONECONSTRAINT_Abs; }
};

// A flexing upper arm: the elbow's bend (the driving bone's yaw across a range of angles) pushes the
// muscle bone out and swells it.
class UBoneConstraintBiceps : public UBoneConstraint {
public:
    void Init(s_hmodel* model, float sign, int32_t boneIndex, float amplitude, int32_t drivingBone, float minAngle,
              float maxAngle);
    void SetParameters(int32_t active, float scale, float amplitude);
    void Update(s_hmodel* model) override;

    float m_sign = 1.0f;
    int32_t m_boneIndex = 0;
    int32_t m_drivingBone = 0;
    float m_scale = 1.0f;
    float m_amplitud = 0.0f;
    float m_dringBoneMinAngle = 0.0f;  // degrees
    float m_dringBoneMaxAngle = 0.0f;
};

class USkeletalMeshComponent {
public:
    USkeletalMeshComponent() {}
    USkeletalMeshComponent(const USkeletalMeshComponent&) = delete;
    USkeletalMeshComponent& operator=(const USkeletalMeshComponent&) = delete;
    ~USkeletalMeshComponent();

    // A bone's world position in game units; (0, 0, 0) for the none name. The bone must be known.
    FVector GetBoneLocation(FName bone);
    // The game's id of a bone.
    int32_t MatchRefBone(FName bone);
    // A bone's world matrix with its translation in game units; the none name leaves `out` as it is.
    void GetBoneMatrix(FName bone, FMatrix* out);
    FMatrix GetBoneMatrix(FName bone);
    // Makes the muscle-flex constraints (all switched off); once, when the pawn is made.
    void InitConstraint();
    // The frame's pose: the constraints, then the owner pawn's scale-offset removal and anchor bones.
    void UpdateSkelPose(float DeltaSeconds, int32_t);

    int32_t TickTag = 0;         // raised once per animation frame of the node tree
    int32_t CachedAtomsTag = 0;  // raised once per pose request
    float AnimationYaw = 0.0f;
    // The model's placement, from the pawn's frame tick.
    FMatrix LocalToWorld = FMatrix::Identity;
    FMatrix WorldToLocal = FMatrix::Identity;
    USkeletalMesh* SkeletalMesh = nullptr;
    AActor* Owner = nullptr;  // the actor that owns the mesh: the pawn
    s_hmodel* HModel = nullptr;
    TArray<UAnimSet*> AnimSets;
    TArray<UBoneConstraint*> BoneConstraintArray;  // owned, in creation order
    uint8_t bDisableWarningWhenAnimNotFound = 0;
    uint8_t bUseRawData = 0;
};

class AGamePawn;

// A pawn's bone in the world, as the spatial triggers ask for it: the bone's world matrix (row-major,
// column 3 the position in game units) from the pawn's skeletal mesh component. A bone the pawn's model
// lacks, or a pawn without a model, answers with the pawn's own placement: no turn, its location. Tests
// replace the hook with their own pose.
extern FMatrix (*PawnBoneMatrix)(AGamePawn* Pawn, const FName& Bone);
FMatrix PawnModelBoneMatrix(AGamePawn* Pawn, const FName& Bone);

inline FVector PawnBoneLocation(AGamePawn* Pawn, const FName& Bone) {
    const FMatrix M = PawnBoneMatrix(Pawn, Bone);
    return FVector(M.element[3], M.element[7], M.element[11]);
}

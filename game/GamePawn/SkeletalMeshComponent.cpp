// The pawn's skinned model: bone queries in game units, the muscle-flex constraints and the frame's
// anchored pose (see the header).
#include "game/GamePawn/SkeletalMeshComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/HAnim.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Object.h"

namespace {

// Answers where a pawn's bones are, flexes a few muscle bones, and moves the pawn so that an
// anchored bone stays in place while the animation changes. Engine positions are multiplied by 100
// on the way out to give game units. InitConstraint builds the flex constraints, which the
// component owns, and UpdateSkelPose runs them before it handles the anchors. Height is y here:
// AnchorBoneXY holds x and z, and AnchorBoneZ holds y. PawnBoneMatrix serves callers whose pawn
// may have no usable model.
constexpr float kGameUnitsPerEngineUnit = 100.0f;
constexpr float kFrame = 1.0f / 60.0f;

bool IsNone(const FName& Name) { return Name.Index == 0; }

// The engine's bone position in game units (W left as the engine gives it).
FVector BonePosition(s_hmodel* Model, FName Bone) {
    s_Vector3 P;
    HModelGetBonePosition(Model, uint32_t(GetBoneId(Bone)), &P);
    FVector V(0.0f, 0.0f, 0.0f);
    V.x = P.x * kGameUnitsPerEngineUnit;
    V.y = P.y * kGameUnitsPerEngineUnit;
    V.z = P.z * kGameUnitsPerEngineUnit;
    return V;
}

s_hmatrix_bone& Bone(s_hmodel* Model, int32_t Index) { return Model->hmatrix->boneList[Index]; }

}  // namespace

// ---- Constraints ----

bool UBoneConstraint::UsableBone(int32_t boneIndex) const {
    return m_model != nullptr && m_model->hmatrix != nullptr && boneIndex >= 0 && boneIndex < m_model->numBones &&
           boneIndex < m_model->hmatrix->numBones;
}

// The starting translation is kept so that Update can write start plus offset; adding to the live
// value would make the bone drift further on each call.
void UBoneConstraint::KeepOriginalTrans(int32_t boneIndex) {
    if (UsableBone(boneIndex)) m_originalTrans = Bone(m_model, boneIndex).localQuatSys.trans;
}

void UBoneConstraintChest::Init(s_hmodel* model, int32_t boneIndex, float scale, float freq) {
    m_model = model;
    m_boneIndex = boneIndex;
    m_accumulator = 0.0f;
    m_constrainId = Kind;
    KeepOriginalTrans(boneIndex);
    SetParameters(0, scale, freq);
}

// freq is in cycles per second and must not be zero: 2 gives a period of 0.5 and an angular rate
// of 12.5664. The accumulator is left alone, so a running motion is not restarted.
void UBoneConstraintChest::SetParameters(int32_t active, float scale, float freq) {
    m_constraintActive = active;
    m_scale = scale;
    m_period = 1.0f / freq;
    m_freq = 6.2832f / m_period;
}

void UBoneConstraintChest::Update(s_hmodel* model) {
    if (!m_constraintActive || !UsableBone(m_boneIndex)) return;
    const float s = std::sin(m_freq * m_accumulator);
    // The phase steps a sixtieth of a second per update, whatever the frame time.
    m_accumulator = std::fmod(m_accumulator + kFrame, m_period);
    s_hmatrix_bone& B = Bone(model, m_boneIndex);
    // With scale 2.5 and freq 1 the bone is 2.5 above its start once the phase reaches 0.25,
    // fifteen steps in.
    B.localQuatSys.trans.y = m_originalTrans.y + m_scale * s;
    B.flags |= HBONE_TransChanged;
}

void UBoneConstraintBiceps::Init(s_hmodel* model, float sign, int32_t boneIndex, float amplitude, int32_t drivingBone,
                                 float minAngle, float maxAngle) {
    m_scale = 1.0f;
    m_model = model;
    m_boneIndex = boneIndex;
    m_drivingBone = drivingBone;
    m_sign = sign;
    m_amplitud = amplitude * sign;
    m_dringBoneMinAngle = minAngle;
    m_dringBoneMaxAngle = maxAngle;
    m_constrainId = BONECONSTRAINT_Biceps;
    m_constraintActive = 0;
    KeepOriginalTrans(boneIndex);
}

void UBoneConstraintBiceps::SetParameters(int32_t active, float scale, float amplitude) {
    m_scale = scale;
    m_amplitud = amplitude * m_sign;
    m_constraintActive = active;
}

void UBoneConstraintBiceps::Update(s_hmodel* model) {
    if (!m_constraintActive || !UsableBone(m_boneIndex) || !UsableBone(m_drivingBone)) return;
    const s_QuatCoordSys& D = Bone(model, m_drivingBone).localQuatSys;
    const float x = D.quat.x, y = D.quat.y, z = D.quat.z, w = D.quat.w;
    // The driving bone's quaternion is written out as a matrix, with the translation in elements
    // 3, 7 and 11, because the angle is read through FMatrix::Euler.
    FMatrix M = FMatrix::Identity;
    float* E = M.element;
    E[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    E[1] = 2.0f * x * y - 2.0f * w * z;
    E[2] = 2.0f * x * z + 2.0f * w * y;
    E[3] = D.trans.x;
    E[4] = 2.0f * x * y + 2.0f * w * z;
    E[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    E[6] = 2.0f * y * z - 2.0f * w * x;
    E[7] = D.trans.y;
    E[8] = 2.0f * x * z - 2.0f * w * y;
    E[9] = 2.0f * y * z + 2.0f * w * x;
    E[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    E[11] = D.trans.z;
    const float Yaw = M.Euler().y;
    // The yaw as a fraction of the driving range: with 25 to 70, a yaw of 47.5 gives 0.5, and the
    // mirrored -25 to -70 gives 0.5 at -47.5. It is not clamped, so a yaw outside the range pushes
    // the bone past either end. The two limits must differ, or this divides by zero.
    const float t = (Yaw - m_dringBoneMinAngle) / (m_dringBoneMaxAngle - m_dringBoneMinAngle);
    s_hmatrix_bone& B = Bone(model, m_boneIndex);
    B.localQuatSys.trans.y = m_originalTrans.y + m_amplitud * t;
    B.flags |= HBONE_TransChanged;
    // The swelling is capped: with m_scale 1 the bone grows to at most 1.5 times its size, reached
    // when t is 0.5 either way.
    const float k = 1.0f + std::min(std::fabs(t), 0.5f) * m_scale;
    B.localQuatSys.scale.x = B.localQuatSys.scale.y = B.localQuatSys.scale.z = k;
    B.flags |= HBONE_ScaleChanged;
}

// ---- The component ----

USkeletalMeshComponent::~USkeletalMeshComponent() {
    for (int32_t i = 0; i < BoneConstraintArray.Num(); ++i) delete BoneConstraintArray(i);
    BoneConstraintArray.Empty();
}

FVector USkeletalMeshComponent::GetBoneLocation(FName bone) {
    if (IsNone(bone)) return FVector(0.0f, 0.0f, 0.0f);
    return BonePosition(HModel, bone);
}

// -1 for a name that is no game bone and for a bone the model does not have (or no model at all).
int32_t USkeletalMeshComponent::MatchRefBone(FName bone) {
    for (const BoneID2Game_t& Row : BoneID2GameMap) {
        if (!(Row.name == bone)) continue;
        if (Row.boneId < 0 || !HModel || !HModel->hmatrix) return -1;
        return HModelGetBoneId(uint32_t(Row.boneId)) < uint32_t(HModel->hmatrix->numBones) ? int32_t(Row.boneId) : -1;
    }
    return -1;
}

void USkeletalMeshComponent::GetBoneMatrix(FName bone, FMatrix* out) {
    // An empty name leaves *out as it was, which is why the overload that returns a matrix starts
    // from identity.
    if (IsNone(bone)) return;
    static_cast<s_Matrix4&>(*out) = *HModelGetBoneMatrix(HModel, uint32_t(GetBoneId(bone)));
    const FVector P = BonePosition(HModel, bone);
    // The copied matrix has its translation in engine units, so these three elements are replaced:
    // 1.5 becomes 150.
    out->element[3] = P.x;
    out->element[7] = P.y;
    out->element[11] = P.z;
}

FMatrix USkeletalMeshComponent::GetBoneMatrix(FName bone) {
    FMatrix M = FMatrix::Identity;
    GetBoneMatrix(bone, &M);
    return M;
}

// Call this once per component, as a second call would append another five constraints. Their
// order in the list is the order in which UpdateSkelPose runs them.
void USkeletalMeshComponent::InitConstraint() {
    if (SkeletalMesh == nullptr || HModel == nullptr) return;
    auto* LeftBiceps = new UBoneConstraintBiceps();
    LeftBiceps->Init(HModel, 1.0f, 46, 2.5f, 9, 25.0f, 70.0f);
    auto* RightBiceps = new UBoneConstraintBiceps();
    RightBiceps->Init(HModel, -1.0f, 46, 2.5f, 19, -25.0f, -70.0f);
    auto* Abs = new UBoneConstraintAbs();
    Abs->Init(HModel, 42, 10.0f, 1.0f);
    auto* LeftChest = new UBoneConstraintChest();
    LeftChest->Init(HModel, 55, 2.5f, 1.0f);
    auto* RightChest = new UBoneConstraintChest();
    RightChest->Init(HModel, 56, 2.5f, 1.0f);
    for (UBoneConstraint* C : {static_cast<UBoneConstraint*>(LeftBiceps), static_cast<UBoneConstraint*>(RightBiceps),
                               static_cast<UBoneConstraint*>(Abs), static_cast<UBoneConstraint*>(LeftChest),
                               static_cast<UBoneConstraint*>(RightChest)})
        new (BoneConstraintArray) UBoneConstraint*(C);
}

void USkeletalMeshComponent::UpdateSkelPose(float DeltaSeconds, int32_t) {
    for (int32_t i = 0; i < BoneConstraintArray.Num(); ++i) BoneConstraintArray(i)->Update(HModel);
    AGamePawn* Pawn = Cast<AGamePawn>(Owner);
    if (Pawn == nullptr) return;

    const bool AnchorXY = !IsNone(Pawn->AnchorBoneXY), AnchorZ = !IsNone(Pawn->AnchorBoneZ);
    const bool Anchored = (AnchorXY || AnchorZ) && HModel != nullptr;
    FVector XYBefore(0.0f, 0.0f, 0.0f), ZBefore(0.0f, 0.0f, 0.0f);
    if (Anchored) {
        if (AnchorXY) XYBefore = BonePosition(HModel, Pawn->AnchorBoneXY);
        if (AnchorZ) ZBefore = BonePosition(HModel, Pawn->AnchorBoneZ);
    }
    if (Pawn->bRemoveZScaleOffset) {
        Pawn->ZScaleOffsetToRemove = 0.0f;
        Pawn->bRemoveZScaleOffset = 0;
    }
    if (Pawn->ZScaleOffsetToRemove != 0.0f) Pawn->Move(FVector(0.0f, Pawn->ZScaleOffsetToRemove, 0.0f));
    if (!Anchored) return;

    // Bring the model up to this frame's animation, evaluating the bones only as far as the anchors.
    const float LastTime = HModel->lastTime;
    // lastTime is -1 only for this early pose and is put back at the end, so the model's clock
    // does not keep the forced value.
    HModel->lastTime = -1.0f;
    int32_t UpTo = -1;
    // The higher of the two ids is the limit, so one partial evaluation covers both anchors.
    if (AnchorXY) UpTo = std::max(UpTo, int32_t(GetBoneId(Pawn->AnchorBoneXY)));
    if (AnchorZ) UpTo = std::max(UpTo, int32_t(GetBoneId(Pawn->AnchorBoneZ)));
    HAnimSetUpdateToBoneId(UpTo);
    if (Pawn->PawnMatrix != nullptr && Pawn->QorObject != nullptr)
        HModelUpdateMatrixAndScale(HModel, Pawn->PawnMatrix, &Pawn->QorObject->scale);
    // The limit is not tied to a model, so leaving it set would also cut short later poses.
    HAnimSetUpdateToBoneId(-1);

    FVector Delta(0.0f, 0.0f, 0.0f);
    // Counts in sixtieths of a second: a step of 1/30 s takes off 2. An anchor is cleared only
    // after its correction is computed, so the last frame is still held.
    Pawn->NumberOfAnchors -= 60.0f * DeltaSeconds;
    if (AnchorXY) {
        FVector After = BonePosition(HModel, Pawn->AnchorBoneXY);
        After.y = XYBefore.y;
        // If the bone went from x = 100 to 104, the pawn is moved by -4 and the bone stays put.
        Delta = Delta + FVector(XYBefore.x - After.x, 0.0f, XYBefore.z - After.z);
        if (Pawn->NumberOfAnchors <= 0.0f) Pawn->AnchorBoneXY = FName_NONE;
    }
    if (AnchorZ) {
        FVector After = BonePosition(HModel, Pawn->AnchorBoneZ);
        After.x = ZBefore.x;
        After.z = ZBefore.z;
        Delta.y += ZBefore.y - After.y;
        // The velocity is per sixtieth of a second. It is added after the bone's own height change
        // is cancelled, so an anchored pawn can still rise or fall.
        Delta.y += Pawn->ZQ_Velocity.y * DeltaSeconds * 60.0f;
        if (Pawn->bGravity) Delta.y += Pawn->GetGravityZ() * DeltaSeconds * 60.0f;
        if (Pawn->NumberOfAnchors <= 0.0f) Pawn->AnchorBoneZ = FName_NONE;
    }
    Pawn->Move(Delta);
    HModel->lastTime = LastTime;
}

// Without a model, or for an unknown bone, the caller gets an unrotated matrix at the pawn's
// location instead of an error.
FMatrix PawnModelBoneMatrix(AGamePawn* Pawn, const FName& Bone) {
    FMatrix M = FMatrix::Identity;
    M.element[3] = Pawn->Location.x;
    M.element[7] = Pawn->Location.y;
    M.element[11] = Pawn->Location.z;
    s_hmodel* Model = Pawn->Mesh != nullptr ? Pawn->Mesh->HModel : nullptr;
    if (Model == nullptr || Model->hmatrix == nullptr) return M;
    for (const BoneID2Game_t& Row : BoneID2GameMap) {
        if (!(Row.name == Bone) || Row.boneId < 0) continue;
        if (HModelGetBoneId(uint32_t(Row.boneId)) >= uint32_t(Model->hmatrix->numBones)) return M;
        Pawn->Mesh->GetBoneMatrix(Row.name, &M);
        return M;
    }
    return M;
}

// Being a plain pointer, this lets another lookup be put in place of the model-based one it starts
// with.
FMatrix (*PawnBoneMatrix)(AGamePawn* Pawn, const FName& Bone) = PawnModelBoneMatrix;

// The aim-bone controller and its task.
#include "game/GamePawn/SkelControlAimBone.h"

#include <cmath>

#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorThread.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GameAimTemplates.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

namespace {

// Turns one bone of a mesh toward a bone of another mesh over a set number of frames, easing in
// and out. An Init call resolves bone names to ids and sets the angle limits; QueueAiming then
// stores the timing and both meshes and starts a task. Each run of the task measures the bone
// positions, gets a clamped angle, scales it by the blend factor and rotates the bone's local
// matrix. The task reaches the control object through a raw pointer, so that object and both
// meshes must outlive the aim.
constexpr float DEGREES_PER_UNIT = 57.295647f;    // 180 / 3.1416
constexpr float RADIANS_PER_DEGREE = 0.017453333f;  // 3.1416 / 180

s_Vector3 Sub(const s_Vector3& a, const s_Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
float Dot(const s_Vector3& a, const s_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
s_Vector3 Unit(s_Vector3 v) {
    Vect3Normal(&v, &v);
    return v;
}

}  // namespace

// The rows are searched in order, so the first one wins if a name occurs twice.
int32_t AimBoneFindId(const FName& name) {
    for (int32_t row = 0; row < BONE_MAP_ROWS; ++row)
        if (BoneID2GameMap[row].name == name) return int32_t(BoneID2GameMap[row].boneId);
    return -1;
}

USkelControlAimBone::USkelControlAimBone() {
    EndEffectorBoneName = PlaneOfMotionBoneName = ScritpTypeName = FName_NONE;
}

void USkelControlAimBone::InitFromScriptCommandTemplate(const FName& name) {
    const UGameStrikeAimControllerTemplateInfo* Info = GetTemplateInfo(name);
    if (Info == nullptr) QorAssertFail("0", "SkelControlAimBone", __LINE__, "Unknown AimBone template name.\n");
    // The template's bone name is passed on as name, so ScritpTypeName ends up holding the bone,
    // not the template's name.
    InitFromScriptCommandTemplate(Info->BoneName, Info->EndEffectorBoneName, Info->PlaneOfMotionBoneName,
                                  Info->MinAngle, Info->MaxAngle);
}

void USkelControlAimBone::InitFromScriptCommandTemplate(const FName& name, const FName& endEffector,
                                                        const FName& planeOfMotion, float minAng, float maxAng) {
    ScritpTypeName = name;
    BoneIndex = AimBoneFindId(name);
    EndEffectorBoneName = endEffector;
    EndEffectorBoneIndex = AimBoneFindId(endEffector);
    PlaneOfMotionBoneName = planeOfMotion;
    PlaneOfMotionBoneIndex = AimBoneFindId(planeOfMotion);
    // The signs of the inputs do not matter: 30 and -30 both give 30 as the upper limit and -30 as
    // the lower, so a zero turn is within range.
    MaxAngle = std::fabs(maxAng);
    MinAngle = -std::fabs(minAng);
}

void USkelControlAimBone::QueueAiming(const FName& targetBone, USkeletalMeshComponent* player,
                                      USkeletalMeshComponent* target, int durationInTicks, int blendInTicks,
                                      int blendOutInTicks, FVector& newBoneOffset) {
    BlendIntervale0 = 0;
    BlendIntervale1 = blendInTicks;
    BlendIntervale2 = durationInTicks - blendOutInTicks;
    BlendIntervale3 = durationInTicks;
    TicksRemaining = durationInTicks;
    // When the two blends overlap they meet halfway: 10 ticks with 8 in and 6 out give 8 and 4, so
    // both become 6 and full weight lasts one frame.
    if (BlendIntervale1 >= BlendIntervale2) BlendIntervale1 = BlendIntervale2 = (BlendIntervale1 + BlendIntervale2) / 2;
    Interplant = 0;
    const int32_t Target = AimBoneFindId(targetBone);
    TargetBoneIndex = Target < 0 ? 0 : Target;
    TargetMesh = target;
    PlayerMesh = player;
    BoneOffset = newBoneOffset;
    ThreadInsertPriorityDebug("GamePawnIKThread", nullptr, this, GamePawnIKThread, nullptr, AIM_IK_THREAD_PRIORITY);
}

void GamePawnIKThread(s_thread* thread, void* record) {
    USkelControlAimBone* Control = static_cast<USkelControlAimBone*>(record);
    Control->CalculateNewBoneTransforms(Control->BoneIndex, Control->PlayerMesh);
    if (--Control->TicksRemaining <= 0) ThreadKill(thread);
}

float USkelControlAimBone::NextBlendFactor() {
    const int32_t i = Interplant, t0 = BlendIntervale0, t1 = BlendIntervale1, t2 = BlendIntervale2,
                  t3 = BlendIntervale3;
    // With 30 ticks, 5 in and 10 out, the marks are 0, 5, 20 and 30: frame 0 gives 0, frame 3
    // gives 0.6, frame 25 gives 0.5 and the last one, 29, gives 0.1.
    float p;
    if (i <= t1)
        p = t1 == t0 ? 1.0f : float(i - t0) / float(t1 - t0);
    else if (i < t2)
        p = 1.0f;
    else if (t2 >= t3 || i > t3)
        p = 0.0f;
    else
        p = 1.0f - float(i - t2) / float(t3 - t2);
    ++Interplant;
    return p;
}

float USkelControlAimBone::AimAngleDegrees(const s_Vector3& Base, const s_Vector3& End, const s_Vector3& Target,
                                           s_Vector3* NormalOut) const {
    const s_Vector3 BaseToEnd = Unit(Sub(End, Base));
    const s_Vector3 BaseToTarget = Unit(Sub(Target, Base));
    const s_Vector3 Up = {0.0f, 1.0f, 0.0f, 0.0f};
    s_Vector3 Normal;
    Vect3Cross(&Normal, &BaseToEnd, &Up);
    Normal = Unit(Normal);
    const float Along = Dot(BaseToTarget, Normal);
    // Removes the part of the direction that points out of the plane: with the normal along z,
    // (0.6, 0, 0.8) becomes (0.6, 0, 0) and then the unit vector (1, 0, 0).
    const s_Vector3 InPlane = Unit({BaseToTarget.x - Along * Normal.x, BaseToTarget.y - Along * Normal.y,
                                    BaseToTarget.z - Along * Normal.z, 0.0f});
    // The dot product itself, scaled to degrees: straight along the end effector asks for 57.3.
    float Angle = Dot(InPlane, BaseToEnd) * DEGREES_PER_UNIT;
    if (Angle < MinAngle) Angle = MinAngle;
    if (Angle > MaxAngle) Angle = MaxAngle;
    if (NormalOut) *NormalOut = Normal;
    return Angle;
}

void USkelControlAimBone::CalculateNewBoneTransforms(int Bone, USkeletalMeshComponent* SkelComp) {
    if (EndEffectorBoneIndex == -1 || PlaneOfMotionBoneIndex == -1 || TargetBoneIndex == -1) return;
    // Without both skeletons, or without the turned bone, there is nothing to aim.
    if (Bone < 0 || SkelComp == nullptr || SkelComp->HModel == nullptr || TargetMesh == nullptr ||
        TargetMesh->HModel == nullptr)
        return;
    s_Vector3 Base, End, Target;
    HModelGetBonePosition(SkelComp->HModel, uint32_t(Bone), &Base);
    HModelGetBonePosition(SkelComp->HModel, uint32_t(EndEffectorBoneIndex), &End);
    const s_Vector3 Offset = {BoneOffset.x, BoneOffset.y, BoneOffset.z, 0.0f};
    HModelGetBonePositionWithOffset(TargetMesh->HModel, uint32_t(TargetBoneIndex), &Offset, &Target);

    s_Vector3 Normal;
    float Angle = AimAngleDegrees(Base, End, Target, &Normal);
    Angle *= RADIANS_PER_DEGREE;
    Angle *= NextBlendFactor();
    // The blend factor has already been taken, so the time line moves on even when the turn is
    // zero, as in frame 0 of a blend-in.
    if (Angle == 0.0f) return;

    s_hmatrix_bone* B = HModelFindBone(SkelComp->HModel, uint32_t(Bone));
    if (B == nullptr || B->parent == nullptr) return;
    s_Vector3 Axis;
    // The normal is in world space while localMatrix is relative to the parent, so the axis is
    // brought into the parent's space first.
    Matrix4BackRotPoint(&B->parent->worldMatrix, &Axis, &Normal);
    Axis = Unit(Axis);
    // The rotation builder takes the cosine, which has no sign: a negative turn goes about the
    // reversed axis.
    if (Angle < 0.0f) {
        Axis.x = -Axis.x;
        Axis.y = -Axis.y;
        Axis.z = -Axis.z;
    }
    s_Matrix4 Turn;
    Matrix4CreateFromAxisAndAngle(&Turn, &Axis, std::cos(Angle));
    // A copy is multiplied because the product is written back over the same matrix.
    s_Matrix4 Local = B->localMatrix;
    Matrix4MultMatrix3x3(&B->localMatrix, &Local, &Turn);
    HMatrixBuildMatrices(B, &B->parent->modelMatrix, &B->parent->worldMatrix);
}

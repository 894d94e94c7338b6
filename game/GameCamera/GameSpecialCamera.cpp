// The special-move camera: lookups in the shot and skip-name tables (written from data/smcam.yaml),
// the rig and the per-frame read of its ten tracks into the engine view.
#include "game/GameCamera/GameSpecialCamera.h"

#include <cmath>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/FMatrix.h"
#include "engine/HAnim.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/Wad.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

namespace {

// Plays a camera shot as an animation on a small rig whose bones carry numbers instead of a pose:
// each bone's translation is one track. Init must come first, since it loads the archive and links
// the bones. Setup finds the shot by the CRC of its name, allocates the matrices, starts the
// animation and runs one update at time 0. Update then advances the clock, decodes the tracks,
// damps and turns the camera and look-at points, places them around the performer and sets the
// view. Reaching the end stops the animation but keeps the matrices until the next Setup or
// Deinit.
constexpr int32_t kRigBones = 10;
constexpr float kDefaultFOV = 16.03125f;
// The table has 16384 steps to the circle, so 90 degrees is index 4096.
constexpr float kDegreesToTable = 45.511112f;  // 16384 / 360

s_hmatrix_bone_def CAMERA_BONE_LIST[kRigBones] = {};

// The values are bone indices in the rig, so their order must match the animation data.
enum e_rig_track : int32_t {
    CameraTrack = 0,
    CameraDampTrack = 1,
    CameraRelativePosTrack = 2,
    CameraRelativeRotTrack = 3,
    FocalLengthTrack = 4,
    LookAtTrack = 5,
    LookAtBoneTrack = 6,
    LookAtDampTrack = 7,
    LookAtRelativePosTrack = 8,
    FadeTrack = 9,
};

// V turned about the Y axis by Degrees with the cosine table.
FVector TurnAboutY(const FVector& V, float Degrees) {
    const int32_t Index = MathTableIndex(Degrees * kDegreesToTable);
    const float c = MathTableCos(Index), s = MathTableSin(Index);
    // A turn of +90 degrees takes (0, 0, 1) to (1, 0, 0); Y is untouched.
    return FVector(V.x * c + V.z * s, V.y, V.z * c - V.x * s);
}

// The integer part of a float, saturated, 0 for a value that is not a number.
int32_t SaturatingInt(float v) {
    if (std::isnan(v)) return 0;
    // The limit as a float is 2^31, one past INT32_MAX. Converting a float outside the int32 range
    // is undefined in C++, so both ends are caught before the cast.
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

}  // namespace

const FName& FName_MatchIntroCam() {
    // Built on the first call, so it does not depend on the order in which globals are
    // constructed.
    static const FName Name("MATCHINTROCAM");
    return Name;
}

void GameSpecialCamera::Init() {
    m_wad = WadLoadAsyncWait("SMCAM", 0);
    for (int32_t i = 0; i < kRigBones; ++i) {
        CAMERA_BONE_LIST[i].boneId = int16_t(i);
        CAMERA_BONE_LIST[i].siblingId = int16_t(i + 1);
    }
    // The loop linked the last bone to index 10, which does not exist; -1 ends the chain.
    CAMERA_BONE_LIST[kRigBones - 1].siblingId = -1;
}

// Call only once the animation has stopped, because HAnimPlay was handed both matrices. The
// pointers are cleared, so a second call does nothing.
void GameSpecialCamera::FreeMatrices() {
    if (m_HMatrix) HMatrixFree(m_HMatrix);
    if (m_FMatrix) FMatrixFree(m_FMatrix);
    m_HMatrix = nullptr;
    m_FMatrix = nullptr;
}

void GameSpecialCamera::Deinit() {
    if (m_HAnim) HAnimStop(m_HAnim);
    m_HAnim = nullptr;
    m_animating = 0;
    FreeMatrices();
    if (m_wad) WadFree(m_wad);
    m_wad = nullptr;
}

long GameSpecialCamera::GetSpecialCameraID(FName NameToEvaluate) {
    const uint32_t CRC = NameToEvaluate.GetCRC();
    for (int32_t i = 0; i < SMCAM_CAMERA_COUNT; ++i) {
        // Column 0 holds the name's CRC and column 1 the animation to play; the first match wins.
        if (SMCAM_CAMERAS[i][0] == CRC) return i;
    }
    return -1;
}

int GameSpecialCamera::IsSpecialCameraSkip(FName NameToEvaluate) {
    const uint32_t CRC = NameToEvaluate.GetCRC();
    for (uint32_t Word : SMCAM_CAMERASKIPNAMES) {
        if (Word == CRC) return 1;
    }
    return 0;
}

void GameSpecialCamera::Setup(const AGamePawn* DynActor, FName CameraName) {
    // A running shot is stopped before the lookup, so even an unknown name ends it.
    if (m_HAnim) {
        HAnimStop(m_HAnim);
        m_HAnim = nullptr;
    }
    const long Id = GetSpecialCameraID(CameraName);
    // Without the archive no shot can play, whatever the table says.
    if (Id < 0 || m_wad == nullptr) {
        const char* Text = CameraName.GetName();
        DEBUG_PRINT("Unknown Camera %s\n", Text ? Text : "");
        return;
    }
    const uint32_t Anim = SMCAM_CAMERAS[Id][1];
    // The fallback slot may be empty too; Update then uses the tracks as world positions.
    m_DynActor = DynActor ? const_cast<AGamePawn*>(DynActor) : g_Pawns[0];
    FreeMatrices();
    m_HMatrix = HMatrixAlloc(CAMERA_BONE_LIST, kRigBones, 0, nullptr);
    m_FMatrix = FMatrixAlloc(kRigBones);
    if (m_HMatrix && m_FMatrix) {
        m_HAnim = HAnimPlay(Anim, 1.0f, HANIM_Repeat, 0, m_HMatrix, nullptr, m_FMatrix, nullptr, 0);
    }
    if (m_HAnim == nullptr) {
        FreeMatrices();
        return;
    }
    // Update adds DeltaTime to the animation time itself, so the animation must not advance on its
    // own.
    m_HAnim->flags |= HANIM_Freeze_Time;
    m_animating = 1;
    // Sets the view at once and, with the time still 0, starts both damped points on their tracks
    // rather than on positions left from an earlier shot.
    Update(0.0f);
}

void GameSpecialCamera::UpdateDampening(FVector& DampenCenter, FVector NewPosition, float DampenRadius,
                                        float InterpSpeed) {
    if (DampenRadius == 0.0f) return;
    const FVector D(NewPosition.x - DampenCenter.x, NewPosition.y - DampenCenter.y, NewPosition.z - DampenCenter.z);
    const float d = D.Size();
    // The distance is rounded before the test: with a radius of 4, a distance of 4.4 does not move
    // the centre. For a positive radius this also keeps d = 0 away from the division below.
    if (std::floor(d + 0.5f) > DampenRadius) {
        // At distance 10 and radius 4 the goal lies 6 along the way, leaving exactly the radius.
        const FVector Goal = DampenCenter + ((d - DampenRadius) / d) * D;
        // The time step is a constant 1, so damping advances per call and not with DeltaTime.
        DampenCenter = VInterpTo(DampenCenter, Goal, 1.0f, InterpSpeed);
    }
}

void GameSpecialCamera::Update(float DeltaTime) {
    if (!m_animating || m_HAnim == nullptr) return;
    FVector C(0.0f, 0.0f, 0.0f), L(0.0f, 0.0f, 0.0f);
    float F = kDefaultFOV;

    m_HAnim->time += DeltaTime;
    HAnimUpdate(m_HAnim, m_HMatrix, m_FMatrix, 0);
    // Past the end no view is set, so the engine keeps the one from the previous frame.
    if (m_HAnim->time > m_HAnim->timeEnd) {
        Skip();
        return;
    }

    FVector Track[kRigBones];
    bool Changed[kRigBones];
    for (int32_t i = 0; i < kRigBones; ++i) {
        const s_hmatrix_bone& Bone = m_HMatrix->boneList[i];
        const s_Vector3& t = Bone.localQuatSys.trans;
        Track[i] = FVector(t.x, t.y, t.z);
        // A track without this flag is treated as absent, and its default stands.
        Changed[i] = (Bone.flags & HBONE_TransChanged) != 0;
    }

    if (Changed[FadeTrack] && DrawContext.viewport) {
        float Level = Track[FadeTrack].x;
        // Written as a negation so that a value that is not a number also becomes 0.
        if (!(Level >= 0.0f)) Level = 0.0f;
        if (Level > 1.0f) Level = 1.0f;
        DrawContext.viewport->fadeColor = uint32_t(SaturatingInt(255.0f * Level));
    }
    if (Changed[CameraTrack]) C = Track[CameraTrack];
    if (Changed[LookAtTrack]) L = Track[LookAtTrack];

    // In a damp track x is the radius and z the speed. At time 0, or with no radius, the point
    // jumps straight to its track.
    if (m_HAnim->time > 0.0f && Changed[CameraDampTrack] && Track[CameraDampTrack].x != 0.0f) {
        UpdateDampening(m_CameraLocation, C, Track[CameraDampTrack].x, Track[CameraDampTrack].z);
    } else {
        m_CameraLocation = C;
    }
    if (m_HAnim->time > 0.0f && Changed[LookAtDampTrack] && Track[LookAtDampTrack].x != 0.0f) {
        UpdateDampening(m_LookAtLocation, L, Track[LookAtDampTrack].x, Track[LookAtDampTrack].z);
    } else {
        m_LookAtLocation = L;
    }
    const FVector& Turn = Track[CameraRelativeRotTrack];
    if (Changed[CameraRelativeRotTrack] && (Turn.x != 0.0f || Turn.y != 0.0f || Turn.z != 0.0f)) {
        // The turned point is stored back, so the next damped frame starts from it.
        m_CameraLocation = TurnAboutY(m_CameraLocation, -Turn.x);
    }

    AGamePawn* Pawn = Cast<AGamePawn>(m_DynActor);
    if (m_DynActor) {
        const FVector& At = m_DynActor->Location;
        const float Psi = -m_DynActor->Rotation.Yaw;
        // The tracks are relative to the performer: turn them by its yaw, then move them to its
        // location.
        C = TurnAboutY(m_CameraLocation, Psi) + At;
        L = TurnAboutY(m_LookAtLocation, Psi) + At;
        s_hmodel* Model = Pawn && Pawn->Mesh ? Pawn->Mesh->HModel : nullptr;
        if (Changed[LookAtBoneTrack] && Model) {
            // A bone the model does not have adds nothing.
            const int32_t Bone = SaturatingInt(Track[LookAtBoneTrack].x);
            // The index comes from animation data as a float, so it is checked against this
            // model's bone count.
            if (Bone >= 0 && Model->hmatrix && Bone < Model->hmatrix->numBones) {
                s_Vector3 P;
                HModelGetBonePosition(Model, uint32_t(Bone), &P);
                // L already includes At, so subtracting it leaves the bone's position in game
                // units plus the turned look-at offset.
                L = FVector(L.x + 100.0f * P.x - At.x, L.y + 100.0f * P.y - At.y, L.z + 100.0f * P.z - At.z);
            }
        }
    } else {
        C = m_CameraLocation;
        L = m_LookAtLocation;
    }

    // Scaled only: this camera already works in engine axes, so Y and Z are not exchanged as in
    // the match camera.
    const s_Vector3 Eye = {0.01f * C.x, 0.01f * C.y, 0.01f * C.z, 0.0f};
    const s_Vector3 Target = {0.01f * L.x, 0.01f * L.y, 0.01f * L.z, 0.0f};
    if (Changed[FocalLengthTrack]) F = Track[FocalLengthTrack].x;

    s_Matrix4 Matrix;
    Matrix4LookAt(&Matrix, &Eye, &Target);
    if (DrawContext.viewport) {
        DrawContext.viewport->nearZ = 0.5f;
        DrawContext.viewport->farZ = 150.0f;
    }
    DrawSetHorizontalFOV(F);
    DrawSetCamera(&Matrix, &Eye, &Target);
}

void GameSpecialCamera::Skip() {
    if (m_HAnim) {
        HAnimStop(m_HAnim);
        m_HAnim = nullptr;
    }
    m_animating = 0;
}

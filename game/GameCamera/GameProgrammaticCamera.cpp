// The match camera's life in a match (creation, reset, pause, Init) and its per-frame update: points,
// centre, margins, location, rotation, shakes, the engine view and the HUD dimming; with the view
// set-up and the view-projection the framing reads.
#include "game/GameCamera/GameProgrammaticCamera.h"

#include <cmath>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"

// Each frame closes a loop through the engine: the view set at the end of one update is read back
// at the start of the next, turned into a view-projection, and used to measure how far the tracked
// points lie from the screen margins. Init seeds that loop, so it sets a view first, runs every
// step with its init flag, then sets the view again from the solved location. The update runs the
// same steps in the same order with easing, and does nothing until Init has found a wrestler on
// camera.
FMatrix viewProjectionMatrix = FMatrix::Identity;

namespace {

// UpdateProgrammaticCamera uses DeltaTime only as a zero test, so easing advances per call, not by
// elapsed time.
constexpr float kCameraStep = 0.0166666675f;  // the camera always steps by 1/60 s
constexpr float kCameraFOV = 42.0f;

bool IsOK(const FVector& V) { return !std::isnan(V.x) && !std::isnan(V.y) && !std::isnan(V.z); }

FVector Normal(FVector V) {
    V.Normalize(1e-8f);
    return V;
}

// Y and Z change places and 100 game units become 1 engine unit: (100, 200, 300) gives (1, 3, 2).
s_Vector3 EnginePoint(const FVector& P) { return {0.01f * P.x, 0.01f * P.z, 0.01f * P.y, 0.0f}; }

}  // namespace

void ProgrammaticCameraSetView(const FVector& L, const FVector& C, const FVector& Eye, float HorizontalFOV) {
    const FVector Front = Normal(FVector(C.x - L.x, C.y - L.y, C.z - L.z));
    const FVector Right = Normal(Front.CrossProduct(FVector(0.0f, 0.0f, -1.0f)));
    const FVector Up = Normal(Front.CrossProduct(Right));

    FMatrix Columns = FMatrix::Identity;
    // Front, Right, Up is the order in which Front x Right gives Up, so the columns form a proper
    // rotation that a quaternion can hold.
    const FVector* Axes[3] = {&Front, &Right, &Up};
    for (int c = 0; c < 3; ++c) {
        Columns.element[0 + c] = Axes[c]->x;
        Columns.element[4 + c] = Axes[c]->y;
        Columns.element[8 + c] = Axes[c]->z;
    }
    const FMatrix R = FQuat(Columns).Matrix();
    FMatrix RInverse = FMatrix::Identity;
    Matrix4AffineInverse(&RInverse, &R);

    // V: offsets from L in (right, up, front) components, as rows 0 to 2.
    float V[3][4];
    // The inverse has its rows in front, right, up order; this picks them as right, up, front, the
    // order the engine rows need.
    const int FromRow[3] = {1, 2, 0};
    for (int r = 0; r < 3; ++r) {
        const float* Src = &RInverse.element[4 * FromRow[r]];
        V[r][0] = Src[0];
        V[r][1] = Src[1];
        V[r][2] = Src[2];
        V[r][3] = -(Src[0] * L.x + Src[1] * L.y + Src[2] * L.z);
    }
    s_Matrix4 E;
    float* e = E.element;
    for (int r = 0; r < 3; ++r) {
        // The engine camera looks down its negative Z, so the front row changes sign.
        const float Sign = r == 2 ? -1.0f : 1.0f;
        e[4 * r + 0] = Sign * V[r][0];
        // Columns 1 and 2 trade places because the engine feeds in points whose Y and Z are
        // exchanged. Only the translation is scaled by 0.01, since the points arrive already
        // scaled.
        e[4 * r + 1] = Sign * V[r][2];
        e[4 * r + 2] = Sign * V[r][1];
        e[4 * r + 3] = Sign * 0.01f * V[r][3];
    }
    e[12] = e[13] = e[14] = 0.0f;
    e[15] = 1.0f;

    const s_Vector3 EyePoint = EnginePoint(Eye), Target = EnginePoint(C);
    if (DrawContext.viewport) {
        DrawContext.viewport->nearZ = 0.5f;
        DrawContext.viewport->farZ = 150.0f;
    }
    DrawSetCamera(&E, &EyePoint, &Target);
    DrawSetHorizontalFOV(HorizontalFOV);
}

// Undoes the sign, column swap and scale of ProgrammaticCameraSetView, so it needs a viewport that
// already holds a camera matrix. The result takes points in game units with Z up.
void ProgrammaticCameraComputeViewProjection() {
    const float* c = DrawContext.viewport->cameraMatrix.element;
    FMatrix G = FMatrix::Identity;
    float* g = G.element;
    for (int r = 0; r < 3; ++r) {
        const float Sign = r == 2 ? -1.0f : 1.0f;
        g[4 * r + 0] = Sign * c[4 * r + 0];
        g[4 * r + 1] = Sign * c[4 * r + 2];
        g[4 * r + 2] = Sign * c[4 * r + 1];
        g[4 * r + 3] = Sign * 100.0f * c[4 * r + 3];
    }
    FMatrix Projection = FMatrix::Identity;
    float* p = Projection.element;
    // 2.605089 is 1 / tan(21 degrees), half of the 42-degree view, and the next scale is that
    // times 16/9. A point 1000 units ahead and 100 to the side lands at 0.26 of the half width.
    p[0] = 2.605089f;
    p[5] = 4.6312695f;
    p[10] = 0.999f;
    p[11] = -9.99f;
    // Clip w becomes the distance along the front axis, which CalculateZoomStep uses to drop
    // points that are behind or too near.
    p[14] = 1.0f;
    p[15] = 0.0f;
    Matrix4MultMatrix4x4(&viewProjectionMatrix, &G, &Projection);
}

AGameProgrammaticCamera::AGameProgrammaticCamera() {
    for (FVector& B : CameraBoundingLocation) B = FVector(0.0f, 0.0f, 0.0f);
}

AGameProgrammaticCamera::~AGameProgrammaticCamera() {
    AverageSamples.Empty();
    PointsOfInterest.Empty();
}

void AGameProgrammaticCamera::SetViewTarget(const void* NewViewTarget, float) {
    CamIsPaused = NewViewTarget == this ? 0 : 1;
}

// Leaves the tracked points and NumPlayers alone; those go in ClearPointsOfInterest.
void AGameProgrammaticCamera::ResetCameraParameters() {
    ExtraPitch = 0.0f;
    m_PullbackDistance = 0.0f;
    m_LastZoomVector = FVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i) {
        CameraBoundingLocation[i] = FVector(0.0f, 0.0f, 0.0f);
        m_LastTurnbuckle[i] = nullptr;
        m_TurnbucklePhase[i] = 0.0f;
    }
    mTime = 0.0f;
    // The camera stays paused until SetViewTarget is given the camera itself.
    CamIsPaused = 1;
}

void AGameProgrammaticCamera::ClearPointsOfInterest() {
    PointsOfInterest.Reset();
    // A zero count makes the update return early, which matters because the tuning row is picked
    // by NumPlayers - 1.
    NumPlayers = 0;
    ViewTarget_Target.WeightedObjects.Reset();
}

void AGameProgrammaticCamera::Init() {
    UpdateTuneData(true);
    NumPlayers = 0;
    PointsOfInterest.Reset();
    ViewTarget_Target.WeightedObjects.Reset();

    // Every occupied slot below the player count, wherever the empty ones lie.
    const int32_t n = g_GameSettings.m_Current.iNumPlayers;
    for (int32_t i = 0; i < n && i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn && Pawn->GetIsOnCamera()) AddNonWeightedObject(Pawn);
    }
    // Nobody on camera: there is no tuning row to frame with; the update skips such frames.
    if (NumPlayers == 0) return;

    m_AggressiveCameraZoomOutPhase = 0.0f;
    mCurrentZoomInterpAmount = mZoomInterpDestination = mZoomOutInterp = mZoomInInterp = 0.0f;
    m_LastZoomVector = FVector(0.0f, 0.0f, 0.0f);
    ViewTarget_Target.SnapCamera = 0;
    SnapCamera = 0;

    FVector Centre(0.0f, 0.0f, 0.0f);
    ViewTarget_Target.Location = FVector(0.0f, 0.0f, 0.0f);
    ViewTarget_Target.Rotation = FRotator{};
    ProgrammaticCameraSetView(ViewTarget_Target.Location, Centre, ViewTarget_Target.Location, kCameraFOV);
    // Must follow the view set-up above, because it reads the camera matrix back from the
    // viewport.
    ProgrammaticCameraComputeViewProjection();

    // With a step of 0 the easing would move nothing, so the init flag makes the steps place their
    // results directly. Margins come before location, whose pullback solver reads them, and
    // rotation comes last because it needs the new location.
    UpdatePointsOfInterest(0.0f, true);
    AveragePointsOfInterest(Centre, 0.0f, true);
    UpdateScreenBoundary(0.0f, true);
    UpdateCameraLocation(Centre, 0.0f, true);
    UpdateCameraRotation(Centre, 0.0f, true);

    ProgrammaticCameraSetView(ViewTarget_Target.Location, Centre, ViewTarget_Target.Location, kCameraFOV);
}

void AGameProgrammaticCamera::UpdateProgrammaticCamera(float DeltaTime) {
    static const FName HeadName("Head");
    if (!g_LevelFlow.m_bIsLevelActive || NumPlayers <= 0) return;
    const float dt = DeltaTime != 0.0f ? kCameraStep : 0.0f;
    // The clock runs on while the camera is paused; the HUD dimmers are ticked with it.
    mTime += dt;
    if (CamIsPaused) return;

    AGameRailCameraActor* CameraActor = &ViewTarget_Target;
    // Takes off the scripted zoom added last frame, so that smoothing starts from the plain
    // location. Without this the zoom would pile up frame after frame.
    CameraActor->Location = FVector(CameraActor->Location.x - m_LastZoomVector.x,
                                    CameraActor->Location.y - m_LastZoomVector.y,
                                    CameraActor->Location.z - m_LastZoomVector.z);
    UpdateTuneData(false);
    ProgrammaticCameraComputeViewProjection();
    UpdatePointsOfInterest(dt, false);
    FVector Centre;
    AveragePointsOfInterest(Centre, dt, false);

    // SnapCamera is a request for one frame, cleared further down, while AlwaysSnap holds for as
    // long as the actor keeps it set.
    SnapCamera = CameraActor->SnapCamera ? 1 : 0;
    AlwaysSnap = CameraActor->AlwaysSnap ? 1 : 0;
    if (CameraActor->FOV != 0.0f) CameraActor->FOVAngle = CameraActor->FOV;
    if (AlwaysSnap) SnapCamera = 1;

    UpdateScreenBoundary(dt, false);
    UpdateCameraLocation(Centre, dt, false);
    UpdateCameraRotation(Centre, dt, false);

    CameraActor->Location = CameraActor->Location + m_LastZoomVector;
    // Replaces the value stored by the location step, which did not yet contain the zoom.
    gCameraCurrentLocation = CameraActor->Location;
    CameraActor->SnapCamera = 0;

    QOR_ASSERT(IsOK(CameraActor->Location), "CameraActor->Location.IsOK()", "GameProgrammaticCamera", __LINE__);
    QOR_ASSERT(!std::isnan(CameraActor->Rotation.Pitch), "!appIsNaN(CameraActor->Rotation.GetPitch())",
               "GameProgrammaticCamera", __LINE__);
    QOR_ASSERT(!std::isnan(CameraActor->Rotation.Yaw), "!appIsNaN(CameraActor->Rotation.GetYaw())",
               "GameProgrammaticCamera", __LINE__);
    QOR_ASSERT(!std::isnan(CameraActor->Rotation.Roll), "!appIsNaN(CameraActor->Rotation.GetRoll())",
               "GameProgrammaticCamera", __LINE__);

    // The shakes work on a copy, so the actor's location stays unshaken and the next frame's
    // easing does not inherit the shake.
    FTQOR View;
    View.Location = CameraActor->Location;
    View.Rotation = CameraActor->Rotation;
    View.FOV = kCameraFOV;
    float FrameFOV = kCameraFOV;
    TArrayNoInit<FGameScreenShakeStruct>& Shakes = GameCamMod_ScreenShake.Shakes;
    for (int32_t i = 0; i < Shakes.Num();) {
        const int32_t Before = Shakes.Num();
        GameCamMod_ScreenShake.UpdateScreenShake(dt, Shakes(i), View);
        FrameFOV = View.FOV;
        // If the list got shorter, the finished shake is gone and index i may hold the next one,
        // so i stays put.
        if (Shakes.Num() == Before) ++i;
    }

    // The view aims from the shaken location at Centre; the rotation checked above does not steer
    // it.
    ProgrammaticCameraSetView(View.Location, Centre, CameraActor->Location, FrameFOV);

    // Tell the HUD panels where the heads are; the first panel that takes a head keeps it.
    const int32_t n = g_GameSettings.m_Current.iNumPlayers;
    s_viewport* vp = DrawContext.viewport;
    for (int32_t p = 0; p < n && p < 4 && vp; ++p) {
        AGamePawn* Pawn = g_Pawns[p];
        if (Pawn == nullptr || Pawn->Mesh == nullptr) continue;
        FMatrix M = FMatrix::Identity;
        Pawn->Mesh->GetBoneMatrix(HeadName, &M);
        // The bone translation is already in engine axes, so it is scaled but not swapped.
        const s_Vector4 Head = {0.01f * M.element[3], 0.01f * M.element[7], 0.01f * M.element[11], 1.0f};
        s_Vector4 InView, Clip;
        Matrix4MultVector4(&vp->cameraMatrix, &InView, &Head);
        Matrix4MultVector4(&vp->projectionMatrix, &Clip, &InView);
        if (Clip.w <= 0.0f) continue;  // behind the camera: no point on screen
        s_Vector2 Point;
        // Maps -1..1 to pixels: 0.5 on a 1280-wide screen gives 0.75 x 1280 = 960. Y is negated
        // because screen rows count downward.
        Point.x = (Clip.x / Clip.w * 0.5f + 0.5f) * float(DrawContext.screenSize.x);
        Point.y = (-Clip.y / Clip.w * 0.5f + 0.5f) * float(DrawContext.screenSize.y);
        for (int32_t i = 0; i < n && i < 4; ++i) {
            if (HUD.m_PlayerHUDDimmer[i].Tick(mTime, Point, p)) break;
        }
    }
}

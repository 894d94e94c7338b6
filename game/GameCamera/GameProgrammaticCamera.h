// The match camera: it tracks four body points of every wrestler on camera, turns them into one
// centre, hangs itself behind and above that centre on a fixed heading so that everybody stays inside
// the screen margins, adds the active screen shakes and sets the engine's view; then it tells the HUD
// panels where the wrestlers' heads are. The camera works in a world frame of its own (Z up, game
// units); everything it reads from bones or hands to the engine has Y and Z exchanged.
#pragma once

#include <cstdint>

#include "game/GameCamera/GameCamMod_ScreenShake.h"
#include "game/GameCamera/GameRailCamera.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

class AActor;
class AGamePawn;
class AGameWorldPoint;

// One row of the camera's tuning, in force for one number of wrestlers on camera.
struct FProgrammaticSetting {
    float MaxZoomUpDistance;
    float MaxZoomBackDistance;
    float OutOfRingFixedYaw;
    float OutOfRingFixedPitch;
    float WidthBoundaryOffset;
    float HeightBoundaryOffset;       // bottom margin
    float UpperHeightBoundaryOffset;  // top margin
    float InterpForTilt;
    float TiltAmount;
    float CameraZoomInSlerpAmount;
    float CameraZoomOutSlerpAmount;
    float LookAtZOffset;
};

// The row the tuning table's first row is reset to on every Init; filled on the first call.
FProgrammaticSetting& GetDefaultProgrammaticSetting();
// Re-asserts the tuning: the minimum camera height, row 0 on init, rows 1 to 3 always.
void UpdateTuneData(bool init);
// The position of val between start and end, clamped to 0..1.
float Range(float val, float start, float end);

// The lowest height the camera stands at: 250 until the first UpdateTuneData, 230 from then on.
extern float kMinCameraZHeight;

class AGameBaseCamera {
public:
    uint32_t AlwaysSnap : 1 = 0;
    uint32_t SnapCamera : 1 = 0;
};

class AGameProgrammaticCamera : public AGameBaseCamera {
public:
    AGameProgrammaticCamera();
    virtual ~AGameProgrammaticCamera();
    AGameProgrammaticCamera(const AGameProgrammaticCamera&) = delete;
    AGameProgrammaticCamera& operator=(const AGameProgrammaticCamera&) = delete;

    // ---- The virtual operations, in slot order ----
    virtual void UpdateProgrammaticCamera(float DeltaTime);
    virtual void BeginDestroy() {}  // nothing calls it; the destructor frees what the camera holds
    virtual void UpdatePointsOfInterest(const float dt, bool init);
    virtual void UpdateCameraRotation(FVector& CameraTargetLocation, const float dt, bool init);
    virtual void UpdateCameraLocation(const FVector& CameraTargetLocation, const float dt, bool init);
    virtual void Init();

    // ---- Life in a match ----
    // Pauses the camera for any view target but itself.
    void SetViewTarget(const void* NewViewTarget, float);
    void ResetCameraParameters();
    void ClearPointsOfInterest();

    // ---- Points of interest and the centre ----
    void AddNonWeightedObject(AActor* pActor);
    void AveragePointsOfInterest(FVector& CameraTargetLocation, const float dt, bool init);
    int SinglePawnOutsideRing();
    static int IsCageReactionState(unsigned int state);
    int SinglePawnOnCage();
    static AGameWorldPoint* FindClosestWorldPoint(const FVector& position, unsigned int pointType, bool useFlatDistance,
                                                  float* distSqOut);
    static float VectorDistanceSq(const FVector& A, const FVector& B);
    static float VectorFlatDistanceSq(const FVector& A, const FVector& B);
    // The leash of one wrestler: B trails the spine S, moving only by what S leaves the 16 x 10 box.
    static void LeashBoundingLocation(FVector& B, const FVector& S, bool init);
    FVector CalculateIdealCenterFromFrustumPlanes();
    float CalculateIdealCenterFromScreenSpaceUsingBinarySearch(FVector& estimate);

    // ---- Margins, solvers, placement ----
    void UpdateScreenBoundary(const float dt, bool init);
    float CalculateZoomStep(const FMatrix& vp, const float horizontalBoundary, const float upperBoundary,
                            const float lowerBoundary) const;
    float CalculatePitch(const FVector& lookAtPoint, const FVector& cameraPosition) const;
    float CalculateZoomDistanceFromReferencePoint(const FVector& referencePoint, const float desiredTilt,
                                                  const float xScalar, const float yScalarPos,
                                                  const float yScalarNeg) const;
    float CalculateInitialPullbackDistance(const FVector& attachPoint, const FVector& cameraLookAtPosition,
                                           const FVector& pullbackDirection) const;
    void UpdateLocationBasedOnScreenPos(FVector& CameraTargetLocation, const FVector& cameraLookAtPosition,
                                        const float dt, bool init);

    // The tuning table, one row per number of wrestlers on camera.
    static FProgrammaticSetting ProgrammaticSettings[4];

    float m_PullbackDistance = 0.0f;
    float ExtraPitch = 0.0f;
    int32_t NumPlayers = 0;
    int32_t AverageSamplesIndex = 0;
    TArrayNoInit<FVector> AverageSamples;
    TArrayNoInit<FVector> PointsOfInterest;
    FVector CameraBoundingLocation[4];
    float m_TurnbucklePhase[4] = {};
    AGameWorldPoint* m_LastTurnbuckle[4] = {};
    uint32_t CappingMovement : 1 = 0;
    float mZoomInterpDestination = 0.0f;
    float mZoomInInterp = 0.0f;
    float mZoomOutInterp = 0.0f;
    float mZoomDuration = 0.0f;
    float mCurrentZoomInterpAmount = 0.0f;
    FVector m_LastZoomVector{0.0f, 0.0f, 0.0f};
    float m_AggressiveCameraZoomOutPhase = 0.0f;
    float m_WidthBoundaryOffset = 0.0f;
    float m_HeightBoundaryOffsetUpper = 0.0f;
    float m_HeightBoundaryOffsetLower = 0.0f;
    float m_CageBoundaryPhase = 0.0f;
    AGameRailCameraActor ViewTarget_Target;
    uint8_t CamIsPaused = 0;
    UGameCamMod_ScreenShake GameCamMod_ScreenShake;
    float mTime = 0.0f;
};

// The camera's view-projection: last frame's engine view read back into the camera's frame, times the
// fixed 42-degree 16:9 projection.
extern FMatrix viewProjectionMatrix;

// Sets the engine's view looking from L at C (camera frame, game units): the engine camera matrix,
// the eye and target points for the draw layer, near and far planes and the horizontal field of view.
void ProgrammaticCameraSetView(const FVector& L, const FVector& C, const FVector& Eye, float HorizontalFOV);
// viewProjectionMatrix from the current viewport's camera matrix.
void ProgrammaticCameraComputeViewProjection();
// One step of the camera's tilt easing: q moves toward Target by rate x percentage x dt of the gap
// (all of it once that reaches 1). A percentage that is not positive is fatal.
float CameraDecayTo(float q, float Target, float decayRate, float percentage, float dt);
// Returns the statics that outlive a match (the minimum height, the default row) to their start-up
// values; for tests that run several matches in one process.
void ProgrammaticCameraResetStatics();

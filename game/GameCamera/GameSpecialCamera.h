// The special-move camera: plays an animated shot on a rig of ten bones (camera position, look-at,
// their damping, a turn about the performer, a look-at bone, the field of view and a screen fade),
// placed around a pawn, and sets the engine view every frame while it plays.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class APawn;
class AGamePawn;
struct s_flat_matrix;
struct s_hanim;
struct s_hmatrix;
struct s_wad;

class GameSpecialCamera {
public:
    GameSpecialCamera() = default;
    GameSpecialCamera(const GameSpecialCamera&) = delete;
    GameSpecialCamera& operator=(const GameSpecialCamera&) = delete;

    // Loads the shot archive and links the rig's bone definitions.
    void Init();
    // Stops any shot; frees the matrices and the archive.
    void Deinit();
    // The index of the name's shot, or -1.
    long GetSpecialCameraID(FName NameToEvaluate);
    // 1 when the name ends a running shot.
    int IsSpecialCameraSkip(FName NameToEvaluate);
    // Starts a shot around the pawn (the first player when null); an unknown shot leaves the camera idle.
    void Setup(const AGamePawn* DynActor, FName CameraName);
    // Advances the shot and sets the view; stops it past its end.
    void Update(float DeltaTime);
    void Skip();
    // Moves DampenCenter toward the point that leaves NewPosition DampenRadius away, once it is farther.
    static void UpdateDampening(FVector& DampenCenter, FVector NewPosition, float DampenRadius, float InterpSpeed);

    s_wad* m_wad = nullptr;
    int32_t m_animating = 0;
    s_hmatrix* m_HMatrix = nullptr;
    s_flat_matrix* m_FMatrix = nullptr;
    s_hanim* m_HAnim = nullptr;
    APawn* m_DynActor = nullptr;
    FVector m_LookAtLocation{0.0f, 0.0f, 0.0f};
    FRotator m_LookAtRotation{};
    FVector m_CameraLocation{0.0f, 0.0f, 0.0f};
    FRotator m_CameraRotation{};

private:
    void FreeMatrices();
};

// The match intro's shot name.
extern const FName& FName_MatchIntroCam();

// The body-zone frame of a pawn and the debug display of the body-zone points.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnMath.h"

class APawn;
class AGamePawn;
struct s_thread;

// The frame of three angles (degrees, each within -360 .. 360, else fatal) and a translation, with
// table sines and cosines; it takes column vectors (x, y, z, 1).
FMatrix BodyZoneFrame(float Pitch, float Yaw, float Roll, const FVector& Translation);
// The owner's frame: its rotation combined with its model's rotation offset, placed at its location
// less the model's origin.
FMatrix BodyZoneOwnerFrame(const AGamePawn* Owner);
// The point turned by -Degrees about (0, 0, 1) or (1, 0, 0), keeping its length.
FVector BodyZoneRotatePoint(const FVector& Point, int32_t Degrees, bool AroundUp);

// The transformed points of the display, in engine units: A the pawn's side, B its target's.
extern FVector A1, A2, A3, A4, B1, B2, B3, B4;
void StoreDebugBZD(bool ownSide, APawn* pPawn);
// The display task: a cube at the first point of each side and spheres at the other three.
void BZDRenderThread(s_thread* thread, void* record);

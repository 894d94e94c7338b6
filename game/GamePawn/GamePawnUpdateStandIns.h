// What the pawn update and the pawn's frame tick call in layers that do not exist yet, kept small and
// in one place: the pad's controller kind.
// Each does nothing, or the least its caller needs, until the
// layer that owns it replaces it.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnMath.h"

class AGamePawn;
class AGameWeapon;


// The kind of controller on a pad (1 a remote with a nunchuk); the pad layer answers unless a kind is
// set here (0 or more).
int32_t PawnControllerType(int32_t Pad);
extern int32_t g_PawnControllerTypeStandIn;

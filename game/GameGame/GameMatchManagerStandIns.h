// stand-ins for the presentation services the match manager and the scene events call: a held weapon's
// type and the AI's named triggers. Each keeps what it was last told, so tests can read it; none of them
// draws or plays anything.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;






// What the status triggers read beyond the pawn's fields: the type of a held weapon (0).
int MatchWeaponType(const AGamePawn* holder);

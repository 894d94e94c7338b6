// What the animation state machine's triggers use of the pawn's side: the pawn, the match hooks (through
// which they ask its AI controller) and the names and maths they read.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

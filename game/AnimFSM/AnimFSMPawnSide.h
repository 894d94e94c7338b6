// What the animation state machine's triggers use of the pawn's side: the pawn, its AI controller
// (GameAIController.h) and the names and maths they read.
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIController.h"
#include "game/GamePawn/GamePawn.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

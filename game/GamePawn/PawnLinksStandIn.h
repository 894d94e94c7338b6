// What the pawn holds of the animation state machine and the input layers: the trigger kinds a pawn
// embeds or shares (the machine's own classes) and its input handler.
#pragma once

#include <cstdint>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/ZQ_Input/input.h"


// What the pawn holds of the animation state machine and the input layers: the trigger kinds a pawn
// embeds or shares (the machine's own classes) and its input handler, kept to the fields and defaults
// the pawn's construction gives it until the input layer brings its own class.
#pragma once

#include <cstdint>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

// The named input signals of one pad; no pad and disabled until the pawn is bound to a controller.
class UZQ_InputHandler {
public:
    int32_t PadIndex = -1;
    uint8_t bEnabled = 0;
};

// What the script commands read of the pawn beyond its fields: gravity and the current animation state
// of the pawn's machine as the commands see it.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/UnMiniCore/UnFName.h"

class USkelControlAimBone;
// The current animation state as the commands read it: its name and its aim controllers.
struct FAnimScriptStateView {
    FName InternalName;
    int32_t bHasAimData = 0;
    USkelControlAimBone** AimBoneControls = nullptr;
};
// The current state of a pawn's animation state machine; null when it has no machine or no state.
// By default the pawn's machine answers; tests may answer for it.
extern FAnimScriptStateView* (*AnimScriptStateOf)(AGamePawn* pawn);

// Gravity in world units per frame per frame.
inline float AnimScriptGravityZ() { return -0.41f; }

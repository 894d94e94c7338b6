// What the script commands use of the pawn beyond its fields, until the owners of these pieces land:
// the stick switch, the target selectors, gravity and the current animation state as the commands
// read it. Each is a stand-in with the behaviour the
// commands rely on.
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
// Until the machine's state is readable here (a pawn without a machine has none), this hook answers;
// by default no pawn has a state.
extern FAnimScriptStateView* (*AnimScriptStateOf)(AGamePawn* pawn);

// The stick switch: the flag takes the low 8 bits; switching it off also stops the stick's velocity
// and running.
void AnimScriptSetStickEnabled(AGamePawn* pawn, int bEnable);
// The pawn a target selector names from the acting pawn: 1 and 4 the target, 5 the attacker of its
// reaction, 10 itself; the other selectors name none until the match's selectors land.
AGamePawn* AnimScriptOpponentFromTargetEnum(AGamePawn* pawn, int selector);
// Gravity in world units per frame per frame.
inline float AnimScriptGravityZ() { return -0.41f; }

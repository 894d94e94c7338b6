// What the script commands use of the pawn beyond its fields, until the owners of these pieces land:
// the stat tracker's energy, the stick switch, gravity,
// and the current animation state as the commands read it. Each is a stand-in with the behaviour the
// commands rely on.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/UnMiniCore/UnFName.h"

// The pawn's statistics: here only its energy level.
class UGamePawnStatTracker {
public:
    // Takes pct from the energy level, never below 0; a negative value adds with no upper limit.
    void RemoveEnergy(float pct) {
        Energy -= pct;
        if (Energy < 0.0f) Energy = 0.0f;
    }
    float Energy = 100.0f;
    // The counts the counter and reversal success rates read.
    int32_t m_nCounters = 0, m_nReversals = 0;
    int32_t m_nRegularHitsTaken = 0, m_nStrongHitsTaken = 0, m_nAerialMovesTaken = 0;
    int32_t m_nPowerMovesTaken = 0, m_nSubmissionsTaken = 0;
};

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
// Gravity in world units per frame per frame.
inline float AnimScriptGravityZ() { return -0.41f; }

// The move-forward trigger: the movement rules of the stick in the ring, on the apron, along splines
// and on the cage, and the energy meter, by MoveForwardType.
#include "engine/Draw.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/ZQ_Input/input.h"

namespace {

// Below this deflection the stick counts as released.
constexpr float STICK_VALUE_DETERMINING_MOVEMENT = 0.5f;

// The static is built on the first call and reused, so the string is not turned into an FName on
// every tick.
const FName& ApronIdleBreakOutName() {
    static const FName Name("Breakout_ApronIdle");
    return Name;
}

// Players are judged by their input handler and AI pawns by the direction their controller wanted
// last frame. A missing handler or controller counts as released.
bool StickReleased(const AGamePawn* Pawn) {
    if (!Pawn->bIsAIControlled) {
        if (!Pawn->InputHandler) return true;
        // Signals are scaled by 128 before the length is taken: 32 on both axes gives about 0.35,
        // which is released, while 64 on one axis gives exactly 0.5, which is not.
        const float x = float(Pawn->InputHandler->Signal(EButton_SHIFT_PUNCH)) / 128.0f;
        const float y = float(Pawn->InputHandler->Signal(EButton_SHIFT_KICK)) / 128.0f;
        return FVector(x, y, 0.0f).Size() < STICK_VALUE_DETERMINING_MOVEMENT;
    }
    if (!Pawn->Controller) return true;
    const FVector Wanted = MATCH_HOOK(AIDesiredDirectionLastFrame)(Pawn->Controller);
    // AI pawns have no dead zone: one non-zero component counts as movement.
    return Wanted.x == 0.0f && Wanted.y == 0.0f && Wanted.z == 0.0f;
}

}  // namespace

int UGameAnimFSMMoveForwardTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!Pawn) return 0;
    const uint8_t P = Pawn->PlayerNumber;
    bSatisfied[P] = 0;
    const AnimFSMState* State = Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr;
    if (!State) return 0;
    const FName& Name = State->InternalName;
    // The apron break-out state is not part of OnApron; type 1 adds it by itself.
    const bool OnApron = Name == ApronWalkName || Name == ApronIdleName;
    const bool StickEnabled = Pawn->IsStickEnabled() != 0;
    const bool Released = StickReleased(Pawn);
    bool Holds = false;
    switch (MoveForwardType) {
        case 0: Holds = !Pawn->bAllowRun && StickEnabled && !OnApron && !Released; break;
        case 1:
            Holds = (OnApron || Name == ApronIdleBreakOutName()) && StickEnabled &&
                    !Pawn->bStopMovementAlongRestrictedSpline && !Released;
            break;
        case 2:
            // Holds when the pawn is blocked on the spline or the stick is released. It is not the
            // exact reverse of type 1, since it also needs the spline restriction and no
            // permission to run, and ignores StickEnabled.
            Holds = Pawn->RestrictMovementToSpline && !Pawn->bAllowRun && OnApron &&
                    (Pawn->bStopMovementAlongRestrictedSpline || Released);
            break;
        case 3:
            Holds = !Released && Pawn->RestrictMovementToSpline && !Pawn->bAllowRun && Pawn->OnCage == 1 &&
                    Pawn->bStopMovementAlongRestrictedSpline;
            break;
        // The bound scales with the frame time: 2 at a DeltaTime of 1/60, 4 at 1/30.
        case 4: Holds = Released && Pawn->TicksBeforeUsingDeadZone >= 2.0f * 60.0f * DeltaTime; break;
        case 5: Holds = Released; break;
        case 6: Holds = Pawn->StatTracker != nullptr && Pawn->StatTracker->GetEnergyLevel() > 0.0f; break;
        // The reverse of type 6; a pawn without a StatTracker counts as having no energy.
        case 7: Holds = Pawn->StatTracker == nullptr || Pawn->StatTracker->GetEnergyLevel() <= 0.0f; break;
        default: break;
    }
    bSatisfied[P] = Holds ? 1 : 0;
    return bSatisfied[P];
}

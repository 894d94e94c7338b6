// The pawn links the script commands read: the current state of the pawn's animation machine.
#include "game/Animation/Src/AnimScriptPawnLinks.h"

#include "game/AnimFSM/AnimFSM.h"

namespace {

// The pawn's current machine state with the state's aim controls of the pawn's slot.
FAnimScriptStateView* MachineState(AGamePawn* pawn) {
    static FAnimScriptStateView Views[4];
    AnimFSMState* State = pawn->AnimFSM ? pawn->AnimFSM->CurrentState : nullptr;
    if (!State) return nullptr;
    FAnimScriptStateView& View = Views[pawn->PlayerNumber & 3];
    View.InternalName = State->InternalName;
    View.bHasAimData = State->bHasAimData;
    View.AimBoneControls = State->AimBoneControlsFor(uint8_t(pawn->PlayerNumber));
    return &View;
}

}  // namespace

FAnimScriptStateView* (*AnimScriptStateOf)(AGamePawn* pawn) = MachineState;


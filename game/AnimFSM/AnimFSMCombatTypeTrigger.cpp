// The combat-type trigger: a selected pawn's current state is of the combat type, or a combat-type
// event names it.
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/AnimFSM/AnimFSMTriggerTargets.h"

// Answers from two sources that write the same slot: Tick looks through the current states of the
// selected pawns, and TrySatisfy compares an event's combat type. Tick clears the slot before it
// looks, so an event's answer lasts only until that pawn's next Tick.
int UZQ_AnimFSMCombatTypeTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    AGamePawn* Self = Cast<AGamePawn>(pPawn);
    if (g_Pawns[0] == nullptr || Self == nullptr) return 0;
    AnimFSMForSelectedPawns(Self, TargetType, AnimFSMOccupiedPlayerSlots(), [&](AGamePawn* Pawn) {
        const AnimFSMState* State = Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr;
        if (State != nullptr && State->CombatType == CombatType) bSatisfied[P] = 1;
    });
    return bSatisfied[P];
}

// Unlike a latch, a combat-type event that doesn't match writes 0 over an earlier success.
void UZQ_AnimFSMCombatTypeTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    if (pTrig == nullptr || pTrig->nTriggerType != ANIMFSM_CHANNEL_COMBAT_TYPE) return;
    bSatisfied[AnimFSMPlayerSlot(pPawn)] =
        static_cast<UZQ_AnimFSMCombatTypeTrigger*>(pTrig)->CombatType == CombatType ? 1 : 0;
}

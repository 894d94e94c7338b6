// The reaction-set trigger: the pawn's reaction state, or the reaction set an event carries, is the
// trigger's state or one of its list.
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

bool UZQ_AnimFSMReactionSetTrigger::Matches(uint8_t State) const {
    if (ReactionStatesNum == 0) return State == ReactionState;
    for (int32_t i = 0; i < ReactionStatesNum && ReactionStates; ++i)
        if (ReactionStates[i] == State) return true;
    return false;
}

void UZQ_AnimFSMReactionSetTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    if (pTrig == nullptr || pTrig->nTriggerType != ANIMFSM_CHANNEL_REACTION_SET) return;
    if (Matches(static_cast<UZQ_AnimFSMReactionSetTrigger*>(pTrig)->ReactionState))
        bSatisfied[AnimFSMPlayerSlot(pPawn)] = 1;
}

int UZQ_AnimFSMReactionSetTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    const AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    bSatisfied[P] = Pawn != nullptr && Matches(Pawn->CurrentReactionState) ? 1 : 0;
    return bSatisfied[P];
}

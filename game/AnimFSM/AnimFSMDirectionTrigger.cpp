// The direction trigger: holds once the pawn's hit handling reports a hit from its direction.
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"

void UZQ_AnimFSMDirectionTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    if (pTrig && pTrig->nTriggerType == ANIMFSM_CHANNEL_HIT_DIRECTION && static_cast<UZQ_AnimFSMDirectionTrigger*>(pTrig)->Direction == Direction)
        bSatisfied[AnimFSMPlayerSlot(pPawn)] = 1;
}

// The counter-type trigger: any counter event satisfies it.
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"

void UZQ_AnimFSMCounterTypeTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    if (pTrig != nullptr && pTrig->nTriggerType == ANIMFSM_CHANNEL_COUNTER_TYPE) bSatisfied[AnimFSMPlayerSlot(pPawn)] = 1;
}

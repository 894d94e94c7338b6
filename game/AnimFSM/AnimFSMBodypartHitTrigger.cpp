// The body-part-hit trigger: latches when the pawn's hit handling reports a hit on a listed part.
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"

void UZQ_AnimFSMBodypartHitTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    if (pTrig == nullptr || pTrig->nTriggerType != ANIMFSM_CHANNEL_BODY_PART_HIT) return;
    const FName& Hit = static_cast<UZQ_AnimFSMBodypartHitTrigger*>(pTrig)->Bodypart;
    bool Match = false;
    if (BodypartsNum > 0) {
        for (int32_t i = 0; i < BodypartsNum && Bodyparts; ++i)
            if (Bodyparts[i] == Hit) Match = true;
    } else {
        Match = Bodypart == Hit;
    }
    if (Match) bSatisfied[AnimFSMPlayerSlot(pPawn)] = 1;
}

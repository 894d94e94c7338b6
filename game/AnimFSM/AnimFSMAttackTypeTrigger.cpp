// The attack-type trigger: the last hit the pawn received carried one of the listed attack triggers
// (or, for an entry marked "not", one with another name).
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

bool UZQ_AnimFSMAttackTypeTrigger::CheckAttackTriggerList(APawn* pPawn) const {
    AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    if (Pawn == nullptr || AttackTriggers == nullptr) return false;
    const TArray<UZQ_AnimFSMTrigger*>& Received = Pawn->ReactInfo.AttackTypeTriggerList;
    for (int32_t i = 0; i < AttackTriggersNum; ++i) {
        const UZQ_AnimFSMTrigger* Listed = AttackTriggers[i];
        if (Listed == nullptr) continue;
        const bool Not = i < AttackTriggersNotListNum && AttackTriggersNotList && AttackTriggersNotList[i];
        for (int32_t j = 0; j < Received.Num(); ++j) {
            if (Received(j) == nullptr) continue;
            if ((Listed->InternalName == Received(j)->InternalName) != Not) return true;
        }
    }
    return false;
}

int UZQ_AnimFSMAttackTypeTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = CheckAttackTriggerList(pPawn) ? 1 : 0;
    return bSatisfied[P];
}

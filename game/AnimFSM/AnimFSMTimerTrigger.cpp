// The timer trigger: per player slot, the time since its last restart against a target drawn between
// TriggerTime and MaxTime (in ticks of 1/60 s) at every restart; the target is shared by the slots.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Logic/Src/ZQ_Formula.h"

void UZQ_AnimFSMTimerTrigger::Reset(uint8_t pawnID) {
    bSatisfied[pawnID] = 0;
    AccumulatedTime[pawnID] = 0.0f;
    if (MaxTime > TriggerTime)
        TargetTime = TriggerTime + (MaxTime - TriggerTime) * appRandFraction();
    else
        TargetTime = TriggerTime;
    TargetTime /= 60.0f;
}

void UZQ_AnimFSMTimerTrigger::PostLoad(uint8_t pawnID) { Reset(pawnID); }

void UZQ_AnimFSMTimerTrigger::ClearSatisfy(uint8_t pawnID) { Reset(pawnID); }

int UZQ_AnimFSMTimerTrigger::Tick(float dt, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    AccumulatedTime[P] += dt;
    bSatisfied[P] = AccumulatedTime[P] >= TargetTime ? 1 : 0;
    return bSatisfied[P];
}

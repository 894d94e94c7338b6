// The timer trigger's per-player restart. Its timing itself belongs to the match triggers; here a
// restart only clears the player's accumulated time.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"

void UZQ_AnimFSMTimerTrigger::Reset(uint8_t pawnID) { AccumulatedTime[pawnID] = 0.0f; }

void UZQ_AnimFSMTimerTrigger::PostLoad(uint8_t pawnID) { Reset(pawnID); }

void UZQ_AnimFSMTimerTrigger::ClearSatisfy(uint8_t pawnID) {
    UZQ_AnimFSMTrigger::ClearSatisfy(pawnID);
    Reset(pawnID);
}

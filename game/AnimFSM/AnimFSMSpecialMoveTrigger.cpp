// The special-move trigger: holds while the pawn's special move (slot counted from 1) is ready.
#include "game/AnimFSM/AnimFSMPawnStandIn.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

int UGameAnimFSMSpecialMoveTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    const FAnimFSMMatchRecord& Stats = g_AnimFSMMatchRecord[P];
    const int32_t Slot = SpecialMove - 1;
    bool Ready;
    if (IgnoreCooldown)
        Ready = Stats.PlayerLevel >= Slot;
    else
        Ready = Slot >= 0 && Slot < 4 && Stats.SpecialMoveCooldownPct[Slot] == 1.0f;
    bSatisfied[P] = Ready ? 1 : 0;
    return bSatisfied[P];
}

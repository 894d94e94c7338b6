// The special-move trigger: holds while the pawn's special move (slot counted from 1) is ready.
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

int UGameAnimFSMSpecialMoveTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    const UGamePawnStatTracker* Stats = pPawn ? static_cast<AGamePawn*>(pPawn)->StatTracker : nullptr;
    const int32_t Slot = SpecialMove - 1;
    bool Ready = false;
    if (Stats == nullptr)
        Ready = false;  // a pawn without statistics has no special moves
    else if (IgnoreCooldown)
        Ready = Stats->GetPlayerLevel() >= Slot;
    else
        Ready = Slot >= 0 && Slot < UCONST_NUM_SPECIAL_MOVE_SLOTS && Stats->GetSpecialMoveCooldownPct(Slot) == 1.0f;
    bSatisfied[P] = Ready ? 1 : 0;
    return bSatisfied[P];
}

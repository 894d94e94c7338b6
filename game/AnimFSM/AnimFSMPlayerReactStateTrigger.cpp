// The player-reaction-state trigger: a selected pawn's reaction state passes the single or the list
// test; passing pawns join the machine pawn's puppet candidates, and a pass is reported once.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/AnimFSM/AnimFSMTriggerTargets.h"

// Both TrySatisfy and Tick run TestSelected, which puts each selected pawn through
// CheckReactionStates, sets the machine pawn's slot on a pass and gathers the passing pawns in
// PotentialPuppetList. Tick then returns the slot and clears it, so a pass latched by TrySatisfy
// is still seen by the following Tick.
bool UZQ_AnimFSMPlayerReactStateTrigger::CheckReactionStates(APawn* pPawn) const {
    const AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    if (!bUseReactionStateList) {
        if (Pawn == nullptr) return false;
        const bool Equal = Pawn->CurrentReactionState == ReactionState;
        return bReactionStateIsActive ? Equal : !Equal;
    }
    if (Pawn == nullptr) return false;
    const uint8_t cur = Pawn->CurrentReactionState;
    // The first ReactionStatesNotListNum entries must all hold: a plain one equals the state, a
    // negated one differs from it. With negated 3 and 4, state 5 passes and state 3 fails. Without
    // such entries the result starts false and one match among the rest is enough.
    bool Result = ReactionStatesNotListNum > 0;
    for (int32_t i = 0; i < ReactionStatesNum && ReactionStates; ++i) {
        if (i < ReactionStatesNotListNum) {
            const bool Not = ReactionStatesNotList && ReactionStatesNotList[i];
            if ((cur == ReactionStates[i]) == Not) return false;
        } else if (cur == ReactionStates[i]) {
            Result = true;
        }
    }
    return Result;
}

void UZQ_AnimFSMPlayerReactStateTrigger::TestSelected(AGamePawn* Self, int32_t Slots) {
    const uint8_t P = AnimFSMPlayerSlot(Self);
    AnimFSMForSelectedPawns(Self, TargetType, Slots, [&](AGamePawn* Pawn) {
        QOR_ASSERT(Pawn->AnimFSM && Pawn->AnimFSM->CurrentState,
                   "\"ptempPawn->AnimFSM && ptempPawn->AnimFSM->GetCurrentState()\"", "AnimFSMTriggerClasses",
                   __LINE__);
        if (!CheckReactionStates(Pawn)) return;
        bSatisfied[P] = 1;
        // A pawn already listed is not added again. The return ends only this call of the lambda,
        // not TestSelected.
        for (int32_t i = 0; i < Self->PotentialPuppetList.Num(); ++i)
            if (Self->PotentialPuppetList(i) == Pawn) return;
        new (Self->PotentialPuppetList) AGamePawn*(Pawn);
    });
}

void UZQ_AnimFSMPlayerReactStateTrigger::TrySatisfy(UZQ_AnimFSMTrigger*, APawn* pPawn) {
    bSatisfied[AnimFSMPlayerSlot(pPawn)] = 0;
    AGamePawn* Self = Cast<AGamePawn>(pPawn);
    if (g_Pawns[0] == nullptr || Self == nullptr) return;
    TestSelected(Self, AnimFSMOccupiedPlayerSlots());
}

int UZQ_AnimFSMPlayerReactStateTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    // Without players the slot is returned uncleared, so a latched pass is kept.
    if (g_GameSettings.m_Current.iNumPlayers == 0) return bSatisfied[P];
    if (AGamePawn* Self = Cast<AGamePawn>(pPawn)) TestSelected(Self, 4);
    const int Held = bSatisfied[P];
    bSatisfied[P] = 0;
    return Held;
}

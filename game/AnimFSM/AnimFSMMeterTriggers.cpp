// The triggers that read the pawns' meters: body-part health, health with the momentum bonus,
// momentum, energy against the next state's cost, the finisher meter and the active buffs.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawn.h"

namespace {

// Answers, for one pawn at a time, whether a condition on its meters holds, as 1 or 0. Apart from
// the momentum trigger, which only returns its answer, each Tick also stores it in bSatisfied
// under the pawn's player slot, so one trigger object keeps a separate result per player. The
// energy trigger also needs AnimFSMTransition::TransitionTicking to be set before it is ticked,
// since the cost it checks depends on where that transition leads.
const char* const FILE_NAME = "AnimFSMMeterTriggers";

// The finisher meter stands exactly at its maximum.
bool FinisherMeterFull(const AGamePawn* Pawn) {
    // A pawn without a StatTracker counts as not full.
    return Pawn->StatTracker && Pawn->StatTracker->GetFinisherLevel() == Pawn->StatTracker->MaxFinisherLevel;
}

// The table is read only for states 0 to 4; a higher state adds 0 instead of indexing past those
// entries.
int32_t MomentumBonus(const AGamePawn* Pawn, uint8_t State) { return State < 5 ? Pawn->HealthTriggerMomentumBonus[State] : 0; }

}  // namespace

int UZQ_AnimFSMHealthTypeTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    // Cleared before the early exit, so a result from an earlier tick cannot survive it.
    bSatisfied[P] = 0;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!Pawn) return 0;
    if (CheckTarget == 0) {
        // At or below the limit holds: with HealthPercent 25, a health of 25 passes and 26 fails.
        // A CheckTarget other than 0 or 1 leaves the result at 0.
        if (float(Pawn->GetHealthPercentage(Bodypart)) <= float(HealthPercent)) bSatisfied[P] = 1;
    } else if (CheckTarget == 1) {
        if (Pawn->TargetPawn && float(Pawn->TargetPawn->GetHealthPercentage(Bodypart)) <= float(HealthPercent)) bSatisfied[P] = 1;
    }
    return bSatisfied[P];
}

int UGameAnimFSMHealthMomentumTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!Pawn) return 0;
    float Sum;
    if (CheckTarget == 0) {
        Sum = float(Pawn->GetHealthPercentage(Bodypart)) + float(MomentumBonus(Pawn, Pawn->CurrentMomentumState));
    } else {
        if (!Pawn->TargetPawn) return 0;
        Sum = float(Pawn->TargetPawn->GetHealthPercentage(Bodypart)) +
              float(MomentumBonus(Pawn->TargetPawn, Pawn->CurrentMomentumState));
    }
    // Strictly above the limit, the opposite sense to the plain health trigger: health 30 with a
    // bonus of 10 fails against 40, and a bonus of 11 passes.
    if (Sum > float(HealthPercent)) bSatisfied[P] = 1;
    return bSatisfied[P];
}

int UGameAnimFSMMomentumTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!Pawn) return 0;
    const uint8_t State = Pawn->CurrentMomentumState;
    // The pawn's state is the left operand: with MomentumState 2, type 1 holds from state 3
    // upwards and type 2 from state 2.
    switch (EvaluationType) {
        case 0: return State == MomentumState;
        case 1: return State > MomentumState;
        case 2: return State >= MomentumState;
        case 3: return State < MomentumState;
        case 4: return State <= MomentumState;
        default: return 0;
    }
}

int UGameAnimFSMEnergyTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    AnimFSMTransition* Transition = AnimFSMTransition::TransitionTicking;
    if (!Pawn || !Pawn->StatTracker || !Transition) return 0;
    AnimFSMState* pTargetState = Transition->GetTargetState(Pawn);
    QOR_ASSERT(pTargetState, "pTargetState", FILE_NAME, __LINE__);
    UZQ_DamageSetter* Setter = Pawn->AnimFSM ? Pawn->AnimFSM->DamageSet : nullptr;
    // Energy must cover the attempt and the success together: costs of 10 and 15 need at least 25.
    // A target state without bApplyEnergyCostAttempt, or a pawn without a damage set, leaves the
    // result at 0.
    if (pTargetState->bApplyEnergyCostAttempt && Setter &&
        Pawn->StatTracker->GetEnergyLevel() >= float(Setter->EnergyCostAttempt + Setter->EnergyCostSuccess))
        bSatisfied[P] = 1;
    return bSatisfied[P];
}

int UGameAnimFSMImpactReadyTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* pGamePawn = Cast<AGamePawn>(pPawn);
    QOR_ASSERT(pGamePawn, "pGamePawn", FILE_NAME, __LINE__);
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = FinisherMeterFull(pGamePawn) ? 1 : 0;
    return bSatisfied[P];
}

int UZQ_AnimFSMImpactActiveTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    bSatisfied[P] = Pawn && FinisherMeterFull(Pawn) ? 1 : 0;
    return bSatisfied[P];
}

int UGameAnimFSMActiveBuffTypeTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    GameActiveBuffManager* Buffs = GameActiveBuffManager::GetInstance();
    // One entry with exactly the listed number of stacks is enough, and the AND list is then not
    // looked at. Having more stacks than listed is no match.
    for (int32_t i = 0; i < ORCount; ++i) {
        if (Buffs->GetNumActiveInstances(BuffTypes(ListOfBuffParamsOR[i].BuffType), Pawn) == ListOfBuffParamsOR[i].nNumStacks) {
            bSatisfied[P] = 1;
            return 1;
        }
    }
    for (int32_t i = 0; i < ANDCount; ++i) {
        if (Buffs->GetNumActiveInstances(BuffTypes(ListOfBuffParamsAND[i].BuffType), Pawn) != ListOfBuffParamsAND[i].nNumStacks) {
            bSatisfied[P] = 0;
            return 0;
        }
    }
    bSatisfied[P] = 1;
    return 1;
}

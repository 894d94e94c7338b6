// The AI controller's target selection, its ring picture of itself and its target, and the one entry
// through which its collaborators send it AI events.
//
// A target change takes two selections: one names a wanted target (the best scorer, a wrestler to stop
// from pinning a partner, the legal man of a tagged-out best scorer), a later one adopts it once the
// wrestler can move, and restarts the behaviours for it.
#include "game/AI/Src/GameAIController.h"

#include "game/AI/Src/GameAISubsystem.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameGame/Match/GameMatchManager.h"

namespace {
}  // namespace

void AGameAIController::SetWantedTarget(AGamePawn* Target) {
    if (Target && Target->TeamNumber != OwnPawn->TeamNumber) WantedTarget = Target;
}

void AGameAIController::BrieflyTargetClosest(float Time) {
    AGamePawn* Peer = UGameAISubsystem::GetSubsystem()->GetClosestPeer(OwnPawn);
    if (!Peer) return;
    TargetOverrideTimer = Time;
    SetWantedTarget(Peer);
    CurrentTarget = Peer;
    OwnPawn->BestTarget.TargetPawn = Peer;
}

AGamePawn* AGameAIController::GetOpponentDuringAPin(UGameAISubsystem& Subsystem) {
    AGamePawn* Attacker = Subsystem.SPAttacker;
    AGamePawn* Victim = Subsystem.SPVictim;
    // A pin is only made with both wrestlers; without one of them there is nobody to go after.
    if (!Attacker || !Victim) return nullptr;
    if (OwnPawn == Attacker || OwnPawn == Victim) return nullptr;
    if (Attacker->IsPawnOutOfRing() && !UGameMatchManager::Singleton()->IsMatchRuleOn(EMatchRule_2v2Tornado))
        return nullptr;
    AGamePawn* Mate = Cast<AGamePawn>(OwnPawn->GetOpponentFromTargetEnum(ETargetSelector_Teammate));
    if (!Mate) return nullptr;
    if (Mate == Attacker) {
        // My partner pins: his victim's partner may come to break it up.
        bShouldISavePin = 0;
        return Cast<AGamePawn>(Victim->GetOpponentFromTargetEnum(ETargetSelector_Teammate));
    }
    if (Mate == Victim) {
        bShouldISavePin = 1;
        return Attacker;
    }
    return nullptr;
}

void AGameAIController::SelectTarget(float DeltaSeconds) {
    CurrentTarget = OwnPawn->BestTarget.TargetPawn;
    OwnPawn->BestTarget.TargetPawn = CurrentTarget;
    const AnimFSMState* State = OwnPawn->AnimFSM ? OwnPawn->AnimFSM->CurrentState : nullptr;
    // In a paired move the selection only follows the pawn's aim.
    if (State && (State->StateType == EStateType_PAIRED_MASTER || State->StateType == EStateType_PAIRED_SLAVE)) return;

    UGameAISubsystem* Subsystem = UGameAISubsystem::GetSubsystem();
    if (Subsystem->GetNumPotentialTargets(OwnPawn) < 2) {
        CurrentTarget = Subsystem->GetRandomTarget(OwnPawn);
        OwnPawn->BestTarget.TargetPawn = CurrentTarget;
        return;
    }

    TargetOverrideTimer -= DeltaSeconds;
    if (TargetOverrideTimer < 0.0f) TargetOverrideTimer = 0.0f;
    if (TargetOverrideTimer > 0.0f) return;

    if (OwnPawn->bTargetable && WantedTarget && WantedTarget != CurrentTarget && CanMove(OwnPawn)) {
        CurrentTarget = WantedTarget;
        OwnPawn->BestTarget.TargetPawn = WantedTarget;
        ForceSendPawnRingStatusEvent = 1;
        // The behaviours leave and are chosen afresh for the new target on the next step.
        if (UZQ_AIFSMInstance* Instance = AIFSMComponent ? AIFSMComponent->FSMInstance : nullptr) Instance->Stop();
    }

    bDelayProcess = false;
    bShouldSaveXMatch = 0;
    bShouldISaveSubmission = 0;
    bShouldISavePin = 0;

    if (Subsystem->bExecutingPin) {
        if (AGamePawn* PinOpponent = GetOpponentDuringAPin(*Subsystem)) {
            SetWantedTarget(PinOpponent);
            RetargetTimer = Subsystem->RetargetCooldown;
            return;
        }
    }

    if (RetargetTimer > 0.0f) {
        RetargetTimer -= DeltaSeconds;
        return;
    }

    AGamePawn* Best = Subsystem->GetHighestScoringTarget(OwnPawn);
    if (Best && Best != CurrentTarget) {
        SetWantedTarget(Best);
        RetargetTimer = Subsystem->RetargetCooldown;
    }
    // A tagged-out best scorer waiting on the apron: go for the partner who is legal in the ring.
    if (Best && (Best->CurrentReactionState == EReact_IDLE_ON_APRON || Best->bOnApron) && Best->TagStatus == 1)
        SetWantedTarget(Best->GetTagTeamTeammate());
}

const FVector& AGameAIController::GetCurrentTargetLocation() { return CurrentTarget->Location; }

void AGameAIController::HandlePawnRingStatus(UZQ_AIFSMInstance* Instance) {
    if (!OwnPawn || !CurrentTarget) return;
    MyPawnInsideTheRingLastTick = MyPawnInsideTheRing;
    OppPawnInsideTheRingLastTick = OppPawnInsideTheRing;
    MyPawnOnApronLastFrame = MyPawnOnApron;
    OppPawnOnApronLastFrame = OppPawnOnApron;
    MyPawnOnXWireLastTick = MyPawnOnXWire;
    OppPawnOnXWireLastTick = OppPawnOnXWire;
    MyPawnInsideTheRing = OwnPawn->IsPawnOutOfRing() ? 0 : 1;
    OppPawnInsideTheRing = CurrentTarget->IsPawnOutOfRing() ? 0 : 1;
    MyPawnOnApron = OwnPawn->bOnApron;
    OppPawnOnApron = CurrentTarget->bOnApron;
    MyPawnOnXWire = OwnPawn->bOnXCable;
    OppPawnOnXWire = CurrentTarget->bOnXCable;
    const bool Changed = MyPawnInsideTheRing != MyPawnInsideTheRingLastTick ||
                         OppPawnInsideTheRing != OppPawnInsideTheRingLastTick || MyPawnOnApron != MyPawnOnApronLastFrame ||
                         OppPawnOnApron != OppPawnOnApronLastFrame || MyPawnOnXWire != MyPawnOnXWireLastTick ||
                         OppPawnOnXWire != OppPawnOnXWireLastTick;
    if (!Changed && !ForceSendPawnRingStatusEvent) return;
    ForceSendPawnRingStatusEvent = 0;
    if (Instance) Instance->ReceiveEvent(&Event(EventRingSituationChanged), static_cast<UZQ_AIEventContext*>(nullptr));
}

bool AGameAIController::SendAIFSMEvent(UZQ_FSMEvent* AIEvent) {
    UZQ_AIFSMInstance* Instance = AIFSMComponent ? AIFSMComponent->FSMInstance : nullptr;
    if (!Instance) return false;
    Instance->ReceiveEvent(AIEvent, static_cast<UZQ_AIEventContext*>(nullptr));
    return true;
}

// Stand-ins for the controller's calls into the AI layers not built yet: target selection and the AI
// subsystem's random target, ring status, the keep-distance target, and mini-game play, which only
// counts the calls (GamePawnMiniGameStandIns). Each does the least the tick needs until its layer
// replaces it.
#include "game/AI/Src/GameAIController.h"
#include "game/GamePawn/GamePawnMiniGameStandIns.h"

// Stand-in: the pawn debug overlay's options stay 0 until the overlay lands.
uint32_t g_PawnMenuOptions = 0;

// Stand-in: the current target is the pawn's best lock-on target.
void AGameAIController::SelectTarget(float) {
    CurrentTarget = OwnPawn->BestTarget.TargetPawn;
}

// Stand-in: the AI subsystem's random target; no participants yet, so none.
AGamePawn* AGameAIController::GetRandomTarget() { return nullptr; }

// Stand-in: the ring situation is not tracked yet, so no event.
void AGameAIController::HandlePawnRingStatus(UZQ_AIFSMInstance*) {}

bool AGameAIController::SendAIFSMEvent(UZQ_FSMEvent* AIEvent) {
    UZQ_AIFSMInstance* Instance = AIFSMComponent ? AIFSMComponent->FSMInstance : nullptr;
    if (!Instance) return false;
    Instance->ReceiveEvent(AIEvent, static_cast<UZQ_AIEventContext*>(nullptr));
    return true;
}

// Stand-in: the keep-distance logic's target location is the current target's, or zero.
FVector AGameAIController::GetKeepDistanceTargetLocation() {
    return CurrentTarget ? CurrentTarget->Location : FVector(0.0f, 0.0f, 0.0f);
}

// Stand-ins: mini-game play only counts its calls.
void AGameAIController::TickShakeStickMinigame(float) {}
void AGameAIController::TickSimonSaysMinigame(float) {}
void AGameAIController::TickBouncingBarMinigame(float) {}
void AGameAIController::TickBouncingBarMinigameLean(float) {}
void AGameAIController::StopShakeStickMinigame() { AIStopShakeStickMinigame(this); }
void AGameAIController::StopBouncingBarMinigame() { AIStopBouncingBarMinigame(this); }

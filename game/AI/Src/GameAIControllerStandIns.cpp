// Stand-ins for the controller's calls into the AI layers not built yet: the keep-distance target,
// and mini-game play, which only counts the calls (GamePawnMiniGameStandIns). Each does the least the
// tick needs until its layer replaces it.
#include "game/AI/Src/GameAIController.h"
#include "game/GamePawn/GamePawnMiniGameStandIns.h"

// Stand-in: the pawn debug overlay's options stay 0 until the overlay lands.
uint32_t g_PawnMenuOptions = 0;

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

// Stand-ins: the play logics' set-ups store their tuning and switch the play on, until the mini-game
// play replaces them.
void AGameAIController::SetupShakeStickDelay(float Delay) { ShakeStickDelayTime = Delay; }
void AGameAIController::SetupBouncingBarMinigame(float InitialDelay, float DelayMin, float DelayMax,
                                                 float AttemptPercentage) {
    BouncingBarMinigameActive = 1;
    BouncingBarButtonPressDelayMin = DelayMin;
    BouncingBarButtonPressDelayMax = DelayMax;
    BouncingBarButtonPressAttemptPercentage = AttemptPercentage;
    BouncingBarInitialDelay = BouncingBarInitialDelayCounter = InitialDelay;
}
void AGameAIController::SetupSimonSaysMinigame(float InitialDelay, float DelayMin, float DelayMax,
                                               float SuccessPercentage) {
    SimonSaysButtonPressDelayMin = DelayMin;
    SimonSaysButtonPressDelayMax = DelayMax;
    SimonSaysSuccessPercentage = SuccessPercentage;
    SimonSaysMinigameActive = 1;
    SimonSaysInitialDelay = SimonSaysCounter = InitialDelay;
}

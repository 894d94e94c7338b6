// The pawn's mini-game hooks and its custom flags.
#include "game/AI/Src/GameAIController.h"
#include "game/GameGame/GameCustomFlagManager.h"
#include "game/GamePawn/GamePawn.h"

bool AGamePawn::IsMiniGameAIControlled() const { return bIsAIControlled && Controller != nullptr; }

void AGamePawn::BuffBouncingBarMinigameStarted(const UGameBouncingBarMiniGameInterface* BuffObject) {
    if (IsMiniGameAIControlled()) Controller->StartBouncingBarMinigame(BuffObject);
}

void AGamePawn::BuffBouncingBarMinigameEnded() {
    if (IsMiniGameAIControlled()) Controller->StopBouncingBarMinigame();
}

void AGamePawn::BouncingBarStartedLean(const GameBuffBouncingBallInterface* BuffObject) {
    if (IsMiniGameAIControlled()) Controller->StartBouncingBarMinigameLean(BuffObject);
}

void AGamePawn::BouncingBarEndedLean() {
    if (IsMiniGameAIControlled()) Controller->StopBouncingBarMinigameLean();
}

// A human pawn's count stays 0: its start does not count, and the end's decrement is floored.
void AGamePawn::BuffShakeStickMinigameStarted() {
    if (!IsMiniGameAIControlled()) return;
    Controller->StartShakeStickMinigame();
    ++AIShakeStickMiniGame;
}

void AGamePawn::BuffShakeStickMinigameEnded(int) {
    --AIShakeStickMiniGame;
    if (AIShakeStickMiniGame < 0) AIShakeStickMiniGame = 0;
    if (IsMiniGameAIControlled() && AIShakeStickMiniGame == 0) Controller->StopShakeStickMinigame();
}

void AGamePawn::SimonSaysStarted() {
    bTickFSMFullFrames = 1;
    if (IsMiniGameAIControlled()) Controller->SendAIFSMEvent(&Controller->Event(EventSimonSaysMinigameStart));
}

void AGamePawn::SimonSaysEnded() {
    bTickFSMFullFrames = 0;
    if (IsMiniGameAIControlled()) Controller->StopSimonSaysMinigame();
}

void AGamePawn::SetCustomFlag(FName oFlag, int bSetting) {
    GameCustomFlagManager::Singleton()->SetFlag(StateCustomFlags, oFlag, bSetting);
}

int AGamePawn::GetCustomFlag(FName oFlag) { return GameCustomFlagManager::Singleton()->GetFlag(StateCustomFlags, oFlag); }

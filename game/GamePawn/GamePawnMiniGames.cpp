// The pawn's mini-game hooks and its custom flags.
#include "game/GameGame/GameCustomFlagManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnMiniGameStandIns.h"

bool AGamePawn::IsMiniGameAIControlled() const { return bIsAIControlled && Controller != nullptr; }

void AGamePawn::BuffBouncingBarMinigameStarted(const UGameBouncingBarMiniGameInterface* BuffObject) {
    if (IsMiniGameAIControlled()) AIStartBouncingBarMinigame(Controller, BuffObject);
}

void AGamePawn::BuffBouncingBarMinigameEnded() {
    if (IsMiniGameAIControlled()) AIStopBouncingBarMinigame(Controller);
}

void AGamePawn::BouncingBarStartedLean(const GameBuffBouncingBallInterface* BuffObject) {
    if (IsMiniGameAIControlled()) AIStartBouncingBarMinigameLean(Controller, BuffObject);
}

void AGamePawn::BouncingBarEndedLean() {
    if (IsMiniGameAIControlled()) AIStopBouncingBarMinigameLean(Controller);
}

// A human pawn's count stays 0: its start does not count, and the end's decrement is floored.
void AGamePawn::BuffShakeStickMinigameStarted() {
    if (!IsMiniGameAIControlled()) return;
    AIStartShakeStickMinigame(Controller);
    ++AIShakeStickMiniGame;
}

void AGamePawn::BuffShakeStickMinigameEnded(int) {
    --AIShakeStickMiniGame;
    if (AIShakeStickMiniGame < 0) AIShakeStickMiniGame = 0;
    if (IsMiniGameAIControlled() && AIShakeStickMiniGame == 0) AIStopShakeStickMinigame(Controller);
}

void AGamePawn::SimonSaysStarted() {
    bTickFSMFullFrames = 1;
    if (IsMiniGameAIControlled()) AISendSimonSaysMinigameStart(Controller);
}

void AGamePawn::SimonSaysEnded() {
    bTickFSMFullFrames = 0;
    if (IsMiniGameAIControlled()) AIStopSimonSaysMinigame(Controller);
}

void AGamePawn::SetCustomFlag(FName oFlag, int bSetting) {
    GameCustomFlagManager::Singleton()->SetFlag(StateCustomFlags, oFlag, bSetting);
}

int AGamePawn::GetCustomFlag(FName oFlag) { return GameCustomFlagManager::Singleton()->GetFlag(StateCustomFlags, oFlag); }

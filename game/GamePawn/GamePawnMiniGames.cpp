// The pawn's mini-game hooks and its custom flags.
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/MatchHooks.h"

// Both conditions matter: the flag says who plays, and the pointer test means the hooks below are
// never handed a null controller.
bool AGamePawn::IsMiniGameAIControlled() const { return bIsAIControlled && Controller != nullptr; }

void AGamePawn::BuffBouncingBarMinigameStarted(const UGameBouncingBarMiniGameInterface* BuffObject) {
    if (IsMiniGameAIControlled()) MATCH_HOOK(AIStartBouncingBar)(Controller, BuffObject);
}

void AGamePawn::BuffBouncingBarMinigameEnded() {
    if (IsMiniGameAIControlled()) MATCH_HOOK(AIStopBouncingBar)(Controller);
}

void AGamePawn::BouncingBarStartedLean(const GameBuffBouncingBallInterface* BuffObject) {
    if (IsMiniGameAIControlled()) MATCH_HOOK(AIStartBouncingBarLean)(Controller, BuffObject);
}

void AGamePawn::BouncingBarEndedLean() {
    if (IsMiniGameAIControlled()) MATCH_HOOK(AIStopBouncingBarLean)(Controller);
}

// A human pawn's count stays 0: its start does not count, and the end's decrement is floored.
void AGamePawn::BuffShakeStickMinigameStarted() {
    // Leaves before the hook and the count, so only starts that reached the AI are counted.
    if (!IsMiniGameAIControlled()) return;
    MATCH_HOOK(AIStartShakeStick)(Controller);
    ++AIShakeStickMiniGame;
}

void AGamePawn::BuffShakeStickMinigameEnded(int) {
    // Starts can overlap, and the AI is told to stop only when the last one ends: after two
    // starts, the first end leaves 1 and sends nothing, the second reaches 0 and sends the stop.
    --AIShakeStickMiniGame;
    if (AIShakeStickMiniGame < 0) AIShakeStickMiniGame = 0;
    if (IsMiniGameAIControlled() && AIShakeStickMiniGame == 0) MATCH_HOOK(AIStopShakeStick)(Controller);
}

void AGamePawn::SimonSaysStarted() {
    // Set for human pawns too, so it stands before the AI test.
    bTickFSMFullFrames = 1;
    if (IsMiniGameAIControlled()) MATCH_HOOK(AIStartSimonSays)(Controller);
}

void AGamePawn::SimonSaysEnded() {
    bTickFSMFullFrames = 0;
    if (IsMiniGameAIControlled()) MATCH_HOOK(AIStopSimonSays)(Controller);
}

void AGamePawn::SetCustomFlag(FName oFlag, int bSetting) {
    // The manager does the lookup by name, but the values live in this pawn's StateCustomFlags,
    // which Init allocates and clears.
    GameCustomFlagManager::Singleton()->SetFlag(StateCustomFlags, oFlag, bSetting);
}

int AGamePawn::GetCustomFlag(FName oFlag) { return GameCustomFlagManager::Singleton()->GetFlag(StateCustomFlags, oFlag); }

// What the stat tracker calls in layers that are not here yet, each recording its calls so tests can
// see them: the help system's finisher timer and the AI difficulty of a pawn's slot.
#pragma once

#include <cstdint>

class AGamePawn;

// One stand-in's calls: how many, and the last arguments.
struct FStatTrackerStandInCalls {
    int32_t FinisherTimerStarts[4] = {0, 0, 0, 0};  // per player slot
};
extern FStatTrackerStandInCalls g_StatTrackerStandInCalls;

// The help system's finisher timer of a player slot: enabled and set to 0.
void StatTrackerStartFinisherTimer(int32_t PlayerNumber);
// The AI difficulty (ECharacterAIDifficulty) set in the game settings for the pawn's player slot.
int StatTrackerDifficultyOf(const AGamePawn* Pawn);

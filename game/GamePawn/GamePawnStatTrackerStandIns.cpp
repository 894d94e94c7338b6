/*
 * Counts finisher-timer starts for player slots 0 to 3, ignoring other numbers, and looks up a
 * pawn's difficulty by its player number.
 */
#include "game/GamePawn/GamePawnStatTrackerStandIns.h"

#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

FStatTrackerStandInCalls g_StatTrackerStandInCalls;

void StatTrackerStartFinisherTimer(int32_t PlayerNumber) {
    if (PlayerNumber >= 0 && PlayerNumber < 4) ++g_StatTrackerStandInCalls.FinisherTimerStarts[PlayerNumber];
}

int StatTrackerDifficultyOf(const AGamePawn* Pawn) { return g_GameSettings.GetAIDifficulty(Pawn->PlayerNumber); }

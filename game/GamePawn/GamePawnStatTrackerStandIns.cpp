#include "game/GamePawn/GamePawnStatTrackerStandIns.h"

#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

FStatTrackerStandInCalls g_StatTrackerStandInCalls;

void StatTrackerAIHitHandler(AGamePawn* Attacker, AGamePawn* Victim, float Damage) {
    ++g_StatTrackerStandInCalls.HitHandlerCalls;
    g_StatTrackerStandInCalls.HitHandlerAttacker = Attacker;
    g_StatTrackerStandInCalls.HitHandlerVictim = Victim;
    g_StatTrackerStandInCalls.HitHandlerDamage = Damage;
}

void StatTrackerStartFinisherTimer(int32_t PlayerNumber) {
    if (PlayerNumber >= 0 && PlayerNumber < 4) ++g_StatTrackerStandInCalls.FinisherTimerStarts[PlayerNumber];
}

int StatTrackerDifficultyOf(const AGamePawn* Pawn) { return g_GameSettings.GetAIDifficulty(Pawn->PlayerNumber); }

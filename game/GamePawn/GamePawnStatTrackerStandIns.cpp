#include "game/GamePawn/GamePawnStatTrackerStandIns.h"

#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

FStatTrackerStandInCalls g_StatTrackerStandInCalls;

namespace {

void ClampMomentum(AGamePawn* Pawn) {
    if (Pawn->Momentum > Pawn->MaximumMomentum) Pawn->Momentum = Pawn->MaximumMomentum;
    if (Pawn->Momentum < 0.0f) Pawn->Momentum = 0.0f;
}

}  // namespace

void StatTrackerPawnAddMomentum(AGamePawn* Pawn, int amount) {
    Pawn->Momentum += float(int(float(amount) * Pawn->ImpactMultiplier));
    ClampMomentum(Pawn);
}
void StatTrackerPawnRemoveMomentum(AGamePawn* Pawn, int amount) {
    Pawn->Momentum -= float(amount);
    ClampMomentum(Pawn);
}
void StatTrackerPawnSetCurrentMomentum(AGamePawn* Pawn, int value) {
    Pawn->Momentum = float(value);
    ClampMomentum(Pawn);
}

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

// What the hit code calls in layers that do not exist yet: the pawn's buff list, the UI sounds, the
// HUD, the combat histogram, the commentary, the match manager's warnings and the weapon hand-over.
// Each records what it was told (per player slot where it has one), so the match and tests can see it,
// until the layer that owns it replaces it.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"

class AGamePawn;
class AnimFSMState;

struct FCombatStandInRecord {
    int32_t BuffsAdded = 0;             // AddBuff calls
    FName LastBuffName = FName_NONE;    // InitializedFromName of the last buff added
    int32_t HealthUpdates = 0;          // PlayerHUDElement::UpdatePawnHealth
    int32_t HitsShown = 0;              // PlayerHUDElement::PlayerHit
    int32_t LastHitDamage = 0;
    int32_t ReversalIconsHidden = 0;    // InGameHUD::HideReversalIcon
    int32_t StylePointsShown = 0;       // GamePlayerMessaging::DisplayStylePoints (sum)
    int32_t CommentaryHits = 0;         // AGameCommentarySystem::RegisterSuccessfulHit
    int32_t WeaponWarnings = 0;         // UGameMatchManager::UpdatePawnWeaponWarning
    int32_t IllegalManWarnings = 0;     // UGameMatchManager::UpdatePawnIllegalManStrikeWarning
    int32_t WeaponsReleased = 0;        // AGamePawn::ReleaseWeapon / ConditionalReleaseWeapon
};
extern FCombatStandInRecord g_CombatStandIns[4];

// One combat-histogram event.
struct FCombatHistogramEvent {
    AGamePawn* Attacker;
    AGamePawn* Victim;
    int32_t Kind;
    int32_t Damage;
    int32_t Register;
};
constexpr int32_t COMBAT_HISTOGRAM_RECORDED = 32;
extern FCombatHistogramEvent g_CombatHistogram[COMBAT_HISTOGRAM_RECORDED];
extern int32_t g_CombatHistogramCount;
// The combat histogram's frame ticks (the AI subsystem ticks it once per enabled update).
extern int32_t g_CombatHistogramTicks;

// Forgets everything recorded.
void CombatStandInsReset();

// The pawn takes a new buff made from that name (the buff kinds are not here yet).
void PawnAddBuff(AGamePawn* Pawn, FName InitializedFromName);
void HUDUpdatePawnHealth(int32_t PlayerNumber);
void HUDPlayerHit(int32_t PlayerNumber, int32_t Damage);
void HUDHideReversalIcon(int32_t PlayerNumber);
void HUDDisplayStylePoints(int32_t PlayerNumber, int32_t Amount);
void CombatHistogramOnCombatEvent(AGamePawn* Attacker, AGamePawn* Victim, int32_t Kind, int32_t Damage,
                                  int32_t Register);
void CombatHistogramUnregister(AGamePawn* Victim);
// Stand-in for the combat histogram's frame tick: counts the calls.
void CombatHistogramTick(float DeltaSeconds, int LevelTick);
void CommentaryRegisterSuccessfulHit(AGamePawn* Attacker);
void MatchManagerUpdatePawnWeaponWarning(AGamePawn* Attacker);
void MatchManagerUpdatePawnIllegalManStrikeWarning(AGamePawn* Attacker);
int PawnIsReactingToWeaponAttack(AGamePawn* Victim);
void PawnReleaseWeapon(AGamePawn* Pawn);
void PawnConditionalReleaseWeapon(AGamePawn* Pawn, AnimFSMState* AttackerState);

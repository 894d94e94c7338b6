// Recording stand-ins for the layers the hit code calls that do not exist yet.
#include "game/GamePawn/GamePawnCombatStandIns.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GamePawn.h"

FCombatStandInRecord g_CombatStandIns[4];
FCombatHistogramEvent g_CombatHistogram[COMBAT_HISTOGRAM_RECORDED];
int32_t g_CombatHistogramCount = 0;
int32_t g_CombatHistogramTicks = 0;

namespace {
FCombatStandInRecord& Of(int32_t PlayerNumber) { return g_CombatStandIns[PlayerNumber & 3]; }
FCombatStandInRecord& Of(const AGamePawn* Pawn) { return Of(Pawn->PlayerNumber); }
}  // namespace

void CombatStandInsReset() {
    for (FCombatStandInRecord& Record : g_CombatStandIns) Record = FCombatStandInRecord();
    g_CombatHistogramCount = 0;
    g_CombatHistogramTicks = 0;
}

void PawnAddBuff(AGamePawn* Pawn, FName InitializedFromName) {
    ++Of(Pawn).BuffsAdded;
    Of(Pawn).LastBuffName = InitializedFromName;
}
void HUDUpdatePawnHealth(int32_t PlayerNumber) { ++Of(PlayerNumber).HealthUpdates; }
void HUDPlayerHit(int32_t PlayerNumber, int32_t Damage) {
    ++Of(PlayerNumber).HitsShown;
    Of(PlayerNumber).LastHitDamage = Damage;
}
void HUDHideReversalIcon(int32_t PlayerNumber) { ++Of(PlayerNumber).ReversalIconsHidden; }
void HUDDisplayStylePoints(int32_t PlayerNumber, int32_t Amount) { Of(PlayerNumber).StylePointsShown += Amount; }
void CombatHistogramOnCombatEvent(AGamePawn* Attacker, AGamePawn* Victim, int32_t Kind, int32_t Damage,
                                  int32_t Register) {
    if (g_CombatHistogramCount < COMBAT_HISTOGRAM_RECORDED)
        g_CombatHistogram[g_CombatHistogramCount++] = {Attacker, Victim, Kind, Damage, Register};
}
void CombatHistogramUnregister(AGamePawn*) {}
void CombatHistogramTick(float, int) { ++g_CombatHistogramTicks; }
void CommentaryRegisterSuccessfulHit(AGamePawn* Attacker) { ++Of(Attacker).CommentaryHits; }
void MatchManagerUpdatePawnWeaponWarning(AGamePawn* Attacker) { ++Of(Attacker).WeaponWarnings; }
void MatchManagerUpdatePawnIllegalManStrikeWarning(AGamePawn* Attacker) { ++Of(Attacker).IllegalManWarnings; }
int PawnIsReactingToWeaponAttack(AGamePawn*) { return 0; }
void PawnReleaseWeapon(AGamePawn* Pawn) { ++Of(Pawn).WeaponsReleased; }
void PawnConditionalReleaseWeapon(AGamePawn* Pawn, AnimFSMState*) {
    if (Pawn->GameWeapon != nullptr) ++Of(Pawn).WeaponsReleased;
}


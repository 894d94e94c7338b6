// Stand-ins for the pieces the game's script commands call that have not landed yet.
#include "game/Animation/Src/AnimScriptGameStandIns.h"

#include "engine/MathUtil.h"

void AnimScriptStunPlayer(AGamePawn* pawn, int32_t amount) { pawn->CurrentStunDamage += amount; }

void AnimScriptSuccessfulAttack(AGamePawn* attacker, FGameAttackInfo& info) {
    attacker->SetCurrentMomentum(attacker->GetCurrentMomentum() + info.MomentumAmountAttacker);
    if (AGamePawn* victim = info.RealVictim) victim->SetCurrentMomentum(victim->GetCurrentMomentum() + info.MomentumAmountVictim);
}

int AnimScriptHealthPercentage(AGamePawn* pawn, uint8_t part) {
    const FGameHealthPart* parts[4] = {&pawn->m_Body, &pawn->m_Head, &pawn->m_Arms, &pawn->m_Legs};
    if (part > 3) return -1;
    const FGameHealthPart& p = *parts[part];
    return MathTableIndex(100.0f * (float(p.Current) / float(p.total)));
}

int AnimScriptIsPawnOutOfRing(AGamePawn* pawn) { return pawn->bOutOfRing; }

void AnimScriptRegisterSuccessfulHit(AGamePawn*) {}
void AnimScriptDisplayStylePoints(int32_t, int32_t) {}
void AnimScriptPlaySoundGroup(int32_t, int32_t, AGamePawn*) {}
void AnimScriptInitiateRing(USkeletalMeshComponent*, const FName&, int32_t) {}

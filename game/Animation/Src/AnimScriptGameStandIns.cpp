// Stand-ins for the pieces the game's script commands call that have not landed yet.
#include "game/Animation/Src/AnimScriptGameStandIns.h"

#include "engine/MathUtil.h"

void AnimScriptSuccessfulHit(AGamePawn* victim, FGameAttackInfo& info) {
    victim->m_Head.Current -= info.DamageHead;
    victim->m_Body.Current -= info.DamageBody;
    victim->m_Arms.Current -= info.DamageArms;
    victim->m_Legs.Current -= info.DamageLegs;
    victim->CurrentStunDamage += info.StunDamage;
}

void AnimScriptStunPlayer(AGamePawn* pawn, int32_t amount) { pawn->CurrentStunDamage += amount; }

namespace {

void AddMomentumAmount(AGamePawn* pawn, int32_t amount) {
    float m = pawn->Momentum + float(amount);
    if (m > pawn->MaximumMomentum) m = pawn->MaximumMomentum;
    if (m < 0.0f) m = 0.0f;
    pawn->Momentum = m;
}

}  // namespace

void AnimScriptAddMomentum(AGamePawn* pawn, int32_t amount) {
    AddMomentumAmount(pawn, MathTableIndex(float(amount) * pawn->ImpactMultiplier));
}

void AnimScriptSuccessfulAttack(AGamePawn* attacker, FGameAttackInfo& info) {
    AddMomentumAmount(attacker, info.MomentumAmountAttacker);
    if (info.RealVictim) AddMomentumAmount(info.RealVictim, info.MomentumAmountVictim);
}

int AnimScriptHealthPercentage(AGamePawn* pawn, uint8_t part) {
    const FGameHealthPart* parts[4] = {&pawn->m_Body, &pawn->m_Head, &pawn->m_Arms, &pawn->m_Legs};
    if (part > 3) return -1;
    const FGameHealthPart& p = *parts[part];
    return MathTableIndex(100.0f * (float(p.Current) / float(p.total)));
}

int AnimScriptIsPawnOutOfRing(AGamePawn* pawn) { return pawn->bOutOfRing; }

AGamePawn* AnimScriptTagTeamTeammate(AGamePawn*) { return nullptr; }
int AnimScriptIsPawnInTaggedOutArea(AGamePawn*) { return 0; }

void AnimScriptRegisterSuccessfulHit(AGamePawn*) {}
void AnimScriptDisplayStylePoints(int32_t, int32_t) {}
void AnimScriptPlaySoundGroup(int32_t, int32_t, AGamePawn*) {}
void AnimScriptInitiateRing(USkeletalMeshComponent*, const FName&, int32_t) {}

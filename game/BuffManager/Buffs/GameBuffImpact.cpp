// The impact kinds: the full-meter state and the wait for it.
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/GamePawn/GamePawn.h"

namespace {
const char* const kImpact = "GameBuffImpact";

void FillMeter(AGamePawn* Pawn) { Pawn->SetCurrentMomentum(BuffTruncate(Pawn->MaximumMomentum)); }
}  // namespace

int GameBuffImpact::InitImpact(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kImpact);
    m_fWalkSpeedMultiplier = static_cast<const UGameBuffImpactParams&>(params).fWalkSpeed;
    return 1;
}

void GameBuffImpact::StartImpact() {
    GameBuffMomentumWalkSpeed::MultiplyWalkSpeed(m_pPawn, m_fWalkSpeedMultiplier);
    m_pPawn->bImpactActive = 1;
    FillMeter(m_pPawn);
    // Clearing the ready flag also ends a running GameBuffImpactReady, whose tick deactivates it
    // once the flag is gone.
    m_pPawn->bImpactReady = 0;
}

void GameBuffImpact::EndImpact() {
    m_pPawn->bImpactActive = 0;
    GameBuffMomentumWalkSpeed::DivideWalkSpeed(m_pPawn, m_fWalkSpeedMultiplier);
    // The half is truncated, so a maximum of 75 leaves 37.
    m_pPawn->SetCurrentMomentum(BuffTruncate(m_pPawn->MaximumMomentum * 0.5f));
}

// Another part of the game clearing the impact flag restarts the impact.
void GameBuffImpact::TickImpact(float fDeltaTime) {
    // The elapsed time is zeroed before TickLifetime, so the impact gets its full lifetime again.
    // The walking speed is not multiplied a second time, because the factor is still applied and
    // EndImpact divides it out once.
    if (!m_pPawn->bImpactActive) {
        m_fElapsedTime = 0.0f;
        m_pPawn->bImpactActive = 1;
        m_pPawn->bImpactReady = 0;
        FillMeter(m_pPawn);
    }
    TickLifetime(fDeltaTime);
}

int GameBuffImpactReady::InitImpactReady(UGameBuffParametersBase& params) {
    InitFromParams(params);
    m_bKillOnHit = 1;
    // The threshold is copied at Init, so a later change on the wrestler does not reach a buff
    // already running.
    m_fKillOnHitDamage = m_pPawn->ImpactDamageThreshold;
    return 1;
}

void GameBuffImpactReady::ClearReady() { m_pPawn->bImpactReady = 0; }

void GameBuffImpactReady::TickImpactReady(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    if (!m_pPawn->bImpactReady) Deactivate(1);
}

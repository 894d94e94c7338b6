// The stun kinds: a stun time by the body's damage band, shortened by the momentum state.
#include <cmath>

#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/GamePawn/GamePawn.h"

namespace {
const char* const kInstant = "GameBuffInstantStun";
}  // namespace

// r = (b^(s+1) - b) / (b^5 - b) with b = 1.8f, the powers in double precision; the time loses its
// share r when r lies strictly between 0 and 1 (state 4 gives exactly 1 and keeps the full time).
float ReduceStunTimeByMomentum(float Time, int MomentumState) {
    if (MomentumState < 0 || MomentumState > 4) return Time;
    const double Base = double(1.8f);
    const float r = float((std::pow(Base, double(MomentumState + 1)) - Base) / (std::pow(Base, 5.0) - Base));
    if (r > 0.0f && r < 1.0f) Time = Time - Time * r;
    return Time;
}

int GameBuffInstantStun::InitInstantStun(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kInstant);
    const auto& R = static_cast<const UGameBuffInstantStunParams&>(params);
    m_iHealthiestStunTime = R.HealthiestStunTime;
    m_iHealthyStunTime = R.HealthyStunTime;
    m_iSlightlyInjuredStunTime = R.SlightlyInjuredStunTime;
    m_iSeverelyInjuredStunTime = R.SeverelyInjuredStunTime;
    m_iCriticallyInjuredStunTime = R.CriticallyInjuredStunTime;
    return 1;
}

// A wrestler that is already stunned is left as it is and the buff ends without its remove step.
void GameBuffInstantStun::StunPawn() {
    if (m_pPawn->bStunned) {
        Deactivate(0);
        return;
    }
    const int32_t Times[5] = {m_iHealthiestStunTime, m_iHealthyStunTime, m_iSlightlyInjuredStunTime,
                              m_iSeverelyInjuredStunTime, m_iCriticallyInjuredStunTime};
    const uint8_t Band = m_pPawn->GetBodyPartDamageStatus(m_pPawn->m_Body);
    m_fLifeTime = float(Times[Band < 5 ? Band : 0]);
    m_fLifeTime = ReduceStunTimeByMomentum(m_fLifeTime, m_pPawn->CurrentMomentumState);
    m_fLifeTime /= 60.0f;
    m_pPawn->bStunned = 1;
}

void GameBuffInstantStun::UnstunPawn() {
    if (!m_pPawn->bStunned) return;
    m_pPawn->bStunned = 0;
    m_pPawn->RecieveBuffEvent(BuffEvent_PLAYER_UNSTUNNED, nullptr);
}

int GameBuffStunNative::InitNativeStun(UGameBuffParametersBase& params) {
    InitFromParams(params);
    m_bIsInOnRemove = 0;
    const auto& R = static_cast<const UGameBuffStunNativeParams&>(params);
    const float Times[5] = {R.HealthiestStunTime, R.HealthyStunTime, R.SlightlyInjuredStunTime,
                            R.SeverelyInjuredStunTime, R.CriticallyInjuredStunTime};
    const uint8_t Band = m_pPawn->GetBodyPartDamageStatus(m_pPawn->m_Body);
    m_fLifeTime = ReduceStunTimeByMomentum(Times[Band < 5 ? Band : 0], m_pPawn->CurrentMomentumState);
    return 1;
}

void GameBuffStunNative::StunPawn() {
    m_pPawn->bStunned = 1;
    StartPlayerStunTime(m_pPawn, m_fLifeTime);
    m_bIsInOnRemove = 0;
}

// A restart (reset) does not tell the wrestler it is unstunned.
void GameBuffStunNative::RemoveNativeStun() {
    m_bIsInOnRemove = 1;
    GameActiveBuff::OnRemove();
    m_pPawn->bStunned = 0;
    if (!m_bIsInReset) m_pPawn->RecieveBuffEvent(BuffEvent_PLAYER_UNSTUNNED, nullptr);
}

void GameBuffStunNative::ReceiveNativeStun(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    if (!m_bIsInOnRemove && Event == BuffEvent_STUN_MINIGAME_WON) Deactivate(1);
}

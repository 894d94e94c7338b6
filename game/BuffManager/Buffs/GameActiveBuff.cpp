// The pooled buff base: start, status machine, lifetime, cooldown, kill on hit and kill on state.
#include "game/BuffManager/Buffs/GameActiveBuff.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/Parameters.h"
#include "game/GamePawn/GamePawn.h"

namespace {
const char* const kFile = "GameActiveBuff";
}

GameActiveBuff::GameActiveBuff(AGamePawn* _pPawn)
    : m_pPawn(_pPawn),
      m_eStatus(BuffStatus_Inactive),
      m_bTimeBased(false),
      m_fLifeTime(0.0f),
      m_fElapsedTime(0.0f),
      m_bKillOnHit(0),
      m_fKillOnHitDamage(0.0f),
      m_fDamageTaken(0.0f),
      m_fTimeToCooldown(0.0f),
      m_fCooldownLeft(0.0f),
      m_bIsInReset(0),
      m_uParamsId(0) {}

GameActiveBuff::~GameActiveBuff() { m_KillOnStateNames.Empty(); }

int GameActiveBuff::InitFromParams(UGameBuffParametersBase& params) {
    // The record's lifetime is in sixtieths of a second: 90 gives 1.5 seconds.
    m_fLifeTime = float(params.Lifetime) / 60.0f;
    m_fElapsedTime = 0.0f;
    // The status is left alone here, so a buff that is cooling down still refuses Activate until
    // StatusDependentUpdate or ForceInactive makes it inactive.
    m_fCooldownLeft = 0.0f;
    // The cooldown is counted in seconds although the record gives it in ticks.
    m_fTimeToCooldown = float(params.TicksToCooldown);
    m_bTimeBased = params.TimeBased != 0;
    m_KillOnStateNames = params.KillOn_StateNames;
    // An empty list is how the state test is switched off: TickLifetime looks only at the number
    // of names.
    if (params.ShouldKillOnState == 0) m_KillOnStateNames.Reset();
    m_bKillOnHit = params.ShouldKillOnHit;
    m_fDamageTaken = 0.0f;
    m_fKillOnHitDamage = float(params.KillOnHitAmount);
    m_bIsInReset = 0;
    // The address serves as an identity for IsBasedOnParams and is not followed later.
    m_uParamsId = reinterpret_cast<uintptr_t>(&params);
    return 1;
}

void GameActiveBuff::HandBack() {
    GameActiveBuffManager* Manager = GameActiveBuffManager::GetInstance();
    QOR_ASSERT(Manager != nullptr, "GameActiveBuffManager::GetInstance()", kFile, __LINE__);
    Manager->ReleaseBuff(this);
}

void GameActiveBuff::TickLifetime(float fDeltaTime) {
    m_fElapsedTime += fDeltaTime;
    if (m_bTimeBased && m_fElapsedTime > m_fLifeTime) Deactivate(1);
    // This runs even if the lifetime has just ended the buff. A second Deactivate does not repeat
    // OnRemove, because the status is no longer active.
    if (m_KillOnStateNames.Num() > 0) KillOnStateChange();
}

void GameActiveBuff::KillOnListedState() {
    // A pawn without a machine or a current state is in no listed state.
    if (m_pPawn == nullptr || m_pPawn->AnimFSM == nullptr || m_pPawn->AnimFSM->CurrentState == nullptr) return;
    const FName Current = m_pPawn->AnimFSM->CurrentState->InternalName;
    for (int32_t i = 0; i < m_KillOnStateNames.Num(); ++i)
        if (m_KillOnStateNames(i) == Current) Deactivate(1);
}

void GameActiveBuff::CountHit(unsigned char Event, void*) {
    if (m_bKillOnHit == 0 || Event != BuffEvent_TOOK_HIT) return;
    // Damage adds up over the hits since the last Init: with a limit of 50, two hits of 30 end the
    // buff on the second.
    m_fDamageTaken += float(m_pPawn->ReactInfo.DamageBody);
    if (m_fDamageTaken >= m_fKillOnHitDamage) Deactivate(1);
}

void GameActiveBuff::StatusDependentUpdate(float fDeltaTime) {
    switch (m_eStatus) {
        case BuffStatus_Active:
            // Tick runs only while active, so elapsed time does not grow during the cooldown.
            Tick(fDeltaTime);
            break;
        case BuffStatus_CoolingDown:
            m_fCooldownLeft -= fDeltaTime;
            if (m_fCooldownLeft <= 0.0f) m_eStatus = BuffStatus_Inactive;
            break;
        case BuffStatus_Inactive:
            break;
        default:
            QOR_ASSERT(false, "0", kFile, __LINE__);
    }
}

void GameActiveBuff::Activate(int bCallOnAdd) {
    // The refusal is silent to the caller, who must read the status to learn whether the buff
    // started.
    if (IsInCoolDown()) {
        DEBUG_PRINT("GameActiveBuff: Buff was not activated because it is on cooldown. Ticks remainig: %f",
                    double(m_fCooldownLeft));
        return;
    }
    m_eStatus = BuffStatus_Active;
    if (bCallOnAdd) OnAdd();
}

void GameActiveBuff::Deactivate(int bCallOnRemove) {
    // OnRemove runs while the status is still active, and only for an active buff, so repeated
    // calls hand the buff back once.
    if (m_eStatus == BuffStatus_Active && bCallOnRemove) OnRemove();
    m_eStatus = BuffStatus_Inactive;
    // The cooldown starts even if the buff was not active, and a repeated call winds it back to
    // its full length.
    if (m_fTimeToCooldown > 0.0f) StartCoolDown(m_fTimeToCooldown);
}

void GameActiveBuff::ForceInactive() {
    // Unlike Deactivate, this starts no cooldown and cuts short one that is running, so the buff
    // can be activated again at once.
    if (m_eStatus == BuffStatus_Active) OnRemove();
    if (m_eStatus == BuffStatus_CoolingDown) m_fCooldownLeft = 0.0f;
    m_eStatus = BuffStatus_Inactive;
}

void GameActiveBuff::StartCoolDown(float fCoolDownTime) {
    m_fCooldownLeft = fCoolDownTime;
    m_eStatus = BuffStatus_CoolingDown;
}

int GameActiveBuff::IsBasedOnParams(const UGameBuffParametersBase* pParams) const {
    return m_uParamsId == reinterpret_cast<uintptr_t>(pParams) ? 1 : 0;
}

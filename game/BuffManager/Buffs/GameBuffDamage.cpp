// The damage modifier kinds: outgoing and incoming damage factors, damage over time, the build-up buff
// and the one-off attribute change.
#include <cmath>

#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GameGame/Presentation/GameIconManager.h"
#include "game/GamePawn/GamePawn.h"

namespace {

const char* const kOutgoing = "GameBuffOutgoingDamage";
const char* const kIncoming = "GameBuffIncomingDamage";
const char* const kDamageOverTime = "GameBuffDamageOverTime";
const char* const kBuildup = "GameBuffBuildupBuff";
const char* const kAttributes = "GameBuffModifyAttributes";

}  // namespace

// ---------------------------------------------------------------------------------------------------
int GameBuffOutgoingDamage::InitOutgoing(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kOutgoing);
    const auto& R = static_cast<const UGameBuffOutgoingDamageParams&>(params);
    m_fDamage = R.Damage;
    m_fStun = R.Stun;
    m_fMomentum = R.Momentum;
    m_bShowIcon = R.ShowIcon;
    m_Icon = R.Icon;
    // An additive record stores the change from 1, so 0.25 becomes a factor of 1.25. An amount of
    // -1 becomes 0.0, which leaves the wrestler's field alone instead of zeroing it.
    if (R.AlwaysAdditive) {
        m_fDamage += 1.0f;
        m_fStun += 1.0f;
        m_fMomentum += 1.0f;
    }
    return 1;
}

// The factors are multiplied into fields that other buffs may share, so buffs can end in any
// order: 2.0 and 1.5 together give 3.0, and taking off the 2.0 leaves 1.5.
void GameBuffOutgoingDamage::ApplyFactors() {
    BuffMultiplyBy(m_pPawn->DamageMultiplier, m_fDamage);
    BuffMultiplyBy(m_pPawn->StunMultiplier, m_fStun);
    BuffMultiplyBy(m_pPawn->MomentumMultiplier, m_fMomentum);
}

// Divides by the members as they are now, so they must still hold the values ApplyFactors used.
// Change them while the buff runs only through ScaleFactors.
void GameBuffOutgoingDamage::RemoveFactors() {
    BuffDivideBy(m_pPawn->DamageMultiplier, m_fDamage);
    BuffDivideBy(m_pPawn->StunMultiplier, m_fStun);
    BuffDivideBy(m_pPawn->MomentumMultiplier, m_fMomentum);
}

void GameBuffOutgoingDamage::ReceiveOutgoing(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    if (m_bShowIcon && Event == BuffEvent_HIT_SUCCEEDED) GameIconManager::AddIcon(m_pPawn->PlayerNumber, GameIconManager::Game_ICON_ID(m_Icon));
}

// The factor itself is scaled (2.0 at 0.5 becomes 1.0); factors of 0.0 stay out as on add.
void GameBuffOutgoingDamage::ScaleFactors(float fScale) {
    // The old factors must come off before the members change. With a factor of 3.0 and a scale of
    // 0.5 the field goes from 3.0 to 1.0 and then to 1.5; scaling first would divide by 1.5 and
    // multiply by 1.5, leaving it at 3.0.
    RemoveFactors();
    m_fDamage *= fScale;
    m_fMomentum *= fScale;
    m_fStun *= fScale;
    ApplyFactors();
}

// ---------------------------------------------------------------------------------------------------
int GameBuffIncomingDamage::InitIncoming(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kIncoming);
    const auto& R = static_cast<const UGameBuffIncomingDamageParams&>(params);
    m_fDamage = R.Damage;
    m_fStun = R.Stun;
    return 1;
}

void GameBuffIncomingDamage::ApplyFactors() {
    BuffMultiplyBy(m_pPawn->IncomingDamageMultiplier, m_fDamage);
    BuffMultiplyBy(m_pPawn->IncomingStunMultiplier, m_fStun);
}

void GameBuffIncomingDamage::RemoveFactors() {
    BuffDivideBy(m_pPawn->IncomingDamageMultiplier, m_fDamage);
    BuffDivideBy(m_pPawn->IncomingStunMultiplier, m_fStun);
}

// Call this only while the factors are applied; otherwise RemoveFactors divides out something that
// was never multiplied in.
void GameBuffIncomingDamage::ScaleFactors(float fScale) {
    RemoveFactors();
    m_fDamage *= fScale;
    m_fStun *= fScale;
    ApplyFactors();
}

// ---------------------------------------------------------------------------------------------------
int GameBuffDamageOverTime::InitDamageOverTime(UGameBuffParametersBase& params) {
    BUFF_CHECK_KIND(params, kDamageOverTime);
    InitFromParams(params);
    const auto& R = static_cast<const UGameBuffDamageOverTimeParams&>(params);
    // The record counts in ticks of a sixtieth of a second, so 30 ticks become 0.5 s.
    m_fTimeBetweenDamaging = float(R.TicksBetweenDamaging) / 60.0f;
    m_fElapsedTimeSinceLastDamage = 0.0f;
    m_fHeadDamage = R.HeadDamage;
    m_fBodyDamage = R.BodyDamage;
    m_fArmsDamage = R.ArmsDamage;
    m_fLegsDamage = R.LegsDamage;
    m_fStunDamage = R.StunDamage;
    m_bUsePercent = R.UsePercent;
    return 1;
}

void GameBuffDamageOverTime::TickDamage(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    // TickLifetime may just have ended the buff, and an ended buff deals no further pulse.
    if (m_eStatus != BuffStatus_Active) return;
    m_fElapsedTimeSinceLastDamage += fDeltaTime;
    if (!(m_fElapsedTimeSinceLastDamage > m_fTimeBetweenDamaging)) return;
    // Subtracting the interval instead of zeroing the timer keeps the remainder, so the average
    // rate holds. There is at most one pulse per call: with an interval of 0.5 s, a frame of 1.2 s
    // deals one pulse and leaves 0.7 s, and the next tick deals another.
    m_fElapsedTimeSinceLastDamage -= m_fTimeBetweenDamaging;

    ApplyBuffDamagePulse(m_pPawn, m_fHeadDamage, m_fBodyDamage, m_fArmsDamage, m_fLegsDamage, m_fStunDamage,
                         m_bUsePercent);
}

// ---------------------------------------------------------------------------------------------------
int GameBuffBuildupBuff::InitBuildup(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kBuildup);
    const auto& R = static_cast<const UGameBuffBuildUpBuffParams&>(params);
    // Init fails without a buff to start, because ApplyOnTrigger relies on this pointer.
    if (R.pBuffParamsToApply == nullptr) return 0;
    // Only the pointer is kept, so the record must stay alive as long as this buff can be
    // triggered.
    m_pBuffParamsToApply = R.pBuffParamsToApply;
    m_fPercentChange_PerSecond = R.fPercentChange_PerSecond;
    m_fPercentChange_Limit = R.fPercentChange_Limit;
    m_fCurrentPercentage = R.fStartPercentage;
    m_bApplyOnlyOnce = (R.bApplyOnlyOnce & 1) != 0;
    m_bMustBeInVolume = (R.bMustBeInVolume & 1) != 0;
    m_bZeroUponLeavingVolume = (R.bZeroUponLeavingVolume & 1) != 0;
    m_oApplyBuff_TriggerName = R.oApplyBuff_Trigger;
    m_aVolumesToConsider = R.aVolumesToConsider;
    return 1;
}

void GameBuffBuildupBuff::TickBuildup(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    // A buff that need not be in a volume counts as inside. One that must be, but lists no
    // volumes, never counts as inside and so never builds.
    int bInside = 1;
    if (m_bMustBeInVolume) {
        bInside = 0;
        for (int32_t i = 0; i < m_aVolumesToConsider.Num() && !bInside; ++i)
            bInside = m_pPawn->FindInsideTriggerVolume(m_aVolumesToConsider(i)) != nullptr;
    }
    // Outside, the percentage is either frozen or zeroed; the limit below is not applied.
    if (!bInside) {
        if (m_bZeroUponLeavingVolume) m_fCurrentPercentage = 0.0f;
        return;
    }
    m_fCurrentPercentage += m_fPercentChange_PerSecond * fDeltaTime;
    // The sign of the rate decides which side the limit is on. At 20 per second with a limit of
    // 100, 95 plus half a second is 105 and is cut to 100; at -20 with a limit of 0, 5 falls to -5
    // and is raised to 0.
    if (m_fPercentChange_PerSecond > 0.0f) {
        if (m_fCurrentPercentage >= m_fPercentChange_Limit) m_fCurrentPercentage = m_fPercentChange_Limit;
    } else if (m_fCurrentPercentage <= m_fPercentChange_Limit) {
        m_fCurrentPercentage = m_fPercentChange_Limit;
    }
}

// A scale of 0 starts nothing, and only a buff that became active is scaled: a reserved buff that is
// still cooling down never had its factors applied.
void GameBuffBuildupBuff::ApplyOnTrigger(FName triggerName) {
    if (!(triggerName == m_oApplyBuff_TriggerName)) return;
    QOR_ASSERT(m_pBuffParamsToApply != nullptr, "m_pBuffParamsToApply", kBuildup, __LINE__);
    GameActiveBuffManager* pManager = GameActiveBuffManager::GetInstance();
    QOR_ASSERT(pManager != nullptr, "pManager", kBuildup, __LINE__);
    GameBuffHolderBase* Holder = pManager->GetBuffHolderByType(m_pPawn, BuffTypes(m_pBuffParamsToApply->BuffType));
    if (Holder == nullptr) return;
    // 75 percent gives 0.75, so an outgoing damage factor of 2.0 would run at 1.5.
    const float Scale = m_fCurrentPercentage / 100.0f;
    if (Scale != 0.0f) {
        GameActiveBuff* Buff = Holder->ReserveBuff();
        if (Buff != nullptr && Buff->Init(*m_pBuffParamsToApply)) {
            // Activation has to come before scaling, since ScaleFactors first divides out the
            // factors that starting the buff multiplied in.
            Buff->Activate(1);
            if (Buff->GetStatus() == BuffStatus_Active) Buff->ScaleBuff(Scale);
        }
    }
    // This is reached even when the scale was 0 or no buff could be reserved, so such a trigger
    // still uses up the single application. A missing holder returns earlier and does not.
    if (m_bApplyOnlyOnce) Deactivate(1);
}

// ---------------------------------------------------------------------------------------------------
int GameBuffModifyAttributes::InitAttributes(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kAttributes);
    const auto& R = static_cast<const UGameBuffModifyAttributesParams&>(params);
    m_HealthChange = R.HealthChange;
    m_EnergyChange = R.EnergyChange;
    m_FinisherChange = R.FinisherChange;
    return 1;
}

void GameBuffModifyAttributes::AddAttributes() {
    // Rounds to the nearest whole number with halves going up: 2.5 gives 3 and -2.5 gives -2. The
    // truncation then only changes the type.
    m_pPawn->AddHealth(0, BuffTruncate(std::floor(0.5f + m_HealthChange)));
    // A wrestler without a stat tracker still gets the health change.
    if (UGamePawnStatTracker* Stats = m_pPawn->StatTracker) {
        Stats->AddEnergy(m_EnergyChange);
        Stats->AddFinisher(m_FinisherChange);
    }
}

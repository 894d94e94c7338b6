// The momentum kinds: the momentum change over time and the damage, reversal and walk-speed factors
// that a momentum range holds on a wrestler.
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/GamePawn/GamePawn.h"

namespace {
// Turns a parameter record into an effect on the wrestler. Each init runs the shared
// InitFromParams, checks the record's kind and copies its values into the buff. The change kind
// then moves momentum bit by bit on each tick, while the other three put a factor or an offset on
// the pawn and later take the same one off, so their stored values must not change in between.
const char* const kChange = "GameBuffMomentumChange";
const char* const kDamage = "GameBuffMomentumDamage";
const char* const kReversal = "GameBuffMomentumReversal";
const char* const kWalkSpeed = "GameBuffMomentumWalkSpeed";
}  // namespace

int GameBuffMomentumChange::InitChange(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kChange);
    const auto& R = static_cast<const UGameBuffMomentumChangeParams&>(params);
    m_fAccumulatedChange = 0.0f;
    m_fMomentumChange_PerSecond = float(R.iMomentumChange_PerSecond);
    m_iMomentumChange_Limit = R.iMomentumChange_Limit;
    // Percentages turn both the rate and the limit into shares of the pawn's maximum: with a
    // maximum of 200, a rate of 5 becomes 10 per second and a limit of 50 becomes 100.
    if (R.bAreValuesPercentages) {
        const float Max = m_pPawn->MaximumMomentum;
        m_fMomentumChange_PerSecond = Max * (m_fMomentumChange_PerSecond / 100.0f);
        m_iMomentumChange_Limit = BuffTruncate(Max * float(m_iMomentumChange_Limit) / 100.0f);
    }
    // Diminishing slows the change but leaves the limit where it was.
    m_fMomentumChange_PerSecond *= m_fCurrentDiminish;
    return 1;
}

// Whole units only; a step that would reach or cross the limit is dropped.
void GameBuffMomentumChange::TickChange(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    m_fAccumulatedChange += m_fMomentumChange_PerSecond * fDeltaTime;
    const int32_t Whole = BuffTruncate(m_fAccumulatedChange);
    if (Whole == 0) return;
    // The fraction is carried over: at 10 per second and ticks of 0.25, the first tick steps by 2
    // and keeps 0.5, and the next steps by 3.
    m_fAccumulatedChange -= float(Whole);
    // The sum is made in 64 bits so that it cannot wrap before it is compared with the limit.
    const int64_t Next = int64_t(m_pPawn->GetCurrentMomentum()) + Whole;
    if (m_fMomentumChange_PerSecond > 0.0f) {
        if (Next < m_iMomentumChange_Limit) m_pPawn->SetCurrentMomentum(int(Next));
    } else if (Next > m_iMomentumChange_Limit) {
        m_pPawn->SetCurrentMomentum(int(Next));
    }
}

int GameBuffMomentumDamage::InitMomentumDamage(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kDamage);
    const auto& R = static_cast<const UGameBuffMomentumDamageParams&>(params);
    m_fDamage = R.Damage;
    m_fStun = R.Stun;
    return 1;
}

void GameBuffMomentumDamage::ApplyFactors() {
    BuffMultiplyBy(m_pPawn->MomentumDamageMultiplier, m_fDamage);
    BuffMultiplyBy(m_pPawn->MomentumStunMultiplier, m_fStun);
}

void GameBuffMomentumDamage::RemoveFactors() {
    BuffDivideBy(m_pPawn->MomentumDamageMultiplier, m_fDamage);
    BuffDivideBy(m_pPawn->MomentumStunMultiplier, m_fStun);
}

int GameBuffMomentumReversal::InitReversal(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kReversal);
    const auto& R = static_cast<const UGameBuffMomentumReversalParams&>(params);
    m_iHealthGain = R.HealthGain;
    // A record value of 30 gives a modifier of 0.5.
    m_fReversalWindowModifier = float(R.ReversalWindowModifier) / 60.0f;
    return 1;
}

// A Sign of 1 adds the window and health amounts and -1 takes the same amounts back.
void GameBuffMomentumReversal::ApplyReversal(int Sign) {
    const float Window = float(Sign) * m_fReversalWindowModifier;
    m_pPawn->CurrentReversalWindowMod += Window;
    m_pPawn->CurrentCounterWindowMod += Window;
    m_pPawn->ReversalHealthRegain += Sign * m_iHealthGain;
}

int GameBuffMomentumWalkSpeed::InitWalkSpeed(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kWalkSpeed);
    m_fWalkSpeedMultiplier = static_cast<const UGameBuffMomentumWalkSpeedParams&>(params).WalkSpeedMultiplier;
    m_fElapsedTime = 0.0f;
    return 1;
}

void GameBuffMomentumWalkSpeed::MultiplyWalkSpeed(AGamePawn* Pawn, float Factor) {
    BuffMultiplyBy(Pawn->WalkSpeed, Factor);
}

void GameBuffMomentumWalkSpeed::DivideWalkSpeed(AGamePawn* Pawn, float Factor) { BuffDivideBy(Pawn->WalkSpeed, Factor); }

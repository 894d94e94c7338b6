// The tag-team kinds: a buff carried over to the tag partner, and the time allowed in the ring.
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

namespace {
// Holds two buffs for tag matches. The first checks tag and corner conditions, starts another buff
// on the partner and later kills it through the same parameter record. The second warns through
// the match manager about time in the ring and starts a cool-down on the pawn when it ends.
const char* const kPartner = "GameBuffTagPartner";
const char* const kInRing = "GameBuffTagTeamInRing";
}  // namespace

int GameBuffTagPartner::InitTagPartner(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kPartner);
    const auto& R = static_cast<const UGameBuffTagPartnerParams&>(params);
    // Cleared ahead of the checks, so after a refusal KillPartnerBuff has nothing to undo.
    m_bBuffApplied = 0;
    m_pBuffParamsToApply = R.pBuffParamsToApply;
    if (m_pBuffParamsToApply == nullptr) return 0;
    m_bMustBeInCorner = R.bMustBeInCorner;
    m_bMustBeTaggedOut = R.bMustBeTaggedOut;
    m_bMustBeTaggedIn = R.bMustBeTaggedIn;
    m_bPartnerMustBeInCorner = R.bPartnerMustBeInCorner;

    // A status of 1 passes as tagged out and 0 as tagged in, so a record that demands both is
    // always refused.
    if (m_bMustBeTaggedOut && m_pPawn->TagStatus != 1) return 0;
    if (m_bMustBeTaggedIn && m_pPawn->TagStatus != 0) return 0;
    if (m_bMustBeInCorner && !m_pPawn->IsPawnInTaggedOutArea()) return 0;
    QOR_ASSERT(m_pPawn != nullptr, "m_pPawn", kPartner, __LINE__);
    AGamePawn* Partner = m_pPawn->GetTagTeamTeammate();
    if (Partner == nullptr) return 0;
    if (m_bPartnerMustBeInCorner && !Partner->IsPawnInTaggedOutArea()) return 0;

    GameActiveBuffManager* Manager = GameActiveBuffManager::GetInstance();
    QOR_ASSERT(Manager != nullptr, "GameActiveBuffManager::GetInstance()", kPartner, __LINE__);
    if (!Manager->StartBuffFromParams(m_pBuffParamsToApply, Partner)) return 0;
    // Set only once the partner's buff has really started.
    m_bBuffApplied = 1;
    return 1;
}

void GameBuffTagPartner::KillPartnerBuff() {
    QOR_ASSERT(m_pPawn != nullptr, "m_pPawn", kPartner, __LINE__);
    if (!m_bBuffApplied) return;
    // The partner is looked up afresh, not remembered from the start; without one, nothing is
    // killed.
    if (AGamePawn* Partner = m_pPawn->GetTagTeamTeammate())
        GameActiveBuffManager::GetInstance()->KillBuffsFromParams(m_pBuffParamsToApply, Partner);
}

int GameBuffTagTeamInRing::InitInRing(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kInRing);
    m_bTimeBased = true;
    m_fCoolDownTime = static_cast<const UGameBuffTagTeamInRingParams&>(params).coolDownTime;
    return 1;
}

void GameBuffTagTeamInRing::WarnInRing() { UGameMatchManager::Singleton()->UpdatePawnTagTeamInRingWarning(m_pPawn); }

void GameBuffTagTeamInRing::EndInRing() {
    m_pPawn->SetTagTeamBuffTimerDone();
    m_pPawn->TagTeamCoolDownTimer = m_fCoolDownTime;
}

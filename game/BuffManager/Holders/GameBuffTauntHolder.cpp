// The taunt holder's start rules.
#include "game/BuffManager/Holders/GameBuffTauntHolder.h"

namespace {
// Decides whether a taunt is diminished, then passes the start or reservation to the timed base.
const char* const kTauntFile = "GameBuffTauntHolder";
}

int GameBuffTauntHolder::AttachTaunt(UGameBuffParametersBase* pParams) {
    QOR_ASSERT(pParams != nullptr, "pParams", kTauntFile, __LINE__);
    QOR_ASSERT(pParams->BuffType == int32_t(GetBuffType()), "pParams->BuffType == GetBuffType()", kTauntFile, __LINE__);
    auto* pSpecificParams = static_cast<UGameBuffTauntParams*>(pParams);
    QOR_ASSERT(pSpecificParams != nullptr, "pSpecificParams", kTauntFile, __LINE__);
    // Strictly less: with a DiminishTime of 5, a restart after 3 seconds is diminished and one
    // after exactly 5 is not. The count must be read before it is zeroed below.
    const int bDiminish = m_fTimeSinceLastActivation < pSpecificParams->DiminishTime ? 1 : 0;
    OnlyBuff(kTauntFile)->m_bShouldDiminish = bDiminish;
    m_fTimeSinceLastActivation = 0.0f;
    return Timed::AttachBuff(pParams);
}

GameActiveBuff* GameBuffTauntHolder::ReserveTaunt() {
    OnlyBuff(kTauntFile)->m_bShouldDiminish = 0;
    m_fTimeSinceLastActivation = 0.0f;
    return Timed::ReserveBuff();
}

// The send-trigger holder's checks.
#include "game/BuffManager/Holders/GameBuffSendTriggerHolder.h"

namespace {
// Checks the record and the whole pool, then leaves the actual start or reservation to the
// multi-instance base.
const char* const kSendTriggerHolder = "GameBuffSendTriggerHolder";
}

void GameBuffSendTriggerHolder::CheckPool() {
    QOR_ASSERT(m_aoBuffList.Num() > 0, "m_aoBuffList.Num() > 0", kSendTriggerHolder, __LINE__);
    for (int32_t i = 0; i < m_aoBuffList.Num(); ++i)
        QOR_ASSERT(m_aoBuffList(i).m_pBuff != nullptr, "pBuff", kSendTriggerHolder, __LINE__);
}

int GameBuffSendTriggerHolder::AttachSendTrigger(UGameBuffParametersBase* pParams) {
    QOR_ASSERT(pParams != nullptr, "pParams", kSendTriggerHolder, __LINE__);
    // Must come before the cast, since static_cast does not verify the record's kind.
    QOR_ASSERT(pParams->BuffType == int32_t(GetBuffType()), "pParams->BuffType == GetBuffType()", kSendTriggerHolder,
               __LINE__);
    auto* pSpecificParams = static_cast<UGameBuffSendTriggerParams*>(pParams);
    QOR_ASSERT(pSpecificParams != nullptr, "pSpecificParams", kSendTriggerHolder, __LINE__);
    CheckPool();
    // The qualified name calls the base version directly; a plain AttachBuff would come back here
    // through the override and never end.
    return Multi::AttachBuff(pParams);
}

GameActiveBuff* GameBuffSendTriggerHolder::ReserveSendTrigger() {
    CheckPool();
    return Multi::ReserveBuff();
}

// GameBuffSendTriggerHolder: a wrestler's pool of send-trigger buffs. It is the multi-instance pool
// with integrity checks before every start and reservation: a send-trigger record, an allocated pool
// and a buff in every slot. Its destructor is the pool's: slot 0 first, each buff as its own kind.
#pragma once

#include "game/BuffManager/GameActiveBuffManager.h"

class GameBuffSendTriggerHolder : public GameBuffHolder_MultiInstance<GameBuffSendTrigger> {
public:
    using Multi = GameBuffHolder_MultiInstance<GameBuffSendTrigger>;
    explicit GameBuffSendTriggerHolder(AGamePawn* pOwner) : Multi(pOwner) {}

    int AttachBuff(UGameBuffParametersBase* pParams) override { return AttachSendTrigger(pParams); }
    GameActiveBuff* ReserveBuff() override { return ReserveSendTrigger(); }
    void UpdateHolder(float fDeltaTime) override { GameBuffHolderBase::UpdateHolder(fDeltaTime); }
    void ResetHolder() override { GameBuffHolderBase::ResetHolder(); }
    BuffTypes GetBuffType() override { return BT_SEND_TRIGGER; }

    // A disabled kind attaches nothing (0); a record the buff refuses still counts as attached (1).
    int AttachSendTrigger(UGameBuffParametersBase* pParams);
    GameActiveBuff* ReserveSendTrigger();
    // Every slot must hold a buff.
    void CheckPool();
};

// GameBuffTauntHolder: a wrestler's one taunt. It counts the time since the last taunt started, so
// that a taunt started again within the record's diminish time is diminished.
#pragma once

#include "game/BuffManager/GameActiveBuffManager.h"

class GameBuffTauntHolder : public GameBuffHolder_SingleInstance<GameBuffTaunt> {
public:
    using Base = GameBuffHolder_SingleInstance<GameBuffTaunt>;
    explicit GameBuffTauntHolder(AGamePawn* pOwner) : Base(pOwner) {}

    int AttachBuff(UGameBuffParametersBase* pParams) override { return AttachTaunt(pParams); }
    GameActiveBuff* ReserveBuff() override { return ReserveTaunt(); }
    void UpdateHolder(float fDeltaTime) override {
        m_fTimeSinceLastActivation += fDeltaTime;
        GameBuffHolderBase::UpdateHolder(fDeltaTime);
    }
    void ResetHolder() override {
        m_fTimeSinceLastActivation = 0.0f;
        GameBuffHolderBase::ResetHolder();
    }
    BuffTypes GetBuffType() override { return BT_TAUNT; }

    // The diminish flag and the count are set before the enabled test, so a refused start still
    // restarts the count.
    int AttachTaunt(UGameBuffParametersBase* pParams);
    // A reserved taunt is never diminished; the reservation restarts the count.
    GameActiveBuff* ReserveTaunt();

    float m_fTimeSinceLastActivation = 10000.0f;

private:
    GameBuffTaunt* OnlyTaunt();
};

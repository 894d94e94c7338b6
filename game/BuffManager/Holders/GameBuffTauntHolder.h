// GameBuffTauntHolder: a wrestler's one taunt. It counts the time since the last taunt started, so
// that a taunt started again within the record's diminish time is diminished.
#pragma once

#include "game/BuffManager/GameActiveBuffManager.h"

class GameBuffTauntHolder : public GameBuffHolder_Timed<GameBuffTaunt> {
public:
    using Timed = GameBuffHolder_Timed<GameBuffTaunt>;
    explicit GameBuffTauntHolder(AGamePawn* pOwner) : Timed(pOwner) {}

    int AttachBuff(UGameBuffParametersBase* pParams) override { return AttachTaunt(pParams); }
    GameActiveBuff* ReserveBuff() override { return ReserveTaunt(); }
    BuffTypes GetBuffType() override { return BT_TAUNT; }

    // The diminish flag and the count are set before the enabled test, so a refused start still
    // restarts the count.
    int AttachTaunt(UGameBuffParametersBase* pParams);
    // A reserved taunt is never diminished; the reservation restarts the count.
    GameActiveBuff* ReserveTaunt();
};

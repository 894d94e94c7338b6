// The weapon pawn: a breakable that can be held, swung and thrown.
#pragma once

#include "game/GamePawn/GamePawn.h"

class AGameWeapon : public AGameBreakable {
public:
    AGameWeapon();

    void TickSpecial(float DeltaSeconds) override { (void)DeltaSeconds; }
    virtual void Spawned() {}
    virtual void Render() {}
    virtual void QORGameWeaponConstruct() {}
    virtual void QORGameWeaponDestruct() {}

    // Set when the weapon is to leave its holder's hands on the next weapon update.
    uint8_t bMarkForRelease = 0;
};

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
    // The weapon's box in its own frame, engine units, and its rigid placement (the hit test's view).
    s_Vector3 minBounds = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector3 maxBounds = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Matrix4 WorldMatrix = IDMatrix4;
    // The wrestler who held the weapon last; null while nobody has.
    AGamePawn* LastOwner = nullptr;
    // The kind: 1 chair, 2 two-handed, 3 two-handed wide, 4 ladder, 5 table.
    uint8_t WeaponType = 0;
    // Set while a wrestler holds the weapon.
    uint8_t IsHeld = 0;
};

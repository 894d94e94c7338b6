// The weapon pawn.
#include "game/GamePawn/GameWeapon.h"

AGameWeapon::AGameWeapon() {
    AddClass(TClassBit<AGameWeapon>::Bit);
    // A weapon drives no pad: the handler every pawn gets is given back rather than dropped.
    delete InputHandler;
    InputHandler = nullptr;
}

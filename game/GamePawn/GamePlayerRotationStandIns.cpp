// stand-ins for the weapon queries the facing controller calls on, until weapon handling brings its
// own: no weapon lies in the ring yet, so weapon turns do not start.
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePlayerRotation.h"

AGameWeapon* AGamePawn::GetClosestWeapon() { return nullptr; }

AGameWeapon* AGamePawn::GetClosestWeaponOfType(int weaponType) {
    (void)weaponType;
    return nullptr;
}

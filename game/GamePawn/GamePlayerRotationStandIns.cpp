// Stand-ins for the pawn queries the facing controller calls on, until lock-on and weapon handling
// bring their own: no opponent can be named and no weapon lies in the ring yet, so opponent and weapon
// turns do not start.
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePlayerRotation.h"

APawn* AGamePawn::GetOpponentFromTargetEnum(int targetType) {
    (void)targetType;
    return nullptr;
}

AGameWeapon* AGamePawn::GetClosestWeapon() { return nullptr; }

AGameWeapon* AGamePawn::GetClosestWeaponOfType(int weaponType) {
    (void)weaponType;
    return nullptr;
}

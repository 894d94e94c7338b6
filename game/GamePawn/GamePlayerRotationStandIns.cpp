// Stand-ins for the pawn operations the facing controller and the world-point slide call on, until
// the pawn's movement, lock-on, weapon handling and input bring their own. Each is a weak definition:
// the real one replaces it at link time as soon as it exists.
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePlayerRotation.h"

// Moves the pawn by the displacement, without collision.
__attribute__((weak)) int AGamePawn::Move(FVector Delta) {
    Location = Location + Delta;
    return 1;
}

__attribute__((weak)) int AGamePawn::SetRotation(FRotator NewRotation) {
    Rotation = NewRotation;
    return 1;
}

// No opponent can be named yet.
__attribute__((weak)) APawn* AGamePawn::GetOpponentFromTargetEnum(int targetType) {
    (void)targetType;
    return nullptr;
}

// No weapon lies in the ring yet.
__attribute__((weak)) AGameWeapon* AGamePawn::GetClosestWeapon() { return nullptr; }

__attribute__((weak)) AGameWeapon* AGamePawn::GetClosestWeaponOfType(int weaponType) {
    (void)weaponType;
    return nullptr;
}

__attribute__((weak)) FVector GetPawnStickMovement(AGamePawn* Pawn) {
    (void)Pawn;
    return FVector(0.0f, 0.0f, 0.0f);
}

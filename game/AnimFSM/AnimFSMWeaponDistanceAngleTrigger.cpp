// The weapon distance and angle trigger: the nearest weapon of a kind lies loose within a distance and
// facing-angle range of the pawn (and, when asked, in a given reaction state); it is remembered as the
// pawn's last weapon queried of that kind.
#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"

namespace {
}

int UZQ_AnimFSMWeaponDistanceAngleTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    AGameWeapon* Weapon = Pawn->GetClosestWeaponOfType(WeaponType);
    if (WeaponType < Pawn->LastWeaponQueried.Num()) Pawn->LastWeaponQueried(WeaponType) = nullptr;
    if (Weapon == nullptr || TriggerRangeUnset(MinAngle, MaxAngle, Distance) || Weapon->IsHeld) {
        bSatisfied[Slot] = 0;
        return 0;
    }
    FVector d(Weapon->Location.x - Pawn->Location.x, 0.0f, Weapon->Location.z - Pawn->Location.z);
    const float Length = TriggerLength(d);
    TriggerNormalize(d);
    const float Angle = TriggerFacingAngle(d, TriggerFacingVector(Pawn, RotationAngleOffset));
    bSatisfied[Slot] = TriggerRangeHolds(MinAngle, MaxAngle, kTriggerNoLowerDistance, Distance, Angle, Length) ? 1 : 0;
    if (bSatisfied[Slot] && ReactionState != EReact_NONE && Weapon->ReactionState != ReactionState)
        bSatisfied[Slot] = 0;
    // A kind the pawn keeps no entry for is a fatal container check.
    if (bSatisfied[Slot]) Pawn->LastWeaponQueried(WeaponType) = Weapon;
    return bSatisfied[Slot];
}

// The wrestler's held weapon: placed in his hands after each bone update, and its bounds drawn on
// request after him.
#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/MathUtil.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnMenu.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/Object.h"
#include "game/Player.h"

namespace {

// The grip point in the hand bones' frame, and the model's up axis.
const s_Vector3 weaponTrans = {9.0f, 0.0f, 4.0f, 0.0f};
// Only the x axis is set, so multiplying a bone matrix by this vector yields the negated first
// column of its rotation part.
const s_Vector3 modelUp = {-1.0f, 0.0f, 0.0f, 0.0f};
constexpr uint32_t kRightHandBone = 20, kLeftHandBone = 10;
constexpr uint32_t kPawnMenuWeaponBounds = 0x08000000;

}  // namespace

// The weapon's frame comes from the pose alone. The right axis is the line from the right grip to
// the left grip, the up axis comes from the left hand's orientation, and forward is their cross
// product. It reads the current bone matrices, so it has to run after the bones are posed.
void PlayerPlaceHeldWeapon(s_hmodel* model, AGamePawn* pawn) {
    AGameWeapon* Weapon = pawn->GameWeapon;
    if (Weapon == nullptr || !Weapon->IsHeld || model == nullptr) return;
    // A model without both hands cannot hold anything.
    if (model->numBones <= int32_t(kRightHandBone)) return;
    Weapon->Location = FVector(weaponTrans.x, weaponTrans.y, weaponTrans.z);
    s_Vector3 R, L;
    HModelGetBonePositionWithOffset(model, kRightHandBone, &weaponTrans, &R);
    HModelGetBonePositionWithOffset(model, kLeftHandBone, &weaponTrans, &L);
    // Only the rotation part is applied: elements 3, 7 and 11 hold the translation, which must not
    // leak into a direction.
    const float* m = HModelGetBoneMatrix(model, kLeftHandBone)->element;
    s_Vector3 U = {m[0] * modelUp.x + m[1] * modelUp.y + m[2] * modelUp.z,
                   m[4] * modelUp.x + m[5] * modelUp.y + m[6] * modelUp.z,
                   m[8] * modelUp.x + m[9] * modelUp.y + m[10] * modelUp.z, 0.0f};
    Weapon->WorldMatrix = IDMatrix4;
    s_CoordSys3 Axes = {};
    const s_Vector3 Span = {L.x - R.x, L.y - R.y, L.z - R.z, 0.0f};
    Vect3Normal(&Axes.right, &Span);
    Vect3Normal(&Axes.up, &U);
    s_Vector3 C;
    // The hand's up axis need not be square to the span, so the cross product can be shorter than
    // one and is normalised before use.
    Vect3Cross(&C, &Axes.up, &Axes.right);
    Vect3Normal(&Axes.forward, &C);
    CoordSys3ToRotMatrix4(&Weapon->WorldMatrix, &Axes);
    Matrix4RotateX(&Weapon->WorldMatrix, Weapon->handRotation.x);
    Matrix4RotateY(&Weapon->WorldMatrix, Weapon->handRotation.y);
    Matrix4RotateZ(&Weapon->WorldMatrix, Weapon->handRotation.z);
    // The translation is written last, so the weapon's origin is the right grip point whatever the
    // three turns did to the matrix.
    Weapon->WorldMatrix.element[3] = R.x;
    Weapon->WorldMatrix.element[7] = R.y;
    Weapon->WorldMatrix.element[11] = R.z;
}

void PlayerDrawWeapon(s_object* object, const s_Matrix4*) {
    const s_PLAYER_LOCALS* Locals = static_cast<const s_PLAYER_LOCALS*>(object->localVars);
    AGamePawn* Pawn = Locals != nullptr ? Locals->pawn : nullptr;
    AGameWeapon* Weapon = Pawn != nullptr ? Pawn->GameWeapon : nullptr;
    if (Weapon == nullptr) return;
    // This comes before the menu test, so the weapon follows the pawn even when no box is drawn.
    Weapon->Location = Pawn->Location;
    if (Weapon->weaponHModel == nullptr || !(g_PawnMenuOptions & kPawnMenuWeaponBounds)) return;
    const s_Vector3 Box[2] = {Weapon->minBounds, Weapon->maxBounds};
    s_Vector3 World[2];
    Matrix4MultPoints(&Weapon->WorldMatrix, World, Box, 2);
    const uint32_t Old = DrawSetFlatColor(0xFFFFFFFF);
    DrawBox(&World[0], &World[1]);
    DrawSetFlatColor(Old);
}

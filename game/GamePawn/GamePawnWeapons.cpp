// The wrestler's handling of weapons: finding the nearest free one, taking one into the hands,
// letting it go, letting it go when hit, and telling whether the attack he reacts to was armed.
#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/MatchHooks.h"

namespace {

float FloorDistanceSq(const AGamePawn* Pawn, const AGameWeapon* Weapon) {
    const float dx = Weapon->Location.x - Pawn->Location.x;
    const float dz = Weapon->Location.z - Pawn->Location.z;
    return dx * dx + dz * dz;
}

// The states of an attacker whose hit leaves the victim's weapon in his hands.
const FName* const kKeepWeaponStates[] = {
    &Idle_Counter_Chair,
    &Idle_Counter_2H,
    &Idle_Counter_2HWide,
    &WeaponCounterSteal_Chair_V,
    &WeaponCoounterSteal_2H_V,
    &WeaponCounterSteal_2HWide_V,
    &Idle_Vs_WeaponIdle_Grab,
    &Idle_Vs_WeaponIdle_Strong_Grab,
    &Idle_Vs_WeaponIdle_WeaponStruggleChairCyc_A,
    &Idle_Vs_WeaponIdle_WeaponStruggleChairOut_A,
    &Idle_Vs_WeaponIdle_WeaponStruggle2HCyc_A,
    &Idle_Vs_WeaponIdle_WeaponStruggle2HOut_A,
    &Idle_Vs_WeaponIdle_WeaponStruggle2HWideCyc_A,
    &Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A,
};

}  // namespace

// A dead weapon (killed after its drop, or at its fade's end) is gone from play and found by neither
// search.
AGameWeapon* AGamePawn::GetClosestWeapon() {
    AGameWeapon* Best = nullptr;
    float BestDistance = 0.0f;
    for (int i = 0; i < 4; ++i) {
        AGameWeapon* Weapon = GetGameWeapon(i);
        if (Weapon == nullptr || Weapon->IsHeld || Weapon->bDead) continue;
        const float d = FloorDistanceSq(this, Weapon);
        if (Best == nullptr || d < BestDistance) {
            Best = Weapon;
            BestDistance = d;
        }
    }
    return Best;
}

AGameWeapon* AGamePawn::GetClosestWeaponOfType(int weaponType) {
    const int n = GetNumWeapons();
    if (n == 0) return nullptr;
    AGameWeapon* Best = nullptr;
    float BestDistance = 0.0f;
    for (int i = 0; i < n; ++i) {
        AGameWeapon* Weapon = GetGameWeapon(i);
        if (Weapon == nullptr || Weapon->WeaponType != weaponType || Weapon->IsHeld || Weapon->bDead) continue;
        if (!(Weapon->GetHealth(EHealthPart_Body) > 0)) continue;
        const float d = FloorDistanceSq(this, Weapon);
        if (Best == nullptr || d < BestDistance) {
            Best = Weapon;
            BestDistance = d;
        }
    }
    return Best;
}

void AGamePawn::HoldWeapon(AGameWeapon* pWeapon) {
    pWeapon->IsHeld = 1;
    GameWeapon = pWeapon;
    pWeapon->LastOwner = this;
    pWeapon->DoWeaponSpawnReplace();
    MATCH_HOOK(HelpSetFlag)(PlayerNumber, EGMNF_SeenPickUpWeaponHelp, 1);
}

void AGamePawn::ReleaseWeapon() {
    if (GameWeapon == nullptr) return;
    GameWeapon->IsHeld = 0;
    GameWeapon->Rotation.Yaw = Rotation.Yaw;
    GameWeapon->Location = Location;
    GameWeapon->OnDropWeapon();
    if (!bIsWeapon) GameWeapon = nullptr;
}

void AGamePawn::ConditionalReleaseWeapon(AnimFSMState* pAttackerState) {
    if (GameWeapon == nullptr || pAttackerState == nullptr) return;
    for (const FName* Name : kKeepWeaponStates)
        if (pAttackerState->InternalName == *Name) return;
    ReleaseWeapon();
}

int AGamePawn::IsReactingToWeaponAttack() {
    const AGamePawn* A = ReactInfo.Attacker;
    if (A == nullptr) return 0;
    return A->GameWeapon != nullptr ? 1 : 0;
}

void AGamePawn::TakeWeaponAttachedOnTransition() {
    for (int i = 0; i < 4; ++i) {
        AGameWeapon* Weapon = GetGameWeapon(i);
        if (Weapon == nullptr || Weapon->IsHeld || !Weapon->AttachOnAnimTransition || Weapon->LastOwner != this) continue;
        Weapon->AttachOnAnimTransition = 0;
        HoldWeapon(Weapon);
        return;
    }
}

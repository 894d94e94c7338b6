// The weapon commands (see the header).
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsWeapons.h"

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

namespace {

// Turns script commands into changes of who holds a weapon and how much health it has. The attach
// and steal commands find their wrestler with AnimScriptFindPawn, while damage and drop start from
// the actor that owns the playing mesh and cast it to a wrestler or to a weapon. The Run methods
// here leave everything as it was when that lookup fails. Weapons change hands through the pawn's
// HoldWeapon and ReleaseWeapon, so a transfer is a release followed by a hold.
AActor* ScriptOwner(UZQ_AnimNodeScriptPlayer* player) {
    return player != nullptr && player->SkelComponent != nullptr ? player->SkelComponent->Owner : nullptr;
}

}  // namespace

void ZQ_AnimScriptCmd_SetAttachWeapon::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // Stream order, which differs from the class: pitch is read first but roll is declared first,
    // so these lines must not be sorted to match.
    AnimScriptReadInt(Ar, mbValue);
    AnimScriptReadInt(Ar, mType);
    AnimScriptReadFloat(Ar, PitchOffset);
    AnimScriptReadFloat(Ar, YawOffset);
    AnimScriptReadFloat(Ar, RollOffset);
    AnimScriptReadInt(Ar, ZeroPitchRoll);
    AnimScriptReadInt(Ar, WaitForAttachTillAnimTransition);
}

void ZQ_AnimScriptCmd_SetAttachWeapon::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (pawn == nullptr) return;
    if (mbValue != 0) {
        // An entry the wrestler keeps no slot for names no weapon.
        if (mType < 0 || mType >= pawn->LastWeaponQueried.Num()) return;
        AGameWeapon* weapon = Cast<AGameWeapon>(pawn->LastWeaponQueried(mType));
        // A weapon already in someone's hands is refused; SetStealWeapon is the command that takes
        // one, by releasing it first.
        if (weapon == nullptr || weapon->IsHeld) return;
        // Cleared before either path, so a wait left by an earlier command does not outlive an
        // attach made at once.
        weapon->AttachOnAnimTransition = 0;
        if (WaitForAttachTillAnimTransition != 0) {
            // Only the future holder and the flag are recorded here; the weapon is not yet in hand
            // when Run returns.
            weapon->LastOwner = pawn;
            weapon->AttachOnAnimTransition = 1;
        } else {
            pawn->HoldWeapon(weapon);
        }
        return;
    }
    // The turn comes before the release, while the pawn still points at the weapon. With empty
    // hands it is skipped, but ReleaseWeapon still runs.
    if (AGameWeapon* weapon = pawn->GameWeapon) {
        weapon->Rotation.Roll += RollOffset;
        weapon->Rotation.Yaw += YawOffset;
        weapon->Rotation.Pitch += PitchOffset;
        // Zeroing after the offsets cancels those for pitch and roll: pitch 10 plus 30 ends at 0,
        // while yaw 90 plus 45 stays 135.
        if (ZeroPitchRoll != 0) {
            weapon->ZQ_DesiredRotation.Pitch = weapon->ZQ_DesiredRotation.Roll = 0.0f;
            weapon->Rotation.Pitch = weapon->Rotation.Roll = 0.0f;
        }
    }
    pawn->ReleaseWeapon();
}

void ZQ_AnimScriptCmd_SetStealWeapon::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (pawn == nullptr) return;
    AGamePawn* victim = Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(ETargetSelector_Attacker));
    if (victim == nullptr || victim->GameWeapon == nullptr) return;
    // Kept in a local because the hold below needs the weapon after the victim has let it go.
    AGameWeapon* weapon = victim->GameWeapon;
    victim->ReleaseWeapon();
    pawn->HoldWeapon(weapon);
}

void ZQ_AnimScriptCmd_SendWeaponDamage::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, m_DamageValue);
}

void ZQ_AnimScriptCmd_SendWeaponDamage::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = Cast<AGamePawn>(ScriptOwner(player));
    if (pawn == nullptr || pawn->GameWeapon == nullptr) return;
    FGameHealthPart* part = pawn->GameWeapon->GetBodyPart(0);
    // The subtraction may leave the range for a moment: 30 less 50 gives -20, which ValidateHealth
    // then brings back to 0.
    part->Current -= m_DamageValue;
    pawn->GameWeapon->ValidateHealth(part);
}

void ZQ_AnimScriptCmd_WeaponDrop::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bKillOnDrop);
}

void ZQ_AnimScriptCmd_WeaponDrop::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGameWeapon* weapon = Cast<AGameWeapon>(ScriptOwner(player));
    if (weapon == nullptr || weapon->LastOwner == nullptr) return;
    weapon->LastOwner->ReleaseWeapon();
}

void ZQ_AnimScriptCmd_WeaponKill::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // Read although Run is empty, so that the archive stands at the end of this command's data for
    // the next read.
    AnimScriptReadFloat(Ar, fTimeToDeath);
}

// The rope commands (see the header).
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsRopes.h"

#include "game/GamePawn/GamePawn.h"

namespace {

// Reads the parameters of the rope commands from the script archive and, when a command runs,
// passes them to the pawn that AnimScriptFindPawn returns for the script player. Serialize fills
// the command's fields and Run leaves them unchanged, so a command that runs again applies the
// same values. The capsule commands write pawn fields directly, while the lock and unlock commands
// go through pawn methods. When no pawn is found, Run does nothing.
void ReadFloat(ZQ_AnimScriptCmd& cmd, FArchive& Ar, UZQ_AnimScript* uSet, float& value) {
    cmd.ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, value);
}

void ReadInt(ZQ_AnimScriptCmd& cmd, FArchive& Ar, UZQ_AnimScript* uSet, int32_t& value) {
    // The class name in the call turns off virtual dispatch. A plain cmd.Serialize would come back
    // to the derived Serialize that called this helper and recurse without end.
    cmd.ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, value);
}

}  // namespace

void ZQ_AnimScriptCmd_SetRopeCapsuleTop::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) { ReadFloat(*this, Ar, uSet, mScaler); }
void ZQ_AnimScriptCmd_SetRopeCapsuleTop::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->RopeCapsuleTopScaler = mScaler;
}

void ZQ_AnimScriptCmd_SetRopeCapsuleBottom::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) { ReadFloat(*this, Ar, uSet, mScaler); }
void ZQ_AnimScriptCmd_SetRopeCapsuleBottom::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->RopeCapsuleBottomScaler = mScaler;
}

void ZQ_AnimScriptCmd_SetRopeCapsuleRadius::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) { ReadFloat(*this, Ar, uSet, mRadius); }
void ZQ_AnimScriptCmd_SetRopeCapsuleRadius::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->RopeCapsuleRadius = mRadius;
}

void ZQ_AnimScriptCmd_RopeLockBone::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    // The archive is read in sequence, so the point comes first and then the facing as x, y, z.
    // Swapping two reads would put one value into another's field without any error.
    ReadInt(*this, Ar, uSet, m_LockBoneEnum);
    AnimScriptReadFloat(Ar, m_FacingX);
    AnimScriptReadFloat(Ar, m_FacingY);
    AnimScriptReadFloat(Ar, m_FacingZ);
}
void ZQ_AnimScriptCmd_RopeLockBone::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->SetRopeLockBone(m_LockBoneEnum, FVector(m_FacingX, m_FacingY, m_FacingZ));
}

void ZQ_AnimScriptCmd_RopeUnlockBone::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) { ReadInt(*this, Ar, uSet, m_UnlockBoneEnum); }
void ZQ_AnimScriptCmd_RopeUnlockBone::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->SetRopeUnlockBone(m_UnlockBoneEnum);
}

void ZQ_AnimScriptCmd_LockBoneToRope::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ReadInt(*this, Ar, uSet, mBone);
    AnimScriptReadFloat(Ar, mOffsetZ);
}
// The offset goes along with the bone in one call, so a later lock command brings its own height
// offset with it.
void ZQ_AnimScriptCmd_LockBoneToRope::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->LockBoneToRope(mBone, mOffsetZ);
}

void ZQ_AnimScriptCmd_UnlockBoneToRope::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) { ReadInt(*this, Ar, uSet, mBone); }
// mBone is passed on as read, so the values that stand for both bones are not treated specially
// here.
void ZQ_AnimScriptCmd_UnlockBoneToRope::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->UnlockBoneFromRope(mBone);
}

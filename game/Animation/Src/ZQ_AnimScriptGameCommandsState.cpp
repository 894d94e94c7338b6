// The pawn and ring state commands: each writes a field or two of the acting pawn, which the match
// rules, the movement and the hit exchange read every frame.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsState.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "game/UnMiniCore/BaseClass.h"

// Carries out the state commands by writing fields of the acting pawn. A command's Serialize reads
// its value through AnimScriptReadValue; its Run goes through AnimScriptRunOnPawn, or through the
// PawnState template when it has no value, and both look the pawn up and skip the call when there
// is none. The setters can therefore take a valid pawn for granted. They share nothing but the
// pawn, where a later command overwrites what an earlier one wrote to the same field.
void AnimScriptReadValue(ZQ_AnimScriptCmd& cmd, FArchive& Ar, UZQ_AnimScript* uSet, int32_t& value) {
    cmd.ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, value);
}

void AnimScriptRunOnPawn(UZQ_AnimNodeScriptPlayer* player, void (*apply)(AGamePawn*, int32_t), int32_t value) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) apply(pawn, value);
}

namespace {

// Writes the three place flags together, so that a status replaces the one before it and two
// places are never left set by this call. The setters with a single purpose below leave the other
// flags alone.
void SetRingStatus(AGamePawn* pawn, uint8_t outOfRing, uint8_t onApron, uint8_t onCable) {
    pawn->bOverrideOutOfRing = 1;
    pawn->bOutOfRing = outOfRing;
    pawn->bOnApron = onApron;
    pawn->bOnXCable = onCable;
}

}  // namespace

// Leaves the apron and cable flags as they are; status 0 of AnimScriptSetPawnStatus clears them as
// well.
void AnimScriptSetPawnInRing(AGamePawn* pawn) {
    pawn->bOverrideOutOfRing = 1;
    pawn->bOutOfRing = 0;
}
void AnimScriptSetPawnOutOfRing(AGamePawn* pawn) {
    pawn->bOverrideOutOfRing = 1;
    pawn->bOutOfRing = 1;
}
// The apron setters do not raise bOverrideOutOfRing, while statuses 2 and 3 do.
void AnimScriptSetPawnOnApron(AGamePawn* pawn) { pawn->bOnApron = 1; }
void AnimScriptSetPawnOffApron(AGamePawn* pawn) { pawn->bOnApron = 0; }
void AnimScriptSetPawnFacingInRing(AGamePawn* pawn) { pawn->bFacingOutOfRing = 0; }
void AnimScriptSetPawnFacingOutOfRing(AGamePawn* pawn) { pawn->bFacingOutOfRing = 1; }
void AnimScriptSetWinner(AGamePawn* pawn) { pawn->bWinner = 1; }

void AnimScriptSetPawnStatus(AGamePawn* pawn, int32_t status) {
    switch (status) {
        case 0: SetRingStatus(pawn, 0, 0, 0); break;  // in the ring
        case 1: SetRingStatus(pawn, 1, 0, 0); break;  // out of the ring
        case 2: SetRingStatus(pawn, 0, 1, 0); break;  // on the apron
        case 3: SetRingStatus(pawn, 0, 0, 1); break;  // on the cable above the ring
        // An unknown status changes nothing, not even the override flag.
        default: break;
    }
}

void AnimScriptSetGravity(AGamePawn* pawn, int32_t enable) { pawn->SetGravity(enable); }
void AnimScriptSetLockOn(AGamePawn* pawn, int32_t enable) { pawn->bLockOn = uint8_t(enable); }
void AnimScriptSetAllowRun(AGamePawn* pawn, int32_t enable) { pawn->bAllowRun = uint8_t(enable); }
// For the commands that are read and run but change nothing on the wrestler.
void AnimScriptNoEffect(AGamePawn*, int32_t) {}
void AnimScriptSetTurnbuckleFlag(AGamePawn* pawn, int32_t flag) { pawn->bIsUsingTurnbuckle = uint8_t(flag); }
void AnimScriptChangeCombatType(AGamePawn* pawn, int32_t type) { pawn->CombatType = uint8_t(type); }

void AnimScriptSetReactionState(AGamePawn* pawn, int32_t state) {
    pawn->CurrentReactionState = uint8_t(state);
    // Compares the byte just stored, not the int passed in. States other than the two on the
    // ground end here, with the broad phase untouched.
    if (pawn->CurrentReactionState != EReact_FACE_UP_ON_GROUND && pawn->CurrentReactionState != EReact_FACE_DOWN_ON_GROUND)
        return;
    pawn->SetBroadPhase(pawn->GroundWidthScale, pawn->GroundLengthScale);
    // Has to come before the flag is set below, or the reset would never happen. Going from face
    // up to face down with the mode still on keeps the running value, so it is reset when the mode
    // is entered and not on each ground state.
    if (pawn->enableTwoCylinderMode == 0) pawn->WhenBroadphaseLastGrew = 0;
    pawn->enableTwoCylinderMode = 1;
}

void AnimScriptAcquireQueuedTarget(AGamePawn* pawn) {
    // With nothing queued the current best target is kept, not cleared.
    if (!pawn->QueuedTargetPawn) return;
    pawn->BestTarget.TargetPawn = pawn->QueuedTargetPawn;
    // The queued target is used up, so running the command again before another is queued has no
    // effect.
    pawn->QueuedTargetPawn = nullptr;
}

// Reads the original points and not the registration points, so the result is the order 4, 3, 2, 1
// however often it runs; a second flip does not undo the first.
void AnimScriptFlipBodyZones(AGamePawn* pawn) {
    pawn->BZD_RegistrationPoint_1 = pawn->BZD_OriginalPoint_4;
    pawn->BZD_RegistrationPoint_2 = pawn->BZD_OriginalPoint_3;
    pawn->BZD_RegistrationPoint_3 = pawn->BZD_OriginalPoint_2;
    pawn->BZD_RegistrationPoint_4 = pawn->BZD_OriginalPoint_1;
}

// Replaces the rotation and does not add to it: 1 followed by 2 leaves 2.
void AnimScriptRotateBodyZones(AGamePawn* pawn, int32_t amount) { pawn->BodyZoneRotation = amount; }

void AnimScriptSetSwitchedLOD(AGamePawn* pawn, int32_t lod) {
    // A static_cast is not checked at run time, so the class bit is tested first. Other pawns are
    // left unchanged.
    if (pawn->castMask & TClassBit<AGameBreakable>::Bit) static_cast<AGameBreakable*>(pawn)->SetSwitchedLOD(lod);
}

// The off-stage drawing mode does not exist; the pawn is left as it is.
void AnimScriptSetOffStageMode(AGamePawn*, int32_t) { DEBUG_PRINT("Not implemented"); }

void ZQ_AnimScriptCmd_ZScaleRemover::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    if (bEnable) {
        pawn->bRemoveZScaleOffset = 1;
    } else {
        pawn->bRemoveZScaleOffset = 0;
        // Switching off also drops the stored offset, so none is left over when the correction is
        // switched on again.
        pawn->ZScaleOffsetToRemove = 0.0f;
    }
}

void ZQ_AnimScriptCmd_ClearInterpOverridesOnBreakout::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    AnimScriptReadValue(*this, Ar, uSet, mClear);
}

void ZQ_AnimScriptCmd_ClearInterpOverridesOnBreakout::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (player) player->mOnBreakOutClearOverrides = mClear;
}

// The condition commands and the event and trigger commands.
#include "game/Animation/Src/ZQ_AnimScriptCommandsEvents.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Engine/TrailRendering.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/Sound.h"
#include "game/UnMiniCore/UnAppFuncs.h"

namespace {

// Answers script conditions about the pawn and its opponents, and carries out commands that send
// triggers, buff events, sounds and a ring effect. Each command reads its fields in Serialize,
// then finds its pawn through the player node when it runs; without a pawn a condition is false
// and a command does nothing. These three names are shared state: AnimScriptEventNamesStaticInit
// fills them, and SendTrigger and Particle compare against them, so it must run before any script
// plays.
FName FName_SlamDistort, OnGroundName, OnGroundFaceDown;

// SendConsoleEvent accepts these texts in any letter case; another text counts as an unknown
// command.
const char* const kConsoleEvents[] = {"ce PawnInRing", "ce FinishedPawnInRing", "ce PawnOutOfRing",
                                      "ce FinishedPawnOutOfRing"};

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (appToUpper(uint8_t(*a)) != appToUpper(uint8_t(*b))) return false;
    // The loop stops at the first end of either text, so this is true only when both end together.
    // "ce Pawn" against "ce PawnInRing" stops at the end of the first and compares it with I,
    // which is false.
    return *a == *b;
}

// Offers a named trigger to the pawn's machine as the machine's own; a pawn without a machine (a
// weapon or a breakable) is in no state and takes none.
void SendTriggerName(AGamePawn* pawn, FName name) {
    if (pawn->AnimFSM) pawn->AnimFSM->ProcessTriggerName(name, -1.0f, nullptr);
}

}  // namespace

void AnimScriptEventNamesStaticInit() {
    FName_SlamDistort = FName("FX_SLAM.PARTICLES.SLAM_DISTORT");
    OnGroundName = FName("OnGroundTrigger");
    OnGroundFaceDown = FName("OnGroundFaceDownTrigger");
}

// ---- Conditions

int ZQ_AnimScriptCmd_IfNotBlocked::RunConditional(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // A missing pawn gives 0, the same answer as a blocked hit.
    return pawn && pawn->bHitPlayerBlocking == 0;
}

void ZQ_AnimScriptCmd_IfHealthBelow::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    // The base here is the If command, whose own data comes first in the archive; the fields below
    // must follow it in this order.
    ZQ_AnimScriptCmd_If::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mHealthPart);
    AnimScriptReadInt(Ar, mPercent);
}

int ZQ_AnimScriptCmd_IfHealthBelow::RunConditional(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // The limit itself does not count: with mPercent 50, a health of 49 is true and 50 is false.
    return pawn && pawn->GetHealthPercentage(uint8_t(mHealthPart)) < mPercent;
}

void ZQ_AnimScriptCmd_IfNumActivePawns::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_If::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bOpponents);
    AnimScriptReadInt(Ar, eOperator);
    AnimScriptReadInt(Ar, nNum);
}

int ZQ_AnimScriptCmd_IfNumActivePawns::RunConditional(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return 0;
    // The slots visited are the first n, n being the number of present pawns: with an empty slot below
    // a present one, the last present pawn is not looked at. Slots are filled densely at a match's
    // start, so every pawn is.
    int32_t present = 0;
    // Bounded both by the four slots and by the number of players in the current settings.
    for (int32_t i = 0; i < 4 && i < g_GameSettings.m_Current.iNumPlayers; ++i)
        if (g_Pawns[i]) ++present;
    int32_t c = 0;
    for (int32_t i = 0; i < present; ++i) {
        const AGamePawn* other = g_Pawns[i];
        if (!other || other->bDead) continue;
        // The pawn shares its own team number, so with bOpponents set it is left out along with
        // its partners; otherwise it counts itself. In a two against two match with one opponent
        // dead, the count is 1 with bOpponents and 3 without.
        if (bOpponents && other->TeamNumber == pawn->TeamNumber) continue;
        ++c;
    }
    // Operators 2 and 3 both mean equal. With a count of 2 and nNum 2, operators 1 to 4 are true
    // and 0 and 5 false; an operator outside 0-5 is false.
    switch (eOperator) {
        case 0: return c < nNum;
        case 1: return c <= nNum;
        case 2:
        case 3: return c == nNum;
        case 4: return c >= nNum;
        case 5: return c > nNum;
        default: return 0;
    }
}

void ZQ_AnimScriptCmd_IfMomentumRange::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_If::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mRange1);
    AnimScriptReadInt(Ar, mRange2);
}

int ZQ_AnimScriptCmd_IfMomentumRange::RunConditional(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return 0;
    // The script may give the bounds in either order. 5 and 2 become 2 to 5, and both ends belong
    // to the range.
    const int32_t lo = mRange1 < mRange2 ? mRange1 : mRange2;
    const int32_t hi = mRange1 < mRange2 ? mRange2 : mRange1;
    return lo <= pawn->CurrentMomentumState && pawn->CurrentMomentumState <= hi;
}

void ZQ_AnimScriptCmd_IfTargetOutside::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_If::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mTargetType);
}

int ZQ_AnimScriptCmd_IfTargetOutside::RunConditional(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // The target is looked up from the pawn each time the condition is asked. With no pawn, or no
    // target that is a game pawn, the result is 0, just as for a target inside the ring.
    AGamePawn* target = pawn ? Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(mTargetType)) : nullptr;
    return target && target->IsPawnOutOfRing();
}

void ZQ_AnimScriptCmd_IfTargetReactState::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_If::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mTargetType);
    AnimScriptReadInt(Ar, mReactionState);
}

int ZQ_AnimScriptCmd_IfTargetReactState::RunConditional(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    AGamePawn* target = pawn ? Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(mTargetType)) : nullptr;
    // Only an exact match counts, and a missing target matches no state, whatever mReactionState
    // holds.
    return target && int32_t(target->CurrentReactionState) == mReactionState;
}

void ZQ_AnimScriptCmd_IfDistanceAngle::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    // The order of these reads is the layout of the archive. Moving one would put values into the
    // wrong fields, and integers and floats are mixed.
    ZQ_AnimScriptCmd_If::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, MinAngleToTarget);
    AnimScriptReadInt(Ar, MaxAngleToTarget);
    AnimScriptReadFloat(Ar, MinDistanceToTarget);
    AnimScriptReadFloat(Ar, MaxDistanceToTarget);
    AnimScriptReadInt(Ar, RotationAngleOffset);
    AnimScriptReadFloat(Ar, TicksToLookAhead);
    AnimScriptReadInt(Ar, TargetType);
    AnimScriptReadInt(Ar, PlayerTargetType);
    AnimScriptReadInt(Ar, PointTargetType);
    AnimScriptReadInt(Ar, SplineTargetType);
    AnimScriptReadInt(Ar, bOnTurnbuckle);
    AnimScriptReadInt(Ar, bCheckIfAnythingIsNotInArea);
    AnimScriptReadInt(Ar, bCheckForTurnbuckle);
    AnimScriptReadInt(Ar, bUseLeapAtVelocityForSplineCheck);
    AnimScriptReadInt(Ar, bUseYAxisForAngleCheck);
    AnimScriptReadInt(Ar, ZDistanceTolerance);
    AnimScriptReadInt(Ar, TimeTicks);
    AnimScriptReadInt(Ar, TickCounter);
}

int ZQ_AnimScriptCmd_IfDistanceAngle::RunConditional(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return 0;
    // Borrows the state machine's distance and angle trigger to do the test: a temporary one is
    // made, filled from this command, ticked once and deleted. Nothing carries over between calls,
    // so TickCounter starts again from the script's value each time.
    UGameAnimFSMDistanceAngleTrigger* trigger = new UGameAnimFSMDistanceAngleTrigger();
    if (!trigger) {
        DEBUG_PRINT("Unable to create distance angle trigger for ifdistanceangle script command");
        return 0;
    }
    trigger->MinAngleToTarget = MinAngleToTarget;
    trigger->MaxAngleToTarget = MaxAngleToTarget;
    trigger->MinDistanceToTarget = MinDistanceToTarget;
    trigger->MaxDistanceToTarget = MaxDistanceToTarget;
    trigger->RotationAngleOffset = RotationAngleOffset;
    trigger->TicksToLookAhead = TicksToLookAhead;
    trigger->ZDistanceTolerance = ZDistanceTolerance;
    trigger->TimeTicks = TimeTicks;
    trigger->TickCounter = TickCounter;
    // The command keeps enums and flags as full integers but the trigger takes bytes, so only
    // values from 0 to 255 come through unchanged.
    trigger->TargetType = uint8_t(TargetType);
    trigger->PlayerTargetType = uint8_t(PlayerTargetType);
    trigger->PointTargetType = uint8_t(PointTargetType);
    trigger->SplineTargetType = uint8_t(SplineTargetType);
    trigger->bOnTurnbuckle = uint8_t(bOnTurnbuckle);
    trigger->bCheckIfAnythingIsNotInArea = uint8_t(bCheckIfAnythingIsNotInArea);
    trigger->bCheckForTurnbuckle = uint8_t(bCheckForTurnbuckle);
    trigger->bUseLeapAtVelocityForSplineCheck = uint8_t(bUseLeapAtVelocityForSplineCheck);
    trigger->bUseYAxisForAngleCheck = uint8_t(bUseYAxisForAngleCheck);
    // The horizontal angle between the pawn's facing and the target, not the elevation.
    trigger->bUsePitchForAngleCheck = 0;
    // A time step of zero asks about the present moment. The result is held in a local because the
    // trigger is cleaned up and deleted before the return.
    const int result = trigger->Tick(0.0f, pawn);
    trigger->CleanUp();
    delete trigger;
    return result;
}

// ---- Events and triggers

void ZQ_AnimScriptCmd_SendConsoleEvent::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadString(Ar, mCommand);
}

void ZQ_AnimScriptCmd_SendConsoleEvent::Run(UZQ_AnimNodeScriptPlayer* player) {
    // Without a player or skeletal component the text is not checked at all, so an unknown command
    // goes unreported.
    if (!player || !player->SkelComponent) return;
    // A known event ends the command here with nothing further done. Only a text that matches none
    // of the list reaches the failure below.
    for (const char* text : kConsoleEvents)
        if (EqualsIgnoringCase(*mCommand, text)) return;
    QorAssertFail("false", "ZQ_AnimScriptCommands", __LINE__, "Unknown Script Command\n");
}

void ZQ_AnimScriptCmd_SendTrigger::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mTriggerName);
}

void ZQ_AnimScriptCmd_SendTrigger::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // Sent before the body is changed, so the sizes and mode below are written after the machine
    // has handled the trigger. A pawn without a machine skips the trigger but still gets the
    // ground shape.
    SendTriggerName(pawn, mTriggerName);
    // Only the two on-ground triggers go on to change the collision shape; with other names the
    // command is finished.
    if (!(mTriggerName == OnGroundName) && !(mTriggerName == OnGroundFaceDown)) return;
    pawn->SetBroadPhase(pawn->GroundWidthScale, pawn->GroundLengthScale);
    // The same rule as in SetTwoCapsuleMode: cleared only when the mode goes from off to on, so it
    // must be tested before the next line sets it.
    if (pawn->enableTwoCylinderMode == 0) pawn->WhenBroadphaseLastGrew = 0;
    pawn->enableTwoCylinderMode = 1;
}

void ZQ_AnimScriptCmd_SendTriggerToOther::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mTargetType);
    AnimScriptReadInt(Ar, mTargetSubType);
    AnimScriptReadName(Ar, mTriggerName);
}

void ZQ_AnimScriptCmd_SendTriggerToOther::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // Only target type 0 is handled; with another value the command ends without a message.
    if (!pawn || mTargetType != 0) return;
    AGamePawn* target = Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(mTargetSubType));
    if (!target) {
        DEBUG_PRINT("no target pawn found in SendTriggerToOther!");
        return;
    }
    // Only the trigger is sent. The target's collision shape stays as it is even for an on-ground
    // name, unlike in SendTrigger.
    SendTriggerName(target, mTriggerName);
}

void ZQ_AnimScriptCmd_ResetMiniGame::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bSendToPawn);
    AnimScriptReadInt(Ar, bSendToTarget);
}

void ZQ_AnimScriptCmd_ResetMiniGame::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // The two flags are independent, so both pawns can be reset by one command, the script's own
    // pawn first. A missing target is skipped.
    if (bSendToPawn) pawn->RecieveBuffEvent(BuffEvent_RESET_MINI_GAME, nullptr);
    if (bSendToTarget && pawn->TargetPawn) pawn->TargetPawn->RecieveBuffEvent(BuffEvent_RESET_MINI_GAME, nullptr);
}

void ZQ_AnimScriptCmd_Sound::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // The archive holds a string for this command, which is not kept. The sound group's index and
    // type, which Run plays, are not read here.
    AnimScriptDropString(Ar);
}

void ZQ_AnimScriptCmd_Sound::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) PlaySoundGroup(mSoundGroupIndex, mSoundGroupType, pawn);
}

// With the none name as default, Run starts no effect until Serialize has read a particle name.
ZQ_AnimScriptCmd_Particle::ZQ_AnimScriptCmd_Particle() : mParticle(AnimScriptNoneName()), mBoneName("hips") {}

void ZQ_AnimScriptCmd_Particle::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // Run works from the particle and bone names. The offsets and attach time are still read, so
    // that the data after them is taken from the right place.
    AnimScriptReadName(Ar, mParticle);
    AnimScriptReadName(Ar, mBoneName);
    AnimScriptReadFloat(Ar, mPosOffsetX);
    AnimScriptReadFloat(Ar, mPosOffsetY);
    AnimScriptReadFloat(Ar, mPosOffsetZ);
    AnimScriptReadFloat(Ar, mPitchOffset);
    AnimScriptReadFloat(Ar, mYawOffset);
    AnimScriptReadFloat(Ar, mRollOffset);
    AnimScriptReadFloat(Ar, mTicksToAttach);
}

void ZQ_AnimScriptCmd_Particle::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (!player || !player->SkelComponent) return;
    // A plain APawn is enough here, since only its Mesh is needed, so this does not go through
    // AnimScriptFindPawn.
    APawn* pawn = Cast<APawn>(player->SkelComponent->Owner);
    // Only the slam distortion is started by this command, as a ring on the named bone; a
    // different particle name ends here.
    if (!pawn || !(mParticle == FName_SlamDistort)) return;
    // The trail renderer may not exist, in which case the effect is left out.
    if (UTrailRendering* Trails = UTrailRendering::Singleton()) Trails->InitiateRing(pawn->Mesh, mBoneName, 0);
}

void ZQ_AnimScriptCmd_Highlight::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // The switch comes before the fade time in the archive.
    AnimScriptReadInt(Ar, mEnable);
    AnimScriptReadFloat(Ar, mFadeDuration);
}

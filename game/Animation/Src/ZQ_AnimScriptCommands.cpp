// Script commands: the base and its value reads, the first factory and the commands of the flow,
// timing, pawn-control and velocity families.
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "AnimScriptCmdTables.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsCage.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommands.h"
#include "game/GamePawn/GameAimTemplates.h"
#include "game/Main.h"

// ---- Value reads

void ZQ_AnimScriptCmd::Serialize(FArchive& Ar, UZQ_AnimScript*) {
    // Only a loading archive supplies the flag; any other leaves mEnabled alone. Overrides call
    // this first because the flag word precedes a command's own parameters in the record.
    if (Ar.ArIsSaving || !Ar.ArIsLoading) return;
    int32_t word = 0;
    AnimScriptReadInt(Ar, word);
    // Only the low byte counts: a word of 1 stores 1, a word of 256 stores 0.
    mEnabled = uint8_t(word);
}

// The word starts from the current Value, so the archive is handed defined bits, and whatever it
// leaves there is stored back.
void AnimScriptReadInt(FArchive& Ar, int32_t& Value) {
    uint32_t v = uint32_t(Value);
    Ar.ByteOrderSerialize(v);
    Value = int32_t(v);
}

void AnimScriptReadFloat(FArchive& Ar, float& Value) {
    // The archive works on the bit pattern, not the number: 1.0f travels as 0x3F800000, where a
    // numeric conversion would send 1.
    uint32_t v = std::bit_cast<uint32_t>(Value);
    Ar.ByteOrderSerialize(v);
    Value = std::bit_cast<float>(v);
}

void AnimScriptReadString(FArchive& Ar, FString& Value) { Ar << Value; }

// Names are stored as text and interned here. Empty text becomes the none name, whose Index of 0
// is what the commands test for.
void AnimScriptReadName(FArchive& Ar, FName& Value) {
    FString text;
    Ar << text;
    Value = text.Len() ? FName(*text) : AnimScriptNoneName();
}

void AnimScriptReadVector(FArchive& Ar, FVector& Value) {
    AnimScriptReadFloat(Ar, Value.x);
    AnimScriptReadFloat(Ar, Value.y);
    AnimScriptReadFloat(Ar, Value.z);
}

// Moves the archive past a field that is not kept; without the read, every later field would be
// taken from the wrong place.
void AnimScriptDropInt(FArchive& Ar) {
    int32_t dropped = 0;
    AnimScriptReadInt(Ar, dropped);
}

void AnimScriptDropString(FArchive& Ar) {
    FString dropped;
    Ar << dropped;
}

// Both members are set by hand, so the result does not depend on what FName's default constructor
// leaves in them.
FName AnimScriptNoneName() {
    FName none;
    none.debugName = nullptr;
    none.Index = 0;
    return none;
}

// Gives null for a missing player, a missing component or an owner that is not an AGamePawn, so
// callers test the result before using it.
AGamePawn* AnimScriptFindPawn(UZQ_AnimNodeScriptPlayer* player) {
    if (!player || !player->SkelComponent) return nullptr;
    return Cast<AGamePawn>(player->SkelComponent->Owner);
}

namespace {

FName Ground_Names[3];
// The seven locomotion states in which a play rate is left alone.
FName LocomotionNames[7];
const char* const kLocomotionNames[7] = {"Walk",           "ApronWalk",      "Weapon_2H_Chair_Walk", "Weapon_1H_Walk",
                                         "Weapon_2H_Walk", "Run",            "Weapon_2HWide_Walk"};

}  // namespace

FName* GetGroundNames(int ind) {
    // The cast turns a negative index into a huge unsigned value (-1 becomes 4294967295), so one
    // comparison rejects both ends; 0 to 2 are valid.
    QOR_ASSERT(unsigned(ind) < sizeof(Ground_Names) / sizeof(Ground_Names[0]),
               "ind<sizeof( Ground_Names )/ sizeof( Ground_Names[0] )", "ZQ_AnimScriptCommands", __LINE__);
    return &Ground_Names[ind];
}

// GetGroundNames and InLocomotionState read the names interned here, so this has to run before any
// command does.
void AnimScriptCommandsStaticInit() {
    Ground_Names[0] = FName("Env_Template_Mat_Mesh");
    Ground_Names[1] = FName("Floor_Collision");
    Ground_Names[2] = AnimScriptNoneName();
    for (int i = 0; i < 7; ++i) LocomotionNames[i] = FName(kLocomotionNames[i]);
    AnimScriptCageStaticInit();
}

// ---- Factory

namespace {

// Binary search, so the rows must be sorted by ascending signed tag. With five rows and the tag in
// row 3, mid is 2, lo moves to 3 and the next mid, (3 + 4) / 2 = 3, hits. A count of 0 skips the
// loop and gives null.
const AnimScriptFactoryRow* FindRow(const AnimScriptFactoryRow* rows, int32_t count, int32_t tag) {
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        if (rows[mid].mTag == tag) return &rows[mid];
        if (rows[mid].mTag < tag)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

}  // namespace

ZQ_AnimScriptCmd* ZQ_AnimScriptCmd::Create(UZQ_AnimScript* uset, int tag) {
    // The first table has priority: a tag listed there without a creator gives null at once, and
    // the game table is not asked.
    if (const AnimScriptFactoryRow* row = FindRow(g_AnimScriptFactoryFirst, g_AnimScriptFactoryFirstCount, tag))
        return row->mCreate ? row->mCreate(uset) : nullptr;
    return ZQ_AnimScriptCmdCreateGame(uset, tag);
}

ZQ_AnimScriptCmd* ZQ_AnimScriptCmdCreateGame(UZQ_AnimScript* uset, int tag) {
    // An unknown tag and a row without a creator both give null, so a caller cannot tell them
    // apart.
    const AnimScriptFactoryRow* row = FindRow(g_AnimScriptFactoryGame, g_AnimScriptFactoryGameCount, tag);
    return row && row->mCreate ? row->mCreate(uset) : nullptr;
}

const AnimScriptCmdDef* AnimScriptFindCmdDef(int32_t tag) {
    for (const AnimScriptCmdDef& d : g_AnimScriptCmdDefs)
        if (d.mTag == tag) return &d;
    return nullptr;
}

// The comparison is case-sensitive and the first match wins; keyword must be a valid string, since
// strcmp reads it.
const AnimScriptCmdDef* AnimScriptFindCmdDefByKeyword(const char* keyword) {
    for (const AnimScriptCmdDef& d : g_AnimScriptCmdDefs)
        if (std::strcmp(d.mKeyword, keyword) == 0) return &d;
    return nullptr;
}

// ---- Flow and branching

void ZQ_AnimScriptCmd_Comment::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // The text is thrown away but still has to be consumed, or the next record would be read from
    // the middle of it.
    AnimScriptDropString(Ar);
}

void ZQ_AnimScriptCmd_PrintDebug::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptDropString(Ar);
}

void ZQ_AnimScriptCmd_End::Run(UZQ_AnimNodeScriptPlayer* player) {
    // Only a UZQ_AnimNodePlayAnimation in the first child is stopped; for another node type the
    // cast gives null and its playback goes on.
    if (UZQ_AnimNodePlayAnimation* anim = Cast<UZQ_AnimNodePlayAnimation>(player->Children(0).Anim)) anim->bPlaying = 0;
}

void ZQ_AnimScriptCmd_GotoFrame::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mFrame);
}

void ZQ_AnimScriptCmd_GotoFrame::Run(UZQ_AnimNodeScriptPlayer* player) { player->SetFrame(mFrame); }

void ZQ_AnimScriptCmd_GotoScript::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mScriptName);
    // Run hands this pointer to SetScript together with the name, so it must not survive from
    // before the load.
    mBranchScript = nullptr;
}

void ZQ_AnimScriptCmd_GotoScript::Run(UZQ_AnimNodeScriptPlayer* player) {
    player->SetScript(mScriptName, 1, mBranchScript);
}

void ZQ_AnimScriptCmd_Sleep::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mFrames);
}

void ZQ_AnimScriptCmd_Conditional::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // The number of entries directly after this one that form its body; Execute and Skip find the
    // next branch from it.
    AnimScriptReadInt(Ar, mCmdsOwned);
}

// Called when the condition holds. The body follows by itself, so the work here is to keep the
// later elseif branches from running: their combined length is armed on the first of them, and
// If::Run jumps by it on arrival. An else after the chain is not included.
void ZQ_AnimScriptCmd_Conditional::Execute(UZQ_AnimNodeScriptPlayer* player) {
    TArray<ZQ_AnimScriptCmd*>& list = player->mScript->mList;
    // The first entry behind the body. An if at index 10 owning 2 commands gives 13. A body that
    // ends the list, or is followed by anything but an elseif, needs no arming.
    int32_t k = player->mCmdIndex + mCmdsOwned + 1;
    if (k >= list.Num() || list(k)->GetBranchType() != ANIMSCRIPT_BRANCH_ELSEIF) return;
    auto* first = static_cast<ZQ_AnimScriptCmd_Conditional*>(list(k));
    // The first elseif counts only its body, because the jump starts from its own index; later
    // ones also count themselves. With elseifs at 13 owning 3 and at 17 owning 1, total is 3 + 2 =
    // 5, and 13 + 5 = 18 is the last entry of the chain.
    int32_t total = first->mCmdsOwned;
    k += first->mCmdsOwned + 1;
    while (k < list.Num() && list(k)->GetBranchType() == ANIMSCRIPT_BRANCH_ELSEIF) {
        const int32_t step = static_cast<ZQ_AnimScriptCmd_Conditional*>(list(k))->mCmdsOwned + 1;
        total += step;
        k += step;
    }
    ScriptPlayerSetSkipOffset(player, first, total);
}

// Called when the condition fails. The index is left on the last entry of the body, one short of
// the next command, and relies on the time line stepping on by one.
void ZQ_AnimScriptCmd_Conditional::Skip(UZQ_AnimNodeScriptPlayer* player) {
    player->mCmdIndex += mCmdsOwned;
    // An else closes its chain, so once its body is passed there is no further branch to prepare.
    if (GetBranchType() == ANIMSCRIPT_BRANCH_ELSE) return;
    TArray<ZQ_AnimScriptCmd*>& list = player->mScript->mList;
    const int32_t k = player->mCmdIndex + 1;
    if (k >= list.Num()) return;
    // Standing on the else itself makes the next step land in its body, so its Run is not called.
    // With an if at 10 owning 2 and an else at 13, the index goes to 12, then 13, and entry 14
    // comes next.
    if (list(k)->GetBranchType() == ANIMSCRIPT_BRANCH_ELSE)
        ++player->mCmdIndex;
    else if (list(k)->GetBranchType() == ANIMSCRIPT_BRANCH_ELSEIF)
        ScriptPlayerSetSkipOffset(player, list(k), -1);
}

void ZQ_AnimScriptCmd_If::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_Conditional::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mBranchType);
}

void ZQ_AnimScriptCmd_If::Run(UZQ_AnimNodeScriptPlayer* player) {
    // An offset of 0 is armed too: an elseif that owns nothing and ends the chain needs no jump,
    // yet its condition must not be tested after an earlier branch ran. Only a negative value
    // means not armed.
    const int32_t armed = ScriptPlayerGetSkipOffset(player, this);
    if (armed >= 0) {
        player->mCmdIndex += armed;
        return;
    }
    if (RunConditional(player))
        Execute(player);
    else
        Skip(player);
}

void ZQ_AnimScriptCmd_ExecuteIfRand::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_If::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mPercent);
}

int ZQ_AnimScriptCmd_ExecuteIfRand::RunConditional(UZQ_AnimNodeScriptPlayer*) {
    // Each test advances the shared seed, so running this command changes the draws that follow
    // it.
    GSRandSeed = GSRandSeed * 196314165u + 907633515u;
    // The low 23 bits become the fraction of a float between 1 and 2, and dropping the whole part
    // leaves r from 0 to just below 1. Bits of 0x400000 give 1.5, so r is 0.5.
    const float value = std::bit_cast<float>(0x3F800000u | (GSRandSeed & 0x7FFFFFu));
    const float r = value - std::trunc(value);
    // The scaled draw stays below 100 and the comparison is strict, so a percentage of 100 passes
    // on every draw and 0 on none. With r at 0.5 the draw is about 50: 60 passes, 40 fails.
    return 99.9999008f * r < mPercent ? 1 : 0;
}

// ---- Timing and blending

void ZQ_AnimScriptCmd_Interpolate::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // Saving only applies the lower bound and writes no parameters here.
    if (Ar.ArIsSaving) {
        if (mDuration < 2.0f) mDuration = 2.0f;
        return;
    }
    if (!Ar.ArIsLoading) return;
    AnimScriptReadFloat(Ar, mFrame);
    AnimScriptReadFloat(Ar, mDuration);
    AnimScriptReadInt(Ar, mTransitionCurveTypeID);
    // A loaded duration of 0 becomes 2, while 2.5 stays as it is.
    if (mDuration < 2.0f) mDuration = 2.0f;
}

void ZQ_AnimScriptCmd_SetInterpolateQ::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // Unlike in Interpolate, the duration gets no lower bound, so 0 or a negative value reaches
    // the player unchanged.
    if (Ar.ArIsSaving || !Ar.ArIsLoading) return;
    AnimScriptReadFloat(Ar, mFrame);
    AnimScriptReadFloat(Ar, mDuration);
    AnimScriptReadInt(Ar, mTransitionCurveTypeID);
}

namespace {

// Float to int32 by truncation toward zero, saturating; NaN gives 0.
int32_t TruncToInt(float v) {
    // NaN is the only value unequal to itself. This and the two bounds come before the cast
    // because converting a float outside the int32 range is undefined in C++.
    if (!(v == v)) return 0;
    // As a float this constant rounds up to 2147483648, so the largest value that gets past it is
    // 2147483520, which fits.
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

// The whole part of a float as a divisor; 0 when the value has none.
int32_t WholePart(float v) { return TruncToInt(v); }

// True when the pawn is in a locomotion state, or has no state (a pawn without a state machine
// counts as having none).
bool InLocomotionState(AGamePawn* pawn) {
    const FAnimScriptStateView* state = AnimScriptStateOf(pawn);
    // With no state, PlayRate and PlayRateReset both leave the sequence's rate alone.
    if (!state) return true;
    for (const FName& name : LocomotionNames)
        if (state->InternalName == name) return true;
    return false;
}

}  // namespace

void ZQ_AnimScriptCmd_SetInterpolateQ::Run(UZQ_AnimNodeScriptPlayer* player) {
    const int32_t frame = TruncToInt(mFrame);
    const int32_t duration = TruncToInt(mDuration);
    player->mInterpQFrame = frame;
    player->mInterpQDuration = duration;
    // Only the low byte of the curve id is kept, so 256 would arrive as 0.
    player->mInterpQTransitionCurveTypeID = uint8_t(mTransitionCurveTypeID);
    if (!player->SkelComponent) return;
    // The cast is to APawn, wider than AnimScriptFindPawn's AGamePawn. The player's queue fields
    // above are set even when there is no pawn.
    if (APawn* pawn = Cast<APawn>(player->SkelComponent->Owner)) {
        // Both fields receive the truncated duration rather than a count of anything: 12.9 is
        // stored as 12.0.
        pawn->NumberOfAnchors = float(duration);
        pawn->NumberOfZAnchors = float(duration);
    }
}

void ZQ_AnimScriptCmd_PlayRate::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mRate);
}

void ZQ_AnimScriptCmd_PlayRate::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || InLocomotionState(pawn)) return;
    if (UAnimNodeSequence* seq = Cast<UAnimNodeSequence>(player->Children(0).Anim)) seq->Rate = mRate;
}

void ZQ_AnimScriptCmd_PlayRateReset::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // Unlike PlayRate, the reset also requires the pawn to have a current sequence.
    if (!pawn || !pawn->CurrentAnimSeq || InLocomotionState(pawn)) return;
    if (UAnimNodeSequence* seq = Cast<UAnimNodeSequence>(player->Children(0).Anim)) seq->Rate = 1.0f;
}

void ZQ_AnimScriptCmd_DynamicPlayRate::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mRate);
    AnimScriptReadFloat(Ar, mSpeed);
    AnimScriptReadInt(Ar, mMovementType);
}

namespace {

// Movement types 0, 1 and 2 pick the walk, run and injured tables, each with its own tier index,
// which must lie inside its table. Any other type ends in the assertion.
float TierMultiplier(AGamePawn* pawn, int32_t movementType) {
    switch (movementType) {
        case 0: return pawn->WalkSpeedMultipliers[pawn->nWalkSpeedIndex];
        case 1: return pawn->RunSpeedMultipliers[pawn->nRunSpeedIndex];
        case 2: return pawn->InjuredSpeedMultipliers[pawn->nInjuredSpeedIndex];
        default: QorAssertFail("0", "ZQ_AnimScriptCommands", __LINE__, nullptr);
    }
}

}  // namespace

// The argument is overwritten, not scaled: mRate 1.5 with a multiplier of 2 gives 3 whatever came
// in. Without a pawn it keeps its value.
void ZQ_AnimScriptCmd_DynamicPlayRate::GetModifiedRate(float& inRate, UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) inRate = mRate * TierMultiplier(pawn, mMovementType);
}

void ZQ_AnimScriptCmd_DynamicPlayRate::GetModifiedSpeed(float& inSpeed, UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) inSpeed = mSpeed * TierMultiplier(pawn, mMovementType);
}

void ZQ_AnimScriptCmd_DynamicPlayRate::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    UAnimNodeSequence* seq = Cast<UAnimNodeSequence>(player->Children(0).Anim);
    if (!pawn || !seq) return;
    // The pawn keeps the unscaled base values, while the sequence and the speed field below get
    // the values scaled by its tier.
    pawn->fBaseWalkAnimationPlayrate = mRate;
    pawn->fBaseWalkVelocity = mSpeed;
    GetModifiedRate(seq->Rate, player);
    // The last choice catches every type other than 0 and 1, but GetModifiedRate has already
    // asserted on anything beyond 2.
    float* speed = mMovementType == 0 ? &pawn->WalkSpeed : mMovementType == 1 ? &pawn->RunSpeed : &pawn->InjuredSpeed;
    GetModifiedSpeed(*speed, player);
}

// ---- Pawn control

void ZQ_AnimScriptCmd_ControllerActive::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mEnabled);
}

void ZQ_AnimScriptCmd_ControllerActive::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->SetStickEnabled(mEnabled);
}

void ZQ_AnimScriptCmd_PlayerHittable::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mbHittable);
}

void ZQ_AnimScriptCmd_PlayerHittable::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->bCanBeHit = uint8_t(mbHittable);
}

void ZQ_AnimScriptCmd_EnergyCostModifier::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, EnergyCostToAdd);
}

void ZQ_AnimScriptCmd_EnergyCostModifier::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // A pawn without a stat tracker pays nothing.
    if (pawn && pawn->StatTracker) pawn->StatTracker->RemoveEnergy(float(EnergyCostToAdd));
}

void ZQ_AnimScriptCmd_AimBoneController::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mDurationInTicks);
    AnimScriptReadInt(Ar, mBlendInTicks);
    AnimScriptReadInt(Ar, mBlendOutTicks);
    AnimScriptReadName(Ar, mBoneTarget);
    FVector offset;
    AnimScriptReadVector(Ar, offset);
    // The offset is stored in hundredths with its second and third components swapped: (100, 200,
    // 300) becomes (1, 3, 2).
    mBoneOffset.x = offset.x / 100.0f;
    mBoneOffset.y = offset.z / 100.0f;
    mBoneOffset.z = offset.y / 100.0f;
    FString templateName;
    AnimScriptReadString(Ar, templateName);
    const char* text = *templateName;
    // A text longer than 15 characters loses its first 15, so one of 20 leaves the last 5; one of
    // exactly 15 is used whole.
    if (templateName.Len() > 15) text += 15;
    const FName name = *text ? FName(text) : AnimScriptNoneName();
    // The template name is not kept. It is looked up only so that an unknown one stops the load;
    // the none name skips the check.
    if (name.Index != 0 && !GetTemplateInfo(name))
        QorAssertFail("0", "ZQ_AnimScriptCommands", __LINE__, "Unknown AimBone template name.\n");
}

void ZQ_AnimScriptCmd_AimBoneController::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    FAnimScriptStateView* state = pawn ? AnimScriptStateOf(pawn) : nullptr;
    if (!state) return;
    // bHasAimData serves as the number of controls, not as a flag, and each control is queued with
    // the same target and timing.
    for (int32_t i = 0; i < state->bHasAimData; ++i) {
        if (!state->AimBoneControls || !pawn->TargetPawn) continue;
        state->AimBoneControls[i]->QueueAiming(mBoneTarget, pawn->Mesh, pawn->TargetPawn->Mesh, mDurationInTicks,
                                               mBlendInTicks, mBlendOutTicks, mBoneOffset);
    }
}

void ZQ_AnimScriptCmd_LeapAtHoming::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mNumTicks);
    AnimScriptReadFloat(Ar, mRate);
    AnimScriptReadFloat(Ar, mRadius);
}

void ZQ_AnimScriptCmd_LeapAtHoming::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!pawn || !(pawn->HomingTotalTime > 0.0f)) return;
    pawn->HomingTime = pawn->HomingTotalTime;
    // Ticks count as sixtieths of a second, and the command can only shorten the homing. With a
    // total of 2 seconds, 30 ticks give 0.5, while 180 ticks give 3 and the total stays in force.
    const float t = float(mNumTicks) / 60.0f;
    if (t > 0.0f && t < pawn->HomingTotalTime) pawn->HomingTime = t;
    pawn->HomingRate = mRate;
    pawn->HomingRadius = mRadius;
}

void ZQ_AnimScriptCmd_MovePawnToOffsetLocation::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mOffsetX);
    AnimScriptReadInt(Ar, mOffsetY);
    AnimScriptReadInt(Ar, mOffsetZ);
    AnimScriptReadName(Ar, mBoneNameToOffsetFrom);
    AnimScriptReadInt(Ar, mTicksToReach);
}

void ZQ_AnimScriptCmd_MovePawnToOffsetLocation::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // A flight of no frames has no velocity: such a command does nothing.
    if (!pawn || mTicksToReach < 1) return;
    AGamePawn* attacker = Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(ETargetSelector_Attacker));
    if (!attacker) return;
    FVector anchor = attacker->Location;
    // A named bone of the attacker replaces its location as the anchor; the none name keeps the
    // location.
    if (mBoneNameToOffsetFrom.Index != 0) anchor = AnimScriptGetBoneLocation(attacker->Mesh, mBoneNameToOffsetFrom);
    FVector d(pawn->Location.x - anchor.x, pawn->Location.y - anchor.y, pawn->Location.z - anchor.z);
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    // A pawn standing on the anchor has no direction to normalise, and dividing by its length
    // would divide by zero.
    if (sq != 1.0f && sq >= 1e-8f) {
        const float len = std::sqrt(sq);
        d = FVector(d.x / len, d.y / len, d.z / len);
    }
    // Each offset scales one component of the direction from anchor to pawn, with mOffsetZ on y
    // and mOffsetY on z. An anchor at the origin, a pawn at (10, 0, 0) and mOffsetX 50 give a
    // destination of x = 50.
    const FVector dest(anchor.x + d.x * float(mOffsetX), anchor.y + d.y * float(mOffsetZ), anchor.z + d.z * float(mOffsetY));
    const FVector D(dest.x - pawn->Location.x, dest.y - pawn->Location.y, dest.z - pawn->Location.z);
    const float T = float(mTicksToReach);
    const float g = AnimScriptGravityZ();
    pawn->ZQ_Velocity.x = D.x / T;
    // Solves for the start speed when each tick adds g and then moves, since T such steps cover v
    // * T + g * T * (T + 1) / 2. With no height difference, g = -1 and T = 3, it gives 2, and the
    // steps 1, 0 and -1 sum to 0.
    pawn->ZQ_Velocity.y = D.y / T - 0.5f * g * T - 0.5f * g;
    pawn->ZQ_Velocity.z = D.z / T;
}

void ZQ_AnimScriptCmd_SetWeaponThrown::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mIsThrown);
}

void ZQ_AnimScriptCmd_ScaleRemover::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bX);
    AnimScriptReadInt(Ar, bY);
    AnimScriptReadInt(Ar, bZ);
    AnimScriptReadInt(Ar, interpTicks);
}

void ZQ_AnimScriptCmd_ScaleRemover::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // At least one tick, because the total stored from n is a divisor in a later call.
    const int32_t n = interpTicks < 1 ? 1 : interpTicks;
    if (bX || bY || bZ) {
        pawn->ScaleOffsetInterpDelta = 1;
        pawn->ScaleOffsetInterpTotal = n;
        pawn->ScaleOffsetInterpCurrent = 0;
        pawn->ScaleOffsetX = uint8_t(bX);
        pawn->ScaleOffsetY = uint8_t(bY);
        pawn->ScaleOffsetZ = uint8_t(bZ);
        return;
    }
    // With all three flags clear the command undoes an earlier one; if no progress was made there
    // is nothing to undo.
    if (pawn->ScaleOffsetInterpCurrent <= 0) return;
    // Progress is carried over to the new length so that the scale does not jump: 5 of 20 with n =
    // 10 is 2.5, rounded to 3 of 10. The old total must still be in place here, so it is replaced
    // only afterwards.
    if (pawn->ScaleOffsetInterpCurrent == pawn->ScaleOffsetInterpTotal)
        pawn->ScaleOffsetInterpCurrent = n;
    else
        pawn->ScaleOffsetInterpCurrent = TruncToInt(std::floor(
            0.5f + float(pawn->ScaleOffsetInterpCurrent) / float(pawn->ScaleOffsetInterpTotal) * float(n)));
    pawn->ScaleOffsetInterpTotal = n;
    pawn->ScaleOffsetInterpDelta = -1;
}

void ZQ_AnimScriptCmd_SetBlockingVolumeScale::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, scale);
}

void ZQ_AnimScriptCmd_SetBlockingVolumeScale::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // Zero is accepted as a special case beside the open range from 0.1 to 3; for other values,
    // including 3 itself, the previous override stays.
    if (scale == 0.0f || (scale > 0.100000001f && scale < 3.0f)) pawn->BVScaleOverride = scale;
}

// ---- Velocity

void AnimScriptApplyVelocityRamp(AGamePawn* pawn, float vx, float vz, int32_t T) {
    pawn->CurrentLeapAtAccelerationTick = 0.0f;
    // Without a ramp the velocity is set at once, and the delta is cleared so that it no longer
    // holds an earlier ramp's step.
    if (T == 0) {
        pawn->InterpVelocityDeltaVec.x = 0.0f;
        pawn->InterpVelocityDeltaVec.z = 0.0f;
        pawn->ZQ_Velocity.x = vx;
        pawn->ZQ_Velocity.z = vz;
        return;
    }
    // The first step is applied right here, leaving T - 1. For vx 12 and T 4 the delta is 3, the
    // velocity starts at 3 and three more steps reach 12.
    pawn->TicksToInterpVelocityXY = float(T - 1);
    pawn->InterpVelocityDeltaVec.x = vx / float(T);
    pawn->InterpVelocityDeltaVec.z = vz / float(T);
    pawn->ZQ_Velocity.x = pawn->InterpVelocityDeltaVec.x;
    pawn->ZQ_Velocity.z = pawn->InterpVelocityDeltaVec.z;
}

namespace {

// A vector normalised as the commands do: a squared length of exactly 1 or below 1e-8 stays as it is.
FVector NormalizedOrSame(FVector v) {
    const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (sq == 1.0f || sq < 1e-8f) return v;
    const float len = std::sqrt(sq);
    return FVector(v.x / len, v.y / len, v.z / len);
}

// A draw modulo the whole part of a range value; 0 when the value is 0 or has no whole part.
float DrawInRange(uint32_t draw, float range) {
    // A C++ remainder takes its sign from the draw, not the divisor: a draw of 13 gives 3 for a
    // range of 5.9 and also for -5.9. Callers that want a negative range to count apply the sign
    // themselves. A range of 0.5 has no whole part, which would mean a remainder by zero.
    const int32_t whole = WholePart(range);
    if (range == 0.0f || whole == 0) return 0.0f;
    return float(int32_t(draw) % whole);
}

}  // namespace

void ZQ_AnimScriptCmd_SetFacingVelocity::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mVelocity);
    AnimScriptReadFloat(Ar, mOffset);
    AnimScriptReadFloat(Ar, mVelocityRange);
    AnimScriptReadInt(Ar, mRotationOffset);
    AnimScriptReadInt(Ar, mApplyAdditionalRotation);
    AnimScriptReadInt(Ar, TicksToInterpVelocity);
}

void ZQ_AnimScriptCmd_SetFacingVelocity::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    FRotator facing = pawn->ZQ_DesiredRotation;
    // During an active turn the heading is the turn's target angle, not the desired rotation. Tick
    // comes before the reads because they use what it leaves behind.
    if (pawn->RotationInfo && pawn->RotationInfo->bActive) {
        if (pawn->RotationInfo->CurrentTick == 0) pawn->RotationInfo->Tick(0.0f);
        facing = pawn->Rotation;
        facing.Yaw = pawn->RotationInfo->TargetAngle;
    }
    // The draw is taken even when mOffset is 0, so a run with a pawn uses three numbers of the
    // generator whatever the parameters are.
    float randomOffset = DrawInRange(GameRand.Rand(), mOffset);
    // Remainders 501 to 999 flip the sign. With mOffset 100 and a draw of 250 the offset is 50 or
    // -50, and mRotationOffset 200 makes that 250 or 150.
    if (GameRand.Rand() % 1000 > 500) randomOffset = -randomOffset;
    const float additional = randomOffset + float(mRotationOffset);
    facing.Yaw = FRotator::AddAngles(facing.Yaw, additional);
    // The direction of travel is turned in either case; the pawn's desired rotation follows only
    // when the flag is set.
    if (mApplyAdditionalRotation)
        pawn->ZQ_DesiredRotation.Yaw = FRotator::AddAngles(pawn->ZQ_DesiredRotation.Yaw, additional);
    const FVector dir = NormalizedOrSame(facing.Vector());
    float extra = DrawInRange(GameRand.Rand(), mVelocityRange);
    // DrawInRange ignores the sign of the range, so it is applied here. For mVelocity 10, a range
    // of -4 and a draw of 7, extra is -3 and the speed 7.
    if (mVelocityRange < 0.0f) extra = -extra;
    const float speed = mVelocity + extra;
    AnimScriptApplyVelocityRamp(pawn, dir.x * speed, dir.z * speed, TicksToInterpVelocity);
}

void ZQ_AnimScriptCmd_SetZVelocity::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mVelocity);
    AnimScriptReadFloat(Ar, mOffset);
    AnimScriptReadInt(Ar, TicksToInterpVelocity);
}

void ZQ_AnimScriptCmd_SetZVelocity::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    const int32_t whole = WholePart(mOffset);
    const uint32_t draw = GameRand.Rand();
    // The divisor is made positive and no sign is put back, so a negative mOffset acts like a
    // positive one: -6.5 with a draw of 20 gives 2.
    const float offset = (mOffset != 0.0f && whole != 0) ? float(int32_t(draw) % (whole < 0 ? -whole : whole)) : 0.0f;
    pawn->CurrentLeapAtAccelerationTick = 0.0f;
    const int32_t T = TicksToInterpVelocity;
    if (T == 0) {
        pawn->InterpVelocityDeltaVec.y = 0.0f;
        pawn->ZQ_Velocity.y = mVelocity + offset;
        return;
    }
    pawn->TicksToInterpVelocityZ = float(T - 1);
    // Gravity is taken out of each step so that the ramp still arrives when gravity is added every
    // tick. A target of 12 with gravity -1 and T 4 gives 4 per step, a net gain of 3, and 12 after
    // four ticks.
    pawn->InterpVelocityDeltaVec.y = (mVelocity + offset - float(T) * AnimScriptGravityZ()) / float(T);
    pawn->ZQ_Velocity.y = pawn->InterpVelocityDeltaVec.y;
}

void ZQ_AnimScriptCmd_SetXYVelocity::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mXVelocity);
    AnimScriptReadFloat(Ar, mYVelocity);
    AnimScriptReadInt(Ar, TicksToInterpVelocity);
}

void ZQ_AnimScriptCmd_SetXYVelocity::Run(UZQ_AnimNodeScriptPlayer* player) {
    // The script's Y is passed as the pawn's z, since y is the height in these vectors. Facing
    // plays no part.
    if (AGamePawn* pawn = AnimScriptFindPawn(player))
        AnimScriptApplyVelocityRamp(pawn, mXVelocity, mYVelocity, TicksToInterpVelocity);
}

void ZQ_AnimScriptCmd_SetFriction::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mFriction);
}

void ZQ_AnimScriptCmd_SetFriction::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (!player->SkelComponent) return;
    // Any AZQ_Pawn qualifies here, whereas AnimScriptFindPawn would give null for one that is not
    // an AGamePawn.
    if (AZQ_Pawn* pawn = Cast<AZQ_Pawn>(player->SkelComponent->Owner)) pawn->ZQ_Friction = mFriction;
}

void ZQ_AnimScriptCmd_SetXYVelocityScaled::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mScale);
    AnimScriptReadFloat(Ar, mMinFacingVelocity);
    AnimScriptReadInt(Ar, TicksToInterpVelocity);
}

void ZQ_AnimScriptCmd_SetXYVelocityScaled::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    FVector v(pawn->GameAccumulatedVelocity.x * mScale, 0.0f, pawn->GameAccumulatedVelocity.z * mScale);
    const float s = std::sqrt(v.x * v.x + v.z * v.z);
    // Hardly any movement means no usable direction, so the pawn's facing supplies it.
    if (s < 0.0001f) {
        const FVector f = pawn->Rotation.Vector();
        v = FVector(f.x * mMinFacingVelocity, f.y * mMinFacingVelocity, f.z * mMinFacingVelocity);
    } else if (s < std::fabs(mMinFacingVelocity)) {
        // A movement slower than the minimum keeps its direction and is raised to it: (1.5, 0, 2)
        // has speed 2.5, and a minimum of 5 makes it (3, 0, 4). A minimum of -5 reverses it to
        // (-3, 0, -4).
        const FVector n = NormalizedOrSame(v);
        v = FVector(n.x * mMinFacingVelocity, n.y * mMinFacingVelocity, n.z * mMinFacingVelocity);
    }
    AnimScriptApplyVelocityRamp(pawn, v.x, v.z, TicksToInterpVelocity);
}

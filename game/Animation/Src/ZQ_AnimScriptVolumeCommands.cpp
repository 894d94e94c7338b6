// The hit-volume and counter-volume script commands and the attack-trigger table.
#include "game/Animation/Src/ZQ_AnimScriptVolumeCommands.h"

#include <strings.h>

#include <cstring>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnCollision.h"
#include "game/GamePawn/GamePawnCombat.h"
#include "game/GamePawn/MatchHooks.h"

// Arms and disarms hit volumes and counter volumes on the pawn playing a script. While loading,
// EnableHitVolume turns its trigger text into a row of this table; when run, it builds a trigger
// from that row, fills the pawn's RigidBodyAttackInfos with damage, stun and momentum, and only
// then enables the volume. DisableHitVolume ends the attack and reports a miss if nobody was hit.
// The counter commands write the volume's geometry to the pawn, and two of them can wait for a
// frame of the blend. Rows are known by position, so the order of these texts must not change.
const char* const AttackTriggerNameTexts[MAX_ATTACKTRIGGER_NAMES] = {
    "NORMAL_HIGH", "STRONG_HIGH", "PUPPET_ON_HIT", "KNOCKDOWN_CRUSH", "CLOTHESLINE_EXTREME", "NORMAL_KICK_MID",
    "NORMAL_LOW", "AERIAL_KICK_KNOCKDOWN_HIGH", "GROUND", "KNOCKDOWN_LOW", "GROUND_AERIAL", "AERIAL_KICK_STRONG_HIGH",
    "STRONG_LOW", "CLOTHESLINE", "KNOCKDOWN_HIGH", "STRONG_KICK_MID", "TB_KNOCKDOWN_CRUSH",
    "PUPPETAERIALCROSSBODYLEFT_01", "TB_KNOCKDOWN_NEAR", "TBATTACK_CROSSBODY_GROUND_FU", "WEAPON_GROUND",
    "KNOCKDOWN_CRUSH_FINISHER", "STRONG_HIGH_COMBO", "KNOCKDOWN_GROUND_JUGGLE", "NORMAL_HIGH_COMBO",
    "KNOCKDOWN_SITTING", "STRONG_MID_COMBO", "KNOCKDOWN_STUN", "KNOCKDOWN_KICK_HIGH", "KNOCKDOWN_FLIP", "QUICK_HIGH",
    "UPPERCUT_CHARGED", "GROUND_EXTREME", "ROPE_SPRING_KNOCKDOWN", "AERIAL_KICK_STRONG_LOW",
    "PUPPETAERIALHEAD_UPSIDEDOWN_01", "TB_KNOCKDOWN_CRUSH_EXTREME", "CORNER_SLAM", "KNOCKDOWN_CHARGE",
    "STRONG_KICK_BENTOVER", "NORMAL_KICK_MID_COMBO", "NORMAL_MID", "STRONG_MID", "STRONG_KICK_MID_COMBO",
    "STRONG_JUGGLE", "KNOCKDOWN_EXTREME", "KNOCKDOWN_JUGGLE", "AERIAL_HEAD_KNOCKDOWN_HIGH",
    "AERIAL_KICK_KNOCKDOWN_MID", "KNOCKDOWN_SUPERKICK_FINISHER", "KNOCKDOWN_SUPERKICK", "KNOCKDOWN_CRUSH_FACEDOWN",
    "NORMAL_MID_COMBO", "NORMAL_KICK_LOW", "PUPPETAERIALLEGS_01", "STRONG_KICK_HIGH", "STRONG_KICK_KNEELING",
    "KNOCKDOWN_MID", "OVERHEAD", "BIGKOPUNCH_EXT", "PUPPETAERIALHEAD_01", "FINISHER_SPEAR", "GRABHURRICANRANAFLIP",
    "KNOCKDOWN_CRUSH_EXTREME", "TB_KNOCKDOWN", "KNOCKDOWN_CAGETOP", "GETUP_BACKOFF", "AERIAL_HEAD_STRONG_HIGH",
    "ROPE_SPRING_FRONT_KNOCKDOWN", "TB_KICK_KNOCKDOWN_HIGH", "ATTACKS_MAIN", "KNOCKDOWN_KNEE",
    "CAGE_BRAWLER_STRIKES", "KNOCKDOWN_CAGEPULLOFF", "CAGE_ACROBAT_KNOCKDOWN", "ONGROUND_COUNTER_INAIR", "EYE_POKE",
    "UPPERCUT_EXTREME", "KNOCKDOWN_CRUSH_FACEDOWN_EXTREME", "GROUND_FINISHER", "STRONG_BONK",
    "TABLES_TRIGGERS.TABLEBREAKTRIGGER", "CORNER_ATTACK_HIGH_SMASH", "ROPE_SPRING_BACK_KNOCKDOWN",
    "TB_HEAD_KNOCKDOWN_HIGH", "YAKUZA_CORNER_KICK", "WEAPON_STRIKE_SIDE", "WEAPON_BURST_SIDE", "WEAPON_JUGGLE",
    "WEAPON_STRIKE_STUMBLE_KNOCKDOWN", "WEAPON_BURST", "WEAPON_SLEDGEHAMMER_STRIKE",
    "WEAPON_SLEDGEHAMMER_STRONG_STRIKE", "WEAPON_JUGGLE_UP", "WEAPON_STRIKE", "WEAPON_STRONG_STRIKE",
    "KNOCKDOWN_FROM_TB",
};

// Filled from the texts by AnimScriptVolumeCommandsStaticInit, which has to run before
// MakeAttackTrigger copies a row.
AttackTrig AttackTriggerNames[MAX_ATTACKTRIGGER_NAMES];
TArrayNoInit<FName> EnableHitVolumelist;

namespace {

// These numbers are positions in AttackTriggerNameTexts, for example 2 for PUPPET_ON_HIT and 17
// for PUPPETAERIALCROSSBODYLEFT_01. Inserting or moving a text shifts them, so both must change
// together.
bool PuppetRow(int32_t Row) {
    return Row == 2 || Row == 17 || Row == 19 || Row == 35 || Row == 54 || Row == 60 || Row == 61;
}

// Stays true after the shutdown, which empties only the list of checked names, so the rows are
// made once per process.
bool s_RowsMade = false;

// A row a state or the script names; rows past the table fall back to the first.
int32_t CheckedRow(int64_t Row) { return Row >= 0 && Row < MAX_ATTACKTRIGGER_NAMES ? int32_t(Row) : 0; }

// A new attack trigger made from a row of the table.
UZQ_AnimFSMTrigger* MakeAttackTrigger(int32_t Row) {
    // The caller owns the result. EnableHitVolume stores it in the pawn's attack record, and
    // DestroyAttackTrigger frees it when the next one replaces it.
    UZQ_AnimFSMTrigger* Trigger = new UZQ_AnimFSMTrigger();
    Trigger->InternalName = AttackTriggerNames[Row].AttackName;
    Trigger->bPuppetOnHit = uint8_t(AttackTriggerNames[Row].PuppetOnHit != 0);
    Trigger->nTriggerType = ANIMFSM_CHANNEL_NAMED_EVENT;
    Trigger->qorTriggerType = 35;
    for (uint8_t& Flag : Trigger->bSatisfied) Flag = 0;
    return Trigger;
}

// Does nothing for a record without a trigger, so callers need no check. Clearing the pointer
// after the delete keeps a second call from freeing it twice.
void DestroyAttackTrigger(FGameAttackInfo& Record) {
    if (Record.AttackTrigger == nullptr) return;
    Record.AttackTrigger->CleanUp();
    delete Record.AttackTrigger;
    Record.AttackTrigger = nullptr;
}

// The counter volume's shape and place from the command's values (the command's Y is the pawn's z).
void WriteCounterGeometry(const ZQ_AnimScriptCmd_EnableCounterVolume& Cmd, AGamePawn* Pawn) {
    Pawn->CounterVolumeSize.x = Cmd.mWidth;
    Pawn->CounterVolumeSize.z = Cmd.mLength;
    Pawn->CounterVolumeSize.y = Cmd.mHeight;
    Pawn->CounterVolumeRotationOffset = Cmd.mRotation;
    // Offsets change axes the same way as the sizes above: the defaults 50, 0, 25 are stored as x
    // 50, z 0 and y 25.
    Pawn->CounterVolumeLocationOffset.x = Cmd.mPosOffsetX;
    Pawn->CounterVolumeLocationOffset.z = Cmd.mPosOffsetY;
    Pawn->CounterVolumeLocationOffset.y = Cmd.mPosOffsetZ;
}

// A command timed to the blend into the script waits for its frame; true when it was handed over.
bool DeferToBlend(ZQ_AnimScriptCmd* Cmd, int32_t Tick, UZQ_AnimNodeScriptPlayer* player) {
    // Tick 0 means run now. A command that was already handed over is recognised when it comes
    // back, so it does its work instead of being queued again.
    if (player == nullptr || Tick == 0 || player->IsThisCommandAnInterpCommand(Cmd)) return false;
    player->AddInterpScriptCommand(Cmd);
    return true;
}

}  // namespace

void AnimScriptVolumeCommandsStaticInit() {
    if (s_RowsMade) return;
    for (int32_t i = 0; i < MAX_ATTACKTRIGGER_NAMES; ++i)
        AttackTriggerNames[i] = {FName(AttackTriggerNameTexts[i]), PuppetRow(i) ? 1 : 0};
    s_RowsMade = true;
}

void AnimScriptVolumeCommandsShutdown() { EnableHitVolumelist.Empty(); }

int32_t AttackTriggerRowOfString(const char* Text) {
    if (strcasecmp(Text, "None") == 0) return -1;
    // Only the first dot separates, so a row whose own text contains a dot, such as
    // TABLES_TRIGGERS.TABLEBREAKTRIGGER, can still be found behind a prefix. "Any.strong_high"
    // gives row 1.
    const char* Dot = std::strchr(Text, '.');
    if (Dot == nullptr) return -1;
    // Names compare as the name table does: ignoring case.
    for (int32_t i = 0; i < MAX_ATTACKTRIGGER_NAMES; ++i)
        if (strcasecmp(AttackTriggerNameTexts[i], Dot + 1) == 0) return i;
    return -1;
}

// A triggerNum of -1 means the script chose no row, which lets Run take the one of the current
// state.
ZQ_AnimScriptCmd_EnableHitVolume::ZQ_AnimScriptCmd_EnableHitVolume()
    : mVolumeName(AnimScriptNoneName()), mWidth(1.0f), mLength(1.0f), m_pAttackTrigger(AnimScriptNoneName()),
      triggerNum(-1) {}

void ZQ_AnimScriptCmd_EnableHitVolume::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mVolumeName);
    AnimScriptReadFloat(Ar, mWidth);
    AnimScriptReadFloat(Ar, mLength);
    FString Trigger;
    AnimScriptReadString(Ar, Trigger);
    // Reset first, so that the early return for "None" leaves no row from an earlier read.
    triggerNum = -1;
    if (strcasecmp(*Trigger, "None") == 0) return;
    triggerNum = AttackTriggerRowOfString(*Trigger);
    const char* Dot = std::strchr(*Trigger, '.');
    const FName Cut(Dot ? Dot + 1 : *Trigger);
    // An unknown trigger leaves the name as it was; Run works from triggerNum, not from this name.
    if (triggerNum >= 0) m_pAttackTrigger = Cut;
    // A name already in the list has been checked before, so the assertion below is reached only
    // the first time a name is met.
    for (int32_t i = 0; i < EnableHitVolumelist.Num(); ++i)
        if (EnableHitVolumelist(i) == Cut) return;
    QOR_ASSERT_MSG(triggerNum >= 0, "triggerNum >= 0", "ZQ_AnimScriptCommands", __LINE__, "Unknown Trigger %s\n",
                   Dot ? Dot + 1 : *Trigger);
    // Placement new on the array appends an element; the name is now known to later loads.
    new (EnableHitVolumelist) FName(Cut);
}

void ZQ_AnimScriptCmd_EnableHitVolume::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (Pawn == nullptr) return;
    // The rows must have their names before MakeAttackTrigger reads one below; after the first
    // call this costs only a flag test.
    AnimScriptVolumeCommandsStaticInit();
    FGameAttackInfo& R = Pawn->RigidBodyAttackInfos;
    AnimFSMState* S = Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr;
    if (S != nullptr) {
        // Non-null only in a volume-attack state; it serves the stun fallback below.
        AnimFSMState* A = S->GetStateType() == EStateType_VOLUME_ATTACK ? S : nullptr;
        // A combat type already set on the pawn is kept. DisableHitVolume puts it back to 0, so
        // the next attack takes its state's type again.
        if (Pawn->CombatType == 0) Pawn->CombatType = S->CombatType;
        R.AttackCategory = Pawn->AttackCategory;
        DestroyAttackTrigger(R);
        // The script's row wins, then the state's, where 0xFFFFFFFF means none, then row 0. With
        // triggerNum -1 a state row of 45 is used as it is, while 120 lies past the 97 rows and
        // becomes 0.
        const int32_t Row = triggerNum != -1 ? CheckedRow(triggerNum)
                            : S->AttackTrigger != 0xFFFFFFFFu ? CheckedRow(S->AttackTrigger)
                                                               : 0;
        R.AttackTrigger = MakeAttackTrigger(Row);
        R.DamageHead = 0;
        if (Pawn->DamageSetter != nullptr) {
            // The columns are chosen by the state's combat type, not the pawn's, which may still
            // hold an earlier value.
            const FDamageSetterColumns Columns = DamageSetterColumns(Pawn->DamageSetter, S->CombatType);
            R.DamageBody = Columns.Damage;
            // Attacker and victim get the same momentum: damage 20 with impact 3 gives 60 each.
            // The saturating product keeps large values from wrapping.
            R.MomentumAmountAttacker = R.MomentumAmountVictim = SaturatedMul(R.DamageBody, Columns.Impact);
            R.StunDamage = Columns.Stun;
        } else {
            // Without a damage setter the body damage is a fixed 15, the momentum comes from the
            // state, and only a volume-attack state brings stun.
            R.DamageBody = 15;
            R.StunDamage = A != nullptr ? int32_t(A->StunDamage) : 0;
            R.MomentumAmountVictim = R.MomentumAmountAttacker = int32_t(S->ImpactAmount);
        }
        R.DamageArms = R.DamageLegs = 0;
    } else {
        DestroyAttackTrigger(R);
        // With no state to ask, a triggerNum of -1 becomes row 0, so the record still gets a
        // trigger, but one that carries no damage.
        R.AttackTrigger = MakeAttackTrigger(CheckedRow(triggerNum));
        R.DamageHead = R.DamageBody = R.DamageArms = R.DamageLegs = 0;
        R.MomentumAmountAttacker = 0;
    }
    // The volume is enabled only after the record is complete, so a hit it detects finds this
    // attack's values and not the previous ones.
    Pawn->EnableHitVolume(mVolumeName, mWidth, mLength);
    Pawn->OnEnableHitVolumeNotify();
}

ZQ_AnimScriptCmd_DisableHitVolume::ZQ_AnimScriptCmd_DisableHitVolume() : mVolumeName(AnimScriptNoneName()) {}

void ZQ_AnimScriptCmd_DisableHitVolume::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mVolumeName);
}

void ZQ_AnimScriptCmd_DisableHitVolume::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (Pawn == nullptr) return;
    // Returning to 0 lets the next EnableHitVolume take the combat type from its state.
    Pawn->CombatType = 0;
    // The name FName_ALL switches off the whole set; another name affects just that volume.
    if (mVolumeName == FName_ALL)
        Pawn->SetHitVolumes(false);
    else
        Pawn->DisableHitVolume(mVolumeName);
    Pawn->ClearDefenderAttackList();
    // An opponent was hit, so there is no miss to report.
    if (Pawn->StateDurationLastOppHit != nullptr) return;
    // A miss is reported with the style points the move would have earned; without a state or a damage
    // setter there is no move to report.
    const AnimFSMState* S = Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr;
    if (S == nullptr || Pawn->DamageSetter == nullptr) return;
    const uint8_t Category = DamageSetterColumns(Pawn->DamageSetter, S->CombatType).StylePoints;
    // Categories from 16 up have no entry to read; their miss is still reported, with 0 points.
    MATCH_HOOK(PSDSFailedAttack)(Pawn->PlayerNumber, Category < 16 ? Pawn->StylePointValues[Category] : 0);
}

void ZQ_AnimScriptCmd_EnableCounterVolume::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mWidth);
    AnimScriptReadFloat(Ar, mLength);
    AnimScriptReadFloat(Ar, mHeight);
    AnimScriptReadFloat(Ar, mRotation);
    AnimScriptReadFloat(Ar, mPosOffsetX);
    AnimScriptReadFloat(Ar, mPosOffsetY);
    AnimScriptReadFloat(Ar, mPosOffsetZ);
    AnimScriptReadInt(Ar, mInterpTickToStartCommand);
    AnimScriptReadInt(Ar, mUseHitVolumesForCounterVolumes);
}

void ZQ_AnimScriptCmd_EnableCounterVolume::Run(UZQ_AnimNodeScriptPlayer* player) {
    // Tested before anything on the pawn is touched, so a waiting command has no effect until its
    // frame.
    if (DeferToBlend(this, mInterpTickToStartCommand, player)) return;
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (Pawn == nullptr) return;
    // In this mode the hit volumes stand in for the counter volume, so the geometry and the
    // enabled flag are left as they are.
    if (mUseHitVolumesForCounterVolumes != 0) {
        Pawn->mUseHitVolumesForCounterVolumes = uint8_t(mUseHitVolumesForCounterVolumes & 0xFF);
        return;
    }
    Pawn->bIsCounterVolumeEnabled = 1;
    WriteCounterGeometry(*this, Pawn);
    // Comes after the geometry has been written, so the update works from the new size and
    // offsets.
    PawnCollisionUpdateCounterVolume(Pawn);
}

void ZQ_AnimScriptCmd_EnableTimeBasedCounterVolume::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    // The nine values of the base command come first in the stream, then the two times.
    ZQ_AnimScriptCmd_EnableCounterVolume::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, StartTick);
    AnimScriptReadFloat(Ar, CounterDuration);
}

void ZQ_AnimScriptCmd_EnableTimeBasedCounterVolume::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (Pawn == nullptr) return;
    // Unlike the base command this one never waits for the blend and does not look at the
    // hit-volume switch. It writes the shape and leaves the timing to EnableTimeBasedCounter.
    WriteCounterGeometry(*this, Pawn);
    Pawn->EnableTimeBasedCounter(MathTableIndex(StartTick), MathTableIndex(CounterDuration));
}

void ZQ_AnimScriptCmd_DisableCounterVolume::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mInterpTickToStartCommand);
}

void ZQ_AnimScriptCmd_DisableCounterVolume::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (DeferToBlend(this, mInterpTickToStartCommand, player)) return;
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (Pawn == nullptr) return;
    // EnableCounterVolume sets one of these two depending on its mode, so both are cleared to end
    // either kind.
    Pawn->mUseHitVolumesForCounterVolumes = 0;
    Pawn->bIsCounterVolumeEnabled = 0;
}

// The typed buff starts, the start on the tag-team partner, the submission rope-break check, and the
// damage, stun and impact commands.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsBuffs.h"

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Sound/GameCommentarySystem.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawnCombat.h"
#include "game/GamePawn/MatchHooks.h"

namespace {

// How a member of the family reports: the suffix after "ApplyGameBuff" in its parameter message and
// the kind its start-failure message names; a silent member prints nothing.
struct FTypedBuffInfo {
    // The key TypedBuffInfo searches by; it must equal the Tag the command class passes to
    // RunTyped.
    int32_t Tag;
    const char* Suffix;
    const char* Kind;
    // Silent rows leave Kind empty, which does no harm because both messages test this flag first.
    bool Silent;
};

// Each class whose Run goes through RunTyped needs a row here, or its first run ends in the
// assertion of TypedBuffInfo. The inert commands and the tag-partner start never call RunTyped and
// so have no row.
constexpr FTypedBuffInfo kTypedBuffs[] = {
    {ZQ_AnimScriptCmd_ApplyGameBuffOutgoingDamage::Tag, "OutgoingDamage", "BT_OUTGOING_DAMAGE", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffIncomingDamage::Tag, "IncomingDamage", "BT_INCOMING_DAMAGE", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffInstantStun::Tag, "InstantStun", "BT_INSTANT_STUN", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffDamageOverTime::Tag, "DamageOverTime", "BT_DOT", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffImpact::Tag, "Impact", "BT_IMPACT", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffIrishWhipTimer::Tag, "IrishWhipTimer", "BT_IRISH", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffPinMiniGame::Tag, "PinMiniGame", "BT_PIN_GAME", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffCockyPin::Tag, "CockyPin", "", true},
    {ZQ_AnimScriptCmd_ApplyGameBuffGrabMiniGame::Tag, "GrabMiniGame", "", true},
    {ZQ_AnimScriptCmd_ApplyGameBuffReactionCounter::Tag, "ReactionCounter", "BT_REACTION_COUNTER", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffButtonMashMiniGame::Tag, "ButtonMashMiniGame", "BT_BUTTONMASH_GAME", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffSendTrigger::Tag, "SendTrigger", "BT_SEND_TRIGGER", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffStunMiniGame::Tag, "StunMiniGame", "BT_STUN_GAME", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffSubmissionMiniGame::Tag, "SubmissionMiniGame", "BT_SUBMISSION_GAME", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffTagPartner::Tag, "TagPartner", "BT_TAG_PARTNER", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffTagTeamInRing::Tag, "TagTeamInRing", "BT_TAG_TEAM", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffTaunt::Tag, "Taunt", "BT_TAUNT", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffWeapon::Tag, "Weapon", "BT_WEAPON", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffWeaponBreak::Tag, "WeaponBreak", "BT_WEAPON_BREAK", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffCrosswireMiniGame::Tag, "CrosswireMiniGame", "BT_CROSSWIRE", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffMetronomeMiniGame::Tag, "MetronomeMiniGame", "BT_METRONOME_GAME", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffMomentumChange::Tag, "MomentumChange", "BT_MOMENTUM_CHANGE", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffBuildup::Tag, "Buildup", "BT_BUILD_UP", false},
    {ZQ_AnimScriptCmd_ApplyGameBuffCageShake::Tag, "CageShake", "BT_CAGE_SHAKE", false},
};

const FTypedBuffInfo& TypedBuffInfo(int32_t tag) {
    for (const FTypedBuffInfo& info : kTypedBuffs)
        if (info.Tag == tag) return info;
    // No return follows, so this call must not come back: the function has no row to refer to.
    QorAssertFail("info", "ZQ_AnimScriptGameCommands", __LINE__, "No typed buff command has the tag %08X\n",
                  unsigned(tag));
}

// The owner of the script player's skeletal component as a wrestler pawn; null when a link is missing
// or the owner is another kind of actor.
AGamePawn* OwnerPawn(UZQ_AnimNodeScriptPlayer* player) { return AnimScriptFindPawn(player); }

}  // namespace

// Derived commands call this first, so their own fields follow the name and the reset flag in the
// archive. Changing the order of the reads would shift all later values.
void ZQ_AnimScriptCmd_ApplyGameBuffActiveBase::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mBuff);
    AnimScriptReadInt(Ar, bReset);
}

void ZQ_AnimScriptCmd_ApplyGameBuffActiveBase::RunTyped(UZQ_AnimNodeScriptPlayer* player, int32_t tag) {
    // Looked up before the record, since the message for a missing record already needs the row.
    const FTypedBuffInfo& info = TypedBuffInfo(tag);
    UGameBuffParametersBase* params = FindBuffParam(mBuff);
    if (!params) {
        if (!info.Silent) DEBUG_PRINT("Improper buff parameters given to ApplyGameBuff%s command", info.Suffix);
        return;
    }
    AGamePawn* pawn = OwnerPawn(player);
    if (!pawn) return;
    // The record is chosen by name and may be of any kind, so its BuffType is tested before the
    // cast; the tag test does the same for the cast of this. The write comes before the status
    // test, so the record changes even when the buff is already active and no start follows.
    if (tag == ZQ_AnimScriptCmd_ApplyGameBuffOutgoingDamage::Tag && params->BuffType == BT_OUTGOING_DAMAGE)
        static_cast<UGameBuffOutgoingDamageParams*>(params)->ShowIcon =
            uint8_t(static_cast<ZQ_AnimScriptCmd_ApplyGameBuffOutgoingDamage*>(this)->bShowIcon);
    GameActiveBuffManager* manager = GameActiveBuffManager::GetInstance();
    // With bReset at 0 a buff that is already active is left alone. Any other value goes straight
    // to the start without asking for the status.
    if (bReset == 0 && manager->GetBuffStatusFromParams(params, pawn) == BuffStatus_Active) return;
    if (manager->StartBuffFromParams(params, pawn)) return;
    if (!info.Silent) DEBUG_PRINT("%s type does not exist in the buff manager for this pawn", info.Kind);
}

void ZQ_AnimScriptCmd_ApplyGameBuffOutgoingDamage::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_ApplyGameBuffActiveBase::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bShowIcon);
}

void ZQ_AnimScriptCmd_ApplyGameBuffToTagPartner::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_ApplyGameBuffActiveBase::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bMustBeTaggedOut);
    AnimScriptReadInt(Ar, bMustBeTaggedIn);
    AnimScriptReadInt(Ar, bMustBeInCorner);
    AnimScriptReadInt(Ar, bPartnerMustBeInCorner);
}

void ZQ_AnimScriptCmd_ApplyGameBuffToTagPartner::Run(UZQ_AnimNodeScriptPlayer* player) {
    UGameBuffParametersBase* params = FindBuffParam(mBuff);
    if (!params) {
        DEBUG_PRINT("Improper buff parameters given to ZQ_AnimScriptCmd_ApplyGameBuffToTagPartner command");
        return;
    }
    AGamePawn* pawn = OwnerPawn(player);
    if (!pawn) return;
    AGamePawn* partner = pawn->GetTagTeamTeammate();
    if (!partner) return;
    // The first three conditions test the acting pawn and only the last tests the partner. Asking
    // for both tagged out and tagged in can never succeed, as TagStatus would have to be 1 and 0
    // at once.
    if (bMustBeTaggedOut && pawn->TagStatus != 1) return;
    if (bMustBeTaggedIn && pawn->TagStatus != 0) return;
    if (bMustBeInCorner && !pawn->IsPawnInTaggedOutArea()) return;
    if (bPartnerMustBeInCorner && !partner->IsPawnInTaggedOutArea()) return;
    if (!GameActiveBuffManager::GetInstance()->StartBuffFromParams(params, partner))
        DEBUG_PRINT("ApplyGameBuffToTagPartner using a buff type that does not exist in the buff manager for partner");
}

void ZQ_AnimScriptCmd_CheckSubmissionRopeBreak::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mChance);
}

void ZQ_AnimScriptCmd_CheckSubmissionRopeBreak::Run(UZQ_AnimNodeScriptPlayer* player) {
    QOR_ASSERT(player != nullptr, "player", "ZQ_AnimScriptGameCommands", __LINE__);
    USkeletalMeshComponent* pSkel = player->SkelComponent;
    QOR_ASSERT(pSkel != nullptr, "pSkel", "ZQ_AnimScriptGameCommands", __LINE__);
    AGamePawn* pGamePawn = Cast<AGamePawn>(pSkel->Owner);
    QOR_ASSERT(pGamePawn != nullptr, "pGamePawn", "ZQ_AnimScriptGameCommands", __LINE__);
    AGamePawn* grabber = nullptr;
    AGamePawn* victim = nullptr;
    // Both pointers start as null, so a pair that is not completely found ends the run below.
    SubmissionRopeBreak::FindHoldPair(pGamePawn, grabber, victim);
    if (!grabber || !victim) return;
    if (!UGamePinRopeBreakInterface::CheckRopeBreak(victim)) return;
    grabber->RecieveBuffEvent(BuffEvent_ROPE_BREAK_BEGIN, nullptr);
    victim->RecieveBuffEvent(BuffEvent_ROPE_BREAK_BEGIN, nullptr);
}

// ---- Damage, stun and impact

namespace {

// Multiplies the four damages by the table's entry for the attribute level, truncated to a whole
// factor; a level outside 0 to 99 is reported and skipped, a table too short is skipped.
void ScaleByAttribute(FGameAttackInfo& info, const UGameAttributeTable* table, int32_t level, const char* name) {
    if (level < 0 || level > 99) {
        DEBUG_PRINT("%s is out of range for %s Attribute Table. Range: %d-%d", name, name, 0, 99);
        return;
    }
    // Five levels share an entry: 0 to 4 use entry 0, 37 uses entry 7 and 99 uses entry 19, so 20
    // entries cover the whole range.
    const int32_t index = level / 5;
    if (index >= table->Table.Num()) return;
    // The fraction is lost before multiplying: an entry of 2.7 turns a damage of 10 into 20, and
    // an entry between 0 and 1 removes the damage.
    const int32_t m = MathTableIndex(table->Table(index));
    // Saturating products stay at the integer limit where a plain multiplication would overflow.
    // StunDamage is not scaled.
    info.DamageHead = SaturatedMul(info.DamageHead, m);
    info.DamageBody = SaturatedMul(info.DamageBody, m);
    info.DamageArms = SaturatedMul(info.DamageArms, m);
    info.DamageLegs = SaturatedMul(info.DamageLegs, m);
}

// ScaleByAttribute uses its table without a null test, so callers must ask this first.
bool HasEntries(const UGameAttributeTable* table) { return table && table->Table.Num() > 0; }

}  // namespace

void ZQ_AnimScriptCmd_ApplyDamage::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mHealthPart);
    AnimScriptReadInt(Ar, mDamageValue);
    AnimScriptReadInt(Ar, bOverRide);
    AnimScriptReadInt(Ar, mStunValue);
    AnimScriptReadInt(Ar, mImpactValue);
}

// Builds one attack record in stages, and the order matters. Damage, stun and momentum come first,
// with the victim entered as Attacker. If there is an attacker, style points are added and the
// stat tracker receives the record in that form; only then are the points cleared, the real
// attacker entered and the attribute factors applied. The finished record goes to the victim in
// every case, with or without an attacker.
void ZQ_AnimScriptCmd_ApplyDamage::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* victim = OwnerPawn(player);
    if (!victim) return;
    FGameAttackInfo info;
    AGamePawn* attacker = Cast<AGamePawn>(victim->GetOpponentFromTargetEnum(ETargetSelector_Attacker));
    // A pawn without a state machine (a weapon or a breakable) is in no state.
    AnimFSMState* state = attacker && attacker->AnimFSM ? attacker->AnimFSM->CurrentState : nullptr;
    // Without the override, damage and stun come from the attacker's damage setter for the combat
    // type of its current state, and the damage goes to the body. With no attacker or no state,
    // neither is filled in.
    if (!bOverRide) {
        if (attacker && state) {
            const FDamageSetterColumns e = DamageSetterColumns(attacker->DamageSetter, state->CombatType);
            info.DamageBody = e.Damage;
            info.StunDamage = e.Stun;
        }
    } else {
        // The array order gives mHealthPart its meaning: 0 body, 1 head, 2 arms, 3 legs. A part of
        // 2 with a damage of 15 sets DamageArms to 15; a part outside the range drops the damage
        // but keeps the stun.
        int32_t* parts[4] = {&info.DamageBody, &info.DamageHead, &info.DamageArms, &info.DamageLegs};
        if (mHealthPart >= 0 && mHealthPart <= 3) *parts[mHealthPart] = mDamageValue;
        info.StunDamage = mStunValue;
    }
    if (const UZQ_DamageSetter* own = victim->DamageSetter) {
        // Momentum is worked out from the script's mDamageValue even when the damage came from the
        // damage setter, and it uses the victim's own multipliers. A value of 10 at 1.25 gives 12.
        info.MomentumAmountAttacker = MathTableIndex(float(mDamageValue) * own->Script_Momentum_Multiplier_Attack);
        info.MomentumAmountVictim = MathTableIndex(float(mDamageValue) * own->Script_Momentum_Multiplier_Victim);
    }
    // These stand when there is no attacker; otherwise both are replaced after the stat tracker
    // has run.
    info.Attacker = victim;
    info.CombatType = victim->CombatType;
    if (attacker) {
        const bool aiWithController = attacker->bIsAIControlled && attacker->Controller;
        // Style points need damage to the body, so an override aimed at another part does not
        // qualify by its own damage. An attacker flagged as AI is left out only while it has a
        // controller.
        if (!aiWithController && info.DamageBody > 0 && state) {
            if (!TakeStylePointOverride(*victim, info.StylePointAmount)) {
                const uint8_t index =
                    DamageSetterColumns(attacker->DamageSetter, state->CombatType).StylePoints;
                // The index is unsigned, so only the upper bound needs a test; 16 and above give
                // no points.
                info.StylePointAmount = index < 16 ? attacker->StylePointValues[index] : 0;
            }
        }
        attacker->RecieveBuffEvent(BuffEvent_HIT_SUCCEEDED, victim);
        info.RealVictim = victim;
        if (attacker->StatTracker) attacker->StatTracker->SuccessfulAttack(info);
        AGameCommentarySystem::Singleton()->RegisterSuccessfulHit(attacker);
        if (info.StylePointAmount != 0) MATCH_HOOK(DisplayStylePoints)(attacker->PlayerNumber, info.StylePointAmount);
        // Cleared only after the tracker and the display have used the amount, so the record
        // handed to the victim carries no style points.
        info.StylePointAmount = 0;
        info.Attacker = attacker;
        info.CombatType = state ? state->CombatType : attacker->CombatType;
        const UGameCharacterData* data = victim->CharacterDataAsset;
        // Both tables must have entries or neither factor applies. The factors multiply: 2 for
        // grappling and 3 for agility turn a damage of 10 into 60. The tracker was called earlier,
        // with the unscaled damage.
        if (data && HasEntries(data->aGrapplingTable) && HasEntries(data->aAgilityTable) &&
            victim->OwningPuppetMaster == attacker) {
            ScaleByAttribute(info, data->aGrapplingTable, data->nGrappling, "Grappling");
            ScaleByAttribute(info, data->aAgilityTable, data->nAgility, "Agility");
        }
        if (victim->bIsWeaponCollision) info.bWeaponSlam = 1;
    }
    victim->SuccessfulHit(info);
}

void ZQ_AnimScriptCmd_ApplyStun::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mStunAmount);
}

void ZQ_AnimScriptCmd_ApplyStun::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = OwnerPawn(player);
    // The stun goes to the target, so a pawn without one does nothing.
    if (!pawn || !pawn->TargetPawn) return;
    // The product is cut to a whole number: the default 20 with a multiplier of 1.33 stuns for 26.
    pawn->TargetPawn->StunPlayer(MathTableIndex(float(mStunAmount) * pawn->StunMultiplier));
}

void ZQ_AnimScriptCmd_ApplyImpact::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mImpactAmount);
}

void ZQ_AnimScriptCmd_ApplyImpact::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = OwnerPawn(player);
    // Unlike the stun, the amount is passed on unscaled and needs no target.
    if (pawn) pawn->AddMomentum(mImpactAmount);
}

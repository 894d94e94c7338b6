// The wrestler's side of a fight: health per body part, stun, momentum and the impact, the hub that
// applies an attack when the victim enters its reaction, the referee-warning cool-down, the hit exchange
// that turns the attacker's contacts into events for the victim's machine, and the damage of a landed
// attack.
#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/BuffManager/GameBuffsKinds.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnCollision.h"
#include "game/GamePawn/GamePawnCombat.h"
#include "game/GamePawn/GameLockOn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/GamePawnEvents.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GameSettings.h"
#include "game/UISoundIds.h"

namespace {

// Carries a strike from contact to lost health. ProcessAttackCollisionEvents hands each contact to
// PerformHit, which asks the victim's BeHit whether it counts. BeHit stores the attack's numbers
// in the victim's ReactInfo and fires triggers on its state machine, but takes no health.
// EnterReactionState then works on that stored record, calling SuccessfulHit to scale the damage
// and apply health and stun. The attacker's DefenderAttackList links the two halves: an opponent
// on it can't be hit again until ClearDefenderAttackList empties it.
constexpr uint8_t kBodyParts = 4;

// The whole part of a float, saturated to 32 bits (a value that is not a number gives 0).
int32_t TruncToInt(float Value) { return MathTableIndex(Value); }

// Charged grabs are not counted here. That affects both ClashCancels and the choice between the
// grab counter and the plain counter in BeHit.
bool IsGrabKind(uint8_t Type) {
    return Type == ECombatType_GRAB || Type == ECombatType_STRONG_GRAB || Type == ECombatType_RUNNING_GRAB ||
           Type == ECombatType_RUNNING_STRONG_GRAB;
}

template <class T>
bool ListHolds(const TArray<T>& List, const T& Item) {
    for (int32_t i = 0; i < List.Num(); ++i)
        if (List(i) == Item) return true;
    return false;
}

template <class T>
void Append(TArray<T>& List, const T& Item) {
    // Placement new on the array adds one element at the end; duplicates are not checked, so
    // callers that need unique entries ask ListHolds first.
    new (List) T(Item);
}

AnimFSMState* CurrentStateOf(const AGamePawn* Pawn) { return Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr; }

bool IsPairedState(const AnimFSMState* State) {
    return State != nullptr && (State->GetStateType() == EStateType_PAIRED_MASTER || State->GetStateType() == EStateType_PAIRED_SLAVE);
}

// A victim's own combat type against the incoming one, both attacking: whether the incoming is cancelled.
bool ClashCancels(uint8_t Own, uint8_t Incoming, uint8_t AttackerClass) {
    // The victim's move must outrank the incoming one to cancel it. A strong strike beats each
    // grab kind, but a plain strike does so only if the attacker's class is not 3. Two plain
    // strikes cancel nothing, so both can land.
    const bool Grab = IsGrabKind(Incoming);
    const bool Strike = Incoming == ECombatType_STRIKE || Incoming == ECombatType_STRONG_STRIKE;
    if (Own == ECombatType_STRIKE && AttackerClass != 3 && Grab) return true;
    if (Own == ECombatType_STRONG_STRIKE && Grab) return true;
    if (Own == ECombatType_RUNNING_STRIKE && (Grab || Strike)) return true;
    if (Own == ECombatType_RUNNING_STRONG_STRIKE && (Grab || Strike || Incoming == ECombatType_AERIAL)) return true;
    if (Own == ECombatType_WEAPON && (Grab || Strike)) return true;
    return false;
}

bool Unblockable(uint8_t Type) {
    // Only the plain and charged grabs get through a block; strong and running grabs are not in
    // this list and can be blocked.
    return Type == ECombatType_GRAB || Type == ECombatType_AERIAL || Type == ECombatType_EXTREME_SIGNATURE ||
           Type == ECombatTYPE_CHARGED_STRIKE || Type == ECombatTYPE_CHARGED_GRAB;
}

int32_t HistogramKind(uint8_t Type) {
    switch (Type) {
        case ECombatType_STRIKE:
        case ECombatType_STRONG_STRIKE: return ECombatEvent_Strike;
        case ECombatType_GRAB:
        case ECombatType_STRONG_GRAB: return ECombatEvent_AttackFromGrab;
        case ECombatType_AERIAL: return ECombatEvent_Aeiral;
        case ECombatType_FINISHER: return ECombatEvent_Finisher;
        case ECombatType_RUNNING_STRIKE:
        case ECombatType_RUNNING_GRAB:
        case ECombatType_RUNNING_STRONG_STRIKE:
        case ECombatType_RUNNING_STRONG_GRAB: return ECombatEvent_RunningAttack;
        case ECombatType_WEAPON_STRONG:
        case ECombatType_WEAPON_WIDE:
        case ECombatType_WEAPON_WIDE_STRONG:
        case ECombatType_WEAPON: return ECombatEvent_WeaponAttack;
        case ECombatType_EXTREME_SIGNATURE: return ECombatEvent_SignatureAttack;
        case ECombatTYPE_CHARGED_STRIKE:
        case ECombatTYPE_CHARGED_GRAB: return ECombatEvent_ChargedAttack;
        // Types without a case give ECombatEvent_MAX, which is not one of the kinds in
        // CreditsReactionAttacker, so the entry goes to the attack's own attacker.
        default: return ECombatEvent_MAX;
    }
}

// The histogram kinds credited to the attacker of the victim's current reaction.
bool CreditsReactionAttacker(int32_t Kind) {
    return Kind == ECombatEvent_AttackFromGrab || Kind == ECombatEvent_RunningAttack ||
           Kind == ECombatEvent_SignatureAttack || Kind == ECombatEvent_Aeiral || Kind == ECombatEvent_Finisher;
}

// Puts the anchor on the hips for a pawn reacting in the air.
void AnchorInAir(AGamePawn* Pawn) {
    Pawn->AnchorBoneXY = FNAME_Hips;
    // A positive anchor count set earlier is kept; 8 is only the fallback.
    if (Pawn->NumberOfAnchors <= 0.0f) Pawn->NumberOfAnchors = 8.0f;
    Pawn->bNoAnchorReset = 1;
}

}  // namespace

// Values come back in the order damage, impact, stun, style points. Without a setter or a matching
// case all four are 0, and SuccessfulHit then uses style category 0.
FDamageSetterColumns DamageSetterColumns(const UZQ_DamageSetter* Setter, uint8_t CombatType) {
    if (Setter == nullptr) return {0, 0, 0, 0};
    const UZQ_DamageSetter& S = *Setter;
    switch (CombatType) {
        case ECombatType_STRIKE: return {S.Strike, S.Strike_Impact, S.Strike_Stun, S.Strike_StylePoints};
        case ECombatType_STRONG_STRIKE:
            return {S.StrongStrike, S.StrongStrike_Impact, S.StrongStrike_Stun, S.StrongStrike_StylePoints};
        case ECombatType_GRAB: return {S.Grab, S.Grab_Impact, S.Grab_Stun, S.Grab_StylePoints};
        case ECombatType_AERIAL: return {S.Aerial, S.Aerial_Impact, S.Aerial_Stun, S.Aerial_StylePoints};
        case ECombatType_FINISHER: return {S.Finishers, S.Finishers_Impact, S.Finishers_Stun, S.Finishers_StylePoints};
        case ECombatType_STRONG_GRAB:
            return {S.StrongGrab, S.StrongGrab_Impact, S.StrongGrab_Stun, S.StrongGrab_StylePoints};
        case ECombatType_RUNNING_STRIKE:
            return {S.RunningStrike, S.RunningStrike_Impact, S.RunningStrike_Stun, S.RunningStrike_StylePoints};
        case ECombatType_RUNNING_GRAB:
            return {S.RunningGrab, S.RunningGrab_Impact, S.RunningGrab_Stun, S.RunningGrab_StylePoints};
        case ECombatType_RUNNING_STRONG_STRIKE:
            return {S.RunningStrongStrike, S.RunningStrongStrike_Impact, S.RunningStrongStrike_Stun,
                    S.RunningStrongStrike_StylePoints};
        case ECombatType_RUNNING_STRONG_GRAB:
            return {S.RunningStrongGrab, S.RunningStrongGrab_Impact, S.RunningStrongGrab_Stun,
                    S.RunningStrongGrab_StylePoints};
        case ECombatType_WEAPON_STRONG:
            return {S.WeaponsStrong, S.WeaponsStrong_Impact, S.WeaponsStrong_Stun, S.WeaponsStrong_StylePoints};
        case ECombatType_WEAPON: return {S.Weapons, S.Weapons_Impact, S.Weapons_Stun, S.Weapons_StylePoints};
        case ECombatType_EXTREME_SIGNATURE:
            // No impact column is read for the extreme signature or the two charged attacks, so
            // their impact is fixed at 0.
            return {S.ExtremeSignature, 0, S.ExtremeSignature_Stun, S.ExtremeSignature_StylePoints};
        case ECombatTYPE_CHARGED_STRIKE: return {S.ChargedStrike, 0, S.ChargedStrike_Stun, S.ChargedStrike_StylePoints};
        case ECombatTYPE_CHARGED_GRAB: return {S.ChargedGrab, 0, S.ChargedGrab_Stun, S.ChargedGrab_StylePoints};
        case ECombatTYPE_WEAPON_BURST:
            return {S.WeaponsBurst, S.WeaponsBurst_Impact, S.WeaponsBurst_Stun, S.WeaponsBurst_StylePoints};
        default: return {0, 0, 0, 0};
    }
}

// The override works once: taking it clears it, so the next hit falls back to the category table.
// When there is none, Amount is left untouched.
bool TakeStylePointOverride(AGamePawn& Pawn, int32_t& Amount) {
    if (!Pawn.bOverrideStylePoints) return false;
    Amount = Pawn.nOverrideStylePointsValue;
    Pawn.bOverrideStylePoints = 0;
    Pawn.nOverrideStylePointsValue = 0;
    return true;
}


// Health.

FGameHealthPart* AGamePawn::GetBodyPart(unsigned char ePart) {
    // Part numbers above 3 are fatal here. The getters check the range first and return -1, but
    // SetHealth, RemoveHealth and AddHealth do not, so their callers must pass 0 to 3.
    switch (ePart) {
        case 0: return &m_Body;
        case 1: return &m_Head;
        case 2: return &m_Arms;
        case 3: return &m_Legs;
        default: QorAssertFail("\"0\"", "GamePawn", __LINE__, nullptr);
    }
}

int AGamePawn::GetHealth(unsigned char Bodypart) { return Bodypart < kBodyParts ? GetBodyPart(Bodypart)->Current : -1; }

int AGamePawn::GetHealthTotal(unsigned char Bodypart) {
    return Bodypart < kBodyParts ? GetBodyPart(Bodypart)->total : -1;
}

int AGamePawn::GetHealthPercentage(unsigned char Bodypart) {
    if (Bodypart >= kBodyParts) return -1;
    const FGameHealthPart* Part = GetBodyPart(Bodypart);
    // A part without a total has no share to give.
    if (Part->total <= 0) return 0;
    // The fraction is dropped, so 999 of 1000 gives 99 and 1 of 200 gives 0 although health is
    // left. The limits in SuccessfulHit are compared with this whole number.
    return TruncToInt(100.0f * float(Part->Current) / float(Part->total));
}

void AGamePawn::ValidateHealth(FGameHealthPart* pPart) {
    // The upper limit is applied last, so a part whose total is 0 always ends at 0.
    if (pPart->Current < 0) pPart->Current = 0;
    if (pPart->Current > pPart->total) pPart->Current = pPart->total;
}

namespace {
int32_t SaturatedSum(int32_t A, int64_t B) {
    // Adding in 64 bits lets extreme values stop at the int limits instead of wrapping from a
    // large gain to a negative health, which ValidateHealth would turn into 0.
    const int64_t Sum = int64_t(A) + B;
    return Sum > INT32_MAX ? INT32_MAX : Sum < INT32_MIN ? INT32_MIN : int32_t(Sum);
}
}  // namespace

int AGamePawn::SetHealth(unsigned char Bodypart, int Value) {
    FGameHealthPart* Part = GetBodyPart(Bodypart);
    Part->Current = Value;
    ValidateHealth(Part);
    // Only this setter reports the new health to the match. RemoveHealth and AddHealth change it
    // without this call.
    MATCH_HOOK(UpdatePawnHealth)(PlayerNumber);
    return Part->Current;
}

int AGamePawn::RemoveHealth(unsigned char Bodypart, int Value) {
    FGameHealthPart* Part = GetBodyPart(Bodypart);
    // Value is widened before the minus sign because the lowest 32-bit number has no positive
    // counterpart.
    Part->Current = SaturatedSum(Part->Current, -int64_t(Value));
    ValidateHealth(Part);
    return Part->Current;
}

int AGamePawn::AddHealth(unsigned char Bodypart, int Value) {
    FGameHealthPart* Part = GetBodyPart(Bodypart);
    Part->Current = SaturatedSum(Part->Current, Value);
    ValidateHealth(Part);
    return Part->Current;
}

uint8_t AGamePawn::GetBodyPartDamageStatus(FGameHealthPart part) {
    // Without a total the share is not a number: the healthiest band, as for every gap.
    if (part.total == 0) return 0;
    // The share keeps its fraction here, unlike in GetHealthPercentage. 50 of 200 gives 25 and so
    // status 3; a higher status up to 4 means less health.
    const float p = 100.0f * float(part.Current) / float(part.total);
    if (p >= 0.0f && p <= 5.0f) return 4;
    if (p >= 20.0f && p <= 39.0f) return 3;
    if (p >= 40.0f && p <= 59.0f) return 2;
    if (p >= 60.0f && p <= 79.0f) return 1;
    return 0;
}

void AGamePawn::StunPlayer(int nStunAmount) {
    if (bStunned) return;
    // Stun builds up over several hits. With a limit of 100, a stored 80 plus 30 reaches 110: the
    // buff starts and the store goes back to 0, so the extra 10 is not carried over. While
    // bStunned is set nothing is added.
    CurrentStunDamage = SaturatedSum(CurrentStunDamage, nStunAmount);
    if (CurrentStunDamage < 0) CurrentStunDamage = 0;
    if (CurrentStunDamage >= StunLimit) {
        CurrentStunDamage = 0;
        UGameStunBuffNative* Stun = new UGameStunBuffNative();
        Stun->InitializedFromName = FName_GameStunMiniGameBuff;
        AddBuff(Stun);
    }
}

int AGamePawn::AttemptToKillMe(unsigned char lossType) {
    return UGameMatchManager::Singleton()->AttemptKill(this, EMatchWinTypes(lossType));
}

// Momentum.

namespace {
void ClampMomentum(AGamePawn* Pawn) {
    if (Pawn->Momentum < 0.0f) Pawn->Momentum = 0.0f;
    // Clamping stores the maximum itself, which is what lets isMomentumFull compare two floats for
    // equality.
    if (Pawn->Momentum > Pawn->MaximumMomentum) Pawn->Momentum = Pawn->MaximumMomentum;
}
}  // namespace

int AGamePawn::GetCurrentMomentum() { return TruncToInt(Momentum); }

void AGamePawn::SetCurrentMomentum(int value) {
    Momentum = float(value);
    ClampMomentum(this);
    CheckAndInitiateImpactBuff();
}

int AGamePawn::AddMomentum(int value) {
    // The scaled gain is cut to a whole number before it is added: 5 at a multiplier of 1.5 adds
    // 7. RemoveMomentum takes its value unscaled.
    Momentum += float(TruncToInt(float(value) * ImpactMultiplier));
    ClampMomentum(this);
    CheckAndInitiateImpactBuff();
    return GetCurrentMomentum();
}

int AGamePawn::RemoveMomentum(int value) {
    Momentum -= float(value);
    ClampMomentum(this);
    // Losing momentum re-arms the sound, so reaching the maximum again while the impact is active
    // can be heard once more.
    bPlayImpactSound = 1;
    return GetCurrentMomentum();
}

int AGamePawn::isMomentumFull() { return Momentum == MaximumMomentum ? 1 : 0; }

void AGamePawn::CheckAndInitiateImpactBuff() {
    // The first branch starts the impact when the bar is full and none is active. With one already
    // active, a full bar only plays a sound, and clearing bPlayImpactSound keeps later calls at
    // full momentum silent.
    if (!bImpactActive && isMomentumFull()) {
        UGameImpactBuff* Impact = new UGameImpactBuff();
        Impact->InitializedFromName = FName_IMPACT;
        AddBuff(Impact);
        MATCH_HOOK(PlayUISound)(EUISound_ImpactStart);
    } else if (isMomentumFull() && bPlayImpactSound) {
        MATCH_HOOK(PlayUISound)(EUISound_ImpactFull);
        bPlayImpactSound = 0;
    }
}

void AGamePawn::UpdateWarningCooldownTimer(float fDeltaSeconds) {
    fWarningCooldownDelta += fDeltaSeconds;
    // The time must exceed the limit, not just reach it, and the remainder is dropped, so each
    // period starts from zero.
    if (fWarningCooldownDelta > fWarningCooldownTime) {
        fWarningCooldownDelta = 0.0f;
        bWarningCooldown = 0;
    }
}

// The reaction.

void AGamePawn::EnterReactionState() {
    bRemoveZScaleOffset = 0;
    ZScaleOffsetToRemove = 0.0f;
    AGamePawn* A = ReactInfo.Attacker;
    // Without an attacker on record only the two offset fields above are reset; no damage, buff
    // event or puppet breakup follows.
    if (A == nullptr) return;
    A->LastOppHit = this;
    A->RecieveBuffEvent(BuffEvent_HIT_SUCCEEDED, this);
    Append<AGamePawn*>(A->DefenderAttackList, this);
    // This must run before the stat tracker and the style-point display below. It works on
    // ReactInfo by reference, filling in StylePointAmount and scaling the damage that they then
    // read.
    SuccessfulHit(ReactInfo);
    if (GGamePawnEvents.SuccessfulHit) GGamePawnEvents.SuccessfulHit(A);
    ReactInfo.RealVictim = this;
    if (A->StatTracker != nullptr) A->StatTracker->SuccessfulAttack(ReactInfo);
    const bool AttackerIsAI = A->bIsAIControlled && A->Controller != nullptr;
    if (!AttackerIsAI && ReactInfo.StylePointAmount != 0) MATCH_HOOK(DisplayStylePoints)(A->PlayerNumber, ReactInfo.StylePointAmount);
    RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    if (A->GameWeapon != nullptr && IsReactingToWeaponAttack()) {
        UGameMatchManager::Singleton()->UpdatePawnWeaponWarning(A);
        A->GameWeapon->RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    }
    if (GameWeapon != nullptr) ReleaseWeapon();

    AGamePawn* P = LastLinkedPuppetPawn;
    // The machine has already moved on to the reaction, so the paired state that was broken is
    // found in PreviousState.
    const AnimFSMState* Left = AnimFSM ? AnimFSM->PreviousState : nullptr;
    // The partner is released only if it is still in a paired state itself and the link was not
    // already broken by force.
    if (IsPairedState(Left) && P != nullptr && IsPairedState(CurrentStateOf(P)) && !bForcedPuppetUnlink) {
        // The partner's reaction set is read before the breakup trigger is processed, since that
        // trigger can move it to another state.
        if (P->GetCurrentReactionSet() == EReact_IN_AIR) AnchorInAir(P);
        if (P->GetCurrentReactionSet() == EReact_PIN_SLAVE) {
            if (APawn* Mate = P->GetOpponentFromTargetEnum(ETargetSelector_Teammate))
                MATCH_HOOK(HelpSetFlag)(static_cast<AGamePawn*>(Mate)->PlayerNumber, EGMNF_SeenPinBreakUpHelp, 1);
        }
        if (P->AnimFSM != nullptr) P->AnimFSM->ProcessTriggerName(PuppetBreakupTrigger, -1.0f, nullptr);
        RecieveBuffEvent(BuffEvent_PUPPET_BREAKUP, nullptr);
        P->RecieveBuffEvent(BuffEvent_PUPPET_BREAKUP, nullptr);
    }
    if (GetCurrentReactionSet() == EReact_IN_AIR) AnchorInAir(this);
}

// The hit exchange.

void AGamePawn::ProcessAttackCollisionEvents() {
    for (int32_t i = 0; i < m_aCollisionEvents.Num(); ++i) PerformHit(m_aCollisionEvents(i));
    // The contacts are used up here; left in place, they would be tried again on the next call.
    m_aCollisionEvents.Reset();
}

void AGamePawn::PerformHit(FGameCollisionEvent& Event) {
    AGamePawn* pOpponent = Event.mOpponent;
    if (pOpponent == nullptr) return;
    // Team 0 means no team, so two pawns that both have 0 can hit each other.
    if (TeamNumber != 0 && TeamNumber == pOpponent->TeamNumber) return;
    // A swing can touch the same opponent on many frames, and this check lets it count only once.
    if (ListHolds<AGamePawn*>(DefenderAttackList, pOpponent)) return;
    // This record is kept between hits. Only the contact fields, the attacker and the combat type
    // are set here; damage, stun and the attack trigger must already be in it.
    FGameAttackInfo& R = RigidBodyAttackInfos;
    R.mOpponentPart = Event.mOpponentPart;
    R.mOpponentIndex = Event.mIndexOpponentPart;
    R.Attacker = this;
    R.CombatType = CombatType;
    if (!pOpponent->BeHit(this, &R)) return;

    bool Puppet = R.AttackTrigger != nullptr && R.AttackTrigger->bPuppetOnHit;
    // BeHit may have moved the attack trigger into the victim's list and cleared it in the record,
    // so the list has to be searched as well.
    const TArray<UZQ_AnimFSMTrigger*>& Received = pOpponent->ReactInfo.AttackTypeTriggerList;
    for (int32_t i = 0; i < Received.Num() && !Puppet; ++i)
        if (Received(i) != nullptr && Received(i)->bPuppetOnHit) Puppet = true;
    if (pOpponent->bIsWeapon || !Puppet) return;
    // Once a puppet partner has been listed, only an opponent already in the list can be taken,
    // which keeps a swing through several pawns from pairing with a second one.
    if (PotentialPuppetList.Num() > 0 && !ListHolds<AGamePawn*>(PotentialPuppetList, pOpponent)) return;
    Append<AGamePawn*>(PotentialPuppetList, pOpponent);
    QueuedPuppetSlave = pOpponent;
    pOpponent->QueuedPuppetSlave = this;
    // The attacker's state is passed on before PuppetTrigger is processed, as that trigger may
    // change it.
    pOpponent->ConditionalReleaseWeapon(CurrentStateOf(this));
    if (AnimFSM != nullptr) AnimFSM->ProcessTriggerName(PuppetTrigger, -1.0f, nullptr);
    pOpponent->HoldCurrentReactionSet(2);
}

int AGamePawn::BeHit(AGamePawn* pAttacker, FGameAttackInfo* pAttack) {
    if (!bCanBeHit) {
        if (AnimFSM != nullptr) AnimFSM->ProcessTriggerName(PlayerUnHittableTrigger, -1.0f, nullptr);
        return 0;
    }
    // The counter volume's bit is left out, so a pawn that has only its counter volume switched on
    // does not count as attacking in the clash test.
    const bool VictimAttacking = (ActiveCollisionVolumeMask & ~COUNTER_VOLUME_GROUP) != 0;
    const bool AttackerAttacking = (pAttacker->ActiveCollisionVolumeMask & ~COUNTER_VOLUME_GROUP) != 0;
    if (VictimAttacking && AttackerAttacking &&
        ClashCancels(CombatType, pAttack->CombatType, pAttacker->CTA_GetClassType()))
        return 0;
    // A pawn already linked in a paired move refuses another puppet attack, unless
    // bAllowPuppetToPuppet permits it.
    if (IsPairedState(CurrentStateOf(this)) && IsPuppetLinked() && pAttack->AttackTrigger != nullptr &&
        pAttack->AttackTrigger->bPuppetOnHit && !bAllowPuppetToPuppet)
        return 0;

    // The reaction set is noted before any trigger runs, because ReactionSetTrigger must report
    // the state in which the victim was hit.
    ReactInfo.ReactionState = GetCurrentReactionSet();
    const int dir = GetActorRelativeDirection(pAttacker);
    ReactInfo.Attacker = pAttacker;
    // A block fails from behind and against the kinds in Unblockable. The hit still goes on to the
    // triggers below, but with its amounts zeroed, so SuccessfulHit finds no damage or stun to
    // apply.
    if (bIsBlocking && dir != ERelativeSide_Behind && !Unblockable(pAttacker->CombatType)) {
        ReactInfo.MomentumAmountAttacker = ReactInfo.MomentumAmountVictim = 0;
        ReactInfo.DamageHead = ReactInfo.DamageBody = ReactInfo.DamageArms = ReactInfo.DamageLegs = 0;
        ReactInfo.StunDamage = 0;
        ReactInfo.CombatType = ReactInfo.AttackCategory = 0;
        ReactInfo.StylePointAmount = 0;
        // Listing the victim at once means that the same swing can't hit the blocking pawn again
        // on a later contact.
        Append<AGamePawn*>(pAttacker->DefenderAttackList, this);
        pAttacker->bHitPlayerBlocking = 1;
        CombatHistogram::GetInstance()->OnCombatEvent(this, pAttack->Attacker, ECombatEvent_Block, 0, 1);
    } else {
        // The numbers are copied one by one so that the victim's own AttackTypeTriggerList
        // survives; the replay further down depends on it.
        ReactInfo.MomentumAmountAttacker = pAttack->MomentumAmountAttacker;
        ReactInfo.MomentumAmountVictim = pAttack->MomentumAmountVictim;
        ReactInfo.DamageHead = pAttack->DamageHead;
        ReactInfo.DamageBody = pAttack->DamageBody;
        ReactInfo.DamageArms = pAttack->DamageArms;
        ReactInfo.DamageLegs = pAttack->DamageLegs;
        ReactInfo.StunDamage = pAttack->StunDamage;
        ReactInfo.CombatType = pAttack->CombatType;
        ReactInfo.AttackCategory = pAttack->AttackCategory;
        if ((pAttack->CombatType == ECombatType_GRAB || pAttack->CombatType == ECombatType_STRONG_GRAB) &&
            pAttack->Attacker != nullptr)
            CombatHistogram::GetInstance()->OnCombatEvent(pAttack->Attacker, this, ECombatEvent_Grab, 0, 1);
    }

    // mOpponentIndex holds group bits, so 0x20002000 means that both the head and the counter
    // volume were touched, and the counter is taken. The puppet list must be empty or already name
    // this attacker, so a victim tied up with someone else can't counter.
    if ((mUseHitVolumesForCounterVolumes || (pAttack->mOpponentIndex & 0x2000)) &&
        (PotentialPuppetList.Num() == 0 || ListHolds<AGamePawn*>(PotentialPuppetList, pAttacker))) {
        Append<AGamePawn*>(PotentialPuppetList, pAttacker);
        QueuedPuppetSlave = pAttacker;
        if (AnimFSM != nullptr)
            AnimFSM->ProcessTriggerName(IsGrabKind(pAttack->CombatType) ? GrabCounterTrigger : CounterTrigger, -1.0f,
                                        nullptr);
        CombatHistogram::GetInstance()->OnCombatEvent(this, pAttack->Attacker, ECombatEvent_Counter, 0, 0);
        bDisplayReversalMessageFromStrike = 1;
        MATCH_HOOK(HideReversalIcon)(PlayerNumber);
        RecieveBuffEvent(BuffEvent_COUNTER_VOLUME_HIT, nullptr);
        // A successful reversal gives back body health, part 0. The hit itself is still processed
        // below, as nothing returns here.
        AddHealth(0, ReversalHealthRegain);
    }

    if (UGamePawnStatTracker* Stats = StatTracker) {
        // A first-attack time of zero means that no run of hits has begun. Hits sharing one
        // MatchTime are recorded once, so simultaneous contacts don't lengthen the list.
        if (Stats->m_TimeOfFirstUninterruptedAttack == 0.0f) {
            Stats->m_TimeOfFirstUninterruptedAttack = Stats->m_TimeOfLastUninterruptedAttack = Stats->MatchTime;
            Append<uint8_t>(Stats->m_UninterruptedAttackTypes, pAttack->CombatType);
        } else if (Stats->m_TimeOfLastUninterruptedAttack != Stats->MatchTime) {
            Append<uint8_t>(Stats->m_UninterruptedAttackTypes, pAttack->CombatType);
            Stats->m_TimeOfLastUninterruptedAttack = Stats->MatchTime;
        }
    }

    if (AnimFSM != nullptr) {
        // The trigger lives on the stack and is gone when this block ends, so it serves only the
        // call that follows.
        UGameAnimFSMUninterruptedHitsTrigger Uninterrupted;
        Uninterrupted.nTriggerType = ANIMFSM_CHANNEL_UNINTERRUPTED_HIT;
        Uninterrupted.qorTriggerType = 48;
        AnimFSM->ProcessTrigger(&Uninterrupted, -1.0f, this);
        if (AnimFSM->CurrentState != nullptr && ReactionSetTrigger != nullptr) {
            ReactionSetTrigger->ReactionState = ReactInfo.ReactionState;
            AnimFSM->ProcessTrigger(ReactionSetTrigger, -1.0f, this);
        }
        if (CurrentStateOf(pAttacker) != nullptr) {
            if (pAttack->AttackTrigger != nullptr) {
                AnimFSM->ProcessTrigger(pAttack->AttackTrigger, -1.0f, this);
                if (!ListHolds<UZQ_AnimFSMTrigger*>(ReactInfo.AttackTypeTriggerList, pAttack->AttackTrigger))
                    Append<UZQ_AnimFSMTrigger*>(ReactInfo.AttackTypeTriggerList, pAttack->AttackTrigger);
                // The trigger now belongs to the victim's list, and the attack record lets go of
                // it. A later hit that arrives without a trigger replays that list instead.
                pAttack->AttackTrigger = nullptr;
            } else {
                for (int32_t i = 0; i < ReactInfo.AttackTypeTriggerList.Num(); ++i)
                    AnimFSM->ProcessTrigger(ReactInfo.AttackTypeTriggerList(i), -1.0f, this);
            }
        }
        if (DirectionTrigger != nullptr) {
            DirectionTrigger->Direction = uint8_t(dir);
            AnimFSM->ProcessTrigger(DirectionTrigger, -1.0f, this);
        }
        if (BodypartHitTrigger != nullptr) {
            BodypartHitTrigger->Bodypart = pAttack->mOpponentPart;
            AnimFSM->ProcessTrigger(BodypartHitTrigger, -1.0f, this);
        }
    }

    const AnimFSMState* AttackerState = CurrentStateOf(pAttacker);
    // The warning needs a victim with TagStatus 0 and an attacker with TagStatus 1 who is neither
    // out of the ring nor idling on the apron.
    if (TagStatus == 0 && pAttacker->TagStatus == 1 && !pAttacker->bOutOfRing &&
        !(AttackerState != nullptr && AttackerState->ReactionState == EReact_IDLE_ON_APRON))
        UGameMatchManager::Singleton()->UpdatePawnIllegalManStrikeWarning(pAttacker);
    return 1;
}

// Damage.

void AGamePawn::SuccessfulHit(FGameAttackInfo& rAttack) {
    const float Critical = g_GameSettings.fCriticalHealthLimit;
    const float DangerZone = g_GameSettings.fDangerZoneLimit;
    // Taken before any damage so that the end of the method can tell whether this hit crossed the
    // danger limit.
    const float fStartingHealthPct = float(GetHealthPercentage(EHealthPart_Body));
    AGamePawn* Attacker = rAttack.Attacker;
    const AnimFSMState* AttackerState = Attacker ? CurrentStateOf(Attacker) : nullptr;

    if (AttackerState != nullptr) {
        if (!TakeStylePointOverride(*Attacker, rAttack.StylePointAmount)) {
            // The category comes from the combat type of the attacker's current state, not from
            // the attack record. A category of 16 or more is outside the value table and leaves
            // the amount as it was.
            const uint8_t Category = DamageSetterColumns(Attacker->DamageSetter, AttackerState->CombatType).StylePoints;
            if (Category < 16) rAttack.StylePointAmount = StylePointValues[Category];
        }
    }
    // The victim's tracker gets the damage before the attribute tables scale it, whereas the
    // attacker's tracker, called later from EnterReactionState, gets it afterwards.
    if (StatTracker != nullptr) StatTracker->RecieveHit(rAttack);

    float fDamageMultiplier = 1.0f;
    float fStunMultiplier = 1.0f;
    // Damage without an attacker, or from the pawn itself, keeps both multipliers at 1.
    if (Attacker != nullptr && Attacker != this) {
        fDamageMultiplier = Attacker->DamageMultiplier * Attacker->MomentumDamageMultiplier;
        fStunMultiplier = Attacker->StunMultiplier * Attacker->MomentumStunMultiplier;
    }
    int32_t RealBodyDamage = TruncToInt(IncomingDamageMultiplier * (float(rAttack.DamageBody) * fDamageMultiplier));
    // A hit on the limbs or head alone still costs some body health. Each share is cut to a whole
    // number separately: at 0.25, arms 10 and legs 6 add 2 + 1 = 3, not 4.
    if (rAttack.DamageBody == 0 && (rAttack.DamageArms != 0 || rAttack.DamageLegs != 0 || rAttack.DamageHead != 0)) {
        RealBodyDamage = SaturatedAdd(RealBodyDamage, TruncToInt(LimbDamageBleedOverPercentage * float(rAttack.DamageArms)));
        RealBodyDamage = SaturatedAdd(RealBodyDamage, TruncToInt(LimbDamageBleedOverPercentage * float(rAttack.DamageLegs)));
        RealBodyDamage = SaturatedAdd(RealBodyDamage, TruncToInt(LimbDamageBleedOverPercentage * float(rAttack.DamageHead)));
    }

    if (Attacker != nullptr && Attacker->CharacterDataAsset != nullptr) {
        auto Scale = [&](int32_t Factor) {
            rAttack.DamageHead = SaturatedMul(rAttack.DamageHead, Factor);
            rAttack.DamageBody = SaturatedMul(rAttack.DamageBody, Factor);
            RealBodyDamage = SaturatedMul(RealBodyDamage, Factor);
            rAttack.DamageArms = SaturatedMul(rAttack.DamageArms, Factor);
            rAttack.DamageLegs = SaturatedMul(rAttack.DamageLegs, Factor);
        };
        const UGameAttributeTable* Power = Attacker->CTA_GetPowerTable();
        if (Power != nullptr && Power->Table.Num() > 0) {
            const int Attr = Attacker->CTA_GetPowerAttr();
            // The attribute is grouped in fives, so 87 reads row 17, and covering the whole range
            // up to 99 takes 20 rows. Out-of-range attributes use row 0 here, while the grappling
            // step below skips them.
            const int32_t Index = Attr >= 0 && Attr <= 99 ? Attr / 5 : 0;
            Scale(TruncToInt(Power->Table(Index)));
        }
        const UGameAttributeTable* Grappling = Attacker->CTA_GetGrapplingTable();
        const int GrapAttr = Attacker->CTA_GetGrapplingAttr();
        // This multiplies on top of the power factor, and only for a plain grab; the strong,
        // running and charged grabs don't get it.
        if (Attacker->CombatType == ECombatType_GRAB && Grappling != nullptr && Grappling->Table.Num() > 0 &&
            GrapAttr >= 0 && GrapAttr <= 99)
            Scale(TruncToInt(Grappling->Table(GrapAttr / 5)));
    }

    const float Pct = float(GetHealthPercentage(EHealthPart_Body));
    // Low health protects the body. With Critical 20 and DangerZone 10, a pawn at 8 percent loses
    // body health only to a finisher, and one at 15 percent only to the heavy kinds listed below.
    if (Pct <= Critical && Pct <= DangerZone) {
        if (rAttack.CombatType == ECombatType_FINISHER) {
            RemoveHealth(EHealthPart_Body, RealBodyDamage);
            if (float(GetHealthPercentage(EHealthPart_Body)) <= DangerZone &&
                UGameMatchManager::Singleton()->IsMatchRuleOn(EMatchRule_KnockOut)) {
                // The killer is recorded before the attempt, so it is already in place when the
                // match manager handles the knockout.
                pAttemptedKiller = Attacker;
                UGameMatchManager::Singleton()->AttemptKill(this, EMatchWinTypes_Knockout);
            }
        }
    } else if (Pct <= Critical) {
        switch (rAttack.CombatType) {
            case ECombatType_EXTREME_SIGNATURE:
            case ECombatType_FINISHER:
            case ECombatType_AERIAL:
            case ECombatType_WEAPON_STRONG:
            case ECombatType_WEAPON_WIDE:
            case ECombatType_WEAPON_WIDE_STRONG:
            case ECombatType_WEAPON:
            case ECombatTYPE_WEAPON_BURST: RemoveHealth(EHealthPart_Body, RealBodyDamage); break;
            default: break;
        }
    } else {
        RemoveHealth(EHealthPart_Body, RealBodyDamage);
        // A single hit from above the critical limit can't go below it. With a total of 200 and a
        // limit of 20, a blow that would leave 10 is raised back to 40.
        if (float(GetHealthPercentage(EHealthPart_Body)) < Critical)
            SetHealth(EHealthPart_Body, TruncToInt(Critical / 100.0f * float(GetHealthTotal(EHealthPart_Body))));
    }
    // The match is told the computed damage even when the cases above took less from the body, or
    // nothing.
    MATCH_HOOK(PlayerHit)(PlayerNumber, RealBodyDamage);

    // The limbs and head take their damage in full at any health level, and
    // IncomingDamageMultiplier is not applied to them.
    RemoveHealth(EHealthPart_Head, TruncToInt(float(rAttack.DamageHead) * fDamageMultiplier));
    RemoveHealth(EHealthPart_Arms, TruncToInt(float(rAttack.DamageArms) * fDamageMultiplier));
    RemoveHealth(EHealthPart_Legs, TruncToInt(float(rAttack.DamageLegs) * fDamageMultiplier));
    if (!bIsBlocking) StunPlayer(TruncToInt(IncomingStunMultiplier * (float(rAttack.StunDamage) * fStunMultiplier)));

    // Both sides of the limit are checked, so the event goes out on the hit that crosses it and
    // not on later hits below it.
    if (fStartingHealthPct > DangerZone && float(GetHealthPercentage(EHealthPart_Body)) <= DangerZone)
        ZQ_UtilitySendZQ_AnimScriptEvent(SFX_Critical, this);

    if (Attacker != nullptr) {
        const int32_t Kind = HistogramKind(rAttack.CombatType);
        AGamePawn* Credited = CreditsReactionAttacker(Kind) ? ReactInfo.Attacker : Attacker;
        // The histogram needs an attacker: a victim with no attacker on record gets no entry.
        if (Credited != nullptr)
            CombatHistogram::GetInstance()->OnCombatEvent(Credited, this, ECombatEvent(Kind), RealBodyDamage, 0);
    }
}

void AGamePawn::DeleteHitTriggers() {
    // The pawn owns these three triggers. Setting them to null afterwards makes a second call
    // harmless and lets BeHit skip them.
    delete ReactionSetTrigger;
    delete DirectionTrigger;
    delete BodypartHitTrigger;
    ReactionSetTrigger = nullptr;
    DirectionTrigger = nullptr;
    BodypartHitTrigger = nullptr;
}

void AGamePawn::ClearDefenderAttackList() {
    // Pending contacts go too; otherwise an old contact could hit an opponent who has just been
    // taken off the list.
    m_aCollisionEvents.Reset();
    DefenderAttackList.Reset();
    if (CombatHistogram* Histogram = CombatHistogram::Existing()) Histogram->UnregisterCombatEvent(this);
}

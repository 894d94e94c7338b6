// The player buffs' behaviour objects.
#include "game/BuffManager/GameBuffsBehaviours.h"

#include "game/BuffManager/GameBuffs.h"

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameGame/Presentation/GameIconManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnCombat.h"
#include "game/Sound.h"

namespace {

// The wrestler a behaviour works on; a missing buff or wrestler is fatal.
AGamePawn* PawnOf(UGamePlayerBuff* Parent) {
    // The order matters, since the second check reads through Parent.
    QOR_ASSERT(Parent != nullptr, "Parent", "GameBuffs", __LINE__);
    QOR_ASSERT(Parent->pPawn != nullptr, "Parent->pPawn", "GameBuffs", __LINE__);
    return Parent->pPawn;
}

// A null wrestler or one without a state machine drops the trigger quietly, so the senders below
// can pass optional links such as TargetPawn unchecked.
void OfferTrigger(AGamePawn* Pawn, FName Trigger) {
    if (Pawn != nullptr && Pawn->AnimFSM != nullptr) Pawn->AnimFSM->ProcessTriggerName(Trigger, -1.0f, nullptr);
}

// A float amount as a whole number, truncated toward zero; saturating, and 0 for a value that is not
// a number.
int32_t Truncate(float Value) { return MathTableIndex(Value); }

void InitSoundEvent(const FString& Path, FString& Sound, int32_t& SoundGroup, int32_t& SoundSfxDirect,
                    int32_t& GroupType) {
    Sound = Path.ToUpper();
    SoundGroup = SoundSfxDirect = GroupType = 0;
    // Starts at 0 so that GroupType stays 0 if the lookup writes no kind.
    int Kind = 0;
    SoundGroup = FindSoundGroup(*Sound, &Kind);
    GroupType = Kind;
}

}  // namespace

void UGameTimerInterface::TickTimer(float fDeltaTime, UGamePlayerBuff* Parent) {
    // Called only for its checks; the wrestler isn't used.
    PawnOf(Parent);
    fTime -= fDeltaTime;
    if (fTime <= 0.0f) {
        // Clamped so that an overshoot doesn't leave a negative time: 0.05 left and a tick of 0.1
        // gives 0. Without the kill flag the timer simply rests at 0.
        fTime = 0.0f;
        if (bKillOnTimeExpired) Parent->bDeleteMe = 1;
    }
}

void UGameKillOnStateChangeInterface::TickKillOnStateChange(float, UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    if (StateNames == nullptr) return;
    // Without a current state there is nothing to compare, and the buff lives on.
    if (Pawn->AnimFSM == nullptr || Pawn->AnimFSM->CurrentState == nullptr) return;
    const FName Current = Pawn->AnimFSM->CurrentState->InternalName;
    for (int32_t i = 0; i < StateNames->Num(); ++i)
        if ((*StateNames)(i) == Current) Parent->bDeleteMe = 1;
}

void UGameKillOnHitTakenInterface::RecieveOnHitEvent(EBuffEventType Event, void*, UGamePlayerBuff* Parent) {
    PawnOf(Parent);
    if (int32_t(Event) == int32_t(eEventType)) Parent->bDeleteMe = 1;
}

void UGameCountDamageInterface::RecieveOnHitEvent(EBuffEventType Event, void*, UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    // The amount comes from the wrestler's ReactInfo, not from the event's data, so ReactInfo must
    // already describe this hit when the event arrives.
    if (Event == BuffEvent_TOOK_HIT)
        CurrentAccumulatedDamage = SaturatedAdd(CurrentAccumulatedDamage, Pawn->ReactInfo.DamageBody);
}

void UGameDamageOverTimeInterface::TickDamageOverTime(float fDeltaTime, UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    fCurrentTime += fDeltaTime;
    // Gives at most one pulse per tick, and the excess time is dropped at the reset. With an
    // interval of 1.0 and ticks of 0.3 the pulse comes at 1.2, and counting restarts from 0.
    if (fCurrentTime < fTimeToDamage) return;
    // A negative head amount marks healing, which is held back while every part is full and there
    // is no stun. The time isn't reset here, so healing comes on the first tick after the wrestler
    // is hurt.
    if (fHeadDamage < 0.0f && Pawn->m_Head.Current == Pawn->m_Head.total && Pawn->m_Body.Current == Pawn->m_Body.total &&
        Pawn->m_Arms.Current == Pawn->m_Arms.total && Pawn->m_Legs.Current == Pawn->m_Legs.total &&
        Pawn->CurrentStunDamage == 0)
        return;
    ApplyBuffDamagePulse(Pawn, fHeadDamage, fBodyDamage, fArmsDamage, fLegsDamage, fStunDamage, bUsePercent);
    fCurrentTime = 0.0f;
}

void ApplyBuffDamagePulse(AGamePawn* pPawn, float Head, float Body, float Arms, float Legs, float Stun,
                          int UsePercent) {
    // Percentages become amounts before truncation: 2.5 percent of a total of 150 is 3.75 and
    // counts as 3, while -2.5 percent heals 3. A result under one whole point does nothing.
    if (UsePercent) {
        Head = Head / 100.0f * float(pPawn->m_Head.total);
        Body = Body / 100.0f * float(pPawn->m_Body.total);
        Arms = Arms / 100.0f * float(pPawn->m_Arms.total);
        Legs = Legs / 100.0f * float(pPawn->m_Legs.total);
        Stun = Stun / 100.0f * float(pPawn->StunLimit);
    }
    FGameAttackInfo Attack;
    Attack.DamageHead = Truncate(Head);
    Attack.DamageBody = Truncate(Body);
    Attack.DamageArms = Truncate(Arms);
    Attack.DamageLegs = Truncate(Legs);
    Attack.StunDamage = Truncate(Stun);
    Attack.AttackTrigger = nullptr;
    Attack.Attacker = pPawn;
    // The pulse goes through the wrestler's ordinary hit handling instead of writing the body
    // parts directly.
    pPawn->SuccessfulHit(Attack);
}

// Sends the trigger stored at construction; the other senders take theirs as an argument and leave
// triggerName alone.
void UGameSendTriggerInterface::SendTrigger(UGamePlayerBuff* Parent) { OfferTrigger(PawnOf(Parent), triggerName); }

void UGameSendTriggerInterface::SendTriggerToSelf(UGamePlayerBuff* Parent, FName Trigger) {
    OfferTrigger(PawnOf(Parent), Trigger);
}

void UGameSendTriggerInterface::SendTriggerToTarget(UGamePlayerBuff* Parent, FName Trigger) {
    OfferTrigger(PawnOf(Parent)->TargetPawn, Trigger);
}

void UGameSendTriggerInterface::SendTriggerToMaster(UGamePlayerBuff* Parent, FName Trigger) {
    OfferTrigger(PawnOf(Parent)->OwningPuppetMaster, Trigger);
}

void UGameSendTriggerInterface::SendTriggerToSlave(UGamePlayerBuff* Parent, FName Trigger) {
    AGamePawn* Pawn = PawnOf(Parent);
    // The list's length is read again at each step, because a trigger runs state machine code
    // between steps.
    for (int32_t i = 0; i < Pawn->PuppetSlavesList.Num(); ++i) OfferTrigger(Pawn->PuppetSlavesList(i), Trigger);
}

void UGameShowIconInterface::ShowIcon(UGamePlayerBuff* Parent, AGamePawn* PawnForIcon) {
    PawnOf(Parent);
    QOR_ASSERT(PawnForIcon != nullptr, "PawnForIcon", "GameBuffs", __LINE__);
    // The icon belongs to PawnForIcon's player, who need not be the buff's own wrestler.
    GameIconManager::AddIcon(PawnForIcon->PlayerNumber, GameIconManager::Game_ICON_ID(nIcon));
}

UGameFModEventInterface::UGameFModEventInterface(const FString& Path) {
    // The group is looked up once here, so PlaySound needs only the stored numbers and changing
    // Sound later has no effect on what is played.
    InitSoundEvent(Path, Sound, SoundGroup, SoundSfxDirect, GroupType);
}

void UGameFModEventInterface::PlaySound(UGamePlayerBuff*) {
    // A group of 0 or less counts as not found and stays silent.
    if (SoundGroup > 0) PlaySoundGroup(SoundGroup, GroupType, nullptr);
}

UGameFModStingerEventInterface::UGameFModStingerEventInterface(const FString& Path) {
    InitSoundEvent(Path, Sound, SoundGroup, SoundSfxDirect, GroupType);
}

void UGameFModStingerEventInterface::PlaySound(UGamePlayerBuff*) {
    if (SoundGroup > 0) PlaySoundGroup(SoundGroup, GroupType, nullptr);
}

void UGameImpactInterface::InitImpact(UGamePlayerBuff* Parent) { PawnOf(Parent); }

void UGameImpactInterface::OnRemoveImpact(UGamePlayerBuff* Parent) { PawnOf(Parent)->SetCurrentMomentum(0); }

void UGameWalkSpeedInterface::InitWalkSpeed(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    // The old speed must be saved before it is overwritten. Overlapping overrides have to be
    // removed in reverse order: if one saves 100 and sets 150, the next saves 150, and only
    // undoing the second first leads back to 100.
    fOldWalkSpeed = Pawn->WalkSpeed;
    Pawn->WalkSpeed = fWalkSpeed;
}

void UGameWalkSpeedInterface::OnRemoveWalkSpeed(UGamePlayerBuff* Parent) { PawnOf(Parent)->WalkSpeed = fOldWalkSpeed; }

void UGameDamageMultiplierInterface::InitDamageMultiplier(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    // Multiplying lets buffs overlap and end in any order: factors 1.5 and 2 give 3, and removing
    // the 1.5 leaves 2.
    Pawn->DamageMultiplier *= DamageMultiplier;
    Pawn->StunMultiplier *= StunMultiplier;
}

void UGameDamageMultiplierInterface::OnRemoveDamageMultiplier(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    // Divides by the same fields that were multiplied in, so they must be nonzero and unchanged
    // since InitDamageMultiplier.
    Pawn->DamageMultiplier /= DamageMultiplier;
    Pawn->StunMultiplier /= StunMultiplier;
}

void UGameImpactMultiplierInterface::InitImpactMultiplier(UGamePlayerBuff* Parent) {
    PawnOf(Parent)->MomentumMultiplier *= fImpactMultiplier;
}

void UGameImpactMultiplierInterface::OnRemoveImpactMultiplier(UGamePlayerBuff* Parent) {
    // The same rule holds for fImpactMultiplier: nonzero, and unchanged while the buff runs.
    PawnOf(Parent)->MomentumMultiplier /= fImpactMultiplier;
}

void UGameDamageOnHitInterface::RecieveOnHitEvent(EBuffEventType Event, void*, UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    if (Event != BuffEvent_TOOK_HIT) return;
    FGameAttackInfo Attack;
    // Truncated toward zero, so an amount below 1 adds no body damage.
    Attack.DamageBody = Truncate(fDamageAmount);
    Attack.Attacker = Pawn;
    Pawn->SuccessfulHit(Attack);
}

void UGameStunInterface::InitStun(UGamePlayerBuff* Parent) { PawnOf(Parent)->bStunned = 1; }

void UGameStunInterface::OnRemoveStun(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    // Cleared before the event is sent, so its receivers already find the wrestler free of the
    // stun.
    Pawn->bStunned = 0;
    Pawn->RecieveBuffEvent(BuffEvent_PLAYER_UNSTUNNED, nullptr);
}

// Any band above 3 takes the critical time. With the default times band 2 gives 11 seconds, and
// bands 4 and 7 both give 13.
float UGameStunInterface::TimeForBand(uint8_t Band) const {
    switch (Band) {
        case 0: return float(HealthiestStunTime);
        case 1: return float(HealthyStunTime);
        case 2: return float(SlightlyInjuredStunTime);
        case 3: return float(SeverelyInjuredStunTime);
        default: return float(CriticallyInjuredStunTime);
    }
}

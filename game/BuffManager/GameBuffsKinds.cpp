// The player buff kinds other than the older mini-games.
#include "game/BuffManager/GameBuffsKinds.h"

#include "engine/MathUtil.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePawn.h"
#include "game/ZQ_Input/input.h"

namespace {

// Builds the player buffs out of small behaviour objects and passes the add, tick, event and
// remove calls on to them. The constructors choose the behaviours and leave pPawn alone; the
// wrestler is first touched in the later calls, so pPawn must be set before those run. What a kind
// adds itself is mostly glue: when to start, which event ends it through bDeleteMe, and what to
// put back on the wrestler at removal. PlayerBuffKindsStaticInit must run before the buffs are
// used, because it fills the trigger names they send.
template <class T, class... Args>
T* OrDefault(T* Given, Args... Defaults) {
    // A given object passes through untouched, so its own settings win and the defaults are
    // ignored. The callers put either result into a std::unique_ptr, so a given object must come
    // from new and have no other owner.
    return Given != nullptr ? Given : new T(Defaults...);
}

// Both stay default-constructed until PlayerBuffKindsStaticInit gives them their text.
FName FName_IrishWhipTimeOut, FName_DamageCapReached;

// Starts a stun: the timer (and the wrestler's stun time) gets the time of the wrestler's body health
// band, then the stun flag is set.
void StartStun(UGamePlayerBuff* Buff, UGameTimerInterface* Timer, UGameStunInterface* Stun) {
    AGamePawn* Pawn = Buff->pPawn;
    // The timer is set first because its value is then copied to the wrestler and to the HUD
    // panel; all three start from the same number of seconds.
    Timer->fTime = Stun->TimeForBand(Pawn->GetBodyPartDamageStatus(Pawn->m_Body));
    StartPlayerStunTime(Pawn, Timer->fTime);
    Stun->InitStun(Buff);
}

}  // namespace

// The Irish-whip window.

UGameIrishWhipTimer::UGameIrishWhipTimer(UGameTimerInterface* Timer, UGameKillOnHitTakenInterface* KOHT,
                                         UGameSendTriggerInterface* SendTrigger)
    : GameTimer(OrDefault(Timer, 5.0f, uint8_t(1))),
      GameKOHT(OrDefault(KOHT, uint8_t(BuffEvent_TOOK_HIT))),
      GameSendTrigger(OrDefault(SendTrigger, FName_TimerOverTrigger)) {
    BuffType = PLAYERBUFF_IRISH_WHIP_TIMER;
}

void UGameIrishWhipTimer::Tick(float fDeltaTime) { GameTimer->TickTimer(fDeltaTime, this); }
void UGameIrishWhipTimer::OnAdd() { pPawn->bInIrishWhipRun = 1; }
void UGameIrishWhipTimer::RecieveEvent(uint8_t Event, void* Data) {
    GameKOHT->RecieveOnHitEvent(EBuffEventType(Event), Data, this);
}
void UGameIrishWhipTimer::OnRemove() {
    // The name is overwritten at removal, so a SendTrigger passed to the constructor supplies the
    // object but not the name that is sent. The trigger goes out while bInIrishWhipRun is still 1.
    GameSendTrigger->triggerName = FName_IrishWhipTimeOut;
    GameSendTrigger->SendTrigger(this);
    pPawn->bInIrishWhipRun = 0;
}

// The stuns.

UGameInstantStunBuff::UGameInstantStunBuff(UGameTimerInterface* Timer, UGameCountDamageInterface* DamageLimit,
                                           UGameStunInterface* Properties)
    : TimeStunned(Timer), WhileStunnedDamageLimit(DamageLimit), StunProperties(Properties) {
    BuffType = PLAYERBUFF_INSTANT_STUN;
}

void UGameInstantStunBuff::OnAdd() {
    // A wrestler who is already stunned keeps the running stun. This buff asks for its own
    // deletion, and bExitEarly turns its tick, event and remove calls into no-ops until it is
    // gone.
    if (pPawn->bStunned) {
        bDeleteMe = 1;
        bExitEarly = 1;
        return;
    }
    StartStun(this, TimeStunned.get(), StunProperties.get());
}
void UGameInstantStunBuff::Tick(float fDeltaTime) {
    if (!bExitEarly) TimeStunned->TickTimer(fDeltaTime, this);
}
void UGameInstantStunBuff::RecieveEvent(EBuffEventType Event, void* Data) {
    if (!bExitEarly) WhileStunnedDamageLimit->RecieveOnHitEvent(Event, Data, this);
}
void UGameInstantStunBuff::OnRemove() {
    // A refused stun started nothing, so running the stun's removal here would undo the one that
    // was already in progress.
    if (!bExitEarly) StunProperties->OnRemoveStun(this);
}

UGameStunBuffNative::UGameStunBuffNative(UGameCountDamageInterface* DamageLimit, UGameStunInterface* Properties,
                                         UGameTimerInterface* Timer)
    : TimeStunned(OrDefault(Timer, 5.0f, uint8_t(1))),
      WhileStunnedDamageLimit(OrDefault(DamageLimit, int32_t(100), int32_t(0), uint8_t(0))),
      StunProperties(Properties != nullptr ? Properties : new UGameStunInterface()) {
    BuffType = PLAYERBUFF_STUN_NATIVE;
}

// Unlike the instant stun there is no test of bStunned, so adding this buff sets the stun time
// afresh even on a stunned wrestler.
void UGameStunBuffNative::OnAdd() { StartStun(this, TimeStunned.get(), StunProperties.get()); }
void UGameStunBuffNative::Tick(float fDeltaTime) { TimeStunned->TickTimer(fDeltaTime, this); }
void UGameStunBuffNative::RecieveEvent(EBuffEventType Event, void* Data) {
    WhileStunnedDamageLimit->RecieveOnHitEvent(Event, Data, this);
    // The damage limit sees the event first. A finisher victim's stun then ends with the
    // animation, whatever time is left on the timer.
    if (Event == BuffEvent_ANIM_FINISHED_SENT && pPawn->AmIFinisherVictim()) bDeleteMe = 1;
}
void UGameStunBuffNative::OnRemove() { StunProperties->OnRemoveStun(this); }

// The damage count.

UGameCountDamageOverTimeBuff::UGameCountDamageOverTimeBuff(UGameKillOnStateChangeInterface* KOSC,
                                                           UGameSendTriggerInterface* SendTrigger,
                                                           UGameTimerInterface* Timer,
                                                           UGameCountDamageInterface* Count, float ExtraTime,
                                                           float Reset)
    : ExtraTimePerHit(ExtraTime), ResetTime(Reset),
      kosc(KOSC != nullptr ? KOSC : new UGameKillOnStateChangeInterface()),
      GameSendTrigger(OrDefault(SendTrigger, FName_DamageCapReached)),
      GameTimer(OrDefault(Timer, 5.0f, uint8_t(1))),
      DamageCount(OrDefault(Count, int32_t(100), int32_t(0), uint8_t(0))) {
    BuffType = PLAYERBUFF_COUNT_DAMAGE;
}

// Returns to the idle state: CurrentState 0 stops the timer in Tick until the next hit. The buff
// itself stays on the wrestler, so it can count again.
void UGameCountDamageOverTimeBuff::Reset() {
    GameTimer->fTime = ResetTime;
    DamageCount->CurrentAccumulatedDamage = 0;
    CurrentState = 0;
}

void UGameCountDamageOverTimeBuff::Tick(float fDeltaTime) {
    // An expired window is cleared before the timer is ticked, so the damage gathered in it does
    // not carry over into the next one.
    if (GameTimer->fTime <= 0.0f) Reset();
    if (CurrentState == 1) GameTimer->TickTimer(fDeltaTime, this);
    kosc->TickKillOnStateChange(fDeltaTime, this);
}

void UGameCountDamageOverTimeBuff::RecieveEvent(EBuffEventType Event, void* Data) {
    if (Event == BuffEvent_TOOK_HIT) {
        // Each hit lengthens the window as well as adding damage. With fTime at 5 and
        // ExtraTimePerHit at 2, a hit leaves 7 seconds.
        GameTimer->fTime += ExtraTimePerHit;
        DamageCount->RecieveOnHitEvent(Event, Data, this);
        if (CurrentState == 0) CurrentState = 1;
    }
    // The test runs for every event, not just for hits. Reset puts the sum back to 0, so with a
    // positive DamageToCount one filled count sends one trigger. With a limit of 100, a sum of 99
    // waits and a sum of 100 fires.
    if (DamageCount->DamageToCount <= DamageCount->CurrentAccumulatedDamage) {
        GameSendTrigger->SendTrigger(this);
        Reset();
    }
}

// Damage over time.

UGameDamageOverTimeBuff::UGameDamageOverTimeBuff(UGameTimerInterface* Timer, UGameDamageOverTimeInterface* DOT,
                                                 UGameKillOnStateChangeInterface* KOSC,
                                                 UGameKillOnHitTakenInterface* KOHT)
    : GameTimer(Timer), GameDOT(DOT), GameKOSC(KOSC), GameKOHT(KOHT) {
    BuffType = PLAYERBUFF_DAMAGE_OVER_TIME;
}

// The timer, the damage behaviour and the hit behaviour are used without a null test and get no
// default, so the constructor must be given real objects for them.
void UGameDamageOverTimeBuff::Tick(float fDeltaTime) {
    GameTimer->TickTimer(fDeltaTime, this);
    GameDOT->TickDamageOverTime(fDeltaTime, this);
}
void UGameDamageOverTimeBuff::RecieveEvent(EBuffEventType Event, void* Data) {
    GameKOHT->RecieveOnHitEvent(Event, Data, this);
}

// The impact window.

TArray<FName>* KOSCI_TArray_GameImpactBuff = nullptr;

void initKOSCI_TArrays() {
    // Each impact buff calls this from its constructor; the test makes the later calls free and
    // keeps the list pointer stable.
    if (KOSCI_TArray_GameImpactBuff != nullptr) return;
    // Made once at program start and kept for the program's life, outside any match's heap (never
    // freed, so nothing runs at exit after the heaps are gone).
    TArray<FName>* List = new TArray<FName>();
    // Placement new on a TArray appends an element to it, so the order of these two lines is the
    // order in the list.
    new (*List) FName(FName("Fin_Finisher_A"));
    new (*List) FName(FName("Fin_Finisher_A_ToOutside"));
    KOSCI_TArray_GameImpactBuff = List;
}

UGameImpactBuff::UGameImpactBuff()
    : GameTimer(new UGameTimerInterface(10.0f, 1)),
      GameImpact(new UGameImpactInterface()),
      GameWalkSpeed(new UGameWalkSpeedInterface()),
      KOSC(nullptr) {
    BuffType = PLAYERBUFF_IMPACT;
    GameWalkSpeed->fWalkSpeed = 4.5f;
    // The list must exist before the next line, which passes the pointer on by its current value.
    initKOSCI_TArrays();
    KOSC.reset(new UGameKillOnStateChangeInterface(KOSCI_TArray_GameImpactBuff));
}

void UGameImpactBuff::OnAdd() {
    GameImpact->InitImpact(this);
    GameWalkSpeed->InitWalkSpeed(this);
    // Replaces the time given in the constructor, so FinisherAvailableTime decides the length of
    // the window and can be changed until the buff is added.
    GameTimer->fTime = float(FinisherAvailableTime);
    pPawn->bImpactActive = 1;
}

void UGameImpactBuff::Tick(float fDeltaTime) {
    GameTimer->TickTimer(fDeltaTime, this);
    GameImpact->TickImpact(fDeltaTime, this);
    KOSC->TickKillOnStateChange(fDeltaTime, this);
    // The momentum holds for the first half of the window and drains in the second. With 30
    // seconds the divisor is 15: at 20 seconds left r is above 1 and nothing changes, at 7.5 left
    // r is 0.5 and the meter shows half of MaximumImpact. The halving is done on integers, so
    // FinisherAvailableTime must be at least 2 for a divisor above zero.
    const float r = GameTimer->fTime / float(FinisherAvailableTime / 2);
    if (r < 1.0f) pPawn->SetCurrentMomentum(MathTableIndex(float(pPawn->MaximumImpact) * r));
}

void UGameImpactBuff::OnRemove() {
    GameImpact->OnRemoveImpact(this);
    GameWalkSpeed->OnRemoveWalkSpeed(this);
    // Half momentum is set when the time ran out or bImpactActive was already cleared. A window
    // removed with time left and the flag still set keeps its current momentum. The flag is read
    // here, so it must be cleared afterwards.
    if (!pPawn->bImpactActive || GameTimer->fTime <= 0.0f) pPawn->SetCurrentMomentum(pPawn->MaximumImpact / 2);
    pPawn->bImpactActive = 0;
}

// The attack bonus, the taunt and the reaction counter.

UGameAttackBonusBuff::UGameAttackBonusBuff(UGameImpactMultiplierInterface* Impact,
                                           UGameDamageMultiplierInterface* Damage, UGameTimerInterface* Timer,
                                           UGameShowIconInterface* Icon, int32_t stackable)
    : DamageMultiplier(OrDefault(Damage, 1.5f, 1.5f)),
      ImpactMultiplier(OrDefault(Impact, 2.0f)),
      GameTimer(OrDefault(Timer, 5.0f, uint8_t(1))),
      ShowIcon(OrDefault(Icon, int32_t(0))) {
    BuffType = PLAYERBUFF_ATTACK_BONUS;
    bStackable = stackable;
}

void UGameAttackBonusBuff::OnAdd() {
    DamageMultiplier->InitDamageMultiplier(this);
    ImpactMultiplier->InitImpactMultiplier(this);
}
void UGameAttackBonusBuff::Tick(float fDeltaTime) { GameTimer->TickTimer(fDeltaTime, this); }
void UGameAttackBonusBuff::RecieveEvent(EBuffEventType Event, void* Data) {
    // Data is cast without a check, so whoever sends BuffEvent_HIT_SUCCEEDED must pass an
    // AGamePawn pointer or null.
    if (Event == BuffEvent_HIT_SUCCEEDED) ShowIcon->ShowIcon(this, static_cast<AGamePawn*>(Data));
}
void UGameAttackBonusBuff::OnRemove() {
    DamageMultiplier->OnRemoveDamageMultiplier(this);
    ImpactMultiplier->OnRemoveImpactMultiplier(this);
}

// A default bonus is built with stackable 1, while a given one keeps its own setting. The bonus
// sits idle inside the taunt: its multipliers start in its OnAdd, which is not called from here.
UGameTauntBuff::UGameTauntBuff(UGameAttackBonusBuff* InBonus, UGameDamageOverTimeInterface* InRegen)
    : Bonus(InBonus != nullptr ? InBonus : new UGameAttackBonusBuff(nullptr, nullptr, nullptr, nullptr, 1)),
      Regen(OrDefault(InRegen, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.3f, int32_t(1))) {
    BuffType = PLAYERBUFF_TAUNT;
    Bonus->parent = this;
    Bonus->InitializedFromName = FName("UGameTauntBuff");
}

void UGameTauntBuff::Tick(float fDeltaTime) { Regen->TickDamageOverTime(fDeltaTime, this); }

void UGameTauntBuff::RecieveEvent(EBuffEventType Event, void*) {
    if (Event == BuffEvent_TOOK_HIT) {
        bDeleteMe = 1;
        // Dropping the bonus at once means that an animation-finished event arriving before the
        // taunt is deleted finds null and grants nothing.
        Bonus.reset();
    } else if (pPawn != nullptr && Bonus != nullptr && Event == BuffEvent_ANIM_FINISHED_SENT) {
        // The wrestler owns the bonus from here.
        UGameAttackBonusBuff* Handed = Bonus.release();
        // The release above has emptied Bonus, so a second animation-finished event cannot grant
        // it twice, and deleting the taunt does not delete the buff the wrestler now holds.
        BonusAppliedToPawn = 1;
        bDeleteMe = 1;
        pPawn->AddBuff(Handed);
    }
}

UGameReactionCounterBuff::UGameReactionCounterBuff(UGameTimerInterface* Timer, UGameKillOnHitTakenInterface* KOHT,
                                                   UGameKillOnStateChangeInterface* KOSC, int32_t iButton,
                                                   float Width, float Length, float Height, float Rotation,
                                                   float OffsetX, float OffsetY, float OffsetZ)
    : GameKOHT(KOHT), GameKOSC(KOSC), GameTimer(Timer), Button(iButton), mWidth(Width), mLength(Length),
      mHeight(Height), mRotation(Rotation), mOffsetX(OffsetX), mOffsetY(OffsetY), mOffsetZ(OffsetZ) {
    BuffType = PLAYERBUFF_REACTION_COUNTER;
}

void UGameReactionCounterBuff::Tick(float fDeltaTime) {
    GameTimer->TickTimer(fDeltaTime, this);
    GameKOSC->TickKillOnStateChange(fDeltaTime, this);
}

void UGameReactionCounterBuff::RecieveEvent(EBuffEventType Event, void* Data) {
    // The hit behaviour sees every event first, including the button and volume events handled
    // below.
    GameKOHT->RecieveOnHitEvent(Event, Data, this);
    if (Event == BuffEvent_BUTTON_PRESS) {
        // A wrestler without an input handler cannot open the volume. A later press simply sets
        // the same size and offsets again.
        if (pPawn->InputHandler != nullptr && pPawn->InputHandler->Signal(Button)) {
            pPawn->SetCounterCollisionVolume(1);
            pPawn->CounterVolumeSize = FVector(mWidth, mLength, mHeight);
            pPawn->CounterVolumeRotationOffset = mRotation;
            pPawn->CounterVolumeLocationOffset = FVector(mOffsetX, mOffsetY, mOffsetZ);
        }
    } else if (Event == BuffEvent_COUNTER_VOLUME_HIT) {
        bDeleteMe = 1;
    }
}

// Closes the volume however the window ended; this also runs when the button was never pressed.
void UGameReactionCounterBuff::OnRemove() { pPawn->SetCounterCollisionVolume(0); }

// The tag-team buffs.

UGameTagTeamInRingBuff::UGameTagTeamInRingBuff(UGameTimerInterface* Timer, int32_t CoolTime)
    : GameTimer(OrDefault(Timer, 5.0f, uint8_t(1))), coolDownTime(float(CoolTime)) {
    BuffType = PLAYERBUFF_TAG_TEAM_IN_RING;
}

void UGameTagTeamInRingBuff::Tick(float fDeltaTime) { GameTimer->TickTimer(fDeltaTime, this); }
void UGameTagTeamInRingBuff::OnRemove() {
    // The cool-down starts when the stay ends, for whatever reason the buff is removed.
    pPawn->SetTagTeamBuffTimerDone();
    pPawn->TagTeamCoolDownTimer = coolDownTime;
}

UGameTagTeamRegenBuff::UGameTagTeamRegenBuff(UGameTimerInterface* Timer, UGameDamageOverTimeInterface* InRegen,
                                             UGameKillOnStateChangeInterface* KOSC)
    : Regen(OrDefault(InRegen, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 1.0f, int32_t(1))),
      GameKOSC(KOSC != nullptr ? KOSC : new UGameKillOnStateChangeInterface()),
      GameTimer(OrDefault(Timer, 20.0f, uint8_t(1))) {
    BuffType = PLAYERBUFF_TAG_TEAM_REGEN;
}

void UGameTagTeamRegenBuff::Tick(float fDeltaTime) {
    Regen->TickDamageOverTime(fDeltaTime, this);
    GameKOSC->TickKillOnStateChange(fDeltaTime, this);
    GameTimer->TickTimer(fDeltaTime, this);
}

// The count buff copies its default trigger name while it is being constructed, so this must run
// before the first one is built. The Irish-whip timer reads its name at removal.
void PlayerBuffKindsStaticInit() {
    FName_IrishWhipTimeOut = FName("IrishWhipTimeOut");
    FName_DamageCapReached = FName("DamageCapReached");
}

// The behaviour objects player buffs are assembled from: a timer, kill rules, a damage counter, a
// damage-over-time pulse, trigger senders, an icon, sounds, the impact hooks, a walk-speed override,
// multipliers and the stun flag. Each works on the calling buff's wrestler (Parent->pPawn); the owning
// buff frees them. Behaviours have no base class; the virtual ones keep their operations virtual.
#pragma once

#include <cstdint>

#include "game/BuffManager/BuffTypes.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnFString.h"

class AGamePawn;

// A countdown; with the kill flag the buff is finished when it reaches 0.
class UGameTimerInterface {
public:
    UGameTimerInterface() : fTime(5.0f), bKillOnTimeExpired(1) {}
    UGameTimerInterface(float Time, uint8_t KillOnTimeExpired) : fTime(Time), bKillOnTimeExpired(KillOnTimeExpired) {}
    virtual ~UGameTimerInterface() {}
    virtual void TickTimer(float fDeltaTime, UGamePlayerBuff* Parent);

    float fTime;
    uint8_t bKillOnTimeExpired;
};

// Finishes the buff while the wrestler's current animation state is one of the listed names.
class UGameKillOnStateChangeInterface {
public:
    UGameKillOnStateChangeInterface() : StateNames(nullptr) {}
    explicit UGameKillOnStateChangeInterface(TArray<FName>* Names) : StateNames(Names) {}
    virtual ~UGameKillOnStateChangeInterface() {}
    virtual void TickKillOnStateChange(float fDeltaTime, UGamePlayerBuff* Parent);

    TArray<FName>* StateNames;  // not owned; null never finishes the buff
};

// Finishes the buff on one event (by default a hit taken).
class UGameKillOnHitTakenInterface {
public:
    UGameKillOnHitTakenInterface() : eEventType(BuffEvent_TOOK_HIT) {}
    explicit UGameKillOnHitTakenInterface(uint8_t EventType) : eEventType(EventType) {}
    virtual ~UGameKillOnHitTakenInterface() {}
    virtual void RecieveOnHitEvent(EBuffEventType Event, void* Data, UGamePlayerBuff* Parent);

    uint8_t eEventType;
};

// Adds up the body damage of the hits the wrestler takes; the owner compares and clears it.
class UGameCountDamageInterface {
public:
    UGameCountDamageInterface(int32_t ToCount, int32_t Accumulated, uint8_t EventType)
        : DamageToCount(ToCount), CurrentAccumulatedDamage(Accumulated), eEventType(EventType) {}
    virtual ~UGameCountDamageInterface() {}
    virtual void RecieveOnHitEvent(EBuffEventType Event, void* Data, UGamePlayerBuff* Parent);

    int32_t DamageToCount;
    int32_t CurrentAccumulatedDamage;
    uint8_t eEventType;
};

// A pulse of damage (or, with negative amounts, healing) every fTimeToDamage seconds.
class UGameDamageOverTimeInterface {
public:
    UGameDamageOverTimeInterface(float Head, float Body, float Arms, float Legs, float Stun, float TimeToDamage,
                                 int32_t UsePercent)
        : fTimeToDamage(TimeToDamage), fCurrentTime(0.0f), fHeadDamage(Head), fBodyDamage(Body), fArmsDamage(Arms),
          fLegsDamage(Legs), fStunDamage(Stun), bUsePercent(UsePercent) {}
    virtual ~UGameDamageOverTimeInterface() {}
    virtual void TickDamageOverTime(float fDeltaTime, UGamePlayerBuff* Parent);

    float fTimeToDamage, fCurrentTime, fHeadDamage, fBodyDamage, fArmsDamage, fLegsDamage, fStunDamage;
    int32_t bUsePercent;
};

// Offers trigger names to animation state machines (the wrestler's own, its target's, its master's,
// its slaves').
class UGameSendTriggerInterface {
public:
    explicit UGameSendTriggerInterface(FName Trigger) : triggerName(Trigger) {}
    virtual ~UGameSendTriggerInterface() {}
    virtual void SendTrigger(UGamePlayerBuff* Parent);
    virtual void SendTriggerToSelf(UGamePlayerBuff* Parent, FName Trigger);
    virtual void SendTriggerToTarget(UGamePlayerBuff* Parent, FName Trigger);
    virtual void SendTriggerToMaster(UGamePlayerBuff* Parent, FName Trigger);
    virtual void SendTriggerToSlave(UGamePlayerBuff* Parent, FName Trigger);

    FName triggerName;
};

// Asks the icon manager for an icon over a wrestler.
class UGameShowIconInterface {
public:
    explicit UGameShowIconInterface(int32_t Icon) : nIcon(Icon) {}
    void ShowIcon(UGamePlayerBuff* Parent, AGamePawn* PawnForIcon);

    int32_t nIcon;
};

// A sound event by path: the sound group found for the upper-cased path is played, if any.
class UGameFModEventInterface {
public:
    explicit UGameFModEventInterface(const FString& Path);
    virtual ~UGameFModEventInterface() {}
    virtual void PlaySound(UGamePlayerBuff* Parent);

    FString Sound;
    int32_t SoundGroup, SoundSfxDirect, GroupType;
};

class UGameFModStingerEventInterface {
public:
    explicit UGameFModStingerEventInterface(const FString& Path);
    void PlaySound(UGamePlayerBuff* Parent);

    FString Sound;
    int32_t SoundGroup, SoundSfxDirect, GroupType;
};

class UGameFModCommentaryEventInterface {
public:
    explicit UGameFModCommentaryEventInterface(int32_t InCommentary) : Commentary(InCommentary) {}
    void PlaySound(UGamePlayerBuff*) {}  // commentary is not played from a buff's cue

    int32_t Commentary;
    FName CommentaryName = FName_NONE;
};

class UGameSoundCueInterface {
public:
    virtual ~UGameSoundCueInterface() {}
    virtual void PlaySound(UGamePlayerBuff*) {}  // no buff holds a sound cue
};

// The impact window's hooks: only the removal acts (momentum to 0).
class UGameImpactInterface {
public:
    virtual ~UGameImpactInterface() {}
    virtual void InitImpact(UGamePlayerBuff* Parent);
    virtual void TickImpact(float, UGamePlayerBuff*) {}
    virtual void OnRemoveImpact(UGamePlayerBuff* Parent);
};

// Sets the wrestler's walk speed and restores the saved one at removal.
class UGameWalkSpeedInterface {
public:
    virtual ~UGameWalkSpeedInterface() {}
    virtual void InitWalkSpeed(UGamePlayerBuff* Parent);
    virtual void OnRemoveWalkSpeed(UGamePlayerBuff* Parent);

    float fWalkSpeed = 0.0f;
    float fOldWalkSpeed = 0.0f;
};

// Multiplies the wrestler's damage and stun multipliers; removal divides them back out.
class UGameDamageMultiplierInterface {
public:
    UGameDamageMultiplierInterface(float Damage, float Stun) : DamageMultiplier(Damage), StunMultiplier(Stun) {}
    void InitDamageMultiplier(UGamePlayerBuff* Parent);
    void OnRemoveDamageMultiplier(UGamePlayerBuff* Parent);

    float DamageMultiplier, StunMultiplier;
};

// Multiplies the wrestler's momentum multiplier; removal divides it back out.
class UGameImpactMultiplierInterface {
public:
    explicit UGameImpactMultiplierInterface(float Multiplier) : fImpactMultiplier(Multiplier) {}
    void InitImpactMultiplier(UGamePlayerBuff* Parent);
    void OnRemoveImpactMultiplier(UGamePlayerBuff* Parent);

    float fImpactMultiplier;
};

// Body damage to the wrestler on every hit it takes.
class UGameDamageOnHitInterface {
public:
    virtual ~UGameDamageOnHitInterface() {}
    virtual void RecieveOnHitEvent(EBuffEventType Event, void* Data, UGamePlayerBuff* Parent);

    float fDamageAmount = 0.0f;
};

// The stun flag and the stun's length per band of body health (seconds).
class UGameStunInterface {
public:
    UGameStunInterface() : UGameStunInterface(9, 10, 11, 12, 13) {}
    UGameStunInterface(int32_t Healthiest, int32_t Healthy, int32_t Slightly, int32_t Severely, int32_t Critically)
        : HealthiestStunTime(Healthiest), HealthyStunTime(Healthy), SlightlyInjuredStunTime(Slightly),
          SeverelyInjuredStunTime(Severely), CriticallyInjuredStunTime(Critically) {}
    virtual ~UGameStunInterface() {}
    virtual void InitStun(UGamePlayerBuff* Parent);
    virtual void OnRemoveStun(UGamePlayerBuff* Parent);
    // The time of the band (0 healthiest .. 4 critically injured), in seconds.
    float TimeForBand(uint8_t Band) const;

    int32_t HealthiestStunTime, HealthyStunTime, SlightlyInjuredStunTime, SeverelyInjuredStunTime,
        CriticallyInjuredStunTime;
};

// The player buff kinds other than the older mini-games: the Irish-whip window, the stuns, the damage
// count, damage over time, the impact window, the attack bonus, the taunt, the reaction counter and
// the two tag-team buffs. Each holds its behaviours in std::unique_ptr, so they go with the buff; a
// null constructor argument gets the kind's default behaviour (the instant stun and the reaction
// counter store what they are given).
#pragma once

#include <cstdint>
#include <memory>

#include "game/BuffManager/GameBuffsBehaviours.h"
#include "game/BuffManager/GameBuffsPlayer.h"

// 334: the window after an Irish whip; "IrishWhipTimeOut" goes to the wrestler's machine at removal.
class UGameIrishWhipTimer : public UGamePlayerBuff {
public:
    UGameIrishWhipTimer(UGameTimerInterface* Timer, UGameKillOnHitTakenInterface* KOHT,
                        UGameSendTriggerInterface* SendTrigger);
    void Tick(float fDeltaTime);
    void OnAdd();
    void RecieveEvent(uint8_t Event, void* Data);
    void OnRemove();

    std::unique_ptr<UGameTimerInterface> GameTimer;
    std::unique_ptr<UGameKillOnHitTakenInterface> GameKOHT;
    std::unique_ptr<UGameSendTriggerInterface> GameSendTrigger;
};

// 337: a stun from a script, its length by the body health band.
class UGameInstantStunBuff : public UGamePlayerBuff {
public:
    UGameInstantStunBuff(UGameTimerInterface* Timer, UGameCountDamageInterface* DamageLimit,
                         UGameStunInterface* Properties);
    void Tick(float fDeltaTime);
    void OnAdd();
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    uint8_t bExitEarly = 0;
    std::unique_ptr<UGameTimerInterface> TimeStunned;
    std::unique_ptr<UGameCountDamageInterface> WhileStunnedDamageLimit;
    std::unique_ptr<UGameStunInterface> StunProperties;
};

// 345: the stun a wrestler starts itself at its stun limit; a finisher ends it early.
class UGameStunBuffNative : public UGamePlayerBuff {
public:
    UGameStunBuffNative(UGameCountDamageInterface* DamageLimit = nullptr, UGameStunInterface* Properties = nullptr,
                        UGameTimerInterface* Timer = nullptr);
    void Tick(float fDeltaTime);
    void OnAdd();
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    std::unique_ptr<UGameTimerInterface> TimeStunned;
    std::unique_ptr<UGameCountDamageInterface> WhileStunnedDamageLimit;
    std::unique_ptr<UGameStunInterface> StunProperties;
};

// 338: counts body damage in a window opened by the first hit; at the limit it fires a trigger.
class UGameCountDamageOverTimeBuff : public UGamePlayerBuff {
public:
    UGameCountDamageOverTimeBuff(UGameKillOnStateChangeInterface* KOSC, UGameSendTriggerInterface* SendTrigger,
                                 UGameTimerInterface* Timer, UGameCountDamageInterface* Count, float ExtraTime,
                                 float Reset);
    void Tick(float fDeltaTime);
    void OnAdd() {}  // the count opens on the first hit
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove() {}  // nothing to undo
    void Reset();

    float ExtraTimePerHit;
    float ResetTime;
    uint8_t CurrentState = 0;
    std::unique_ptr<UGameKillOnStateChangeInterface> kosc;
    std::unique_ptr<UGameSendTriggerInterface> GameSendTrigger;
    std::unique_ptr<UGameTimerInterface> GameTimer;
    std::unique_ptr<UGameCountDamageInterface> DamageCount;
};

// 347: a timed damage pulse ended by a hit (nothing builds one).
class UGameDamageOverTimeBuff : public UGamePlayerBuff {
public:
    UGameDamageOverTimeBuff(UGameTimerInterface* Timer, UGameDamageOverTimeInterface* DOT,
                            UGameKillOnStateChangeInterface* KOSC, UGameKillOnHitTakenInterface* KOHT);
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);

    std::unique_ptr<UGameTimerInterface> GameTimer;
    std::unique_ptr<UGameDamageOverTimeInterface> GameDOT;
    std::unique_ptr<UGameKillOnStateChangeInterface> GameKOSC;
    std::unique_ptr<UGameKillOnHitTakenInterface> GameKOHT;
};

// 336: the finisher window at a full momentum meter.
class UGameImpactBuff : public UGamePlayerBuff {
public:
    UGameImpactBuff();
    void Tick(float fDeltaTime);
    void OnAdd();
    void OnRemove();

    int32_t FinisherAvailableTime = 30;
    std::unique_ptr<UGameTimerInterface> GameTimer;
    std::unique_ptr<UGameImpactInterface> GameImpact;
    std::unique_ptr<UGameWalkSpeedInterface> GameWalkSpeed;
    std::unique_ptr<UGameKillOnStateChangeInterface> KOSC;
};

// The finisher states that end an impact window: "Fin_Finisher_A", "Fin_Finisher_A_ToOutside", then
// the created players' finisher states. Built once at start-up, shared by every impact buff.
extern TArray<FName>* KOSCI_TArray_GameImpactBuff;
void initKOSCI_TArrays();

class UGameTauntBuff;

// 342: more damage, stun and momentum for a while; each landed hit asks for an icon.
class UGameAttackBonusBuff : public UGamePlayerBuff {
public:
    UGameAttackBonusBuff(UGameImpactMultiplierInterface* Impact, UGameDamageMultiplierInterface* Damage,
                         UGameTimerInterface* Timer, UGameShowIconInterface* Icon, int32_t stackable);
    void Tick(float fDeltaTime);
    void OnAdd();
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    UGameTauntBuff* parent = nullptr;
    std::unique_ptr<UGameDamageMultiplierInterface> DamageMultiplier;
    std::unique_ptr<UGameImpactMultiplierInterface> ImpactMultiplier;
    std::unique_ptr<UGameTimerInterface> GameTimer;
    std::unique_ptr<UGameShowIconInterface> ShowIcon;
};

// 341: regenerates while the wrestler taunts; a hit spoils it, the taunt's end grants the bonus.
class UGameTauntBuff : public UGamePlayerBuff {
public:
    UGameTauntBuff(UGameAttackBonusBuff* InBonus, UGameDamageOverTimeInterface* InRegen);
    void Tick(float fDeltaTime);
    void OnAdd() {}  // the regeneration runs from the first tick
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove() {}  // the bonus is handed over in RecieveEvent

    std::unique_ptr<UGameAttackBonusBuff> Bonus;  // released to the wrestler when the taunt ends
    uint8_t BonusAppliedToPawn = 0;
    std::unique_ptr<UGameDamageOverTimeInterface> Regen;
};

// 339: a counter window; the button opens the counter volume, a hit on it ends the window.
class UGameReactionCounterBuff : public UGamePlayerBuff {
public:
    UGameReactionCounterBuff(UGameTimerInterface* Timer, UGameKillOnHitTakenInterface* KOHT,
                             UGameKillOnStateChangeInterface* KOSC, int32_t iButton, float Width, float Length,
                             float Height, float Rotation, float OffsetX, float OffsetY, float OffsetZ);
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    std::unique_ptr<UGameKillOnHitTakenInterface> GameKOHT;
    std::unique_ptr<UGameKillOnStateChangeInterface> GameKOSC;
    std::unique_ptr<UGameTimerInterface> GameTimer;
    int32_t Button;
    float mWidth, mLength, mHeight, mRotation, mOffsetX, mOffsetY, mOffsetZ;
};

// 343: the time a tag-team wrestler may stay in the ring.
class UGameTagTeamInRingBuff : public UGamePlayerBuff {
public:
    UGameTagTeamInRingBuff(UGameTimerInterface* Timer, int32_t CoolTime);
    void Tick(float fDeltaTime);
    void OnAdd() {}  // only the timer matters
    void RecieveEvent(EBuffEventType, void*) {}  // no event ends the stay early
    void OnRemove();

    std::unique_ptr<UGameTimerInterface> GameTimer;
    float coolDownTime;
};

// 346: regeneration for a while.
class UGameTagTeamRegenBuff : public UGamePlayerBuff {
public:
    UGameTagTeamRegenBuff(UGameTimerInterface* Timer, UGameDamageOverTimeInterface* InRegen,
                          UGameKillOnStateChangeInterface* KOSC);
    void Tick(float fDeltaTime);
    void OnAdd() {}  // the regeneration runs from the first tick
    void OnRemove() {}  // healing given stays given

    std::unique_ptr<UGameDamageOverTimeInterface> Regen;
    std::unique_ptr<UGameKillOnStateChangeInterface> GameKOSC;
    std::unique_ptr<UGameTimerInterface> GameTimer;
};

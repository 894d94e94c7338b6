// The wrestler's own buffs (player buffs): small heap objects in a wrestler's CurrentBuffs list, one
// class per kind. A kind's four operations are plain member functions; the wrestler reaches them
// through the dispatch below, a switch on the kind code.
#pragma once

#include <cstdint>

#include "game/BuffManager/BuffTypes.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;
class FString;

// The kind codes.
constexpr int32_t PLAYERBUFF_SUBMISSION_MINIGAME = 333;  // UGameSubmissionMiniGameBuff
constexpr int32_t PLAYERBUFF_IRISH_WHIP_TIMER = 334;     // UGameIrishWhipTimer
constexpr int32_t PLAYERBUFF_PIN_MINIGAME = 335;         // UGamePinMiniGameBuff
constexpr int32_t PLAYERBUFF_IMPACT = 336;               // UGameImpactBuff
constexpr int32_t PLAYERBUFF_INSTANT_STUN = 337;         // UGameInstantStunBuff
constexpr int32_t PLAYERBUFF_COUNT_DAMAGE = 338;         // UGameCountDamageOverTimeBuff
constexpr int32_t PLAYERBUFF_REACTION_COUNTER = 339;     // UGameReactionCounterBuff
constexpr int32_t PLAYERBUFF_CROSSWIRE_MINIGAME = 340;   // UGameCrosswireMiniGameBuff
constexpr int32_t PLAYERBUFF_TAUNT = 341;                // UGameTauntBuff
constexpr int32_t PLAYERBUFF_ATTACK_BONUS = 342;         // UGameAttackBonusBuff
constexpr int32_t PLAYERBUFF_TAG_TEAM_IN_RING = 343;     // UGameTagTeamInRingBuff
constexpr int32_t PLAYERBUFF_STUN_MINIGAME = 344;        // UGameStunMiniGameBuff
constexpr int32_t PLAYERBUFF_STUN_NATIVE = 345;          // UGameStunBuffNative
constexpr int32_t PLAYERBUFF_TAG_TEAM_REGEN = 346;       // UGameTagTeamRegenBuff
constexpr int32_t PLAYERBUFF_DAMAGE_OVER_TIME = 347;     // UGameDamageOverTimeBuff

// The base of every kind. The wrestler owns a buff from the moment AddBuff accepts it and deletes it
// through the virtual destructor.
class UGamePlayerBuff {
public:
    UGamePlayerBuff() {}
    virtual ~UGamePlayerBuff() {}
    UGamePlayerBuff(const UGamePlayerBuff&) = delete;
    UGamePlayerBuff& operator=(const UGamePlayerBuff&) = delete;
    // No kind acts on it.
    virtual void GameBuffSendAnimScriptEvent(AGamePawn*, const FString&) {}

    AGamePawn* pPawn = nullptr;            // set by AddBuff before OnAdd
    int32_t bDeleteMe = 0;                 // finished: no more events, removed by the next pass
    int32_t BuffType = -1;                 // the kind code, written by the kind's constructor
    int32_t bStackable = 0;                // 0: refused while a buff of the same name is held
    FName InitializedFromName = FName_NONE;
};

// The kind's operations by BuffType. A code outside 333..347 is fatal ("false", "Unknown Buff").
// Kinds without an operation run nothing there (OnAdd: 339, 347; RecieveEvent: 336, 346; OnRemove: 347).
void PlayerBuffOnAdd(UGamePlayerBuff* Buff);
void PlayerBuffTick(UGamePlayerBuff* Buff, float fDeltaTime);
void PlayerBuffRecieveEvent(UGamePlayerBuff* Buff, EBuffEventType Event, void* Data);
void PlayerBuffOnRemove(UGamePlayerBuff* Buff);
// The kind's name for traces ("UGameImpactBuff"); "Unknown" outside the table.
const char* PlayerBuffKindName(int32_t BuffType);

// A stun starts: the wrestler's stun time and his panel's stun timer (which the stick-only shake game
// drains) become its length in seconds.
void StartPlayerStunTime(AGamePawn* Pawn, float Seconds);

// Names shared by the kinds, made at start-up with the other names.
extern FName FName_TimerOverTrigger;  // "TimerOverTrigger"
extern FName FNAME_XUNHOOK;           // "XRope_UnHookingX_Cycle"
extern FName FNAME_XUNHOOK_ALT;       // "XRope_UnHookingX_Alternate_Cycle"

// The module's match hooks: called while a match loads and at its teardown; they keep no state.
void GameBuffsStartup();
void GameBuffsShutdown();

// Makes the shared names and the impact window's finisher-state list; once, at program start.
void PlayerBuffsStaticInit();

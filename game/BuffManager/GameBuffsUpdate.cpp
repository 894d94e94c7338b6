// The player buffs' dispatch by kind code, the shared names, and the module's match hooks.
#include "engine/NGC/NGC_Debug.h"
#include "game/BuffManager/GameBuffsKinds.h"
#include "game/BuffManager/GameBuffsMiniGames.h"
#include "game/BuffManager/GameBuffsPlayer.h"

// Turns the code in BuffType into a call on the matching class, because the kinds' operations are
// not virtual. A buff passes through here in a fixed order: PlayerBuffOnAdd from AddBuff,
// PlayerBuffTick once a frame and PlayerBuffRecieveEvent as events come in, then
// PlayerBuffOnRemove once bDeleteMe is set, just before the delete. Nothing is stored between
// calls except the shared names, which PlayerBuffsStaticInit fills.
FName FName_TimerOverTrigger, FNAME_XUNHOOK, FNAME_XUNHOOK_ALT;

void PlayerBuffKindsStaticInit();

// The shared names get their text here and not in their definitions, so code that compares against
// them must run after this call.
void PlayerBuffsStaticInit() {
    FName_TimerOverTrigger = FName("TimerOverTrigger");
    FNAME_XUNHOOK = FName("XRope_UnHookingX_Cycle");
    FNAME_XUNHOOK_ALT = FName("XRope_UnHookingX_Alternate_Cycle");
    PlayerBuffKindsStaticInit();
    PlayerBuffMiniGamesStaticInit();
    initKOSCI_TArrays();
}

// The module keeps no state and runs no task, so a match's start-up and teardown have nothing to do.
void GameBuffsStartup() {}
void GameBuffsShutdown() {}

namespace {

// Being noreturn, it lets the default cases end without a return value. The line passed in tells
// which of the dispatches met the bad code.
[[noreturn]] void UnknownBuff(int Line) { QorAssertFail("false", "GameBuffs", Line, "Unknown Buff"); }

}  // namespace

// Each dispatch names every kind, so a kind added to the table and not to a switch is caught here.
#define PLAYER_BUFF_KINDS(X)                                         \
    X(PLAYERBUFF_SUBMISSION_MINIGAME, UGameSubmissionMiniGameBuff)   \
    X(PLAYERBUFF_IRISH_WHIP_TIMER, UGameIrishWhipTimer)              \
    X(PLAYERBUFF_PIN_MINIGAME, UGamePinMiniGameBuff)                 \
    X(PLAYERBUFF_IMPACT, UGameImpactBuff)                            \
    X(PLAYERBUFF_INSTANT_STUN, UGameInstantStunBuff)                 \
    X(PLAYERBUFF_COUNT_DAMAGE, UGameCountDamageOverTimeBuff)         \
    X(PLAYERBUFF_REACTION_COUNTER, UGameReactionCounterBuff)         \
    X(PLAYERBUFF_CROSSWIRE_MINIGAME, UGameCrosswireMiniGameBuff)     \
    X(PLAYERBUFF_TAUNT, UGameTauntBuff)                              \
    X(PLAYERBUFF_ATTACK_BONUS, UGameAttackBonusBuff)                 \
    X(PLAYERBUFF_TAG_TEAM_IN_RING, UGameTagTeamInRingBuff)           \
    X(PLAYERBUFF_STUN_MINIGAME, UGameStunMiniGameBuff)               \
    X(PLAYERBUFF_STUN_NATIVE, UGameStunBuffNative)                   \
    X(PLAYERBUFF_TAG_TEAM_REGEN, UGameTagTeamRegenBuff)              \
    X(PLAYERBUFF_DAMAGE_OVER_TIME, UGameDamageOverTimeBuff)

// The static_cast checks nothing, so BuffType must match the object's real class. AddBuff has set
// pPawn by now but lists the buff only afterwards, so an OnAdd that searches CurrentBuffs does not
// find its own buff.
void PlayerBuffOnAdd(UGamePlayerBuff* Buff) {
    switch (Buff->BuffType) {
        // Kinds with nothing to run still need a case, or they would reach the fatal default.
        case PLAYERBUFF_REACTION_COUNTER:
        case PLAYERBUFF_DAMAGE_OVER_TIME: return;
#define ON_ADD(Code, Class) \
    case Code: static_cast<Class*>(Buff)->OnAdd(); return;
            // Written out because PLAYER_BUFF_KINDS would repeat the two cases above, and
            // duplicate case labels do not compile.
            ON_ADD(PLAYERBUFF_SUBMISSION_MINIGAME, UGameSubmissionMiniGameBuff)
            ON_ADD(PLAYERBUFF_IRISH_WHIP_TIMER, UGameIrishWhipTimer)
            ON_ADD(PLAYERBUFF_PIN_MINIGAME, UGamePinMiniGameBuff)
            ON_ADD(PLAYERBUFF_IMPACT, UGameImpactBuff)
            ON_ADD(PLAYERBUFF_INSTANT_STUN, UGameInstantStunBuff)
            ON_ADD(PLAYERBUFF_COUNT_DAMAGE, UGameCountDamageOverTimeBuff)
            ON_ADD(PLAYERBUFF_CROSSWIRE_MINIGAME, UGameCrosswireMiniGameBuff)
            ON_ADD(PLAYERBUFF_TAUNT, UGameTauntBuff)
            ON_ADD(PLAYERBUFF_ATTACK_BONUS, UGameAttackBonusBuff)
            ON_ADD(PLAYERBUFF_TAG_TEAM_IN_RING, UGameTagTeamInRingBuff)
            ON_ADD(PLAYERBUFF_STUN_MINIGAME, UGameStunMiniGameBuff)
            ON_ADD(PLAYERBUFF_STUN_NATIVE, UGameStunBuffNative)
            ON_ADD(PLAYERBUFF_TAG_TEAM_REGEN, UGameTagTeamRegenBuff)
#undef ON_ADD
        default: UnknownBuff(__LINE__);
    }
}

// Expands the whole table, so a class listed there must have a Tick taking a float. The wrestler's
// pass has moved beyond a buff once it has ticked: a bDeleteMe set during the tick of frame 10
// leads to removal in frame 11.
void PlayerBuffTick(UGamePlayerBuff* Buff, float fDeltaTime) {
    switch (Buff->BuffType) {
#define TICK(Code, Class) \
    case Code: static_cast<Class*>(Buff)->Tick(fDeltaTime); return;
        PLAYER_BUFF_KINDS(TICK)
#undef TICK
        default: UnknownBuff(__LINE__);
    }
}

// Called in list order for buffs not yet finished. The caller rereads the list's length at each
// step, so a buff added while an event is handled receives that same event too.
void PlayerBuffRecieveEvent(UGamePlayerBuff* Buff, EBuffEventType Event, void* Data) {
    switch (Buff->BuffType) {
        case PLAYERBUFF_IMPACT:
        case PLAYERBUFF_TAG_TEAM_REGEN: return;
        // This kind takes the event as a byte, so only the low eight bits arrive: 0x105 would be
        // seen as 0x05.
        case PLAYERBUFF_IRISH_WHIP_TIMER:
            static_cast<UGameIrishWhipTimer*>(Buff)->RecieveEvent(uint8_t(Event & 0xFF), Data);
            return;
#define EVENT(Code, Class) \
    case Code: static_cast<Class*>(Buff)->RecieveEvent(Event, Data); return;
            EVENT(PLAYERBUFF_SUBMISSION_MINIGAME, UGameSubmissionMiniGameBuff)
            EVENT(PLAYERBUFF_PIN_MINIGAME, UGamePinMiniGameBuff)
            EVENT(PLAYERBUFF_INSTANT_STUN, UGameInstantStunBuff)
            EVENT(PLAYERBUFF_COUNT_DAMAGE, UGameCountDamageOverTimeBuff)
            EVENT(PLAYERBUFF_REACTION_COUNTER, UGameReactionCounterBuff)
            EVENT(PLAYERBUFF_CROSSWIRE_MINIGAME, UGameCrosswireMiniGameBuff)
            EVENT(PLAYERBUFF_TAUNT, UGameTauntBuff)
            EVENT(PLAYERBUFF_ATTACK_BONUS, UGameAttackBonusBuff)
            EVENT(PLAYERBUFF_TAG_TEAM_IN_RING, UGameTagTeamInRingBuff)
            EVENT(PLAYERBUFF_STUN_MINIGAME, UGameStunMiniGameBuff)
            EVENT(PLAYERBUFF_STUN_NATIVE, UGameStunBuffNative)
            EVENT(PLAYERBUFF_DAMAGE_OVER_TIME, UGameDamageOverTimeBuff)
#undef EVENT
        default: UnknownBuff(__LINE__);
    }
}

// The buff is still listed in CurrentBuffs here, and the caller deletes it afterwards, so an
// OnRemove must not delete its own buff. FreePlayerBuffs skips this call, so clean-up needed in
// every case belongs in the destructor.
void PlayerBuffOnRemove(UGamePlayerBuff* Buff) {
    switch (Buff->BuffType) {
        case PLAYERBUFF_DAMAGE_OVER_TIME: return;
#define ON_REMOVE(Code, Class) \
    case Code: static_cast<Class*>(Buff)->OnRemove(); return;
            ON_REMOVE(PLAYERBUFF_SUBMISSION_MINIGAME, UGameSubmissionMiniGameBuff)
            ON_REMOVE(PLAYERBUFF_IRISH_WHIP_TIMER, UGameIrishWhipTimer)
            ON_REMOVE(PLAYERBUFF_PIN_MINIGAME, UGamePinMiniGameBuff)
            ON_REMOVE(PLAYERBUFF_IMPACT, UGameImpactBuff)
            ON_REMOVE(PLAYERBUFF_INSTANT_STUN, UGameInstantStunBuff)
            ON_REMOVE(PLAYERBUFF_COUNT_DAMAGE, UGameCountDamageOverTimeBuff)
            ON_REMOVE(PLAYERBUFF_REACTION_COUNTER, UGameReactionCounterBuff)
            ON_REMOVE(PLAYERBUFF_CROSSWIRE_MINIGAME, UGameCrosswireMiniGameBuff)
            ON_REMOVE(PLAYERBUFF_TAUNT, UGameTauntBuff)
            ON_REMOVE(PLAYERBUFF_ATTACK_BONUS, UGameAttackBonusBuff)
            ON_REMOVE(PLAYERBUFF_TAG_TEAM_IN_RING, UGameTagTeamInRingBuff)
            ON_REMOVE(PLAYERBUFF_STUN_MINIGAME, UGameStunMiniGameBuff)
            ON_REMOVE(PLAYERBUFF_STUN_NATIVE, UGameStunBuffNative)
            ON_REMOVE(PLAYERBUFF_TAG_TEAM_REGEN, UGameTagTeamRegenBuff)
#undef ON_REMOVE
        default: UnknownBuff(__LINE__);
    }
}

// Returns string literals, which the caller must not free. An unlisted code is not fatal here: the
// default BuffType of -1 gives "Unknown".
const char* PlayerBuffKindName(int32_t BuffType) {
    switch (BuffType) {
#define NAME(Code, Class) \
    case Code: return #Class;
        PLAYER_BUFF_KINDS(NAME)
#undef NAME
        default: return "Unknown";
    }
}

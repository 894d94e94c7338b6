// The older mini-game player buffs: submission (333), pin (335), Crosswire (340) and stun (344).
#pragma once

#include "game/BuffManager/GameBuffsBehaviours.h"
#include "game/BuffManager/GameBuffsMiniGameInterfaces.h"
#include "game/BuffManager/GameBuffsPlayer.h"

// Stand-in: the submission duel's kind code with empty operations, until its button-sequence game lands.
class UGameSubmissionMiniGameBuff : public UGamePlayerBuff {
public:
    UGameSubmissionMiniGameBuff() { BuffType = PLAYERBUFF_SUBMISSION_MINIGAME; }
    void Tick(float) {}
    void OnAdd() {}
    void RecieveEvent(EBuffEventType, void*) {}
    void OnRemove() {}
};

// The sound event, crowd stinger and commentary cue of one moment of a match.
struct FPinCue {
    UGameFModEventInterface* Event;
    UGameFModStingerEventInterface* Stinger;
    UGameFModCommentaryEventInterface* Commentary;
};

// A pin on the pinned wrestler: the count runs while he shakes to kick out; his target grows the more
// he is hurt. At 58/60 of the count without a kick-out the match is asked to end against him.
class UGamePinMiniGameBuff : public UGamePlayerBuff {
public:
    // The five cue groups in the order count 1, count 2, count 3, kick-out, match over. Every pointer
    // is owned; a null icon is replaced by icon 2.
    UGamePinMiniGameBuff(UGameTimerInterface* Timer, UGameKillOnStateChangeInterface* KOSC,
                         UGameShakeStickMiniGameInterface* MiniGame, UGameThreeCountInterface* ThreeCount,
                         UGameFModEventInterface* Events[5], UGameFModStingerEventInterface* Stingers[5],
                         UGameFModCommentaryEventInterface* Commentaries[5], UGameSendTriggerInterface* SendTrigger,
                         UGameShowIconInterface* Icon);
    ~UGamePinMiniGameBuff() override;
    void OnAdd();
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    UGameTimerInterface* GameTimer;
    UGameShakeStickMiniGameInterface* GameMiniGame;
    UGameThreeCountInterface* GameThreeCount;
    FPinCue PinCount1, PinCount2, PinCount3, PinKickOut, PinMatchOver;
    UGameSendTriggerInterface* GameSendTrigger;
    UGameKillOnStateChangeInterface* GameKOSC;
    UGameShowIconInterface* GameTagTeamWarningIcon;
    bool bCalled2CountSound = false, bCalled3CountSound = false, bGameWon = false;
};

// A stunned wrestler shakes the stun off: each shake drains the panel's stun timer.
class UGameStunMiniGameBuff : public UGamePlayerBuff {
public:
    // Null behaviours are replaced: a 20-shake game and a sender of "TimerOverTrigger". Both are owned.
    UGameStunMiniGameBuff(UGameShakeStickMiniGameInterface* MiniGame = nullptr,
                          UGameSendTriggerInterface* SendTrigger = nullptr);
    ~UGameStunMiniGameBuff() override;
    void OnAdd();
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    UGameShakeStickMiniGameInterface* GameMiniGame;
    UGameSendTriggerInterface* GameSendTrigger;
};

// The rope-suspended prize: each press in the bar's zone adds 14.3 % to the wrestler's total and the
// bar speeds up; at 100 % the wrestler wins the match.
class UGameCrosswireMiniGameBuff : public UGamePlayerBuff {
public:
    // The buff builds all its behaviours itself; whatever the caller passes stays the caller's.
    UGameCrosswireMiniGameBuff(UGameBouncingBarMiniGameInterface* = nullptr,
                               UGameFModCommentaryEventInterface* = nullptr,
                               UGameFModStingerEventInterface* = nullptr, UGameFModEventInterface* = nullptr,
                               float = 0.0f, float = 0.0f);
    ~UGameCrosswireMiniGameBuff() override;
    void OnAdd();
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();
    // The bar time for the wrestler's total: the stored base time, up to the multiplier faster at 100 %.
    void SetBounceSpeedFromMeter();

    UGameBouncingBarMiniGameInterface* GameMiniGame;
    float SuccessRewardPercentage = 14.3f;
    float BouncingBarSpeedMultiplier = 2.0f;
    UGameFModEventInterface* CrosswireWin;
    UGameFModStingerEventInterface* CrosswireWinStinger;
    UGameFModCommentaryEventInterface* CrosswireWinCommentary;
    UGameStandardMeterInterface* GameStandardMeter;
    UGameSendTriggerInterface* GameSendTrigger;
    int32_t bTriggerSent = 0;
    float StoredBaseTimeLength = 0.0f;
};

// The stun game's result names; made at program start.
extern FName FName_StunMiniGameWon, FName_StunMiniGameLost;
void PlayerBuffMiniGamesStaticInit();

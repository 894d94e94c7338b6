// The older mini-game player buffs: submission (333), pin (335), Crosswire (340) and stun (344). Each
// holds its behaviours in std::unique_ptr, so they go with the buff.
#pragma once

#include <memory>

#include "game/BuffManager/GameBuffsBehaviours.h"
#include "game/BuffManager/GameBuffsMiniGameInterfaces.h"
#include "game/BuffManager/GameBuffsPlayer.h"

// A submission hold on the victim, fought as a button-sequence duel with the holder (the victim's
// puppet master): three sequences completed by the holder win the hold; the victim escapes by
// completing its own, by three holder misses, or when the game has been shown for its time limit.
class UGameSubmissionMiniGameBuff : public UGamePlayerBuff {
public:
    // Null behaviours are replaced by defaults (a 4-button game with an advantage of 1, silent cues,
    // icon 2); every behaviour is owned.
    UGameSubmissionMiniGameBuff(UGameSimonSaysMiniGameInterface* MiniGame = nullptr,
                                UGameFModCommentaryEventInterface* Commentary = nullptr,
                                UGameFModStingerEventInterface* Stinger = nullptr,
                                UGameFModEventInterface* Win = nullptr, UGameShowIconInterface* Icon = nullptr);
    void OnAdd();
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    int32_t Count = 0;     // stages the holder completed
    int32_t MaxCount = 3;  // stages that end the hold
    int32_t bShowGame = 0;
    std::unique_ptr<UGameSimonSaysMiniGameInterface> GameMiniGame;
    std::unique_ptr<UGameSendTriggerInterface> GameSendTrigger;
    std::unique_ptr<UGameFModEventInterface> SubWin;
    std::unique_ptr<UGameFModStingerEventInterface> SubWinStinger;
    std::unique_ptr<UGameFModCommentaryEventInterface> SubWinCommentary;
    std::unique_ptr<UGameShowIconInterface> GameTagTeamWarningIcon;
};

// The sound event, crowd stinger and commentary cue of one moment of a match.
struct FPinCue {
    FPinCue(UGameFModEventInterface* InEvent, UGameFModStingerEventInterface* InStinger,
            UGameFModCommentaryEventInterface* InCommentary)
        : Event(InEvent), Stinger(InStinger), Commentary(InCommentary) {}

    std::unique_ptr<UGameFModEventInterface> Event;
    std::unique_ptr<UGameFModStingerEventInterface> Stinger;
    std::unique_ptr<UGameFModCommentaryEventInterface> Commentary;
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
    void OnAdd();
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    std::unique_ptr<UGameTimerInterface> GameTimer;
    std::unique_ptr<UGameShakeStickMiniGameInterface> GameMiniGame;
    std::unique_ptr<UGameThreeCountInterface> GameThreeCount;
    FPinCue PinCount1, PinCount2, PinCount3, PinKickOut, PinMatchOver;
    std::unique_ptr<UGameSendTriggerInterface> GameSendTrigger;
    std::unique_ptr<UGameKillOnStateChangeInterface> GameKOSC;
    std::unique_ptr<UGameShowIconInterface> GameTagTeamWarningIcon;
    bool bCalled2CountSound = false, bCalled3CountSound = false, bGameWon = false;
};

// A stunned wrestler shakes the stun off: each shake drains the panel's stun timer.
class UGameStunMiniGameBuff : public UGamePlayerBuff {
public:
    // Null behaviours are replaced: a 20-shake game and a sender of "TimerOverTrigger". Both are owned.
    UGameStunMiniGameBuff(UGameShakeStickMiniGameInterface* MiniGame = nullptr,
                          UGameSendTriggerInterface* SendTrigger = nullptr);
    void OnAdd();
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();

    std::unique_ptr<UGameShakeStickMiniGameInterface> GameMiniGame;
    std::unique_ptr<UGameSendTriggerInterface> GameSendTrigger;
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
    void OnAdd();
    void Tick(float fDeltaTime);
    void RecieveEvent(EBuffEventType Event, void* Data);
    void OnRemove();
    // The bar time for the wrestler's total: the stored base time, up to the multiplier faster at 100 %.
    void SetBounceSpeedFromMeter();

    std::unique_ptr<UGameBouncingBarMiniGameInterface> GameMiniGame;
    float SuccessRewardPercentage = 14.3f;
    float BouncingBarSpeedMultiplier = 2.0f;
    std::unique_ptr<UGameFModEventInterface> CrosswireWin;
    std::unique_ptr<UGameFModStingerEventInterface> CrosswireWinStinger;
    std::unique_ptr<UGameFModCommentaryEventInterface> CrosswireWinCommentary;
    std::unique_ptr<UGameStandardMeterInterface> GameStandardMeter;
    std::unique_ptr<UGameSendTriggerInterface> GameSendTrigger;
    int32_t bTriggerSent = 0;
    float StoredBaseTimeLength = 0.0f;
};

// The stun game's result names; made at program start.
extern FName FName_StunMiniGameWon, FName_StunMiniGameLost;
void PlayerBuffMiniGamesStaticInit();

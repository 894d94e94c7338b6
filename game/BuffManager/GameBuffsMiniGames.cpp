// The older mini-game player buffs: pin, stun shake-off and Crosswire.
#include "game/BuffManager/GameBuffsMiniGames.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

FName FName_StunMiniGameWon, FName_StunMiniGameLost;

namespace {

FName FName_PinMiniGameWon, FName_PinMiniGameLost, FName_CrosswireMiniGameWon, FName_CrosswireMiniGameLost;

// The match-won trigger type of the rope-suspended prize match.
constexpr uint8_t kCrosswireWonTriggerType = 26;
// The body damage band of a critically injured wrestler.
constexpr uint8_t kCriticallyInjured = 4;

void PlayCue(const FPinCue& Cue, UGamePlayerBuff* Parent) {
    Cue.Event->PlaySound(Parent);
    Cue.Stinger->PlaySound(Parent);
    Cue.Commentary->PlaySound(Parent);
}

void DeleteCue(FPinCue& Cue) {
    delete Cue.Event;
    delete Cue.Stinger;
    delete Cue.Commentary;
}

// The rope system's hook for a won prize; the rope does nothing with it.
void RopeSystemXmatchWon(AGamePawn*) {}

}  // namespace

void PlayerBuffMiniGamesStaticInit() {
    FName_StunMiniGameWon = FName("STUNMINIGAMEWON");
    FName_StunMiniGameLost = FName("STUNMINIGAMELOST");
    FName_PinMiniGameWon = FName("PinMiniGameWon");
    FName_PinMiniGameLost = FName("PinMiniGameLost");
    FName_CrosswireMiniGameWon = FName("CrosswireMiniGameWon");
    FName_CrosswireMiniGameLost = FName("CrosswireMiniGameLost");
}

// ---- pin

UGamePinMiniGameBuff::UGamePinMiniGameBuff(UGameTimerInterface* Timer, UGameKillOnStateChangeInterface* KOSC,
                                           UGameShakeStickMiniGameInterface* MiniGame,
                                           UGameThreeCountInterface* ThreeCount, UGameFModEventInterface* Events[5],
                                           UGameFModStingerEventInterface* Stingers[5],
                                           UGameFModCommentaryEventInterface* Commentaries[5],
                                           UGameSendTriggerInterface* SendTrigger, UGameShowIconInterface* Icon)
    : GameTimer(Timer),
      GameMiniGame(MiniGame),
      GameThreeCount(ThreeCount),
      PinCount1{Events[0], Stingers[0], Commentaries[0]},
      PinCount2{Events[1], Stingers[1], Commentaries[1]},
      PinCount3{Events[2], Stingers[2], Commentaries[2]},
      PinKickOut{Events[3], Stingers[3], Commentaries[3]},
      PinMatchOver{Events[4], Stingers[4], Commentaries[4]},
      GameSendTrigger(SendTrigger),
      GameKOSC(KOSC),
      GameTagTeamWarningIcon(Icon != nullptr ? Icon : new UGameShowIconInterface(2)) {
    BuffType = PLAYERBUFF_PIN_MINIGAME;
}

UGamePinMiniGameBuff::~UGamePinMiniGameBuff() {
    delete GameTimer;
    delete GameMiniGame;
    delete GameThreeCount;
    for (FPinCue* Cue : {&PinCount1, &PinCount2, &PinCount3, &PinKickOut, &PinMatchOver}) DeleteCue(*Cue);
    delete GameSendTrigger;
    delete GameKOSC;
    delete GameTagTeamWarningIcon;
}

void UGamePinMiniGameBuff::OnAdd() {
    if (pPawn->BreakupInvalidPin()) {
        bDeleteMe = 1;
        return;
    }
    GameMiniGame->bRenderStickOnly = 0;
    GameMiniGame->InitShakeStick(this);
    const float n = float(GameMiniGame->nShakeCount);
    if (pPawn->GetBodyPartDamageStatus(pPawn->m_Body) == kCriticallyInjured) {
        GameMiniGame->nShakeCount = BuffTruncate(1.25f * n);
    } else {
        const float h = float(pPawn->GetHealthPercentage(0));
        GameMiniGame->nShakeCount = BuffTruncate((n + 2.0f) - n * h / 100.0f);
    }
    DEBUG_PRINT("Pin Attempt: %d shakes\n", GameMiniGame->nShakeCount);
    GameThreeCount->fCountTime = GameTimer->fTime;
    GameThreeCount->InitThreeCount(this);
    pPawn->HudData.nPinCountState = 1;
    PlayCue(PinCount1, this);
    AGamePawn* Partner = pPawn->GetTagTeamTeammate();
    if (Partner != nullptr && Partner->TagTeamCoolDownTimer <= 0.0f) GameTagTeamWarningIcon->ShowIcon(this, Partner);
}

void UGamePinMiniGameBuff::Tick(float fDeltaTime) {
    int32_t State = 0;
    GameTimer->TickTimer(fDeltaTime, this);
    GameKOSC->TickKillOnStateChange(fDeltaTime, this);
    if (!bCalled3CountSound) GameMiniGame->TickShakeStick(fDeltaTime, this);
    GameThreeCount->TickThreeCount(fDeltaTime, this);
    const float T = GameThreeCount->fCountTime, t = GameThreeCount->fCurrentTime;
    if (!bCalled2CountSound && 0.5f * T < t) {
        State = 2;
        bCalled2CountSound = true;
        PlayCue(PinCount2, this);
    }
    if (!bCalled3CountSound && (T / 20.0f) * 19.0f < t) {
        State = 3;
        bCalled3CountSound = true;
        PlayCue(PinCount3, this);
    }
    if (!bGameWon && (T / 60.0f) * 58.0f < t) {
        bGameWon = true;
        GameTimer->fTime = 0.5f * T;
        if (!GameMiniGame->bMiniGameComplete) {
            GameMiniGame->OnRemoveShakeStick(this);
            GameSendTrigger->triggerName = FName_PinMiniGameLost;
            PlayCue(PinMatchOver, this);
            pPawn->AttemptToKillMe(EMatchWinTypes_Pin);
        }
        GameSendTrigger->SendTrigger(this);
        GameSendTrigger->SendTriggerToMaster(this, FName_PinMiniGameLost);
    }
    if (State != 0 && State != pPawn->HudData.nPinCountState) {
        pPawn->HudData.nPinCountState = State;
        pPawn->HudData.bDirty = 1;
    }
    if (GameMiniGame->bMiniGameComplete) bDeleteMe = 1;
}

void UGamePinMiniGameBuff::RecieveEvent(EBuffEventType Event, void*) {
    if (Event != BuffEvent_PIN_SUCCEEDED) return;
    GameSendTrigger->triggerName = FName_PinMiniGameWon;
    GameSendTrigger->SendTrigger(this);
    bDeleteMe = 1;
}

void UGamePinMiniGameBuff::OnRemove() {
    GameThreeCount->OnRemoveThreeCount(this);
    GameMiniGame->OnRemoveShakeStick(this);
    if (GameMiniGame->bMiniGameComplete) {
        GameSendTrigger->triggerName = FName_PinMiniGameWon;
        PlayCue(PinKickOut, this);
        GameSendTrigger->SendTrigger(this);
    }
}

// ---- stun shake-off

UGameStunMiniGameBuff::UGameStunMiniGameBuff(UGameShakeStickMiniGameInterface* MiniGame,
                                             UGameSendTriggerInterface* SendTrigger)
    : GameMiniGame(MiniGame != nullptr ? MiniGame : new UGameShakeStickMiniGameInterface(20)),
      GameSendTrigger(SendTrigger != nullptr ? SendTrigger : new UGameSendTriggerInterface(FName_TimerOverTrigger)) {
    BuffType = PLAYERBUFF_STUN_MINIGAME;
}

UGameStunMiniGameBuff::~UGameStunMiniGameBuff() {
    delete GameMiniGame;
    delete GameSendTrigger;
}

void UGameStunMiniGameBuff::OnAdd() {
    GameMiniGame->bRenderStickOnly = 1;
    GameMiniGame->InitShakeStick(this);
}

void UGameStunMiniGameBuff::Tick(float fDeltaTime) {
    QOR_ASSERT(GameMiniGame->bRenderStickOnly == 1, "GameMiniGame->bRenderStickOnly == true", "GameBuffsMiniGames",
               __LINE__);
    GameMiniGame->TickShakeStick(fDeltaTime, this);
    if (GameMiniGame->bMiniGameComplete) bDeleteMe = 1;
}

void UGameStunMiniGameBuff::RecieveEvent(EBuffEventType Event, void*) {
    if (Event == BuffEvent_PLAYER_UNSTUNNED) bDeleteMe = 1;
}

void UGameStunMiniGameBuff::OnRemove() {
    GameMiniGame->OnRemoveShakeStick(this);
    GameMiniGame->bRenderStickOnly = 0;
    if (GameMiniGame->bMiniGameComplete) {
        GameSendTrigger->triggerName = FName_StunMiniGameWon;
        pPawn->bStunned = 0;
    } else {
        GameSendTrigger->triggerName = FName_StunMiniGameLost;
    }
    GameSendTrigger->SendTrigger(this);
}

// ---- Crosswire

UGameCrosswireMiniGameBuff::UGameCrosswireMiniGameBuff(UGameBouncingBarMiniGameInterface*,
                                                       UGameFModCommentaryEventInterface*,
                                                       UGameFModStingerEventInterface*, UGameFModEventInterface*,
                                                       float, float)
    : GameMiniGame(new UGameBouncingBarMiniGameInterface(21.0f, 1.4f, 0.0f, 4)),
      CrosswireWin(new UGameFModEventInterface(FString())),
      CrosswireWinStinger(new UGameFModStingerEventInterface(FString())),
      CrosswireWinCommentary(new UGameFModCommentaryEventInterface(-1)),
      GameStandardMeter(new UGameStandardMeterInterface()),
      GameSendTrigger(new UGameSendTriggerInterface(FName_TimerOverTrigger)) {
    BuffType = PLAYERBUFF_CROSSWIRE_MINIGAME;
}

UGameCrosswireMiniGameBuff::~UGameCrosswireMiniGameBuff() {
    delete GameMiniGame;
    delete CrosswireWin;
    delete CrosswireWinStinger;
    delete CrosswireWinCommentary;
    delete GameStandardMeter;
    delete GameSendTrigger;
}

void UGameCrosswireMiniGameBuff::SetBounceSpeedFromMeter() {
    const float b = StoredBaseTimeLength, p = pPawn->CrosswireCompletionPercentage / 100.0f,
                m = BouncingBarSpeedMultiplier;
    GameMiniGame->fBarTimeLength = b * (b / (b + p * (m * b - b)));
}

void UGameCrosswireMiniGameBuff::OnAdd() {
    GameMiniGame->InitBouncingBar(this);
    GameStandardMeter->InitStandardMeter(this);
    GameStandardMeter->SetMeterPercentage(pPawn->CrosswireCompletionPercentage, this);
    StoredBaseTimeLength = GameMiniGame->fBarTimeLength;
    SetBounceSpeedFromMeter();
}

void UGameCrosswireMiniGameBuff::Tick(float fDeltaTime) {
    GameMiniGame->TickBouncingBar(fDeltaTime, this);
    GameStandardMeter->TickStandardMeter(fDeltaTime, this);
    const uint8_t Status = GameMiniGame->GetMiniGameStatus();
    if (!bTriggerSent) {
        if (Status == GameBuffBOUNCINGBARSTATUS_SUCCESS) {
            GameSendTrigger->SendTriggerToSelf(this, FName_CrosswireMiniGameWon);
            pPawn->CrosswireCompletionPercentage += SuccessRewardPercentage;
            bTriggerSent = 1;
            if (pPawn->CrosswireCompletionPercentage >= 100.0f) {
                if (pPawn->AnimFSM != nullptr) {
                    UZQ_AnimFSMTrigger Won;
                    Won.nTriggerType = kCrosswireWonTriggerType;
                    pPawn->AnimFSM->ProcessTrigger(&Won, 0.0f, pPawn);
                    Won.CleanUp();
                }
                pPawn->bCanBeHit = 0;
                pPawn->bWinner = 1;
                UGameMatchManager::Singleton()->AttemptMatchEnd();
                CrosswireWin->PlaySound(this);
                CrosswireWinStinger->PlaySound(this);
                CrosswireWinCommentary->PlaySound(this);
                RopeSystemXmatchWon(pPawn);
                bDeleteMe = 1;
            }
        } else if (Status != GameBuffBOUNCINGBARSTATUS_INPROGRESS) {
            GameSendTrigger->SendTriggerToSelf(this, FName_CrosswireMiniGameLost);
            bTriggerSent = 1;
        }
    } else if (Status == GameBuffBOUNCINGBARSTATUS_INPROGRESS) {
        SetBounceSpeedFromMeter();
        bTriggerSent = 0;
    }
}

void UGameCrosswireMiniGameBuff::RecieveEvent(EBuffEventType Event, void*) {
    if (Event == BuffEvent_RESET_MINI_GAME) GameMiniGame->ResetMiniGame();
    if (Event == BuffEvent_END_CROSSWIRE_MINIGAME) GameMiniGame->ForceFail();
    if (Event == BuffEvent_TOOK_HIT) GameMiniGame->ForceFail();
}

void UGameCrosswireMiniGameBuff::OnRemove() {
    GameMiniGame->OnRemoveBouncingBar(this);
    GameStandardMeter->OnRemoveStandardMeter(this);
}

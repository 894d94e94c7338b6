// The older mini-game player buffs: pin, stun shake-off and Crosswire.
#include "game/BuffManager/GameBuffsMiniGames.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

// Connects small input games to a wrestler's match state, one buff for each game: a pin, a stun,
// the rope-suspended prize and a submission hold. OnAdd starts the game and scales it to the
// wrestler, Tick advances the behaviours and reads their result flags, and OnRemove shuts them
// down. A buff does not delete itself: it sets bDeleteMe, and the rest of that call still runs.
// Results go out as named triggers, mostly through one sender per buff whose triggerName must be
// set before SendTrigger. The prize buff reports from Tick alone, while the other three also
// decide a result in OnRemove. The trigger names hold their text only after
// PlayerBuffMiniGamesStaticInit has run.
FName FName_StunMiniGameWon, FName_StunMiniGameLost;

void PlayerBuffSubmissionStaticInit();

namespace {

FName FName_PinMiniGameWon, FName_PinMiniGameLost, FName_CrosswireMiniGameWon, FName_CrosswireMiniGameLost;

// The match-won trigger type of the rope-suspended prize match.
constexpr uint8_t kCrosswireWonTriggerType = 26;
// The body damage band of a critically injured wrestler.
constexpr uint8_t kCriticallyInjured = 4;

// All three parts of the cue must be set, as none is checked for null here and the pin constructor
// puts in no defaults for them.
void PlayCue(const FPinCue& Cue, UGamePlayerBuff* Parent) {
    Cue.Event->PlaySound(Parent);
    Cue.Stinger->PlaySound(Parent);
    Cue.Commentary->PlaySound(Parent);
}

// The rope system's hook for a won prize; the rope does nothing with it.
void RopeSystemXmatchWon(AGamePawn*) {}

}  // namespace

// Must run before a buff sends one of these names. It also makes the submission names, which are
// private to a later part of the file, so that one call at start covers all four buffs.
void PlayerBuffMiniGamesStaticInit() {
    FName_StunMiniGameWon = FName("STUNMINIGAMEWON");
    FName_StunMiniGameLost = FName("STUNMINIGAMELOST");
    FName_PinMiniGameWon = FName("PinMiniGameWon");
    FName_PinMiniGameLost = FName("PinMiniGameLost");
    FName_CrosswireMiniGameWon = FName("CrosswireMiniGameWon");
    FName_CrosswireMiniGameLost = FName("CrosswireMiniGameLost");
    PlayerBuffSubmissionStaticInit();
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

void UGamePinMiniGameBuff::OnAdd() {
    // When the pin is broken up as invalid, the buff is marked for deletion before the shake game,
    // the count or the HUD is started.
    if (pPawn->BreakupInvalidPin()) {
        bDeleteMe = 1;
        return;
    }
    GameMiniGame->bRenderStickOnly = 0;
    GameMiniGame->InitShakeStick(this);
    const float n = float(GameMiniGame->nShakeCount);
    if (pPawn->GetBodyPartDamageStatus(pPawn->m_Body) == kCriticallyInjured) {
        // A critically injured body ignores the health formula and takes a quarter more shakes: a
        // base of 20 becomes 25.
        GameMiniGame->nShakeCount = BuffTruncate(1.25f * n);
    } else {
        const float h = float(pPawn->GetHealthPercentage(EHealthPart_Body));
        // Falls in a straight line with body health, from n + 2 at 0 % to 2 at 100 %. With a base
        // of 20, 50 % health gives 22 - 10 = 12 shakes, and full health still needs 2. The result
        // overwrites the base target.
        GameMiniGame->nShakeCount = BuffTruncate((n + 2.0f) - n * h / 100.0f);
    }
    DEBUG_PRINT("Pin Attempt: %d shakes\n", GameMiniGame->nShakeCount);
    // The count takes its length from the buff's timer, so this has to precede InitThreeCount and
    // replaces the 5 s default.
    GameThreeCount->fCountTime = GameTimer->fTime;
    GameThreeCount->InitThreeCount(this);
    pPawn->HudData.nPinCountState = 1;
    PlayCue(PinCount1, this);
    AGamePawn* Partner = pPawn->GetTagTeamTeammate();
    // The partner is shown the warning only once his tag cool-down has run out.
    if (Partner != nullptr && Partner->TagTeamCoolDownTimer <= 0.0f) GameTagTeamWarningIcon->ShowIcon(this, Partner);
}

// Advances the clocks and the shaking, then compares the count with three marks. For a 5 s count
// these are 2.5 s (two), 4.75 s (three) and about 4.83 s (over). Each mark has its own latch and
// fires once. The tests are separate ifs, so a long frame can pass several marks and the HUD then
// gets the highest state.
void UGamePinMiniGameBuff::Tick(float fDeltaTime) {
    int32_t State = 0;
    GameTimer->TickTimer(fDeltaTime, this);
    GameKOSC->TickKillOnStateChange(fDeltaTime, this);
    // Shaking is no longer read once three has been called, so a kick-out has to be finished
    // within the first 95 % of the count.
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
        // Without a kick-out the pin is lost. The trigger is renamed here because the SendTrigger
        // below uses whatever name is set, and AttemptToKillMe then asks for the match to end by
        // pin.
        if (!GameMiniGame->bMiniGameComplete) {
            GameMiniGame->OnRemoveShakeStick(this);
            GameSendTrigger->triggerName = FName_PinMiniGameLost;
            PlayCue(PinMatchOver, this);
            pPawn->AttemptToKillMe(EMatchWinTypes_Pin);
        }
        GameSendTrigger->SendTrigger(this);
        GameSendTrigger->SendTriggerToMaster(this, FName_PinMiniGameLost);
    }
    // State is nonzero only in a frame that passed the two or three mark, so the HUD is marked
    // dirty on a change and not on every tick.
    if (State != 0 && State != pPawn->HudData.nPinCountState) {
        pPawn->HudData.nPinCountState = State;
        pPawn->HudData.bDirty = 1;
    }
    // A kick-out only marks the buff here; its cue and won trigger come from OnRemove.
    if (GameMiniGame->bMiniGameComplete) bDeleteMe = 1;
}

// Sends the won trigger directly, since OnRemove sends it only when the shake target was reached.
// Other events are ignored.
void UGamePinMiniGameBuff::RecieveEvent(EBuffEventType Event, void*) {
    if (Event != BuffEvent_PIN_SUCCEEDED) return;
    GameSendTrigger->triggerName = FName_PinMiniGameWon;
    GameSendTrigger->SendTrigger(this);
    bDeleteMe = 1;
}

// The complete flag is read after the shake game has been shut down, so OnRemoveShakeStick must
// leave it untouched. An unfinished game sends nothing from here, as Tick has its own path for a
// lost pin.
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

void UGameStunMiniGameBuff::OnAdd() {
    // Set before InitShakeStick so that the game starts in stick-only mode; Tick asserts that the
    // mode still holds.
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
    // If the stun ends by other means before the shakes are done, OnRemove reports the game as
    // lost.
    if (Event == BuffEvent_PLAYER_UNSTUNNED) bDeleteMe = 1;
}

// One trigger goes out on every removal, won or lost. Only a completed game clears bStunned here.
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

// Simplifies to b / (1 + p * (m - 1)), with p the total as a fraction. With m = 2, a base of 2 s
// stays 2 s at 0 %, is about 1.33 s at 50 % and 1 s at 100 %. The base must not be zero, as it
// also ends up in the divisor.
void UGameCrosswireMiniGameBuff::SetBounceSpeedFromMeter() {
    const float b = StoredBaseTimeLength, p = pPawn->CrosswireCompletionPercentage / 100.0f,
                m = BouncingBarSpeedMultiplier;
    GameMiniGame->fBarTimeLength = b * (b / (b + p * (m * b - b)));
}

void UGameCrosswireMiniGameBuff::OnAdd() {
    GameMiniGame->InitBouncingBar(this);
    GameStandardMeter->InitStandardMeter(this);
    GameStandardMeter->SetMeterPercentage(pPawn->CrosswireCompletionPercentage, this);
    // The base is saved after InitBouncingBar and before the first speed change, which overwrites
    // fBarTimeLength. Working from the saved value each time keeps the speed-ups from compounding.
    StoredBaseTimeLength = GameMiniGame->fBarTimeLength;
    SetBounceSpeedFromMeter();
}

// bTriggerSent is a latch for each round. A finished round is reported once, however many ticks
// its status lasts, and the latch opens again when the status returns to in progress.
void UGameCrosswireMiniGameBuff::Tick(float fDeltaTime) {
    GameMiniGame->TickBouncingBar(fDeltaTime, this);
    GameStandardMeter->TickStandardMeter(fDeltaTime, this);
    const uint8_t Status = GameMiniGame->GetMiniGameStatus();
    if (!bTriggerSent) {
        if (Status == GameBuffBOUNCINGBARSTATUS_SUCCESS) {
            GameSendTrigger->SendTriggerToSelf(this, FName_CrosswireMiniGameWon);
            pPawn->CrosswireCompletionPercentage += SuccessRewardPercentage;
            bTriggerSent = 1;
            // From an empty total, six successes give 85.8 % and the seventh reaches 100.1 %. The
            // test is therefore "at least" and not "equal".
            if (pPawn->CrosswireCompletionPercentage >= 100.0f) {
                // A wrestler without a state machine skips the animation trigger but still wins
                // the match.
                if (pPawn->AnimFSM != nullptr) {
                    UZQ_AnimFSMTrigger Won;
                    Won.nTriggerType = kCrosswireWonTriggerType;
                    pPawn->AnimFSM->ProcessTrigger(&Won, 0.0f, pPawn);
                    Won.CleanUp();
                }
                pPawn->bCanBeHit = 0;
                // Set before AttemptMatchEnd, so the winner is already marked when the match
                // manager is asked to end the match.
                pPawn->bWinner = 1;
                UGameMatchManager::Singleton()->AttemptMatchEnd();
                CrosswireWin->PlaySound(this);
                CrosswireWinStinger->PlaySound(this);
                CrosswireWinCommentary->PlaySound(this);
                RopeSystemXmatchWon(pPawn);
                bDeleteMe = 1;
            }
        } else if (Status != GameBuffBOUNCINGBARSTATUS_INPROGRESS) {
            // Any finished status other than success counts as a loss. The total earned so far is
            // kept.
            GameSendTrigger->SendTriggerToSelf(this, FName_CrosswireMiniGameLost);
            bTriggerSent = 1;
        }
    } else if (Status == GameBuffBOUNCINGBARSTATUS_INPROGRESS) {
        // The new total changes the bar speed only when the next round starts, not while the
        // finished one is still showing.
        SetBounceSpeedFromMeter();
        bTriggerSent = 0;
    }
}

// No trigger is sent from here: a forced failure is reported by Tick once it sees the status
// change.
void UGameCrosswireMiniGameBuff::RecieveEvent(EBuffEventType Event, void*) {
    if (Event == BuffEvent_RESET_MINI_GAME) GameMiniGame->ResetMiniGame();
    if (Event == BuffEvent_END_CROSSWIRE_MINIGAME) GameMiniGame->ForceFail();
    if (Event == BuffEvent_TOOK_HIT) GameMiniGame->ForceFail();
}

// The completion total lives on the wrestler and is not reset here; OnAdd reads it back for the
// meter and the bar speed.
void UGameCrosswireMiniGameBuff::OnRemove() {
    GameMiniGame->OnRemoveBouncingBar(this);
    GameStandardMeter->OnRemoveStandardMeter(this);
}

// ---- submission

namespace {
FName FName_SubmissionMiniGameWon, FName_SubmissionMiniGameLost, FName_SubmissionMiniGameMissed;
}  // namespace

void PlayerBuffSubmissionStaticInit() {
    FName_SubmissionMiniGameWon = FName("SubmissionMiniGameWon");
    FName_SubmissionMiniGameLost = FName("SubmissionMiniGameLost");
    FName_SubmissionMiniGameMissed = FName("SubmissionMiniGameMissed");
}

UGameSubmissionMiniGameBuff::UGameSubmissionMiniGameBuff(UGameSimonSaysMiniGameInterface* MiniGame,
                                                         UGameFModCommentaryEventInterface* Commentary,
                                                         UGameFModStingerEventInterface* Stinger,
                                                         UGameFModEventInterface* Win, UGameShowIconInterface* Icon)
    : GameMiniGame(MiniGame != nullptr ? MiniGame : new UGameSimonSaysMiniGameInterface(4, 1)),
      GameSendTrigger(new UGameSendTriggerInterface(FName_TimerOverTrigger)),
      SubWin(Win != nullptr ? Win : new UGameFModEventInterface(FString())),
      SubWinStinger(Stinger != nullptr ? Stinger : new UGameFModStingerEventInterface(FString())),
      SubWinCommentary(Commentary != nullptr ? Commentary : new UGameFModCommentaryEventInterface(-1)),
      GameTagTeamWarningIcon(Icon != nullptr ? Icon : new UGameShowIconInterface(2)) {
    BuffType = PLAYERBUFF_SUBMISSION_MINIGAME;
}

void UGameSubmissionMiniGameBuff::OnAdd() {
    GameMiniGame->InitSimonSays(this);
    // Slot value 4 means all slots, so each side has a sequence before the first tick.
    GameMiniGame->GenerateButtons(this, 4);
    bShowGame = 1;
    pPawn->bSubmissionVictim = 1;
    AGamePawn* Partner = pPawn->GetTagTeamTeammate();
    if (Partner != nullptr && !pPawn->IsPawnOutOfRing()) GameTagTeamWarningIcon->ShowIcon(this, Partner);
}

void UGameSubmissionMiniGameBuff::Tick(float fDeltaTime) {
    // While the game is hidden, neither input nor the time limit advances, so fTimeOut measures
    // shown time only.
    if (!bShowGame) return;
    GameMiniGame->TickSimonSays(fDeltaTime, this);
    GameMiniGame->fTimeElapsed += fDeltaTime;
    AGamePawn* Holder = pPawn->OwningPuppetMaster;
    for (int i = 0; i < 4; ++i) {
        FSimonSaysPawnInfo& Slot = GameMiniGame->aValidPlayers[i];
        const bool bHolder = Slot.ValidPlayer != nullptr && Slot.ValidPlayer == Holder;
        if (Slot.bMissPressed) {
            GameMiniGame->GenerateButtons(this, uint8_t(i));
            GameMiniGame->ReInitSimonSays(this, uint8_t(i));
            // Every slot gets a new sequence after a miss, but the left side of the && lets only
            // the holder's misses be counted. At nMissedMax the victim is told it won, because its
            // own bWin need not be set for OnRemove to report it.
            if (bHolder && ++Slot.nMissedCount == Slot.nMissedMax) {
                bDeleteMe = 1;
                GameSendTrigger->SendTriggerToSelf(this, FName_SubmissionMiniGameWon);
            }
        } else if (bHolder && Slot.bWin) {
            GameSendTrigger->SendTriggerToMaster(this, FName_SubmissionMiniGameMissed);
            // With MaxCount at 3, the holder's first two completed sequences restart the game and
            // the third ends it. The continue then skips the restart but still lets the remaining
            // slots be checked.
            if (++Count == MaxCount) {
                bDeleteMe = 1;
                continue;
            }
            for (int j = 0; j < 4; ++j) {
                GameMiniGame->HideAll();
                if (GameMiniGame->aValidPlayers[j].ValidPlayer != nullptr) {
                    GameMiniGame->GenerateButtons(this, uint8_t(j));
                    GameMiniGame->ReInitSimonSays(this, uint8_t(j));
                }
            }
            // All filled slots have just been restarted, so the remaining slots and the time-out
            // check wait for the next tick.
            return;
        } else if (Slot.ValidPlayer != nullptr && Slot.ValidPlayer == pPawn && Slot.bWin) {
            // No trigger here: OnRemove finds bWin set on the victim's slot and sends the won
            // trigger itself.
            bDeleteMe = 1;
        }
    }
    // Running out of time favours the victim, who gets the won trigger although no sequence was
    // completed.
    if (GameMiniGame->fTimeElapsed >= GameMiniGame->fTimeOut) {
        bDeleteMe = 1;
        GameSendTrigger->SendTriggerToSelf(this, FName_SubmissionMiniGameWon);
    }
}

void UGameSubmissionMiniGameBuff::RecieveEvent(EBuffEventType Event, void*) {
    switch (Event) {
        case BuffEvent_STATE_END:
            // Flips between 1 and 0, so every second STATE_END shows the game again. Hiding only
            // stops Tick; the panel is brought back by ShowAll.
            bShowGame = 1 - bShowGame;
            if (bShowGame) GameMiniGame->ShowAll();
            break;
        case BuffEvent_ANIM_FINISHED_SENT:
        case BuffEvent_PUPPET_BREAKUP:
        case BuffEvent_PIN_SUCCEEDED: bDeleteMe = 1; break;
        default: break;
    }
}

void UGameSubmissionMiniGameBuff::OnRemove() {
    GameMiniGame->OnRemoveSimonSays(this);
    pPawn->bSubmissionVictim = 0;
    // Only the victim's own slot decides the result. Without its bWin the master is sent the lost
    // trigger, whatever caused the removal.
    for (const FSimonSaysPawnInfo& Slot : GameMiniGame->aValidPlayers) {
        if (Slot.ValidPlayer == nullptr || Slot.ValidPlayer != pPawn) continue;
        if (Slot.bWin)
            GameSendTrigger->SendTriggerToSelf(this, FName_SubmissionMiniGameWon);
        else
            GameSendTrigger->SendTriggerToMaster(this, FName_SubmissionMiniGameLost);
    }
    // The win cues are handed to the wrestler because the behaviours holding them are destroyed
    // with the buff. This happens whoever won.
    FSubmissionWinSoundData& Sounds = pPawn->SubmissionWinSounds;
    Sounds.WinSound = SubWin->SoundGroup;
    Sounds.WinSoundGroup = SubWin->GroupType;
    Sounds.StingerSound = SubWinStinger->SoundGroup;
    Sounds.StingerSoundGroup = SubWinStinger->GroupType;
    Sounds.CommentaryName = SubWinCommentary->CommentaryName;
}

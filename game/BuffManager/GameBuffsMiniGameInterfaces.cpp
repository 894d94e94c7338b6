// The mini-game behaviours of the composed player buffs: stick shake, bouncing bar, meter, count clock
// and the combined stick-and-button game.
#include "game/BuffManager/GameBuffsMiniGameInterfaces.h"

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Cont.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameRand.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/UISounds.h"
#include "game/ZQ_Input/input.h"

namespace {

// Runs the input games and meters that player buffs embed, reading sticks and buttons from a
// human's input handler or from the AI controller. A buff calls a game's Init when it starts, its
// Tick each frame and, where there is one, its OnRemove at the end. Progress is kept in the
// behaviour object and mirrored to the wrestler's HUD panel. Results are left in fields such as
// bMiniGameComplete, eMiniGameStatus and bWin for the owner to read; nothing here deletes the
// buff. In the button sequence, InitSimonSays must fill the player slots before GenerateButtons,
// and the buttons must exist before TickSimonSays reads them.
const char* const kFile = "GameBuffsMiniGameInterfaces";

// The input signals read here: four attack buttons, then the two sticks' axes.
constexpr int kLeftX = 4, kLeftY = 5, kRightX = 6, kRightY = 7;
// The bouncing bar's press.
constexpr int kBarButton = 1;
// The remote's nunchuk swing signals.
constexpr int kSwingA = 91, kSwingB = 94;
// A value of ContGetType; with it the sticks are read unscaled and the swing signals replace the
// stick in the combined game.
constexpr int kRemoteWithNunchuk = 1;

// Also called just for its checks, with the result ignored, by functions that do not need the
// wrestler.
AGamePawn* PawnOf(UGamePlayerBuff* Parent) {
    QOR_ASSERT(Parent != nullptr, "Parent", kFile, __LINE__);
    QOR_ASSERT(Parent->pPawn != nullptr, "Parent->pPawn", kFile, __LINE__);
    return Parent->pPawn;
}

// The controller is part of the test, so code behind a true result may use Pawn->Controller
// without checking it.
bool IsComputer(const AGamePawn* Pawn) { return Pawn->bIsAIControlled && Pawn->Controller != nullptr; }

// A wrestler without an input handler reads as nothing pressed and sticks centred.
int Signal(const AGamePawn* Pawn, int Index) {
    return Pawn->InputHandler != nullptr ? Pawn->InputHandler->Signal(Index) : 0;
}

int32_t ControllerType(const AGamePawn* Pawn) {
    // The mask keeps the index within the four entries 0 to 3.
    return ContGetType(g_GameSettings.m_Current.controllerMap[Pawn->PlayerNumber & 3]);
}

PlayerHUDElement& PanelOf(const AGamePawn* Pawn) { return HUD.Panel(Pawn->PlayerNumber); }

// A human's stick positions, scaled to -1..1 unless taken as they are.
void ReadSticks(const AGamePawn* Pawn, float Scale, FStickVector& Left, FStickVector& Right) {
    // With a scale of 1/128 a raw reading of 64 becomes 0.5 and -128 becomes -1.
    Left.X = float(Signal(Pawn, kLeftX)) * Scale;
    Left.Y = float(Signal(Pawn, kLeftY)) * Scale;
    Right.X = float(Signal(Pawn, kRightX)) * Scale;
    Right.Y = float(Signal(Pawn, kRightY)) * Scale;
}

void ReadComputerSticks(const AGamePawn* Pawn, float Threshold, FStickVector& Left, FStickVector& Right) {
    // The requested reach is one more than the threshold, and the same value goes to all four
    // axes, so both sticks move together along the diagonal.
    const float Position = Pawn->Controller->GetShakeStickPosition(1.0f + Threshold);
    Left.X = Left.Y = Right.X = Right.Y = Position;
}

// Stays squared to avoid a square root; compare it with a squared threshold.
float Distance2(const FStickVector& A, const FStickVector& B) {
    const float dx = A.X - B.X, dy = A.Y - B.Y;
    return dx * dx + dy * dy;
}

bool SamePlace(const FStickVector& A, const FStickVector& B) { return A.X == B.X && A.Y == B.Y; }

}  // namespace

// StunTime keeps the full length while the panel's m_StunTimer is what shaking drains. The two
// must start equal, since the stick shake takes its share per shake from StunTime.
void StartPlayerStunTime(AGamePawn* Pawn, float Seconds) {
    Pawn->StunTime = Seconds;
    PanelOf(Pawn).m_StunTimer = Seconds;
}

// ---- stick shake

void UGameShakeStickMiniGameInterface::InitShakeStick(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    Pawn->HudData.bMGShakeStickActive = 1;
    Pawn->HudData.bMGShakeStickReset = 0;
    Pawn->HudData.MGAmountComplete = 0;
    Pawn->HudData.bDirty = 1;
    Pawn->BuffShakeStickMinigameStarted();
    ShakeStickWidget& Widget = PanelOf(Pawn).m_ShakeStickMeter;
    // The stick-only and the full display share one widget. The full game closes whatever is
    // showing before it opens its own form.
    if (!bRenderStickOnly) Widget.Deactivate();
    Widget.Activate(bRenderStickOnly ? SSMR_StickOnly : SSMR_FullHUD);
    PlayUISound(EUISound_ShakeStart);
    // The starting positions become the reference for the first tick, so a stick already held over
    // at the start is not taken for a shake.
    if (IsComputer(Pawn))
        ReadComputerSticks(Pawn, fThreshhold, m_vLeftLastPosition, m_vRightLastPosition);
    else
        ReadSticks(Pawn, 1.0f / 128.0f, m_vLeftLastPosition, m_vRightLastPosition);
}

void UGameShakeStickMiniGameInterface::TickShakeStick(float, UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    const bool bComputer = IsComputer(Pawn);
    bool bPressed = false;
    FStickVector Left, Right;
    if (bComputer) {
        ReadComputerSticks(Pawn, fThreshhold, Left, Right);
    } else {
        // Any of the four attack buttons counts as a shake for this tick, even with the sticks
        // still.
        for (int b = 0; b < 4 && !bPressed; ++b) bPressed = Signal(Pawn, b) != 0;
        ReadSticks(Pawn, ControllerType(Pawn) == kRemoteWithNunchuk ? 1.0f : 1.0f / 128.0f, Left, Right);
    }
    if (bPressed || !SamePlace(Left, m_vLeftLastPosition) || !SamePlace(Right, m_vRightLastPosition)) {
        const float Threshold2 = fThreshhold * fThreshhold;
        // Distance is measured from the last counted position, not from the last frame, so slow
        // movement adds up. With a threshold of 0.5, a stick moved to 0.3 does not count, but
        // going on to 0.6 does. Either stick is enough, and both moving in one tick still count
        // once.
        if (Distance2(Right, m_vRightLastPosition) > Threshold2 || Distance2(Left, m_vLeftLastPosition) > Threshold2 ||
            bPressed) {
            ++nCurrentShakeCount;
            // Moves the reference for both sticks, so the next shake has to travel the whole
            // threshold again.
            m_vLeftLastPosition = Left;
            m_vRightLastPosition = Right;
            if (bRenderStickOnly) {
                // Stick-only shaking shortens a stun: each shake takes an equal share of its full
                // length. A 6 second stun with a target of 12 loses 0.5 seconds per shake, on top
                // of any time that passes, so it can complete before 12 shakes.
                float& StunTimer = PanelOf(Pawn).m_StunTimer;
                // A game without a target drains nothing.
                if (nShakeCount != 0) StunTimer -= Pawn->StunTime / float(nShakeCount);
                if (StunTimer <= 0.0f) bMiniGameComplete = 1;
            }
        }
        if (!bRenderStickOnly)
            PanelOf(Pawn).m_ShakeStickMeter.m_MeterPercentage =
                nShakeCount != 0 ? float(nCurrentShakeCount) / float(nShakeCount) : 1.0f;
    }
    // Tested on every tick, so a target of 0 completes the game at once without input.
    if (nCurrentShakeCount >= nShakeCount) bMiniGameComplete = 1;
}

void UGameShakeStickMiniGameInterface::OnRemoveShakeStick(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    ShakeStickWidget& Widget = PanelOf(Pawn).m_ShakeStickMeter;
    // A full-HUD game has taken over the shared widget since this stick-only game began. Leaving
    // early keeps that game's widget and HUD flags alive.
    if (bRenderStickOnly && Widget.m_RenderType == SSMR_FullHUD) return;
    Pawn->HudData.bMGShakeStickActive = 0;
    Pawn->HudData.bDirty = 1;
    Widget.Deactivate();
    Pawn->BuffShakeStickMinigameEnded(bMiniGameComplete);
    PlayUISound(EUISound_ShakeEnd);
}

// ---- bouncing bar

void UGameBouncingBarMiniGameInterface::InitBouncingBar(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    nPlayerNum = Pawn->PlayerNumber;
    Pawn->BuffBouncingBarMinigameStarted(this);
    PlayUISound(EUISound_BarStart);
    ResetMiniGame();
}

void UGameBouncingBarMiniGameInterface::ResetMiniGame() {
    fCurrentBarTime = 0.0f;
    fWaitTimeElapsed = 0.0f;
    eMiniGameStatus = GameBuffBOUNCINGBARSTATUS_INPROGRESS;
    // Restores the number of passes and the start delay, which ResetMiniGameCycle leaves as they
    // are.
    iCurrentNumberOfCycles = iNumberOfCycles;
}

// Starts the next pass of the same game. Clearing bPlayedsound lets the turn-round sound play
// again in the new pass.
void UGameBouncingBarMiniGameInterface::ResetMiniGameCycle() {
    fCurrentBarTime = 0.0f;
    eMiniGameStatus = GameBuffBOUNCINGBARSTATUS_INPROGRESS;
    PlayUISound(EUISound_BarCycle);
    bPlayedsound = 0;
}

void UGameBouncingBarMiniGameInterface::TickBouncingBar(float fDeltaTime, UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    const float L = GetBarTimeLength();
    // Nothing moves and no press is read until the start delay has run out.
    if (fWaitToStartTime > fWaitTimeElapsed) {
        fWaitTimeElapsed += fDeltaTime;
        return;
    }
    // The bar freezes once the game is decided, which also keeps a finished game from timing out
    // later.
    if (eMiniGameStatus == GameBuffBOUNCINGBARSTATUS_INPROGRESS) fCurrentBarTime += fDeltaTime;
    if (fCurrentBarTime > L) {
        // With 2 cycles the first overrun leaves 1 and starts another pass; the second leaves 0
        // and times out. A setting of 1 or less times out after the first pass.
        if (--iCurrentNumberOfCycles <= 0) {
            fCurrentBarTime = 0.0f;
            eMiniGameStatus = GameBuffBOUNCINGBARSTATUS_TIMEOUT;
            DEBUG_PRINT("Minigame TIMED OUT");
            PlayUISound(EUISound_BarMiss);
        } else {
            ResetMiniGameCycle();
        }
    }
    float Input = 0.0f;
    // Presses count just in the two unhook states; in another state, or with no state machine, the
    // bar runs on with Input at 0.
    if (Pawn->AnimFSM != nullptr && Pawn->AnimFSM->CurrentState != nullptr) {
        const FName State = Pawn->AnimFSM->CurrentState->InternalName;
        if (State == FNAME_XUNHOOK || State == FNAME_XUNHOOK_ALT) {
            if (IsComputer(Pawn))
                Input = Pawn->Controller->BouncingBarButtonPressed ? 1.0f : 0.0f;
            else
                Input = float(Signal(Pawn, kBarButton));
        }
    }
    // The press is judged against the bar a thirtieth of a second earlier. A pass of length L is
    // two sweeps of L/2, each with its target in the middle, at L/4. With L at 2 and
    // fSuccessZoneLength at 20, Zone is 0.1, so p from 0.4 to 0.6 hits; in bar time that is about
    // 0.43 to 0.63, and again 1.43 to 1.63.
    float p = fCurrentBarTime - 1.0f / 30.0f;
    const float Half = 0.5f * L, Quarter = 0.25f * L, Zone = (fSuccessZoneLength / 100.0f) * Quarter;
    if (p > Half) {
        p -= Half;
        // The bar stays in the second sweep for many ticks, so the flag limits the sound to one
        // per pass.
        if (!bPlayedsound) {
            PlayUISound(EUISound_BarCycle);
            bPlayedsound = 1;
        }
    }
    // The first press settles the game either way: the status leaves INPROGRESS and later presses
    // are ignored.
    if (Input > 0.0f && eMiniGameStatus == GameBuffBOUNCINGBARSTATUS_INPROGRESS) {
        if (Quarter - Zone <= p && p <= Quarter + Zone) {
            eMiniGameStatus = GameBuffBOUNCINGBARSTATUS_SUCCESS;
            PlayUISound(EUISound_BarHit);
        } else {
            eMiniGameStatus = GameBuffBOUNCINGBARSTATUS_MISSED;
            PlayUISound(EUISound_BarMiss);
        }
    }
}

void UGameBouncingBarMiniGameInterface::OnRemoveBouncingBar(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = Parent->pPawn;
    Pawn->HudData.bMGBouncingBarActive = 0;
    Pawn->HudData.MGAmountComplete = 0;
    Pawn->HudData.bMGBouncingBarReset = 1;
    Pawn->HudData.bDirty = 1;
    Pawn->BuffBouncingBarMinigameEnded();
}

// ---- meter

void UGameStandardMeterInterface::SetMeterPercentage(float fPercent, UGamePlayerBuff* Parent) {
    // Input is in percent but the widget holds a fraction: 50 is stored as 0.5, and 150 is first
    // cut to 100 and stored as 1. The widget is the one the stick shake uses, so the two overwrite
    // each other.
    if (fPercent < 0.0f) fPercent = 0.0f;
    if (fPercent > 100.0f) fPercent = 100.0f;
    PanelOf(Parent->pPawn).m_ShakeStickMeter.m_MeterPercentage = fPercent / 100.0f;
}

// ---- count clock

void UGameThreeCountInterface::InitThreeCount(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    fCurrentTime = 0.0f;
    Pawn->HudData.nPinCountState = 0;
    // The HUD gets the whole count length once at the start, and fCurrentTime is counted
    // separately here; no end of the count is tested in this behaviour.
    HUD.ActivatePinCount(Pawn->PlayerNumber, fCountTime);
}

void UGameThreeCountInterface::TickThreeCount(float fDeltaTime, UGamePlayerBuff* Parent) {
    PawnOf(Parent);
    fCurrentTime += fDeltaTime;
}

void UGameThreeCountInterface::OnRemoveThreeCount(UGamePlayerBuff* Parent) {
    HUD.DeactivatePinCount(PawnOf(Parent)->PlayerNumber);
}

// ---- combined stick and buttons

void UGameMiniGameInterface::InitShakeStick(UGamePlayerBuff* Parent) {
    PawnOf(Parent);
    if (!m_bShakeStickInitialized) m_bShakeStickInitialized = 1;
}

void UGameMiniGameInterface::TickShakeStick(float, UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    // Without a prior InitShakeStick no shake is counted.
    if (!m_bShakeStickInitialized) return;
    FShakeStickInterface& S = m_ShakeStickInterface;
    const float t = S.fThresholdEpsilon;
    const bool bComputer = IsComputer(Pawn);
    if (!bComputer && ControllerType(Pawn) == kRemoteWithNunchuk) {
        const int a = Signal(Pawn, kSwingA), b = Signal(Pawn, kSwingB);
        // A swing counts when the two signals pass 150 in opposite directions: 200 and -200 score
        // once, and the next point needs the reverse. Holding a position does not score again,
        // because nLastShakeDirection remembers the side, 0 or 2.
        if (S.nLastShakeDirection != 0 && a > 150 && b < -150) {
            ++S.nShakeCountCurrent;
            S.nLastShakeDirection = 0;
        } else if (S.nLastShakeDirection != 2 && a < -150 && b > 150) {
            ++S.nShakeCountCurrent;
            S.nLastShakeDirection = 2;
        }
        return;
    }
    // The stick is compared in raw units here, so fThresholdEpsilon must be on the same scale as
    // the signal, not -1 to 1.
    const float x = bComputer ? float(BuffTruncate(Pawn->Controller->GetShakeStickPosition(1.0f + t)))
                              : float(Signal(Pawn, kLeftX));
    if (S.nLastShakeDirection != 0 && x < -t) {
        ++S.nShakeCountCurrent;
        S.nLastShakeDirection = 0;
    } else if (S.nLastShakeDirection != 2 && x > t) {
        S.nLastShakeDirection = 2;
        // A human scores on both sides, a computer just on the negative one. One full left-right
        // movement is worth 2 to a human and 1 to a computer, but the side is stored for both so
        // that the next crossing can count.
        if (!bComputer) ++S.nShakeCountCurrent;
    }
}

void UGameMiniGameInterface::RegisterButtons(const TArray<FName>& Names) {
    // The address test matters: appending a list to itself would raise Names.Num() with each step
    // and the loop would not end. Names are added without a duplicate check, so registering the
    // same list twice stores it twice.
    if (!m_bButtonsInitialized || &Names == &m_ButtonInterface.ButtonSignalNames) return;
    TArray<FName>& List = m_ButtonInterface.ButtonSignalNames;
    for (int32_t i = 0; i < Names.Num(); ++i) {
        List.Resize(List.Num() + 1);
        List(List.Num() - 1) = Names(i);
    }
}

// ---- button sequence

int32_t g_SimonSaysX = 0;

namespace {

// A button value from 0 to 3 is an index into these sets. Value 2 means signal 9 in the standard
// set and signal 6 in the alternative one.
constexpr int32_t kStandardSignals[4] = {8, 7, 9, 6};
constexpr int32_t kAlternativeSignals[4] = {96, 7, 6, 97};
constexpr unsigned char kAllSlots = 4;

SimonSaysWidget& SequenceWidget(int Slot) { return HUD.m_PlayerHUD[Slot & 3].m_SimonSaysGame; }

void UseSignals(int32_t (&Names)[4], const int32_t (&Set)[4]) {
    for (int i = 0; i < 4; ++i) Names[i] = Set[i];
}

// A nonzero g_SimonSaysX makes every button 1 and takes no number from GameRand.
uint8_t DrawWithGameRand() { return g_SimonSaysX ? 1 : uint8_t(GameRand.Rand() % 4u); }

uint8_t DrawWithQuickFloat() {
    // The random number is drawn before g_SimonSaysX is looked at, so it is used up even when the
    // result is forced to 1.
    const int32_t Value = BuffTruncate(4.0f * (appRandFraction() - 1e-8f));
    return g_SimonSaysX ? 1 : uint8_t(Value);
}

// Adds to the slot's list and its widget together, so what is shown matches what TickSimonSays
// checks.
void Append(FSimonSaysPawnInfo& Slot, int Index, uint8_t Value) {
    Slot.Buttons.Resize(Slot.Buttons.Num() + 1);
    Slot.Buttons(Slot.Buttons.Num() - 1) = Value;
    SequenceWidget(Index).AddButton(Value);
}

}  // namespace

int32_t UGameSimonSaysMiniGameInterface::Needed(const UGamePlayerBuff* Parent, int Slot) const {
    // The advantage goes to the buff's own wrestler alone. With nButtonCount 4 and
    // nButtonAdvantage 1, that wrestler needs 5 correct presses and the others 4.
    return nButtonCount + (aValidPlayers[Slot].ValidPlayer == Parent->pPawn ? nButtonAdvantage : 0);
}

void UGameSimonSaysMiniGameInterface::InitSimonSays(UGamePlayerBuff* Parent) {
    AGamePawn* Pawn = PawnOf(Parent);
    UseSignals(InputSignalNames, kStandardSignals);
    // Slots are cleared before anyone joins, so players from an earlier game do not linger. The
    // button lists are left for GenerateButtons to empty.
    for (FSimonSaysPawnInfo& Slot : aValidPlayers) {
        Slot.ValidPlayer = nullptr;
        Slot.bWin = Slot.bMissPressed = 0;
        Slot.nPlayerCorrect = 0;
    }
    auto Join = [this](AGamePawn* P) {
        // The slot follows from the player number, so a slot index also finds the player's HUD
        // widget.
        aValidPlayers[P->PlayerNumber & 3].ValidPlayer = P;
        SequenceWidget(P->PlayerNumber).Activate();
    };
    switch (nPlayersPlayers) {
        case GameBuffSimonSaysType_1_Player:
            Join(Pawn);
            Pawn->BuffSimonSaysMinigameStarted();
            break;
        case GameBuffSimonSaysType_YouVsOpponent:
            QOR_ASSERT(Pawn->TargetPawn != nullptr, "Parent->pPawn->TargetPawn", kFile, __LINE__);
            Join(Pawn);
            Join(Pawn->TargetPawn);
            Pawn->BuffSimonSaysMinigameStarted();
            Pawn->TargetPawn->BuffSimonSaysMinigameStarted();
            break;
        case GameBuffSimonSaysType_AllPlayers:
            for (AGamePawn* P : g_Pawns) {
                if (P == nullptr) continue;
                Join(P);
                P->BuffSimonSaysMinigameStarted();
            }
            break;
        default: break;
    }
    PlayUISound(EUISound_SimonSequence);
}

void UGameSimonSaysMiniGameInterface::GenerateButtons(UGamePlayerBuff* Parent, unsigned char Which) {
    PawnOf(Parent);
    // Four is one past the last slot and stands for all of them; other values are masked to a
    // single slot.
    if (Which == kAllSlots) {
        for (int i = 0; i < 4; ++i) {
            if (aValidPlayers[i].ValidPlayer == nullptr) continue;
            aValidPlayers[i].Buttons.Empty();
            SequenceWidget(i).m_TotalButtons = 0;
        }
        if (bEveryoneSameButtons) {
            // The shared list includes the advantage for everyone. With 4 and 1, five values are
            // dealt to each player, and those who need 4 finish before the last one.
            for (int32_t n = 0; n < nButtonCount + nButtonAdvantage; ++n) {
                const uint8_t Value = DrawWithGameRand();
                for (int i = 0; i < 4; ++i)
                    if (aValidPlayers[i].ValidPlayer != nullptr) Append(aValidPlayers[i], i, Value);
            }
        } else {
            for (int i = 0; i < 4; ++i) {
                if (aValidPlayers[i].ValidPlayer == nullptr) continue;
                for (int32_t n = Needed(Parent, i); n > 0; --n) Append(aValidPlayers[i], i, DrawWithQuickFloat());
            }
        }
        return;
    }
    const int i = Which & 3;
    // Replaces one player's sequence. nPlayerCorrect is not touched here; ReInitSimonSays sets it
    // back to 0.
    aValidPlayers[i].Buttons.Empty();
    SequenceWidget(i).Fail();
    for (int32_t n = Needed(Parent, i); n > 0; --n) Append(aValidPlayers[i], i, DrawWithGameRand());
}

void UGameSimonSaysMiniGameInterface::TickSimonSays(float, UGamePlayerBuff* Parent) {
    PawnOf(Parent);
    UseSignals(InputSignalNames, kStandardSignals);
    for (int i = 0; i < 4; ++i) {
        FSimonSaysPawnInfo& Slot = aValidPlayers[i];
        AGamePawn* W = Slot.ValidPlayer;
        if (W == nullptr) continue;
        const bool bComputer = IsComputer(W);
        // Chosen again for each slot, because players in one game may hold different controllers.
        UseSignals(InputSignalNames,
                   bComputer || ControllerType(W) == kRemoteWithNunchuk ? kAlternativeSignals : kStandardSignals);
        // Tested before input is read, so the win shows on the tick after the last correct press,
        // and a finished player no longer indexes past the needed buttons.
        if (Slot.nPlayerCorrect == Needed(Parent, i)) {
            Slot.bWin = 1;
            continue;
        }
        if (bComputer) {
            // The controller's answer is 1 for a correct press and 2 for a miss. It is not cleared
            // here, so a value left standing is acted on again in the next tick; ReInitSimonSays
            // sets it to 0.
            const int32_t Pressed = W->Controller->SimonSaysButtonPressed;
            if (Pressed == 2) {
                Slot.bMissPressed = 1;
                SequenceWidget(i).Fail();
            } else if (Pressed == 1) {
                DoSimonSaysButtonCorrect(i);
                ++Slot.nPlayerCorrect;
            }
            continue;
        }
        bool bCorrect = false;
        for (int j = 0; j < 4; ++j) {
            if (Signal(W, InputSignalNames[j]) == 0) continue;
            // The expected button is the one at nPlayerCorrect: with 2 correct so far, the third
            // entry is compared with j.
            if (Slot.Buttons(Slot.nPlayerCorrect) == j) {
                bCorrect = true;
            } else {
                bCorrect = false;
                Slot.bMissPressed = 1;
                SequenceWidget(i).Fail();
            }
        }
        if (bCorrect) {
            DoSimonSaysButtonCorrect(i);
            ++Slot.nPlayerCorrect;
        }
    }
}

// Handles the display and the sound; the caller raises nPlayerCorrect itself.
void UGameSimonSaysMiniGameInterface::DoSimonSaysButtonCorrect(int Slot) {
    SequenceWidget(Slot).AdvanceButtonSelection();
    PlayUISound(EUISound_SimonCorrect);
}

void UGameSimonSaysMiniGameInterface::ReInitSimonSays(UGamePlayerBuff* Parent, unsigned char Which) {
    PawnOf(Parent);
    // Stale answers are cleared for all computer players, even when Which names a single slot.
    for (FSimonSaysPawnInfo& Slot : aValidPlayers)
        if (Slot.ValidPlayer != nullptr && IsComputer(Slot.ValidPlayer)) Slot.ValidPlayer->Controller->SimonSaysButtonPressed = 0;
    for (int i = 0; i < 4; ++i) {
        if (Which != kAllSlots && i != (Which & 3)) continue;
        // ValidPlayer and the button list are kept, so a retry needs no new InitSimonSays.
        aValidPlayers[i].bWin = aValidPlayers[i].bMissPressed = 0;
        aValidPlayers[i].nPlayerCorrect = 0;
        SequenceWidget(i).Activate();
    }
    PlayUISound(EUISound_SimonSequence);
}

void UGameSimonSaysMiniGameInterface::OnRemoveSimonSays(UGamePlayerBuff* Parent) {
    QOR_ASSERT(Parent != nullptr, "Parent", kFile, __LINE__);
    PlayUISound(EUISound_SimonRemoved);
    for (int i = 0; i < 4; ++i) {
        // Works from the joined slots, not from the buff's wrestler, so an opponent drawn into the
        // game is told of its end too.
        if (aValidPlayers[i].ValidPlayer == nullptr) continue;
        SequenceWidget(i).Deactivate();
        aValidPlayers[i].ValidPlayer->BuffSimonSaysMinigameEnded();
    }
}

// Hides the widgets without touching progress or slots; TickSimonSays still reads input if it is
// called meanwhile.
void UGameSimonSaysMiniGameInterface::HideAll() {
    for (int i = 0; i < 4; ++i)
        if (aValidPlayers[i].ValidPlayer != nullptr) SequenceWidget(i).Deactivate();
}

void UGameSimonSaysMiniGameInterface::ShowAll() {
    for (int i = 0; i < 4; ++i)
        if (aValidPlayers[i].ValidPlayer != nullptr) SequenceWidget(i).Activate();
}

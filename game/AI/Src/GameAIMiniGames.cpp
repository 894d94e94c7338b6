// How the AI controller plays the mini-games for a computer wrestler: it swings the stick, presses
// the bouncing bar or ball, and answers button sequences, one step per AI step. The pawn starts and
// stops the games, the AI state machine sets up the play with its tuning.
#include <cstdint>

#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/BuffManager/Interfaces/GameBouncingBarMiniGameInterface.h"
#include "game/BuffManager/Interfaces/GameBuffBouncingBarInterface.h"
#include "game/GameRand.h"
#include "game/Logic/Src/ZQ_Formula.h"

namespace {
// The stick's rest position, and the delay between two swings until the state machine sets one.
constexpr int32_t kStickAtRest = 2;
constexpr float kDefaultShakeDelay = 0.4f;
// Steps of a button sequence before the first answer.
constexpr int32_t kSimonSaysSilentSteps = 10;
}  // namespace

// ---- shake stick ----

void AGameAIController::StartShakeStickMinigame() {
    bShakeStickMinigameActive = 1;
    ShakeStickPosition = kStickAtRest;
    ShakeStickTimer = 0.0f;
    ShakeStickDelayTime = kDefaultShakeDelay;
    SendAIFSMEvent(&Event(EventShakeStickMinigameStart));
}

void AGameAIController::SetupShakeStickDelay(float Delay) { ShakeStickDelayTime = Delay; }

void AGameAIController::TickShakeStickMinigame(float DeltaSeconds) {
    if (!bShakeStickMinigameActive) return;
    ShakeStickTimer += DeltaSeconds;
    if (ShakeStickTimer > ShakeStickDelayTime) {
        DEBUG_PRINT("Ticking Minigame, Delay: %f", double(ShakeStickDelayTime));
        ShakeStickTimer = 0.0f;
        ToggleShakeStickPos();
    }
}

void AGameAIController::ToggleShakeStickPos() { ShakeStickPosition = ShakeStickPosition == 1 ? 0 : 1; }

float AGameAIController::GetShakeStickPosition(float Amount) const {
    if (ShakeStickPosition == 0) return -Amount;
    if (ShakeStickPosition == 1) return Amount;
    return 0.0f;
}

void AGameAIController::StopShakeStickMinigame() {
    bShakeStickMinigameActive = 0;
    SendAIFSMEvent(&Event(EventShakeStickMinigameEnd));
}

// ---- bouncing bar ----

void AGameAIController::StartBouncingBarMinigame(const UGameBouncingBarMiniGameInterface* Interface) {
    BouncingBarMinigameBuffInterface = Interface;
    SendAIFSMEvent(&Event(EventBouncingBarMinigameStart));
}

void AGameAIController::SetupBouncingBarMinigame(float InitialDelay, float DelayMin, float DelayMax,
                                                 float AttemptPercentage) {
    BouncingBarMinigameActive = 1;
    BouncingBarButtonPressDelayMin = DelayMin;
    BouncingBarButtonPressDelayMax = DelayMax;
    BouncingBarButtonPressAttemptPercentage = AttemptPercentage;
    BouncingBarDirectionToggle = 0;
    BouncingBarPreviousDirection = 1;
    // Above 1 the chance is a percentage.
    if (BouncingBarButtonPressAttemptPercentage > 1.0f) BouncingBarButtonPressAttemptPercentage *= 0.01f;
    BouncingBarDesirePress = appRandFraction() <= BouncingBarButtonPressAttemptPercentage ? 1 : 0;
    BouncingBarButtonPressed = 0;
    BouncingBarInitialDelay = InitialDelay;
    BouncingBarInitialDelayCounter = InitialDelay;
}

void AGameAIController::TickBouncingBarMinigame(float DeltaSeconds) {
    BouncingBarButtonPressed = 0;
    if (!BouncingBarMinigameActive || !BouncingBarMinigameBuffInterface) return;
    const UGameBouncingBarMiniGameInterface& Bar = *BouncingBarMinigameBuffInterface;
    const float Position = Bar.fCurrentBarTime / Bar.GetBarTimeLength();
    if (Bar.GetMiniGameStatus() != 0) {
        // Between two runs: the next run is decided anew.
        BouncingBarInitialDelayCounter = BouncingBarInitialDelay;
        BouncingBarDesirePress = appRandFraction() <= BouncingBarButtonPressAttemptPercentage ? 1 : 0;
        return;
    }
    if (BouncingBarInitialDelayCounter != 0.0f) {
        BouncingBarInitialDelayCounter -= DeltaSeconds;
        if (BouncingBarInitialDelayCounter >= 0.0f) return;
        BouncingBarInitialDelayCounter = 0.0f;
    }
    if (BouncingBarDesirePress) {
        if (Position > 0.45f && Position < 0.55f) BouncingBarButtonPressed = 1;
    } else if (Position < 0.1f || Position > 0.9f) {
        BouncingBarButtonPressed = 1;
    }
}

void AGameAIController::StopBouncingBarMinigame() {
    BouncingBarMinigameActive = 0;
    BouncingBarMinigameBuffInterface = nullptr;
    SendAIFSMEvent(&Event(EventBouncingBarMinigameEnd));
}

// ---- bouncing ball ----

void AGameAIController::StartBouncingBarMinigameLean(const GameBuffBouncingBallInterface* Interface) {
    BouncingBarMinigameActiveLean = 1;
    BouncingBarMinigameBuffInterfaceLean = Interface;
    SendAIFSMEvent(&Event(EventBouncingBarMinigameStart));
}

void AGameAIController::TickBouncingBarMinigameLean(float DeltaSeconds) {
    if (!BouncingBarMinigameActiveLean || !BouncingBarMinigameActive || !BouncingBarMinigameBuffInterfaceLean) {
        BouncingBarButtonPressed = 0;
        return;
    }
    const GameBuffBouncingBallInterface& Ball = *BouncingBarMinigameBuffInterfaceLean;
    const float Length = Ball.GetBarTimeLength();
    if (Ball.GetMiniGameStatus() != 0) {
        BouncingBarButtonPressed = 0;
        return;
    }
    if (BouncingBarInitialDelayCounter != 0.0f) {
        BouncingBarInitialDelayCounter -= DeltaSeconds;
        if (BouncingBarInitialDelayCounter < 0.0f) BouncingBarInitialDelayCounter = 0.0f;
        return;
    }
    const float t = Ball.m_fCurrentBarTime;
    BouncingBarDirectionToggle = t > 0.5f * Length ? 1 : 0;
    if (BouncingBarDirectionToggle != BouncingBarPreviousDirection &&
        appRandFraction() <= BouncingBarButtonPressAttemptPercentage) {
        // The ball crossed the middle: aim one press at the next quarter, a little early or late.
        BouncingBarDesirePress = 1;
        float Offset = BouncingBarButtonPressDelayMin +
                       (BouncingBarButtonPressDelayMax - BouncingBarButtonPressDelayMin) * appRandFraction();
        if (appRandFraction() > 0.5f) Offset = -Offset;
        BouncingBarPressTime =
            (BouncingBarDirectionToggle == 0 ? 0.25f * Length : 0.75f * Length) - BouncingBarMiddleAdjustment + Offset;
    }
    BouncingBarPreviousDirection = BouncingBarDirectionToggle;
    if (BouncingBarDesirePress) {
        if (Ball.m_fCurrentBarTime >= BouncingBarPressTime) {
            BouncingBarButtonPressed = 1;
            BouncingBarDesirePress = 0;
            BouncingBarDirectionToggle = 0;
            BouncingBarPreviousDirection = 1;
        } else {
            BouncingBarButtonPressed = 0;
        }
    }
}

void AGameAIController::StopBouncingBarMinigameLean() { BouncingBarMinigameActiveLean = 0; }

// ---- button sequence ----

void AGameAIController::SetupSimonSaysMinigame(float InitialDelay, float DelayMin, float DelayMax,
                                               float SuccessPercentage) {
    SimonSaysButtonPressDelayMin = DelayMin;
    SimonSaysButtonPressDelayMax = DelayMax;
    SimonSaysSuccessPercentage = SuccessPercentage;
    SimonSaysMinigameActive = 1;
    SimonSaysButtonPressed = 0;
    MiniGameCountdown = kSimonSaysSilentSteps;
    SimonSaysInitialDelay = InitialDelay;
    SimonSaysCounter = InitialDelay;
}

void AGameAIController::TickSimonSaysMinigame(float DeltaSeconds) {
    if (!SimonSaysMinigameActive) return;
    if (MiniGameCountdown > 0) {
        --MiniGameCountdown;
        return;
    }
    if (SimonSaysButtonPressed == 0) {
        SimonSaysCounter -= DeltaSeconds;
        if (SimonSaysCounter <= 0.0f) {
            const int32_t n = int32_t(GameRand.Rand() % 100);
            SimonSaysButtonPressed = float(n) / 100.0f <= SimonSaysSuccessPercentage ? 1 : 2;
        }
        return;
    }
    // The answer showed for one step: draw the delay to the next, between the minimum and the maximum.
    // With no room between them (or a maximum below the minimum) the delay is the minimum.
    const int32_t Span = AISaturatingInt(100.0f * (SimonSaysButtonPressDelayMax - SimonSaysButtonPressDelayMin));
    const uint32_t Draw = GameRand.Rand();
    float Delay = SimonSaysButtonPressDelayMin;
    if (Span > 0) Delay += float(Draw % uint32_t(Span)) / 100.0f;
    SimonSaysCounter = Delay;
    SimonSaysButtonPressed = 0;
}

void AGameAIController::StopSimonSaysMinigame() {
    SimonSaysMinigameActive = 0;
    SendAIFSMEvent(&Event(EventSimonSaysMinigameEnd));
}

// Stand-ins for the AI controller's mini-game play, until the AI layer provides it: each call is
// counted per controller, so the pawn's hooks can be checked; nothing is played.
#pragma once

#include <cstdint>

class AGameAIController;

struct FAIMiniGameCalls {
    const AGameAIController* Controller = nullptr;
    int32_t ShakeStickStarts = 0;   // StartShakeStickMinigame
    int32_t ShakeStickStops = 0;    // StopShakeStickMinigame
    int32_t BouncingBarStarts = 0;  // StartBouncingBarMinigame
    int32_t BouncingBarStops = 0;   // StopBouncingBarMinigame
    int32_t LeanBarStarts = 0;      // StartBouncingBarMinigameLean
    int32_t LeanBarStops = 0;       // StopBouncingBarMinigameLean
    int32_t SimonSaysEvents = 0;    // SendAIFSMEvent(EventSimonSaysMinigameStart)
    int32_t SimonSaysStops = 0;     // StopSimonSaysMinigame
    const void* LastBuffObject = nullptr;
};

// The calls a controller received (a slot of its own on first use; at most eight controllers are
// told apart, later ones share the last slot).
FAIMiniGameCalls& AIMiniGameCalls(const AGameAIController* Controller);
// Forgets every controller's calls.
void ResetAIMiniGameCalls();

void AIStartShakeStickMinigame(AGameAIController* Controller);
void AIStopShakeStickMinigame(AGameAIController* Controller);
void AIStartBouncingBarMinigame(AGameAIController* Controller, const void* BuffObject);
void AIStopBouncingBarMinigame(AGameAIController* Controller);
void AIStartBouncingBarMinigameLean(AGameAIController* Controller, const void* BuffObject);
void AIStopBouncingBarMinigameLean(AGameAIController* Controller);
// SendAIFSMEvent with the controller's own EventSimonSaysMinigameStart.
void AISendSimonSaysMinigameStart(AGameAIController* Controller);
void AIStopSimonSaysMinigame(AGameAIController* Controller);

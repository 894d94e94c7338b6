// Stand-ins for the AI controller's mini-game play: the calls are counted.
#include "game/GamePawn/GamePawnMiniGameStandIns.h"

namespace {

constexpr int kSlots = 8;
// A null Controller marks a slot as free.
FAIMiniGameCalls g_Calls[kSlots];

}  // namespace

// The whole table is searched for the controller before a free slot is claimed, so a controller
// never gets two. When all eight are taken, a ninth is given the last slot, whose Controller still
// names the eighth.
FAIMiniGameCalls& AIMiniGameCalls(const AGameAIController* Controller) {
    for (FAIMiniGameCalls& C : g_Calls)
        if (C.Controller == Controller) return C;
    for (FAIMiniGameCalls& C : g_Calls)
        if (C.Controller == nullptr) {
            C.Controller = Controller;
            return C;
        }
    return g_Calls[kSlots - 1];
}

void ResetAIMiniGameCalls() {
    // Assigning a fresh record also nulls Controller, which frees the slot for the next caller.
    for (FAIMiniGameCalls& C : g_Calls) C = FAIMiniGameCalls();
}

void AIStartShakeStickMinigame(AGameAIController* Controller) { ++AIMiniGameCalls(Controller).ShakeStickStarts; }
void AIStopShakeStickMinigame(AGameAIController* Controller) { ++AIMiniGameCalls(Controller).ShakeStickStops; }
void AIStartBouncingBarMinigame(AGameAIController* Controller, const void* BuffObject) {
    FAIMiniGameCalls& C = AIMiniGameCalls(Controller);
    ++C.BouncingBarStarts;
    // Only the address is kept, for comparison. The lean variant writes the same field, so it
    // holds whichever start came last.
    C.LastBuffObject = BuffObject;
}
void AIStopBouncingBarMinigame(AGameAIController* Controller) { ++AIMiniGameCalls(Controller).BouncingBarStops; }
void AIStartBouncingBarMinigameLean(AGameAIController* Controller, const void* BuffObject) {
    FAIMiniGameCalls& C = AIMiniGameCalls(Controller);
    ++C.LeanBarStarts;
    C.LastBuffObject = BuffObject;
}
void AIStopBouncingBarMinigameLean(AGameAIController* Controller) { ++AIMiniGameCalls(Controller).LeanBarStops; }
void AISendSimonSaysMinigameStart(AGameAIController* Controller) { ++AIMiniGameCalls(Controller).SimonSaysEvents; }
void AIStopSimonSaysMinigame(AGameAIController* Controller) { ++AIMiniGameCalls(Controller).SimonSaysStops; }

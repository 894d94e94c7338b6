// The pawn links the script commands use until their owners land.
#include "game/Animation/Src/AnimScriptPawnLinks.h"

namespace {

FAnimScriptStateView* NoState(AGamePawn*) { return nullptr; }

}  // namespace

FAnimScriptStateView* (*AnimScriptStateOf)(AGamePawn* pawn) = NoState;

void AnimScriptSetStickEnabled(AGamePawn* pawn, int bEnable) {
    pawn->bControllerEnabled = uint8_t(bEnable);
    if (!pawn->bControllerEnabled) {
        pawn->GameCharControlVelocity = FVector(0.0f, 0.0f, 0.0f);
        pawn->IsRunning = 0;
    }
}

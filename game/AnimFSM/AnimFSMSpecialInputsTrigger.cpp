// The special-inputs trigger: holds while one of its input kinds (toward, away, character left or
// right, not blocking, the second stick) is signalled by the pawn's input handler, or pressed by its
// AI controller.
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/ZQ_Input/input.h"

namespace {

// The signal read for an input kind; on that side of the cage left and right swap.
int ReadInput(const UZQ_InputHandler& Input, uint8_t Kind, bool CageSwap) {
    switch (Kind) {
        case 0: return Input.Signal(EButton_TOWARD);
        case 1: return Input.Signal(CageSwap ? EButton_CHARACTER_RIGHT : EButton_CHARACTER_LEFT);
        case 2: return Input.Signal(CageSwap ? EButton_CHARACTER_LEFT : EButton_CHARACTER_RIGHT);
        case 5: return Input.Signal(EButton_HOLD_BLOCK) == 0;
        case 6: return Input.Signal(EButton_RightAnalog_Up);
        case 7: return Input.Signal(EButton_RightAnalog_Down);
        case 8: return Input.Signal(EButton_RightAnalog_Left);
        case 9: return Input.Signal(EButton_RightAnalog_Right);
        case 10: return Input.Signal(EButton_AWAY);
        default: return 0;
    }
}

// The AI controller's press for an input kind; the presses are taken.
}  // namespace

int UGameAnimFSMSpecialInputsTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t P = Pawn->PlayerNumber;
    bSatisfied[P] = 0;
    int Result = 0;
    // A computer-controlled wrestler keeps an input handler, but its presses, the held block among them,
    // are its controller's.
    const UZQ_InputHandler* Input = Pawn->InputHandler;
    if (Input && Pawn->bIsAIControlled && Pawn->Controller) Input = nullptr;
    if (Input) {
        const bool CageSwap = Pawn->OnCage == 1 && Pawn->OnCageIndex == 2;
        for (uint8_t i = 0; i < InputTypesNum && !Result; ++i) Result = ReadInput(*Input, InputTypes[i], CageSwap);
    } else if (AGameAIController* AI = Pawn->Controller) {
        // The controller goes through every entry: the last one decides.
        for (uint8_t i = 0; i < InputTypesNum; ++i) Result = MATCH_HOOK(AIReadSpecialInput)(AI, InputTypes[i]);
    }
    bSatisfied[P] = uint8_t(Result);
    return bSatisfied[P];
}

void UGameAnimFSMSpecialInputsTrigger::ClearSatisfy(uint8_t pawnID) { bSatisfied[pawnID] = 0; }

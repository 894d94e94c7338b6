// AI move lists: named, weighted lists of moves, each a sequence of button presses with delays. They are
// loaded from "AIFSM/AIMOVES.BIN" into gMoveLists, keyed by the CRC of the list's name.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

// One step of a move: the button pressed (an EPlayerButtonType) and the delay before it.
struct FGameAIComboParams {
    int32_t Button = 0;
    int32_t ButtonDelay = 0;
    uint8_t EmulateJoystick = 0;
};

struct FGameAIMoveParams {
    TArrayNoInit<FGameAIComboParams> Move;
    float Probability = 0.0f;
};

class UGameAIMovesList {
public:
    UGameAIMovesList() {}
    UGameAIMovesList(const UGameAIMovesList&) = delete;
    UGameAIMovesList& operator=(const UGameAIMovesList&) = delete;
    virtual void PostLoad() {}  // nothing to fix up after loading; the loader does not call it
    virtual ~UGameAIMovesList() {}
    // One move drawn by weight from a roll of 100 times the shared random fraction: move i when the
    // weights before it sum to at most the roll and the roll is below that sum plus its own weight.
    // Null past the last weight.
    FGameAIMoveParams* CalcMove();
    // The move a roll in [0, 100) selects, as CalcMove draws it.
    FGameAIMoveParams* MoveForRoll(float Roll);

    FName mName = FName_NONE;
    TArrayNoInit<FGameAIMoveParams> Moves;
};

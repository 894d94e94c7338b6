// A pawn's input handler whose signals a test sets: the handler is switched on for a pad while the
// input task is not running, so its tick reads no pad and its signals stay as the test sets them.
#pragma once

#include <cstring>

#include "game/GamePawn/GamePawn.h"
#include "game/ZQ_Input/input.h"

// The signal slots of the pawn's handler, cleared.
inline int32_t* ScriptedSignals(AGamePawn& Pawn, int32_t Pad = 0) {
    UZQ_InputHandler* Input = Pawn.InputHandler;
    Input->padID = Pad;
    Input->Disabled = 0;
    std::memset(Input->SignalArray, 0, sizeof Input->SignalArray);
    return Input->SignalArray;
}

// The input handler of one pawn: once a frame it reads its pad's newest ring frame, the pad's
// controller scheme and the pawn's facing, and fills 140 signals ("PUNCH", "TOWARD_GRAB", ...).
// Everything downstream reads input through these signals, by index or by name.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"
#include "game/ZQ_Input/ZQ_Input.h"

constexpr int32_t MAPPING_INVALID = -1;
constexpr int32_t ALLPADS = 4;
constexpr int32_t INPUT_SIGNAL_COUNT = 140;
constexpr int32_t USED_INPUT_SIGNAL_COUNT = 57;
static_assert(EButton_MAX <= INPUT_SIGNAL_COUNT, "every named signal has a slot");

// The signal names, index = signal identifier; built on first use.
extern FName ZQ_Input[EButton_MAX];
// The signals the pawn offers to its state machine as button triggers, in offering order.
extern const int32_t UsedInputSignalNames[USED_INPUT_SIGNAL_COUNT];

class UZQ_InputHandler {
public:
    UZQ_InputHandler();
    virtual ~UZQ_InputHandler();

    // Computes this frame's signals; does nothing while disabled, without a port or without input.
    virtual void Tick();
    // The signal of an index; 0 while disabled, without a port, or for an index outside 0 to 139.
    virtual int Signal(int index) const;
    // A port -1 to 3 (fatal otherwise); -1 silences the handler.
    virtual void SetController(int newPad);
    virtual void Disable(int disabled);
    virtual int IsDisabled() const;

    // The signal of a name (compared without regard to case); an unknown name is fatal.
    int Signal(FName name) const;
    // The reference direction: 128 times a unit vector's horizontal components.
    void SetVectorX(float x);
    void SetVectorY(float y);
    // The horizontal world movement that stick values x (left positive) and y (up positive), -128
    // to 128, ask for relative to the current camera; its length is the deflection / 128.
    FVector GetDesiredMovement(float x, float y) const;

    int32_t padID;
    int32_t VectorX, VectorY;
    int32_t ValueToward, ValueAway, CharacterLeft, CharacterRight;
    float RemoteAccelData, NunchukAccelData;
    int32_t Disabled;
    int32_t arguments[5];
    int32_t argumentsIndex;
    int32_t SignalArray[INPUT_SIGNAL_COUNT];
    uint8_t MultiButtonState, MultiButtonEventCounter;
    int32_t bIsShiftDown, bIsCounterDown;
    int32_t ButtonDown;
    int32_t MultiButtonPress;

private:
    void Toward();
    void Away();
    void CharLeft();
    void CharRight();
    // Runs one direction test against the reference vector (rx, ry) with a cone of `width` degrees.
    int32_t DirectionTest(int32_t rx, int32_t ry, int32_t width);
    void AngleDiff();
    void AxisArgument(int frame, int axis);
    void Push(int32_t value);
    int32_t Pop();
};

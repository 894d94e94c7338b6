// What the pawn holds of the animation state machine and the input layers: the trigger records a
// pawn embeds or shares and its input handler. Kept to the fields and defaults the pawn's construction
// gives them until those layers bring their own classes.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

// A named event of an animation state machine.
class UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMTrigger() {}
    virtual ~UZQ_AnimFSMTrigger() {}

    FName InternalName = FName_NONE;
    int32_t nTriggerType = 0;
    int32_t qorTriggerType = 0;
    uint8_t bPuppetOnHit = 0;
    uint8_t bSatisfied[4] = {};
};

// A pad button window: the pawn's own trigger through which its pad reaches its machine.
class UZQ_AnimFSMButtonTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMButtonTrigger() { nTriggerType = 1; }

    int32_t StartTick = 0;
    int32_t EndTick = -1;
    int32_t LinkFrame = 0;
    int32_t StartSpamTick = 0;
    int32_t EndSpamTick = 10;
    int32_t NumSpamButtonPresses = 2;
    int32_t AllowSpamming = 1;
    int32_t iButtonSpammed = 0;
    int32_t Button = 0;
    float TickWindowFromInterpStart = 0.0f;
    uint8_t bIsReversal = 0;
    uint8_t bReversalDisplayed = 0;
    uint8_t bIsReversalClass = 0;
    TArrayNoInit<int32_t> Buttons;  // the buttons that open the window; none by default
};

// The named input signals of one pad; no pad and disabled until the pawn is bound to a controller.
class UZQ_InputHandler {
public:
    int32_t PadIndex = -1;
    uint8_t bEnabled = 0;
};

// The console's controller driver: it probes the four remote slots and the four pad ports once per
// frame, decides per slot which controller is usable and which of its data may be trusted this frame,
// and maps buttons and sticks onto the pad bits through one constant table per controller kind. It
// also answers the pointer, motion and device-type queries and drives the remote's rumble motor.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

#include "platform/kpad/kpad.h"


// One mapping entry.
struct s_cont_config {
    int8_t index;    // the logical bit 0..31
    int8_t type;     // CONT_CONFIG_*
    void* stateVar;  // always NULL
    int32_t bit;     // for a button: the controller's button mask
};

constexpr int8_t CONT_CONFIG_END = -1;
constexpr int8_t CONT_CONFIG_BUTTON = 1;
constexpr int8_t CONT_CONFIG_STICK = 2;          // stick direction taken positive
constexpr int8_t CONT_CONFIG_STICK_NEGATED = 3;  // stick direction taken negated

enum PAD_TYPE { PAD_TYPE_INVALID = 0, PAD_TYPE_ANALOG = 1 };
enum e_cont_type { CONT_TYPE_NONE, CONT_TYPE_PAD, CONT_TYPE_VIRTUAL, CONT_TYPE_ONSCREEN_CONT };

constexpr int CONT_SLOTS = 4;
constexpr uint32_t CONT_SAMPLES = 16;

extern const s_cont_config PadAnalog[];    // remote with nunchuk
extern const s_cont_config PadAnalogGC[];  // pad
extern const s_cont_config PadClassic[];   // classic controller

// Set by the home-button menu: while set, every slot with a usable remote reports no input.
extern int PadDisabled;

long ContColdReset();
long ContWarmReset();
void ContExit();
void* WiiContAlloc32(uint32_t size);
uint8_t WiiContFree32(void* block);

// Reads every controller, at most once per retrace; called by the pad task.
void ContRead();
// Fills the slot's raw bit word and its 32 analog values and button kinds; 1 when the slot has a
// controller, 0 when it is empty.
int ContGetReadData(int slot, uint32_t* outBits, int32_t* analog, int8_t* buttonType);
void ContReadGC();
int ContGetReadDataGC(int slot, uint32_t* outBits, int32_t* analog, int8_t* buttonType);

void PadSetVibe(int slot, uint16_t amplitude0, uint16_t amplitude1);
int ContEnabledPointer(int slot, int on);
int ContGetPointerPos(int slot, s_Vector2* out);
int ContGetPointerDelta(int slot, s_Vector2* out);
int ContGetPointerAcc(int slot, s_Vector3* outRemote, s_Vector3* outExtension);
int ContGetPointerAccMagnitude(int slot, float* outRemote, float* outExtension);
KPADStatus* ContGetRawData(int slot);
void ContGetStatus(int slot, uint32_t* outType, int32_t* outResult);
int ContGetType(int slot);
int ContGetGCAvailable(int slot);
void ContDisableExtController(int slot);
void ContDisableAllExtControllers();
int ContAllControllersIdle();

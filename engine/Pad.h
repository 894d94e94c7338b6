// The pad layer: every controller is mapped onto one 32-bit word of logical bits per slot, kept in the
// four pad records `Pad` and their union `PadAny` with held, new, released and repeat words.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

constexpr uint32_t PAD_LEFT = 0x1;
constexpr uint32_t PAD_RIGHT = 0x2;
constexpr uint32_t PAD_UP = 0x4;
constexpr uint32_t PAD_DOWN = 0x8;
constexpr uint32_t PAD_LSTICK_LEFT = 0x10;
constexpr uint32_t PAD_LSTICK_RIGHT = 0x20;
constexpr uint32_t PAD_LSTICK_UP = 0x40;
constexpr uint32_t PAD_LSTICK_DOWN = 0x80;
constexpr uint32_t PAD_SHOULDER_L = 0x100;
constexpr uint32_t PAD_TRIGGER_L = 0x200;
constexpr uint32_t PAD_X = 0x400;
constexpr uint32_t PAD_B = 0x800;
constexpr uint32_t PAD_Y = 0x1000;
constexpr uint32_t PAD_A = 0x2000;
constexpr uint32_t PAD_RSTICK_LEFT = 0x4000;
constexpr uint32_t PAD_RSTICK_RIGHT = 0x8000;
constexpr uint32_t PAD_RSTICK_UP = 0x10000;
constexpr uint32_t PAD_RSTICK_DOWN = 0x20000;
constexpr uint32_t PAD_SHOULDER_R = 0x40000;
constexpr uint32_t PAD_TRIGGER_R = 0x80000;
constexpr uint32_t PAD_START = 0x100000;
constexpr uint32_t PAD_SELECT = 0x200000;
constexpr uint32_t PAD_HOME = 0x400000;

constexpr int PAD_COUNT = 4;
constexpr int PAD_BITS = 32;

struct s_vibe_prog {
    int32_t priority;
    int16_t amplitude0, amplitude1;
    float duty;
    float duration;
};

// The rumble state of one pad: the running program and its timers (seconds).
struct s_vibe {
    const s_vibe_prog* progAddr;
    float timer, duty, dutyTimer, duration;
    int16_t priority;
    uint16_t amplitude0, amplitude1, dutyStatus;
};

// The shifted-combination state of pad 0 (kept while PAD_SELECT is held).
struct s_pad_shift {
    uint32_t bdown;
    uint32_t bnew;
};

// One pad record: what the slot delivered this frame, mapped onto the logical bits.
struct s_pad {
    uint32_t status;  // 1 when the slot delivered data this frame
    uint32_t flags;
    uint32_t type;
    uint32_t buttons;    // the raw bit word, before remapping
    uint32_t bdown;      // held
    uint32_t bnew;       // went down this frame
    uint32_t breleased;  // went up this frame
    uint32_t brepeat;    // new bits, plus the held word each time the repeat timer fires
    float repeatDelay;   // seconds to the next repeat
    float holdTime;      // seconds the held word has stayed unchanged
    uint32_t remap[PAD_BITS];     // per raw bit, the logical bits it sets
    int8_t buttonType[PAD_BITS];  // 1 button, 2 stick direction, 0 empty slot
    uint8_t digital[PAD_BITS];
    int32_t analog[PAD_BITS];     // -128..128; a pressed button reads 128
    s_vibe vibe;
    s_pad_shift shift;
};

struct s_thread;

extern s_pad Pad[PAD_COUNT];
extern s_pad PadAny;  // each frame: the OR of the four pads' bdown, bnew, breleased and brepeat
extern float PadInitialDelay;  // first repeat, seconds
extern float PadRepeatDelay;   // later repeats, seconds
extern int32_t PadActivePad;   // the pad debug menus follow
extern s_thread* PadThreadPtr;
extern int VibrationEnabled;

long PadColdReset();
long PadWarmReset();
void PadStartup();
// The pad task: reads every controller into the four pad records and their union.
void PadThread(s_thread* thread, void* arg);
// Edge and repeat processing of one pad given this frame's raw bit word.
void PadUpdateDigital(s_pad* pad, uint32_t rawBits);
// Advances the rumble timers of the four pads.
void PadProcessVibe();
// Motor off on every slot and every rumble program dropped.
void PadVibeClearAll();
// A direction in the XZ plane from two analog entries (firstBit 4: the left stick, 14: the right stick):
// the vector (x, 0, z) with each component in -1..1, its normal, and its length clamped to 1.
float PadAnalogToVectorXZ(const s_pad* pad, int firstBit, s_Vector3* outVector, s_Vector3* outNormal);

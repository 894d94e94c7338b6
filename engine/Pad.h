// The pad layer: every controller is mapped onto one 32-bit word of logical bits per slot, kept in the
// four pad records `Pad` and their union `PadAny` with held, new, released and repeat words.
#pragma once

#include <cstdint>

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

struct s_vibe {
    const s_vibe_prog* progAddr;
    float timer, duty, dutyTimer, duration;
    int16_t priority;
    uint16_t amplitude0, amplitude1, dutyStatus;
};

struct s_pad_shift {
    uint32_t state;
    uint32_t bits;
};

struct s_pad {
    uint32_t status;
    uint32_t flags;
    uint32_t type;
    uint32_t buttons;
    uint32_t bdown;
    uint32_t bnew;
    uint32_t breleased;
    uint32_t brepeat;
    float repeatDelay;
    float holdTime;
    uint32_t remap[PAD_BITS];
    int8_t buttonType[PAD_BITS];
    uint8_t digital[PAD_BITS];
    int32_t analog[PAD_BITS];
    s_vibe vibe;
    s_pad_shift shift;
};

extern s_pad Pad[PAD_COUNT];
extern s_pad PadAny;

long PadColdReset();
long PadWarmReset();
void PadStartup();

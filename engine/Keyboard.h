// The keyboard of the developer tools. This console has none: its console half always reports "not
// connected", so the record stays empty.
#pragma once

#include <cstdint>

#include "engine/NGC/NGC_Keyboard.h"

struct s_thread;

struct SKeyState {
    uint32_t flags;
    float repeatTimer;
    float holdTime;
};

enum EKeyStateChange { eKeyStateChangeDown = 0, eKeyStateChangeUp = 1 };

struct SKeyStateChange {
    uint8_t Key;
    EKeyStateChange State;
};

struct s_keyboard {
    int connected;
    uint8_t keyDown;  // the code of the key held
    uint8_t keyNew;
    uint8_t keyRepeat;
    uint8_t keyReleased;
    uint32_t modifiers;
    float repeatDelay;
    float holdTime;
    // The per-key tables belong to the developer console that consumes them.
    SKeyState keyState[256];
    int32_t index;
    int32_t numKeys;
    uint8_t keyList[32];
    int32_t numKeyStateChanges;
    SKeyStateChange keyStateChangeArray[32];
};

extern s_keyboard Keyboard;
extern float KeyboardInitialDelay;
extern float KeyboardRepeatDelay;
extern s_thread* KeyboardThreadPtr;
extern int KeyboardEnabled;

long KeyboardWarmReset();
void KeyboardStartup();
void KeyboardThread(s_thread* thread, void* arg);

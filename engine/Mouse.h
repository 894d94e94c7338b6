// The mouse of the developer tools. On this console it is emulated from a pad's remote: the pointer
// gives the cursor, buttons 1 and 2 the left and right buttons. It is off after start-up.
#pragma once

#include <cstdint>

#include "engine/NGC/NGC_Mouse.h"

struct s_thread;

constexpr uint32_t MOUSE_BUTTON_LEFT = 1;
constexpr uint32_t MOUSE_BUTTON_RIGHT = 2;

struct s_mouse {
    int connected;
    uint32_t buttonDown;
    uint32_t buttonNew;
    uint32_t buttonRepeat;
    uint32_t buttonReleased;
    uint32_t buttonDoubleClick;
    float repeatDelay;
    float holdTime;
    float doubleClickTime;
    uint32_t buttonNewSave;  // the last non-empty new-press word
    int32_t analog[6];       // 0, 1 cursor (pixels); 4, 5 pointer movement
};

extern s_mouse Mouse;
extern float MouseInitialDelay;
extern float MouseRepeatDelay;
extern s_thread* MouseThreadPtr;
extern int MouseEnabled;
extern int MouseCursor;
extern uint8_t MousePadPort;

long MouseWarmReset();
void MouseStartup();
void MouseThread(s_thread* thread, void* arg);
void MouseDrawThread(s_thread* thread, void* arg);
void MouseEnable();
void MouseDisable();
int MouseGetEnabledStatus();
int MouseSetCursor(int glyph);

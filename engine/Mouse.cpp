// The mouse: buttons with edges, repeat and double clicks, and the cursor.
#include "engine/Mouse.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/QorThread.h"

s_mouse Mouse;
float MouseInitialDelay = 1.0f / 3.0f;
float MouseRepeatDelay = 0.05f;
s_thread* MouseThreadPtr = nullptr;
int MouseEnabled = 0;
int MouseCursor = 65;
uint8_t MousePadPort = 0;

namespace {
constexpr float MOUSE_DOUBLE_CLICK_TIME = 0.4f;
}

long MouseWarmReset() {
    MouseStartup();
    MouseThreadPtr = ThreadInsertPriorityDebug("MouseThread", nullptr, nullptr, MouseThread, nullptr, 3900);
    return MouseThreadPtr ? 0 : 2;
}

void MouseStartup() {
    std::memset(&Mouse, 0, sizeof Mouse);
    Mouse.analog[0] = 50;
    Mouse.analog[1] = 50;
    MouseInitialDelay = 1.0f / 3.0f;
    MouseRepeatDelay = 0.05f;
    MouseEnabled = 0;
    MouseCursor = 65;
}

void MouseThread(s_thread* thread, void* arg) {
    if (!MouseEnabled) return;
    uint32_t old = Mouse.buttonDown;
    if (!MouseReadData(Mouse.analog, &Mouse.buttonDown)) {
        Mouse.connected = 0;
        return;
    }
    Mouse.connected = 1;
    if (Mouse.buttonDown == old) {
        Mouse.repeatDelay -= DeltaTime;
        Mouse.holdTime += DeltaTime;
        if (Mouse.repeatDelay <= 0.0f) {
            Mouse.buttonRepeat = Mouse.buttonDown;
            Mouse.repeatDelay = MouseRepeatDelay;
        } else {
            Mouse.buttonRepeat = 0;
        }
    } else {
        Mouse.buttonRepeat = Mouse.buttonDown;
        Mouse.holdTime = 0.0f;
        Mouse.repeatDelay = MouseInitialDelay;
    }
    Mouse.buttonNew = Mouse.buttonDown & ~old;
    Mouse.buttonReleased = (old ^ Mouse.buttonDown) & ~Mouse.buttonNew;
    Mouse.buttonDoubleClick = 0;
    if (Mouse.buttonNew) {
        if (Mouse.buttonNew == Mouse.buttonNewSave && Mouse.doubleClickTime < MOUSE_DOUBLE_CLICK_TIME)
            Mouse.buttonDoubleClick = Mouse.buttonNew;
        Mouse.buttonNewSave = Mouse.buttonNew;
        Mouse.doubleClickTime = 0.0f;
    } else {
        Mouse.doubleClickTime += DeltaTime;
    }
    MouseDrawThread(thread, arg);
}

void MouseDrawThread(s_thread*, void*) {
    if (!MouseEnabled) return;
    // The cursor is the glyph MouseCursor of the debug module's icon font, drawn at the cursor in 2D.
    // Neither that font nor the draw layer's 2D drawing exists in this build, so nothing is drawn.
}

void MouseEnable() { MouseEnabled = 1; }
void MouseDisable() { MouseEnabled = 0; }
int MouseGetEnabledStatus() { return MouseEnabled; }

int MouseSetCursor(int glyph) {
    int old = MouseCursor;
    MouseCursor = glyph;
    return old;
}

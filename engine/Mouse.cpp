// The mouse: buttons with edges, repeat and double clicks, and the cursor.
#include "engine/Mouse.h"

#include <cstring>

#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/QorThread.h"

// Samples the button word once per run of MouseThread and derives presses, releases, repeats and
// double clicks from its difference to the previous sample. The results stay in the shared Mouse
// record, so readers see the same edges until the next successful read replaces them.
// MouseWarmReset clears that record before inserting the task. The task draws the cursor itself at
// the end of a successful read, and does nothing while MouseEnabled is 0.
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
    // Any change of the word, even releasing one of two held buttons, restarts the initial delay.
    // Held unchanged, a button repeats after 1/3 second and then about every 0.05 seconds, at most
    // once per run.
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
    // Changed bits that are not new presses are releases: going from 1 to 2 gives new 2, changed
    // 3, released 1.
    Mouse.buttonReleased = (old ^ Mouse.buttonDown) & ~Mouse.buttonNew;
    Mouse.buttonDoubleClick = 0;
    if (Mouse.buttonNew) {
        // The time counts from the previous press, not its release, and the same button word must
        // come again. A third quick press counts as another double click.
        if (Mouse.buttonNew == Mouse.buttonNewSave && Mouse.doubleClickTime < MOUSE_DOUBLE_CLICK_TIME)
            Mouse.buttonDoubleClick = Mouse.buttonNew;
        Mouse.buttonNewSave = Mouse.buttonNew;
        Mouse.doubleClickTime = 0.0f;
    } else {
        Mouse.doubleClickTime += DeltaTime;
    }
    MouseDrawThread(thread, arg);
}

// The cursor: the glyph MouseCursor of the debug icon font with its top at the pointer, or a cross
// when that font is not loaded.
void MouseDrawThread(s_thread*, void*) {
    if (!MouseEnabled) return;
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSetConstantZ(0.0f);
    DrawSetTexture(nullptr, 0);
    const uint32_t oldMode = DrawSetPolygonMode(DC_POLY_DRAW_FILL);
    const float x = float(Mouse.analog[0]), y = float(Mouse.analog[1]);
    if (DebugIconFont) {
        s_font* old = FontSetDefaults(DebugIconFont);
        FontMoveTo(x, y + 20.0f);
        FontDrawChar(uint8_t(MouseCursor));
        FontSet(old);
    } else {
        const s_Vector3 at = {x, y, 0.0f, 0.0f};
        DrawCrossHair(&at, 10.0f);
    }
    DrawSetPolygonMode(oldMode);
}

void MouseEnable() { MouseEnabled = 1; }
void MouseDisable() { MouseEnabled = 0; }
int MouseGetEnabledStatus() { return MouseEnabled; }

// Returns the previous glyph so that a caller can put it back.
int MouseSetCursor(int glyph) {
    int old = MouseCursor;
    MouseCursor = glyph;
    return old;
}

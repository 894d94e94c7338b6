// The keyboard: the key held with its edges and repeat.
#include "engine/Keyboard.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/QorThread.h"

// Turns the single key code polled by KeyboardReadData into press, release and repeat values in
// the shared Keyboard record. KeyboardWarmReset clears that record and installs KeyboardThread,
// which compares each code it reads with the previous one. The edge fields are recomputed on each
// enabled run, so readers must look at them before the next.
s_keyboard Keyboard;
float KeyboardInitialDelay = 1.0f / 3.0f;
float KeyboardRepeatDelay = 0.05f;
s_thread* KeyboardThreadPtr = nullptr;
int KeyboardEnabled = 1;

long KeyboardWarmReset() {
    KeyboardInitialDelay = 1.0f / 3.0f;
    KeyboardRepeatDelay = 0.05f;
    KeyboardStartup();
    KeyboardThreadPtr = ThreadInsertPriorityDebug("KeyboardThread", nullptr, nullptr, KeyboardThread, nullptr, 9300);
    return KeyboardThreadPtr ? 0 : 2;
}

void KeyboardStartup() {
    std::memset(&Keyboard, 0, sizeof Keyboard);
    Keyboard.repeatDelay = KeyboardInitialDelay;
    KeyboardEnabled = 1;
}

void KeyboardThread(s_thread*, void*) {
    if (!KeyboardEnabled) return;
    // The read below overwrites keyDown in place, so the previous code has to be saved first.
    uint8_t old = Keyboard.keyDown;
    if (!KeyboardReadData(&Keyboard.keyDown, &Keyboard.modifiers)) {
        Keyboard.connected = 0;
        Keyboard.keyNew = Keyboard.keyDown = Keyboard.keyRepeat = Keyboard.keyReleased = 0;
        Keyboard.holdTime = 0.0f;
        return;
    }
    Keyboard.connected = 1;
    if (Keyboard.keyDown == old) {
        Keyboard.keyNew = Keyboard.keyReleased = 0;
        Keyboard.repeatDelay -= DeltaTime;
        Keyboard.holdTime += DeltaTime;
        // With the starting delays, a held key repeats after about 0.33 of DeltaTime's units, then
        // about every 0.05.
        if (Keyboard.repeatDelay <= 0.0f) {
            Keyboard.keyRepeat = Keyboard.keyDown;
            Keyboard.repeatDelay = KeyboardRepeatDelay;
        } else {
            Keyboard.keyRepeat = 0;
        }
    } else {
        Keyboard.keyNew = Keyboard.keyRepeat = Keyboard.keyDown;
        Keyboard.keyReleased = old;
        Keyboard.holdTime = 0.0f;
        Keyboard.repeatDelay = KeyboardInitialDelay;
    }
}

// The engine booted on the sample disc (so the debug fonts are loaded) with the tool window kit
// enabled; Frame() runs the kit's task once with the given pad words on the active pad and the given
// pointer state, then clears the edges again.
#pragma once

#include <cstring>

#include "engine/Debug.h"
#include "engine/Font.h"
#include "engine/Keyboard.h"
#include "engine/Mouse.h"
#include "engine/Pad.h"
#include "engine/UIObject.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/draw/DrawFixture.h"

struct PadWords {
    uint32_t bdown = 0, bnew = 0, brepeat = 0, breleased = 0;
};

class UITest : public DrawEngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        DrawEngineTest::SetUp();
        UISetEnabled();
        UIFadeOutEnable(0);
        ClearInput();
    }

    static void ClearInput() {
        s_pad& pad = Pad[PadActivePad];
        pad.bdown = pad.bnew = pad.brepeat = pad.breleased = 0;
        Mouse.buttonDown = Mouse.buttonNew = Mouse.buttonRepeat = Mouse.buttonReleased = Mouse.buttonDoubleClick = 0;
        Mouse.analog[2] = Mouse.analog[4] = Mouse.analog[5] = 0;
    }

    // One run of the kit's task with these pad words.
    static void Frame(PadWords words = {}) {
        s_pad& pad = Pad[PadActivePad];
        pad.bdown = words.bdown, pad.bnew = words.bnew, pad.brepeat = words.brepeat, pad.breleased = words.breleased;
        UIObjectThreadFunc(nullptr, nullptr);
        ClearInput();
    }
    // A press and release of one pad key over two frames.
    static void Press(uint32_t key) {
        Frame({key, key, key, 0});
        Frame({0, 0, 0, key});
    }

    // The pointer at (x, y) with the given button words, for one run of the task.
    static void Pointer(int32_t x, int32_t y, uint32_t down = 0, uint32_t pressed = 0, uint32_t released = 0) {
        Mouse.connected = 1;
        Mouse.analog[0] = x;
        Mouse.analog[1] = y;
        Mouse.buttonDown = down;
        Mouse.buttonNew = pressed;
        Mouse.buttonRepeat = pressed;
        Mouse.buttonReleased = released;
        UIObjectThreadFunc(nullptr, nullptr);
        ClearInput();
    }

    static int CountObjects(s_ui_object* list) {
        int n = 0;
        for (s_ui_object* o = list; o; o = o->next) n += 1 + CountObjects(o->childNext);
        return n;
    }
    static s_ui_object* ChildOfType(s_ui_object* parent, e_ui_obj_type type) {
        for (s_ui_object* o = parent->childNext; o; o = o->next)
            if (o->type == type) return o;
        return nullptr;
    }
};

// The console half of the mouse: pad 0's remote pointer and buttons 1 and 2.
#include "engine/NGC/NGC_Mouse.h"

#include <cstring>

#include "engine/Mouse.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"

namespace {
// The driver writes screen positions as two floats.
struct PointerXY {
    float x, y;
};
}  // namespace

long MouseColdReset() {
    std::memset(&Mouse, 0, sizeof Mouse);
    MousePadPort = 0;
    return 0;
}

int MouseReadData(int32_t* analog, uint32_t* buttons) {
    const s_pad& pad = Pad[MousePadPort];
    if (pad.status == 0) return 0;
    PointerXY v;
    if (ContGetPointerPos(0, reinterpret_cast<s_Vector2*>(&v))) {
        analog[0] = int32_t(v.x);
        analog[1] = int32_t(v.y);
    }
    if (ContGetPointerDelta(0, reinterpret_cast<s_Vector2*>(&v))) {
        analog[4] = int32_t(v.x);
        analog[5] = int32_t(v.y);
    }
    *buttons = ((pad.bdown & PAD_SHOULDER_L) ? MOUSE_BUTTON_LEFT : 0) |
               ((pad.bdown & PAD_SHOULDER_R) ? MOUSE_BUTTON_RIGHT : 0);
    return 1;
}

// The pad task over four remotes (two with a nunchuk, two with a classic controller), one retrace and
// one controller read per iteration, with buttons and sticks changing every frame.
#include <benchmark/benchmark.h>

#include "engine/Draw.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/SysId.h"
#include "platform/pad/controllers.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

static void BM_PadTaskFourRemotes(benchmark::State& state) {
    HardwareColdReset();
    ClockColdReset();
    DrawColdReset(0);
    SysIdReset();
    ThreadWarmReset(64);
    ControllerHostReset();
    ContColdReset();
    MouseColdReset();
    PadColdReset();
    ContWarmReset();
    for (int slot = 0; slot < 4; ++slot) {
        ControllerHostRemote* r = ControllerHostGetRemote(slot);
        r->connected = true;
        r->devType = slot < 2 ? WPAD_DEV_NUNCHUK : WPAD_DEV_CLASSIC;
        r->pointerValid = true;
    }
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int slot = 0; slot < 4; ++slot) {
            ControllerHostRemote* r = ControllerHostGetRemote(slot);
            r->buttons = (frame >> 3) & 1 ? WPAD_BUTTON_A | WPAD_BUTTON_Z : WPAD_BUTTON_B;
            r->classicButtons = (frame >> 2) & 1 ? WPAD_CL_BUTTON_X : 0;
            r->stickX = r->lstickX = float(frame % 64) / 32.0f - 1.0f;
            r->rstickY = -r->stickX;
        }
        VIWaitForRetrace();
        PadThread(nullptr, nullptr);
        benchmark::DoNotOptimize(PadAny.bdown);
    }
}
BENCHMARK(BM_PadTaskFourRemotes);

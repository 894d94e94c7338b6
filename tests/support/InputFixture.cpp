/*
 * Brings up input for a test, cold resets before warm ones, and runs frames through the task list.
 * A test changes the simulated devices through the pointers that Remote and GCPad return.
 */
#include "tests/support/InputFixture.h"

#include "engine/Draw.h"
#include "engine/Keyboard.h"
#include "engine/Mouse.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/PadCapture.h"
#include "engine/QorThread.h"

void InputTest::SetUp() {
    // The task list is laid out afresh in here, so the modules' warm resets come after it.
    EngineKernelTest::SetUp();
    ControllerHostReset();
    ContColdReset();
    MouseColdReset();
    KeyboardColdReset();
    PadColdReset();
    ContWarmReset();
    DrawWarmReset(VIDEO_MODE_640x480);
    PadWarmReset();
    PadCaptureWarmReset();
    KeyboardWarmReset();
    MouseWarmReset();
}

void InputTest::Frame() { ThreadProcess(nullptr); }

void InputTest::Frames(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) Frame();
}

ControllerHostRemote* InputTest::Remote(int slot, uint32_t devType) {
    // Overwriting the slot's whole record drops whatever an earlier call left pressed.
    ControllerHostRemote* r = ControllerHostGetRemote(slot);
    *r = ControllerHostRemote();
    r->connected = true;
    r->devType = devType;
    return r;
}

ControllerHostPad* InputTest::GCPad(int port) {
    ControllerHostPad* p = ControllerHostGetPad(port);
    *p = ControllerHostPad();
    p->connected = true;
    return p;
}

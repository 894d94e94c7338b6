// Brings the controller layer up for a test: the kernel, the remote driver, the pad, mouse and keyboard
// tasks and the frame task, over the host's controller hardware with nothing plugged in. Frame() runs
// one pass of the task list: one controller read, one retrace.
#pragma once

#include <cstdint>

#include "platform/pad/controllers.h"
#include "tests/support/EngineFixture.h"

class InputTest : public EngineKernelTest {
protected:
    void SetUp() override;

    void Frame();
    void Frames(uint32_t count);
    // Plugs a remote of the given device type into a slot, with nothing pressed.
    ControllerHostRemote* Remote(int slot, uint32_t devType);
    // Plugs a pad into a port, with nothing pressed.
    ControllerHostPad* GCPad(int port);
};

#include "tests/support/EngineFixture.h"

#include "engine/Draw.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "engine/SysId.h"
#include "tests/support/ConsoleMemory.h"

#include <cstdlib>

void EngineKernelTest::SetUp() {
    HardwareColdReset();
    ClockColdReset();
    DrawColdReset(VIDEO_MODE_640x480);
    // The file system an earlier test started gives its polling task back before the task list is
    // laid out afresh.
    FileColdReset();
    SysIdReset();
    // Without the heaps the task list's pool is the host's, and the reset below makes a new one: an
    // earlier case's (the short cases of a suite share a process) is given back here.
    if (SystemThreads && !InConsoleMemory(SystemThreads)) std::free(SystemThreads);
    SystemThreads = nullptr;
    ThreadWarmReset(64);
}

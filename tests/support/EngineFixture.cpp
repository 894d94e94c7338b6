#include "tests/support/EngineFixture.h"

#include "engine/Draw.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "engine/SysId.h"

void EngineKernelTest::SetUp() {
    HardwareColdReset();
    ClockColdReset();
    DrawColdReset(VIDEO_MODE_640x480);
    // The file system an earlier test started gives its polling task back before the task list is
    // laid out afresh.
    FileColdReset();
    SysIdReset();
    ThreadWarmReset(64);
}

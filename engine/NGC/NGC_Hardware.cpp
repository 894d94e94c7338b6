// Platform hardware layer: power-on of the console's libraries, and the reset task.
#include "engine/NGC/NGC_Hardware.h"

#include <cstring>

#include "engine/NGC/NGC_File.h"
#include "engine/QorThread.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

namespace {

char GameName[64];
s_thread* s_ResetThread = nullptr;

void HardwareResetCheckThread(s_thread*, void*) {}
void HardwarePowerCallback() {}

}  // namespace

e_error_code HardwareColdReset() {
    OSInit();
    DVDInit();
    VIInit();
    SCInit();
    while (SCCheckStatus() != SC_STATUS_READY) {
    }
    // The console loads its paired-single quantisation registers 2 to 5 here (unsigned 8-bit, unsigned
    // 16-bit, signed 8-bit, signed 16-bit, scale 0). The host converts those types explicitly where they
    // are read, so there is nothing to load.
    return RET_NO_ERROR;
}

e_error_code HardwareWarmReset() { return RET_NO_ERROR; }
e_error_code HardwareShutdown() { return RET_NO_ERROR; }
e_error_code HardwareExit() { return RET_NO_ERROR; }

void HardwareSetGameName(const char* name) {
    std::strncpy(GameName, name, sizeof GameName - 1);
    GameName[sizeof GameName - 1] = 0;
}

const char* HardwareGetGameName() { return GameName; }

void HardwareResetStartup() {
    if (!s_ResetThread)
        s_ResetThread =
            ThreadInsertPriorityDebug("HWResetThread", nullptr, nullptr, HardwareResetCheckThread, nullptr, 4000);
    OSSetPowerCallback(HardwarePowerCallback);
}

uint32_t HardwareCheckFileError() { return FileUpdateErrorStatus(); }

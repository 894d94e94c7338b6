#include "engine/Debug.h"

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorThread.h"

namespace {
s_thread* s_DebugTimingThread = nullptr;
void DebugTimingThread(s_thread*, void*) {}
}  // namespace

long DebugColdReset() { return DebugHardwareColdReset(); }

long DebugWarmReset() {
    s_DebugTimingThread =
        ThreadInsertPriorityDebug("DebugTimingThread", nullptr, nullptr, DebugTimingThread, nullptr, 4000);
    return 0;
}

void DebugShutdown() {
    if (s_DebugTimingThread) ThreadKill(s_DebugTimingThread);
    s_DebugTimingThread = nullptr;
}

char* DebugFormatSint32(char* buffer, int32_t value) {
    // Digits are written backwards from the end of a scratch area, then copied to the front.
    char scratch[16];
    char* out = scratch + sizeof scratch;
    *--out = 0;
    int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    int digits = 0;
    do {
        if (digits != 0 && digits % 3 == 0) *--out = ',';
        *--out = char('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0) *--out = '-';
    char* dst = buffer;
    while ((*dst++ = *out++) != 0) {
    }
    return buffer;
}

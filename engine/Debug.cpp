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

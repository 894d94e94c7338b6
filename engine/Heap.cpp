// Handle heap. Until the engine's heaps are built, only the module's task exists.
#include "engine/Heap.h"

#include "engine/QorThread.h"

namespace {
void HeapThread(s_thread*, void*) {}
}  // namespace

long HeapWarmReset(uint32_t, uint8_t*, uint32_t) { return 0; }

void HeapStartup() { ThreadInsertPriorityDebug("HeapThread", nullptr, nullptr, HeapThread, nullptr, 3200); }

#include "engine/World.h"

#include "engine/QorThread.h"

namespace {
void WorldRenderThread(s_thread*, void*) {}
void WorldRenderAlphaThread(s_thread*, void*) {}
}  // namespace

long WorldWarmReset() {
    ThreadInsertPriorityDebug("WorldRenderThread", nullptr, nullptr, WorldRenderThread, nullptr, 5200);
    ThreadInsertPriorityDebug("WorldRenderAlphaThread", nullptr, nullptr, WorldRenderAlphaThread, nullptr, 5100);
    return 0;
}

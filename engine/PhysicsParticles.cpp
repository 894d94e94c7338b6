#include "engine/PhysicsParticles.h"

#include "engine/QorThread.h"

namespace {
void PhysicsParticlesUpdateThread(s_thread*, void*) {}
void PhysicsParticlesRenderThread(s_thread*, void*) {}
}  // namespace

long PhysicsParticlesWarmReset() {
    ThreadInsertPriorityDebug("PhysicsParticlesUpdateThread", nullptr, nullptr, PhysicsParticlesUpdateThread, nullptr, 6100);
    ThreadInsertPriorityDebug("PhysicsParticlesRenderThread", nullptr, nullptr, PhysicsParticlesRenderThread, nullptr, 6099);
    return 0;
}

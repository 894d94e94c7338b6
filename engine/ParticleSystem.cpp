#include "engine/ParticleSystem.h"

#include "engine/QorThread.h"

namespace {
}  // namespace

long ParticleSystemWarmReset() {
    return 0;
}

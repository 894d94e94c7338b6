// Physics particles.
#pragma once

long PhysicsParticlesWarmReset();

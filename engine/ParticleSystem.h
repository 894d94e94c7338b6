// Particle systems.
#pragma once

long ParticleSystemWarmReset();

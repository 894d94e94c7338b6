// Audio channels and voices.
#pragma once

#include <cstdint>

long AudioColdReset();
long AudioWarmReset(uint32_t maxsfx, uint32_t enableEffects);
void AudioExit();

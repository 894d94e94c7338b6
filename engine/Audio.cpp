#include "engine/Audio.h"

long AudioColdReset() { return 0; }
long AudioWarmReset(uint32_t, uint32_t) { return 0; }
void AudioExit() {}

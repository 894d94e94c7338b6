// Disc audio streams.
#pragma once

#include <cstdint>

long StreamWarmReset(uint32_t ramBufSize, uint32_t spuRamBufSize);

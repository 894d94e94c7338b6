// Sound effects and sound banks.
#pragma once

#include <cstdint>

long SfxWarmReset();

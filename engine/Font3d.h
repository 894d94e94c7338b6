// 3D fonts.
#pragma once

#include <cstdint>

long Font3DWarmReset();

// String tables by language and id.
#pragma once

#include <cstdint>

long StringTableWarmReset();

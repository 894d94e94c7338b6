// Movies.
#pragma once

#include <cstdint>

long BinkColdReset();
long BinkWarmReset();

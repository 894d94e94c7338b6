// Fonts.
#pragma once

#include <cstdint>

long FontWarmReset();
long FontStartup(const char* systemFont, const char* iconFont, const char* specialFont, int a, int b);

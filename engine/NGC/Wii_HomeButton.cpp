#include "engine/NGC/Wii_HomeButton.h"

namespace {
int s_Enabled = 0;
}

void HomeButtonStartup(const char*) {}
void HomeButtonEnable(int enable) { s_Enabled = enable; }

// The home-button menu.
#pragma once

void HomeButtonStartup(const char* baseDirectory);
void HomeButtonEnable(int enable);

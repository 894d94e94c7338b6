// Tool windows: the developer UI objects, switched on and off as a whole.
#pragma once

#include <cstdint>

long UIObjectWarmReset(uint32_t count);
void UISetEnabled();
void UISetDisabled();
int UIGetEnabled();
void UIFadeOutEnable(int enable);

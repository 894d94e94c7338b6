#include "engine/UIObject.h"

#include "engine/QorThread.h"

namespace {
int s_Enabled = 0;
int s_FadeOut = 0;
void UIObjectThreadFunc(s_thread*, void*) {}
}  // namespace

long UIObjectWarmReset(uint32_t) {
    ThreadInsertPriorityDebug("UIObjectThreadFunc", nullptr, nullptr, UIObjectThreadFunc, nullptr, 4300);
    return 0;
}

void UISetEnabled() { s_Enabled = 1; }
void UISetDisabled() { s_Enabled = 0; }
int UIGetEnabled() { return s_Enabled; }
void UIFadeOutEnable(int enable) { s_FadeOut = enable; }

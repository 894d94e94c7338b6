#include "engine/Mouse.h"

namespace {
int s_MouseEnabled = 0;
}

long MouseColdReset() {
    s_MouseEnabled = 0;
    return 0;
}
long MouseWarmReset() { return 0; }
void MouseDisable() { s_MouseEnabled = 0; }

#include "engine/Keyboard.h"

long KeyboardColdReset() { return 0; }
long KeyboardWarmReset() { return 0; }

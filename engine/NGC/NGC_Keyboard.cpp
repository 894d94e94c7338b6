// The console half of the keyboard: never connected.
#include "engine/NGC/NGC_Keyboard.h"

long KeyboardColdReset() { return 0; }

int KeyboardReadData(uint8_t*, uint32_t*) { return 0; }

// The console half of the keyboard: there is no keyboard on this console.
#pragma once

#include <cstdint>

long KeyboardColdReset();
// 1 with the key held and the modifiers when a keyboard delivers data; always 0 here.
int KeyboardReadData(uint8_t* key, uint32_t* modifiers);

// The console half of the mouse: the mouse read from a pad's remote.
#pragma once

#include <cstdint>

long MouseColdReset();
// Fills the cursor (analog 0, 1) and movement (4, 5) and the button word; 0 when the pad is empty.
int MouseReadData(int32_t* analog, uint32_t* buttons);

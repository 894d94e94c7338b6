// The pad layer. The controller driver fills the records each frame; until it is built they stay empty.
#include "engine/Pad.h"

#include <cstring>

s_pad Pad[PAD_COUNT];
s_pad PadAny;

long PadColdReset() {
    std::memset(Pad, 0, sizeof Pad);
    std::memset(&PadAny, 0, sizeof PadAny);
    for (s_pad& pad : Pad)
        for (int i = 0; i < PAD_BITS; ++i) pad.remap[i] = 1u << i;
    return 0;
}

long PadWarmReset() { return 0; }
void PadStartup() {}

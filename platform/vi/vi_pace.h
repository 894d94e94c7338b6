// Video interface, host side: how well the real-time pace is kept.
#pragma once

#include <cstdint>

// At the real-time pace, the frames since VIInit that waited for their retrace only after it had passed
// (printed when the retrace limit stops the program).
uint32_t VIHostMissedRetraces();

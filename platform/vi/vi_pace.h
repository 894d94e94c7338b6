// Video interface, host side: how well the real-time pace is kept.
#pragma once

#include <cstdint>

// At the real-time pace, the retraces since VIInit that passed without a new frame: a frame that comes to
// wait for its retrace after that retrace has passed waits for the next one, as the console does, and
// every retrace it missed is counted (printed when the retrace limit stops the program).
uint32_t VIHostMissedRetraces();

// One wait of the real-time pace. Retraces fall every `period` from the one the last wait returned at
// (`last`); a frame asking to wait at `now` is shown at the first retrace after `last` that is not before
// `now`. Times in any one unit.
struct VIPaceStep {
    int64_t retrace;  // when the frame is shown
    uint32_t missed;  // the retraces that passed before it came
};
inline VIPaceStep VIHostPaceStep(int64_t last, int64_t now, int64_t period) {
    const int64_t next = last + period;
    if (now <= next) return {next, 0};
    const int64_t missed = (now - next + period - 1) / period;
    return {next + missed * period, uint32_t(missed)};
}

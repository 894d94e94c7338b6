// The host's sound trace (see the header).
#include "game/SoundTrace.h"

#include <cstdarg>
#include <cstdio>

#include "engine/NGC/NGC_Debug.h"
#include "platform/vi/vi.h"

// Formats one trace line into a 256-byte buffer, cutting longer text, and prints it with the
// current retrace count.
void SoundTrace(const char* format, ...) {
    if (!g_HostTraceAudio) return;
    char what[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    DEBUG_PRINT("Audio %u: %s\n", unsigned(VIGetRetraceCount()), what);
}

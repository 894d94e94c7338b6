// The one printer of the host's sound trace (--trace-audio). Every part of the game's sound (streams,
// crowd, effects, music, the announcer, the commentators, the pause) prints its events through it, so
// the lines share one form: "Audio <retrace>: <what>".
#pragma once

#include "platform/host/HostTrace.h"

// Whether the sound trace is on; callers that build a costly description test it first.
inline bool SoundTraceOn() { return g_HostTraceAudio; }

// Prints "Audio <retrace>: " then the formatted text and a line end, when the trace is on.
void SoundTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

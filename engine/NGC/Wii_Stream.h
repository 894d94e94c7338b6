// The console half of the disc streams: the stream voices, the feeding from the audio-frame callback and
// the disc's completion callback, and the steps the public operations share with it.
#pragma once

#include <cstdint>

#include "engine/Stream.h"

// Everything free, all positions at the ring starts.
void StreamResetRings(s_stream* stream);
// Gives back the stream's voice, channel and record at once (no read may be in flight).
void StreamRelease(s_stream* stream);
// A silent mix on the stream's voice and STOPPING: the next update releases it.
void StreamSilence(s_stream* stream);
// Whether the stream loops inside its rings: a looping stream goes on from its last byte into its
// first without being primed again (the rings are two audio halves to a RAM half).
bool StreamLoopsInRings(const s_stream* stream);
// After the rings are reset: the looping stream's place in its data follows its read position.
void StreamLoopResync(s_stream* stream);

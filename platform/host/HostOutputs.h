// The host's output backends share the console's one picture output and one sound output: each
// backend adds itself here, and every shown picture and every played audio frame goes to all of them,
// in the order they were added (the PNG files and the window, the WAV file and the speakers).
#pragma once

#include "platform/ai/ai.h"
#include "platform/vi/vi.h"

void HostAddDisplay(VIHostDisplayFn display, void* user);
void HostRemoveDisplay(VIHostDisplayFn display, void* user);
void HostAddAudioSink(AIHostSink sink, void* user);
void HostRemoveAudioSink(AIHostSink sink, void* user);

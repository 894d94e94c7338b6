// libFuzzer target: ".ASF" stream files, their header and entry table read when the file is set and
// every stream of it started and played for a few audio frames.
#include "engine/Audio.h"
#include "engine/Stream.h"
#include "platform/ai/ai.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AsfWriter.h"

namespace {

// Timer ticks that pass while one audio frame's samples play; each loop pass below advances the
// clock by this much.
constexpr OSTime kTicksPerAudioFrame = OS_TIMER_CLOCK / AI_SAMPLE_RATE * AI_FRAME_SAMPLES;

// A mono stream leaves the right channel empty; a stereo one gets a right tone made with a
// different argument from the left.
AsfWriterStream Tone(uint32_t frames, bool stereo) {
    AsfWriterStream s;
    s.pcmHeader = AsfToneHeader(frames, 32000);
    s.left = AsfToneData(frames, 20);
    if (stereo) s.right = AsfToneData(frames, 33);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The seeds cover one mono stream, a stereo and a mono stream together, and a file with no
    // streams.
    FuzzInitialize(argc, argv, {AsfWrite({Tone(40, false)}), AsfWrite({Tone(8, true), Tone(3, false)}), AsfWrite({})});
    FuzzEngineStart();
    AudioColdReset();
    AudioWarmReset(0, 0);
    StreamWarmReset(65536, 32768);
    AIHostSetSink(nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("FUZZ.ASF", data, size);
    s_stream_file* file = StreamSetFile("FUZZ.ASF");
    // A null file ends the input here, as there is nothing to play or free.
    if (!file) return 0;
    const s_VOLUME_MIX mix = {1.0f, 1.0f, 0, 0, 0, 0};
    s_stream* streams[3] = {};
    // The stream count comes from the input, so at most three are started; with a count of 2,
    // streams[2] stays null and the stop loop passes over it.
    for (uint32_t n = 0; n < 3 && n < file->numStreams; ++n) streams[n] = StreamStart(file, n, &mix, 0);
    for (int frame = 0; frame < 40; ++frame) {
        // Time moves first, then the audio and disc interrupts get their turn, in that order.
        OSHostAdvanceTime(kTicksPerAudioFrame);
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    }
    for (s_stream* s : streams)
        if (s) StreamStop(s);
    // Four more frames run between the stops and the free, so interrupt work still due is handled
    // while the file exists.
    for (int frame = 0; frame < 4; ++frame) {
        OSHostAdvanceTime(kTicksPerAudioFrame);
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    }
    StreamFreeFile(file);
    return 0;
}

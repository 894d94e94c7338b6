// The stream tests' fixture: the disc tests' kernel and file layer over a disc folder of its own, the
// audio channels and mixer, the stream records after their warm reset, and audio frames run one at a time with the
// disc served after each, their output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/Stream.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "tests/support/AsfWriter.h"
#include "tests/engine/files/DiscFixture.h"

class StreamTest : public DiscTest {
protected:
    static constexpr OSTime kTicksPerAudioFrame = OS_TIMER_CLOCK / AI_SAMPLE_RATE * AI_FRAME_SAMPLES;
    static constexpr uint32_t kRamRing = 65536;
    static constexpr uint32_t kAudioRing = 32768;

    void SetUp() override;
    void TearDown() override;

    // Opens a stream file; the fixture closes it at the end unless the test does with CloseStreams.
    s_stream_file* Open(const char* name);
    void CloseStreams(s_stream_file* file);
    // Writes `streams` to "MUSIC/TEST.ASF" and opens it.
    s_stream_file* OpenStreams(const std::vector<AsfWriterStream>& streams, AsfWriterLayout* layout = nullptr);

    // Runs `frames` audio frames, each followed by the disc's completions. Checks after each that no
    // two stream reads were ever in flight.
    void RunFrames(int frames);
    // Runs frames until `done` holds (at most `limit`); false when it never did.
    template <class F>
    bool RunUntil(F done, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }
    // Left and right output samples so far.
    std::vector<int16_t> Left() const;
    std::vector<int16_t> Right() const;
    size_t OutputFrames() const { return m_Output.size() / 2; }

    std::vector<int16_t> m_Output;
    std::vector<s_stream_file*> m_Files;
    uint32_t m_MaxReadsInFlight = 0;
};

inline s_VOLUME_MIX StreamMix(float l, float r) { return s_VOLUME_MIX{l, r, 0, 0, 0, 0}; }
// A sample at a voice level (0x8000 unity), as the mixer scales it.
inline int16_t AtLevel(int16_t sample, int32_t volume) { return int16_t((int32_t(sample) * volume) >> 15); }

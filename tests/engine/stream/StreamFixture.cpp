/*
 * Runs the stream engine on a host clock and keeps what it plays. SetUp resets audio and streams
 * on top of the disc layer and attaches a sink that appends interleaved stereo samples to
 * m_Output, which Left and Right split again. RunFrames drives everything, and opened files wait
 * in m_Files until CloseStreams or TearDown frees them.
 */
#include "tests/engine/stream/StreamFixture.h"

#include "platform/sc/sc.h"

void StreamTest::SetUp() {
    DiscTest::SetUp();
    SCHostSettings settings;
    settings.soundMode = SC_SOUND_MODE_STEREO;
    SCHostSetSettings(settings);
    AudioColdReset();
    AudioWarmReset(0, 0);
    StreamWarmReset(kRamRing, kAudioRing);
    AIHostSetSink(
        [](const int16_t* samples, uint32_t frames, void* user) {
            auto* out = static_cast<std::vector<int16_t>*>(user);
            out->insert(out->end(), samples, samples + frames * 2);
        },
        &m_Output);
}

void StreamTest::TearDown() {
    AIHostSetSink(nullptr, nullptr);
    while (!m_Files.empty()) CloseStreams(m_Files.back());
    DiscTest::TearDown();
}

s_stream_file* StreamTest::OpenStreams(const std::vector<AsfWriterStream>& streams, AsfWriterLayout* layout) {
    WriteDiscFile("MUSIC/TEST.ASF", AsfWrite(streams, layout));
    return Open("music/test.asf");
}

s_stream_file* StreamTest::Open(const char* name) {
    s_stream_file* file = StreamSetFile(name);
    if (file) m_Files.push_back(file);
    return file;
}

void StreamTest::CloseStreams(s_stream_file* file) {
    for (size_t i = 0; i < m_Files.size(); ++i)
        if (m_Files[i] == file) m_Files.erase(m_Files.begin() + long(i));
    StreamFreeFile(file);
}

void StreamTest::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        OSHostAdvanceTime(kTicksPerAudioFrame);
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
        // Counted between the two interrupt points, so that a read requested by the audio
        // interrupt is seen before the disc's completions are served.
        uint32_t reading = 0;
        for (const s_stream& s : SpuStream) reading += (s.status & STREAM_STATUS_READING) ? 1 : 0;
        if (reading > m_MaxReadsInFlight) m_MaxReadsInFlight = reading;
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    }
}

std::vector<int16_t> StreamTest::Left() const {
    std::vector<int16_t> out;
    for (size_t i = 0; i < m_Output.size(); i += 2) out.push_back(m_Output[i]);
    return out;
}

std::vector<int16_t> StreamTest::Right() const {
    std::vector<int16_t> out;
    for (size_t i = 1; i < m_Output.size(); i += 2) out.push_back(m_Output[i]);
    return out;
}

#include "tests/engine/stream/StreamFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/SymbolTrans.h"
#include "platform/sc/sc.h"

void StreamTest::SetUp() {
    EngineKernelTest::SetUp();
    SCHostSettings settings;
    settings.soundMode = SC_SOUND_MODE_STEREO;
    SCHostSetSettings(settings);
    AudioColdReset();
    AudioWarmReset(0, 0);
    char pattern[] = "/tmp/torvane-streams-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Disc = pattern;
    ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
    DVDHostClearReadLog();
    FileColdReset();
    FileWarmReset(0);
    SymbolTransColdReset();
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
    std::error_code ec;
    std::filesystem::remove_all(m_Disc, ec);
}

void StreamTest::WriteDiscFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path full = std::filesystem::path(m_Disc) / path;
    std::filesystem::create_directories(full.parent_path());
    FILE* f = std::fopen(full.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

s_stream_file* StreamTest::OpenStreams(const std::vector<AsfWriterStream>& streams, AsfWriterLayout* layout) {
    WriteDiscFile("MUSIC/TEST.ASF", AsfWrite(streams, layout));
    return StreamSetFile("music/test.asf");
}

void StreamTest::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        OSHostAdvanceTime(kTicksPerAudioFrame);
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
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

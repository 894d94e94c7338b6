// The sample disc's stream file played into the audio output, checked against a plain decoding of the
// file's own bytes.
#include <fstream>
#include <iterator>

#include "platform/os/ByteOrder.h"
#include "tests/engine/stream/StreamFixture.h"

namespace {

// Holds the stream file's raw bytes, read straight from the host's file system, so the expected
// samples are worked out without using the stream layer under test.
class SampleDiscStreamTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        std::ifstream in(std::string(TORVANE_DEFAULT_DISC) + "/MUSIC/SAMPLE.ASF", std::ios::binary);
        m_File.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_GT(m_File.size(), 4u);
    }
    // Entry `i`'s header and data (one channel's blocks for a stereo entry) as stored in the file.
    std::vector<uint8_t> Header(uint32_t i) const {
        // The file starts with 4 bytes, followed by entries of 112 bytes each: 16 bytes of fields
        // and then a 96-byte header.
        const uint8_t* e = m_File.data() + 4 + 112 * i;
        return std::vector<uint8_t>(e + 16, e + 112);
    }
    std::vector<uint8_t> Data(uint32_t i, int channel) const {
        const uint8_t* e = m_File.data() + 4 + 112 * i;
        // The stored size includes the 96-byte header, which is not part of the data, so it is
        // taken off.
        const uint32_t offset = LeRead32(e), bytes = LeRead32(e + 4) - 96, interleave = LeRead32(e + 12);
        if (channel < 0) return std::vector<uint8_t>(m_File.begin() + offset, m_File.begin() + offset + bytes);
        std::vector<uint8_t> out;
        // Stereo data alternates blocks of the two channels, so each channel steps over two blocks
        // at a time. With 65536 bytes and an interleave of 16384, channel 1 takes the blocks at
        // 16384 and 49152.
        for (uint32_t at = 0; out.size() < bytes / 2; at += 2 * interleave) {
            const uint32_t from = offset + at + uint32_t(channel) * interleave;
            // The last block is cut to what is left of the channel's half of the data.
            const uint32_t take = std::min<uint32_t>(interleave, bytes / 2 - uint32_t(out.size()));
            out.insert(out.end(), m_File.begin() + from, m_File.begin() + from + take);
        }
        return out;
    }
    std::vector<uint8_t> m_File;
};

TEST_F(SampleDiscStreamTest, TheSampleStreamsPlayIntoTheAudioOutputSampleForSample) {
    s_stream_file* file = Open("music/sample.asf");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->numStreams, 2u);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    for (uint32_t entry : {0u, 1u}) {
        SCOPED_TRACE(entry);
        m_Output.clear();
        s_stream* stream = StreamStart(file, entry, &mix, 0);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(RunUntil([&] { return StreamIsPlaying(stream) != 0; }));
        // Output before this point is lead-in silence or priming, so sample 0 of the reference is
        // lined up with the frame where playing began.
        const size_t start = OutputFrames();
        ASSERT_TRUE(RunUntil([&] { return stream->status == 0; }));
        const bool stereo = entry == 1;
        const std::vector<int16_t> left = AsfReferenceDecode(Header(entry), Data(entry, stereo ? 0 : -1));
        // A mono stream is heard on both sides, so the right side is checked against the same
        // samples.
        const std::vector<int16_t> right = stereo ? AsfReferenceDecode(Header(entry), Data(entry, 1)) : left;
        const std::vector<int16_t> outL = Left(), outR = Right();
        ASSERT_GE(outL.size(), start + left.size());
        for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(outL[start + i], AtLevel(left[i], 7208)) << "left sample " << i;
            ASSERT_EQ(outR[start + i], AtLevel(right[i], 7208)) << "right sample " << i;
        }
        // Once the data has run out the output has to be silent, with no leftovers from the ring.
        for (size_t i = start + left.size(); i < outL.size(); ++i) ASSERT_EQ(outL[i], 0) << "after the end " << i;
    }
    CloseStreams(file);
}

}  // namespace

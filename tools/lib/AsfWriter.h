// Writes ".ASF" stream files: a little-endian stream count and per stream a 112-byte entry (four
// little-endian words: data offset, 96 plus the data bytes, flags, interleave size; then the stream's
// big-endian 96-byte sample header), followed by the streams' DSP-ADPCM data. A stereo stream's data
// alternates blocks of the interleave size, left then right. The file is padded so that every read the
// player makes (32 KB at a time, past a stream's end up to the next 32 KB) stays on the disc.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t ASF_WRITER_ENTRY_STEREO = 0x2;
constexpr uint32_t ASF_WRITER_READ_SIZE = 32768;
constexpr uint32_t ASF_WRITER_INTERLEAVE = 16384;

struct AsfWriterStream {
    std::vector<uint8_t> pcmHeader;  // 96 bytes, big-endian
    std::vector<uint8_t> left;       // the data (mono), or the left channel's
    std::vector<uint8_t> right;      // the right channel's data: a stereo stream when not empty
    uint32_t interleaveSize = ASF_WRITER_INTERLEAVE;
};

// Where each stream's data went, for tests.
struct AsfWriterLayout {
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> lengths;  // as stored: 96 plus the data bytes
};

std::vector<uint8_t> AsfWrite(const std::vector<AsfWriterStream>& streams, AsfWriterLayout* layout = nullptr);

// A small generated tone for sample discs: `frames` DSP-ADPCM frames of a triangle wave coded with the
// plain predictor, and its sample header at `sampleRate`.
std::vector<uint8_t> AsfToneData(uint32_t frames, uint32_t period);
std::vector<uint8_t> AsfToneHeader(uint32_t frames, uint32_t sampleRate);

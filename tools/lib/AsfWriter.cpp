// The ".ASF" stream-file writer.
#include "tools/lib/AsfWriter.h"

#include <algorithm>

#include "tools/lib/BeWriter.h"

// The buffer grows in file order: the count, an entry per stream with its four words left zero,
// then each stream's data, after which those words are filled in. Results are appended to
// `layout`, which is not cleared first.
std::vector<uint8_t> AsfWrite(const std::vector<AsfWriterStream>& streams, AsfWriterLayout* layout) {
    const uint32_t n = uint32_t(streams.size());
    BeWriter w;
    w.Zeros(4);
    LeWrite32(w.Bytes().data(), n);
    std::vector<size_t> entryAt;
    for (const AsfWriterStream& s : streams) {
        // Kept as an offset, not a pointer, since the buffer may move as it grows. The sample
        // header may hold at most 96 bytes, or the padding count wraps.
        entryAt.push_back(w.Size());
        w.Zeros(16);
        w.Raw(s.pcmHeader.data(), s.pcmHeader.size());
        w.Zeros(96 - s.pcmHeader.size());
    }
    uint32_t needed = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const AsfWriterStream& s = streams[i];
        w.Align(32);
        const uint32_t offset = uint32_t(w.Size());
        const bool stereo = !s.right.empty();
        uint32_t dataBytes = uint32_t(s.left.size());
        if (stereo) {
            // Blocks of the interleave size, left then right; the last pair padded to whole blocks.
            const size_t perChannel = s.left.size() > s.right.size() ? s.left.size() : s.right.size();
            dataBytes = uint32_t(2 * perChannel);
            // The interleave size must not be zero, or `at` never advances. With 20000 bytes a
            // side and 16384-byte blocks, 40000 is recorded but 65536 are written.
            for (size_t at = 0; at < perChannel; at += s.interleaveSize) {
                for (const std::vector<uint8_t>* ch : {&s.left, &s.right}) {
                    const size_t take = at < ch->size() ? std::min<size_t>(s.interleaveSize, ch->size() - at) : 0;
                    w.Raw(ch->data() + at, take);
                    w.Zeros(s.interleaveSize - take);
                }
            }
        } else {
            w.Raw(s.left.data(), s.left.size());
        }
        uint8_t* e = w.Bytes().data() + entryAt[i];
        LeWrite32(e, offset);
        LeWrite32(e + 4, 96 + dataBytes);
        LeWrite32(e + 8, stereo ? ASF_WRITER_ENTRY_STEREO : 0);
        LeWrite32(e + 12, stereo ? s.interleaveSize : 0);
        // The player reads whole 32 KB steps up to the one past the data's end.
        const uint32_t reach = offset + (dataBytes / ASF_WRITER_READ_SIZE + 1) * ASF_WRITER_READ_SIZE;
        // The furthest reach counts, not the last stream's: reads of a long stream may run past
        // shorter ones behind it.
        if (reach > needed) needed = reach;
        if (layout) {
            layout->offsets.push_back(offset);
            layout->lengths.push_back(96 + dataBytes);
        }
    }
    if (w.Size() < needed) w.Zeros(needed - w.Size());
    w.Align(32);
    return w.Bytes();
}

std::vector<uint8_t> AsfToneData(uint32_t frames, uint32_t period) {
    // Predictor 0 (no prediction) and scale 2^9: each nibble is its sample / 512.
    BeWriter w;
    uint32_t t = 0;
    for (uint32_t f = 0; f < frames; ++f) {
        w.U8(0x09);
        for (int i = 0; i < 7; ++i) {
            uint8_t byte = 0;
            for (int k = 0; k < 2; ++k, ++t) {
                const uint32_t phase = t % period;
                // Spans -8 to 7, a signed nibble: with period 16, phase 0 gives -8 and phase 8
                // gives 7. The period must be even and at least 2.
                const int32_t tri = int32_t(phase < period / 2 ? phase : period - phase) * 15 / int32_t(period / 2) - 8;
                byte = uint8_t(byte << 4 | (uint32_t(tri) & 15));
            }
            w.U8(byte);
        }
    }
    return w.Bytes();
}

std::vector<uint8_t> AsfToneHeader(uint32_t frames, uint32_t sampleRate) {
    BeWriter w;
    // A frame is 8 bytes: a header byte and 14 samples as nibbles. So 10 frames make 140 samples
    // and 160 nibbles.
    w.U32(frames * 14).U32(frames * 16).U32(sampleRate);
    w.U16(0).U16(0);
    w.U32(0).U32(frames * 16 - 1).U32(0);
    w.Zeros(32);                    // predictor pairs: all zero
    w.U16(0).U16(0x09).S16(0).S16(0);  // gain, ps, yn1, yn2
    w.U16(0x09).S16(0).S16(0);
    w.Zeros(22);
    return w.Bytes();
}

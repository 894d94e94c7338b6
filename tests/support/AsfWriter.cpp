// Stream-file fixtures.
#include "tests/support/AsfWriter.h"

#include "platform/os/ByteOrder.h"
#include "tests/support/DspAdpcmEncoder.h"

std::vector<int16_t> AsfTestTone(size_t count, int period) {
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = int16_t(int32_t(i % size_t(period)) * 60000 / period - 30000 + int32_t(i % 5) * 300);
    return out;
}

AsfWriterStream AsfEncodeStream(const std::vector<int16_t>& left, const std::vector<int16_t>& right,
                                uint32_t sampleRate) {
    AsfWriterStream s;
    DspAdpcmSound l = DspAdpcmEncode(left);
    s.pcmHeader = DspAdpcmHeader(l, sampleRate, false);
    s.left = l.data;
    // Both channels share the one header: the encoder's predictor pairs are fixed.
    if (!right.empty()) s.right = DspAdpcmEncode(right).data;
    return s;
}

AsfWriterStream AsfStreamOfSize(uint32_t dataBytes, bool stereo) {
    const size_t frames = (dataBytes + 7) / 8;
    AsfWriterStream s = stereo ? AsfEncodeStream(AsfTestTone(frames * 14, 90), AsfTestTone(frames * 14, 130))
                               : AsfEncodeStream(AsfTestTone(frames * 14, 90));
    s.left.resize(dataBytes);
    if (stereo) s.right.resize(dataBytes);
    return s;
}

std::vector<int16_t> AsfReferenceDecode(const std::vector<uint8_t>& pcmHeader, const std::vector<uint8_t>& data) {
    int32_t coef[16];
    for (int i = 0; i < 16; ++i) coef[i] = BeReadS16(pcmHeader.data() + 28 + 2 * i);
    std::vector<int16_t> out;
    int32_t yn1 = 0, yn2 = 0;
    for (size_t f = 0; f * 8 < data.size(); ++f) {
        const uint8_t header = data[f * 8];
        const int32_t scale = 1 << (header & 15);
        const int32_t c1 = coef[(header >> 4) * 2], c2 = coef[(header >> 4) * 2 + 1];
        for (size_t i = 0; i < 14 && f * 8 + 1 + i / 2 < data.size(); ++i) {
            const uint8_t byte = data[f * 8 + 1 + i / 2];
            int32_t nibble = i % 2 ? byte & 15 : byte >> 4;
            if (nibble >= 8) nibble -= 16;
            int32_t v = (nibble * scale * 2048 + 1024 + c1 * yn1 + c2 * yn2) >> 11;
            v = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
            out.push_back(int16_t(v));
            yn2 = yn1;
            yn1 = v;
        }
    }
    return out;
}

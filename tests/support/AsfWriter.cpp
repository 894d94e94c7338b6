// Stream-file fixtures.
#include "tests/support/AsfWriter.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/os/ByteOrder.h"
#include "tools/lib/DspAdpcmEncoder.h"

const DspAdpcmSound& AsfEncodeOnce(const std::vector<int16_t>& samples, uint32_t loopStart) {
    static std::mutex mutex;
    static std::map<std::pair<std::vector<int16_t>, uint32_t>, DspAdpcmSound> encoded;
    // The lock is held through the encoding, so a second caller with the same input waits and
    // finds the finished entry. The reference outlives the lock because map nodes do not move when
    // others are added.
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_pair(samples, loopStart);
    auto it = encoded.find(key);
    if (it == encoded.end()) it = encoded.emplace(std::move(key), DspAdpcmEncode(samples, loopStart)).first;
    return it->second;
}

std::vector<int16_t> AsfTestTone(size_t count, int period) {
    std::vector<int16_t> out(count);
    // A rising sawtooth from -30000 with a ripple of 0 to 1200 on top, which stays below 31200 and
    // so fits 16 bits. `period` must be above zero.
    for (size_t i = 0; i < count; ++i)
        out[i] = int16_t(int32_t(i % size_t(period)) * 60000 / period - 30000 + int32_t(i % 5) * 300);
    return out;
}

AsfWriterStream AsfEncodeStream(const std::vector<int16_t>& left, const std::vector<int16_t>& right,
                                uint32_t sampleRate) {
    AsfWriterStream s;
    if (right.empty()) {
        const DspAdpcmSound& l = AsfEncodeOnce(left);
        s.pcmHeader = DspAdpcmHeader(l, sampleRate, false);
        s.left = l.data;
        return s;
    }
    // Both channels share the one header, and so its predictor pairs.
    const auto [l, r] = DspAdpcmEncodeStereo(left, right);
    s.pcmHeader = DspAdpcmHeader(l, sampleRate, false);
    s.left = l.data;
    s.right = r.data;
    return s;
}

AsfWriterStream AsfStreamOfSize(uint32_t dataBytes, bool stereo) {
    // Rounds up to whole frames of 8 bytes and 14 samples: 20 bytes need 3 frames, 42 samples, and
    // the 24 encoded bytes are then cut to 20.
    const size_t frames = (dataBytes + 7) / 8;
    AsfWriterStream s = stereo ? AsfEncodeStream(AsfTestTone(frames * 14, 90), AsfTestTone(frames * 14, 130))
                               : AsfEncodeStream(AsfTestTone(frames * 14, 90));
    s.left.resize(dataBytes);
    if (stereo) s.right.resize(dataBytes);
    return s;
}

std::vector<int16_t> AsfReferenceDecode(const std::vector<uint8_t>& pcmHeader, const std::vector<uint8_t>& data) {
    DspAdpcmSound sound = {};
    sound.data = data;
    for (int i = 0; i < 16; ++i) sound.coef[i] = BeReadS16(pcmHeader.data() + 28 + 2 * i);
    // Every nibble of every frame; a cut frame as far as it goes.
    const size_t tail = data.size() % 8;
    // A frame's first byte is its header, and each later byte holds two samples. For 20 bytes that
    // is 2 * 14 + (4 - 1) * 2 = 34; a tail of one byte adds none.
    sound.numSamples = uint32_t(data.size() / 8 * 14 + (tail > 1 ? (tail - 1) * 2 : 0));
    return DspAdpcmReferenceDecode(sound);
}

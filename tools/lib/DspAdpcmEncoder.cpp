// The fixtures' DSP-ADPCM encoder.
#include "tools/lib/DspAdpcmEncoder.h"

#include <climits>

#include "tools/lib/BeWriter.h"

namespace {

// Eight predictor pairs in 11-bit fixed point: none, first order, and second-order shapes.
constexpr int16_t kCoef[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1536, 3072, -1024, 1536, 0, 3840, -1920, 2560, -512};

int32_t Clamp16(int32_t v) { return v > 32767 ? 32767 : v < -32768 ? -32768 : v; }

// Encodes frame `f` with predictor `p` and shift `s` from the history (yn1, yn2), exactly as the decoder
// will decode it: the nibbles, the history after the frame and the squared error.
struct FrameCode {
    int8_t nibbles[14];
    int32_t decoded[14];
    int32_t yn1, yn2;
    int64_t error;
};

FrameCode EncodeFrame(const std::vector<int16_t>& samples, size_t f, int p, int s, int32_t yn1, int32_t yn2) {
    FrameCode c{};
    const int32_t c1 = kCoef[p * 2], c2 = kCoef[p * 2 + 1];
    const int shift = 11 + s;
    const int64_t half = int64_t(1) << (shift - 1);
    for (size_t i = 0; i < 14; ++i) {
        size_t k = f * 14 + i;
        int32_t target = k < samples.size() ? samples[k] : 0;
        int64_t want = int64_t(target) * 2048 - (c1 * yn1 + c2 * yn2) - 1024;
        // The nearest step, halves away from zero.
        int64_t n = want >= 0 ? (want + half) >> shift : -((half - want) >> shift);
        n = n > 7 ? 7 : n < -8 ? -8 : n;
        int32_t v = Clamp16((int32_t(n) * (1 << s) * 2048 + 1024 + c1 * yn1 + c2 * yn2) >> 11);
        c.nibbles[i] = int8_t(n);
        c.decoded[i] = v;
        c.error += int64_t(v - target) * (v - target);
        yn2 = yn1;
        yn1 = v;
    }
    c.yn1 = yn1;
    c.yn2 = yn2;
    return c;
}

}  // namespace

uint32_t DspAdpcmSampleNibble(uint32_t index) { return (index / 14) * 16 + 2 + index % 14; }

// The shift a frame needs under predictor p: the smallest whose 7 steps cover the largest residual of
// the plain prediction from the input itself.
int QuickShift(const std::vector<int16_t>& samples, size_t f, int p, int32_t yn1, int32_t yn2) {
    const int32_t c1 = kCoef[p * 2], c2 = kCoef[p * 2 + 1];
    int64_t peak = 0;
    int64_t x1 = yn1, x2 = yn2;
    for (size_t i = 0; i < 14; ++i) {
        const size_t k = f * 14 + i;
        const int64_t x = k < samples.size() ? samples[k] : 0;
        const int64_t r = x - (c1 * x1 + c2 * x2) / 2048;
        peak = r < 0 ? (-r > peak ? -r : peak) : (r > peak ? r : peak);
        x2 = x1;
        x1 = x;
    }
    int s = 0;
    while (s < 11 && (int64_t(7) << s) < peak) ++s;
    return s;
}

DspAdpcmSound DspAdpcmEncode(const std::vector<int16_t>& samples, uint32_t loopStart, DspAdpcmSearch search) {
    DspAdpcmSound out{};
    for (int i = 0; i < 16; ++i) out.coef[i] = kCoef[i];
    out.numSamples = uint32_t(samples.size());
    int32_t yn1 = 0, yn2 = 0;
    const size_t frames = (samples.size() + 13) / 14;
    for (size_t f = 0; f < frames; ++f) {
        FrameCode best{};
        best.error = LLONG_MAX;
        uint8_t header = 0;
        int shifts[8] = {}, least = 11;
        if (search == DspAdpcmSearch::Quick)
            for (int p = 0; p < 8; ++p) {
                shifts[p] = QuickShift(samples, f, p, yn1, yn2);
                if (shifts[p] < least) least = shifts[p];
            }
        for (int p = 0; p < 8; ++p) {
            // The first frame is coded without prediction (pair 0 is zero): it decodes the same from any
            // history, so a stream that loops into it from its own end plays it as the first time.
            if (f == 0 && p != 0) break;
            int from = 0, to = 11;
            if (search == DspAdpcmSearch::Quick) {
                // Only the predictors that leave the smallest residuals, around the shift each needs.
                if (shifts[p] > least + 1 && f != 0) continue;
                from = shifts[p] > 0 ? shifts[p] - 1 : 0;
                to = shifts[p] < 11 ? shifts[p] + 1 : 11;
            }
            for (int s = from; s <= to; ++s) {
                FrameCode c = EncodeFrame(samples, f, p, s, yn1, yn2);
                if (c.error < best.error) {
                    best = c;
                    header = uint8_t(p << 4 | s);
                }
            }
        }
        if (f == 0) out.ps = header;
        if (loopStart / 14 == f) {
            // The loop context: the frame's header and the history before the loop start sample.
            size_t i = loopStart % 14;
            out.loopPs = header;
            out.loopYn1 = int16_t(i >= 1 ? best.decoded[i - 1] : yn1);
            out.loopYn2 = int16_t(i >= 2 ? best.decoded[i - 2] : i == 1 ? yn1 : yn2);
        }
        out.data.push_back(header);
        for (size_t i = 0; i < 14; i += 2)
            out.data.push_back(uint8_t((best.nibbles[i] & 15) << 4 | (best.nibbles[i + 1] & 15)));
        yn1 = best.yn1;
        yn2 = best.yn2;
    }
    out.numNibbles = uint32_t(frames * 16);
    out.loopStartNibble = DspAdpcmSampleNibble(loopStart);
    out.endNibble = samples.empty() ? 0 : DspAdpcmSampleNibble(uint32_t(samples.size() - 1));
    return out;
}

std::vector<uint8_t> DspAdpcmHeader(const DspAdpcmSound& sound, uint32_t sampleRate, bool looped) {
    BeWriter w;
    w.U32(sound.numSamples).U32(sound.numNibbles).U32(sampleRate);
    w.U16(looped ? 1 : 0).U16(0);
    w.U32(looped ? sound.loopStartNibble : 0).U32(sound.endNibble).U32(0);
    for (int16_t c : sound.coef) w.S16(c);
    w.U16(0).U16(sound.ps).S16(0).S16(0);
    w.U16(sound.loopPs).S16(sound.loopYn1).S16(sound.loopYn2);
    w.Zeros(22);
    return w.Bytes();
}

std::vector<int16_t> DspAdpcmReferenceDecode(const DspAdpcmSound& s) {
    std::vector<int16_t> out;
    int32_t yn1 = 0, yn2 = 0;
    // Whole frames of the data only, however many samples the sound claims; the predictor index is
    // three bits.
    for (size_t f = 0; out.size() < s.numSamples && f * 8 + 8 <= s.data.size(); ++f) {
        const uint8_t header = s.data[f * 8];
        const int scale = 1 << (header & 15);
        const int32_t c1 = s.coef[(header >> 4 & 7) * 2], c2 = s.coef[(header >> 4 & 7) * 2 + 1];
        for (int i = 0; i < 14 && out.size() < s.numSamples; ++i) {
            const uint8_t byte = s.data[f * 8 + 1 + i / 2];
            int32_t nibble = i % 2 ? byte & 15 : byte >> 4;
            if (nibble >= 8) nibble -= 16;
            const int32_t v = Clamp16((nibble * scale * 2048 + 1024 + c1 * yn1 + c2 * yn2) >> 11);
            out.push_back(int16_t(v));
            yn2 = yn1;
            yn1 = v;
        }
    }
    return out;
}

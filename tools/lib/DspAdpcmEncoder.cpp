// The fixtures' DSP-ADPCM encoder.
#include "tools/lib/DspAdpcmEncoder.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "tools/lib/BeWriter.h"

namespace {

// Eight predictor pairs in 11-bit fixed point: none, first order, and second-order shapes.
constexpr int16_t kCoef[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1536, 3072, -1024, 1536, 0, 3840, -1920, 2560, -512};

// Encodes frame `f` with predictor `p` and shift `s` from the history (yn1, yn2), exactly as the decoder
// will decode it: the nibbles, the history after the frame and the squared error.
struct FrameCode {
    int8_t nibbles[14];
    int32_t decoded[14];
    int32_t yn1, yn2;
    int64_t error;
};

// A coding whose error reaches `bound` on the way cannot win: it is left there (its error at least `bound`).
FrameCode EncodeFrame(const std::vector<int16_t>& samples, const int16_t* coef, size_t f, int p, int s, int32_t yn1,
                      int32_t yn2, int64_t bound) {
    FrameCode c{};
    const int64_t c1 = coef[p * 2], c2 = coef[p * 2 + 1];
    const int shift = 11 + s;
    const int64_t half = int64_t(1) << (shift - 1);
    for (size_t i = 0; i < 14; ++i) {
        size_t k = f * 14 + i;
        int32_t target = k < samples.size() ? samples[k] : 0;
        int64_t want = int64_t(target) * 2048 - (c1 * yn1 + c2 * yn2) - 1024;
        // The nearest step, halves away from zero.
        int64_t n = want >= 0 ? (want + half) >> shift : -((half - want) >> shift);
        n = n > 7 ? 7 : n < -8 ? -8 : n;
        int32_t v = int32_t(std::clamp<int64_t>((n * (1 << s) * 2048 + 1024 + c1 * yn1 + c2 * yn2) >> 11, -32768, 32767));
        c.nibbles[i] = int8_t(n);
        c.decoded[i] = v;
        c.error += int64_t(v - target) * (v - target);
        if (c.error >= bound) return c;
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
int QuickShift(const std::vector<int16_t>& samples, const int16_t* coef, size_t f, int p, int32_t yn1, int32_t yn2) {
    const int32_t c1 = coef[p * 2], c2 = coef[p * 2 + 1];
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

DspAdpcmSound DspAdpcmEncodeWith(const std::vector<int16_t>& samples, const int16_t coef[16], uint32_t loopStart,
                                 DspAdpcmSearch search) {
    DspAdpcmSound out{};
    for (int i = 0; i < 16; ++i) out.coef[i] = coef[i];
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
                shifts[p] = QuickShift(samples, coef, f, p, yn1, yn2);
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
                FrameCode c = EncodeFrame(samples, coef, f, p, s, yn1, yn2, best.error);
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
        out.squaredError += uint64_t(best.error);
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
        const int64_t c1 = s.coef[(header >> 4 & 7) * 2], c2 = s.coef[(header >> 4 & 7) * 2 + 1];
        for (int i = 0; i < 14 && out.size() < s.numSamples; ++i) {
            const uint8_t byte = s.data[f * 8 + 1 + i / 2];
            int32_t nibble = i % 2 ? byte & 15 : byte >> 4;
            if (nibble >= 8) nibble -= 16;
            const int32_t v = int32_t(std::clamp<int64_t>((int64_t(nibble) * scale * 2048 + 1024 + c1 * yn1 + c2 * yn2) >> 11, -32768, 32767));
            out.push_back(int16_t(v));
            yn2 = yn1;
            yn1 = v;
        }
    }
    return out;
}

const int16_t* DspAdpcmFixedPairs() { return kCoef; }

namespace {

// What a frame asks of a predictor (c1, c2) on the input itself: the squared error of x[k] - c1 x[k-1] -
// c2 x[k-2] over the frame is e - 2 (c1 b1 + c2 b2) + c1^2 r11 + 2 c1 c2 r12 + c2^2 r22.
struct FrameFit {
    double r11 = 0, r12 = 0, r22 = 0, b1 = 0, b2 = 0, e = 0;
    double Error(const double* c) const {
        return e - 2 * (c[0] * b1 + c[1] * b2) + c[0] * c[0] * r11 + 2 * c[0] * c[1] * r12 + c[1] * c[1] * r22;
    }
    void Add(const FrameFit& o) {
        r11 += o.r11, r12 += o.r12, r22 += o.r22, b1 += o.b1, b2 += o.b2, e += o.e;
    }
    // The predictor that leaves the least error, kept where the decoder stays stable: poles inside the
    // unit circle with a little room (|c2| < 1, |c1| < 1 - c2).
    void Best(double* c) const {
        const double ridge = 1e-9 * (r11 + r22) + 1e-6;
        const double a = r11 + ridge, d = r22 + ridge, det = a * d - r12 * r12;
        if (det <= 0) return;
        c[0] = (b1 * d - b2 * r12) / det;
        c[1] = (b2 * a - b1 * r12) / det;
        Stable(c);
    }
    static void Stable(double* c) {
        c[1] = std::clamp(c[1], -0.995, 0.97);
        const double reach = 0.995 * (1 - c[1]);
        c[0] = std::clamp(c[0], -reach, reach);
    }
};

std::vector<FrameFit> FrameFits(const std::vector<int16_t>& x) {
    std::vector<FrameFit> fits;
    for (size_t f = 0; f * 14 < x.size(); ++f) {
        FrameFit a;
        for (size_t k = f * 14; k < f * 14 + 14 && k < x.size(); ++k) {
            const double x0 = x[k], x1 = k >= 1 ? x[k - 1] : 0, x2 = k >= 2 ? x[k - 2] : 0;
            a.r11 += x1 * x1, a.r12 += x1 * x2, a.r22 += x2 * x2, a.b1 += x0 * x1, a.b2 += x0 * x2, a.e += x0 * x0;
        }
        if (a.e > 0 || a.r11 > 0) fits.push_back(a);
    }
    return fits;
}

}  // namespace

// The pairs by a clustering of the frames (Lloyd's): starting from the fixed pairs, each frame goes to
// the pair that predicts it best, and each pair becomes the best predictor of its frames together, until
// no frame moves (the fixed pairs with poles on the unit circle are first moved just inside it). A pair left without frames takes the best predictor of the frame served worst.
void DspAdpcmFitPairs(const std::vector<const std::vector<int16_t>*>& sounds, int16_t coef[16]) {
    std::vector<FrameFit> fits;
    for (const std::vector<int16_t>* sound : sounds) {
        const std::vector<FrameFit> f = FrameFits(*sound);
        fits.insert(fits.end(), f.begin(), f.end());
    }
    double pairs[8][2];
    for (int k = 0; k < 8; ++k) {
        for (int j = 0; j < 2; ++j) pairs[k][j] = kCoef[k * 2 + j] / 2048.0;
        FrameFit::Stable(pairs[k]);
    }
    std::vector<int> owner(fits.size(), -1);
    for (int round = 0; round < 40; ++round) {
        bool moved = false;
        std::vector<double> error(fits.size());
        for (size_t f = 0; f < fits.size(); ++f) {
            int best = 0;
            double least = fits[f].Error(pairs[0]);
            for (int k = 1; k < 8; ++k)
                if (const double e = fits[f].Error(pairs[k]); e < least) least = e, best = k;
            moved |= owner[f] != best;
            owner[f] = best;
            error[f] = least;
        }
        if (!moved) break;
        for (int k = 1; k < 8; ++k) {
            FrameFit sum;
            bool any = false;
            for (size_t f = 0; f < fits.size(); ++f)
                if (owner[f] == k) sum.Add(fits[f]), any = true;
            if (!any) {
                const size_t worst = size_t(std::max_element(error.begin(), error.end()) - error.begin());
                if (worst >= fits.size() || error[worst] <= 0) continue;
                sum = fits[worst];
                error[worst] = 0;
            }
            sum.Best(pairs[k]);
        }
    }
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 2; ++j)
            coef[k * 2 + j] = k == 0 ? 0 : int16_t(std::clamp(std::lround(pairs[k][j] * 2048.0), -32768L, 32767L));
}

DspAdpcmSound DspAdpcmEncode(const std::vector<int16_t>& samples, uint32_t loopStart, DspAdpcmSearch search) {
    int16_t fitted[16];
    DspAdpcmFitPairs({&samples}, fitted);
    DspAdpcmSound own = DspAdpcmEncodeWith(samples, fitted, loopStart, search);
    DspAdpcmSound fixed = DspAdpcmEncodeWith(samples, kCoef, loopStart, search);
    return own.squaredError < fixed.squaredError ? own : fixed;
}

std::pair<DspAdpcmSound, DspAdpcmSound> DspAdpcmEncodeStereo(const std::vector<int16_t>& left,
                                                             const std::vector<int16_t>& right, DspAdpcmSearch search) {
    int16_t fitted[16];
    DspAdpcmFitPairs({&left, &right}, fitted);
    std::pair<DspAdpcmSound, DspAdpcmSound> own{DspAdpcmEncodeWith(left, fitted, 0, search),
                                                DspAdpcmEncodeWith(right, fitted, 0, search)};
    std::pair<DspAdpcmSound, DspAdpcmSound> fixed{DspAdpcmEncodeWith(left, kCoef, 0, search),
                                                  DspAdpcmEncodeWith(right, kCoef, 0, search)};
    const uint64_t ownError = own.first.squaredError + own.second.squaredError;
    return ownError < fixed.first.squaredError + fixed.second.squaredError ? own : fixed;
}

// The fixtures' DSP-ADPCM encoder.
#include "tools/lib/DspAdpcmEncoder.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "tools/lib/BeWriter.h"

namespace {

// Eight predictor pairs in 11-bit fixed point: none, first order, and second-order shapes.
constexpr int16_t kCoef[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1536, 3072, -1024, 1536, 0, 3840, -1920, 2560, -512};

// A frame's 14 input samples, zero past the sound's end.
struct FrameInput {
    int32_t x[14];
};

FrameInput FrameAt(const std::vector<int16_t>& samples, size_t f) {
    FrameInput in{};
    for (size_t i = 0; i < 14 && f * 14 + i < samples.size(); ++i) in.x[i] = samples[f * 14 + i];
    return in;
}

// The frame coded with predictor (c1, c2) and shift s from the history (yn1, yn2), exactly as the decoder
// will decode it: each sample's nearest step (halves away from zero, within the nibble's range) and what
// it decodes to. Returns the squared error; a coding whose error reaches `bound` on the way cannot win and
// is left there (its error at least `bound`). The search's inner loop keeps nothing but the sum (no
// `code`); the winner is coded again into `code`: its nibbles, decoded samples and history after it.
struct FrameCode {
    int8_t nibbles[14];
    int32_t decoded[14];
    int32_t yn1, yn2;
    int64_t error;
};

template <bool Keep>
int64_t CodeFrame(const FrameInput& in, int64_t c1, int64_t c2, int s, int32_t yn1, int32_t yn2, int64_t bound,
                  FrameCode* code) {
    const int shift = 11 + s;
    const int64_t half = int64_t(1) << (shift - 1);
    int64_t error = 0;
    for (int i = 0; i < 14; ++i) {
        const int64_t predicted = c1 * yn1 + c2 * yn2;
        const int64_t want = int64_t(in.x[i]) * 2048 - predicted - 1024;
        int64_t n = want >= 0 ? (want + half) >> shift : -((half - want) >> shift);
        n = n > 7 ? 7 : n < -8 ? -8 : n;
        int64_t v = (n * (1 << s) * 2048 + 1024 + predicted) >> 11;
        v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
        error += (v - in.x[i]) * (v - in.x[i]);
        if constexpr (Keep) {
            code->nibbles[i] = int8_t(n);
            code->decoded[i] = int32_t(v);
        } else if (error >= bound) {
            return error;
        }
        yn2 = yn1;
        yn1 = int32_t(v);
    }
    if constexpr (Keep) {
        code->yn1 = yn1;
        code->yn2 = yn2;
        code->error = error;
    }
    return error;
}

}  // namespace

uint32_t DspAdpcmSampleNibble(uint32_t index) { return (index / 14) * 16 + 2 + index % 14; }

namespace {

// The shift a frame needs under predictor p: the smallest whose 7 steps cover the largest residual of
// the plain prediction from the input itself.
int QuickShift(const FrameInput& in, const int16_t* coef, int p, int32_t yn1, int32_t yn2) {
    const int32_t c1 = coef[p * 2], c2 = coef[p * 2 + 1];
    int64_t peak = 0;
    int64_t x1 = yn1, x2 = yn2;
    for (int i = 0; i < 14; ++i) {
        const int64_t x = in.x[i];
        const int64_t r = x - (c1 * x1 + c2 * x2) / 2048;
        peak = r < 0 ? (-r > peak ? -r : peak) : (r > peak ? r : peak);
        x2 = x1;
        x1 = x;
    }
    int s = 0;
    while (s < 11 && (int64_t(7) << s) < peak) ++s;
    return s;
}

}  // namespace

DspAdpcmSound DspAdpcmEncodeWith(const std::vector<int16_t>& samples, const int16_t coef[16], uint32_t loopStart,
                                 DspAdpcmSearch search) {
    DspAdpcmSound out{};
    for (int i = 0; i < 16; ++i) out.coef[i] = coef[i];
    out.numSamples = uint32_t(samples.size());
    int32_t yn1 = 0, yn2 = 0;
    const size_t frames = (samples.size() + 13) / 14;
    for (size_t f = 0; f < frames; ++f) {
        const FrameInput in = FrameAt(samples, f);
        // The first frame is coded without prediction (pair 0 is zero): it decodes the same from any
        // history, so a stream that loops into it from its own end plays it as the first time.
        const int pairs = f == 0 ? 1 : 8;
        int shifts[8] = {}, least = 11;
        for (int p = 0; p < pairs; ++p) {
            shifts[p] = QuickShift(in, coef, p, yn1, yn2);
            if (shifts[p] < least) least = shifts[p];
        }
        // The codings searched, in order (predictor, then shift): Full tries every one, Quick only the
        // predictors that leave the smallest residuals, around the shift each needs. The first coding of
        // the least error wins.
        const auto searched = [&](int p, int* from, int* to) {
            *from = 0, *to = 11;
            if (search != DspAdpcmSearch::Quick) return true;
            if (shifts[p] > least + 1 && f != 0) return false;
            *from = shifts[p] > 0 ? shifts[p] - 1 : 0;
            *to = shifts[p] < 11 ? shifts[p] + 1 : 11;
            return true;
        };
        int64_t bestError = LLONG_MAX;
        int bestP = 0, bestS = 0;
        const auto tryCoding = [&](int p, int s) {
            const bool earlier = p * 12 + s < bestP * 12 + bestS;
            // An earlier coding wins a tie, so it is followed one step further.
            const int64_t bound = earlier && bestError < LLONG_MAX ? bestError + 1 : bestError;
            const int64_t error = CodeFrame<false>(in, coef[p * 2], coef[p * 2 + 1], s, yn1, yn2, bound, nullptr);
            if (error < bestError || (error == bestError && earlier)) bestError = error, bestP = p, bestS = s;
        };
        // Each predictor at the shift its residual needs first: a close coding found early bounds the
        // others, which are left as soon as their error passes it.
        for (int p = 0, from, to; p < pairs; ++p)
            if (searched(p, &from, &to)) tryCoding(p, shifts[p]);
        for (int p = 0, from, to; p < pairs; ++p)
            if (searched(p, &from, &to))
                for (int s = from; s <= to; ++s)
                    if (s != shifts[p]) tryCoding(p, s);
        FrameCode best;
        CodeFrame<true>(in, coef[bestP * 2], coef[bestP * 2 + 1], bestS, yn1, yn2, LLONG_MAX, &best);
        const uint8_t header = uint8_t(bestP << 4 | bestS);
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
            // Each pair's squared error over the frame (see FrameFit).
            const FrameFit& a = fits[f];
            int best = 0;
            double least = 0;
            for (int k = 0; k < 8; ++k) {
                const double c0 = pairs[k][0], c1 = pairs[k][1];
                const double e = a.e - 2 * (c0 * a.b1 + c1 * a.b2) + c0 * c0 * a.r11 + 2 * c0 * c1 * a.r12 + c1 * c1 * a.r22;
                if (k == 0 || e < least) least = e, best = k;
            }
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

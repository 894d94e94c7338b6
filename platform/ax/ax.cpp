// Mixer stand-in: voices, DSP-ADPCM and PCM decoding, linear resampling, the stereo mix, the audio-frame
// callback and the audio address space.
#include "platform/ax/ax.h"

#include <immintrin.h>

#include <cstring>
#include <new>

#include "platform/ai/ai.h"
#include "platform/os/ByteOrder.h"

namespace {

AXVPB s_Voices[AX_MAX_VOICES];
AXUserCallback s_UserCallback = nullptr;
uint32_t s_Compressor = 0;
uint64_t s_CallbackCount = 0;
bool s_Initialised = false;
bool s_ReferenceMixer = false;
bool s_PortableDecoder = false;
// The tests' route (AXHostSetRoute): null in the game, where every voice keeps its own levels.
AXHostRoute s_Route = nullptr;
void* s_RouteUser = nullptr;

// The voice's left and right levels, moved to one side when a test has set a route.
template <typename T>
[[gnu::always_inline]] inline void RoutedLevels(const AXVPB* v, T* volL, T* volR) {
    *volL = v->mix.vL;
    *volR = v->mix.vR;
    if (!s_Route) return;
    switch (s_Route(v, s_RouteUser)) {
    case AX_HOST_ROUTE_LEFT:
        *volL = *volL > *volR ? *volL : *volR;
        *volR = 0;
        break;
    case AX_HOST_ROUTE_RIGHT:
        *volR = *volL > *volR ? *volL : *volR;
        *volL = 0;
        break;
    default:
        break;
    }
}
int16_t s_FrameBuffer[AX_IN_SAMPLES_PER_FRAME * 2];
// What voices stopped since the last frame still play in the next one, fading to zero.
int32_t s_TailL[AX_IN_SAMPLES_PER_FRAME], s_TailR[AX_IN_SAMPLES_PER_FRAME];

// The level a voice is heard at once any ramp is over: its (routed) level with the envelope taken in.
inline int32_t WithEnvelope(int32_t level, int64_t env) {
    return env == 0x8000 ? level : int32_t((level * env) >> 15);
}
void TargetLevels(const AXVPB* v, int32_t* volL, int32_t* volR) {
    RoutedLevels(v, volL, volR);
    *volL = WithEnvelope(*volL, v->ve.currentVolume);
    *volR = WithEnvelope(*volR, v->ve.currentVolume);
}

// A voice about to play its first frame: heard at its levels from the start, or from zero when it takes
// the place of a sound that is fading out.
void PrimeLevels(AXVPB* v) {
    if (v->rampIn) {
        v->heardL = v->heardR = 0;
        v->rampIn = false;
    } else {
        TargetLevels(v, &v->heardL, &v->heardR);
    }
}

// ---- Audio address space: mapped blocks, kept in address order ----
struct AudioBlock {
    uint32_t address;
    uint32_t size;
    const uint8_t* host;
};
constexpr int AX_MAX_BLOCKS = 8192;
constexpr uint32_t AX_ADDRESS_FIRST = 0x100;
constexpr uint32_t AX_ADDRESS_LIMIT = 0x80000000u;  // nibble addresses stay 32-bit
AudioBlock s_Blocks[AX_MAX_BLOCKS];
int s_BlockCount = 0;
uint32_t s_MapGeneration = 1;  // changes with every map and unmap

// The block holding byte address `address`, or NULL.
const AudioBlock* FindBlock(uint32_t address) {
    int lo = 0, hi = s_BlockCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (s_Blocks[mid].address + s_Blocks[mid].size <= address)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < s_BlockCount && s_Blocks[lo].address <= address && address - s_Blocks[lo].address < s_Blocks[lo].size)
        return &s_Blocks[lo];
    return nullptr;
}

// ---- Decoding ----
int16_t Clamp16(int32_t v) { return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

uint32_t VoiceRatio(const AXVPB* v) {
    if (v->srcType == AX_SRC_TYPE_NONE) return 0x10000;
    uint32_t ratio = uint32_t(v->src.ratioHi) << 16 | v->src.ratioLo;
    return ratio > AX_SRC_RATIO_MAX ? AX_SRC_RATIO_MAX : ratio;
}

// The block a voice reads from, kept in the voice while the address space is unchanged.
struct VoiceBlock {
    const uint8_t* host;
    uint32_t start, size;

    explicit VoiceBlock(const AXVPB* v) {
        const bool cached = v->blockGeneration == s_MapGeneration;
        host = cached ? v->blockHost : nullptr;
        start = cached ? v->blockStart : 1;
        size = cached ? v->blockSize : 0;
    }
    // Makes sure bytes first..last lie in the block, looking the block up when they do not.
    bool Holds(uint32_t first, uint32_t last) {
        if (first - start < size && last - start < size) return true;
        const AudioBlock* b = FindBlock(first);
        if (!b || last - b->address >= b->size) return false;
        host = b->host;
        start = b->address;
        size = b->size;
        return true;
    }
    void Store(AXVPB* v) const {
        v->blockHost = host;
        v->blockStart = start;
        v->blockSize = size;
        v->blockGeneration = s_MapGeneration;
    }
};

// PCM16 and PCM8: whole runs of samples from one block, checked once per run. The sample at the end
// address is played; then a looping voice goes on at the loop address and any other voice ends there.
// Built for AVX2 as well, taken where the host has it.
__attribute__((target_clones("avx2", "default"))) uint32_t DecodePcmRun(AXVPB* v, int32_t* out, uint32_t n) {
    const bool pcm16 = v->addr.format == AX_PB_FORMAT_PCM16;
    if (!pcm16 && v->addr.format != AX_PB_FORMAT_PCM8) {
        v->inputEnded = true;
        return 0;
    }
    const uint32_t width = pcm16 ? 2 : 1;
    VoiceBlock block(v);
    uint32_t a = v->addr.currentAddress;
    const uint32_t end = v->addr.endAddress;
    uint32_t i = 0;
    while (i < n) {
        const uint32_t first = a * width;  // byte address, in 32 bits like the voice's addresses
        if (!block.Holds(first, first + width - 1)) {
            v->inputEnded = true;
            break;
        }
        uint32_t count = n - i;
        const uint32_t toEnd = end - a + 1;  // up to and including the end address (0: all 2^32)
        if (toEnd != 0 && toEnd < count) count = toEnd;
        const uint32_t inBlock = (block.start + block.size - first) / width;
        if (inBlock < count) count = inBlock;
        const uint8_t* p = block.host + (first - block.start);
        int32_t* o = out + i;
        if (pcm16) {
            // Eight samples at a time: bytes swapped, then sign-extended to 32 bits.
            uint32_t k = 0;
            for (; k + 8 <= count; k += 8) {
                __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * 2));
                x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k + 4), _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16));
            }
            for (; k < count; ++k) o[k] = BeReadS16(p + k * 2);
        } else
            for (uint32_t k = 0; k < count; ++k) o[k] = int32_t(int8_t(p[k])) * 256;
        i += count;
        const uint32_t last = a + count - 1;
        if (last != end) {
            a = last + 1;
        } else if (v->addr.loopFlag) {
            a = v->addr.loopAddress;
        } else {
            v->inputEnded = true;  // that was the last sample
            a = end;
            break;
        }
    }
    block.Store(v);
    v->addr.currentAddress = a;
    return i;
}

// One DSP-ADPCM step: in 64 bits, as extreme coefficients and history overflow 32. The history chain is
// the critical path, so the rare clamp stays out of it.
inline int32_t AdpcmStep(int32_t term, int64_t c1, int64_t c2, int32_t& yn1, int32_t& yn2) {
    int64_t wide = (int64_t(term) + c2 * yn2 + c1 * yn1) >> 11;
    if (uint64_t(wide + 32768) > 0xFFFFu) [[unlikely]]
        wide = wide > 32767 ? 32767 : -32768;
    yn2 = yn1;
    yn1 = int32_t(wide);
    return yn1;
}

// DSP-ADPCM: 8-byte frames, a predictor/scale byte then 14 nibbles. Starting a frame (address & 15 == 0)
// loads the predictor/scale and skips to the first nibble. The nibble at the end address is played;
// then a looping voice goes on at the loop address (taking the loop predictor/scale when that is not a
// frame start, and for a normal voice the loop history), and any other voice ends.
//
// A voice's decoding goes piece by piece: a piece is the rest of a frame, up to the end address or the
// number of samples asked for. Whole frames (14 samples) take a path of their own; two voices' whole
// frames are decoded side by side, so the two history chains overlap.
struct AdpcmCursor {
    AXVPB* v;
    VoiceBlock block;
    uint32_t a, end, ps;
    int32_t yn1, yn2;
    int64_t c1 = 0, c2 = 0;
    int32_t scale2048 = 2048;
    int32_t* out;
    uint32_t n, i = 0;
    bool stopped = false;

    AdpcmCursor(AXVPB* voice, int32_t* o, uint32_t count)
        : v(voice), block(voice), a(voice->addr.currentAddress), end(voice->addr.endAddress),
          ps(voice->adpcm.pred_scale), yn1(voice->adpcm.yn1), yn2(voice->adpcm.yn2), out(o), n(count) {
        SetPredictor(ps);
    }
    void SetPredictor(uint32_t predScale) {
        ps = predScale;
        c1 = v->adpcm.coef[((ps >> 4) & 7) * 2];
        c2 = v->adpcm.coef[((ps >> 4) & 7) * 2 + 1];
        scale2048 = (1 << (ps & 15)) * 2048;
    }
    // The next piece's length and bytes; 0 when the run is complete or the input has ended.
    uint32_t Next(const uint8_t** p) {
        if (stopped || i == n) return 0;
        if ((a & 15) == 0) {
            if (!block.Holds(a >> 1, a >> 1)) return Stop();
            SetPredictor(block.host[(a >> 1) - block.start]);
            a += 2;
        }
        // The nibbles up to the frame's last one, or to the end address when that comes first.
        const uint32_t frameLast = a | 15;
        const uint32_t last = end >= a && end <= frameLast ? end : frameLast;
        if (!block.Holds(a >> 1, last >> 1)) return Stop();
        *p = block.host + ((a >> 1) - block.start);
        const uint32_t todo = last - a + 1;
        return todo < n - i ? todo : n - i;
    }
    uint32_t Stop() {
        v->inputEnded = true;
        stopped = true;
        return 0;
    }
    // The nibble terms of a whole frame.
    void FrameTerms(const uint8_t* p, int32_t* term) const {
        for (int k = 0; k < 7; ++k) {
            const int32_t byte = int8_t(p[k]);
            term[k * 2] = (byte >> 4) * scale2048 + 1024;
            term[k * 2 + 1] = (int32_t(int8_t(uint8_t(byte << 4))) >> 4) * scale2048 + 1024;
        }
    }
    void Decode(const uint8_t* p, uint32_t todo) {
        // The history is worked in locals: the output is int32_t too, so stores through it would
        // otherwise send the history through memory on every step.
        int32_t* o = out + i;
        int32_t h1 = yn1, h2 = yn2;
        const int64_t k1 = c1, k2 = c2;
        if (todo == 14) {
            int32_t term[14];
            FrameTerms(p, term);
            for (int k = 0; k < 14; ++k) o[k] = AdpcmStep(term[k], k1, k2, h1, h2);
        } else {
            for (uint32_t k = 0; k < todo; ++k) {
                const uint32_t nibbleAddress = a + k;
                const uint8_t byte = p[((nibbleAddress) >> 1) - (a >> 1)];
                int32_t nibble = (nibbleAddress & 1) ? (byte & 15) : (byte >> 4);
                nibble -= (nibble & 8) << 1;
                o[k] = AdpcmStep(nibble * scale2048 + 1024, k1, k2, h1, h2);
            }
        }
        yn1 = h1;
        yn2 = h2;
    }
    // Moves on past a decoded piece: at the end address a looping voice goes to its loop address and
    // any other voice stops there.
    void Advance(uint32_t todo) {
        const uint32_t last = a + todo - 1;
        a += todo;
        i += todo;
        if (last == end) PassEnd();
    }
    // The end address has just been played.
    void PassEnd() {
        if (!v->addr.loopFlag) {
            Stop();
            a = end;
            return;
        }
        a = v->addr.loopAddress;
        if (a & 15) SetPredictor(v->adpcmLoop.loop_pred_scale);
        if (v->type == AX_PB_TYPE_NORMAL) {
            yn1 = v->adpcmLoop.loop_yn1;
            yn2 = v->adpcmLoop.loop_yn2;
        }
    }
    // Stores the voice's position and decoder state; the count of samples decoded.
    uint32_t Finish() {
        block.Store(v);
        v->addr.currentAddress = a;
        v->adpcm.pred_scale = uint16_t(ps);
        v->adpcm.yn1 = int16_t(yn1);
        v->adpcm.yn2 = int16_t(yn2);
        return i;
    }
};

// Decodes up to `n` input samples into `out`; fewer when the input ends (the count is returned).
uint32_t DecodeRun(AXVPB* v, int32_t* out, uint32_t n) {
    if (v->inputEnded) return 0;
    if (v->addr.format != AX_PB_FORMAT_ADPCM) return DecodePcmRun(v, out, n);
    AdpcmCursor c(v, out, n);
    const uint8_t* p = nullptr;
    while (uint32_t todo = c.Next(&p)) {
        c.Decode(p, todo);
        c.Advance(todo);
    }
    return c.Finish();
}

// Up to eight ADPCM voices' runs side by side. Whole frames whose sums provably fit 32 bits are decoded
// together in 16-bit lanes: one multiply-add gives c1 * yn1 + c2 * yn2 for four voices, and the
// saturating pack to 16 bits is the decoder's clamp, so the values are those of the 64-bit step. Any
// other piece (a partial frame, or a frame whose predictor could overflow 32 bits) is decoded alone.
constexpr int kAdpcmLanes = 8;

struct AdpcmRun {
    AdpcmCursor* c;
    const uint8_t* p = nullptr;
    uint32_t todo = 0;
};

// Whether every step of a frame fits 32 bits: |c1 yn1 + c2 yn2| <= (|c1| + |c2|) 32768, and a nibble term
// lies within 8 * scale * 2048 + 1024.
bool FrameFits32(const AdpcmCursor& c) {
    const int64_t c1 = c.c1 < 0 ? -c.c1 : c.c1, c2 = c.c2 < 0 ? -c.c2 : c.c2;
    return (c1 + c2) * 32768 + 8 * int64_t(c.scale2048) + 1024 < (int64_t(1) << 31);
}

// Transposes a 4x4 block of int32: rows r0..r3 become columns.
inline void Transpose4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3) {
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
    r0 = _mm_unpacklo_epi64(t0, t1);
    r1 = _mm_unpackhi_epi64(t0, t1);
    r2 = _mm_unpacklo_epi64(t2, t3);
    r3 = _mm_unpackhi_epi64(t2, t3);
}

// A whole frame's 16 nibbles, header byte first, as the terms (nibble << scale) * 2048 + 1024; the
// frame's 14 sample terms are entries 2..15.
inline void FrameTermsWide(const uint8_t* frame, int32_t shift, __m128i* terms) {
    const __m128i x = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(frame)), _mm_setzero_si128());
    const __m128i hi = _mm_srai_epi16(_mm_slli_epi16(x, 8), 12);
    const __m128i lo = _mm_srai_epi16(_mm_slli_epi16(x, 12), 12);
    const __m128i n0 = _mm_unpacklo_epi16(hi, lo), n1 = _mm_unpackhi_epi16(hi, lo);
    const __m128i count = _mm_cvtsi32_si128(shift), bias = _mm_set1_epi32(1024);
    terms[0] = _mm_add_epi32(_mm_sll_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(n0, n0), 16), count), bias);
    terms[1] = _mm_add_epi32(_mm_sll_epi32(_mm_srai_epi32(_mm_unpackhi_epi16(n0, n0), 16), count), bias);
    terms[2] = _mm_add_epi32(_mm_sll_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(n1, n1), 16), count), bias);
    terms[3] = _mm_add_epi32(_mm_sll_epi32(_mm_srai_epi32(_mm_unpackhi_epi16(n1, n1), 16), count), bias);
}

// One whole frame of `lanes` voices (at most eight) in two groups of four 16-bit lanes. Terms and
// outputs change between a voice's order and the lanes' order by 4x4 transposes.
void DecodeFramesTogether(AdpcmRun* const* runs, int lanes) {
    __m128i term[16][2];  // term[k + 2][group]: lane order
    __m128i byLane[kAdpcmLanes][4];
    alignas(16) int32_t coef[kAdpcmLanes] = {};
    alignas(16) int16_t y1[kAdpcmLanes] = {}, y2[kAdpcmLanes] = {};
    for (int l = 0; l < kAdpcmLanes; ++l) {
        if (l >= lanes) {
            byLane[l][0] = byLane[l][1] = byLane[l][2] = byLane[l][3] = _mm_setzero_si128();
            continue;
        }
        const AdpcmCursor& c = *runs[l]->c;
        // Blocks start 256-aligned, so the header byte before a whole frame lies in the same block.
        FrameTermsWide(runs[l]->p - 1, int32_t(c.ps & 15) + 11, byLane[l]);
        coef[l] = int32_t(uint32_t(uint16_t(c.c1)) | uint32_t(uint16_t(c.c2)) << 16);
        y1[l] = int16_t(c.yn1);
        y2[l] = int16_t(c.yn2);
    }
    for (int g = 0; g < 2; ++g)
        for (int j = 0; j < 4; ++j) {
            __m128i r0 = byLane[g * 4][j], r1 = byLane[g * 4 + 1][j], r2 = byLane[g * 4 + 2][j], r3 = byLane[g * 4 + 3][j];
            Transpose4(r0, r1, r2, r3);
            term[j * 4][g] = r0;
            term[j * 4 + 1][g] = r1;
            term[j * 4 + 2][g] = r2;
            term[j * 4 + 3][g] = r3;
        }
    const __m128i coefA = _mm_load_si128(reinterpret_cast<const __m128i*>(coef));
    const __m128i coefB = _mm_load_si128(reinterpret_cast<const __m128i*>(coef + 4));
    const __m128i ys1 = _mm_load_si128(reinterpret_cast<const __m128i*>(y1));
    const __m128i ys2 = _mm_load_si128(reinterpret_cast<const __m128i*>(y2));
    // Each group keeps yn1 and yn2 as four int16 in the low half of a register.
    __m128i a1 = ys1, a2 = ys2;
    __m128i b1 = _mm_srli_si128(ys1, 8), b2 = _mm_srli_si128(ys2, 8);
    __m128i out[16][2];
    out[14][0] = out[14][1] = out[15][0] = out[15][1] = _mm_setzero_si128();
    for (int k = 0; k < 14; ++k) {
        const __m128i sa = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a1, a2), coefA), term[k + 2][0]);
        const __m128i sb = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(b1, b2), coefB), term[k + 2][1]);
        const __m128i na = _mm_packs_epi32(_mm_srai_epi32(sa, 11), _mm_setzero_si128());
        const __m128i nb = _mm_packs_epi32(_mm_srai_epi32(sb, 11), _mm_setzero_si128());
        a2 = a1;
        a1 = na;
        b2 = b1;
        b1 = nb;
        out[k][0] = _mm_srai_epi32(_mm_unpacklo_epi16(na, na), 16);
        out[k][1] = _mm_srai_epi32(_mm_unpacklo_epi16(nb, nb), 16);
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(y1), _mm_unpacklo_epi64(a1, b1));
    _mm_store_si128(reinterpret_cast<__m128i*>(y2), _mm_unpacklo_epi64(a2, b2));
    for (int g = 0; g * 4 < lanes; ++g)
        for (int j = 0; j < 4; ++j) {
            __m128i r0 = out[j * 4][g], r1 = out[j * 4 + 1][g], r2 = out[j * 4 + 2][g], r3 = out[j * 4 + 3][g];
            Transpose4(r0, r1, r2, r3);
            const __m128i rows[4] = {r0, r1, r2, r3};
            for (int c = 0; c < 4 && g * 4 + c < lanes; ++c) {
                AdpcmCursor& cur = *runs[g * 4 + c]->c;
                __m128i* o = reinterpret_cast<__m128i*>(cur.out + cur.i + j * 4);
                if (j < 3)
                    _mm_storeu_si128(o, rows[c]);
                else
                    _mm_storel_epi64(o, rows[c]);
            }
        }
    for (int l = 0; l < lanes; ++l) {
        runs[l]->c->yn1 = y1[l];
        runs[l]->c->yn2 = y2[l];
    }
}

// The runs of `count` ADPCM voices (at most eight); each cursor's count decoded is in its `i`.
void DecodeAdpcmGroup(AdpcmCursor* cursors, int count) {
    AdpcmRun runs[kAdpcmLanes];
    for (int n = 0; n < count; ++n) {
        runs[n].c = &cursors[n];
        runs[n].todo = cursors[n].Next(&runs[n].p);
    }
    for (;;) {
        AdpcmRun* together[kAdpcmLanes];
        int lanes = 0;
        for (int n = 0; n < count; ++n) {
            AdpcmRun& r = runs[n];
            // Pieces that cannot join the lanes are decoded alone until a whole frame comes up.
            while (r.todo != 0 && (r.todo != 14 || !FrameFits32(*r.c))) {
                r.c->Decode(r.p, r.todo);
                r.c->Advance(r.todo);
                r.todo = r.c->Next(&r.p);
            }
            if (r.todo != 0) together[lanes++] = &r;
        }
        if (lanes == 0) break;
        DecodeFramesTogether(together, lanes);
        for (int l = 0; l < lanes; ++l) {
            together[l]->c->Advance(14);
            together[l]->todo = together[l]->c->Next(&together[l]->p);
        }
    }
}

// A voice's share of one frame: its input samples (the two it starts between, then those it moves
// over, then zeros) and how far it moves.
struct VoiceFrame {
    AXVPB* v;
    uint32_t ratio, steps, valid;
    int32_t in[(AX_SRC_RATIO_MAX >> 16) * AX_IN_SAMPLES_PER_FRAME + 4];
};

// Primes the voice when it starts and works out the input samples the frame moves over; false when
// the voice has stopped.
bool BeginVoiceFrame(AXVPB* v, VoiceFrame* f) {
    if (!v->primed) {
        int32_t first[2];
        const uint32_t got = DecodeRun(v, first, 2);
        if (got == 0) {
            v->state = AX_PB_STATE_STOP;
            return false;
        }
        v->history0 = first[0];
        v->history1 = got == 2 ? first[1] : 0;
        v->history1PastEnd = got < 2;
        v->frac = v->src.currentAddressFrac;
        v->primed = true;
        PrimeLevels(v);
    }
    f->v = v;
    f->ratio = VoiceRatio(v);
    f->steps = uint32_t((uint64_t(v->frac) + uint64_t(f->ratio) * AX_IN_SAMPLES_PER_FRAME) >> 16);
    f->in[0] = v->history0;
    f->in[1] = v->history1;
    return true;
}

// Whether the frame decodes input at all (the voice's second history sample is not past its end).
bool NeedsInput(const VoiceFrame& f) { return !f.v->history1PastEnd; }

void AddLevelled(const int32_t* __restrict s, int32_t level, int32_t* __restrict acc) {
    for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME; ++i) acc[i] += (s[i] * level) >> 15;
}

// A voice's own input samples, one after another (VoiceFrame::in).
struct PlainInput {
    int32_t* in;
    int32_t At(uint32_t k) const { return in[k]; }
    // Zeros after the last valid sample.
    void Pad(uint32_t valid) const {
        in[valid] = 0;
        in[valid + 1] = 0;
    }
};

// The frame's resampled outputs; zero after the first `count`. The loops run over the whole frame so they
// vectorise: outputs after the end read the zeros after the last valid sample and are then cleared. The
// interpolation (d * frac) >> 16 is taken in 32 bits as (d fh + ((d fl) >> 8)) >> 8 with frac = 256 fh + fl:
// the low byte's share below 256 never reaches the result, so it is the same value.
template <typename Input>
[[gnu::always_inline]] inline void Resample(const Input& in, uint32_t start, uint32_t ratio, uint32_t valid,
                                            uint32_t count, int32_t* s) {
    for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME; ++i) {
        const uint32_t pos = start + ratio * i;  // at most 4 * 96 input samples on: fits 32 bits
        const uint32_t k = (pos >> 16) < valid ? (pos >> 16) : valid;
        const int32_t h0 = in.At(k), d = in.At(k + 1) - h0;
        const int32_t fh = int32_t((pos >> 8) & 255), fl = int32_t(pos & 255);
        s[i] = h0 + ((d * fh + ((d * fl) >> 8)) >> 8);
    }
    for (uint32_t i = count; i < AX_IN_SAMPLES_PER_FRAME; ++i) s[i] = 0;
}

// The resampled outputs added to the sums at levels that move over the frame (AXHostRampLevel).
template <typename Input>
void MixRamp(const Input& in, uint32_t start, uint32_t ratio, uint32_t valid, uint32_t count, int32_t fromL,
             int32_t fromR, int32_t toL, int32_t toR, int32_t* accL, int32_t* accR) {
    int32_t s[AX_IN_SAMPLES_PER_FRAME];
    Resample(in, start, ratio, valid, count, s);
    for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME; ++i) {
        accL[i] += int32_t((s[i] * AXHostRampLevel(fromL, toL, i)) >> 15);
        accR[i] += int32_t((s[i] * AXHostRampLevel(fromR, toR, i)) >> 15);
    }
}

// Resamples a voice's input into the left and right sums and moves the voice on; `decoded` input samples
// follow the two the frame starts between. Samples stay within 16 bits through the interpolation, so a
// sample times a level fits 32 bits. `Levels` mixes the resampled frame (MixLevels, or a faster loop that
// gives the same sums).
template <typename Input, typename Levels>
[[gnu::always_inline]] inline void ResampleVoice(const VoiceFrame* f, const Input& in, uint32_t decoded, int32_t* accL,
                                                 int32_t* accR, Levels levels) {
    AXVPB* v = f->v;
    const uint32_t ratio = f->ratio, steps = f->steps;
    const uint32_t valid = NeedsInput(*f) ? 2 + decoded : 1;
    in.Pad(valid);
    const uint32_t start = v->frac;
    // Outputs while the sample they start from is valid: (start + ratio * i) >> 16 < valid.
    uint32_t count = AX_IN_SAMPLES_PER_FRAME;
    if (steps >= valid) {
        const uint64_t limit = uint64_t(valid) << 16;
        count = ratio == 0 ? AX_IN_SAMPLES_PER_FRAME : uint32_t((limit - start + ratio - 1) / ratio);
        if (count > AX_IN_SAMPLES_PER_FRAME) count = AX_IN_SAMPLES_PER_FRAME;
    }
    int32_t volL, volR;
    RoutedLevels(v, &volL, &volR);
    const int32_t env = int32_t(v->ve.currentVolume);
    const int32_t toL = WithEnvelope(volL, env), toR = WithEnvelope(volR, env);
    if (v->heardL != toL || v->heardR != toR) [[unlikely]] {
        MixRamp(in, start, ratio, valid, count, v->heardL, v->heardR, toL, toR, accL, accR);
        v->heardL = toL;
        v->heardR = toR;
    } else {
        levels(in, start, ratio, valid, count, volL, volR, env, accL, accR);
    }
    if (count < AX_IN_SAMPLES_PER_FRAME || steps >= valid) {
        // Every sample up to the end has been played.
        v->state = AX_PB_STATE_STOP;
        return;
    }
    v->history0 = in.At(steps);
    v->history1 = in.At(steps + 1);
    v->history1PastEnd = steps + 1 >= valid;
    v->frac = uint32_t((uint64_t(start) + uint64_t(ratio) * AX_IN_SAMPLES_PER_FRAME) & 0xFFFF);
}

// The resampled outputs, levelled and added to the sums. Resampled, then levelled and summed in a loop of
// its own.
struct MixLevels {
    template <typename Input>
    [[gnu::always_inline]] void operator()(const Input& in, uint32_t start, uint32_t ratio, uint32_t valid,
                                           uint32_t count, int32_t volL, int32_t volR, int32_t env, int32_t* accL,
                                           int32_t* accR) const {
        int32_t s[AX_IN_SAMPLES_PER_FRAME];
        Resample(in, start, ratio, valid, count, s);
        if (env == 0x8000) {
            AddLevelled(s, volL, accL);
            AddLevelled(s, volR, accR);
        } else {
            for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME; ++i) {
                accL[i] += int32_t((int64_t((s[i] * volL) >> 15) * env) >> 15);
                accR[i] += int32_t((int64_t((s[i] * volR) >> 15) * env) >> 15);
            }
        }
    }
};

// The voice's own input. Built for AVX2 as well, taken where the host has it (the same arithmetic, so the
// same sums).
__attribute__((target_clones("avx2", "default"))) void EndVoiceFrame(VoiceFrame* f, uint32_t decoded, int32_t* accL,
                                                                     int32_t* accR) {
    ResampleVoice(f, PlainInput{f->in}, decoded, accL, accR, MixLevels());
}

bool IsGroupableAdpcm(const VoiceFrame& f) {
    return NeedsInput(f) && !f.v->inputEnded && f.v->addr.format == AX_PB_FORMAT_ADPCM;
}

// Decodes the gathered ADPCM voices together and mixes them.
void FlushAdpcmGroup(VoiceFrame* frames, int count, int32_t* accL, int32_t* accR) {
    alignas(AdpcmCursor) unsigned char storage[kAdpcmLanes][sizeof(AdpcmCursor)];
    AdpcmCursor* cursors = reinterpret_cast<AdpcmCursor*>(storage);
    for (int n = 0; n < count; ++n) new (&cursors[n]) AdpcmCursor(frames[n].v, frames[n].in + 2, frames[n].steps);
    DecodeAdpcmGroup(cursors, count);
    for (int n = 0; n < count; ++n) EndVoiceFrame(&frames[n], cursors[n].Finish(), accL, accR);
}

// ---- ADPCM voices in lanes (AVX2) ----
// Sixteen voices' runs are decoded side by side, a voice to a 32-bit lane, in two groups of eight. The
// samples go to a table of rows, a row holding every lane's 16-bit sample of one step; the rows are then
// transposed into each voice's input, which the resampler reads. The lanes step through whole 14-sample
// frames together: a voice whose run starts inside a frame has its lane keep its history until its first
// nibble comes up. The lanes take a run from the voice's address while its frames lie whole in one block
// and their predictors keep every sum within 32 bits, up to the end address at most; the cursor decodes
// the rest (after a loop, or where the lanes cannot go), one voice at a time.
constexpr int kLanes = 16;
constexpr uint32_t kMaxSteps = (AX_SRC_RATIO_MAX >> 16) * AX_IN_SAMPLES_PER_FRAME;
// A run starts at most 13 steps into its first frame.
constexpr uint32_t kMaxLaneFrames = (13 + kMaxSteps + 13) / 14;
// Rows 0 and 1 lie before the first step: a voice's two history samples go just before its first sample.
constexpr uint32_t kLaneRows = 2 + kMaxLaneFrames * 14 + 2;

struct LaneSet {
    alignas(32) const uint8_t* frame0[kLanes];  // the first frame (its header byte)
    alignas(32) uint32_t frames[kLanes]; // whole frames read; lanes past theirs read silence
    alignas(32) int32_t wait[kLanes];    // steps into the first frame before the first nibble
    alignas(32) int32_t header0[kLanes]; // the first frame's predictor/scale, or -1 to read it from the frame
    alignas(32) int32_t history[kLanes]; // yn1 in the low 16 bits, yn2 in the high 16 bits
    // Predictor k of every lane, eight lanes to a row (row g * 8 + k): c1 low, c2 high.
    alignas(32) int32_t coef[kLanes * 8];
};

// Whether the predictor keeps every step's sum within 32 bits at any scale: |c1 yn1 + c2 yn2| is at most
// (|c1| + |c2|) 32768, and a nibble term lies within 8 * 32768 * 2048 + 1024. Then the step's sum taken in
// 32 bits equals the 64-bit one.
uint32_t FittingPredictors(const AXVPB* v) {
    uint32_t mask = 0;
    for (int k = 0; k < 8; ++k) {
        const int64_t c1 = v->adpcm.coef[k * 2], c2 = v->adpcm.coef[k * 2 + 1];
        const int64_t sum = (c1 < 0 ? -c1 : c1) + (c2 < 0 ? -c2 : c2);
        if (sum * 32768 + (int64_t(8) << 26) + 1024 < (int64_t(1) << 31)) mask |= 1u << k;
    }
    return mask;
}

// The part of a cursor's run that a lane decodes. Left unset but for count and wait (both 0) when the lane
// takes no run.
struct LaneRun {
    uint32_t count;  // samples
    uint32_t wait;
    uint32_t frames;
    uint32_t nextAddress;
    const uint8_t* frame0;     // the first frame's header
    const uint8_t* lastFrame;  // the last frame's header, or null for the voice's predictor/scale
    bool endReached;
};

// Plans a lane's run of `steps` samples from the voice's position (its block in `block`); false when a lane
// cannot start it.
bool PlanLane(const AXVPB* v, uint32_t steps, VoiceBlock& block, uint32_t fitting, LaneRun* r) {
    const uint32_t a = v->addr.currentAddress, within = a & 15;
    if (steps == 0 || within == 1) return false;
    if (within != 0 && !(fitting >> ((v->adpcm.pred_scale >> 4) & 7) & 1)) return false;
    const uint32_t base = a & ~15u;  // the frame's header nibble
    const uint32_t wait = within == 0 ? 0 : within - 2;
    uint32_t stepEnd = wait + steps;  // steps from the frame's first nibble
    bool endReached = false;
    const uint32_t e = v->addr.endAddress;
    if (e >= base && (e & 15) >= 2) {
        const uint64_t te = uint64_t((e - base) >> 4) * 14 + (e & 15) - 2;
        if (te >= wait && te < stepEnd) {
            stepEnd = uint32_t(te) + 1;
            endReached = true;
        }
    }
    uint32_t frames = (stepEnd + 13) / 14;
    const uint32_t firstByte = base >> 1;
    if (!block.Holds(firstByte, firstByte)) return false;
    const uint32_t framesInBlock = (block.start + block.size - firstByte) / 8;
    if (frames > framesInBlock) {
        frames = framesInBlock;
        stepEnd = frames * 14;
        endReached = false;
    }
    const uint8_t* frame0 = block.host + (firstByte - block.start);
    if (fitting != 0xFF) {
        for (uint32_t f = within == 0 ? 0 : 1; f < frames; ++f)
            if (!(fitting >> ((frame0[f * 8] >> 4) & 7) & 1)) {
                frames = f;
                stepEnd = f * 14;
                endReached = false;
                break;
            }
    }
    if (stepEnd <= wait) return false;
    const uint32_t last = stepEnd - 1;
    r->count = stepEnd - wait;
    r->wait = wait;
    r->frames = frames;
    r->nextAddress = base + (last / 14) * 16 + 2 + last % 14 + 1;
    r->frame0 = frame0;
    r->lastFrame = last < 14 && within != 0 ? nullptr : frame0 + (last / 14) * 8;
    r->endReached = endReached;
    return true;
}

// Transposes eight 8-byte rows (in the low halves): out[j] holds bytes 2j and 2j + 1 of every row, the
// first in the low half.
[[gnu::always_inline]] inline void TransposeBytes8(const __m128i* q, __m128i* out) {
    const __m128i a0 = _mm_unpacklo_epi8(q[0], q[1]), a1 = _mm_unpacklo_epi8(q[2], q[3]);
    const __m128i a2 = _mm_unpacklo_epi8(q[4], q[5]), a3 = _mm_unpacklo_epi8(q[6], q[7]);
    const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
    out[0] = _mm_unpacklo_epi32(b0, b2);
    out[1] = _mm_unpackhi_epi32(b0, b2);
    out[2] = _mm_unpacklo_epi32(b1, b3);
    out[3] = _mm_unpackhi_epi32(b1, b3);
}

// The lane whose samples a row holds at position w (the lane's column after the transposes).
constexpr int8_t kLaneOfRow[kLanes] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15};

// The lanes' decoder state between frames: each lane's last two samples, sign-extended to 32 bits.
struct LaneHistory {
    __m256i yn1[2], yn2[2];
};

// One frame of every lane: 14 steps of the two-tap recurrence, eight lanes to a register. The sum
// term + c2 yn2 + c1 yn1 is taken in 32 bits (the lanes' predictors fit), c2 yn2 a step ahead, so a
// step's chain is one multiply, one add and one shift. A step's row holds every lane's sample, saturated
// to 16 bits by one pack of both groups: group 0's lanes 0 to 3, group 1's lanes 0 to 3, group 0's lanes
// 4 to 7, group 1's lanes 4 to 7 (kLaneOfRow). The samples go on unclamped, which is the decoder's step
// while none leaves 16 bits; one that does leaves 32767 or -32768 in its row. So the frame is right unless
// some row holds either, and then false is returned (DecodeLaneFrameClamped decodes it again; a sound at
// full scale takes that path too). Lanes past their frames read silence with a zero predictor.
// What a frame's steps need of every lane, worked out a frame ahead so that it is ready when the history
// chains come to it: the predictor (c1 and c2 apart), the moves that make the nibble terms, and the frame's
// nibble bytes, transposed (bytes 2j and 2j + 1 of the group's eight lanes in nibbles[g][j]).
struct LaneFrame {
    __m256i c1[2], c2[2], shift[2], back[2];
    alignas(16) uint8_t nibbles[2][4][16];
};

template <bool First>
__attribute__((target("avx2"), always_inline)) inline void PrepareLaneFrame(const LaneSet& s, uint32_t f,
                                                                           LaneFrame& frame) {
    static const uint8_t kSilence[8] = {};
    const __m256i silence = _mm256_set1_epi64x(int64_t(reinterpret_cast<uintptr_t>(kSilence)));
    const __m256i frameIndex = _mm256_set1_epi64x(int64_t(f)), frameOffset = _mm256_set1_epi64x(int64_t(f) * 8);
    for (int g = 0; g < 2; ++g) {
        __m128i q[8], bytes[4];
        // Each lane's frame, or silence past its frames: the addresses four at a time, without branches.
        alignas(32) const uint8_t* frameOf[8];
#pragma GCC unroll 2
        for (int j = 0; j < 8; j += 4) {
            const __m256i first = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.frame0 + g * 8 + j));
            const __m256i frames =
                _mm256_cvtepu32_epi64(_mm_load_si128(reinterpret_cast<const __m128i*>(s.frames + g * 8 + j)));
            const __m256i at = _mm256_blendv_epi8(silence, _mm256_add_epi64(first, frameOffset),
                                                  _mm256_cmpgt_epi64(frames, frameIndex));
            _mm256_store_si256(reinterpret_cast<__m256i*>(frameOf + j), at);
        }
        // Unrolled: left a loop, clang's sanitizer build spent over a minute on its pointer checks.
#pragma GCC unroll 8
        for (int l = 0; l < 8; ++l) q[l] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(frameOf[l]));
        TransposeBytes8(q, bytes);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) _mm_store_si128(reinterpret_cast<__m128i*>(frame.nibbles[g][j]), bytes[j]);
        __m256i header = _mm256_cvtepu8_epi32(bytes[0]);
        if (First) {
            const __m256i given = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.header0 + g * 8));
            header = _mm256_blendv_epi8(header, given, _mm256_cmpgt_epi32(given, _mm256_set1_epi32(-1)));
        }
        // A term is nibble << (scale + 11): the high nibble as the byte's top four bits moved up by scale + 7,
        // the low one as the byte moved to the top of the lane and moved back down by 17 - scale.
        const __m256i scale = _mm256_and_si256(header, _mm256_set1_epi32(15));
        frame.shift[g] = _mm256_add_epi32(scale, _mm256_set1_epi32(7));
        frame.back[g] = _mm256_sub_epi32(_mm256_set1_epi32(17), scale);
        // Each lane's predictor picked from the eight rows by the predictor's three bits, each bit moved to
        // the top of the lane for the blends (a gather of eight costs more here).
        const __m256* table = reinterpret_cast<const __m256*>(s.coef + g * 64);
        const __m256 bit0 = _mm256_castsi256_ps(_mm256_slli_epi32(header, 27));
        const __m256 bit1 = _mm256_castsi256_ps(_mm256_slli_epi32(header, 26));
        const __m256 bit2 = _mm256_castsi256_ps(_mm256_slli_epi32(header, 25));
        const __m256 p01 = _mm256_blendv_ps(table[0], table[1], bit0), p23 = _mm256_blendv_ps(table[2], table[3], bit0);
        const __m256 p45 = _mm256_blendv_ps(table[4], table[5], bit0), p67 = _mm256_blendv_ps(table[6], table[7], bit0);
        const __m256 p03 = _mm256_blendv_ps(p01, p23, bit1), p47 = _mm256_blendv_ps(p45, p67, bit1);
        const __m256i reading = _mm256_cmpgt_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(s.frames + g * 8)),
                                                   _mm256_set1_epi32(int32_t(f)));
        const __m256i pair = _mm256_and_si256(_mm256_castps_si256(_mm256_blendv_ps(p03, p47, bit2)), reading);
        frame.c1[g] = _mm256_srai_epi32(_mm256_slli_epi32(pair, 16), 16);
        frame.c2[g] = _mm256_srai_epi32(pair, 16);
    }
}

template <bool First>
__attribute__((target("avx2"), always_inline)) inline bool DecodeLaneFrame(const LaneSet& s, uint32_t f,
                                                                          const LaneFrame& frame, LaneHistory& h,
                                                                          int16_t* rows) {
    const __m256i bias = _mm256_set1_epi32(1024);
    int16_t* row = rows + (2 + f * 14) * kLanes;
    __m256i highest = _mm256_setzero_si256(), lowest = _mm256_setzero_si256();
    // Both groups' steps are interleaved: their history chains are independent.
#pragma GCC unroll 8
    for (int b = 1; b < 8; ++b) {
        __m256i term[2][2];
#pragma GCC unroll 2
        for (int g = 0; g < 2; ++g) {
            const __m256i x = _mm256_cvtepi8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(frame.nibbles[g][b / 2] + (b & 1) * 8)));
            const __m256i high = _mm256_sllv_epi32(_mm256_and_si256(x, _mm256_set1_epi32(-16)), frame.shift[g]);
            const __m256i low = _mm256_srav_epi32(_mm256_slli_epi32(x, 28), frame.back[g]);
            term[g][0] = _mm256_add_epi32(high, bias);
            term[g][1] = _mm256_add_epi32(low, bias);
        }
#pragma GCC unroll 2
        for (int n = 0; n < 2; ++n) {
            const int k = (b - 1) * 2 + n;
#pragma GCC unroll 2
            for (int g = 0; g < 2; ++g) {
                __m256i ahead = _mm256_add_epi32(term[g][n], _mm256_mullo_epi32(frame.c2[g], h.yn2[g]));
                // Kept whole, so that the step's chain takes one add after the multiply.
                __asm__("" : "+x"(ahead));
                __m256i y = _mm256_srai_epi32(_mm256_add_epi32(ahead, _mm256_mullo_epi32(frame.c1[g], h.yn1[g])), 11);
                if (First) {
                    // A lane whose first nibble is still to come keeps its history.
                    const __m256i wait = _mm256_cmpgt_epi32(
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(s.wait + g * 8)), _mm256_set1_epi32(k));
                    h.yn2[g] = _mm256_blendv_epi8(h.yn1[g], h.yn2[g], wait);
                    h.yn1[g] = _mm256_blendv_epi8(y, h.yn1[g], wait);
                } else {
                    h.yn2[g] = h.yn1[g];
                    h.yn1[g] = y;
                }
            }
            const __m256i packed = _mm256_packs_epi32(h.yn1[0], h.yn1[1]);
            _mm256_store_si256(reinterpret_cast<__m256i*>(row + k * kLanes), packed);
            highest = _mm256_max_epi16(highest, packed);
            lowest = _mm256_min_epi16(lowest, packed);
        }
    }
    return _mm256_testz_si256(_mm256_or_si256(_mm256_cmpeq_epi16(highest, _mm256_set1_epi16(32767)),
                                              _mm256_cmpeq_epi16(lowest, _mm256_set1_epi16(-32768))),
                              _mm256_set1_epi8(-1));
}

// A frame decoded again one lane at a time with the decoder's clamp (the cursor's step), from the history
// it started with; the history after it.
__attribute__((target("avx2"), noinline)) LaneHistory DecodeLaneFrameClamped(const LaneSet& s, uint32_t f,
                                                                            LaneHistory h, int16_t* rows) {
    static const uint8_t kSilence[8] = {};
    alignas(32) int32_t yn1[kLanes], yn2[kLanes];
    for (int g = 0; g < 2; ++g) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(yn1 + g * 8), h.yn1[g]);
        _mm256_store_si256(reinterpret_cast<__m256i*>(yn2 + g * 8), h.yn2[g]);
    }
    int16_t* row = rows + (2 + f * 14) * kLanes;
    for (int w = 0; w < kLanes; ++w) {
        const int lane = kLaneOfRow[w];
        const bool reading = f < s.frames[lane];
        const uint8_t* p = reading ? s.frame0[lane] + f * 8 : kSilence;
        const uint32_t ps = f == 0 && s.header0[lane] >= 0 ? uint32_t(s.header0[lane]) : p[0];
        const int32_t pair = reading ? s.coef[(lane / 8 * 8 + ((ps >> 4) & 7)) * 8 + lane % 8] : 0;
        const int32_t scale2048 = (1 << (ps & 15)) * 2048;
        const int32_t wait = f == 0 ? s.wait[lane] : 0;
        int32_t y1 = yn1[lane], y2 = yn2[lane];
        for (int k = 0; k < 14; ++k) {
            if (k >= wait) {
                int32_t nibble = k & 1 ? p[1 + k / 2] & 15 : p[1 + k / 2] >> 4;
                nibble -= (nibble & 8) << 1;
                AdpcmStep(nibble * scale2048 + 1024, int16_t(pair), pair >> 16, y1, y2);
            }
            row[k * kLanes + w] = int16_t(y1);
        }
        yn1[lane] = y1;
        yn2[lane] = y2;
    }
    for (int g = 0; g < 2; ++g) {
        h.yn1[g] = _mm256_load_si256(reinterpret_cast<const __m256i*>(yn1 + g * 8));
        h.yn2[g] = _mm256_load_si256(reinterpret_cast<const __m256i*>(yn2 + g * 8));
    }
    return h;
}

// A voice's input from the lanes: its 16-bit samples one after another.
struct LaneInput {
    int16_t* samples;
    int32_t At(uint32_t k) const { return samples[k]; }
    void Set(uint32_t k, int32_t sample) const { samples[k] = int16_t(sample); }
    void Pad(uint32_t valid) const {
        samples[valid] = 0;
        samples[valid + 1] = 0;
    }
};
// Rows of the table, in whole blocks of sixteen.
constexpr uint32_t kLaneRowBlocks = (kLaneRows + 15) / 16;
// Entries a lane's input has room for: the rows, and the windows read past the last one.
constexpr uint32_t kLaneInputLength = kLaneRowBlocks * 16 + 32;

// Two rows' eight samples from one half of the lanes, in the two halves of a register.
__attribute__((target("avx2"), always_inline)) inline __m256i LoadRowHalves(const int16_t* low, const int16_t* high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_load_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Moves rows r to r + 15 into each lane's input: the rows' halves are loaded as pairs eight rows apart,
// and each half of the registers is transposed as an 8x8 block of 16-bit samples.
__attribute__((target("avx2"), always_inline)) inline void TransposeLaneRows(const int16_t* rows, uint32_t r,
                                                                            int16_t (*input)[kLaneInputLength]) {
#pragma GCC unroll 2
    for (int w0 = 0; w0 < 16; w0 += 8) {
        __m256i x[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) x[j] = LoadRowHalves(rows + (r + j) * kLanes + w0, rows + (r + 8 + j) * kLanes + w0);
        __m256i a[8], b[8];
#pragma GCC unroll 8
        for (int j = 0; j < 4; ++j) {
            a[j * 2] = _mm256_unpacklo_epi16(x[j * 2], x[j * 2 + 1]);
            a[j * 2 + 1] = _mm256_unpackhi_epi16(x[j * 2], x[j * 2 + 1]);
        }
#pragma GCC unroll 8
        for (int j = 0; j < 2; ++j) {
            b[j * 4] = _mm256_unpacklo_epi32(a[j * 4], a[j * 4 + 2]);
            b[j * 4 + 1] = _mm256_unpackhi_epi32(a[j * 4], a[j * 4 + 2]);
            b[j * 4 + 2] = _mm256_unpacklo_epi32(a[j * 4 + 1], a[j * 4 + 3]);
            b[j * 4 + 3] = _mm256_unpackhi_epi32(a[j * 4 + 1], a[j * 4 + 3]);
        }
#pragma GCC unroll 8
        for (int j = 0; j < 4; ++j) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(input[w0 + j * 2] + r), _mm256_unpacklo_epi64(b[j], b[j + 4]));
            _mm256_store_si256(reinterpret_cast<__m256i*>(input[w0 + j * 2 + 1] + r),
                               _mm256_unpackhi_epi64(b[j], b[j + 4]));
        }
    }
}

// MixLevels over a lane's input at unity envelope, eight outputs at a time. Each half of a register takes
// its four outputs' samples from eight samples loaded at its first output's (or `Windows` such runs, six
// samples apart), a byte shuffle picking each output's two samples. `Ends`: the input ends within the
// frame, so positions stop at the last valid sample's zero and outputs from `count` on are left out. The
// interpolation h0 + ((d fh + ((d fl) >> 8)) >> 8), which is h0 + ((d f) >> 16), is taken as
// (65536 h0 + d f) >> 16 with d = h1 - h0 from one multiply-add and d f from one 32-bit multiply: the sum is
// h0 (65536 - f) + h1 f, which lies between 65536 h0 and 65536 h1 and so fits 32 bits, and the products that
// make it may wrap on the way without changing it.
template <int Windows, bool Ends>
__attribute__((target("avx2"))) void MixLaneWindows(const LaneInput& in, uint32_t start, uint32_t ratio,
                                                    uint32_t valid, uint32_t count, int32_t volL, int32_t volR,
                                                    int32_t* accL, int32_t* accR) {
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i lastSample = _mm256_set1_epi32(int32_t(valid));
    const __m256i levelL = _mm256_set1_epi32(volL), levelR = _mm256_set1_epi32(volR);
    const __m256i step = _mm256_set1_epi32(int32_t(ratio * 8)), counts = _mm256_set1_epi32(int32_t(count));
    // An output e samples past its half's first takes bytes 2e to 2e + 3.
    __m256i pairBytes = _mm256_set1_epi32(0x02020202);
    const __m256i pairFirst = _mm256_set1_epi32(0x03020100);
    const __m256i secondWindow = _mm256_set1_epi32(0x0C0C0C0C), inSecond = _mm256_set1_epi32(5);
    // (-1, 1) as the multiply-add's 16-bit pair: h1 - h0 from (h0, h1).
    const __m256i difference = _mm256_set1_epi32(0x0001FFFF), fraction = _mm256_set1_epi32(0xFFFF);
    // Kept as multiplies: as shifts and adds they would crowd the shuffle ports.
    __asm__("" : "+x"(pairBytes));
    __m256i pos = _mm256_add_epi32(_mm256_set1_epi32(int32_t(start)),
                                   _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(ratio)), iota));
    const int16_t* samples = in.samples;
    uint32_t first = start;
    for (uint32_t i = 0; i < count; i += 8, first += ratio * 8) {
        uint32_t k0 = first >> 16, k4 = (first + ratio * 4) >> 16;
        __m256i ks = _mm256_srli_epi32(pos, 16);
        if (Ends) {
            k0 = k0 > valid ? valid : k0;
            k4 = k4 > valid ? valid : k4;
            ks = _mm256_min_epu32(ks, lastSample);
        }
        const __m256i e = _mm256_sub_epi32(ks, _mm256_shuffle_epi32(ks, 0));
        const __m256i pick = _mm256_add_epi32(_mm256_mullo_epi32(e, pairBytes), pairFirst);
        const __m256i run = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + k0))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + k4)), 1);
        __m256i x = _mm256_shuffle_epi8(run, pick);  // h0 in the low 16 bits, h1 in the high 16 bits
        if (Windows == 2) {
            const __m256i run2 = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + k0 + 6))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + k4 + 6)), 1);
            x = _mm256_blendv_epi8(x, _mm256_shuffle_epi8(run2, _mm256_sub_epi32(pick, secondWindow)),
                                   _mm256_cmpgt_epi32(e, inSecond));
        }
        const __m256i d = _mm256_madd_epi16(x, difference);
        const __m256i scaled = _mm256_add_epi32(_mm256_slli_epi32(x, 16),
                                                _mm256_mullo_epi32(d, _mm256_and_si256(pos, fraction)));
        __m256i s = _mm256_srai_epi32(scaled, 16);
        if (Ends)
            s = _mm256_and_si256(s, _mm256_cmpgt_epi32(counts, _mm256_add_epi32(iota, _mm256_set1_epi32(int32_t(i)))));
        __m256i* l = reinterpret_cast<__m256i*>(accL + i);
        __m256i* r = reinterpret_cast<__m256i*>(accR + i);
        const __m256i left = _mm256_srai_epi32(_mm256_mullo_epi32(s, levelL), 15);
        const __m256i right = _mm256_srai_epi32(_mm256_mullo_epi32(s, levelR), 15);
        _mm256_storeu_si256(l, _mm256_add_epi32(_mm256_loadu_si256(l), left));
        _mm256_storeu_si256(r, _mm256_add_epi32(_mm256_loadu_si256(r), right));
        pos = _mm256_add_epi32(pos, step);
    }
}

struct MixLaneLevelsAvx2 {
    void operator()(const LaneInput& in, uint32_t start, uint32_t ratio, uint32_t valid, uint32_t count,
                    int32_t volL, int32_t volR, int32_t env, int32_t* accL, int32_t* accR) const {
        if (env != 0x8000) return MixLevels()(in, start, ratio, valid, count, volL, volR, env, accL, accR);
        // Four outputs move over at most (0xFFFF + 3 ratio) >> 16 samples past their first: six up to ratio
        // 2, twelve up to the largest ratio. With every output in, every output starts from a valid sample.
        const bool one = ratio <= 0x20000;
        if (count == AX_IN_SAMPLES_PER_FRAME)
            return one ? MixLaneWindows<1, false>(in, start, ratio, valid, count, volL, volR, accL, accR)
                       : MixLaneWindows<2, false>(in, start, ratio, valid, count, volL, volR, accL, accR);
        return one ? MixLaneWindows<1, true>(in, start, ratio, valid, count, volL, volR, accL, accR)
                   : MixLaneWindows<2, true>(in, start, ratio, valid, count, volL, volR, accL, accR);
    }
};

// Decodes `frames` frames of every lane into the rows and moves the rows into each lane's input. The rows
// of a frame are moved while the next frame is decoded: the history chains leave room for the moves.
__attribute__((target("avx2"))) void DecodeLanesAvx2(const LaneSet& s, uint32_t frames, int16_t* rows,
                                                     int16_t (*input)[kLaneInputLength]) {
    if (frames == 0) return;
    LaneHistory h;
    for (int g = 0; g < 2; ++g) {
        const __m256i both = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.history + g * 8));
        h.yn1[g] = _mm256_srai_epi32(_mm256_slli_epi32(both, 16), 16);
        h.yn2[g] = _mm256_srai_epi32(both, 16);
    }
    uint32_t moved = 0;
    LaneFrame frame[2];
    PrepareLaneFrame<true>(s, 0, frame[0]);
    for (uint32_t f = 0; f < frames; ++f) {
        const LaneHistory before = h;
        // The next frame's predictors and nibbles first: they do not wait for the history chains.
        if (f + 1 < frames) PrepareLaneFrame<false>(s, f + 1, frame[(f + 1) & 1]);
        if (!(f == 0 ? DecodeLaneFrame<true>(s, f, frame[0], h, rows)
                     : DecodeLaneFrame<false>(s, f, frame[f & 1], h, rows)))
            h = DecodeLaneFrameClamped(s, f, before, rows);
        // The rows before this frame's, and after the last frame every row.
        const uint32_t ready = f + 1 < frames ? 2 + f * 14 : 2 + frames * 14 + 15;
        for (; moved + 16 <= ready; moved += 16) TransposeLaneRows(rows, moved, input);
    }
}

// Resamples a voice's input from the lanes into the sums and moves the voice on.
__attribute__((target("avx2"))) void EndLaneFrame(VoiceFrame* f, const LaneInput& input, uint32_t decoded,
                                                  int32_t* accL, int32_t* accR) {
    ResampleVoice(f, input, decoded, accL, accR, MixLaneLevelsAvx2());
}

// Transposes eight rows of eight 32-bit entries (rows `stride` entries apart) into `out`.
__attribute__((target("avx2"), always_inline)) inline void Transpose8x8(const int32_t* in, int stride, int32_t* out) {
    __m256i x[8];
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) x[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(in + j * stride));
    const __m256i t0 = _mm256_unpacklo_epi32(x[0], x[1]), t1 = _mm256_unpackhi_epi32(x[0], x[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(x[2], x[3]), t3 = _mm256_unpackhi_epi32(x[2], x[3]);
    const __m256i t4 = _mm256_unpacklo_epi32(x[4], x[5]), t5 = _mm256_unpackhi_epi32(x[4], x[5]);
    const __m256i t6 = _mm256_unpacklo_epi32(x[6], x[7]), t7 = _mm256_unpackhi_epi32(x[6], x[7]);
    const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
    const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
    const __m256i rows[8] = {
        _mm256_permute2x128_si256(u0, u4, 0x20), _mm256_permute2x128_si256(u1, u5, 0x20),
        _mm256_permute2x128_si256(u2, u6, 0x20), _mm256_permute2x128_si256(u3, u7, 0x20),
        _mm256_permute2x128_si256(u0, u4, 0x31), _mm256_permute2x128_si256(u1, u5, 0x31),
        _mm256_permute2x128_si256(u2, u6, 0x31), _mm256_permute2x128_si256(u3, u7, 0x31)};
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) _mm256_store_si256(reinterpret_cast<__m256i*>(out + j * 8), rows[j]);
}

// Decodes up to sixteen gathered ADPCM voices in lanes and mixes them. Voice n takes the lane whose row
// position is n, so its input is column n. A voice whose run the lanes decode whole is moved on from the
// plan; the cursor decodes the rest of any other run (after a loop, or where the lanes cannot go).
__attribute__((target("avx2"))) void FlushAdpcmLanes(VoiceFrame* frames, int count, int32_t* accL, int32_t* accR) {
    alignas(32) static int16_t rows[kLaneRowBlocks * 16 * kLanes];
    alignas(32) LaneSet s;
    // Each lane's eight predictors (c1 low, c2 high), one lane to a row, for the transposes into s.coef.
    alignas(32) int32_t byLane[kLanes][8];
    alignas(VoiceBlock) unsigned char blockStorage[kLanes][sizeof(VoiceBlock)];
    VoiceBlock* blocks = reinterpret_cast<VoiceBlock*>(blockStorage);
    LaneRun runs[kLanes];
    const __m256i zero = _mm256_setzero_si256();
    for (int j = 0; j < kLanes; j += 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(s.frames + j), zero);
        _mm256_store_si256(reinterpret_cast<__m256i*>(s.wait + j), zero);
        _mm256_store_si256(reinterpret_cast<__m256i*>(s.header0 + j), _mm256_set1_epi32(-1));
        _mm256_store_si256(reinterpret_cast<__m256i*>(s.history + j), zero);
    }
    uint32_t frameCount = 0;
    for (int n = 0; n < kLanes; ++n) {
        const int lane = kLaneOfRow[n];
        s.frame0[lane] = nullptr;
        if (n >= count) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(byLane[lane]), zero);
            continue;
        }
        AXVPB* v = frames[n].v;
        const __m256i coef = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v->adpcm.coef));
        _mm256_store_si256(reinterpret_cast<__m256i*>(byLane[lane]), coef);
        // Every predictor fits when |c1| + |c2| stays within 49151 (FittingPredictors).
        const __m256i sum = _mm256_add_epi32(_mm256_abs_epi32(_mm256_srai_epi32(_mm256_slli_epi32(coef, 16), 16)),
                                             _mm256_abs_epi32(_mm256_srai_epi32(coef, 16)));
        const bool allFit = _mm256_movemask_epi8(_mm256_cmpgt_epi32(sum, _mm256_set1_epi32(49151))) == 0;
        VoiceBlock& block = *new (&blocks[n]) VoiceBlock(v);
        LaneRun& r = runs[n];
        r.count = r.wait = 0;
        if (!PlanLane(v, frames[n].steps, block, allFit ? 0xFF : FittingPredictors(v), &r)) continue;
        s.frame0[lane] = r.frame0;
        s.frames[lane] = r.frames;
        s.wait[lane] = int32_t(r.wait);
        // A run that starts inside a frame takes the voice's predictor/scale, not the frame's header.
        if ((v->addr.currentAddress & 15) != 0) s.header0[lane] = int32_t(v->adpcm.pred_scale & 0xFF);
        s.history[lane] = int32_t(uint32_t(uint16_t(v->adpcm.yn1)) | uint32_t(uint16_t(v->adpcm.yn2)) << 16);
        if (r.frames > frameCount) frameCount = r.frames;
    }
    for (int g = 0; g < 2; ++g) Transpose8x8(byLane[g * 8], 8, s.coef + g * 64);
    alignas(32) static int16_t input[kLanes][kLaneInputLength];
    DecodeLanesAvx2(s, frameCount, rows, input);
    for (int n = 0; n < count; ++n) {
        AXVPB* v = frames[n].v;
        const LaneRun& r = runs[n];
        const LaneInput column{input[n] + r.wait};  // input sample i in entry i
        // The last two samples decoded: the one before the first lies in no row.
        const int32_t yn1 = r.count != 0 ? column.At(1 + r.count) : v->adpcm.yn1;
        const int32_t yn2 = r.count >= 2 ? column.At(r.count) : r.count != 0 ? v->adpcm.yn1 : v->adpcm.yn2;
        column.Set(0, frames[n].in[0]);
        column.Set(1, frames[n].in[1]);
        uint32_t decoded = r.count;
        if (r.count != 0 && r.count == frames[n].steps && !r.endReached) {
            // The whole run came from the lanes.
            blocks[n].Store(v);
            v->addr.currentAddress = r.nextAddress;
            if (r.lastFrame) v->adpcm.pred_scale = *r.lastFrame;
            v->adpcm.yn1 = int16_t(yn1);
            v->adpcm.yn2 = int16_t(yn2);
        } else {
            // The rest of the run, one voice at a time.
            int32_t rest[kMaxSteps];
            AdpcmCursor c(v, rest, frames[n].steps - r.count);
            c.block = blocks[n];
            if (r.count != 0) {
                c.yn1 = yn1;
                c.yn2 = yn2;
                if (r.lastFrame) c.SetPredictor(*r.lastFrame);
                c.a = r.nextAddress;
                if (r.endReached) c.PassEnd();
            }
            const uint8_t* p = nullptr;
            while (uint32_t todo = c.Next(&p)) {
                c.Decode(p, todo);
                c.Advance(todo);
            }
            const uint32_t more = c.Finish();
            for (uint32_t j = 0; j < more; ++j) column.Set(2 + r.count + j, rest[j]);
            decoded += more;
        }
        EndLaneFrame(&frames[n], column, decoded, accL, accR);
    }
}

// Whether ADPCM voices are decoded in lanes: where the host has AVX2, unless a test asks for the
// portable decoder.
bool UseLanes() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && !s_PortableDecoder;
}

// Mixes every running voice into the sums, ADPCM voices in groups (sixteen in lanes, or eight in the
// portable decoder).
void MixVoices(int32_t* accL, int32_t* accR) {
    const bool lanes = UseLanes();
    const int groupSize = lanes ? kLanes : kAdpcmLanes;
    auto flush = lanes ? FlushAdpcmLanes : FlushAdpcmGroup;
    VoiceFrame frames[kLanes];
    int pending = 0;  // groupable ADPCM voices gathered in frames[0..pending)
    for (AXVPB& v : s_Voices) {
        if (v.priority == 0 || v.state != AX_PB_STATE_RUN) continue;
        VoiceFrame& f = frames[pending];
        if (!BeginVoiceFrame(&v, &f)) continue;
        if (!IsGroupableAdpcm(f)) {
            EndVoiceFrame(&f, NeedsInput(f) ? DecodeRun(f.v, f.in + 2, f.steps) : 0, accL, accR);
            continue;
        }
        if (++pending == groupSize) {
            flush(frames, pending, accL, accR);
            pending = 0;
        }
    }
    if (pending) flush(frames, pending, accL, accR);
}

// ---- The first mixer, one sample and one byte at a time: the reference the mixer above is checked
// against (AXHostUseReferenceMixer) ----

// Reads the byte at `address` of the voice's memory; false outside mapped memory.
bool RefReadByte(uint32_t address, const AudioBlock** cache, uint8_t* out) {
    const AudioBlock* b = *cache;
    if (!b || address < b->address || address - b->address >= b->size) {
        b = FindBlock(address);
        if (!b) return false;
        *cache = b;
    }
    *out = b->host[address - b->address];
    return true;
}

// Reads the voice's next PCM sample and moves its address on; false when the voice has no more input
// (past its end, outside audio memory, or a format it cannot play).
bool RefPcmNext(AXVPB* v, const AudioBlock** cache, int32_t* sample) {
    if (v->inputEnded) return false;
    const uint32_t a = v->addr.currentAddress;
    bool ok = false;
    if (v->addr.format == AX_PB_FORMAT_PCM16) {
        uint8_t hi = 0, lo = 0;
        ok = RefReadByte(a * 2, cache, &hi) && RefReadByte(a * 2 + 1, cache, &lo);
        *sample = int16_t(uint16_t(hi << 8 | lo));
    } else if (v->addr.format == AX_PB_FORMAT_PCM8) {
        uint8_t byte = 0;
        ok = RefReadByte(a, cache, &byte);
        *sample = int32_t(int8_t(byte)) * 256;
    }
    if (!ok) {
        v->inputEnded = true;
        return false;
    }
    if (a != v->addr.endAddress)
        v->addr.currentAddress = a + 1;
    else if (v->addr.loopFlag)
        v->addr.currentAddress = v->addr.loopAddress;
    else
        v->inputEnded = true;  // this was the last sample
    return true;
}

// Decodes up to `n` input samples into `out`; fewer when the input ends (the count is returned).
// DSP-ADPCM: 8-byte frames, a predictor/scale byte then 14 nibbles. Starting a frame (address & 15 == 0)
// loads the predictor/scale and skips to the first nibble. The nibble at the end address is played;
// then a looping voice goes on at the loop address (taking the loop predictor/scale when that is not a
// frame start, and for a normal voice the loop history), and any other voice ends.
uint32_t RefDecodeRun(AXVPB* v, int32_t* out, uint32_t n) {
    if (v->inputEnded) return 0;
    if (v->addr.format != AX_PB_FORMAT_ADPCM) {
        const AudioBlock* cache = nullptr;
        for (uint32_t i = 0; i < n; ++i)
            if (!RefPcmNext(v, &cache, &out[i])) return i;
        return n;
    }
    uint32_t a = v->addr.currentAddress;
    const uint32_t end = v->addr.endAddress;
    uint32_t ps = v->adpcm.pred_scale;
    int32_t yn1 = v->adpcm.yn1, yn2 = v->adpcm.yn2;
    int32_t c1 = 0, c2 = 0, scale = 1;
    const bool cached = v->blockGeneration == s_MapGeneration;
    const uint8_t* host = cached ? v->blockHost : nullptr;
    uint32_t blockStart = cached ? v->blockStart : 1, blockSize = cached ? v->blockSize : 0;
    // Makes sure bytes first..last lie in the cached block, looking the block up when they do not.
    auto inMemory = [&](uint32_t first, uint32_t last) {
        if (first - blockStart < blockSize && last - blockStart < blockSize) return true;
        const AudioBlock* b = FindBlock(first);
        if (!b || last - b->address >= b->size) return false;
        host = b->host;
        blockStart = b->address;
        blockSize = b->size;
        return true;
    };
    auto setPredictor = [&](uint32_t predScale) {
        ps = predScale;
        c1 = v->adpcm.coef[((ps >> 4) & 7) * 2];
        c2 = v->adpcm.coef[((ps >> 4) & 7) * 2 + 1];
        scale = 1 << (ps & 15);
    };
    setPredictor(ps);
    uint32_t i = 0;
    while (i < n) {
        if ((a & 15) == 0) {
            if (!inMemory(a >> 1, a >> 1)) {
                v->inputEnded = true;
                break;
            }
            setPredictor(host[(a >> 1) - blockStart]);
            a += 2;
        }
        // The nibbles up to the frame's last one, or to the end address when that comes first.
        const uint32_t frameLast = a | 15;
        const uint32_t last = end >= a && end <= frameLast ? end : frameLast;
        if (!inMemory(a >> 1, last >> 1)) {
            v->inputEnded = true;
            break;
        }
        uint32_t todo = last - a + 1;
        if (todo > n - i) todo = n - i;
        for (uint32_t k = 0; k < todo; ++k) {
            const uint32_t nibbleAddress = a + k;
            const uint8_t byte = host[(nibbleAddress >> 1) - blockStart];
            int32_t nibble = (nibbleAddress & 1) ? (byte & 15) : (byte >> 4);
            nibble -= (nibble & 8) << 1;
            // In 64 bits: extreme coefficients and history overflow 32. The history chain is the critical
            // path, so the rare clamp stays out of it.
            int64_t wide = ((int64_t(nibble * scale) * 2048 + 1024 + int64_t(c2) * yn2) + int64_t(c1) * yn1) >> 11;
            if (uint64_t(wide + 32768) > 0xFFFFu) [[unlikely]]
                wide = wide > 32767 ? 32767 : -32768;
            yn2 = yn1;
            yn1 = int32_t(wide);
            out[i + k] = yn1;
        }
        const bool reachedLast = a + todo - 1 == last;
        a += todo;
        i += todo;
        if (reachedLast && last == end) {
            if (!v->addr.loopFlag) {
                v->inputEnded = true;
                a = end;  // the voice stops at its end address
                break;
            }
            a = v->addr.loopAddress;
            if (a & 15) setPredictor(v->adpcmLoop.loop_pred_scale);
            if (v->type == AX_PB_TYPE_NORMAL) {
                yn1 = v->adpcmLoop.loop_yn1;
                yn2 = v->adpcmLoop.loop_yn2;
            }
        }
    }
    v->blockHost = host;
    v->blockStart = blockStart;
    v->blockSize = blockSize;
    v->blockGeneration = s_MapGeneration;
    v->addr.currentAddress = a;
    v->adpcm.pred_scale = uint16_t(ps);
    v->adpcm.yn1 = int16_t(yn1);
    v->adpcm.yn2 = int16_t(yn2);
    return i;
}

void RefMixVoice(AXVPB* v, int32_t* acc) {
    if (!v->primed) {
        int32_t first[2];
        const uint32_t got = RefDecodeRun(v, first, 2);
        if (got == 0) {
            v->state = AX_PB_STATE_STOP;
            return;
        }
        v->history0 = first[0];
        v->history1 = got == 2 ? first[1] : 0;
        v->history1PastEnd = got < 2;
        v->frac = v->src.currentAddressFrac;
        v->primed = true;
        PrimeLevels(v);
    }
    const uint32_t ratio = VoiceRatio(v);
    // The input samples this frame moves over, decoded in one run after the two it starts between; a
    // zero follows the last valid one.
    const uint32_t steps = uint32_t((uint64_t(v->frac) + uint64_t(ratio) * AX_IN_SAMPLES_PER_FRAME) >> 16);
    int32_t in[(AX_SRC_RATIO_MAX >> 16) * AX_IN_SAMPLES_PER_FRAME + 4];
    in[0] = v->history0;
    in[1] = v->history1;
    const uint32_t valid = v->history1PastEnd ? 1 : 2 + RefDecodeRun(v, in + 2, steps);
    in[valid] = 0;
    in[valid + 1] = 0;
    int64_t volL, volR;
    RoutedLevels(v, &volL, &volR);
    const int64_t env = v->ve.currentVolume;
    const uint64_t start = v->frac;
    // Outputs while the sample they start from is valid: (start + ratio * i) >> 16 < valid.
    uint32_t count = AX_IN_SAMPLES_PER_FRAME;
    if (steps >= valid) {
        const uint64_t limit = uint64_t(valid) << 16;
        count = ratio == 0 ? AX_IN_SAMPLES_PER_FRAME : uint32_t((limit - start + ratio - 1) / ratio);
        if (count > AX_IN_SAMPLES_PER_FRAME) count = AX_IN_SAMPLES_PER_FRAME;
    }
    uint64_t pos = start;
    int32_t toL, toR;
    TargetLevels(v, &toL, &toR);
    if (v->heardL != toL || v->heardR != toR) {
        for (uint32_t i = 0; i < count; ++i, pos += ratio) {
            const uint32_t idx = uint32_t(pos >> 16);
            const int64_t h0 = in[idx];
            const int64_t s = h0 + (((in[idx + 1] - h0) * int64_t(pos & 0xFFFF)) >> 16);
            acc[i * 2] += int32_t((s * AXHostRampLevel(v->heardL, toL, i)) >> 15);
            acc[i * 2 + 1] += int32_t((s * AXHostRampLevel(v->heardR, toR, i)) >> 15);
        }
        v->heardL = toL;
        v->heardR = toR;
    } else if (env == 0x8000) {
        for (uint32_t i = 0; i < count; ++i, pos += ratio) {
            const uint32_t idx = uint32_t(pos >> 16);
            const int64_t h0 = in[idx];
            const int64_t s = h0 + (((in[idx + 1] - h0) * int64_t(pos & 0xFFFF)) >> 16);
            acc[i * 2] += int32_t((s * volL) >> 15);
            acc[i * 2 + 1] += int32_t((s * volR) >> 15);
        }
    } else {
        for (uint32_t i = 0; i < count; ++i, pos += ratio) {
            const uint32_t idx = uint32_t(pos >> 16);
            const int64_t h0 = in[idx];
            const int64_t s = h0 + (((in[idx + 1] - h0) * int64_t(pos & 0xFFFF)) >> 16);
            acc[i * 2] += int32_t((((s * volL) >> 15) * env) >> 15);
            acc[i * 2 + 1] += int32_t((((s * volR) >> 15) * env) >> 15);
        }
    }
    const uint32_t i = count;
    if (i < AX_IN_SAMPLES_PER_FRAME || steps >= valid) {
        // Every sample up to the end has been played.
        v->state = AX_PB_STATE_STOP;
        return;
    }
    v->history0 = in[steps];
    v->history1 = in[steps + 1];
    v->history1PastEnd = steps + 1 >= valid;
    v->frac = uint32_t((start + uint64_t(ratio) * AX_IN_SAMPLES_PER_FRAME) & 0xFFFF);
}

// A voice that stops while heard: a copy of it plays on into the next frame, fading to zero from the
// levels it was heard at, and whatever the voice plays next fades in.
void FadeOut(AXVPB* v) {
    const bool heard = v->heardL != 0 || v->heardR != 0;
    if (v->priority == 0 || v->state != AX_PB_STATE_RUN || !v->primed || !heard) return;
    AXVPB copy = *v;
    copy.mix.vL = copy.mix.vR = 0;
    if (s_ReferenceMixer) {
        int32_t acc[AX_IN_SAMPLES_PER_FRAME * 2] = {};
        RefMixVoice(&copy, acc);
        for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME; ++i) {
            s_TailL[i] += acc[i * 2];
            s_TailR[i] += acc[i * 2 + 1];
        }
    } else {
        VoiceFrame f;
        if (BeginVoiceFrame(&copy, &f))
            EndVoiceFrame(&f, NeedsInput(f) ? DecodeRun(&copy, f.in + 2, f.steps) : 0, s_TailL, s_TailR);
    }
    v->heardL = v->heardR = 0;
    v->rampIn = true;
}

}  // namespace

void AXInit() {
    std::memset(s_Voices, 0, sizeof s_Voices);
    for (int i = 0; i < AX_MAX_VOICES; ++i) s_Voices[i].index = uint32_t(i);
    s_UserCallback = nullptr;
    s_CallbackCount = 0;
    std::memset(s_TailL, 0, sizeof s_TailL);
    std::memset(s_TailR, 0, sizeof s_TailR);
    // The audio address space starts empty: the blocks an earlier start mapped lay in memory since
    // given to others.
    s_BlockCount = 0;
    ++s_MapGeneration;
    s_Initialised = true;
    AIRegisterDMACallback([] {
        AXHostMixFrame(s_FrameBuffer);
        AIInitDMA(s_FrameBuffer, sizeof s_FrameBuffer);
    });
}

void AXQuit() {
    AIRegisterDMACallback(nullptr);
    s_Initialised = false;
}

void AXSetCompressor(uint32_t on) { s_Compressor = on; }

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
    AXUserCallback old = s_UserCallback;
    s_UserCallback = callback;
    return old;
}

AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback dropCallback, uint32_t userContext) {
    if (!s_Initialised || priority == 0 || priority >= AX_PRIORITY_STACKS) return nullptr;
    for (AXVPB& v : s_Voices) {
        if (v.priority != 0) continue;
        uint32_t index = v.index;
        std::memset(&v, 0, sizeof v);
        v.index = index;
        v.priority = priority;
        v.dropCallback = dropCallback;
        v.userContext = userContext;
        v.ve.currentVolume = 0x8000;
        return &v;
    }
    return nullptr;
}

void AXFreeVoice(AXVPB* voice) {
    if (!voice) return;
    FadeOut(voice);
    voice->state = AX_PB_STATE_STOP;
    voice->priority = 0;
    voice->dropPending = false;
}

void AXSetVoiceState(AXVPB* voice, uint16_t state) {
    if (!state) FadeOut(voice);
    // A voice that goes on where it stopped fades in from the zero it was left at.
    if (state && voice->primed) voice->rampIn = false;
    voice->state = state ? AX_PB_STATE_RUN : AX_PB_STATE_STOP;
}
void AXSetVoiceType(AXVPB* voice, uint16_t type) { voice->type = type; }

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
    FadeOut(voice);
    voice->addr = *addr;
    voice->primed = false;
    voice->inputEnded = false;
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) { voice->adpcm = *adpcm; }
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) { voice->adpcmLoop = *loop; }
void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix) { voice->mix = *mix; }
void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve) { voice->ve = *ve; }
void AXSetVoiceSrcType(AXVPB* voice, uint32_t type) { voice->srcType = type; }

void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src) { voice->src = *src; }

void AXSetVoiceSrcRatio(AXVPB* voice, float ratio) {
    uint32_t fixed = AX_SRC_RATIO_MAX;
    if (!(ratio > 0.0f))
        fixed = 0;
    else if (ratio < float(AX_SRC_RATIO_MAX) / 65536.0f)
        fixed = uint32_t(ratio * 65536.0f);
    voice->src.ratioHi = uint16_t(fixed >> 16);
    voice->src.ratioLo = uint16_t(fixed);
}

void AXSetVoiceLoop(AXVPB* voice, uint16_t loop) { voice->addr.loopFlag = loop; }
void AXSetVoiceEndAddr(AXVPB* voice, uint32_t address) { voice->addr.endAddress = address; }

void AXSetVoiceCurrentAddr(AXVPB* voice, uint32_t address) {
    FadeOut(voice);
    voice->addr.currentAddress = address;
    voice->primed = false;
    voice->inputEnded = false;
}

// ---- Audio address space ----

uint32_t AXAudioMap(const void* block, uint32_t size) {
    if (!block || size == 0) OSPanic("ax.cpp", __LINE__, "AXAudioMap: empty block\n");
    if (s_BlockCount == AX_MAX_BLOCKS) OSPanic("ax.cpp", __LINE__, "AXAudioMap: too many audio blocks\n");
    const uint32_t span = (size + 255u) & ~255u;
    // First fit in address order, blocks 256-aligned.
    uint32_t at = AX_ADDRESS_FIRST;
    int slot = 0;
    for (; slot < s_BlockCount; ++slot) {
        if (uint64_t(at) + span <= s_Blocks[slot].address) break;
        uint64_t next = (uint64_t(s_Blocks[slot].address) + s_Blocks[slot].size + 255u) & ~uint64_t(255);
        if (next >= AX_ADDRESS_LIMIT) OSPanic("ax.cpp", __LINE__, "AXAudioMap: audio address space full\n");
        at = uint32_t(next);
    }
    if (uint64_t(at) + span > AX_ADDRESS_LIMIT) OSPanic("ax.cpp", __LINE__, "AXAudioMap: audio address space full\n");
    std::memmove(&s_Blocks[slot + 1], &s_Blocks[slot], sizeof(AudioBlock) * size_t(s_BlockCount - slot));
    s_Blocks[slot] = {at, size, static_cast<const uint8_t*>(block)};
    ++s_BlockCount;
    ++s_MapGeneration;
    return at;
}

void AXAudioUnmap(const void* block) {
    for (int i = 0; i < s_BlockCount; ++i) {
        if (s_Blocks[i].host != block) continue;
        std::memmove(&s_Blocks[i], &s_Blocks[i + 1], sizeof(AudioBlock) * size_t(s_BlockCount - i - 1));
        --s_BlockCount;
        ++s_MapGeneration;
        return;
    }
}

uint32_t AXAudioAddr(const void* p) {
    const uint8_t* q = static_cast<const uint8_t*>(p);
    for (int i = 0; i < s_BlockCount; ++i) {
        const AudioBlock& b = s_Blocks[i];
        // One past the end is a valid address too (an end of data).
        if (q >= b.host && q <= b.host + b.size) return b.address + uint32_t(q - b.host);
    }
    OSPanic("ax.cpp", __LINE__, "AXAudioAddr: pointer outside audio memory\n");
}

void* AXAudioPtr(uint32_t address) {
    const AudioBlock* b = FindBlock(address);
    if (!b) OSPanic("ax.cpp", __LINE__, "AXAudioPtr: address %08x outside audio memory\n", address);
    return const_cast<uint8_t*>(b->host) + (address - b->address);
}

// ---- Mixing ----

void AXHostMixFrame(int16_t* out) {
    for (AXVPB& v : s_Voices) {
        if (!v.dropPending) continue;
        v.dropPending = false;
        FadeOut(&v);
        v.state = AX_PB_STATE_STOP;
        v.priority = 0;
        if (v.dropCallback) v.dropCallback(&v);
    }
    if (s_ReferenceMixer) {
        int32_t acc[AX_IN_SAMPLES_PER_FRAME * 2];
        for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME; ++i) {
            acc[i * 2] = s_TailL[i];
            acc[i * 2 + 1] = s_TailR[i];
        }
        for (AXVPB& v : s_Voices)
            if (v.priority != 0 && v.state == AX_PB_STATE_RUN) RefMixVoice(&v, acc);
        for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME * 2; ++i) out[i] = Clamp16(acc[i]);
    } else {
        int32_t accL[AX_IN_SAMPLES_PER_FRAME], accR[AX_IN_SAMPLES_PER_FRAME];
        std::memcpy(accL, s_TailL, sizeof accL);
        std::memcpy(accR, s_TailR, sizeof accR);
        MixVoices(accL, accR);
        // Eight stereo samples at a time: each side saturated to 16 bits by a pack, then interleaved.
        for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME; i += 8) {
            const __m128i left = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(accL + i)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(accL + i + 4)));
            const __m128i right = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(accR + i)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(accR + i + 4)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 2), _mm_unpacklo_epi16(left, right));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 2 + 8), _mm_unpackhi_epi16(left, right));
        }
    }
    std::memset(s_TailL, 0, sizeof s_TailL);
    std::memset(s_TailR, 0, sizeof s_TailR);
    ++s_CallbackCount;
    if (s_UserCallback) s_UserCallback();
}

AXVPB* AXHostGetVoice(uint32_t index) { return index < AX_MAX_VOICES ? &s_Voices[index] : nullptr; }
uint64_t AXHostGetCallbackCount() { return s_CallbackCount; }
uint32_t AXHostMappedBlockCount() { return uint32_t(s_BlockCount); }

void AXHostUseReferenceMixer(bool on) { s_ReferenceMixer = on; }
void AXHostUsePortableDecoder(bool on) { s_PortableDecoder = on; }
void AXHostSetRoute(AXHostRoute route, void* user) {
    s_Route = route;
    s_RouteUser = user;
}

void AXTestDropVoice(AXVPB* voice) {
    if (voice && voice->priority != 0) voice->dropPending = true;
}

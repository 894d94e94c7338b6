// Graphics processor stand-in: copies out of the embedded frame buffer, frame-buffer peeks and the render
// modes.
//
// Display copy: the source rectangle goes to the external frame buffer as YUYV 4:2:2 (bytes Y0 Cb Y1 Cr
// per pixel pair, rows of the destination width rounded up to 16 pixels). Full-range integer conversion:
//   Y = (77 R + 150 G + 29 B + 128) >> 8
//   Cb = 128 + ((-43 R - 85 G + 128 B + 128) >> 8),  Cr = 128 + ((128 R - 107 G - 21 B + 128) >> 8)
// (chroma limited to 255) and a pair's chroma is (c0 + c1 + 1) >> 1. Greys keep their value. A vertical scale other than 1 repeats
// or drops source lines (line j reads source line floor(j / scale)).
// Texture copy: the source rectangle (halved with a 2 x 2 box filter, (a + b + c + d + 2) >> 2 per channel,
// when asked) is written tiled in the destination format with the destination width as row pitch.
// Clearing (either copy): inside the source rectangle only, colour where colour update is on, alpha where
// alpha update is on (and the pixel format keeps alpha), depth where the depth update of GXSetZMode is on.
// With pixels off (GXHostEnablePixels) a copy is checked as usual and then neither writes nor clears.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_pool.h"

namespace gx {
namespace {

void CheckRect(const char* call, uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    if (width == 0 || height == 0 || left + width > kEfbWidth || top + height > kEfbHeight)
        Fail(call, "rectangle (%u, %u, %u, %u) outside the frame buffer\n", left, top, width, height);
}

void ReadPixel(int x, int y, uint8_t out[4]) {
    const uint32_t w = g->efbColor[size_t(y) * kEfbWidth + x];
    out[0] = uint8_t(w >> 24), out[1] = uint8_t(w >> 16), out[2] = uint8_t(w >> 8);
    out[3] = g->pixelFmt == GX_PF_RGBA6_Z24 ? uint8_t(w) : 255;
}

// Loops over rows run in chunks of this many pixels (straight loops the compiler can widen).
constexpr int kChunk = 16;

// Copies and clears share their rows out in bands of this many; below kPoolMinPixels the graphics thread
// does them alone (each row is independent of the others).
constexpr int kBandRows = 16;
constexpr int64_t kPoolMinPixels = 32768;

// Runs `task` over the bands of `rows` rows: on the pool when the work is large enough, else on this thread.
void RunRows(PoolTask task, void* context, int rows, int64_t pixels) {
    const int bands = (rows + kBandRows - 1) / kBandRows;
    if (pixels >= kPoolMinPixels) {
        RunPool(task, context, bands);
    } else {
        for (int b = 0; b < bands; ++b) task(context, b);
    }
}

// The rows [*first, *end) of band `band` of `rows` rows.
void BandRows(int rows, int band, int* first, int* end) {
    *first = band * kBandRows;
    *end = std::min(rows, *first + kBandRows);
}

struct ClearJob {
    const uint16_t* rect;
    uint32_t keep, set, clearDepth;
    bool depth;
};

// Clears row y of the job's rectangle.
inline void ClearRow(const ClearJob& job, int y) {
    const uint16_t* rect = job.rect;
    const uint32_t keep = job.keep, set = job.set;
    uint32_t* colour = g->efbColor + size_t(y) * kEfbWidth + rect[0];
    int x = 0;
    // Where every kept bit is also set, each word becomes `set`: no need to read the row.
    if ((keep & ~set) == 0) x = rect[2], std::fill_n(colour, rect[2], set);
    for (; x + kChunk <= rect[2]; x += kChunk)
        for (int k = 0; k < kChunk; ++k) colour[x + k] = (colour[x + k] & keep) | set;
    for (; x < rect[2]; ++x) colour[x] = (colour[x] & keep) | set;
    if (job.depth) std::fill_n(g->efbDepth + size_t(y) * kEfbWidth + rect[0], rect[2], job.clearDepth);
}

void ClearBand(void* context, int band) {
    const ClearJob& job = *static_cast<const ClearJob*>(context);
    int first, end;
    BandRows(job.rect[3], band, &first, &end);
    for (int y = job.rect[1] + first; y < job.rect[1] + end; ++y) ClearRow(job, y);
}

// Calls fn(t, whole) for each tile t the rectangle meets (`whole`: it covers the tile whole) until fn returns
// false; returns whether every call returned true.
template <typename Fn>
bool ForRectTiles(const uint16_t* rect, Fn&& fn) {
    const int x0 = rect[0], y0 = rect[1], x1 = rect[0] + rect[2] - 1, y1 = rect[1] + rect[3] - 1;
    for (int ty = y0 / kDepthTile; ty <= y1 / kDepthTile; ++ty)
        for (int tx = x0 / kDepthTile; tx <= x1 / kDepthTile; ++tx) {
            const bool whole = tx * kDepthTile >= x0 && (tx + 1) * kDepthTile - 1 <= x1 && ty * kDepthTile >= y0 &&
                               (ty + 1) * kDepthTile - 1 <= y1;
            if (!fn(ty * kDepthTilesX + tx, whole)) return false;
        }
    return true;
}

// The clear of the rectangle as a job; returns false where every tile it meets already holds what it would
// write (colour words known to be one word that the clear gives back, depths known to be the clear depth
// alone). Leaving out only some tiles of a clear costs more in finding them than it saves.
bool PlanClear(const uint16_t* rect, ClearJob* job) {
    // Every colour word becomes (word & keep) | set.
    const GXColor& c = g->clearColor;
    const bool alpha = g->alphaUpdate && g->pixelFmt == GX_PF_RGBA6_Z24;
    uint32_t keep = 0xFFFFFFFFu, set = 0;
    if (g->colorUpdate) keep = 0xFFu, set = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8);
    if (alpha) keep &= ~0xFFu, set |= c.a;
    if (g->pixelFmt != GX_PF_RGBA6_Z24) set |= 0xFFu;
    const bool writesDepth = g->zUpdate;
    const uint32_t z = g->clearDepth;
    const bool colourKept = keep == 0xFFFFFFFFu && set == 0;
    const bool changesNothing = ForRectTiles(rect, [&](int t, bool) {
        return (colourKept || (g->colorTileUniform[t] && ((g->colorTileValue[t] & keep) | set) == g->colorTileValue[t])) &&
               (!writesDepth || (g->depthTileState[t] == kDepthTileExact && g->depthTileMin[t] == z && g->depthTileMax[t] == z));
    });
    *job = ClearJob{rect, keep, set, z, writesDepth};
    return !changesNothing;
}

// After the job's rows were cleared: the tiles' colour and depth bounds.
void ClearedTiles(const ClearJob& job) {
    const uint16_t* rect = job.rect;
    const uint32_t keep = job.keep, set = job.set;
    if (job.depth) DepthTilesFilled(rect, job.clearDepth);
    if (keep == 0xFFFFFFFFu && set == 0) return;
    // A tile covered whole ends as one word where it was one word or where the clear sets every bit of every
    // word; a tile covered in part stays one word only where the clear gives that word back.
    ForRectTiles(rect, [&](int t, bool whole) {
        uint8_t& uniform = g->colorTileUniform[t];
        uint32_t& value = g->colorTileValue[t];
        if (whole && uniform) value = (value & keep) | set;
        else if (whole && (keep & ~set) == 0) uniform = 1, value = set;
        else if (!(uniform && ((value & keep) | set) == value)) uniform = 0;
        return true;
    });
}

// Clears the rectangle where that changes it; keeps the tiles' colour and depth bounds.
void Clear(const uint16_t* rect) {
    ClearJob job;
    if (!PlanClear(rect, &job)) return;
    RunRows(ClearBand, &job, rect[3], int64_t(rect[2]) * rect[3]);
    ClearedTiles(job);
}

inline int Luma(int r, int g, int b) { return (77 * r + 150 * g + 29 * b + 128) >> 8; }
inline int Chroma(int v) { return v > 255 ? 255 : v; }
inline int Cb(int r, int g, int b) { return Chroma(128 + ((-43 * r - 85 * g + 128 * b + 128) >> 8)); }
inline int Cr(int r, int g, int b) { return Chroma(128 + ((128 * r - 107 * g - 21 * b + 128) >> 8)); }

uint32_t DispLines() {
    const float lines = std::floor(float(g->dispSrc[3]) * g->dispYScale + 0.5f);
    return lines < 1.0f ? 1u : (lines > 1024.0f ? 1024u : uint32_t(lines));
}

}  // namespace

void DepthTilesFilled(const uint16_t* rect, uint32_t depth) {
    const int x0 = rect[0], y0 = rect[1], x1 = rect[0] + rect[2] - 1, y1 = rect[1] + rect[3] - 1;
    for (int ty = y0 / kDepthTile; ty <= y1 / kDepthTile; ++ty)
        for (int tx = x0 / kDepthTile; tx <= x1 / kDepthTile; ++tx) {
            const int t = ty * kDepthTilesX + tx;
            const bool whole = tx * kDepthTile >= x0 && (tx + 1) * kDepthTile - 1 <= x1 && ty * kDepthTile >= y0 &&
                               (ty + 1) * kDepthTile - 1 <= y1;
            if (whole) g->depthTileMin[t] = g->depthTileMax[t] = depth, g->depthTileState[t] = kDepthTileExact;
            else g->depthTileState[t] = kDepthTileStale;
        }
}

}  // namespace gx

using namespace gx;

void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    CheckRect("GXSetDispCopySrc", left, top, width, height);
    g->dispSrc[0] = left, g->dispSrc[1] = top, g->dispSrc[2] = width, g->dispSrc[3] = height;
}

void GXSetDispCopyDst(uint16_t width, uint16_t height) {
    if (width == 0 || width > 1024 || height == 0 || height > 1024) Fail("GXSetDispCopyDst", "size %u x %u\n", width, height);
    g->dispDstWidth = width, g->dispDstHeight = height;
}

float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight) {
    if (efbHeight == 0 || xfbHeight == 0) Fail("GXGetYScaleFactor", "heights %u, %u\n", efbHeight, xfbHeight);
    return float(xfbHeight) / float(efbHeight);
}

uint32_t GXSetDispCopyYScale(float scale) {
    if (!(scale >= 1.0f && scale <= 256.0f)) Fail("GXSetDispCopyYScale", "scale %g\n", scale);
    g->dispYScale = scale;
    return DispLines();
}

// The copy filter (anti-aliasing samples and vertical filter) is an identity on this processor.
void GXSetCopyFilter(GXBool, const uint8_t[12][2], GXBool, const uint8_t[7]) {}

void GXSetDispCopyGamma(GXGamma gamma) {
    if (uint32_t(gamma) > GX_GM_2_2) Fail("GXSetDispCopyGamma", "gamma %d\n", int(gamma));
}

void GXSetCopyClear(GXColor color, uint32_t depth) {
    if (depth > 0xFFFFFF) Fail("GXSetCopyClear", "depth 0x%X\n", depth);
    g->clearColor = color;
    g->clearDepth = depth;
}

namespace gx {
namespace {

struct DispCopyJob {
    uint8_t* out;
    size_t stride;
    int width;
    uint32_t lines;
    bool wide;  // the AVX2 line loop
    // The copy's clear, each source line cleared once the destination line that alone reads it is written
    // (one line a source line), else null.
    const ClearJob* clear = nullptr;
};

// A pair of pixels as the display copy writes it: bytes Y0 Cb Y1 Cr from the lowest.
inline uint32_t YuyvPair(uint32_t w0, uint32_t w1) {
    const int r0 = int(w0 >> 24), g0 = int((w0 >> 16) & 255), b0 = int((w0 >> 8) & 255);
    const int r1 = int(w1 >> 24), g1 = int((w1 >> 16) & 255), b1 = int((w1 >> 8) & 255);
    const int cb = (Cb(r0, g0, b0) + Cb(r1, g1, b1) + 1) >> 1, cr = (Cr(r0, g0, b0) + Cr(r1, g1, b1) + 1) >> 1;
    return uint32_t(Luma(r0, g0, b0)) | (uint32_t(cb) << 8) | (uint32_t(Luma(r1, g1, b1)) << 16) | (uint32_t(cr) << 24);
}

// The vector loops below convert in 16-bit lanes: luma wraps past 2^15 but its true value stays below 2^16, so
// the logical shift gives it; each chroma sums its two negative terms and 128 first (at least -32512) and adds
// the positive term with saturation, which changes only the largest sum, 32768, to 32767: both give 255 once
// shifted, offset by 128 and limited to 255. Pairs average with rounding up, as (a + b + 1) >> 1. Each writes
// the pair bytes of the pixels [0, x) to `out` for the largest x its step divides and returns that x (the
// vector stores put a pair word's low byte first, as the line's bytes go).
#if defined(__SSE2__)
GX_AVX2_BEGIN
// Sixteen pixels a step. Byte shuffles and unpacks work within each 128-bit half, so a step's 16-bit lanes
// hold the pixels 0-3, 8-11 | 4-7, 12-15 (each channel picked out by one shuffle, zero-extended, instead of a
// shift, a mask and a pack); every pair stays within its 32-bit lane, and one permutation of 64-bit quarters
// puts the pair words back in order before the store.
__attribute__((target("avx2"))) int DispCopyPairsAvx2(const uint32_t* src, int width, uint8_t* out) {
    // Per 128-bit half: the four reds then the four greens as 16-bit lanes; the four blues in the low half.
    const __m256i pickRg = _mm256_setr_epi8(3, -1, 7, -1, 11, -1, 15, -1, 2, -1, 6, -1, 10, -1, 14, -1,
                                            3, -1, 7, -1, 11, -1, 15, -1, 2, -1, 6, -1, 10, -1, 14, -1);
    const __m256i pickB = _mm256_setr_epi8(1, -1, 5, -1, 9, -1, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                           1, -1, 5, -1, 9, -1, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    const __m256i k77 = _mm256_set1_epi16(77), k150 = _mm256_set1_epi16(150), k29 = _mm256_set1_epi16(29);
    const __m256i k128 = _mm256_set1_epi16(128), k43 = _mm256_set1_epi16(43), k85 = _mm256_set1_epi16(85);
    const __m256i k107 = _mm256_set1_epi16(107), k21 = _mm256_set1_epi16(21);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x + 8));
        const __m256i rg0 = _mm256_shuffle_epi8(w0, pickRg), rg1 = _mm256_shuffle_epi8(w1, pickRg);
        const __m256i r = _mm256_unpacklo_epi64(rg0, rg1), gr = _mm256_unpackhi_epi64(rg0, rg1);
        const __m256i b = _mm256_unpacklo_epi64(_mm256_shuffle_epi8(w0, pickB), _mm256_shuffle_epi8(w1, pickB));
        const __m256i y = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r, k77), _mm256_mullo_epi16(gr, k150)),
                                                             _mm256_add_epi16(_mm256_mullo_epi16(b, k29), k128)),
                                            8);
        const __m256i cbSum = _mm256_adds_epi16(
            _mm256_sub_epi16(_mm256_sub_epi16(k128, _mm256_mullo_epi16(r, k43)), _mm256_mullo_epi16(gr, k85)), _mm256_slli_epi16(b, 7));
        const __m256i crSum = _mm256_adds_epi16(
            _mm256_sub_epi16(_mm256_sub_epi16(k128, _mm256_mullo_epi16(gr, k107)), _mm256_mullo_epi16(b, k21)), _mm256_slli_epi16(r, 7));
        const __m256i cb = _mm256_add_epi16(_mm256_srai_epi16(cbSum, 8), k128);
        const __m256i cr = _mm256_add_epi16(_mm256_srai_epi16(crSum, 8), k128);
        const __m256i cbPair = _mm256_and_si256(_mm256_avg_epu16(cb, _mm256_srli_epi32(cb, 16)), low);
        const __m256i crPair = _mm256_avg_epu16(cr, _mm256_srli_epi32(cr, 16));
        const __m256i chroma = _mm256_slli_epi32(_mm256_or_si256(cbPair, _mm256_slli_epi32(crPair, 16)), 8);
        const __m256i pairsOut = _mm256_permute4x64_epi64(_mm256_or_si256(y, chroma), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * x), pairsOut);
    }
    return x;
}
GX_AVX2_END

// Eight pixels a step.
int DispCopyPairsSse2(const uint32_t* src, int width, uint8_t* out) {
    int x = 0;
    const __m128i byte = _mm_set1_epi32(255), low = _mm_set1_epi32(0xFFFF);
    const __m128i k77 = _mm_set1_epi16(77), k150 = _mm_set1_epi16(150), k29 = _mm_set1_epi16(29), k128 = _mm_set1_epi16(128);
    const __m128i k43 = _mm_set1_epi16(43), k85 = _mm_set1_epi16(85), k107 = _mm_set1_epi16(107), k21 = _mm_set1_epi16(21);
    for (; x + 8 <= width; x += 8) {
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 4));
        const __m128i r = _mm_packs_epi32(_mm_srli_epi32(w0, 24), _mm_srli_epi32(w1, 24));
        const __m128i gr = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(w0, 16), byte), _mm_and_si128(_mm_srli_epi32(w1, 16), byte));
        const __m128i b = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(w0, 8), byte), _mm_and_si128(_mm_srli_epi32(w1, 8), byte));
        const __m128i y = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(r, k77), _mm_mullo_epi16(gr, k150)), _mm_add_epi16(_mm_mullo_epi16(b, k29), k128)), 8);
        const __m128i cbSum = _mm_adds_epi16(_mm_sub_epi16(_mm_sub_epi16(k128, _mm_mullo_epi16(r, k43)), _mm_mullo_epi16(gr, k85)), _mm_slli_epi16(b, 7));
        const __m128i crSum = _mm_adds_epi16(_mm_sub_epi16(_mm_sub_epi16(k128, _mm_mullo_epi16(gr, k107)), _mm_mullo_epi16(b, k21)), _mm_slli_epi16(r, 7));
        const __m128i cb = _mm_add_epi16(_mm_srai_epi16(cbSum, 8), k128), cr = _mm_add_epi16(_mm_srai_epi16(crSum, 8), k128);
        // Each 32-bit lane: the pair's average in its low half.
        const __m128i cbPair = _mm_and_si128(_mm_avg_epu16(cb, _mm_srli_epi32(cb, 16)), low);
        const __m128i crPair = _mm_avg_epu16(cr, _mm_srli_epi32(cr, 16));
        const __m128i chroma = _mm_slli_epi32(_mm_or_si128(cbPair, _mm_slli_epi32(crPair, 16)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_or_si128(y, chroma));
    }
    return x;
}
#endif

// One destination line of the display copy from the source line `src` of `width` pixels (an odd last pixel
// pairs with itself): the widest vector loop the host allows (`wide`: AVX2), then eight pixels at a time, then
// a pair at a time.
void DispCopyLine(const uint32_t* src, int width, bool wide, uint8_t* out) {
    int x = 0;
#if defined(__SSE2__)
    if (wide) x = DispCopyPairsAvx2(src, width, out);
    x += DispCopyPairsSse2(src + x, width - x, out + 2 * x);
#else
    (void)wide;
#endif
    for (; x < width; x += 2) {
        const uint32_t pair = YuyvPair(src[x], src[std::min(x + 1, width - 1)]);
        for (int k = 0; k < 4; ++k) out[2 * x + k] = uint8_t(pair >> (8 * k));
    }
}

// A band of the display copy's destination lines.
void DispCopyBand(void* context, int band) {
    const DispCopyJob& job = *static_cast<const DispCopyJob*>(context);
    const uint16_t* r = g->dispSrc;
    int first, end;
    BandRows(int(job.lines), band, &first, &end);
    for (int j = first; j < end; ++j) {
        const int sy = r[1] + std::min<int>(r[3] - 1, int(float(j) / g->dispYScale));
        uint8_t* row = job.out + size_t(j) * job.stride;
        const uint32_t* src = g->efbColor + size_t(sy) * kEfbWidth + r[0];
        DispCopyLine(src, job.width, job.wide, row);
        if (job.clear) ClearRow(*job.clear, sy);
    }
}

}  // namespace
}  // namespace gx

void GXCopyDisp(void* dest, GXBool clear) {
    if (!dest) Fail("GXCopyDisp", "no destination\n");
    FlushDraws();
    const uint16_t* r = g->dispSrc;
    DispCopyJob job;
    job.out = static_cast<uint8_t*>(dest);
    job.stride = size_t((g->dispDstWidth + 15u) & ~15u) * 2;
    job.width = std::min<int>(r[2], (g->dispDstWidth + 15) & ~15);
    // Never more lines than the destination holds.
    job.lines = std::min<uint32_t>(DispLines(), g->dispDstHeight);
    job.wide = UseAvx2();
    if (!PixelsOn()) return;
    // At a scale of one, with a line for every source line, line j reads source line j alone: each is cleared
    // in the same pass, after it is read. Else the clear follows the copy.
    const bool oneToOne = clear && g->dispYScale == 1.0f && job.lines == r[3];
    ClearJob cj;
    const bool fused = oneToOne && PlanClear(r, &cj);
    if (fused) job.clear = &cj;
    RunRows(DispCopyBand, &job, int(job.lines), int64_t(job.width) * job.lines);
    if (fused) ClearedTiles(cj);
    else if (clear && !oneToOne) Clear(r);
}

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    CheckRect("GXSetTexCopySrc", left, top, width, height);
    g->texSrc[0] = left, g->texSrc[1] = top, g->texSrc[2] = width, g->texSrc[3] = height;
}

void GXSetTexCopyDst(uint16_t width, uint16_t height, GXTexFmt format, GXBool halfSize) {
    const char* call = "GXSetTexCopyDst";
    if (width == 0 || width > 1024 || height == 0 || height > 1024) Fail(call, "size %u x %u\n", width, height);
    switch (format) {
        case GX_TF_RGBA8: case GX_TF_RGB565: case GX_TF_RGB5A3: case GX_TF_I8: case GX_TF_IA8: break;
        default: Fail(call, "format %d cannot be copied to\n", int(format));
    }
    g->texDstWidth = width, g->texDstHeight = height, g->texDstFormat = uint8_t(format);
    g->texDstHalf = halfSize != 0;
}

namespace gx {
namespace {

struct TexCopyJob {
    uint8_t* image;
    const uint16_t* src;  // the source rectangle
    int w, h;             // destination texels copied
    int pitch;            // destination width (row pitch in texels)
    bool half;
    uint8_t format;
    // Every source row where the source is one colour (see GXCopyTex), else null.
    const uint32_t* uniformRow;
    bool wide = false;  // the AVX2 row loop (RGBA8)
    // The copy's clear, done row by row as the rows are read (each destination row's source rows cleared once
    // it is converted, while they are in the cache), else null.
    const ClearJob* clear = nullptr;
};

// The destination row y as frame-buffer words (R G B A from the top byte): the source pixels, halved with the
// box filter when asked, alpha 255 where the pixel format keeps none. Returns the row (the frame buffer's own
// when nothing changes it, else `buffer`).
const uint32_t* TexCopySourceRow(const TexCopyJob& job, int y, uint32_t* buffer) {
    if (job.uniformRow) return job.uniformRow;
    const uint32_t opaque = g->pixelFmt == GX_PF_RGBA6_Z24 ? 0u : 255u;
    const int w = job.w;
    if (!job.half) {
        const uint32_t* src = g->efbColor + size_t(job.src[1] + y) * kEfbWidth + job.src[0];
        if (!opaque) return src;
        for (int x = 0; x < w; ++x) buffer[x] = src[x] | opaque;
        return buffer;
    }
    const uint32_t* s0 = g->efbColor + size_t(job.src[1] + 2 * y) * kEfbWidth + job.src[0];
    const uint32_t* s1 = s0 + kEfbWidth;
    // Each channel (a + b + c + d + 2) >> 2: the even and odd bytes of the four words summed apart.
    for (int x = 0; x < w; ++x) {
        const uint32_t p0 = s0[2 * x], p1 = s0[2 * x + 1], p2 = s1[2 * x], p3 = s1[2 * x + 1];
        const uint32_t even = (p0 & 0x00FF00FFu) + (p1 & 0x00FF00FFu) + (p2 & 0x00FF00FFu) + (p3 & 0x00FF00FFu) + 0x00020002u;
        const uint32_t odd = ((p0 >> 8) & 0x00FF00FFu) + ((p1 >> 8) & 0x00FF00FFu) + ((p2 >> 8) & 0x00FF00FFu) +
                             ((p3 >> 8) & 0x00FF00FFu) + 0x00020002u;
        buffer[x] = ((even >> 2) & 0x00FF00FFu) | (((odd >> 2) & 0x00FF00FFu) << 8) | opaque;
    }
    return buffer;
}

inline uint32_t Intensity(uint32_t w) {
    return (77 * (w >> 24) + 150 * ((w >> 16) & 255) + 29 * ((w >> 8) & 255) + 128) >> 8;
}

#if defined(__SSE2__)
GX_AVX2_BEGIN
// The RGBA8 tiles' pairs of a row, eight pixels a step: one byte shuffle turns each 128-bit half's four
// frame-buffer words (bytes A B G R from the lowest, alpha or'ed with `opaque`) into their four A R pairs and
// four G B pairs, and each eight bytes go to their tile's row (the A R half, then the G B half 32 bytes on;
// the second four pixels in the next tile). Returns the pixels done (a multiple of 8).
__attribute__((target("avx2"))) int TexCopyRgba8Avx2(const uint32_t* src, int w, uint32_t opaque, uint8_t* row) {
    const __m256i pick = _mm256_setr_epi8(0, 3, 4, 7, 8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13,
                                          0, 3, 4, 7, 8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13);
    const __m256i alpha = _mm256_set1_epi32(int(opaque));
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i words = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), alpha);
        const __m256i pairs = _mm256_shuffle_epi8(words, pick);
        const __m128i first = _mm256_castsi256_si128(pairs), second = _mm256_extracti128_si256(pairs, 1);
        uint8_t* t = row + (x >> 2) * 64;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(t), first);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(t + 32), _mm_unpackhi_epi64(first, first));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(t + 64), second);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(t + 96), _mm_unpackhi_epi64(second, second));
    }
    return x;
}
GX_AVX2_END
#endif

// Texels of 16 bits computed along a row (`values`, w of them), stored big-endian in 4 x 4 tiles of 32 bytes:
// eight bytes of a tile's row at a time.
void StoreRow16(const uint16_t* values, int w, uint8_t* row) {
    uint16_t be[kEfbWidth + 4];
    for (int x = 0; x < w; ++x) {
        const uint16_t v = values[x];
        be[x] = std::endian::native == std::endian::little ? uint16_t((v >> 8) | (v << 8)) : v;
    }
    int x = 0;
    for (; x + 4 <= w; x += 4) std::memcpy(row + (x >> 2) * 32, be + x, 8);
    if (x < w) std::memcpy(row + (x >> 2) * 32, be + x, size_t(w - x) * 2);
}

// A band of the texture copy's destination rows: each row read, then converted and stored by a loop of its
// format. Bands are whole rows of tiles (every copy format's tiles are 4 rows high), so bands write disjoint
// bytes.
void TexCopyRows(const TexCopyJob& job, int first, int end) {
    const int w = job.w;
    uint32_t buffer[kEfbWidth];
    uint16_t values[kEfbWidth];
    // The AVX2 loop reads an RGBA8 copy's full-size rows from the frame buffer itself, setting the alpha where
    // the pixel format keeps none as it stores.
    const uint32_t opaque = g->pixelFmt == GX_PF_RGBA6_Z24 ? 0u : 255u;
    const bool direct = job.wide && job.format == GX_TF_RGBA8 && !job.half && !job.uniformRow;
    for (int y = first; y < end; ++y) {
        const uint32_t* src = direct ? g->efbColor + size_t(job.src[1] + y) * kEfbWidth + job.src[0]
                                     : TexCopySourceRow(job, y, buffer);
        const int iy = y & 3;
        switch (job.format) {
            case GX_TF_RGBA8: {
                // 4 x 4 tiles of 64 bytes: A R pairs, then G B pairs; a tile's row of four texels at a time.
                uint8_t* row = job.image + size_t(y >> 2) * size_t((job.pitch + 3) >> 2) * 64 + iy * 8;
                int x = 0;
#if defined(__SSE2__)
                if (job.wide) x = TexCopyRgba8Avx2(src, w, opaque, row);
#endif
                // Each pair as a 16-bit value whose bytes lie in memory in the pair's order.
                constexpr unsigned first = std::endian::native == std::endian::little ? 0 : 8, second = 8 - first;
                uint16_t ar[kEfbWidth + 4], gb[kEfbWidth + 4];
                for (int i = x; i < w; ++i) {
                    const uint32_t p = src[i] | opaque;  // (TexCopySourceRow's rows hold it already)
                    ar[i] = uint16_t(((p & 255) << first) | ((p >> 24) << second));
                    gb[i] = uint16_t((((p >> 16) & 255) << first) | (((p >> 8) & 255) << second));
                }
                for (; x + 4 <= w; x += 4) {
                    uint8_t* t = row + (x >> 2) * 64;
                    std::memcpy(t, ar + x, 8);
                    std::memcpy(t + 32, gb + x, 8);
                }
                if (x < w) {
                    uint8_t* t = row + (x >> 2) * 64;
                    std::memcpy(t, ar + x, size_t(w - x) * 2);
                    std::memcpy(t + 32, gb + x, size_t(w - x) * 2);
                }
                break;
            }
            case GX_TF_RGB565:
                for (int x = 0; x < w; ++x) {
                    const uint32_t p = src[x];
                    values[x] = uint16_t(((p >> 16) & 0xF800) | ((p >> 13) & 0x07E0) | ((p >> 11) & 0x001F));
                }
                StoreRow16(values, w, job.image + size_t(y >> 2) * size_t((job.pitch + 3) >> 2) * 32 + iy * 8);
                break;
            case GX_TF_RGB5A3:
                // Opaque (alpha from 0xE0): 1 R5 G5 B5; else A3 R4 G4 B4.
                for (int x = 0; x < w; ++x) {
                    const uint32_t p = src[x], r = p >> 24, gr = (p >> 16) & 255, b = (p >> 8) & 255, a = p & 255;
                    const uint32_t opaque = 0x8000 | ((r >> 3) << 10) | ((gr >> 3) << 5) | (b >> 3);
                    const uint32_t translucent = ((a >> 5) << 12) | ((r >> 4) << 8) | ((gr >> 4) << 4) | (b >> 4);
                    values[x] = uint16_t(a >= 0xE0 ? opaque : translucent);
                }
                StoreRow16(values, w, job.image + size_t(y >> 2) * size_t((job.pitch + 3) >> 2) * 32 + iy * 8);
                break;
            case GX_TF_I8: {
                // 8 x 4 tiles of 32 bytes: eight bytes of a tile's row at a time.
                uint8_t* row = job.image + size_t(y >> 2) * size_t((job.pitch + 7) >> 3) * 32 + iy * 8;
                uint8_t bytes[kEfbWidth + 8];
                for (int x = 0; x < w; ++x) bytes[x] = uint8_t(Intensity(src[x]));
                int x = 0;
                for (; x + 8 <= w; x += 8) std::memcpy(row + (x >> 3) * 32, bytes + x, 8);
                if (x < w) std::memcpy(row + (x >> 3) * 32, bytes + x, size_t(w - x));
                break;
            }
            default:  // GX_TF_IA8 (GXSetTexCopyDst takes no other format): A then I
                for (int x = 0; x < w; ++x) values[x] = uint16_t(((src[x] & 255) << 8) | Intensity(src[x]));
                StoreRow16(values, w, job.image + size_t(y >> 2) * size_t((job.pitch + 3) >> 2) * 32 + iy * 8);
                break;
        }
        if (job.clear) {
            const int f = job.half ? 2 : 1;
            for (int k = 0; k < f; ++k) ClearRow(*job.clear, job.src[1] + f * y + k);
        }
    }
}

void TexCopyBand(void* context, int band) {
    const TexCopyJob& job = *static_cast<const TexCopyJob*>(context);
    int first, end;
    BandRows(job.h, band, &first, &end);
    TexCopyRows(job, first, end);
}

// Whether every colour word of the rectangle is one word (from the tiles it meets), and which.
bool UniformColour(const uint16_t* rect, uint32_t* word) {
    const uint32_t first = g->colorTileValue[(rect[1] / kDepthTile) * kDepthTilesX + rect[0] / kDepthTile];
    *word = first;
    return ForRectTiles(rect, [&](int t, bool) { return g->colorTileUniform[t] && g->colorTileValue[t] == first; });
}

// A texture copy from a source of one colour (the glow's pictures of a frame where nothing glows, copied from
// what the clear left): every destination texel is that word converted (the box filter of four equal words is
// the word), so its first row of tiles is converted as any row is and the others are copies of it. The
// destination is whole tiles of every copy format (8 x 4 texels divide it), so each row of tiles is written
// whole; returns false where it is not.
bool CopyUniformTiles(TexCopyJob& job) {
    uint32_t word;
    if (job.w % 8 != 0 || job.h % 4 != 0 || !UniformColour(job.src, &word)) return false;
    uint32_t row[kEfbWidth];
    std::fill(row, row + job.w, word | (g->pixelFmt == GX_PF_RGBA6_Z24 ? 0u : 255u));
    job.uniformRow = row;
    TexCopyRows(job, 0, 4);
    // Bytes of a row of tiles in the destination, and the part of it the copy writes.
    size_t tileRow, written;
    switch (job.format) {
        case GX_TF_RGBA8: tileRow = size_t((job.pitch + 3) >> 2) * 64, written = size_t(job.w >> 2) * 64; break;
        case GX_TF_I8: tileRow = size_t((job.pitch + 7) >> 3) * 32, written = size_t(job.w >> 3) * 32; break;
        default: tileRow = size_t((job.pitch + 3) >> 2) * 32, written = size_t(job.w >> 2) * 32; break;
    }
    for (int ty = 1; ty < job.h / 4; ++ty) std::memcpy(job.image + size_t(ty) * tileRow, job.image, written);
    job.uniformRow = nullptr;
    return true;
}

}  // namespace
}  // namespace gx

void GXCopyTex(void* dest, GXBool clear) {
    const char* call = "GXCopyTex";
    if (!dest) Fail(call, "no destination\n");
    if (g->texSrc[2] == 0 || g->texDstWidth == 0) Fail(call, "no copy source or destination set\n");
    FlushDraws();
    const uint16_t* r = g->texSrc;
    const int f = g->texDstHalf ? 2 : 1;
    const int w = std::min<int>(r[2] / f, g->texDstWidth), h = std::min<int>(r[3] / f, g->texDstHeight);
    if (!PixelsOn()) return;
    TexCopyJob job{static_cast<uint8_t*>(dest), r, w, h, g->texDstWidth, f == 2, g->texDstFormat, nullptr};
    job.wide = UseAvx2();
    if (w > 0 && h > 0 && !CopyUniformTiles(job)) {
        // Where the copy reads every row of the rectangle, each row is cleared in the same pass, after it is
        // read (a row's pixels are read by its own destination row alone); else the clear follows the copy.
        const bool whole = clear && h * f == r[3];
        ClearJob cj;
        const bool fused = whole && PlanClear(r, &cj);
        if (fused) job.clear = &cj;
        RunRows(TexCopyBand, &job, h, int64_t(w) * h * f * f);
        if (fused) ClearedTiles(cj);
        else if (clear && !whole) Clear(r);
        return;
    }
    if (clear) Clear(r);
}

void GXPeekARGB(uint16_t x, uint16_t y, uint32_t* argb) {
    if (!argb) return;
    FlushDraws();
    if (x >= kEfbWidth || y >= kEfbHeight) {
        *argb = 0;
        return;
    }
    uint8_t c[4];
    ReadPixel(x, y, c);
    *argb = (uint32_t(c[3]) << 24) | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
}

void GXPeekZ(uint16_t x, uint16_t y, uint32_t* z) {
    if (!z) return;
    FlushDraws();
    *z = (x < kEfbWidth && y < kEfbHeight) ? g->efbDepth[size_t(y) * kEfbWidth + x] : 0;
}

// ---- Render modes ----------------------------------------------------------------------------------------------
// 640 x 480 frames centred on the 720-pixel line; PAL has 528 external lines in a 574-line picture.

GXRenderModeObj GXNtsc480IntDf = {VI_TVMODE(VI_NTSC, VI_INTERLACE), 640, 480, 480, 40, 0, 640, 480,
                                  VI_XFBMODE_DF, 0, 0, {}, {0, 0, 21, 22, 21, 0, 0}};
GXRenderModeObj GXNtsc480Prog = {VI_TVMODE(VI_NTSC, VI_PROGRESSIVE), 640, 480, 480, 40, 0, 640, 480,
                                 VI_XFBMODE_SF, 0, 0, {}, {0, 0, 21, 22, 21, 0, 0}};
GXRenderModeObj GXPal528IntDf = {VI_TVMODE(VI_PAL, VI_INTERLACE), 640, 528, 528, 40, 23, 640, 528,
                                 VI_XFBMODE_DF, 0, 0, {}, {0, 0, 21, 22, 21, 0, 0}};
GXRenderModeObj GXMpal480IntDf = {VI_TVMODE(VI_MPAL, VI_INTERLACE), 640, 480, 480, 40, 0, 640, 480,
                                  VI_XFBMODE_DF, 0, 0, {}, {0, 0, 21, 22, 21, 0, 0}};
GXRenderModeObj GXEurgb60Hz480IntDf = {VI_TVMODE(VI_EURGB60, VI_INTERLACE), 640, 480, 480, 40, 0, 640, 480,
                                       VI_XFBMODE_DF, 0, 0, {}, {0, 0, 21, 22, 21, 0, 0}};

void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t hor, uint16_t ver) {
    if (!in || !out) Fail("GXAdjustForOverscan", "no render mode\n");
    if (2 * hor >= in->fbWidth || 2 * ver >= in->efbHeight || 2 * ver >= in->xfbHeight)
        Fail("GXAdjustForOverscan", "overscan (%u, %u) larger than the mode\n", hor, ver);
    GXRenderModeObj m = *in;
    m.fbWidth = uint16_t(in->fbWidth - 2 * hor);
    m.efbHeight = uint16_t(in->efbHeight - 2 * ver);
    m.xfbHeight = uint16_t(in->xfbHeight - 2 * ver);
    m.viWidth = uint16_t(in->viWidth - 2 * hor);
    m.viHeight = uint16_t(in->viHeight - 2 * ver);
    m.viXOrigin = uint16_t(in->viXOrigin + hor);
    m.viYOrigin = uint16_t(in->viYOrigin + ver);
    *out = m;
}

// Level-0 texture sampling with the map's decisions taken once per primitive, for pixel loops that read no
// level of detail. Every sampler here gives exactly what SampleTexture gives at level of detail 0 for a map
// without mip-maps whose two filters agree (the fast paths only take such maps).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gx/gx_internal.h"

namespace gx {

// A map prepared for sampling at level 0.
struct LevelSampler {
    const TexMap* map = nullptr;
    const uint8_t* image = nullptr;  // null: the map reads as opaque white
    int w = 1, h = 1;
    int tilesX = 1;  // RGBA8 tiles per row
    uint8_t wrapS = 0, wrapT = 0;
    uint8_t format = 0;
    bool linear = false;
};

// Fills `out` for map `map`; returns false when the map cannot be sampled this way (it has mip-maps, its
// filters differ, or its level of detail is biased upwards).
bool PrepareLevelSampler(int map, LevelSampler* out);

// Level 0 of a prepared map (with an image) decoded into w * h texels of four 16-bit lanes R, G, B, A, row
// after row.
void DecodeLevel0(const LevelSampler& ls, uint64_t* out);

// The texel coordinate wrapped into 0..size-1.
inline int WrapTexel(int x, int size, uint8_t mode) {
    if (mode == GX_CLAMP) return x < 0 ? 0 : (x >= size ? size - 1 : x);
    if (mode == GX_MIRROR) {
        const int period = 2 * size;
        int m = x % period;
        if (m < 0) m += period;
        return m < size ? m : period - 1 - m;
    }
    if ((size & (size - 1)) == 0) return x & (size - 1);
    int m = x % size;
    return m < 0 ? m + size : m;
}

// floor() for values well inside the int range.
inline int FloorToInt(float v) {
    const int i = int(v);
    return (float(i) > v) ? i - 1 : i;
}

// Texture coordinates as the sampler takes them: non-finite ones read at 0, huge ones are brought into range.
inline void CanonicalCoords(float& s, float& t) {
    if (!std::isfinite(s) || !std::isfinite(t)) s = t = 0.0f;
    if (std::fabs(s) > 65536.0f) s = std::fmod(s, 1024.0f);
    if (std::fabs(t) > 65536.0f) t = std::fmod(t, 1024.0f);
}

// A texel as four 16-bit lanes: R in bits 0..15, G 16..31, B 32..47, A 48..63.
inline uint64_t Lanes(uint32_t r, uint32_t gr, uint32_t b, uint32_t a) {
    return uint64_t(r) | (uint64_t(gr) << 16) | (uint64_t(b) << 32) | (uint64_t(a) << 48);
}

// ((t00 (256 - fx) + t10 fx)(256 - fy) + (t01 (256 - fx) + t11 fx) fy + 32768) >> 16 on every channel at
// once: the first step stays below 2^16 per 16-bit lane, the second is done in 32-bit lanes.
// The results are in bits 16..23 of the 32-bit lanes of `even` (lanes 0 and 2) and `odd` (lanes 1 and 3).
inline void BilinearLanes(uint64_t t00, uint64_t t10, uint64_t t01, uint64_t t11, int fx, int fy, uint64_t* even,
                          uint64_t* odd) {
    const uint64_t top = t00 * uint64_t(256 - fx) + t10 * uint64_t(fx);
    const uint64_t bottom = t01 * uint64_t(256 - fx) + t11 * uint64_t(fx);
    constexpr uint64_t kLow = 0x0000FFFF0000FFFFull, kRound = 0x0000800000008000ull;
    *even = (top & kLow) * uint64_t(256 - fy) + (bottom & kLow) * uint64_t(fy) + kRound;
    *odd = ((top >> 16) & kLow) * uint64_t(256 - fy) + ((bottom >> 16) & kLow) * uint64_t(fy) + kRound;
}

inline void Bilinear(uint64_t t00, uint64_t t10, uint64_t t01, uint64_t t11, int fx, int fy, uint8_t out[4]) {
    uint64_t even, odd;
    BilinearLanes(t00, t10, t01, t11, fx, fy, &even, &odd);
    out[0] = uint8_t(even >> 16), out[2] = uint8_t(even >> 48);
    out[1] = uint8_t(odd >> 16), out[3] = uint8_t(odd >> 48);
}

// Any format: texels through FetchTexel.
template <bool kLinear>
inline void SampleAnyFormat(const LevelSampler& ls, float s, float t, uint8_t out[4]) {
    CanonicalCoords(s, t);
    const float u = s * float(ls.w), v = t * float(ls.h);
    if (!kLinear) {
        const int x = WrapTexel(FloorToInt(u), ls.w, ls.wrapS), y = WrapTexel(FloorToInt(v), ls.h, ls.wrapT);
        FetchTexel(*ls.map, ls.image, ls.w, ls.h, x, y, out);
        return;
    }
    const float uu = u - 0.5f, vv = v - 0.5f;
    const int iu = FloorToInt(uu), iv = FloorToInt(vv);
    const int fx = int((uu - float(iu)) * 256.0f), fy = int((vv - float(iv)) * 256.0f);
    const int x0 = WrapTexel(iu, ls.w, ls.wrapS), x1 = WrapTexel(iu + 1, ls.w, ls.wrapS);
    const int y0 = WrapTexel(iv, ls.h, ls.wrapT), y1 = WrapTexel(iv + 1, ls.h, ls.wrapT);
    uint8_t c[4][4];
    FetchTexel(*ls.map, ls.image, ls.w, ls.h, x0, y0, c[0]);
    FetchTexel(*ls.map, ls.image, ls.w, ls.h, x1, y0, c[1]);
    FetchTexel(*ls.map, ls.image, ls.w, ls.h, x0, y1, c[2]);
    FetchTexel(*ls.map, ls.image, ls.w, ls.h, x1, y1, c[3]);
    uint64_t l[4];
    for (int i = 0; i < 4; ++i) l[i] = Lanes(c[i][0], c[i][1], c[i][2], c[i][3]);
    Bilinear(l[0], l[1], l[2], l[3], fx, fy, out);
}

}  // namespace gx

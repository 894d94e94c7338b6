// Graphics processor stand-in: texture objects, palettes in texture memory, texel decoding and sampling.
//
// Images are big-endian and tiled: tiles of the format's block size, left to right then top to bottom
// (a partial tile still takes its full size); mip levels follow one another, level n being
// max(1, w >> n) x max(1, h >> n). Texel expansion: 4-bit values x 17, 5-bit (v << 3) | (v >> 2),
// 6-bit (v << 2) | (v >> 4), 3-bit alpha (a << 5) | (a << 2) | (a >> 1). Intensity formats give
// (I, I, I, I), intensity-alpha formats (I, I, I, A). Compressed blocks: two RGB565 colours expanded as
// above; c0 > c1: c2 = (2 c0 + c1) / 3, c3 = (c0 + 2 c1) / 3, else c2 = (c0 + c1) / 2 and c3 transparent
// black (integer division, per channel).
// Sampling: nearest takes texel floor(u W); linear takes the four texels around u W - 0.5 with 8-bit
// fractions fx = floor(frac * 256): ((t00 (256 - fx) + t10 fx)(256 - fy) + (t01 (256 - fx) + t11 fx) fy
// + 32768) >> 16. Between mip levels the same 8-bit rule blends the two levels' results.
// A map that was never loaded reads as opaque white.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_sample.h"
#include "platform/os/ByteOrder.h"

namespace gx {
namespace {

// Tile geometry of one texture format. The shifts repeat the sizes as logarithms: LevelSize
// divides by the sizes while DecodeTexel shifts, so both sets have to change together or the
// computed offsets stop matching the data.
struct FormatInfo {
    uint8_t tileW, tileH;
    uint8_t tileBytes;
    bool valid, indexed;
    uint8_t wShift, hShift, bytesShift;  // log2 of the tile size and tile bytes
};

// Indexed by the format value itself, so the order of the rows is fixed. Rows with valid == false
// have zero tile sizes, and callers must test valid before dividing by them.
constexpr FormatInfo kFormats[16] = {
    {8, 8, 32, true, false, 3, 3, 5},   // I4
    {8, 4, 32, true, false, 3, 2, 5},   // I8
    {8, 4, 32, true, false, 3, 2, 5},   // IA4
    {4, 4, 32, true, false, 2, 2, 5},   // IA8
    {4, 4, 32, true, false, 2, 2, 5},   // RGB565
    {4, 4, 32, true, false, 2, 2, 5},   // RGB5A3
    {4, 4, 64, true, false, 2, 2, 6},   // RGBA8
    {0, 0, 0, false, false, 0, 0, 0},   //
    {8, 8, 32, true, true, 3, 3, 5},    // C4
    {8, 4, 32, true, true, 3, 2, 5},    // C8
    {4, 4, 32, true, true, 2, 2, 5},    // C14X2
    {0, 0, 0, false, false, 0, 0, 0},   //
    {0, 0, 0, false, false, 0, 0, 0},   //
    {0, 0, 0, false, false, 0, 0, 0},   //
    {8, 8, 32, true, false, 3, 3, 5},   // CMPR
    {0, 0, 0, false, false, 0, 0, 0},   //
};

// Values of 16 and above are directed to row 7, an invalid row, so a single test of valid also
// covers numbers outside the table.
inline const FormatInfo& Info(uint32_t format) { return kFormats[format < 16 ? format : 7]; }

// Bytes taken by one w x h level, with both dimensions rounded up to whole tiles. A 5 x 5 RGB565
// level needs 2 x 2 tiles of 32 bytes, 128 in all. The format must be valid, because the division
// uses its tile size.
uint32_t LevelSize(uint32_t format, int w, int h) {
    const FormatInfo& f = Info(format);
    const uint32_t tx = (uint32_t(w) + f.tileW - 1) / f.tileW, ty = (uint32_t(h) + f.tileH - 1) / f.tileH;
    return tx * ty * f.tileBytes;
}

inline uint8_t X4(int v) { return uint8_t(v * 17); }
inline uint8_t X5(int v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t X6(int v) { return uint8_t((v << 2) | (v >> 4)); }

void Rgb565(uint16_t v, uint8_t out[4]) {
    out[0] = X5(v >> 11), out[1] = X6((v >> 5) & 63), out[2] = X5(v & 31), out[3] = 255;
}

void Rgb5a3(uint16_t v, uint8_t out[4]) {
    // The top bit selects the layout: set means opaque with 5 bits per channel, clear means 3 bits
    // of alpha and 4 bits per channel. For example 0x3F00 has a = 3, giving alpha 96 | 12 | 1 =
    // 109, and red 15 x 17 = 255.
    if (v & 0x8000) {
        out[0] = X5((v >> 10) & 31), out[1] = X5((v >> 5) & 31), out[2] = X5(v & 31), out[3] = 255;
    } else {
        const int a = (v >> 12) & 7;
        out[0] = X4((v >> 8) & 15), out[1] = X4((v >> 4) & 15), out[2] = X4(v & 15);
        out[3] = uint8_t((a << 5) | (a << 2) | (a >> 1));
    }
}

// A palette entry in palette format `format`.
void PaletteEntry(uint16_t v, uint32_t format, uint8_t out[4]) {
    switch (format) {
        case GX_TL_RGB565: Rgb565(v, out); break;
        case GX_TL_RGB5A3: Rgb5a3(v, out); break;
        // Intensity-alpha entries: intensity is in the low byte and alpha in the high byte, the
        // same order as the IA8 texels in DecodeTexel.
        default: out[0] = out[1] = out[2] = uint8_t(v), out[3] = uint8_t(v >> 8); break;
    }
}

void Palette(const TexMap& m, uint32_t index, uint8_t out[4]) {
    // The mask clears the lowest address bit and limits the offset to kTmemSize - 2, so the
    // two-byte read stays inside texture memory for whatever index the image holds. Entries are
    // kept big-endian there and swapped on each read.
    PaletteEntry(BeRead16(g->tmem + ((m.tlutTmem + index * 2) & (kTmemSize - 2))), m.tlutFormat, out);
}

// One RGBA8 texel: tiles of 4 x 4, (A, R) pairs then (G, B) pairs.
inline void FetchRgba8(const uint8_t* image, int tilesX, int x, int y, uint8_t out[4]) {
    // Tiles are 64 bytes. Texel (5, 2) lies in the second tile, with k = ((2 << 2) | 1) << 1 = 18:
    // alpha is at byte 18, red at 19, green at 50 and blue at 51 of that tile.
    const uint8_t* tile = image + (size_t((y >> 2) * tilesX + (x >> 2)) << 6);
    const int k = (((y & 3) << 2) | (x & 3)) << 1;
    out[3] = tile[k], out[0] = tile[k + 1], out[1] = tile[32 + k], out[2] = tile[32 + k + 1];
}

// Samples a single mip level, with s and t normalised so that 1.0 spans the level. The caller must
// have checked that the map is loaded with an image, and must have brought s and t into a finite
// range that can be converted to int.
void SampleLevel(const TexMap& m, int level, float s, float t, bool linear, uint8_t out[4]) {
    const GXTexObj& o = m.obj;
    const int w = std::max(1, o.width >> level), h = std::max(1, o.height >> level);
    const uint8_t* image = static_cast<const uint8_t*>(o.image) +
                           (level ? LevelOffset(o.format, o.width, o.height, level) : 0);
    const float u = s * float(w), v = t * float(h);
    if (!linear) {
        const int x = WrapTexel(FloorToInt(u), w, o.wrapS), y = WrapTexel(FloorToInt(v), h, o.wrapT);
        FetchTexel(m, image, w, h, x, y, out);
        return;
    }
    // Texel centres lie at half-integers, hence the shift by 0.5. With w = 8 and s = 0.25, u is
    // 2.0 and uu is 1.5, so texels 1 and 2 are blended with fx = 128, half each.
    const float uu = u - 0.5f, vv = v - 0.5f;
    const int iu = FloorToInt(uu), iv = FloorToInt(vv);
    const int fx = int((uu - float(iu)) * 256.0f), fy = int((vv - float(iv)) * 256.0f);
    // Each neighbour is wrapped on its own, since iu can be -1 and iu + 1 can equal w at the edges
    // of the level.
    const int x0 = WrapTexel(iu, w, o.wrapS), x1 = WrapTexel(iu + 1, w, o.wrapS);
    const int y0 = WrapTexel(iv, h, o.wrapT), y1 = WrapTexel(iv + 1, h, o.wrapT);
    uint8_t t00[4], t10[4], t01[4], t11[4];
    // Reads the same bytes as the RGBA8 case of DecodeTexel without repeating the format lookup
    // and switch for each of the four texels. The two have to agree, because nearest sampling
    // still goes through FetchTexel.
    if (o.format == GX_TF_RGBA8) {
        const int tilesX = (w + 3) >> 2;
        FetchRgba8(image, tilesX, x0, y0, t00);
        FetchRgba8(image, tilesX, x1, y0, t10);
        FetchRgba8(image, tilesX, x0, y1, t01);
        FetchRgba8(image, tilesX, x1, y1, t11);
    } else {
        FetchTexel(m, image, w, h, x0, y0, t00);
        FetchTexel(m, image, w, h, x1, y0, t10);
        FetchTexel(m, image, w, h, x0, y1, t01);
        FetchTexel(m, image, w, h, x1, y1, t11);
    }
    for (int i = 0; i < 4; ++i) {
        const int top = t00[i] * (256 - fx) + t10[i] * fx;
        const int bottom = t01[i] * (256 - fx) + t11[i] * fx;
        // The weights total 65536, so the largest sum is 255 x 65536 + 32768, which fits an int
        // and still shifts down to 255.
        out[i] = uint8_t((top * (256 - fy) + bottom * fy + 32768) >> 16);
    }
}

// Index of the last mip level, where both dimensions have reached 1. A 64 x 16 texture gives 6,
// because the longer side decides.
int MaxLevel(const GXTexObj& o) {
    int levels = 0;
    while ((o.width >> (levels + 1)) > 0 || (o.height >> (levels + 1)) > 0) ++levels;
    return levels;
}

// Callers dereference the object straight after this check, so it relies on Fail not returning.
void CheckObj(const char* call, const GXTexObj* obj) {
    if (!obj) Fail(call, "no texture object\n");
}

// Magnification has no smaller level to choose from, so it accepts just GX_NEAR and GX_LINEAR,
// while minification also takes the mip filters.
void CheckFilter(const char* call, uint32_t f, bool mag) {
    if (f > GX_LIN_MIP_LIN || (mag && f > GX_LINEAR)) Fail(call, "filter %u\n", f);
}

void CheckWrap(const char* call, uint32_t s, uint32_t t) {
    if (s > GX_MIRROR || t > GX_MIRROR) Fail(call, "wrap mode (%u, %u)\n", s, t);
}

}  // namespace

// Byte offset of a level, found by adding the sizes of the levels before it. For a 16 x 16 RGB565
// image, level 2 starts at 512 + 128 = 640. Level 0 gives 0.
uint32_t LevelOffset(uint32_t format, int width, int height, int level) {
    uint32_t offset = 0;
    for (int l = 0; l < level; ++l) offset += LevelSize(format, std::max(1, width >> l), std::max(1, height >> l));
    return offset;
}

namespace {

// Texel (x, y) of a level in `format`; `palette(index, out)` looks up the indexed formats' entries.
template <class PaletteLookup>
inline void DecodeTexel(uint32_t format, const uint8_t* image, int w, int x, int y, const PaletteLookup& palette,
                        uint8_t out[4]) {
    // The position is split into a tile number and a place inside the tile (ix, iy). x and y must
    // already lie inside the level, because no bounds are checked here. The palette lookup is a
    // parameter so that the same decoder serves palettes in texture memory and palettes still in
    // host memory.
    const FormatInfo& f = Info(format);
    const int tilesX = (w + f.tileW - 1) >> f.wShift;
    const uint8_t* tile = image + (size_t((y >> f.hShift) * tilesX + (x >> f.wShift)) << f.bytesShift);
    const int ix = x & (f.tileW - 1), iy = y & (f.tileH - 1);
    switch (format) {
        case GX_TF_I4: {
            // Two texels share a byte, with the even column in the high half. Texel (3, 1) of a
            // tile is in byte (8 + 3) / 2 = 5, low half.
            const uint8_t b = tile[(iy * 8 + ix) / 2];
            out[0] = out[1] = out[2] = out[3] = X4((ix & 1) ? (b & 15) : (b >> 4));
            break;
        }
        case GX_TF_I8: out[0] = out[1] = out[2] = out[3] = tile[iy * 8 + ix]; break;
        case GX_TF_IA4: {
            const uint8_t b = tile[iy * 8 + ix];
            out[0] = out[1] = out[2] = X4(b & 15), out[3] = X4(b >> 4);
            break;
        }
        case GX_TF_IA8: {
            const uint8_t* p = tile + (iy * 4 + ix) * 2;
            out[0] = out[1] = out[2] = p[1], out[3] = p[0];
            break;
        }
        case GX_TF_RGB565: Rgb565(BeRead16(tile + (iy * 4 + ix) * 2), out); break;
        case GX_TF_RGB5A3: Rgb5a3(BeRead16(tile + (iy * 4 + ix) * 2), out); break;
        case GX_TF_RGBA8: {
            const int k = (iy * 4 + ix) * 2;
            out[3] = tile[k], out[0] = tile[k + 1], out[1] = tile[32 + k], out[2] = tile[32 + k + 1];
            break;
        }
        case GX_TF_C4: {
            const uint8_t b = tile[(iy * 8 + ix) / 2];
            palette((ix & 1) ? (b & 15) : (b >> 4), out);
            break;
        }
        case GX_TF_C8: palette(tile[iy * 8 + ix], out); break;
        // Only the low 14 bits are the index; the top two bits of the entry are dropped.
        case GX_TF_C14X2: palette(BeRead16(tile + (iy * 4 + ix) * 2) & 0x3FFF, out); break;
        case GX_TF_CMPR: {
            // An 8 x 8 tile holds four 4 x 4 blocks of 8 bytes, two across and two down. Each
            // block has two colours followed by one byte of 2-bit indices per row, leftmost texel
            // in the top bits. For ix = 5, iy = 6 this is block 3, index byte 4 + 2, shifted right
            // by 4.
            const uint8_t* block = tile + ((iy / 4) * 2 + ix / 4) * 8;
            const uint16_t c0 = BeRead16(block), c1 = BeRead16(block + 2);
            const int idx = (block[4 + (iy & 3)] >> (6 - 2 * (ix & 3))) & 3;
            uint8_t a[4], b[4];
            Rgb565(c0, a);
            Rgb565(c1, b);
            if (idx == 0) {
                std::memcpy(out, a, 4);
            } else if (idx == 1) {
                std::memcpy(out, b, 4);
            } else if (c0 > c1) {
                // The mode was chosen by comparing the raw 16-bit colours, not the expanded ones.
                // With channel values 255 and 0, index 2 gives 510 / 3 = 170 and index 3 gives 85.
                for (int i = 0; i < 3; ++i) out[i] = uint8_t(idx == 2 ? (2 * a[i] + b[i]) / 3 : (a[i] + 2 * b[i]) / 3);
                out[3] = 255;
            } else if (idx == 2) {
                for (int i = 0; i < 3; ++i) out[i] = uint8_t((a[i] + b[i]) / 2);
                out[3] = 255;
            } else {
                out[0] = out[1] = out[2] = out[3] = 0;
            }
            break;
        }
        // Formats without a decoder read as opaque white. The tile pointer computed above is not
        // dereferenced in this case.
        default: out[0] = out[1] = out[2] = out[3] = 255; break;
    }
}

}  // namespace

// Decodes with the map's own palette in texture memory. The level height is unnamed because
// locating a texel needs only the width.
void FetchTexel(const TexMap& m, const uint8_t* image, int w, int, int x, int y, uint8_t out[4]) {
    DecodeTexel(m.obj.format, image, w, x, y, [&m](uint32_t index, uint8_t* o) { Palette(m, index, o); }, out);
}

// Sets up sampling of level 0 alone for a map. Returns false when the level bias selects a
// minification filter that needs mip levels, so the caller has to use another path such as
// SampleTexture. out->map points into g->texMap and follows later loads, while the other fields
// are copies made now.
bool PrepareLevelSampler(int map, LevelSampler* out) {
    const TexMap& m = g->texMap[map];
    *out = LevelSampler();
    out->map = &m;
    // An unloaded map still counts as success: image keeps its reset value, and callers must look
    // at it before decoding.
    if (!m.loaded || !m.obj.image) return true;
    const GXTexObj& o = m.obj;
    // The bias is the whole level of detail here, so the filter choice matches what SampleTexture
    // makes when it is passed lod 0.
    const float lod = float(o.lodBias) / 32.0f;
    if (lod <= 0.0f) {
        out->linear = o.magFilter == GX_LINEAR;
    } else {
        const uint8_t f = o.minFilter;
        if (o.mipmap && f != GX_NEAR && f != GX_LINEAR) return false;
        out->linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    }
    out->image = static_cast<const uint8_t*>(o.image);
    out->w = std::max(1, int(o.width)), out->h = std::max(1, int(o.height));
    out->tilesX = (out->w + 3) >> 2;
    out->wrapS = o.wrapS, out->wrapT = o.wrapT;
    out->format = o.format;
    return true;
}

// Expands the whole of level 0 row by row, without tiling. out must have room for w x h values,
// and ls must come from a successful PrepareLevelSampler call that found an image.
void DecodeLevel0(const LevelSampler& ls, uint64_t* out) {
    for (int y = 0; y < ls.h; ++y)
        for (int x = 0; x < ls.w; ++x) {
            uint8_t c[4];
            FetchTexel(*ls.map, ls.image, ls.w, ls.h, x, y, c);
            out[size_t(y) * ls.w + x] = Lanes(c[0], c[1], c[2], c[3]);
        }
}

void SampleTexture(int map, float s, float t, float lod, uint8_t out[4]) {
    const TexMap& m = Regs().texMap[map];
    if (!m.loaded || !m.obj.image) {
        out[0] = out[1] = out[2] = out[3] = 255;
        return;
    }
    const GXTexObj& o = m.obj;
    // One bad coordinate resets both, so the sample comes from the texture's origin instead of an
    // undefined float to int conversion.
    if (!std::isfinite(s) || !std::isfinite(t)) s = t = 0.0f;
    // Keep coordinates in a range where texel indices fit an int.
    if (std::fabs(s) > 65536.0f) s = std::fmod(s, 1024.0f);
    if (std::fabs(t) > 65536.0f) t = std::fmod(t, 1024.0f);
    // Level limits and bias are stored in 1/32 steps. The bias is added before the limits are
    // applied, so it cannot push a mipmapped sample past maxLod.
    lod += float(o.lodBias) / 32.0f;
    const float minLod = float(o.minLod) / 32.0f, maxLod = float(o.maxLod) / 32.0f;
    // Zero or less means magnification, which reads level 0 with the magnification filter whatever
    // minLod says. An infinite or NaN level also ends here, before any conversion to int.
    if (lod <= 0.0f || !std::isfinite(lod)) {
        SampleLevel(m, 0, s, t, o.magFilter == GX_LINEAR, out);
        return;
    }
    const uint8_t f = o.minFilter;
    const bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (!o.mipmap || f == GX_NEAR || f == GX_LINEAR) {
        SampleLevel(m, 0, s, t, linear, out);
        return;
    }
    // Neither the image's last level nor the object's maxLod may be exceeded, as the bytes beyond
    // are not part of this texture's chain.
    const int top = std::min(MaxLevel(o), int(std::floor(maxLod)));
    if (lod < minLod) lod = minLod;
    if (lod > maxLod) lod = maxLod;
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
        // Adding 0.5 rounds to the nearest level: 1.4 picks level 1 and 1.6 picks level 2.
        SampleLevel(m, std::clamp(int(lod + 0.5f), 0, top), s, t, linear, out);
        return;
    }
    const int l0 = std::clamp(int(std::floor(lod)), 0, top), l1 = std::min(l0 + 1, top);
    // The fraction weights the smaller level. For lod 2.25 levels 2 and 3 are mixed with fl = 64,
    // a quarter of level 3. At the last level l0 equals l1 and the blend returns that level
    // unchanged.
    const int fl = int((lod - std::floor(lod)) * 256.0f);
    uint8_t a[4], b[4];
    SampleLevel(m, l0, s, t, linear, a);
    SampleLevel(m, l1, s, t, linear, b);
    for (int i = 0; i < 4; ++i) out[i] = uint8_t((a[i] * (256 - fl) + b[i] * fl + 128) >> 8);
}

}  // namespace gx

using namespace gx;

// Reads a level 0 texel straight from host memory, with the palette taken from tlut rather than
// texture memory, so nothing needs to be loaded first. Coordinates past the edge use the last
// column or row. On failure it returns GX_FALSE and leaves *out untouched.
GXBool GXHostReadTexel(const GXTexObj* obj, const GXTlutObj* tlut, uint16_t x, uint16_t y, GXColor* out) {
    if (!obj || !obj->image || !out || obj->format >= 16 || !Info(obj->format).valid) return GX_FALSE;
    const bool indexed = Info(obj->format).indexed;
    if (indexed && (!tlut || !tlut->lut)) return GX_FALSE;
    const int w = std::max(1, int(obj->width)), h = std::max(1, int(obj->height));
    bool inPalette = true;
    uint8_t c[4];
    DecodeTexel(
        obj->format, static_cast<const uint8_t*>(obj->image), w, std::min(int(x), w - 1), std::min(int(y), h - 1),
        [tlut, &inPalette](uint32_t index, uint8_t* o) {
            // The lookup cannot stop the decoder, so an index past the palette decodes a zero
            // entry instead of reading beyond lut, and the flag makes the call fail afterwards.
            inPalette = index < tlut->entries;
            PaletteEntry(inPalette ? BeRead16(static_cast<const uint8_t*>(tlut->lut) + index * 2) : 0, tlut->format, o);
        },
        c);
    if (!inPalette) return GX_FALSE;
    *out = GXColor{c[0], c[1], c[2], c[3]};
    return GX_TRUE;
}

void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap) {
    const char* call = "GXInitTexObj";
    CheckObj(call, obj);
    // Indexed formats are refused because they need a palette name, which GXInitTexObjCI supplies.
    if (!Info(format).valid || Info(format).indexed) Fail(call, "format %d\n", int(format));
    if (width < 1 || width > 1024 || height < 1 || height > 1024) Fail(call, "size %u x %u\n", width, height);
    CheckWrap(call, wrapS, wrapT);
    // Clearing first gives the fields not set below, such as flags, tlut and lodBias, a value of
    // zero. It also discards filter and level settings made earlier, so those calls must come
    // after this one.
    std::memset(obj, 0, sizeof(*obj));
    obj->image = image;
    obj->width = width, obj->height = height;
    obj->format = uint8_t(format), obj->wrapS = uint8_t(wrapS), obj->wrapT = uint8_t(wrapT);
    obj->mipmap = mipmap ? 1 : 0;
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->minLod = 0;
    // Limits are in 1/32 levels: 10 x 32 allows level 10, where the largest accepted size, 1024,
    // has shrunk to 1.
    obj->maxLod = int16_t(mipmap ? 10 * 32 : 0);
    obj->edgeLod = 1;
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, uint32_t tlut) {
    const char* call = "GXInitTexObjCI";
    CheckObj(call, obj);
    if (!Info(format).indexed) Fail(call, "format %d\n", int(format));
    // GXInitTexObj rejects indexed formats, so I8 is passed just to get through its check. The
    // real format and the palette fields have to be written afterwards, since that call clears the
    // object.
    GXInitTexObj(obj, image, width, height, GX_TF_I8, wrapS, wrapT, mipmap);
    obj->format = uint8_t(format);
    // Bit 0 marks a texture with a palette. GXLoadTexObj and GXLoadTlut test this bit rather than
    // the format.
    obj->flags = 1;
    obj->tlut = tlut;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy aniso) {
    const char* call = "GXInitTexObjLOD";
    CheckObj(call, obj);
    CheckFilter(call, minFilter, false);
    CheckFilter(call, magFilter, true);
    // The ranges are written as negated conditions so that a NaN, which fails every comparison, is
    // rejected too.
    if (!(minLod >= 0.0f && minLod <= 10.0f) || !(maxLod >= 0.0f && maxLod <= 10.0f) ||
        !(lodBias >= -4.0f && lodBias < 4.0f) || uint32_t(aniso) > GX_ANISO_4)
        Fail(call, "levels %g..%g, bias %g, anisotropy %d out of range\n", minLod, maxLod, lodBias, int(aniso));
    obj->minFilter = uint8_t(minFilter), obj->magFilter = uint8_t(magFilter);
    // Converted to 1/32 steps, dropping any remainder: 2.5 becomes 80. The bias range of -4 up to
    // but not including 4 becomes -128 to 127.
    obj->minLod = int16_t(minLod * 32.0f), obj->maxLod = int16_t(maxLod * 32.0f);
    obj->lodBias = int16_t(lodBias * 32.0f);
    obj->biasClamp = biasClamp ? 1 : 0, obj->edgeLod = edgeLod ? 1 : 0, obj->aniso = uint8_t(aniso);
}

void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter) {
    CheckObj("GXInitTexObjFilter", obj);
    CheckFilter("GXInitTexObjFilter", minFilter, false);
    CheckFilter("GXInitTexObjFilter", magFilter, true);
    obj->minFilter = uint8_t(minFilter), obj->magFilter = uint8_t(magFilter);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT) {
    CheckObj("GXInitTexObjWrapMode", obj);
    CheckWrap("GXInitTexObjWrapMode", wrapS, wrapT);
    obj->wrapS = uint8_t(wrapS), obj->wrapT = uint8_t(wrapT);
}

// Changes the object only. A map that already holds a copy keeps its old palette until
// GXLoadTexObj is called again, and the name has no effect unless the object was set up as
// indexed.
void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlut) {
    CheckObj("GXInitTexObjTlut", obj);
    obj->tlut = tlut;
}

void GXInitTexObjData(GXTexObj* obj, const void* image) {
    CheckObj("GXInitTexObjData", obj);
    obj->image = image;
}

static const GXTlutRegion* TlutRegion(const char* call, uint32_t name) {
    // An installed callback replaces the built-in regions entirely; without one, only names 0 to
    // 19 exist.
    const GXTlutRegion* r = g->tlutRegionCallback ? g->tlutRegionCallback(name)
                                                  : (name < 20 ? &g->defaultTlutRegion[name] : nullptr);
    if (!r) Fail(call, "no palette region for palette %u\n", name);
    // tmem is tested first so that the subtraction cannot wrap. Dividing the remaining space by 2
    // avoids the overflow that multiplying a large entry count could cause.
    if (r->tmem >= kTmemSize || r->entries > (kTmemSize - r->tmem) / 2)
        Fail(call, "palette region 0x%X of %u entries outside texture memory\n", r->tmem, r->entries);
    return r;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map) {
    const char* call = "GXLoadTexObj";
    CheckObj(call, obj);
    if (uint32_t(map) >= GX_MAX_TEXMAP) Fail(call, "texture map %d\n", int(map));
    if (!Info(obj->format).valid) Fail(call, "texture object with format %u\n", obj->format);
    TexMap& m = g->texMap[map];
    m.loaded = true;
    // The object is copied, so later edits to the caller's object do not reach the map. The image
    // itself is not copied: its memory is read when texels are fetched and must stay valid until
    // then.
    m.obj = *obj;
    if (obj->flags & 1) {
        const GXTlutRegion* r = TlutRegion(call, obj->tlut);
        m.tlutTmem = r->tmem;
        m.tlutEntries = r->entries;
        // GXLoadTlut keeps the palette's format in pad[0] of the region. If the palette is loaded
        // after the texture, that call updates this map instead.
        m.tlutFormat = uint8_t(r->pad[0]);
    }
    // Called for its side effects; the region it returns is not used.
    if (g->texRegionCallback) g->texRegionCallback(obj, map);
}

void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, uint16_t entries) {
    if (!obj) Fail("GXInitTlutObj", "no palette object\n");
    if (uint32_t(format) > GX_TL_RGB5A3) Fail("GXInitTlutObj", "format %d\n", int(format));
    // 16384 is the number of entries a 14-bit index can reach.
    if (entries == 0 || entries > 16384) Fail("GXInitTlutObj", "%u entries\n", entries);
    obj->lut = lut, obj->format = uint8_t(format), obj->pad = 0, obj->entries = entries;
}

// Copies the palette (big-endian 16-bit entries) into its region of texture memory; textures read it there.
void GXLoadTlut(const GXTlutObj* obj, uint32_t name) {
    const char* call = "GXLoadTlut";
    if (!obj || !obj->lut) Fail(call, "no palette\n");
    // The region is modified below to record the palette format, though the callback hands it out
    // as const.
    GXTlutRegion* r = const_cast<GXTlutRegion*>(TlutRegion(call, name));
    if (obj->entries > r->entries) Fail(call, "%u entries for a region of %u\n", obj->entries, r->entries);
    // Pending draws have to finish before the copy, since their palette entries are looked up in
    // the memory about to be overwritten.
    FlushDraws();
    std::memcpy(g->tmem + r->tmem, obj->lut, size_t(obj->entries) * 2);
    r->pad[0] = obj->format;
    // Keep maps already loaded with this palette in step with its format.
    for (auto& m : g->texMap)
        if (m.loaded && (m.obj.flags & 1) && m.obj.tlut == name) m.tlutFormat = obj->format;
}

void GXInitTexCacheRegion(GXTexRegion* region, GXBool, uint32_t tmemEven, uint32_t sizeEven, uint32_t tmemOdd,
                          uint32_t sizeOdd) {
    if (!region) Fail("GXInitTexCacheRegion", "no region\n");
    region->tmemEven = tmemEven, region->sizeEven = sizeEven, region->tmemOdd = tmemOdd, region->sizeOdd = sizeOdd;
}

void GXInitTlutRegion(GXTlutRegion* region, uint32_t tmem, uint32_t entries) {
    if (!region) Fail("GXInitTlutRegion", "no region\n");
    if (tmem >= kTmemSize || entries > (kTmemSize - tmem) / 2)
        Fail("GXInitTlutRegion", "region 0x%X of %u entries outside texture memory\n", tmem, entries);
    // The format starts as IA8, so a texture loaded before any palette has gone into this region
    // still gets a defined format.
    region->tmem = tmem, region->entries = entries, region->pad[0] = GX_TL_IA8, region->pad[1] = 0;
}

// Returns the previous callback so the caller can put it back. Null turns the call in GXLoadTexObj
// off.
GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback callback) {
    GXTexRegionCallback old = g->texRegionCallback;
    g->texRegionCallback = callback;
    return old;
}

// Null returns palette lookups to the built-in regions. Regions handed out by the callback must
// stay alive and writable, because GXLoadTlut stores the format in them.
GXTlutRegionCallback GXSetTlutRegionCallback(GXTlutRegionCallback callback) {
    GXTlutRegionCallback old = g->tlutRegionCallback;
    g->tlutRegionCallback = callback;
    return old;
}

uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap, uint8_t maxLod) {
    if (!Info(format).valid) Fail("GXGetTexBufferSize", "format %u\n", format);
    if (!mipmap) return LevelSize(format, width, height);
    uint32_t total = 0;
    // maxLod is used as a number of levels, not as the last level's index. An 8 x 8 RGB565 image
    // with maxLod 10 adds 128 + 32 + 32 + 32 = 224 bytes and stops after the 1 x 1 level.
    for (int l = 0; l < maxLod; ++l) {
        const int w = width >> l, h = height >> l;
        if (w == 0 && h == 0) break;
        total += LevelSize(format, std::max(1, w), std::max(1, h));
    }
    return total;
}

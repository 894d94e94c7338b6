#include "tools/lib/CrowdArt.h"

#include <algorithm>
#include <cmath>

#include "game/CrowdSystem/CrowdLightMapFormat.h"
#include "platform/os/ByteOrder.h"

namespace {

constexpr uint32_t CELL = 32;         // one frame of a front or middle figure's upper half
constexpr uint32_t COLUMNS = 8;       // six frames, a spare column, the legs at the right edge
constexpr uint32_t FRAMES = 6;
constexpr uint32_t HAIR = 0x402818, SHOES = 0x181818;

// RGBA texels of one image, transparent until painted.
struct Canvas {
    uint32_t width, height;
    std::vector<uint32_t> texels;
    Canvas(uint32_t w, uint32_t h) : width(w), height(h), texels(size_t(w) * h, 0) {}
    void Put(int x, int y, uint32_t rgb) {
        if (x >= 0 && y >= 0 && uint32_t(x) < width && uint32_t(y) < height) texels[size_t(y) * width + uint32_t(x)] = rgb << 8 | 0xFF;
    }
    void Box(int x0, int y0, int x1, int y1, uint32_t rgb) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Put(x, y, rgb);
    }
    // A head: a skin disc with hair over its upper part.
    void Head(int cx, int cy, int r, uint32_t skin) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) Put(cx + x, cy + y, y < -1 ? HAIR : skin);
    }
    // A limb `length` long from (x, y) along (dx, dy), `thick` wide, its last `end` pixels in `endColour`.
    void Limb(float x, float y, float dx, float dy, float length, float thick, uint32_t colour, float end,
              uint32_t endColour) {
        for (float t = 0; t <= length; t += 0.25f)
            for (float a = -thick * 0.5f; a <= thick * 0.5f; a += 0.25f)
                Put(int(std::lround(x + dx * t - dy * a)), int(std::lround(y + dy * t + dx * a)),
                    t > length - end ? endColour : colour);
    }
    TimSpec Tim() const { return TimRgba8(texels, width, height); }
};

// The upper half of a figure at (ox, 0) with its arms raised by `raise` (0 hanging, 1 high over its head).
void UpperHalf(Canvas& c, int ox, float raise, uint32_t shirt, uint32_t skin) {
    c.Box(ox + 10, 13, ox + 21, int(CELL) - 1, shirt);
    c.Box(ox + 14, 11, ox + 17, 13, skin);
    c.Head(ox + 16, 7, 5, skin);
    const float angle = raise * 2.8f;  // radians from straight down
    const float s = std::sin(angle), k = std::cos(angle);
    c.Limb(float(ox) + 10.0f, 15.0f, -s, k, 13.0f, 3.0f, shirt, 3.0f, skin);
    c.Limb(float(ox) + 21.0f, 15.0f, s, k, 13.0f, 3.0f, shirt, 3.0f, skin);
}

// The lower half at (ox, oy): hips, two legs and shoes over `height` rows.
void LowerHalf(Canvas& c, int ox, int oy, int height, uint32_t trousers) {
    c.Box(ox + 10, oy, ox + 21, oy + 5, trousers);
    c.Box(ox + 10, oy + 6, ox + 14, oy + height - 4, trousers);
    c.Box(ox + 17, oy + 6, ox + 21, oy + height - 4, trousers);
    c.Box(ox + 9, oy + height - 3, ox + 14, oy + height - 1, SHOES);
    c.Box(ox + 17, oy + height - 3, ox + 22, oy + height - 1, SHOES);
}

SprSprite Rect(float u0, float v0, float u1, float v1) {
    SprSprite s;
    s.uv = {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
    return s;
}

// A front or middle set: six frames of the upper half in the first columns, the legs in the last.
void FrameSet(const std::string& set, const std::string& texture, uint32_t shirt, const ArenaDesc& a,
              std::vector<WadChunk>* chunks) {
    Canvas c(CELL * COLUMNS, CELL);
    for (uint32_t f = 0; f < FRAMES; ++f) UpperHalf(c, int(f * CELL), float(f) / float(FRAMES - 1), shirt, a.crowdSkin);
    LowerHalf(c, int((COLUMNS - 1) * CELL), 0, int(CELL), a.crowdTrousers);
    chunks->push_back({texture, "TIM", TimBytes(c.Tim())});
    chunks->push_back({set, "SPR", SprBytes(CrowdFrameStrip(texture, int(FRAMES), int(COLUMNS)))});
}

uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const float ca = float((a >> s) & 0xFF), cb = float((b >> s) & 0xFF);
        out |= uint32_t(std::clamp(std::lround(ca + (cb - ca) * t), 0L, 255L)) << s;
    }
    return out;
}

uint32_t Scale(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) out |= (((a >> s) & 0xFF) * ((b >> s) & 0xFF) / 255u) << s;
    return out;
}

}  // namespace

SprSpec CrowdFrameStrip(const std::string& texture, int frames, int columns) {
    SprSpec spr;
    spr.textures = {texture};
    for (int f = 0; f < frames; ++f)
        spr.sprites.push_back(Rect(float(f) / float(columns), 0, float(f + 1) / float(columns), 1));
    return spr;
}

std::vector<WadChunk> CrowdArtChunks(const ArenaDesc& a) {
    std::vector<WadChunk> chunks;
    const std::vector<uint32_t>& shirts = a.crowdShirts;
    FrameSet("CRD_TM_F_T01A", "CRDTEX_F", Mix(shirts[0], 0xFFFFFF, 0.2f), a, &chunks);
    FrameSet("CRD_TM_M_T01A", "CRDTEX_M", Mix(shirts[1 % shirts.size()], 0xFFFFFF, 0.2f), a, &chunks);
    // The back rows: one whole figure, arms at its sides.
    Canvas back(CELL, 2 * CELL);
    const uint32_t shirt = Mix(shirts[2 % shirts.size()], 0xFFFFFF, 0.2f);
    back.Box(10, 13, 21, 37, shirt);
    back.Box(14, 11, 17, 13, a.crowdSkin);
    back.Head(16, 7, 5, a.crowdSkin);
    back.Limb(9.0f, 15.0f, 0.0f, 1.0f, 19.0f, 3.0f, shirt, 3.0f, a.crowdSkin);
    back.Limb(22.0f, 15.0f, 0.0f, 1.0f, 19.0f, 3.0f, shirt, 3.0f, a.crowdSkin);
    LowerHalf(back, 0, 38, int(2 * CELL) - 38, a.crowdTrousers);
    chunks.push_back({"CRDTEX_B", "TIM", TimBytes(back.Tim())});
    chunks.push_back({"CRD_TM_B_A01A", "SPR", SprBytes(CrowdFrameStrip("CRDTEX_B", 1, 1))});
    return chunks;
}

std::vector<uint8_t> CrowdLightMapBytes(const ArenaDesc& a, uint32_t size, float radius) {
    std::vector<uint8_t> bytes(CROWD_TARGA_HEADER_SIZE + size_t(size) * size * 3, 0);
    const FCrowdTargaHeader& h = CrowdTargaHeader;
    bytes[h.idLength.offset] = 0;
    bytes[h.mapType.offset] = 0;
    bytes[h.imageType.offset] = CROWD_TARGA_TRUE_COLOUR;
    LeWrite16(&bytes[h.width.offset], uint16_t(size));
    LeWrite16(&bytes[h.height.offset], uint16_t(size));
    bytes[h.bits.offset] = CROWD_TARGA_BITS;
    uint32_t seed = 0x2545F491u;
    for (uint32_t row = 0; row < size; ++row)
        for (uint32_t column = 0; column < size; ++column) {
            // Pixel (column, row) lights the people at x = (half - column) / half * radius, and z alike.
            const float half = float(size) * 0.5f;
            const float x = (half - (float(column) + 0.5f)) / half * radius;
            const float z = (half - (float(row) + 0.5f)) / half * radius;
            const float out = std::clamp((std::sqrt(x * x + z * z) - ARENA_CROWD_MIN_RADIUS) /
                                             (ARENA_CROWD_MAX_RADIUS - ARENA_CROWD_MIN_RADIUS), 0.0f, 1.0f);
            seed = seed * 1664525u + 1013904223u;
            const uint32_t tint = Mix(0xFFFFFF, a.crowdShirts[(seed >> 16) % a.crowdShirts.size()], 0.45f);
            const uint32_t rgb = Scale(Mix(a.crowdLightNear, a.crowdLightFar, out), tint);
            uint8_t* p = &bytes[CROWD_TARGA_HEADER_SIZE + (size_t(row) * size + column) * 3];
            p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16);  // blue, green, red
        }
    return bytes;
}

bool CrowdLightMapVerify(const std::vector<uint8_t>& bytes, std::string* error) {
    FCrowdTargaImage image = {};
    switch (CrowdTargaParse(bytes.data(), uint32_t(bytes.size()), &image)) {
        case CROWD_TARGA_OK: return true;
        case CROWD_TARGA_SHORT: *error = "the light map is shorter than its header and pixels"; return false;
        case CROWD_TARGA_COLOUR_MAPPED: *error = "the light map is colour-mapped"; return false;
        case CROWD_TARGA_NOT_RGB: *error = "the light map is not uncompressed 24-bit colour"; return false;
    }
    return false;
}

TimSpec CameraFlashTexture(uint32_t n) {
    Canvas c(n, n);
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            const float dx = (float(x) + 0.5f) / float(n) * 2 - 1, dy = (float(y) + 0.5f) / float(n) * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // A soft disc with a bright core and four thin rays.
            const float glow = std::max(0.0f, 1.0f - r) * std::max(0.0f, 1.0f - r);
            const float rays = std::max(0.0f, 1.0f - r) * std::max(std::exp(-std::fabs(dx) * 24), std::exp(-std::fabs(dy) * 24));
            const float alpha = std::min(1.0f, glow * 1.4f + rays);
            c.texels[size_t(y) * n + x] = 0xFFFFFF00u | uint32_t(std::lround(255.0f * alpha));
        }
    return c.Tim();
}

/*
 * Renders characters of a font with FreeType into one RGBA texture and builds the glyph table that
 * points into it, handing both back as file bytes. Both bakers take the same course: open the
 * face, measure the line and the space, lay cells out in rows, draw the texels, then add the
 * glyphs. Plain glyphs keep their own widths and kerning, while badges are equal squares with a
 * centred label. Glyph 0 is the space in both, so it is pushed before the others.
 */
#include "tools/lib/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "tools/lib/ChunkWriters.h"

namespace {

// The width is fixed; only the height grows with the number of rows.
constexpr uint32_t ATLAS_WIDTH = 256;

// One rendered character: its metrics, its own copy of the ink, and its place in the atlas, which
// is set once all cells are known.
struct Cell {
    uint8_t code;
    uint32_t advance;
    int left, top;  // bitmap offset from the pen and above the baseline
    uint32_t bw, bh;
    std::vector<uint8_t> coverage;
    uint32_t x = 0, y = 0;
};

// FreeType started on the font at `pixelSize`; false with `error` (and nothing left open) when it fails.
bool OpenFace(const std::string& ttfPath, uint32_t pixelSize, FT_Library* lib, FT_Face* face, std::string* error) {
    if (FT_Init_FreeType(lib)) {
        *error = "FreeType would not start";
        return false;
    }
    if (FT_New_Face(*lib, ttfPath.c_str(), 0, face) || FT_Set_Pixel_Sizes(*face, 0, pixelSize)) {
        // Closing the library also frees a face that opened but refused the size.
        FT_Done_FreeType(*lib);
        *error = "cannot read the font " + ttfPath;
        return false;
    }
    return true;
}

}  // namespace

std::map<uint8_t, uint32_t> AsciiGlyphs() {
    std::map<uint8_t, uint32_t> m;
    // Codes map to themselves; the range stops at 126 because 127 is a control character.
    for (uint32_t c = 32; c < 127; ++c) m[uint8_t(c)] = c;
    return m;
}

bool BakeFont(const std::string& ttfPath, uint32_t pixelSize, const std::string& textureName,
              const std::map<uint8_t, uint32_t>& glyphs, BakedFont* out, std::string* error) {
    FT_Library lib;
    FT_Face face;
    if (!OpenFace(ttfPath, pixelSize, &lib, &face, error)) return false;
    const int ascender = int(face->size->metrics.ascender >> 6);
    // FreeType's metrics are in 1/64 pixel and the descender is negative, so shifting before
    // negating rounds the depth up: -300 becomes -5, then 5 pixels.
    const int descender = int(-(face->size->metrics.descender >> 6));
    const uint32_t height = uint32_t(ascender + descender);
    // FT_Load_Char returns nonzero on failure; the space is then a third of the pixel size.
    const uint32_t spaceAdvance = FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) ? pixelSize / 3
                                                                            : uint32_t(face->glyph->advance.x >> 6);
    std::vector<Cell> cells;
    for (const auto& [code, ch] : glyphs) {
        // A character that fails to load gets no cell and so no entry in charIndex.
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_GlyphSlot g = face->glyph;
        Cell c;
        c.code = code;
        c.advance = uint32_t(g->advance.x >> 6);
        c.left = g->bitmap_left;
        c.top = g->bitmap_top;
        c.bw = g->bitmap.width;
        c.bh = g->bitmap.rows;
        // The ink is copied because the next load reuses the glyph slot. Rows are stepped by
        // pitch, which may exceed the width, and stored without gaps.
        for (uint32_t y = 0; y < c.bh; ++y)
            for (uint32_t x = 0; x < c.bw; ++x) c.coverage.push_back(g->bitmap.buffer[y * g->bitmap.pitch + x]);
        cells.push_back(std::move(c));
    }
    // Each drawn glyph gets a cell as wide as its advance (and its ink) and one line high.
    uint32_t x = 0, y = 0;
    for (Cell& c : cells) {
        const uint32_t w = std::max<uint32_t>(c.advance, uint32_t(std::max(0, c.left)) + c.bw);
        // One empty texel is kept beside and below each cell so neighbours don't bleed in. With
        // cells 20 wide, twelve take 252 texels and the thirteenth starts a new row.
        if (x + w + 1 > ATLAS_WIDTH) x = 0, y += height + 1;
        c.x = x, c.y = y;
        x += w + 1;
    }
    // The height is the first power of two from 8 up that holds the last row: 50 rows of texels
    // give 64.
    uint32_t atlasHeight = 8;
    while (atlasHeight < y + height) atlasHeight *= 2;
    // Texels are RGB with alpha in the low byte. Empty ones are white at zero alpha, so filtering
    // across an edge does not darken the glyph.
    std::vector<uint32_t> texels(size_t(ATLAS_WIDTH) * atlasHeight, 0xFFFFFF00u);
    for (const Cell& c : cells)
        for (uint32_t by = 0; by < c.bh; ++by)
            for (uint32_t bx = 0; bx < c.bw; ++bx) {
                // The baseline lies ascender rows below the cell's top: with ascender 15, ink
                // reaching 12 above the baseline starts at row 3. A negative left offset is taken
                // as 0 to keep the ink out of the cell before.
                const int tx = int(c.x) + std::max(0, c.left) + int(bx), ty = int(c.y) + ascender - c.top + int(by);
                if (tx < 0 || ty < 0 || tx >= int(ATLAS_WIDTH) || ty >= int(atlasHeight)) continue;
                texels[size_t(ty) * ATLAS_WIDTH + tx] = 0xFFFFFF00u | c.coverage[by * c.bw + bx];
            }

    FntSpec font;
    font.height = uint8_t(height);
    font.heightAdvance = uint8_t(height + 1);
    font.width = int16_t(pixelSize);
    font.spacing = 0;
    font.textures = {textureName};
    FntGlyph space;
    space.width = uint8_t(spaceAdvance);
    font.glyphs.push_back(space);  // glyph 0: codes without a glyph draw as a space
    for (const Cell& c : cells) {
        FntGlyph g;
        const uint32_t w = std::max<uint32_t>(c.advance, 1);
        g.width = uint8_t(std::min<uint32_t>(w, 255));
        // A character without ink, such as the space, has no texture and only moves the pen.
        g.tindex = (c.bw && c.bh) ? 0 : -1;
        g.u0 = float(c.x) / ATLAS_WIDTH;
        g.u1 = float(c.x + w) / ATLAS_WIDTH;
        g.v0 = float(c.y) / float(atlasHeight);
        g.v1 = float(c.y + height) / float(atlasHeight);
        // Each ordered pair of baked characters is looked up, and only nonzero adjustments are
        // stored. A k.x of -128 is two pixels closer and is stored as 2.
        if (FT_HAS_KERNING(face)) {
            const FT_UInt left = FT_Get_Char_Index(face, glyphs.at(c.code));
            for (const Cell& next : cells) {
                FT_Vector k;
                if (FT_Get_Kerning(face, left, FT_Get_Char_Index(face, glyphs.at(next.code)), FT_KERNING_DEFAULT, &k))
                    continue;
                // Kerning is taken off the pen.
                if (int adjust = -int(k.x >> 6)) g.kerning.push_back({next.code, next.code, int16_t(adjust)});
            }
        }
        // The index is taken before the push, so it is the new glyph's own; the first cell gets 1.
        font.charIndex[c.code] = uint8_t(font.glyphs.size());
        font.glyphs.push_back(g);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    out->tim = TimBytes(TimRgba8(texels, ATLAS_WIDTH, atlasHeight));
    out->fnt = FntBytes(font);
    return true;
}

bool BakeBadgeFont(const std::string& ttfPath, uint32_t pixelSize, const std::string& textureName,
                   const std::map<uint8_t, uint32_t>& labels, BadgeShape shape, BakedFont* out, std::string* error) {
    FT_Library lib;
    FT_Face face;
    if (!OpenFace(ttfPath, pixelSize, &lib, &face, error)) return false;
    // A badge is one line of the text it stands in high, and square.
    const uint32_t side = uint32_t((face->size->metrics.ascender >> 6) - (face->size->metrics.descender >> 6));
    const uint32_t spaceAdvance = FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) ? pixelSize / 3
                                                                            : uint32_t(face->glyph->advance.x >> 6);
    // The label takes two thirds of the badge.
    FT_Set_Pixel_Sizes(face, 0, std::max<uint32_t>(6, side * 2 / 3));

    // Space labels get no badge, since glyph 0 already serves them.
    std::vector<std::pair<uint8_t, uint32_t>> badges;
    for (const auto& [code, ch] : labels)
        if (ch != ' ') badges.push_back({code, ch});
    // Rows are rounded up: a side of 20 gives 12 badges a row, so 30 badges need 3 rows, 63 texels
    // in all, and the atlas is 64 high.
    const uint32_t perRow = ATLAS_WIDTH / (side + 1);
    const uint32_t rows = (uint32_t(badges.size()) + perRow - 1) / perRow;
    uint32_t atlasHeight = 8;
    while (atlasHeight < rows * (side + 1)) atlasHeight *= 2;
    std::vector<uint32_t> texels(size_t(ATLAS_WIDTH) * atlasHeight, 0xFFFFFF00u);

    // How much of texel (x, y) of a badge its shape covers, on 4 x 4 samples.
    const float half = float(side) / 2.0f;
    // Points are measured from the badge's centre. For a side of 20 the disc's radius is 9.5; the
    // square reaches as far along each axis, but a point at (9, 9) from the centre is cut off
    // because 18 is not below 17.
    const auto inside = [&](float px, float py) {
        const float dx = std::abs(px - half), dy = std::abs(py - half);
        if (shape == BadgeShape::Disc) return dx * dx + dy * dy < (half - 0.5f) * (half - 0.5f);
        // A square with its corners cut.
        return dx < half - 0.5f && dy < half - 0.5f && dx + dy < 2.0f * half - 3.0f;
    };
    constexpr uint32_t kInk = 0x282828u;
    FntSpec font;
    font.height = uint8_t(side);
    font.heightAdvance = uint8_t(side + 1);
    font.width = int16_t(side);
    font.textures = {textureName};
    FntGlyph space;
    space.width = uint8_t(spaceAdvance);
    font.glyphs.push_back(space);  // glyph 0: codes without a badge draw as a space
    for (size_t i = 0; i < badges.size(); ++i) {
        const uint32_t x0 = uint32_t(i % perRow) * (side + 1), y0 = uint32_t(i / perRow) * (side + 1);
        // The label's coverage from 0 to 1 over the whole badge. It stays zero if the label fails
        // to load, which leaves a blank badge.
        std::vector<float> ink(size_t(side) * side, 0.0f);
        if (!FT_Load_Char(face, badges[i].second, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            const FT_Bitmap& b = face->glyph->bitmap;
            // The label is centred by its ink box, not by its baseline or advance; ink beyond the
            // badge is dropped below.
            const int ox = (int(side) - int(b.width)) / 2, oy = (int(side) - int(b.rows)) / 2;
            for (uint32_t by = 0; by < b.rows; ++by)
                for (uint32_t bx = 0; bx < b.width; ++bx) {
                    const int x = ox + int(bx), y = oy + int(by);
                    if (x >= 0 && y >= 0 && x < int(side) && y < int(side))
                        ink[size_t(y) * side + size_t(x)] = float(b.buffer[by * b.pitch + bx]) / 255.0f;
                }
        }
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x) {
                // Counts how many of the texel's 16 sample points lie inside the shape.
                int covered = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        covered += inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f);
                if (!covered) continue;
                const float a = ink[size_t(y) * side + x];
                uint32_t rgb = 0;
                for (int shift : {16, 8, 0}) {
                    // Blends from white to the ink colour by the label's coverage: each channel is
                    // 255 without ink, 40 at full ink and 148 at half.
                    const float level = 255.0f * (1.0f - a) + float(kInk >> shift & 0xFF) * a;
                    rgb |= uint32_t(level + 0.5f) << shift;
                }
                // The label sets only the colour, while the shape sets the alpha: 8 of 16 samples
                // give 127, all 16 give 255.
                texels[size_t(y0 + y) * ATLAS_WIDTH + x0 + x] = rgb << 8 | uint32_t(covered * 255 / 16);
            }
        FntGlyph g;
        g.width = uint8_t(side);
        g.tindex = 0;
        // The texture coordinates span the badge alone and leave out the empty texel after it.
        g.u0 = float(x0) / ATLAS_WIDTH;
        g.u1 = float(x0 + side) / ATLAS_WIDTH;
        g.v0 = float(y0) / float(atlasHeight);
        g.v1 = float(y0 + side) / float(atlasHeight);
        font.charIndex[badges[i].first] = uint8_t(font.glyphs.size());
        font.glyphs.push_back(g);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    out->tim = TimBytes(TimRgba8(texels, ATLAS_WIDTH, atlasHeight));
    out->fnt = FntBytes(font);
    return true;
}

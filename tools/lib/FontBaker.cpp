#include "tools/lib/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "tools/lib/ChunkWriters.h"

namespace {

constexpr uint32_t ATLAS_WIDTH = 256;

struct Cell {
    uint8_t code;
    uint32_t advance;
    int left, top;  // bitmap offset from the pen and above the baseline
    uint32_t bw, bh;
    std::vector<uint8_t> coverage;
    uint32_t x = 0, y = 0;
};

}  // namespace

std::map<uint8_t, uint32_t> AsciiGlyphs() {
    std::map<uint8_t, uint32_t> m;
    for (uint32_t c = 32; c < 127; ++c) m[uint8_t(c)] = c;
    return m;
}

bool BakeFont(const std::string& ttfPath, uint32_t pixelSize, const std::string& textureName,
              const std::map<uint8_t, uint32_t>& glyphs, BakedFont* out, std::string* error) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        *error = "FreeType would not start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(lib, ttfPath.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, pixelSize)) {
        FT_Done_FreeType(lib);
        *error = "cannot read the font " + ttfPath;
        return false;
    }
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int descender = int(-(face->size->metrics.descender >> 6));
    const uint32_t height = uint32_t(ascender + descender);
    const uint32_t spaceAdvance = FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) ? pixelSize / 3
                                                                            : uint32_t(face->glyph->advance.x >> 6);
    std::vector<Cell> cells;
    for (const auto& [code, ch] : glyphs) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_GlyphSlot g = face->glyph;
        Cell c;
        c.code = code;
        c.advance = uint32_t(g->advance.x >> 6);
        c.left = g->bitmap_left;
        c.top = g->bitmap_top;
        c.bw = g->bitmap.width;
        c.bh = g->bitmap.rows;
        for (uint32_t y = 0; y < c.bh; ++y)
            for (uint32_t x = 0; x < c.bw; ++x) c.coverage.push_back(g->bitmap.buffer[y * g->bitmap.pitch + x]);
        cells.push_back(std::move(c));
    }
    // Each drawn glyph gets a cell as wide as its advance (and its ink) and one line high.
    uint32_t x = 0, y = 0;
    for (Cell& c : cells) {
        const uint32_t w = std::max<uint32_t>(c.advance, uint32_t(std::max(0, c.left)) + c.bw);
        if (x + w + 1 > ATLAS_WIDTH) x = 0, y += height + 1;
        c.x = x, c.y = y;
        x += w + 1;
    }
    uint32_t atlasHeight = 8;
    while (atlasHeight < y + height) atlasHeight *= 2;
    std::vector<uint32_t> texels(size_t(ATLAS_WIDTH) * atlasHeight, 0xFFFFFF00u);
    for (const Cell& c : cells)
        for (uint32_t by = 0; by < c.bh; ++by)
            for (uint32_t bx = 0; bx < c.bw; ++bx) {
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
        g.tindex = (c.bw && c.bh) ? 0 : -1;
        g.u0 = float(c.x) / ATLAS_WIDTH;
        g.u1 = float(c.x + w) / ATLAS_WIDTH;
        g.v0 = float(c.y) / float(atlasHeight);
        g.v1 = float(c.y + height) / float(atlasHeight);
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
        font.charIndex[c.code] = uint8_t(font.glyphs.size());
        font.glyphs.push_back(g);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    out->tim = TimBytes(TimRgba8(texels, ATLAS_WIDTH, atlasHeight));
    out->fnt = FntBytes(font);
    return true;
}

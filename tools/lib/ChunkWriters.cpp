/*
 * Turns descriptions of textures, string tables, sprites and fonts into the bytes of their chunks,
 * and packs finished chunks into an archive. Chunks whose blocks vary in size are laid out in two
 * passes: the first adds up sizes to fix each offset, the second writes the blocks in the same
 * order. A change to one pass needs the same change in the other, or the stored offsets point at
 * the wrong bytes. Offsets count from the start of the chunk.
 */
#include "tools/lib/ChunkWriters.h"

#include "engine/Font.h"
#include "engine/Font3d.h"
#include "engine/Sprite.h"
#include "engine/StringTable.h"
#include "engine/Texture.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/WadBuilder.h"

// Texels are 0xRRGGBBAA, row by row, and must number at least width * height. Sizes round up to
// whole 4x4 tiles of 64 bytes, and the texels beyond the edge stay zero: 5x3 gives two tiles, 128
// bytes.
std::vector<uint8_t> TileRgba8(const std::vector<uint32_t>& texels, uint32_t width, uint32_t height) {
    const uint32_t tilesX = (width + 3) / 4, tilesY = (height + 3) / 4;
    std::vector<uint8_t> out(size_t(tilesX) * tilesY * 64, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t c = texels[size_t(y) * width + x];
            // With width 8, texel (5, 2) falls in tile 1, at byte 64, as entry 9: alpha and red go
            // to bytes 82 and 83, green and blue to 114 and 115.
            uint8_t* tile = &out[(size_t(y / 4) * tilesX + x / 4) * 64];
            const uint32_t i = (y % 4) * 4 + x % 4;
            tile[i * 2] = uint8_t(c);            // alpha
            tile[i * 2 + 1] = uint8_t(c >> 24);  // red
            tile[32 + i * 2] = uint8_t(c >> 16);
            tile[32 + i * 2 + 1] = uint8_t(c >> 8);
        }
    return out;
}

TimSpec TimRgba8(const std::vector<uint32_t>& texels, uint32_t width, uint32_t height) {
    TimSpec tim;
    TimMapSpec map;
    map.width = width;
    map.height = height;
    map.image = TileRgba8(texels, width, height);
    tim.maps.push_back(map);
    return tim;
}

std::vector<uint8_t> TimBytes(const TimSpec& desc) {
    BeWriter w;
    const uint32_t n = uint32_t(desc.maps.size());
    const uint32_t mapsAt = 32;
    uint32_t at = mapsAt + n * TIM_MAP_SIZE;
    // Each map record below is written as 136 bytes, so one map ends at 168 and its image starts
    // at 192.
    at = (at + 31) & ~31u;
    // Images one after another (a mip chain reads on from the first), then the palettes, then the names.
    std::vector<uint32_t> imageAt, paletteAt;
    for (const TimMapSpec& m : desc.maps) {
        imageAt.push_back(at);
        at += uint32_t(m.image.size());
    }
    for (const TimMapSpec& m : desc.maps) {
        // The alignment applies even to a map with no palette, as it does in the writing loop.
        at = (at + 31) & ~31u;
        paletteAt.push_back(m.paletteSize ? at : 0);
        at += uint32_t(m.palette.size());
    }
    const uint32_t childrenAt = desc.children.empty() ? 0 : at;
    // Seven words make 28 bytes; the alignment brings the records to mapsAt.
    w.U32(desc.flags).U32(desc.filterType).F32(desc.mipMapBias).U32(n).U32(mapsAt);
    w.S32(int32_t(desc.children.size())).U32(childrenAt).Align(32);
    for (uint32_t i = 0; i < n; ++i) {
        const TimMapSpec& m = desc.maps[i];
        w.U32(0).U32(m.width).U32(m.height).U32(m.depth).U32(uint32_t(m.image.size())).U32(imageAt[i]);
        w.U32(m.paletteSize).U32(paletteAt[i]).Zeros(64 + 24).S32(m.imageFormat).S32(m.paletteFormat).Zeros(8);
    }
    w.Align(32);
    for (const TimMapSpec& m : desc.maps) w.Raw(m.image.data(), m.image.size());
    for (const TimMapSpec& m : desc.maps) {
        w.Align(32);
        w.Raw(m.palette.data(), m.palette.size());
    }
    for (const std::string& c : desc.children) w.Text(c, 16).U32(0);
    return w.Bytes();
}

std::vector<uint8_t> TxtBytes(uint32_t language, int32_t id, const std::vector<std::string>& strings) {
    BeWriter w;
    w.U32(0).U32(language).S32(id).S32(int32_t(strings.size()));
    // Each string takes its length plus a closing zero. After the 16-byte header, "AB" and "C"
    // have their offsets at 16 and 20 and their text at 24 and 27.
    uint32_t at = TXT_STRING_LIST + 4 * uint32_t(strings.size());
    for (const std::string& s : strings) {
        w.U32(at);
        at += uint32_t(s.size()) + 1;
    }
    for (const std::string& s : strings) w.Raw(s.c_str(), s.size() + 1);
    return w.Bytes();
}

std::vector<uint8_t> SprBytes(const SprSpec& desc) {
    BeWriter w;
    const uint32_t numSprite = uint32_t(desc.sprites.size());
    uint32_t at = SPR_SPRITES + 4 * numSprite;
    const uint32_t texturesAt = at;
    at += TEXTURE_DEF_SIZE * uint32_t(desc.textures.size());
    const uint32_t spritesAt = at;
    at += SPR_SPRITE_UV_SIZE * numSprite;
    const uint32_t tableAt = at;
    at += 4 * uint32_t(desc.animations.size());
    // Each animation: its record, then its frames.
    std::vector<uint32_t> animAt;
    std::vector<std::vector<uint32_t>> frameAt;
    for (const SprAnimation& a : desc.animations) {
        animAt.push_back(at);
        // A record is two 16-bit values and one offset per frame, with its frames straight after
        // it. With two frames, the first lies 12 bytes past the record's start.
        at += 4 + 4 * uint32_t(a.frames.size());
        frameAt.emplace_back();
        for (const auto& f : a.frames) {
            frameAt.back().push_back(at);
            at += 4 + SPR_PIECE_SIZE * uint32_t(f.size());
        }
    }
    w.U32(0).U32(desc.flags).S32(int32_t(desc.animations.size())).U32(desc.animations.empty() ? 0 : tableAt);
    w.S32(int32_t(desc.textures.size())).U32(texturesAt).S32(int32_t(numSprite));
    // The sprite records are equal in size, so their offsets are computed here instead of being
    // kept from the first pass.
    for (uint32_t i = 0; i < numSprite; ++i) w.U32(spritesAt + i * SPR_SPRITE_UV_SIZE);
    for (const std::string& t : desc.textures) w.Text(t, 16).U32(0);
    for (const SprSprite& s : desc.sprites) {
        w.U16(s.flags).U16(s.textureId);
        for (const SprUv& uv : s.uv) w.F32(uv.u).F32(uv.v);
    }
    for (uint32_t a : animAt) w.U32(a);
    for (size_t a = 0; a < desc.animations.size(); ++a) {
        const SprAnimation& anim = desc.animations[a];
        w.U16(anim.flags).U16(uint16_t(anim.frames.size()));
        for (uint32_t f : frameAt[a]) w.U32(f);
        for (const auto& frame : anim.frames) {
            w.S32(int32_t(frame.size()));
            for (const SprPiece& p : frame) {
                w.S32(p.id);
                for (const auto& v : p.vertices) w.F32(v.x).F32(v.y).F32(v.z).U32(v.color);
            }
        }
    }
    return w.Bytes();
}

std::vector<uint8_t> FntBytes(const FntSpec& desc) {
    BeWriter w;
    const uint32_t texturesAt = FNT_HEADER_SIZE;
    const uint32_t charDefsAt = texturesAt + TEXTURE_DEF_SIZE * uint32_t(desc.textures.size());
    const uint32_t kerningAt = charDefsAt + FNT_CHAR_DEF_SIZE * uint32_t(desc.glyphs.size());
    w.U32(0).U32(0).U32(0).S16(desc.width).U8(desc.height).U8(desc.heightAdvance).S16(desc.spacing);
    w.S16(int16_t(desc.textures.size())).U32(texturesAt).U32(charDefsAt).U32(kerningAt);
    w.Raw(desc.charIndex.data(), 256);
    for (const std::string& t : desc.textures) w.Text(t, 16).U32(0);
    // Index of a glyph's first pair in the kerning table all glyphs share. Glyphs with 2, 0 and 3
    // pairs start at 0, 2 and 2, so the pairs must be written in glyph order.
    uint16_t kernIndex = 0;
    for (const FntGlyph& g : desc.glyphs) {
        w.F32(g.u0).F32(g.v0).F32(g.u1).F32(g.v1).U16(uint16_t(g.kerning.size())).U16(kernIndex);
        w.U8(g.width).U8(uint8_t(g.tindex)).U16(0);
        kernIndex = uint16_t(kernIndex + g.kerning.size());
    }
    for (const FntGlyph& g : desc.glyphs)
        for (const FntKerning& k : g.kerning) w.U8(k.first).U8(k.last).S16(k.adjust);
    return w.Bytes();
}

std::vector<uint8_t> F3dBytes(const F3dSpec& desc) {
    BeWriter w;
    w.U32(0).U32(0).U32(0).F32(desc.spacing).F32(desc.spaceWidth).F32(desc.width);
    // The model records follow the 256-byte character index, which counts as part of the header
    // size.
    w.S32(int32_t(desc.models.size())).U32(F3D_HEADER_SIZE);
    w.Raw(desc.charIndex.data(), 256);
    for (const std::string& m : desc.models) w.Text(m, 16).U32(0).F32(0.0f);
    return w.Bytes();
}

std::vector<uint8_t> WadBytes(const std::vector<WadChunk>& chunks) {
    WadBuilder wad;
    for (const WadChunk& c : chunks) wad.Add(c.name, c.type, c.payload, c.id);
    // End comes before Bytes, once every chunk has been added in the order given.
    return wad.End().Bytes();
}

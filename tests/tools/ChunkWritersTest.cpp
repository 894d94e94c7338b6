// The chunk writers against the engine's loaders: what is written is what loads; and the sample disc's
// archive loads through the registered chunk loaders.
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Font.h"
#include "engine/Font3d.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "engine/StringTable.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "platform/dvd/dvd.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/FontBaker.h"

namespace {

using ChunkWritersTest = DrawEngineTest;

// Copies the bytes into a block from the engine's own allocator, which is the kind of memory the
// loaders get. The tests hand the block over and don't free it themselves.
void* Block(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "ChunkWritersTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// The values differ from the defaults where possible, so a field that is dropped or written to the
// wrong place shows up after loading.
TEST_F(ChunkWritersTest, TexturesRoundTrip) {
    TimSpec desc;
    desc.filterType = 3;
    desc.mipMapBias = 0.5f;
    // Two maps, 8x8 and then 4x4, form a mipmap chain. Two are needed to test that the loader
    // finds the second one behind the first.
    for (uint32_t size : {8u, 4u}) {
        TimMapSpec m;
        m.width = m.height = size;
        m.image = TileRgba8(std::vector<uint32_t>(size * size, 0x11223344), size, size);
        desc.maps.push_back(m);
    }
    desc.children = {"CHILD"};
    const std::vector<uint8_t> b = TimBytes(desc);
    // The child count is read from the written bytes at its offset, before the loader gets its
    // copy.
    EXPECT_EQ(BeRead32(&b[TIM_NUM_CHILDREN]), 1u);
    s_texture* t = TextureLoad("RT", Block(b), uint32_t(b.size()));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->file.flags, TF_Keep_File);
    EXPECT_EQ(t->file.filterType, 3u);
    EXPECT_EQ(t->file.numMaps, 2u);
    EXPECT_EQ(t->file.maps[1].width, 4u);
    EXPECT_EQ(t->file.maps[0].imageFormat, GX_TF_RGBA8);
    EXPECT_FLOAT_EQ(t->mipBias, 0.5f);
    // The image stays in the tiled layout as written: alpha then red of the first texel.
    EXPECT_EQ(t->file.maps[0].image[0], 0x44);
    EXPECT_EQ(t->file.maps[0].image[1], 0x11);
    // The images lie back to back: at 4 bytes a texel the 8x8 map takes 256 bytes, and the second
    // image starts right after it.
    EXPECT_EQ(t->file.maps[1].image, t->file.maps[0].image + t->file.maps[0].imageSize);
}

TEST_F(ChunkWritersTest, StringTablesRoundTrip) {
    // The empty string in the middle must keep its place; if it were skipped, "gamma" would move
    // from index 2 to 1.
    const std::vector<uint8_t> b = TxtBytes(Language, 42, {"alpha", "", "gamma"});
    s_string_table* t = StringTableLoad("RT", Block(b), uint32_t(b.size()));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, 42);
    EXPECT_EQ(t->numStrings, 3);
    EXPECT_STREQ(t->stringList[0], "alpha");
    EXPECT_STREQ(t->stringList[1], "");
    EXPECT_STREQ(t->stringList[2], "gamma");
}

TEST_F(ChunkWritersTest, SpriteSetsRoundTrip) {
    SprSpec desc;
    desc.flags = 9;
    desc.textures = {"T0", "T1"};
    SprSprite s;
    s.flags = 5;
    s.textureId = 1;
    s.uv = {{{0.1f, 0.2f}, {0.3f, 0.2f}, {0.3f, 0.4f}, {0.1f, 0.4f}}};
    // Sprites and animations are given twice and the second one is checked, because the first
    // would load correctly even with a wrong step from one to the next.
    desc.sprites = {s, s};
    SprPiece p;
    p.id = 1;
    p.vertices[2] = {1.5f, -2.5f, 3.5f, 0x12345678};
    SprAnimation a;
    a.flags = 7;
    // Frames of different length, one piece and three, make the position of the second depend on
    // the real size of the first. The checks below go to its last piece.
    a.frames = {{p}, {p, p, p}};
    desc.animations = {a, a};
    const std::vector<uint8_t> b = SprBytes(desc);
    s_sprite_set* set = SpriteLoad("RT", Block(b), uint32_t(b.size()));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->flags, 9u);
    EXPECT_EQ(set->numTexture, 2);
    EXPECT_STREQ(set->textures[1].name, "T1");
    EXPECT_EQ(set->sprites[1]->flags, 5);
    EXPECT_EQ(set->sprites[1]->textureId, 1);
    EXPECT_FLOAT_EQ(set->sprites[1]->uv[2].v, 0.4f);
    EXPECT_EQ(set->numAnimation, 2);
    EXPECT_EQ(set->animations[1]->flags, 7);
    EXPECT_EQ(set->animations[1]->numFrame, 2);
    EXPECT_EQ(set->animations[1]->frames[1]->numSprites, 3);
    const s_sanim_vertex& v = set->animations[1]->frames[1]->sprites[2].vertices[2];
    EXPECT_FLOAT_EQ(v.y, -2.5f);
    EXPECT_EQ(v.color, 0x12345678u);
}

TEST_F(ChunkWritersTest, FontsRoundTrip) {
    FntSpec desc;
    desc.width = 9;
    desc.height = 0;  // taken from the line height at load
    desc.heightAdvance = 14;
    desc.spacing = -1;
    desc.textures = {"FT"};
    FntGlyph g;
    // Glyph 0 stays blank and Q is mapped to glyph 1, so reading these values back shows that the
    // character index is followed.
    g.u0 = 0.25f, g.v1 = 0.5f;
    g.width = 7;
    g.tindex = 0;
    // Each entry covers a range of characters: the first, the last and the adjustment. Here a to z
    // give -3 and 0 to 9 give 2.
    g.kerning = {{'a', 'z', -3}, {'0', '9', 2}};
    desc.glyphs = {FntGlyph{}, g};
    desc.charIndex['Q'] = 1;
    const std::vector<uint8_t> b = FntBytes(desc);
    s_font* f = FontLoad("RT", Block(b), uint32_t(b.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width, 9);
    EXPECT_EQ(f->height, 14);
    EXPECT_EQ(f->spacing, -1);
    EXPECT_EQ(f->charIndex[uint8_t('Q')], 1);
    const s_char_def& d = f->charDefs[1];
    EXPECT_FLOAT_EQ(d.u0, 0.25f);
    EXPECT_EQ(d.width, 7);
    EXPECT_EQ(d.numKern, 2);
    // kernIndex is where the glyph's entries start in a table for the whole font, so its second
    // range is at kernIndex + 1.
    EXPECT_EQ(f->kerningTable[d.kernIndex + 1].first, '0');
    EXPECT_EQ(f->kerningTable[d.kernIndex].adjust, -3);
    // The adjustment is stored with the right-hand character: Q has the range a to z, and m falls
    // into it. No font is passed, so the result depends on the font loaded above being the one in
    // use.
    EXPECT_FLOAT_EQ(FontGetKerning('m', 'Q'), -3.0f);
}

TEST_F(ChunkWritersTest, ThreeDFontsRoundTrip) {
    F3dSpec desc;
    desc.spacing = 0.5f, desc.spaceWidth = 1.5f, desc.width = 2.5f;
    desc.models = {"M0", "M1", "M2"};
    // Points to the last of the three models, so both the index and the full length of the name
    // list are tested.
    desc.charIndex['x'] = 2;
    const std::vector<uint8_t> b = F3dBytes(desc);
    s_font3d* f = Font3DLoad("RT", Block(b), uint32_t(b.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->spaceWidth, 1.5f);
    EXPECT_FLOAT_EQ(f->width, 2.5f);
    EXPECT_EQ(f->numChars, 3);
    EXPECT_EQ(f->charIndex[uint8_t('x')], 2);
    EXPECT_STREQ(f->models[2].FileName, "M2");
}

TEST_F(ChunkWritersTest, TheBakedFontHasAGlyphForEveryPrintableCharacter) {
    BakedFont baked;
    std::string error;
    ASSERT_TRUE(BakeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11, "BAKED", AsciiGlyphs(), &baked, &error))
        << error;
    // The texture is loaded before the font because the font looks it up by name; the check on
    // textures[0] below shows that the link was made.
    ASSERT_NE(TextureLoad("BAKED", Block(baked.tim), uint32_t(baked.tim.size())), nullptr);
    s_font* f = FontLoad("BAKED", Block(baked.fnt), uint32_t(baked.fnt.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->textures[0].texture, nullptr);
    // Runs from 33 to 126, the printable ASCII characters without the space. An index of 0 would
    // leave the character without a glyph of its own.
    for (int c = '!'; c < 127; ++c) {
        const s_char_def& g = f->charDefs[f->charIndex[c]];
        EXPECT_NE(f->charIndex[c], 0) << char(c);
        EXPECT_GE(g.tindex, 0) << char(c);
        EXPECT_GT(g.width, 0) << char(c);
    }
    // The space has nothing to draw, which a negative texture index marks.
    EXPECT_LT(f->charDefs[f->charIndex[uint8_t(' ')]].tindex, 0);
    // The widths come from the font and aren't one fixed cell, so a W is wider than an i.
    EXPECT_GT(FontStringWidth("W"), FontStringWidth("i"));
}

// The other tests pass their bytes in; here the loaders get a null pointer and find each chunk by
// name in the loaded archive, so WadLoad has to come first.
TEST_F(ChunkWritersTest, TheSampleArchiveLoadsThroughTheChunkLoaders) {
    ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    s_wad* wad = WadLoad("DATA/SAMPLE", 0);
    ASSERT_NE(wad, nullptr);
    s_texture* texture = TextureLoad("TESTTEX", nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->file.maps[0].width, 64u);
    s_sprite_set* set = SpriteLoad("TESTSPR", nullptr);
    ASSERT_NE(set, nullptr);
    // The sprite set must point to the very texture loaded above, not to a second copy.
    EXPECT_EQ(set->textures[0].texture, texture);
    s_Vector2 size{};
    EXPECT_EQ(SpriteGetSize(set, 3, &size), 1);
    EXPECT_FLOAT_EQ(size.x, 32.0f);
    s_string_table* strings = StringTableLoad("ENGLISH", nullptr);
    ASSERT_NE(strings, nullptr);
    EXPECT_STREQ(strings->stringList[0], "Torvane");
    // The objects are freed before the archive they came from. Afterwards the three names must no
    // longer be found, which shows that WadFree took its entries out of the lookup.
    TextureFree(texture);
    SpriteFree(set);
    StringTableFree(strings);
    WadFree(wad);
    EXPECT_EQ(DataFindEntry("TESTSPR", "SPR"), nullptr);
    EXPECT_EQ(DataFindEntry("TESTTEX", "TIM"), nullptr);
    EXPECT_EQ(DataFindEntry("ENGLISH", "TXT"), nullptr);
}

}  // namespace

// Textures: sharing and release, the format names, mip levels and bias, wrap modes at binding, and
// damaged chunks.
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/QorMalloc.h"
#include "engine/Texture.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/GxTextureWriter.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/ChunkWriters.h"

namespace {

using TextureTest = DrawEngineTest;

// A chunk in a block of the engine's heap, as the archive loader hands it over.
void* Block(const std::vector<uint8_t>& bytes) {
    // Each call makes a fresh heap copy, so the vector passed in may be a temporary and two loads
    // of the same bytes never share a block.
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "TextureTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

s_texture* Load(const char* name, const std::vector<uint8_t>& bytes) {
    return TextureLoad(name, Block(bytes), uint32_t(bytes.size()));
}

// Builds a map of a single colour, given as an RGBA word; the default is opaque red. At four bytes
// a texel, an 8 x 8 map holds 256 bytes of image.
TimMapSpec Rgba8Map(uint32_t w, uint32_t h, uint32_t color = 0xFF0000FF) {
    TimMapSpec m;
    m.width = w, m.height = h;
    m.image = TileRgba8(std::vector<uint32_t>(size_t(w) * h, color), w, h);
    return m;
}

std::vector<uint8_t> OneMap(int32_t format = TIM_FORMAT_RGBA8) {
    TimSpec desc;
    desc.maps.push_back(Rgba8Map(8, 8));
    // Only the stored format number changes. The image stays the 256 bytes of the RGBA8 map,
    // whatever format is named.
    desc.maps[0].imageFormat = format;
    return TimBytes(desc);
}

TEST_F(TextureTest, ASecondLoadSharesTheFirstAndTwoFreesReleaseIt) {
    s_texture* a = Load("TEST", OneMap());
    ASSERT_NE(a, nullptr);
    s_texture* b = Load("TEST", OneMap());
    EXPECT_EQ(a, b);
    EXPECT_EQ(TextureLoad("TEST", nullptr), a);
    s_DATA_ENTRY* entry = DataFindEntry("TEST", "TIM");
    ASSERT_NE(entry, nullptr);
    // Both loads with data and the lookup by name took a reference, so the entry must outlive two
    // frees and go with the third.
    EXPECT_EQ(entry->refCount, 3);
    TextureFree(a);
    TextureFree(a);
    EXPECT_NE(DataFindEntry("TEST", "TIM"), nullptr);
    TextureFree(a);
    EXPECT_EQ(DataFindEntry("TEST", "TIM"), nullptr);
}

TEST_F(TextureTest, ANameNotLoadedGivesNullWithoutAMessage) {
    ReportCapture capture;
    // Null data asks only for a texture already registered under the name, so a miss is an
    // ordinary answer and nothing is reported.
    EXPECT_EQ(TextureLoad("NOTHERE", nullptr), nullptr);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(TextureTest, StoredFormatsAreNamedByTheirGraphicsFormat) {
    const struct {
        int32_t stored;
        const char* name;
    } cases[] = {{TIM_FORMAT_CMPR, "GX_TF_CMPR"},
                 {TIM_FORMAT_RGBA8, "GX_TF_RGBA8"},
                 {TIM_FORMAT_AI8, "GX_TF_AI8"},
                 {99, "Unknowm"},
                 {-1, "Unknowm"}};
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs a name of its own: loading under a registered name would give back the
        // earlier texture and its format.
        const std::string name = "FMT" + std::to_string(n++);
        TimSpec desc;
        desc.maps.push_back(Rgba8Map(8, 8));
        desc.maps[0].imageFormat = c.stored;
        s_texture* t = Load(name.c_str(), TimBytes(desc));
        // A format number outside the table does not fail the load; it shows only in the name that
        // comes back.
        ASSERT_NE(t, nullptr) << c.stored;
        EXPECT_STREQ(TextureGetFormatName(t), c.name) << c.stored;
    }
    EXPECT_EQ(TextureRemapEnum(SurfaceFmtTrans, TIM_FORMAT_C8), GX_TF_C8);
    // A stored value without an entry in the translation table comes back as -1.
    EXPECT_EQ(TextureRemapEnum(SurfaceFmtTrans, 5), -1);
}

TEST_F(TextureTest, MipLevelsBindWithAllLevelsAndTheStoredBiasClamped) {
    const struct {
        float stored, kept;
    } cases[] = {{5.0f, 3.99f}, {-6.0f, -4.0f}, {1.5f, 1.5f}};
    int n = 0;
    for (const auto& c : cases) {
        TimSpec desc;
        desc.mipMapBias = c.stored;
        // Each level halves the one before: 8, 4 and 2 texels a side, which makes levels 0 to 2.
        desc.maps = {Rgba8Map(8, 8), Rgba8Map(4, 4), Rgba8Map(2, 2)};
        const std::string name = "MIP" + std::to_string(n++);
        s_texture* t = Load(name.c_str(), TimBytes(desc));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(TextureGetNumMips(t), 3u);
        EXPECT_TRUE(t->flags & TEXTURE_MIPMAPPED);
        // `other` starts at 1 so that the zero expected below proves the call wrote it.
        float bias = 0, other = 1;
        TextureGetLODBias(t, &bias, &other);
        EXPECT_FLOAT_EQ(bias, c.kept);
        EXPECT_EQ(other, 0.0f);
        EXPECT_EQ(TextureBind(t), 1);
        const GXTexObj& obj = t->file.maps[0].textureObj[0];
        EXPECT_EQ(obj.minLod, 0);
        // The highest level is 2, not 3, because levels count from 0; the expected field value is
        // 2 * 32 = 64.
        EXPECT_EQ(obj.maxLod, 2 * 32);
        EXPECT_EQ(obj.minFilter, GX_LIN_MIP_LIN);
    }
    // MIP0 is still registered from the loop, so both lookups reach the same texture. The setter
    // clamps as the load does: 9.0 becomes 3.99.
    TextureSetLODBias(TextureLoad("MIP0", nullptr), 9.0f);
    EXPECT_FLOAT_EQ(TextureLoad("MIP0", nullptr)->mipBias, 3.99f);
}

TEST_F(TextureTest, ANonPowerOfTwoTextureBindsClampedWhateverTheContextAsks) {
    // Neither 640 nor 100 is a power of two, while 256 is, so only the second texture can follow
    // the context's wrap mode.
    s_texture* wide = TextureCreate(640, 100, 32, 0, nullptr, nullptr);
    s_texture* square = TextureCreate(256, 256, 32, 0, nullptr, nullptr);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(square, nullptr);
    const struct {
        uint32_t mode;
        uint8_t square;
    } cases[] = {{DC_TEXTURE_WRAP_TILE, GX_REPEAT}, {DC_TEXTURE_WRAP_MIRROR, GX_MIRROR}, {DC_TEXTURE_WRAP_CLAMP, GX_CLAMP}};
    for (const auto& c : cases) {
        // The mode has to be set before binding, since the wrap modes checked below are those the
        // texture object holds after the bind.
        DrawSetTextureWrapMode(c.mode);
        TextureBind(wide);
        TextureBind(square);
        EXPECT_EQ(wide->file.maps[0].textureObj[0].wrapS, GX_CLAMP) << c.mode;
        EXPECT_EQ(wide->file.maps[0].textureObj[0].wrapT, GX_CLAMP) << c.mode;
        EXPECT_EQ(square->file.maps[0].textureObj[0].wrapS, c.square) << c.mode;
    }
    EXPECT_EQ(TextureBind(nullptr), 0);
    TextureFree(wide);
    TextureFree(square);
}

TEST_F(TextureTest, RunTimeTexturesTakeTheirFormatFromDepthAndFlags) {
    const struct {
        uint32_t depth, flags;
        int32_t format;
    } cases[] = {{32, 0, GX_TF_RGBA8}, {32, TF_Compressed, GX_TF_CMPR}, {16, TF_Has_Alpha, GX_TF_RGB5A3},
                 {16, 0, GX_TF_RGB565}, {8, 0, GX_TF_C8}};
    // Room for 256 entries of two bytes in each of two planes: 256 * 2 * 2 = 1024 bytes, the size
    // checked at the end.
    std::vector<uint8_t> clut(1024, 0xFF);
    for (const auto& c : cases) {
        s_texture* t = TextureCreate(16, 16, c.depth, c.flags, nullptr, clut.data());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->file.maps[0].imageFormat, c.format) << c.depth;
        // The size follows the chosen format, not the depth asked for: 16 x 16 texels take 1024
        // bytes as RGBA8 but 128 as CMPR, though both cases ask for depth 32.
        EXPECT_EQ(t->file.maps[0].imageSize, GXGetTexBufferSize(16, 16, uint32_t(c.format), GX_FALSE, 0));
        TextureFree(t);
    }
    EXPECT_EQ(TextureGetClutSize(TextureCreate(16, 16, 8, 0, nullptr, clut.data())), 1024u);
}

TEST_F(TextureTest, AllocRefusesOtherDepthsWithAMessage) {
    ReportCapture capture;
    EXPECT_EQ(TextureAlloc(16, 16, 16), nullptr);
    EXPECT_NE(capture.Text().find("TEXTURE: Unsupported texture depth: 16!\n"), std::string::npos);
    // Depth 8 ends the process instead of returning null. The death test runs the call in a child
    // process, so the test itself goes on.
    EXPECT_DEATH(TextureAlloc(16, 16, 8), "");
}

TEST_F(TextureTest, ATexelReadsDecodedWhateverTheFormat) {
    // An 8 x 8 map whose texel (5, 6) differs from the rest, in three formats.
    std::vector<GxRgba> rgba(64, GxRgba{0x10, 0x20, 0x30, 0xFF});
    // Texels are listed row by row before tiling, so (5, 6) is at 6 * 8 + 5 = 53.
    rgba[6 * 8 + 5] = {0xC0, 0x80, 0x40, 0x60};
    std::vector<uint8_t> rgba8 = GxTileRgba8(rgba, 8, 8);
    std::vector<uint16_t> words(64, 0x0000);
    // Red and blue are at their full five bits and green is 0, so the decoded texel is 0xFF00FFFF,
    // with alpha filled in as opaque.
    words[6 * 8 + 5] = 0xF81F;  // magenta
    std::vector<uint8_t> rgb565 = GxTile16(words, 8, 8);
    std::vector<uint8_t> indices(64, 0);
    indices[6 * 8 + 5] = 3;
    std::vector<uint8_t> index8 = GxTile8(indices, 8, 8);
    // Entry 3: red 0x11 and green 0x22 in the first plane, blue 0x33 and alpha 0x44 in the second.
    std::vector<uint8_t> clut(2 * TEXTURE_PALETTE_PLANE, 0);
    // At two bytes an entry, entry 3 starts at byte 6 of each plane. The second byte of each pair
    // comes first in the result: 0x11, 0x22 from one plane, then 0x33, 0x44 from the other, giving
    // 0x11223344.
    clut[6] = 0x22, clut[7] = 0x11, clut[TEXTURE_PALETTE_PLANE + 6] = 0x44, clut[TEXTURE_PALETTE_PLANE + 7] = 0x33;
    const struct {
        const char* format;
        uint32_t depth;
        uint8_t* image;
        uint32_t texel, other;
    } cases[] = {
        {"RGBA8", 32, rgba8.data(), 0xC0804060, 0x102030FF},
        {"RGB565", 16, rgb565.data(), 0xFF00FFFF, 0x000000FF},
        {"8-bit palette index", 8, index8.data(), 0x11223344, 0x00000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        s_texture* t = TextureCreate(8, 8, c.depth, 0, c.image, clut.data());
        ASSERT_NE(t, nullptr);
        uint32_t got = 0;
        // The half texel aims at the middle of the texel: 5.5 / 8 = 0.6875 lies between the edges
        // 0.625 and 0.75, so rounding cannot reach a neighbour.
        ASSERT_EQ(TextureGetTexel(t, 5.5f / 8, 6.5f / 8, &got), 1);
        EXPECT_EQ(got, c.texel);
        ASSERT_EQ(TextureGetTexel(t, -1.0f, 2.0f, &got), 1);  // outside: the edge's texel (0, 7)
        EXPECT_EQ(got, c.other);
        TextureFree(t);
    }
    // A value no case produces, to show that a failed call leaves the caller's variable alone.
    uint32_t untouched = 7;
    EXPECT_EQ(TextureGetTexel(nullptr, 0.0f, 0.0f, &untouched), 0);
    EXPECT_EQ(untouched, 7u);
}

TEST_F(TextureTest, ALoadedTextureIsItsOwnChild) {
    s_texture* t = Load("KID", OneMap());
    // The chunk lists no children, so even index 3 answers with the texture itself.
    EXPECT_EQ(TextureGetChild(t, 3), t);
    EXPECT_EQ(TextureGetChild(nullptr, 0), nullptr);
}

TEST_F(TextureTest, DamagedChunksFailWithAMessageAndRegisterNothing) {
    const std::vector<uint8_t> good = OneMap();
    // Works on a copy of the good chunk and overwrites one big-endian word, so that a case fails
    // for the damage it names and not for anything left by another.
    auto patched = [&](uint32_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        BeWrite32(&b[at], value);
        return b;
    };
    // The header stores where the map records begin; the fields of the first map are patched
    // relative to this offset.
    const uint32_t map = BeRead32(&good[TIM_MAPS]);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"no maps", patched(TIM_NUM_MAPS, 0)},
        {"too many maps", patched(TIM_NUM_MAPS, 1000)},
        {"maps past the end", patched(TIM_MAPS, uint32_t(good.size()) - 8)},
        {"image past the end", patched(map + TIM_MAP_IMAGE, uint32_t(good.size()) - 4)},
        {"image smaller than its size", patched(map + TIM_MAP_IMAGE_SIZE, 16)},
        {"huge width", patched(map + TIM_MAP_WIDTH, 0x10000)},
        {"palette past the end", [&] {
             std::vector<uint8_t> b = patched(map + TIM_MAP_PALETTE_SIZE, 256);
             BeWrite32(&b[map + TIM_MAP_PALETTE_FORMAT], uint32_t(TIM_FORMAT_AI8));
             // Offset 32 is itself inside the chunk, so the length has to be checked too: 256
             // entries in two planes need 1024 bytes and would run to byte 1056.
             BeWrite32(&b[map + TIM_MAP_PALETTE], 32);
             return b;
         }()},
        {"children past the end", [&] {
             std::vector<uint8_t> b = patched(TIM_NUM_CHILDREN, 3);
             // The list starts 20 bytes before the end, so its start alone looks valid and only
             // the extent of three children gives it away.
             BeWrite32(&b[TIM_CHILDREN], uint32_t(good.size()) - 20);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps an earlier case's message from satisfying this one.
        ReportCapture capture;
        EXPECT_EQ(Load("BAD", c.bytes), nullptr) << c.what;
        EXPECT_NE(capture.Text().find("TextureLoad: Damaged texture BAD"), std::string::npos) << c.what;
        // The cases also depend on this: they share one name, and an entry left behind would be
        // handed to the next load in place of its damaged chunk.
        EXPECT_EQ(DataFindEntry("BAD", "TIM"), nullptr) << c.what;
    }
    TimSpec mips;
    mips.maps = {Rgba8Map(8, 8), Rgba8Map(4, 4)};
    // The levels need 256 + 64 = 320 bytes and only 272 are there, so the first level alone would
    // pass.
    mips.maps[1].image.resize(16);  // the chain is shorter than its levels
    EXPECT_EQ(Load("BADMIP", TimBytes(mips)), nullptr);
}

TEST_F(TextureTest, APalettedTextureBuildsBothPlanes) {
    TimSpec desc;
    TimMapSpec m;
    m.width = m.height = 8;
    m.depth = 8;
    m.imageFormat = TIM_FORMAT_C8;
    m.image.assign(64, 1);
    m.paletteSize = 256;
    m.paletteFormat = TIM_FORMAT_AI8;
    // 256 entries of two bytes, once for each of the two planes.
    m.palette.assign(1024, 0x7F);
    desc.maps.push_back(m);
    s_texture* t = Load("PAL", TimBytes(desc));
    ASSERT_NE(t, nullptr);
    const s_texture_map& map = t->file.maps[0];
    EXPECT_EQ(TextureGetClutSize(t), 1024u);
    const void* const lut = map.tlutObj[1].lut;  // a member of a packed record: read, not bound
    // The second plane follows the first after 256 * 2 = 512 bytes. A palette entry holds only 16
    // bits, so a full RGBA colour takes two palettes, and each texture object below selects one of
    // them.
    EXPECT_EQ(lut, map.palette + 512);
    EXPECT_EQ(map.textureObj[0].tlut, 0u);
    EXPECT_EQ(map.textureObj[1].tlut, 1u);
    EXPECT_EQ(TextureBind(t), 1);
}

}  // namespace

namespace {

// The first texel of a tiled RGBA8 image as an RGBA word.
uint32_t FirstTexel(const s_texture* t) {
    const uint8_t* p = t->file.maps[0].image;
    // A tile of RGBA8 is 64 bytes: alpha and red pairs fill the first 32, green and blue pairs the
    // rest. The first texel is therefore split over bytes 0, 1, 32 and 33.
    return uint32_t(p[1]) << 24 | uint32_t(p[32]) << 16 | uint32_t(p[33]) << 8 | p[0];
}

void FillScreen(uint32_t color) {
    DrawSetProjection(DC_PROJ_ORTHO);
    // Overwriting without a texture puts exactly `color` in the frame, so the pixels read back can
    // be compared by value.
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(color);
    s_Irect16 r = {0, 0, 640, 448};
    DrawFilledIrect(&r);
}

TEST_F(TextureTest, RenderToTextureCopiesTheDrawingAndRestoresTheFrame) {
    s_texture* dst = TextureAlloc(64, 64, 32);
    ASSERT_NE(dst, nullptr);
    FillScreen(0x0000FFFF);  // the frame before: blue
    TextureRenderStart(dst, 0, 0);
    EXPECT_FLOAT_EQ(RenderWidthDst, 64.0f);
    EXPECT_EQ(Peek(10, 10) & 0xFFFFFF, 0xFFFFFFu);  // a narrow rectangle is cleared to white
    FillScreen(0xFF0000FF);                          // the content: red
    TextureRenderEnd(1.0f, 64, 64);
    EXPECT_EQ(FirstTexel(dst) & 0xFFFFFF00u, 0xFF000000u);
    // FillScreen takes RGBA words, but pixels read back have alpha in the top byte, which the mask
    // drops: blue is 0x0000FFFF going in and 0x0000FF here.
    EXPECT_EQ(Peek(10, 10) & 0xFFFFFF, 0x0000FFu);  // the saved frame is back
    EXPECT_EQ(DrawContext.projectionMode, uint32_t(DC_PROJ_ORTHO));
    EXPECT_FALSE(DrawContext.flags & DF_ZBuffer_Write_Mode_Locked);
}

TEST_F(TextureTest, RenderEndWithANegativeScaleCopiesAtFullSizeAndRestoresNothing) {
    s_texture* dst = TextureAlloc(64, 64, 32);
    FillScreen(0x0000FFFF);
    TextureRenderStart(dst, 64, 64);
    // This covers the whole 640 x 448 frame, not just the 64 x 64 rectangle, so that (10, 10)
    // inside it and (100, 100) outside it can tell the two outcomes apart.
    FillScreen(0x00FF00FF);
    TextureRenderEnd(-1.0f, 64, 64);
    EXPECT_EQ(FirstTexel(dst) & 0xFFFFFF00u, 0x00FF0000u);
    EXPECT_EQ(Peek(10, 10) & 0xFFFFFF, 0u);         // the copied rectangle is cleared, not restored
    EXPECT_EQ(Peek(100, 100) & 0xFFFFFF, 0x00FF00u);  // the rest of the frame stays as drawn
}

}  // namespace

// The created-player bakes and slots: region blending by flag, mip levels and tiles, whole bakes into a
// slot, the slot layout and packing, the weld and weight merge, bone scales from the sliders, and the
// fatal checks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Data.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "engine/ModelFile.h"
#include "engine/QorMalloc.h"
#include "engine/Texture.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CookedCapModels.h"
#include "game/CAP/Pof.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tools/lib/ChunkWriters.h"

namespace {

// Width and height of level 0 and also the row stride of the whole work image: the smaller levels
// are stored in rows of this width too.
constexpr int kSide = FINAL_CAP_TEXTURE_SIZE;

// A 512 x 512 palettised source texture registered as `name`: every texel uses index `index`; palette
// entries are R, G, B, A bytes.
s_texture* SourceTexture(const char* name, std::vector<std::array<uint8_t, 4>> palette, uint8_t index = 0,
                         uint32_t side = kSide) {
    // A caller passes just the entries it needs. The list is padded to 256 because the blend
    // checks for a palette of that size, and with the default `index` of 0 the first entry colours
    // the whole texture.
    palette.resize(256, {0, 0, 0, 0});
    TimSpec desc;
    TimMapSpec m;
    m.width = m.height = side;
    m.depth = 8;
    m.imageFormat = TIM_FORMAT_C8;
    m.image.assign(size_t(side) * side, index);
    m.paletteSize = 256;
    m.paletteFormat = TIM_FORMAT_AI8;
    for (const auto& e : palette) m.palette.insert(m.palette.end(), e.begin(), e.end());
    desc.maps.push_back(m);
    const std::vector<uint8_t> bytes = TimBytes(desc);
    // The texture is loaded from a heap copy of the file bytes, since `bytes` is gone when the
    // helper returns. Tests that clean up call TextureFree on the returned texture.
    void* block = QorMalloc(uint32_t(bytes.size()), "Test", "CapBakeTest", __LINE__);
    std::memcpy(block, bytes.data(), bytes.size());
    return TextureLoad(name, block, uint32_t(bytes.size()));
}

// Source and destination share one rectangle, so the texel painted at (x, y) is the source texel
// at (x, y). The remaining fields start at zero, and a test sets the specular texture and the two
// colours itself where it needs them.
CapTextureRegion Region(s_texture* src, uint32_t flags, CapRect rect = {0, 0, 4, 4}) {
    CapTextureRegion r{};
    r.srcTexture = src;
    r.srcX = r.dstX = rect.x;
    r.srcY = r.dstY = rect.y;
    r.width = rect.width;
    r.height = rect.height;
    r.flags = flags;
    return r;
}

// A level-0 work image of the slot's size, every texel `fill`.
std::vector<uint8_t> WorkImage(std::array<uint8_t, 4> fill = {0, 0, 0, 0}) {
    // 1023 rows hold the ten levels one under the other: 512 + 256 + 128 + ... + 1. A buffer for
    // level 0 alone would be too short for GenerateMipLevels, which writes the smaller levels
    // below it.
    std::vector<uint8_t> image(size_t(kSide) * 1023 * 4);
    for (size_t i = 0; i < image.size(); i += 4) std::memcpy(&image[i], fill.data(), 4);
    return image;
}

// Reads R, G, B, A in memory order. The coordinates are those of level 0, which starts at the
// front of the image.
std::array<uint8_t, 4> Texel(const std::vector<uint8_t>& image, int x, int y) {
    const uint8_t* p = &image[(size_t(y) * kSide + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

using CapBakeTest = DrawEngineTest;

// One blend and the texel it should leave. `before` fills the whole work image, so it is also the
// value expected outside the region. The colours matter to the two colour flags, and entries left
// as {} are zero.
struct BlendCase {
    const char* what;
    std::array<uint8_t, 4> palette;
    std::array<uint8_t, 4> specular;  // palette entry of the specular texture; alpha is the value
    bool withSpec;
    uint32_t flags;
    std::array<uint8_t, 3> color1, color2;
    std::array<uint8_t, 4> before, after;
};

TEST_F(CapBakeTest, RegionsBlendByTheirFlags) {
    // In the half alpha case 200 * 128 / 255 is 100.4 and gives 100, while the old blue keeps 200
    // * 127 / 255 = 99.6 and gives 99, so results are cut off, not rounded. The specular 100 is
    // weighted the same way and gives 50. In the last colour case 255 becomes 254, which is what
    // 255 * 255 >> 8 yields; dividing by 255 would leave 255. The single channel cases lose a
    // little too: 200, 100, 50 come out as 197, 98, 48.
    const BlendCase cases[] = {
        {"alpha 0 leaves the texel", {10, 20, 30, 0}, {}, false, CapTextureRegion::CTR_AlphaBlend, {}, {},
         {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"alpha 255 replaces, A the specular", {10, 20, 30, 255}, {0, 0, 0, 77}, true, CapTextureRegion::CTR_AlphaBlend,
         {}, {}, {1, 2, 3, 4}, {10, 20, 30, 77}},
        {"half alpha mixes", {200, 100, 0, 128}, {0, 0, 0, 100}, true, CapTextureRegion::CTR_AlphaBlend, {}, {},
         {0, 0, 200, 0}, {100, 50, 99, 50}},
        {"no flag copies with the specular", {9, 8, 7, 0}, {0, 0, 0, 5}, true, 0, {}, {}, {1, 1, 1, 1}, {9, 8, 7, 5}},
        {"single channel red shade takes colour 1", {255, 0, 0, 255}, {}, false,
         CapTextureRegion::CTR_SingleChannelColor, {200, 100, 50}, {0, 0, 0}, {}, {197, 98, 48, 0}},
        {"single channel green takes colour 2", {255, 255, 0, 255}, {}, false, CapTextureRegion::CTR_SingleChannelColor,
         {0, 0, 0}, {200, 100, 50}, {}, {197, 98, 48, 0}},
        {"single channel blue is white", {255, 0, 255, 255}, {}, false, CapTextureRegion::CTR_SingleChannelColor,
         {10, 10, 10}, {10, 10, 10}, {}, {254, 254, 254, 0}},
        {"single channel without shade is black", {0, 128, 128, 255}, {}, false,
         CapTextureRegion::CTR_SingleChannelColor, {200, 200, 200}, {200, 200, 200}, {}, {0, 0, 0, 0}},
        {"all channels under white darken by one", {255, 255, 255, 255}, {}, false,
         CapTextureRegion::CTR_AllChannelsColor, {}, {255, 255, 255}, {}, {254, 254, 254, 0}},
        {"an unknown flag paints nothing", {255, 255, 255, 255}, {}, false, 0x8, {}, {}, {3, 3, 3, 3}, {3, 3, 3, 3}},
    };
    s_texture* specular = nullptr;
    for (const BlendCase& c : cases) {
        s_texture* src = SourceTexture("SRC", {c.palette});
        if (c.withSpec) specular = SourceTexture("SPEC", {c.specular});
        CapTextureRegion r = Region(src, c.flags);
        // A null specular texture is a valid input. The cases without one expect the A they
        // started with, except where alpha blending or an unknown flag leaves the whole texel
        // alone anyway.
        r.srcSpecTexture = c.withSpec ? specular : nullptr;
        std::memcpy(r.color1, c.color1.data(), 3);
        std::memcpy(r.color2, c.color2.data(), 3);
        std::vector<uint8_t> image = WorkImage(c.before);
        CapModel builder{};
        builder.BlendTextureRegion(&r, image.data());
        EXPECT_EQ(Texel(image, 2, 2), c.after) << c.what;
        // The rectangle covers 0 to 3 on both axes, so (2, 2) lies inside and (4, 4) is the first
        // texel beyond its far corner. It must still hold the fill.
        EXPECT_EQ(Texel(image, 4, 4), c.before) << c.what << ": outside the rectangle";
        // Every round registers its textures under the same names, so they are freed before the
        // next case loads its own.
        TextureFree(src);
        if (c.withSpec) TextureFree(specular);
    }
}

// The blend takes the specular value from the specular palette's alpha. It must do so without
// writing to that palette, because other regions may share the texture.
TEST_F(CapBakeTest, TheSpecularTextureKeepsItsPalette) {
    s_texture* src = SourceTexture("SRC", {{1, 2, 3, 255}});
    s_texture* specular = SourceTexture("SPEC", {{11, 22, 33, 44}});
    CapTextureRegion r = Region(src, CapTextureRegion::CTR_AlphaBlend);
    r.srcSpecTexture = specular;
    std::vector<uint8_t> image = WorkImage();
    CapModel builder{};
    builder.BlendTextureRegion(&r, image.data());
    // The source alpha is 255, so the colour is copied whole, and the 44 in A can have come from
    // nowhere but the specular entry.
    EXPECT_EQ(Texel(image, 0, 0), (std::array<uint8_t, 4>{1, 2, 3, 44}));
    // Looks at the palette inside the loaded texture, not at the vector the test built it from, so
    // a change made in place would show.
    const uint8_t* p = specular->file.maps[0].palette;
    EXPECT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), (std::array<uint8_t, 4>{11, 22, 33, 44}));
}

TEST_F(CapBakeTest, MipLevelsAverageAndTilesHoldPairs) {
    // Everything but the four texels set below is zero, so the first texel of level 1 depends on
    // those four alone.
    std::vector<uint8_t> image = WorkImage();
    // Level 0: a 2 x 2 block at the origin with distinct texels.
    const std::array<uint8_t, 4> t[4] = {{0, 4, 8, 255}, {4, 8, 12, 255}, {8, 12, 16, 255}, {13, 16, 20, 254}};
    std::memcpy(&image[0], t[0].data(), 4);
    std::memcpy(&image[4], t[1].data(), 4);
    std::memcpy(&image[kSide * 4], t[2].data(), 4);
    std::memcpy(&image[kSide * 4 + 4], t[3].data(), 4);
    // Ten levels run from 512 down to 1, halving nine times. The conversion to tiles below reads
    // these levels, so they have to be made first.
    GenerateMipLevels(image.data(), kSide, kSide, 10);
    // Level 1 begins straight after the 512 full rows of level 0.
    const uint8_t* level1 = &image[size_t(kSide) * kSide * 4];
    // The sum is 25, and 25 >> 2 gives 6. The alpha sum below is 1019, which gives 254 where
    // rounding to nearest would give 255, so the two checks together pin the average to
    // truncation.
    EXPECT_EQ(level1[0], (0 + 4 + 8 + 13) >> 2);
    EXPECT_EQ(level1[3], (255 + 255 + 255 + 254) >> 2);

    // The filler value makes bytes that the conversion leaves alone stand out from zeros it has
    // written.
    std::vector<uint8_t> tiled(ComputeRequiredBufferSize1X(), 0xEE);
    ConvertToTilesRGBA8(tiled.data(), image.data(), kSide, kSide, 3, 10);
    // The first tile of level 0: (A, R) pairs then (G, B) pairs, texel (1, 1) at pair 5.
    EXPECT_EQ(tiled[0], 255);
    // Texel (0, 0) has A 255 and R 0, so this pair shows that A is stored before R.
    EXPECT_EQ(tiled[1], 0);
    // Within a 4 x 4 tile texel (1, 1) has index 1 * 4 + 1 = 5, which puts its A and R at bytes 10
    // and 11.
    EXPECT_EQ(tiled[5 * 2], 254);
    EXPECT_EQ(tiled[5 * 2 + 1], 13);
    // The second half of the 64-byte tile starts at byte 32 and holds G and B in the same texel
    // order, so this texel's pair is at bytes 42 and 43.
    EXPECT_EQ(tiled[32 + 5 * 2], 16);
    EXPECT_EQ(tiled[32 + 5 * 2 + 1], 20);
    // The 1 x 1 level is the last 64-byte tile; its first pair is A and R of the single texel.
    size_t offset = 0;
    // Adds up the levels from 512 to 2. A level takes whole 4 x 4 tiles of 64 bytes, rounded up:
    // level 0 needs 128 * 128 * 64 = 1048576 bytes, and the 2 x 2 level still needs a full 64. The
    // sum is 1398144.
    for (int w = kSide; w > 1; w /= 2) offset += size_t((w + 3) / 4) * ((w + 3) / 4) * 64;
    // Row 1022 is the last of the 1023 rows, because the nine larger levels take 512 + 256 + ... +
    // 2 = 1022 rows.
    const uint8_t* last = image.data() + size_t(kSide) * 4 * 1022;
    EXPECT_EQ(tiled[offset], last[3]);
    EXPECT_EQ(tiled[offset + 1], last[0]);
    // The 1 x 1 level fills just the first pair of its tile, so the filler survives from the next
    // byte on.
    EXPECT_EQ(tiled[offset + 2], 0xEE) << "texels outside a small level are not written";
    // The tiles end here, 192 bytes before the end of the buffer that ComputeRequiredBufferSize1X
    // asks for.
    EXPECT_EQ(offset + 64, 1398208u);
}

TEST_F(CapBakeTest, SlotLayoutAndSizes) {
    EXPECT_EQ(ComputeRequiredBufferSize1X(), 1398400u);
    // One call leaves the shared buffer null, as the end of this test checks, so the second call
    // runs with nothing allocated and has to cope with that.
    DeallocateCapOutputBuffers();
    DeallocateCapOutputBuffers();
    for (long s = 0; s < kCapOutputSlots; ++s) AllocateCapOutputBuffers(s);
    uint8_t* base = CookedCapModel::m_FullOutputBuffer;
    ASSERT_NE(base, nullptr);
    // The textures of all four slots come first in the shared buffer, so slot 2 starts at 2 *
    // 1398400.
    EXPECT_EQ(CookedCapModels[2].m_TextureBufferStart - base, 2796800);
    // The model areas follow the four textures: 4 * 1398400 = 5593600, plus two areas of 1048576
    // bytes for slots 0 and 1.
    EXPECT_EQ(CookedCapModels[2].m_ModelOutputBuffer - base, 7690752);
    // The end of the last model area, 5593600 + 4 * 1048576, is the full extent of the layout
    // before packing.
    EXPECT_EQ(CookedCapModels[3].m_ModelOutputBuffer + CAP_MODEL_AREA_SIZE - base, 9787904);
    EXPECT_EQ(CookedCapModels[0].m_combinedTextureHeight, 1023u);
    EXPECT_EQ(CookedCapModels[0].m_texture->numMipMaps, 10u);
    // Before a bake this counter covers the textures alone, not the model areas that are already
    // laid out behind them.
    EXPECT_EQ(CookedCapModel::m_FullOutputBufferSize, 4u * 1398400u);
    for (int s = 0; s < kCapOutputSlots; ++s) EXPECT_TRUE(CapOutputSlotAllocated(s));

    // Only slot 0 baked: the buffer keeps the textures and that one image.
    CookedCapModels[0].m_totalSize = 300000;
    // Stands in for a bake, which sets the slot's m_totalSize and adds the same number of bytes to
    // the shared counter.
    CookedCapModel::m_FullOutputBufferSize += 300000;
    ResizeCapBuffers();
    EXPECT_EQ(CookedCapModel::m_FullOutputBufferSize, 4u * 1398400u + 300000u);
    // Shrinking must not move the buffer, since the slots hold pointers into it.
    EXPECT_EQ(CookedCapModel::m_FullOutputBuffer, base);

    // A second visit forgets the first visit's sizes.
    DeallocateCapOutputBuffers();
    for (long s = 0; s < kCapOutputSlots; ++s) AllocateCapOutputBuffers(s);
    // Had the 300000 of the first visit survived, the ResizeCapBuffers call below would keep room
    // for an image that no longer exists.
    EXPECT_EQ(CookedCapModels[0].m_totalSize, 0u);
    ResizeCapBuffers();
    EXPECT_EQ(CookedCapModel::m_FullOutputBufferSize, 4u * 1398400u);
    DeallocateCapOutputBuffers();
    EXPECT_EQ(CookedCapModel::m_FullOutputBuffer, nullptr);
}

TEST_F(CapBakeTest, ReBakesCountedTwiceStillPackToTheImages) {
    DeallocateCapOutputBuffers();
    DeallocateCapOutputBuffers();
    for (long s = 0; s < kCapOutputSlots; ++s) AllocateCapOutputBuffers(s);
    uint8_t* image1 = CookedCapModels[1].m_ModelOutputBuffer;
    // A hand-made image of 64 equal bytes, so that its last byte shows later whether the whole
    // image was moved.
    std::memset(image1, 0x5A, 64);
    CookedCapModels[1].m_totalSize = 64;
    // Baked three times in one visit.
    CookedCapModel::m_FullOutputBufferSize += 3 * 64;
    ResizeCapBuffers();
    // The size is worked out afresh from the slots' m_totalSize, giving 5593600 + 64 and
    // discarding the 128 bytes counted in excess.
    EXPECT_EQ(CookedCapModel::m_FullOutputBufferSize, 4u * 1398400u + 64u);
    // Slot 0 has no image, so slot 1's image moves down one model area to sit directly behind the
    // textures, and the slot's pointer must follow it.
    EXPECT_EQ(CookedCapModels[1].m_ModelOutputBuffer, CookedCapModel::m_FullOutputBuffer + 4u * 1398400u);
    EXPECT_EQ(CookedCapModels[1].m_ModelOutputBuffer[63], 0x5A);
    DeallocateCapOutputBuffers();
}

TEST_F(CapBakeTest, WithoutTheTorsoNothingIsBaked) {
    DeallocateCapOutputBuffers();
    DeallocateCapOutputBuffers();
    AllocateCapOutputBuffers(0);
    // A known pattern in the texture shows whether BakeTextures wrote there in spite of having no
    // torso.
    std::memset(CookedCapModels[0].m_TextureBufferStart, 0x11, 64);
    CapModel builder{};
    builder.m_cookedCapModelIndex = 0;
    builder.BakeTextures();
    builder.BakeMeshes();
    EXPECT_EQ(CookedCapModels[0].m_TextureBufferStart[0], 0x11);
    EXPECT_EQ(CookedCapModels[0].m_totalSize, 0u);
    // A slot with nothing baked gives no model, so callers must be ready for a null result.
    EXPECT_EQ(CreateCapHModel(0), nullptr);
    DeallocateCapOutputBuffers();
}

// ---- Weld and weights ----

// A raw-vertex model (the builder reads only its vertex and index lists).
struct RawModel {
    struct Vert {
        float x, y, z;
        std::vector<std::pair<int8_t, float>> weights;
        int16_t u = 0, v = 0;
    };
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> indexBytes;
    s_model model{};

    // Writes the numbers big-endian, as they stand in a model file, because the builder reads
    // these lists in that form.
    RawModel(const std::vector<Vert>& verts, const std::vector<uint16_t>& indices) {
        // Zero filling matters beyond tidiness: a vertex with fewer weights than the record has
        // room for ends in zeros, and a zero weight ends its list.
        bytes.assign(verts.size() * phm::RAW_VERTEX_SIZE, 0);
        for (size_t i = 0; i < verts.size(); ++i) {
            uint8_t* r = &bytes[i * phm::RAW_VERTEX_SIZE];
            BeWriteF32(r + phm::RV_POS, verts[i].x);
            BeWriteF32(r + phm::RV_POS + 4, verts[i].y);
            BeWriteF32(r + phm::RV_POS + 8, verts[i].z);
            for (size_t k = 0; k < verts[i].weights.size(); ++k) {
                // Weights are four-byte floats in one run and bone ids single bytes in another,
                // matched by `k`. Nothing checks the number of weights against the room in the
                // record.
                BeWriteF32(r + phm::RV_WEIGHTS + k * 4, verts[i].weights[k].second);
                r[phm::RV_BONE_IDS + k] = uint8_t(verts[i].weights[k].first);
            }
            BeWrite16(r + phm::RV_UV, uint16_t(verts[i].u));
            BeWrite16(r + phm::RV_UV + 2, uint16_t(verts[i].v));
        }
        for (uint16_t i : indices) {
            indexBytes.push_back(uint8_t(i >> 8));
            indexBytes.push_back(uint8_t(i));
        }
        // The model borrows the two vectors' storage. It is valid while this object lives and the
        // vectors are not resized, and a copy of the object would still point into the original.
        model.vertexList = bytes.data();
        model.numVertex = int32_t(verts.size());
        model.indexList = indexBytes.data();
        model.numIndices = int32_t(indices.size());
    }
};

// The output that grows from model to model: the arrays and both counts carry over between Add
// calls, so a new model is appended behind the earlier ones. The arrays have room for 64 entries
// and Add does not check that.
struct Merged {
    std::vector<_POF_VERTEX2> verts = std::vector<_POF_VERTEX2>(64);
    std::vector<unsigned short> indices = std::vector<unsigned short>(64);
    long numVerts = 0, numIndices = 0;
    signed char remap[CAP_NUM_BONES];
    Merged() {
        // -1 means no ancestor on the skeleton. Skeleton bones such as 1 and 2 have it here as
        // well, yet the cases below expect them to keep their ids, so the entries count for shape
        // bones alone.
        std::memset(remap, -1, sizeof remap);
        remap[CAP_BONE_BICEP_L] = 8;
        remap[CAP_BONE_TRICEP_L] = 8;
        remap[CAP_BONE_DELT_L] = 7;
    }
    void Add(RawModel& m) {
        CapModel builder{};
        // The counts are updated by the call. The builder is new every time, so what links one
        // model to the next is held here and not in the builder.
        builder.WeldVertsAndMergeWeights(&m.model, remap, verts.data(), indices.data(), numVerts, numIndices);
    }
};

std::vector<std::pair<int32_t, float>> Weights(const _POF_VERTEX2& v) {
    std::vector<std::pair<int32_t, float>> out;
    for (uint32_t i = 0; i < v.NumWeights; ++i) out.push_back({v.Weights[i].BoneId, v.Weights[i].Weight});
    return out;
}

TEST(CapWeldTest, CornersWeldWithinAModelOnly) {
    RawModel a({{0, 0, 0, {{1, 1.0f}}}, {1, 0, 0, {{1, 1.0f}}}, {0, 1, 0, {{1, 1.0f}}}, {0.0005f, 0, 0, {{1, 1.0f}}},
                {1, 1, 0, {{1, 1.0f}}}},
               {0, 1, 2, 3, 1, 4});
    Merged m;
    m.Add(a);
    // Input vertex 3 lies 0.0005 from vertex 0 and welds to it, and index 1 occurs twice, which
    // leaves vertices 0, 1, 2 and 4.
    EXPECT_EQ(m.numVerts, 4) << "the corner within 0.001 is one vertex";
    EXPECT_EQ(m.indices[3], 0);
    RawModel b({{0, 0, 0, {{1, 1.0f}}}, {1, 0, 0, {{1, 1.0f}}}, {0, 1, 0, {{1, 1.0f}}}}, {0, 1, 2});
    m.Add(b);
    // Four vertices were there and three are added, although all three match positions already in
    // the list: the weld looks at the current model's vertices and no further back.
    EXPECT_EQ(m.numVerts, 7) << "the same corners in another model stay apart";
    // A different texture coordinate keeps a corner apart too.
    RawModel c({{0, 0, 0, {{1, 1.0f}}, 0, 0}, {0, 0, 0, {{1, 1.0f}}, 5, 0}, {0, 1, 0, {{1, 1.0f}}}}, {0, 1, 2});
    Merged m2;
    m2.Add(c);
    // The first two corners share position and weights and differ in u, 0 against 5, so merging
    // them would lose a texture seam.
    EXPECT_EQ(m2.numVerts, 3);
}

struct WeightCase {
    const char* what;
    std::vector<std::pair<int8_t, float>> in;
    std::vector<std::pair<int32_t, float>> out;
};

TEST(CapWeldTest, WeightsMergeTrimAndNormalise) {
    // In the first case 0.1 is dropped and the rest sum to 0.9. In sixteenths that is 5.33, 4.44,
    // 3.56 and 2.67, rounded to 5, 4, 4 and 3, which add up to 16. Three equal thirds round to 5
    // each, 15 in all, so the first entry takes the missing one.
    const WeightCase cases[] = {
        {"five influences lose the smallest, the rest in sixteenths",
         {{1, 0.3f}, {2, 0.25f}, {3, 0.2f}, {4, 0.15f}, {5, 0.1f}},
         {{1, 5 / 16.0f}, {2, 4 / 16.0f}, {3, 4 / 16.0f}, {4, 3 / 16.0f}}},
        {"three equal after a shape-bone remap: the first gains the missing share",
         {{1, 1 / 3.0f}, {2, 1 / 3.0f}, {CAP_BONE_DELT_L, 1 / 3.0f}},
         {{1, 6 / 16.0f}, {2, 5 / 16.0f}, {7, 5 / 16.0f}}},
        {"a shape bone joins its ancestor's entry", {{8, 0.5f}, {CAP_BONE_BICEP_L, 0.25f}, {3, 0.25f}},
         {{8, 12 / 16.0f}, {3, 4 / 16.0f}}},
        {"half and half on skeleton bones is left alone", {{1, 0.5f}, {2, 0.5f}}, {{1, 0.5f}, {2, 0.5f}}},
        {"a lone remapped weight becomes whole", {{CAP_BONE_TRICEP_L, 0.7f}}, {{8, 1.0f}}},
        {"influences stop at the first zero", {{1, 1.0f}, {2, 0.0f}, {3, 0.5f}}, {{1, 1.0f}}},
        {"weights only on shape bones without an ancestor ride the root",
         {{CAP_BONE_CALF_L, 0.6f}, {CAP_BONE_CALF_R, 0.4f}},
         {{0, 1.0f}}},
    };
    for (const WeightCase& c : cases) {
        // The tested vertex comes first in the index list and so becomes merged vertex 0. The
        // other two complete a triangle and lie too far away to weld with it.
        RawModel raw({{0, 0, 0, c.in}, {1, 0, 0, {{1, 1.0f}}}, {0, 1, 0, {{1, 1.0f}}}}, {0, 1, 2});
        Merged m;
        m.Add(raw);
        // Comparing floats exactly works because sixteenths have an exact binary form.
        EXPECT_EQ(Weights(m.verts[0]), c.out) << c.what;
    }
}

// ---- Bone scales ----

TEST(CapBoneScaleTest, SlidersGiveTheTableOfScales) {
    // ScaleSkinnedModel reads the global record and fills the global scale table, so the test
    // keeps a copy of the record and puts it back at the end.
    CAPModelInfo saved = g_GlobalCapModelInfo;
    g_GlobalCapModelInfo.SetDefaults();
    CapModel builder{};
    builder.ScaleSkinnedModel();
    for (int b = 0; b < CAP_NUM_BONES; ++b) {
        // Absolute values are compared because some bones carry a negative scale, as the -1.3 for
        // bones 1 and 2 below shows. At the default sliders the size must be 1 on every axis.
        EXPECT_NEAR(std::fabs(CustomBoneScales[b].x), 1.0f, 1e-6f) << b;
        EXPECT_NEAR(std::fabs(CustomBoneScales[b].y), 1.0f, 1e-6f) << b;
        EXPECT_NEAR(std::fabs(CustomBoneScales[b].z), 1.0f, 1e-6f) << b;
    }
    g_GlobalCapModelInfo.waist_width = 1.0f;
    g_GlobalCapModelInfo.head_overall = 1.0f;
    g_GlobalCapModelInfo.head_height = 1.0f;
    builder.ScaleSkinnedModel();
    EXPECT_FLOAT_EQ(CustomBoneScales[1].x, -1.3f) << "HIPS: a local scale";
    EXPECT_FLOAT_EQ(CustomBoneScales[2].x, -1.3f) << "SPINE";
    EXPECT_FLOAT_EQ(CustomBoneScales[6].x, 1.4375f) << "HEAD";
    // Back to the defaults first, so that the overall scale is tested without the waist and head
    // settings from above.
    g_GlobalCapModelInfo.SetDefaults();
    g_GlobalCapModelInfo.overall_scale = 0.0f;
    builder.ScaleSkinnedModel();
    EXPECT_FLOAT_EQ(std::fabs(CustomBoneScales[CAP_BONE_BICEP_L].x), 0.8f);
    EXPECT_FLOAT_EQ(std::fabs(CustomBoneScales[1].x), 0.8f);
    EXPECT_FLOAT_EQ(CustomBoneScales[6].x, 1.0f) << "the head has its own sliders";
    EXPECT_FLOAT_EQ(CustomBoneScales[10].x, 1.0f) << "so do the hands";
    g_GlobalCapModelInfo = saved;
}

TEST_F(CapBakeTest, PreScalingStopsAtTheFirstNegligibleWeight) {
    // Three bones in a row, one unit apart; bone 2 doubles everything skinned through it.
    s_hmatrix_bone_def defs[3] = {};
    for (int b = 0; b < 3; ++b) {
        defs[b].localMatrix = defs[b].model2BoneMatrix = IDMatrix4;
        defs[b].parentId = int16_t(b - 1);
        defs[b].siblingId = -1;
        defs[b].childId = int16_t(b < 2 ? b + 1 : -1);
        defs[b].boneId = int16_t(b);
        // Element 7 is the y translation. A child sits one unit above its parent, and the
        // model-to-bone matrix takes off the bone's full height, so bone 2 rests at y = 2.
        if (b > 0) defs[b].localMatrix.element[7] = 1.0f;
        defs[b].model2BoneMatrix.element[7] = -float(b);
    }
    s_hmatrix* bones = HMatrixAlloc(defs, 3, 0, nullptr);
    ASSERT_NE(bones, nullptr);
    CustomBoneScales[2] = {2.0f, 2.0f, 2.0f, 0.0f};
    // Both vertices are at y = 4 and differ in how much they follow bone 2: 0.0005 against a half.
    // If the tiny weight counted, the first would gain 0.0005 * 6 = 0.003 and miss 4.
    RawModel raw({{0, 4, 0, {{0, 1.0f}, {2, 0.0005f}}}, {0, 4, 0, {{0, 0.5f}, {2, 0.5f}}}}, {0, 1, 0});
    CapModel builder{};
    // The positions are rewritten in place in the raw big-endian records, which is why the results
    // are read back from `raw`.
    builder.PreScaleSkinnedModel(&raw.model, bones);
    EXPECT_FLOAT_EQ(BeReadF32(raw.bytes.data() + phm::RV_POS + 4), 4.0f) << "the first weight only";
    // Half of it scaled about bone 2 (at 2): 0.5 * 4 + 0.5 * (2 + 2 * 2).
    EXPECT_FLOAT_EQ(BeReadF32(raw.bytes.data() + phm::RAW_VERTEX_SIZE + phm::RV_POS + 4), 5.0f);
    // The table is global, so the entry goes back to 1 or later tests would scale by it.
    CustomBoneScales[2] = {1.0f, 1.0f, 1.0f, 0.0f};
    HMatrixFree(bones);
}

// ---- Fatal checks ----

TEST_F(CapBakeTest, ASourceOfAnotherSizeStops) {
    s_texture* small = SourceTexture("SMALLTEX", {{1, 1, 1, 255}}, 0, 256);
    ASSERT_NE(small, nullptr);
    CapTextureRegion r = Region(small, CapTextureRegion::CTR_AlphaBlend);
    std::vector<uint8_t> image = WorkImage();
    CapModel builder{};
    // The death check runs the call in a child process, so the test goes on and can try the next
    // bad input. The parentheses are escaped because the expected message is a regular expression.
    EXPECT_DEATH(builder.BlendTextureRegion(&r, image.data()),
                 "GET_TEXTURE_WIDTH\\(region->srcTexture\\) == FINAL_CAP_TEXTURE_SIZE.*Cap Texture SMALLTEX wrong size");
    // A specular twin of another size, and a source without a palette.
    s_texture* good = SourceTexture("GOODTEX", {{1, 1, 1, 255}});
    CapTextureRegion withSpec = Region(good, CapTextureRegion::CTR_AlphaBlend);
    // The main texture has the right size here, so the check that stops the blend has to be the
    // one on the specular texture.
    withSpec.srcSpecTexture = small;
    EXPECT_DEATH(builder.BlendTextureRegion(&withSpec, image.data()),
                 "GET_TEXTURE_WIDTH\\(region->srcSpecTexture\\) == FINAL_CAP_TEXTURE_SIZE.*Cap Texture SMALLTEX wrong size");
    // The right size but no palette, so the size check passes and the palette check is reached.
    const std::vector<uint8_t> bytes = TimBytes(TimRgba8(std::vector<uint32_t>(size_t(kSide) * kSide, 0xFFFFFFFF), kSide, kSide));
    void* block = QorMalloc(uint32_t(bytes.size()), "Test", "CapBakeTest", __LINE__);
    std::memcpy(block, bytes.data(), bytes.size());
    CapTextureRegion plain = Region(TextureLoad("RGBATEX", block, uint32_t(bytes.size())), CapTextureRegion::CTR_AlphaBlend);
    ASSERT_NE(plain.srcTexture, nullptr);
    EXPECT_DEATH(builder.BlendTextureRegion(&plain, image.data()),
                 "GET_TEXTURE_PALETTE_SIZE\\(region->srcTexture\\) == 256.*Cap Texture RGBATEX missing palette");
}

}  // namespace

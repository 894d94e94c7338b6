// Sprite sets and sprite drawing: sizes, sharing, damaged chunks, corners, flips and rotation on screen.
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/ChunkWriters.h"

namespace {

// Copies the bytes into a heap block of their own for one load. The tests hand the block over to
// the loader and do not free it afterwards, so each load needs a fresh one.
void* SpriteBlock(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "SpriteTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// A 16 x 8 texture, red on the left half and blue on the right, and a set with two sprites over it: the
// whole texture, and the quarter (0.25, 0.5) to (0.75, 1.0); one animation of one frame of two pieces.
class SpriteTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        std::vector<uint32_t> texels(16 * 8);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 16; ++x) texels[y * 16 + x] = x < 8 ? 0xFF0000FF : 0x0000FFFF;
        TimSpec tim;
        TimMapSpec m;
        m.width = 16, m.height = 8;
        m.image = TileRgba8(texels, 16, 8);
        tim.maps.push_back(m);
        const std::vector<uint8_t> t = TimBytes(tim);
        // The texture has to be loaded before the set, because the set looks up HALVES by name
        // while it loads. A name not found then leaves its slot null.
        m_Texture = TextureLoad("HALVES", SpriteBlock(t), uint32_t(t.size()));
        ASSERT_NE(m_Texture, nullptr);
        m_Bytes = SprBytes(SampleSet());
        m_Set = SpriteLoad("SET", SpriteBlock(m_Bytes), uint32_t(m_Bytes.size()));
        ASSERT_NE(m_Set, nullptr);
        DrawSetProjection(DC_PROJ_ORTHO);
        // Overwrite mode and point filtering keep drawn pixels at exact texture colours, with no
        // blending where red meets blue, so the tests can compare whole values.
        DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        DrawSetTextureFilterMode(DC_TEXTURE_FILTER_POINT);
    }

    static SprSpec SampleSet() {
        SprSpec s;
        s.textures = {"HALVES"};
        SprSprite whole;
        whole.uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        SprSprite part;
        part.uv = {{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}}};
        s.sprites = {whole, part};
        SprPiece p;
        p.id = 1;
        // Each corner has a colour of its own, so vertices read in the wrong order show up: the
        // loader test expects green, 0x00FF00FF, at vertex 1.
        p.vertices = {{{-1, 1, 0, 0xFF0000FF}, {1, 1, 0, 0x00FF00FF}, {1, -1, 0, 0x0000FFFF}, {-1, -1, 0, 0xFFFFFFFF}}};
        SprAnimation a;
        a.frames = {{p, p}};
        s.animations = {a};
        return s;
    }

    // Drops the top byte of the pixel, leaving 0xRRGGBB for the comparisons.
    static uint32_t Rgb(uint16_t x, uint16_t y) { return Peek(x, y) & 0xFFFFFF; }

    s_texture* m_Texture = nullptr;
    s_sprite_set* m_Set = nullptr;
    // Kept after loading so that tests can load the same set again or damage a copy of it.
    std::vector<uint8_t> m_Bytes;
};

TEST_F(SpriteTest, TheLoaderResolvesSpritesAnimationsAndTextures) {
    EXPECT_EQ(m_Set->numSprite, 2);
    EXPECT_EQ(m_Set->textures[0].texture, m_Texture);
    EXPECT_FLOAT_EQ(m_Set->sprites[1]->uv[2].u, 0.75f);
    ASSERT_EQ(m_Set->numAnimation, 1);
    EXPECT_EQ(m_Set->animations[0]->numFrame, 1);
    EXPECT_EQ(m_Set->animations[0]->frames[0]->numSprites, 2);
    EXPECT_EQ(m_Set->animations[0]->frames[0]->sprites[1].vertices[1].color, 0x00FF00FFu);
    EXPECT_EQ(m_Set->dataEntry, DataFindEntry("SET", "SPR"));
}

TEST_F(SpriteTest, SizeIsTheUvSpanTimesTheTextureSize) {
    s_Vector2 size{};
    // Sprite 1 spans 0.75 - 0.25 = 0.5 of the 16 texel width, which is 8, and 1.0 - 0.5 = 0.5 of
    // the 8 texel height, which is 4.
    ASSERT_EQ(SpriteGetSize(m_Set, 1, &size), 1);
    EXPECT_FLOAT_EQ(size.x, 8.0f);
    EXPECT_FLOAT_EQ(size.y, 4.0f);
    // Index 2 is the first one past the two sprites. A bad index and a null set both report
    // failure with 0.
    EXPECT_EQ(SpriteGetSize(m_Set, 2, &size), 0);
    EXPECT_EQ(SpriteGetSize(nullptr, 0, &size), 0);
}

TEST_F(SpriteTest, ASecondLoadSharesAndTexturesGoWithTheLastRelease) {
    // A name already loaded gives back the existing set and counts one more user, so this test has
    // to call SpriteFree twice before the set goes.
    EXPECT_EQ(SpriteLoad("SET", SpriteBlock(m_Bytes), uint32_t(m_Bytes.size())), m_Set);
    s_DATA_ENTRY* texture = DataFindEntry("HALVES", "TIM");
    EXPECT_EQ(texture->refCount, 2);  // its own load and the set's
    SpriteFree(m_Set);
    EXPECT_EQ(texture->refCount, 2);
    SpriteFree(m_Set);
    // The last release gives up the set's hold on the texture. The fixture's own load still holds
    // it, which is why the entry can still be read here.
    EXPECT_EQ(texture->refCount, 1);
    EXPECT_EQ(DataFindEntry("SET", "SPR"), nullptr);
}

TEST_F(SpriteTest, AMissingTextureLeavesItsSlotEmpty) {
    SprSpec s = SampleSet();
    s.textures = {"NOTLOADED"};
    const std::vector<uint8_t> b = SprBytes(s);
    s_sprite_set* set = SpriteLoad("SET2", SpriteBlock(b), uint32_t(b.size()));
    ASSERT_NE(set, nullptr);
    // A texture that is not loaded does not fail the set. The slot stays null, so drawing has to
    // cope with a sprite that has no texture.
    EXPECT_EQ(set->textures[0].texture, nullptr);
    s_Vector3 pos{50, 50, 0, 0};
    s_Vector2 size{4, 4};
    SpriteDrawSprite2(set, 0, &pos, &size, 255);  // drawn untextured
}

TEST_F(SpriteTest, DamagedSetsFailWithAMessage) {
    // Returns a copy of the good set with one big-endian 32-bit word replaced at a byte offset;
    // m_Bytes itself stays whole for the next case.
    auto patched = [&](uint32_t at, uint32_t value) {
        std::vector<uint8_t> b = m_Bytes;
        BeWrite32(&b[at], value);
        return b;
    };
    const uint32_t sprite0 = BeRead32(&m_Bytes[SPR_SPRITES]);
    // The words in the set are offsets from its start. The first sprite's offset stands in the
    // header itself, while animations are a step further: the header gives a table, the table's
    // first word gives the animation, and the word 4 bytes into that gives its first frame.
    const uint32_t anim0 = BeRead32(&m_Bytes[BeRead32(&m_Bytes[SPR_ANIMATIONS])]);
    const uint32_t frame0 = BeRead32(&m_Bytes[anim0 + 4]);
    std::vector<uint8_t> badTextureId = m_Bytes;
    // The texture id is a 16-bit field 2 bytes into the sprite. The set has one texture, so 1 is
    // the lowest id that is out of range.
    BeWrite16(&badTextureId[sprite0 + 2], 1);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short header", std::vector<uint8_t>(m_Bytes.begin(), m_Bytes.begin() + 20)},
        {"sprite count", patched(SPR_NUM_SPRITE, 100000)},
        {"negative textures", patched(SPR_NUM_TEXTURE, 0xFFFFFFFF)},
        {"sprite past the end", patched(SPR_SPRITES, uint32_t(m_Bytes.size()) - 8)},
        {"texture id", badTextureId},
        {"animation table", patched(SPR_ANIMATIONS, uint32_t(m_Bytes.size()))},
        {"frame count", patched(anim0, 0x0000FFFF)},
        {"piece count", patched(frame0, 50)},
        {"piece sprite", patched(frame0 + 4, 7)},
    };
    // Each case damages one thing and leaves the rest valid, so each needs its own check in the
    // loader. A sprite offset of size - 8, for example, starts inside the data but its record runs
    // over the end.
    for (const auto& c : cases) {
        ReportCapture capture;
        EXPECT_EQ(SpriteLoad("BAD", SpriteBlock(c.bytes), uint32_t(c.bytes.size())), nullptr) << c.what;
        EXPECT_NE(capture.Text().find("SpriteLoad: Damaged sprite set BAD!\n"), std::string::npos) << c.what;
        // A refused set must not stay registered, or a later load under the same name would find
        // it and share it.
        EXPECT_EQ(DataFindEntry("BAD", "SPR"), nullptr) << c.what;
    }
}

TEST_F(SpriteTest, Sprite2DrawsCentredOnScreenAndZeroesTheCallersDepth) {
    s_Vector3 pos{100, 50, 7, 0};
    s_Vector2 size{16, 8};
    // A 16 x 8 sprite centred on (100, 50) covers x 92 to 107 and y 46 to 53. The zero checks at
    // 91, 108, 45 and 54 are the first pixels outside each edge.
    SpriteDrawSprite2(m_Set, 0, &pos, &size, 255);
    EXPECT_EQ(pos.z, 0.0f);
    EXPECT_EQ(Rgb(92, 46), 0xFF0000u);   // top-left: the texture's left half
    EXPECT_EQ(Rgb(107, 53), 0x0000FFu);  // bottom-right: its right half
    EXPECT_EQ(Rgb(91, 46), 0u);
    EXPECT_EQ(Rgb(108, 46), 0u);
    EXPECT_EQ(Rgb(100, 45), 0u);
    EXPECT_EQ(Rgb(100, 54), 0u);
}

TEST_F(SpriteTest, FlipsMirrorPositionsAndUnknownFlagsDrawUnmirrored) {
    // Flags 1 and 3 swap left and right, so blue shows on the left. Flag 2 leaves the left side
    // red, and 7, which is not a known flip, draws like 0.
    const struct {
        uint32_t flags;
        uint32_t left;
    } cases[] = {{0, 0xFF0000}, {1, 0x0000FF}, {2, 0xFF0000}, {3, 0x0000FF}, {7, 0xFF0000}};
    // Each draw covers the one before it completely, so no clearing is needed between cases.
    for (const auto& c : cases) {
        s_Vector3 pos{100, 50, 0, 0};
        s_Vector2 size{16, 8};
        SpriteDrawSprite2Flip(m_Set, 0, &pos, &size, c.flags, 255);
        EXPECT_EQ(Rgb(93, 50), c.left) << c.flags;
    }
}

TEST_F(SpriteTest, RotationByAQuarterTurnsTheSprite) {
    s_Vector3 deep{100, 50, 3, 0};
    s_Vector2 size{16, 8};
    // The angle is in radians: 1.5707964 is half of pi, a quarter turn.
    SpriteDrawSprite2Rot(m_Set, 0, &deep, &size, 1.5707964f, 255);
    EXPECT_EQ(deep.z, 3.0f);  // the caller's depth is left alone
    s_Vector3 pos{100, 50, 0, 0};
    SpriteDrawSprite2Rot(m_Set, 0, &pos, &size, 1.5707964f, 255);
    // Turned a quarter, the 16 x 8 sprite stands 8 wide and 16 high.
    EXPECT_NE(Rgb(100, 43), 0u);
    EXPECT_NE(Rgb(100, 56), 0u);
    // x = 93 lies inside the unturned sprite, which covers 92 to 107, but outside the turned one,
    // which covers only 96 to 103.
    EXPECT_EQ(Rgb(93, 50), 0u);
    // The red and blue halves now lie one above the other, so the two ends differ in colour.
    EXPECT_NE(Rgb(100, 43), Rgb(100, 56));
}

TEST_F(SpriteTest, AnIndexOutOfRangeDrawsNothing) {
    s_Vector3 pos{100, 50, 0, 0};
    s_Vector2 size{16, 8};
    SpriteDrawSprite2(m_Set, 2, &pos, &size, 255);
    SpriteDrawSprite2FlipRot(m_Set, 9, &pos, &size, 0.0f, 0, 255, 0xFFFFFFFF);
    // Animation 0 exists but has a single frame, so frame 3 is out of range. Were any of these
    // three calls to draw, the pixel at the centre would no longer be black.
    SpriteDrawAnimFrame(m_Set, 0, 3, &pos, 1.0f);
    EXPECT_EQ(Rgb(100, 50), 0u);
}

}  // namespace

// The interface art: the shapes' pixels, sprite atlases and six-tile pictures read back through the
// engine's loaders, the descriptions' refusals, the sample disc's art checked by make_disc's verify (and
// refused when a chunk is missing), and the test-disc writer's art loading as the game indexes it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Font.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "platform/dvd/dvd.h"
#include "GameTables.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/UiArtDisc.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/UiArt.h"
#include "tools/lib/UiArtVerify.h"
#include "tools/lib/WadBuilder.h"

namespace {

using UiArtEngineTest = DrawEngineTest;

// Colours are packed as 0xRRGGBBAA, so the cast keeps the lowest byte, the alpha: 0xFF000080 gives
// 0x80.
uint8_t A(uint32_t c) { return uint8_t(c); }

// Copies a chunk's payload into memory from the engine's allocator, as the loaders are to be
// handed a block of that kind and not a vector's storage. The tests pass the block on and do not
// free it themselves.
void* Block(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "UiArtTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// Each shape is painted on a clear image of its own and probed on both sides of its outline. The
// probes expect the exact colour or exact zero, so they must avoid pixels that the edge covers in
// part.
TEST(UiArtTest, ShapesPaintInsideTheirOutlinesOnly) {
    constexpr uint32_t RED = 0xFF0000FF;
    struct Probe {
        uint32_t x, y;
        bool inside;
    };
    // The probes sit close to the edges. The rectangle at (4, 8) of 10 by 6 covers x 4 to 13 and y
    // 8 to 13, so (13, 13) is inside and (14, 8) is not. For the disc of radius 6 around (16, 16),
    // (21, 21) is about 7 away and stays clear, though it is only 5 off on each axis. A shift of 4
    // swaps the painted and clear stripes, which are 4 wide each.
    struct Case {
        const char* what;
        void (*paint)(UiImage&);
        std::vector<Probe> probes;
    } cases[] = {
        {"rect", [](UiImage& i) { UiFillRect(i, 4, 8, 10, 6, RED); }, {{4, 8, true}, {13, 13, true}, {14, 8, false}, {4, 14, false}, {3, 10, false}}},
        {"disc", [](UiImage& i) { UiFillDisc(i, 16, 16, 6, RED); }, {{16, 16, true}, {11, 16, true}, {23, 16, false}, {21, 21, false}}},
        {"ring", [](UiImage& i) { UiFillRing(i, 16, 16, 10, 3, RED); }, {{16, 16, false}, {7, 16, true}, {16, 24, true}, {16, 28, false}}},
        {"star", [](UiImage& i) { UiFillStar(i, 16, 16, 12, 4, 5, 0, RED); }, {{16, 16, true}, {16, 8, true}, {5, 5, false}, {16, 27, false}}},
        {"triangle", [](UiImage& i) { const float p[6] = {2, 2, 30, 2, 2, 30}; UiFillTriangle(i, p, RED); }, {{3, 3, true}, {3, 27, true}, {28, 28, false}}},
        {"stripes", [](UiImage& i) { UiFillStripes(i, 0, 0, 32, 32, 4, 4, 0, 0, RED); }, {{1, 5, true}, {5, 5, false}, {9, 20, true}, {13, 20, false}}},
        {"shifted stripes", [](UiImage& i) { UiFillStripes(i, 0, 0, 32, 32, 4, 4, 0, 4, RED); }, {{1, 5, false}, {5, 5, true}}},
    };
    for (const Case& c : cases) {
        // Starts fully transparent, so a pixel that no shape touched reads as 0.
        UiImage image(32, 32, 0x00000000);
        c.paint(image);
        for (const Probe& p : c.probes)
            EXPECT_EQ(image.At(p.x, p.y), p.inside ? RED : 0u) << c.what << " at " << p.x << ", " << p.y;
    }
}

// The colour of a pixel is weighted by the shape's alpha times the share of the pixel it covers.
// Alpha 0x80 is about one half, so a fully covered pixel gets red 128 and keeps blue 127, and a
// half-covered one gets red 64.
TEST(UiArtTest, EdgesAreBlendedAndTranslucentShapesKeepWhatIsUnder) {
    UiImage image(8, 8, 0x0000FFFF);
    UiFillRect(image, 0, 0, 8, 4.5f, 0xFF000080);  // half-covered last row
    // Row 4 spans y 4 to 5 and the rectangle ends at 4.5, so this row is half covered while row 1
    // is covered whole.
    const uint32_t full = image.At(1, 1), half = image.At(1, 4);
    // Painting a translucent shape over an opaque background must leave it opaque.
    EXPECT_EQ(A(full), 0xFF);
    EXPECT_NEAR(double(full >> 24), 128.0, 1.0);          // red blended over blue
    EXPECT_NEAR(double((full >> 8) & 0xFF), 127.0, 1.0);
    EXPECT_NEAR(double(half >> 24), 64.0, 2.0);           // a quarter of red
    EXPECT_EQ(image.At(1, 6), 0x0000FFFFu);
}

TEST(UiArtTest, LabelsInkTheCentreInTheirColour) {
    UiLabeler labels;
    std::string error;
    ASSERT_TRUE(labels.Open(TORVANE_FONT_FILE, &error)) << error;
    // White with zero alpha: where no ink falls the alpha stays 0, which the checks below rely on.
    UiImage image(64, 32, 0xFFFFFF00);
    labels.Draw(image, "I", 32, 16, 20, 0x00FF00FF);
    EXPECT_EQ(image.At(32, 16), 0x00FF00FFu);
    EXPECT_EQ(A(image.At(32, 3)), 0);  // above the capital
    EXPECT_EQ(A(image.At(10, 16)), 0);
    // A separate object, so that the failed Open cannot be helped by the font loaded above.
    UiLabeler broken;
    EXPECT_FALSE(broken.Open("/nonexistent.ttf", &error));
}

TEST_F(UiArtEngineTest, SpriteSetsPackIntoOneAtlasWhoseSpritesShowTheirOwnImages) {
    std::vector<UiImage> sprites;
    // Sprite i is 160 - i wide and 40 to 79 high, and has i in both its red and its blue byte.
    // Sizes thus vary for the packer, and each sprite can be told from its neighbours by colour:
    // sprite 10 is 150 by 50 in 0x0A000AFF.
    for (uint32_t i = 0; i < 95; ++i) sprites.emplace_back(160 - i, 40 + i % 40, 0x000000FF | (i << 24) | (i << 8));
    std::vector<WadChunk> chunks;
    UiSpriteSetChunks("PACKED", sprites, &chunks);
    ASSERT_EQ(chunks.size(), 2u);
    // Chunk 0 is the atlas and chunk 1 the sprite set. The atlas is loaded first, and the set must
    // then refer to this same texture.
    s_texture* atlas = TextureLoad("PACKED", Block(chunks[0].payload), uint32_t(chunks[0].payload.size()));
    ASSERT_NE(atlas, nullptr);  // sides powers of two, no more than 1024
    s_sprite_set* set = SpriteLoad("PACKED", Block(chunks[1].payload), uint32_t(chunks[1].payload.size()));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->numSprite, 95);
    EXPECT_EQ(set->textures[0].texture, atlas);
    const s_texture_map& m = atlas->file.maps[0];
    for (int i = 0; i < 95; ++i) {
        // Corners 0 and 2 lie opposite each other, so their difference times the atlas size is the
        // sprite's size in texels.
        const s_uv* uv = set->sprites[i]->uv;
        EXPECT_NEAR((uv[2].u - uv[0].u) * float(m.width), float(sprites[i].width), 0.01f) << i;
        EXPECT_NEAR((uv[2].v - uv[0].v) * float(m.height), float(sprites[i].height), 0.01f) << i;
        // Samples the four corners of the sprite. The factor 0.999 lands on the last texel and not
        // on the one after it: for a width of 160 it gives 159.84, cut to 159. An overlap or an
        // offset of one texel would show a different colour.
        for (float fx : {0.0f, 0.999f})
            for (float fy : {0.0f, 0.999f}) {
                const uint32_t x = uint32_t(uv[0].u * float(m.width) + fx * float(sprites[i].width));
                const uint32_t y = uint32_t(uv[0].v * float(m.height) + fy * float(sprites[i].height));
                // Each source image is one flat colour, so its first pixel stands for all of them.
                EXPECT_EQ(UiArtTestTexel(atlas, x, y), sprites[i].At(0, 0)) << i;
            }
    }
    // The set goes before the atlas its sprites point to.
    SpriteFree(set);
    TextureFree(atlas);
}

// The screen of 640 by 480 becomes two rows of three tiles, numbered row by row. The columns are
// 256, 256 and 128 wide, which adds up to 640 exactly; the rows add up to 512, so the lower tiles
// have 32 rows more than the picture.
TEST_F(UiArtEngineTest, PicturesAreCutIntoSixTilesOneTexelAPixel) {
    UiImage picture(640, 480, 0x000000FF);
    UiFillRect(picture, 600, 0, 40, 480, 0xFF0000FF);   // right edge, red
    UiFillRect(picture, 0, 470, 640, 10, 0x00FF00FF);   // bottom rows, green
    std::vector<WadChunk> chunks;
    UiPictureChunks("PIC_", picture, &chunks);
    ASSERT_EQ(chunks.size(), 6u);
    std::vector<s_texture*> tiles;
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(chunks[size_t(t)].name, "PIC_" + std::to_string(t));
        tiles.push_back(TextureLoad(chunks[size_t(t)].name.c_str(), Block(chunks[size_t(t)].payload),
                                    uint32_t(chunks[size_t(t)].payload.size())));
        ASSERT_NE(tiles.back(), nullptr);
        // Tiles 2 and 5 are the last column, the narrow one.
        EXPECT_EQ(tiles.back()->file.maps[0].width, t % 3 == 2 ? 128u : 256u);
        EXPECT_EQ(tiles.back()->file.maps[0].height, 256u);
    }
    // Tile 2 starts at pixel 512, so its texel 88 is pixel 600, the first red column. The texels
    // on both sides of that edge are checked below; a scaled tile would move it.
    EXPECT_EQ(UiPictureX(2, 88), 600u);
    EXPECT_EQ(UiArtTestTexel(tiles[2], 87, 10), 0x000000FFu);
    EXPECT_EQ(UiArtTestTexel(tiles[2], 88, 10), 0xFF0000FFu);
    EXPECT_EQ(UiArtTestTexel(tiles[2], 127, 10), 0xFF0000FFu);
    EXPECT_EQ(UiArtTestTexel(tiles[1], 255, 10), 0x000000FFu);
    // Tile 3 starts at pixel row 256, so the first green row, 470, is its texel row 214.
    EXPECT_EQ(UiArtTestTexel(tiles[3], 10, 470 - 256), 0x00FF00FFu);
    EXPECT_EQ(UiArtTestTexel(tiles[3], 10, 255), 0x00FF00FFu);  // below the screen: the last row again
    for (s_texture* t : tiles) TextureFree(t);
}

// A folder of descriptions for one case.
class UiArtDescriptionsTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-ui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    // Writes the text as the sole description in the folder and runs the whole build on it. The
    // archives are thrown away, as these tests look only at the result and the message.
    bool Build(const std::string& yaml, std::string* error) {
        std::ofstream(m_Dir + "/a.yaml") << yaml;
        std::vector<UiArtArchive> archives;
        return UiArtBuild(m_Dir, TORVANE_FONT_FILE, {}, &archives, error);
    }
    // Builds the repository's descriptions with the first `from` of `file` replaced by `to`.
    bool BuildEdited(const std::string& file, const std::string& from, const std::string& to, std::string* error) {
        // Works on a copy, so the edit never reaches the repository's own descriptions.
        std::filesystem::copy(std::string(TORVANE_DATA_DIR) + "/ui", m_Dir, std::filesystem::copy_options::recursive);
        std::string text;
        {
            // The inner block closes the file before it is opened again for writing.
            std::ifstream in(m_Dir + "/" + file);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // `from` has to occur in the file: otherwise find returns npos and replace throws, so a
        // description that has moved on fails the test and does not pass unedited.
        text.replace(text.find(from), from.size(), to);
        std::ofstream(m_Dir + "/" + file) << text;
        std::vector<UiArtArchive> archives;
        return UiArtBuild(m_Dir, TORVANE_FONT_FILE, {}, &archives, error);
    }
    std::string m_Dir;
};

TEST_F(UiArtDescriptionsTest, BadDescriptionsAreRefusedWithFileAndLine) {
    // Frames extend a sprite over the following indices. With a count of 2, index 1 has room for
    // one frame, hence "expected 1 to 1"; index 0 with two frames already makes sprite 1, so the
    // next entry naming it is refused on its own line, 7. The long name has 17 characters, one
    // over the limit. The last case is well formed and fails only because the sets the game needs
    // are not there.
    struct Case {
        const char* what;
        const char* yaml;
        const char* reason;
    } cases[] = {
        {"unknown shape", "archive: X\nspritesets:\n  - name: S\n    count: 1\n    sprites:\n      - {index: 0, size: [4, 4], shapes: [{blob: [1], color: 1}]}\n",
         "a.yaml:6: unknown shape"},
        {"index past the count", "archive: X\nspritesets:\n  - name: S\n    count: 2\n    sprites:\n      - {index: 2, size: [4, 4]}\n",
         "a.yaml:6: index is 2, expected 0 to 1"},
        {"frames past the count", "archive: X\nspritesets:\n  - name: S\n    count: 2\n    sprites:\n      - {index: 1, frames: 2, size: [4, 4]}\n",
         "a.yaml:6: frames is 2, expected 1 to 1"},
        {"sprite made twice", "archive: X\nspritesets:\n  - name: S\n    count: 2\n    sprites:\n      - {index: 0, frames: 2, size: [4, 4]}\n      - {index: 1, size: [4, 4]}\n",
         "a.yaml:7: sprite 1 made twice"},
        {"texture not a power of two", "archive: X\ntextures:\n  - {name: T, size: [48, 32]}\n",
         "a.yaml:3: a texture's sides must be powers of two"},
        {"shape without colour", "archive: X\ntextures:\n  - {name: T, size: [8, 8], shapes: [{disc: [1, 1, 1]}]}\n",
         "a.yaml:3: missing \"color\""},
        {"star of two points", "archive: X\ntextures:\n  - {name: T, size: [8, 8], shapes: [{star: [1, 1, 4, 2, 2], color: 1}]}\n",
         "a.yaml:3: a star has 3 to 32 points"},
        {"name too long", "archive: X\ntextures:\n  - {name: ABCDEFGHIJKLMNOPQ, size: [8, 8]}\n", "must have 1 to 16 characters"},
        {"the game's sets missing", "archive: X\n", "the sprite set HUD_POF_V3 must be made with 95 sprites"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Build(c.yaml, &error)) << c.what;
        // Searches anywhere in the message, as the random folder name may stand in front of the
        // file name.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(UiArtDescriptionsTest, ASpriteSetOfTheWrongCountIsRefused) {
    std::string error;
    // One sprite too many is refused as well as one too few: the count must match exactly.
    EXPECT_FALSE(BuildEdited("hud.yaml", "count: 95", "count: 96", &error));
    EXPECT_NE(error.find("the sprite set HUD_POF_V3 must be made with 95 sprites"), std::string::npos) << error;
}

// The campaign hub's sprite set is resident with every sprite the hub draws.
TEST_F(UiArtDescriptionsTest, TheHubsSpriteSetOfTheWrongCountIsRefused) {
    std::string error;
    EXPECT_FALSE(BuildEdited("story.yaml", "    count: 13", "    count: 14", &error));
    EXPECT_NE(error.find("the sprite set STORYHUB1 must be made with 13 sprites in DATA/IGCOMMON.WAD"), std::string::npos)
        << error;
}

// The descriptions must make every front-end texture into the menu archive.
TEST_F(UiArtDescriptionsTest, AMissingFrontEndTextureIsRefused) {
    std::string error;
    // The entry is renamed and not removed, so the description stays valid and the one fault is
    // that the required name is absent.
    EXPECT_FALSE(BuildEdited("frontend.yaml", "  - name: MOVIE_LOCK", "  - name: MOVIE_LOCKED", &error));
    EXPECT_NE(error.find("no texture MOVIE_LOCK in DATA/SHELL/MAINMENU.WAD"), std::string::npos) << error;
}

// The sample disc's pictures each have their own colour, with a dark panel where the tips are written.
TEST_F(UiArtEngineTest, TheSamplePicturesHaveColoursOfTheirOwnAndADarkPanelUnderTheTips) {
    // Has to come before the first WadLoad, which looks its archive up under this root.
    ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    std::vector<uint32_t> corners;
    for (const UiArtPictureNeed& p : UI_ART_PICTURES) {
        // The table gives full file names while WadLoad takes them without the extension, so the
        // last four characters are dropped: "DATA/DLOAD00.WAD" becomes "DATA/DLOAD00".
        s_wad* wad = WadLoad(std::string(p.archive).substr(0, std::strlen(p.archive) - 4).c_str(), 0);
        ASSERT_NE(wad, nullptr) << p.archive;
        // With nullptr for the data, the loader finds the texture by name in the archives loaded
        // at that moment.
        s_texture* tile0 = TextureLoad((std::string(p.name) + "0").c_str(), nullptr);
        s_texture* tile1 = TextureLoad((std::string(p.name) + "1").c_str(), nullptr);
        ASSERT_NE(tile0, nullptr);
        ASSERT_NE(tile1, nullptr);
        // The mask keeps the upper four bits of red, green and blue and drops the alpha. Shades
        // such as 0x21 and 0x2F count as equal, so the pictures have to differ visibly to pass.
        corners.push_back(UiArtTestTexel(tile0, 0, 255) & 0xF0F0F000u);
        if (std::string(p.name).rfind("COACHTIPS", 0) == 0) {
            // Screen (320, 300): inside both pictures' tip rectangles (tile 1 covers x 256-511, y 0-255 ...).
            s_texture* tile4 = TextureLoad((std::string(p.name) + "4").c_str(), nullptr);
            ASSERT_NE(tile4, nullptr);
            // Tile 4 is the middle one of the lower row and starts at (256, 256), so texel (64,
            // 84) is pixel (320, 340).
            const uint32_t under = UiArtTestTexel(tile4, 320 - 256, 340 - 256);
            // Each of the three channels must stay below 48 of 255.
            EXPECT_LT(under >> 24, 0x30u) << p.name;
            EXPECT_LT((under >> 16) & 0xFF, 0x30u) << p.name;
            EXPECT_LT((under >> 8) & 0xFF, 0x30u) << p.name;
            TextureFree(tile4);
        }
        // Released before the next picture, so that the next lookup by name finds its own
        // archive's tiles.
        TextureFree(tile0);
        TextureFree(tile1);
        WadFree(wad);
    }
    // Starting j after i compares each pair once and no picture with itself.
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j) EXPECT_NE(corners[i], corners[j]) << i << " " << j;
}

// The popup's archive and the resident one both carry the body font: whichever comes first serves it,
// and freeing either leaves the other's.
TEST_F(UiArtEngineTest, TheBodyFontInThePopupArchiveAndTheResidentOneIsOneFont) {
    ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    // Both load orders are tried, since the archive loaded first is also the one freed first.
    for (bool popupFirst : {true, false}) {
        s_wad* first = WadLoad(popupFirst ? "DATA/GENPOP" : "DATA/IGCOMMON", 0);
        ASSERT_NE(first, nullptr);
        s_font* early = FontLoad("EUROSTILE18", nullptr);
        ASSERT_NE(early, nullptr);
        s_wad* second = WadLoad(popupFirst ? "DATA/IGCOMMON" : "DATA/GENPOP", 0);
        ASSERT_NE(second, nullptr);
        // The second archive brings its own copy, yet the same name must still give the font that
        // is already loaded.
        EXPECT_EQ(FontLoad("EUROSTILE18", nullptr), early);
        // Balances the second load only. The first load's hold on the font is kept while its
        // archive is freed on the next line.
        FontFree(early);
        WadFree(first);
        s_font* late = FontLoad("EUROSTILE18", nullptr);
        ASSERT_NE(late, nullptr) << popupFirst;
        // The font in use is put back before `late` is freed, so the engine is not left drawing
        // with a freed font. The width in between shows that the font works with the first archive
        // gone.
        s_font* previous = FontSet(late);
        EXPECT_GT(FontStringWidth("Yes"), 0.0f);
        FontSet(previous);
        FontFree(late);
        // The third FontFree for three loads; `early` is released only now, well after its
        // archive.
        FontFree(early);
        WadFree(second);
        // Nothing may be left behind under this name, or the next pass would not start from an
        // empty table.
        EXPECT_EQ(DataFindEntry("EUROSTILE18", "FNT"), nullptr) << popupFirst;
    }
}

// Tests that change a disc work on a copy made by CopyOfSample; the others check the sample disc
// in place and only vary what is asked of it.
class UiArtVerifyTest : public testing::Test {
protected:
    void TearDown() override {
        // Empty when the test made no copy, and then there is nothing to remove.
        if (!m_Disc.empty()) std::filesystem::remove_all(m_Disc);
    }
    // Call it at most once in a test: m_Disc holds one path, and TearDown removes that one. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::string CopyOfSample() {
        char pattern[] = "/tmp/torvane-artdisc-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        std::filesystem::copy(TORVANE_DEFAULT_DISC, m_Disc, std::filesystem::copy_options::recursive);
        return m_Disc;
    }
    // Taken from the manifest, so the portraits the verify asks for follow the list of wrestlers.
    static std::vector<std::string> ShortNames() {
        GameManifest manifest;
        std::string error;
        EXPECT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &manifest, &error)) << error;
        std::vector<std::string> names;
        for (const ManifestWrestler& w : manifest.wrestlers) names.push_back(w.shortName);
        return names;
    }
    std::string m_Disc;
};

// The base line for the tests below: since the unchanged disc passes, their errors come from the
// one thing each of them alters.
TEST_F(UiArtVerifyTest, TheSampleDiscPasses) {
    std::string error;
    EXPECT_TRUE(UiArtVerifyDisc(TORVANE_DEFAULT_DISC, ShortNames(), MatchStringNeeds(), &error)) << error;
}

TEST_F(UiArtVerifyTest, ADiscMissingAChunkFails) {
    const std::string disc = CopyOfSample();
    std::string error;
    // The new archive is well formed but holds just an unrelated texture, so the verify must miss
    // the sprite set and not stumble over an unreadable file.
    ASSERT_TRUE(DiscWriteFile(disc, "DATA/GENPOP.WAD",
                              WadBuilder().Add("OTHER", "TIM", UiTextureBytes(UiImage(8, 8))).End().Bytes(), &error));
    EXPECT_FALSE(UiArtVerifyDisc(disc, ShortNames(), MatchStringNeeds(), &error));
    EXPECT_EQ(error, "DATA/GENPOP.WAD: no sprite set GENPOP_POF_V4");
}

TEST_F(UiArtVerifyTest, APostMatchTextureMissingFails) {
    const std::string disc = CopyOfSample();
    std::string error;
    WadBuilder postgame;
    // All the post-match textures but one are put in, which leaves WINNER_ENG as the only gap.
    for (const char* name : UI_ART_POSTGAME_TEXTURES)
        if (std::string(name) != "WINNER_ENG") postgame.Add(name, "TIM", UiTextureBytes(UiImage(8, 8)));
    ASSERT_TRUE(DiscWriteFile(disc, UI_ART_POSTGAME_ARCHIVE, postgame.End().Bytes(), &error));
    EXPECT_FALSE(UiArtVerifyDisc(disc, ShortNames(), MatchStringNeeds(), &error));
    EXPECT_EQ(error, "DATA/SHELL/POSTGAME.WAD: the texture WINNER_ENG does not load");
}

// A picture whose last column is a full 256-texel square (shown squeezed, two texels a pixel) is refused.
TEST_F(UiArtVerifyTest, APictureTileOfTheWrongSizeFails) {
    const std::string disc = CopyOfSample();
    std::string error;
    std::vector<WadChunk> tiles;
    // A correct set of six tiles is made first and then only tile 2 gets another payload. Its
    // name, type and colour stay right, so the width of 256 in place of 128 is the one thing to
    // object to.
    UiPictureChunks(UI_ART_PICTURES[0].name, UiImage(640, 480, 0x203040FF), &tiles);
    tiles[2].payload = UiTextureBytes(UiImage(256, 256, 0x203040FF));
    WadBuilder picture;
    for (const WadChunk& c : tiles) picture.Add(c.name, c.type, c.payload);
    ASSERT_TRUE(DiscWriteFile(disc, UI_ART_PICTURES[0].archive, picture.End().Bytes(), &error));
    EXPECT_FALSE(UiArtVerifyDisc(disc, ShortNames(), MatchStringNeeds(), &error));
    EXPECT_EQ(error, "DATA/DLOAD00.WAD: the texture COACHTIPS00_2 does not load as 128 x 256 texels");
}

TEST_F(UiArtVerifyTest, APortraitMissingFails) {
    std::string error;
    std::vector<std::string> names = ShortNames();
    // The disc stays as it is and the demand grows: no portrait exists for this short name.
    names.push_back("ZZ");
    EXPECT_FALSE(UiArtVerifyDisc(TORVANE_DEFAULT_DISC, names, MatchStringNeeds(), &error));
    EXPECT_EQ(error, "DATA/PORTRAIT.WAD: no portrait PORTRAIT_ZZ");
}

TEST_F(UiArtVerifyTest, ASymbolWithoutTextFails) {
    std::string error;
    // Each need is a symbol and a flag that asks for a run. 2811 resolves and is passed over, so
    // the message must name 2812.
    EXPECT_FALSE(UiArtVerifyDisc(TORVANE_DEFAULT_DISC, ShortNames(), {{2811, false}, {2812, false}}, &error));
    EXPECT_EQ(error, "symbol 2812 does not resolve to a text of MATCHENGLISH");
}

TEST_F(UiArtVerifyTest, ARunCutShortByTheTablesEndFails) {
    std::string error;
    // With the flag set, a symbol needs its own text and two more after it. 2811 has them; 91021
    // does not.
    EXPECT_FALSE(UiArtVerifyDisc(TORVANE_DEFAULT_DISC, ShortNames(), {{2811, true}, {91021, true}}, &error));
    EXPECT_EQ(error, "symbol 91021 does not resolve to a text of MATCHENGLISH followed by two more");
}

// What other tests put on their discs: the names and sprite counts the game indexes.
TEST_F(UiArtEngineTest, TheTestDiscWritersArtLoadsAsTheGameIndexesIt) {
    char pattern[] = "/tmp/torvane-uitest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string disc = pattern;
    std::string error;
    std::vector<WadChunk> strings;
    // -1 marks a symbol without data. Entry 4625 is filled beforehand to prove that adding the
    // match strings leaves other symbols' entries alone.
    std::vector<int32_t> symbols(5000, -1);
    symbols[4625] = 7;  // an interface sound's
    // Goes first because it yields both halves: the string chunks for the disc's archives and the
    // symbol table that is written separately.
    ASSERT_TRUE(UiArtTestMatchStrings(&strings, &symbols, &error)) << error;
    EXPECT_EQ(symbols[4625], 7);
    ASSERT_TRUE(UiArtTestWriteDisc(disc, strings, &error)) << error;
    ASSERT_TRUE(DiscWriteFile(disc, "SymTable.bin", SymTableBytes(symbols), &error)) << error;
    ASSERT_TRUE(DVDHostSetRoot(disc.c_str()));
    // The table has to be loaded before the SymbolTransDataId calls below can turn symbols into
    // string ids.
    SymbolTransLoad("SymTable.bin", 0);
    // These two archives stay loaded through most of the test, because the loads by name below
    // search them.
    s_wad* resident = WadLoad("DATA/IGCOMMON", 0);
    s_wad* genpop = WadLoad("DATA/GENPOP", 0);
    ASSERT_NE(resident, nullptr);
    ASSERT_NE(genpop, nullptr);
    for (const UiArtSpriteSetNeed& need : UI_ART_SPRITE_SETS) {
        s_sprite_set* set = SpriteLoad(need.name, nullptr);
        ASSERT_NE(set, nullptr) << need.name;
        EXPECT_EQ(set->numSprite, int32_t(need.count)) << need.name;
        // The set must also have found its atlas, not just have the right count.
        EXPECT_NE(set->textures[0].texture, nullptr) << need.name;
        SpriteFree(set);
    }
    for (const char* name : UI_ART_TEXTURES) {
        s_texture* t = TextureLoad(name, nullptr);
        EXPECT_NE(t, nullptr) << name;
        TextureFree(t);
    }
    std::vector<std::string> fonts(std::begin(UI_ART_FONTS), std::end(UI_ART_FONTS));
    fonts.push_back("EUROSTILE18");
    for (const std::string& name : fonts) {
        s_font* f = FontLoad(name.c_str(), nullptr);
        EXPECT_NE(f, nullptr) << name;
        FontFree(f);
    }
    // The writer's texts spell their own symbol without the flag bit, so a lookup that lands on
    // the wrong string shows which one it hit.
    EXPECT_STREQ(StringTableGetString(uint32_t(SymbolTransDataId(SYMBOL_ID_FLAG | 2811))), "S2811");
    // The generated name tables resolve too, the arena banner's and the boards' short names among them.
    for (uint32_t id : {PlayerNameStringId[1], PlayerNameShortStringId[30], ArenaNameStrings[1], ArenaNameStrings[7]})
        EXPECT_EQ(std::string(StringTableGetString(uint32_t(SymbolTransDataId(id)))),
                  "S" + std::to_string(id & ~SYMBOL_ID_FLAG));
    // Loaded just for its own textures and freed before the pictures' turn.
    s_wad* postgame = WadLoad("DATA/SHELL/POSTGAME", 0);
    ASSERT_NE(postgame, nullptr);
    for (const char* name : UI_ART_POSTGAME_TEXTURES) {
        s_texture* t = TextureLoad(name, nullptr);
        EXPECT_NE(t, nullptr) << name;
        TextureFree(t);
    }
    WadFree(postgame);
    // The array form gives the strings that follow one another in the table; index 2 is the second
    // one after the symbol's own text.
    const char* const* run = StringTableGetStringAsArray(uint32_t(SymbolTransDataId(SYMBOL_ID_FLAG | 20227)));
    ASSERT_NE(run, nullptr);
    EXPECT_STREQ(run[2], "S20227.2");
    // Opened and not loaded: a portrait is read from the archive by name through its table of
    // contents.
    s_wad_toc* portraits = WadOpen("DATA/PORTRAIT");
    ASSERT_NE(portraits, nullptr);
    EXPECT_NE(WadReadData(portraits, UI_ART_PORTRAIT_CUSTOM, "TIM"), nullptr);
    WadClose(portraits);
    for (const UiArtPictureNeed& p : UI_ART_PICTURES) {
        s_wad* wad = WadLoad(std::string(p.archive).substr(0, std::strlen(p.archive) - 4).c_str(), 0);
        ASSERT_NE(wad, nullptr);
        // Tile 5 is the last of the six. Its colour is derived from the picture's name, so finding
        // another picture's tile would show.
        s_texture* t = TextureLoad((std::string(p.name) + "5").c_str(), nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(UiArtTestTexel(t, 0, 0), UiArtTestPictureColor(p.name));
        TextureFree(t);
        WadFree(wad);
    }
    // Freed in the reverse order of loading, and before the folder they came from is removed.
    WadFree(genpop);
    WadFree(resident);
    std::filesystem::remove_all(disc);
}

}  // namespace

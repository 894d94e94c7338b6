// The front end's data: the player select tables compiled in from data/frontend.yaml, and the menu
// archive, poses, portraits and movies of the sample disc and of the test-disc writer, read back through
// the game's own loaders, and make_disc's verify of them. (A bad data/frontend.yaml is refused in
// GameManifestTest, a missing front-end texture in UiArtTest.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameTables.h"
#include "engine/Data.h"
#include "engine/Font.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/SymbolTrans.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "platform/bink/bink.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/UiArtDisc.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/FrontEndData.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/UiArt.h"
#include "tools/lib/WadBuilder.h"

namespace {

namespace fs = std::filesystem;

GameManifest Manifest() {
    GameManifest m;
    std::string error;
    EXPECT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &m, &error)) << error;
    return m;
}

// The grid: wrestlers 1 to 7 in the first cells, the created-player and random cells at 7 and 8, the rest
// of the roster after them, each wrestler once; the closing entry empty.
TEST(FrontEndTablesTest, TheGridHoldsEveryWrestlerOnceAroundTheTwoSpecialCells) {
    std::multiset<int32_t> wrestlers;
    for (int cell = 0; cell < 32; ++cell) {
        const int32_t w = PlayerSelectIndex[cell];
        if (cell == 7) EXPECT_EQ(w, -1);
        else if (cell == 8) EXPECT_EQ(w, 31);
        else EXPECT_EQ(w, cell < 7 ? cell + 1 : cell - 1) << cell;
        if (w >= 1 && w <= 30) wrestlers.insert(w);
    }
    EXPECT_EQ(PlayerSelectIndex[32], 0);
    EXPECT_EQ(wrestlers.size(), 30u);
    EXPECT_EQ(std::set<int32_t>(wrestlers.begin(), wrestlers.end()).size(), 30u);
}

// Scales within their range (1.0 on the special cells), six distinct pose pairs, each cell named by its
// wrestler's display name or a label of its own, and empty closing entries.
TEST(FrontEndTablesTest, ScalesPosesAndNamesFollowTheCells) {
    std::set<std::pair<uint32_t, uint32_t>> pairs;
    std::set<uint32_t> labels;
    for (int cell = 0; cell < 32; ++cell) {
        SCOPED_TRACE(cell);
        const e_player_idx w = PlayerSelectIndex[cell];
        if (cell == 7 || cell == 8) {
            EXPECT_EQ(PlayerSelectScale[cell], 1.0f);
            labels.insert(PlayerSelectPortraitIndex[cell]);
        } else {
            EXPECT_GE(PlayerSelectScale[cell], 0.9f);
            EXPECT_LE(PlayerSelectScale[cell], 1.2f);
            EXPECT_EQ(PlayerSelectPortraitIndex[cell], PlayerNameStringId[w]);
        }
        EXPECT_NE(PlayerSelectAnims[cell][0], PlayerSelectAnims[cell][1]);
        EXPECT_TRUE(PlayerSelectAnims[cell][0] & SYMBOL_ID_FLAG);
        pairs.insert({PlayerSelectAnims[cell][0], PlayerSelectAnims[cell][1]});
    }
    EXPECT_EQ(pairs.size(), 6u);
    EXPECT_EQ(labels.size(), 2u);
    for (uint32_t id : PlayerNameStringId) EXPECT_EQ(labels.count(id), 0u);
    EXPECT_EQ(PlayerSelectScale[32], 0.0f);
    EXPECT_EQ(PlayerSelectAnims[32][0], 0u);
    EXPECT_EQ(PlayerSelectAnims[32][1], 0u);
    EXPECT_EQ(PlayerSelectPortraitIndex[32], 0u);
}

// The keyboard's lists are lower case, the movies the screens ask for are all made, each arena has a logo
// of its own.
TEST(FrontEndTablesTest, KeyboardListsMoviesAndLogosAreComplete) {
    for (const char* const* list : {KeyboardDisallowedWords, KeyboardDisallowedSubstrings})
        for (int i = 0; i < (list == KeyboardDisallowedWords ? KEYBOARD_DISALLOWED_WORD_COUNT : KEYBOARD_DISALLOWED_SUBSTRING_COUNT); ++i) {
            const std::string word = list[i];
            EXPECT_FALSE(word.empty());
            EXPECT_TRUE(std::none_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << word;
        }
    std::set<std::string> movies(FrontEndMovies, FrontEndMovies + FRONTEND_MOVIE_COUNT);
    for (const char* name : {"MOVIES/LOOPSTRT", "MOVIES/ATTRACT", "MOVIES/BACKGRND", "MOVIES/CHARSEL", "MOVIES/ARENA001",
                             "MOVIES/ARENA002", "MOVIES/ARENA003", "MOVIES/ARENA004", "MOVIES/ARENA005", "MOVIES/ARENA006",
                             "MOVIES/ARENALCK"})
        EXPECT_EQ(movies.count(name), 1u) << name;
    for (const char* loop : MainMenuBackgroundMovies) EXPECT_EQ(movies.count(loop), 1u) << loop;
    EXPECT_EQ(ArenaLogoTextureNames[0], nullptr);
    EXPECT_EQ(ArenaLogoTextureNames[7], nullptr);
    std::set<std::string> logos;
    for (int arena = 1; arena <= 6; ++arena) logos.insert(ArenaLogoTextureNames[arena]);
    EXPECT_EQ(logos.size(), 6u);
}

using FrontEndDiscTest = DrawEngineTest;

// The sample disc's menu archive holds every front-end texture and font, the pose bank under its data id,
// and every pose the grid names plays on a wrestler's model.
TEST_F(FrontEndDiscTest, TheSampleMenuArchiveHoldsTheArtFontsAndPoses) {
    ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    SymbolTransLoad("SymTable.bin", 0);
    s_wad* menu = WadLoad("DATA/SHELL/MAINMENU", 0);
    ASSERT_NE(menu, nullptr);
    for (const std::string& name : UiArtFrontEndTextures()) {
        s_texture* t = TextureLoad(name.c_str(), nullptr);
        EXPECT_NE(t, nullptr) << name;
        TextureFree(t);
    }
    for (const char* name : {"EUROSTILE20", "EUROSTILE30", "\\EUROSTILE24"}) {
        s_font* f = FontLoad(name, nullptr);
        EXPECT_NE(f, nullptr) << name;
        FontFree(f);
    }
    s_hanim_header* bank = HAnimGetBank(FRONTEND_POSE_BANK_ID);
    ASSERT_NE(bank, nullptr);
    s_wad* chars = WadLoad("DATA/CHARS/MANA1", 0);
    ASSERT_NE(chars, nullptr);
    s_hmodel* model = HModelLoad("MANAA", 0);
    ASSERT_NE(model, nullptr);
    for (int cell = 0; cell < 32; ++cell)
        for (uint32_t anim : PlayerSelectAnims[cell]) EXPECT_NE(HModelPlayAnim(model, anim, 1.0f, 0x8000, 0), nullptr) << cell;
    HModelFree(model);
    WadFree(chars);
    WadFree(menu);
}

// A wrestler's cell portrait shows his body in the costume colour and his number: cells on the same
// background differ by the number alone.
TEST_F(FrontEndDiscTest, CellPortraitsShowTheCostumeAndTheWrestlersNumber) {
    ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    s_wad* menu = WadLoad("DATA/SHELL/MAINMENU", 0);
    ASSERT_NE(menu, nullptr);
    s_texture* first = TextureLoad(UI_ART_SELECT_PORTRAITS[0], nullptr);
    s_texture* fifth = TextureLoad(UI_ART_SELECT_PORTRAITS[4], nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(UiArtTestTexel(first, 32, 60) >> 8, 0xC82828u);  // the body, below the neck
    EXPECT_EQ(UiArtTestTexel(first, 2, 40), UiArtTestTexel(fifth, 2, 40));  // one background
    int differing = 0;
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 40; x < 64; ++x) differing += UiArtTestTexel(first, x, y) != UiArtTestTexel(fifth, x, y);
    EXPECT_GT(differing, 0);
    TextureFree(first);
    TextureFree(fifth);
    WadFree(menu);
}

// Every front-end movie of the sample disc opens in the codec stand-in, moving from frame to frame.
TEST_F(FrontEndDiscTest, TheSampleMoviesOpenAndMove) {
    ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    for (const ManifestMovie& movie : Manifest().frontEnd.movies) {
        BINK* bink = BinkOpen(FrontEndMoviePath(movie).c_str(), 0);
        ASSERT_NE(bink, nullptr) << movie.name;
        EXPECT_GT(bink->Frames, 1u);
        // The screen's shape: scaled to the screen, the movie covers it edge to edge.
        EXPECT_EQ(bink->Width * 448u, bink->Height * 640u) << movie.name;
        BinkClose(bink);
    }
    const ManifestMovie movie = {"MOVIES/TEST", 0x000000, 0xFFFFFF};
    const std::vector<uint8_t> bytes = FrontEndMovieBytes(movie);
    const size_t frame = 160 * 112 * 3 / 2, header = 32;
    ASSERT_GE(bytes.size(), header + 2 * frame);
    EXPECT_LT(bytes[header + 10], bytes[header + 111 * 160 + 10]);  // dark at the top, light at the bottom
    EXPECT_NE(std::memcmp(&bytes[header], &bytes[header + frame], frame), 0);
}

// make_disc's verify of the front end passes a whole menu archive and names what is missing from one.
TEST_F(FrontEndDiscTest, TheVerifyNamesWhatTheFrontEndLacks) {
    struct Case {
        const char* without;  // a chunk of the menu archive, or a movie file
        const char* error;
    } cases[] = {
        {"", ""},
        {"MOVIE_LOCK", "DATA/SHELL/MAINMENU.WAD: the texture MOVIE_LOCK does not load"},
        {UI_ART_SELECT_PORTRAITS[9], "DATA/SHELL/MAINMENU.WAD: the texture CHARACTERRT_I97 does not load"},
        {"\\EUROSTILE24", "DATA/SHELL/MAINMENU.WAD: the font \\EUROSTILE24 does not load"},
        {"FEANIM", "DATA/SHELL/MAINMENU.WAD: the pose bank FEANIM does not load under its data id with every pose"},
        {"DATA/MOVIES/ARENALCK.BIK", "the movie DATA/MOVIES/ARENALCK.BIK does not open"},
    };
    const GameManifest manifest = Manifest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without);
        char pattern[] = "/tmp/torvane-feverify-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string disc = pattern;
        fs::copy(TORVANE_DEFAULT_DISC, disc, fs::copy_options::recursive);
        std::vector<WadChunk> chunks, kept;
        std::string error;
        ASSERT_TRUE(UiArtTestFrontEndChunks(&chunks, &error)) << error;
        for (const WadChunk& chunk : chunks)
            if (chunk.name != c.without) kept.push_back(chunk);
        ASSERT_TRUE(DiscWriteFile(disc, UI_ART_FRONTEND_ARCHIVE, WadBytes(kept), &error)) << error;
        if (std::strchr(c.without, '/')) fs::remove(disc + "/" + c.without);
        ASSERT_TRUE(DVDHostSetRoot(disc.c_str()));
        SymbolTransLoad("SymTable.bin", 0);
        error.clear();
        EXPECT_EQ(FrontEndVerify(manifest, &error), !*c.error);
        EXPECT_EQ(error, c.error);
        fs::remove_all(disc);
    }
}

// What the front end's tests put on their discs loads as the screens load it.
TEST_F(FrontEndDiscTest, TheTestDiscWritersFrontEndLoads) {
    char pattern[] = "/tmp/torvane-fetest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string disc = pattern;
    std::string error;
    std::vector<int32_t> symbols(100, -1);
    ASSERT_TRUE(UiArtTestWriteFrontEnd(disc, &symbols, &error)) << error;
    ASSERT_TRUE(DiscWriteFile(disc, "SymTable.bin", SymTableBytes(symbols), &error)) << error;
    ASSERT_TRUE(DVDHostSetRoot(disc.c_str()));
    SymbolTransLoad("SymTable.bin", 0);
    s_wad* menu = WadLoad("DATA/SHELL/MAINMENU", 0);
    ASSERT_NE(menu, nullptr);
    for (const std::string& name : UiArtFrontEndTextures()) {
        s_texture* t = TextureLoad(name.c_str(), nullptr);
        ASSERT_NE(t, nullptr) << name;
        uint32_t expected = 0xFFFFFFFF;
        for (int cell = 0; cell < 32; ++cell)
            if (name == UI_ART_SELECT_PORTRAITS[cell]) expected = UiArtTestSelectPortraitColor(cell);
        EXPECT_EQ(UiArtTestTexel(t, 3, 3), expected) << name;
        TextureFree(t);
    }
    std::set<uint32_t> colors;
    for (int cell = 0; cell < 32; ++cell) colors.insert(UiArtTestSelectPortraitColor(cell));
    EXPECT_EQ(colors.size(), 32u);
    s_font* font = FontLoad("\\EUROSTILE24", nullptr);
    EXPECT_NE(font, nullptr);
    FontFree(font);
    s_hanim_header* bank = HAnimGetBank(FRONTEND_POSE_BANK_ID);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(SymbolTransLookup(PlayerSelectAnims[0][1] & ~SYMBOL_ID_FLAG) >> 16, int32_t(FRONTEND_POSE_BANK_ID));
    for (int i = 0; i < FRONTEND_MOVIE_COUNT; ++i) {
        BINK* bink = BinkOpen(("DATA/" + std::string(FrontEndMovies[i]) + ".BIK").c_str(), 0);
        EXPECT_NE(bink, nullptr) << FrontEndMovies[i];
        if (bink) BinkClose(bink);
    }
    WadFree(menu);
    fs::remove_all(disc);
}

}  // namespace

/*
 * Makes test art as lists of WAD chunks and writes them into a disc folder as archives. The chunk
 * functions append to the caller's list, so several of them can fill one archive; the write
 * functions turn such lists into bytes and stop at the first failure, passing on `error` and
 * leaving the files already written. The match strings and the front end's poses also put values
 * into one symbol table that the caller keeps.
 */
#include "tests/support/UiArtDisc.h"

#include "GameTables.h"
#include "engine/QorLanguage.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/FontBaker.h"
#include "tools/lib/FrontEndData.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/MovieWriter.h"
#include "tools/lib/MatchStrings.h"
#include "tools/lib/UiArt.h"
#include "tools/lib/WadBuilder.h"

#include <iterator>
#include <map>

namespace {

// One colour for each entry of UI_ART_PICTURES, in that order. None is 0, which
// UiArtTestPictureColor keeps for an unknown name.
constexpr uint32_t PICTURE_COLORS[4] = {0x2050A0FF, 0xA03020FF, 0x208040FF, 0x806020FF};

std::vector<uint8_t> WhiteTexture() { return UiTextureBytes(UiImage(8, 8, 0xFFFFFFFF)); }

// Adds two chunks under the one name, the glyph texture and the font's metrics, and adds neither
// when baking fails.
bool Font(const char* name, uint32_t size, std::vector<WadChunk>* chunks, std::string* error) {
    std::map<uint8_t, uint32_t> glyphs = AsciiGlyphs();
    // The icon font has extra codes beside the ASCII ones: code UI_ART_ICON_FIRST + 3 draws the
    // digit 3, so a picture shows which icon was asked for.
    if (std::string(name) == UI_ART_ICON_FONT)
        for (int i = 0; i < UI_ART_ICON_COUNT; ++i) glyphs[uint8_t(UI_ART_ICON_FIRST + i)] = uint32_t('0' + i);
    BakedFont font;
    if (!BakeFont(TORVANE_FONT_FILE, size, name, glyphs, &font, error)) return false;
    chunks->push_back({name, "TIM", font.tim});
    chunks->push_back({name, "FNT", font.fnt});
    return true;
}

// Every sprite set of the archive.
void SpriteSets(const char* archive, std::vector<WadChunk>* chunks) {
    for (const UiArtSpriteSetNeed& need : UI_ART_SPRITE_SETS)
        if (std::string(need.archive) == archive)
            UiSpriteSetChunks(need.name, std::vector<UiImage>(need.count, UiImage(4, 4, 0xFFFFFFFF)), chunks);
}

// The symbols of the generated name tables, each with its "S<symbol>" text.
void AddNames(const uint32_t* ids, size_t count, std::vector<std::pair<int32_t, std::string>>* names) {
    for (size_t i = 0; i < count; ++i)
        if (ids[i]) {
            const int32_t symbol = int32_t(ids[i] & 0x7FFFFFFFu);
            names->emplace_back(symbol, "S" + std::to_string(symbol));
        }
}

}  // namespace

bool UiArtTestResidentChunks(std::vector<WadChunk>* chunks, bool withBodyFont, std::string* error) {
    SpriteSets(UI_ART_RESIDENT_ARCHIVE, chunks);
    for (const char* name : UI_ART_TEXTURES) chunks->push_back({name, "TIM", WhiteTexture()});
    // The chain stops at the first font that fails; the sprite sets, textures and earlier fonts
    // stay in `chunks`, so a caller should drop the list on false.
    return Font("EUROSTILE14", 14, chunks, error) && Font("EUROSTILE22", 22, chunks, error) &&
           Font("EUROSTILE16", 16, chunks, error) && Font("EUROSTILE26", 26, chunks, error) &&
           Font(UI_ART_ICON_FONT, 18, chunks, error) && (!withBodyFont || Font("EUROSTILE18", 18, chunks, error));
}

bool UiArtTestMatchStrings(std::vector<WadChunk>* chunks, std::vector<int32_t>* symbolValues, std::string* error) {
    std::vector<MatchString> texts;
    for (const MatchStringNeed& need : MatchStringNeeds()) {
        const std::string base = "S" + std::to_string(need.symbol);
        // A run gets three texts so that a test can tell which one was picked: symbol 12 gives
        // "S12.0", "S12.1" and "S12.2", where a single text is just "S12".
        texts.push_back({need.symbol, need.run ? std::vector<std::string>{base + ".0", base + ".1", base + ".2"}
                                                : std::vector<std::string>{base}});
    }
    // The three tables may share a symbol; its text comes from the symbol alone, so repeats agree.
    std::vector<std::pair<int32_t, std::string>> names;
    AddNames(PlayerNameStringId, std::size(PlayerNameStringId), &names);
    AddNames(PlayerNameShortStringId, std::size(PlayerNameShortStringId), &names);
    AddNames(ArenaNameStrings, std::size(ArenaNameStrings), &names);
    MatchStringTable table;
    // The layout must come first, since the symbols' values are taken from the finished table. The
    // chunk is added only when both steps succeed.
    if (!MatchStringsLayout(texts, names, MatchStringNeeds(), &table, error) ||
        !MatchStringsAddSymbols(table, symbolValues, error))
        return false;
    chunks->push_back({MATCH_STRING_TABLE_NAME, "TXT",
                       TxtBytes(LANGUAGE_American | LANGUAGE_English, MATCH_STRING_TABLE_ID, table.strings),
                       uint32_t(MATCH_STRING_TABLE_ID)});
    return true;
}

std::vector<WadChunk> UiArtTestPostGameChunks() {
    std::vector<WadChunk> chunks;
    for (const char* name : UI_ART_POSTGAME_TEXTURES) chunks.push_back({name, "TIM", WhiteTexture()});
    return chunks;
}

uint32_t UiArtTestPictureColor(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == UI_ART_PICTURES[i].name) return PICTURE_COLORS[i];
    return 0;
}

bool UiArtTestWriteArchives(const std::string& disc, std::string* error) {
    std::vector<WadChunk> genpop;
    SpriteSets(UI_ART_GENPOP_ARCHIVE, &genpop);
    if (!Font("EUROSTILE18", 18, &genpop, error)) return false;
    if (!DiscWriteFile(disc, UI_ART_GENPOP_ARCHIVE, WadBytes(genpop), error)) return false;
    if (!DiscWriteFile(disc, UI_ART_POSTGAME_ARCHIVE, WadBytes(UiArtTestPostGameChunks()), error)) return false;
    // This archive is built by hand to give it a table of contents.
    WadBuilder portraits;
    portraits.Add(UI_ART_PORTRAIT_CUSTOM, "TIM", WhiteTexture()).WithToc().End();
    if (!DiscWriteFile(disc, UI_ART_PORTRAIT_ARCHIVE, portraits.Bytes(), error)) return false;
    // Each picture is an archive of six tiles in its one colour, named by the picture's name and
    // the digits 0 to 5, as "COACHTIPS00_0" to "COACHTIPS00_5".
    for (const UiArtPictureNeed& picture : UI_ART_PICTURES) {
        std::vector<WadChunk> tiles;
        for (int tile = 0; tile < 6; ++tile)
            tiles.push_back({picture.name + std::to_string(tile), "TIM",
                             UiTextureBytes(UiImage(8, 8, UiArtTestPictureColor(picture.name)))});
        if (!DiscWriteFile(disc, picture.archive, WadBytes(tiles), error)) return false;
    }
    return true;
}

bool UiArtTestWriteDisc(const std::string& disc, const std::vector<WadChunk>& extra, std::string* error) {
    std::vector<WadChunk> resident;
    if (!UiArtTestResidentChunks(&resident, true, error)) return false;
    // The extra chunks follow the resident ones in the archive.
    resident.insert(resident.end(), extra.begin(), extra.end());
    return UiArtTestWriteArchives(disc, error) &&
           DiscWriteFile(disc, UI_ART_RESIDENT_ARCHIVE, WadBytes(resident), error);
}

uint32_t UiArtTestSelectPortraitColor(int cell) {
    // Distinct, fully opaque colours: red and green step with the cell, blue marks the row.
    const uint32_t c = uint32_t(cell) & 31;
    // Cell 17 is step 1 of the second row: red 0x20 + 0x0E, green 0xF0 - 0x0E, blue 0xC0, so
    // 0x2EE2C0FF. At step 15 red is 0xF2 and green 0x1E, so no channel runs into its neighbour.
    return (0x20u + (c % 16) * 0x0Eu) << 24 | (0xF0u - (c % 16) * 0x0Eu) << 16 | (c < 16 ? 0x40u : 0xC0u) << 8 | 0xFFu;
}

bool UiArtTestFrontEndChunks(std::vector<WadChunk>* chunks, std::string* error) {
    GameManifest manifest;
    MannequinDesc body;
    if (!GameManifestLoad(TORVANE_DATA_DIR, &manifest, error) ||
        !MannequinLoad(std::string(TORVANE_DATA_DIR) + "/mannequin.yaml", manifest, &body, error))
        return false;
    for (const std::string& name : UiArtFrontEndTextures()) {
        uint32_t color = 0xFFFFFFFF;
        // A texture that is no cell's portrait keeps the white set above.
        for (int cell = 0; cell < 32; ++cell)
            if (name == UI_ART_SELECT_PORTRAITS[cell]) color = UiArtTestSelectPortraitColor(cell);
        chunks->push_back({name, "TIM", UiTextureBytes(UiImage(8, 8, color))});
    }
    // The create-a-player screen's own textures: white, but for a clear vignette and the gold title bar.
    for (const char* name : CAPScreenFlow::g_TextureNames) {
        // Looks through the whole list, the caller's earlier chunks included, so a name shared
        // with the front end's textures is added once and the first one stays.
        bool made = false;
        for (const WadChunk& c : *chunks) made = made || c.name == name;
        if (made) continue;
        const std::string n = name;
        const uint32_t color = n == "VIGNETTE" ? 0x00000000u : n == "GOLD_BAR" ? 0xD8A020FFu : 0xFFFFFFFFu;
        chunks->push_back({n, "TIM", UiTextureBytes(UiImage(8, 8, color))});
    }
    // Point for point with UI_ART_FRONTEND_FONTS: a change of order there needs the same change
    // here.
    const uint32_t sizes[3] = {20, 30, 24};
    for (int i = 0; i < 3; ++i)
        if (!Font(UI_ART_FRONTEND_FONTS[i], sizes[i], chunks, error)) return false;
    chunks->push_back(FrontEndPoseChunk(manifest, body));
    return true;
}

bool UiArtTestWriteFrontEnd(const std::string& disc, std::vector<int32_t>* symbolValues, std::string* error) {
    GameManifest manifest;
    std::vector<WadChunk> chunks;
    if (!GameManifestLoad(TORVANE_DATA_DIR, &manifest, error) || !UiArtTestFrontEndChunks(&chunks, error) ||
        !DiscWriteFile(disc, UI_ART_FRONTEND_ARCHIVE, WadBytes(chunks), error))
        return false;
    // Every movie has the same default shape; only the path differs.
    for (const ManifestMovie& movie : manifest.frontEnd.movies)
        if (!DiscWriteFile(disc, FrontEndMoviePath(movie), MovieBytes(MovieShape{}), error)) return false;
    for (size_t i = 0; i < manifest.frontEnd.poses.size(); ++i) {
        const size_t symbol = size_t(manifest.frontEnd.poses[i].symbol);
        // -1 marks a symbol without a value. With an empty table, symbol 5 grows it to six
        // entries, and 0 to 4 stay -1.
        if (symbolValues->size() <= symbol) symbolValues->resize(symbol + 1, -1);
        int32_t& value = (*symbolValues)[symbol];
        // A symbol that already has this same id passes, so writing the front end twice with one
        // table works. On a clash the values of the earlier poses stay written.
        if (value != -1 && value != ManifestPoseId(manifest, i)) {
            *error = "symbol " + std::to_string(symbol) + " already stands for " + std::to_string(value);
            return false;
        }
        value = ManifestPoseId(manifest, i);
    }
    return true;
}

// Reads the first map only and does not check x and y, which must lie inside it.
uint32_t UiArtTestTexel(const s_texture* t, uint32_t x, uint32_t y) {
    const s_texture_map& m = t->file.maps[0];
    // The image is stored in tiles of 4 x 4 texels and 64 bytes, a partial tile at the right edge
    // counting as whole. At width 8, texel (5, 6) is in tile 1 * 2 + 1 = 3, at byte 192.
    const uint8_t* tile = m.image + (size_t(y / 4) * ((m.width + 3) / 4) + x / 4) * 64;
    const uint32_t i = (y % 4) * 4 + x % 4;
    // A tile holds 16 pairs of alpha and red, then 16 pairs of green and blue. Texel (5, 6) has i
    // = 9: alpha at byte 18, red at 19, green at 50, blue at 51.
    return uint32_t(tile[i * 2 + 1]) << 24 | uint32_t(tile[32 + i * 2]) << 16 | uint32_t(tile[32 + i * 2 + 1]) << 8 |
           tile[i * 2];
}

#include "tests/support/UiArtDisc.h"

#include "GameTables.h"
#include "engine/QorLanguage.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/FontBaker.h"
#include "tools/lib/MatchStrings.h"
#include "tools/lib/UiArt.h"
#include "tools/lib/WadBuilder.h"

#include <iterator>
#include <map>

namespace {

constexpr uint32_t PICTURE_COLORS[4] = {0x2050A0FF, 0xA03020FF, 0x208040FF, 0x806020FF};

std::vector<uint8_t> WhiteTexture() { return UiTextureBytes(UiImage(8, 8, 0xFFFFFFFF)); }

bool Font(const char* name, uint32_t size, std::vector<WadChunk>* chunks, std::string* error) {
    std::map<uint8_t, uint32_t> glyphs = AsciiGlyphs();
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
    return Font("EUROSTILE14", 14, chunks, error) && Font("EUROSTILE22", 22, chunks, error) &&
           Font("EUROSTILE16", 16, chunks, error) && Font("EUROSTILE26", 26, chunks, error) &&
           Font(UI_ART_ICON_FONT, 18, chunks, error) && (!withBodyFont || Font("EUROSTILE18", 18, chunks, error));
}

bool UiArtTestMatchStrings(std::vector<WadChunk>* chunks, std::vector<int32_t>* symbolValues, std::string* error) {
    std::vector<MatchString> texts;
    for (const MatchStringNeed& need : MatchStringNeeds()) {
        const std::string base = "S" + std::to_string(need.symbol);
        texts.push_back({need.symbol, need.run ? std::vector<std::string>{base + ".0", base + ".1", base + ".2"}
                                                : std::vector<std::string>{base}});
    }
    std::vector<std::pair<int32_t, std::string>> names;
    AddNames(PlayerNameStringId, std::size(PlayerNameStringId), &names);
    AddNames(PlayerNameShortStringId, std::size(PlayerNameShortStringId), &names);
    AddNames(ArenaNameStrings, std::size(ArenaNameStrings), &names);
    MatchStringTable table;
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
    WadBuilder portraits;
    portraits.Add(UI_ART_PORTRAIT_CUSTOM, "TIM", WhiteTexture()).WithToc().End();
    if (!DiscWriteFile(disc, UI_ART_PORTRAIT_ARCHIVE, portraits.Bytes(), error)) return false;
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
    resident.insert(resident.end(), extra.begin(), extra.end());
    return UiArtTestWriteArchives(disc, error) &&
           DiscWriteFile(disc, UI_ART_RESIDENT_ARCHIVE, WadBytes(resident), error);
}

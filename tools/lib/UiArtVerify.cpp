/*
 * Loads a disc's interface art back through the engine's own loaders and stops at the first item
 * that fails. UiArtVerifyDisc points the disc layer at a folder and installs the report hook;
 * Check then resets the engine and goes through the archives one after another. Each archive is
 * loaded or opened, its resources are loaded by name and freed again, and the archive is released
 * before the next one is taken. The helpers return false after writing one message to `error`, and
 * later steps are skipped so that this message survives.
 */
#include "tools/lib/UiArtVerify.h"

#include <cstdio>
#include <cstring>

#include "engine/Data.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/QorLib.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "tools/lib/UiArt.h"

namespace {

// The engine's reports while the disc is checked: kept quiet, but an assertion or a stop goes to the
// standard error stream, since the program ends with it.
void QuietReports(const char* text, void*) {
    // The flag stays set once a matching report arrives, so reports that follow it are printed
    // too, even those without either phrase.
    static bool loud = false;
    if (std::strstr(text, "Assertion Failure") || std::strstr(text, "PANIC")) loud = true;
    if (loud) std::fputs(text, stderr);
}

// The archive's path as the game's loaders take it: no extension.
std::string Stem(const std::string& path) { return path.substr(0, path.rfind('.')); }

// Walks the whole table of needs and passes over rows of other archives, so the caller must have
// `archive` loaded. An archive without rows passes.
bool SpriteSets(const std::string& archive, std::string* error) {
    for (const UiArtSpriteSetNeed& need : UI_ART_SPRITE_SETS) {
        if (archive != need.archive) continue;
        // Looking the entry up first gives a missing set its own message, apart from one that is
        // there but loads wrongly.
        if (!DataFindEntry(need.name, "SPR")) {
            *error = archive + ": no sprite set " + need.name;
            return false;
        }
        s_sprite_set* set = SpriteLoad(need.name, nullptr);
        // Worked out before the free below, since it reads the set. The sprite count must match
        // exactly, and a null set ends the test before anything is read through it.
        const bool ok = set && set->numSprite == int32_t(need.count) && set->numTexture == 1 && set->textures[0].texture;
        if (set) SpriteFree(set);
        if (!ok) {
            *error = archive + ": the sprite set " + need.name + " does not load with " + std::to_string(need.count) +
                     " sprites and its texture";
            return false;
        }
    }
    return true;
}

// Whether texture `name` loads (and, when `width` is not 0, is width x height texels).
bool Texture(const std::string& archive, const std::string& name, uint32_t width, uint32_t height, std::string* error) {
    s_texture* t = TextureLoad(name.c_str(), nullptr);
    // Only the first map's size is compared, and `height` has no effect when `width` is 0.
    const bool ok = t && (!width || (t->file.maps[0].width == width && t->file.maps[0].height == height));
    if (t) TextureFree(t);
    if (!ok)
        *error = archive + ": the texture " + name + " does not load" +
                 (width ? " as " + std::to_string(width) + " x " + std::to_string(height) + " texels" : "");
    return ok;
}

// A failure does not return early once the archive is loaded: `ok` turns false, the remaining
// steps are skipped, and control still reaches the frees at the end.
bool Resident(const std::vector<MatchStringNeed>& symbols, std::string* error) {
    const std::string archive = UI_ART_RESIDENT_ARCHIVE;
    s_wad* wad = WadLoad(Stem(archive).c_str(), 0);
    if (!wad) {
        *error = archive + " does not load";
        return false;
    }
    bool ok = SpriteSets(archive, error);
    // Testing `ok` first keeps Texture from running after a failure and overwriting the first
    // message.
    for (const char* name : UI_ART_TEXTURES) ok = ok && Texture(archive, name, 0, 0, error);
    for (const char* name : UI_ART_FONTS) {
        if (!ok) break;
        s_font* f = FontLoad(name, nullptr);
        if (!f) *error = archive + ": the font " + std::string(name) + " does not load", ok = false;
        else FontFree(f);
    }
    s_string_table* table = ok ? StringTableLoad(MATCH_STRING_TABLE_NAME, nullptr) : nullptr;
    if (ok && !table) *error = archive + ": the string table " + MATCH_STRING_TABLE_NAME + " does not load", ok = false;
    for (const MatchStringNeed& need : symbols) {
        if (!ok) break;
        const int32_t id = SymbolTransLookup(uint32_t(need.symbol));
        // A translated id holds the table number in its upper 16 bits and the string index in the
        // lower 16: 0x00050012 is string 18 of table 5.
        const int32_t index = id & 0xFFFF;
        // The bounds are tested before the string is read. A run needs three places: index 10 in a
        // table of 12 strings fails, as 10 + 3 is more than 12. The first string must also not be
        // empty.
        if (id < 0 || (id >> 16) != MATCH_STRING_TABLE_ID || index + (need.run ? 3 : 1) > table->numStrings ||
            !table->stringList[index][0]) {
            *error = "symbol " + std::to_string(need.symbol) + " does not resolve to a text of " +
                     MATCH_STRING_TABLE_NAME + (need.run ? " followed by two more" : "");
            ok = false;
        }
    }
    if (table) StringTableFree(table);
    WadFree(wad);
    return ok;
}

bool Portraits(const std::vector<std::string>& portraitNames, std::string* error) {
    s_wad_toc* toc = WadOpen(Stem(UI_ART_PORTRAIT_ARCHIVE).c_str());
    if (!toc) {
        *error = std::string(UI_ART_PORTRAIT_ARCHIVE) + " does not open entry by entry";
        return false;
    }
    std::vector<std::string> names;
    // Roster names get the prefix, so "ABC" is looked up as "PORTRAIT_ABC"; the custom portrait's
    // name below is used as it stands.
    for (const std::string& s : portraitNames) names.push_back("PORTRAIT_" + s);
    names.push_back(UI_ART_PORTRAIT_CUSTOM);
    bool ok = true;
    for (const std::string& name : names) {
        // This archive is opened, not loaded whole, so each entry is read in before Texture asks
        // for it by name.
        if (!WadReadData(toc, name.c_str(), "TIM")) {
            *error = std::string(UI_ART_PORTRAIT_ARCHIVE) + ": no portrait " + name;
            ok = false;
            break;
        }
        // The assignment inside the condition leaves `ok` false on the way out, and the break
        // still leads to WadClose.
        if (!(ok = Texture(UI_ART_PORTRAIT_ARCHIVE, name, 0, 0, error))) break;
    }
    WadClose(toc);
    return ok;
}

bool Check(const std::vector<std::string>& portraitNames, const std::vector<MatchStringNeed>& symbols,
           std::string* error) {
    QorlibColdReset(VIDEO_MODE_640x480, nullptr);
    QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
    if (!Resident(symbols, error)) return false;
    const std::string genpop = UI_ART_GENPOP_ARCHIVE;
    s_wad* wad = WadLoad(Stem(genpop).c_str(), 0);
    if (!wad) {
        *error = genpop + " does not load";
        return false;
    }
    bool ok = SpriteSets(genpop, error);
    WadFree(wad);
    if (!ok || !Portraits(portraitNames, error)) return false;
    const std::string postgame = UI_ART_POSTGAME_ARCHIVE;
    wad = WadLoad(Stem(postgame).c_str(), 0);
    if (!wad) {
        *error = postgame + " does not load";
        return false;
    }
    for (const char* name : UI_ART_POSTGAME_TEXTURES) ok = ok && Texture(postgame, name, 0, 0, error);
    WadFree(wad);
    if (!ok) return false;
    for (const UiArtPictureNeed& picture : UI_ART_PICTURES) {
        s_wad* w = WadLoad(Stem(picture.archive).c_str(), 0);
        if (!w) {
            *error = std::string(picture.archive) + " does not load";
            return false;
        }
        // A picture is six textures named with a digit 0 to 5 after its name, each 256 texels high
        // and as wide as UiPictureTileWidth gives for that tile.
        for (int tile = 0; ok && tile < 6; ++tile)
            ok = Texture(picture.archive, picture.name + std::to_string(tile), UiPictureTileWidth(tile), 256, error);
        // Freed before `ok` is looked at, so a failing tile does not leave the archive loaded.
        WadFree(w);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool UiArtVerifyDisc(const std::string& disc, const std::vector<std::string>& portraitNames,
                     const std::vector<MatchStringNeed>& symbols, std::string* error,
                     const std::function<bool(std::string*)>& more) {
    // The root comes first because the checks load from it. A failure here returns before the hook
    // is installed, so there is nothing to undo.
    if (!DVDHostSetRoot(disc.c_str())) {
        *error = "cannot read " + disc;
        return false;
    }
    OSHostSetReportHook(QuietReports, nullptr);
    // `more` runs only after Check has passed, with the hook still in place; an empty function
    // counts as a pass.
    const bool ok = Check(portraitNames, symbols, error) && (!more || more(error));
    OSHostSetReportHook(nullptr, nullptr);
    return ok;
}

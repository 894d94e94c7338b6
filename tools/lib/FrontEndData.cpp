/*
 * Builds the front end's pose bank, movies and select-cell portraits from a loaded manifest, then
 * checks a written disc through the engine's own loaders. The making functions are pure: each
 * takes manifest parts and returns bytes, a path or a list of cells. FrontEndVerify is the other
 * half and runs the private checks in order, holding the menu archive loaded while textures, fonts
 * and poses are looked up and releasing it before movies and names. Each check stops at its first
 * failure and passes it to Fail, so the error text describes one problem. What a check loads it
 * also frees, on failure as well as on success.
 */
#include "tools/lib/FrontEndData.h"

#include <algorithm>
#include <cstring>

#include "GameTables.h"
#include "engine/Data.h"
#include "engine/Font.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "platform/bink/bink.h"
#include "tools/lib/MannequinAnims.h"
#include "tools/lib/MatchStrings.h"
#include "tools/lib/MovieWriter.h"

namespace {

// The screen's shape (640 x 448), so that a movie fills the screen without bars at its sides.
constexpr uint16_t MOVIE_WIDTH = 160, MOVIE_HEIGHT = 112;
// Tied to the band drift below: 12 frames at two rows a frame make 24 rows, exactly one band
// period, so the last frame leads into the first without a jump. Change the three numbers
// together.
constexpr uint32_t MOVIE_FRAMES = 12;

// Luma and chroma of an 0xRRGGBB colour (studio range).
void Yuv(uint32_t rgb, float* y, float* cb, float* cr) {
    // White gives a luma of 16 + 219 = 235. Each chroma row's factors add up to zero, so a grey
    // gives 128 in both.
    const float r = float(rgb >> 16 & 0xFF), g = float(rgb >> 8 & 0xFF), b = float(rgb & 0xFF);
    *y = 16.0f + (65.738f * r + 129.057f * g + 25.064f * b) / 256.0f;
    *cb = 128.0f + (-37.945f * r - 74.494f * g + 112.439f * b) / 256.0f;
    *cr = 128.0f + (112.439f * r - 94.154f * g - 18.285f * b) / 256.0f;
}

// Adding 0.5 before the cast rounds to nearest, and the clamp keeps a band over a bright gradient
// from wrapping: 256.2 gives 255, not 0.
uint8_t Byte(float v) { return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

// A pose's place in the manifest is its index in the bank, so reordering the poses changes their
// ids. The bank number goes into both the bank and the chunk's data id, under which Poses looks it
// up.
WadChunk FrontEndPoseChunk(const GameManifest& manifest, const MannequinDesc& body) {
    PhaBank bank;
    bank.bankNum = uint16_t(manifest.frontEnd.poseBank);
    for (const ManifestPose& p : manifest.frontEnd.poses) bank.anims.push_back(MannequinAnim({p.kind, 0.0f, p.loop}, p.name, body));
    return {manifest.frontEnd.poseChunk, "PHA", PhaBytes(bank), manifest.frontEnd.poseBank};
}

std::vector<uint8_t> FrontEndMovieBytes(const ManifestMovie& movie) {
    return FrontEndMovieBytes(movie, MOVIE_WIDTH, MOVIE_HEIGHT);
}

std::vector<uint8_t> FrontEndMovieBytes(const ManifestMovie& movie, uint16_t width, uint16_t height) {
    MovieShape shape;
    shape.width = width;
    shape.height = height;
    shape.frames = MOVIE_FRAMES;
    float y0, cb0, cr0, y1, cb1, cr1;
    Yuv(movie.top, &y0, &cb0, &cr0);
    Yuv(movie.bottom, &y1, &cb1, &cr1);
    // Planar layout: full-size luma, then two chroma planes of half the width and height. At 160 x
    // 112 that is 17920 + 2 * 4480 = 26880 bytes a frame.
    const uint32_t luma = uint32_t(width) * height, chroma = luma / 4;
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t f = 0; f < MOVIE_FRAMES; ++f) {
        std::vector<uint8_t> planes(luma + 2 * chroma);
        for (uint32_t y = 0; y < height; ++y) {
            const float t = float(y) / float(height - 1);
            // Soft bands, 24 rows apart, drifting down two rows a frame: one band period per loop.
            const uint32_t phase = (y + uint32_t(height) * 4 - 2 * f) % 24;
            // A band is brightest on its first row and fades over six: phase 0 adds 10, phase 3
            // adds 5, phases 6 to 23 nothing. The four heights added above keep the unsigned sum
            // from going below zero, as 2 * f reaches 22.
            const float band = phase < 6 ? 10.0f * float(6 - phase) / 6.0f : 0.0f;
            for (uint32_t x = 0; x < width; ++x) planes[y * width + x] = Byte(y0 + (y1 - y0) * t + band);
        }
        for (uint32_t y = 0; y < height / 2u; ++y) {
            const float t = float(y) / float(height / 2 - 1);
            for (uint32_t x = 0; x < width / 2u; ++x) {
                planes[luma + y * (width / 2) + x] = Byte(cb0 + (cb1 - cb0) * t);
                planes[luma + chroma + y * (width / 2) + x] = Byte(cr0 + (cr1 - cr0) * t);
            }
        }
        frames.push_back(std::move(planes));
    }
    return MovieBytes(shape, frames);
}

std::string FrontEndMoviePath(const ManifestMovie& movie) { return "DATA/" + movie.name + ".BIK"; }

std::vector<UiArtSelectCell> FrontEndSelectCells(const GameManifest& manifest, uint32_t costume) {
    std::vector<UiArtSelectCell> cells;
    for (const ManifestSelectCell& c : manifest.frontEnd.cells) {
        // The created-player and random cells hold numbers outside this range, so they get an
        // empty label and the `costume` colour.
        const bool wrestler = c.wrestler >= 1 && c.wrestler <= MANIFEST_WRESTLER_COUNT;
        // A wrestler's portrait wears his first attire's colour.
        const ManifestWrestler* w = wrestler && size_t(c.wrestler) <= manifest.wrestlers.size()
                                        ? &manifest.wrestlers[size_t(c.wrestler - 1)]
                                        : nullptr;
        cells.push_back({wrestler ? std::to_string(c.wrestler) : std::string(),
                         w && !w->colours.empty() ? w->colours.front() : costume});
    }
    return cells;
}

namespace {

// Returns false so that a check can report and leave in one statement.
bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

bool Textures(std::string* error) {
    for (const std::string& name : UiArtFrontEndTextures()) {
        s_texture* t = TextureLoad(name.c_str(), nullptr);
        if (!t) return Fail(error, std::string(UI_ART_FRONTEND_ARCHIVE) + ": the texture " + name + " does not load");
        TextureFree(t);
    }
    for (const char* name : UI_ART_FRONTEND_FONTS) {
        s_font* f = FontLoad(name, nullptr);
        if (!f) return Fail(error, std::string(UI_ART_FRONTEND_ARCHIVE) + ": the font " + name + " does not load");
        FontFree(f);
    }
    return true;
}

// Every pose the player select table names plays on the model.
bool Poses(const GameManifest& manifest, std::string* error) {
    // Comparing the count as well catches a bank that loads under this id but holds other poses.
    s_hanim_header* bank = HAnimGetBank(manifest.frontEnd.poseBank);
    if (!bank || bank->numAnim != int32_t(manifest.frontEnd.poses.size()))
        return Fail(error, std::string(UI_ART_FRONTEND_ARCHIVE) + ": the pose bank " + manifest.frontEnd.poseChunk +
                               " does not load under its data id with every pose");
    const ManifestWrestler& first = manifest.wrestlers.front();
    s_wad* wad = WadLoad(("DATA/CHARS/" + first.wadName + "1").c_str(), 0);
    const std::string model = first.modelName + "A";
    s_hmodel* hmodel = wad ? HModelLoad(model.c_str(), 0) : nullptr;
    if (!hmodel) {
        if (wad) WadFree(wad);
        return Fail(error, "the model " + model + " does not load to strike the poses");
    }
    bool ok = true;
    // The loop ends one short of the table's count, so its last entry is not tried. The break
    // leaves only the inner loop; `ok` ends the outer one.
    for (int cell = 0; ok && cell < PLAYER_SELECT_ENTRY_COUNT - 1; ++cell)
        for (uint32_t anim : PlayerSelectAnims[cell])
            if (!HModelPlayAnim(hmodel, anim, 1.0f, 0x8000, 0)) {
                ok = Fail(error, "the pose " + std::to_string(anim & 0x7FFFFFFF) + " of cell " + std::to_string(cell) +
                                     " does not play");
                break;
            }
    HModelFree(hmodel);
    WadFree(wad);
    return ok;
}

bool Movies(const GameManifest& manifest, std::string* error) {
    for (const ManifestMovie& movie : manifest.frontEnd.movies) {
        BINK* bink = BinkOpen(FrontEndMoviePath(movie).c_str(), 0);
        if (!bink) return Fail(error, "the movie " + FrontEndMoviePath(movie) + " does not open");
        BinkClose(bink);
    }
    return true;
}

bool Names(std::string* error) {
    s_wad* resident = WadLoad("DATA/IGCOMMON", 0);
    s_string_table* table = resident ? StringTableLoad(MATCH_STRING_TABLE_NAME, nullptr) : nullptr;
    if (!table) {
        if (resident) WadFree(resident);
        return Fail(error, std::string("the string table ") + MATCH_STRING_TABLE_NAME + " does not load");
    }
    bool ok = true;
    for (int cell = 0; ok && cell < PLAYER_SELECT_ENTRY_COUNT - 1; ++cell) {
        // The top bit marks the value as a string symbol and is cleared for the lookup. The result
        // holds the table id in its upper 16 bits and the string index in the lower 16; a negative
        // one means the symbol is unknown.
        const int32_t id = SymbolTransLookup(PlayerSelectPortraitIndex[cell] & 0x7FFFFFFFu);
        const int32_t index = id & 0xFFFF;
        if (id < 0 || (id >> 16) != MATCH_STRING_TABLE_ID || index >= table->numStrings || !table->stringList[index][0])
            ok = Fail(error, "the name of player select cell " + std::to_string(cell) + " does not resolve to a text");
    }
    StringTableFree(table);
    WadFree(resident);
    return ok;
}

}  // namespace

bool FrontEndVerify(const GameManifest& manifest, std::string* error) {
    // The loader takes the path without its ending, so the last four characters are cut off.
    s_wad* menu = WadLoad(std::string(UI_ART_FRONTEND_ARCHIVE).substr(0, std::strlen(UI_ART_FRONTEND_ARCHIVE) - 4).c_str(), 0);
    if (!menu) return Fail(error, std::string(UI_ART_FRONTEND_ARCHIVE) + " does not load");
    bool ok = Textures(error) && Poses(manifest, error);
    WadFree(menu);
    return ok && Movies(manifest, error) && Names(error);
}

// make_disc: writes the sample disc the torvane program runs on when no --disc is given.
//   make_disc [--verify] DIR DATA-DIR FONT.ttf
// The disc grows with the game: each data format gets its writer here as its loader lands.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/QorLanguage.h"
#include "tools/lib/AsfWriter.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/CommentaryDisc.h"
#include "tools/lib/ContentDisc.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/DspAdpcmEncoder.h"
#include "tools/lib/FontBaker.h"
#include "tools/lib/FrontEndData.h"
#include "tools/lib/Mannequin.h"
#include "tools/lib/AifsmYaml.h"
#include "tools/lib/AivarsFile.h"
#include "tools/lib/AnimFsmYaml.h"
#include "tools/lib/AnimScriptCompiler.h"
#include "tools/lib/TuningData.h"
#include "tools/lib/BuffParamFile.h"
#include "game/CAP/CapPartsFile.h"
#include "tools/lib/ArenaBuilder.h"
#include "tools/lib/CapContent.h"
#include "tools/lib/CapData.h"
#include "tools/lib/CapLabels.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/HomeButtonWriter.h"
#include "tools/lib/MatchStrings.h"
#include "tools/lib/CrowdArt.h"
#include "tools/lib/PhmVerify.h"
#include "tools/lib/PhmWriter.h"
#include "tools/lib/SfxWriter.h"
#include "tools/lib/SmcamArchive.h"
#include "tools/lib/CutsceneDisc.h"
#include "tools/lib/DiscCatalogue.h"
#include "tools/lib/SoundData.h"
#include "tools/lib/SoundDisc.h"
#include "tools/lib/Speech.h"
#include "tools/lib/UiArt.h"
#include "tools/lib/UiArtVerify.h"
#include "tools/lib/CreditsText.h"
#include "tools/lib/WadBuilder.h"

namespace {

constexpr uint32_t SAMPLE_RATE = 32000;
constexpr uint32_t SOUND_BANK_ID = 100;

// A short tone with a linear fade-out.
std::vector<int16_t> Tone(float hz, float seconds, float level) {
    const uint32_t n = uint32_t(seconds * SAMPLE_RATE);
    std::vector<int16_t> samples(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float fade = 1.0f - float(i) / float(n);
        samples[i] = int16_t(std::lround(level * fade * 32767.0f * std::sin(6.2831853 * hz * i / SAMPLE_RATE)));
    }
    return samples;
}

SfxWriterSound Sound(const char* name, const std::vector<int16_t>& samples) {
    DspAdpcmSound encoded = DspAdpcmEncode(samples);
    return {name, DspAdpcmHeader(encoded, SAMPLE_RATE, false), encoded.data, 0};
}

// The sample sound bank: interface sounds, data id 100.
std::vector<uint8_t> SoundBank() {
    std::vector<uint8_t> chunk = SfxWriteChunk({Sound("SELECT", Tone(880.0f, 0.12f, 0.5f)),
                                                Sound("BACK", Tone(440.0f, 0.12f, 0.5f)),
                                                Sound("BELL", Tone(1320.0f, 0.6f, 0.4f))});
    return WadBuilder().Add("UISOUNDS", "SFX", chunk, SOUND_BANK_ID).End().Bytes();
}

// "DATA/UISFX.WAD": the interface sounds, the bank "UISFX" of one short tone per interface sound, each
// at its own pitch.
std::vector<uint8_t> UISoundBank(const GameManifest& manifest) {
    std::vector<SfxWriterSound> sounds;
    for (size_t i = 0; i < manifest.uiSoundSymbols.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "UISND%02zu", i);
        sounds.push_back(Sound(name, Tone(330.0f + 55.0f * float(i), 0.08f, 0.4f)));
    }
    return WadBuilder().Add("UISFX", "SFX", SfxWriteChunk(sounds)).End().Bytes();
}

// "DATA/IGCOMMON.WAD": the archive the game keeps loaded outside the menus: the match's English string
// table, the English string table of the Duelcast event texts under the data id the game's Duelcast
// table names them with, the content's in-game chunks (blob-shadow texture, projector font) and the
// resident interface art (HUD and loading-screen sprite sets, textures and fonts).
std::vector<uint8_t> InGameCommon(const GameManifest& manifest, const std::vector<WadChunk>& content,
                                  const MatchStringTable& strings, const std::vector<WadChunk>& art) {
    WadBuilder wad;
    wad.Add(MATCH_STRING_TABLE_NAME, "TXT",
            TxtBytes(LANGUAGE_American | LANGUAGE_English, MATCH_STRING_TABLE_ID, strings.strings),
            MATCH_STRING_TABLE_ID);
    wad.Add(manifest.duelcastTableName, "TXT",
            TxtBytes(LANGUAGE_American | LANGUAGE_English, int32_t(manifest.duelcastTableId),
                     ManifestDuelcastStrings(manifest)),
            manifest.duelcastTableId);
    for (const WadChunk& c : content) wad.Add(c.name, c.type, c.payload, c.id);
    for (const WadChunk& c : art) wad.Add(c.name, c.type, c.payload, c.id);
    return wad.End().Bytes();
}

// The match's string table from DATA-DIR/strings/en.yaml, the roster's names and the create-a-player
// menu's labels, its symbols added to the symbol table's values.
bool MatchStringsFor(const std::string& data, const GameManifest& manifest, MatchStringTable* table,
                     std::vector<int32_t>* symbolValues, std::string* error) {
    std::vector<MatchString> texts;
    std::vector<std::pair<int32_t, std::string>> names;
    for (const ManifestWrestler& w : manifest.wrestlers) names.emplace_back(w.nameSymbol, w.displayName);
    // The create-a-player menu's labels, under their own symbols.
    std::vector<CapLabelSource> capLabels;
    if (!CapLabelsLoad(data + "/cap/labels.yaml", &capLabels, error)) return false;
    for (const CapLabelSource& l : capLabels) names.emplace_back(l.symbol, l.text);
    const std::string path = data + "/strings/en.yaml";
    if (!MatchStringsLoad(path, &texts, error)) return false;
    if (!MatchStringsLayout(texts, names, MatchStringNeeds(), table, error) ||
        !MatchStringsAddSymbols(*table, symbolValues, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// The symbols --verify resolves: every one the game's tables need, and the roster's names.
std::vector<MatchStringNeed> VerifiedSymbols(const GameManifest& manifest) {
    std::vector<MatchStringNeed> symbols = MatchStringNeeds();
    for (const ManifestWrestler& w : manifest.wrestlers) {
        symbols.push_back({w.nameSymbol, false});
        symbols.push_back({w.shortNameSymbol, false});
    }
    for (const ManifestArena& a : manifest.arenas) symbols.push_back({a.nameSymbol, false});
    symbols.push_back({manifest.captureArena.nameSymbol, false});
    return symbols;
}

// The roster's short names, one portrait each.
std::vector<std::string> PortraitNames(const GameManifest& manifest) {
    std::vector<std::string> names;
    for (const ManifestWrestler& w : manifest.wrestlers) names.push_back(w.shortName);
    return names;
}

// The interface art's archives but the resident one, whose chunks go into "DATA/IGCOMMON.WAD".
bool WriteUiArt(const std::string& disc, const std::vector<UiArtArchive>& art, std::string* error) {
    for (const UiArtArchive& a : art) {
        if (a.path == UI_ART_RESIDENT_ARCHIVE) continue;
        WadBuilder wad;
        for (const WadChunk& c : a.chunks) {
            if (a.packed) wad.AddCompressed(c.name, c.type, c.payload, c.id);
            else wad.Add(c.name, c.type, c.payload, c.id);
        }
        if (a.toc) wad.WithToc();
        if (!DiscWriteFile(disc, a.path, wad.End().Bytes(), error)) return false;
    }
    return true;
}

// The front end's art: the cell portraits in the mannequin's first costume colour, and the pose bank in
// the menu archive.
bool FrontEndArt(const std::string& data, const GameManifest& manifest, const std::string& ttf,
                 std::vector<UiArtArchive>* art, std::string* error) {
    MannequinDesc mannequin;
    if (!MannequinLoad(data + "/mannequin.yaml", manifest, &mannequin, error)) return false;
    const uint32_t costume = mannequin.costumes.empty() ? 0x808080 : mannequin.costumes.front().colour;
    if (!UiArtBuild(data + "/ui", ttf, PortraitNames(manifest), art, error, FrontEndSelectCells(manifest, costume)))
        return false;
    UiArtArchiveFor(*art, UI_ART_FRONTEND_ARCHIVE).chunks.push_back(FrontEndPoseChunk(manifest, mannequin));
    return true;
}

// The credits' string table from DATA-DIR/strings/credits.yaml, in the credits' archive; its first line's
// symbol added to the symbol table's values.
bool CreditsFor(const std::string& data, std::vector<UiArtArchive>* art, std::vector<int32_t>* symbolValues,
                std::string* error) {
    std::vector<std::string> lines;
    WadChunk chunk;
    if (!CreditsLoad(data + "/strings/credits.yaml", &lines, error) || !CreditsChunk(lines, &chunk, symbolValues, error))
        return false;
    UiArtArchiveFor(*art, UI_ART_CREDITS_ARCHIVE).chunks.push_back(chunk);
    return true;
}

// The front end's movies.
bool WriteMovies(const std::string& disc, const GameManifest& manifest, std::string* error) {
    for (const ManifestMovie& movie : manifest.frontEnd.movies)
        if (!DiscWriteFile(disc, FrontEndMoviePath(movie), FrontEndMovieBytes(movie), error)) return false;
    return true;
}

// "MUSIC/SAMPLE.ASF": a mono tone of 5,000 ADPCM frames (about 2.2 s) and a stereo one of 3,000 frames
// per channel, at 32 kHz.
bool WriteSampleStreams(const std::string& disc, std::string* error) {
    AsfWriterStream mono;
    mono.pcmHeader = AsfToneHeader(5000, 32000);
    mono.left = AsfToneData(5000, 146);
    AsfWriterStream stereo;
    stereo.pcmHeader = AsfToneHeader(3000, 32000);
    stereo.left = AsfToneData(3000, 110);
    stereo.right = AsfToneData(3000, 220);
    return DiscMakeFolder(disc, "MUSIC", error) &&
           DiscWriteFile(disc, "MUSIC/SAMPLE.ASF", AsfWrite({mono, stereo}), error);
}

// The fonts the program loads at start-up, each in an archive of its own name at the disc's root: the
// system font and the button-icon fonts of the remote, the classic controller and the pad.
bool WriteFonts(const std::string& disc, const std::string& ttf, std::string* error) {
    BakedFont font;
    if (!BakeFont(ttf, 11, "ARIAL10", AsciiGlyphs(), &font, error)) return false;
    if (!DiscWriteFile(disc, "ARIAL10.WAD", WadBytes({{"ARIAL10", "TIM", font.tim}, {"ARIAL10", "FNT", font.fnt}}),
                       error))
        return false;
    // Icon characters, each a badge of its button on that controller (its label on a disc for the remote
    // and the pad, on a square for the classic controller): the controller's buttons from 0x80; the
    // menus' prompt icons at 0x90 to 0x97 in the order of the menus' own icon font (accept, back, then
    // six more); 0x9A and 0x9B the name keyboard's cancel and finish buttons
    // (minus and plus on a remote or classic controller); 0x9E the accept button and 0x9F the back
    // button, which the prompt row and the popups put before their texts. The codes between draw as
    // spaces.
    struct IconLabels {
        const char* name;
        BadgeShape shape;
        const char* buttons;  // from 0x80
        const char* prompts;  // from 0x90
        const char* keyboard;  // 0x9A, 0x9B
        const char* acceptBack;  // 0x9E, 0x9F
    };
    const IconLabels fonts[3] = {{"WIIICONS", BadgeShape::Disc, "AB12+-HUDLRCZXY", "AB-+12CZ", "-+", "AB"},
                                 {"WIIICONSCC", BadgeShape::Square, "ab12+-HUDLRxyLRZ", "ab-+xyLR", "-+", "ab"},
                                 {"WIIICONSGC", BadgeShape::Disc, "ABXYZSLR+-UDLRC", "ABXYZSLR", "  ", "AB"}};
    for (const IconLabels& f : fonts) {
        std::map<uint8_t, uint32_t> glyphs = {{uint8_t(' '), uint32_t(' ')}};
        const auto put = [&](uint32_t first, const char* labels) {
            for (uint32_t c = 0; labels[c]; ++c) glyphs[uint8_t(first + c)] = uint8_t(labels[c]);
        };
        put(0x80, f.buttons);
        put(0x90, f.prompts);
        put(0x9A, f.keyboard);
        put(0x9E, f.acceptBack);
        const char* const name = f.name;
        BakedFont icons;
        if (!BakeBadgeFont(ttf, 11, name, glyphs, f.shape, &icons, error)) return false;
        if (!DiscWriteFile(disc, std::string(name) + ".WAD",
                           WadBytes({{name, "TIM", icons.tim}, {name, "FNT", icons.fnt}}), error))
            return false;
    }
    return true;
}

// The debug archive "DEBUG" at the disc's root: the debug text fonts "ARIAL10" and "ARIAL20", the
// tool windows' icon font "SYSICONS" (the arrow cursor 'A', the busy cursor 'B', stop 'O', play 'H', back
// 'M', step 'N', slow 'K' and fast 'L'; other codes draw as spaces), the unit sphere "SPHERE" of the debug drawing and the model viewer's toolbar
// icons "RVIEWERICONS". "SYSTEM" beside it holds nothing yet.
bool WriteDebugArchives(const std::string& disc, const std::string& ttf, std::string* error) {
    BakedFont small, large, icons;
    const std::map<uint8_t, uint32_t> iconGlyphs = {
        {uint8_t(' '), uint32_t(' ')}, {uint8_t('A'), 0x2196}, {uint8_t('B'), 0x25D4},
        {uint8_t('O'), 0x25A0},        {uint8_t('H'), 0x25B6}, {uint8_t('M'), 0x25C1},
        {uint8_t('N'), 0x25B7},        {uint8_t('K'), 0x00AB}, {uint8_t('L'), 0x00BB}};
    if (!BakeFont(ttf, 11, "ARIAL10", AsciiGlyphs(), &small, error) ||
        !BakeFont(ttf, 21, "ARIAL20", AsciiGlyphs(), &large, error) ||
        !BakeFont(ttf, 20, "SYSICONS", iconGlyphs, &icons, error))
        return false;
    return DiscWriteFile(disc, "DEBUG.WAD",
                         WadBytes({{"ARIAL10", "TIM", small.tim},
                                   {"ARIAL10", "FNT", small.fnt},
                                   {"ARIAL20", "TIM", large.tim},
                                   {"ARIAL20", "FNT", large.fnt},
                                   {"SYSICONS", "TIM", icons.tim},
                                   {"SYSICONS", "FNT", icons.fnt},
                                   {"SPHERE", "PHM", PhmBytes(PhmUnitSphere(8, 12))},
                                   {"RVIEWERICONS", "TIM", UiTextureBytes(UiArtViewerIcons())}}),
                         error) &&
           DiscWriteFile(disc, "SYSTEM.WAD", WadBuilder().End().Bytes(), error);
}

// The sample 3D font "SAMPLE3D" in "DATA/FONT3D.WAD": the letters E, H, I, L and T, each a model of white
// strokes 1 unit tall and 0.2 thick ("F3D_<letter>"), before the font that names them.
bool WriteSample3DFont(const std::string& disc, std::string* error) {
    struct Letter {
        char c;
        std::vector<std::array<float, 4>> strokes;  // x0, y0, x1, y1
    };
    const Letter letters[] = {
        {'E', {{0, 0, 0.2f, 1}, {0.2f, 0.8f, 0.7f, 1}, {0.2f, 0.4f, 0.6f, 0.6f}, {0.2f, 0, 0.7f, 0.2f}}},
        {'H', {{0, 0, 0.2f, 1}, {0.6f, 0, 0.8f, 1}, {0.2f, 0.4f, 0.6f, 0.6f}}},
        {'I', {{0, 0, 0.2f, 1}}},
        {'L', {{0, 0, 0.2f, 1}, {0.2f, 0, 0.7f, 0.2f}}},
        {'T', {{0, 0.8f, 0.8f, 1}, {0.3f, 0, 0.5f, 0.8f}}},
    };
    std::vector<WadChunk> chunks;
    F3dSpec font;
    font.spacing = 0.1f, font.spaceWidth = 0.5f, font.width = 0.8f;
    font.charIndex.fill(-1);
    for (const Letter& l : letters) {
        std::vector<std::pair<Vec3, Vec3>> boxes;
        for (const auto& r : l.strokes) boxes.push_back({{r[0], r[1], -0.1f}, {r[2], r[3], 0.1f}});
        const std::string name = std::string("F3D_") + l.c;
        chunks.push_back({name, "PHM", PhmBytes(ArenaBoxesModel(boxes, 0xFFFFFF))});
        font.charIndex[uint8_t(l.c)] = int8_t(font.models.size());
        font.models.push_back(name);
    }
    chunks.push_back({"SAMPLE3D", "F3D", F3dBytes(font)});
    return DiscWriteFile(disc, "DATA/FONT3D.WAD", WadBytes(chunks), error);
}

// A test texture (a 64 x 64 checker with a coloured quarter each), a sprite set cutting it into its four
// quarters and a small English string table, in "DATA/SAMPLE.WAD".
bool WriteSample(const std::string& disc, std::string* error) {
    std::vector<uint32_t> texels(64 * 64);
    const uint32_t quarter[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            texels[y * 64 + x] = ((x / 8 + y / 8) & 1) ? 0x000000FF : quarter[(y / 32) * 2 + x / 32];
    TimSpec tim;
    TimMapSpec map;
    map.width = map.height = 64;
    map.image = TileRgba8(texels, 64, 64);
    tim.maps.push_back(map);
    SprSpec spr;
    spr.textures = {"TESTTEX"};
    for (int q = 0; q < 4; ++q) {
        const float u0 = float(q % 2) * 0.5f, v0 = float(q / 2) * 0.5f;
        SprSprite s;
        s.uv = {{{u0, v0}, {u0 + 0.5f, v0}, {u0 + 0.5f, v0 + 0.5f}, {u0, v0 + 0.5f}}};
        spr.sprites.push_back(s);
    }
    const std::vector<std::string> strings = {"Torvane", "Press START", "Loading...", "Options", "Exit"};
    return DiscWriteFile(disc, "DATA/SAMPLE.WAD",
                         WadBytes({{"TESTTEX", "TIM", TimBytes(tim)},
                                   {"TESTSPR", "SPR", SprBytes(spr)},
                                   {"ENGLISH", "TXT", TxtBytes(LANGUAGE_American | LANGUAGE_English, 0, strings)}}),
                         error);
}

// The home-button menu's data in "HomeButton2" at the disc's root.
bool WriteHomeButton(const std::string& disc, std::string* error) {
    if (!DiscMakeFolder(disc, "HomeButton2", error)) return false;
    for (const auto& [name, bytes] : HomeButtonFiles())
        if (!DiscWriteFile(disc, "HomeButton2/" + name, bytes, error)) return false;
    return true;
}

// The AI move lists, behaviour machines and variable files, compiled from DATA-DIR/ai; the character
// files are named by the roster's short names.
bool WriteAiData(const std::string& disc, const std::string& data, const GameManifest& manifest, std::string* error) {
    std::vector<uint8_t> moves, asset;
    std::vector<std::string> shortNames;
    for (const ManifestWrestler& w : manifest.wrestlers) shortNames.push_back(w.shortName);
    std::vector<AiVarsFile> vars;
    if (!AiCompileFolder(data + "/ai", &moves, &asset, error) || !AiCompileVars(data + "/ai", shortNames, &vars, error) ||
        !DiscWriteFile(disc, "DATA/AIFSM/AIMOVES.BIN", moves, error) ||
        !DiscWriteFile(disc, "DATA/AIFSM/MWFSM.BIN", asset, error))
        return false;
    for (const AiVarsFile& file : vars)
        if (!DiscWriteFile(disc, "DATA/" + file.path, AiWriteVarsFile(file.records), error)) return false;
    return true;
}

// The animation state machine and its overlays, compiled from DATA-DIR/animfsm.
bool WriteAnimFsm(const std::string& disc, const std::string& data, std::string* error) {
    std::vector<AfDiscFile> files;
    if (!AfCompileFolder(data + "/animfsm", &files, error)) return false;
    for (const AfDiscFile& file : files)
        if (!DiscWriteFile(disc, "DATA/" + file.path, file.bytes, error)) return false;
    return true;
}

// The animation scripts, compiled from DATA-DIR/ans/scripts.
bool WriteAnimScripts(const std::string& disc, const std::string& data, std::string* error) {
    AnsFileData file;
    return AnsCompileFolder(data + "/ans/scripts", &file, error) &&
           DiscWriteFile(disc, "DATA/ANS/ANS_BE.BIN", AnsWriteFile(file), error);
}

// The match's and the menus' sound files: those of DATA-DIR/sounds/effects.yaml, crowd.yaml and
// streams.yaml, and of DATA-DIR/sounds/disc.yaml ("DATA/IGSNDS.WAD", the crowd, announcer and music
// streams), "DATA/WSEN.WAD" and "DATA/SUBTITLE.WAD". Spoken lines are kept in `speechCache`.
bool WriteSoundFiles(const std::string& disc, const std::string& speechCache, const std::string& data,
                     const SoundData& sounds, bool verify, std::string* error) {
    SoundDiscPlan plan;
    SpeechRunner speech(speechCache);
    std::map<std::string, std::vector<uint8_t>> files;
    if (!SoundDiscLoad(data + "/sounds/disc.yaml", &plan, error) || !SoundDiscAddMatchSounds(sounds, &plan, error) ||
        !SoundDiscBuild(plan, &speech, &files, error))
        return false;
    for (auto& [path, bytes] : files)
        if (!DiscWriteFile(disc, "DATA/" + path, std::move(bytes), error)) return false;
    return !verify || SoundDiscVerify(disc, plan, error);
}

// Character data, damage setters and aim templates, from DATA-DIR/tuning. Every wrestler of the roster
// needs the character data its short name names: the game loads it for the wrestler's pawn.
bool WriteTuning(const std::string& disc, const std::string& data, const GameManifest& manifest, std::string* error) {
    std::map<std::string, std::vector<uint8_t>> files;
    if (!TuningCompileFolder(data, &files, error)) return false;
    for (const ManifestWrestler& w : manifest.wrestlers) {
        if (files.count("TMPLATES/DATA" + w.shortName + "BE.BIN")) continue;
        *error = data + "/roster.yaml: wrestler \"" + w.displayName + "\": short name " + w.shortName +
                 " has no character data in " + data + "/tuning/characters.yaml";
        return false;
    }
    for (const auto& [path, bytes] : files)
        if (!DiscWriteFile(disc, "DATA/" + path, bytes, error)) return false;
    return true;
}

// The buff parameter records, from DATA-DIR/buffs.
bool WriteBuffParams(const std::string& disc, const std::string& data, std::string* error) {
    std::vector<uint8_t> bytes;
    return BuffCompileFolder(data, &bytes, error) && DiscWriteFile(disc, "DATA/BUFFS/BPRMS_BE.BIN", bytes, error);
}

}  // namespace

// "DATA/SMCAM.WAD": the special-move camera's shots.
bool WriteSmcam(const std::string& disc, const SmcamData& smcam, std::string* error) {
    return DiscWriteFile(disc, "DATA/SMCAM.WAD", SmcamArchive(smcam), error);
}

// The models each weapon archive must hold: the standard one the chair and the default plank, the
// Hardcore one the four kinds that start in the trash can. Any other archive passes.
bool WeaponArchiveHoldsItsModels(const std::string& file, const std::vector<std::string>& models, std::string* error) {
    std::vector<std::string> needed;
    if (file == "STDWEAP.WAD") needed = {"WPN_SCHAIR", "WPN_2X4"};
    if (file == "EXTWEAP.WAD") needed = {"WPN_2X4", "WPN_BAT", "WPN_BELL", "WPN_CRUTCH"};
    for (const std::string& name : needed) {
        if (std::find(models.begin(), models.end(), name) == models.end()) {
            *error = "the weapon model " + name + " is missing";
            return false;
        }
    }
    return true;
}

// The create-a-player parts table and menu file from DATA-DIR/cap.
bool WriteCapData(const std::string& disc, const std::string& data, std::string* error) {
    std::vector<uint8_t> parts, menu;
    return CapCompileFolder(data + "/cap", &parts, &menu, error) &&
           DiscWriteFile(disc, std::string("DATA/") + kCapPartsFileName, parts, error) &&
           DiscWriteFile(disc, std::string("DATA/") + kCapMenuFileName, menu, error);
}

// --verify: every archive on the disc read back as the game reads it; the shots played to their ends.
bool VerifyDisc(const std::string& disc, const SmcamData& smcam, std::string* error) {
    {
        std::ifstream in(std::filesystem::path(disc) / "DATA" / "SMCAM.WAD", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!SmcamVerifyArchive(bytes, smcam, error)) return false;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(disc)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".WAD") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> models;
        if (!PhmVerifyArchive(bytes, error, nullptr, &models)) {
            *error = entry.path().string() + ": " + *error;
            return false;
        }
        if (!WeaponArchiveHoldsItsModels(entry.path().filename().string(), models, error)) {
            *error = entry.path().string() + ": " + *error;
            return false;
        }
    }
    // The crowd's light maps, read as the crowd reads them.
    const std::filesystem::path lightMaps = std::filesystem::path(disc) / "DATA" / "CRWD";
    for (const auto& entry : std::filesystem::directory_iterator(lightMaps)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!CrowdLightMapVerify(bytes, error)) {
            *error = entry.path().string() + ": " + *error;
            return false;
        }
    }
    return true;
}

// The spoken lines are kept in the build folder ("speech-cache" beside the tools folder of this
// program), so every disc this build writes speaks each text once.
static std::string SpeechCacheDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::current_path() : self.parent_path().parent_path()) / "speech-cache").string();
}

// Every archive of the written disc with its chunks packed wherever packing saves space; each packed
// archive must unpack to the chunks it was written with.
static bool PackDiscArchives(const std::string& disc, std::string* error) {
    std::vector<std::filesystem::path> archives;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(disc)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (entry.is_regular_file() && ext == ".WAD") archives.push_back(entry.path());
    }
    for (const std::filesystem::path& path : archives) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string relative = path.lexically_relative(disc).generic_string();
        // Animation banks stay as written: a bank may be loaded with only its header and table, its
        // animations then read from the disc as they are needed.
        std::vector<uint8_t> packed = WadPackWhereSmaller(bytes, {"PHA"});
        if (packed.size() >= bytes.size()) continue;
        if (WadUnpackAll(packed) != WadUnpackAll(bytes)) {
            *error = relative + ": the packed archive does not unpack to its chunks";
            return false;
        }
        if (!DiscWriteFile(disc, relative, std::move(packed), error)) return false;
    }
    return true;
}

int main(int argc, char** argv) {
    // --unpacked writes every chunk as it stands; by default a chunk is packed wherever that saves space.
    bool verify = false;
    bool unpacked = false;
    while (argc > 1 && (std::string(argv[1]) == "--verify" || std::string(argv[1]) == "--unpacked")) {
        (std::string(argv[1]) == "--verify" ? verify : unpacked) = true;
        --argc;
        ++argv;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_disc [--verify] [--unpacked] DIR DATA-DIR FONT.ttf\n");
        return 2;
    }
    // The disc is written beside its place and moved there once whole: a refused manifest or a failed
    // write leaves no partial disc.
    const std::string target = argv[1];
    const std::string disc = target + ".new";
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    std::string error;
    GameManifest manifest;
    if (!GameManifestLoad(argv[2], &manifest, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SmcamData smcam;
    if (!SmcamLoad(std::string(argv[2]) + "/smcam.yaml", &smcam, &error) ||
        !SmcamCheckLookAtBones(smcam, int(manifest.bones.size()), std::string(argv[2]) + "/smcam.yaml", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // The sample content (wrestlers, arena, animations), made whole before anything is written.
    std::vector<ContentFile> content;
    std::vector<WadChunk> inGame;
    if (!ContentBuild(argv[2], manifest, ContentPlanFor(manifest), &content, &error) ||
        !CapContentBuild(argv[2], manifest, &content, &error) ||
        !ContentInGameCommonChunks(argv[3], &inGame, &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        return 1;
    }

    // The symbol translation table, read at every engine reset: from the disc's root at power-on and
    // from "DATA" after that, so both hold the same table.
    MatchStringTable english;
    std::vector<int32_t> symbolValues = ManifestSymbolValues(manifest);
    // The match's sounds: effects, crowd sounds, the crowd loop, music and the announcer's lines.
    SoundData sounds;
    if (!SoundDataLoad(argv[2], &sounds, &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        return 1;
    }
    SoundSymbolValues(sounds, &symbolValues);
    std::vector<UiArtArchive> art;
    if (!MatchStringsFor(argv[2], manifest, &english, &symbolValues, &error) ||
        !FrontEndArt(argv[2], manifest, argv[3], &art, &error) || !CreditsFor(argv[2], &art, &symbolValues, &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        return 1;
    }
    // The commentary tables and their speech; the line sounds' symbols give entries of the speech stream.
    CommSource commentary;
    if (!CommSourceLoad(std::string(argv[2]) + "/commentary", &commentary, &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        return 1;
    }
    CommSymbolValues(commentary, &symbolValues);
    const std::vector<uint8_t> symbols = SymTableBytes(symbolValues);

    if (!DiscWriteFile(disc, "SymTable.bin", symbols, &error) || !DiscMakeFolder(disc, "DATA", &error) ||
        !ContentWriteFiles(disc, content, &error) ||
        !DiscWriteFile(disc, "DATA/SymTable.bin", symbols, &error) ||
        !DiscWriteFile(disc, "DATA/UISFX.WAD", UISoundBank(manifest), &error) ||
        !DiscWriteFile(disc, "DATA/IGCOMMON.WAD", InGameCommon(manifest, inGame, english, UiArtArchiveFor(art, UI_ART_RESIDENT_ARCHIVE).chunks), &error) ||
        !DiscWriteFile(disc, "DATA/UISOUNDS.WAD", SoundBank(), &error) || !WriteSampleStreams(disc, &error) ||
        !WriteFonts(disc, argv[3], &error) || !WriteDebugArchives(disc, argv[3], &error) ||
        !WriteSample(disc, &error) || !WriteSample3DFont(disc, &error) || !WriteUiArt(disc, art, &error) || !WriteHomeButton(disc, &error) || !WriteAiData(disc, argv[2], manifest, &error) ||
        !WriteAnimFsm(disc, argv[2], &error) ||
        !WriteAnimScripts(disc, argv[2], &error) ||
        !WriteTuning(disc, argv[2], manifest, &error) || !WriteBuffParams(disc, argv[2], &error) ||
        !WriteCapData(disc, argv[2], &error) || !WriteSoundFiles(disc, SpeechCacheDir(), argv[2], sounds, verify, &error) ||
        !WriteSmcam(disc, smcam, &error) || !CommWriteTables(disc + "/DATA", commentary, &error) ||
        !CommWriteSpeech(disc + "/DATA", commentary, SpeechCacheDir(), &error) || !WriteMovies(disc, manifest, &error) ||
        !CutsceneWriteDisc(disc, argv[2], manifest, verify, &error) ||
        !DiscCatalogueWrite(disc, &error) || (verify && !DiscCatalogueVerify(disc, &error)) ||
        (verify && !VerifyDisc(disc, smcam, &error)) ||
        (verify && !CommVerifyTables(disc + "/DATA", commentary, &error)) ||
        (verify && !UiArtVerifyDisc(disc, PortraitNames(manifest), VerifiedSymbols(manifest), &error,
                                    [&](std::string* e) { return FrontEndVerify(manifest, e); }))) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        std::filesystem::remove_all(disc, ec);
        return 1;
    }
    if (!unpacked && !PackDiscArchives(disc, &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        std::filesystem::remove_all(disc, ec);
        return 1;
    }
    std::filesystem::remove_all(target, ec);
    std::filesystem::rename(disc, target, ec);
    if (ec) {
        std::fprintf(stderr, "make_disc: cannot move the disc to %s: %s\n", target.c_str(), ec.message().c_str());
        std::filesystem::remove_all(disc, ec);
        return 1;
    }
    return 0;
}

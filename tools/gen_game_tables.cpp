// gen_game_tables: writes the game's compiled-in data tables from the manifest under data/.
//   gen_game_tables DATA-DIR OUT-DIR
// writes OUT-DIR/GameTables.h, OUT-DIR/GameTables.cpp and OUT-DIR/GameSoundTables.cpp (a file whose text is unchanged is left alone,
// so the game is not rebuilt). A bad manifest is refused with its file and line, and nothing is written.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/UnMiniCore/UnNameCRC.h"
#include "tools/lib/CapLabels.h"
#include "tools/lib/CommentarySource.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/SmcamData.h"
#include "tools/lib/SoundData.h"
#include "tools/lib/SoundTablesSource.h"

namespace {

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(c));
            out += buf;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

const char* kHeaderTop = R"TABLES(// The game's compiled-in data tables, written by tools/gen_game_tables from data/*.yaml at build time.
// Do not edit: change the YAML sources.
#pragma once

#include <cstdint>

#include "engine/HAnim.h"
#include "engine/HMatrix.h"
#include "game/GameSettings.h"

constexpr int32_t ROSTER_WRESTLER_COUNT = 30;
constexpr int32_t ARENA_COUNT = 6;
constexpr int32_t STORY_SCRIPT_COUNT = 18;
constexpr int32_t DUELCAST_EVENT_COUNT = 15;
constexpr int32_t UI_SOUND_COUNT = 32;

// A selectable wrestler. Entry i is roster slot (e_player_idx) i + 1.
struct FRosterWrestler {
    const char* displayName;
    int32_t modelCount;  // models (attires) to choose from: 2 or 3
};
extern const FRosterWrestler g_RosterWrestlers[ROSTER_WRESTLER_COUNT];

// An arena. Entry i is arena slot (e_arena_idx) i + 1.
struct FArenaRow {
    const char* displayName;
};
extern const FArenaRow g_ArenaRows[ARENA_COUNT];

// One story event: the type code, then one text and six numbers whose meaning depends on the type.
struct FStoryEventRow {
    int16_t eventType;
    const char* string1;
    int32_t num1, num2, num3, num4, num5, num6;
};

// The event script of one story type (0-2 the Ascentia stories, 3-17 the Duelcast stories): events 0 to
// lastProgress, the last of them the end of the story (type 16).
struct FStoryScript {
    const char* name;
    const FStoryEventRow* events;
    int32_t lastProgress;
};
extern const FStoryScript g_StoryScripts[STORY_SCRIPT_COUNT];

// One Duelcast event, as the 32-byte event record holds it. eventName and eventDescription are string
// ids in the Duelcast string table of "IGCOMMON.WAD"; wrestlerID2 is 0 for a one-wrestler event.
struct FDuelcastRow {
    uint32_t eventName;
    uint32_t eventDescription;
    int32_t arenaID;
    int32_t matchWinType;
    int32_t matchRules;
    int32_t matchType;
    int32_t wrestlerID1;
    int32_t wrestlerID2;
};
extern const FDuelcastRow g_DuelcastRows[DUELCAST_EVENT_COUNT];

// The interface sounds' symbol numbers, by sound index 0 to 31.
extern const int32_t g_UISoundSymbols[UI_SOUND_COUNT];

// ---- The level manager's tables ----

constexpr int32_t PLAYER_DATA_SET_COUNT = 31;     // the 30 wrestlers, then the terminating record (idx 0)
constexpr int32_t CAP_PLAYER_DATA_SET_COUNT = 5;  // one per player slot, then the terminating record
constexpr int32_t ARENA_DATA_SET_COUNT = 8;       // 0 none, 1-6 the arenas, 7 the capture arena

// One selectable wrestler (or created player): the archives, model and data it is loaded from, its
// fighting style bit and its own player-type bit.
struct s_player_info {
    e_player_idx idx;       // 1 to 30; -1 a created player; 0 ends the table
    const char* wadName;    // character code of the archives "CHARS/%s%d.WAD"
    const char* modelName;  // model base name; the costume letter is appended
    int32_t modelCount;     // costumes: 2 or 3 (1 for a created player)
    char shortName[3];      // two characters naming the character-data and damage files
    int32_t historyid;
    uint32_t playerStyle;   // one of 0x10, 0x20, 0x40, 0x80 (0 for a created player)
    uint32_t playerType;    // the wrestler's own bit 0x1 to 0x20000000 (0 for a created player)
    uint32_t wrestlerId;    // three digits
};
extern s_player_info PlayerDataSet[PLAYER_DATA_SET_COUNT];
// The string id of each roster wrestler's display name by `e_player_idx` (symbolic: 0x80000000 + symbol);
// entry 0 is 0.
extern const uint32_t PlayerNameStringId[PLAYER_DATA_SET_COUNT];
// The same for each wrestler's short name (the post-match boards); entry 0 is 0.
extern const uint32_t PlayerNameShortStringId[PLAYER_DATA_SET_COUNT];
// Slot n's created-player record; the level manager writes the basic wrestler's shortName into it.
extern s_player_info CapPlayerDataSet[CAP_PLAYER_DATA_SET_COUNT];

// One arena; record 0 is empty (all names null).
struct s_arena_info {
    e_arena_idx idx;
    const char* wadName;         // arena archive, in the folder LEVELS
    const char* modelName;       // scene and level-data base name
    const char* levelMovieName;  // the arena's screen movie
    const char* movieFolder;     // folder of the wrestlers' intro movies
    const char* crowdWadName;    // crowd sprite archive
    const char* crowdLightMap;   // crowd light-map texture
    float lightMapRadius;
    int32_t numSpotlights;
    const char* ropeTextures[3];
    const char* turnbuckleModelName;
    int32_t crowdsize;
    int32_t groundtype;
    bool leatherground;
};
extern s_arena_info ArenaDataSet[ARENA_DATA_SET_COUNT];
// The string id of each arena's banner name by `e_arena_idx` (symbolic); entry 0 is 0.
extern const uint32_t ArenaNameStrings[ARENA_DATA_SET_COUNT];

// ---- The animation tables ----

// The spooled sets: every wrestler's "<code>_" set, every created-player set "C<code>", then the
// terminating record (null Template). The table's type is the animation layer's.
constexpr int32_t SPOOLED_TEMPLATE_COUNT = 61;
extern s_spooled_template_group SpooledTemplates[SPOOLED_TEMPLATE_COUNT];

// One playable animation; a row's index is the animation resource index scripts store.
struct QorAnim {
    int32_t animID;     // symbolic animation id (0x80000000 + symbol number)
    uint32_t GameName;  // the name CRC of the animation's name
    int32_t animSID;    // blend variant when the attacker is the smaller wrestler, or -1
    int32_t animTID;    // blend variant when the attacker is the larger wrestler, or -1
};
static_assert(sizeof(QorAnim) == 16);

// The wrestlers' overlay codes: each wrestler's player-type bit, roster index and three-letter code, which
// names its state-machine overlay and spooled set ("<code>_") and its created-player ones ("C<code>").
struct FAnimFSMOverlayCode {
    uint32_t playerType;
    e_player_idx player;
    const char* code;
};
extern const FAnimFSMOverlayCode AnimFSMOverlayCodes[ROSTER_WRESTLER_COUNT];

// ---- The wrestler skeleton ----

constexpr int32_t SKEL_MIRROR_TABLE_COUNT = 80;
constexpr int32_t SKELETON_BONE_COUNT = 57;
constexpr int32_t BONE_MAP_COUNT = 49;
// Per bone: the bone it swaps with when mirrored (its own index in place, -1 none) and its mirror axis.
extern const s_hmodel_mirror_info SkelMirrorTable[SKEL_MIRROR_TABLE_COUNT];

// The skeleton's bones in index order: name and parent (-1 for the root).
struct FSkeletonBone {
    const char* name;
    int32_t parent;
};
extern const FSkeletonBone g_SkeletonBones[SKELETON_BONE_COUNT];

// The game's bone names in lookup order, with the bone each stands for ("(NULL)" last, -1).
struct FBoneMapRow {
    const char* name;
    int32_t boneId;
};
extern const FBoneMapRow g_BoneMapRows[BONE_MAP_COUNT];
)TABLES";

std::string Hex(uint32_t v);

const char* kFrontEndHeader = R"TABLES(
// ---- The front end's tables ----

// The player select grid (2 rows of 16 cells, cell = row x 16 + column) and the closing entry 32: the
// wrestler of each cell (PLAYER_IDX_CUSTOM -1 the created-player cell 7, PLAYER_IDX_MAX 31 the random
// cell 8, 0 the closing entry).
constexpr int32_t PLAYER_SELECT_ENTRY_COUNT = 33;
extern const e_player_idx PlayerSelectIndex[PLAYER_SELECT_ENTRY_COUNT];
// The model scale factor of each cell (entry 32 is 0).
extern const float PlayerSelectScale[PLAYER_SELECT_ENTRY_COUNT];
// The poses of each cell's model: [0] while choosing, [1] once ready (symbolic animation ids of the pose
// bank in the menu archive; entry 32 is {0, 0}).
extern const uint32_t PlayerSelectAnims[PLAYER_SELECT_ENTRY_COUNT][2];
// The name of each cell (symbolic string ids: the wrestler's display name, the created-player and the
// random cell's labels; entry 32 is 0).
extern const uint32_t PlayerSelectPortraitIndex[PLAYER_SELECT_ENTRY_COUNT];

// The pose bank ("PHA" chunk of the menu archive) and its data id.
constexpr const char* FRONTEND_POSE_BANK = "FEANIM";
// The names the name-entry keyboard refuses, lower case: whole words and parts of a name.
constexpr int32_t KEYBOARD_DISALLOWED_WORD_COUNT = 3;
constexpr int32_t KEYBOARD_DISALLOWED_SUBSTRING_COUNT = 4;
extern const char* const KeyboardDisallowedWords[KEYBOARD_DISALLOWED_WORD_COUNT];
extern const char* const KeyboardDisallowedSubstrings[KEYBOARD_DISALLOWED_SUBSTRING_COUNT];
// The main menu's looping background movies (movie paths without extension).
constexpr int32_t MAIN_MENU_MOVIE_COUNT = 3;
extern const char* const MainMenuBackgroundMovies[MAIN_MENU_MOVIE_COUNT];
// The arena select screen's logo texture of each arena by `e_arena_idx` (entries 0 and 7 null).
extern const char* const ArenaLogoTextureNames[ARENA_DATA_SET_COUNT];
// The menu icons the menu tables leave to the art.
)TABLES";

std::string Header(const GameManifest& m) {
    const ManifestFrontEnd& fe = m.frontEnd;
    return std::string(kHeaderTop) + "\nconstexpr int32_t QOR_ANIM_COUNT = " + std::to_string(m.animations.size()) +
           ";\nextern const QorAnim QorAnims[QOR_ANIM_COUNT];\n" + kFrontEndHeader +
           "constexpr const char* MAIN_MENU_ICON_ASCENTIA = " + Quote(fe.ascentiaIcon) +
           ";\nconstexpr const char* MAIN_MENU_ICON_DUELCAST = " + Quote(fe.duelcastIcon) +
           ";\nconstexpr const char* EXHIBITION_ICON_BRAKMOR = " + Quote(fe.brakmorIcon) +
           ";\nconstexpr uint32_t FRONTEND_POSE_BANK_ID = " + std::to_string(fe.poseBank) +
           ";\n// Every movie of the front end (the sample disc writes each).\nconstexpr int32_t FRONTEND_MOVIE_COUNT = " +
           std::to_string(fe.movies.size()) + ";\nextern const char* const FrontEndMovies[FRONTEND_MOVIE_COUNT];\n";
}

// The front end's tables, from data/frontend.yaml.
std::string FrontEndTables(const GameManifest& m) {
    const ManifestFrontEnd& fe = m.frontEnd;
    std::ostringstream o;
    auto pose = [&](int32_t p) { return Hex(0x80000000u | uint32_t(fe.poses[size_t(p)].symbol)); };
    o << "\nconst e_player_idx PlayerSelectIndex[PLAYER_SELECT_ENTRY_COUNT] = {";
    for (size_t i = 0; i < fe.cells.size(); ++i) o << (i % 16 ? " " : "\n    ") << fe.cells[i].wrestler << ",";
    o << "\n    0,\n};\n\nconst float PlayerSelectScale[PLAYER_SELECT_ENTRY_COUNT] = {";
    for (size_t i = 0; i < fe.cells.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "float(%.9g)", double(fe.cells[i].scale));
        o << (i % 8 ? " " : "\n    ") << buf << ",";
    }
    o << "\n    0.0f,\n};\n\nconst uint32_t PlayerSelectAnims[PLAYER_SELECT_ENTRY_COUNT][2] = {\n";
    for (const ManifestSelectCell& c : fe.cells)
        o << "    {" << pose(c.idle) << ", " << pose(c.ready) << "},  // " << fe.poses[size_t(c.idle)].name << ", "
          << fe.poses[size_t(c.ready)].name << "\n";
    o << "    {0, 0},\n};\n\nconst uint32_t PlayerSelectPortraitIndex[PLAYER_SELECT_ENTRY_COUNT] = {";
    for (size_t i = 0; i < fe.cells.size(); ++i) o << (i % 6 ? " " : "\n    ") << Hex(ManifestSelectCellName(m, fe.cells[i])) << ",";
    o << "\n    0,\n};\n";
    auto list = [&](const char* decl, const std::vector<std::string>& names) {
        o << "\nconst char* const " << decl << " = {";
        for (const std::string& n : names) o << "\n    " << Quote(n) << ",";
        o << "\n};\n";
    };
    list("KeyboardDisallowedWords[KEYBOARD_DISALLOWED_WORD_COUNT]", fe.keyboardWords);
    list("KeyboardDisallowedSubstrings[KEYBOARD_DISALLOWED_SUBSTRING_COUNT]", fe.keyboardSubstrings);
    list("MainMenuBackgroundMovies[MAIN_MENU_MOVIE_COUNT]", fe.menuLoops);
    std::vector<std::string> movies;
    for (const ManifestMovie& mv : fe.movies) movies.push_back(mv.name);
    list("FrontEndMovies[FRONTEND_MOVIE_COUNT]", movies);
    o << "\nconst char* const ArenaLogoTextureNames[ARENA_DATA_SET_COUNT] = {\n    nullptr,";
    for (const std::string& n : fe.arenaLogos) o << "\n    " << Quote(n) << ",";
    o << "\n    nullptr,\n};\n";
    return o.str();
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", v);
    return buf;
}

// An int32 written so that its bit pattern survives: -1 stays -1, a symbolic id is cast from its hex.
std::string Id(int32_t v) {
    if (v >= 0 || v == -1) return std::to_string(v);
    return "int32_t(" + Hex(uint32_t(v)) + ")";
}

std::string PlayerInfo(int32_t idx, const std::string& wadName, const std::string& modelName, int32_t modelCount,
                       const std::string& shortName, int32_t historyid, uint32_t style, uint32_t type, uint32_t id) {
    std::ostringstream o;
    o << "    {" << idx << ", " << Quote(wadName) << ", " << Quote(modelName) << ", " << modelCount << ", "
      << Quote(shortName) << ", " << historyid << ", " << Hex(style) << ", " << Hex(type) << ", " << id << "},\n";
    return o.str();
}

std::string ArenaInfo(int32_t idx, const ManifestArena& a, const ManifestArenaCommon& c) {
    std::ostringstream o;
    char radius[32];
    std::snprintf(radius, sizeof radius, "float(%.9g)", double(c.lightMapRadius));
    o << "    {" << idx << ", " << Quote(a.wadName) << ", " << Quote(a.modelName) << ", " << Quote(a.levelMovieName)
      << ", " << Quote(a.movieFolder) << ", " << Quote(c.crowdWadName) << ", " << Quote(c.crowdLightMap) << ", "
      << radius << ", " << c.numSpotlights << ", {" << Quote(a.ropeTextures[0]) << ", " << Quote(a.ropeTextures[1])
      << ", " << Quote(a.ropeTextures[2]) << "}, " << Quote(c.turnbuckleModelName) << ", " << c.crowdsize << ", "
      << c.groundtype << ", " << (c.leatherground ? "true" : "false") << "},\n";
    return o.str();
}

// The tables of the level manager, the animations and the skeleton.
std::string MatchTables(const GameManifest& m) {
    std::ostringstream o;
    o << "\ns_player_info PlayerDataSet[PLAYER_DATA_SET_COUNT] = {\n";
    for (size_t i = 0; i < m.wrestlers.size(); ++i) {
        const ManifestWrestler& w = m.wrestlers[i];
        o << PlayerInfo(int32_t(i + 1), w.wadName, w.modelName, w.modelCount, w.shortName, w.historyid, w.playerStyle,
                        w.playerType, w.wrestlerId);
    }
    o << "    {0, nullptr, nullptr, 0, \"\", 0, 0, 0, 0},\n};\n";
    o << "\nconst uint32_t PlayerNameStringId[PLAYER_DATA_SET_COUNT] = {\n    0,\n";
    for (const ManifestWrestler& w : m.wrestlers) o << "    0x80000000u | " << w.nameSymbol << ",\n";
    o << "};\n";
    o << "\nconst uint32_t PlayerNameShortStringId[PLAYER_DATA_SET_COUNT] = {\n    0,\n";
    for (const ManifestWrestler& w : m.wrestlers) o << "    0x80000000u | " << w.shortNameSymbol << ",\n";
    o << "};\n";
    o << "\ns_player_info CapPlayerDataSet[CAP_PLAYER_DATA_SET_COUNT] = {\n";
    for (const ManifestCreatedPlayer& c : m.createdPlayers)
        o << PlayerInfo(-1, "", c.modelName, c.modelCount, c.shortName, c.historyid, 0, 0, c.wrestlerId);
    o << "    {0, nullptr, nullptr, 0, \"\", 0, 0, 0, 0},\n};\n";

    o << "\ns_arena_info ArenaDataSet[ARENA_DATA_SET_COUNT] = {\n"
         "    {0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0f, 0, {nullptr, nullptr, nullptr}, nullptr, 0, "
         "0, false},\n";
    for (size_t i = 0; i < m.arenas.size(); ++i) o << ArenaInfo(int32_t(i + 1), m.arenas[i], m.arenaCommon);
    o << ArenaInfo(7, m.captureArena, m.arenaCommon) << "};\n";
    o << "\nconst uint32_t ArenaNameStrings[ARENA_DATA_SET_COUNT] = {\n    0,\n";
    for (const ManifestArena& a : m.arenas) o << "    0x80000000u | " << a.nameSymbol << ",\n";
    o << "    0x80000000u | " << m.captureArena.nameSymbol << ",\n};\n";

    // Each set has a list of its own: the game sorts the lists in place at start-up.
    const std::vector<ManifestSpooledSet> sets = ManifestSpooledSets(m);
    o << "\nnamespace {\n\n";
    for (size_t s = 0; s < sets.size(); ++s) {
        o << "int32_t kSpooled" << s << "[] = {";
        for (int32_t id : sets[s].ids) o << Id(id) << ", ";
        o << "0};\n";
    }
    o << "\n}  // namespace\n\ns_spooled_template_group SpooledTemplates[SPOOLED_TEMPLATE_COUNT] = {\n";
    for (size_t s = 0; s < sets.size(); ++s) o << "    {" << Quote(sets[s].name) << ", kSpooled" << s << "},\n";
    o << "    {\"\", nullptr},\n};\n";

    o << "\nconst QorAnim QorAnims[QOR_ANIM_COUNT] = {\n";
    auto variant = [&](int32_t a) { return a < 0 ? std::string("-1") : Id(ManifestAnimationSymbolId(m.animations[size_t(a)])); };
    for (const ManifestAnimation& a : m.animations)
        o << "    {" << Id(ManifestAnimationSymbolId(a)) << ", " << Hex(NameCRC(a.name.c_str())) << ", " << variant(a.small)
          << ", " << variant(a.large) << "},  // " << a.name << "\n";
    o << "};\n";

    o << "\nconst FAnimFSMOverlayCode AnimFSMOverlayCodes[ROSTER_WRESTLER_COUNT] = {\n";
    for (size_t i = 0; i < m.wrestlers.size(); ++i)
        o << "    {" << Hex(m.wrestlers[i].playerType) << ", " << i + 1 << ", " << Quote(m.wrestlers[i].overlayCode)
          << "},\n";
    o << "};\n";

    o << "\nconst s_hmodel_mirror_info SkelMirrorTable[SKEL_MIRROR_TABLE_COUNT] = {\n";
    for (const auto& [partner, axis] : ManifestMirrorTable(m)) o << "    {" << partner << ", " << axis << "},\n";
    o << "};\n\nconst FSkeletonBone g_SkeletonBones[SKELETON_BONE_COUNT] = {\n";
    for (const ManifestBone& b : m.bones) o << "    {" << Quote(b.name) << ", " << b.parent << "},\n";
    o << "};\n\nconst FBoneMapRow g_BoneMapRows[BONE_MAP_COUNT] = {\n";
    for (const ManifestBoneName& b : m.boneMap) o << "    {" << Quote(b.name) << ", " << b.boneId << "},\n";
    o << "};\n";
    return o.str();
}

// The entrances' items: record k for roster slot k + 1, then the empty record.
std::string CutsceneTables(const GameManifest& m) {
    std::ostringstream o;
    o << "\n#include \"game/Cutscene/GameCutscene.h\"\n\ns_cutscene_info CutsceneDataSet[CUTSCENE_DATA_SET_COUNT] = {\n";
    for (size_t i = 0; i < m.wrestlers.size(); ++i) {
        const ManifestWrestler& w = m.wrestlers[i];
        o << "    {" << i + 1 << ", " << w.entranceItems.size() << ", " << Quote(w.entranceWad) << ", {";
        for (const ManifestEntranceItem& it : w.entranceItems)
            o << "{" << Quote(it.modelName) << ", {" << it.animIds[0] << ", " << it.animIds[1] << ", " << it.animIds[2]
              << "}}, ";
        o << "}},\n";
    }
    o << "    {0, 0, \"\", {}},\n};\n";
    return o.str();
}

std::string Source(const GameManifest& m) {
    std::ostringstream o;
    o << "// Written by tools/gen_game_tables from data/*.yaml. Do not edit.\n"
         "#include \"GameTables.h\"\n\n";
    o << "const FRosterWrestler g_RosterWrestlers[ROSTER_WRESTLER_COUNT] = {\n";
    for (const ManifestWrestler& w : m.wrestlers)
        o << "    {.displayName = " << Quote(w.displayName) << ", .modelCount = " << w.modelCount << "},\n";
    o << "};\n\nconst FArenaRow g_ArenaRows[ARENA_COUNT] = {\n";
    for (const ManifestArena& a : m.arenas) o << "    {.displayName = " << Quote(a.displayName) << "},\n";
    o << "};\n\nnamespace {\n";
    for (size_t s = 0; s < m.stories.size(); ++s) {
        o << "\nconst FStoryEventRow kStory" << s << "[" << m.stories[s].events.size() << "] = {\n";
        for (const ManifestStoryEvent& e : m.stories[s].events) {
            o << "    {" << e.eventType << ", " << Quote(e.string1);
            for (int32_t n : e.num) o << ", " << n;
            o << "},\n";
        }
        o << "};\n";
    }
    o << "\n}  // namespace\n\nconst FStoryScript g_StoryScripts[STORY_SCRIPT_COUNT] = {\n";
    for (size_t s = 0; s < m.stories.size(); ++s)
        o << "    {" << Quote(m.stories[s].name) << ", kStory" << s << ", " << m.stories[s].lastProgress << "},\n";
    o << "};\n\nconst FDuelcastRow g_DuelcastRows[DUELCAST_EVENT_COUNT] = {\n";
    for (size_t i = 0; i < m.duelcast.size(); ++i) {
        const ManifestDuelcastEvent& e = m.duelcast[i];
        char buf[160];
        std::snprintf(buf, sizeof buf, "    {0x%08Xu, 0x%08Xu, %d, %d, %d, %d, %d, %d},  // ",
                      ManifestDuelcastNameId(m, int(i)), ManifestDuelcastDescriptionId(m, int(i)), e.arena, e.winType,
                      e.rules, e.matchType, e.wrestler[0], e.wrestler[1]);
        o << buf << e.name << "\n";
    }
    o << "};\n\nconst int32_t g_UISoundSymbols[UI_SOUND_COUNT] = {";
    for (size_t i = 0; i < m.uiSoundSymbols.size(); ++i) o << (i % 8 ? " " : "\n    ") << m.uiSoundSymbols[i] << ",";
    o << "\n};\n";
    o << MatchTables(m);
    o << FrontEndTables(m);
    o << CutsceneTables(m);
    return o.str();
}

// The special-move camera's shot and skip tables, from data/smcam.yaml.
std::string SmcamHeader(const SmcamData& d) {
    return "\n// The special-move camera's shots (name CRC, animation; entry 0 the placeholder \"NONE\") and the\n"
           "// script events that end a running shot.\nconstexpr int32_t SMCAM_CAMERA_COUNT = " +
           std::to_string(SmcamShotTable(d).size()) +
           ";\nextern const uint32_t SMCAM_CAMERAS[SMCAM_CAMERA_COUNT][2];\nconstexpr int32_t SMCAM_SKIP_COUNT = " +
           std::to_string(SMCAM_SKIP_NAME_COUNT) + ";\nextern const uint32_t SMCAM_CAMERASKIPNAMES[SMCAM_SKIP_COUNT];\n";
}

std::string SmcamSource(const SmcamData& d) {
    std::ostringstream o;
    o << "\nconst uint32_t SMCAM_CAMERAS[SMCAM_CAMERA_COUNT][2] = {\n";
    const auto Shots = SmcamShotTable(d);
    for (size_t i = 0; i < Shots.size(); ++i)
        o << "    {" << Hex(Shots[i].first) << ", " << Hex(Shots[i].second) << "},  // "
          << (i == 0 ? std::string("NONE") : d.shots[i - 1].name) << "\n";
    o << "};\n\nconst uint32_t SMCAM_CAMERASKIPNAMES[SMCAM_SKIP_COUNT] = {";
    const auto Skips = SmcamSkipTable(d);
    for (size_t i = 0; i < Skips.size(); ++i) o << (i % 6 ? " " : "\n    ") << Hex(Skips[i]) << ",";
    o << "\n};\n";
    return o.str();
}

// The commentary's sound-id table, from data/commentary: one row per line, its sound key and the
// symbolic id of its entry in the speech stream.
std::string CommentarySource(const CommSource& c) {
    std::ostringstream o;
    o << "\n#include \"game/Sound/CommentaryData.h\"\n\n// The commentary lines' sound keys and sound ids.\n"
         "const FSrcSoundFile SrcSoundFiles[] = {\n";
    for (size_t i = 0; i < c.lines.size(); ++i)
        o << "    {" << c.lines[i].key << ", " << Hex(0x80000000u | uint32_t(COMM_FIRST_SOUND_SYMBOL + int32_t(i)))
          << "},  // " << c.lines[i].name << "\n";
    if (c.lines.empty()) o << "    {0, 0},\n";
    o << "};\nconst int32_t SrcSoundFilesCount = " << c.lines.size() << ";\n";
    return o.str();
}

// The created-player screen's roster tables: the wrestlers in the alphabetical order of their display
// names, each with his player-type bit (the finisher table lists the same wrestlers).
std::string CapTablesSource(const GameManifest& m) {
    std::vector<size_t> order(m.wrestlers.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m.wrestlers[a].displayName < m.wrestlers[b].displayName; });
    std::ostringstream rows;
    for (size_t i : order) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "    {%zu, 0x%08Xu},  // ", i + 1, m.wrestlers[i].playerType);
        rows << buf << m.wrestlers[i].displayName << "\n";
    }
    return "\n#include \"game/CAP/CAPModelInfo.h\"\n\nconst CAPFinRemapTableEntry AlphabetizedPlayerTable[kCapAlphabetizedRows] = {\n" +
           rows.str() + "};\n\nconst CAPFinRemapTableEntry AlphabetizedFinisherTable[kCapAlphabetizedRows] = {\n" + rows.str() +
           "};\n";
}

// The create-a-player menu's label table: name id and symbolic string id, in the file's order.
std::string CapLabelsSource(const std::vector<CapLabelSource>& labels) {
    std::ostringstream o;
    o << "\n#include \"game/CAP/CapMenuFile.h\"\n\nconst CapMenuLabel g_CapMenuLabels[] = {\n";
    for (const CapLabelSource& l : labels) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "    {0x%08Xu, 0x%08Xu},  // ", l.id, 0x80000000u | uint32_t(l.symbol));
        o << buf << l.name << "\n";
    }
    o << "};\nconst int g_CapMenuLabelCount = " << labels.size() << ";\n";
    return o.str();
}

bool WriteIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == text) return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_game_tables DATA-DIR OUT-DIR\n");
        return 2;
    }
    GameManifest manifest;
    std::string error;
    if (!GameManifestLoad(argv[1], &manifest, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SmcamData smcam;
    if (!SmcamLoad(std::string(argv[1]) + "/smcam.yaml", &smcam, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SoundData sounds;
    if (!SoundDataLoad(argv[1], &sounds, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    CommSource commentary;
    if (!CommSourceLoad(std::string(argv[1]) + "/commentary", &commentary, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<CapLabelSource> capLabels;
    if (!CapLabelsLoad(std::string(argv[1]) + "/cap/labels.yaml", &capLabels, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string out = argv[2];
    if (!WriteIfChanged(out + "/GameTables.h", Header(manifest) + SmcamHeader(smcam)) ||
        !WriteIfChanged(out + "/GameTables.cpp", Source(manifest) + SmcamSource(smcam) + CommentarySource(commentary) +
                                                     CapTablesSource(manifest) + CapLabelsSource(capLabels)) ||
        !WriteIfChanged(out + "/GameSoundTables.cpp", SoundTablesSource(sounds))) {
        std::fprintf(stderr, "gen_game_tables: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// gen_game_tables: writes the game's compiled-in data tables from the manifest under data/.
//   gen_game_tables DATA-DIR OUT-DIR
// writes OUT-DIR/GameTables.h and OUT-DIR/GameTables.cpp (a file whose text is unchanged is left alone,
// so the game is not rebuilt). A bad manifest is refused with its file and line, and nothing is written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/lib/GameManifest.h"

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

const char* kHeader = R"(// The game's compiled-in data tables, written by tools/gen_game_tables from data/*.yaml at build time.
// Do not edit: change the YAML sources.
#pragma once

#include <cstdint>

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
)";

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
    const std::string out = argv[2];
    if (!WriteIfChanged(out + "/GameTables.h", kHeader) || !WriteIfChanged(out + "/GameTables.cpp", Source(manifest))) {
        std::fprintf(stderr, "gen_game_tables: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

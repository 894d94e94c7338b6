// Reads the game-data manifest with yaml-cpp and checks it.
#include "tools/lib/GameManifest.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include "tools/lib/YamlReader.h"

namespace {

using Reader = YamlReader;

// Archive and data names are kept in fixed fields of 32 and 16 characters with their ending zero: a
// costume archive "CHARS/<wadName><n>.WAD" and an arena archive must fit 31 characters, a model name with
// its costume letter and "GD" + an arena's model name 15.
constexpr size_t MAX_CHAR_CODE = 31 - 11;
// The 11 taken off above are "CHARS/" (6), the costume digit (1) and ".WAD" (4). Here one of the
// 15 characters goes to the costume letter.
constexpr size_t MAX_MODEL_BASE = 14;
constexpr size_t MAX_ARCHIVE = 31;
constexpr size_t MAX_DATA_NAME = 15;
// The two characters taken off are the "GD" put before the name.
constexpr size_t MAX_ARENA_MODEL = MAX_DATA_NAME - 2;

// An empty string passes, so callers check the length as well.
bool IsCode(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// The kinds the content generator makes.
bool KnownKind(const std::string& kind) {
    // The list holds C strings; comparing with a std::string on the left compares the text and not
    // the pointers.
    return std::any_of(std::begin(MANIFEST_ANIMATION_KINDS), std::end(MANIFEST_ANIMATION_KINDS),
                       [&](const char* k) { return kind == k; });
}

// Reads the wrestlers, then the created players, checking each row as it comes. The checks rely on
// Fail not returning: it throws, and GameManifestLoad turns that into its error text. A wrestler's
// number elsewhere in the manifest is his place in this list counted from 1, so the order of the
// rows matters.
void LoadRoster(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/roster.yaml");
    YAML::Node root = r.Load();
    YAML::Node rows = r.Sequence(root, "wrestlers", MANIFEST_WRESTLER_COUNT);
    for (const YAML::Node& row : rows) {
        ManifestWrestler w;
        w.displayName = r.Text(r.Member(row, "displayName"), "displayName");
        // The same number fixes how many colours the row must list further down.
        w.modelCount = int32_t(r.Int(r.Member(row, "modelCount"), 2, 3, "modelCount"));
        w.wadName = r.Name(r.Member(row, "wadName"), "wadName", MAX_CHAR_CODE);
        w.modelName = r.Name(r.Member(row, "modelName"), "modelName", MAX_MODEL_BASE);
        YAML::Node shortName = r.Member(row, "shortName");
        w.shortName = r.Name(shortName, "shortName", 2);
        // Name only limits the length from above; this makes it exactly two.
        if (w.shortName.size() != 2) r.Fail(shortName, "shortName must be two characters");
        w.historyid = int32_t(r.Int(r.Member(row, "historyid"), 0, INT32_MAX, "historyid"));
        YAML::Node style = r.Member(row, "playerStyle");
        w.playerStyle = uint32_t(r.Int(style, 0, 0xFF, "playerStyle"));
        // The range above would let any byte through; only the four single bits of its upper half
        // are valid.
        if (w.playerStyle != 0x10 && w.playerStyle != 0x20 && w.playerStyle != 0x40 && w.playerStyle != 0x80)
            r.Fail(style, "playerStyle must be one of 0x10, 0x20, 0x40, 0x80");
        YAML::Node type = r.Member(row, "playerType");
        w.playerType = uint32_t(r.Int(type, 1, 0x20000000, "playerType"));
        // Clearing the lowest set bit must leave nothing: 0x20 & 0x1F is 0 and passes, 0x30 & 0x2F
        // is 0x20 and is refused. Zero would pass this test too, so the range above starts at 1.
        if (w.playerType & (w.playerType - 1)) r.Fail(type, "playerType must be a single bit");
        YAML::Node id = r.Member(row, "wrestlerId");
        w.wrestlerId = uint32_t(r.Int(id, 100, 999, "wrestlerId"));
        YAML::Node code = r.Member(row, "overlayCode");
        w.overlayCode = r.Name(code, "overlayCode", 3);
        if (w.overlayCode.size() != 3 || !IsCode(w.overlayCode))
            r.Fail(code, "overlayCode must be three capital letters or digits");
        YAML::Node nameSymbol = r.Member(row, "nameSymbol");
        w.nameSymbol = int32_t(r.Int(nameSymbol, 1, 0xFFFFF, "nameSymbol"));
        YAML::Node shortNameSymbol = r.Member(row, "shortNameSymbol");
        w.shortNameSymbol = int32_t(r.Int(shortNameSymbol, 1, 0xFFFFF, "shortNameSymbol"));
        // This covers the two symbols of one row; the loop over the earlier wrestlers covers the
        // rest.
        if (w.shortNameSymbol == w.nameSymbol)
            r.Fail(shortNameSymbol, "shortNameSymbol " + std::to_string(w.shortNameSymbol) + " is the nameSymbol too");
        // The entrance is optional. Without it the archive name and the items keep their defaults;
        // with it both members are required, though the list of items may be empty.
        if (const YAML::Node entrance = r.Optional(row, "entrance"); entrance.IsDefined()) {
            w.entranceWad = r.Name(r.Member(entrance, "wadName"), "wadName", 63);
            const YAML::Node items = r.Member(entrance, "items");
            if (!items.IsSequence() || items.size() > 2) r.Fail(items, "items must list 0 to 2 items");
            for (const YAML::Node& it : items) {
                ManifestEntranceItem item;
                item.modelName = r.Name(r.Member(it, "modelName"), "modelName", 15);
                // Exactly three ids per item, so the loop can index them without another check.
                const YAML::Node ids = r.Sequence(it, "animIds", 3);
                for (int k = 0; k < 3; ++k) item.animIds[k] = int32_t(r.Int(ids[k], 0, 0x7FFFFFFF, "animIds"));
                w.entranceItems.push_back(item);
            }
        }
        // One colour per model, so a row with modelCount 3 must list three. The first is the one
        // FrontEndSelectCells gives the portrait.
        for (const YAML::Node& c : r.Sequence(row, "colours", size_t(w.modelCount)))
            w.colours.push_back(uint32_t(r.Int(c, 0, 0xFFFFFF, "colours")));
        // Compares the row with those already accepted. Full names and short names share one range
        // of symbols, so each of this row's two is held against both of the other's.
        for (const ManifestWrestler& other : m->wrestlers) {
            if (other.wadName == w.wadName) r.Fail(r.Member(row, "wadName"), "wadName \"" + w.wadName + "\" is used twice");
            if (other.nameSymbol == w.nameSymbol || other.shortNameSymbol == w.nameSymbol)
                r.Fail(nameSymbol, "nameSymbol " + std::to_string(w.nameSymbol) + " is used twice");
            if (other.nameSymbol == w.shortNameSymbol || other.shortNameSymbol == w.shortNameSymbol)
                r.Fail(shortNameSymbol, "shortNameSymbol " + std::to_string(w.shortNameSymbol) + " is used twice");
            if (other.playerType == w.playerType) r.Fail(type, "playerType bit is used twice");
            if (other.wrestlerId == w.wrestlerId)
                r.Fail(id, "wrestlerId " + std::to_string(w.wrestlerId) + " is used twice");
            if (other.overlayCode == w.overlayCode) r.Fail(code, "overlayCode \"" + w.overlayCode + "\" is used twice");
        }
        // Added only after all the checks, so the loop above never compares a row with itself.
        m->wrestlers.push_back(w);
    }
    // Created players have exactly one model each. Unlike the wrestlers, their rows are not
    // compared with each other or with the roster.
    for (const YAML::Node& row : r.Sequence(root, "createdPlayers", MANIFEST_CREATED_PLAYER_COUNT)) {
        ManifestCreatedPlayer c;
        c.modelName = r.Name(r.Member(row, "modelName"), "modelName", MAX_DATA_NAME);
        c.modelCount = int32_t(r.Int(r.Member(row, "modelCount"), 1, 1, "modelCount"));
        YAML::Node shortName = r.Member(row, "shortName");
        c.shortName = r.Name(shortName, "shortName", 2);
        if (c.shortName.size() != 2) r.Fail(shortName, "shortName must be two characters");
        c.historyid = int32_t(r.Int(r.Member(row, "historyid"), 0, INT32_MAX, "historyid"));
        c.wrestlerId = uint32_t(r.Int(r.Member(row, "wrestlerId"), 100, 999, "wrestlerId"));
        m->createdPlayers.push_back(c);
    }
}

// Shared by the listed arenas and the capture arena, so that both meet the same limits.
ManifestArena LoadArenaRow(const Reader& r, const YAML::Node& row) {
    ManifestArena a;
    a.displayName = r.Text(r.Member(row, "displayName"), "displayName");
    a.wadName = r.Name(r.Member(row, "wadName"), "wadName", MAX_ARCHIVE);
    a.modelName = r.Name(r.Member(row, "modelName"), "modelName", MAX_ARENA_MODEL);
    a.levelMovieName = r.Name(r.Member(row, "levelMovieName"), "levelMovieName", MAX_ARCHIVE);
    a.movieFolder = r.Name(r.Member(row, "movieFolder"), "movieFolder", MAX_ARCHIVE);
    // The count is checked here, which lets the loop below fill the three fixed slots directly.
    YAML::Node ropes = r.Sequence(row, "ropeTextures", 3);
    for (int i = 0; i < 3; ++i) a.ropeTextures[i] = r.Name(ropes[i], "rope texture", MAX_DATA_NAME);
    a.nameSymbol = int32_t(r.Int(r.Member(row, "nameSymbol"), 1, 0xFFFFF, "nameSymbol"));
    return a;
}

void LoadArenas(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/arenas.yaml");
    YAML::Node root = r.Load();
    for (const YAML::Node& row : r.Sequence(root, "arenas", MANIFEST_ARENA_COUNT)) m->arenas.push_back(LoadArenaRow(r, row));
    // The capture arena is kept apart from `arenas`, so it does not count towards
    // MANIFEST_ARENA_COUNT or shift an arena's index.
    m->captureArena = LoadArenaRow(r, r.Member(root, "captureArena"));
    YAML::Node common = r.Member(root, "common");
    // A reference into the manifest: the values below are stored directly, with no copy back at
    // the end.
    ManifestArenaCommon& c = m->arenaCommon;
    c.crowdWadName = r.Name(r.Member(common, "crowdWadName"), "crowdWadName", MAX_ARCHIVE);
    c.crowdLightMap = r.Name(r.Member(common, "crowdLightMap"), "crowdLightMap", MAX_DATA_NAME);
    c.lightMapRadius = r.Float(r.Member(common, "lightMapRadius"), 0.0f, 1000.0f, "lightMapRadius");
    c.numSpotlights = int32_t(r.Int(r.Member(common, "numSpotlights"), 0, 64, "numSpotlights"));
    c.turnbuckleModelName = r.Name(r.Member(common, "turnbuckleModelName"), "turnbuckleModelName", MAX_DATA_NAME);
    c.crowdsize = int32_t(r.Int(r.Member(common, "crowdsize"), 0, 1000, "crowdsize"));
    c.groundtype = int32_t(r.Int(r.Member(common, "groundtype"), 0, 1000, "groundtype"));
    c.leatherground = r.Bool(r.Member(common, "leatherground"), "leatherground");
}

// The pictures data/ui paints, by name, with the archive each is in; and every archive named there.
struct UiPictures {
    // Picture name to archive. A name that appears again replaces the earlier entry.
    std::map<std::string, std::string> pictures;
    std::set<std::string> archives;
};

// Collects just enough of the picture descriptions for LoadStories to check its references. It is
// lenient where the other loaders are strict: a file without an archive, a missing list or an item
// without a name is passed over.
UiPictures ReadUiPictures(const std::string& dir) {
    UiPictures ui;
    std::vector<std::string> files;
    std::error_code ec;
    // With `ec` a directory that cannot be opened gives an empty loop instead of an exception. The
    // result is then empty, and LoadStories refuses the first chapter event for its missing
    // archive.
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/ui", ec))
        if (entry.path().extension() == ".yaml") files.push_back(entry.path().string());
    // Directory order is unspecified. Since a later picture replaces an earlier one of the same
    // name, sorting keeps the result the same on every machine.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        Reader r(f);
        YAML::Node root = r.Load();
        if (!root.IsMap() || !root["archive"]) continue;
        const std::string fileArchive = root["archive"].as<std::string>();
        ui.archives.insert(fileArchive);
        for (const char* key : {"fonts", "textures", "spritesets", "pictures"}) {
            const YAML::Node list = root[key];
            if (!list || !list.IsSequence()) continue;
            for (const YAML::Node& item : list) {
                // An item may name its own archive; otherwise it belongs to the one of its file.
                const std::string archive = item["archive"] ? item["archive"].as<std::string>() : fileArchive;
                ui.archives.insert(archive);
                // The other lists count only for their archives; their names cannot serve as story
                // pictures.
                if (std::string(key) == "pictures" && item["name"]) ui.pictures[item["name"].as<std::string>()] = archive;
            }
        }
    }
    return ui;
}

// What a Duelcast story's script has set up so far.
struct DuelcastSetUp {
    // Starts out false for each story. CheckDuelcastEvent sets the flags as matching events go by,
    // and LoadStories wants all three set at the end.
    bool match = false;
    bool wrestler[2] = {};
};

// A Duelcast story plays its event's match as the Duelcast screen shows it: the left wrestler in slot 0,
// the right one in slot 1, the event's match type and arena. An event of the script that sets up
// anything else is refused.
void CheckDuelcastEvent(const Reader& r, const YAML::Node& row, const ManifestDuelcastEvent& event,
                        const ManifestStoryEvent& e, DuelcastSetUp* done) {
    const std::string which = "the Duelcast event \"" + event.name + "\"";
    // A match event carries the match type in its first number and the arena in its second. For a
    // Duelcast event of match type 3 in arena 2 only 3 and 2 are accepted.
    if (e.eventType == MANIFEST_STORY_MATCH_EVENT) {
        if (e.num[0] != event.matchType || e.num[1] != event.arena)
            r.Fail(row, "match type " + std::to_string(e.num[0]) + " in arena " + std::to_string(e.num[1]) +
                            " is not " + which + "'s (match type " + std::to_string(event.matchType) +
                            " in arena " + std::to_string(event.arena) + ")");
        done->match = true;
    } else if (e.eventType == MANIFEST_STORY_WRESTLER_EVENT) {
        // The slot comes from the file, so it has to be checked before it indexes the two-entry
        // arrays below.
        const int32_t slot = e.num[0];
        if (slot != 0 && slot != 1)
            r.Fail(row, "slot " + std::to_string(slot) + " is neither side of " + which + " (slots 0 and 1)");
        if (e.num[1] != event.wrestler[slot])
            r.Fail(row, "wrestler " + std::to_string(e.num[1]) + " in slot " + std::to_string(slot) + " is not " +
                            which + "'s " + (slot ? "right" : "left") + " wrestler " +
                            std::to_string(event.wrestler[slot]));
        done->wrestler[slot] = true;
    }
}

// Reads every story script and checks it against the pictures and the Duelcast table. LoadDuelcast
// must have run before, because the later stories look up their event in `m->duelcast`. The rules
// that span a script, its chapter's archive and its match set-up, are tracked in variables that
// start afresh for each story.
void LoadStories(const std::string& dir, GameManifest* m) {
    const UiPictures ui = ReadUiPictures(dir);
    Reader r(dir + "/story.yaml");
    YAML::Node root = r.Load();
    YAML::Node scripts = r.Sequence(root, "scripts", MANIFEST_STORY_COUNT);
    for (size_t s = 0; s < scripts.size(); ++s) {
        const YAML::Node& script = scripts[s];
        ManifestStory story;
        story.name = r.Text(r.Member(script, "name"), "name");
        // The first three stories have their own entry and all later ones share entry 3: story 5
        // reads index min(5, 3) = 3.
        const int expected = MANIFEST_STORY_LAST[std::min<size_t>(s, 3)];
        YAML::Node last = r.Member(script, "lastProgress");
        // With the lower and upper limit equal, the file must state exactly the expected number.
        story.lastProgress = int32_t(r.Int(last, expected, expected, "lastProgress of \"" + story.name + "\""));
        // Progress counts from 0, so a last progress of 10 needs 11 events.
        YAML::Node events = r.Sequence(script, "events", size_t(expected) + 1);
        // The archive of the last chapter event so far: the pictures of load screens, dialogues and hubs.
        std::string chapterArchive;
        DuelcastSetUp duelcast;
        for (size_t i = 0; i < events.size(); ++i) {
            const YAML::Node& row = events[i];
            if (!row.IsSequence() || row.size() != 8) r.Fail(row, "an event is [type, string, n1, ..., n6]");
            ManifestStoryEvent e;
            e.eventType = int16_t(r.Int(row[0], MANIFEST_STORY_FIRST_EVENT, MANIFEST_STORY_LAST_EVENT_CODE, "event type"));
            e.string1 = r.Text(row[1], "event string", true);
            // Numbers are 32 bits; string ids with the top bit set are written as they are.
            for (int k = 0; k < 6; ++k)
                e.num[k] = int32_t(uint32_t(r.Int(row[k + 2], INT32_MIN, UINT32_MAX, "event number")));
            const bool isLast = i + 1 == events.size();
            // The two conditions must agree, so one comparison catches both a script that does not
            // end and one that ends early.
            if (isLast != (e.eventType == MANIFEST_STORY_END_EVENT))
                r.Fail(row, isLast ? "the last event must end the story (type 16)"
                                   : "only the last event may end the story (type 16)");
            if (e.eventType == MANIFEST_STORY_CHAPTER_EVENT) {
                // Chapter 3 gives "DATA/STORY/C3.WAD". The number is limited to one digit, and the
                // archive must be one that the picture files name.
                chapterArchive = "DATA/STORY/C" + std::to_string(e.num[0]) + ".WAD";
                if (e.num[0] < 0 || e.num[0] > 9 || !ui.archives.count(chapterArchive))
                    r.Fail(row, "chapter " + std::to_string(e.num[0]) + " has no archive " + chapterArchive);
            }
            // Types 1, 2 and 12 must name a picture from the archive of the chapter they stand in,
            // so one placed before the first chapter event is refused. Type 7 may leave its string
            // empty, and a picture it does name may lie in any archive.
            const bool chapterPicture = e.eventType == 1 || e.eventType == 2 || e.eventType == 12;
            if (chapterPicture || (e.eventType == 7 && !e.string1.empty())) {
                const auto it = ui.pictures.find(e.string1);
                // Fail leaves the function here, so `it` is valid on the next line.
                if (it == ui.pictures.end()) r.Fail(row[1], "no picture \"" + e.string1 + "\" is made");
                if (chapterPicture && it->second != chapterArchive)
                    r.Fail(row[1], "the picture \"" + e.string1 + "\" is not in the chapter's archive" +
                                       (chapterArchive.empty() ? std::string() : " " + chapterArchive));
            }
            // The stories after the Ascentia ones pair up with the Duelcast events in order: the
            // first of them is checked against event 0.
            if (s >= size_t(MANIFEST_ASCENTIA_STORY_COUNT))
                CheckDuelcastEvent(r, row, m->duelcast[s - MANIFEST_ASCENTIA_STORY_COUNT], e, &duelcast);
            story.events.push_back(e);
        }
        // Something left out only shows once the whole script has been read, so these tests stand
        // after the loop.
        if (s >= size_t(MANIFEST_ASCENTIA_STORY_COUNT)) {
            if (!duelcast.match) r.Fail(events, "\"" + story.name + "\" sets up no match (event type 5)");
            for (int slot = 0; slot < 2; ++slot)
                if (!duelcast.wrestler[slot])
                    r.Fail(events, "\"" + story.name + "\" sets no wrestler for slot " + std::to_string(slot) +
                                       " (event type 4)");
        }
        m->stories.push_back(story);
    }
}

// Reads the Duelcast table. Its events are stored in file order, and that index is used both to
// pair them with stories and to number their strings.
void LoadDuelcast(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/duelcast.yaml");
    YAML::Node root = r.Load();
    m->duelcastTableName = r.Text(r.Member(root, "stringTableName"), "stringTableName");
    if (m->duelcastTableName.size() > 16) r.Fail(root["stringTableName"], "stringTableName is longer than 16");
    // The id becomes the upper half of a string id. At most 0x7FFF, it leaves the top bit of that
    // id clear.
    m->duelcastTableId = uint32_t(r.Int(r.Member(root, "stringTableId"), 1, 0x7FFF, "stringTableId"));
    for (const YAML::Node& row : r.Sequence(root, "events", MANIFEST_DUELCAST_COUNT)) {
        ManifestDuelcastEvent e;
        e.name = r.Text(r.Member(row, "name"), "name");
        e.description = r.Text(r.Member(row, "description"), "description");
        e.arena = int32_t(r.Int(r.Member(row, "arena"), 1, 7, "arena"));
        e.winType = int32_t(r.Int(r.Member(row, "winType"), 0, 13, "winType"));
        e.rules = int32_t(r.Int(r.Member(row, "rules"), 0, 15, "rules"));
        e.matchType = int32_t(r.Int(r.Member(row, "matchType"), 0, 18, "matchType"));
        YAML::Node wrestlers = r.Member(row, "wrestlers");
        if (!wrestlers.IsSequence() || wrestlers.size() != 2)
            r.Fail(wrestlers, "\"wrestlers\" must list two wrestlers, the left and the right");
        // Left wrestler first, right one second; CheckDuelcastEvent uses the same index as the
        // slot number.
        for (size_t k = 0; k < wrestlers.size(); ++k)
            e.wrestler[k] = int32_t(r.Int(wrestlers[k], 1, MANIFEST_WRESTLER_COUNT, "wrestler"));
        m->duelcast.push_back(e);
    }
}

// Must run before LoadAnimations and LoadFrontEnd, which refuse symbols listed here. A symbol's
// place in the list is the value ManifestSymbolValues gives it, so the order of the file matters.
void LoadUISounds(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/uisounds.yaml");
    YAML::Node root = r.Load();
    YAML::Node symbols = r.Sequence(root, "symbols", MANIFEST_UI_SOUND_COUNT);
    for (const YAML::Node& s : symbols) {
        const int32_t v = int32_t(r.Int(s, 0, 0xFFFF, "symbol"));
        if (std::find(m->uiSoundSymbols.begin(), m->uiSoundSymbols.end(), v) != m->uiSoundSymbols.end())
            r.Fail(s, "symbol " + std::to_string(v) + " is listed twice");
        m->uiSoundSymbols.push_back(v);
    }
}

// Reads the banks, then the animations, then whatever refers to animations by name. Each step
// needs the one before it complete, as names are turned into indices on the way.
void LoadAnimations(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/animations.yaml");
    YAML::Node root = r.Load();
    YAML::Node banks = r.Sequence(root, "banks", 0);
    // A count of 0 asks Sequence for no fixed length, so an empty list has to be refused here.
    if (banks.size() < 1) r.Fail(banks, "\"banks\" is empty");
    for (const YAML::Node& row : banks) {
        ManifestAnimBank b;
        YAML::Node name = r.Member(row, "name");
        b.name = r.Name(name, "bank name", MAX_DATA_NAME);
        b.chunk = r.Name(r.Member(row, "chunk"), "chunk", MAX_DATA_NAME);
        b.archive = r.Name(r.Member(row, "archive"), "archive", MAX_ARCHIVE);
        YAML::Node number = r.Member(row, "bank");
        // The number becomes the upper 16 bits of an animation id. The limit of 0x7FFF keeps that
        // id positive.
        b.bank = uint32_t(r.Int(number, 1, 0x7FFF, "bank"));
        b.spooled = r.Bool(r.Member(row, "spooled"), "spooled");
        for (const ManifestAnimBank& other : m->animBanks) {
            if (other.name == b.name) r.Fail(name, "bank \"" + b.name + "\" is listed twice");
            if (other.bank == b.bank) r.Fail(number, "bank number " + std::to_string(b.bank) + " is used twice");
        }
        m->animBanks.push_back(b);
    }

    YAML::Node rows = r.Sequence(root, "animations", 0);
    if (rows.size() < 1) r.Fail(rows, "\"animations\" is empty");
    // One running count per bank. Rows that go to banks A, B, A get the indices 0, 0 and 1, so
    // moving a row within its bank changes the ids of its neighbours.
    std::vector<int32_t> bankCounts(m->animBanks.size(), 0);
    for (const YAML::Node& row : rows) {
        ManifestAnimation a;
        YAML::Node name = r.Member(row, "name");
        a.name = r.Name(name, "animation name", 63);
        YAML::Node symbol = r.Member(row, "symbol");
        a.symbol = int32_t(r.Int(symbol, 0, 0xFFFF, "symbol"));
        YAML::Node bank = r.Member(row, "bank");
        const std::string bankName = r.Text(bank, "bank");
        // Stays -1 when no bank has the name, which the check after the loop reports.
        a.bank = -1;
        for (size_t b = 0; b < m->animBanks.size(); ++b)
            if (m->animBanks[b].name == bankName) a.bank = int32_t(b);
        if (a.bank < 0) r.Fail(bank, "bank \"" + bankName + "\" is not listed under \"banks\"");
        a.index = bankCounts[size_t(a.bank)]++;
        YAML::Node kind = r.Member(row, "kind");
        a.kind = r.Text(kind, "kind");
        if (!KnownKind(a.kind))
            r.Fail(kind, "animation \"" + a.name + "\" is listed but not made: no kind \"" + a.kind + "\"");
        a.loop = r.Bool(r.Member(row, "loop"), "loop");
        YAML::Node angle = r.Optional(row, "angle");
        // An angle must be there for a walk and absent for every other kind; the inequality
        // catches both mistakes.
        if ((a.kind == "walk") != angle.IsDefined())
            r.Fail(row, a.kind == "walk" ? "a walk needs its \"angle\"" : "only walks have an \"angle\"");
        if (angle.IsDefined()) a.angle = r.Float(angle, -180.0f, 180.0f, "angle");
        for (const ManifestAnimation& other : m->animations) {
            if (other.name == a.name) r.Fail(name, "animation \"" + a.name + "\" is listed twice");
            if (other.symbol == a.symbol)
                r.Fail(symbol, "symbol number " + std::to_string(a.symbol) + " is used twice");
        }
        // Interface sounds and animations share one table of symbol values, where a number used by
        // both would have one overwrite the other.
        if (std::find(m->uiSoundSymbols.begin(), m->uiSoundSymbols.end(), a.symbol) != m->uiSoundSymbols.end())
            r.Fail(symbol, "symbol number " + std::to_string(a.symbol) + " is an interface sound's");
        m->animations.push_back(a);
    }
    // The blend variants name animations of the list.
    auto find = [&](const YAML::Node& node, const std::string& what) {
        const std::string name = r.Text(node, what);
        for (size_t i = 0; i < m->animations.size(); ++i)
            if (m->animations[i].name == name) return int32_t(i);
        r.Fail(node, what + " \"" + name + "\" is not a listed animation");
    };
    // A second pass, because a variant may name an animation further down the list. Each row added
    // exactly one animation, so `rows[i]` and `animations[i]` belong together.
    for (size_t i = 0; i < rows.size(); ++i) {
        YAML::Node small = r.Optional(rows[i], "small"), large = r.Optional(rows[i], "large");
        if (small.IsDefined()) m->animations[i].small = find(small, "small");
        if (large.IsDefined()) m->animations[i].large = find(large, "large");
    }

    YAML::Node sets = r.Member(root, "spooledSets");
    // Keeps the order of the file, since the sets are written out in it. An empty list is
    // accepted.
    auto loadSet = [&](const char* key, std::vector<int32_t>* out) {
        YAML::Node list = r.Sequence(sets, key, 0);
        for (const YAML::Node& item : list) {
            const int32_t a = find(item, "spooled animation");
            // Goes from the animation to its bank: only an animation whose bank is marked as
            // spooled may be in a set.
            if (!m->animBanks[size_t(m->animations[size_t(a)].bank)].spooled)
                r.Fail(item, "\"" + m->animations[size_t(a)].name + "\" is not in a spooled bank");
            if (std::find(out->begin(), out->end(), a) != out->end())
                r.Fail(item, "\"" + m->animations[size_t(a)].name + "\" is listed twice");
            out->push_back(a);
        }
    };
    loadSet("wrestler", &m->spooledWrestlerSet);
    loadSet("createdPlayer", &m->spooledCreatedPlayerSet);
}

// Reads the bone map and then the skeleton, whose first MANIFEST_MAPPED_BONE_COUNT bones must
// agree with it. A bone's position in the file is its number.
void LoadSkeleton(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/skeleton.yaml");
    YAML::Node root = r.Load();
    YAML::Node map = r.Sequence(root, "boneMap", MANIFEST_BONE_MAP_COUNT);
    for (const YAML::Node& row : map) {
        if (!row.IsSequence() || row.size() != 2) r.Fail(row, "a bone-map row is [name, bone]");
        ManifestBoneName b;
        b.name = r.Name(row[0], "bone name", 31);
        // Several names may map to one bone, and -1 is allowed for a name that has none. Only the
        // names themselves must be unique.
        b.boneId = int32_t(r.Int(row[1], -1, MANIFEST_MAPPED_BONE_COUNT - 1, "bone"));
        for (const ManifestBoneName& other : m->boneMap)
            if (other.name == b.name) r.Fail(row, "bone name \"" + b.name + "\" is mapped twice");
        m->boneMap.push_back(b);
    }
    // Every mapped bone needs at least one name. The bones loop below relies on this when it reads
    // `mapped->name` without testing for the end of the map.
    for (int id = 0; id < MANIFEST_MAPPED_BONE_COUNT; ++id)
        if (std::none_of(m->boneMap.begin(), m->boneMap.end(), [&](const ManifestBoneName& b) { return b.boneId == id; }))
            r.Fail(map, "no name maps to bone " + std::to_string(id));

    YAML::Node bones = r.Sequence(root, "bones", MANIFEST_SKELETON_BONE_COUNT);
    // Searches the YAML rows and not `m->bones`, so that a mirror bone may stand later in the
    // file. Those rows have not been checked yet, hence the tests of their type before the name is
    // read.
    auto index = [&](const YAML::Node& node, const std::string& what) {
        const std::string name = r.Text(node, what);
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].IsMap() && bones[i]["name"].IsScalar() && bones[i]["name"].as<std::string>() == name)
                return int32_t(i);
        r.Fail(node, what + " \"" + name + "\" is not a bone of the skeleton");
    };
    for (size_t i = 0; i < bones.size(); ++i) {
        const YAML::Node& row = bones[i];
        ManifestBone b;
        YAML::Node name = r.Member(row, "name");
        b.name = r.Name(name, "bone name", 31);
        const auto mapped = std::find_if(m->boneMap.begin(), m->boneMap.end(),
                                         [&](const ManifestBoneName& n) { return n.boneId == int32_t(i); });
        // A mapped bone must carry the first name the map lists for its number. A bone past that
        // range must not use any name from the map, as the map would lead that name elsewhere.
        if (int(i) < MANIFEST_MAPPED_BONE_COUNT) {
            if (std::none_of(m->boneMap.begin(), m->boneMap.end(), [&](const ManifestBoneName& n) { return n.name == b.name; }))
                r.Fail(name, "bone name \"" + b.name + "\" is not in the bone map");
            if (mapped->name != b.name)
                r.Fail(name, "bone " + std::to_string(i) + " must be named \"" + mapped->name + "\" as the map gives it");
        } else if (std::any_of(m->boneMap.begin(), m->boneMap.end(), [&](const ManifestBoneName& n) { return n.name == b.name; })) {
            r.Fail(name, "bone " + std::to_string(i) + " takes the mapped name \"" + b.name + "\"");
        }
        for (const ManifestBone& other : m->bones)
            if (other.name == b.name) r.Fail(name, "bone name \"" + b.name + "\" is used twice");
        YAML::Node parent = r.Optional(row, "parent");
        if (i == 0 && parent.IsDefined()) r.Fail(parent, "the root bone has no parent");
        if (i > 0) {
            if (!parent.IsDefined()) r.Fail(row, "bone \"" + b.name + "\" needs a parent");
            b.parent = index(parent, "parent");
            // With parents first, a single pass over the list always meets a parent before its
            // children. It also rules out loops and a bone that is its own parent: bone 5 can only
            // hang from bones 0 to 4.
            if (b.parent >= int32_t(i)) r.Fail(parent, "a parent must come before its children");
        }
        YAML::Node mirror = r.Optional(row, "mirror");
        // A bone without a mirror entry is its own mirror, which also satisfies the check on pairs
        // below.
        b.mirror = mirror.IsDefined() ? index(mirror, "mirror") : int32_t(i);
        YAML::Node axis = r.Optional(row, "axis");
        if (axis.IsDefined()) {
            // The range admits 0 to 4 and the next line removes 3, which leaves 0, 1, 2 and 4.
            b.axis = int32_t(r.Int(axis, 0, 4, "axis"));
            if (b.axis == 3) r.Fail(axis, "axis must be 1, 2 or 4");
        }
        m->bones.push_back(b);
    }
    // Has to wait until all the bones are loaded, because a mirror may come later. If bone 4 names
    // 7, then 7 must name 4.
    for (size_t i = 0; i < m->bones.size(); ++i)
        if (m->bones[size_t(m->bones[i].mirror)].mirror != int32_t(i))
            r.Fail(bones[i], "bone \"" + m->bones[i].name + "\" and its mirror bone must name each other");
}

// Reads the ring's measurements into the manifest. The lambdas bound each number and check the
// length of each list, so most of the body is plain assignment.
void LoadRing(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/rings.yaml");
    YAML::Node root = r.Load();
    ManifestRing& g = m->ring;
    constexpr float BIG = 100000.0f;
    auto num = [&](const YAML::Node& map, const char* key) { return r.Float(r.Member(map, key), -BIG, BIG, key); };
    // Always returns four floats with the unused ones at 0, so points of two, three and four
    // numbers can share it. `n` must not exceed 4.
    auto vec = [&](const YAML::Node& node, size_t n, const std::string& what) {
        if (!node.IsSequence() || node.size() != n)
            r.Fail(node, what + " must be a list of " + std::to_string(n) + " numbers");
        std::array<float, 4> v = {};
        for (size_t i = 0; i < n; ++i) v[i] = r.Float(node[i], -BIG, BIG, what);
        return v;
    };
    YAML::Node floor = r.Member(root, "floor");
    g.floorHeight = num(floor, "height");
    g.floorRailZ = num(floor, "railZ");
    g.walkableHalf = num(floor, "walkableHalf");
    YAML::Node platform = r.Member(root, "platform");
    g.platformHalf = num(platform, "half");
    g.platformTop = num(platform, "top");
    g.apronFrom = num(platform, "apronFrom");
    // Written as a negated "less than", the test refuses equal values and also one that is not a
    // number.
    if (!(g.apronFrom < g.platformHalf)) r.Fail(platform, "the apron must start inside the platform edge");
    g.postAt = num(r.Member(root, "posts"), "at");
    YAML::Node stairs = r.Sequence(root, "stairs", 2);
    for (int s = 0; s < 2; ++s) {
        // Each of the two footprints lists four corners of two numbers; the length is checked
        // before the corners are indexed.
        if (!stairs[s].IsSequence() || stairs[s].size() != 4) r.Fail(stairs[s], "a stairs footprint has four corners");
        for (int k = 0; k < 4; ++k) {
            const std::array<float, 4> c = vec(stairs[s][k], 2, "stairs corner");
            g.stairs[s][k][0] = c[0];
            g.stairs[s][k][1] = c[1];
        }
    }
    YAML::Node railing = r.Member(root, "railing");
    g.railingInner = num(railing, "inner");
    g.railingOuter = num(railing, "outer");
    g.railingOpenHalf = num(railing, "openHalf");
    for (const YAML::Node& p : r.Sequence(root, "spawnPoints", MANIFEST_SPAWN_POINT_COUNT)) {
        const std::array<float, 4> v = vec(p, 4, "spawn point");
        g.spawnPoints.push_back({v[0], v[1], v[2], v[3]});
    }
    for (const YAML::Node& p : r.Sequence(root, "weaponSpawns", MANIFEST_WEAPON_SPAWN_COUNT)) {
        const std::array<float, 4> v = vec(p, 3, "weapon spawn");
        g.weaponSpawns.push_back({v[0], v[1], v[2]});
    }
    const std::array<float, 4> trash = vec(r.Member(root, "trashCan"), 3, "trashCan");
    g.trashCan = {trash[0], trash[1], trash[2]};
    g.cageRaised = r.Float(r.Member(root, "cageRaised"), 0.0f, BIG, "cageRaised");
    for (const YAML::Node& w : r.Sequence(root, "weapons", MANIFEST_WEAPON_COUNT)) {
        ManifestRing::Weapon weapon;
        weapon.model = r.Name(r.Member(w, "model"), "model", MAX_DATA_NAME);
        const std::array<float, 4> lo = vec(r.Member(w, "min"), 3, "min"), hi = vec(r.Member(w, "max"), 3, "max");
        for (int i = 0; i < 3; ++i) {
            // Each axis is tested by itself and equality is refused, so no box can be flat.
            if (!(lo[size_t(i)] < hi[size_t(i)])) r.Fail(w, "a weapon box's min must lie below its max");
            weapon.min[size_t(i)] = lo[size_t(i)];
            weapon.max[size_t(i)] = hi[size_t(i)];
        }
        g.weapons.push_back(weapon);
    }
    YAML::Node surfaces = r.Member(root, "surfaces");
    std::vector<uint16_t> seen;
    // Reads one surface code and remembers it, so that the six calls below cannot end up with the
    // same number twice. Zero is out of range.
    auto code = [&](const char* key) {
        YAML::Node node = r.Member(surfaces, key);
        const uint16_t c = uint16_t(r.Int(node, 1, 0xFFFF, std::string("surface code ") + key));
        if (std::find(seen.begin(), seen.end(), c) != seen.end())
            r.Fail(node, "surface code " + std::to_string(c) + " is used twice");
        seen.push_back(c);
        return c;
    };
    g.surfaces.floor = code("floor");
    g.surfaces.mat = code("mat");
    g.surfaces.apron = code("apron");
    g.surfaces.post = code("post");
    g.surfaces.stairs = code("stairs");
    g.surfaces.railing = code("railing");
}

uint32_t Rgb(const Reader& r, const YAML::Node& node, const char* what) {
    return uint32_t(r.Int(node, 0, 0xFFFFFF, what));
}

// Reads the front end's part, which refers to most of the others: it is checked against the
// animation banks, animations, interface sounds and wrestlers, so those must be loaded first.
// Within the file, poses come before the cells that name them and movies before the menu loops.
void LoadFrontEnd(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/frontend.yaml");
    YAML::Node root = r.Load();
    ManifestFrontEnd& fe = m->frontEnd;
    YAML::Node bank = r.Member(root, "poseBank");
    fe.poseChunk = r.Name(r.Member(bank, "chunk"), "chunk", MAX_DATA_NAME);
    YAML::Node bankNumber = r.Member(bank, "bank");
    fe.poseBank = uint32_t(r.Int(bankNumber, 1, 0x7FFF, "bank"));
    // Pose ids and animation ids are both a bank number over an index, so a shared number would
    // give two motions the same id.
    for (const ManifestAnimBank& other : m->animBanks)
        if (other.bank == fe.poseBank)
            r.Fail(bankNumber, "bank number " + std::to_string(fe.poseBank) + " is the animation bank " + other.name + "'s");

    YAML::Node poses = r.Sequence(root, "poses", 0);
    if (poses.size() < 1) r.Fail(poses, "\"poses\" is empty");
    for (const YAML::Node& row : poses) {
        ManifestPose p;
        YAML::Node name = r.Member(row, "name");
        p.name = r.Name(name, "pose name", 63);
        YAML::Node symbol = r.Member(row, "symbol");
        p.symbol = int32_t(r.Int(symbol, 1, 0xFFFF, "symbol"));
        YAML::Node kind = r.Member(row, "kind");
        p.kind = r.Text(kind, "kind");
        // A walk needs an angle, and a pose row has no place for one.
        if (!KnownKind(p.kind) || p.kind == "walk") r.Fail(kind, "pose \"" + p.name + "\" has no motion of the kind \"" + p.kind + "\"");
        p.loop = r.Bool(r.Member(row, "loop"), "loop");
        for (const ManifestPose& other : fe.poses) {
            if (other.name == p.name) r.Fail(name, "pose \"" + p.name + "\" is listed twice");
            if (other.symbol == p.symbol) r.Fail(symbol, "symbol number " + std::to_string(p.symbol) + " is used twice");
        }
        // Together with the sounds below this keeps each symbol number with a single owner, which
        // ManifestSymbolValues depends on.
        for (const ManifestAnimation& a : m->animations)
            if (a.symbol == p.symbol) r.Fail(symbol, "symbol number " + std::to_string(p.symbol) + " is the animation " + a.name + "'s");
        if (std::find(m->uiSoundSymbols.begin(), m->uiSoundSymbols.end(), p.symbol) != m->uiSoundSymbols.end())
            r.Fail(symbol, "symbol number " + std::to_string(p.symbol) + " is an interface sound's");
        fe.poses.push_back(p);
    }
    // Turns a pose name into its index in the list, which is what the cells store.
    auto pose = [&](const YAML::Node& node, const char* what) {
        const std::string name = r.Text(node, what);
        for (size_t i = 0; i < fe.poses.size(); ++i)
            if (fe.poses[i].name == name) return int32_t(i);
        r.Fail(node, std::string(what) + " \"" + name + "\" is not a listed pose");
    };

    // Reads a label symbol and refuses one that already belongs to a wrestler's full or short
    // name, since the cell would then show his name.
    auto label = [&](const char* key) {
        YAML::Node n = r.Member(root, key);
        const int32_t symbol = int32_t(r.Int(n, 1, 0xFFFFF, key));
        for (const ManifestWrestler& w : m->wrestlers)
            if (w.nameSymbol == symbol || w.shortNameSymbol == symbol)
                r.Fail(n, std::string(key) + " " + std::to_string(symbol) + " is the wrestler " + w.displayName + "'s");
        return symbol;
    };
    fe.createdLabel = label("createdLabel");
    fe.randomLabel = label("randomLabel");
    if (fe.createdLabel == fe.randomLabel) r.Fail(root["randomLabel"], "randomLabel is createdLabel too");

    YAML::Node cells = r.Sequence(root, "cells", MANIFEST_SELECT_CELL_COUNT);
    // One entry more than there are wrestlers, because their numbers count from 1; entry 0 is not
    // used.
    std::vector<bool> placed(MANIFEST_WRESTLER_COUNT + 1, false);
    for (size_t i = 0; i < cells.size(); ++i) {
        const YAML::Node& row = cells[i];
        ManifestSelectCell c;
        YAML::Node wrestler = r.Member(row, "wrestler");
        const int cell = int(i);
        // Two fixed cells do not hold a roster wrestler. There the file must spell out the word,
        // so that a shifted list is noticed.
        const char* special = cell == MANIFEST_SELECT_CREATED_CELL ? "created" : cell == MANIFEST_SELECT_RANDOM_CELL ? "random" : nullptr;
        if (special) {
            if (!wrestler.IsScalar() || wrestler.as<std::string>() != special)
                r.Fail(wrestler, "cell " + std::to_string(cell) + " must be \"" + special + "\"");
            // Both values lie outside 1 to MANIFEST_WRESTLER_COUNT, on opposite sides.
            // ManifestSelectCellName tells the two cells apart by that, so neither may move into
            // the range.
            c.wrestler = cell == MANIFEST_SELECT_CREATED_CELL ? -1 : MANIFEST_WRESTLER_COUNT + 1;
        } else {
            c.wrestler = int32_t(r.Int(wrestler, 1, MANIFEST_WRESTLER_COUNT, "wrestler"));
            if (placed[size_t(c.wrestler)]) r.Fail(wrestler, "wrestler " + std::to_string(c.wrestler) + " has two cells");
            placed[size_t(c.wrestler)] = true;
        }
        YAML::Node scale = r.Member(row, "scale");
        c.scale = r.Float(scale, 0.9f, 1.2f, "scale");
        // An exact comparison works because 1.0 has an exact float value.
        if (special && c.scale != 1.0f) r.Fail(scale, std::string("the ") + special + " cell's scale must be 1.0");
        c.idle = pose(r.Member(row, "idle"), "idle");
        c.ready = pose(r.Member(row, "ready"), "ready");
        fe.cells.push_back(c);
    }

    YAML::Node keyboard = r.Member(root, "keyboard");
    // Reads one of the keyboard lists. Besides lower case letters an apostrophe and a hyphen are
    // allowed, so "o'clock" passes and "Ring" is refused.
    auto lowerList = [&](const char* key, size_t count, std::vector<std::string>* out) {
        for (const YAML::Node& n : r.Sequence(keyboard, key, count)) {
            const std::string word = r.Name(n, key, 15);
            if (!std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '\'' || c == '-'; }))
                r.Fail(n, "\"" + word + "\" must be in lower case letters");
            out->push_back(word);
        }
    };
    lowerList("words", MANIFEST_KEYBOARD_WORD_COUNT, &fe.keyboardWords);
    lowerList("substrings", MANIFEST_KEYBOARD_SUBSTRING_COUNT, &fe.keyboardSubstrings);

    for (const YAML::Node& row : r.Sequence(root, "movies", 0)) {
        ManifestMovie movie;
        YAML::Node name = r.Member(row, "name");
        // At most 59 characters: 63 less the four of the ".BIK" ending that FrontEndMoviePath
        // adds.
        movie.name = r.Name(name, "movie name", 63 - 4);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        if (movie.name.rfind("MOVIES/", 0) != 0) r.Fail(name, "a movie lies in MOVIES/");
        for (const ManifestMovie& other : fe.movies)
            if (other.name == movie.name) r.Fail(name, "movie \"" + movie.name + "\" is listed twice");
        movie.top = Rgb(r, r.Member(row, "top"), "top");
        movie.bottom = Rgb(r, r.Member(row, "bottom"), "bottom");
        fe.movies.push_back(movie);
    }
    for (const YAML::Node& n : r.Sequence(root, "menuLoops", MANIFEST_MENU_LOOP_COUNT)) {
        const std::string name = r.Text(n, "menu loop");
        // Loops are given by name and must be among the movies read just above, so that the file
        // they point to gets made.
        if (std::none_of(fe.movies.begin(), fe.movies.end(), [&](const ManifestMovie& mv) { return mv.name == name; }))
            r.Fail(n, "menu loop \"" + name + "\" is not a listed movie");
        fe.menuLoops.push_back(name);
    }
    for (const YAML::Node& n : r.Sequence(root, "arenaLogos", MANIFEST_ARENA_COUNT))
        fe.arenaLogos.push_back(r.Name(n, "arena logo", 16));
    YAML::Node icons = r.Member(root, "menuIcons");
    fe.ascentiaIcon = r.Name(r.Member(icons, "ascentia"), "ascentia", 16);
    fe.duelcastIcon = r.Name(r.Member(icons, "duelcast"), "duelcast", 16);
    fe.brakmorIcon = r.Name(r.Member(icons, "brakmor"), "brakmor", 16);
}

}  // namespace

// Loads everything into a local manifest and hands it over only when all parts have passed, so on
// failure the caller's manifest is left as it was. Only a YamlError is caught here; its text
// becomes the error message.
bool GameManifestLoad(const std::string& dataDir, GameManifest* manifest, std::string* error) {
    GameManifest m;
    try {
        // The order matters: stories need the Duelcast table, animations need the interface
        // sounds, and the front end needs the roster, the sounds and the animations.
        LoadRoster(dataDir, &m);
        LoadArenas(dataDir, &m);
        LoadDuelcast(dataDir, &m);
        LoadStories(dataDir, &m);
        LoadUISounds(dataDir, &m);
        LoadAnimations(dataDir, &m);
        LoadSkeleton(dataDir, &m);
        LoadRing(dataDir, &m);
        LoadFrontEnd(dataDir, &m);
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    *manifest = std::move(m);
    return true;
}

// Strings alternate between name and description, so event 3 of a table with id 5 has its name at
// string 6: 5 shifted left by 16, plus 6, gives 0x50006.
uint32_t ManifestDuelcastNameId(const GameManifest& manifest, int event) {
    return manifest.duelcastTableId << 16 | uint32_t(2 * event);
}

// The odd string after the name: 0x50007 in the same example.
uint32_t ManifestDuelcastDescriptionId(const GameManifest& manifest, int event) {
    return manifest.duelcastTableId << 16 | uint32_t(2 * event + 1);
}

// Produces the order that the two id functions count on, name then description for each event.
// Adding or leaving out a string would shift all the ids after it.
std::vector<std::string> ManifestDuelcastStrings(const GameManifest& manifest) {
    std::vector<std::string> strings;
    for (const ManifestDuelcastEvent& e : manifest.duelcast) {
        strings.push_back(e.name);
        strings.push_back(e.description);
    }
    return strings;
}

// Builds a table indexed by symbol number, sized to the highest one in use. Numbers nobody uses
// hold -1, and with no symbols at all the table is empty. With symbols 2 and 5 it has six entries,
// four of them -1. The loader has made sure that no number has two owners, so the order of the
// loops below does not affect the result.
std::vector<int32_t> ManifestSymbolValues(const GameManifest& manifest) {
    int32_t top = -1;
    for (int32_t s : manifest.uiSoundSymbols) top = std::max(top, s);
    for (const ManifestAnimation& a : manifest.animations) top = std::max(top, a.symbol);
    for (const ManifestPose& p : manifest.frontEnd.poses) top = std::max(top, p.symbol);
    std::vector<int32_t> values(size_t(top + 1), -1);
    for (size_t i = 0; i < manifest.frontEnd.poses.size(); ++i)
        values[size_t(manifest.frontEnd.poses[i].symbol)] = ManifestPoseId(manifest, i);
    // A sound's value is its position in the list, while poses and animations get a bank number
    // over an index.
    for (size_t i = 0; i < manifest.uiSoundSymbols.size(); ++i) values[size_t(manifest.uiSoundSymbols[i])] = int32_t(i);
    for (const ManifestAnimation& a : manifest.animations) values[size_t(a.symbol)] = ManifestAnimationId(manifest, a);
    return values;
}

// Picks the label by the cell's number: below 0 is the created player, above the wrestler count
// the random cell, anything between a wrestler counted from 1. A cell with 0 would read before the
// list, but the loader stores none. The top bit is added to mark a string symbol, so 0x123 becomes
// 0x80000123; symbols stay below it, as the loader limits them to 0xFFFFF.
uint32_t ManifestSelectCellName(const GameManifest& manifest, const ManifestSelectCell& cell) {
    const ManifestFrontEnd& fe = manifest.frontEnd;
    const int32_t symbol = cell.wrestler < 0                          ? fe.createdLabel
                           : cell.wrestler > MANIFEST_WRESTLER_COUNT ? fe.randomLabel
                                                                     : manifest.wrestlers[size_t(cell.wrestler - 1)].nameSymbol;
    return 0x80000000u | uint32_t(symbol);
}

// The bank's own number goes in the upper half and the index within the bank in the lower: index 7
// of bank number 3 is 0x30007. Note that `anim.bank` is a position in `animBanks`, not that
// number.
int32_t ManifestAnimationId(const GameManifest& manifest, const ManifestAnimation& anim) {
    return int32_t(manifest.animBanks[size_t(anim.bank)].bank << 16 | uint32_t(anim.index));
}

// Gives two sets per wrestler, first the wrestler sets of the whole roster and then the
// created-player ones. The overlay code "ABC" names them "ABC_" and "CABC". The content is the
// same for every wrestler; only the name differs. The ids are made from the animations' symbols
// and not from their bank and index.
std::vector<ManifestSpooledSet> ManifestSpooledSets(const GameManifest& manifest) {
    std::vector<ManifestSpooledSet> sets;
    auto ids = [&](const std::vector<int32_t>& list) {
        std::vector<int32_t> out;
        for (int32_t a : list) out.push_back(ManifestAnimationSymbolId(manifest.animations[size_t(a)]));
        return out;
    };
    for (const ManifestWrestler& w : manifest.wrestlers) sets.push_back({w.overlayCode + "_", ids(manifest.spooledWrestlerSet)});
    for (const ManifestWrestler& w : manifest.wrestlers)
        sets.push_back({"C" + w.overlayCode, ids(manifest.spooledCreatedPlayerSet)});
    return sets;
}

// The table always has MANIFEST_MIRROR_TABLE_COUNT entries. Those past the last bone keep a mirror
// of -1 and an axis of 0, and bones past the table's end are left out.
std::vector<std::pair<int32_t, int32_t>> ManifestMirrorTable(const GameManifest& manifest) {
    std::vector<std::pair<int32_t, int32_t>> table(MANIFEST_MIRROR_TABLE_COUNT, {-1, 0});
    for (size_t i = 0; i < manifest.bones.size() && i < table.size(); ++i)
        table[i] = {manifest.bones[i].mirror, manifest.bones[i].axis};
    return table;
}

// Gives 0 for an archive no wrestler uses, so the result also tells whether the name belongs to
// the roster.
int32_t ManifestCostumeCount(const GameManifest& manifest, const std::string& wadName) {
    int32_t n = 0;
    for (const ManifestWrestler& w : manifest.wrestlers)
        if (w.wadName == wadName) n = std::max(n, w.modelCount);
    return n;
}

// Names relative to the data directory. The list is wider than what GameManifestLoad opens, since
// it includes smcam.yaml, and it does not cover the picture files under ui that the story check
// reads.
std::vector<std::string> GameManifestFiles() {
    return {"roster.yaml",   "arenas.yaml",     "story.yaml",   "duelcast.yaml",
            "uisounds.yaml", "animations.yaml", "skeleton.yaml", "rings.yaml",  "smcam.yaml",
            "frontend.yaml"};
}

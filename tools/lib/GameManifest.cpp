// Reads the game-data manifest with yaml-cpp and checks it.
#include "tools/lib/GameManifest.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <climits>

namespace {

// A refusal: the file, the line of the offending node and what is wrong.
struct ManifestError {
    std::string text;
};

class Reader {
public:
    explicit Reader(std::string path) : m_Path(std::move(path)) {}

    YAML::Node Load() {
        try {
            return YAML::LoadFile(m_Path);
        } catch (const YAML::BadFile&) {
            throw ManifestError{m_Path + ": cannot read the file"};
        } catch (const YAML::Exception& e) {
            throw ManifestError{m_Path + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg};
        }
    }

    [[noreturn]] void Fail(const YAML::Node& at, const std::string& what) const {
        const int line = at.IsDefined() && !at.Mark().is_null() ? at.Mark().line + 1 : 1;
        throw ManifestError{m_Path + ":" + std::to_string(line) + ": " + what};
    }

    // The member `key` of the map `node`, which must be there.
    YAML::Node Member(const YAML::Node& node, const char* key) const {
        if (!node.IsMap()) Fail(node, "expected a map");
        YAML::Node value = node[key];
        if (!value.IsDefined() || value.IsNull()) Fail(node, std::string("missing \"") + key + "\"");
        return value;
    }

    YAML::Node Sequence(const YAML::Node& node, const char* key, size_t count) const {
        YAML::Node seq = Member(node, key);
        if (!seq.IsSequence()) Fail(seq, std::string("\"") + key + "\" must be a list");
        if (count && seq.size() != count)
            Fail(seq, std::string("\"") + key + "\" has " + std::to_string(seq.size()) + " entries, expected " +
                          std::to_string(count));
        return seq;
    }

    int64_t Int(const YAML::Node& node, int64_t lo, int64_t hi, const std::string& what) const {
        int64_t v = 0;
        try {
            if (!node.IsScalar()) Fail(node, what + " must be a number");
            v = node.as<int64_t>();
        } catch (const YAML::Exception&) {
            Fail(node, what + " must be a number");
        }
        if (v < lo || v > hi)
            Fail(node, what + " is " + std::to_string(v) + ", expected " + std::to_string(lo) + " to " +
                           std::to_string(hi));
        return v;
    }

    std::string Text(const YAML::Node& node, const std::string& what, bool allowEmpty = false) const {
        if (!node.IsScalar()) Fail(node, what + " must be a text");
        std::string s = node.as<std::string>();
        if (!allowEmpty && s.empty()) Fail(node, what + " is empty");
        if (std::any_of(s.begin(), s.end(), [](char c) { return c == '\0' || c == '\n'; }))
            Fail(node, what + " holds a control character");
        return s;
    }

private:
    std::string m_Path;
};

void LoadRoster(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/roster.yaml");
    YAML::Node root = r.Load();
    YAML::Node rows = r.Sequence(root, "wrestlers", MANIFEST_WRESTLER_COUNT);
    for (const YAML::Node& row : rows) {
        ManifestWrestler w;
        w.displayName = r.Text(r.Member(row, "displayName"), "displayName");
        w.modelCount = int32_t(r.Int(r.Member(row, "modelCount"), 2, 3, "modelCount"));
        m->wrestlers.push_back(w);
    }
}

void LoadArenas(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/arenas.yaml");
    YAML::Node root = r.Load();
    for (const YAML::Node& row : r.Sequence(root, "arenas", MANIFEST_ARENA_COUNT))
        m->arenas.push_back({r.Text(r.Member(row, "displayName"), "displayName")});
}

void LoadStories(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/story.yaml");
    YAML::Node root = r.Load();
    YAML::Node scripts = r.Sequence(root, "scripts", MANIFEST_STORY_COUNT);
    for (size_t s = 0; s < scripts.size(); ++s) {
        const YAML::Node& script = scripts[s];
        ManifestStory story;
        story.name = r.Text(r.Member(script, "name"), "name");
        const int expected = MANIFEST_STORY_LAST[std::min<size_t>(s, 3)];
        YAML::Node last = r.Member(script, "lastProgress");
        story.lastProgress = int32_t(r.Int(last, expected, expected, "lastProgress of \"" + story.name + "\""));
        YAML::Node events = r.Sequence(script, "events", size_t(expected) + 1);
        for (size_t i = 0; i < events.size(); ++i) {
            const YAML::Node& row = events[i];
            if (!row.IsSequence() || row.size() != 8) r.Fail(row, "an event is [type, string, n1, ..., n6]");
            ManifestStoryEvent e;
            e.eventType = int16_t(r.Int(row[0], 0, 32767, "event type"));
            e.string1 = r.Text(row[1], "event string", true);
            for (int k = 0; k < 6; ++k) e.num[k] = int32_t(r.Int(row[k + 2], INT32_MIN, INT32_MAX, "event number"));
            const bool isLast = i + 1 == events.size();
            if (isLast != (e.eventType == MANIFEST_STORY_END_EVENT))
                r.Fail(row, isLast ? "the last event must end the story (type 16)"
                                   : "only the last event may end the story (type 16)");
            story.events.push_back(e);
        }
        m->stories.push_back(story);
    }
}

void LoadDuelcast(const std::string& dir, GameManifest* m) {
    Reader r(dir + "/duelcast.yaml");
    YAML::Node root = r.Load();
    m->duelcastTableName = r.Text(r.Member(root, "stringTableName"), "stringTableName");
    if (m->duelcastTableName.size() > 16) r.Fail(root["stringTableName"], "stringTableName is longer than 16");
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
        if (!wrestlers.IsSequence() || wrestlers.size() < 1 || wrestlers.size() > 2)
            r.Fail(wrestlers, "\"wrestlers\" must list one or two wrestlers");
        for (size_t k = 0; k < wrestlers.size(); ++k)
            e.wrestler[k] = int32_t(r.Int(wrestlers[k], 1, MANIFEST_WRESTLER_COUNT, "wrestler"));
        m->duelcast.push_back(e);
    }
}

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

}  // namespace

bool GameManifestLoad(const std::string& dataDir, GameManifest* manifest, std::string* error) {
    GameManifest m;
    try {
        LoadRoster(dataDir, &m);
        LoadArenas(dataDir, &m);
        LoadStories(dataDir, &m);
        LoadDuelcast(dataDir, &m);
        LoadUISounds(dataDir, &m);
    } catch (const ManifestError& e) {
        *error = e.text;
        return false;
    }
    *manifest = std::move(m);
    return true;
}

uint32_t ManifestDuelcastNameId(const GameManifest& manifest, int event) {
    return manifest.duelcastTableId << 16 | uint32_t(2 * event);
}

uint32_t ManifestDuelcastDescriptionId(const GameManifest& manifest, int event) {
    return manifest.duelcastTableId << 16 | uint32_t(2 * event + 1);
}

std::vector<std::string> ManifestDuelcastStrings(const GameManifest& manifest) {
    std::vector<std::string> strings;
    for (const ManifestDuelcastEvent& e : manifest.duelcast) {
        strings.push_back(e.name);
        strings.push_back(e.description);
    }
    return strings;
}

std::vector<int32_t> ManifestSymbolValues(const GameManifest& manifest) {
    int32_t top = -1;
    for (int32_t s : manifest.uiSoundSymbols) top = std::max(top, s);
    std::vector<int32_t> values(size_t(top + 1), -1);
    for (size_t i = 0; i < manifest.uiSoundSymbols.size(); ++i) values[size_t(manifest.uiSoundSymbols[i])] = int32_t(i);
    return values;
}

std::vector<std::string> GameManifestFiles() {
    return {"roster.yaml", "arenas.yaml", "story.yaml", "duelcast.yaml", "uisounds.yaml"};
}

// Reading data/sounds/*.yaml (see the header).
#include "tools/lib/SoundData.h"

#include <algorithm>
#include <map>

#include "tools/lib/YamlReader.h"

namespace {

SoundMakeEntry ReadEntry(const YamlReader& r, const YAML::Node& n, bool textRequired) {
    SoundMakeEntry e;
    e.name = r.Name(r.Member(n, "name"), "entry name", 63);
    const YAML::Node make = r.Optional(n, "make");
    if (make.IsDefined()) e.make = r.Name(make, "make", 31);
    const YAML::Node text = textRequired ? r.Member(n, "text") : r.Optional(n, "text");
    if (text.IsDefined()) e.text = r.Text(text, "text");
    const YAML::Node variant = r.Optional(n, "variant");
    if (variant.IsDefined()) e.variant = int32_t(r.Int(variant, 0, 255, "variant"));
    if (!textRequired && e.make.empty()) r.Fail(n, "entry " + e.name + " needs \"make\"");
    return e;
}

std::vector<SoundMakeEntry> ReadEntries(const YamlReader& r, const YAML::Node& list, bool textRequired) {
    std::vector<SoundMakeEntry> out;
    if (!list.IsSequence() || list.size() == 0) r.Fail(list, "the entries must be a list of one or more");
    for (const YAML::Node& n : list) {
        SoundMakeEntry e = ReadEntry(r, n, textRequired);
        for (const SoundMakeEntry& other : out)
            if (other.name == e.name) r.Fail(n, "entry " + e.name + " is listed twice");
        out.push_back(std::move(e));
    }
    return out;
}

int32_t EntryIndex(const YamlReader& r, const YAML::Node& at, const std::vector<SoundMakeEntry>& entries) {
    const std::string name = r.Name(at, "entry name", 63);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return int32_t(i);
    r.Fail(at, "no entry is named " + name);
}

std::vector<int32_t> EntryList(const YamlReader& r, const YAML::Node& list,
                               const std::vector<SoundMakeEntry>& entries, bool allowEmpty) {
    if (!list.IsSequence() || (!allowEmpty && list.size() == 0)) r.Fail(list, "expected a list of entry names");
    std::vector<int32_t> out;
    for (const YAML::Node& n : list) out.push_back(EntryIndex(r, n, entries));
    return out;
}

// Banks and groups of a set whose entries are read already.
void ReadBanksAndGroups(const YamlReader& r, const YAML::Node& root, size_t groupCount, SoundSet* set) {
    const YAML::Node banks = r.Member(root, "banks");
    if (!banks.IsMap()) r.Fail(banks, "\"banks\" must map bank names to banks");
    for (const auto& kv : banks) {
        SoundBankDef b;
        b.name = r.Name(kv.first, "bank name", 63);
        const YAML::Node& n = kv.second;
        b.pitch = r.Float(r.Member(n, "pitch"), -1.0f, 1.0f, "pitch");
        b.randpitch = r.Float(r.Member(n, "randpitch"), 0.0f, 1.0f, "randpitch");
        b.volume = r.Float(r.Member(n, "volume"), -50.0f, 50.0f, "volume");
        b.sounds = EntryList(r, r.Member(n, "sounds"), set->entries, true);
        set->banks.push_back(std::move(b));
    }
    const YAML::Node groups = r.Sequence(root, "groups", groupCount);
    for (const YAML::Node& g : groups) {
        SoundGroupDef def;
        def.name = r.Name(r.Member(g, "name"), "group name", 63);
        for (const SoundGroupDef& other : set->groups)
            if (other.name == def.name) r.Fail(g, "group " + def.name + " is listed twice");
        const YAML::Node entries = r.Member(g, "entries");
        if (!entries.IsSequence()) r.Fail(entries, "\"entries\" must be a list");
        for (const YAML::Node& e : entries) {
            SoundEventDef ev;
            ev.material = int32_t(r.Int(r.Member(e, "material"), 0, 255, "material"));
            if (ev.material == 0 && !def.entries.empty())
                r.Fail(e, "material 0 plays on every surface: it must be the group's only entry");
            if (!def.entries.empty() && def.entries[0].material == 0)
                r.Fail(e, "material 0 plays on every surface: it must be the group's only entry");
            for (const SoundEventDef& other : def.entries)
                if (other.material == ev.material) r.Fail(e, "material " + std::to_string(ev.material) + " is listed twice");
            ev.vol = r.Float(r.Member(e, "vol"), -100.0f, 50.0f, "vol");
            const YAML::Node pitch = r.Optional(e, "pitch");
            if (pitch.IsDefined()) ev.pitch = r.Float(pitch, -1.0f, 1.0f, "pitch");
            const YAML::Node pitchrand = r.Optional(e, "pitchrand");
            if (pitchrand.IsDefined()) ev.pitchrand = r.Float(pitchrand, 0.0f, 1.0f, "pitchrand");
            const YAML::Node layers = r.Member(e, "layers");
            if (!layers.IsSequence() || layers.size() == 0) r.Fail(layers, "\"layers\" must list one or more layers");
            for (const YAML::Node& l : layers) {
                SoundLayerDef layer;
                layer.vol = r.Float(r.Member(l, "vol"), 0.0f, 4.0f, "layer vol");
                const YAML::Node bank = r.Member(l, "bank");
                const std::string name = r.Name(bank, "bank", 63);
                for (size_t i = 0; i < set->banks.size(); ++i)
                    if (set->banks[i].name == name) layer.bank = int32_t(i);
                if (layer.bank < 0) r.Fail(bank, "no bank is named " + name);
                ev.layers.push_back(layer);
            }
            def.entries.push_back(std::move(ev));
        }
        set->groups.push_back(std::move(def));
    }
}

// A list of group names of a set, "" for an empty entry (-1).
std::vector<int32_t> GroupRefs(const YamlReader& r, const YAML::Node& root, const char* key, size_t count,
                               const SoundSet& set, bool allowEmpty) {
    std::vector<int32_t> out;
    for (const YAML::Node& n : r.Sequence(root, key, count)) {
        const std::string name = r.Text(n, "group name", allowEmpty);
        if (name.empty()) {
            out.push_back(-1);
            continue;
        }
        int32_t found = -1;
        for (size_t i = 0; i < set.groups.size(); ++i)
            if (set.groups[i].name == name) found = int32_t(i);
        if (found < 0) r.Fail(n, "no group is named " + name);
        out.push_back(found);
    }
    return out;
}

int32_t Symbol(const YamlReader& r, const YAML::Node& n) { return int32_t(r.Int(n, 1, 0xFFFFF, "symbol")); }

void LoadEffects(const std::string& dir, SoundData* d) {
    YamlReader r(dir + "/effects.yaml");
    const YAML::Node root = r.Load();
    d->effectsBank = r.Name(r.Member(root, "bank"), "bank", 15);
    d->effectsDataId = int32_t(r.Int(r.Member(root, "dataId"), 1, 0x7FFF, "dataId"));
    d->effects.firstSymbol = Symbol(r, r.Member(root, "firstSymbol"));
    d->effects.entries = ReadEntries(r, r.Member(root, "effects"), false);
    if (d->effects.entries.size() > 0xFFFF) r.Fail(root, "more than 65535 effects");
    ReadBanksAndGroups(r, root, SOUND_GAME_GROUP_COUNT, &d->effects);
    d->ground = GroupRefs(r, root, "ground", SOUND_GROUND_COUNT, d->effects, true);
    d->grunt = GroupRefs(r, root, "grunt", SOUND_GRUNT_COUNT, d->effects, true);
}

void LoadCrowd(const std::string& dir, SoundData* d) {
    YamlReader r(dir + "/crowd.yaml");
    const YAML::Node root = r.Load();
    d->crowdFile = r.Name(r.Member(root, "file"), "file", 63);
    d->crowd.firstSymbol = Symbol(r, r.Member(root, "firstSymbol"));
    d->crowd.entries = ReadEntries(r, r.Member(root, "entries"), false);
    ReadBanksAndGroups(r, root, SOUND_CROWD_GROUP_COUNT, &d->crowd);
    d->randomCrowd = GroupRefs(r, root, "random", SOUND_RANDOM_CROWD_COUNT, d->crowd, false);
}

std::vector<std::vector<int32_t>> GroupLists(const YamlReader& r, const YAML::Node& groups, const char* key,
                                             size_t count, const std::vector<SoundMakeEntry>& entries) {
    std::vector<std::vector<int32_t>> out;
    for (const YAML::Node& g : r.Sequence(groups, key, count)) out.push_back(EntryList(r, g, entries, false));
    return out;
}

void LoadStreams(const std::string& dir, SoundData* d) {
    YamlReader r(dir + "/streams.yaml");
    const YAML::Node root = r.Load();

    const YAML::Node loop = r.Member(root, "crowdLoop");
    d->crowdLoopFile = r.Name(r.Member(loop, "file"), "file", 63);
    d->crowdLoopFirstSymbol = Symbol(r, r.Member(loop, "firstSymbol"));
    d->crowdLoopEntries = ReadEntries(r, r.Member(loop, "entries"), false);
    for (const YAML::Node& n : r.Sequence(loop, "sizes", SOUND_CROWD_SIZE_COUNT)) {
        if (n.IsScalar() && n.Scalar() == "-1")
            d->crowdLoopSizes.push_back(-1);
        else
            d->crowdLoopSizes.push_back(EntryIndex(r, n, d->crowdLoopEntries));
    }

    const YAML::Node music = r.Member(root, "music");
    d->entranceSymbol = Symbol(r, r.Member(music, "entranceSymbol"));
    d->entranceTunes = ReadEntries(r, r.Member(music, "entranceTunes"), false);
    d->victoryTunes = ReadEntries(r, r.Member(music, "victoryTunes"), false);
    for (const YAML::Node& n : r.Sequence(music, "entrance", SOUND_ROSTER_SLOTS))
        d->entranceEntry.push_back(int32_t(r.Int(n, 1, int64_t(d->entranceTunes.size()) - 1, "entrance entry")));
    for (const YAML::Node& n : r.Sequence(music, "victory", SOUND_ROSTER_SLOTS))
        d->victoryEntry.push_back(int32_t(r.Int(n, 1, int64_t(d->victoryTunes.size()) - 1, "victory entry")));

    const YAML::Node ann = r.Member(root, "announcer");
    d->announcerFile = r.Name(r.Member(ann, "file"), "file", 63);
    d->announcerFirstSymbol = Symbol(r, r.Member(ann, "firstSymbol"));
    d->announcerEntries = ReadEntries(r, r.Member(ann, "entries"), true);
    for (const YAML::Node& n : r.Sequence(ann, "nameOfSlot", SOUND_ROSTER_SLOTS + 1))
        d->nameOfSlot.push_back(int32_t(r.Int(n, 0, int64_t(SOUND_NAME_GROUPS) - 1, "name group")));
    for (const YAML::Node& n : r.Sequence(ann, "matchType", SOUND_MATCH_TYPES)) {
        if (!n.IsSequence() || n.size() != 2) r.Fail(n, "a match type needs two groups: plain, with Elimination");
        const int64_t top = int64_t(SOUND_MATCH_TYPE_GROUPS) - 1;
        d->matchTypeGroup.push_back({int32_t(r.Int(n[0], 0, top, "match-type group")),
                                     int32_t(r.Int(n[1], 0, top, "match-type group"))});
    }
    for (const YAML::Node& n : r.Sequence(ann, "arenaLocation", SOUND_ARENA_SLOTS))
        d->arenaLocation.push_back(int32_t(r.Int(n, 0, int64_t(SOUND_LOCATION_GROUPS) - 1, "location group")));

    const YAML::Node groups = r.Member(ann, "groups");
    d->location = GroupLists(r, groups, "location", SOUND_LOCATION_GROUPS, d->announcerEntries);
    d->order = GroupLists(r, groups, "order", SOUND_ORDER_GROUPS, d->announcerEntries);
    d->matchType = GroupLists(r, groups, "matchType", SOUND_MATCH_TYPE_GROUPS, d->announcerEntries);
    d->names.assign(SOUND_NAME_GROUPS, {});
    const YAML::Node names = r.Member(groups, "names");
    if (!names.IsMap()) r.Fail(names, "\"names\" must map name-group numbers to lists");
    for (const auto& kv : names) {
        const int32_t k = int32_t(r.Int(kv.first, 0, int64_t(SOUND_NAME_GROUPS) - 1, "name group"));
        d->names[size_t(k)] = EntryList(r, kv.second, d->announcerEntries, false);
    }
    d->winner = EntryList(r, r.Member(groups, "winner"), d->announcerEntries, false);
    d->winners = EntryList(r, r.Member(groups, "winners"), d->announcerEntries, false);
}

void Put(std::vector<int32_t>* values, int32_t symbol, int32_t value) {
    if (size_t(symbol) >= values->size()) values->resize(size_t(symbol) + 1, -1);
    (*values)[size_t(symbol)] = value;
}

}  // namespace

bool SoundDataLoad(const std::string& dataDir, SoundData* out, std::string* error) {
    SoundData d;
    const std::string dir = dataDir + "/sounds";
    try {
        LoadEffects(dir, &d);
        LoadCrowd(dir, &d);
        LoadStreams(dir, &d);
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    // No two sounds may share a symbol.
    std::map<int32_t, std::string> taken;
    auto claim = [&](int32_t first, size_t count, const std::string& what) {
        for (size_t i = 0; i < count; ++i) {
            const int32_t s = first + int32_t(i);
            if (taken.count(s)) {
                *error = dir + ": symbol " + std::to_string(s) + " of " + what + " is taken by " + taken[s];
                return false;
            }
            taken[s] = what;
        }
        return true;
    };
    if (!claim(d.effects.firstSymbol, d.effects.entries.size(), "the effects") ||
        !claim(d.crowd.firstSymbol, d.crowd.entries.size(), "the crowd sounds") ||
        !claim(d.crowdLoopFirstSymbol, d.crowdLoopEntries.size(), "the crowd loop") ||
        !claim(d.entranceSymbol + 1, 2 * SOUND_ROSTER_SLOTS, "the music") ||
        !claim(d.announcerFirstSymbol, d.announcerEntries.size(), "the announcer"))
        return false;
    *out = std::move(d);
    return true;
}

void SoundSymbolValues(const SoundData& d, std::vector<int32_t>* values) {
    for (size_t i = 0; i < d.effects.entries.size(); ++i)
        Put(values, d.effects.firstSymbol + int32_t(i), int32_t(uint32_t(d.effectsDataId) << 16 | uint32_t(i)));
    for (size_t i = 0; i < d.crowd.entries.size(); ++i) Put(values, d.crowd.firstSymbol + int32_t(i), int32_t(i));
    for (size_t i = 0; i < d.crowdLoopEntries.size(); ++i) Put(values, d.crowdLoopFirstSymbol + int32_t(i), int32_t(i));
    for (size_t s = 1; s <= SOUND_ROSTER_SLOTS; ++s) {
        Put(values, d.entranceSymbol + int32_t(s), d.entranceEntry[s - 1]);
        Put(values, d.entranceSymbol + int32_t(SOUND_ROSTER_SLOTS + s), d.victoryEntry[s - 1]);
    }
    for (size_t i = 0; i < d.announcerEntries.size(); ++i)
        Put(values, d.announcerFirstSymbol + int32_t(i), int32_t(i));
}

std::vector<std::string> SoundDataFiles() { return {"sounds/effects.yaml", "sounds/crowd.yaml", "sounds/streams.yaml"}; }

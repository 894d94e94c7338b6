// Reading and checking the commentary sources.
#include "tools/lib/CommentarySource.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "tools/lib/YamlReader.h"

namespace {

// Longest name accepted, one less than the fixed text field the table writer fills: a field of 64
// bytes allows 63 characters.
constexpr size_t MAX_NAME = COMM_TEXT_SIZE - 1;

// Turns one YAML file into tables and lines appended to the shared CommSource. Categories are
// resolved at once within their table, while lines referred to by name go to m_Pending, because a
// later file may define them. Refusals leave as a YamlError, which CommSourceLoad catches.
class Reader : public YamlReader {
public:
    Reader(std::string path, CommSource* source) : YamlReader(std::move(path)), m_Source(source) {}

    // A root with a "tables" key is read as a list; any other root is taken as a single table
    // itself.
    void ReadFile() {
        const YAML::Node root = Load();
        const YAML::Node list = Optional(root, "tables");
        if (list) {
            if (!list.IsSequence()) Fail(list, "tables must be a list");
            for (const YAML::Node& t : list) ReadTable(t);
        } else {
            ReadTable(root);
        }
    }

    // Line references by name, resolved once every file is read.
    struct Pending {
        // Points at a list inside a category's sets. It stays valid while the category and table
        // are moved into their vectors, because a moved vector keeps its heap buffer; copying them
        // instead would leave it pointing at the wrong object.
        std::vector<int32_t>* list;
        // A position and not an element pointer, since the list can still grow and reallocate.
        size_t at;
        std::string name;
        // The file and line as text, kept because the YAML nodes are no longer at hand when the
        // name is resolved.
        std::string where;
    };
    std::vector<Pending> m_Pending;

private:
    // YAML marks count lines from zero, so 1 is added: the first line of a file reads as ":1".
    std::string Where(const YAML::Node& n) const { return Path() + ":" + std::to_string(n.Mark().line + 1); }

    // Accepts the structural keys and the names in the game's float and integer field tables.
    // Refusing the rest keeps a misspelled field from silently taking its default.
    static bool KnownTableKey(const std::string& key) {
        for (const char* k : {"file", "EventPackageName", "categories", "slots", "matchTypes", "characters"})
            if (key == k) return true;
        for (int i = 0; i < COMM_TABLE_FLOAT_COUNT; ++i)
            if (key == COMM_TABLE_FLOATS[i].Name) return true;
        for (int i = 0; i < COMM_TABLE_INT_COUNT; ++i)
            if (key == COMM_TABLE_INTS[i].Name) return true;
        return false;
    }

    // Builds a table locally and appends it once it is complete. Categories are read before slots,
    // match types and characters, whatever their order in the file, because those three refer to
    // them by name.
    void ReadTable(const YAML::Node& node) {
        if (!node.IsMap()) Fail(node, "a table must be a map");
        for (const auto& kv : node) {
            // A key that is not a scalar becomes an empty string, which no known key matches, so
            // it is refused as well.
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            if (!KnownTableKey(key)) Fail(kv.first, "unknown key \"" + key + "\"");
        }
        CommSrcTable t;
        t.file = Name(Member(node, "file"), "file", MAX_NAME);
        t.name = Name(Member(node, "EventPackageName"), "EventPackageName", MAX_NAME);
        for (int i = 0; i < COMM_TABLE_FLOAT_COUNT; ++i)
            if (const YAML::Node v = Optional(node, COMM_TABLE_FLOATS[i].Name))
                t.floats[size_t(i)] = Float(v, -1e9f, 1e9f, COMM_TABLE_FLOATS[i].Name);
        for (int i = 0; i < COMM_TABLE_INT_COUNT; ++i)
            if (const YAML::Node v = Optional(node, COMM_TABLE_INTS[i].Name))
                t.ints[size_t(i)] = int32_t(Int(v, INT32_MIN, INT32_MAX, COMM_TABLE_INTS[i].Name));
        // ints[0] is NumCommentators. It starts at 0, so a value above the limit must have come
        // from the file and Member will find its node for the message.
        if (t.ints[0] > COMM_MAX_COMMENTATORS) Fail(Member(node, "NumCommentators"), "NumCommentators is above 2");

        // Upper-cased category name to its index in t.categories, which makes references
        // case-insensitive.
        std::map<std::string, int32_t> byName;
        // Every table has its categories: a file cut short of them would compile to a table with none.
        {
            const YAML::Node cats = Member(node, "categories");
            if (!cats.IsSequence()) Fail(cats, "categories must be a list");
            for (const YAML::Node& c : cats) {
                CommSrcCategory cat = ReadCategory(c);
                // The size before the push_back is the index this category is about to get. The
                // emplace fails when two names differ only in case, such as "Intro" and "INTRO".
                if (!byName.emplace(Upper(cat.name), int32_t(t.categories.size())).second)
                    Fail(c, "category " + cat.name + " is defined twice in the table");
                t.categories.push_back(std::move(cat));
            }
        }
        // Turns a category name into its index in this table; categories of other tables cannot be
        // named.
        auto ref = [&](const YAML::Node& n, const std::string& what) {
            const std::string name = Name(n, what, MAX_NAME);
            auto it = byName.find(Upper(name));
            if (it == byName.end()) Fail(n, what + " names " + name + ", which is not a category of this table");
            return it->second;
        };
        if (const YAML::Node slots = Optional(node, "slots")) {
            if (!slots.IsMap()) Fail(slots, "slots must be a map");
            for (const auto& kv : slots) {
                const std::string key = kv.first.as<std::string>();
                // Slot names must match exactly, case included, unlike category names. Slots the
                // file leaves out keep the -1 set by the table's constructor.
                int slot = -1;
                for (int i = 0; i < COMMSLOT_Count; ++i)
                    if (key == COMM_TABLE_SLOTS[i].Name) slot = i;
                if (slot < 0) Fail(kv.first, "no slot is called " + key);
                t.slots[size_t(slot)] = ref(kv.second, key);
            }
        }
        if (const YAML::Node list = Optional(node, "matchTypes")) {
            if (!list.IsSequence()) Fail(list, "matchTypes must be a list");
            for (const YAML::Node& m : list) {
                CommSrcMatchType mt;
                // Without a Category the index stays -1, which the writer stores as an absent
                // record.
                if (const YAML::Node c = Optional(m, "Category")) mt.category = ref(c, "Category");
                for (int i = 0; i < 3; ++i)
                    if (const YAML::Node l = Optional(m, COMM_MATCH_TYPE_LISTS[i].Name)) {
                        if (!l.IsSequence()) Fail(l, std::string(COMM_MATCH_TYPE_LISTS[i].Name) + " must be a list");
                        for (const YAML::Node& b : l) mt.lists[size_t(i)].push_back(uint8_t(Int(b, 0, 255, "a code")));
                    }
                t.matchTypes.push_back(std::move(mt));
            }
        }
        if (const YAML::Node list = Optional(node, "characters")) {
            if (!list.IsSequence()) Fail(list, "characters must be a list");
            for (const YAML::Node& c : list) {
                CommSrcCharacter ch;
                for (int i = 0; i < COMM_CHARACTER_SLOT_COUNT; ++i)
                    if (const YAML::Node r = Optional(c, COMM_CHARACTER_SLOTS[i].Name))
                        ch.categories[size_t(i)] = ref(r, COMM_CHARACTER_SLOTS[i].Name);
                for (int i = 0; i < 4; ++i)
                    if (const YAML::Node n = Optional(c, COMM_CHARACTER_NAMES[i].Name))
                        ch.names[size_t(i)] = Name(n, COMM_CHARACTER_NAMES[i].Name, MAX_NAME);
                // Only the first name is required; the other three may stay empty, and category
                // slots left out stay at -1.
                if (ch.names[0].empty()) Fail(c, "a character needs a CharacterName");
                t.characters.push_back(std::move(ch));
            }
        }
        // Has to be a move: the pending references hold addresses of line lists inside this table.
        m_Source->tables.push_back(std::move(t));
    }

    // Reads one category with its byte fields and line sets. The caller checks that its name is
    // unique.
    CommSrcCategory ReadCategory(const YAML::Node& c) {
        if (!c.IsMap()) Fail(c, "a category must be a map");
        CommSrcCategory cat;
        cat.name = Name(Member(c, "name"), "name", MAX_NAME);
        for (int i = 0; i < COMM_CATEGORY_BYTE_COUNT; ++i) {
            const std::string key = COMM_CATEGORY_BYTES[i].Name;
            // Tracking is off unless asked for.
            const int8_t fallback = (key == "MatchTrackingMax" || key == "TimeTrackingMax") ? -1 : 0;
            const YAML::Node v = Optional(c, key.c_str());
            // The range is that of a signed byte, so the cast cannot change the value; the writer
            // later stores the same bits as unsigned.
            cat.bytes[size_t(i)] = v ? int8_t(Int(v, -128, 127, key)) : fallback;
        }
        if (const YAML::Node sets = Optional(c, "commentators")) {
            if (!sets.IsSequence()) Fail(sets, "commentators must be a list");
            if (sets.size() > size_t(COMM_MAX_COMMENTATORS)) Fail(sets, "a category has at most two line sets");
            // Sized once, before any line is read. ReadLine saves addresses of lists in this
            // vector, and a later resize would invalidate them.
            cat.sets.resize(sets.size());
            for (size_t s = 0; s < sets.size(); ++s) {
                const YAML::Node set = sets[s];
                if (!set.IsMap()) Fail(set, "a line set must be a map of lists");
                for (const auto& kv : set) {
                    const std::string key = kv.first.as<std::string>();
                    int list = -1;
                    for (int i = 0; i < COMM_LINE_LIST_COUNT; ++i)
                        if (key == COMM_LINE_LISTS[i].Name) list = i;
                    if (list < 0) Fail(kv.first, "no line list is called " + key);
                    if (!kv.second.IsSequence()) Fail(kv.second, key + " must be a list");
                    // The position of the set is the commentator's number, so lines defined in the
                    // second set get voice 1.
                    for (const YAML::Node& l : kv.second) ReadLine(l, &cat.sets[s][size_t(list)], int32_t(s));
                }
            }
        }
        return cat;
    }

    // A scalar refers to a line by name; a map defines a new one and uses it in the same place.
    void ReadLine(const YAML::Node& l, std::vector<int32_t>* list, int32_t voice) {
        if (l.IsScalar()) {
            m_Pending.push_back({list, list->size(), Name(l, "a line", MAX_NAME), Where(l)});
            // A placeholder that keeps the order of the list until CommSourceLoad fills in the
            // index. A list of a reference to A followed by a new line B becomes -1, then B's
            // index, with A pending at position 0.
            list->push_back(-1);
            return;
        }
        const std::string name = Name(Member(l, "name"), "name", MAX_NAME);
        const YAML::Node textNode = Optional(l, "text");
        if (!textNode) Fail(l, "line " + name + " has no text");
        const std::string text = Text(textNode, "text");
        // The lines of files read earlier are in the same vector, so a name must be unique over
        // the whole folder, ignoring case.
        for (const CommSrcLine& other : m_Source->lines)
            if (Upper(other.name) == Upper(name)) Fail(l, "line " + name + " is defined twice");
        CommSrcLine line;
        line.name = name;
        line.text = text;
        line.key = CommSoundKey(name);
        line.voice = voice;
        // Taken before the push_back, so it is the index the new line receives. That index later
        // decides its sound symbol and its stream entry.
        list->push_back(int32_t(m_Source->lines.size()));
        m_Source->lines.push_back(std::move(line));
    }

public:
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char may hold.
    static std::string Upper(std::string s) {
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

private:
    // Not owned; the readers of all files append to the same source, which is what makes line
    // indexes run on from file to file.
    CommSource* m_Source;
};

// Records a table takes from the game's pools when it loads.
struct Usage {
    size_t categories = 0, matchTypes = 0, characters = 0;
    // One entry per use, repeats included; CheckPools removes the repeats.
    std::vector<int32_t> lines;
};

// Counts a category once for its place in the list and once more for each slot, match type or
// character that refers to it, as the writer stores a full record each time. A category used by
// one slot and one match type therefore counts as three.
Usage UsageOf(const CommSrcTable& t) {
    Usage u;
    auto category = [&u](const CommSrcCategory& c) {
        ++u.categories;
        for (const CommSrcLineSet& set : c.sets)
            for (const auto& list : set) u.lines.insert(u.lines.end(), list.begin(), list.end());
    };
    for (int32_t s : t.slots)
        if (s >= 0) category(t.categories[size_t(s)]);
    for (const CommSrcMatchType& m : t.matchTypes)
        if (m.category >= 0) category(t.categories[size_t(m.category)]);
    for (const CommSrcCategory& c : t.categories) category(c);
    for (const CommSrcCharacter& ch : t.characters)
        for (int32_t c : ch.categories)
            if (c >= 0) category(t.categories[size_t(c)]);
    u.matchTypes = t.matchTypes.size();
    u.characters = t.characters.size();
    return u;
}

// Searching backwards from position 0 can only match at the start, so this is a prefix test that
// ignores case.
bool IsGeneral(const std::string& file) { return Reader::Upper(file).rfind("CDTGEN0", 0) == 0; }

// The records of the fullest match: the general tables with the four largest character tables of each kind.
std::string CheckPools(const CommSource& src) {
    // All general tables add up here, while each other table keeps its own Usage so that the
    // largest can be chosen.
    Usage general;
    std::vector<Usage> characters;
    for (const CommSrcTable& t : src.tables) {
        Usage u = UsageOf(t);
        if (IsGeneral(t.file)) {
            general.categories += u.categories;
            general.matchTypes += u.matchTypes;
            general.characters += u.characters;
            general.lines.insert(general.lines.end(), u.lines.begin(), u.lines.end());
        } else {
            characters.push_back(std::move(u));
        }
    }
    // Sorts the counts in descending order through reverse iterators and adds up to four of them:
    // 5, 9, 2, 7 and 1 give 9 + 7 + 5 + 2 = 23. Each kind of record picks its own four tables, so
    // the result is an upper bound even if no single set of four reaches it.
    auto largest = [&](auto count) {
        std::vector<size_t> n;
        for (const Usage& u : characters) n.push_back(count(u));
        std::sort(n.rbegin(), n.rend());
        size_t sum = 0;
        for (size_t i = 0; i < n.size() && i < 4; ++i) sum += n[i];
        return sum;
    };
    // Takes its vector by value because sorting reorders it.
    auto distinct = [](std::vector<int32_t> v) {
        std::sort(v.begin(), v.end());
        return size_t(std::unique(v.begin(), v.end()) - v.begin());
    };
    // Repeats are removed within the general tables together and within each character table
    // alone. A line shared by two character tables counts twice, which can overstate the need but
    // not understate it.
    const size_t lines = distinct(general.lines) + largest([&](const Usage& u) { return distinct(u.lines); });
    struct Check {
        const char* what;
        size_t used, cap;
    } checks[] = {
        {"category records", general.categories + largest([](const Usage& u) { return u.categories; }), COMM_MAX_CATEGORIES},
        {"match-type records", general.matchTypes + largest([](const Usage& u) { return u.matchTypes; }), COMM_MAX_MATCH_TYPES},
        {"character records", general.characters + largest([](const Usage& u) { return u.characters; }), COMM_MAX_CHARACTERS},
        {"lines", lines, COMM_MAX_LINES},
    };
    // Reports the first kind that goes over; a count equal to the capacity passes.
    for (const Check& c : checks)
        if (c.used > c.cap)
            return std::string("a match would load ") + std::to_string(c.used) + " " + c.what + ", more than the " +
                   std::to_string(c.cap) + " the game holds";
    return "";
}

}  // namespace

// 32-bit FNV-1a over the upper-cased bytes, with unsigned arithmetic so that overflow wraps. The
// keys go into the table files and are looked up in the game's sound-id table, so a change here
// needs both rebuilt.
int32_t CommSoundKey(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : Reader::Upper(name)) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return int32_t(h);
}

// Reads all files, resolves line references, then checks keys, line count, output names and pool
// use, in that order. After a failure the source may hold partly read data, including lists with
// -1, and must not be written out.
bool CommSourceLoad(const std::string& dir, CommSource* source, std::string* error) {
    *source = CommSource();
    std::vector<std::string> files;
    std::error_code ec;
    // Without a folder there are no tables.
    if (!std::filesystem::exists(dir, ec)) return true;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".yaml") files.push_back(e.path().string());
    if (ec) {
        *error = dir + ": cannot be read";
        return false;
    }
    // Directory order is unspecified, and line indexes follow reading order. A line added to an
    // early file moves the symbols of all lines after it, so tables, speech and game have to be
    // built from the same sources.
    std::sort(files.begin(), files.end());
    std::vector<Reader::Pending> pending;
    try {
        for (const std::string& f : files) {
            Reader r(f, source);
            r.ReadFile();
            // Copied out because the reader ends with this pass; the list pointers inside lead
            // into the source, not into the reader.
            pending.insert(pending.end(), r.m_Pending.begin(), r.m_Pending.end());
        }
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    // Runs after the last file, so a line may be used before it is defined or in another file than
    // its definition.
    for (const Reader::Pending& p : pending) {
        int32_t found = -1;
        for (size_t i = 0; i < source->lines.size() && found < 0; ++i)
            if (Reader::Upper(source->lines[i].name) == Reader::Upper(p.name)) found = int32_t(i);
        if (found < 0) {
            *error = p.where + ": line " + p.name + " is not defined anywhere";
            return false;
        }
        (*p.list)[p.at] = found;
    }
    // Different names can hash to the same key, and the game finds a sound by key alone, so such a
    // pair is refused with both names.
    std::map<int32_t, std::string> keys;
    for (const CommSrcLine& l : source->lines) {
        auto [it, fresh] = keys.emplace(l.key, l.name);
        if (!fresh) {
            *error = dir + ": lines " + it->second + " and " + l.name + " have the same sound key; rename one";
            return false;
        }
    }
    // Two limits apply: the number of sounds the game holds and the symbol range, which has room
    // for 53203 - 36962 + 1 = 16242 lines.
    if (source->lines.size() > size_t(COMM_MAX_SOUND_FILES) ||
        int64_t(source->lines.size()) > COMM_LAST_SOUND_SYMBOL - COMM_FIRST_SOUND_SYMBOL + 1) {
        *error = dir + ": " + std::to_string(source->lines.size()) + " lines, more than the " +
                 std::to_string(COMM_MAX_SOUND_FILES) + " sounds the game holds";
        return false;
    }
    // Compared in upper case, so "a.bin" and "A.BIN" count as the same output file.
    std::map<std::string, bool> outputs;
    for (const CommSrcTable& t : source->tables)
        if (!outputs.emplace(Reader::Upper(t.file), true).second) {
            *error = dir + ": two tables are written to " + t.file;
            return false;
        }
    // Needs the references resolved: the -1 placeholders would otherwise all count as one single
    // line.
    const std::string pools = CheckPools(*source);
    if (!pools.empty()) {
        *error = dir + ": " + pools;
        return false;
    }
    return true;
}

// For three lines the vector grows to at least 36965 entries, and symbols 36962 to 36964 get the
// values 0 to 2. It is never shortened, and entries outside that range keep their values.
void CommSymbolValues(const CommSource& source, std::vector<int32_t>* values) {
    const size_t top = size_t(COMM_FIRST_SOUND_SYMBOL) + source.lines.size();
    if (values->size() < top) values->resize(top, -1);
    for (size_t i = 0; i < source.lines.size(); ++i) (*values)[size_t(COMM_FIRST_SOUND_SYMBOL) + i] = int32_t(i);
}

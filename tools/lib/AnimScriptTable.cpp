// Reads the script command table (data/ans/commands.yaml) with yaml-cpp and checks it.
#include "tools/lib/AnimScriptTable.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>

#include <yaml-cpp/yaml.h>

namespace {

// Marks count lines from zero, hence the + 1 for an editor's line number. The result is false in
// every case, so a caller can set the message and leave in one return statement.
bool Fail(std::string* error, const std::string& path, const YAML::Node& node, const std::string& what) {
    *error = path + ":" + std::to_string(node.Mark().line + 1) + ": " + what;
    return false;
}

bool IsIdentifier(const std::string& text) {
    // The cast matters because isdigit and isalnum are undefined for negative values, which a
    // plain char can hold for bytes above 127.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Whether value (non-empty) is a default of the kind: a whole number for I, a number for F, any text
// without blanks for S.
bool SuitsKind(char kind, const std::string& value) {
    const char* text = value.c_str();
    char* end = nullptr;
    if (kind == 'I') {
        // strtoll reports overflow only through errno and does not reset it, so a stale value
        // would refuse a good number. The end pointer must have reached the terminator: "12x"
        // stops at the x and fails, while 2147483648 parses but exceeds INT32_MAX.
        errno = 0;
        const long long v = std::strtoll(text, &end, 10);
        return *end == 0 && errno == 0 && v >= INT32_MIN && v <= INT32_MAX;
    }
    if (kind == 'F') {
        std::strtof(text, &end);
        return *end == 0;
    }
    return true;
}

// "name name=default ..." against the kinds; false with what is wrong in *what.
bool ReadParams(const std::string& text, const std::string& kinds, std::vector<AnsParamDef>* params, std::string* what) {
    std::istringstream words(text);
    std::string word;
    std::set<std::string> names;
    while (words >> word) {
        AnsParamDef p;
        // Only the first '=' separates, so "a=b=c" is the name a with the default "b=c". Without
        // one, substr up to npos takes the whole word as the name.
        const size_t eq = word.find('=');
        p.name = word.substr(0, eq);
        if (eq != std::string::npos) {
            p.value = word.substr(eq + 1);
            // An empty value already means that no default was given, so "a=" is refused rather
            // than silently read as plain "a".
            if (p.value.empty()) {
                *what = "parameter " + p.name + " has an empty default";
                return false;
            }
        }
        if (!IsIdentifier(p.name)) {
            *what = "parameter name '" + p.name + "' is not an identifier";
            return false;
        }
        if (!names.insert(p.name).second) {
            *what = "parameter " + p.name + " given twice";
            return false;
        }
        // The parameter is not yet appended, so params->size() is its own index in kinds. The size
        // test guards that index when there are more names than kinds; the count check after the
        // loop then reports the mismatch.
        if (params->size() < kinds.size() && !p.value.empty() && !SuitsKind(kinds[params->size()], p.value)) {
            *what = "default of " + p.name + " does not suit its kind " + std::string(1, kinds[params->size()]);
            return false;
        }
        params->push_back(p);
    }
    if (params->size() != kinds.size()) {
        *what = "params names " + std::to_string(params->size()) + " parameters, args " + std::to_string(kinds.size());
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first fault. The list is cleared only once the file has parsed and holds a commands
// sequence, and after a later fault it keeps the entries accepted so far, so callers should use it
// only on true.
bool AnsReadCommandTable(const std::string& path, std::vector<AnsCommandDef>* defs, std::string* error) {
    YAML::Node root;
    try {
        root = YAML::LoadFile(path);
    } catch (const YAML::Exception& e) {
        *error = path + ": " + e.what();
        return false;
    }
    const YAML::Node list = root["commands"];
    if (!list || !list.IsSequence()) {
        *error = path + ": no commands list";
        return false;
    }
    std::set<int64_t> tags;
    std::set<std::string> keywords;
    // The last tag seen per factory, indexed by the AnsFactory values 0 to 2. Starting at -1 lets
    // any valid first tag pass, since tags are at least 1.
    int64_t last[3] = {-1, -1, -1};
    defs->clear();
    for (const YAML::Node& n : list) {
        AnsCommandDef d;
        // A missing required key or a value of the wrong type makes as<>() throw; the catch below
        // turns that into a message with this entry's line.
        try {
            // Read in 64 bits so that a value just beyond int32 reaches the range check. Zero is
            // refused too: the script file uses tag 0 for an empty record.
            const int64_t tag = n["tag"].as<int64_t>();
            if (tag <= 0 || tag > INT32_MAX) return Fail(error, path, n, "tag out of range");
            d.tag = int32_t(tag);
            d.keyword = n["keyword"].as<std::string>();
            const std::string cls = n["class"].as<std::string>();
            d.className = cls == "none" ? std::string() : cls;
            const std::string factory = n["factory"].as<std::string>();
            if (factory == "first")
                d.factory = AnsFactory::First;
            else if (factory == "game")
                d.factory = AnsFactory::Game;
            else if (factory == "none")
                d.factory = AnsFactory::None;
            else
                return Fail(error, path, n, "factory must be first, game or none");
            if (n["unit"]) d.unit = n["unit"].as<std::string>();
            if (n["args"])
                for (char k : n["args"].as<std::string>()) {
                    // Blanks are only for legibility: "I F" is stored as "IF", so positions in
                    // args match parameter indexes.
                    if (k == ' ') continue;
                    if (k != 'I' && k != 'F' && k != 'S') return Fail(error, path, n, "argument kinds are I, F and S");
                    d.args += k;
                }
            if (n["cond"]) {
                const std::string cond = n["cond"].as<std::string>();
                if (cond == "if")
                    d.cond = AnsCond::If;
                else if (cond == "else")
                    d.cond = AnsCond::Else;
                else
                    return Fail(error, path, n, "cond must be if or else");
            }
            // An absent key short-circuits to false, so as<bool>() runs only on a key that is
            // present.
            d.inlineable = n["inline"] && n["inline"].as<bool>();
            d.hand = n["hand"] && n["hand"].as<bool>();
            if (n["effect"]) {
                if (n["effect"].as<std::string>() != "none") return Fail(error, path, n, "effect can only be none");
                d.noEffect = true;
            }
            if (n["params"]) {
                std::string what;
                // Needs d.args complete, as names are counted and defaults checked against it; the
                // args key must therefore be read first.
                if (!ReadParams(n["params"].as<std::string>(), d.args, &d.params, &what)) return Fail(error, path, n, what);
            } else if (!d.hand && !d.className.empty() && !d.args.empty()) {
                return Fail(error, path, n, "a generated class names its parameters (params)");
            }
            if (!d.hand && !d.className.empty() && !d.noEffect)
                return Fail(error, path, n,
                            "a generated class does nothing when run (effect: none); a command that acts is written by hand");
        } catch (const YAML::Exception& e) {
            return Fail(error, path, n, e.what());
        }
        // Tags and keywords are unique over the whole table, across factories, unlike the
        // ascending order checked below.
        if (!tags.insert(d.tag).second) return Fail(error, path, n, "tag given twice");
        if (!keywords.insert(d.keyword).second) return Fail(error, path, n, "keyword given twice");
        if (d.className.empty() && d.factory != AnsFactory::First) return Fail(error, path, n, "a tag without a class is the first factory's separator");
        // A reference, so the assignment below updates this factory's slot. First 5, Game 3, First
        // 7 passes because each factory has its own sequence; a First 6 after that fails. Factory
        // none is free of the order.
        int64_t& prev = last[int(d.factory)];
        if (d.factory != AnsFactory::None && d.tag <= prev) return Fail(error, path, n, "tags of a factory must ascend");
        prev = d.tag;
        defs->push_back(d);
    }
    return true;
}

/*
 * Loads YAML and reports what is wrong with it as a YamlError that names the path and, where there
 * is one, the line. The load functions translate yaml-cpp's exceptions, then walk the whole tree
 * for problems the parser lets through before they hand back the root. The YamlReader methods then
 * fetch and check single values from that tree. Their failures go through Fail, which throws, so a
 * caller that gets a value back can use it without testing for an error.
 */
#include "tools/lib/YamlReader.h"

#include <algorithm>
#include <vector>

namespace {

int LineOf(const YAML::Node& node) { return node.Mark().is_null() ? 1 : node.Mark().line + 1; }

std::string Problem(const YAML::Node& node, const std::string& what) {
    return std::to_string(LineOf(node)) + ": " + what;
}

bool NonFinite(const YAML::Node& node) {
    // yaml-cpp gives a plain scalar the tag "?" and a quoted one "!", so .inf is refused while
    // ".inf" in quotes passes.
    if (node.Tag() != "?") return false;  // quoted: a text
    static const char* const kWords[] = {".nan", ".NaN", ".NAN", ".inf", ".Inf", ".INF", "+.inf", "+.Inf",
                                         "+.INF", "-.inf", "-.Inf", "-.INF"};
    for (const char* w : kWords)
        if (node.Scalar() == w) return true;
    return false;
}

// Walks depth first and returns the first problem as "line: text"; an empty string means none was
// found.
std::string NodeProblem(const YAML::Node& node, int depth) {
    // The root is at depth 0, so 200 levels below it are accepted. The limit also bounds this
    // function's own recursion.
    if (depth > 200) return Problem(node, "nested too deeply");
    if (node.IsScalar()) return NonFinite(node) ? Problem(node, "\"" + node.Scalar() + "\" is not a finite number") : "";
    if (node.IsSequence()) {
        for (const YAML::Node& item : node)
            if (std::string p = NodeProblem(item, depth + 1); !p.empty()) return p;
        return "";
    }
    if (!node.IsMap()) return "";
    std::vector<std::pair<std::string, int>> keys;  // each key with its line
    for (const auto& item : node) {
        const std::string key = item.first.IsScalar() ? item.first.Scalar() : std::string();
        const auto first = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key; });
        if (item.first.IsScalar() && first != keys.end())
            return Problem(item.first,
                           "duplicated key \"" + key + "\" (first on line " + std::to_string(first->second) + ")");
        keys.push_back({key, LineOf(item.first)});
        if (std::string p = NodeProblem(item.second, depth + 1); !p.empty()) return p;
    }
    return "";
}

YAML::Node Checked(const std::string& path, const YAML::Node& root, bool mapping) {
    const std::string problem = YamlSourceProblem(root, mapping);
    // The problem already begins with its line number, so one colon makes "path:line: text".
    if (!problem.empty()) throw YamlError{path + ":" + problem};
    return root;
}

}  // namespace

std::string YamlSourceProblem(const YAML::Node& root, bool mapping) {
    // An empty document is not a map, so it fails here when `mapping` is set and passes otherwise.
    if (mapping && !root.IsMap()) return Problem(root, "the file's top level must be a mapping");
    return NodeProblem(root, 0);
}

std::string YamlFailureWhat(const YAML::Exception& e) {
    // yaml-cpp's "bad conversion": a value read as a number, a flag or a text that is none, or a number
    // outside what its field holds.
    if (dynamic_cast<const YAML::BadConversion*>(&e)) return "a value of the wrong kind, or out of its field's range";
    // The bare message is used, not what(), which carries yaml-cpp's own position text;
    // YamlFailureText adds the line itself.
    return e.msg;
}

std::string YamlFailureText(const std::string& path, const YAML::Exception& e) {
    return path + ":" + std::to_string(e.mark.is_null() ? 1 : e.mark.line + 1) + ": " + YamlFailureWhat(e);
}

YAML::Node YamlLoadSource(const std::string& path, const std::string& text, bool mapping) {
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        throw YamlError{YamlFailureText(path, e)};
    }
    return Checked(path, root, mapping);
}

YAML::Node YamlLoadSourceFile(const std::string& path, bool mapping) {
    YAML::Node root;
    try {
        root = YAML::LoadFile(path);
    } catch (const YAML::BadFile&) {
        // BadFile derives from YAML::Exception, so it has to be caught first. No line applies, and
        // the message has the path alone.
        throw YamlError{path + ": cannot read the file"};
    } catch (const YAML::Exception& e) {
        throw YamlError{YamlFailureText(path, e)};
    }
    return Checked(path, root, mapping);
}

YAML::Node YamlReader::Load() const { return YamlLoadSourceFile(m_Path, false); }

void YamlReader::Fail(const YAML::Node& at, const std::string& what) const {
    // IsDefined is asked first because Mark() throws on an invalid node, such as the result of a
    // failed lookup.
    const int line = at.IsDefined() && !at.Mark().is_null() ? at.Mark().line + 1 : 1;
    throw YamlError{m_Path + ":" + std::to_string(line) + ": " + what};
}

YAML::Node YamlReader::Member(const YAML::Node& node, const char* key) const {
    if (!node.IsMap()) Fail(node, "expected a map");
    YAML::Node value = node[key];
    // A key with a null value counts as missing. The map's line is reported, since an absent value
    // has none of its own.
    if (!value.IsDefined() || value.IsNull()) Fail(node, std::string("missing \"") + key + "\"");
    return value;
}

YAML::Node YamlReader::Optional(const YAML::Node& node, const char* key) const {
    if (!node.IsMap()) Fail(node, "expected a map");
    YAML::Node value = node[key];
    // `key:` with nothing after it comes back undefined, just like an absent key, so callers need
    // only one test.
    return value.IsDefined() && !value.IsNull() ? value : YAML::Node(YAML::NodeType::Undefined);
}

YAML::Node YamlReader::Sequence(const YAML::Node& node, const char* key, size_t count) const {
    YAML::Node seq = Member(node, key);
    if (!seq.IsSequence()) Fail(seq, std::string("\"") + key + "\" must be a list");
    // A `count` of 0 accepts a list of any length, even an empty one.
    if (count && seq.size() != count)
        Fail(seq, std::string("\"") + key + "\" has " + std::to_string(seq.size()) + " entries, expected " +
                      std::to_string(count));
    return seq;
}

std::string YamlReader::Text(const YAML::Node& node, const std::string& what, bool allowEmpty) const {
    if (!node.IsScalar()) Fail(node, what + " must be a text");
    std::string s = node.as<std::string>();
    if (!allowEmpty && s.empty()) Fail(node, what + " is empty");
    if (std::any_of(s.begin(), s.end(), [](char c) { return c == '\0' || c == '\n'; }))
        Fail(node, what + " holds a control character");
    return s;
}

std::string YamlReader::Name(const YAML::Node& node, const std::string& what, size_t maxLen) const {
    std::string s = Text(node, what);
    // The length is counted in bytes, so a UTF-8 letter outside ASCII takes more than one; exactly
    // `maxLen` bytes still pass.
    if (s.size() > maxLen) Fail(node, what + " \"" + s + "\" is longer than " + std::to_string(maxLen));
    return s;
}

bool YamlReader::Bool(const YAML::Node& node, const std::string& what) const {
    try {
        // A failed conversion is swallowed below so that it ends in the same message as a node
        // that is no scalar. Fail throws, so no return has to follow it.
        if (node.IsScalar()) return node.as<bool>();
    } catch (const YAML::Exception&) {
    }
    Fail(node, what + " must be true or false");
}

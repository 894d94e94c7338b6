#include "tools/lib/YamlReader.h"

#include <algorithm>

YAML::Node YamlReader::Load() const {
    try {
        return YAML::LoadFile(m_Path);
    } catch (const YAML::BadFile&) {
        throw YamlError{m_Path + ": cannot read the file"};
    } catch (const YAML::Exception& e) {
        throw YamlError{m_Path + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg};
    }
}

void YamlReader::Fail(const YAML::Node& at, const std::string& what) const {
    const int line = at.IsDefined() && !at.Mark().is_null() ? at.Mark().line + 1 : 1;
    throw YamlError{m_Path + ":" + std::to_string(line) + ": " + what};
}

YAML::Node YamlReader::Member(const YAML::Node& node, const char* key) const {
    if (!node.IsMap()) Fail(node, "expected a map");
    YAML::Node value = node[key];
    if (!value.IsDefined() || value.IsNull()) Fail(node, std::string("missing \"") + key + "\"");
    return value;
}

YAML::Node YamlReader::Optional(const YAML::Node& node, const char* key) const {
    if (!node.IsMap()) Fail(node, "expected a map");
    YAML::Node value = node[key];
    return value.IsDefined() && !value.IsNull() ? value : YAML::Node(YAML::NodeType::Undefined);
}

YAML::Node YamlReader::Sequence(const YAML::Node& node, const char* key, size_t count) const {
    YAML::Node seq = Member(node, key);
    if (!seq.IsSequence()) Fail(seq, std::string("\"") + key + "\" must be a list");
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
    if (s.size() > maxLen) Fail(node, what + " \"" + s + "\" is longer than " + std::to_string(maxLen));
    return s;
}

bool YamlReader::Bool(const YAML::Node& node, const std::string& what) const {
    try {
        if (node.IsScalar()) return node.as<bool>();
    } catch (const YAML::Exception&) {
    }
    Fail(node, what + " must be true or false");
}

// Reading the YAML sources under data/ with yaml-cpp: every refusal names the file and the line of the
// offending node ("<file>:<line>: <what>").
#pragma once

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <exception>
#include <string>

// A refused source file: "<file>:<line>: <what>".
struct YamlError {
    std::string text;
};

// The checks every data source passes before a compiler reads its fields, whatever the tool: no mapping
// holds a key twice (yaml-cpp would keep the first, other readers the last), no plain number is ".nan" or
// ".inf" (no field takes them), and, with `mapping`, the top level is a mapping. Empty when the source
// passes, else "<line>: <what>" of the first problem.
std::string YamlSourceProblem(const YAML::Node& root, bool mapping);
// A yaml-cpp failure while reading the file `path` (a value of the wrong kind for its field, say) as a
// refusal: "<file>:<line>: <what>", with the line yaml-cpp marked.
std::string YamlFailureText(const std::string& path, const YAML::Exception& e);
// The <what> of it alone.
std::string YamlFailureWhat(const YAML::Exception& e);
// Parses `text` (the file `path`) and applies YamlSourceProblem; throws YamlError
// ("<file>:<line>: <what>") when it cannot be parsed or fails a check.
YAML::Node YamlLoadSource(const std::string& path, const std::string& text, bool mapping = true);
// The same for the file itself (also YamlError when it cannot be read).
YAML::Node YamlLoadSourceFile(const std::string& path, bool mapping = true);

class YamlReader {
public:
    explicit YamlReader(std::string path) : m_Path(std::move(path)) {}

    // The whole file; throws YamlError when it cannot be read or parsed.
    YAML::Node Load() const;
    [[noreturn]] void Fail(const YAML::Node& at, const std::string& what) const;
    // The member `key` of the map `node`, which must be there.
    YAML::Node Member(const YAML::Node& node, const char* key) const;
    // The member `key` of the map `node`, or an undefined node when it is not there.
    YAML::Node Optional(const YAML::Node& node, const char* key) const;
    // A list member, of exactly `count` entries unless `count` is 0.
    YAML::Node Sequence(const YAML::Node& node, const char* key, size_t count) const;

    // A number read as T (int64_t or double) within [lo, hi] (never NaN).
    template <typename T>
    T Number(const YAML::Node& node, T lo, T hi, const std::string& what) const {
        T v = 0;
        try {
            if (!node.IsScalar()) Fail(node, what + " must be a number");
            v = node.as<T>();
        } catch (const YAML::Exception&) {
            Fail(node, what + " must be a number");
        }
        if (!(v >= lo && v <= hi))
            Fail(node, what + " is " + std::to_string(v) + ", expected " + std::to_string(lo) + " to " +
                           std::to_string(hi));
        return v;
    }
    int64_t Int(const YAML::Node& node, int64_t lo, int64_t hi, const std::string& what) const {
        return Number<int64_t>(node, lo, hi, what);
    }
    float Float(const YAML::Node& node, float lo, float hi, const std::string& what) const {
        return float(Number<double>(node, lo, hi, what));
    }
    // A text without zero bytes or line breaks; empty only when allowed.
    std::string Text(const YAML::Node& node, const std::string& what, bool allowEmpty = false) const;
    // A text of 1 to `maxLen` characters.
    std::string Name(const YAML::Node& node, const std::string& what, size_t maxLen) const;
    bool Bool(const YAML::Node& node, const std::string& what) const;

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// The state-machine compilers' readers stop at the first problem: Refuse throws it with where it was
// found ("line N: ..."), and Guarded turns it, or yaml-cpp's own exception, into "<file>: <text>".
namespace yaml_refusal {

struct ReadError {
    std::string text;
};

[[noreturn]] inline void Refuse(const std::string& text) { throw ReadError{text}; }

inline std::string Where(const YAML::Node& node) { return "line " + std::to_string(node.Mark().line + 1); }

// Runs `body`; false with `*error` set when it refused or yaml-cpp failed.
template <class Body>
bool Guarded(const std::string& path, std::string* error, Body&& body) {
    try {
        body();
        return true;
    } catch (const ReadError& e) {
        *error = path + ": " + e.text;
    } catch (const YamlError& e) {  // the checks every source passes
        *error = e.text;
    } catch (const YAML::Exception& e) {
        *error = YamlFailureText(path, e);
    } catch (const std::exception& e) {  // the file itself could not be read (a folder, say)
        *error = path + ": cannot be read: " + e.what();
    }
    return false;
}

}  // namespace yaml_refusal

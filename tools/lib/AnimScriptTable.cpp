// Reads the script command table (data/ans/commands.yaml) with yaml-cpp and checks it.
#include "tools/lib/AnimScriptTable.h"

#include <set>

#include <yaml-cpp/yaml.h>

namespace {

bool Fail(std::string* error, const std::string& path, const YAML::Node& node, const std::string& what) {
    *error = path + ":" + std::to_string(node.Mark().line + 1) + ": " + what;
    return false;
}

}  // namespace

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
    int64_t last[3] = {-1, -1, -1};
    defs->clear();
    for (const YAML::Node& n : list) {
        AnsCommandDef d;
        try {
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
            d.inlineable = n["inline"] && n["inline"].as<bool>();
            d.hand = n["hand"] && n["hand"].as<bool>();
        } catch (const YAML::Exception& e) {
            return Fail(error, path, n, e.what());
        }
        if (!tags.insert(d.tag).second) return Fail(error, path, n, "tag given twice");
        if (!keywords.insert(d.keyword).second) return Fail(error, path, n, "keyword given twice");
        if (d.className.empty() && d.factory != AnsFactory::First) return Fail(error, path, n, "a tag without a class is the first factory's separator");
        int64_t& prev = last[int(d.factory)];
        if (d.factory != AnsFactory::None && d.tag <= prev) return Fail(error, path, n, "tags of a factory must ascend");
        prev = d.tag;
        defs->push_back(d);
    }
    return true;
}

// The create-a-player menu's label table, data/cap/labels.yaml: read by the data compiler (menu records
// name their labels), by the table generator (the game's compiled-in label table) and by the sample-disc
// build (the labels' texts join the string table). Header-only so that the table generator, which links
// only the YAML reader, can read it too.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/lib/YamlReader.h"

struct CapLabelSource {
    std::string name;
    uint32_t id = 0;
    int32_t symbol = 0;
    std::string text;
};

// Reads and checks labels.yaml: a name, id or symbol given twice, or a symbol outside 14291 to 74885,
// is refused with its file and line.
inline bool CapLabelsLoad(const std::string& path, std::vector<CapLabelSource>* out, std::string* error) {
    YamlReader r(path);
    try {
        const YAML::Node root = r.Load();
        out->clear();
        std::set<std::string> names;
        std::set<uint32_t> ids;
        std::set<int32_t> symbols;
        for (const YAML::Node& n : r.Sequence(root, "labels", 0)) {
            CapLabelSource l;
            l.name = r.Text(r.Member(n, "name"), "name");
            l.id = uint32_t(r.Int(r.Member(n, "id"), 0, 0xFFFFFFFFll, "id"));
            l.symbol = int32_t(r.Int(r.Member(n, "symbol"), 14291, 74885, "symbol"));
            l.text = r.Text(r.Member(n, "text"), "text");
            if (!names.insert(l.name).second) r.Fail(n, "label " + l.name + " is given twice");
            if (!ids.insert(l.id).second) r.Fail(n, "the id of label " + l.name + " is given twice");
            if (!symbols.insert(l.symbol).second) r.Fail(n, "the symbol of label " + l.name + " is given twice");
            out->push_back(l);
        }
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    return true;
}

// AI variable files: reading the source, checking it and writing the files.
#include "tools/lib/AivarsFile.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <set>

#include "game/AI/Src/GameAIVars.h"
#include "tools/lib/AifsmYaml.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/YamlReader.h"

namespace {

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// The same, led by the entry's source line when it has one.
bool Fail(std::string* error, int32_t line, const std::string& text) {
    return Fail(error, line > 0 ? "line " + std::to_string(line) + ": " + text : text);
}

int32_t LineOf(const YAML::Node& node) { return node.Mark().is_null() ? 0 : node.Mark().line + 1; }

// A mapping of variable names to values, in source order.
std::vector<AiVarRecord> ReadSet(const YAML::Node& node, const std::string& where) {
    // A set written with nothing after its key is null and counts as empty, the same as an absent
    // one.
    std::vector<AiVarRecord> records;
    if (!node || node.IsNull()) return records;
    // Thrown as yaml-cpp's own exception so that the handler for those in AiReadVarsYaml words it
    // together with the path.
    if (!node.IsMap()) throw YAML::Exception(node.Mark(), where + " is not a mapping of names to values");
    // Each record is pushed as met, so a name given twice gives two records, the later one behind
    // the earlier.
    for (const auto& item : node)
        records.push_back({item.first.as<std::string>(), item.second.as<float>(), LineOf(item.first)});
    return records;
}

// One level above ReadSet: each key is a code and its value a set of records. The text handed
// down, the key followed by the code, names the set in a refusal.
std::vector<AiVarSet> ReadSets(const YAML::Node& node, const std::string& key) {
    std::vector<AiVarSet> sets;
    if (!node || node.IsNull()) return sets;
    if (!node.IsMap()) throw YAML::Exception(node.Mark(), key + " is not a mapping");
    for (const auto& item : node) {
        const std::string code = item.first.as<std::string>();
        sets.push_back({code, ReadSet(item.second, key + " " + code), LineOf(item.first)});
    }
    return sets;
}

bool CheckSet(const std::vector<AiVarRecord>& records, const std::set<std::string>& entity, const std::string& where,
              std::string* error) {
    for (const AiVarRecord& r : records) {
        const std::string at = where + ": " + r.name;
        // A name of exactly AIVARS_NAME_BYTES passes. The length is in bytes, so a character that
        // takes two bytes in UTF-8 counts twice.
        if (r.name.size() > size_t(AIVARS_NAME_BYTES))
            return Fail(error, r.line, at + ": name longer than " + std::to_string(AIVARS_NAME_BYTES) + " characters");
        if (!entity.count(r.name)) return Fail(error, r.line, at + " is not an entity variable of mwfsm.yaml");
        // as<float> accepts .nan and .inf, so such values get as far as this and are stopped here.
        if (!std::isfinite(r.value)) return Fail(error, r.line, at + ": the value is not a finite number");
    }
    return true;
}

}  // namespace

bool AiReadVarsYaml(const std::string& path, AiVarsSource* source, std::string* error) {
    try {
        YAML::Node root = YamlLoadSourceFile(path);
        // Unknown top-level keys are refused before anything is stored, since a misspelt classes
        // would otherwise read as an absent one and pass as empty.
        for (const auto& item : root) {
            const std::string key = item.first.as<std::string>();
            if (key != "base" && key != "classes" && key != "characters")
                return Fail(error, path + ": line " + std::to_string(item.first.Mark().line + 1) + ": unknown key " + key);
        }
        // The three parts are assigned, not appended, and a failure in a later one leaves the
        // earlier ones already stored.
        source->base = ReadSet(root["base"], "base");
        source->classes = ReadSets(root["classes"], "classes");
        source->characters = ReadSets(root["characters"], "characters");
        return true;
    } catch (const YamlError& e) {
        return Fail(error, e.text);
    } catch (const YAML::Exception& e) {
        return Fail(error, YamlFailureText(path, e));
    }
}

bool AiCheckVars(const AiVarsSource& source, const AiAsset& asset, const std::vector<std::string>& shortNames,
                 std::string* error) {
    // The asset's names form the one set that base, class and character records are all checked
    // against; the first offender ends the check.
    std::set<std::string> entity;
    for (const AiEntityVar& v : asset.entity) entity.insert(v.name);
    if (!CheckSet(source.base, entity, "base", error)) return false;
    for (const AiVarSet& set : source.classes) {
        bool known = false;
        for (const char* c : AITypeFiles) known = known || set.code == c;
        if (!known) return Fail(error, set.line, "classes: unknown class " + set.code);
        if (!CheckSet(set.records, entity, "classes " + set.code, error)) return false;
    }
    for (const AiVarSet& set : source.characters) {
        bool known = false;
        for (const std::string& s : shortNames) known = known || set.code == s;
        if (!known) return Fail(error, set.line, "characters: " + set.code + " is no short name of the roster");
        if (!CheckSet(set.records, entity, "characters " + set.code, error)) return false;
    }
    return true;
}

std::vector<uint8_t> AiWriteVarsFile(const std::vector<AiVarRecord>& records) {
    BeWriter out;
    // The count leads the file, so an empty set still gives a file, holding just the count 0.
    out.S32(int32_t(records.size()));
    for (const AiVarRecord& r : records)
        for (const FAIVarsField& field : GAIVarsRecord) {
            // The game's record table sets the order and the text width; a field that is not text
            // receives the value.
            if (field.Kind == AIVF_Text)
                out.Text(r.name, size_t(field.Bytes));
            else
                out.F32(r.value);
        }
    return out.Bytes();
}

std::vector<AiVarsFile> AiVarsFiles(const AiVarsSource& source, const std::vector<std::string>& shortNames) {
    auto path = [](const std::string& code) {
        char name[AIVARS_FILE_NAME_BYTES];
        GameAIVarsFileName(name, code.c_str());
        return std::string(name);
    };
    std::vector<AiVarsFile> files{{path("BASE"), source.base}};
    for (const char* code : AITypeFiles) {
        AiVarsFile file{path(code), {}};
        // Several sets with the same code are joined in source order, so where they share a name
        // the later set's record comes last.
        for (const AiVarSet& set : source.classes)
            if (set.code == code) file.records.insert(file.records.end(), set.records.begin(), set.records.end());
        files.push_back(file);
    }
    std::set<std::string> done;
    for (const std::string& shortName : shortNames) {
        // A short name met again is skipped, since it would build a second file with the same
        // path.
        if (!done.insert(shortName).second) continue;
        AiVarsFile file{path(shortName), {}};
        for (const AiVarSet& set : source.characters)
            if (set.code == shortName) file.records.insert(file.records.end(), set.records.begin(), set.records.end());
        files.push_back(file);
    }
    return files;
}

bool AiCompileVars(const std::string& dir, const std::vector<std::string>& shortNames, std::vector<AiVarsFile>* files,
                   std::string* error) {
    AiVarsSource source;
    AiAsset asset;
    const std::string path = dir + "/aivars.yaml";
    // mwfsm.yaml is needed for its entity variables alone, yet the whole of it has to be readable.
    // AiCheckAsset is not run on it here.
    if (!AiReadVarsYaml(path, &source, error) || !AiReadAssetYaml(dir + "/mwfsm.yaml", &asset, error)) return false;
    if (!AiCheckVars(source, asset, shortNames, error)) return AiCheckedInFile(path, error);
    *files = AiVarsFiles(source, shortNames);
    return true;
}

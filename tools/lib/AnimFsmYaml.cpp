// YAML sources of the animation state machines. A machine file holds "machine" (header fields and
// StartingState by name), "states" and "transitions"; a trigger is a mapping with "class" (or "code"),
// "name" and one key per field of its row. Count fields of lists are written from the lists.
#include "tools/lib/AnimFsmYaml.h"

#include <yaml-cpp/yaml.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <set>

#include "GameTables.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "tools/lib/YamlReader.h"

namespace {

using yaml_refusal::Guarded;
using yaml_refusal::Refuse;
using yaml_refusal::Where;

// Builds AfMachine models from YAML and lays a whole folder of them out as the disc's file pairs.
// ReadMachine fills a model from the parsed tree: plain fields go through RecordField and
// NumberIn, and trigger lists go through Triggers and ReadTrigger, which call each other for
// nested lists. A bad value ends the read at the first Refuse; the code after a Refuse relies on
// it not returning, and Guarded at the entry points gives callers a bool and a message.
// AfCompileFolder must have the base model before any overlay, since overlays are written against
// it.
double Number(const YAML::Node& value) {
    if (value.IsScalar() && (value.Scalar() == "true" || value.Scalar() == "false")) return value.as<bool>() ? 1 : 0;
    if (!value.IsScalar()) Refuse(Where(value) + ": expected a number");
    try {
        return value.as<double>();
    } catch (const YAML::Exception&) {
        Refuse(Where(value) + ": " + value.Scalar() + " is not a number");
    }
}

// A number that its field can hold: nothing is written wrapped, cut or as a float's infinity.
double NumberIn(const YAML::Node& value, const std::string& key, double low, double high) {
    // The limits are tested on the double, before the value is narrowed to its field's type.
    const double v = Number(value);
    // Written as "not inside" rather than "below or above" so that a NaN, which compares false
    // with everything, is refused too.
    if (!(v >= low && v <= high)) {
        char range[96];
        // Ten significant digits let the largest limit of a 32-bit field, 4294967295, print in
        // full; plain %g would show 4.29497e+09.
        std::snprintf(range, sizeof range, "%.10g to %.10g", low, high);
        Refuse(Where(value) + ": " + key + " " + value.Scalar() + " is outside " + range);
    }
    return v;
}

// The widest finite float, held as a double. A value such as 1e39 fits a double but would turn
// into infinity once stored as a float, so it has to be caught before the conversion.
constexpr double kFloatMax = double(FLT_MAX);

double RecordFieldNumber(const FAnimFSMRecordField& field, const std::string& key, const YAML::Node& value) {
    switch (field.Kind) {
        case AFF_U8:
        case AFF_U8x4: return NumberIn(value, key, 0, 255);
        case AFF_U16: return NumberIn(value, key, 0, 65535);
        case AFF_U32: return NumberIn(value, key, 0, 4294967295.0);
        case AFF_S32: return NumberIn(value, key, -2147483648.0, 2147483647.0);
        case AFF_F32: return NumberIn(value, key, -kFloatMax, kFloatMax);
    }
    // A kind with no case above has its value read as a number but gets no range check.
    return Number(value);
}

// Serves the header, state and transition records alike: the layout finds the field by its key and
// tells the setter where to store it. The record is an untyped pointer, so it must point to the
// struct that the layout describes.
void RecordField(const FAnimFSMRecordLayout& layout, void* record, const std::string& key, const YAML::Node& value) {
    const FAnimFSMRecordField* field = AnimFSMFindRecordField(layout, key.c_str());
    if (!field) Refuse(Where(value) + ": unknown key " + key);
    AnimFSMSetRecordField(*field, record, RecordFieldNumber(*field, key, value));
}

std::vector<std::string> Strings(const YAML::Node& list) {
    std::vector<std::string> out;
    // A key that is left out gives an empty list. A key written with no value is a null node,
    // which is defined, and so is refused by the next test.
    if (!list) return out;
    if (!list.IsSequence()) Refuse(Where(list) + ": expected a list");
    for (const auto& item : list) out.push_back(item.as<std::string>());
    return out;
}

// Declared ahead because Triggers and ReadTrigger call each other: a field of the nested kind
// holds a list of triggers.
AfTrigger ReadTrigger(const YAML::Node& node);

// Values the game can only read within a range: the body-zone point number (1 to 5) and the world
// point type of the distance and angle trigger (0 to 35).
void CheckRanges(const YAML::Node& node, const FAnimFSMTriggerLayout& row, const AfTrigger& t) {
    struct Range {
        int32_t code;
        const char* field;
        double low, high;
    };
    // Code 54 has a low limit of 1, so a trigger that leaves ClosestRegistrationPoint out keeps
    // its starting 0 and is refused. Code 37 allows 0, so PointTargetType may be left out.
    static const Range kRanges[] = {{54, "ClosestRegistrationPoint", 1, 5}, {37, "PointTargetType", 0, 35}};
    for (const Range& r : kRanges) {
        if (t.code != r.code) continue;
        const int32_t f = AnimFSMTriggerFieldIndex(row, r.field);
        const double v = f < 0 ? 0.0 : t.fields[size_t(f)].number;
        if (v < r.low || v > r.high)
            Refuse(Where(node) + ": " + r.field + " " + std::to_string(int64_t(v)) + " is outside " +
                   std::to_string(int(r.low)) + " to " + std::to_string(int(r.high)));
    }
}

std::vector<AfTrigger> Triggers(const YAML::Node& list) {
    std::vector<AfTrigger> out;
    if (!list) return out;
    if (!list.IsSequence()) Refuse(Where(list) + ": expected a list of triggers");
    for (const auto& item : list) out.push_back(ReadTrigger(item));
    return out;
}

AfTrigger ReadTrigger(const YAML::Node& node) {
    if (!node.IsMap()) Refuse(Where(node) + ": a trigger is a mapping");
    // With neither "code" nor "class" this stays -1 and goes on to the row look-up. When both are
    // given, the class decides, as it is read second.
    int32_t code = -1;
    if (node["code"]) code = node["code"].as<int32_t>();
    if (node["class"]) {
        const FAnimFSMTriggerLayout* row = AnimFSMTriggerLayoutForClass(node["class"].as<std::string>().c_str());
        if (!row) Refuse(Where(node) + ": unknown trigger class " + node["class"].as<std::string>());
        code = row->Code;
    }
    // Returned before the row look-up and the field loop, so a name or any other key beside the
    // empty code is not looked at.
    if (code == ANIMFSM_TRIGGER_EMPTY) return AfMakeTrigger(code, "");
    const FAnimFSMTriggerLayout* row = AnimFSMTriggerLayoutForCode(code);
    if (!row) Refuse(Where(node) + ": no trigger kind has code " + std::to_string(code));
    // The created-player slot kind has no test: machines may not use it.
    if (code == 94) Refuse(Where(node) + ": trigger kind 94 (created-player slot) has no test and cannot be used");
    // The new trigger already has one zeroed field for each field of the row. That makes the index
    // found below valid for both the row and t.fields, and fields the YAML leaves out stay zero.
    AfTrigger t = AfMakeTrigger(code, node["name"] ? node["name"].as<std::string>() : "");
    for (const auto& item : node) {
        const std::string key = item.first.as<std::string>();
        if (key == "code" || key == "class" || key == "name") continue;
        const int32_t f = AnimFSMTriggerFieldIndex(*row, key.c_str());
        if (f < 0) Refuse(Where(item.first) + ": " + row->ClassName + " has no field " + key);
        const FAnimFSMTriggerField& F = row->Fields[f];
        AfField& v = t.fields[size_t(f)];
        switch (F.Kind) {
            case ATF_U8: v.number = NumberIn(item.second, key, 0, 255); break;
            case ATF_U32U8: v.number = NumberIn(item.second, key, 0, 4294967295.0); break;
            case ATF_S32: v.number = NumberIn(item.second, key, -2147483648.0, 2147483647.0); break;
            case ATF_F32: v.number = NumberIn(item.second, key, -kFloatMax, kFloatMax); break;
            case ATF_Bytes:
                // Elements may be grouped or flat: [[1, 2], [3, 4]] and [1, 2, 3, 4] both store
                // the bytes 1, 2, 3, 4.
                for (const auto& e : item.second) {
                    if (e.IsSequence())
                        for (const auto& b : e) v.bytes.push_back(uint8_t(NumberIn(b, key, 0, 255)));
                    else
                        v.bytes.push_back(uint8_t(NumberIn(e, key, 0, 255)));
                }
                break;
            case ATF_Nested: v.nested = Triggers(item.second); break;
            case ATF_Text32: v.text = item.second.as<std::string>(); break;
            case ATF_Text32List: v.texts = Strings(item.second); break;
        }
    }
    // Run after the loop so that it also sees fields that were never written and still hold zero.
    CheckRanges(node, *row, t);
    return t;
}

// Reads base and overlay files by the same rules; the flag is just stored in the model for the
// writer. State names are kept as text here and are not matched against the list of states.
void ReadMachine(const YAML::Node& root, bool overlay, AfMachine* m) {
    if (!root.IsMap()) Refuse("a machine file is a mapping");
    *m = AfMachine();
    m->overlay = overlay;
    if (const YAML::Node header = root["machine"]) {
        for (const auto& item : header) {
            const std::string key = item.first.as<std::string>();
            if (key == "StartingState")
                m->startingState = item.second.as<std::string>();
            else
                RecordField(GAnimFSMHeaderLayout, &m->header, key, item.second);
        }
    }
    // A file without "states" or "transitions" yields an empty range, so the loop does nothing and
    // the model has none.
    for (const auto& s : root["states"]) {
        AfState st;
        for (const auto& item : s) {
            const std::string key = item.first.as<std::string>();
            if (key == "name") st.name = item.second.as<std::string>();
            else if (key == "scripts") st.scripts = Strings(item.second);
            else if (key == "inherits") st.inherits = item.second.as<std::string>();
            else if (key == "slaveNames") st.slaveNames = Strings(item.second);
            else if (key == "slaves") st.slaves = Triggers(item.second);
            else if (key == "secondarySlaves") st.secondarySlaves = Triggers(item.second);
            else if (key == "aimTemplates") st.aimTemplates = Strings(item.second);
            else RecordField(GAnimFSMStateLayout, &st.record, key, item.second);
        }
        if (st.name.empty()) Refuse(Where(s) + ": a state needs a name");
        m->states.push_back(st);
    }
    // A transition without "from" keeps the default source "None" and is global. An empty text
    // written for "from" is refused below, while "to" has no default and must be given.
    for (const auto& t : root["transitions"]) {
        AfTransition tr;
        for (const auto& item : t) {
            const std::string key = item.first.as<std::string>();
            if (key == "from") tr.source = item.second.as<std::string>();
            else if (key == "to") tr.target = item.second.as<std::string>();
            else if (key == "triggers") tr.triggers = Triggers(item.second);
            else RecordField(GAnimFSMTransitionLayout, &tr.record, key, item.second);
        }
        if (tr.source.empty()) Refuse(Where(t) + ": a transition's from names no state");
        if (tr.target.empty()) Refuse(Where(t) + ": a transition needs the state it goes to (to)");
        m->transitions.push_back(tr);
    }
}

}  // namespace

bool AfParseMachineYaml(const std::string& text, bool overlay, AfMachine* machine, std::string* error) {
    // Text that comes from no file is reported under the name "machine".
    return Guarded("machine", error, [&] { ReadMachine(YamlLoadSource("machine", text), overlay, machine); });
}

bool AfReadMachineYaml(const std::string& path, bool overlay, AfMachine* machine, std::string* error) {
    return Guarded(path, error, [&] { ReadMachine(YamlLoadSourceFile(path), overlay, machine); });
}

// Gives the eight fixed codes first, then two codes for each row of the table: a row code ABC
// would give ABC_ and CABC.
std::vector<std::string> AfAllOverlayCodes() {
    std::vector<std::string> codes = {"MTYP", "MCAG", "MTAG", "MTAB", "ACRO", "BRAW", "GRAP", "BIGM"};
    for (const FAnimFSMOverlayCode& row : AnimFSMOverlayCodes) codes.push_back(std::string(row.code) + "_");
    for (const FAnimFSMOverlayCode& row : AnimFSMOverlayCodes) codes.push_back("C" + std::string(row.code));
    return codes;
}

// Output order is the base pair, the overlays in manifest order, then the empty pairs. On failure
// the list may already hold the pairs laid out before the error.
bool AfCompileFolder(const std::string& dir, std::vector<AfDiscFile>* files, std::string* error) {
    files->clear();
    const std::string manifestPath = dir + "/manifest.yaml";
    // The manifest names the base machine's file and each overlay's code and file.
    std::string baseName;
    std::vector<std::pair<std::string, std::string>> overlays;
    if (!Guarded(manifestPath, error, [&] {
            const YAML::Node manifest = YamlLoadSourceFile(manifestPath);
            if (!manifest.IsMap() || !manifest["base"] || !manifest["base"].IsScalar() ||
                manifest["base"].as<std::string>().empty())
                Refuse("no base machine (base: FILE)");
            baseName = manifest["base"].as<std::string>();
            for (const YAML::Node& entry : manifest["overlays"]) {
                // The empty fallback turns a missing key into an empty text, so the two checks
                // below report it with its place in the manifest.
                const std::string code = entry["code"].as<std::string>(""), file = entry["file"].as<std::string>("");
                if (code.size() != 4) Refuse(Where(entry) + ": overlay code " + code + " is not four characters");
                if (file.empty()) Refuse(Where(entry) + ": overlay " + code + " names no file");
                overlays.emplace_back(code, file);
            }
        }))
        return false;
    AfMachine base;
    const std::string basePath = dir + "/" + baseName;
    if (!AfReadMachineYaml(basePath, false, &base, error)) return false;
    // These two buffers are used again for each pair; the list takes a copy of their bytes each
    // time.
    std::vector<uint8_t> an, str;
    // The writer's message names a state, transition or trigger but not the file, so the path is
    // put in front of it here and for the overlays.
    if (!AfWriteMachine(base, nullptr, &an, &str, error)) {
        *error = basePath + ": " + *error;
        return false;
    }
    files->push_back({"ANIMFSM/FSM_AN.BIN", an});
    files->push_back({"ANIMFSM/FSM_STR.BIN", str});
    // Codes that have a source, so that the last loop doesn't add an empty pair for them as well.
    std::set<std::string> done;
    for (const auto& [code, file] : overlays) {
        AfMachine overlay;
        const std::string path = dir + "/" + file;
        if (!AfReadMachineYaml(path, true, &overlay, error)) return false;
        if (!AfWriteMachine(overlay, &base, &an, &str, error)) {
            *error = path + ": " + *error;
            return false;
        }
        files->push_back({"ANIMFSM/" + code + "AN.BIN", an});
        files->push_back({"ANIMFSM/" + code + "STR.BIN", str});
        done.insert(code);
    }
    // Each remaining code still gets a pair of files, holding an overlay with no states and no
    // transitions.
    for (const std::string& code : AfAllOverlayCodes()) {
        if (done.count(code)) continue;
        AfEmptyOverlay(&an, &str);
        files->push_back({"ANIMFSM/" + code + "AN.BIN", an});
        files->push_back({"ANIMFSM/" + code + "STR.BIN", str});
    }
    return true;
}

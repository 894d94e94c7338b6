// YAML sources of the AI data. A tree record is a mapping with "type" (its row's key), one key per field
// of the row and, for state logics, "children". Variables are {name, type, offset, scope}; states and
// transitions are referred to by name. A list may carry "<key>_count", which must match its length. A
// targeting criteria list is {rules: [...]}, each rule {type, its own fields, ScoreOnFalse, ScoreOnTrue}
// with the type given by its key ("Aggro") or its id (0 to 9).
#include "tools/lib/AifsmYaml.h"

#include <yaml-cpp/yaml.h>

#include <cfloat>
#include <cstdio>
#include <set>

#include "game/AI/Src/GameAITargeting.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/AI/Src/ZQ_AIMachine.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/ZQ_Input/ZQ_Input.h"
#include "tools/lib/YamlReader.h"

namespace {

using yaml_refusal::Guarded;
using yaml_refusal::Refuse;
using yaml_refusal::Where;

// A node's line in its file, as the checks name it.
int32_t LineOf(const YAML::Node& node) { return node.Mark().is_null() ? 0 : node.Mark().line + 1; }

// The list under key (empty when absent), checked against "<key>_count" when that is given.
YAML::Node List(const YAML::Node& map, const std::string& key) {
    // The const lookup gives an undefined node for an absent key, so list itself is tested before
    // IsSequence, which throws on such a node. A key written with nothing after it is defined but
    // null, and is refused here rather than taken as empty.
    YAML::Node list = map[key];
    if (list && !list.IsSequence()) Refuse(Where(list) + ": " + key + " is not a list");
    const size_t n = list ? list.size() : 0;
    // The count is optional but binding once given: states_count: 3 over two entries is refused,
    // and with the list left out only a count of 0 passes.
    if (YAML::Node count = map[key + "_count"])
        if (count.as<int64_t>() != int64_t(n))
            Refuse(Where(count) + ": " + key + "_count " + count.as<std::string>() + " unlike its list of " +
                   std::to_string(n));
    return list ? list : YAML::Node(YAML::NodeType::Sequence);
}

// Refuses a node that is no mapping and a key outside the set, so a misspelt field stops the
// compile instead of silently leaving its default in place.
void OnlyKeys(const YAML::Node& map, std::set<std::string> keys) {
    if (!map.IsMap()) Refuse(Where(map) + ": expected a mapping");
    for (const auto& item : map) {
        std::string key = item.first.as<std::string>();
        // Cutting the suffix lets states_count pass where states is allowed. The whole key is
        // tested too, for a field whose own name ends in _count, and a bare _count is left uncut
        // because nothing would remain of it.
        const std::string base = key.size() > 6 && key.compare(key.size() - 6, 6, "_count") == 0 ? key.substr(0, key.size() - 6) : key;
        if (!keys.count(key) && !keys.count(base)) Refuse(Where(item.first) + ": unknown key " + key);
    }
}

template <class T>
T Get(const YAML::Node& map, const char* key, T fallback) {
    // The fallback covers only an absent key; a value that is there but does not convert to T
    // throws from as<T>.
    YAML::Node value = map[key];
    return value ? value.as<T>() : fallback;
}

// A number of the map's `key` within [lo, hi] (so never NaN), or `fallback` when the key is absent.
template <class T>
T Ranged(const YAML::Node& map, const char* key, T fallback, double lo, double hi) {
    const YAML::Node value = map[key];
    if (!value) return fallback;
    const double v = value.as<double>();
    // Written as a negated test because NaN fails both comparisons and so lands here; asking for v
    // < lo or v > hi would let it through.
    if (!(v >= lo && v <= hi))
    {
        char range[64];
        std::snprintf(range, sizeof range, " is outside %g to %g", lo, hi);
        Refuse(Where(value) + ": " + key + " " + value.Scalar() + range);
    }
    // Converted again from the text, so an integer T still refuses 1.5 although it passed the
    // range test as a double.
    return value.as<T>();
}

// Only the exact words true and false become 1 and 0; other text must convert to an integer. That
// is read as 64 bits so that 256 or -1 is seen and refused, where a narrowing cast would turn them
// into 0 and 255.
uint8_t Byte(const YAML::Node& value) {
    if (value.IsScalar() && (value.Scalar() == "true" || value.Scalar() == "false")) return value.as<bool>() ? 1 : 0;
    const int64_t v = value.as<int64_t>();
    if (v < 0 || v > 255) Refuse(Where(value) + ": " + value.Scalar() + " is outside 0 to 255");
    return uint8_t(v);
}

AiVar ReadVar(const YAML::Node& node) {
    OnlyKeys(node, {"name", "type", "offset", "scope"});
    AiVar var;
    var.line = LineOf(node);
    var.name = Get<std::string>(node, "name", "");
    static const char* kTypes[] = {"int", "float", "vector", "object"};
    static const char* kScopes[] = {"state", "machine", "entity", "global"};
    const std::string type = Get<std::string>(node, "type", "int");
    const std::string scope = Get<std::string>(node, "scope", "state");
    // 255 marks a name not found yet. The code stored is the position in the table, so vector
    // gives type 2 and entity gives scope 2, and reordering either table would change the codes
    // handed on.
    var.type = 255;
    var.scope = 255;
    for (uint8_t i = 0; i < 4; ++i) {
        if (type == kTypes[i]) var.type = i;
        if (scope == kScopes[i]) var.scope = i;
    }
    if (var.type == 255) Refuse(Where(node) + ": unknown variable type " + type);
    if (var.scope == 255) Refuse(Where(node) + ": unknown variable scope " + scope);
    var.offset = Get<int32_t>(node, "offset", 0);
    return var;
}

// A targeting rule: {type: <key or id 0-9>, <its own fields>, ScoreOnFalse, ScoreOnTrue}.
AiRule ReadRule(const YAML::Node& node) {
    if (!node.IsMap() || !node["type"]) Refuse(Where(node) + ": a targeting rule needs a type");
    const YAML::Node type = node["type"];
    int32_t id = -1;
    const FZQ_RecordLayout* row = nullptr;
    // Decoding as an integer comes first and fails without throwing, so 4 is looked up as an id
    // and Aggro falls through to the lookup by key. Both branches either find a row or refuse.
    if (YAML::convert<int32_t>::decode(type, id)) {
        row = GameAITargetingRuleRow(id);
        if (!row) Refuse(Where(type) + ": targeting rule type " + std::to_string(id) + " outside 0-9");
    } else {
        row = GameAITargetingRuleFind(type.as<std::string>().c_str());
        if (!row) Refuse(Where(type) + ": unknown targeting rule " + type.as<std::string>());
    }
    // The allowed keys are built from the row found above, so a field that this rule type lacks is
    // refused as unknown.
    std::set<std::string> keys{"type", "ScoreOnFalse", "ScoreOnTrue"};
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(*row); ++i) keys.insert(row->Fields[i].Name);
    OnlyKeys(node, keys);
    AiRule rule = AiMakeRule(row->Code);
    rule.line = LineOf(node);
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(*row); ++i) {
        const YAML::Node value = node[row->Fields[i].Name];
        if (!value) continue;
        AiField& field = rule.fields[size_t(i)];
        switch (row->Fields[i].Kind) {
            case ZQF_F32: field.f = value.as<float>(); break;
            case ZQF_U8:
                // Kept whole, so the checks refuse a value that is no byte.
                field.i = value.IsScalar() && (value.Scalar() == "true" || value.Scalar() == "false")
                              ? Byte(value)
                              : value.as<int32_t>();
                break;
            default: field.i = value.as<int32_t>(); break;
        }
    }
    rule.scoreOnFalse = Get<int32_t>(node, "ScoreOnFalse", 0);
    rule.scoreOnTrue = Get<int32_t>(node, "ScoreOnTrue", 0);
    return rule;
}

// A criteria list: {rules: [...]}.
std::vector<AiRule> ReadRules(const YAML::Node& node) {
    OnlyKeys(node, {"rules"});
    std::vector<AiRule> rules;
    for (const YAML::Node& item : List(node, "rules")) rules.push_back(ReadRule(item));
    return rules;
}

AiNode ReadNode(const YAML::Node& node, EZQ_TreeKind kind);

// Used where a slot may stay empty: an absent key, a null and the word none all give AiNone(kind).
AiNode ReadNodeOrNone(const YAML::Node& node, EZQ_TreeKind kind) {
    if (!node || node.IsNull() || (node.IsScalar() && node.Scalar() == "none")) return AiNone(kind);
    return ReadNode(node, kind);
}

AiNode ReadNode(const YAML::Node& node, EZQ_TreeKind kind) {
    // Formulas arrive here without passing ReadNodeOrNone, so none is accepted at this point too,
    // while a null entry is refused for want of a type.
    if (node.IsScalar() && node.Scalar() == "none") return AiNone(kind);
    if (!node.IsMap() || !node["type"]) Refuse(Where(node) + ": a record needs a type");
    const std::string key = node["type"].as<std::string>();
    const FZQ_RecordLayout* row = ZQ_FSMLayoutFind(kind, key.c_str());
    if (!row) Refuse(Where(node) + ": unknown record type " + key);
    AiNode out = AiMakeNode(kind, key);
    out.line = LineOf(node);
    std::set<std::string> keys{"type"};
    if (kind == ZQT_StateLogic) keys.insert("children");
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(*row); ++i) keys.insert(row->Fields[i].Name);
    OnlyKeys(node, keys);
    // out.fields runs parallel to row->Fields, and the layout's kind decides which member of the
    // field is filled. A plain value that is absent leaves what AiMakeNode put there.
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(*row); ++i) {
        const FZQ_FieldLayout& layout = row->Fields[i];
        AiField& field = out.fields[size_t(i)];
        YAML::Node value = node[layout.Name];
        switch (layout.Kind) {
            case ZQF_I32:
                if (value) field.i = value.as<int32_t>();
                break;
            case ZQF_F32:
                if (value) field.f = value.as<float>();
                break;
            case ZQF_U8:
            case ZQF_U8Of4:
                if (value) field.i = Byte(value);
                break;
            case ZQF_Var:
                if (value) field.var = ReadVar(value);
                break;
            case ZQF_Name32:
            case ZQF_Name64:
                if (value) field.text = value.as<std::string>();
                break;
            case ZQF_ListKey:
                if (value) field.text = value.as<std::string>();
                break;
            case ZQF_Formula:
                if (value) field.nodes.push_back(ReadNode(value, ZQT_Formula));
                break;
            case ZQF_FormulaList:
                for (const YAML::Node& item : List(node, layout.Name)) field.nodes.push_back(ReadNode(item, ZQT_Formula));
                break;
            // An entry that is null or none still takes a place in this list, so the entries after
            // it keep their positions; a null in a formula list is refused instead.
            case ZQF_LogicList:
                for (const YAML::Node& item : List(node, layout.Name))
                    field.nodes.push_back(ReadNodeOrNone(item, ZQT_TransitionLogic));
                break;
            case ZQF_NameList:
                for (const YAML::Node& item : List(node, layout.Name)) field.names.push_back(item.as<std::string>());
                break;
            case ZQF_TargetingList:
                if (value) field.rules = ReadRules(value);
                break;
            // Kinds without a case above are accepted as long as the source says nothing about
            // them; giving one a value is refused, so it cannot be dropped unnoticed.
            default:
                if (value) Refuse(Where(value) + ": " + key + "." + layout.Name + " cannot be compiled");
                break;
        }
    }
    // The same kind is passed down, so children of a state logic are state logics at each depth. A
    // none child is kept as an entry of its own.
    if (kind == ZQT_StateLogic)
        for (const YAML::Node& child : List(node, "children")) out.children.push_back(ReadNodeOrNone(child, kind));
    return out;
}

// A state's index by name; "none" or an absent name is -1.
int32_t StateIndex(const AiMachine& m, const YAML::Node& value) {
    if (!value || value.IsNull()) return -1;
    if (value.IsScalar() && value.Scalar() == "none") return -1;
    const std::string name = value.as<std::string>();
    // The search runs over the states gathered so far, so the machine's states have to be complete
    // first. With two states of one name, the first is taken.
    for (size_t i = 0; i < m.states.size(); ++i)
        if (m.states[i].name == name) return int32_t(i);
    Refuse(Where(value) + ": machine " + m.name + " has no state " + name);
}

// Appends the transitions under key to list and, for each source state, a pair of state index and
// transition index to pairs. With Idle as state 0 and Run as state 2, a third transition given
// from: [Idle, Run] adds {0, 2} and {2, 2}.
void ReadTransitions(const YAML::Node& map, const char* key, AiMachine& m, std::vector<AiTransition>& list,
                     std::vector<AiPair>& pairs, std::vector<YAML::Node>& sources) {
    for (const YAML::Node& item : List(map, key)) {
        OnlyKeys(item, {"name", "from", "target", "priority", "aggressive", "disabled", "logic"});
        AiTransition t;
        t.line = LineOf(item);
        t.name = Get<std::string>(item, "name", "");
        t.priority = Get<int32_t>(item, "priority", 0);
        t.aggressive = item["aggressive"] ? Byte(item["aggressive"]) : 0;
        t.disabled = item["disabled"] ? Byte(item["disabled"]) : 0;
        t.target = StateIndex(m, item["target"]);
        t.logic = ReadNodeOrNone(item["logic"], ZQT_TransitionLogic);
        const int32_t index = int32_t(list.size());
        list.push_back(t);
        YAML::Node from = item["from"];
        // A list yields one pair per source and an empty list yields no pair, whereas a missing
        // from or a plain none yields one pair with source -1.
        if (from && from.IsSequence()) {
            for (const YAML::Node& source : from) pairs.push_back({StateIndex(m, source), index});
        } else {
            pairs.push_back({StateIndex(m, from), index});
        }
        sources.push_back(from);
    }
}

AiMachine ReadMachine(const YAML::Node& node) {
    OnlyKeys(node, {"name", "machine_storage", "priority_class", "behavior_type", "behavior_stat", "initial_priority",
                    "priority_offset", "time_delta_offset", "priority_variable", "time_delta_variable", "start",
                    "enter", "tick", "exit", "priority", "states", "pre_step", "post_step", "event"});
    AiMachine m;
    m.line = LineOf(node);
    m.name = Get<std::string>(node, "name", "");
    m.machineVarsSize = Get<int32_t>(node, "machine_storage", 0);
    // The range is tested on an int before the cast to a byte, so 256 is refused instead of
    // wrapping to 0.
    m.priorityClass = uint8_t(Ranged<int>(node, "priority_class", 0, 0, aibp_priority_MAX - 1));
    m.behaviorType = uint8_t(Ranged<int>(node, "behavior_type", 0, 0, aifsm_bt_MAX - 1));
    m.behaviorStat = uint8_t(Ranged<int>(node, "behavior_stat", 0, 0, 255));
    m.initialPriority = Ranged<float>(node, "initial_priority", 0.0f, -FLT_MAX, FLT_MAX);
    // Both variables are read ahead of the offsets below, which fall back on them: a
    // priority_variable with offset 12 and no priority_offset stores 12.
    if (node["priority_variable"]) m.priorityVar = ReadVar(node["priority_variable"]);
    if (node["time_delta_variable"]) m.timeDeltaVar = ReadVar(node["time_delta_variable"]);
    // The stored offsets follow the variables unless given.
    m.priorityVarOffset = Get<int32_t>(node, "priority_offset", m.priorityVar.offset);
    m.timeDeltaVarOffset = Get<int32_t>(node, "time_delta_offset", m.timeDeltaVar.offset);
    // The order fixes the block indices: 0 enter, 1 tick, 2 exit, 3 priority. States reuse the
    // first three names, so an insertion in front would shift both.
    const char* blocks[4] = {"enter", "tick", "exit", "priority"};
    for (int k = 0; k < 4; ++k) {
        m.blocks[k] = ReadNodeOrNone(node[blocks[k]], ZQT_StateLogic);
        m.logicCounts[k] = AiNodeCount(m.blocks[k]);
    }
    for (const YAML::Node& item : List(node, "states")) {
        OnlyKeys(item, {"name", "storage", "enter", "tick", "exit"});
        AiState s;
        s.line = LineOf(item);
        s.name = Get<std::string>(item, "name", "");
        s.varsSize = Get<int32_t>(item, "storage", 0);
        for (int k = 0; k < 3; ++k) {
            s.blocks[k] = ReadNodeOrNone(item[blocks[k]], ZQT_StateLogic);
            s.logicCounts[k] = AiNodeCount(s.blocks[k]);
        }
        m.states.push_back(s);
    }
    // The start and the transitions refer to states by name, so they are resolved only after the
    // loop above has filled m.states.
    m.start = StateIndex(m, node["start"]);
    std::vector<YAML::Node> sources;
    ReadTransitions(node, "pre_step", m, m.pre, m.prePairs, sources);
    ReadTransitions(node, "post_step", m, m.post, m.postPairs, sources);
    ReadTransitions(node, "event", m, m.event, m.eventPairs, sources);
    return m;
}

}  // namespace

// Lists are appended as they are read. When an entry is refused halfway, those before it remain in
// *lists, so the contents count only after a true return.
bool AiReadMovesYaml(const std::string& path, std::vector<AiMoveList>* lists, std::string* error) {
    return Guarded(path, error, [&] {
        YAML::Node root = YamlLoadSourceFile(path);
        OnlyKeys(root, {"lists"});
        for (const YAML::Node& item : List(root, "lists")) {
            OnlyKeys(item, {"name", "moves"});
            AiMoveList list;
            list.line = LineOf(item);
            list.name = Get<std::string>(item, "name", "");
            for (const YAML::Node& moveNode : List(item, "moves")) {
                OnlyKeys(moveNode, {"probability", "steps"});
                AiMove move;
                // A percentage: the moves' shares of a roll from 0 to 100.
                move.probability = Ranged<float>(moveNode, "probability", 0.0f, 0, 100);
                for (const YAML::Node& stepNode : List(moveNode, "steps")) {
                    OnlyKeys(stepNode, {"button", "delay"});
                    AiStep step;
                    step.line = LineOf(stepNode);
                    const YAML::Node button = stepNode["button"];
                    if (!button) Refuse(Where(stepNode) + ": a step needs a button");
                    int32_t number = 0;
                    // A number is taken as the button value as it stands; other text goes through
                    // the game's own signal names, where a negative result means not found.
                    if (YAML::convert<int32_t>::decode(button, number)) {
                        step.button = number;
                    } else {
                        step.button = ZQ_InputFindSignal(button.as<std::string>().c_str());
                        if (step.button < 0) Refuse(Where(button) + ": unknown button " + button.as<std::string>());
                    }
                    step.delay = Get<int32_t>(stepNode, "delay", 0);
                    move.steps.push_back(step);
                }
                list.moves.push_back(move);
            }
            lists->push_back(list);
        }
    });
}

// Each machine is read on its own, so a state name is looked up only within its machine and may
// occur again in another. As with the moves, a refusal leaves what was already appended.
bool AiReadAssetYaml(const std::string& path, AiAsset* asset, std::string* error) {
    return Guarded(path, error, [&] {
        YAML::Node root = YamlLoadSourceFile(path);
        OnlyKeys(root, {"entity_storage", "entity", "machines"});
        asset->entitySize = Get<int32_t>(root, "entity_storage", 0);
        for (const YAML::Node& item : List(root, "entity")) {
            OnlyKeys(item, {"name", "offset"});
            asset->entity.push_back({Get<std::string>(item, "name", ""), Get<int32_t>(item, "offset", 0), LineOf(item)});
        }
        for (const YAML::Node& item : List(root, "machines")) asset->machines.push_back(ReadMachine(item));
    });
}

bool AiCheckedInFile(const std::string& path, std::string* error) {
    *error = path + ": " + *error;
    return false;
}

bool AiCompileFolder(const std::string& dir, std::vector<uint8_t>* moves, std::vector<uint8_t>* asset,
                     std::string* error) {
    // List keys are name CRCs made through the game's name table; it copies the texts it keeps.
    FName::bExternalMemory = 0;
    std::vector<AiMoveList> lists;
    AiAsset model;
    const std::string movesPath = dir + "/moves.yaml", assetPath = dir + "/mwfsm.yaml";
    // The readers hand the path to Guarded themselves, so only the checks go by way of
    // AiCheckedInFile. Both outputs are assigned after the last check, and a refusal leaves them
    // untouched.
    if (!AiReadMovesYaml(movesPath, &lists, error)) return false;
    if (!AiCheckMoves(lists, error)) return AiCheckedInFile(movesPath, error);
    if (!AiReadAssetYaml(assetPath, &model, error)) return false;
    // A list key the asset names but moves.yaml lacks is the asset's fault.
    if (!AiCheckAsset(model, error) || !AiCheckListKeys(model, lists, error)) return AiCheckedInFile(assetPath, error);
    *moves = AiWriteMoves(lists);
    *asset = AiWriteAsset(model);
    return true;
}

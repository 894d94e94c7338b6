// Lays out the AI data records by the game's layout rows and checks them against what the game's loader
// and runtime accept.
#include "tools/lib/AifsmWriter.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>

#include "game/AI/Src/GameAIEvents.h"
#include "game/AI/Src/GameAITargeting.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/UnMiniCore/UnFName.h"
#include "tools/lib/BeWriter.h"

namespace {

// Callers hold nodes whose code is known to have a row, so a miss here is a mistake in the tool's
// own code and stops it. CheckNode looks rows up itself so that bad source data ends in an error
// message instead.
const FZQ_RecordLayout& RowOf(const AiNode& node) {
    const FZQ_RecordLayout* row = ZQ_FSMLayoutRow(node.kind, node.code);
    if (!row) {
        std::fprintf(stderr, "aifsm: no layout row %d\n", node.code);
        std::abort();
    }
    return *row;
}

// The position found in the row is also the position in node.fields, since AiMakeNode sizes that
// vector from the same row. Nodes put together by hand must keep the two in step.
int FieldIndex(const AiNode& node, const std::string& name) {
    const FZQ_RecordLayout& row = RowOf(node);
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(row); ++i)
        if (name == row.Fields[i].Name) return i;
    std::fprintf(stderr, "aifsm: %s has no field %s\n", row.Key, name.c_str());
    std::abort();
}

// The writer and AiCheckListKeys both get their list keys through this one function. Hashing a
// name differently in either place would make the check accept keys that the written data does not
// carry.
uint32_t NameCrc(const std::string& name) { return FName(name.c_str()).GetCRC(); }

}  // namespace

// The reference points into the node's vector, so it holds only until fields is resized or the
// node is moved or destroyed.
AiField& AiNode::Field(const std::string& name) { return fields[size_t(FieldIndex(*this, name))]; }
const AiField& AiNode::Field(const std::string& name) const { return fields[size_t(FieldIndex(*this, name))]; }

// A fresh record is not always ready to write: a Formula field starts with no node and a
// FormulaList with no operand, and CheckNode refuses both until the caller fills them.
AiNode AiMakeNode(EZQ_TreeKind kind, const std::string& key) {
    AiNode node;
    node.kind = kind;
    const FZQ_RecordLayout* row = ZQ_FSMLayoutFind(kind, key.c_str());
    if (!row) {
        std::fprintf(stderr, "aifsm: unknown record %s\n", key.c_str());
        std::abort();
    }
    node.code = row->Code;
    node.fields.resize(size_t(ZQ_FSMLayoutFieldCount(*row)));
    return node;
}

// Rules take their rows from the targeting table, not from the tree layouts, so the type id alone
// picks the row and no tree kind is needed.
AiRule AiMakeRule(int32_t type) {
    const FZQ_RecordLayout* row = GameAITargetingRuleRow(type);
    if (!row) {
        std::fprintf(stderr, "aifsm: no targeting rule %d\n", type);
        std::abort();
    }
    AiRule rule;
    rule.type = type;
    rule.fields.resize(size_t(ZQ_FSMLayoutFieldCount(*row)));
    return rule;
}

// The code keeps its default of -1, which the writer, the counter and the walks all take as the
// end of a branch.
AiNode AiNone(EZQ_TreeKind kind) {
    AiNode node;
    node.kind = kind;
    return node;
}

// Counts the node itself, the records nested in its fields and its children, all recursively. A
// record with one plain formula and two plain children gives 1 + 1 + 2 = 4; if one of those
// children is a none record, it adds 0 and the result is 3.
int32_t AiNodeCount(const AiNode& node) {
    if (node.code < 0) return 0;
    int32_t n = 1;
    for (const AiField& field : node.fields)
        for (const AiNode& nested : field.nodes) n += AiNodeCount(nested);
    for (const AiNode& child : node.children) n += AiNodeCount(child);
    return n;
}

void AiWriteVar(BeWriter& out, const AiVar& var) {
    out.Text(var.name, 64).U8(var.type).S32(var.offset).U8(var.scope);
}

// The type id goes first because it decides which fields follow. A type without a row would get
// only its id and scores, which is why CheckRule refuses such types before anything is written.
void AiWriteRule(BeWriter& out, const AiRule& rule) {
    out.S32(rule.type);
    const FZQ_RecordLayout* row = GameAITargetingRuleRow(rule.type);
    for (int i = 0; row && i < ZQ_FSMLayoutFieldCount(*row); ++i) {
        const AiField& field = rule.fields[size_t(i)];
        switch (row->Fields[i].Kind) {
            case ZQF_I32: out.S32(field.i); break;
            case ZQF_F32: out.F32(field.f); break;
            case ZQF_U8: out.U8(uint8_t(field.i)); break;
            default: break;
        }
    }
    out.S32(rule.scoreOnFalse).S32(rule.scoreOnTrue);
}

void AiWriteNode(BeWriter& out, const AiNode& node) {
    out.S32(node.code);
    // A none record is its code alone: no fields and no child count follow it, for state logics
    // too.
    if (node.code < 0) return;
    const FZQ_RecordLayout& row = RowOf(node);
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(row); ++i) {
        const AiField& field = node.fields[size_t(i)];
        switch (row.Fields[i].Kind) {
            case ZQF_I32: out.S32(field.i); break;
            case ZQF_F32: out.F32(field.f); break;
            case ZQF_U8: out.U8(uint8_t(field.i)); break;
            // The value takes one byte and three bytes of padding, so the field fills four bytes
            // where a plain U8 fills one.
            case ZQF_U8Of4: out.U8(uint8_t(field.i)).Zeros(3); break;
            case ZQF_Var: AiWriteVar(out, field.var); break;
            case ZQF_Name32: out.Text(field.text, 32); break;
            case ZQF_Name64: out.Text(field.text, 64); break;
            // A key given by name is hashed here, and one given as a number is written unchanged.
            // AiCheckListKeys repeats this choice, so the two must change together.
            case ZQF_ListKey: out.U32(field.text.empty() ? uint32_t(field.i) : NameCrc(field.text)); break;
            case ZQF_Formula:
                // A Formula has no count in front of it, so an absent one must still leave a
                // record in its place: the code -1.
                if (field.nodes.empty()) out.S32(-1);
                for (const AiNode& nested : field.nodes) AiWriteNode(out, nested);
                break;
            case ZQF_FormulaList:
            case ZQF_LogicList:
                // Unlike a single formula, these lists start with their length, so an empty list
                // is just a zero count.
                out.S32(int32_t(field.nodes.size()));
                for (const AiNode& nested : field.nodes) AiWriteNode(out, nested);
                break;
            case ZQF_NameList:
                // The length is a single byte here, which is the reason for the limit of 255 names
                // in CheckNode.
                out.U8(uint8_t(field.names.size()));
                for (const std::string& name : field.names) out.Text(name, 64);
                break;
            case ZQF_TargetingList:
                out.S32(int32_t(field.rules.size()));
                for (const AiRule& rule : field.rules) AiWriteRule(out, rule);
                break;
            default:
                std::fprintf(stderr, "aifsm: %s: field kind %d cannot be written\n", row.Key, row.Fields[i].Kind);
                std::abort();
        }
    }
    // Only state logics carry a child list, and they carry it even when it is empty: a leaf ends
    // with a count of 0. Writing it for another kind, or leaving it out for a leaf, would shift
    // everything after it.
    if (node.kind == ZQT_StateLogic) {
        out.S32(int32_t(node.children.size()));
        for (const AiNode& child : node.children) AiWriteNode(out, child);
    }
}

// Each level puts its length before its entries and nothing marks an end. One list with one move
// of two steps comes out as 1, the name, 1, the probability, 2, then button and delay twice.
std::vector<uint8_t> AiWriteMoves(const std::vector<AiMoveList>& lists) {
    BeWriter out;
    out.S32(int32_t(lists.size()));
    for (const AiMoveList& list : lists) {
        out.Text(list.name, ZQ_MOVE_LIST_NAME_BYTES).S32(int32_t(list.moves.size()));
        for (const AiMove& move : list.moves) {
            out.F32(move.probability).S32(int32_t(move.steps.size()));
            for (const AiStep& step : move.steps) out.S32(step.button).S32(step.delay);
        }
    }
    return out.Bytes();
}

namespace {

// Pairs bring their own count, unlike transitions, whose counts stand in the machine's header.
void WritePairs(BeWriter& out, const std::vector<AiPair>& pairs) {
    out.S32(int32_t(pairs.size()));
    for (const AiPair& pair : pairs) out.S32(pair.state).S32(pair.transition);
}

// No count is written here, since AiWriteAsset has already put the sizes of pre, post and event in
// the machine header. The lists must follow in that same order for the sizes to fit them.
void WriteTransitions(BeWriter& out, const std::vector<AiTransition>& list) {
    for (const AiTransition& t : list) {
        out.Text(t.name, ZQ_TRANSITION_NAME_BYTES).S32(t.priority).U8(t.aggressive).U8(t.disabled).S32(t.target);
        AiWriteNode(out, t.logic);
    }
}

}  // namespace

std::vector<uint8_t> AiWriteAsset(const AiAsset& asset) {
    BeWriter out;
    // The machine count, the size of the entity block and the number of entity variables come
    // first; the entity variables themselves follow before any machine.
    out.S32(int32_t(asset.machines.size())).S32(asset.entitySize).S32(int32_t(asset.entity.size()));
    for (const AiEntityVar& var : asset.entity) out.Text(var.name, ZQ_ENTITY_NAME_BYTES).S32(var.offset);
    for (const AiMachine& m : asset.machines) {
        out.Text(m.name, ZQ_MACHINE_NAME_BYTES)
            .U32(uint32_t(m.states.size()))
            .U32(uint32_t(m.pre.size()))
            .U32(uint32_t(m.post.size()))
            .U32(uint32_t(m.event.size()))
            .S32(m.machineVarsSize)
            .U8(m.priorityClass)
            .U8(m.behaviorType)
            .U8(m.behaviorStat)
            .F32(m.initialPriority)
            .S32(m.priorityVarOffset)
            .S32(m.timeDeltaVarOffset);
        AiWriteVar(out, m.priorityVar);
        AiWriteVar(out, m.timeDeltaVar);
        out.S32(m.start);
        // The counts are taken from the model and not worked out again from the blocks, so code
        // that changes a block must also refresh its count with AiNodeCount.
        for (int32_t count : m.logicCounts) out.S32(count);
        for (const AiNode& block : m.blocks) AiWriteNode(out, block);
        // Each pair refers to a transition by its index in the matching list, and those lists are
        // written only after the states. Reordering a transition list therefore means renumbering
        // its pairs.
        WritePairs(out, m.prePairs);
        WritePairs(out, m.postPairs);
        WritePairs(out, m.eventPairs);
        for (const AiState& s : m.states) {
            out.Text(s.name, ZQ_STATE_NAME_BYTES);
            for (int32_t count : s.logicCounts) out.S32(count);
            out.S32(s.varsSize);
            for (const AiNode& block : s.blocks) AiWriteNode(out, block);
        }
        WriteTransitions(out, m.pre);
        WriteTransitions(out, m.post);
        WriteTransitions(out, m.event);
    }
    return out.Bytes();
}

// ---- checks ----

namespace {

// It returns false every time so that a check can report and leave in one statement. The caller
// may pass a null error when only the verdict matters.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The same, led by the source line of the entry at fault when it has one.
bool Fail(std::string* error, int32_t line, const std::string& text) {
    return Fail(error, line > 0 ? "line " + std::to_string(line) + ": " + text : text);
}

// The first known line: the entry's own, else its container's.
int32_t LineOr(int32_t line, int32_t outer) { return line > 0 ? line : outer; }

// The name must be shorter than its field, leaving at least one byte free: with a width of 64, 63
// characters pass and 64 do not.
bool NameFits(const std::string& name, size_t width) { return name.size() < width; }

// Where a tree sits decides which variable blocks it may reach.
struct Scope {
    const AiAsset* asset;
    const AiMachine* machine;
    int32_t stateSize;  // bytes of the state block the tree sees
    // Says where the tree sits, for messages. CheckNode extends it with the record key and field
    // name as it goes into nested records, giving a path such as "machine M state S: Key.Field".
    std::string where;
    int32_t line;  // the source line of what holds the tree (0: none)
};

bool CheckVar(const AiVar& var, const Scope& scope, std::string* error) {
    const std::string at = scope.where + ": variable " + var.name;
    const int32_t line = LineOr(var.line, scope.line);
    if (!NameFits(var.name, 64)) return Fail(error, line, at + ": name longer than 63 characters");
    // The type is tested before its size is asked for, so GetVarTypeSize gets only the types 0 to
    // 3.
    if (var.type > 3) return Fail(error, line, at + ": bad type");
    const int32_t size = GetVarTypeSize(var.type);
    switch (var.scope) {
        case 0:
        case 1: {
            // State and machine variables share one bounds test and differ only in the block they
            // are measured against. With a block of 16 bytes and a size of 4, offset 12 just fits
            // (12 + 4 = 16) and 13 is refused. The sum is made in 64 bits so that a huge offset
            // cannot overflow and slip through.
            const int32_t block = var.scope == 0 ? scope.stateSize : scope.machine->machineVarsSize;
            if (var.offset < 0 || int64_t(var.offset) + size > block)
                return Fail(error, line, at + ": offset " + std::to_string(var.offset) + " past its " +
                                       (var.scope == 0 ? "state" : "machine") + " block of " + std::to_string(block) +
                                       " bytes");
            return true;
        }
        // Entity variables are matched by name, and the offset tested is the one in the asset's
        // entity table, not the one in the variable. The size still comes from the type this use
        // gives it.
        case 2:
            for (const AiEntityVar& e : scope.asset->entity)
                if (e.name == var.name) {
                    if (e.offset < 0 || int64_t(e.offset) + size > scope.asset->entitySize)
                        return Fail(error, line, at + ": past the entity block");
                    return true;
                }
            return Fail(error, line, at + ": not an entity variable");
        // The asset describes no global block, so a global variable has nothing more to be tested
        // against than its name length and type.
        case 3: return true;
        default: return Fail(error, line, at + ": bad scope");
    }
}

// A rule of a kind the game knows (ids 0 to 9), with its row's fields and bytes that fit.
bool CheckRule(const AiRule& rule, const std::string& at, int32_t outer, std::string* error) {
    const int32_t line = LineOr(rule.line, outer);
    const FZQ_RecordLayout* row = GameAITargetingRuleRow(rule.type);
    if (!row) return Fail(error, line, at + ": targeting rule type " + std::to_string(rule.type) + " outside 0-9");
    if (int(rule.fields.size()) != ZQ_FSMLayoutFieldCount(*row)) return Fail(error, line, at + ": wrong field count");
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(*row); ++i)
        if (row->Fields[i].Kind == ZQF_U8 && (rule.fields[size_t(i)].i < 0 || rule.fields[size_t(i)].i > 255))
            return Fail(error, line, at + "." + row->Fields[i].Name + ": not a byte");
    return true;
}

// Parameters the game reads as an index or a code of a fixed range: the largest value it accepts.
struct FieldLimit {
    EZQ_TreeKind kind;
    int32_t code;
    const char* field;
    int32_t max;
};
// An entry applies when both kind and code match, since the kinds number their codes separately:
// 10 and 20 belong to different tables here. The field is matched by its name in the layout row,
// and a name the row does not have is passed over without an error, so renaming a field in the
// layout means changing it here too.
const FieldLimit kFieldLimits[] = {
    {ZQT_TransitionLogic, 20, "Bodypart", 3},     // GetHealth: body, head, arms, legs
    {ZQT_TransitionLogic, 62, "Bodypart", 3},     // CompareHealth
    {ZQT_TransitionLogic, 64, "ZoneType", 53},    // IsInVolume: the ring's trigger-volume types
    {ZQT_TransitionLogic, 77, "Units", 1},        // CombatHistogram: latest events or seconds
    {ZQT_TransitionLogic, 77, "Comparison", 1},   // CombatHistogram: at least or at most
    {ZQT_TransitionLogic, 78, "MatchRule", 15},   // GetMatchRule: the match rules
    {ZQT_StateLogic, 29, "WorldPointType", 35},   // SeekToWorldPoint: the world-point types
    {ZQT_TransitionLogic, 76, "WorldPointType", 35},  // WorldPointInRange
    {ZQT_StateLogic, 10, "WorldPointType", 35},   // StartMaintainingDistanceFromTarget
    {ZQT_StateLogic, 27, "Zone", 2},              // SeekToOpponentBodyZone: head, side, legs
    {ZQT_TransitionLogic, 30, "Zone", 2},         // IsInTargetBodyZone
};

// Indexes node.fields by the row, so the field count must have been checked first. The limit
// itself is allowed: a Bodypart of 3 passes and 4 is refused.
bool CheckLimits(const AiNode& node, const FZQ_RecordLayout& row, const std::string& at, int32_t line,
                 std::string* error) {
    for (const FieldLimit& limit : kFieldLimits) {
        // The search goes on after a match because one record may have several limits, as code 77
        // does for Units and Comparison.
        if (limit.kind != node.kind || limit.code != node.code) continue;
        for (int i = 0; i < ZQ_FSMLayoutFieldCount(row); ++i)
            if (std::string(row.Fields[i].Name) == limit.field && node.fields[size_t(i)].i > limit.max)
                return Fail(error, line, at + "." + limit.field + ": " + std::to_string(node.fields[size_t(i)].i) +
                                       " above " + std::to_string(limit.max));
    }
    return true;
}

// Checks a record and then everything below it, stopping at the first error. With allowNone an
// absent record is fine, as for a whole block, a transition's condition or a child; records nested
// in fields must be present.
bool CheckNode(const AiNode& node, const Scope& outer, std::string* error, bool allowNone) {
    if (node.code < 0) {
        if (allowNone) return true;
        return Fail(error, outer.line, outer.where + ": a record is missing");
    }
    // Working on a copy keeps the new line within this subtree. Records below that have no line of
    // their own then report the nearest one above them.
    Scope scope = outer;
    scope.line = LineOr(node.line, outer.line);
    const int32_t line = scope.line;
    const FZQ_RecordLayout* row = ZQ_FSMLayoutRow(node.kind, node.code);
    if (!row) return Fail(error, line, scope.where + ": invalid type code " + std::to_string(node.code));
    const std::string at = scope.where + ": " + row->Key;
    // Having a layout row is not enough: some codes can be laid out but have no class behind them.
    if (!ZQ_FSMHasClass(node.kind, node.code)) return Fail(error, line, at + ": code " + std::to_string(node.code) + " has no class");
    if (node.kind == ZQT_StateLogic && node.code == ZQ_STATE_LOGIC_EMPTY && !node.children.empty())
        return Fail(error, line, at + ": the empty record takes no children");
    if (node.kind != ZQT_StateLogic && !node.children.empty()) return Fail(error, line, at + ": children on a record without them");
    // Both CheckLimits and the loop below read node.fields by row index, so this test has to come
    // before them.
    if (int(node.fields.size()) != ZQ_FSMLayoutFieldCount(*row)) return Fail(error, line, at + ": wrong field count");
    if (!CheckLimits(node, *row, at, line, error)) return false;
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(*row); ++i) {
        const AiField& field = node.fields[size_t(i)];
        const std::string fat = at + "." + row->Fields[i].Name;
        Scope inner = scope;
        inner.where = fat;
        switch (row->Fields[i].Kind) {
            case ZQF_U8:
            case ZQF_U8Of4:
                // The model holds the value in 32 bits and the writer cuts it to one byte, so 300
                // would silently go out as 44.
                if (field.i < 0 || field.i > 255) return Fail(error, line, fat + ": not a byte");
                break;
            case ZQF_Var:
                if (!CheckVar(field.var, inner, error)) return false;
                break;
            case ZQF_Name32:
                if (!NameFits(field.text, 32)) return Fail(error, line, fat + ": name longer than 31 characters");
                break;
            case ZQF_Name64:
                if (!NameFits(field.text, 64)) return Fail(error, line, fat + ": name longer than 63 characters");
                break;
            case ZQF_Formula:
                // The writer puts no count before a Formula, so a second one would be written
                // where the next field belongs.
                if (field.nodes.size() != 1) return Fail(error, line, fat + ": needs exactly one formula");
                if (!CheckNode(field.nodes[0], inner, error, false)) return false;
                break;
            case ZQF_FormulaList:
                if (field.nodes.empty()) return Fail(error, line, fat + ": needs an operand");
                for (const AiNode& n : field.nodes)
                    if (!CheckNode(n, inner, error, false)) return false;
                break;
            case ZQF_LogicList:
                for (const AiNode& n : field.nodes)
                    if (!CheckNode(n, inner, error, false)) return false;
                break;
            case ZQF_NameList:
                if (field.names.size() > 255) return Fail(error, line, fat + ": more than 255 names");
                for (const std::string& name : field.names)
                    if (!NameFits(name, 64)) return Fail(error, line, fat + ": name longer than 63 characters");
                break;
            case ZQF_TargetingList:
                for (size_t r = 0; r < field.rules.size(); ++r)
                    if (!CheckRule(field.rules[r], fat + " rule " + std::to_string(r), line, error)) return false;
                break;
            // The remaining kinds have no limit that can be judged from the record alone.
            // Move-list keys are among them and are compared with the lists in AiCheckListKeys.
            default: break;
        }
    }
    // Children get this record's scope and not a field's, so their messages name the same place as
    // their parent's.
    for (const AiNode& child : node.children)
        if (!CheckNode(child, scope, error, true)) return false;
    return true;
}

// A negative index means none and passes. With a count of 3, the values -1, 0 and 2 pass and 3
// fails. Callers that need a real entry must refuse negatives themselves.
bool IndexFits(int32_t index, size_t count) { return index < 0 || size_t(index) < count; }

bool CheckPairs(const AiMachine& m, const std::vector<AiPair>& pairs, const std::vector<AiTransition>& list,
                const std::string& where, std::string* error) {
    for (const AiPair& pair : pairs) {
        if (!IndexFits(pair.state, m.states.size()))
            return Fail(error, m.line, where + ": state index " + std::to_string(pair.state) + " out of range");
        // A pair may lack a source state but never a transition, hence the extra test for
        // negatives, which also guards the lookup below.
        if (pair.transition < 0 || !IndexFits(pair.transition, list.size()))
            return Fail(error, m.line, where + ": transition index " + std::to_string(pair.transition) + " out of range");
        const AiTransition& t = list[size_t(pair.transition)];
        // Pairs without a source are left out of this test, or a state of -1 would count as equal
        // to a target of -1.
        if (pair.state >= 0 && t.target == pair.state)
            return Fail(error, LineOr(t.line, m.line), where + ": transition " + t.name + " targets its own state");
    }
    return true;
}

// A pre-step pair without a source whose transition is enabled: the entry by which the instance may
// start the behaviour.
bool HasEntry(const AiMachine& m) {
    for (const AiPair& pair : m.prePairs)
        if (pair.state < 0 && pair.transition >= 0 && !m.pre[size_t(pair.transition)].disabled) return true;
    return false;
}

// Visits the node and every record below it: nested formulas and conditions, then children.
template <class Visit>
void Walk(const AiNode& node, Visit&& visit) {
    // Visitors are never handed a none record, so they can look up a row by the code. The same
    // visitor object goes down the whole tree, which lets it gather results across calls.
    if (node.code < 0) return;
    visit(node);
    for (const AiField& field : node.fields)
        for (const AiNode& inner : field.nodes) Walk(inner, visit);
    for (const AiNode& child : node.children) Walk(child, visit);
}

// Every record of the asset: machine blocks, state blocks and transition conditions.
template <class Visit>
void WalkAsset(const AiAsset& asset, Visit&& visit) {
    for (const AiMachine& m : asset.machines) {
        for (const AiNode& block : m.blocks) Walk(block, visit);
        for (const AiState& s : m.states)
            for (const AiNode& block : s.blocks) Walk(block, visit);
        // Looping over pointers avoids copying the three transition lists, which a braced list of
        // the vectors themselves would do.
        for (const std::vector<AiTransition>* list : {&m.pre, &m.post, &m.event})
            for (const AiTransition& t : *list) Walk(t.logic, visit);
    }
}

// A code without a row gives false here, where RowOf would stop the tool.
bool IsKey(const AiNode& node, EZQ_TreeKind kind, const char* key) {
    const FZQ_RecordLayout* row = ZQ_FSMLayoutRow(node.kind, node.code);
    return node.kind == kind && row && std::string(row->Key) == key;
}

// The priority and time-delta variables: machine-scope floats inside the machine block, apart.
bool CheckPriorityVars(const AiMachine& m, const std::string& where, std::string* error) {
    for (const AiVar* var : {&m.priorityVar, &m.timeDeltaVar}) {
        const std::string at = where + ": variable " + var->name;
        const int32_t line = LineOr(var->line, m.line);
        if (var->scope != 1 || var->type != 1) return Fail(error, line, at + ": not a machine-scope float");
        if (var->offset < 0 || int64_t(var->offset) + 4 > m.machineVarsSize)
            return Fail(error, line, at + ": offset " + std::to_string(var->offset) + " past the machine block of " +
                                   std::to_string(m.machineVarsSize) + " bytes");
    }
    // Two four-byte ranges overlap when each starts before the other ends. The default offsets 0
    // and 4 are apart, since 4 < 0 + 4 is false; 0 and 2 overlap. The bounds test above has
    // already ensured that adding 4 cannot overflow.
    if (m.priorityVar.offset < m.timeDeltaVar.offset + 4 && m.timeDeltaVar.offset < m.priorityVar.offset + 4)
        return Fail(error, m.line, where + ": the priority and time-delta variables overlap");
    return true;
}

}  // namespace

bool AiCheckMoves(const std::vector<AiMoveList>& lists, std::string* error) {
    for (const AiMoveList& list : lists) {
        if (!NameFits(list.name, ZQ_MOVE_LIST_NAME_BYTES)) return Fail(error, list.line, "move list " + list.name + ": name too long");
        // Buttons 0 and 126 both pass and 127 is refused. A step without a line of its own reports
        // the line of its list.
        for (const AiMove& move : list.moves)
            for (const AiStep& step : move.steps)
                if (step.button < 0 || step.button > 126)
                    return Fail(error, LineOr(step.line, list.line), "move list " + list.name + ": button " + std::to_string(step.button) + " out of range");
    }
    return true;
}

bool AiCheckAsset(const AiAsset& asset, std::string* error) {
    if (asset.machines.empty()) return Fail(error, "no machines");
    if (asset.entitySize < 0) return Fail(error, "negative entity block size");
    for (const AiEntityVar& var : asset.entity) {
        if (var.name.size() > size_t(ZQ_ENTITY_NAME_BYTES)) return Fail(error, var.line, "entity variable " + var.name + ": name too long");
        // Entity variables carry no type in this table, so each is taken to need at least four
        // bytes. CheckVar measures it again with the real size wherever a record uses it.
        if (var.offset < 0 || int64_t(var.offset) + 4 > asset.entitySize)
            return Fail(error, var.line, "entity variable " + var.name + ": offset past the entity block");
    }
    for (const AiMachine& m : asset.machines) {
        const std::string where = "machine " + m.name;
        if (!NameFits(m.name, ZQ_MACHINE_NAME_BYTES)) return Fail(error, m.line, where + ": name longer than 31 characters");
        if (m.machineVarsSize < 0) return Fail(error, m.line, where + ": negative machine block size");
        // A negative start passes and stands for no starting state, which is also the model's
        // default.
        if (!IndexFits(m.start, m.states.size())) return Fail(error, m.line, where + ": starting state out of range");
        if (!HasEntry(m)) return Fail(error, m.line, where + ": no entry (a pre-step transition from no state)");
        int32_t stateMax = 0;
        // All trees of the machine are measured against its largest state block: with states of 8,
        // 24 and 16 bytes the limit is 24 everywhere. Starting from 0 keeps a negative size out of
        // the result until it is refused below.
        for (const AiState& s : m.states) stateMax = s.varsSize > stateMax ? s.varsSize : stateMax;
        Scope scope{&asset, &m, stateMax, where, m.line};
        for (int k = 0; k < 4; ++k) {
            if (m.logicCounts[k] < 0) return Fail(error, m.line, where + ": negative logic count");
            if (!CheckNode(m.blocks[k], scope, error, true)) return false;
        }
        if (m.priorityClass > 8) return Fail(error, m.line, where + ": priority class " + std::to_string(m.priorityClass) + " above 8");
        if (m.behaviorType > 2) return Fail(error, m.line, where + ": behaviour type " + std::to_string(m.behaviorType) + " above 2");
        for (const AiVar* var : {&m.priorityVar, &m.timeDeltaVar})
            if (!NameFits(var->name, 64)) return Fail(error, m.line, where + ": variable name too long");
        if (!CheckPriorityVars(m, where, error)) return false;
        for (const AiState& s : m.states) {
            Scope stateScope{&asset, &m, stateMax, where + " state " + s.name, LineOr(s.line, m.line)};
            if (!NameFits(s.name, ZQ_STATE_NAME_BYTES)) return Fail(error, stateScope.line, stateScope.where + ": name longer than 31 characters");
            if (s.varsSize < 0) return Fail(error, stateScope.line, stateScope.where + ": negative state block size");
            for (int k = 0; k < 3; ++k) {
                if (s.logicCounts[k] < 0) return Fail(error, stateScope.line, stateScope.where + ": negative logic count");
                if (!CheckNode(s.blocks[k], stateScope, error, true)) return false;
            }
        }
        for (const std::vector<AiTransition>* list : {&m.pre, &m.post, &m.event})
            for (const AiTransition& t : *list) {
                Scope tScope{&asset, &m, stateMax, where + " transition " + t.name, LineOr(t.line, m.line)};
                if (!NameFits(t.name, ZQ_TRANSITION_NAME_BYTES)) return Fail(error, tScope.line, tScope.where + ": name longer than 31 characters");
                // A transition may have a negative target, the default, which names no state.
                if (!IndexFits(t.target, m.states.size())) return Fail(error, tScope.line, tScope.where + ": target out of range");
                if (!CheckNode(t.logic, tScope, error, true)) return false;
            }
        if (!CheckPairs(m, m.prePairs, m.pre, where + " pre-step pairs", error) ||
            !CheckPairs(m, m.postPairs, m.post, where + " post-step pairs", error) ||
            !CheckPairs(m, m.eventPairs, m.event, where + " event pairs", error))
            return false;
    }
    // An event condition waits for an event the controller raises or a send-to-self node sends.
    std::set<std::string> events(std::begin(GGameAIEventNames), std::end(GGameAIEventNames));
    // Senders are gathered from the whole asset before any condition is tested, so a condition in
    // the first machine may wait for an event sent in the last. The walk reads fields by name and
    // so has to follow the CheckNode calls above, which match each record to its row.
    WalkAsset(asset, [&](const AiNode& node) {
        if (IsKey(node, ZQT_StateLogic, "SendEventToSelf")) events.insert(node.Field("EventType").text);
    });
    std::string unknown;
    int32_t unknownLine = 0;
    // The walk cannot be stopped from inside a visitor, so only the first unknown event is kept
    // and it is reported once the walk is over.
    WalkAsset(asset, [&](const AiNode& node) {
        if (IsKey(node, ZQT_TransitionLogic, "EventReceived") && !events.count(node.Field("EventToCheckFor").text) &&
            unknown.empty()) {
            unknown = node.Field("EventToCheckFor").text;
            unknownLine = node.line;
        }
    });
    if (!unknown.empty()) return Fail(error, unknownLine, "event " + unknown + " is neither an AI event nor sent by a SendEventToSelf");
    return true;
}

// Fields are read by row index without a count test, so the asset should have passed AiCheckAsset
// first.
bool AiCheckListKeys(const AiAsset& asset, const std::vector<AiMoveList>& lists, std::string* error) {
    std::set<uint32_t> keys;
    // Lists are compared by the hash of their names, the form in which the written asset refers to
    // them.
    for (const AiMoveList& list : lists) keys.insert(NameCrc(list.name));
    std::string missing;
    int32_t missingLine = 0;
    WalkAsset(asset, [&](const AiNode& node) {
        const FZQ_RecordLayout* row = ZQ_FSMLayoutRow(node.kind, node.code);
        for (int i = 0; row && i < ZQ_FSMLayoutFieldCount(*row); ++i) {
            if (row->Fields[i].Kind != ZQF_ListKey) continue;
            const AiField& field = node.fields[size_t(i)];
            // A numeric key is compared as its unsigned 32-bit pattern, so -1 is looked up as
            // 4294967295, the same bits the writer puts out.
            const uint32_t key = field.text.empty() ? uint32_t(field.i) : NameCrc(field.text);
            if (!keys.count(key) && missing.empty()) {
                // The message shows the key as the source gave it, name or number, because the
                // hash would mean nothing to its reader.
                missing = field.text.empty() ? std::to_string(field.i) : field.text;
                missingLine = node.line;
            }
        }
    });
    if (!missing.empty()) return Fail(error, missingLine, "move list " + missing + " is not in moves.yaml");
    return true;
}

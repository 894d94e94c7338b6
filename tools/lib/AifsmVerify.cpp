// Compares the targeting criteria lists the game's loader built with the compiler's sources, walking
// each source tree beside the tree of logic objects made from it.
#include "tools/lib/AifsmVerify.h"

#include "game/AI/Src/GameAITargeting.h"
#include "game/AI/Src/ZQ_AIMachine.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"

namespace {

// A loaded rule's own fields, collected in row order.
struct FieldValues {
    // Each call appends one entry, so a value's position in the vector is the order in which it
    // was visited; SameRule matches entries by that position.
    void I32(int32_t& v) { fields.push_back(AiField{}), fields.back().i = v; }
    void F32(float& v) { fields.push_back(AiField{}), fields.back().f = v; }
    // A byte is widened into the integer member, so the comparison only has to tell floats from
    // integers.
    void U8(uint8_t& v) { fields.push_back(AiField{}), fields.back().i = v; }
    std::vector<AiField> fields;
};

// The null test comes first because the type and score tests read through the pointer.
bool SameRule(const AiRule& source, UGameAITargetingRule* rule) {
    if (!rule || rule->RuleType != source.type || rule->ScoreOnFalse != source.scoreOnFalse ||
        rule->ScoreOnTrue != source.scoreOnTrue)
        return false;
    const FZQ_RecordLayout* row = GameAITargetingRuleRow(source.type);
    FieldValues loaded;
    GameAITargetingRuleFields(*rule, loaded);
    // Both checks must precede the loop, which indexes the layout row and the loaded values by the
    // source's field count.
    if (!row || loaded.fields.size() != source.fields.size()) return false;
    for (size_t i = 0; i < source.fields.size(); ++i) {
        // The layout's kind picks which member holds the value. Floats must match exactly, with no
        // tolerance.
        const bool same = row->Fields[i].Kind == ZQF_F32 ? loaded.fields[i].f == source.fields[i].f
                                                         : loaded.fields[i].i == source.fields[i].i;
        if (!same) return false;
    }
    return true;
}

struct WalkChecker {
    std::string* error;
    int lists = 0;

    bool Fail(const std::string& where, const std::string& what) {
        *error = where + ": " + what;
        return false;
    }
    // Walks depth first and stops at the first mismatch. Each level extends the path, so an error
    // can begin "machine X block 0 child 2 child 1".
    bool Tree(const AiNode& node, UZQ_StateLogic* logic, const std::string& where) {
        // An empty source node matches only a null pointer, and its own children are not visited.
        if (node.code < 0 || node.code == ZQ_STATE_LOGIC_EMPTY)
            return logic == nullptr || Fail(where, "a logic where the sources have none");
        if (!logic) return Fail(where, "no logic where the sources have one");
        if (node.code == ZQ_STATE_LOGIC_SET_TARGETING_LIST) {
            ++lists;
            const std::vector<AiRule>& rules = node.Field("AITargetingCriteriaList").rules;
            const UGameAITargetingCriteriaList* list =
                static_cast<UGameAIStateLogic_SetTargetingCriteriaList*>(logic)->AITargetingCriteriaList;
            // A null list fails even when the source has zero rules. Equal counts keep the
            // indexing below in range.
            if (!list || list->Rules.Num() != int32_t(rules.size()))
                return Fail(where, "targeting criteria list of " + std::to_string(rules.size()) + " rules reads back otherwise");
            for (size_t r = 0; r < rules.size(); ++r)
                if (!SameRule(rules[r], list->Rules(int32_t(r))))
                    return Fail(where, "targeting rule " + std::to_string(r) + " reads back otherwise");
        }
        TArray<UZQ_StateLogic*>& children = *logic->GetChildren();
        // Children pair up by position, so an empty source child still takes a slot and needs a
        // null at the same index.
        if (children.Num() != int32_t(node.children.size())) return Fail(where, "children differ");
        for (size_t c = 0; c < node.children.size(); ++c)
            if (!Tree(node.children[c], children(int32_t(c)), where + " child " + std::to_string(c))) return false;
        return true;
    }
};

}  // namespace

// Machines and states are matched by position, not by name; names serve only the messages. The
// error text is written only on failure and describes the first difference found.
bool AiVerifyTargetingLists(const AiAsset& model, UZQ_AIFSM* asset, std::string* error) {
    if (!asset || asset->Machines.Num() != int32_t(model.machines.size())) {
        *error = "the asset's machines differ from the sources";
        return false;
    }
    WalkChecker walk{error};
    for (size_t m = 0; m < model.machines.size(); ++m) {
        const AiMachine& source = model.machines[m];
        UZQ_FSMMachine* machine = asset->Machines(int32_t(m));
        // The counts must agree before the state loop below indexes the loaded states.
        if (machine->States.Num() != int32_t(source.states.size())) {
            *error = "machine " + source.name + ": states differ from the sources";
            return false;
        }
        for (int k = 0; k < 4; ++k)
            if (!walk.Tree(source.blocks[k], machine->LogicBlocks[k], "machine " + source.name + " block " + std::to_string(k)))
                return false;
        for (size_t s = 0; s < source.states.size(); ++s)
            for (int k = 0; k < 3; ++k)
                if (!walk.Tree(source.states[s].blocks[k], machine->States(int32_t(s))->LogicBlocks[k],
                               "machine " + source.name + " state " + source.states[s].name + " block " + std::to_string(k)))
                    return false;
    }
    return true;
}

// Takes ownership of the map and the lists it points to, so both must come from new and the
// caller's pointer is dead afterwards. Null is accepted.
void AiFreeMoveLists(TMap<long, UGameAIMovesList*, 8>* lists) {
    if (!lists) return;
    // The lists go first, since their pointers are read out of the map.
    for (int32_t i = 0; i < lists->Num(); ++i) delete lists->Pairs(i).Value;
    delete lists;
}

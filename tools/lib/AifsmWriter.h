// The AI data compiler's model of "AIFSM/AIMOVES.BIN" and "AIFSM/MWFSM.BIN", the writers that lay it out
// big-endian by the game's own layout rows, and the checks that refuse data the game would stop on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/FSM/Src/ZQ_FSMLayout.h"

class BeWriter;

struct AiVar {
    std::string name;
    uint8_t type = 0;  // 0 int, 1 float, 2 vector, 3 object
    int32_t offset = 0;
    uint8_t scope = 0;  // 0 state, 1 machine, 2 entity, 3 global
    int32_t line = 0;   // its line in the source, 0 when built in code
};

struct AiNode;
struct AiRule;

// One field of a record, in its layout row's order; which member counts follows the field's kind.
struct AiField {
    int32_t i = 0;                   // I32, U8, U8Of4; a list key given as a number
    float f = 0.0f;                  // F32
    std::string text;                // Name32, Name64; a list key given as the list's name
    AiVar var;                       // Var
    std::vector<AiNode> nodes;       // Formula (one), FormulaList, LogicList
    std::vector<std::string> names;  // NameList
    std::vector<AiRule> rules;       // TargetingList
};

// One rule of a targeting criteria list: its type id, its own fields in the order of its row of
// GGameAITargetingRuleLayout (I32, F32 or U8), and its two scores.
struct AiRule {
    int32_t type = 0;
    std::vector<AiField> fields;
    int32_t scoreOnFalse = 0;
    int32_t scoreOnTrue = 0;
    int32_t line = 0;  // its line in the source, 0 when built in code
};
// A rule of the type with every field zero (fatal for the tool when the type has no row).
AiRule AiMakeRule(int32_t type);

// One record of a tree; code -1 stands for none.
struct AiNode {
    EZQ_TreeKind kind = ZQT_StateLogic;
    int32_t code = -1;
    std::vector<AiField> fields;
    std::vector<AiNode> children;  // state logics only
    int32_t line = 0;              // its line in the source, 0 when built in code

    // The field of that name in the code's row (fatal for the tool when there is none).
    AiField& Field(const std::string& name);
    const AiField& Field(const std::string& name) const;
};

// A record of the row with that key, every field zero.
AiNode AiMakeNode(EZQ_TreeKind kind, const std::string& key);
AiNode AiNone(EZQ_TreeKind kind);

struct AiTransition {
    std::string name;
    int32_t priority = 0;
    uint8_t aggressive = 0;
    uint8_t disabled = 0;
    int32_t target = -1;
    AiNode logic = AiNone(ZQT_TransitionLogic);
    int32_t line = 0;  // its line in the source, 0 when built in code
};

struct AiPair {
    int32_t state = -1;
    int32_t transition = -1;
};

struct AiState {
    std::string name;
    int32_t logicCounts[3] = {0, 0, 0};
    int32_t varsSize = 0;
    AiNode blocks[3] = {AiNone(ZQT_StateLogic), AiNone(ZQT_StateLogic), AiNone(ZQT_StateLogic)};
    int32_t line = 0;  // its line in the source, 0 when built in code
};

struct AiMachine {
    std::string name;
    int32_t machineVarsSize = 0;
    uint8_t priorityClass = 0;
    uint8_t behaviorType = 0;
    uint8_t behaviorStat = 0;
    float initialPriority = 0.0f;
    int32_t priorityVarOffset = 0;
    int32_t timeDeltaVarOffset = 0;
    AiVar priorityVar{"Priority", 1, 0, 1};
    AiVar timeDeltaVar{"TimeDelta", 1, 4, 1};
    int32_t start = -1;
    int32_t logicCounts[4] = {0, 0, 0, 0};
    AiNode blocks[4] = {AiNone(ZQT_StateLogic), AiNone(ZQT_StateLogic), AiNone(ZQT_StateLogic),
                        AiNone(ZQT_StateLogic)};
    std::vector<AiPair> prePairs, postPairs, eventPairs;
    std::vector<AiState> states;
    std::vector<AiTransition> pre, post, event;
    int32_t line = 0;  // its line in the source, 0 when built in code
};

struct AiEntityVar {
    std::string name;
    int32_t offset = 0;
    int32_t line = 0;  // its line in the source, 0 when built in code
};

struct AiAsset {
    int32_t entitySize = 0;
    std::vector<AiEntityVar> entity;
    std::vector<AiMachine> machines;
};

struct AiStep {
    int32_t button = 0;
    int32_t delay = 0;
    int32_t line = 0;  // its line in the source, 0 when built in code
};

struct AiMove {
    float probability = 0.0f;
    std::vector<AiStep> steps;
};

struct AiMoveList {
    std::string name;
    std::vector<AiMove> moves;
    int32_t line = 0;  // its line in the source, 0 when built in code
};

// The number of records in a tree (0 for none); the compiler stores it as a block's logic count.
int32_t AiNodeCount(const AiNode& node);

// Writers. They write what they are given; the checks below decide whether it may be written.
void AiWriteVar(BeWriter& out, const AiVar& var);
void AiWriteNode(BeWriter& out, const AiNode& node);
// A targeting rule: type id, own fields, ScoreOnFalse, ScoreOnTrue.
void AiWriteRule(BeWriter& out, const AiRule& rule);
std::vector<uint8_t> AiWriteMoves(const std::vector<AiMoveList>& lists);
std::vector<uint8_t> AiWriteAsset(const AiAsset& asset);

// Checks; each returns false with the reason in *error, led by "line N: " when the entry at fault
// carries its source line.
bool AiCheckMoves(const std::vector<AiMoveList>& lists, std::string* error);
bool AiCheckAsset(const AiAsset& asset, std::string* error);
// Every move-list key of the asset names a list of `lists`.
bool AiCheckListKeys(const AiAsset& asset, const std::vector<AiMoveList>& lists, std::string* error);

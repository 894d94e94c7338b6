// The machine compiler's model of an animation state machine file pair ("ANIMFSM/<code>AN.BIN" and
// "<code>STR.BIN"), and the writer that lays it out big-endian in lockstep by the game's own record and
// trigger field tables. The checks refuse what the game's loader would misread or stop on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/AnimFSM/AnimFSMRecords.h"
#include "game/AnimFSM/AnimFSMTriggerLayout.h"

// One field of a trigger record, in its layout row's order; which member counts follows the kind.
// Count fields of lists are written from the lists' lengths.
struct AfTrigger;
struct AfField {
    double number = 0.0;             // U8, U32U8, S32, F32
    std::vector<uint8_t> bytes;      // Bytes (ElemBytes per element, one after the other)
    std::vector<AfTrigger> nested;   // Nested
    std::string text;                // Text32
    std::vector<std::string> texts;  // Text32List
};

struct AfTrigger {
    int32_t code = 35;  // 104: the empty record
    std::string name;
    std::vector<AfField> fields;  // one per field of the code's row
};

// A trigger record of the code with every field zero (and the row's fields sized).
AfTrigger AfMakeTrigger(int32_t code, const std::string& name);

struct AfState {
    AnimFSMStateData record{};
    std::string name;
    std::vector<std::string> scripts;
    std::string inherits = "None";
    std::vector<std::string> slaveNames;
    std::vector<AfTrigger> slaves, secondarySlaves;
    std::vector<std::string> aimTemplates;
};

struct AfTransition {
    AnimFSMTransitionData record{};
    std::string source = "None";  // "None": a global transition
    std::string target;
    std::vector<AfTrigger> triggers;
};

struct AfMachine {
    AnimFSMMachineData header{};
    std::string startingState;
    bool overlay = false;
    std::vector<AfState> states;
    std::vector<AfTransition> transitions;
};

// The transition text: the source name, the separator byte, the target name.
std::string AfTransitionText(const AfTransition& t);

// Lays out a machine (base, or overlay over `base`) into the two files. Fails with a message naming
// the state, transition or trigger at fault.
bool AfWriteMachine(const AfMachine& machine, const AfMachine* base, std::vector<uint8_t>* an,
                    std::vector<uint8_t>* str, std::string* error);
// Writes one trigger record (nested ones inside it) and its texts; the record is padded to 32 bytes.
bool AfWriteTrigger(const AfTrigger& trigger, std::vector<uint8_t>* an, std::vector<uint8_t>* str,
                    std::string* error);
// An empty overlay: the 32-byte header with no states and no transitions, and no texts.
void AfEmptyOverlay(std::vector<uint8_t>* an, std::vector<uint8_t>* str);

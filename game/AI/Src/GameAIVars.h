// AI variable files: per-wrestler values of the AI asset's float entity variables, read when a
// controller is built from "AIFSM/AIVBASE.BIN", the class file and the character file, in that order.
// A file is big-endian: an int32 count, then count records of the fields below, in order.
#pragma once

#include <cstdint>

class UZQ_FSMInstance;

enum EAIVarsFieldKind : uint8_t {
    AIVF_Text = 0,  // zero-padded text
    AIVF_F32 = 1,   // IEEE single
};

struct FAIVarsField {
    const char* Name;
    EAIVarsFieldKind Kind;
    int32_t Bytes;
};

constexpr int32_t AIVARS_COUNT_BYTES = 4;
constexpr int32_t AIVARS_NAME_BYTES = 60;
constexpr int32_t AIVARS_RECORD_FIELDS = 2;
constexpr int32_t AIVARS_RECORD_BYTES = 64;
// One record: the variable's name, then its value.
extern const FAIVarsField GAIVarsRecord[AIVARS_RECORD_FIELDS];

// The class codes by class type: ACRO, BIGM, BRAW, GRAP.
constexpr int32_t AI_TYPE_FILE_COUNT = 4;
extern const char* const AITypeFiles[AI_TYPE_FILE_COUNT];

constexpr int32_t AIVARS_FILE_NAME_BYTES = 64;
// "AIFSM/AIV<code>.BIN" in a zero-filled buffer.
void GameAIVarsFileName(char (&Out)[AIVARS_FILE_NAME_BYTES], const char* Code);
// The class file's code for a character's class type (its low byte), or null when it names none.
const char* GameAITypeFileCode(int32_t ClassType);
// The character file's code: the roster wrestler's short name (PlayerIdx 1 to 30) or, for a created
// player (PlayerIdx -1), that of the created-player record of its player slot; null when there is none.
const char* GameAICharFileCode(int32_t PlayerIdx, int32_t PlayerNumber);

// Applies one file's records to the instance's entity variables. A file that cannot be opened is
// reported and skipped (false). Reading stops at a negative count or at the first record cut short;
// names the asset does not declare, and values that are not finite, are passed over.
bool GameAILoadVarsFile(UZQ_FSMInstance* Instance, const char* FileName);

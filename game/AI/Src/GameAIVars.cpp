// Reading the AI variable files into an AI instance.
#include "game/AI/Src/GameAIVars.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "GameTables.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "game/FSM/Src/ZQ_FSMInstance.h"
#include "platform/os/ByteOrder.h"

const FAIVarsField GAIVarsRecord[AIVARS_RECORD_FIELDS] = {
    {"name", AIVF_Text, AIVARS_NAME_BYTES},
    {"value", AIVF_F32, 4},
};

const char* const AITypeFiles[AI_TYPE_FILE_COUNT] = {"ACRO", "BIGM", "BRAW", "GRAP"};

void GameAIVarsFileName(char (&Out)[AIVARS_FILE_NAME_BYTES], const char* Code) {
    std::memset(Out, 0, sizeof(Out));
    std::snprintf(Out, sizeof(Out), "AIFSM/AIV%s.BIN", Code);
}

const char* GameAITypeFileCode(int32_t ClassType) {
    const int32_t Index = ClassType & 0xFF;
    return Index < AI_TYPE_FILE_COUNT ? AITypeFiles[Index] : nullptr;
}

const char* GameAICharFileCode(int32_t PlayerIdx, int32_t PlayerNumber) {
    const s_player_info* Info = nullptr;
    if (PlayerIdx >= 1 && PlayerIdx <= ROSTER_WRESTLER_COUNT)
        Info = &PlayerDataSet[PlayerIdx - 1];
    else if (PlayerIdx == -1 && PlayerNumber >= 0 && PlayerNumber < CAP_PLAYER_DATA_SET_COUNT - 1)
        Info = &CapPlayerDataSet[PlayerNumber];
    return Info && Info->shortName[0] ? Info->shortName : nullptr;
}

bool GameAILoadVarsFile(UZQ_FSMInstance* Instance, const char* FileName) {
    const int32_t File = FileOpen(FileName, "rb");
    if (File <= 0) {
        DEBUG_PRINT("Could not open file %s AI Variables not loaded\n", FileName);
        return false;
    }
    uint8_t Word[AIVARS_COUNT_BYTES];
    const int32_t Count = FileReadBytes(File, Word, sizeof(Word)) == sizeof(Word) ? BeReadS32(Word) : -1;
    for (int32_t i = 0; i < Count; ++i) {
        // Read field by field in the record's order; the name buffer keeps a terminator past 60 bytes.
        char Name[AIVARS_NAME_BYTES + 4] = {};
        float Value = 0.0f;
        bool Whole = true;
        for (const FAIVarsField& Field : GAIVarsRecord) {
            uint8_t Bytes[AIVARS_NAME_BYTES];
            if (FileReadBytes(File, Bytes, uint32_t(Field.Bytes)) != uint32_t(Field.Bytes)) {
                Whole = false;
                break;
            }
            if (Field.Kind == AIVF_Text)
                std::memcpy(Name, Bytes, size_t(Field.Bytes));
            else
                Value = BeReadF32(Bytes);
        }
        if (!Whole) break;
        // Looked up, never added: a name the game does not know is no entity variable, and a damaged
        // file full of new names would otherwise fill the name table.
        FName VarName;
        VarName.Init(Name, 0, FNAME_Find, 1);
        if (VarName == FName_NONE) continue;
        if (!std::isfinite(Value)) continue;
        if (Instance->FSMAsset && Instance->FSMAsset->GetByteOffsetForEntityVariable(VarName))
            Instance->InitializeEntityVariable<float>(VarName, Value);
    }
    FileClose(File);
    return true;
}

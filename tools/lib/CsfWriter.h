// Writes cut-scene files (".CSF") through the player's own field table, and checks a scene before it is
// written: the checks the compiler refuses a source for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CutSceneFormat.h"

struct CsfCommand {
    int32_t type = CS_CMD_TYPE_NOP;
    float time = 0.0f;
    uint32_t parm = 0;
    std::vector<uint8_t> data;
};

struct CsfDefinition {
    std::string name;
    std::string ext;
};

struct CsfScene {
    std::vector<CsfDefinition> definitions;
    std::vector<s_cs_instance> instances;
    std::vector<CsfCommand> commands;
};

// The stored bytes of one command data record.
template <class R> std::vector<uint8_t> CsfRecord(const R& record) {
    std::vector<uint8_t> out(csf::RecordSize<R>());
    csf::Write(record, out.data());
    return out;
}

template <class R> CsfCommand CsfMake(int32_t type, float time, const R& record, uint32_t parm = 0) {
    return CsfCommand{type, time, parm, CsfRecord(record)};
}

// The file's bytes: header (with the size and the last command's time filled in), definitions, instances,
// commands, exactly as given (no checks: tests build damaged files with it too).
std::vector<uint8_t> CsfBuild(const CsfScene& scene);

// Empty when the scene may be written; otherwise why not (the first fault found).
std::string CsfCheck(const CsfScene& scene);

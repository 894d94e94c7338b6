// Writes model-group chunks ("GRP") with the loader's field offsets (engine/ModelFile.h): the group
// list, one 504-byte group with up to eight 60-byte model definitions, and the names they point at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GrpDef {
    std::string name;
    uint32_t modelId = 0;
    uint32_t type = 0;     // e_MODEL_TYPE
    uint32_t subType = 0;  // e_MODEL_SUB_TYPE
    uint32_t lodLevel = 0;
    float lodMinDist = 0.0f, lodMaxDist = 0.0f;
    uint32_t flags = 0;
    int32_t wadIndex = -1;  // -1: in the group's archive; n: on demand from "CITY_n"
};

struct GrpSpec {
    std::string name;
    uint32_t groupId = 0;
    uint32_t type = 0;  // e_GROUP_TYPE
    std::vector<GrpDef> defs;
    int32_t numModels = -1;  // written in place of defs.size() when >= 0 (damaged data for tests)
};

std::vector<uint8_t> GrpBytes(const GrpSpec& desc);

/*
 * Builds the chunk front to back in one buffer: a two-word list head, a zeroed group record, then
 * the group's name and each model's name, every one padded to four bytes. Name offsets are known
 * only after the names are written, so the record is reserved first and its fields are patched in
 * afterwards.
 */
#include "tools/lib/GrpWriter.h"

#include "engine/ModelFile.h"
#include "tools/lib/BeWriter.h"

std::vector<uint8_t> GrpBytes(const GrpSpec& desc) {
    using namespace grp;
    BeWriter w;
    w.S32(1).U32(8);
    const uint32_t group = uint32_t(w.Size());
    w.Zeros(GROUP_SIZE);
    std::vector<uint32_t> names;
    const uint32_t groupName = uint32_t(w.Size());
    w.Raw(desc.name.c_str(), desc.name.size() + 1).Align(4);
    for (const GrpDef& d : desc.defs) {
        names.push_back(uint32_t(w.Size()));
        w.Raw(d.name.c_str(), d.name.size() + 1).Align(4);
    }
    w.PatchU32(group + G_NUM_MODELS, uint32_t(desc.numModels >= 0 ? desc.numModels : int32_t(desc.defs.size())));
    w.PatchU32(group + G_GROUP_ID, desc.groupId);
    w.PatchU32(group + G_TYPE, desc.type);
    w.PatchU32(group + G_NAME, groupName);
    // Definition i goes to group + G_MODELS + i * DEF_SIZE. The MAX_DEFS bound keeps these patches
    // inside the reserved record.
    for (size_t i = 0; i < desc.defs.size() && i < MAX_DEFS; ++i) {
        const GrpDef& d = desc.defs[i];
        const uint32_t at = group + G_MODELS + uint32_t(i) * DEF_SIZE;
        w.PatchU32(at + D_MODEL_ID, d.modelId);
        w.PatchU32(at + D_NAME, names[i]);
        w.PatchU32(at + D_TYPE, d.type);
        w.PatchU32(at + D_SUB_TYPE, d.subType);
        w.PatchU32(at + D_LOD_LEVEL, d.lodLevel);
        BeWriteF32(&w.Bytes()[at + D_LOD_MIN_DIST], d.lodMinDist);
        BeWriteF32(&w.Bytes()[at + D_LOD_MAX_DIST], d.lodMaxDist);
        w.PatchU32(at + D_FLAGS, d.flags);
        w.PatchU32(at + D_WAD_INDEX, uint32_t(d.wadIndex));
    }
    w.Align(32);
    return w.Bytes();
}

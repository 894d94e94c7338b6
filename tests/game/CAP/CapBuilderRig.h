// A created player assembled on the sample disc as the preview builder assembles it: the parts table,
// the test archive's body meshes, every group from a record, the bone scales; then baked into a slot.
#pragma once

#include "engine/Wad.h"
#include "game/CAP/CAPPartTable.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CookedCapModels.h"

struct CapBuilderRig {
    CapModel* builder = nullptr;
    s_wad* test = nullptr;

    // Loads the parts table and (unless `withBody` is false) the body meshes, and puts every group of
    // `info` into a builder for slot `slot`.
    void Build(CAPModelInfo& info, long slot, bool withBody = true) {
        LoadCapDatabase();
        builder = new CapModel();
        for (int t = 0; t < eCSMT_MAX; ++t)
            builder->m_SelectedMeshList[t].Init(t == eCSMT_HEAD ? 1L << eCMT_HEAD : 0);
        builder->m_cookedCapModelIndex = int32_t(slot);
        if (withBody) test = WadLoad("CHARS\\CAPTEST.WAD", 4);
        builder->UpdateMeshesFromInfo(&info);
        if (test) {
            for (int m = 0; m < eCMT_MAX; ++m)
                builder->AddMeshTypeModel(CAP_MESH_TYPE(m), DefaultMeshTypes[m].prefix);
            CAPModelInfo saved = g_GlobalCapModelInfo;
            g_GlobalCapModelInfo = info;
            builder->ScaleSkinnedModel();
            g_GlobalCapModelInfo = saved;
        }
    }
    void Bake() {
        builder->BakeTextures();
        builder->BakeMeshes();
    }
    void Free() {
        if (builder) builder->FreeModelData(1);
        delete builder;
        builder = nullptr;
        if (test) WadFree(test);
        test = nullptr;
    }
};

// The output buffer as the front end prepares it.
inline void PrepareCapSlots() {
    DeallocateCapOutputBuffers();
    for (long s = 0; s < kCapOutputSlots; ++s) AllocateCapOutputBuffers(s);
}

// The cooked slots: one buffer on the extra heap holding four textures and four model areas, the slot
// textures made over it, packing after the front end, and the animated model of a slot built beside its
// image (the image's bytes stay as exported; the native model records live in the slot's m_model).
#include "game/CAP/CookedCapModels.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/Texture.h"
#include "game/CAP/CapMaterials.h"

CookedCapModel CookedCapModels[kCapOutputSlots];
uint8_t* CookedCapModel::m_FullOutputBuffer = nullptr;
uint32_t CookedCapModel::m_FullOutputBufferSize = 0;
bool CookedCapInit = false;

namespace {

uint32_t RoundUp32(uint32_t n) { return (n + 31u) & ~31u; }

// The level count and the summed heights of the levels from 512 x 512 down to 1 x 1, and the texel count
// with the running total rounded up to a multiple of 32 after each level.
struct LevelSizes {
    uint32_t levels = 0, heights = 0, texels = 0;
};

LevelSizes CountLevels() {
    LevelSizes s;
    uint32_t w = 512, h = 512;
    for (;;) {
        s.texels = RoundUp32(s.texels + w * h);
        s.heights += h;
        ++s.levels;
        if (w == 1 && h == 1) break;
        if (w > 1) w >>= 1;
        if (h > 1) h >>= 1;
    }
    return s;
}

bool ValidSlot(long slot) { return slot >= 0 && slot < kCapOutputSlots; }

// Drops what a created animated model built beside the slot's image.
void ReleaseNative(CookedCapModel& c) {
    ModelReleaseImage(&c.m_model);
    c.m_hmodel = nullptr;
}

}  // namespace

uint32_t ComputeRequiredBufferSize1X() { return RoundUp32(CountLevels().texels * 4u); }

void AllocateCapOutputBuffers(long slot) {
    if (!ValidSlot(slot)) return;
    const uint32_t size = ComputeRequiredBufferSize1X();
    if (!CookedCapModel::m_FullOutputBuffer) {
        if (SystemExtraHeap) QorHeapPush(SystemExtraHeap);
        CookedCapModel::m_FullOutputBuffer = static_cast<uint8_t*>(
            QorAlignedMalloc((size + CAP_MODEL_AREA_SIZE) * kCapOutputSlots, 32, "Malloc", "CookedCapModels", __LINE__));
        if (SystemExtraHeap) QorHeapPop();
        if (!CookedCapModel::m_FullOutputBuffer) return;
    }
    CookedCapModel& c = CookedCapModels[slot];
    if (c.m_texture) TextureFree(c.m_texture);
    c.m_texture = nullptr;
    // A slot prepared again holds no image (sizes of an earlier visit would be packed otherwise).
    c.m_totalSize = 0;
    c.m_TextureBufferStart = CookedCapModel::m_FullOutputBuffer + uint32_t(slot) * size;
    c.m_ModelOutputBuffer =
        CookedCapModel::m_FullOutputBuffer + kCapOutputSlots * size + uint32_t(slot) * CAP_MODEL_AREA_SIZE;
    if (slot == 0) CookedCapModel::m_FullOutputBufferSize = 0;
    const LevelSizes levels = CountLevels();
    c.m_texture = TextureCreate(512, 512, 32, 0x26000000u, c.m_TextureBufferStart, nullptr);
    if (c.m_texture) {
        c.m_texture->flags |= TEXTURE_MIPMAPPED;
        c.m_texture->numMipMaps = levels.levels;
        s_texture_map& map = c.m_texture->file.maps[0];
        GXInitTexObj(&map.textureObj[0], map.image, 512, 512, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_TRUE);
    }
    c.m_combinedTextureHeight = levels.heights;
    CookedCapModel::m_FullOutputBufferSize += size;
}

void DeallocateCapOutputBuffers() {
    if (!CookedCapInit) {
        for (CookedCapModel& c : CookedCapModels) {
            c.m_texture = nullptr;
            c.m_ModelOutputBuffer = nullptr;
            c.m_TextureBufferStart = nullptr;
            c.m_hmodel = nullptr;
            c.m_totalSize = 0;
        }
        CookedCapInit = true;
        return;
    }
    for (CookedCapModel& c : CookedCapModels) {
        if (c.m_texture) TextureFree(c.m_texture);
        c.m_texture = nullptr;
        // The animated model belongs to whoever made it (its memory may be gone with a match); only the
        // records built beside the image go here.
        ReleaseNative(c);
        c.m_ModelOutputBuffer = nullptr;
        c.m_TextureBufferStart = nullptr;
        c.m_totalSize = 0;
    }
    if (CookedCapModel::m_FullOutputBuffer) QorMallocFree(CookedCapModel::m_FullOutputBuffer);
    CookedCapModel::m_FullOutputBuffer = nullptr;
    CookedCapModel::m_FullOutputBufferSize = 0;
}

void ResizeCapBuffers() {
    if (!CookedCapModel::m_FullOutputBuffer) return;
    const uint32_t size = ComputeRequiredBufferSize1X();
    uint8_t* dest = CookedCapModel::m_FullOutputBuffer + kCapOutputSlots * size;
    for (int slot = 0; slot < kCapOutputSlots; ++slot) {
        CookedCapModel& c = CookedCapModels[slot];
        if (slot > 0 && c.m_ModelOutputBuffer) {
            if (c.m_totalSize) std::memmove(dest, c.m_ModelOutputBuffer, c.m_totalSize);
            c.m_ModelOutputBuffer = dest;
        }
        dest += c.m_totalSize;
    }
    // The packed end; never more than the block holds, so the block shrinks in place and every slot
    // pointer stays valid (the running count grows with every re-bake and may say otherwise).
    const uint32_t packed = uint32_t(dest - CookedCapModel::m_FullOutputBuffer);
    CookedCapModel::m_FullOutputBufferSize = packed;
    QorReAlloc(CookedCapModel::m_FullOutputBuffer, packed, "ReAlloc", "CookedCapModels", __LINE__);
}

bool CapOutputSlotAllocated(int slot) {
    return ValidSlot(slot) && CookedCapModels[slot].m_texture && CookedCapModels[slot].m_ModelOutputBuffer;
}

s_hmodel* CreateCapHModel(long slot) {
    if (!ValidSlot(slot)) return nullptr;
    CookedCapModel& c = CookedCapModels[slot];
    QOR_ASSERT_MSG(c.m_hmodel == nullptr, "CookedCapModels[modelIndex].m_hmodel == NULL", "CookedCapModels", __LINE__,
                   "CAP MODEL LEAK");
    if (!c.m_ModelOutputBuffer || c.m_totalSize == 0) return nullptr;
    ModelReleaseImage(&c.m_model);
    if (!ModelBuildFromImage(&c.m_model, c.m_ModelOutputBuffer, c.m_totalSize)) return nullptr;
    s_model& m = c.m_model;
    for (int32_t i = 0; i < m.numTextureDefs; ++i) m.textureDefs[i].texture = c.m_texture;
    for (int32_t i = 0; i < m.numQorMaterials; ++i) {
        s_QOR_MATERIAL& mat = m.qorMaterialList[i];
        if (i == 0) CapSpecularSetup(&mat);
        mat.setupFunc = QorMaterial.GetMaterialMode(mat.mode < MATERIAL_MODE_COUNT ? mat.mode : 0).setupFunc;
        mat.drawModes.stencil = 0xFF;
        for (int32_t p = 0; p < mat.numTexturePasses && p < 4; ++p)
            if (!MaterialPassTexture(&mat.texturePassList[p])) MaterialSetPassTexture(&mat.texturePassList[p], c.m_texture);
    }
    ModelFixData(&m);
    ModelHardwareLoad(&m);
    s_hmodel* h = HModelLoad("", HMODEL_BOUND);
    if (!h) {
        ModelReleaseImage(&m);
        return nullptr;
    }
    if (!HModelInitModel(h, &m, HMODEL_BOUND)) {
        ModelReleaseImage(&m);
        return nullptr;
    }
    h->modelType = 0;
    c.m_hmodel = h;
    return h;
}

void FreeCapHModel(long slot) {
    if (!ValidSlot(slot)) return;
    CookedCapModel& c = CookedCapModels[slot];
    if (!c.m_hmodel) return;
    // The slot's model is not registered, so freeing the animated model leaves it to us.
    HModelFree(c.m_hmodel);
    ReleaseNative(c);
}

void UnRemapCapHModel(long slot) {
    if (!ValidSlot(slot)) return;
    CookedCapModel& c = CookedCapModels[slot];
    if (!c.m_hmodel) return;
    // The animated model and the records built beside the image lie in the match's memory, which goes as
    // a whole (and the match's objects may use them until then): they are forgotten, not freed. The image
    // itself is untouched, so the slot can make its model again.
    std::memset(&c.m_model, 0, sizeof c.m_model);
    c.m_hmodel = nullptr;
}

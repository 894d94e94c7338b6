// The created-player builder object: its tables, body meshes and part groups, and the bakes.
#include "game/CAP/CapModel.h"

#include <cstring>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/Texture.h"
#include "game/CAP/CapMaterials.h"
#include "game/CAP/CookedCapModels.h"

const CapMeshItemType DefaultMeshTypes[eCMT_MAX] = {
    {eCMT_ANKLES, "CP_ANKLES"},   {eCMT_FEET, "CP_FEET"},       {eCMT_HEAD, "CP_HEAD"},
    {eCMT_HIPS, "CP_HIPS"},       {eCMT_L_ARM1, "CP_L_ARM01"},  {eCMT_L_ARM2, "CP_L_ARM02"},
    {eCMT_L_ARM3, "CP_L_ARM03"},  {eCMT_L_ARM4, "CP_L_ARM04"},  {eCMT_L_ARM5, "CP_L_ARM05"},
    {eCMT_L_HAND, "CP_L_HAND"},   {eCMT_L_KNEE, "CP_L_KNEE"},   {eCMT_L_LEG, "CP_L_LEG"},
    {eCMT_L_SHIN, "CP_L_SHIN"},   {eCMT_R_ARM1, "CP_R_ARM01"},  {eCMT_R_ARM2, "CP_R_ARM02"},
    {eCMT_R_ARM3, "CP_R_ARM03"},  {eCMT_R_ARM4, "CP_R_ARM04"},  {eCMT_R_ARM5, "CP_R_ARM05"},
    {eCMT_R_HAND, "CP_R_HAND"},   {eCMT_R_KNEE, "CP_R_KNEE"},   {eCMT_R_LEG, "CP_R_LEG"},
    {eCMT_R_SHIN, "CP_R_SHIN"},   {eCMT_THIGHS, "CP_THIGHS"},   {eCMT_TORSO, "CP_TORSO"},
};

const CapRect CapModel::DefaultRegions[eTextureRegion_Max] = {
    {0, 0, 512, 512},   {260, 330, 120, 96}, {256, 442, 256, 42}, {384, 92, 128, 230}, {0, 264, 512, 168},
    {376, 88, 136, 296}, {384, 56, 128, 236}, {0, 212, 384, 74},  {0, 144, 384, 56},   {0, 144, 384, 56},
    {0, 0, 512, 320},   {0, 0, 512, 512},    {0, 0, 512, 432},    {0, 144, 384, 104},  {0, 144, 512, 288},
    {0, 320, 104, 64},  {160, 320, 104, 64}, {0, 320, 264, 192},  {256, 320, 128, 112}, {382, 0, 130, 346},
};

CapBoneScale CustomBoneScales[CAP_NUM_BONES] = {};

void BackupBaseMatrices(s_hmodel*) {}

void CapSelectedMesh::Init(long defaultMeshes) {
    std::memset(m_LayerList, 0, sizeof m_LayerList);
    m_hmodel = nullptr;
    m_textureName = nullptr;
    DefaultMeshes = int32_t(defaultMeshes);
}

void CapSpecularSetup(s_QOR_MATERIAL* material) {
    s_QOR_MATERIAL& m = *material;
    m.drawModes.stencil = 0xFF;
    s_TEXTURE_PASS& pass = m.texturePassList[1];
    std::memset(pass.textureName, 0, sizeof pass.textureName);
    std::strcpy(pass.textureName, "SPECHL01");
    m.mode = MATERIAL_MODE_DIFFUSE_SPECULAR_MAP_2D;
    m.numTexturePasses = 2;
    pass.mode = TEXTURE_MODE_SPECULAR_REFLECT;
    pass.combine = DC_COMBINE_ALPHA;
    pass.parms[0] = 0.0f;
    // The registry keeps the highlight map; the pass only points at it.
    s_texture* spec = TextureLoad("SPECHL01", nullptr);
    if (spec && spec->dataEntry) --spec->dataEntry->refCount;
    MaterialSetPassTexture(&pass, spec);
    m.setupFunc = QorMaterial.GetMaterialMode(m.mode).setupFunc;
    m.drawModes.stencil = 0xFF;
}

void CapModel::BakeTextures() {
    if (!HasTorso()) return;
}

void CapModel::BakeMeshes() {
    if (!HasTorso()) return;
}

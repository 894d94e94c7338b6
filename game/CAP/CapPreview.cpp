// The preview builder: creation, release, drawing and animation of the created player being edited.
#include "game/CAP/CapPreview.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMaterial.h"
#include "engine/SceneLights.h"
#include "engine/Wad.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CAPPartTable.h"
#include "game/CAP/CapRecordCheck.h"
#include "game/CAP/CookedCapModels.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/InstanceSceneLight.h"

CapModel* DebugCapModel = nullptr;
s_wad* DebugCapWad = nullptr;
bool ShowCapTexture = false;
int CapPreviewTemporaryLights = 0;
const s_Vector3 kCapPreviewPosition = {1.6f, 1.85f, 28.0f, 0.0f};

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr long kMaxPreviewLights = 31;
constexpr uint32_t kAllLightTypes = 31;
constexpr uint32_t kTemporaryLight = 0x00400000u;
constexpr uint32_t kDrawFlag = 0x01000000u;
constexpr uint32_t kNoDrawFlag = 0x00800000u;
constexpr uint32_t kPlayFlags = 0x8000;

s_hmodel* Torso(const CapModel& model) { return model.HasTorso() ? model.m_MeshList[eCMT_TORSO].m_hmodel : nullptr; }

// Draws one of the builder's models with the torso's placement and bones.
void DrawWithTorso(s_hmodel* hmodel, s_hmodel* torso) {
    if (!hmodel || !hmodel->model) return;
    hmodel->model->flags = (hmodel->model->flags | kDrawFlag) & ~kNoDrawFlag;
    ModelDraw(hmodel->model, &torso->worldMatrix, torso->hmatrix, nullptr);
}

}  // namespace

void LoadDebugCap(int bake) {
    LoadCapDatabase();
    // The record to build may come from a save: one that fails its check is built as the default player
    // under its own name, never handed to the builder as it is.
    char why[160];
    if (!CheckCapModelInfo(g_GlobalCapModelInfo, CapPartsTable, why, sizeof why)) {
        char name[sizeof g_GlobalCapModelInfo.modelName + 1] = {};
        std::memcpy(name, g_GlobalCapModelInfo.modelName, sizeof g_GlobalCapModelInfo.modelName);
        DEBUG_PRINT("Created player \"%s\" refused (%s); built with the defaults\n", name, why);
        g_GlobalCapModelInfo.SetDefaults();
        std::memset(g_GlobalCapModelInfo.modelName, 0, sizeof g_GlobalCapModelInfo.modelName);
        std::memcpy(g_GlobalCapModelInfo.modelName, name, sizeof g_GlobalCapModelInfo.modelName);
    }
    CapModel* model = new CapModel();
    model->m_cookedCapModelIndex = 0;
    for (int group = 0; group < eCSMT_MAX; ++group)
        model->m_SelectedMeshList[group].Init(group == eCSMT_HEAD ? 1L << eCMT_HEAD : 0);
    DebugCapModel = model;
    DebugCapWad = WadLoadAsyncWait(kCapTestWadName, 4);
    model->UpdateMeshesFromInfo(&g_GlobalCapModelInfo);
    if (!DebugCapWad) return;
    model->m_cookedCapModelIndex = 0;
    model->m_loadedMeshes = 0;
    model->m_totalMeshRawVerts = 0;
    model->m_totalMeshRawIndices = 0;
    for (int type = 0; type < eCMT_MAX; ++type)
        if (DefaultMeshTypes[type].prefix && DefaultMeshTypes[type].prefix[0])
            model->AddMeshTypeModel(CAP_MESH_TYPE(type), DefaultMeshTypes[type].prefix);
    model->ScaleSkinnedModel();
    model->m_currentRotation = kCapPreviewStartYaw;
    model->SetAnimation(kCapIdleAnim);
    if (bake) model->BakeTextures();
}

void FreeDebugCap() {
    if (DebugCapModel) {
        DebugCapModel->StopAnimation();
        DebugCapModel->FreeModelData(1);
        delete DebugCapModel;
    }
    DebugCapModel = nullptr;
    if (DebugCapWad) WadFree(DebugCapWad);
    DebugCapWad = nullptr;
    FreeCapDatabase();
}

void BakeCapModel(const CAPModelInfo* saved, int32_t slot) {
    if (saved) g_GlobalCapModelInfo = *saved;
    LoadDebugCap(0);
    if (DebugCapModel) {
        DebugCapModel->m_cookedCapModelIndex = slot;
        DebugCapModel->BakeTextures();
        DebugCapModel->BakeMeshes();
    }
    FreeDebugCap();
}

void RenderDebugCap() {
    if (DebugCapModel) DebugCapModel->Render();
}

void AnimCallback(void*, void*) {
    if (DebugCapModel) DebugCapModel->SetAnimation(kCapIdleAnim);
}

void CapModel::AddRotation(float angle) {
    m_currentRotation += angle;
    while (m_currentRotation > kTwoPi) m_currentRotation -= kTwoPi;
    while (m_currentRotation < -kTwoPi) m_currentRotation += kTwoPi;
}

void CapModel::SetAnimation(uint32_t anim) {
    s_hmodel* torso = Torso(*this);
    if (!torso) return;
    m_currentAnim = HModelPlayAnim(torso, anim, 1.0f, kPlayFlags, 0);
    ResetBoneScaleOnAnim();
}

void CapModel::SetAnimationThenIdle(uint32_t anim) {
    SetAnimation(anim);
    if (m_currentAnim) HAnimSetEventFunc(m_currentAnim, AnimCallback, this);
}

void CapModel::StopAnimation() {
    s_hmodel* torso = Torso(*this);
    if (!torso) return;
    HModelStopAnim(torso);
    m_currentAnim = nullptr;
}

void CapModel::Render() {
    s_hmodel* torso = Torso(*this);
    if (!torso) return;
    const float s = 0.01f * (0.9f + 0.3f * g_GlobalCapModelInfo.character_scale);
    const s_Vector3 scale = {s, s, s, 0.0f};

    if (ShowCapTexture && m_cookedCapModelIndex >= 0 && m_cookedCapModelIndex < kCapOutputSlots) {
        if (s_texture* texture = CookedCapModels[m_cookedCapModelIndex].m_texture) {
            const Transform2D identity;
            DrawTransformedRect(0xFFFFFFFF, texture, &identity, 320.0f, 100.0f, float(FINAL_CAP_TEXTURE_SIZE),
                                float(FINAL_CAP_TEXTURE_SIZE), 0.0f, 0.0f, 1.0f, 1.0f, 1);
        }
    }

    s_Matrix4 world = IDMatrix4;
    Matrix4RotateY(&world, m_currentRotation);
    world.element[3] = kCapPreviewPosition.x;
    world.element[7] = kCapPreviewPosition.y;
    world.element[11] = kCapPreviewPosition.z;

    // The models draw over the opaque modes. The screen's flat drawing leaves blending on, and a mesh's draw
    // puts back the modes it found when it ends, behind the material system's back: each later mesh whose
    // material asks for the modes the system last set would be blended by its texture's alpha (the
    // specular) otherwise. The material system takes these modes as its own and hands the old ones back.
    const uint32_t combine = DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    const uint32_t depth = DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    const int depthWrite = DrawSetZBufferWrite(1);
    QorMaterial.SaveDrawContext();

    // The scene's lights that reach the preview, or one light of its own when none does.
    DrawEnableLight(1);
    DrawSetAmbientLight(GetSceneLightAmbient(0xFFFFFFFF));
    scene_light* lights[kMaxPreviewLights] = {};
    long count = SceneLightsGetLocal(lights, &kCapPreviewPosition, kAllLightTypes, kMaxPreviewLights);
    scene_light* temporary = nullptr;
    if (count == 0) {
        const s_Vector3 at = {kCapPreviewPosition.x + 2.0f, kCapPreviewPosition.y + 2.0f,
                              kCapPreviewPosition.z - 2.0f, 0.0f};
        const s_Vector4 white = {1.0f, 1.0f, 1.0f, 1.0f};
        temporary = SceneLightsAddPoint(&at, &white, 100000.0f, 0.0f, 0x7FFF);
        if (temporary) {
            temporary->flags |= kTemporaryLight;
            ++CapPreviewTemporaryLights;
        }
        count = SceneLightsGetLocal(lights, &kCapPreviewPosition, kAllLightTypes, kMaxPreviewLights);
    }
    SceneLightsSetDrawLights(lights, count, 0x80);

    HModelUpdateMatrixAndScale(torso, &world, &scale);
    for (int group = 0; group < eCSMT_MAX; ++group) {
        if (RuleCheck(CAP_SELECTED_MESH_TYPE(group))) continue;
        const CapSelectedMesh& part = m_SelectedMeshList[group];
        DrawWithTorso(part.m_hmodel, torso);
        for (int mesh = 0; mesh < eCMT_MAX; ++mesh)
            if (part.DefaultMeshes & (1 << mesh)) DrawWithTorso(m_MeshList[mesh].m_hmodel, torso);
    }
    if (temporary) SceneLightsFree(temporary);
    QorMaterial.RestoreDrawContext();
    DrawSetZBufferWrite(depthWrite);
    DrawSetZBufferMode(depth);
    DrawSetCombineMode(combine);
    DrawEnableLight(0);
}

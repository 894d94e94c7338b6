// The arena scene: start-up and shutdown, animation, the opaque, alpha, emissive (glow) and stencil
// passes, and the fog fade.
#include "engine/QorScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/DrawSort.h"
#include "engine/FMatrix.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/NGC_QorMaterial.h"
#include "engine/QorMaterial.h"
#include "engine/QorThread.h"
#include "engine/SceneLights.h"
#include "engine/TextureProject.h"
#include "platform/gx/gx.h"

// Draws the arena as five tasks that share one scene object. Startup loads the model, its
// animation and an optional skydome, then starts the tasks. The update task writes the animation
// into the bone and material matrices; the opaque pass steps materials and fog, draws sky and
// model, and gathers the lights that the alpha and emissive passes reuse through BeginModelPass.
// The emissive pass renders glowing materials into a texture, shrinks and blurs them with the taps
// of BloomComputeTaps, and lays the result over the screen. Shutdown ends the tasks before it
// frees what they read.
CQorScene QorScene;

int BloomEnabled = 1;
float BloomScaleX = 1.0f, BloomScaleY = 1.0f, BloomAttenuation = 0.5f, BloomBrightness = 1.0f;
int BloomSourceEnabled = 0;
float BloomFogFar = 150.0f, BloomFogNear = 150.0f;

namespace {

// The sizes of the frame-buffer texture's and the scratch texture's first maps.
constexpr float FB_MAP_W = 512.0f, FB_MAP_H = 256.0f, SCRATCH_MAP_SIZE = 256.0f;

// Clears the caller's pointer after freeing, so a resource that never loaded is skipped and a
// second Shutdown frees nothing twice.
template <typename T>
void Release(T*& p, void (*freeFunc)(T*)) {
    if (p) freeFunc(p);
    p = nullptr;
}

void Kill(s_thread*& t) {
    if (t) ThreadKill(t);
    t = nullptr;
}

// Eight stages summing texture x konst weight over eight shifted copies of texture coordinate 0.
void BlurDraw(const float* offsets, bool vertical, int first, const s_Irect16& q,
              float sw, float sh, int32_t W, int32_t H) {
    for (int s = 0; s < 8; ++s) {
        const GXTevStageID st = GXTevStageID(s);
        GXSetTevOrder(st, GXTexCoordID(s), GX_TEXMAP0, GXChannelID(4));
        GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, s == 0 ? GX_CC_ZERO : GX_CC_CPREV);
        // Each stage adds its product to the running sum; clamping waits for the last stage, so
        // partial sums are not cut off early.
        GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, s == 7 ? GX_TRUE : GX_FALSE, GX_TEVPREV);
        // Picks the weight of tap first + s. With first 8 and s 5, k is 3 and comp is 1, the green
        // of K3, which the emissive pass loads from kb[13]. The selectors list the red of all four
        // colours before the greens, hence comp * 4 + k.
        const int k = (first / 8) * 2 + s / 4;  // K0..K3
        const int comp = s % 4;                 // R, G, B, A
        GXSetTevKColorSel(st, GXTevKColorSel(GX_TEV_KCSEL_K0_R + comp * 4 + k));
        // An identity matrix with one shift: the horizontal pass moves u and the vertical pass
        // moves v. Each matrix takes three rows, so the slots lie three apart.
        Mtx m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        if (vertical) m[1][3] = offsets[first + s];
        else m[0][3] = offsets[first + s];
        GXLoadTexMtxImm(m, GX_TEXMTX0 + 3 * uint32_t(s), GX_MTX2x4);
        GXSetTexCoordGen2(GXTexCoordID(s), GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0 + 3 * uint32_t(s), GX_FALSE,
                          GX_PTIDENTITY);
    }
    GXSetNumTevStages(8);
    GXSetNumTexGens(8);
    // The hardware generates at most eight texture coordinates, so the sixteen taps take two
    // draws: the first replaces the target and the second adds to it.
    DrawSetCombineMode(first == 0 ? DC_COMBINE_OVERWRITE : DC_COMBINE_ADD);
    DrawSetUV(0.0f, 0.0f, float(W / 4) / sw, float(H / 4) / sh);
    DrawFilledIrect(&q);
}

void OneStageNoTexGen() {
    // Undoes the eight stages and generators left by BlurDraw; without this the next ordinary draw
    // would still run the blur.
    GXSetNumTevStages(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTexGens(1);
    DrawSetTexture(nullptr, 0);
    DrawContext.flags |= DF_TextureMatrixEnabled;
    DrawSetTextureMatrix(nullptr);
}

}  // namespace

// Builds sixteen taps per direction, eight on each side of the centre, with one weight list for
// both directions. The weights fall off as powers of att, and dividing by p00 and p11 ties the
// fall-off to the projection's scale. W / 4 and H / 4 must not be zero, nor may p00 and p11.
void BloomComputeTaps(s_bloom_taps* taps, int32_t W, int32_t H, float p00, float p11, float sw, float sh) {
    const float att = 0.08f * BloomAttenuation;
    const int32_t w4 = W / 4, h4 = H / 4;
    const float dx = 0.5f * BloomScaleX * 128.0f / float(w4) / p00;
    const float dy = 0.5f * BloomScaleY * 128.0f / float(h4) / p11;
    float w[16];
    const float ax = std::pow(att, dx), ay = std::pow(att, dy);
    for (int j = 0; j < 8; ++j) {
        const float i = float(2 * j);
        w[j] = w[8 + j] = std::pow(att, i * dx) + std::pow(att, (i + 1.0f) * dy);
        // Each tap sits between two texels so that linear filtering reads both in one fetch. With
        // ax 0.25 the first positive tap lies 1 - 1 / 1.25 = 0.2 texel out and blends the two
        // texels 0.8 to 0.2, the 4 to 1 ratio that ax asks for; the next lies at 2.2.
        taps->u[j] = (-(i + 1.0f) + 1.0f / (1.0f + ax)) / sw;
        taps->u[8 + j] = (i + 1.0f - 1.0f / (1.0f + ax)) / sw;
        taps->v[j] = (-(i + 1.0f) + 1.0f / (1.0f + ay)) / sh;
        taps->v[8 + j] = (i + 1.0f - 1.0f / (1.0f + ay)) / sh;
    }
    float largest = 0.0f;
    for (float x : w) largest = x > largest ? x : largest;
    float e = 0.0f;
    for (int k = 0; k < 16; ++k) {
        // Scaling by the largest weight lets the strongest tap use the full byte, 255; the test
        // avoids dividing by zero when all weights are zero.
        float x = largest > 0.0f ? w[k] / largest : 0.0f;
        if (x > 1.0f) x = 1.0f;
        const uint8_t q = uint8_t(int32_t(255.0f * x + 0.5f));
        const int32_t kb = int32_t(float(q) + e + 0.5f);
        taps->kb[k] = uint8_t(kb < 0 ? 0 : kb > 255 ? 255 : kb);
        e = 255.0f * x - float(q);
    }
}

uint32_t BloomCompositeColor() {
    // Brightness has to stay within 0 to 1 to fit the byte: 0.5 gives 127 and the colour
    // 0x7F7F7FFF.
    const uint32_t b = uint32_t(255.0f * BloomBrightness) & 0xFF;
    return b << 24 | b << 16 | b << 8 | 0xFF;
}

e_error_code CQorScene::ColdReset() { return RET_NO_ERROR; }

e_error_code CQorScene::WarmReset() {
    // Pointers are dropped here, not freed, so a running scene must go through Shutdown first or
    // its tasks and memory lose their owner.
    m_RenderThreadPtr = m_AlphaRenderThreadPtr = m_EmissiveRenderThreadPtr = m_StencilRenderThreadPtr =
        m_UpdateThreadPtr = nullptr;
    m_Model = nullptr;
    m_AnimHeader = nullptr;
    m_Anim = nullptr;
    m_HMatrix = nullptr;
    m_FMatrix = nullptr;
    m_SkydomeModel = nullptr;
    m_Enabled = 1;
    m_Ambient = DrawContext.ambientColor;
    // Current and target fog start equal and the fade time is zero, which means no fade is
    // running.
    m_FogNearZ = m_TargetFogNearZ = DrawContext.fogNearZ;
    m_FogFarZ = m_TargetFogFarZ = DrawContext.fogFarZ;
    m_FogColor = m_TargetFogColor = DrawContext.fogColor;
    m_FogFadeTime = m_FogFadeTimer = 0.0f;
    m_NumLights = 0;
    std::memset(m_LightList, 0, sizeof m_LightList);
    return RET_NO_ERROR;
}

int CQorScene::Startup(const char* modelName, const char* skydomeName) {
    m_Model = ModelLoad(modelName, nullptr);
    char bankName[64];
    // The animation bank is named after the model: "ARENA" looks for "ARENAANM".
    std::snprintf(bankName, sizeof bankName, "%sANM", modelName);
    m_AnimHeader = HAnimLoad(bankName, nullptr, 0);
    // Without both model and bank there is no animation; m_Anim and the matrices stay null, and
    // the update task checks m_Anim before using them.
    if (m_Model && m_AnimHeader) {
        m_HMatrix = HMatrixAlloc(static_cast<const s_hmatrix_bone_def*>(m_Model->boneList), m_Model->numBones, m_Model->rootBoneId, m_Model->boneRemapList);
        m_FMatrix = FMatrixAlloc(uint32_t(m_Model->numQorMaterials));
        m_Anim = HAnimPlayFromBankAndId(m_AnimHeader, 0, 1.0f, HANIM_Repeat, 0, m_HMatrix, nullptr, m_FMatrix, nullptr, 0);
    }
    if (skydomeName && (m_SkydomeModel = ModelLoad(skydomeName, nullptr)) != nullptr) {
        for (int32_t i = 0; i < m_SkydomeModel->numQorMaterials; ++i) {
            // The sky is drawn first and leaves no depth behind, so the arena drawn after it can
            // cover it at any distance.
            m_SkydomeModel->qorMaterialList[i].drawModes.zbuffer = DC_ZMODE_ALWAYS;
            m_SkydomeModel->qorMaterialList[i].drawModes.zbufwrite = 0;
        }
    }
    // The alpha and emissive passes use the light list that RenderThread fills, so the priorities
    // must keep both behind it in the frame.
    m_RenderThreadPtr = ThreadInsertPriorityDebug("CQorScene::RenderThread", nullptr, this, RenderThread, nullptr, 5300);
    m_AlphaRenderThreadPtr =
        ThreadInsertPriorityDebug("CQorScene::AlphaRenderThread", nullptr, this, AlphaRenderThread, nullptr, 5100);
    m_EmissiveRenderThreadPtr = ThreadInsertPriorityDebug("CQorScene::EmissiveRenderThread", nullptr, this,
                                                          EmissiveRenderThread, nullptr, 5098);
    m_StencilRenderThreadPtr = ThreadInsertPriorityDebug("CQorScene::StencilRenderThread", nullptr, this,
                                                         StencilRenderThread, nullptr, 5000);
    m_UpdateThreadPtr = ThreadInsertPriorityDebug("CQorScene::UpdateThread", nullptr, this, UpdateThread, nullptr, 6500);
    return 0;
}

void CQorScene::Shutdown() {
    // The tasks go first because they read the model, animation and matrices released below. The
    // animation is stopped while the bank and matrices it was started with still exist.
    Kill(m_RenderThreadPtr);
    Kill(m_AlphaRenderThreadPtr);
    Kill(m_EmissiveRenderThreadPtr);
    Kill(m_StencilRenderThreadPtr);
    Kill(m_UpdateThreadPtr);
    Release(m_Model, ModelFree);
    Release(m_Anim, HAnimStop);
    Release(m_AnimHeader, HAnimFree);
    Release(m_HMatrix, HMatrixFree);
    Release(m_FMatrix, FMatrixFree);
    Release(m_SkydomeModel, ModelFree);
    m_NumLights = 0;
}

int CQorScene::SetEnable(int enable) {
    const int old = m_Enabled;
    m_Enabled = enable;
    return old;
}

void CQorScene::UpdateThread(s_thread*, void* record) {
    CQorScene* s = static_cast<CQorScene*>(record);
    if (s->m_Enabled && s->m_Anim) HAnimUpdate(s->m_Anim, s->m_HMatrix, s->m_FMatrix, 0);
}

void CQorScene::RenderThread(s_thread*, void* record) {
    CQorScene* s = static_cast<CQorScene*>(record);
    if (!s->m_Enabled) return;
    // Materials and fog are stepped after the enable test, so a disabled scene freezes them along
    // with its drawing.
    s->UpdateAnimatedMaterials();
    s->UpdateFogFade();
    DrawSetFog(s->m_FogColor, s->m_FogNearZ, s->m_FogFarZ);
    DrawSetProjection(DC_PROJ_3D);
    DrawSetFlatColor(0xFFFFFFFF);
    const s_viewport* vp = DrawContext.viewport;
    const s_Vector3 camera = vp ? vp->cameraPosition : s_Vector3{};
    if (s->m_SkydomeModel) {
        DrawEnableLight(0);
        s_Matrix4 world = IDMatrix4;
        // Elements 3, 7 and 11 hold the translation. Centring the dome on the camera keeps the
        // viewer from ever getting closer to the sky.
        world.element[3] = camera.x;
        world.element[7] = camera.y;
        world.element[11] = camera.z;
        ModelDraw(s->m_SkydomeModel, &world, nullptr, nullptr);
    }
    if (s->m_Model) {
        const uint32_t ambient = DrawSetAmbientLight(s->m_Ambient);
        DrawEnableLight(1);
        // The scene's list holds 16 lights; the query is told so.
        s->m_NumLights = int32_t(SceneLightsGetLocal(s->m_LightList, &camera, 0x202, QOR_SCENE_MAX_LIGHTS));
        SceneLightsSetDrawLights(s->m_LightList, s->m_NumLights, 0);
        ModelUpdateVeilPlanes(s->m_Model);
        // The matrix list is state of the global material object; clearing it after the draw keeps
        // the arena's matrices away from other models.
        QorMaterial.SetMatrixList(s->m_FMatrix);
        ModelDrawWithAlpha(s->m_Model, &IDMatrix4, 0);
        QorMaterial.SetMatrixList(nullptr);
        DrawSetAmbientLight(ambient);
    }
    DrawEnableLight(0);
}

// The set-up the alpha and emissive passes share: no fog, the arena's materials and matrices, the scene's
// ambient and lights. Returns the ambient to put back.
uint32_t CQorScene::BeginModelPass() {
    // Both callers check m_Model first, and afterwards must put back the fog, the matrix list and
    // the returned ambient.
    DrawSetFog(0x000000FF, 150.0f, 150.0f);
    QorMaterial.SetList(m_Model->qorMaterialList, m_Model->numQorMaterials);
    QorMaterial.SetMatrixList(m_FMatrix);
    ModelSetVertexArray();
    const uint32_t ambient = DrawSetAmbientLight(m_Ambient);
    SceneLightsSetDrawLights(m_LightList, m_NumLights, 0);
    DrawLightsOn();
    return ambient;
}

void CQorScene::AlphaRenderThread(s_thread*, void* record) {
    CQorScene* s = static_cast<CQorScene*>(record);
    if (!s->m_Enabled || !s->m_Model) return;
    DrawSetProjection(DC_PROJ_3D);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawEnableLight(0);
    const uint32_t ambient = s->BeginModelPass();
    QorMaterial.SetFilter(MATERIAL_FILTER_ALPHA);
    ModelDrawEnd();
    ModelClearVertexArray();
    // The filter is global too. The default lets alpha and opaque materials through again,
    // 0x40000000 | 0x20000000, for whatever draws next.
    QorMaterial.SetFilter(MATERIAL_FILTER_DEFAULT);
    QorMaterial.SetMatrixList(nullptr);
    DrawSetFog(s->m_FogColor, s->m_FogNearZ, s->m_FogFarZ);
    DrawSetAmbientLight(ambient);
}

void CQorScene::EmissiveRenderThread(s_thread*, void* record) {
    CQorScene* s = static_cast<CQorScene*>(record);
    if (!s->m_Enabled || !s->m_Model || !BloomEnabled) return;
    const int32_t W = DrawContext.screenSize.x, H = DrawContext.screenSize.y;
    s_texture* FB = TextureGetFBTexture();
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_LINEAR);
    s_texture* S = TextureProjectStart(0)->texture;
    // Leaving here is early enough that fog, filter, matrix list and ambient have not been
    // touched.
    if (!DrawStartRenderToTexture(FB, DrawContext.viewport)) return;
    const s_Irect16 full256 = {0, 0, 256, 256};
    const uint32_t clear = 0x00000000;
    TextureCopyFromVramToTexture(S, &full256, &clear, 0);

    DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    DrawSetProjection(DC_PROJ_3D);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawEnableLight(0);
    const uint32_t ambient = s->BeginModelPass();
    QorMaterial.SetFilter(MATERIAL_FILTER_EMISSIVE);
    DrawSetCombineMode(DC_COMBINE_ALPHA_ADD);
    // Materials carry their own combine mode; the lock keeps them from replacing the additive one
    // while the glow is drawn.
    DrawLockCombineMode();
    ModelDrawEnd();
    // The flush function is called directly so that queued alpha draws land in the glow texture
    // while the filter, lock and render target still hold, not later on the screen.
    DrawSortGetAlphaFlushThread()(nullptr, nullptr);
    DrawUnlockCombineMode();
    QorMaterial.SetFilter(MATERIAL_FILTER_DEFAULT);
    QorMaterial.SetMatrixList(nullptr);
    DrawSetFog(s->m_FogColor, s->m_FogNearZ, s->m_FogFarZ);
    DrawSetAmbientLight(ambient);

    DrawEndRenderToTexture(W, H, -0.5f);
    // The old depth settings are kept for the end of the pass, since the full-screen rectangles
    // need depth testing and writing out of the way.
    const int zwrite = DrawSetZBufferWrite(0);
    const uint32_t zmode = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    // The blur works at quarter size, 160 by 112 for a 640 by 448 screen, and this must fit the
    // 256 by 256 scratch texture.
    const s_Irect16 Q = {0, 0, int16_t(W / 4), int16_t(H / 4)};

    DrawSetProjection(DC_PROJ_ORTHO);
    DrawEnableLight(0);
    DrawSetConstantZ(0.0f);
    DrawSetAlpha(0xFFFFFFFF, 255);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_LINEAR);
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    DrawSetTexture(FB, 0);
    // The glow is read from a W / 2 by H / 2 area, inset by one texel at each edge. At 640 wide, u
    // runs from 1/512 to 319/512.
    DrawSetUV(1.0f / FB_MAP_W, 1.0f / FB_MAP_H, float(W / 2 - 1) / FB_MAP_W, float(H / 2 - 1) / FB_MAP_H);
    DrawFilledIrect(&Q);
    TextureCopyFromVramToTexture(S, &Q, nullptr, 0);

    s_bloom_taps taps;
    const s_Matrix4& P = DrawContext.viewport->projectionMatrix;
    BloomComputeTaps(&taps, W, H, P.element[0], P.element[5], SCRATCH_MAP_SIZE, SCRATCH_MAP_SIZE);
    // Sixteen weights are packed four to a constant colour, K0 holding taps 0 to 3 and K3 taps 12
    // to 15, the layout BlurDraw selects from.
    for (int k = 0; k < 4; ++k)
        GXSetTevKColor(GXTevKColorID(k), GXColor{taps.kb[4 * k], taps.kb[4 * k + 1], taps.kb[4 * k + 2],
                                                taps.kb[4 * k + 3]});
    DrawSetTexture(S, 0);
    // The horizontal result is copied back into the scratch texture to become the source of the
    // vertical pass, so the order of draw and copy matters.
    for (int pass = 0; pass < 2; ++pass) {
        const float* offsets = pass == 0 ? taps.u : taps.v;
        BlurDraw(offsets, pass == 1, 0, Q, SCRATCH_MAP_SIZE, SCRATCH_MAP_SIZE, W, H);
        BlurDraw(offsets, pass == 1, 8, Q, SCRATCH_MAP_SIZE, SCRATCH_MAP_SIZE, W, H);
        TextureCopyFromVramToTexture(S, &Q, nullptr, 0);
    }
    OneStageNoTexGen();
    DrawEndRenderToTexture(W / 4, H / 4, 1.0f);

    DrawSetZBufferWrite(0);
    DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_LINEAR);
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    DrawSetTexture(FB, 0);
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawEnableLight(0);
    DrawSetConstantZ(0.0f);
    DrawSetFlatColor(BloomCompositeColor());
    // Normally the glow is added to the finished picture; with BloomSourceEnabled set it replaces
    // the picture, showing the blurred glow alone.
    DrawSetCombineMode(BloomSourceEnabled ? DC_COMBINE_OVERWRITE : DC_COMBINE_ADD);
    // Only the quarter-size corner of the texture holds the result: at 640 by 448 that is u up to
    // 160/512 and v up to 112/256, stretched over the whole screen.
    DrawSetUV(0.0f, 0.0f, float(W / 4) / FB_MAP_W, float(H / 4) / FB_MAP_H);
    const s_Irect16 screen = {0, 0, int16_t(W), int16_t(H)};
    DrawFilledIrect(&screen);

    OneStageNoTexGen();
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_LINEAR);
    DrawSetZBufferWrite(zwrite);
    DrawSetZBufferMode(zmode);
}

// The scene has no stencil pass on this console; the task only holds its place in the frame.
void CQorScene::StencilRenderThread(s_thread*, void*) {}

void CQorScene::UpdateFogFade() {
    if (m_FogFadeTime == 0.0f) return;
    m_FogFadeTimer += RealDeltaTime;
    float t;
    // The last step uses exactly 1 to land on the targets, and zeroing the fade time makes later
    // frames return at once.
    if (m_FogFadeTimer >= m_FogFadeTime) {
        m_FogFadeTimer = m_FogFadeTime;
        m_FogFadeTime = 0.0f;
        t = 1.0f;
    } else {
        t = m_FogFadeTimer / m_FogFadeTime;
    }
    // Each step starts from the value the previous one left, so the fade runs ahead of a straight
    // line. From 100 to 200 over four one-second steps the near distance goes 125, 162.5, 190.6,
    // 200.
    Float32Interpolate(&m_FogNearZ, m_TargetFogNearZ, t);
    Float32Interpolate(&m_FogFarZ, m_TargetFogFarZ, t);
    m_FogColor = InterpolateRGB(m_FogColor, m_TargetFogColor, t);
}

void CQorScene::UpdateAnimatedMaterials() {
    // Texture animation stops while the game is paused; the fog fade has no such test.
    if (GamePaused() || !m_Model) return;
    for (int32_t i = 0; i < m_Model->numQorMaterials; ++i) {
        s_QOR_MATERIAL& m = m_Model->qorMaterialList[i];
        if (m.mode != MATERIAL_MODE_ANIMATE && m.mode != MATERIAL_MODE_ANIMATE_ALPHA &&
            m.mode != MATERIAL_MODE_ANIMATE_ALPHA_ADD)
            continue;
        const float* p = m.texturePassList[0].parms;
        // The first three parameters of pass 0 decide for the whole material: if they are all
        // zero, animated passes after it are skipped too.
        if (p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f) continue;
        // The count comes from model data, so it is also held to the four passes a record has room
        // for.
        for (int32_t k = 0; k < m.numTexturePasses && k < 4; ++k)
            if (m.texturePassList[k].mode == TEXTURE_MODE_ANIMATE)
                QorMaterial.ApplySimpleTextureAnimation(&m.texturePassList[k], &m);
    }
}

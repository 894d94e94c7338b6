// Materials: presets, loading, the pass filter, draw-mode changes, texture passes and simple texture
// animation (flip-books, rotation and scrolling with delays and pauses).
#include "engine/QorMaterial.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/FMatrix.h"
#include "engine/NGC/NGC_QorMaterial.h"
#include "engine/QorThread.h"
#include "platform/gx/gx.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"

// Turns a material into graphics state. Load resolves the texture names of a list's passes to
// handles, SetList makes a list current, and Set picks one entry, checks it against the filter and
// runs its set-up function, which applies draw modes, texture passes and lighting in that order.
// The result of Set tells the caller whether to draw. m_DrawMode remembers the modes last applied
// so that equal ones are not sent again, and it is reread from the draw context whenever other
// code may have changed them. The presets must be built before Load, which takes each material's
// set-up function from the preset of its mode.
CQorMaterial QorMaterial;
// Indexed by material mode. Load also reads the set-up function of other materials from here, so
// an entry's position and its mode must agree.
s_QOR_MATERIAL MaterialModes[MATERIAL_MODE_COUNT];
s_texture* (*VideoTextureCallback)(s_TEXTURE_PASS* pass) = nullptr;
int secondPassOverwrite = 0;
int TextureStageDefault = 0;
s_Matrix4 DefaultColorMatrix = IDMatrix4;

namespace {

// ---- The texture table behind pass handles (slot 0 is the video frame of the running draw) ----
constexpr uint32_t MATERIAL_TEXTURE_SLOTS = 2048;
// One entry is shared by the passes that use the same texture. `users` counts the passes that Load
// resolved to it, and Free empties the entry when that count falls to zero.
struct s_material_texture {
    s_texture* texture;
    uint32_t users;
};
s_material_texture MaterialTextures[MATERIAL_TEXTURE_SLOTS];

// Returns the slot index plus one, so that 0 can mean no texture: a texture in slot 5 has handle
// 6. The search starts at slot 1 because slot 0 is reserved for the running draw. A null texture
// or a full table gives 0.
uint32_t MaterialTextureHandle(s_texture* texture, bool addUser) {
    if (!texture) return 0;
    uint32_t free = 0;
    for (uint32_t i = 1; i < MATERIAL_TEXTURE_SLOTS; ++i) {
        if (MaterialTextures[i].texture == texture) {
            if (addUser) ++MaterialTextures[i].users;
            return i + 1;
        }
        // The first empty slot is only remembered here. The scan goes on to the end, since the
        // texture may already sit in a later slot and must not get a second entry.
        if (!free && !MaterialTextures[i].texture) free = i;
    }
    if (!free) {
        OSReport("QorMaterial: Out of texture slots!\n");
        return 0;
    }
    MaterialTextures[free] = {texture, addUser ? 1u : 0u};
    return free + 1;
}

// Indexed by a material's setupFunc, so the order must match the MATERIAL_SETUP_ constants.
const MaterialSetupFunc MaterialSetupFuncs[] = {MaterialDefaultFunc, MaterialStandardFunc};

// An index outside the table, which stored material data could hold, falls back to the standard
// set-up instead of reading past the array.
void RunSetup(s_QOR_MATERIAL* m) {
    const uint32_t f = m->setupFunc < 2 ? m->setupFunc : MATERIAL_SETUP_STANDARD;
    MaterialSetupFuncs[f](m);
}

// ---- The preset table ----
enum { OW = 0, AL = 1, AA = 2, AS = 6, ST = 7 };  // combine modes used by the presets
enum { BK = 1, NO = 2 };                          // cull
enum { TI = 0, CL = 2 };                          // wrap
constexpr uint8_t SOFF = 255, SON = 0;

struct s_preset_pass {
    const char* name;
    uint32_t mode;
};
// The compact form of a preset, expanded by BuildPresets. The passes end at the first one with a
// null name, so an entry without passes leaves them empty.
struct s_preset {
    uint8_t combine, cull, zwrite, wrap, stencil, light;
    uint32_t flags;
    s_preset_pass passes[3];
    float shininess, depthOffset;
};

constexpr uint32_t O = MF_Has_Opaque, A = MF_Has_Alpha, SHINY = MF_Has_Specular, STENCIL = MF_Has_Stencil;
// The row number is the material mode, so a row inserted or moved changes the meaning of each mode
// after it.
const s_preset Presets[MATERIAL_MODE_COUNT] = {
    {OW, BK, 1, TI, SOFF, 1, O, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AL, BK, 0, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AL, BK, 1, TI, SOFF, 1, O, {}, 0, 0},
    {OW, BK, 1, TI, SOFF, 1, O, {{"SPECMASK02", TEXTURE_MODE_ANIMATE}}, 0, 0},
    {AL, BK, 0, TI, SOFF, 1, A, {{"SPECMASK02", TEXTURE_MODE_ANIMATE}}, 0, 0},
    {OW, NO, 1, TI, SOFF, 1, O, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AL, NO, 0, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AS, BK, 0, TI, SOFF, 0, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, -1.5f},
    {AA, BK, 0, TI, SOFF, 0, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, -1.5f},
    {AL, BK, 0, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, -1.5f},
    {OW, BK, 1, TI, SON, 1, O, {{"SPECMASK01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {OW, BK, 1, TI, SON, 0, O, {{"SIGN", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AL, BK, 0, TI, SON, 1, A, {{"SPECMASK01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AL, BK, 1, CL, SOFF, 1, O | SHINY, {{"SPHMAP01", TEXTURE_MODE_REFLECT}}, 20, 0},
    {AL, BK, 1, CL, SON, 1, O | STENCIL, {{"CRYSTAL01", TEXTURE_MODE_REFLECT}}, 0, 0},
    {AL, BK, 1, CL, SOFF, 1, O, {{"SCENE01", TEXTURE_MODE_REFRACT}}, 20, 0},
    {AL, BK, 1, CL, SOFF, 1, O | SHINY, {{"SPECMAP02", TEXTURE_MODE_SPECULAR_MAP}}, 0, 0},
    {AA, BK, 1, CL, SOFF, 1, A, {{"SCENE01", TEXTURE_MODE_PROJECT}}, 0, 0},
    {OW, BK, 1, CL, SOFF, 0, O, {{"EARTHBUMP512", TEXTURE_MODE_BUMPENV0_MAP}, {"EARTHENVMAP", TEXTURE_MODE_NONE}}, 0, 0},
    {OW, BK, 1, CL, SOFF, 0, O,
     {{"EARTH512", TEXTURE_MODE_DIFFUSE}, {"EARTHBUMP512", TEXTURE_MODE_BUMPENV1_MAP}, {"EARTHENVMAP", TEXTURE_MODE_NONE}},
     0, 0},
    {OW, BK, 1, CL, SOFF, 0, O, {{"EARTH2048", TEXTURE_MODE_NORMAL_MAP}, {"EARTHNORMAL1024", TEXTURE_MODE_NONE}}, 0, 0},
    {OW, BK, 1, CL, SOFF, 1, O, {{"EARTH512", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {OW, BK, 1, CL, SOFF, 1, O, {{"EARTH2048", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AL, BK, 1, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AA, BK, 0, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {AA, BK, 0, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_ANIMATE}}, 0, 0},
    {AL, NO, 1, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
    {OW, BK, 1, CL, SON, 1, O | SHINY, {{"SPECMAP01", TEXTURE_MODE_GLOSSY_SPECULAR}}, 20, 0},
    {OW, BK, 1, CL, SOFF, 0, O, {{"ANISO2", TEXTURE_MODE_ANISOTROPIC}}, 0, 0},
    {AL, BK, 1, CL, SOFF, 1, O | SHINY, {{"EARTH512", TEXTURE_MODE_DIFFUSE}}, 40, 0},
    {AL, BK, 1, CL, SOFF, 1, O | SHINY, {{"SPEC02", TEXTURE_MODE_SPECULAR_REFLECT}}, 0, 0},
    {OW, BK, 1, CL, SOFF, 1, O | SHINY, {{"EARTH512", TEXTURE_MODE_DIFFUSE}, {"SPEC04", TEXTURE_MODE_SPECULAR_REFLECT}}, 0, 0},
    {OW, BK, 1, CL, SON, 1, O | SHINY, {{"SPECMASK01", TEXTURE_MODE_DIFFUSE}, {"SPEC04", TEXTURE_MODE_SPECULAR_REFLECT}}, 0, 0},
    {AL, BK, 1, CL, SOFF, 1, O | SHINY, {{"SPHMAP01", TEXTURE_MODE_REFLECT}, {"SPEC04", TEXTURE_MODE_SPECULAR_REFLECT}}, 0, 0},
    {OW, BK, 1, TI, SOFF, 0, O, {{"EARTH2048", TEXTURE_MODE_NORMAL_MAP}, {"EARTHNORMAL1024", TEXTURE_MODE_NONE}}, 0, 0},
    {OW, BK, 1, TI, SOFF, 0, O, {{"EARTH2048", TEXTURE_MODE_NORMAL_MAP_OBJ}, {"EARTHNORMAL1024", TEXTURE_MODE_NONE}}, 0, 0},
    {AL, NO, 0, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_ANIMATE}}, 0, 0},
    {AA, NO, 0, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_ANIMATE}}, 0, 0},
    {ST, NO, 1, TI, SOFF, 1, A, {{"NOTEXTURE01", TEXTURE_MODE_DIFFUSE}}, 0, 0},
};

void BuildPresets() {
    for (uint32_t n = 0; n < MATERIAL_MODE_COUNT; ++n) {
        const s_preset& p = Presets[n];
        s_QOR_MATERIAL& m = MaterialModes[n];
        // Clearing the whole entry also sets the texture handles to 0, so a rebuilt preset has no
        // textures until LoadMaterialModes runs again.
        std::memset(&m, 0, sizeof m);
        m.matrix = IDMatrix4;
        m.ambient = m.diffuse = m.specular = {1.0f, 1.0f, 1.0f, 1.0f};
        if (n == MATERIAL_MODE_SPECULAR_TEST) m.specular = {1.0f, 0.0f, 0.0f, 1.0f};
        m.drawModes = {p.combine, p.cull, DC_ZMODE_LESS_EQUAL, p.zwrite, p.wrap, p.stencil, p.light, 0};
        m.flags = p.flags;
        m.shininess = p.shininess;
        m.mode = n;
        // Mode 0 alone gets MaterialDefaultFunc, which binds the first pass's texture directly and
        // ignores the pass's mode.
        m.setupFunc = n == 0 ? MATERIAL_SETUP_DEFAULT : MATERIAL_SETUP_STANDARD;
        m.depthOffset = p.depthOffset;
        for (int i = 0; i < 4; ++i) m.texturePassList[i].combine = 1;
        for (const s_preset_pass& pp : p.passes) {
            if (!pp.name) break;
            s_TEXTURE_PASS& pass = m.texturePassList[m.numTexturePasses++];
            std::strncpy(pass.textureName, pp.name, sizeof pass.textureName);
            pass.mode = pp.mode;
        }
        if (n == MATERIAL_MODE_REFRACT) {
            const float parms[6] = {0.03f, 0.0f, 0.0f, 640.0f, 448.0f, 0.0f};
            std::memcpy(m.texturePassList[0].parms, parms, sizeof parms);
        }
    }
}

// ---- Pass handlers ----
// The specular-reflect stage was added to the texture binding's stages and is still in force.
bool ReflectStageSet = false;

// The next material's texture passes start from the stages of the binding alone: a binding of the texture
// already bound changes nothing, so the stage a reflection added would otherwise stay for every later draw.
void DropReflectStage() {
    // Does nothing unless a reflection was really set up. TexturePass1SpecularReflect sets the
    // flag only once its stage is in place, so its early return costs no reset here.
    if (!ReflectStageSet) return;
    ReflectStageSet = false;
    DrawResetTextureStages();
}

void BindStage(s_TEXTURE_PASS* pass, int stage) { DrawSetTexture(MaterialPassTexture(pass), stage); }

}  // namespace

// Undoes the plus one of MaterialTextureHandle: handle 1 is slot 0 and handle 2048 is slot 2047,
// the last. Zero and larger values give null.
s_texture* MaterialPassTexture(const s_TEXTURE_PASS* pass) {
    const uint32_t h = pass->texture;
    return h && h <= MATERIAL_TEXTURE_SLOTS ? MaterialTextures[h - 1].texture : nullptr;
}

// Registers the texture without adding a user, so the count stays that of the passes resolved by
// Load.
void MaterialSetPassTexture(s_TEXTURE_PASS* pass, s_texture* texture) {
    pass->texture = MaterialTextureHandle(texture, false);
}

// The time is kept as the raw bits of a float in the `shader` field. memcpy moves the bits
// unchanged, where an assignment would convert the number.
float MaterialLastStepTime(const s_QOR_MATERIAL* material) {
    float t;
    std::memcpy(&t, &material->shader, sizeof t);
    return t;
}

void MaterialSetLastStepTime(s_QOR_MATERIAL* material, float time) {
    std::memcpy(&material->shader, &time, sizeof time);
}

// Converts big-endian 32-bit words in place to the host's order. Bytes and text have no byte order
// and are skipped. The offsets are written out as numbers, so a change to the layout of
// s_QOR_MATERIAL must be matched here. Run it once per list, as a second run on a little-endian
// host would swap the words back.
void MaterialListFromStored(s_QOR_MATERIAL* list, long count) {
    for (long k = 0; k < count; ++k) {
        uint8_t* b = reinterpret_cast<uint8_t*>(&list[k]);
        uint32_t* words = reinterpret_cast<uint32_t*>(b);
        for (uint32_t off = 0; off < sizeof(s_QOR_MATERIAL); off += 4) {
            if (off == 128 || off == 132) continue;  // the eight draw-mode bytes
            bool name = false;
            for (uint32_t p = 0; p < 4; ++p) {
                // Passes are 52 bytes apart and each begins with its 16-byte name, the first at
                // offset 184. The names therefore fill 184 to 199, 236 to 251, 288 to 303 and 340
                // to 355, and the words between them are converted.
                const uint32_t start = 184 + p * 52;
                if (off >= start && off < start + 16) name = true;
            }
            if (!name) words[off / 4] = BeRead32(b + off);
        }
    }
}

void MaterialStandardFunc(s_QOR_MATERIAL* material) {
    CQorMaterial& q = QorMaterial;
    // All eight bytes are compared, including the last, which DrawModesInForce and the presets
    // both set to 0. The modes come before SetLighting because that reads the light flags of the
    // draw context.
    if (std::memcmp(&material->drawModes, &q.m_DrawMode, sizeof q.m_DrawMode) != 0) q.SetDrawModes(material->drawModes);
    // Reset before the passes run, because an animated pass loads its own matrix and turns the
    // texture-matrix flag on again.
    DrawSetTextureMatrix(nullptr);
    q.SetTexturePasses(*material);
    q.SetLighting(*material);
    // An offset of zero passes two zeros. Any other goes with the constant -9, so a preset with
    // -1.5 calls DrawSetDepthOffset(-9, -1.5).
    if (q.m_bUseDefaultDepthOffset)
        DrawSetDepthOffset(material->depthOffset == 0.0f ? 0.0f : -9.0f, material->depthOffset);
}

void MaterialDefaultFunc(s_QOR_MATERIAL* material) {
    CQorMaterial& q = QorMaterial;
    if (std::memcmp(&material->drawModes, &q.m_DrawMode, sizeof q.m_DrawMode) != 0) q.SetDrawModes(material->drawModes);
    DrawSetTextureMatrix(nullptr);
    q.SetDefaultTexturePasses();
    q.SetLighting(*material);
    if (q.m_bUseDefaultDepthOffset)
        DrawSetDepthOffset(material->depthOffset == 0.0f ? 0.0f : -9.0f, material->depthOffset);
    // Variant 0 wraps to child index 255 and variant 1 gives child 0, the same reckoning as in
    // SetTexturePasses.
    if (material->numTexturePasses > 0)
        DrawSetTexture(TextureGetChild(MaterialPassTexture(&material->texturePassList[0]),
                                       uint8_t((q.m_TextureVariant - 1) & 0xFF)),
                       0);
    else
        DrawSetTexture(nullptr, 0);
}

void TexturePassDiffuse(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) { BindStage(pass, 0); }
void TexturePass0Reflect(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) { BindStage(pass, 0); }
void TexturePass1Reflect(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) { BindStage(pass, 1); }
void TexturePass0Refract(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) { BindStage(pass, 0); }
void TexturePass1Refract(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) { BindStage(pass, 1); }
void TexturePass0SpecMap(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) { BindStage(pass, 0); }
void TexturePass1SpecMap(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) {
    BindStage(pass, 1);
    DrawSetCombineMode2(9);
}
// Without an object world matrix nothing is bound, and the texture state stays as it was.
void TexturePassProject(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) {
    if (QorMaterial.m_ObjectWorldMatrix) BindStage(pass, 0);
}
void TexturePass0SpecularReflect(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) { BindStage(pass, 0); }

// Texture coordinate 0 through texture-matrix slot 8, loaded with the top three rows of the material matrix.
void TexturePassAnimate(s_QOR_MATERIAL* material, s_TEXTURE_PASS* pass) {
    BindStage(pass, 0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEX0, GX_TEXMTX8, GX_FALSE, GX_PTIDENTITY);
    // Mtx holds 3 rows of 4 floats, so the copy takes the first 48 bytes of the row-major 4x4
    // matrix. Elements 3 and 7, where the animation code stores its offsets, arrive as the
    // translations of the two texture coordinates.
    Mtx m;
    std::memcpy(m, material->matrix.element, sizeof m);
    GXLoadTexMtxImm(m, GX_TEXMTX8, GX_MTX3x4);
    DrawContext.flags |= DF_TextureMatrixEnabled;
}

// A reflection of the specular light through the normal, added in a stage of its own that reads the pass
// texture from texture map 6.
void TexturePass1SpecularReflect(s_QOR_MATERIAL*, s_TEXTURE_PASS* pass) {
    const s_QOR_MATERIAL* cur = QorMaterial.m_Material;
    // A specular w of zero switches the reflection off. Returning before any stage is touched
    // leaves the first pass's set-up as it is.
    if (!cur || cur->specular.w == 0.0f) return;
    // The specular direction as the draw layer works it out: the first light's direction plus the camera's
    // forward direction, normalised (the draw layer keeps its copy private).
    s_Vector3 specularDir = {0.0f, -1.0f, 0.0f, 0.0f};
    if (const s_viewport* vp = DrawContext.viewport) {
        const s_Vector4& d = DrawContext.lights[0].direction;
        const s_Vector3 sum = {d.x + vp->cameraForward.x, d.y + vp->cameraForward.y, d.z + vp->cameraForward.z, 0.0f};
        Vect3Normal(&specularDir, &sum);
    }
    // Reversed, so that L points from the surface back along the specular direction.
    s_Vector3 L = {-specularDir.x, -specularDir.y, -specularDir.z, 0.0f};
    const s_Vector3 Y = {0.0f, 1.0f, 0.0f, 0.0f};
    s_Vector3 X, Yn;
    // Two cross products build axes at right angles around L: X is square to L and the world's up
    // axis, and Yn is square to X and L. They become the rows of a matrix that expresses a normal
    // relative to the light.
    Vect3Cross(&X, &L, &Y);
    Vect3Normal(&X, &X);
    Vect3Cross(&Yn, &X, &L);
    Vect3Normal(&Yn, &Yn);
    s_Matrix4 basis = IDMatrix4;
    const s_Vector3 rows[3] = {X, Yn, L};
    for (int r = 0; r < 3; ++r) {
        basis.element[4 * r + 0] = rows[r].x;
        basis.element[4 * r + 1] = rows[r].y;
        basis.element[4 * r + 2] = rows[r].z;
    }
    s_Matrix4 R = IDMatrix4;
    const s_Matrix4* bone = QorMaterial.m_BoneWorldMatrix ? QorMaterial.m_BoneWorldMatrix : &IDMatrix4;
    // R is the basis times the upper 3x3 of the bone matrix, so a normal is first turned by its
    // bone and then measured along the light's axes. Translation is left out because normals are
    // directions.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float s = 0.0f;
            for (int k = 0; k < 3; ++k) s += basis.element[4 * r + k] * bone->element[4 * k + c];
            R.element[4 * r + c] = s;
        }
    Mtx m;
    // Maps normal components from -1..1 to texture coordinates 0..1. A normal along L has no X or
    // Yn part and reads the centre (0.5, 0.5), while one along X reads (1, 0.5). The third row is
    // 0, 0, 0, 1, so the projective divide is by one.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[r][c] = r < 2 ? 0.5f * R.element[4 * r + c] : 0.0f;
        m[r][3] = r < 2 ? 0.5f : 1.0f;
    }
    // With the stencil layer in stage 1 the reflection adds in stage 2; otherwise it is stage 1,
    // scaled by the previous alpha.
    const bool stencil = DrawContext.stencilMode == DC_STENCIL_ON;
    const uint8_t stage = stencil ? 2 : 1;
    const GXTevStageID st = GXTevStageID(stage);
    const GXTexCoordID coord = GXTexCoordID(stage);
    GXSetTevOrder(st, coord, GX_TEXMAP6, GX_COLOR0A0);
    // The reflection's own colours, whatever swap a paletted texture's stages left on this stage.
    GXSetTevSwapMode(st, GX_TEV_SWAP0, GX_TEV_SWAP0);
    // A TEV stage computes d + (1 - c) * a + c * b. With stencil that is previous + texture;
    // without it, previous + texture * previous alpha, so the first texture's alpha masks the
    // shine. With a previous alpha of 0.25, a quarter of the reflection is added.
    if (stencil) GXSetTevColorIn(st, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    else GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_TEXC, GX_CC_APREV, GX_CC_CPREV);
    GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Only the d input is used, so alpha passes straight through. Without stencil it is the
    // rasterised alpha, since the previous alpha has already served as the mask for the
    // reflection.
    GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, stencil ? GX_CA_APREV : GX_CA_RASA);
    GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX8, GX_FALSE, GX_PTIDENTITY);
    // These are totals, not indexes: stage 1 needs two generators and two stages, stage 2 needs
    // three of each.
    GXSetNumTexGens(uint8_t(stage + 1));
    GXSetNumTevStages(uint8_t(stage + 1));
    GXLoadTexMtxImm(m, GX_TEXMTX8, GX_MTX3x4);
    TextureBindMap(MaterialPassTexture(pass), GX_TEXMAP6);
    // Tells DropReflectStage to take this stage away before the next material's passes.
    ReflectStageSet = true;
}

// ---- CQorMaterial ----

e_error_code CQorMaterial::ColdReset() {
    BuildPresets();
    return RET_NO_ERROR;
}

namespace {
void MaterialStartThread(s_thread*, void*) { QorMaterial.BeginRender(); }
void MaterialEndThread(s_thread*, void*) { QorMaterial.EndRender(); }
}  // namespace

e_error_code CQorMaterial::WarmReset() {
    // Rebuilds only when the table does not look filled, so intact presets keep their loaded
    // texture handles. Cleared memory is caught by the second test, because entry 1 would then
    // have mode 0.
    if (MaterialModes[0].setupFunc != MATERIAL_SETUP_DEFAULT || MaterialModes[1].mode != 1) BuildPresets();
    m_Filter = MATERIAL_FILTER_DEFAULT;
    m_Locked = 0;
    m_Material = nullptr;
    m_MaterialList = nullptr;
    m_NumMaterials = 0;
    m_MatrixList = nullptr;
    m_TextureVariant = 0;
    m_bUseDefaultDepthOffset = 1;
    m_bUseDefaultEnableLighting = 1;
    m_Active = 0;
    // With no context saved, the next Set or Lock reads the draw modes afresh before it compares
    // anything.
    m_ContextSaved = 0;
    Initialize();
    m_StartThreadPtr =
        ThreadInsertPriorityDebug("CQorMaterial:StartThread", nullptr, nullptr, MaterialStartThread, nullptr, 5600);
    m_EndThreadPtr =
        ThreadInsertPriorityDebug("CQorMaterial:EndThread", nullptr, nullptr, MaterialEndThread, nullptr, 4900);
    return RET_NO_ERROR;
}

void CQorMaterial::Initialize() { TextureStageDefault = 0; }

void CQorMaterial::Load(s_QOR_MATERIAL* list, long count) {
    for (long i = 0; i < count; ++i) {
        s_QOR_MATERIAL& m = list[i];
        // While the switch is on, the first material of the list is given a specular-reflect
        // second pass. This must come before the set-up function is looked up, as it changes the
        // mode.
        if (i == 0 && secondPassOverwrite) {
            m.drawModes.stencil = DC_STENCIL_OFF;
            m.mode = MATERIAL_MODE_DIFFUSE_SPECULAR_MAP_2D;
            m.numTexturePasses = 2;
            s_TEXTURE_PASS& p = m.texturePassList[1];
            std::memset(p.textureName, 0, sizeof p.textureName);
            std::strcpy(p.textureName, "SPECHL01");
            p.mode = TEXTURE_MODE_SPECULAR_REFLECT;
            p.combine = 1;
            p.parms[0] = 0.0f;
        }
        // A mode from the data beyond the table takes the standard set-up; passes beyond four are not read.
        m.setupFunc = m.mode < MATERIAL_MODE_COUNT ? MaterialModes[m.mode].setupFunc : MATERIAL_SETUP_STANDARD;
        // Overrides whatever the data says, and the presets too when LoadMaterialModes passes them
        // in.
        m.drawModes.stencil = DC_STENCIL_OFF;
        if (m.numTexturePasses < 0) m.numTexturePasses = 0;
        if (m.numTexturePasses > 4) m.numTexturePasses = 4;
        for (int32_t p = 0; p < m.numTexturePasses; ++p) {
            s_TEXTURE_PASS& pass = m.texturePassList[p];
            // A handle that resolves counts as loaded, so loading a list twice neither loads its
            // textures again nor adds users. Handles must therefore be zero or valid on entry.
            if (MaterialPassTexture(&pass)) continue;
            // A stored name may fill all 16 bytes with no terminator, so it is copied into a
            // buffer one byte longer and ended there.
            char name[17];
            std::memcpy(name, pass.textureName, 16);
            name[16] = 0;
            // A load that yields null gives handle 0, and the pass then draws with no texture.
            pass.texture = MaterialTextureHandle(TextureLoad(name, nullptr), true);
        }
    }
}

void CQorMaterial::Free(s_QOR_MATERIAL* list, long count) {
    for (long i = 0; i < count; ++i) {
        s_QOR_MATERIAL& m = list[i];
        for (int32_t p = 0; p < m.numTexturePasses && p < 4; ++p) {
            s_TEXTURE_PASS& pass = m.texturePassList[p];
            s_texture* t = MaterialPassTexture(&pass);
            if (!t) continue;
            TextureFree(t);
            // The index is in range, because MaterialPassTexture has just resolved this handle to
            // a texture. With two passes on one texture, the first Free lowers users from 2 to 1
            // and keeps the slot; the second empties it for reuse.
            s_material_texture& slot = MaterialTextures[pass.texture - 1];
            if (slot.users && --slot.users == 0) slot.texture = nullptr;
            // Clearing the handle makes a second Free of the same list skip this pass.
            pass.texture = 0;
        }
    }
}

void CQorMaterial::LoadMaterialModes() { Load(MaterialModes, MATERIAL_MODE_COUNT); }
void CQorMaterial::FreeMaterialModes() { Free(MaterialModes, MATERIAL_MODE_COUNT); }
// Returns a copy, so changes to it leave the preset alone, whereas GetMaterialModePtr gives the
// shared preset itself. Both index the table directly: `mode` must be below MATERIAL_MODE_COUNT.
s_QOR_MATERIAL CQorMaterial::GetMaterialMode(uint32_t mode) { return MaterialModes[mode]; }
s_QOR_MATERIAL* CQorMaterial::GetMaterialModePtr(uint32_t mode) { return &MaterialModes[mode]; }

// Keeps the pointer and does not copy the list, so the list must stay alive while it is current.
// Under a lock the new list is recorded, but the locked material stays in force.
void CQorMaterial::SetList(s_QOR_MATERIAL* list, long count) {
    m_MaterialList = list;
    m_NumMaterials = count;
    if (m_Locked) return;
    // The draw modes last applied may no longer be in force: a model's draw puts back the combine, cull,
    // depth-write and stencil modes it found, and the object draw turns depth writes on after each
    // object, neither through the materials. The next material compares its modes with those in force,
    // so that one of the same modes as the last (the next of a row of cage walls) still gets them.
    m_DrawMode = DrawModesInForce();
    // With an empty list Set refuses every index, so the default material is applied here at once.
    if (count == 0) {
        m_Material = &MaterialModes[0];
        MaterialDefaultFunc(m_Material);
    } else {
        // Forgetting the current material makes the next Set run the full set-up, even for the
        // material that was last in use.
        m_Material = nullptr;
    }
}

// Returns the old mask so that the caller can put it back.
unsigned long CQorMaterial::SetFilter(unsigned long mask) {
    const unsigned long old = m_Filter;
    m_Filter = u_MATERIAL_FLAGS(mask);
    return old;
}

uint8_t CQorMaterial::SetTextureVariant(uint8_t variant) {
    const uint8_t old = m_TextureVariant;
    m_TextureVariant = variant;
    return old;
}

// Returns 1 when the caller should draw the geometry of this material, and 0 when the index is out
// of range, the material is marked as not drawn, or the filter excludes it.
int CQorMaterial::Set(long index) {
    if (!m_ContextSaved) SaveDrawContext();
    if (index >= m_NumMaterials || index < 0 || !m_MaterialList) return 0;
    s_QOR_MATERIAL* m = &m_MaterialList[index];
    // A lock or a repeat of the current material needs no new set-up; only the flags are checked.
    // Under a lock the index still has to be valid, but the answer comes from the locked material.
    if (m_Locked || m == m_Material) {
        if (!m_Material || (m_Material->flags & MF_No_Draw)) return 0;
        return (m_Material->flags & m_Filter) ? 1 : 0;
    }
    m_Material = m;
    if (m->flags & MF_No_Draw) return 0;
    if (!(m->flags & m_Filter)) return 0;
    // Stored before the set-up runs, because an animated pass uses it to find its bone in
    // m_MatrixList.
    m_Index = uint32_t(index);
    RunSetup(m);
    return 1;
}

// Answers for the filter alone: it applies no state and, unlike Set, does not look at MF_No_Draw.
// The index must lie within the current list.
int CQorMaterial::TestFilter(long index) {
    if (!m_MaterialList && index == 0) return 0;
    if (m_Locked) return (m_Material && (m_Material->flags & m_Filter)) ? 1 : 0;
    return (m_MaterialList[index].flags & m_Filter) ? 1 : 0;
}

// Applies the material whatever the filter says and holds it until m_Locked is cleared; SetList
// and Set do not replace it meanwhile. Only the address is kept, so the material must outlive the
// lock.
void CQorMaterial::Lock(s_QOR_MATERIAL& material) {
    m_Material = &material;
    m_Locked = 1;
    // The save must come before the set-up, which changes the very modes to be saved and compares
    // against the m_DrawMode stored here.
    if (!m_ContextSaved) SaveDrawContext();
    RunSetup(&material);
}

void CQorMaterial::BeginRender() {
    SaveDrawContext();
    BeginRenderHW();
    m_Active = 1;
}

void CQorMaterial::EndRender() {
    DefaultDrawContext();
    EndRenderHW();
    m_Active = 0;
}

// The values stand in the field order of s_MATERIAL_DRAW_MODE. The final 0 fills the unused eighth
// byte, so that the byte-wise comparisons with a material's modes can match.
s_MATERIAL_DRAW_MODE CQorMaterial::DrawModesInForce() {
    const s_draw_context& dc = DrawContext;
    return {uint8_t(dc.combineMode), uint8_t(dc.cullMode), uint8_t(dc.zBufferMode), uint8_t(dc.zBufferWriteEnable),
            uint8_t(dc.samplerStateList[0].wrapMode[0]), uint8_t(dc.stencilMode),
            uint8_t((dc.flags & DF_LightEnabled) ? 1 : 0), 0};
}

// Fills both the copy to return to and the one that later materials are compared with. Without a
// viewport the depth offset is taken as 0.
void CQorMaterial::SaveDrawContext() {
    m_DrawMode = DrawModesInForce();
    m_DrawModeSave = m_DrawMode;
    m_DepthOffset = DrawContext.viewport ? DrawContext.viewport->depthOffset : 0.0f;
    m_ContextSaved = 1;
}

void CQorMaterial::RestoreDrawContext() {
    // Sends the saved modes only if the last ones applied differ from them.
    if (std::memcmp(&m_DrawModeSave, &m_DrawMode, sizeof m_DrawMode) != 0) SetDrawModes(m_DrawModeSave);
    DrawSetDepthOffset(m_DepthOffset == 0.0f ? 0.0f : -9.0f, m_DepthOffset);
    SetDefaultTexturePasses();
    m_ContextSaved = 0;
}

// Sets the modes directly and leaves m_DrawMode stale. Clearing m_ContextSaved makes up for that:
// the next Set or Lock rereads the modes before comparing.
void CQorMaterial::DefaultDrawContext() {
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetCullMode(DC_CULL_BACK);
    DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    DrawSetZBufferWrite(1);
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_TILE);
    DrawSetStencilMode(DC_STENCIL_OFF);
    DrawEnableLight(0);
    DrawSetDepthOffset(0.0f, 0.0f);
    SetDefaultTexturePasses();
    m_ContextSaved = 0;
}

void CQorMaterial::SetDrawModes(const s_MATERIAL_DRAW_MODE& modes) {
    DrawSetCombineMode(modes.combine);
    DrawSetCullMode(modes.cull);
    DrawSetZBufferMode(modes.zbuffer);
    DrawSetZBufferWrite(modes.zbufwrite);
    DrawSetTextureWrapMode(modes.wrap);
    DrawSetStencilMode(modes.stencil);
    // With default lighting turned off the light state is left to the caller, although m_DrawMode
    // still records the material's lighting value.
    if (m_bUseDefaultEnableLighting) DrawEnableLight(modes.lighting);
    m_DrawMode = modes;
}

void CQorMaterial::SetDefaultTexturePasses() {
    DropReflectStage();
    // The flag avoids unbinding again on repeated calls; SetTexturePasses clears it when it takes
    // over the texture stages.
    if (!TextureStageDefault) {
        DrawSetTexture(nullptr, 0);
        TextureStageDefault = 1;
    }
}

void CQorMaterial::SetTexturePasses(s_QOR_MATERIAL& material) {
    DropReflectStage();
    TextureStageDefault = 0;
    if (material.numTexturePasses <= 0) {
        DrawSetTexture(nullptr, 0);
        DrawSetTextureMatrix(nullptr);
        return;
    }
    const int32_t count = material.numTexturePasses < 4 ? material.numTexturePasses : 4;
    for (int32_t i = 0; i < count; ++i) {
        s_TEXTURE_PASS* pass = &material.texturePassList[i];
        // The handle is swapped for the length of one pass. The chosen child texture goes into
        // slot 0, the pass points at it through handle 1, and the handler finds it by the ordinary
        // lookup. The real handle is put back afterwards.
        const uint32_t kept = pass->texture;
        s_texture* child = TextureGetChild(MaterialPassTexture(pass), uint8_t((m_TextureVariant - 1) & 0xFF));
        if (child) {
            MaterialTextures[0].texture = child;  // slot 0: the texture of this draw only
            pass->texture = 1;
        } else {
            pass->texture = 0;
        }
        bool stop = false;
        if (i == 0) {
            // The first pass fills stage 0. A mode with no case of its own is drawn as plain
            // diffuse and ends the loop, so a bump or normal map preset shows its first texture
            // only.
            switch (pass->mode) {
            case TEXTURE_MODE_DIFFUSE: TexturePassDiffuse(&material, pass); break;
            case TEXTURE_MODE_ANIMATE:
                // With a matrix list the texture matrix comes from the bone at this material's
                // index, or is identity if that bone is absent or not valid. Otherwise a pass with
                // animation values keeps the matrix already stepped, and one without them gets
                // identity.
                if (m_MatrixList) {
                    const s_flat_bone* bone =
                        m_Index < m_MatrixList->numBones ? &m_MatrixList->boneList[m_Index] : nullptr;
                    material.matrix = bone && (bone->flags & FBONE_Valid) ? bone->matrix : IDMatrix4;
                } else if (!ApplySimpleTextureAnimation(pass, nullptr)) {
                    material.matrix = IDMatrix4;
                }
                TexturePassAnimate(&material, pass);
                break;
            case TEXTURE_MODE_REFLECT: TexturePass0Reflect(&material, pass); break;
            case TEXTURE_MODE_REFRACT: TexturePass0Refract(&material, pass); break;
            case TEXTURE_MODE_SPECULAR_MAP: TexturePass0SpecMap(&material, pass); break;
            case TEXTURE_MODE_PROJECT: TexturePassProject(&material, pass); break;
            case TEXTURE_MODE_SPECULAR_REFLECT: TexturePass0SpecularReflect(&material, pass); break;
            default:
                TexturePassDiffuse(&material, pass);
                stop = true;
                break;
            }
        } else {
            // At most one later pass takes effect, since each handled mode stops the loop. Other
            // modes are skipped and the search goes on: diffuse followed by specular reflect gives
            // stage 0 plus the added reflection stage.
            switch (pass->mode) {
            case TEXTURE_MODE_REFLECT: TexturePass1Reflect(&material, pass); stop = true; break;
            case TEXTURE_MODE_REFRACT: TexturePass1Refract(&material, pass); stop = true; break;
            case TEXTURE_MODE_SPECULAR_MAP: TexturePass1SpecMap(&material, pass); stop = true; break;
            case TEXTURE_MODE_SPECULAR_REFLECT: TexturePass1SpecularReflect(&material, pass); stop = true; break;
            default: break;
            }
        }
        // Must follow the handler, and it also undoes the handle that a video frame may have
        // written. Slot 0 is then emptied, so handle 1 resolves to null between draws.
        pass->texture = kept;
        MaterialTextures[0].texture = nullptr;
        if (stop) break;
    }
}

void CQorMaterial::SetLighting(const s_QOR_MATERIAL& material) {
    s_draw_material dm = {};
    const s_draw_context& dc = DrawContext;
    dm.ambient = material.ambient;
    dm.diffuse = material.diffuse;
    if (dc.flags & DF_LightEnabled) {
        // The draw colour tints the material only while lighting is enabled: a diffuse red of 0.8
        // under a colour of 0.5 becomes 0.4. Full white is skipped, since it would change nothing.
        if (dc.color != 0xFFFFFFFF) {
            const s_Vector4& c = dc.colorVect;
            dm.ambient = {material.ambient.x * c.x, material.ambient.y * c.y, material.ambient.z * c.z,
                          material.ambient.w * c.w};
            dm.diffuse = {material.diffuse.x * c.x, material.diffuse.y * c.y, material.diffuse.z * c.z,
                          material.diffuse.w * c.w};
        }
    }
    // The material's own shininess is not passed on to the hardware lighting.
    dm.shininess = 0.0f;
    if (dc.flags & DF_LightOn) NGCHardwareLighting(&dm);
    else NGCNoHardwareLighting(&dm);
}

int CQorMaterial::ApplySimpleTextureAnimation(s_TEXTURE_PASS* pass, s_QOR_MATERIAL* material) {
    float* p = pass->parms;
    // Three zero values mean no animation. This is the one case that may show a video frame
    // instead, placed in slot 0 for the draw in progress.
    if (p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f) {
        if (VideoTextureCallback) {
            if (s_texture* video = VideoTextureCallback(pass)) {
                MaterialTextures[0].texture = video;
                pass->texture = 1;
            }
        }
        return 0;
    }
    // With no material the call only asks whether the pass is animated; nothing is stepped.
    if (!material) return 1;
    float* m = material->matrix.element;
    float dt = GameTime - MaterialLastStepTime(material);
    const int32_t p2 = int32_t(p[2]);
    // p[2] has two meanings. 4002 is a flip-book of 4 columns and 2 rows; 90 gives 0 columns and
    // is taken as a rotation of 90 degrees per second.
    const int32_t columns = p2 / 1000, rows = p2 % 1000;
    const int32_t p3 = int32_t(p[3]);
    // p[3] packs the remaining delay in milliseconds times 1000 plus the pause in sixtieths of a
    // second: 500030 is 500 ms to go and a pause of 30. A float holds whole numbers exactly up to
    // 16777216, so delays beyond about 16.7 seconds lose precision in the pause part.
    const int32_t delayMs = p3 / 1000, pause = p3 % 1000;
    bool restarted = false;
    if (delayMs != 0) {
        float delay = float(delayMs) / 1000.0f - dt;
        // Less than a whole millisecond counts as finished. It would be stored as 0, and the next
        // call would then see no delay and miss the restart.
        if (delay <= 0.0f || int32_t(delay * 1000.0f) == 0) {
            delay = 0.0f;
            restarted = true;
        } else {
            // While the delay runs, no time passes for the movement, so the position stays where
            // the pause parked it.
            dt = 0.0f;
        }
        p[3] = float(int32_t(delay * 1000.0f) * 1000 + pause);
    }
    // Starts the delay that follows a wrap and reports whether there is one. A pause of 30 is 0.5
    // seconds and stores 500030, keeping the pause value for the next round.
    auto startPause = [&]() {
        if (pause == 0) return false;
        const float delay = float(pause) / 60.0f;
        p[3] = float(int32_t(delay * 1000.0f) * 1000 + pause);
        return true;
    };
    const bool backAndForth = p[4] == 1.0f;
    if (columns > 0 && rows > 0) {
        float pos = p[5] + p[0] * dt;
        // After a pause the position sits just inside the end it reached. Crossing that end now
        // jumps to the other side; left to the tests below, it would start the same pause again.
        if (restarted) {
            if (pos >= p[1]) pos = 0.0f;
            else if (pos < 0.0f) pos = p[1] - 0.00001f;
        }
        if (pos >= p[1]) {
            // With 8 frames a position of 8.5 reflects to 7.5 and the rate changes sign. Without
            // back-and-forth it wraps to 0.5, or holds on the last frame if a pause begins.
            if (backAndForth) {
                pos = p[1] - std::fmod(pos, p[1]);
                p[0] = -p[0];
            } else {
                pos = std::fmod(pos, p[1]);
                if (startPause()) pos = p[1] - 0.00001f;
            }
        } else if (pos < 0.0f) {
            if (backAndForth) {
                pos = std::fmod(-pos, p[1]);
                p[0] = -p[0];
            } else {
                // fmod keeps the sign of its first argument, so -0.5 with 8 frames gives 7.5.
                pos = p[1] + std::fmod(pos, p[1]);
            }
            if (startPause()) pos = 0.00001f;
        }
        // With 4 columns, 2 rows and position 6.3, f is 1.575: row 1, and 4 * 0.575 = 2.3 gives
        // column 2. The offsets become 2/4 and 1/2.
        const float f = pos / float(columns);
        const int32_t row = int32_t(f);
        const int32_t column = int32_t(float(columns) * (f - float(row)));
        m[3] = float(column) / float(columns);
        m[7] = float(row) / float(rows);
        p[5] = pos;
    } else if (p[2] != 0.0f) {
        float a = p[5] + p[2] * dt;
        if (restarted) {
            if (a >= 360.0f) a = 0.0f;
            else if (a < 0.0f) a = 359.99991f;
        }
        // A pause holds the angle just short of a full turn, or at 0 when turning backwards, so
        // the next step after the delay crosses the end and restarts.
        if (a >= 360.0f) a = startPause() ? 359.99991f : a - 360.0f;
        else if (a < 0.0f) a = startPause() ? 0.0f : a + 360.0f;
        s_Matrix4 R = IDMatrix4, Tp = IDMatrix4, Tm = IDMatrix4, inner;
        Matrix4RotateZ(&R, a * 0.017453343f);
        // The shifts by half a texture on either side of the rotation make it turn about the
        // texture's centre instead of its corner.
        Tp.element[3] = Tp.element[7] = 0.5f;
        Tm.element[3] = Tm.element[7] = -0.5f;
        Matrix4MultMatrix4x4(&inner, &R, &Tp);
        Matrix4MultMatrix4x4(&material->matrix, &Tm, &inner);
        p[5] = a;
    } else {
        // Scrolling keeps its position in the matrix offsets themselves, in texture widths or
        // heights, and does not use p[5]. Both axes share one delay, so a pause started by either
        // stops both.
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = p[axis];
            float& offset = m[axis == 0 ? 3 : 7];
            float x = offset + speed * dt;
            if (restarted) {
                if (x > 1.0f) x = 0.0f;
                else if (x < 0.0f) x = 1.0f;
            }
            if (x > 1.0f) {
                // An offset of 1.1 bounces to 0.9 with the speed reversed, or wraps to 0.1. A
                // pause holds it at exactly 1, which the test above does not treat as past the
                // end.
                if (backAndForth) {
                    x = 2.0f - x;
                    speed = -speed;
                } else {
                    x -= 1.0f;
                    if (startPause()) x = 1.0f;
                }
            } else if (x < 0.0f) {
                if (backAndForth) {
                    x = -x;
                    speed = -speed;
                } else {
                    x += 1.0f;
                }
                if (startPause()) x = 0.0f;
            }
            offset = x;
        }
    }
    // Stored on waiting calls too, so each call counts only the time since the one before and the
    // delay runs down by the right amount.
    MaterialSetLastStepTime(material, GameTime);
    return 1;
}

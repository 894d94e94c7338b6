// Materials: the per-mesh records that arrive inside model data, turned into draw state (combine mode,
// culling, depth test and write, wrap, stencil, lighting, depth offset, colours and up to four texture
// passes), the 39 preset materials, simple texture animation and the pass filter. One global object,
// QorMaterial; its start and end tasks bracket every frame's scene and object drawing.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/QorTypes.h"

struct s_thread;
struct s_texture;
struct s_flat_matrix;

enum e_MATERIAL_MODE : uint32_t {
    MATERIAL_MODE_DEFAULT = 0, MATERIAL_MODE_ALPHA, MATERIAL_MODE_CUSTOM, MATERIAL_MODE_ANIMATE,
    MATERIAL_MODE_ANIMATE_ALPHA, MATERIAL_MODE_DOUBLE_SIDED, MATERIAL_MODE_DOUBLE_SIDED_ALPHA,
    MATERIAL_MODE_SHADOW_MAP, MATERIAL_MODE_LIGHT_MAP, MATERIAL_MODE_DECAL, MATERIAL_MODE_GLOW,
    MATERIAL_MODE_GLOW_NO_LIGHTING, MATERIAL_MODE_GLOW_ALPHA, MATERIAL_MODE_REFLECT, MATERIAL_MODE_OUTLINE,
    MATERIAL_MODE_REFRACT, MATERIAL_MODE_SPECULAR_MAP_TEST, MATERIAL_MODE_PROJECT, MATERIAL_MODE_BUMPENV_MAP_TEST,
    MATERIAL_MODE_DIFFUSE_BUMPENV_MAP_TEST, MATERIAL_MODE_NORMAL_MAP_TEST, MATERIAL_MODE_EARTH512_TEST,
    MATERIAL_MODE_EARTH2048_TEST, MATERIAL_MODE_CUTOUT, MATERIAL_MODE_ALPHA_ADD, MATERIAL_MODE_ANIMATE_ALPHA_ADD,
    MATERIAL_MODE_DOUBLE_SIDED_CUTOUT, MATERIAL_MODE_SPECULAR_WITH_GLOSSINESS_TEST, MATERIAL_MODE_ANISOTROPIC_TEST,
    MATERIAL_MODE_SPECULAR_TEST, MATERIAL_MODE_SPECULAR_MAP_2D_TEST, MATERIAL_MODE_DIFFUSE_SPECULAR_MAP_2D,
    MATERIAL_MODE_DIFFUSE_SPECULAR_MAP_2D_GLOSSY, MATERIAL_MODE_SPHERE_ENV_MAP_SPEC_MAP_2D,
    MATERIAL_MODE_DIFFUSE_NORMAL_MAP, MATERIAL_MODE_DIFFUSE_NORMAL_MAP_OBJ, MATERIAL_MODE_DOUBLE_SIDED_ANIMATE_ALPHA,
    MATERIAL_MODE_DOUBLE_SIDED_ANIMATE_ALPHA_ADD, MATERIAL_MODE_DOUBLE_SIDED_STENCIL, MATERIAL_MODE_COUNT,
    MATERIAL_MODE_INVALID = 0x7FFFFFFF
};

enum e_TEXTURE_MODE : uint32_t {
    TEXTURE_MODE_NONE = 0, TEXTURE_MODE_DIFFUSE, TEXTURE_MODE_ANIMATE, TEXTURE_MODE_REFLECT, TEXTURE_MODE_REFRACT,
    TEXTURE_MODE_SPECULAR_MAP, TEXTURE_MODE_PROJECT, TEXTURE_MODE_BUMPENV0_MAP, TEXTURE_MODE_BUMPENV1_MAP,
    TEXTURE_MODE_NORMAL_MAP, TEXTURE_MODE_GLOSSY_SPECULAR, TEXTURE_MODE_ANISOTROPIC, TEXTURE_MODE_SPECULAR_REFLECT,
    TEXTURE_MODE_NORMAL_MAP_OBJ, TEXTURE_MODE_COUNT
};

// Material kind bits, from the most significant.
typedef uint32_t u_MATERIAL_FLAGS;
constexpr uint32_t MF_Has_Transparent = 0x80000000u;
constexpr uint32_t MF_Has_Alpha = 0x40000000u;
constexpr uint32_t MF_Has_Opaque = 0x20000000u;
constexpr uint32_t MF_Has_Stencil = 0x10000000u;
constexpr uint32_t MF_Has_Ambient = 0x08000000u;
constexpr uint32_t MF_Has_Diffuse = 0x04000000u;
constexpr uint32_t MF_Has_Specular = 0x02000000u;
constexpr uint32_t MF_Has_Emmisive = 0x01000000u;
constexpr uint32_t MF_Uses_Vertex_Shader = 0x00800000u;
constexpr uint32_t MF_Uses_Pixel_Shader = 0x00400000u;
constexpr uint32_t MF_No_Draw = 0x00200000u;

constexpr uint32_t MATERIAL_FILTER_DEFAULT = 0x60000000u;
constexpr uint32_t MATERIAL_FILTER_ARENA_OPAQUE = 0x61000000u;
constexpr uint32_t MATERIAL_FILTER_ALPHA = 0x40000000u;
constexpr uint32_t MATERIAL_FILTER_EMISSIVE = 0x01000000u;

struct s_MATERIAL_DRAW_MODE {
    uint8_t combine, cull, zbuffer, zbufwrite, wrap, stencil, lighting, unused;
};
static_assert(sizeof(s_MATERIAL_DRAW_MODE) == 8);

// A texture pass, 52 bytes. `texture` is a 32-bit handle of the material system's texture table (0 =
// none): the record keeps its stored size on a host with 8-byte pointers. Use MaterialPassTexture.
struct s_TEXTURE_PASS {
    char textureName[16];
    uint32_t texture;
    uint32_t mode;
    uint32_t combine;
    float parms[6];
};
static_assert(sizeof(s_TEXTURE_PASS) == 52);

struct s_QOR_MATERIAL;
typedef void (*MaterialSetupFunc)(s_QOR_MATERIAL* material);

// A material record, 400 bytes as stored. `setupFunc` is an index into the setup function table
// (0 MaterialDefaultFunc, 1 MaterialStandardFunc); `shader` holds, at run time, the float time of the
// last simple texture animation step.
struct s_QOR_MATERIAL {
    s_Matrix4 matrix;
    s_Vector4 ambient, diffuse, specular, emissive;
    s_MATERIAL_DRAW_MODE drawModes;
    u_MATERIAL_FLAGS flags;
    float shininess;
    uint32_t mode;
    uint32_t setupFunc;
    float depthOffset;
    uint32_t shader;
    int32_t numShaderParms;
    float shaderParmList[4];
    int32_t numTexturePasses;
    s_TEXTURE_PASS texturePassList[4];
    uint32_t vertexShader;
    uint32_t pixelShader;
};
static_assert(sizeof(s_QOR_MATERIAL) == 400);

constexpr uint32_t MATERIAL_SETUP_DEFAULT = 0, MATERIAL_SETUP_STANDARD = 1;

// The texture behind a pass's handle (NULL for none), and storing one.
s_texture* MaterialPassTexture(const s_TEXTURE_PASS* pass);
void MaterialSetPassTexture(s_TEXTURE_PASS* pass, s_texture* texture);
// The float time kept in a material's shader word.
float MaterialLastStepTime(const s_QOR_MATERIAL* material);
void MaterialSetLastStepTime(s_QOR_MATERIAL* material, float time);
// Converts `count` stored (big-endian) material records in place to this machine's order.
void MaterialListFromStored(s_QOR_MATERIAL* list, long count);

void MaterialDefaultFunc(s_QOR_MATERIAL* material);
void MaterialStandardFunc(s_QOR_MATERIAL* material);

class CQorMaterial {
public:
    s_MATERIAL_DRAW_MODE m_DrawMode;
    s_MATERIAL_DRAW_MODE m_DrawModeSave;
    s_Matrix4* m_ProjectionMatrix;
    s_Matrix4* m_ObjectWorldMatrix;
    s_Matrix4* m_BoneWorldMatrix;
    s_Vector3* m_ProjectionDir;
    float m_DepthOffset;
    s_QOR_MATERIAL* m_Material;
    long m_NumMaterials;
    s_QOR_MATERIAL* m_MaterialList;
    s_flat_matrix* m_MatrixList;
    u_MATERIAL_FLAGS m_Filter;
    int m_Locked;
    int m_Active;
    int m_ContextSaved;
    s_thread* m_StartThreadPtr;
    s_thread* m_EndThreadPtr;
    uint32_t m_Index;
    uint8_t m_TextureVariant;
    int m_bUseDefaultDepthOffset;
    int m_bUseDefaultEnableLighting;

    e_error_code ColdReset();
    e_error_code WarmReset();
    void Load(s_QOR_MATERIAL* list, long count);
    void Free(s_QOR_MATERIAL* list, long count);
    void LoadMaterialModes();
    void FreeMaterialModes();
    s_QOR_MATERIAL GetMaterialMode(uint32_t mode);
    s_QOR_MATERIAL* GetMaterialModePtr(uint32_t mode);
    void SetList(s_QOR_MATERIAL* list, long count);
    void SetMatrixList(s_flat_matrix* list) { m_MatrixList = list; }
    unsigned long SetFilter(unsigned long mask);
    uint8_t SetTextureVariant(uint8_t variant);
    uint8_t GetTextureVariant() const { return m_TextureVariant; }
    int GetUseDefaultDepthOffset() const { return m_bUseDefaultDepthOffset; }
    int Set(long index);
    int TestFilter(long index);
    void Lock(s_QOR_MATERIAL& material);
    void Unlock() { m_Locked = 0; }
    void BeginRender();
    void EndRender();
    void SaveDrawContext();
    // The draw context's combine, cull, depth-test and depth-write modes, sampler 0's wrap mode, stencil
    // mode and lighting switch, as a material's draw modes.
    static s_MATERIAL_DRAW_MODE DrawModesInForce();
    void RestoreDrawContext();
    void DefaultDrawContext();
    void SetDrawModes(const s_MATERIAL_DRAW_MODE& modes);
    void SetDefaultTexturePasses();
    void SetTexturePasses(s_QOR_MATERIAL& material);
    void SetLighting(const s_QOR_MATERIAL& material);
    int ApplySimpleTextureAnimation(s_TEXTURE_PASS* pass, s_QOR_MATERIAL* material);
    void BeginRenderHW();
    void EndRenderHW();
    void ProjectionBegin();
    void ProjectionEnd();
    void Initialize();
};

extern CQorMaterial QorMaterial;
extern s_QOR_MATERIAL MaterialModes[MATERIAL_MODE_COUNT];
// Supplies a video frame for an animated pass while an arena video plays; NULL when none.
extern s_texture* (*VideoTextureCallback)(s_TEXTURE_PASS* pass);
extern int secondPassOverwrite;
extern int TextureStageDefault;
extern s_Matrix4 DefaultColorMatrix;

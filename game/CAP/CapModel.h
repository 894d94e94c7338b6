// The builder of one created player: the 24 body meshes every created player is made of, loaded from the
// test archive, and up to 50 chosen parts (one per part group), each loaded from the archive its parts-
// table entry names, with the texture regions each contributes to the player's single 512 x 512 skin
// texture. The builder bakes that texture (BakeTextures) and one merged skinned model (BakeMeshes) into
// its output slot (game/CAP/CookedCapModels.h), scales bones from the body sliders, and decides which
// parts hide others (RuleCheck). Every model it loads is drawn with the slot's baked texture.
#pragma once

#include <cstdint>

#include "game/CAP/CAPModelInfo.h"

struct s_hmodel;
struct s_model;
struct s_hmatrix;
struct s_hanim;
struct s_texture;
struct _POF_VERTEX2;

// The body meshes, in the order of their model names "CP_ANKLES" ... "CP_TORSO".
enum CAP_MESH_TYPE : int32_t {
    eCMT_ANKLES,
    eCMT_FEET,
    eCMT_HEAD,
    eCMT_HIPS,
    eCMT_L_ARM1,
    eCMT_L_ARM2,
    eCMT_L_ARM3,
    eCMT_L_ARM4,
    eCMT_L_ARM5,
    eCMT_L_HAND,
    eCMT_L_KNEE,
    eCMT_L_LEG,
    eCMT_L_SHIN,
    eCMT_R_ARM1,
    eCMT_R_ARM2,
    eCMT_R_ARM3,
    eCMT_R_ARM4,
    eCMT_R_ARM5,
    eCMT_R_HAND,
    eCMT_R_KNEE,
    eCMT_R_LEG,
    eCMT_R_SHIN,
    eCMT_THIGHS,
    eCMT_TORSO,
    eCMT_MAX
};

// Texture layers, blended in this order.
enum MeshTextureLayers : int32_t {
    eMeshTextureLayerSkin,
    eMeshTextureLayerTattoos,
    eMeshTextureLayerBodyHair,
    eMeshTextureLayerClothing,
    eMeshTextureLayerDecals,
    eMeshTextureLayerMax
};

// Rectangles of the skin texture (CapModel::DefaultRegions).
enum TextureRegionCoords : int32_t {
    eTextureRegion_All,
    eTextureRegion_Hair,
    eTextureRegion_Belt,
    eTextureRegion_Forearms,
    eTextureRegion_Boots,
    eTextureRegion_Hands,
    eTextureRegion_ElbowPads,
    eTextureRegion_KneePads,
    eTextureRegion_ShortBriefs,
    eTextureRegion_HighBriefs,
    eTextureRegion_Tops,
    eTextureRegion_Jackets,
    eTextureRegion_Outfits,
    eTextureRegion_Shorts,
    eTextureRegion_Pants,
    eTextureRegion_MouthEyes,
    eTextureRegion_Glasses,
    eTextureRegion_Head,
    eTextureRegion_Extra,
    eTextureRegion_ArmHair,
    eTextureRegion_Max
};

// The side of the skin texture and of every source texture.
constexpr int32_t FINAL_CAP_TEXTURE_SIZE = 512;
constexpr int32_t CAP_MAX_LAYER_REGIONS = 8;
// Bones 0-41 are the animated skeleton, 42-79 shape bones.
constexpr int32_t CAP_FIRST_SHAPE_BONE = 42;
constexpr int32_t CAP_NUM_BONES = 80;
// The shape bones of the created players' skeleton (ids 42-79, in the order of data/cap/skeleton.yaml),
// each under an animated bone. The sliders scale them; the merged model moves their weights to the parent.
enum CapShapeBoneId : int32_t {
    CAP_BONE_ABS1 = CAP_FIRST_SHAPE_BONE,
    CAP_BONE_OBLIQUE_L,
    CAP_BONE_OBLIQUE_R,
    CAP_BONE_BICEP_L,
    CAP_BONE_BICEP_R,
    CAP_BONE_TRICEP_L,
    CAP_BONE_TRICEP_R,
    CAP_BONE_BRACIALIS_L,
    CAP_BONE_BRACIALIS_R,
    CAP_BONE_ELBOW_L,
    CAP_BONE_ELBOW_R,
    CAP_BONE_CHEST_L,
    CAP_BONE_CHEST_R,
    CAP_BONE_DELT_L,
    CAP_BONE_DELT_R,
    CAP_BONE_TRAPS,
    CAP_BONE_UPPER_THIGH_L,
    CAP_BONE_UPPER_THIGH_R,
    CAP_BONE_INNER_THIGH_L,
    CAP_BONE_INNER_THIGH_R,
    CAP_BONE_KNEE_L,
    CAP_BONE_KNEE_R,
    CAP_BONE_CALF_L,
    CAP_BONE_CALF_R,
    CAP_BONE_LAT_L,
    CAP_BONE_LAT_R,
    CAP_BONE_GLUTE_L,
    CAP_BONE_GLUTE_R,
    CAP_BONE_FOREARM_L,
    CAP_BONE_FOREARM_R,
    CAP_BONE_SHIN_L,
    CAP_BONE_SHIN_R,
    CAP_BONE_HAMSTRING_L,
    CAP_BONE_HAMSTRING_R,
    CAP_BONE_SCAPULA_L,
    CAP_BONE_SCAPULA_R,
    CAP_BONE_NECK_MUSCLE,
    CAP_BONE_BELLY,
};
static_assert(CAP_BONE_BELLY == 79, "the shape bones end at 79");

// Part ids with their own handling.
constexpr uint32_t CAP_ID_SKIN = 0xC83DA7BCu;
constexpr uint32_t CAP_ID_DEFINITION = 0x77CCB63Au;

// The skin texture rectangle of every body mesh and of every part group.
extern const TextureRegionCoords CapBodyRegions[eCMT_MAX];
extern const TextureRegionCoords CapClothingRegions[eCSMT_MAX];

struct CapMeshItemType {
    int32_t id;
    const char* prefix;
};
extern const CapMeshItemType DefaultMeshTypes[eCMT_MAX];

struct CapRect {
    int32_t x, y, width, height;
};

struct CapTextureRegion {
    enum CapTextureRegionFlags : uint32_t {
        CTR_AlphaBlend = 0x1,
        CTR_SingleChannelColor = 0x2,
        CTR_AllChannelsColor = 0x4,
    };
    s_texture* srcTexture;      // 512 x 512, 256-colour
    s_texture* srcSpecTexture;  // or null
    int32_t srcX, srcY, dstX, dstY, width, height;
    uint32_t flags;
    uint8_t color1[3], color2[3];  // R, G, B
};

struct CapTextureLayer {
    int32_t m_numTextureRegions;
    CapTextureRegion m_textureRegionList[CAP_MAX_LAYER_REGIONS];
};

struct CapMesh {
    CapTextureLayer m_LayerList[eMeshTextureLayerMax];
    s_hmodel* m_hmodel;
};

struct CapSelectedMesh : CapMesh {
    // Five empty layers, no model, no texture name.
    void Init(long defaultMeshes);

    const char* m_textureName;
    int32_t DefaultMeshes;  // bit mask of CAP_MESH_TYPE: body meshes that go with the part
};

// The sixteenths of the bone weights of one vertex, as NormalizeBoneWeights hands them out.
struct _BONE_WEIGHT {
    int32_t BoneId;
    float Weight;
    int32_t IntWeight;
};

// The bone scale of every bone id (x, y, z, w): a vector with a negative component scales only the
// vertices skinned to that bone (by the magnitudes), otherwise the bone and its descendants. All
// (1, 1, 1, 0) at start; kept between builds.
struct CapBoneScale {
    float x, y, z, w;
};
extern CapBoneScale CustomBoneScales[CAP_NUM_BONES];

// Rescales a vertex's weights to sixteenths summing to exactly 1.
void NormalizeBoneWeights(_POF_VERTEX2* vertex, float sum);

// Groups whose colour tints every channel (the skin and body hair); the rest tint through the single-
// channel scheme. The disc builder paints its sample parts by the same rule.
bool AllChannelsGroup(CAP_SELECTED_MESH_TYPE t);

class CapModel {
public:
    static const CapRect DefaultRegions[eTextureRegion_Max];

    // Body meshes.
    void AddMeshTypeModel(CAP_MESH_TYPE type, const char* name);
    void RemoveMeshTypeModel(CAP_MESH_TYPE type);
    void AddMeshTypeTexture(CAP_MESH_TYPE type, const char* name, MeshTextureLayers layer, TextureRegionCoords coords);

    // Parts. With all names null the group is emptied. A colour of 0 takes the record's colour.
    void AddSelectedMesh(CAP_SELECTED_MESH_TYPE type, unsigned long id, const char* wad, const char* model,
                         const char* texture, MeshTextureLayers layer, long defaults, CAPModelInfo* info,
                         unsigned long colorA, unsigned long colorB);
    // Entry `index` of the group of `groupId` from the parts table; the colours from the entry when
    // useEntryColours is non-zero, else from info.
    void AddSelectedMesh(unsigned long groupId, long index, CAPModelInfo* info, int useEntryColours);
    // Every group's chosen part from a record.
    void UpdateMeshesFromInfo(CAPModelInfo* info);
    void UpdateMeshColor(unsigned long id, CAPModelInfo* info);
    void UpdateMeshColor(unsigned long id, CAPModelInfo* info, uint32_t flags, unsigned long colorA,
                         unsigned long colorB, CAP_SELECTED_MESH_TYPE target);
    static CAP_SELECTED_MESH_TYPE GetMeshTypeFromCapGroupID(unsigned long id);
    // True when the group is left out of drawing and of both bakes.
    bool RuleCheck(CAP_SELECTED_MESH_TYPE type) const;
    // Empties all 50 groups; with freeBodyMeshes non-zero first unloads the 24 body meshes.
    void FreeModelData(int freeBodyMeshes);

    // The skin texture of slot m_cookedCapModelIndex.
    void BakeTextures();
    void BlendTextureRegion(CapTextureRegion* region, unsigned char* image);

    // The merged model image of slot m_cookedCapModelIndex.
    void BakeMeshes();
    void WeldVertsAndMergeWeights(s_model* model, signed char* boneRemap, void* verts, unsigned short* indices,
                                  long& numVerts, long& numIndices);

    // Bone scaling from the body sliders of g_GlobalCapModelInfo.
    void ScaleSkinnedModel();
    void ResetBoneScaleOnAnim();
    void PreScaleSkinnedModel(s_model* model, s_hmatrix* matrices);

    // The preview (built with the preview and build flow).
    void Render();
    void AddRotation(float angle);
    void SetAnimation(uint32_t anim);
    void SetAnimationThenIdle(uint32_t anim);
    void StopAnimation();

    // True when the torso body mesh is loaded: drawing and baking need it.
    bool HasTorso() const { return (m_loadedMeshes >> eCMT_TORSO) & 1u; }

    int32_t m_totalMeshRawVerts;
    int32_t m_totalMeshRawIndices;
    uint32_t m_loadedMeshes;
    CapMesh m_MeshList[eCMT_MAX];
    CapSelectedMesh m_SelectedMeshList[eCSMT_MAX];
    int32_t m_cookedCapModelIndex;
    char textureNameBuffer[32];
    float m_currentRotation;
    s_hanim* m_currentAnim;

private:
    // Points every pass of every material of a loaded model at the slot's baked texture (keeping the
    // model's own textures to restore), with the specular set-up on material 0.
    void SetupMaterials(s_hmodel* hmodel);
    void RestoreMaterials(s_hmodel* hmodel);
    void EmptyGroupTextures(CAP_SELECTED_MESH_TYPE type);
};

// Called after every model the builder loads; it does nothing.
void BackupBaseMatrices(s_hmodel* hmodel);
// Fills levels 1 .. levels - 1 of a work image (rows of `width` texels, levels one under the other).
void GenerateMipLevels(unsigned char* image, unsigned long width, unsigned long height, unsigned long levels);
// Writes the levels of a work image to dst in the graphics processor's tiled RGBA8 layout.
void ConvertToTilesRGBA8(unsigned char* dst, unsigned char* src, long width, long height, int32_t format,
                         long levels);

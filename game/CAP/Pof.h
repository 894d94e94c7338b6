// The intermediate model the exporter reads: a tree of plain "_POF_" records (scene header, model,
// meshes, faces, vertices, bones, collision spheres, materials) that the builder fills in memory, and
// the small matrix functions that give each bone its model-space matrix and the inverse of it.
// Matrices here are row-vector affine: rows 0-2 the transformed axes, row 3 the translation, column 3
// (0, 0, 0, 1). Counts are signed 32-bit; the records hold native pointers and are never stored.
#pragma once

#include <cstdint>

struct s_Matrix4;

struct _POF_POINT3 {
    float x, y, z;
};
struct _POF_UV {
    float u, v;
};
struct _POF_RGBA {
    float r, g, b, a;
};
struct _POF_RECT {
    int32_t x, y, w, h;
};
struct _POF_MATRIX {
    float m[4][4];
};
struct _POF_BONE_WEIGHT {
    int32_t BoneId;
    float Weight;
};

enum e_pof_mapping_mode : uint32_t {
    POF_MAPPING_MODE_DIFFUSE = 0,
    POF_MAPPING_MODE_ANIMATE = 1,
    POF_MAPPING_MODE_REFLECT = 2,
    POF_MAPPING_MODE_REFRACT = 3,
    POF_MAPPING_MODE_SPECULAR_MAP = 4,
    POF_MAPPING_MODE_DIFFUSE_REFLECT = 5,
    POF_MAPPING_MODE_DIFFUSE_REFRACT = 6,
    POF_MAPPING_MODE_DIFFUSE_SPECULAR_MAP = 7,
    POF_MAPPING_MODE_INVALID = 0xFFFFFFFFu,
};
enum e_pof_combine_mode : uint32_t {
    POF_COMBINE_OVERWRITE = 0,
    POF_COMBINE_ALPHA = 1,
    POF_COMBINE_ALPHA_ADD = 2,
    POF_COMBINE_ADD = 3,
    POF_COMBINE_NO_WRITE = 4,
    POF_COMBINE_SUBTRACT = 5,
    POF_COMBINE_ALPHA_SUBTRACT = 6,
    POF_COMBINE_STENCIL = 7,
    POF_COMBINE_INVALID = 0xFFFFFFFFu,
};
enum e_pof_cull_mode : uint32_t {
    POF_CULL_FRONT = 0,
    POF_CULL_BACK = 1,
    POF_CULL_NONE = 2,
    POF_CULL_INVALID = 0xFFFFFFFFu,
};
enum e_pof_blend_mode : uint32_t {
    POF_BLEND_MODULATE = 0,
    POF_BLEND_MODULATE_ALPHA = 1,
    POF_BLEND_DECAL = 2,
    POF_BLEND_DECAL_ADD = 3,
    POF_BLEND_DECAL_SUB = 4,
    POF_BLEND_DECAL_ALPHA_ADD = 5,
    POF_BLEND_DECAL_ALPHA_SUB = 6,
    POF_BLEND_INVALID = 0xFFFFFFFFu,
};
enum e_pof_polygon_mode : uint32_t {
    POF_POLYGON_POINT = 0,
    POF_POLYGON_LINE = 1,
    POF_POLYGON_FILL = 2,
    POF_POLYGON_FAST = 3,
    POF_POLYGON_PROJECT = 4,
    POF_POLYGON_INVALID = 0xFFFFFFFFu,
};
enum _POF_OBJECT_TYPE : uint32_t {
    POF_OBJECT_MODEL = 0,
    POF_OBJECT_LIGHT = 1,
    POF_OBJECT_CAMERA = 2,
    POF_OBJECT_TEXTURE_ANIM = 3,
    POF_OBJECT_TEXTURE_SCROLL = 4,
    POF_OBJECT_SPRITE_DEF = 5,
    POF_OBJECT_SPRITE_REF = 6,
    POF_OBJECT_SPRITE_ANIM = 7,
    POF_OBJECT_EXTERNAL_REF = 8,
    POF_OBJECT_PATH = 9,
    POF_OBJECT_GRID = 10,
    POF_OBJECT_AREA = 11,
    POF_OBJECT_ANIM_CONTROLLER = 12,
    POF_OBJECT_COLOR_ANIM = 13,
    POF_OBJECT_PVS = 14,
    POF_OBJECT_NETWORK = 15,
    POF_LAST_PREDEFINED = 31,
    POF_OBJECT_FIRST_USER = 32,
    POF_OBJECT_LAST_USER = 63,
    POF_OBJECT_INVALID = 0xFFFFFFFFu,
};

// Model flags.
constexpr uint32_t POF_MODEL_WEIGHTED = 0x2;
// Face flags.
constexpr uint32_t POF_FACE_TRIANGLE = 0x1;
constexpr uint32_t POF_FACE_NO_LIMIT = 0x20000000u;  // more bones than the influence limit
constexpr uint32_t POF_FACE_EXCLUDED = 0x01000000u;  // left out by the mesh exporter
// Vertex flags.
constexpr uint32_t POF_VERTEX_SORTED = 0x4;
// Collision sphere flags.
constexpr uint32_t POF_COLLISION_DROPPED = 0x4;

struct _POF_OBJECT {
    _POF_OBJECT_TYPE type;
    char Name[32];
    void* pGameData;
};

struct _POF_TEXTURE {
    uint32_t Flags;
    char Name[32];
    _POF_RECT VRAMFootprint;
};

struct _POF_SURFACE_TYPE {
    uint32_t Flags;
    char Name[32];
};

struct _POF_MATERIAL {
    uint32_t Flags;
    char Name[32];
    _POF_RGBA Ambient, Diffuse, Specular, Emissive;
    float Shininess;
    int32_t MapId[8];
    int32_t ShaderId;
    e_pof_mapping_mode MappingMode;
    float MappingParms[7];
    e_pof_combine_mode CombineMode;
    int32_t AnimId;
    e_pof_cull_mode CullMode;
    float GlowParam;
    int32_t Pad[2];
};

struct _POF_RENDER_STATE {
    uint32_t Flags;
    e_pof_combine_mode CombineMode;
    e_pof_cull_mode CullMode;
    e_pof_blend_mode BlendMode;
    e_pof_polygon_mode PolygonMode;
    uint32_t StencileMode;
    uint32_t ZBufferMode;
    uint32_t Pad[8];
};

struct _POF_QORASSIGN {
    char* Name;
    char* Value;
};

struct _POF_QORSTRUCT {
    char Name[32];
    char Type[32];
    int32_t NumAssigns;
    _POF_QORASSIGN* pAssignList;
};

struct _POF_HEADER {
    uint16_t Flags;
    uint16_t Version;
    char AttrName[32];
    int32_t NumTextures;
    _POF_TEXTURE* pTextureList;
    int32_t NumMaterials;
    _POF_MATERIAL* pMaterialList;
    int32_t NumSurfaceTypes;
    _POF_SURFACE_TYPE* pSurfaceTypeList;
    int32_t NumObjects;
    _POF_OBJECT** pObjectList;
    int32_t NumVertexShaders;
    char* pVertexShaderList;
    int32_t NumPixelShaders;
    char* pPixelShaderList;
    int32_t NumRenderStates;
    _POF_RENDER_STATE* pRenderStateList;
    int32_t NumQorMaterials;
    _POF_QORSTRUCT* pQorMaterialList;
    uint32_t Pad[25];
};

// A vertex. Two vertices are one for the exporter only when all 120 bytes are equal, so whoever fills
// one clears it completely first.
struct _POF_VERTEX2 {
    uint32_t Flags;
    uint32_t NumWeights;  // 0 to 8
    _POF_POINT3 Coord, Normal;
    _POF_RGBA Color;
    _POF_UV TexCoord[1];
    _POF_BONE_WEIGHT Weights[8];
};
static_assert(sizeof(_POF_VERTEX2) == 120, "vertices are compared and hashed as their bytes");

// A face. `Pad` receives the face's bone set from the exporter: word 0 the bone count, then the packed
// key (4 bones or fewer) or the bone ids one per word.
struct _POF_FACE {
    uint32_t Flags;
    int32_t RenderStateId;
    int32_t MaterialId;  // -1 = none
    int32_t SurfaceTypeId;
    int32_t FaceNormal;
    int32_t VertIndices[4];  // into the mesh's vertices
    int32_t Vertices[4];     // into the exporter's merged vertices
    int32_t VNormals[4];
    _POF_UV TexCoords[4];
    uint32_t Pad[16];
};

struct _POF_MESH {
    uint32_t Flags;
    uint32_t PVS;
    float Radius;
    _POF_POINT3 Center, Min, Max;
    uint32_t LODFlags;
    int32_t LODZMin, LODZMax;
    int32_t NumFaces;
    _POF_FACE* pFaceList;
    int32_t NumVerts;
    _POF_VERTEX2* pVertList;
    uint32_t Pad[16];
};

struct _POF_BONE {
    char Name[32];
    int32_t MeshId, ParentId, SiblingId, ChildId;  // -1 = none
    _POF_MATRIX Matrix;  // relative to the parent
};

struct _POF_BONE_COLLISION {
    char Name[32];  // empty, or the collision group mask in decimal
    uint32_t Flags;
    int32_t BoneId;
    int32_t ExtrudeId;  // -1, or the sphere this one is extruded towards
    _POF_POINT3 CenterOffset;
    float Radius;
    _POF_POINT3 unused[8];
};

struct _POF_MODEL {
    _POF_OBJECT header;
    uint32_t Flags;
    float Radius;
    _POF_POINT3 Center, Min, Max;
    uint32_t LODFlags;
    int32_t LODZMin, LODZMax;
    int32_t NumMeshes;
    _POF_MESH* pMeshList;
    int32_t NumVerts, NumActualVerts;
    _POF_BONE_WEIGHT* pBoneWeights;
    int32_t NumNormals;
    _POF_POINT3* pNormalList;
    int32_t NumModelMaterials;
    int32_t* pModelMaterials;
    int32_t NumBones;
    _POF_BONE* pBoneList;
    int32_t RootBoneId;
    int32_t NumBoneCollisions;
    _POF_BONE_COLLISION* pBoneCollisionList;
    uint32_t pad[32];
};

// Bone transform state: one model-space matrix per bone, in bone order.
struct _POF_XFORM {
    _POF_MATRIX MTM;
    int32_t Valid;
};
struct _POF_XFORM_STATE {
    _POF_MODEL* model;
    _POF_XFORM* pBoneList;
};

void POFLoadIdentity(_POF_MATRIX* m);
// out = a x b (a applied first); out may be a or b.
void POFMultMatrix(const _POF_MATRIX* a, const _POF_MATRIX* b, _POF_MATRIX* out);
// The model-space matrix of one bone, its ancestors first when they are not computed yet. `order` 0:
// the bone's matrix followed by its parent's.
void TransformBones(_POF_XFORM_STATE* state, int32_t bone, int32_t order);
_POF_XFORM_STATE* POFTransformStartupNew(_POF_MODEL* model, int32_t order);
void POFTransformShutdown(_POF_XFORM_STATE* state);
// Stops the program naming the first bone whose parent is out of range or whose ancestry loops.
void POFCheckBoneLinks(const _POF_MODEL* model);
// Inverts a row-vector affine matrix (element[4r + c] is row r, column c). 0 with `out` untouched
// when it is singular.
int32_t Matrix4AffineInverseWii(s_Matrix4* out, const s_Matrix4* in);

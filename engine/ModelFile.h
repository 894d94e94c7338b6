// The stored layout of a model chunk ("PHM"): field offsets of the 288-byte header and of every record
// the header points at, the record sizes and the flag bits. The game's loader and the tools' writer both
// take their offsets from here. Everything stored is big-endian; pointer fields hold byte offsets from
// the chunk's start.
#pragma once

#include <cstdint>

namespace phm {

constexpr uint32_t HEADER_SIZE = 288;

// ---- Header fields ----
constexpr uint32_t H_DATA_ENTRY = 0;
constexpr uint32_t H_FLAGS = 4;
constexpr uint32_t H_VERTEX_FLAGS = 8;   // u16
constexpr uint32_t H_VERTEX_SIZE = 10;   // u16
constexpr uint32_t H_RADIUS = 12;
constexpr uint32_t H_CENTER_OFFSET = 16;  // four floats
constexpr uint32_t H_MIN_BOUNDS = 32;
constexpr uint32_t H_MAX_BOUNDS = 48;
constexpr uint32_t H_MATERIAL_FLAGS = 64;
constexpr uint32_t H_NUM_VERTEX = 68;
constexpr uint32_t H_VERTEX_LIST = 72;
constexpr uint32_t H_NUM_COLLISION_VERTEX = 76;
constexpr uint32_t H_COLLISION_VERTEX_LIST = 80;
constexpr uint32_t H_NUM_INDICES = 84;
constexpr uint32_t H_INDEX_LIST = 88;
constexpr uint32_t H_NUM_NORMALS = 92;
constexpr uint32_t H_NORMAL_LIST = 96;
constexpr uint32_t H_ROOT_BONE_ID = 108;
constexpr uint32_t H_NUM_BONES = 112;
constexpr uint32_t H_BONE_LIST = 116;
constexpr uint32_t H_BONE_REMAP_LIST = 120;
constexpr uint32_t H_NUM_MESHES = 124;
constexpr uint32_t H_MESH_LIST = 128;
constexpr uint32_t H_NUM_COLLISION_SPHERES = 132;
constexpr uint32_t H_COLLISION_SPHERE_LIST = 136;
constexpr uint32_t H_NUM_LINK_POINTS = 140;
constexpr uint32_t H_LINK_POINT_LIST = 144;
constexpr uint32_t H_NUM_SELECTION_SETS = 148;
constexpr uint32_t H_SELECTION_SET_LIST = 152;
constexpr uint32_t H_NUM_SELECTION_SET_VERTEX = 156;
constexpr uint32_t H_SELECTION_SET_VERTEX_LIST = 160;
constexpr uint32_t H_VERTEX_INDEX_LIST = 164;
constexpr uint32_t H_FACE_INDEX_LIST = 168;
constexpr uint32_t H_VEIL_INDEX_LIST = 172;
constexpr uint32_t H_NUM_TEXTURE_DEFS = 176;
constexpr uint32_t H_TEXTURE_DEFS = 180;
constexpr uint32_t H_NUM_ANIM_DEFS = 184;
constexpr uint32_t H_ANIM_DEFS = 188;
constexpr uint32_t H_OCT_TREE = 192;
constexpr uint32_t H_NUM_COLLISION_FACES = 196;
constexpr uint32_t H_COLLISION_FACE_LIST = 200;
constexpr uint32_t H_COLLISION_OCT_TREE = 204;
constexpr uint32_t H_NUM_VEILS = 208;
constexpr uint32_t H_VEIL_LIST = 212;
constexpr uint32_t H_VEIL_OCT_TREE = 216;
constexpr uint32_t H_NUM_QOR_MATERIALS = 220;
constexpr uint32_t H_QOR_MATERIAL_LIST = 224;
constexpr uint32_t H_NUM_PHYSICS_PRIM = 228;
constexpr uint32_t H_PHYSICS_PRIM_LIST = 232;
constexpr uint32_t H_NUM_REFERENCED_BONES = 236;
constexpr uint32_t H_REFERENCED_BONES = 240;
constexpr uint32_t H_BONE_REF_INDEX_LIMIT = 244;
constexpr uint32_t H_VERTEX_LIST_UNION = 248;
constexpr uint32_t H_VERTEX_COMMANDS = 252;
constexpr uint32_t H_VERTEX_WEIGHT_LIST = 256;
constexpr uint32_t H_WEIGHT_BONES = 260;
constexpr uint32_t H_VERT_NORM_GQR = 264;
constexpr uint32_t H_OUT_VERT_NORM_BUFFER = 268;
constexpr uint32_t H_STATIC_PACKETS = 272;

// ---- Model flags ----
constexpr uint32_t MODEL_SKINNED = 0x20000000u;
constexpr uint32_t MODEL_SCALED = 0x01000000u;
constexpr uint32_t MODEL_WEIGHTED = 0x00800000u;
constexpr uint32_t MODEL_DISPLAY_LISTS = 0x00200000u;
constexpr uint32_t MODEL_RAW_VERTS = 0x00100000u;

// ---- Record sizes ----
constexpr uint32_t BONE_DEF_SIZE = 144;
constexpr uint32_t MESH_SIZE = 112;
constexpr uint32_t SPHERE_SIZE = 32;  // collision spheres and link points
constexpr uint32_t SELECTION_SET_SIZE = 28;
constexpr uint32_t SET_VERTEX_SIZE = 48;
constexpr uint32_t VEIL_SIZE = 32;
constexpr uint32_t TEXTURE_DEF_SIZE = 20;
constexpr uint32_t ANIM_DEF_SIZE = 20;
constexpr uint32_t MATERIAL_SIZE = 400;
constexpr uint32_t PHYSICS_PRIM_SIZE = 80;
constexpr uint32_t COLLISION_FACE_SIZE = 32;
constexpr uint32_t COLLISION_VERTEX_SIZE = 16;
constexpr uint32_t NORMAL_SIZE = 16;
constexpr uint32_t SKINNED_VERTEX_SIZE = 16;
constexpr uint32_t GQR_VERTEX_SIZE = 20;
constexpr uint32_t FLOAT_VERTEX_SIZE = 48;
constexpr uint32_t RAW_VERTEX_SIZE = 80;
constexpr uint32_t WEIGHT_SIZE = 8;
constexpr uint32_t WEIGHT_BONES_SIZE = 4;
constexpr uint32_t COMMAND_SIZE = 8;
constexpr uint32_t NAME_SIZE = 16;

// ---- Bone definition ----
constexpr uint32_t B_LOCAL_MATRIX = 0;       // 16 floats
constexpr uint32_t B_MODEL2BONE_MATRIX = 64;  // 16 floats
constexpr uint32_t B_FLAGS = 128;             // s16 each from here
constexpr uint32_t B_PARENT_ID = 130;
constexpr uint32_t B_SIBLING_ID = 132;
constexpr uint32_t B_CHILD_ID = 134;
constexpr uint32_t B_MESH_ID = 136;
constexpr uint32_t B_BONE_ID = 138;

// ---- Mesh ----
constexpr uint32_t M_CENTER_OFFSET = 0;
constexpr uint32_t M_MIN_BOUNDS = 16;
constexpr uint32_t M_MAX_BOUNDS = 32;
constexpr uint32_t M_FLAGS = 48;
constexpr uint32_t M_MATERIAL_FLAGS = 52;
constexpr uint32_t M_RADIUS = 56;
constexpr uint32_t M_COMMANDS = 60;
constexpr uint32_t M_NUM_POLYGONS = 64;
constexpr uint32_t M_NUM_INDICES = 68;
constexpr uint32_t M_INDEX_LIST = 72;
constexpr uint32_t M_WEIGHT_VERTEX_LIST = 76;
constexpr uint32_t M_STATIC_DL_OFFSET = 80;
constexpr uint32_t M_STATIC_DL_SIZE = 84;
constexpr uint32_t M_STATIC_DL = 88;

// ---- Command record (skinning and mesh streams) ----
constexpr uint32_t C_TYPE = 0;    // u8
constexpr uint32_t C_PARM8 = 1;   // u8
constexpr uint32_t C_PARM16 = 2;  // u16
constexpr uint32_t C_PARM32 = 4;  // u32

// Skinning commands.
constexpr uint8_t VCMD_END = 0, VCMD_BONES1 = 1, VCMD_BONES2 = 2, VCMD_BONES3 = 3, VCMD_BONES4 = 4, VCMD_RUN = 5;
// Mesh commands.
constexpr uint8_t MCMD_END = 0, MCMD_MATERIAL = 1, MCMD_MATRIX1 = 2, MCMD_MATRIX2 = 3, MCMD_MATRIX3 = 4,
                  MCMD_MATRIX4 = 5, MCMD_TRI_LIST = 6, MCMD_GQR_STRIP = 8, MCMD_STRIP = 12, MCMD_DISPLAY_LIST = 14,
                  MCMD_WEIGHT_VERTEX = 22, MCMD_WEIGHTED_TRIANGLE = 23, MCMD_DISPLAY_LIST_SIZE = 25;

// ---- Collision sphere / link point ----
constexpr uint32_t S_OFFSET = 0;  // four floats
constexpr uint32_t S_FLAGS = 16;  // s16
constexpr uint32_t S_BONE_ID = 18;
constexpr uint32_t S_LINK = 19;
constexpr uint32_t S_GROUP = 20;
constexpr uint32_t S_RADIUS = 24;

// ---- Veil ----
constexpr uint32_t V_SPHERE = 0;  // x, y, z, radius
constexpr uint32_t V_NORMAL_INDEX = 16;
constexpr uint32_t V_VERT_INDEX = 20;  // four u16
constexpr uint32_t V_FLAGS = 28;
constexpr uint32_t VEIL_DISABLED = 0x80000000u;

// ---- Skinned vertex (16 bytes) ----
constexpr uint32_t SV_U = 0, SV_V = 2, SV_COORD = 4, SV_NORMAL = 10;
// ---- Quantised rigid vertex (20 bytes) ----
constexpr uint32_t GV_U = 0, GV_V = 2, GV_COORD = 4, GV_NORMAL = 12, GV_COLOR = 16;
// ---- Float rigid vertex (48 bytes) ----
constexpr uint32_t FV_U = 0, FV_V = 2, FV_COORD = 16, FV_NORMAL = 32, FV_COLOR = 36;
// ---- Raw vertex of a created player (80 bytes) ----
constexpr uint32_t RV_POS = 0, RV_NORMAL = 16, RV_WEIGHTS = 32, RV_BONE_IDS = 64, RV_UV = 72;

// Texture coordinates are signed 16-bit with this many fraction bits; the 8-bit normals of rigid vertices
// have 6.
constexpr uint32_t UV_FRACTION_BITS = 10;
constexpr uint32_t NORMAL8_FRACTION_BITS = 6;

// ---- Limits the drawing code relies on ----
constexpr uint32_t MAX_SKIN_BONES = 128;      // skinning matrices copied per model
constexpr uint32_t MAX_RUN_VERTS = 256;       // a three- or four-bone run
constexpr uint32_t MAX_QUEUE_MATERIAL = 254;  // material lists of the material queue: -1 and 0..254
constexpr uint32_t MAX_RAW_SKIN_BONE_COUNT = 80;

// ---- Display lists of display-list models (flag MODEL_DISPLAY_LISTS) ----
// A list holds zero bytes (no operation) and primitives: an opcode (triangles or a strip, with the
// vertex format in its low three bits), a 16-bit vertex count and the vertices. Format 3 gives each
// vertex as three 16-bit indices (position, normal, texture coordinate) into the skinned output and
// the skinned vertices; format 4 gives it directly: three 16-bit positions with the fraction bits of
// the model's quantisation word, three 8-bit normals, an RGBA colour and two 16-bit texture coordinates.
constexpr uint8_t DL_OP_TRIANGLES = 0x90, DL_OP_STRIP = 0x98, DL_OP_FORMAT_MASK = 0x07;
constexpr uint8_t DL_FORMAT_INDEXED = 3, DL_FORMAT_DIRECT = 4;
constexpr uint32_t DL_INDEXED_VERTEX_SIZE = 6, DL_DIRECT_VERTEX_SIZE = 17;

}  // namespace phm

namespace grp {

constexpr uint32_t GROUP_SIZE = 504;
constexpr uint32_t DEF_SIZE = 60;
constexpr uint32_t MAX_DEFS = 8;

// ---- Group ----
constexpr uint32_t G_DATA_ENTRY = 0;
constexpr uint32_t G_NUM_MODELS = 4;
constexpr uint32_t G_GROUP_ID = 8;
constexpr uint32_t G_INDEX = 12;
constexpr uint32_t G_TYPE = 16;
constexpr uint32_t G_NAME = 20;
constexpr uint32_t G_MODELS = 24;

// ---- Model definition ----
constexpr uint32_t D_TIME_STAMP = 8;
constexpr uint32_t D_MODEL_ID = 12;
constexpr uint32_t D_NAME = 16;
constexpr uint32_t D_TYPE = 20;
constexpr uint32_t D_SUB_TYPE = 24;
constexpr uint32_t D_LOD_LEVEL = 28;
constexpr uint32_t D_LOD_MIN_DIST = 32;
constexpr uint32_t D_LOD_MAX_DIST = 36;
constexpr uint32_t D_FLAGS = 40;
constexpr uint32_t D_WAD_INDEX = 44;

}  // namespace grp

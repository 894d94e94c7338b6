// The stored layout of level data ("GAM"): field offsets and record sizes shared by the game's loader and
// the tools' writer. Everything stored is big-endian; offset fields hold byte offsets from the chunk's
// start (0 for none).
#pragma once

#include <cstdint>

namespace gam {

// ---- Header (68 bytes) ----
constexpr uint32_t HEADER_SIZE = 68;
constexpr uint32_t H_POS = 0x00;  // 4 floats
constexpr uint32_t H_OCT_TREE = 0x10;
constexpr uint32_t H_NUM_INSTANCE = 0x14;  // s32
constexpr uint32_t H_INSTANCE_LIST = 0x18;  // table of instance offsets
constexpr uint32_t H_NUM_PLACEHOLDER = 0x1C;
constexpr uint32_t H_PLACEHOLDER_LIST = 0x20;  // table of placeholder offsets
constexpr uint32_t H_NUM_PATHS = 0x24;
constexpr uint32_t H_PATH_LIST = 0x28;  // consecutive records
constexpr uint32_t H_NUM_AREAS = 0x2C;
constexpr uint32_t H_AREA_LIST = 0x30;
constexpr uint32_t H_NUM_GRIDS = 0x34;
constexpr uint32_t H_GRID_LIST = 0x38;
constexpr uint32_t H_NUM_GRAPHS = 0x3C;
constexpr uint32_t H_GRAPH_LIST = 0x40;

// ---- Instance: the fields every kind begins with (64 bytes for a plain instance) ----
constexpr uint32_t INSTANCE_SIZE = 64;
constexpr uint32_t I_POS = 0x00;
constexpr uint32_t I_QUAT = 0x10;
constexpr uint32_t I_TYPE = 0x20;
constexpr uint32_t I_NAME = 0x24;  // offset of a zero-terminated name
constexpr uint32_t I_RADIUS = 0x28;
constexpr uint32_t I_GROUP_ID = 0x2C;
constexpr uint32_t I_SYS_FLAGS = 0x30;
constexpr uint32_t I_RECORD = 0x34;  // run time only; stored as 0

// ---- Placed scene object (192 bytes) ----
constexpr uint32_t OBJECT_SIZE = 192;
constexpr uint32_t O_SCALE = 64;
constexpr uint32_t O_CENTER_OFFSET = 80;
constexpr uint32_t O_DATA_NAME = 96;  // 16 characters
constexpr uint32_t O_DATA_TYPE = 112;
constexpr uint32_t O_DATA_COUNT = 116;
constexpr uint32_t O_DATA_FLAGS = 120;
constexpr uint32_t O_BASE_OBJECT_ID = 124;
constexpr uint32_t O_INST_OBJ_FLAGS = 128;
constexpr uint32_t O_CAMERA_NEAR_DIST_SQ = 132;
constexpr uint32_t O_CAMERA_FAR_DIST_SQ = 136;
constexpr uint32_t O_REGEN_TIMER = 140;
constexpr uint32_t O_REGEN_COUNT = 144;
constexpr uint32_t O_REGEN_DELAY = 148;
constexpr uint32_t O_LUA_USER_DATA = 152;
constexpr uint32_t O_LUA_EVENT_MASK = 156;
constexpr uint32_t O_TEXTURE_VARIANT = 160;
constexpr uint32_t O_GLANCE = 164;  // 7 words: time, reset time, count, timer, reset timer, counter, state

// ---- Placed scene light (304 bytes) ----
constexpr uint32_t SCENE_LIGHT_SIZE = 304;
constexpr uint32_t L_LIGHT = 64;  // the light record below, 176 bytes
constexpr uint32_t LL_DIFFUSE = 0, LL_SPECULAR = 16, LL_DIRECTION = 32, LL_POSITION = 48, LL_END_POSITION = 64;
constexpr uint32_t LL_TYPE = 80, LL_FLAGS = 84, LL_ANGLE = 88, LL_FALL_OFF = 92, LL_RADIUS = 96, LL_INTENSITY = 100;
constexpr uint32_t LL_ATTENUATION = 104, LL_PRIORITY = 108, LL_TEXTURE_NAME = 112, LL_MAP1 = 128, LL_MAP2 = 144;
constexpr uint32_t LL_SHADOW_INTENSITY = 160, LL_SHADOW_TYPE = 164;
constexpr uint32_t LIGHT_SIZE = 176;
constexpr uint32_t L_LOCAL_FLAGS = 240;
constexpr uint32_t L_CHECK_GAME_STATE_FLAGS = 244;
constexpr uint32_t L_CHECK_GAME_STATE = 248;
constexpr uint32_t L_DATA_NAME = 252;  // 16 characters
constexpr uint32_t L_DATA_TYPE = 268;
constexpr uint32_t L_REGEN_TIMER = 272;
constexpr uint32_t L_REGEN_COUNT = 276;
constexpr uint32_t L_REGEN_DELAY = 280;
constexpr uint32_t L_SCENE_AMBIENT = 288;  // 4 floats

// ---- Placed texture projector (144 bytes) ----
constexpr uint32_t TEXTURE_PROJECT_SIZE = 144;
constexpr uint32_t T_PROJECT_FLAGS = 64;
constexpr uint32_t T_ANGLE = 68;
constexpr uint32_t T_ASPECT_RATIO = 72;
constexpr uint32_t T_MATERIAL_NAME = 76;  // 16 characters
constexpr uint32_t T_COLOR = 92;
constexpr uint32_t T_DISTANCE = 96;
constexpr uint32_t T_TEXTURE_MOVIE_SIZE = 100;  // u16
constexpr uint32_t T_DATA_NAME = 102;  // 16 characters
constexpr uint32_t T_DATA_TYPE = 120;
constexpr uint32_t T_REGEN_TIMER = 124;
constexpr uint32_t T_REGEN_COUNT = 128;
constexpr uint32_t T_REGEN_DELAY = 132;
constexpr uint32_t T_ENABLE_GAME_STATE = 136;

// ---- Placeholder (64 bytes) ----
constexpr uint32_t PLACEHOLDER_SIZE = 64;
constexpr uint32_t P_NAME = 0, P_POS = 16, P_QUAT = 32, P_RADIUS = 48, P_TYPE = 52, P_INDEX = 56, P_FLAGS = 60;

// ---- Path (44 bytes) with its points (48 bytes) and point data (16 bytes) ----
constexpr uint32_t PATH_SIZE = 44;
constexpr uint32_t PA_NAME = 0, PA_FLAGS = 16, PA_COUNT = 20, PA_MIN = 24, PA_MAX = 28, PA_SPRING_FACTOR = 32;
constexpr uint32_t PA_POINTS = 36, PA_POINT_DATA = 40;
constexpr uint32_t PATH_POINT_SIZE = 48;
constexpr uint32_t PP_POS = 0, PP_DIR = 16, PP_LENGTH = 32;
constexpr uint32_t PATH_POINT_DATA_SIZE = 16;

// ---- Area (48 bytes) ----
constexpr uint32_t AREA_SIZE = 48;
constexpr uint32_t AR_NAME = 0, AR_CENTER = 16, AR_RADIUS = 32, AR_FLAGS = 36;

// ---- Grid (64 bytes) with its connections (12 bytes) ----
constexpr uint32_t GRID_SIZE = 64;
constexpr uint32_t G_NAME = 0, G_CORNER = 16, G_STEP_SIZE_X = 32, G_STEP_SIZE_Z = 36, G_GRID_TABLE = 40;
constexpr uint32_t G_SIZE_X = 44, G_SIZE_Z = 46, G_NUM_CONNECTIONS = 48, G_CONNECTIONS = 52, G_FLAGS = 56;
constexpr uint32_t GRID_CONNECT_SIZE = 12;
constexpr uint32_t GC_CELL = 0, GC_TARGET_GRID = 4, GC_TARGET_CELL = 8;

// ---- Graph (52 bytes) with its nodes (28 bytes) and edges (4 bytes) ----
constexpr uint32_t GRAPH_SIZE = 52;
constexpr uint32_t GR_NAME = 0, GR_NUM_NODES = 16, GR_NODE_LIST = 20, GR_CROWD_TYPE = 24;
constexpr uint32_t GR_CROWD_FLOATS = 28;  // spacing scale, depth, min/max scale x, min/max scale y
constexpr uint32_t GRAPH_NODE_SIZE = 28;
constexpr uint32_t GN_DATA_NAME = 0, GN_DATA = 16, GN_NUM_EDGES = 20, GN_EDGE_LIST = 24;
constexpr uint32_t GRAPH_EDGE_SIZE = 4;

constexpr uint32_t NAME_SIZE = 16;

// The record an instance type is stored (and built) as: scene objects, scene lights, texture projectors,
// or the plain fields alone.
enum Kind { KIND_PLAIN, KIND_OBJECT, KIND_SCENE_LIGHT, KIND_TEXTURE_PROJECT };
constexpr uint32_t NUM_TYPES = 12;
constexpr Kind KindOfType(uint32_t type) {
    switch (type) {
        case 2:   // object
        case 3:   // scripted object
        case 4:   // pickup
        case 8:   // breakable
        case 11:  // glance
            return KIND_OBJECT;
        case 5: return KIND_SCENE_LIGHT;
        case 7: return KIND_TEXTURE_PROJECT;
        default: return KIND_PLAIN;
    }
}
constexpr uint32_t RecordSize(Kind kind) {
    return kind == KIND_OBJECT ? OBJECT_SIZE
           : kind == KIND_SCENE_LIGHT ? SCENE_LIGHT_SIZE
           : kind == KIND_TEXTURE_PROJECT ? TEXTURE_PROJECT_SIZE
                                           : INSTANCE_SIZE;
}

}  // namespace gam

// The stored layout of a world chunk ("WRL") and of the octree that worlds, level data and models
// share: field offsets and record sizes that the game's loader and the tools' writers both use.
// Everything stored is big-endian; offset fields hold byte offsets from the chunk's start.
#pragma once

#include <cstdint>

namespace wrl {

// ---- Header ----
constexpr uint32_t HEADER_SIZE = 20;
constexpr uint32_t H_DATA_ENTRY = 0;
constexpr uint32_t H_NUM_ATOM = 4;   // s32
constexpr uint32_t H_ATOM_LIST = 8;
constexpr uint32_t H_OCT_TREE = 12;
constexpr uint32_t H_NAME = 16;

// ---- Atom (96 bytes) ----
constexpr uint32_t ATOM_SIZE = 96;
constexpr uint32_t A_MATRIX = 0;     // 16 floats, rows
constexpr uint32_t A_CENTER = 64;    // x, y, z, pad
constexpr uint32_t A_GROUP_ID = 80;  // u32
constexpr uint32_t A_PREV_MODEL = 84;  // s32, run time
constexpr uint32_t A_FLAGS = 88;     // u32

}  // namespace wrl

namespace octtree {

// ---- Map (16 bytes) ----
constexpr uint32_t MAP_SIZE = 16;
constexpr uint32_t M_NUM_NODES = 0;
constexpr uint32_t M_NODES = 4;
constexpr uint32_t M_NUM_BONE_INDEX = 8;
constexpr uint32_t M_BONE_INDEX = 12;  // u16 atom numbers

// ---- Node (32 bytes) ----
constexpr uint32_t NODE_SIZE = 32;
constexpr uint32_t N_CENTER = 0;  // x, y, z, pad
constexpr uint32_t N_RADIUS = 16;
constexpr uint32_t N_NUM_ATOMS = 20;     // u16
constexpr uint32_t N_START_ATOM_ID = 22;  // u16
constexpr uint32_t N_CHILD_ID = 24;      // s16 each, -1 for none
constexpr uint32_t N_SIBLING_ID = 26;
constexpr uint32_t N_PARENT_ID = 28;
constexpr uint32_t N_FLAGS = 30;  // u16

// An atom number of 0xFFFF stands for "no atom" (reported as -1).
constexpr uint16_t NO_ATOM = 0xFFFF;
// Walks go no deeper than this; deeper trees are refused at load.
constexpr int32_t MAX_DEPTH = 32;

}  // namespace octtree

// Builds the octree that worlds, level data and models share, and writes it with the loader's field
// offsets (engine/WorldFile.h). Items are bounding spheres; each node's atom range covers every item
// below it, so a node wholly in view reports its whole range at once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct OctreeItem {
    std::array<float, 3> center{};
    float radius = 0.0f;
};

struct OctreeNode {
    std::array<float, 3> center{};
    float radius = 0.0f;
    uint16_t numAtoms = 0, startAtomId = 0;
    int16_t child = -1, sibling = -1, parent = -1;
    uint16_t flags = 0;
};

struct Octree {
    std::vector<OctreeNode> nodes;   // node 0 is the root; empty when there are no items
    std::vector<uint16_t> boneIndex;  // item numbers
};

// Splits into octants until a node holds at most `leafSize` items or `maxDepth` levels are reached.
Octree OctreeBuild(const std::vector<OctreeItem>& items, uint32_t leafSize = 8, uint32_t maxDepth = 8);

// Appends the tree to `chunk` (4-aligned: the 16-byte map, the nodes, the atom numbers) and returns the
// map's offset from the chunk's start, the value a header's octree field holds.
uint32_t OctreeAppend(std::vector<uint8_t>& chunk, const Octree& tree);

// Appends the tree to a finished chunk and writes its offset into the header word at `headerField`
// (for a model: phm::H_OCT_TREE or phm::H_COLLISION_OCT_TREE).
void OctreeAttach(std::vector<uint8_t>& chunk, uint32_t headerField, const Octree& tree);

// The bounding spheres of a model's collision faces (vertices x, y, z; faces of three or four indices),
// in face order: the items of its collision octree.
std::vector<OctreeItem> OctreeFaceItems(const std::vector<std::array<float, 3>>& vertices,
                                        const std::vector<std::vector<uint16_t>>& faces);

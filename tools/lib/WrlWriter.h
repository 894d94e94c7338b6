// Writes world chunks ("WRL") with the loader's field offsets (engine/WorldFile.h): the 20-byte header,
// the 96-byte atoms, the octree over them (built from the atoms' centres and radii by the shared
// builder) and the world's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/OctreeBuilder.h"

struct WrlAtom {
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 3> center{};
    float radius = 1.0f;  // the atom's extent, for the octree only
    uint32_t groupId = 0;
    uint32_t flags = 0;
};

struct WrlSpec {
    std::string name;
    std::vector<WrlAtom> atoms;
    uint32_t leafSize = 8;
    bool octree = true;  // false writes no octree (offset 0)
};

std::vector<uint8_t> WrlBytes(const WrlSpec& desc);
// The same with a given tree in place of the built one.
std::vector<uint8_t> WrlBytes(const WrlSpec& desc, const Octree& tree);

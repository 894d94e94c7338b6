// Writes level data chunks ("GAM") with the loader's field offsets (engine/GameDataFile.h): the header,
// the instances of every kind with an octree over them (the shared builder, from their positions and
// radii), placeholders, paths, areas, grids and graphs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/OctreeBuilder.h"

using GamVec4 = std::array<float, 4>;

// One placed instance. The fields past the common ones are written only for the types stored with them
// (scene objects, scene lights, texture projectors).
struct GamInstance {
    GamVec4 pos{}, quat{0, 0, 0, 1};
    uint32_t type = 0;
    std::string name;
    float radius = 1.0f;
    uint32_t groupId = 0;
    uint32_t sysFlags = 0;
    // Scene objects
    GamVec4 scale{1, 1, 1, 0}, centerOffset{};
    std::string dataName;  // also scene lights and texture projectors
    uint32_t dataType = 0;  // also scene lights and texture projectors
    int32_t dataCount = 0;
    uint32_t dataFlags = 0, baseObjectId = 0, instObjFlags = 0;
    float cameraNearDistSq = 0, cameraFarDistSq = 0;
    float regenTimer = 0, regenDelay = 0;  // also scene lights and texture projectors
    int32_t regenCount = 0;                // also scene lights and texture projectors
    uint32_t luaUserData = 0, luaEventMask = 0;
    int32_t textureVariant = 0;
    float glanceTime = 0, glanceResetTime = 0, glanceTimer = 0, glanceResetTimer = 0;
    int32_t glanceCount = 0, glanceCounter = 0, glanceState = 0;
    // Scene lights
    GamVec4 diffuse{}, specular{}, direction{}, lightPosition{}, endPosition{};
    uint32_t lightType = 0, lightFlags = 0;
    float lightAngle = 0, fallOff = 0, lightRadius = 0, intensity = 0, attenuation = 0;
    uint32_t priority = 0x7FFF;
    std::string textureName, map1, map2;
    float shadowIntensity = 0;
    uint32_t shadowType = 0;
    uint32_t localFlags = 0, checkGameStateFlags = 0;
    int32_t checkGameState = 0;
    GamVec4 sceneAmbient{-1, -1, -1, 1};
    // Texture projectors
    uint32_t projectFlags = 0;
    float projectAngle = 0, aspectRatio = 1, distance = 0;
    std::string materialName;
    uint32_t color = 0;
    uint16_t textureMovieSize = 0;
    int32_t enableGameState = 0;
};

struct GamPlaceholder {
    std::string name;
    GamVec4 pos{}, quat{0, 0, 0, 1};
    float radius = 0;
    uint32_t type = 0, index = 0, flags = 0;
};

struct GamPathPoint {
    GamVec4 pos{}, dir{};
    float length = 0;
};

struct GamPath {
    std::string name;
    uint32_t flags = 0;
    float min = 0, max = 0, springFactor = 0;
    std::vector<GamPathPoint> points;
    std::vector<std::array<uint32_t, 4>> pointData;  // empty or one per point
};

struct GamArea {
    std::string name;
    GamVec4 center{};
    float radius = 0;
    uint32_t flags = 0;
};

struct GamGrid {
    std::string name;
    GamVec4 corner{};
    float stepSizeX = 1, stepSizeZ = 1;
    uint16_t sizeX = 0, sizeZ = 0;
    std::vector<uint8_t> cells;  // sizeX * sizeZ flag bytes, or empty for none
    std::vector<std::array<uint32_t, 3>> connections;  // cell, target grid, target cell
    uint32_t flags = 0;
};

struct GamGraphNode {
    std::string dataName;
    std::vector<uint32_t> edges;
};

struct GamGraph {
    std::string name;
    uint32_t crowdType = 0;
    std::array<float, 6> crowd{};  // spacing scale, depth, min/max scale x, min/max scale y
    std::vector<GamGraphNode> nodes;
};

struct GamSpec {
    GamVec4 pos{};
    std::vector<GamInstance> instances;
    std::vector<GamPlaceholder> placeholders;
    std::vector<GamPath> paths;
    std::vector<GamArea> areas;
    std::vector<GamGrid> grids;
    std::vector<GamGraph> graphs;
    uint32_t leafSize = 8;
    bool octree = true;  // false writes no octree (offset 0)
};

// A level's placed directional light, which the instance handler makes the scene's global light: it shines
// along `unitDirection` (the caller's, of length 1) from everywhere, with its colour and the scene's ambient
// in place of the level's own. `at` only places the instance in the tree.
GamInstance GamDirectionalLight(const std::string& name, const GamVec4& at, const GamVec4& unitDirection,
                                const GamVec4& colour, const GamVec4& ambient);

std::vector<uint8_t> GamBytes(const GamSpec& desc);
// The same with a given tree in place of the built one.
std::vector<uint8_t> GamBytes(const GamSpec& desc, const Octree& tree);

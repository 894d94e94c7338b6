// The sample-content generators' geometry (mannequin, arena, sets): plain-colour materials and box faces.
// It reads no YAML, so the headers of the models built from it leave yaml-cpp's headers out (the definitions
// are in ContentCommon.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/QorMaterial.h"

using Vec3 = std::array<float, 3>;

// An untextured material of one colour (0xRRGGBB), drawn both sides with depth test and write; lit or
// unlit.
s_QOR_MATERIAL ContentMaterial(uint32_t rgb, bool lit);

// One face of a box: four corners counter-clockwise seen from outside, and its outward normal.
struct ContentQuad {
    std::array<Vec3, 4> corners;
    Vec3 normal;
};
// The six faces of the axis-aligned box min..max (bottom face last).
std::vector<ContentQuad> ContentBox(const Vec3& min, const Vec3& max);
// The quad a, b, c, d with its normal from the corners' winding.
ContentQuad ContentFace(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);

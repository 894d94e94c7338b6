// Shared pieces of the sample-content generators (mannequin, animations, arena): the YAML reader that
// refuses bad input with file and line, plain-colour materials and box geometry.
#pragma once

#include <yaml-cpp/yaml.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/QorMaterial.h"
#include "tools/lib/YamlReader.h"

using Vec3 = std::array<float, 3>;

// The content files' reader: members looked up by key, refusals with file and line (as YamlError).
class ContentReader : public YamlReader {
public:
    using YamlReader::YamlReader;

    // A list member, optionally of exactly `count` entries.
    YAML::Node List(const YAML::Node& node, const char* key, size_t count = 0) const {
        return Sequence(node, key, count);
    }
    float Float(const YAML::Node& node, const char* key) const;
    int64_t Int(const YAML::Node& node, const char* key, int64_t lo, int64_t hi) const;
    uint32_t Colour(const YAML::Node& node, const char* key) const;
    std::string Text(const YAML::Node& node, const char* key) const;
    Vec3 Vector(const YAML::Node& node, const char* key) const;
};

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

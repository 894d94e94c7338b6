// Shared pieces of the sample-content generators (mannequin, animations, arena): the YAML reader that
// refuses bad input with file and line, and (ContentGeometry.h) plain-colour materials and box geometry.
#pragma once

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <string>

#include "tools/lib/ContentGeometry.h"
#include "tools/lib/YamlReader.h"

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

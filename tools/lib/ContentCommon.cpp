/*
 * Turns members of YAML nodes into range-checked values, and builds the plain materials and box
 * faces that models are made from. Each reader finds its member by key and passes the quoted key
 * on as the label for a refusal; the box gets its normals through the face builder.
 */
#include "tools/lib/ContentCommon.h"

#include <cmath>

namespace {

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

}  // namespace

float ContentReader::Float(const YAML::Node& node, const char* key) const {
    return YamlReader::Float(Member(node, key), -1e6f, 1e6f, Quoted(key));
}

int64_t ContentReader::Int(const YAML::Node& node, const char* key, int64_t lo, int64_t hi) const {
    return YamlReader::Int(Member(node, key), lo, hi, Quoted(key));
}

// The range check comes before the cast, so a negative or wider than 24-bit value is refused, not
// wrapped.
uint32_t ContentReader::Colour(const YAML::Node& node, const char* key) const {
    return uint32_t(Int(node, key, 0, 0xFFFFFF));
}

std::string ContentReader::Text(const YAML::Node& node, const char* key) const {
    return YamlReader::Text(Member(node, key), Quoted(key), true);
}

Vec3 ContentReader::Vector(const YAML::Node& node, const char* key) const {
    // Asking for exactly 3 entries keeps the indexing below within the list.
    const YAML::Node seq = List(node, key, 3);
    Vec3 v{};
    for (size_t i = 0; i < 3; ++i) v[i] = YamlReader::Float(seq[i], -1e6f, 1e6f, Quoted(key));
    return v;
}

s_QOR_MATERIAL ContentMaterial(uint32_t rgb, bool lit) {
    s_QOR_MATERIAL m = {};
    m.matrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    // Red is the top byte: 0xFF8000 gives r = 1, g = 128/255 (about 0.5), b = 0.
    const float r = float((rgb >> 16) & 0xFF) / 255.0f, g = float((rgb >> 8) & 0xFF) / 255.0f,
                b = float(rgb & 0xFF) / 255.0f;
    m.ambient = m.diffuse = {r, g, b, 1.0f};
    m.flags = MF_Has_Opaque;
    m.drawModes = {0, 2, 2, 1, 0, 0xFF, uint8_t(lit ? 1 : 0), 0};  // overwrite, both sides, depth test and write
    m.setupFunc = MATERIAL_SETUP_STANDARD;
    return m;
}

ContentQuad ContentFace(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // The normal is the cross product of the diagonals a-c and b-d. For a unit box's top face they
    // are (1, 0, 1) and (1, 0, -1), giving (0, 2, 0), scaled to (0, 1, 0).
    const Vec3 u = {c[0] - a[0], c[1] - a[1], c[2] - a[2]}, v = {d[0] - b[0], d[1] - b[1], d[2] - b[2]};
    Vec3 n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face without area keeps a zero normal instead of dividing by zero.
    if (len > 0.0f)
        for (float& x : n) x /= len;
    return {{a, b, c, d}, n};
}

// Needs lo below hi on each axis: swapping one pair reverses the winding and turns the normals
// inward.
std::vector<ContentQuad> ContentBox(const Vec3& lo, const Vec3& hi) {
    const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    return {
        ContentFace({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}),  // top
        ContentFace({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}),  // +z
        ContentFace({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}),  // -z
        ContentFace({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}),  // +x
        ContentFace({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}),  // -x
        ContentFace({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}),  // bottom
    };
}

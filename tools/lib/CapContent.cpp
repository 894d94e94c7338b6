// The create-a-player sample archives (see the header).
#include "tools/lib/CapContent.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "engine/ModelFile.h"
#include "engine/Texture.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapModel.h"
#include "tools/lib/CapData.h"
#include "tools/lib/CapSet.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/ContentCommon.h"
#include "tools/lib/FrontEndData.h"
#include "tools/lib/Mannequin.h"
#include "tools/lib/PhmWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

constexpr int kSide = FINAL_CAP_TEXTURE_SIZE;
constexpr const char* kBodyTexture = "CP_SKIND";
constexpr const char* kBodySpecular = "CP_SKINS";
constexpr const char* kHighlight = "SPECHL01";

// Animated bones the boxes hang on.
enum : int {
    HIPS = 1, SPINE = 2, SPINE1 = 3, SPINE2 = 4, NECK = 5, HEAD = 6,
    L_SHOULDER = 7, L_ARM = 8, L_FOREARM = 9, L_HAND = 10, L_FINGER = 11,
    R_SHOULDER = 17, R_ARM = 18, R_FOREARM = 19, R_HAND = 20, R_FINGER = 21,
    L_UPLEG = 27, L_LEG = 28, L_FOOT = 29, L_TOE = 30,
    R_UPLEG = 31, R_LEG = 32, R_FOOT = 33, R_TOE = 34,
};

// A box around the stretch f0..f1 of the line from joint a to joint b, `r` wide on every side, skinned
// to a (with `shapeW` of each vertex on the shape bone `shape`). `top` lifts the box's upper side.
struct Seg {
    int a, b;
    float f0, f1, r;
    int shape = -1;
    float shapeW = 0.0f;
    float top = 0.0f;
};

struct Skeleton {
    std::vector<Vec3> at;    // bind position of every bone, 80
    std::vector<int> parent;  // -1 for the root
};

Vec3 Along(const Skeleton& s, int a, int b, float f) {
    Vec3 p;
    for (int k = 0; k < 3; ++k) p[k] = s.at[size_t(a)][k] + (s.at[size_t(b)][k] - s.at[size_t(a)][k]) * f;
    return p;
}

// The skeleton of every created-player model: the animated bones 0-41 at the mannequin's bind positions,
// the shape bones at their parents'.
std::vector<PhmBone> Bones(const Skeleton& s) {
    const size_t n = s.at.size();
    std::vector<PhmBone> bones(n);
    for (size_t i = 0; i < n; ++i) {
        PhmBone& b = bones[i];
        b.boneId = int16_t(i);
        b.parent = int16_t(s.parent[i]);
        const Vec3 base = s.parent[i] >= 0 ? s.at[size_t(s.parent[i])] : Vec3{0, 0, 0};
        b.local[3] = s.at[i][0] - base[0];
        b.local[7] = s.at[i][1] - base[1];
        b.local[11] = s.at[i][2] - base[2];
        b.model2Bone[3] = -s.at[i][0];
        b.model2Bone[7] = -s.at[i][1];
        b.model2Bone[11] = -s.at[i][2];
    }
    for (size_t i = 0; i < n; ++i) {
        if (s.parent[i] < 0) continue;
        PhmBone& p = bones[size_t(s.parent[i])];
        if (p.child < 0) {
            p.child = int16_t(i);
        } else {
            int16_t c = p.child;
            while (bones[size_t(c)].sibling >= 0) c = bones[size_t(c)].sibling;
            bones[size_t(c)].sibling = int16_t(i);
        }
    }
    return bones;
}

// A raw-vertex model of boxes, textured by `texture` in the rectangle `region` of the skin texture.
PhmSpec BoxModel(const Skeleton& skel, const std::vector<Seg>& segs, const CapRect& region, const std::string& texture) {
    PhmSpec s;
    s.flags = phm::MODEL_SKINNED | phm::MODEL_RAW_VERTS;
    s.rootBone = 0;
    s.bones = Bones(skel);
    PhmMesh mesh;
    Vec3 lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
    // Texture coordinates inside the rectangle, inset from its edges.
    const float side = float(kSide);
    const float u0 = (float(region.x) + 0.1f * float(region.width)) / side,
                u1 = (float(region.x) + 0.9f * float(region.width)) / side,
                v0 = (float(region.y) + 0.1f * float(region.height)) / side,
                v1 = (float(region.y) + 0.9f * float(region.height)) / side;
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (const Seg& g : segs) {
        const Vec3 p = Along(skel, g.a, g.b, g.f0), q = Along(skel, g.a, g.b, g.f1);
        Vec3 mn, mx;
        for (int k = 0; k < 3; ++k) mn[k] = std::min(p[k], q[k]) - g.r, mx[k] = std::max(p[k], q[k]) + g.r;
        mx[1] += g.top;
        for (const ContentQuad& quad : ContentBox(mn, mx)) {
            const uint16_t base = uint16_t(s.raw.size());
            for (int c = 0; c < 4; ++c) {
                PhmRawVertex v;
                v.pos = {quad.corners[size_t(c)][0], quad.corners[size_t(c)][1], quad.corners[size_t(c)][2], 1.0f};
                v.normal = {quad.normal[0], quad.normal[1], quad.normal[2], 0.0f};
                v.weights[0] = 1.0f - g.shapeW;
                v.boneIds[0] = int8_t(g.a);
                if (g.shape >= 0) {
                    v.weights[1] = g.shapeW;
                    v.boneIds[1] = int8_t(g.shape);
                }
                v.u = uv[c][0];
                v.v = uv[c][1];
                s.raw.push_back(v);
                for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v.pos[size_t(k)]), hi[k] = std::max(hi[k], v.pos[size_t(k)]);
            }
            for (uint16_t k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(uint16_t(base + k));
        }
    }
    mesh.numPolygons = int32_t(mesh.indices.size() / 3);
    mesh.commands = {{phm::MCMD_MATERIAL, 0, 0, 0}, {phm::MCMD_TRI_LIST, 0, uint16_t(mesh.numPolygons), 0}};
    s.indices = mesh.indices;
    const Vec3 centre = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
    float radius = 0.0f;
    for (const PhmRawVertex& v : s.raw) {
        const float dx = v.pos[0] - centre[0], dy = v.pos[1] - centre[1], dz = v.pos[2] - centre[2];
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    mesh.center = s.center = {centre[0], centre[1], centre[2], 0};
    mesh.min = s.min = {lo[0], lo[1], lo[2], 0};
    mesh.max = s.max = {hi[0], hi[1], hi[2], 0};
    mesh.radius = s.radius = radius;
    s.meshes = {mesh};
    s_QOR_MATERIAL m = ContentMaterial(0xFFFFFF, true);
    m.numTexturePasses = 1;
    s_TEXTURE_PASS& pass = m.texturePassList[0];
    std::memcpy(pass.textureName, texture.c_str(), std::min(texture.size(), sizeof pass.textureName));
    pass.mode = TEXTURE_MODE_DIFFUSE;
    pass.combine = 1;
    s.materials = {m};
    s.textures = {texture};
    return s;
}

// The boxes of every body mesh, in CAP_MESH_TYPE order.
std::vector<Seg> BodySegs(int mesh) {
    switch (mesh) {
        case eCMT_ANKLES: return {{L_LEG, L_FOOT, 0.85f, 1.0f, 4.2f}, {R_LEG, R_FOOT, 0.85f, 1.0f, 4.2f}};
        case eCMT_FEET: return {{L_FOOT, L_TOE, 0.0f, 1.0f, 4.5f}, {R_FOOT, R_TOE, 0.0f, 1.0f, 4.5f}};
        case eCMT_HEAD: return {{NECK, HEAD, 0.0f, 0.6f, 4.5f}, {HEAD, HEAD, 0.0f, 0.0f, 9.0f, -1, 0.0f, 6.0f}};
        case eCMT_HIPS: return {{HIPS, SPINE, -0.4f, 1.0f, 13.0f, CAP_BONE_GLUTE_L, 0.2f}};
        case eCMT_L_ARM1: return {{L_ARM, L_FOREARM, 0.0f, 0.4f, 5.5f, CAP_BONE_BICEP_L, 0.3f}};
        case eCMT_L_ARM2: return {{L_ARM, L_FOREARM, 0.4f, 0.85f, 5.0f, CAP_BONE_TRICEP_L, 0.3f}};
        case eCMT_L_ARM3: return {{L_FOREARM, L_HAND, -0.05f, 0.1f, 4.8f, CAP_BONE_ELBOW_L, 0.2f}};
        case eCMT_L_ARM4: return {{L_FOREARM, L_HAND, 0.1f, 0.55f, 4.5f, CAP_BONE_BRACIALIS_L, 0.3f}};
        case eCMT_L_ARM5: return {{L_FOREARM, L_HAND, 0.55f, 1.0f, 4.0f}};
        case eCMT_L_HAND: return {{L_HAND, L_FINGER, 0.0f, 1.0f, 3.5f}};
        case eCMT_L_KNEE: return {{L_UPLEG, L_LEG, 0.85f, 1.0f, 6.5f, CAP_BONE_KNEE_L, 0.3f}};
        case eCMT_L_LEG: return {{L_UPLEG, L_LEG, 0.05f, 0.85f, 7.0f, CAP_BONE_UPPER_THIGH_L, 0.3f}};
        case eCMT_L_SHIN: return {{L_LEG, L_FOOT, 0.0f, 0.85f, 5.0f, CAP_BONE_CALF_L, 0.3f}};
        case eCMT_R_ARM1: return {{R_ARM, R_FOREARM, 0.0f, 0.4f, 5.5f, CAP_BONE_BICEP_R, 0.3f}};
        case eCMT_R_ARM2: return {{R_ARM, R_FOREARM, 0.4f, 0.85f, 5.0f, CAP_BONE_TRICEP_R, 0.3f}};
        case eCMT_R_ARM3: return {{R_FOREARM, R_HAND, -0.05f, 0.1f, 4.8f, CAP_BONE_ELBOW_R, 0.2f}};
        case eCMT_R_ARM4: return {{R_FOREARM, R_HAND, 0.1f, 0.55f, 4.5f, CAP_BONE_BRACIALIS_R, 0.3f}};
        case eCMT_R_ARM5: return {{R_FOREARM, R_HAND, 0.55f, 1.0f, 4.0f}};
        case eCMT_R_HAND: return {{R_HAND, R_FINGER, 0.0f, 1.0f, 3.5f}};
        case eCMT_R_KNEE: return {{R_UPLEG, R_LEG, 0.85f, 1.0f, 6.5f, CAP_BONE_KNEE_R, 0.3f}};
        case eCMT_R_LEG: return {{R_UPLEG, R_LEG, 0.05f, 0.85f, 7.0f, CAP_BONE_UPPER_THIGH_R, 0.3f}};
        case eCMT_R_SHIN: return {{R_LEG, R_FOOT, 0.0f, 0.85f, 5.0f, CAP_BONE_CALF_R, 0.3f}};
        case eCMT_THIGHS: return {{L_UPLEG, L_LEG, 0.0f, 0.05f, 8.0f, CAP_BONE_INNER_THIGH_L, 0.3f},
                                  {R_UPLEG, R_LEG, 0.0f, 0.05f, 8.0f, CAP_BONE_INNER_THIGH_R, 0.3f}};
        case eCMT_TORSO:
        default:
            return {{SPINE, SPINE2, 0.0f, 1.0f, 12.0f, CAP_BONE_ABS1, 0.25f},
                    {SPINE2, NECK, 0.0f, 0.8f, 13.0f, CAP_BONE_CHEST_L, 0.25f},
                    {L_SHOULDER, L_ARM, 0.0f, 1.0f, 6.0f, CAP_BONE_DELT_L, 0.3f},
                    {R_SHOULDER, R_ARM, 0.0f, 1.0f, 6.0f, CAP_BONE_DELT_R, 0.3f}};
    }
}

// The boxes of every part model, a little outside the body.
std::vector<Seg> PartSegs(const std::string& model) {
    const std::map<std::string, std::vector<Seg>> table = {
        {"HAIR01", {{HEAD, HEAD, 0.0f, 0.0f, 9.8f, -1, 0.0f, 8.0f}}},
        {"HAIR02", {{NECK, HEAD, 0.0f, 1.0f, 10.2f, -1, 0.0f, 9.0f}}},
        {"MASK01", {{HEAD, HEAD, 0.0f, 0.0f, 9.6f, -1, 0.0f, 5.0f}}},
        {"HAT01", {{HEAD, HEAD, 0.0f, 0.0f, 11.0f, -1, 0.0f, 12.0f}}},
        {"GLAS01", {{HEAD, HEAD, 0.0f, 0.0f, 9.7f, -1, 0.0f, 1.0f}}},
        {"OUTFT01", {{SPINE, SPINE2, -0.2f, 1.0f, 12.8f}, {L_UPLEG, L_LEG, 0.0f, 0.9f, 7.8f}, {R_UPLEG, R_LEG, 0.0f, 0.9f, 7.8f}}},
        {"OUTFT12", {{SPINE, NECK, -0.3f, 0.9f, 13.5f}, {L_UPLEG, L_FOOT, 0.0f, 1.0f, 8.0f}, {R_UPLEG, R_FOOT, 0.0f, 1.0f, 8.0f},
                     {L_SHOULDER, L_HAND, 0.0f, 0.95f, 6.2f}, {R_SHOULDER, R_HAND, 0.0f, 0.95f, 6.2f}}},
        {"UNDR01", {{HIPS, SPINE, -0.4f, 0.6f, 13.5f}}},
        {"ATTR01", {{HIPS, SPINE2, -0.4f, 0.9f, 13.6f}}},
        {"SKTP01", {{SPINE, SPINE2, 0.0f, 1.2f, 12.7f}}},
        {"TOP_001", {{SPINE, NECK, 0.0f, 0.8f, 13.6f}, {L_SHOULDER, L_FOREARM, 0.0f, 0.4f, 6.4f}, {R_SHOULDER, R_FOREARM, 0.0f, 0.4f, 6.4f}}},
        {"TOP_029", {{SPINE, NECK, 0.0f, 0.8f, 13.6f}, {HEAD, HEAD, 0.0f, 0.0f, 10.5f, -1, 0.0f, 9.0f}}},
        {"ELBR01", {{R_FOREARM, R_HAND, -0.06f, 0.12f, 5.6f}}},
        {"ELBL01", {{L_FOREARM, L_HAND, -0.06f, 0.12f, 5.6f}}},
        {"WRSR01", {{R_FOREARM, R_HAND, 0.8f, 0.98f, 4.8f}}},
        {"WRSL01", {{L_FOREARM, L_HAND, 0.8f, 0.98f, 4.8f}}},
        {"BOT_001", {{HIPS, SPINE, -0.5f, 0.6f, 13.8f}, {L_UPLEG, L_LEG, 0.0f, 0.5f, 7.8f}, {R_UPLEG, R_LEG, 0.0f, 0.5f, 7.8f}}},
        {"PNT_001", {{HIPS, SPINE, -0.5f, 0.6f, 13.8f}, {L_UPLEG, L_FOOT, 0.0f, 0.9f, 7.8f}, {R_UPLEG, R_FOOT, 0.0f, 0.9f, 7.8f}}},
        {"KNER01", {{R_UPLEG, R_LEG, 0.82f, 1.03f, 7.6f}}},
        {"KNEL01", {{L_UPLEG, L_LEG, 0.82f, 1.03f, 7.6f}}},
        {"TGHT01", {{L_UPLEG, L_FOOT, 0.0f, 0.95f, 7.4f}, {R_UPLEG, R_FOOT, 0.0f, 0.95f, 7.4f}}},
        {"SOCK01", {{L_LEG, L_FOOT, 0.8f, 1.0f, 5.2f}, {R_LEG, R_FOOT, 0.8f, 1.0f, 5.2f}}},
        {"BOOT_01", {{L_LEG, L_TOE, 0.75f, 1.0f, 5.6f}, {R_LEG, R_TOE, 0.75f, 1.0f, 5.6f}}},
        {"BOOT_01_X", {{L_FOOT, L_TOE, 0.0f, 1.0f, 5.6f}, {R_FOOT, R_TOE, 0.0f, 1.0f, 5.6f}}},
        {"TAPE01", {{L_FOREARM, L_HAND, 0.85f, 1.0f, 4.6f}, {R_FOREARM, R_HAND, 0.85f, 1.0f, 4.6f}}},
        {"HNDR01", {{R_HAND, R_FINGER, 0.0f, 1.0f, 4.2f}}},
        {"HNDL01", {{L_HAND, L_FINGER, 0.0f, 1.0f, 4.2f}}},
        {"NECK01", {{NECK, HEAD, 0.0f, 0.35f, 6.0f}}},
    };
    auto it = table.find(model);
    if (it != table.end()) return it->second;
    return {{SPINE, SPINE2, 0.0f, 1.0f, 13.0f}};
}

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// A 512 x 512 palettised texture: every texel an index into `palette` (R, G, B, A entries), stored row
// by row as the builder reads it.
std::vector<uint8_t> IndexTexture(const std::vector<uint8_t>& indices, const std::vector<std::array<uint8_t, 4>>& palette) {
    TimSpec desc;
    TimMapSpec m;
    m.width = m.height = kSide;
    m.depth = 8;
    m.imageFormat = TIM_FORMAT_C8;
    m.image = indices;
    m.paletteSize = 256;
    m.paletteFormat = TIM_FORMAT_AI8;
    for (size_t i = 0; i < 256; ++i) {
        const std::array<uint8_t, 4> e = i < palette.size() ? palette[i] : std::array<uint8_t, 4>{0, 0, 0, 0};
        m.palette.insert(m.palette.end(), e.begin(), e.end());
    }
    desc.maps.push_back(m);
    return TimBytes(desc);
}

// Plain: two close shades over the whole rectangle (skins); Trimmed: colour 1 in two shades with a band of
// colour 2 near the top and bottom of what a box face shows (clothing); Spots: round marks (tattoos);
// Band: a mark in the middle (decals, make-up, face); Hair: sparse, half-covering strokes (body hair).
enum class Look { Plain, Trimmed, Spots, Band, Hair };

// The indices of a part's texture: inside `rect` a pattern of entries 1..4, elsewhere entry 0.
std::vector<uint8_t> PartIndices(const CapRect& rect, Look look, uint32_t seed) {
    std::vector<uint8_t> idx(size_t(kSide) * kSide, 0);
    const int cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            uint8_t e = 1;
            switch (look) {
                case Look::Plain: e = uint8_t(1 + ((x + y) / 24) % 2); break;
                case Look::Trimmed: {
                    // Box faces show the middle 80 % of the rectangle: the trim lies just inside it.
                    const float v = float(y - rect.y) / float(rect.height);
                    const bool trim = (v > 0.12f && v < 0.2f) || (v > 0.8f && v < 0.88f);
                    e = trim ? 2 : ((x + y + int(seed % 64)) / 64) % 2 ? 1 : 3;
                    break;
                }
                case Look::Hair: {
                    // Short strokes two texels long on a sparse scatter.
                    const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y / 2) * 19349663u) ^ seed;
                    e = (h >> 7) % 9 == 0 ? 5 : 0;
                    break;
                }
                case Look::Spots: {
                    const int dx = (x - rect.x) % 32 - 16, dy = (y - rect.y) % 32 - 16;
                    e = dx * dx + dy * dy < 64 ? 3 : 0;
                    break;
                }
                case Look::Band: {
                    const int dx = x - cx, dy = y - cy;
                    e = std::abs(dy) < rect.height / 5 && std::abs(dx) < rect.width / 3 ? 2 : 0;
                    break;
                }
            }
            idx[size_t(y) * kSide + size_t(x)] = e;
        }
    return idx;
}

// Palettes: entry 0 is clear; entries 1-4 cover; entry 5 half covers.
std::vector<std::array<uint8_t, 4>> TintPalette() {
    // Red shades, green picks colour 1 or 2, a touch of white on entry 4. The shades stay below 230, so
    // that a part in white comes out a light grey that the light cannot wash out.
    return {{0, 0, 0, 0}, {215, 0, 0, 255}, {190, 255, 0, 255}, {225, 0, 0, 255}, {225, 255, 40, 255}};
}

std::vector<std::array<uint8_t, 4>> DirectPalette(std::array<uint8_t, 3> rgb) {
    auto shade = [&](float f) {
        return std::array<uint8_t, 4>{uint8_t(float(rgb[0]) * f), uint8_t(float(rgb[1]) * f), uint8_t(float(rgb[2]) * f), 255};
    };
    std::array<uint8_t, 4> half = shade(1.0f);
    half[3] = 120;
    return {{0, 0, 0, 0}, shade(1.0f), shade(0.85f), shade(0.7f), shade(0.95f), half};
}

std::vector<std::array<uint8_t, 4>> SpecularPalette(uint8_t value) {
    return {{0, 0, 0, 0}, {0, 0, 0, value}, {0, 0, 0, uint8_t(value / 2)}, {0, 0, 0, value}, {0, 0, 0, value}};
}

// The body's own texture: skin tones over the whole atlas, a shade per rectangle.
std::vector<uint8_t> BodyTexture() {
    std::vector<uint8_t> idx(size_t(kSide) * kSide, 1);
    for (int r = 1; r < eTextureRegion_Max; ++r) {
        const CapRect& rect = CapModel::DefaultRegions[r];
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                if (((x / 16) + (y / 16)) % 5 == 0) idx[size_t(y) * kSide + size_t(x)] = 2;
    }
    return IndexTexture(idx, {{0, 0, 0, 0}, {214, 170, 140, 255}, {200, 156, 128, 255}});
}

std::vector<uint8_t> SkinTexture(int variant) {
    std::vector<uint8_t> idx(size_t(kSide) * kSide, 1);
    // A definition variant draws muscle lines over the torso and limbs.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (variant > 1 && (x + 2 * y) % 40 < 3) idx[size_t(y) * kSide + size_t(x)] = 2;
    const uint8_t base = variant % 2 ? 235 : 180;
    return IndexTexture(idx, {{0, 0, 0, 0},
                              {base, uint8_t(base * 0.78f), uint8_t(base * 0.64f), 255},
                              {uint8_t(base * 0.85f), uint8_t(base * 0.64f), uint8_t(base * 0.52f), 255}});
}

// A thumbnail: a 64 x 64 tile in a colour of its name.
std::vector<uint8_t> Thumbnail(const std::string& name) {
    const uint32_t h = Hash(name);
    const uint32_t colour = (0x40u + (h & 0x7F)) << 24 | (0x40u + ((h >> 8) & 0x7F)) << 16 | (0x40u + ((h >> 16) & 0x7F)) << 8 | 0xFF;
    std::vector<uint32_t> texels(64 * 64, colour);
    for (uint32_t i = 0; i < 64; ++i) texels[i] = texels[63 * 64 + i] = texels[i * 64] = texels[i * 64 + 63] = 0xFFFFFFFF;
    return TimBytes(TimRgba8(texels, 64, 64));
}

std::vector<uint8_t> Highlight() {
    std::vector<uint32_t> texels(64 * 64);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const float dx = float(x) - 32.0f, dy = float(y) - 32.0f;
            const float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 32.0f);
            const uint32_t v = uint32_t(255.0f * f * f);
            texels[y * 64 + x] = v << 24 | v << 16 | v << 8 | 0xFF;
        }
    return TimBytes(TimRgba8(texels, 64, 64));
}

// The group of a part's texture or model, for the rectangle it paints.
struct PartInfo {
    CAP_SELECTED_MESH_TYPE group = eCSMT_MAX;
};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The torso's own stretch of the skin texture: the body texture's rectangle for the whole body ("All")
// would put every other rectangle on the torso's faces, so the torso and the parts that cover it (tops,
// outfits) use the top left, clear of the arms' and legs' rectangles.
constexpr CapRect kTorsoRect = {8, 8, 360, 116};
// The upper arms' stretch, inside the tops' rectangle and below the torso's.
constexpr CapRect kUpperArmRect = {8, 128, 360, 14};

CapRect BodyRect(int mesh) {
    if (mesh == eCMT_TORSO) return kTorsoRect;
    if (mesh == eCMT_L_ARM1 || mesh == eCMT_L_ARM2 || mesh == eCMT_R_ARM1 || mesh == eCMT_R_ARM2) return kUpperArmRect;
    return CapModel::DefaultRegions[CapBodyRegions[mesh]];
}

// The rectangle a part paints and its model's faces show: its group's, or the torso's for the groups that
// paint the whole texture.
CapRect PartRect(CAP_SELECTED_MESH_TYPE group) {
    if (group >= eCSMT_MAX) return kTorsoRect;
    const TextureRegionCoords r = CapClothingRegions[group];
    if (r == eTextureRegion_All && group != eCSMT_SKIN_TYPE && group != eCSMT_DEFINITION) return kTorsoRect;
    return CapModel::DefaultRegions[r];
}

// The bytes of one texture of a part archive.
std::vector<uint8_t> PartTexture(const std::string& name, const std::map<std::string, PartInfo>& owners) {
    // Specular twins: "...S" of a "...D" and "<model>_S".
    std::string owner = name;
    bool specular = false;
    if (EndsWith(name, "_S")) owner = name.substr(0, name.size() - 2), specular = true;
    else if (EndsWith(name, "S") && owners.count(name.substr(0, name.size() - 1) + "D"))
        owner = name.substr(0, name.size() - 1) + "D", specular = true;
    else if (EndsWith(name, "T") && owners.count(name.substr(0, name.size() - 1))) owner = name.substr(0, name.size() - 1);
    const auto it = owners.find(owner);
    const CAP_SELECTED_MESH_TYPE group = it != owners.end() ? it->second.group : eCSMT_MAX;
    const CapRect rect = PartRect(group);
    const uint32_t seed = Hash(owner);
    if (group == eCSMT_SKIN_TYPE || group == eCSMT_DEFINITION) {
        const int variant = name.find('B') != std::string::npos ? 1 : 0;
        const int definition = std::isdigit(uint8_t(owner[owner.size() - 2])) ? owner[owner.size() - 2] - '0' : 1;
        if (specular) return IndexTexture(std::vector<uint8_t>(size_t(kSide) * kSide, 1), SpecularPalette(30));
        return SkinTexture(variant + 2 * (definition - 1) + 1);
    }
    Look look = Look::Trimmed;
    if (group == eCSMT_CHEST_TATTOO || group == eCSMT_BACK_TATTOO || group == eCSMT_ARM_TATTOO ||
        group == eCSMT_LEG_TATTOO || group == eCSMT_MASK_DESIGNS)
        look = Look::Spots;
    else if (group == eCSMT_FACE_TYPE || group == eCSMT_SCARS || group == eCSMT_MAKEUP || group == eCSMT_MAKEUP2 ||
             group == eCSMT_EYEBROWS || group == eCSMT_GOATEE || group == eCSMT_SIDEBURNS || group == eCSMT_MUSTACHE ||
             group == eCSMT_ELBOW_DECAL || group == eCSMT_HANDS_DECAL || group == eCSMT_BODY_DECAL ||
             group == eCSMT_KNEE_DECAL)
        look = Look::Band;
    else if (group == eCSMT_STUBBLE || group == eCSMT_CHEST_HAIR || group == eCSMT_BACK_HAIR || group == eCSMT_ARM_HAIR ||
             group == eCSMT_LEG_HAIR || group == eCSMT_HAIRLINE)
        look = Look::Hair;
    else if (AllChannelsGroup(group))
        look = Look::Plain;
    const std::vector<uint8_t> idx = PartIndices(rect, look, seed);
    if (specular) return IndexTexture(idx, SpecularPalette(uint8_t(60 + seed % 120)));
    // The face's features are a shade darker than the skin they lie on; body hair and scars are dark.
    if (group == eCSMT_FACE_TYPE) return IndexTexture(idx, DirectPalette({190, 140, 110}));
    if (AllChannelsGroup(group)) return IndexTexture(idx, DirectPalette({90, 60, 40}));
    return IndexTexture(idx, TintPalette());
}

}  // namespace

std::vector<ManifestMovie> CapPreviewMovies(const GameManifest& manifest) {
    // A dark top over a colour of the name.
    const auto movie = [](const std::string& name, uint32_t top) {
        const uint32_t h = Hash(name);
        return ManifestMovie{name, top, (0x60u + (h & 0x9F)) << 16 | (0x60u + ((h >> 8) & 0x9F)) << 8 | (0x60u + ((h >> 16) & 0x9F))};
    };
    std::vector<ManifestMovie> movies;
    for (int n = 501; n <= 506; ++n) movies.push_back(movie("MOVIES/CPENT/ENT_" + std::to_string(n), 0x101830));
    // Wrestlers sharing a short name share its movies.
    std::set<std::string> names;
    for (const ManifestWrestler& w : manifest.wrestlers)
        if (names.insert(w.shortName).second) movies.push_back(movie("MOVIES/CPENT/ENT_" + w.shortName, 0x181020));
    for (const std::string& name : names) movies.push_back(movie("MOVIES/CPFIN/FIN_" + name, 0x200808));
    return movies;
}

std::string CapArchivePath(const std::string& archiveName) {
    std::string path = archiveName + ".WAD";
    std::replace(path.begin(), path.end(), '\\', '/');
    return "DATA/" + path;
}

bool CapContentBuild(const std::string& dataDir, const GameManifest& manifest, std::vector<ContentFile>* files,
                     std::string* error) {
    MannequinDesc mannequin;
    if (!MannequinLoad(dataDir + "/mannequin.yaml", manifest, &mannequin, error)) return false;
    if (mannequin.bones.size() < size_t(CAP_FIRST_SHAPE_BONE)) {
        *error = "mannequin.yaml: the created player's skeleton needs 42 animated bones";
        return false;
    }
    std::vector<std::string> animated;
    for (int i = 0; i < CAP_FIRST_SHAPE_BONE; ++i) animated.push_back(mannequin.bones[size_t(i)].name);
    std::vector<CapShapeBone> shapes;
    if (!CapSkeletonLoad(dataDir + "/cap/skeleton.yaml", animated, &shapes, error)) return false;
    CapPartsSource parts;
    if (!CapPartsLoad(dataDir + "/cap/parts.yaml", &parts, error)) return false;

    Skeleton skel;
    for (int i = 0; i < CAP_FIRST_SHAPE_BONE; ++i) {
        skel.at.push_back(mannequin.bones[size_t(i)].at);
        skel.parent.push_back(mannequin.bones[size_t(i)].parent);
    }
    for (const CapShapeBone& b : shapes) {
        skel.at.push_back(skel.at[size_t(b.parentIndex)]);
        skel.parent.push_back(b.parentIndex);
    }

    // The test archive: textures first, so the models find them when they load.
    WadBuilder test;
    test.AddCompressed(kBodyTexture, "TIM", BodyTexture());
    test.AddCompressed(kBodySpecular, "TIM", IndexTexture(std::vector<uint8_t>(size_t(kSide) * kSide, 1), SpecularPalette(40)));
    test.Add(kHighlight, "TIM", Highlight());
    for (int m = 0; m < eCMT_MAX; ++m) {
        const CapRect region = BodyRect(m);
        test.Add(DefaultMeshTypes[m].prefix, "PHM", PhmBytes(BoxModel(skel, BodySegs(m), region, kBodyTexture)));
    }
    files->push_back({"DATA/CHARS/CAPTEST.WAD", test.End().Bytes()});
    // The create-a-player screen's set.
    files->push_back({CAP_SET_ARCHIVE_PATH, CapSetArchive()});

    // Who owns each part name, for the rectangle its texture paints.
    std::map<std::string, PartInfo> owners;
    for (const CapGroupSource& g : parts.groups) {
        const CAP_SELECTED_MESH_TYPE group = CapModel::GetMeshTypeFromCapGroupID(g.id);
        for (const CapPartSource& p : g.parts) {
            if (!p.model.empty()) owners[p.model] = {group};
            if (!p.texture.empty()) {
                // A skin format names the textures of every definition.
                for (int d = 1; d <= 2; ++d) {
                    char name[32];
                    if (p.texture.find('%') != std::string::npos) std::snprintf(name, sizeof name, p.texture.c_str(), d);
                    else std::snprintf(name, sizeof name, "%s", p.texture.c_str());
                    owners[name] = {group};
                }
            }
        }
    }
    for (const CapArchiveSource& a : parts.archives) {
        WadBuilder wad;
        const bool thumbnails = a.name.find("THUMB") != std::string::npos;
        for (const std::string& t : a.textures) {
            if (thumbnails) wad.Add(t, "TIM", Thumbnail(t));
            else wad.AddCompressed(t, "TIM", PartTexture(t, owners));
        }
        for (const std::string& m : a.models) {
            std::string base = m;
            if (EndsWith(m, "_X")) base = m.substr(0, m.size() - 2);
            const auto it = owners.find(base);
            const CAP_SELECTED_MESH_TYPE group = it != owners.end() ? it->second.group : eCSMT_MAX;
            const CapRect region = PartRect(group);
            wad.Add(m, "PHM", PhmBytes(BoxModel(skel, PartSegs(m), region, base + "T")));
        }
        // Thumbnails load whole under their own name; parts are opened for single chunks.
        files->push_back({thumbnails ? "DATA/" + a.name : CapArchivePath(a.name),
                          thumbnails ? wad.End().Bytes() : wad.WithToc().End().Bytes()});
    }
    for (const ManifestMovie& m : CapPreviewMovies(manifest))
        files->push_back({FrontEndMoviePath(m), FrontEndMovieBytes(m, CAP_PREVIEW_MOVIE_SIDE, CAP_PREVIEW_MOVIE_SIDE)});
    return true;
}

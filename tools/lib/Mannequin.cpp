#include "tools/lib/Mannequin.h"

#include <algorithm>
#include <cmath>

#include "engine/HAnim.h"
#include "engine/ModelFile.h"

const std::vector<HitGroupRow>& HitGroupRows() {
    static const std::vector<HitGroupRow> rows = {
        {"CounterVolume", HIT_GROUP_COUNTER}, {"Torso", 0x80000000u},     {"Head", 0x20000000u},
        {"LeftArm", 0x10000000u},             {"LeftForeArm", 0x08000000u}, {"LeftHand", 0x04000000u},
        {"RightArm", 0x02000000u},            {"RightForeArm", 0x01000000u}, {"RightHand", 0x00800000u},
        {"LeftUpLeg", 0x00400000u},           {"LeftLeg", 0x00200000u},     {"LeftFoot", 0x00100000u},
        {"RightUpLeg", 0x00080000u},          {"RightLeg", 0x00040000u},    {"RightFoot", 0x00020000u},
    };
    return rows;
}

namespace {

int32_t BoneIndex(const ContentReader& r, const YAML::Node& node, const char* key,
                  const std::vector<MannequinBone>& bones) {
    const std::string name = r.Text(node, key);
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int32_t(i);
    r.Fail(node[key], "no bone is named \"" + name + "\"");
}

void LoadBones(const ContentReader& r, const YAML::Node& root, const GameManifest& manifest, MannequinDesc* d) {
    const YAML::Node at = r.Member(root, "bones");
    if (!at.IsMap()) r.Fail(at, "\"bones\" maps bone names to positions");
    for (const auto& entry : at) {
        const std::string name = entry.first.as<std::string>();
        if (std::none_of(manifest.bones.begin(), manifest.bones.end(), [&](const ManifestBone& b) { return b.name == name; }))
            r.Fail(entry.first, "\"" + name + "\" is not a bone of the skeleton");
    }
    for (const ManifestBone& b : manifest.bones) {
        if (!at[b.name].IsDefined()) r.Fail(at, "no position for the bone \"" + b.name + "\"");
        d->bones.push_back({b.name, b.parent, r.Vector(at, b.name.c_str())});
    }
    if (d->bones.size() <= size_t(HANIM_ROOT_MOTION_BONE) || d->bones[HANIM_ROOT_MOTION_BONE].parent != 0)
        r.Fail(at, "the skeleton needs its root-motion bone hanging from bone 0");
}

}  // namespace

bool MannequinLoad(const std::string& path, const GameManifest& manifest, MannequinDesc* out, std::string* error) {
    const ContentReader r(path);
    MannequinDesc d;
    try {
        const YAML::Node root = r.Load();
        LoadBones(r, root, manifest, &d);
        for (const YAML::Node& p : r.List(root, "parts")) {
            MannequinPart part;
            part.bone = BoneIndex(r, p, "bone", d.bones);
            part.min = r.Vector(p, "min");
            part.max = r.Vector(p, "max");
            for (int k = 0; k < 3; ++k)
                if (!(part.min[k] < part.max[k])) r.Fail(p, "a box's min must lie below its max");
            const std::string colour = r.Text(p, "colour");
            if (colour == "costume") part.colour = MANNEQUIN_COSTUME;
            else if (colour == "skin") part.colour = MANNEQUIN_SKIN;
            else if (colour == "trim") part.colour = MANNEQUIN_TRIM;
            else r.Fail(p["colour"], "colour \"" + colour + "\" is not costume, skin or trim");
            d.parts.push_back(part);
        }
        uint32_t groups = 0;
        for (const YAML::Node& s : r.List(root, "spheres")) {
            MannequinSphere sphere;
            const std::string group = r.Text(s, "group");
            for (const HitGroupRow& row : HitGroupRows())
                if (group == row.name) sphere.group = row.bit;
            if (!sphere.group) r.Fail(s["group"], "\"" + group + "\" is not a hit-volume group");
            groups |= sphere.group;
            sphere.bone = BoneIndex(r, s, "bone", d.bones);
            sphere.at = r.Vector(s, "at");
            sphere.capsule = s["to"].IsDefined();
            if (sphere.capsule) sphere.to = r.Vector(s, "to");
            sphere.radius = r.Float(s, "radius");
            if (!(sphere.radius > 0.0f)) r.Fail(s, "a sphere's radius must be above 0");
            if (sphere.group == HIT_GROUP_COUNTER && !sphere.capsule)
                r.Fail(s, "the counter volume is a capsule of two spheres");
            d.spheres.push_back(sphere);
        }
        for (const HitGroupRow& row : HitGroupRows())
            if (!(groups & row.bit)) r.Fail(root["spheres"], std::string("no sphere for the group \"") + row.name + "\"");
        for (const YAML::Node& l : r.List(root, "links")) d.links.push_back({BoneIndex(r, l, "bone", d.bones), r.Vector(l, "at")});
        d.skin = r.Colour(root, "skin");
        d.trim = r.Colour(root, "trim");
        for (const YAML::Node& c : r.List(root, "costumes")) {
            const std::string letter = r.Text(c, "letter");
            if (letter.size() != 1 || letter[0] != char('A' + d.costumes.size()))
                r.Fail(c, "costume letters run A, B, C, ... in order");
            d.costumes.push_back({letter[0], r.Colour(c, "colour")});
        }
        if (d.costumes.empty()) r.Fail(root, "no costumes");
    } catch (const YamlError& e) {
        if (error) *error = e.text;
        return false;
    }
    *out = std::move(d);
    return true;
}

PhmSpec MannequinModel(const MannequinDesc& desc, size_t costume) {
    return MannequinModel(desc, costume, desc.costumes[costume].colour);
}

PhmSpec MannequinModel(const MannequinDesc& desc, size_t, uint32_t colour) {
    PhmSpec s;
    s.flags = phm::MODEL_SKINNED;
    s.fractionBits = 7;  // positions up to 256 units from the origin
    s.rootBone = 0;

    // Skeleton: identity bind rotations, so local = the offset from the parent and the inverse bind is the
    // negated position.
    const size_t n = desc.bones.size();
    s.bones.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const MannequinBone& b = desc.bones[i];
        PhmBone& pb = s.bones[i];
        pb.boneId = int16_t(i);
        pb.parent = int16_t(b.parent);
        const Vec3 base = b.parent >= 0 ? desc.bones[size_t(b.parent)].at : Vec3{0, 0, 0};
        pb.local[3] = b.at[0] - base[0];
        pb.local[7] = b.at[1] - base[1];
        pb.local[11] = b.at[2] - base[2];
        pb.model2Bone[3] = -b.at[0];
        pb.model2Bone[7] = -b.at[1];
        pb.model2Bone[11] = -b.at[2];
    }
    for (size_t i = 0; i < n; ++i) {
        // First child and next sibling, in bone order.
        const int32_t parent = desc.bones[i].parent;
        if (parent < 0) continue;
        PhmBone& p = s.bones[size_t(parent)];
        if (p.child < 0) {
            p.child = int16_t(i);
        } else {
            int16_t c = p.child;
            while (s.bones[size_t(c)].sibling >= 0) c = s.bones[size_t(c)].sibling;
            s.bones[size_t(c)].sibling = int16_t(i);
        }
    }

    // Body: each box is one run of 24 vertices skinned whole to its bone.
    const uint32_t colours[MANNEQUIN_COLOURS] = {colour, desc.skin, desc.trim};
    PhmMesh mesh;
    Vec3 lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
    std::vector<std::vector<PhmCommand>> drawByColour(MANNEQUIN_COLOURS);
    for (const MannequinPart& part : desc.parts) {
        const uint16_t first = uint16_t(s.skinned.size());
        const uint32_t firstIndex = uint32_t(mesh.indices.size());
        for (const ContentQuad& q : ContentBox(part.min, part.max)) {
            const uint16_t base = uint16_t(s.skinned.size());
            for (const Vec3& c : q.corners) {
                PhmSkinnedVertex v;
                v.coord = c;
                v.normal = q.normal;
                s.skinned.push_back(v);
                s.weights.push_back({0x8000, 0, 0, 0});
                s.weightBones.push_back({uint8_t(part.bone), 0xFF, 0xFF, 0xFF});
                for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
            }
            for (uint16_t k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(uint16_t(base + k));
        }
        s.skinCommands.push_back({phm::VCMD_BONES1, uint8_t(part.bone), 0, 0});
        s.skinCommands.push_back({phm::VCMD_RUN, 0, first, uint32_t(s.skinned.size() - first)});
        auto& draw = drawByColour[part.colour];
        draw.push_back({phm::MCMD_MATRIX1, uint8_t(part.bone), 0, 0});
        draw.push_back({phm::MCMD_TRI_LIST, 0, 12, firstIndex});
        mesh.numPolygons += 12;
    }
    for (int c = 0; c < MANNEQUIN_COLOURS; ++c) {
        if (drawByColour[size_t(c)].empty()) continue;
        s.materials.push_back(ContentMaterial(colours[c], true));
        mesh.commands.push_back({phm::MCMD_MATERIAL, uint8_t(s.materials.size() - 1), 0, 0});
        for (const PhmCommand& cmd : drawByColour[size_t(c)]) mesh.commands.push_back(cmd);
    }
    const Vec3 centre = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
    float radius = 0.0f;
    for (const PhmSkinnedVertex& v : s.skinned) {
        const float dx = v.coord[0] - centre[0], dy = v.coord[1] - centre[1], dz = v.coord[2] - centre[2];
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    mesh.center = {centre[0], centre[1], centre[2], 0};
    mesh.min = {lo[0], lo[1], lo[2], 0};
    mesh.max = {hi[0], hi[1], hi[2], 0};
    mesh.radius = radius;
    s.meshes.push_back(mesh);
    s.center = {centre[0], centre[2], centre[1], 0};  // y and z exchanged
    s.min = mesh.min;
    s.max = mesh.max;
    s.radius = radius;

    // Collision spheres: a capsule is its first sphere linked to the sphere that ends it.
    for (const MannequinSphere& sp : desc.spheres) {
        PhmSphere a;
        a.boneId = uint8_t(sp.bone);
        a.group = sp.group;
        a.radius = sp.radius;
        a.offset = {sp.at[0], sp.at[1], sp.at[2], 0};
        if (sp.capsule) a.link = int8_t(s.spheres.size() + 1);
        s.spheres.push_back(a);
        if (sp.capsule) {
            PhmSphere b = a;
            b.link = -1;
            b.offset = {sp.to[0], sp.to[1], sp.to[2], 0};
            s.spheres.push_back(b);
        }
    }
    for (const MannequinLink& l : desc.links) {
        PhmSphere p;
        p.boneId = uint8_t(l.bone);
        p.offset = {l.at[0], l.at[1], l.at[2], 0};
        s.linkPoints.push_back(p);
    }
    return s;
}

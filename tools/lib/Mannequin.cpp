/*
 * Turns a YAML description of a box-built figure into a skinned model and its painted texture.
 * MannequinLoad checks the file against the manifest's skeleton and fills a MannequinDesc, which
 * the texture and model builders then only read. Both builders take their tile layout from TileOf,
 * so the colours painted by MannequinTexels lie where the texture coordinates of MannequinModel
 * look for them. They index bones and faces without checks of their own and so depend on the
 * description having passed the loader.
 */
#include "tools/lib/Mannequin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/ModelFile.h"
#include "tools/lib/ContentCommon.h"

// The table serves the loader twice: to turn a group's name into its bit, and to check at the end
// that no group was left without a sphere.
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

// Searches the bones loaded so far, so LoadBones has to run before anything that names a bone.
int32_t BoneIndex(const ContentReader& r, const YAML::Node& node, const char* key,
                  const std::vector<MannequinBone>& bones) {
    const std::string name = r.Text(node, key);
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int32_t(i);
    r.Fail(node[key], "no bone is named \"" + name + "\"");
}

// The names are checked both ways: an entry that is not in the skeleton is refused, and so is a
// skeleton bone with no position. Bones are stored in the manifest's order, not the file's, so an
// index here is also the manifest's bone index and the parent numbers can be copied unchanged.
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
    // The size is tested first, so the root-motion bone is looked at only when it exists.
    if (d->bones.size() <= size_t(HANIM_ROOT_MOTION_BONE) || d->bones[HANIM_ROOT_MOTION_BONE].parent != 0)
        r.Fail(at, "the skeleton needs its root-motion bone hanging from bone 0");
}

// n & (n - 1) clears the lowest set bit, so only a power of two gives 0: 64 & 63 is 0, but 96 & 95
// is 64.
bool PowerOfTwo(int64_t n) { return n > 0 && (n & (n - 1)) == 0; }

void LoadTexture(const ContentReader& r, const YAML::Node& root, MannequinDesc* d) {
    const YAML::Node texture = r.Member(root, "texture");
    for (const char* key : {"width", "height"}) {
        const int64_t n = r.Int(texture, key, 1, 1024);
        // The lower limit of 16 leaves the quarter-size tiles at least 4 texels wide and high.
        if (!PowerOfTwo(n) || n < 16) r.Fail(texture[key], std::string("the texture's ") + key + " " + std::to_string(n) +
                                                                 " is not a power of two from 16 to 1024");
        (key[0] == 'w' ? d->textureWidth : d->textureHeight) = uint32_t(n);
    }
    for (const YAML::Node& f : r.List(root, "faces")) {
        MannequinFace face;
        face.hair = r.Colour(f, "hair");
        face.brows = r.Colour(f, "brows");
        face.eyes = r.Colour(f, "eyes");
        face.mouth = r.Colour(f, "mouth");
        face.beard = f["beard"].IsDefined() ? r.Colour(f, "beard") : MANNEQUIN_NO_BEARD;
        face.fringe = r.Float(f, "fringe");
        face.length = r.Float(f, "length");
        // Written as a negated range so that a NaN, which fails every comparison, is refused as
        // well.
        if (!(face.fringe >= 0.0f && face.fringe <= 0.4f)) r.Fail(f["fringe"], "the fringe lies from 0 to 0.4 of the head");
        if (!(face.length >= face.fringe && face.length <= 1.0f))
            r.Fail(f["length"], "the hair's length lies from the fringe to 1 (the whole head)");
        d->faces.push_back(face);
    }
    // MannequinTexels takes the face index modulo the number of faces, so an empty list would make
    // it divide by zero.
    if (d->faces.empty()) r.Fail(root["faces"], "no faces");
}

// Where each look lies in the texture: the head's front and back in the top half, its side, top and the
// plain tiles below.
enum Tile { TILE_FRONT, TILE_BACK, TILE_SIDE, TILE_TOP, TILE_COSTUME, TILE_SKIN, TILE_TAPE, TILE_TRIM };

struct TileRect {
    uint32_t x, y, w, h;
};

// For a 256 x 256 texture the front is 128 x 128 at (0, 0), the side 64 x 128 at (0, 128) and the
// trim 64 x 64 at (128, 192). The bottom right sixteenth belongs to no tile. Moving a tile here
// moves both its paint and the coordinates that show it.
TileRect TileOf(const MannequinDesc& d, Tile t) {
    const uint32_t W = d.textureWidth, H = d.textureHeight;
    switch (t) {
        case TILE_FRONT: return {0, 0, W / 2, H / 2};
        case TILE_BACK: return {W / 2, 0, W / 2, H / 2};
        case TILE_SIDE: return {0, H / 2, W / 4, H / 2};
        case TILE_TOP: return {W / 4, H / 2, W / 4, H / 4};
        case TILE_COSTUME: return {W / 2, H / 2, W / 4, H / 4};
        case TILE_SKIN: return {3 * W / 4, H / 2, W / 4, H / 4};
        case TILE_TAPE: return {W / 4, 3 * H / 4, W / 4, H / 4};
        case TILE_TRIM: return {W / 2, 3 * H / 4, W / 4, H / 4};
    }
    return {0, 0, 1, 1};
}

// The tile face `side` of a box (in ContentBox's order: top, +z, -z, +x, -x, bottom) shows.
Tile TileFor(MannequinColour colour, size_t side) {
    switch (colour) {
        case MANNEQUIN_COSTUME: return TILE_COSTUME;
        case MANNEQUIN_SKIN: return TILE_SKIN;
        case MANNEQUIN_TRIM: return TILE_TRIM;
        case MANNEQUIN_TAPE: return TILE_TAPE;
        default: break;
    }
    // Only the head shows a different tile on different sides. Both x sides share one tile, and
    // the underside is plain skin. `side` must be below 6.
    static const Tile head[6] = {TILE_TOP, TILE_FRONT, TILE_BACK, TILE_SIDE, TILE_SIDE, TILE_SKIN};
    return head[side];
}

// Scales each channel by itself, rounds it and holds it to 0 to 255, so a factor above 1 cannot
// spill into the next channel: 0x804020 at 0.5 gives 0x402010, and at 2 gives 0xFF8040.
uint32_t Shade(uint32_t rgb, float f) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8)
        out |= uint32_t(std::lround(std::clamp(float((rgb >> s) & 0xFF) * f, 0.0f, 255.0f))) << s;
    return out;
}

// Paints the tile: `look(fx, fy)` gives the colour at the texel's centre, fx from the tile's left, fy from
// its top, both 0 to 1.
template <class Look>
void Paint(std::vector<uint32_t>& texels, const MannequinDesc& d, Tile t, Look look) {
    const TileRect r = TileOf(d, t);
    for (uint32_t y = 0; y < r.h; ++y)
        for (uint32_t x = 0; x < r.w; ++x) {
            // Sampling at centres keeps both values strictly between 0 and 1: a tile 4 texels wide
            // gives 0.125, 0.375, 0.625 and 0.875.
            const float fx = (float(x) + 0.5f) / float(r.w), fy = (float(y) + 0.5f) / float(r.h);
            // The colour moves up to make room for a low alpha byte of 0xFF, so each painted texel
            // is opaque.
            texels[size_t(r.y + y) * d.textureWidth + r.x + x] = (look(fx, fy) & 0xFFFFFF) << 8 | 0xFF;
        }
}

// The upper end is left out, so bands that share a limit never both claim a texel.
bool In(float v, float lo, float hi) { return v >= lo && v < hi; }

// The whites of the eyes: pale, short of white.
constexpr uint32_t kEyeWhite = 0xE0D8D0;

}  // namespace

// Everything is read into a local description and moved to `out` only once all checks have passed,
// so a refused file leaves the caller's description as it was. `error` may be null.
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
            // A box needs a real extent on all three axes; the negated test refuses NaN too.
            for (int k = 0; k < 3; ++k)
                if (!(part.min[k] < part.max[k])) r.Fail(p, "a box's min must lie below its max");
            const std::string colour = r.Text(p, "colour");
            if (colour == "costume") part.colour = MANNEQUIN_COSTUME;
            else if (colour == "skin") part.colour = MANNEQUIN_SKIN;
            else if (colour == "trim") part.colour = MANNEQUIN_TRIM;
            else if (colour == "tape") part.colour = MANNEQUIN_TAPE;
            else if (colour == "head") part.colour = MANNEQUIN_HEAD;
            else r.Fail(p["colour"], "colour \"" + colour + "\" is not costume, skin, trim, tape or head");
            d.parts.push_back(part);
        }
        uint32_t groups = 0;
        for (const YAML::Node& s : r.List(root, "spheres")) {
            MannequinSphere sphere;
            const std::string group = r.Text(s, "group");
            for (const HitGroupRow& row : HitGroupRows())
                if (group == row.name) sphere.group = row.bit;
            // A name that matches no row leaves the group at zero, which is how an unknown group
            // is noticed.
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
        // `groups` has gathered the bits of all spheres read; each row of the table must be among
        // them.
        for (const HitGroupRow& row : HitGroupRows())
            if (!(groups & row.bit)) r.Fail(root["spheres"], std::string("no sphere for the group \"") + row.name + "\"");
        for (const YAML::Node& l : r.List(root, "links")) d.links.push_back({BoneIndex(r, l, "bone", d.bones), r.Vector(l, "at")});
        d.skin = r.Colour(root, "skin");
        d.trim = r.Colour(root, "trim");
        d.tape = r.Colour(root, "tape");
        LoadTexture(r, root, &d);
        for (const YAML::Node& c : r.List(root, "costumes")) {
            const std::string letter = r.Text(c, "letter");
            // The letter expected follows from the number already read: with two costumes stored,
            // the next must be C. A costume's place in the list therefore gives its letter.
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

std::string MannequinTextureName(const std::string& model) { return model + "_T"; }

// The face index wraps round, so with 3 faces index 4 paints face 1. `colour` reaches only the
// costume tile; the other tiles come from the description. Texels outside the tiles stay 0, which
// is fully clear.
std::vector<uint32_t> MannequinTexels(const MannequinDesc& d, size_t faceIndex, uint32_t colour) {
    const MannequinFace& face = d.faces[faceIndex % d.faces.size()];
    std::vector<uint32_t> texels(size_t(d.textureWidth) * d.textureHeight, 0);
    const bool beard = face.beard != MANNEQUIN_NO_BEARD;
    const uint32_t skin = d.skin, shadow = Shade(d.skin, 0.8f);
    // The front: hair to the fringe (and down the sides to its length), brows, eyes with their whites,
    // the nose's shadow, the mouth, and the beard round it.
    Paint(texels, d, TILE_FRONT, [&](float fx, float fy) {
        // The first test that matches decides the texel, so the order of these lines is the order
        // of the layers: hair covers brows and eyes, and the mouth shows through the beard.
        if (fy < face.fringe || ((fx < 0.1f || fx >= 0.9f) && fy < face.length)) return face.hair;
        // Folding the right half onto the left lets one range draw both eyes and both brows: fx =
        // 0.7 gives 0.3, the same as fx = 0.3.
        const float ex = fx < 0.5f ? fx : 1.0f - fx;  // across from the nearer edge
        if (In(fy, 0.44f, 0.50f) && In(ex, 0.2f, 0.43f)) return face.brows;
        // The iris is the middle part, 0.28 to 0.36, of an eye that spans 0.22 to 0.42; the rest
        // of it is white.
        if (In(fy, 0.54f, 0.64f) && In(ex, 0.22f, 0.42f)) return In(ex, 0.28f, 0.36f) ? face.eyes : kEyeWhite;
        if (In(fy, 0.64f, 0.74f) && In(fx, 0.45f, 0.55f)) return shadow;
        if (In(fy, 0.78f, 0.87f) && In(fx, 0.34f, 0.66f)) return face.mouth;
        // The beard fills the full width below 0.87. From 0.74 down to there it covers only the
        // part round the mouth and a strip along each edge.
        if (beard && (fy >= 0.87f || (fy >= 0.74f && (In(fx, 0.3f, 0.7f) || ex < 0.18f)))) return face.beard;
        return skin;
    });
    // The back: hair to its length, the neck below.
    Paint(texels, d, TILE_BACK, [&](float, float fy) { return fy < std::max(face.length, face.fringe + 0.1f) ? face.hair : skin; });
    // Each side: hair above the ear, the ear a shade darker; alike both ways across.
    Paint(texels, d, TILE_SIDE, [&](float fx, float fy) {
        // The hairline lies just below the midpoint of fringe and length: 0.2 and 0.6 give 0.45,
        // where the ear starts. Longer hair covers the ear from the top, since hair is tested
        // first.
        if (fy < (face.fringe + face.length) * 0.5f + 0.05f) return face.hair;
        if (In(fy, 0.45f, 0.68f) && In(fx, 0.4f, 0.6f)) return shadow;
        if (beard && fy >= 0.8f) return face.beard;
        return skin;
    });
    Paint(texels, d, TILE_TOP, [&](float, float) { return face.hair; });
    // The costume and the skin plain, a little darker at their tile's edges; the hand tape wound round
    // in bands; the boots with their laces up the middle.
    auto edged = [](uint32_t c) {
        // The colour is captured by value because the returned function is used after `edged` has
        // returned.
        return [c](float fx, float fy) {
            const bool edge = fx < 0.07f || fx >= 0.93f || fy < 0.07f || fy >= 0.93f;
            return edge ? Shade(c, 0.85f) : c;
        };
    };
    Paint(texels, d, TILE_COSTUME, edged(colour));
    Paint(texels, d, TILE_SKIN, edged(skin));
    // Eight bands run down the tile, and the odd ones are darker: fy = 0.2 gives 1, a dark band.
    Paint(texels, d, TILE_TAPE, [&](float, float fy) { return int(fy * 8.0f) % 2 ? Shade(d.tape, 0.85f) : d.tape; });
    // The laces are the odd bands of the middle fifth, at twice the trim's brightness; a black
    // trim therefore shows none.
    Paint(texels, d, TILE_TRIM, [&](float fx, float fy) {
        return In(fx, 0.4f, 0.6f) && int(fy * 8.0f) % 2 ? Shade(d.trim, 2.0f) : d.trim;
    });
    return texels;
}

TimSpec MannequinTexture(const MannequinDesc& d, size_t face, uint32_t colour) {
    return TimRgba8(MannequinTexels(d, face, colour), d.textureWidth, d.textureHeight);
}

// Builds the skeleton first, then the boxes with their skinning and draw commands, then the
// material, the bounds and the collision spheres. `texture` is the name under which the model
// looks its texture up, so it has to match the name the texture is stored by.
PhmSpec MannequinModel(const MannequinDesc& desc, const std::string& texture) {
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
        // Positions in the description are absolute. A bone at height 130 whose parent is at 100
        // gets a local offset of 30 and an inverse bind of -130; a root is measured from the
        // origin.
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
        // A parent's first child hangs from the parent itself, and later ones go to the end of the
        // sibling chain. If bones 1, 2 and 5 have parent 0, then 0 points to 1, 1 to 2 and 2 to 5.
        if (p.child < 0) {
            p.child = int16_t(i);
        } else {
            int16_t c = p.child;
            while (s.bones[size_t(c)].sibling >= 0) c = s.bones[size_t(c)].sibling;
            s.bones[size_t(c)].sibling = int16_t(i);
        }
    }

    // Body: each box is one run of 24 vertices skinned whole to its bone, each face over its tile of the
    // texture (half a texel in from the tile's edges, so that filtering keeps to the tile): left to right
    // and bottom to top as seen from outside, the top face from the back.
    PhmMesh mesh;
    // The bounds start inside out, so the first corner replaces both ends.
    Vec3 lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
    std::vector<PhmCommand> draw;
    const float W = float(desc.textureWidth), H = float(desc.textureHeight);
    for (const MannequinPart& part : desc.parts) {
        const uint16_t first = uint16_t(s.skinned.size());
        const uint32_t firstIndex = uint32_t(mesh.indices.size());
        const std::vector<ContentQuad> quads = ContentBox(part.min, part.max);
        for (size_t side = 0; side < quads.size(); ++side) {
            const ContentQuad& q = quads[side];
            const TileRect t = TileOf(desc, TileFor(part.colour, side));
            const float u0 = (float(t.x) + 0.5f) / W, u1 = (float(t.x + t.w) - 0.5f) / W;
            const float v0 = (float(t.y) + 0.5f) / H, v1 = (float(t.y + t.h) - 0.5f) / H;
            // The pairs follow the quad's corner order. The first two corners are the lower ones
            // and take v1, because v grows downwards in the texture.
            const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
            const uint16_t base = uint16_t(s.skinned.size());
            for (size_t k = 0; k < 4; ++k) {
                const Vec3& c = q.corners[k];
                PhmSkinnedVertex v;
                v.coord = c;
                v.normal = q.normal;
                v.u = uv[k][0], v.v = uv[k][1];
                s.skinned.push_back(v);
                // The first slot carries the whole weight and the other three carry none, so a box
                // moves rigidly with its bone.
                s.weights.push_back({0x8000, 0, 0, 0});
                s.weightBones.push_back({uint8_t(part.bone), 0xFF, 0xFF, 0xFF});
                for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
            }
            // Two triangles share the diagonal from corner 0 to corner 2: a base of 4 gives 4, 5,
            // 6 and 4, 6, 7.
            for (uint16_t k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(uint16_t(base + k));
        }
        // The skinning commands and the draw commands must cover the same box: the run names its
        // vertices by first and count, while the triangle list starts at the box's first index.
        s.skinCommands.push_back({phm::VCMD_BONES1, uint8_t(part.bone), 0, 0});
        s.skinCommands.push_back({phm::VCMD_RUN, 0, first, uint32_t(s.skinned.size() - first)});
        draw.push_back({phm::MCMD_MATRIX1, uint8_t(part.bone), 0, 0});
        // Six faces of two triangles make 12, and so 36 indices: the third box starts at index 72.
        draw.push_back({phm::MCMD_TRI_LIST, 0, 12, firstIndex});
        mesh.numPolygons += 12;
    }
    // One white material: the light falls on the body as it is, and the texture multiplies it by the
    // body's colours.
    s_QOR_MATERIAL m = ContentMaterial(0xFFFFFF, true);
    s_TEXTURE_PASS& pass = m.texturePassList[m.numTexturePasses++];
    // The copy stops one byte short of the field, so a long name is cut and room for the
    // terminator remains.
    std::memcpy(pass.textureName, texture.c_str(), std::min(texture.size(), sizeof pass.textureName - 1));
    pass.mode = TEXTURE_MODE_DIFFUSE;
    pass.combine = 1;
    m.drawModes.wrap = DC_TEXTURE_WRAP_CLAMP;
    s.materials.push_back(m);
    s.textures.push_back(texture);
    // The material has to be set before anything is drawn, so its command goes in ahead of the
    // draw commands gathered above.
    mesh.commands.push_back({phm::MCMD_MATERIAL, 0, 0, 0});
    for (const PhmCommand& cmd : draw) mesh.commands.push_back(cmd);
    const Vec3 centre = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
    float radius = 0.0f;
    // The radius needs a second pass, since the centre is known only when all corners have been
    // seen. It reaches the farthest vertex from the middle of the bounds.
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
        // The link is the index the end sphere is about to get: with 5 spheres stored, this one
        // becomes 5 and links to 6. Nothing may be pushed between the two.
        if (sp.capsule) a.link = int8_t(s.spheres.size() + 1);
        s.spheres.push_back(a);
        if (sp.capsule) {
            // The end sphere takes over bone, group and radius, so a capsule is equally thick at
            // both ends; its link is reset to -1 to close the chain.
            PhmSphere b = a;
            b.link = -1;
            b.offset = {sp.to[0], sp.to[1], sp.to[2], 0};
            s.spheres.push_back(b);
        }
    }
    // Link points reuse the sphere record but set only the bone and the offset; they go into a
    // list of their own, so the sphere indices used as links are not disturbed.
    for (const MannequinLink& l : desc.links) {
        PhmSphere p;
        p.boneId = uint8_t(l.bone);
        p.offset = {l.at[0], l.at[1], l.at[2], 0};
        s.linkPoints.push_back(p);
    }
    return s;
}

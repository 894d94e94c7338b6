#include "tools/lib/ArenaBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/GameData.h"
#include "engine/InstanceList.h"
#include "engine/ModelFile.h"
#include "engine/PolyCollide.h"
#include "platform/os/ByteOrder.h"
#include "tools/lib/ContentCommon.h"
#include "tools/lib/OctreeBuilder.h"

namespace {

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// A prism over the footprint a, b, c, d (counter-clockwise from above or not) from the floor to `top`.
void Prism(SceneModelBuilder& sb, std::array<Vec3, 4> p, float top, const ArenaSurface& s) {
    // Wind counter-clockwise seen from above (y up: the cross product of the diagonals points up).
    const float cross = (p[2][0] - p[0][0]) * (p[3][2] - p[1][2]) - (p[2][2] - p[0][2]) * (p[3][0] - p[1][0]);
    if (cross > 0) std::swap(p[1], p[3]);
    auto at = [&](int i, float y) { return Vec3{p[size_t(i)][0], y, p[size_t(i)][2]}; };
    sb.Quad(ContentFace(at(0, top), at(1, top), at(2, top), at(3, top)), s.colour, COLLISION_Player_Obs, s.surface);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        sb.Quad(ContentFace(at(j, 0), at(i, 0), at(i, top), at(j, top)), s.colour,
                COLLISION_Player_Obs | COLLISION_Camera_Obs, s.surface);
    }
}

// An upright wall from (x0, z0) to (x1, z1) between the heights y0 and y1, facing the ring's centre.
ContentQuad InwardWall(float x0, float z0, float x1, float z1, float y0, float y1) {
    ContentQuad q = ContentFace({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
    const float towardCentre = -(q.normal[0] * (x0 + x1) + q.normal[2] * (z0 + z1));
    if (towardCentre < 0) q = ContentFace({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z0}, {x0, y0, z0});
    return q;
}

}  // namespace

bool ArenaLoad(const std::string& path, const ManifestRing& ring, ArenaDesc* out, std::string* error) {
    const ContentReader r(path);
    ArenaDesc d;
    constexpr float M = 0.01f;  // game units to metres
    try {
        const YAML::Node root = r.Load();
        const YAML::Node floor = r.Member(root, "floor");
        const float margin = r.Float(floor, "margin"), walk = ring.walkableHalf * M;
        d.floorMinX = -walk - margin;
        d.floorMaxX = walk + margin;
        d.floorMinZ = std::min(ring.floorRailZ * M, -walk) - margin;
        d.floorMaxZ = walk + margin;
        d.floorCell = r.Float(floor, "cell");
        if (!(d.floorCell > 0.1f) || margin < 0.0f) r.Fail(floor, "the floor needs a margin of 0 or more and a cell above 0.1");
        d.floor = {r.Colour(floor, "colour"), int16_t(ring.surfaces.floor)};
        const YAML::Node rg = r.Member(root, "ring");
        d.ringHalf = ring.platformHalf * M;
        d.matHalf = ring.apronFrom * M;
        d.ringHeight = ring.platformTop * M;
        d.mat = {r.Colour(rg, "matColour"), int16_t(ring.surfaces.mat)};
        d.apron = {r.Colour(rg, "apronColour"), int16_t(ring.surfaces.apron)};
        d.ringSideColour = r.Colour(rg, "sideColour");
        const YAML::Node posts = r.Member(root, "posts");
        d.postAt = ring.postAt * M;
        d.postHalf = r.Float(posts, "half");
        d.postTop = r.Float(posts, "top");
        if (!(d.postHalf > 0 && d.postTop > d.ringHeight)) r.Fail(posts, "posts stand above the platform with a width");
        d.post = {r.Colour(posts, "colour"), int16_t(ring.surfaces.post)};
        const YAML::Node stairs = r.Member(root, "stairs");
        d.stairSteps = int32_t(r.Int(stairs, "steps", 1, 16));
        d.stairTop = r.Float(stairs, "top");
        d.stairs = {r.Colour(stairs, "colour"), int16_t(ring.surfaces.stairs)};
        for (const auto& fp : ring.stairs) {
            std::array<std::array<float, 2>, 4> corners{};
            for (size_t k = 0; k < 4; ++k) corners[k] = {fp[k][0] * M, fp[k][1] * M};
            d.stairFootprints.push_back(corners);
        }
        const YAML::Node rail = r.Member(root, "railing");
        d.railOuter = ring.railingOuter * M;
        d.railInner = d.railOuter - r.Float(rail, "thickness");
        d.railHeight = r.Float(rail, "height");
        d.railGap = ring.railingOpenHalf * M;
        if (!(d.railInner > ring.railingInner * M - 1e-4f && d.railInner < d.railOuter))
            r.Fail(rail, "the railing's thickness lies inside the railing band");
        d.railing = {r.Colour(rail, "colour"), int16_t(ring.surfaces.railing)};
        d.barrierColour = r.Colour(r.Member(root, "barrier"), "colour");
        const YAML::Node ropeWall = r.Member(root, "ropeWall");
        d.ropeTop = r.Float(ropeWall, "top");
        d.ropeGive = r.Float(ropeWall, "give");
        if (!(d.ropeTop > d.ringHeight)) r.Fail(ropeWall, "the ropes' faces reach above the platform");

        const YAML::Node light = r.Member(root, "light");
        d.lightDirection = r.Vector(light, "direction");
        if (!(d.lightDirection[1] < 0.0f)) r.Fail(light, "the light's direction points down (its y below 0)");
        d.lightColour = r.Colour(light, "colour");
        d.ambient = r.Colour(light, "ambient");
        for (int c = 0; c < 24; c += 8)
            if (((d.lightColour >> c) & 0xFF) + ((d.ambient >> c) & 0xFF) > 0xFF)
                r.Fail(light, "the light and the ambient add up to more than 0xFF in a channel");
        const YAML::Node cage = r.Member(root, "cage");
        d.cageAt = r.Float(cage, "at");
        d.cageHeight = r.Float(cage, "height");
        d.cageColour = r.Colour(cage, "colour");
        if (!(d.cageAt > d.postAt && d.cageAt < d.ringHalf)) r.Fail(cage, "the cage walls stand between the ropes and the platform's edge");
        if (!(d.ropeGive >= 0.0f && d.postAt + d.ropeGive < d.cageAt))
            r.Fail(ropeWall, "the ropes give 0 or more, and hold inside the cage walls");
        const YAML::Node ropes = r.List(root, "ropes", 3);
        for (size_t i = 0; i < 3; ++i) {
            try {
                d.ropeColours[i] = ropes[i].as<uint32_t>() & 0xFFFFFF;
            } catch (const YAML::Exception&) {
                r.Fail(ropes[i], "a rope colour is a number");
            }
        }
        const YAML::Node tb = r.Member(root, "turnbuckle");
        d.turnbuckleHalf = r.Float(tb, "half");
        d.turnbuckleReach = r.Float(tb, "reach");
        d.turnbuckleColour = r.Colour(tb, "colour");
        const YAML::Node crowd = r.Member(root, "crowd");
        for (const YAML::Node& g : r.List(crowd, "graphs")) {
            ArenaCrowdGraph graph;
            graph.name = r.Name(r.Member(g, "name"), "crowd graph name", 15);
            graph.type = uint32_t(r.Int(g, "type", 0, 2));
            graph.spacing = r.Float(g, "spacing");
            graph.depth = r.Float(g, "depth");
            const YAML::Node sx = r.List(g, "scaleX", 2), sy = r.List(g, "scaleY", 2);
            graph.minScaleX = r.YamlReader::Float(sx[0], 0.0f, 10.0f, "scaleX");
            graph.maxScaleX = r.YamlReader::Float(sx[1], graph.minScaleX, 10.0f, "scaleX");
            graph.minScaleY = r.YamlReader::Float(sy[0], 0.0f, 10.0f, "scaleY");
            graph.maxScaleY = r.YamlReader::Float(sy[1], graph.minScaleY, 10.0f, "scaleY");
            if (!(graph.spacing >= 0.0f && graph.depth >= 0.0f && graph.minScaleX > 0.0f))
                r.Fail(g, "a crowd graph needs people of some width, spacing and depth of 0 or more");
            for (const YAML::Node& row : r.List(g, "rows")) {
                if (!row.IsSequence() || row.size() != 2) r.Fail(row, "a crowd row is two ends");
                std::array<Vec3, 2> ends{};
                for (size_t k = 0; k < 2; ++k) {
                    if (!row[k].IsSequence() || row[k].size() != 3) r.Fail(row[k], "a row end is [x, height, z]");
                    for (size_t c = 0; c < 3; ++c) ends[k][c] = r.YamlReader::Float(row[k][c], -100.0f, 100.0f, "a row end");
                    const float radius = std::sqrt(ends[k][0] * ends[k][0] + ends[k][2] * ends[k][2]);
                    if (!(radius >= ARENA_CROWD_MIN_RADIUS && radius <= ARENA_CROWD_MAX_RADIUS))
                        r.Fail(row[k], "a crowd row end lies 12 to 20 m from the ring's centre");
                }
                graph.rows.push_back(ends);
            }
            if (graph.rows.empty()) r.Fail(g, "a crowd graph has rows");
            d.crowdGraphs.push_back(graph);
        }
        for (const YAML::Node& shirt : r.List(crowd, "shirts")) {
            try {
                d.crowdShirts.push_back(shirt.as<uint32_t>() & 0xFFFFFF);
            } catch (const YAML::Exception&) {
                r.Fail(shirt, "a shirt colour is a number");
            }
        }
        if (d.crowdShirts.empty()) r.Fail(crowd, "the crowd wears some shirts");
        d.crowdSkin = r.Colour(crowd, "skin");
        d.crowdTrousers = r.Colour(crowd, "trousers");
        d.crowdLightNear = r.Colour(crowd, "lightNear");
        d.crowdLightFar = r.Colour(crowd, "lightFar");
        d.weaponColour = r.Colour(r.Member(root, "weapons"), "colour");
        const YAML::Node hall = r.Member(root, "hall");
        ArenaHall& H = d.hall;
        H.floorColour = r.Colour(hall, "floorColour");
        H.seatColour = r.Colour(hall, "seatColour");
        H.frontColour = r.Colour(hall, "frontColour");
        float reach = std::max({d.floorMaxX, d.floorMaxZ, -d.floorMinX}), lastY = 0.0f;
        for (const YAML::Node& t : r.List(hall, "tiers")) {
            ArenaTier tier;
            tier.from = r.Float(t, "from");
            tier.fromY = r.Float(t, "fromY");
            tier.to = r.Float(t, "to");
            tier.toY = r.Float(t, "toY");
            tier.rows = int32_t(r.Int(t, "rows", 1, 64));
            if (!(tier.from >= reach && tier.to > tier.from && tier.fromY >= 0.0f && tier.toY >= tier.fromY &&
                  tier.fromY >= lastY))
                r.Fail(t, "a tier lies beyond the floor and the tier before it, rising outward");
            reach = tier.to;
            lastY = tier.toY;
            H.tiers.push_back(tier);
        }
        const YAML::Node walls = r.Member(hall, "walls");
        H.wallX = H.wallZ = r.Float(walls, "at");
        H.backdropZ = r.Float(walls, "backdrop");
        H.roofY = r.Float(walls, "roof");
        H.wallColour = r.Colour(walls, "colour");
        H.roofColour = r.Colour(walls, "roofColour");
        H.backdropColour = r.Colour(walls, "backdropColour");
        if (!(std::fabs(H.wallX - reach) < 1e-3f)) r.Fail(walls, "the walls stand where the last tier ends");
        if (!(H.roofY > lastY && H.backdropZ < d.floorMinZ && H.wallX < 120.0f && H.backdropZ > -120.0f && H.roofY < 120.0f))
            r.Fail(walls, "the roof lies above the tiers and the backdrop behind the floor, all within 120 m");
        const YAML::Node rig = r.Member(hall, "rig");
        H.rigY = r.Float(rig, "height");
        H.rigHalf = r.Float(rig, "half");
        H.rigBeam = r.Float(rig, "beam");
        H.rigLamps = int32_t(r.Int(rig, "lamps", 0, 16));
        H.rigColour = r.Colour(rig, "colour");
        H.lampColour = r.Colour(rig, "lampColour");
        if (!(H.rigY > d.postTop + 1.0f && H.rigY + H.rigBeam < H.roofY && H.rigBeam > 0.0f && H.rigHalf > H.rigBeam &&
              H.rigHalf < H.tiers.front().from))
            r.Fail(rig, "the rig hangs between the posts' tops and the roof, within the stands");
    } catch (const YamlError& e) {
        if (error) *error = e.text;
        return false;
    }
    *out = std::move(d);
    return true;
}

namespace {

using Uv = std::array<std::array<float, 2>, 4>;

// The quad from the edge a-b (its front) to the edge d-c cut into pieces of at most `piece` metres along
// a-b, textured: u runs along a-b, one repeat per `uRepeat` metres; v from 0 at a-b to `vRepeats` at d-c.
void TexturedBand(SceneModelBuilder& sb, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, uint32_t colour,
                  uint32_t material, float uRepeat, float vRepeats, float piece = 8.0f) {
    const float len = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    const int n = std::max(1, int(std::ceil(len / piece)));
    // Each piece's u starts again near 0 (the coordinates stay small), on a whole repeat.
    const float pieceU = len / float(n) / uRepeat;
    for (int i = 0; i < n; ++i) {
        const float t0 = float(i) / float(n), t1 = float(i + 1) / float(n);
        const float u0 = pieceU * float(i) - std::floor(pieceU * float(i)), u1 = u0 + pieceU;
        sb.TexturedQuad(ContentFace(Lerp(a, b, t0), Lerp(a, b, t1), Lerp(d, c, t1), Lerp(d, c, t0)), colour,
                        Uv{{{u0, 0}, {u1, 0}, {u1, vRepeats}, {u0, vRepeats}}}, material);
    }
}

// The upright or flat rectangle from corner `o` along `du` and `dv` in cells of at most `cell` metres,
// each cell's texture the part (u0..u1, v0..v1) of the whole given by `uv` at o and at o + du + dv.
void TexturedSheet(SceneModelBuilder& sb, const Vec3& o, const Vec3& du, const Vec3& dv, uint32_t colour, uint32_t material,
                   std::array<float, 4> uv, float cell = 8.0f) {
    auto length = [](const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    const int nu = std::max(1, int(std::ceil(length(du) / cell))), nv = std::max(1, int(std::ceil(length(dv) / cell)));
    auto at = [&](int i, int j) {
        const float s = float(i) / float(nu), t = float(j) / float(nv);
        return Vec3{o[0] + du[0] * s + dv[0] * t, o[1] + du[1] * s + dv[1] * t, o[2] + du[2] * s + dv[2] * t};
    };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            float u0 = uv[0] + (uv[2] - uv[0]) * float(i) / float(nu), u1 = uv[0] + (uv[2] - uv[0]) * float(i + 1) / float(nu);
            float v0 = uv[1] + (uv[3] - uv[1]) * float(j) / float(nv), v1 = uv[1] + (uv[3] - uv[1]) * float(j + 1) / float(nv);
            // A tiled texture starts each cell near 0, on a whole repeat.
            const float su = std::floor(std::min(u0, u1)), sv = std::floor(std::min(v0, v1));
            u0 -= su, u1 -= su, v0 -= sv, v1 -= sv;
            sb.TexturedQuad(ContentFace(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)), colour,
                            Uv{{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}}, material);
        }
}

// A box drawn without collision, shaded as the scene's boxes are.
void DrawnBox(SceneModelBuilder& sb, const Vec3& lo, const Vec3& hi, uint32_t colour) {
    for (const ContentQuad& q : ContentBox(lo, hi)) sb.Quad(q, colour, 0, 0);
}

// The hall round the arena's floor: see ArenaHall.
void Hall(SceneModelBuilder& sb, const ArenaDesc& d) {
    const ArenaHall& H = d.hall;
    const uint32_t seats = sb.TexturedMaterial(ARENA_SEAT_TEXTURE), panels = sb.TexturedMaterial(ARENA_PANEL_TEXTURE),
                   backdrop = sb.TexturedMaterial(ARENA_BACKDROP_TEXTURE);
    // The risers under the crowd's rows leave the depth alone: the stands' flashes pop among the rows,
    // partly within the risers' blocks, and show over them. Nothing of the hall lies behind a riser as
    // the ring's cameras see it (the walls rise from the top of the stands, the space under the stands
    // is empty), so nothing drawn later shows through one.
    const uint32_t riserSeats = sb.TexturedMaterial(ARENA_SEAT_TEXTURE, false),
                   riserPanels = sb.TexturedMaterial(ARENA_PANEL_TEXTURE, false);
    const float zb = H.backdropZ, r0 = H.tiers.front().from;
    // The floor between the arena's floor, the stands and the backdrop.
    auto flat = [&](float x0, float z0, float x1, float z1) {
        if (x1 > x0 && z1 > z0) TexturedSheet(sb, {x0, 0, z0}, {x1 - x0, 0, 0}, {0, 0, z1 - z0}, H.floorColour, panels,
                                              {x0 / 4.0f, z0 / 4.0f, x1 / 4.0f, z1 / 4.0f});
    };
    flat(-r0, d.floorMaxZ, r0, r0);
    flat(d.floorMaxX, zb, r0, d.floorMaxZ);
    flat(-r0, zb, d.floorMinX, d.floorMaxZ);
    flat(d.floorMinX, zb, d.floorMaxX, d.floorMinZ);
    // The stands on +X, -X (from the backdrop to the corners) and +Z, mitred at the corners.
    float below = 0.0f;
    for (const ArenaTier& t : H.tiers) {
        const float a = t.from, b = t.to;
        const std::array<std::array<Vec3, 4>, 3> tops = {{
            {Vec3{a, t.fromY, zb}, Vec3{a, t.fromY, a}, Vec3{b, t.toY, b}, Vec3{b, t.toY, zb}},
            {Vec3{-a, t.fromY, a}, Vec3{-a, t.fromY, zb}, Vec3{-b, t.toY, zb}, Vec3{-b, t.toY, b}},
            {Vec3{a, t.fromY, a}, Vec3{-a, t.fromY, a}, Vec3{-b, t.toY, b}, Vec3{b, t.toY, b}},
        }};
        const bool riser = t.to <= ARENA_CROWD_MAX_RADIUS;
        for (const auto& q : tops) {
            TexturedBand(sb, q[0], q[1], q[2], q[3], H.seatColour, riser ? riserSeats : seats, 2.0f, float(t.rows));
            if (t.fromY > below) {
                const Vec3 lo0 = {q[0][0], below, q[0][2]}, lo1 = {q[1][0], below, q[1][2]};
                TexturedBand(sb, lo0, lo1, q[1], q[0], H.frontColour, riser ? riserPanels : panels, 4.0f,
                             (t.fromY - below) / 4.0f);
            }
        }
        below = t.toY;
    }
    // Walls from the top of the stands up to the roof, the roof, and the backdrop from the floor up.
    const float W = H.wallX, Y = H.roofY, w0 = below, wh = Y - below;
    TexturedSheet(sb, {W, w0, zb}, {0, 0, W - zb}, {0, wh, 0}, H.wallColour, panels, {0, 0, (W - zb) / 4.0f, wh / 4.0f});
    TexturedSheet(sb, {-W, w0, W}, {0, 0, zb - W}, {0, wh, 0}, H.wallColour, panels, {0, 0, (W - zb) / 4.0f, wh / 4.0f});
    TexturedSheet(sb, {-W, w0, W}, {2 * W, 0, 0}, {0, wh, 0}, H.wallColour, panels, {0, 0, 2 * W / 4.0f, wh / 4.0f});
    TexturedSheet(sb, {-W, Y, zb}, {2 * W, 0, 0}, {0, 0, W - zb}, H.roofColour, panels, {0, 0, 2 * W / 6.0f, (W - zb) / 6.0f});
    TexturedSheet(sb, {W, 0, zb}, {-2 * W, 0, 0}, {0, Y, 0}, H.backdropColour, backdrop, {0, 1, 1, 0}, 16.0f);
    // The rig: a square of beams above the ring, lamps hanging under it, and a cable up to the roof from
    // each corner.
    const float rh = H.rigHalf, bw = H.rigBeam * 0.5f, ry = H.rigY;
    DrawnBox(sb, {-rh, ry - bw, -rh - bw}, {rh, ry + bw, -rh + bw}, H.rigColour);
    DrawnBox(sb, {-rh, ry - bw, rh - bw}, {rh, ry + bw, rh + bw}, H.rigColour);
    DrawnBox(sb, {-rh - bw, ry - bw, -rh + bw}, {-rh + bw, ry + bw, rh - bw}, H.rigColour);
    DrawnBox(sb, {rh - bw, ry - bw, -rh + bw}, {rh + bw, ry + bw, rh - bw}, H.rigColour);
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            const float x = float(sx) * rh, z = float(sz) * rh;
            DrawnBox(sb, {x - 0.03f, ry + bw, z - 0.03f}, {x + 0.03f, Y, z + 0.03f}, H.rigColour);
        }
    const float lamp = bw * 1.2f;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < H.rigLamps; ++k) {
            const float along = -rh + 2.0f * rh * (float(k) + 0.5f) / float(H.rigLamps);
            const float x = side < 2 ? along : (side == 2 ? -rh : rh), z = side < 2 ? (side == 0 ? -rh : rh) : along;
            const Vec3 lo = {x - lamp, ry - bw - 2 * lamp, z - lamp}, hi = {x + lamp, ry - bw, z + lamp};
            DrawnBox(sb, lo, hi, H.rigColour);
            // The lens, facing down a little below the can.
            const float y = lo[1] - 0.01f, l = lamp * 0.8f;
            const uint32_t c = H.lampColour;
            sb.LitQuad(ContentFace({x - l, y, z - l}, {x + l, y, z - l}, {x + l, y, z + l}, {x - l, y, z + l}), {c, c, c, c});
        }
}

}  // namespace

std::vector<uint8_t> ArenaSceneBytes(const ArenaDesc& d) {
    SceneModelBuilder sb(8);
    // Floor: a grid of cells facing up.
    const int nx = int(std::ceil((d.floorMaxX - d.floorMinX) / d.floorCell));
    const int nz = int(std::ceil((d.floorMaxZ - d.floorMinZ) / d.floorCell));
    for (int iz = 0; iz < nz; ++iz)
        for (int ix = 0; ix < nx; ++ix) {
            const float x0 = d.floorMinX + float(ix) * d.floorCell, z0 = d.floorMinZ + float(iz) * d.floorCell;
            const float x1 = std::min(x0 + d.floorCell, d.floorMaxX), z1 = std::min(z0 + d.floorCell, d.floorMaxZ);
            sb.Quad(ContentFace({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}), d.floor.colour, COLLISION_Player_Obs,
                    d.floor.surface);
        }
    // Ring platform: the mat, the apron round it, the sides.
    const float h = d.ringHeight, R = d.ringHalf, M = d.matHalf;
    sb.Quad(ContentFace({-M, h, -M}, {-M, h, M}, {M, h, M}, {M, h, -M}), d.mat.colour, COLLISION_Player_Obs, d.mat.surface);
    const std::array<std::array<float, 4>, 4> apron = {{{-R, -R, R, -M}, {-R, M, R, R}, {-R, -M, -M, M}, {M, -M, R, M}}};
    for (const auto& a : apron)
        sb.Quad(ContentFace({a[0], h, a[1]}, {a[0], h, a[3]}, {a[2], h, a[3]}, {a[2], h, a[1]}), d.apron.colour,
                COLLISION_Player_Obs, d.apron.surface);
    const std::vector<ContentQuad> platform = ContentBox({-R, 0, -R}, {R, h, R});
    for (size_t i = 1; i < 5; ++i)
        sb.Quad(platform[i], d.ringSideColour, COLLISION_Player_Obs | COLLISION_Camera_Obs, d.apron.surface);
    // Posts at the four corners, standing on the platform.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            const float x = float(sx) * d.postAt, z = float(sz) * d.postAt, p = d.postHalf;
            sb.Box({x - p, h, z - p}, {x + p, d.postTop, z + p}, d.post, d.post.colour);
        }
    // Stairs: each footprint cut into steps rising from its far end (corners 0, 1) to the ring (corners 3, 2).
    for (const auto& fp : d.stairFootprints) {
        const Vec3 c0 = {fp[0][0], 0, fp[0][1]}, c1 = {fp[1][0], 0, fp[1][1]}, c2 = {fp[2][0], 0, fp[2][1]},
                   c3 = {fp[3][0], 0, fp[3][1]};
        for (int s = 0; s < d.stairSteps; ++s) {
            const float f0 = float(s) / float(d.stairSteps), f1 = float(s + 1) / float(d.stairSteps);
            Prism(sb, {Lerp(c0, c3, f0), Lerp(c1, c2, f0), Lerp(c1, c2, f1), Lerp(c0, c3, f1)},
                  d.stairTop * float(s + 1) / float(d.stairSteps), d.stairs);
        }
    }
    // Railing band: a low wall round the ringside floor, open on +Z between -gap and +gap, where a barrier
    // closes it. Only the wall's tops and its inner face hold a wrestler: one face, all round, facing the
    // ring, which no push moves him through (a thin box's far side would, pushing a sphere that reached
    // into it out on that side).
    const float in = d.railInner, out = d.railOuter, rh = d.railHeight, g = d.railGap;
    const std::array<std::array<Vec3, 2>, 6> railBoxes = {{{Vec3{-out, 0, -out}, Vec3{out, rh, -in}},
                                                          {Vec3{-out, 0, -in}, Vec3{-in, rh, in}},
                                                          {Vec3{in, 0, -in}, Vec3{out, rh, in}},
                                                          {Vec3{-out, 0, in}, Vec3{-g, rh, out}},
                                                          {Vec3{g, 0, in}, Vec3{out, rh, out}},
                                                          {Vec3{-g, 0, in}, Vec3{g, rh, out}}}};
    for (size_t b = 0; b < railBoxes.size(); ++b) {
        const uint32_t colour = b + 1 == railBoxes.size() ? d.barrierColour : d.railing.colour;
        const std::vector<ContentQuad> faces = ContentBox(railBoxes[b][0], railBoxes[b][1]);
        sb.Quad(faces[0], colour, COLLISION_Player_Obs, d.railing.surface);
        for (size_t i = 1; i < 5; ++i) sb.Quad(faces[i], colour, 0, d.railing.surface);
    }
    const std::array<ContentQuad, 4> fence = {InwardWall(-in, -in, in, -in, 0, rh), InwardWall(in, -in, in, in, 0, rh),
                                               InwardWall(in, in, -in, in, 0, rh), InwardWall(-in, in, -in, -in, 0, rh)};
    for (const ContentQuad& q : fence)
        sb.Quad(q, 0, COLLISION_Player_Obs | COLLISION_Camera_Obs, d.railing.surface, false);
    // The ropes: on each side one face, `ropeGive` out from the line between the posts (a wrestler leans
    // into the ropes that far), from the mat up, facing the ring's centre, in the ropes' collision group.
    // A wrestler inside meets it; a move that passes the ropes switches the group off.
    const float a = d.postAt + d.ropeGive, top = d.ropeTop;
    const std::array<ContentQuad, 4> ropes = {InwardWall(-a, -a, a, -a, h, top), InwardWall(a, -a, a, a, h, top),
                                               InwardWall(a, a, -a, a, h, top), InwardWall(-a, a, -a, -a, h, top)};
    for (const ContentQuad& q : ropes) sb.Quad(q, 0, ARENA_ROPE_COLLISION, d.mat.surface, false);
    Hall(sb, d);
    return sb.Bytes();
}

GamSpec ArenaLevelData(const ArenaDesc& d, const std::string& cageGroupName) {
    GamSpec g;
    const Vec3& dir = d.lightDirection;
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    auto rgba = [](uint32_t rgb) {
        return GamVec4{float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, 1.0f};
    };
    g.instances.push_back(GamDirectionalLight("ARENALIGHT", {0, 10, 0, 1}, {dir[0] / len, dir[1] / len, dir[2] / len, 0},
                                              rgba(d.lightColour), rgba(d.ambient)));
    // The cage walls, one per side, each turned so that its model's -z side faces the ring's centre.
    const float at = d.cageAt, s = std::sqrt(0.5f);
    const std::array<std::pair<GamVec4, GamVec4>, 4> walls = {{{{at, d.ringHeight, 0, 1}, {0, -s, 0, s}},
                                                               {{-at, d.ringHeight, 0, 1}, {0, s, 0, s}},
                                                               {{0, d.ringHeight, at, 1}, {0, 0, 0, 1}},
                                                               {{0, d.ringHeight, -at, 1}, {0, 1, 0, 0}}}};
    for (size_t i = 0; i < walls.size(); ++i) {
        GamInstance wall;
        wall.type = INSTANCE_TYPE_INSTANCE_OBJECT;
        wall.name = "CAGEWALL" + std::to_string(i + 1);
        wall.pos = walls[i].first;
        wall.quat = walls[i].second;
        wall.radius = at + 0.5f;
        wall.dataName = cageGroupName;
        wall.dataCount = 1;
        g.instances.push_back(wall);
    }
    // The crowd: each row's two ends are waypoints, the nodes of its graph in row order.
    for (const ArenaCrowdGraph& crowd : d.crowdGraphs) {
        GamGraph graph;
        graph.name = crowd.name;
        graph.crowdType = crowd.type;
        graph.crowd = {crowd.spacing, crowd.depth, crowd.minScaleX, crowd.maxScaleX, crowd.minScaleY, crowd.maxScaleY};
        for (const auto& row : crowd.rows) {
            for (const Vec3& end : row) {
                GamPlaceholder waypoint;
                waypoint.name = "CRWD" + std::to_string(g.placeholders.size());
                waypoint.pos = {end[0], end[1], end[2], 1};
                waypoint.type = PLACEHOLDER_TYPE_PLACEHOLDER_WAYPOINT;
                g.placeholders.push_back(waypoint);
                graph.nodes.push_back({waypoint.name, {}});
            }
        }
        g.graphs.push_back(graph);
    }
    return g;
}

void ArenaAddBox(PhmSpec& s, PhmMesh& mesh, const Vec3& lo, const Vec3& hi, uint32_t colour) {
    for (const ContentQuad& q : ContentBox(lo, hi)) {
        const uint16_t base = uint16_t(s.rigid.size());
        for (const Vec3& c : q.corners) {
            PhmRigidVertex v;
            v.coord = c;
            v.normal = q.normal;
            v.color = colour << 8 | 0xFF;
            s.rigid.push_back(v);
        }
        for (uint16_t k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(uint16_t(base + k));
        mesh.numPolygons += 2;
    }
}

PhmSpec ArenaBoxModel(const Vec3& lo, const Vec3& hi, uint32_t colour) { return ArenaBoxesModel({{lo, hi}}, colour); }

PhmSpec ArenaBoxesModel(const std::vector<std::pair<Vec3, Vec3>>& boxes, uint32_t colour) {
    PhmSpec s;
    PhmMesh mesh;
    Vec3 lo = boxes.front().first, hi = boxes.front().second;
    for (const auto& [a, b] : boxes) {
        ArenaAddBox(s, mesh, a, b, colour);
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], a[k]), hi[k] = std::max(hi[k], b[k]);
    }
    mesh.commands = {{phm::MCMD_MATERIAL, 0, 0, 0}, {phm::MCMD_TRI_LIST, 0, uint16_t(12 * boxes.size()), 0}};
    const Vec3 c = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
    const float radius = std::sqrt((hi[0] - c[0]) * (hi[0] - c[0]) + (hi[1] - c[1]) * (hi[1] - c[1]) + (hi[2] - c[2]) * (hi[2] - c[2]));
    mesh.center = s.center = {c[0], c[1], c[2], 0};
    mesh.min = s.min = {lo[0], lo[1], lo[2], 0};
    mesh.max = s.max = {hi[0], hi[1], hi[2], 0};
    mesh.radius = s.radius = radius;
    s.meshes.push_back(mesh);
    s.materials.push_back(ContentMaterial(0xFFFFFF, false));
    s.fractionBits = 12;
    return s;
}

bool ArenaChainLinkWire(uint32_t x, uint32_t y) {
    // Wires cross diagonally both ways, meeting at the corners, the edges' middles and the centre: a
    // diamond mesh.
    constexpr uint32_t kWire = 3;  // texels across
    const uint32_t n = ARENA_CHAIN_LINK_SIZE / 2;
    return (x + y) % n < kWire || (x + n - y) % n < kWire;
}

TimSpec ArenaChainLinkTexture(uint32_t colour) {
    const uint32_t n = ARENA_CHAIN_LINK_SIZE;
    std::vector<uint32_t> texels(n * n, 0);
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x)
            if (ArenaChainLinkWire(x, y)) texels[y * n + x] = (colour & 0xFFFFFF) << 8 | 0xFF;
    return TimRgba8(texels, n, n);
}

namespace {

// A pass of `mode` after the model's material's passes so far, over the texture `texture` (none for "").
void AddPass(PhmSpec& s, uint32_t mode, const std::string& texture) {
    s_QOR_MATERIAL& m = s.materials[0];
    s_TEXTURE_PASS& pass = m.texturePassList[m.numTexturePasses++];
    std::memcpy(pass.textureName, texture.c_str(), std::min(texture.size(), sizeof pass.textureName));
    pass.mode = mode;
    pass.combine = 1;
    if (!texture.empty()) s.textures.push_back(texture);
}

}  // namespace

PhmSpec ArenaCageWallModel(const Vec3& lo, const Vec3& hi, uint32_t colour, const std::string& texture,
                           int16_t surface) {
    PhmSpec s = ArenaBoxModel(lo, hi, colour);
    PhmAddCollisionQuad(s, ContentBox(lo, hi)[2], COLLISION_Player_Obs | COLLISION_Camera_Obs, surface);
    // Each face's texture runs along its two longest sides, one repeat per ARENA_CHAIN_LINK_METRES.
    for (size_t q = 0; q < s.rigid.size(); q += 4) {
        PhmRigidVertex* v = &s.rigid[q];
        Vec3 du{}, dv{};
        for (int k = 0; k < 3; ++k) du[k] = v[1].coord[k] - v[0].coord[k], dv[k] = v[3].coord[k] - v[0].coord[k];
        const float lu = std::sqrt(du[0] * du[0] + du[1] * du[1] + du[2] * du[2]);
        const float lv = std::sqrt(dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]);
        const float su = lu / ARENA_CHAIN_LINK_METRES, sv = lv / ARENA_CHAIN_LINK_METRES;
        const float uv[4][2] = {{0, 0}, {su, 0}, {su, sv}, {0, sv}};
        for (int k = 0; k < 4; ++k) v[k].u = uv[k][0], v[k].v = uv[k][1];
    }
    // Blended through its texture's alpha, yet listed as opaque: the object draw then sorts the walls
    // with the wrestlers, back to front, so that a wall in front of a wrestler draws over him (translucent
    // draws all go before the opaque ones).
    s_QOR_MATERIAL& m = s.materials[0];
    m.flags = MF_Has_Opaque;
    m.drawModes = {1, 1, 2, 0, 0, 0xFF, 0, 0};  // alpha blend, front faces, depth test without writes, tiled
    AddPass(s, TEXTURE_MODE_DIFFUSE, texture);
    return s;
}

PhmSpec ArenaTurnbuckleModel(const Vec3& lo, const Vec3& hi, uint32_t colour, const std::string& shine) {
    PhmSpec s = ArenaBoxModel(lo, hi, colour);
    s_QOR_MATERIAL& m = s.materials[0];
    m.mode = MATERIAL_MODE_DIFFUSE_SPECULAR_MAP_2D;
    m.flags = MF_Has_Opaque | MF_Has_Specular;
    m.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    m.drawModes.wrap = DC_TEXTURE_WRAP_CLAMP;
    // Pass 0 names no texture: the pad keeps its vertex colour, and the reflection adds to it.
    AddPass(s, TEXTURE_MODE_DIFFUSE, "");
    AddPass(s, TEXTURE_MODE_SPECULAR_REFLECT, shine);
    return s;
}

TimSpec ArenaShineTexture() {
    constexpr uint32_t n = 32;
    std::vector<uint32_t> texels(n * n);
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            const float dx = (float(x) + 0.5f) / float(n) - 0.5f, dy = (float(y) + 0.5f) / float(n) - 0.5f;
            const float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 0.7f);
            const uint32_t v = uint32_t(std::lround(255.0f * f));
            texels[y * n + x] = v << 24 | v << 16 | v << 8 | 0xFF;
        }
    return TimRgba8(texels, n, n);
}

TimSpec ArenaStripeTexture(uint32_t colour) {
    std::vector<uint32_t> texels(16 * 16);
    const uint32_t dark = SceneShade(colour, 0.6f);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) texels[y * 16 + x] = (((x + y) / 4) % 2 ? dark : colour) << 8 | 0xFF;
    return TimRgba8(texels, 16, 16);
}

std::vector<std::pair<std::string, TimSpec>> ArenaHallTextures() {
    // Grey levels (0..255) of warm grey texels; the faces' colours set how bright they show.
    auto grey = [](uint32_t v) { return std::min(255u, v) << 24 | std::min(255u, v * 15 / 16) << 16 | std::min(255u, v * 7 / 8) << 8 | 0xFF; };
    // Seats: a row per repeat down v (the tread, the seat's edge, its back, the shadow under the next
    // row), four seats per repeat along u.
    std::vector<uint32_t> seats(32 * 32);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            uint32_t v = y < 10 ? 150 : y < 13 ? 220 : y < 28 ? 190 : 120;
            if (y >= 13 && y < 28 && x % 8 == 0) v = 110;
            seats[y * 32 + x] = grey(v);
        }
    // Panels: a square with a darker seam round it and a faint line across its middle.
    std::vector<uint32_t> panel(32 * 32);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            panel[y * 32 + x] = grey(x < 2 || y < 2 ? 120 : y == 16 ? 170 : 200 - (x + y) % 3 * 6);
    // The backdrop: a frame round a wide screen between two speaker stacks, lit bars across the screen.
    constexpr uint32_t BW = 128, BH = 64;
    std::vector<uint32_t> back(BW * BH);
    for (uint32_t y = 0; y < BH; ++y)
        for (uint32_t x = 0; x < BW; ++x) {
            uint32_t v = 110;
            const bool screen = x >= 28 && x < 100 && y >= 10 && y < 46;
            const bool stack = (x >= 8 && x < 22) || (x >= 106 && x < 120);
            if (screen) v = (y - 10) % 6 < 3 ? 200 : 170;
            else if (stack && y >= 20) v = (y % 4 == 0) ? 90 : 150;
            else if (y >= 50 && y < 54) v = 230;  // the stage's lit edge
            back[y * BW + x] = grey(v);
        }
    return {{ARENA_SEAT_TEXTURE, TimRgba8(seats, 32, 32)},
            {ARENA_PANEL_TEXTURE, TimRgba8(panel, 32, 32)},
            {ARENA_BACKDROP_TEXTURE, TimRgba8(back, BW, BH)}};
}

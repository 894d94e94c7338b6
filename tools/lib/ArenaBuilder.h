// The sample arena, built to the manifest's ring measures and dressed from data/arena.yaml, in engine
// metres: the floor, the ring platform with its mat
// and apron, the four posts, two sets of stairs and the railing band with a barrier across its opening,
// drawn as one rigid scene model whose collision faces (tops facing up for the ground test, sides and
// posts also blocking the camera, the railing's inner side and the ropes facing the ring) carry the
// surface codes of the description and a collision octree. Also its level data (the
// scene light, the ambient and the four steel-cage walls), the props the arena row names (turnbuckle,
// fallback object, rope textures), the cage and the weapon boxes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/PolyCollide.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/ContentGeometry.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/GamWriter.h"
#include "tools/lib/GrpWriter.h"
#include "tools/lib/PhmWriter.h"
#include "tools/lib/SceneModelBuilder.h"

using ArenaSurface = SceneSurface;

// One crowd graph: rows of people of one sprite-set type, each row from one end to the other.
struct ArenaCrowdGraph {
    std::string name;
    uint32_t type = 0;
    float spacing = 0, depth = 0, minScaleX = 0, maxScaleX = 0, minScaleY = 0, maxScaleY = 0;
    std::vector<std::array<Vec3, 2>> rows;
};

// One tier of the hall's stands round the ring on +X, -X and +Z: a band between the squares `from` and
// `to` out from the centre (metres), its top rising from `fromY` to `toY` in `rows` rows of seats, its
// front an upright face from the tier before it (or the floor) up to `fromY`.
struct ArenaTier {
    float from = 0, fromY = 0, to = 0, toY = 0;
    int32_t rows = 1;
};

// The hall round the crowd: floor, stands, walls, roof, the lighting rig above the ring and the backdrop
// on -Z. Nothing in it collides.
struct ArenaHall {
    uint32_t floorColour = 0;
    std::vector<ArenaTier> tiers;
    uint32_t seatColour = 0, frontColour = 0;
    float wallX = 0, wallZ = 0, backdropZ = 0, roofY = 0;  // side walls at +-wallX, far wall, backdrop, roof
    uint32_t wallColour = 0, roofColour = 0, backdropColour = 0;
    float rigY = 0, rigHalf = 0, rigBeam = 0;  // the rig's square of beams: height, half side, beam width
    int32_t rigLamps = 0;                      // lamps along each beam
    uint32_t rigColour = 0, lampColour = 0;
};

// The hall's textures, the names its textured faces use.
constexpr const char* ARENA_SEAT_TEXTURE = "HALLSEATS";
constexpr const char* ARENA_PANEL_TEXTURE = "HALLPANEL";
constexpr const char* ARENA_BACKDROP_TEXTURE = "HALLBACKDROP";

struct ArenaDesc {
    float floorMinX = 0, floorMaxX = 0, floorMinZ = 0, floorMaxZ = 0, floorCell = 1;
    ArenaSurface floor;
    float ringHalf = 0, matHalf = 0, ringHeight = 0;
    ArenaSurface mat, apron;
    uint32_t ringSideColour = 0;
    float postAt = 0, postHalf = 0, postTop = 0;
    ArenaSurface post;
    int32_t stairSteps = 1;
    float stairTop = 0;
    ArenaSurface stairs;
    std::vector<std::array<std::array<float, 2>, 4>> stairFootprints;
    float railInner = 0, railOuter = 0, railHeight = 0, railGap = 0;
    ArenaSurface railing;
    uint32_t barrierColour = 0;
    float ropeTop = 0;   // the ropes' faces reach from the mat up to here
    float ropeGive = 0;  // and stand this far out from the line between the posts
    Vec3 lightDirection{0, -1, 0};
    uint32_t lightColour = 0xFFFFFF, ambient = 0x404040;
    float cageAt = 0, cageHeight = 0;
    uint32_t cageColour = 0;
    std::array<uint32_t, 3> ropeColours{};
    float turnbuckleHalf = 0;
    float turnbuckleReach = 0;  // from the model's origin back along -z to the pad's centre
    uint32_t turnbuckleColour = 0, weaponColour = 0;
    std::vector<ArenaCrowdGraph> crowdGraphs;
    std::vector<uint32_t> crowdShirts;
    uint32_t crowdSkin = 0, crowdTrousers = 0, crowdLightNear = 0, crowdLightFar = 0;
    ArenaHall hall;
};

// The ropes' collision faces are in the wrestlers' collision group 1, whose flag is COLLISION_Enemy_Obs:
// the move check meets them while the wrestler's group 1 is on (state entry turns it on; a move's script
// may turn it off to pass the ropes).
constexpr int32_t ARENA_ROPE_GROUP = 1;
constexpr uint16_t ARENA_ROPE_COLLISION = COLLISION_Enemy_Obs;

// The arena of the manifest's ring measures, dressed from the description at `path`.
bool ArenaLoad(const std::string& path, const ManifestRing& ring, ArenaDesc* out, std::string* error);

// The scene model's chunk: drawing meshes, collision faces and the collision octree. Its drawn positions
// reach 128 m from the centre (to 4 mm), for the hall.
std::vector<uint8_t> ArenaSceneBytes(const ArenaDesc& desc);
// The hall's textures (ARENA_SEAT_TEXTURE, ARENA_PANEL_TEXTURE, ARENA_BACKDROP_TEXTURE), each with its
// name; the scene model names them.
std::vector<std::pair<std::string, TimSpec>> ArenaHallTextures();
// The level data: the directional scene light with the ambient, the four cage walls as object
// instances of `cageGroupName` resting where the cage stands, and the crowd graphs with a waypoint at
// each row end.
GamSpec ArenaLevelData(const ArenaDesc& desc, const std::string& cageGroupName);
// Adds the box lo..hi in one colour to a rigid model's vertices and to `mesh` (its indices and triangles).
void ArenaAddBox(PhmSpec& model, PhmMesh& mesh, const Vec3& lo, const Vec3& hi, uint32_t colour);
// A plain unlit box model of one colour (turnbuckles, fallback objects, weapons, cage walls).
PhmSpec ArenaBoxModel(const Vec3& min, const Vec3& max, uint32_t colour);
// The boxes (each min, max) in one colour as one mesh of a plain unlit model (the sample 3D font's letters).
PhmSpec ArenaBoxesModel(const std::vector<std::pair<Vec3, Vec3>>& boxes, uint32_t colour);
// The turnbuckle pad: the box min..max in `colour`, polished: its one material adds the reflection of the
// specular light through its normals, read from `shine` (a second, specular-reflect pass).
PhmSpec ArenaTurnbuckleModel(const Vec3& min, const Vec3& max, uint32_t colour, const std::string& shine);
// The pad's reflection: a white highlight in the middle of a black map, fading out towards the edges (the
// middle is where the normals facing the reflected light look).
TimSpec ArenaShineTexture();
// The crowd's rows are kept between these distances from the ring's centre.
constexpr float ARENA_CROWD_MIN_RADIUS = 12.0f, ARENA_CROWD_MAX_RADIUS = 20.0f;

// A 16 x 16 texture of one colour with a darker diagonal stripe.
TimSpec ArenaStripeTexture(uint32_t colour);

// The steel cage's chain-link: two diamonds of wire each way per texture repeat, the holes fully
// transparent. A repeat is small enough for the model's texture coordinates to span a wall.
constexpr uint32_t ARENA_CHAIN_LINK_SIZE = 64;    // texels a side
constexpr float ARENA_CHAIN_LINK_METRES = 0.32f;  // a repeat's width and height on the wall
// The texture: wire texels of `colour`, opaque, the rest transparent black.
TimSpec ArenaChainLinkTexture(uint32_t colour);
// Whether the chain-link texel (x, y) is wire.
bool ArenaChainLinkWire(uint32_t x, uint32_t y);
// A cage wall: the box min..max in the wall's colour under one unlit see-through material of the texture
// `texture`, repeated every ARENA_CHAIN_LINK_METRES, drawn blended on both sides without depth writes
// among the opaque draws (the wrestlers behind it show through its holes and, when it fades, through its
// wire). Its side at min z, the side the level data turns toward the ring, is a collision face of surface
// code `surface` that holds the wrestlers in.
PhmSpec ArenaCageWallModel(const Vec3& min, const Vec3& max, uint32_t colour, const std::string& texture,
                           int16_t surface);

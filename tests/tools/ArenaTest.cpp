// The sample arena as the collision queries see it: lines down land on the mat, the apron and the floor
// where the game stands wrestlers and drops weapons; posts stop lines; the ropes and the railing (closed
// by its barrier) stop lines from inside only, the ropes for the ropes' group alone; the faces' flags; and
// the level data's light and cage walls as the level-data loader builds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/GameData.h"
#include "engine/InstanceList.h"
#include "engine/MathUtil.h"
#include "engine/PolyCollide.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/tools/ContentFixture.h"
#include "tests/tools/PlacedLightChecks.h"
#include "tools/lib/GamWriter.h"

namespace {

class ArenaTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        m_Scene = LoadPhm("SAMPLE", ArenaSceneBytes(m_Arena));
        ASSERT_NE(m_Scene, nullptr);
        ASSERT_NE(m_Scene->collisionOctTree, nullptr);
        PolyCollideSetWorldModel(m_Scene);
        m_Cache = PolyCollideCacheAllocSize(400);
        ASSERT_NE(m_Cache, nullptr);
        // A region round each query's centre that holds the longest line below.
        const s_Vector3 min = {-5, -5, -5, 0}, max = {5, 5, 5, 0};
        PolyCollideCacheSetup(m_Cache, &min, &max);
    }
    void TearDown() override {
        PolyCollideSetWorldModel(nullptr);
        PolyCollideCacheFree(m_Cache);
    }

    // The nearest hit of the line a to b through the world model, or null.
    const s_collision_result* Hit(s_Vector3 a, s_Vector3 b, uint32_t flags = 0) {
        const s_Vector3 line[2] = {a, b};
        PolyCollideCacheLine(m_Cache, &a, line);
        PolyCollideStart(nullptr);
        s_collision_list* list = PolyCollideCheckLine(m_Cache, &a, line, flags, 0xFFFF);
        const s_collision_result* best = nullptr;
        for (int32_t i = 0; list && i < list->count; ++i)
            if (!best || list->result[i].distance < best->distance) best = &list->result[i];
        return best;
    }
    // The height a line dropped from 3 m at (x, z) lands at, or -1.
    float Ground(float x, float z, const s_cache_poly** poly = nullptr) {
        const s_collision_result* r = Hit({x, 3, z, 0}, {x, -1, z, 0});
        if (poly) *poly = r ? r->cachePoly : nullptr;
        return r ? 3.0f - r->distance : -1.0f;
    }

    s_model* m_Scene = nullptr;
    s_collision_cache* m_Cache = nullptr;
};

TEST_F(ArenaTest, LinesDownLandOnTheMatTheApronAndTheFloor) {
    // The spawn points (game units) and the weapon points stand on the mat and the floor.
    const float spawns[14][2] = {{90, 0},     {-285, -300}, {250, 250},  {-250, -250}, {250, -250},
                                 {270, 330},  {-90.3343f, 0.835785f},     {250, 250},   {-250, 290},
                                 {-250, 290}, {-250, -250}, {250, -250}, {-290, -400}, {260, 410}};
    const struct {
        const char* what;
        float x, z, height;
        int16_t surface;
    } cases[] = {
        {"ring centre", 0, 0, 1.0f, m_Arena.mat.surface},
        {"apron at x 4.0", 4.0f, 0, 1.0f, m_Arena.apron.surface},
        {"floor at x 6.0", 6.0f, 0, 0.0f, m_Arena.floor.surface},
        {"weapon point +x", 4.5f, 0, 0.0f, m_Arena.floor.surface},
        {"weapon point -z", 0, -4.5f, 0.0f, m_Arena.floor.surface},
        {"weapon point -x", -4.5f, 0, 0.0f, m_Arena.floor.surface},
        {"weapon point +z", 0, 4.5f, 0.0f, m_Arena.floor.surface},
        {"floor rail at z -11.6", 0, -11.6f, 0.0f, m_Arena.floor.surface},
        {"pathfinder corner", -8.6f, 8.6f, 0.0f, m_Arena.floor.surface},
    };
    for (const auto& c : cases) {
        const s_cache_poly* poly = nullptr;
        EXPECT_NEAR(Ground(c.x, c.z, &poly), c.height, 1e-4f) << c.what;
        ASSERT_NE(poly, nullptr) << c.what;
        EXPECT_EQ(poly->surface, c.surface) << c.what;
        EXPECT_EQ(poly->flags & (COLLISION_Player_Obs | COLLISION_Camera_Obs), COLLISION_Player_Obs) << c.what;
        EXPECT_FLOAT_EQ(poly->normal.y, 1.0f) << c.what;
    }
    for (const auto& s : spawns) EXPECT_NEAR(Ground(s[0] * 0.01f, s[1] * 0.01f), 1.0f, 1e-4f) << s[0] << ", " << s[1];
    // Each set of stairs climbs from the floor to the platform's height.
    for (const auto& fp : m_Arena.stairFootprints) {
        const float farX = (fp[0][0] + fp[1][0]) * 0.5f, farZ = (fp[0][1] + fp[1][1]) * 0.5f;
        const float nearX = (fp[2][0] + fp[3][0]) * 0.5f, nearZ = (fp[2][1] + fp[3][1]) * 0.5f;
        const float low = Ground(farX + (nearX - farX) * 0.1f, farZ + (nearZ - farZ) * 0.1f);
        const float high = Ground(farX + (nearX - farX) * 0.9f, farZ + (nearZ - farZ) * 0.9f);
        EXPECT_GT(low, 0.0f);
        EXPECT_LT(low, high);
        EXPECT_NEAR(high, m_Arena.stairTop, 1e-4f);
    }
}

TEST_F(ArenaTest, PostsAndRailingStopLinesAndTheRopesDoNot) {
    // Across the post at (3.65, 3.65) at chest height: stopped on its near face, which blocks the camera too.
    const s_collision_result* post = Hit({3.0f, 1.5f, 3.65f, 0}, {4.3f, 1.5f, 3.65f, 0});
    ASSERT_NE(post, nullptr);
    EXPECT_NEAR(3.0f + post->distance, 3.65f - m_Arena.postHalf, 1e-4f);
    EXPECT_EQ(post->cachePoly->flags & (COLLISION_Player_Obs | COLLISION_Camera_Obs),
              COLLISION_Player_Obs | COLLISION_Camera_Obs);
    // Along the rope line between two posts: nothing. Across it from inside: the ropes' face, of the ropes'
    // group alone, as far as the ropes give beyond it; from outside: nothing.
    EXPECT_EQ(Hit({-3.4f, 1.4f, 3.65f, 0}, {3.4f, 1.4f, 3.65f, 0}), nullptr);
    const s_collision_result* rope = Hit({0, 1.4f, 3.0f, 0}, {0, 1.4f, 4.3f, 0});
    ASSERT_NE(rope, nullptr);
    EXPECT_NEAR(3.0f + rope->distance, m_Arena.postAt + m_Arena.ropeGive, 1e-4f);
    EXPECT_GT(m_Arena.ropeGive, 0.0f);
    EXPECT_EQ(rope->cachePoly->flags & 0x1FF, ARENA_ROPE_COLLISION);
    EXPECT_EQ(ARENA_ROPE_COLLISION, COLLISION_Enemy_Obs) << "group 1's flag";
    EXPECT_EQ(Hit({0, 1.4f, 4.3f, 0}, {0, 1.4f, 3.0f, 0}), nullptr);
    // The platform's side, below the apron, stops a line from outside.
    const s_collision_result* side = Hit({6.0f, 0.5f, 0, 0}, {3.0f, 0.5f, 0, 0});
    ASSERT_NE(side, nullptr);
    EXPECT_NEAR(6.0f - side->distance, m_Arena.ringHalf, 1e-4f);
    // The railing band holds on every side, the barrier across the +Z opening too, at the wall's inner
    // side; a line from beyond the railing passes back in.
    for (const s_Vector3& to : {s_Vector3{0, 0.5f, -9.5f, 0}, s_Vector3{0, 0.5f, 9.5f, 0}, s_Vector3{4.0f, 0.5f, 9.5f, 0},
                                s_Vector3{9.5f, 0.5f, 1.0f, 0}, s_Vector3{-9.5f, 0.5f, -1.0f, 0}}) {
        const s_Vector3 from = {to.x * 0.7f, 0.5f, to.z * 0.7f, 0};
        const s_collision_result* rail = Hit(from, to);
        ASSERT_NE(rail, nullptr) << to.x << " " << to.z;
        const s_Vector3& at = rail->movement;
        EXPECT_NEAR(std::max(std::fabs(at.x), std::fabs(at.z)), m_Arena.railInner, 1e-4f) << to.x << " " << to.z;
        EXPECT_EQ(Hit(to, from), nullptr) << to.x << " " << to.z;
    }
}

TEST_F(ArenaTest, EveryCollisionFaceFacesUpOrBlocksTheCameraTooButTheRopes) {
    // Fill the whole arena and look at every face.
    const s_Vector3 min = {-15, -5, -15, 0}, max = {15, 5, 15, 0};
    s_collision_cache* all = PolyCollideCacheAllocSize(int32_t(m_Scene->numCollisionFaces) + 8);
    PolyCollideCacheSetup(all, &min, &max);
    const s_Vector3 at = {0, 0, 0, 0};
    const s_Vector3 box[2] = {{-14, -4, -14, 0}, {14, 4, 14, 0}};
    PolyCollideCache(all, &at, box);
    ASSERT_EQ(all->count, m_Scene->numCollisionFaces);
    for (int32_t i = 0; i < all->count; ++i) {
        const s_cache_poly& p = all->polygons[i];
        const uint16_t kind = p.flags & (COLLISION_Player_Obs | COLLISION_Camera_Obs);
        if (p.flags & ARENA_ROPE_COLLISION) EXPECT_EQ(p.flags & 0x1FF, ARENA_ROPE_COLLISION) << i;
        else if (p.normal.y > 0.99f) EXPECT_EQ(kind, COLLISION_Player_Obs) << i;
        else EXPECT_EQ(kind, COLLISION_Player_Obs | COLLISION_Camera_Obs) << i;
        EXPECT_GT(p.normal.y, -0.01f) << "no face looks down " << i;
        EXPECT_NE(p.surface, 0) << i;
    }
    PolyCollideCacheFree(all);
}

// The arena's light as the level data places it: the level's directional light over an ambient, coming
// down onto the ring from the match camera's side.
void ExpectTheArenaLight(const s_INSTANCE_SCENE_LIGHT& light) {
    ExpectADirectionalLightWithHeadroom(light);
    const s_Vector4& d = light.light.direction;
    EXPECT_LT(d.y, -0.5f) << "it comes down onto the ring";
    // The wrestlers' draw turns the light by the camera's heading across the floor: x is the part that
    // runs along the heading, away from the camera, so the sides the camera sees are the lit ones.
    EXPECT_GT(d.x, 0.3f) << "it comes from the cameras' side";
}

TEST_F(ArenaTest, TheLevelDataHoldsTheLightAndFourCageWalls) {
    const std::vector<uint8_t> bytes = GamBytes(ArenaLevelData(m_Arena, CONTENT_CAGE_GROUP));
    CGameData* data = GameDataLoad("GDSAMPLE", ChunkBlock(bytes), uint32_t(bytes.size()));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumInstances(), 5);
    int lights = 0, walls = 0;
    for (int32_t i = 0; i < data->GetNumInstances(); ++i) {
        const s_INSTANCE* inst = data->GetInstance(i);
        ASSERT_NE(inst, nullptr);
        if (inst->type == INSTANCE_TYPE_INSTANCE_SCENE_LIGHT) {
            ++lights;
            ExpectTheArenaLight(*static_cast<const s_INSTANCE_SCENE_LIGHT*>(inst));
        }
        if (inst->type != INSTANCE_TYPE_INSTANCE_OBJECT) continue;
        const s_INSTANCE_OBJECT* o = static_cast<const s_INSTANCE_OBJECT*>(inst);
        EXPECT_STREQ(o->dataName, CONTENT_CAGE_GROUP);
        EXPECT_GE(o->dataCount, 1);
        EXPECT_LE(o->dataCount, 4);
        // Between the ropes and the platform's edge, on the platform.
        const float r = std::max(std::fabs(inst->pos.x), std::fabs(inst->pos.z));
        EXPECT_GT(r, 3.65f);
        EXPECT_LT(r, m_Arena.ringHalf);
        EXPECT_FLOAT_EQ(inst->pos.y, m_Arena.ringHeight);
        // The wall model's collision face looks along its -z; the wall's turn points that at the centre.
        s_Matrix4 turn = IDMatrix4;
        QuatToMatrix4(&turn, &inst->quat);
        const s_Vector3 back = {0, 0, -1, 0};
        s_Vector3 turned3;
        Matrix4MultPoints(&turn, &turned3, &back, 1);
        const float turned[3] = {turned3.x, turned3.y, turned3.z};
        EXPECT_NEAR(turned[0] * inst->pos.x + turned[2] * inst->pos.z, -r, 1e-4f) << inst->name;
        ++walls;
    }
    EXPECT_EQ(lights, 1);
    EXPECT_EQ(walls, 4);
    GameDataFree(data);
    // The wall model: one collision face, at its -z side facing out of it, that holds players.
    const PhmSpec wall = ArenaCageWallModel({-m_Arena.cageAt, 0, -0.03f}, {m_Arena.cageAt, m_Arena.cageHeight, 0.03f},
                                            m_Arena.cageColour, CONTENT_CAGE_TEXTURE, m_Arena.post.surface);
    ASSERT_EQ(wall.collisionFaces.size(), 1u);
    ASSERT_EQ(wall.normals.size(), 1u);
    EXPECT_EQ(wall.normals[0][2], -1.0f);
    for (const PhmCollisionVertex& c : wall.collisionVertices) EXPECT_EQ(c.z, -0.03f);
    EXPECT_EQ(BeRead16(&wall.collisionFaces[0][collface::F_FLAGS]) & 0x1FF, COLLISION_Player_Obs | COLLISION_Camera_Obs);
}

}  // namespace

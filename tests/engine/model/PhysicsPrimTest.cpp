// Physics primitives: the stored record's read/write pair, the per-instance copy and its placement by
// the bones, and primitives that name a bone the model does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/HModel.h"
#include "engine/ModelCheck.h"
#include "engine/PhysicsPrim.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

s_PHYSICS_PRIM Prim(uint32_t type, uint32_t bone, s_Vector3 offset) {
    s_PHYSICS_PRIM p{};
    p.offset = offset;
    p.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    p.physicsType = type;
    p.boneId = bone;
    p.radius = 0.25f;
    p.width = 1.0f;
    p.height = 2.0f;
    p.length = 3.0f;
    p.mass = 4.5f;
    return p;
}

TEST(PhysicsPrimRecord, StoredBigEndianAtItsOffsetsAndReadBack) {
    s_PHYSICS_PRIM p = Prim(PHYSICS_PRIM_TYPE_BOX, 0x01020304u, {1.5f, -2.0f, 3.25f, 1.0f});
    p.worldPosition = {7, 8, 9, 10};
    p.rotation = {0.1f, 0.2f, 0.3f, 0.9f};
    uint8_t stored[phm::PHYSICS_PRIM_SIZE];
    PhysicsPrimWrite(p, stored);
    const struct {
        uint32_t at;
        float value;
    } floats[] = {{0, 1.5f},  {4, -2.0f}, {8, 3.25f}, {12, 1.0f}, {16, 7.0f},  {32, 0.1f}, {44, 0.9f},
                  {56, 0.25f}, {60, 1.0f}, {64, 2.0f}, {68, 3.0f}, {72, 4.5f}};
    for (const auto& f : floats) EXPECT_EQ(BeReadF32(stored + f.at), f.value) << f.at;
    EXPECT_EQ(BeRead32(stored + 48), uint32_t(PHYSICS_PRIM_TYPE_BOX));
    EXPECT_EQ(stored[52], 0x01);  // the bone id's most significant byte first
    EXPECT_EQ(BeRead32(stored + 52), 0x01020304u);
    s_PHYSICS_PRIM back;
    PhysicsPrimRead(stored, &back);
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
}

class PhysicsPrimTest : public DrawEngineTest {
protected:
    static s_Matrix4 TurnedAndPlaced() {
        // A quarter turn about z (x goes to y), placed at (1, 2, 3).
        s_Matrix4 m = IDMatrix4;
        m.element[0] = 0.0f;
        m.element[1] = -1.0f;
        m.element[4] = 1.0f;
        m.element[5] = 0.0f;
        m.element[3] = 1.0f;
        m.element[7] = 2.0f;
        m.element[11] = 3.0f;
        return m;
    }
};

// Each primitive follows its own bone; rotation and sizes stay as stored.
TEST_F(PhysicsPrimTest, PrimitivesFollowTheirBonesWhenTheInstanceIsPlaced) {
    PhmSpec bar = SkinnedBar();
    bar.physicsPrims = {Prim(PHYSICS_PRIM_TYPE_SPHERE, 0, {0.5f, 0, 0, 0}), Prim(PHYSICS_PRIM_TYPE_BOX, 1, {0.5f, 0, 0, 0})};
    bar.physicsPrims[1].rotation = {0.0f, 0.6f, 0.0f, 0.8f};
    ASSERT_NE(LoadPhm("PRIMBAR", bar), nullptr);
    s_hmodel* h = HModelLoad("PRIMBAR", 0);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->physicsPrim.numPrims, 2u);
    ASSERT_NE(h->physicsPrim.primList, nullptr);
    const s_PHYSICS_PRIM& box = h->physicsPrim.primList[1];
    EXPECT_EQ(box.physicsType, uint32_t(PHYSICS_PRIM_TYPE_BOX));
    EXPECT_FLOAT_EQ(box.mass, 4.5f);

    const s_Matrix4 world = TurnedAndPlaced();
    HModelUpdateMatrix(h, &world);
    const struct {
        uint32_t prim;
        float x, y, z;
    } expected[] = {
        {0, 1.0f, 2.5f, 3.0f},  // bone 0 at the placement, offset turned onto +y
        {1, 0.0f, 2.5f, 3.0f},  // bone 1 one unit up the bar, which the turn lays along -x
    };
    for (const auto& e : expected) {
        const s_Vector3& w = h->physicsPrim.primList[e.prim].worldPosition;
        EXPECT_NEAR(w.x, e.x, 1e-5f) << e.prim;
        EXPECT_NEAR(w.y, e.y, 1e-5f) << e.prim;
        EXPECT_NEAR(w.z, e.z, 1e-5f) << e.prim;
    }
    EXPECT_FLOAT_EQ(box.rotation.y, 0.6f);
    EXPECT_FLOAT_EQ(box.width, 1.0f);

    // Matrix initialisation places them too.
    s_Matrix4 moved = IDMatrix4;
    moved.element[3] = 10.0f;
    HModelInitMatrix(h, &moved);
    EXPECT_NEAR(h->physicsPrim.primList[1].worldPosition.x, 10.5f, 1e-5f);
    EXPECT_NEAR(h->physicsPrim.primList[1].worldPosition.y, 1.0f, 1e-5f);
    HModelFree(h);
}

TEST_F(PhysicsPrimTest, AModelWithoutPrimitivesGetsAnEmptyList) {
    ASSERT_NE(LoadPhm("PLAINBAR", SkinnedBar()), nullptr);
    s_hmodel* h = HModelLoad("PLAINBAR", 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->physicsPrim.numPrims, 0u);
    EXPECT_EQ(h->physicsPrim.primList, nullptr);
    const s_Matrix4 world = TurnedAndPlaced();
    HModelUpdateMatrix(h, &world);
    HModelFree(h);
}

// A stored model whose primitive names a bone it does not have is refused; a model built in memory
// keeps its good primitives and leaves the bad one out, saying so.
TEST_F(PhysicsPrimTest, APrimitiveOnAMissingBoneIsRefusedOrLeftOut) {
    PhmSpec bad = SkinnedBar();
    bad.physicsPrims = {Prim(PHYSICS_PRIM_TYPE_SPHERE, 1, {}), Prim(PHYSICS_PRIM_TYPE_SPHERE, 2, {})};
    const std::vector<uint8_t> bytes = PhmBytes(bad);
    const char* why = nullptr;
    EXPECT_FALSE(PhmCheck(ChunkView(bytes.data(), uint32_t(bytes.size())), &why));
    EXPECT_STREQ(why, "physics primitive");
    EXPECT_EQ(LoadPhm("BADPRIM", bytes), nullptr);

    std::vector<uint8_t> stored(2 * phm::PHYSICS_PRIM_SIZE);
    PhysicsPrimWrite(Prim(PHYSICS_PRIM_TYPE_SPHERE, 2, {}), stored.data());
    PhysicsPrimWrite(Prim(PHYSICS_PRIM_TYPE_BOX, 1, {}), stored.data() + phm::PHYSICS_PRIM_SIZE);
    s_model built{};
    built.numBones = 2;
    built.numPhysicsPrim = 2;
    built.physicsPrimList = stored.data();
    PhysicsPrim prims{};
    ReportCapture capture;
    prims.Init(&built);
    EXPECT_NE(capture.Text().find("PhysicsPrim: primitive 0 names bone 2 of a model with 2 bones, left out\n"),
              std::string::npos);
    ASSERT_EQ(prims.numPrims, 1u);
    EXPECT_EQ(prims.primList[0].physicsType, uint32_t(PHYSICS_PRIM_TYPE_BOX));
    prims.Deinit();
    EXPECT_EQ(prims.numPrims, 0u);
    EXPECT_EQ(prims.primList, nullptr);
}

}  // namespace

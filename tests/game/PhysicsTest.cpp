// The object physics pools: full and lite records, their caches and the lite definitions.
#include <gtest/gtest.h>

#include <vector>

#include "engine/PolyCollide.h"
#include "engine/Record.h"
#include "game/Physics.h"

namespace {

class PhysicsPools : public testing::Test {
protected:
    void SetUp() override {
        PolyCollideWarmReset(0, 0, 0, 32);
        PhysicsWarmReset(16, 16);
    }
    void TearDown() override { PhysicsShutdown(); }
};

// A level with more than 16 objects wanting full physics gives the 17th none; a freed record serves again.
TEST_F(PhysicsPools, SeventeenthFullRecordIsRefusedUntilOneIsFreed) {
    std::vector<s_physics*> taken;
    for (int i = 0; i < 16; ++i) {
        s_physics* p = PhysicsAlloc(0);
        ASSERT_NE(p, nullptr) << i;
        taken.push_back(p);
    }
    EXPECT_EQ(PhysicsAlloc(0), nullptr);
    EXPECT_NE(PhysicsLiteAlloc(0), nullptr) << "the lite pool is separate";
    EXPECT_EQ(PhysicsFree(taken.back()), taken.back());
    EXPECT_EQ(PhysicsAlloc(0), taken.back());
    EXPECT_EQ(PhysicsAlloc(0), nullptr);
}

// A lite record freed through the common pointer goes back to the lite pool, not the full one.
TEST_F(PhysicsPools, LiteRecordFreedAsFullGoesBackToTheLitePool) {
    s_physics* lite = PhysicsLiteAlloc(0);
    ASSERT_NE(lite, nullptr);
    EXPECT_EQ(lite->flags, PHYSICS_Lite);
    const uint32_t liteFree = PhysicsLiteRecords->count, fullFree = PhysicsRecords->count;
    PhysicsFree(lite);
    EXPECT_EQ(PhysicsLiteRecords->count, liteFree + 1);
    EXPECT_EQ(PhysicsRecords->count, fullFree);
    EXPECT_EQ(PhysicsLiteAlloc(0), lite);
}

// Both kinds come zero-filled, with a polygon cache only when asked; freeing lets go of both caches.
TEST_F(PhysicsPools, RecordsComeZeroFilledWithTheAskedCache) {
    struct Case {
        s_physics* (*alloc)(long);
        long allocCache;
        uint32_t flags;
    } cases[] = {{PhysicsAlloc, 0, 0}, {PhysicsAlloc, 1, 0}, {PhysicsLiteAlloc, 0, PHYSICS_Lite},
                 {PhysicsLiteAlloc, 1, PHYSICS_Lite}};
    for (const Case& c : cases) {
        s_physics* p = c.alloc(c.allocCache);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->flags, c.flags);
        EXPECT_EQ(p->cache != nullptr, c.allocCache != 0);
        EXPECT_EQ(p->objectCache, nullptr);
        EXPECT_EQ(p->radius, 0.0f);
        EXPECT_EQ(p->func, nullptr);
        if (p->cache) {
            EXPECT_EQ(p->cache->maxCount, 32);
        }
        // Dirty the record and give it an object cache: the next user must still get it clean.
        p->radius = 5.0f;
        p->velocity = {1, 2, 3, 0};
        p->objectCache = PolyCollideCacheAlloc();
        PhysicsFree(p);
        EXPECT_EQ(p->cache, nullptr);
        EXPECT_EQ(p->objectCache, nullptr);
        s_physics* again = c.alloc(0);
        ASSERT_EQ(again, p);
        EXPECT_EQ(again->radius, 0.0f);
        EXPECT_EQ(again->velocity.y, 0.0f);
        PhysicsFree(again);
    }
}

TEST_F(PhysicsPools, LiteInitTakesTheDefinitionOrTheDefault) {
    struct Case {
        const s_physics_lite_def* def;
        uint32_t flags;
        float radius, gravity;
        unsigned long mask, surfaceMask;
        float fluid;
    } cases[] = {
        {nullptr, PHYSICS_Lite, 1.0f, -9.8f, 0xFFFFFFFFul, 1ul, 0.0001f},
        {&StdCharPhysicsLiteDef, PHYSICS_Lite | PHYSICS_SnapToGround, 0.4999f, -0.5f, 0x100ul, 1ul, 0.001f},
    };
    for (const Case& c : cases) {
        s_physics* p = PhysicsLiteAlloc(0);
        ASSERT_NE(p, nullptr);
        p->states = 7;
        p->velocity = p->acceleration = p->deltaTrans = {1, 1, 1, 0};
        p->numSpheres = 3;
        PhysicsLiteInit(p, c.def);
        EXPECT_EQ(p->flags, c.flags);
        EXPECT_EQ(p->states, 0u);
        EXPECT_FLOAT_EQ(p->radius, c.radius);
        EXPECT_FLOAT_EQ(p->collisionOffset, c.radius);
        EXPECT_FLOAT_EQ(p->gravity, c.gravity);
        EXPECT_EQ(p->collidableMask, c.mask);
        EXPECT_EQ(p->collidableSurfaceTypeMask, c.surfaceMask);
        EXPECT_FLOAT_EQ(PhysicsLite(p)->fluidResistance, c.fluid);
        EXPECT_EQ(p->numSpheres, 0);
        EXPECT_EQ(p->maxVelocity.x, 20.0f);
        EXPECT_EQ(p->maxVelocity.y, 20.0f);
        EXPECT_EQ(p->maxVelocity.z, 20.0f);
        EXPECT_EQ(p->velocity.x, 0.0f);
        EXPECT_EQ(p->acceleration.y, 0.0f);
        EXPECT_EQ(p->deltaTrans.z, 0.0f);
        PhysicsFree(p);
    }
}

TEST_F(PhysicsPools, CacheInitsSetUpOnlyTheCachesTheRecordHas) {
    s_physics* bare = PhysicsAlloc(0);
    PhysicsCacheInit(bare, &StdCharPhysicsMinBounds, &StdCharPhysicsMaxBounds);  // no cache: nothing to do
    PhysicsObjectCacheInit(bare);
    s_physics* p = PhysicsAlloc(1);
    ASSERT_NE(p->cache, nullptr);
    p->cache->count = 5;
    PhysicsCacheInit(p, &StdCharPhysicsMinBounds, &StdCharPhysicsMaxBounds);
    EXPECT_EQ(p->cache->count, 0);
    EXPECT_FLOAT_EQ(p->cache->bounds[0].x, -2.2f);
    EXPECT_FLOAT_EQ(p->cache->bounds[1].z, 2.2f);
    p->objectCache = PolyCollideCacheAlloc();
    p->objectCache->count = 9;
    p->objectCache->flags = 1;
    PhysicsObjectCacheInit(p);
    EXPECT_EQ(p->objectCache->count, 0);
    EXPECT_EQ(p->objectCache->flags, 0);
    int parm = 0;
    PhysicsSetEventFunc(p, [](s_physics*, long, void*, void*, uint32_t) {}, &parm);
    EXPECT_NE(p->func, nullptr);
    EXPECT_EQ(p->funcParm, &parm);
    PhysicsFree(p);
    PhysicsFree(bare);
}

// Without a lite pool a lite allocation has nothing to take from.
TEST(PhysicsPoolsLifecycle, NoLitePoolMeansNoLiteRecordAndShutdownClearsThePools) {
    PhysicsWarmReset(4, 0);
    EXPECT_NE(PhysicsRecords, nullptr);
    EXPECT_EQ(PhysicsLiteRecords, nullptr);
    EXPECT_EQ(PhysicsLiteAlloc(0), nullptr);
    PhysicsShutdown();
    EXPECT_EQ(PhysicsRecords, nullptr);
    EXPECT_EQ(PhysicsAlloc(0), nullptr);
}

}  // namespace

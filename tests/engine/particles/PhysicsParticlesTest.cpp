// Physics particles: flight, predicted bounces on floors and walls processed on the element's third of
// frames, coming to rest for good, fading, expiry, pause, group release and drawing, the bounce sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/PhysicsParticles.h"
#include "engine/PolyCollide.h"
#include "engine/QorThread.h"
#include "engine/Sfx.h"
#include "tests/engine/collision/CollisionFixture.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/soundtag/SoundTagFixture.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr float G = -9.8f;

s_physics_particles_elem_start Thrown(s_Vector3 pos, s_Vector3 vel) {
    return {pos, vel, {0.0f, G, 0.0f, 0.0f}, 0.1f, 0.8f, 1.0f};
}

// A 100 x 100 floor at y = 0 and, when asked, a wall at x = 2 facing -x; both bounce particles.
s_collision_cache* FloorCache(bool wall) {
    s_collision_cache* cache = PolyCollideCacheAllocSize(8);
    AddSquare(cache, -50.0f, -50.0f, 0.0f, 100.0f, COLLISION_Shadow_Obs);
    if (wall)
        AddPoly(cache, {{2, -10, -10, 0}, {2, -10, 10, 0}, {2, 10, 10, 0}, {2, 10, -10, 0}}, {-1, 0, 0, 0},
                COLLISION_Shadow_Obs);
    return cache;
}

class PhysicsParticlesTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        DeltaTime = RealDeltaTime = DT;
        m_Cache = FloorCache(false);
    }
    void TearDown() override {
        while (PhysicsParticlesGroups) PhysicsParticlesGroupFree(PhysicsParticlesGroups);
        PolyCollideCacheFree(m_Cache);
        DrawEngineTest::TearDown();
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) PhysicsParticlesUpdateThread(nullptr, nullptr);
    }
    s_physics_particles_group* Group(int32_t count, float maxAge = 30.0f) {
        return PhysicsParticlesGroupAlloc(count, nullptr, m_Cache, maxAge, nullptr);
    }

    s_collision_cache* m_Cache = nullptr;
};

TEST_F(PhysicsParticlesTest, WarmResetCreatesBothTasksAndAnEmptyList) {
    EXPECT_EQ(PhysicsParticlesGroups, nullptr);
    const struct {
        const char* name;
        uint32_t priority;
    } tasks[] = {{"PhysicsParticlesUpdateThread", 6100}, {"PhysicsParticlesRenderThread", 6099}};
    for (const auto& t : tasks) {
        const s_thread* found = nullptr;
        for (s_thread* th = ThreadFirst(); th; th = th->Next())
            if (std::strncmp(th->name, t.name, THREAD_NAME_LENGTH) == 0) found = th;
        ASSERT_NE(found, nullptr) << t.name;
        EXPECT_EQ(found->priority, t.priority) << t.name;
    }
}

TEST_F(PhysicsParticlesTest, StartingAnElementPredictsItsFirstImpact) {
    s_physics_particles_group* g = Group(1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->elements[0].age, g->elemMaxAge) << "elements wait expired until started";
    const s_physics_particles_elem_start start = Thrown({0, 1, 0, 0}, {1, 0, 0, 0});
    PhysicsParticlesElemStart(g, 0, &start);
    const s_physics_particles_elem& e = g->elements[0];
    const float t = std::sqrt(2.0f / -G);
    EXPECT_EQ(e.flags, PHYSICS_PARTICLES_ELEM_CollisionValid | PHYSICS_PARTICLES_ELEM_CollisionHorizontal);
    EXPECT_NEAR(e.collisionTime, t, 1e-5f);
    EXPECT_NEAR(e.collisionPoint.x, t, 1e-5f);
    EXPECT_NEAR(e.collisionPoint.y, 0.0f, 1e-5f);
    EXPECT_EQ(e.collisionNormal.y, 1.0f);
    EXPECT_GE(e.animSpeed, 1.0f);
    EXPECT_LT(e.animSpeed, 60.0f);
    const s_sprite* sprite = PhysicsParticlesElemSprite(g, 0);
    EXPECT_EQ(sprite->coord.y, 1.0f);
    EXPECT_EQ(sprite->rgba.w, 0.8f);
    EXPECT_EQ(sprite->size.x, 0.2f);

    // Thrown upward past nothing: no impact is pending.
    const s_physics_particles_elem_start up = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, 0.1f, 1.0f, 1.0f};
    PhysicsParticlesElemStart(g, 0, &up);
    EXPECT_EQ(g->elements[0].flags, 0u);
}

// Floor bounces reflect and halve the speed until the upward speed after one is below 1.0; then the
// element lies at its contact point for good, its sprite still, only fading.
TEST_F(PhysicsParticlesTest, FloorBouncesHalveTheSpeedUntilItRestsForGood) {
    s_physics_particles_group* g = Group(1);
    const s_physics_particles_elem_start start = Thrown({0, 1, 0, 0}, {1, 0, 0, 0});
    PhysicsParticlesElemStart(g, 0, &start);
    s_physics_particles_elem& e = g->elements[0];
    struct Bounce {
        s_Vector3 in, out;
    };
    std::vector<Bounce> bounces;
    s_Vector3 restPoint = {};
    for (int frame = 0; frame < 600 && !(e.flags & PHYSICS_PARTICLES_ELEM_NotMoving); ++frame) {
        const s_Vector3 in = {e.velocity.x, e.velocity.y + G * DT, e.velocity.z, 0.0f};  // at the bounce
        restPoint = e.collisionPoint;
        Step();
        if (in.y < 0.0f && e.velocity.y > 0.0f) bounces.push_back({in, e.velocity});
    }
    ASSERT_TRUE(e.flags & PHYSICS_PARTICLES_ELEM_NotMoving);
    ASSERT_EQ(bounces.size(), 3u) << "two bounces, then rest on the third";
    for (const Bounce& b : bounces) {
        EXPECT_NEAR(b.out.y, -0.5f * b.in.y, 1e-4f);
        EXPECT_NEAR(b.out.x, 0.5f * b.in.x, 1e-6f);
    }
    EXPECT_GE(bounces[0].out.y, MIN_VELOCITY_Y);
    EXPECT_GE(bounces[1].out.y, MIN_VELOCITY_Y);
    EXPECT_LT(bounces[2].out.y, MIN_VELOCITY_Y);
    EXPECT_FALSE(e.flags & PHYSICS_PARTICLES_ELEM_CollisionValid);
    EXPECT_EQ(e.position.x, restPoint.x);
    EXPECT_EQ(e.position.y, restPoint.y);

    const s_sprite before = *PhysicsParticlesElemSprite(g, 0);
    const s_physics_particles_elem rested = e;
    Step(300);
    const s_sprite& sprite = *PhysicsParticlesElemSprite(g, 0);
    EXPECT_EQ(e.position.x, rested.position.x);
    EXPECT_EQ(e.position.y, rested.position.y);
    EXPECT_EQ(e.flags, rested.flags);
    EXPECT_EQ(sprite.coord.x, before.coord.x);
    EXPECT_EQ(sprite.coord.y, before.coord.y);
    EXPECT_EQ(sprite.u0, before.u0);
    EXPECT_LT(sprite.rgba.w, before.rgba.w);
    EXPECT_NEAR(sprite.rgba.w, e.alpha * (1.0f - e.age / g->elemMaxAge), 1e-6f);
}

// A wall is not a floor: the bounce reflects the sideways speed and never puts the element to rest.
TEST_F(PhysicsParticlesTest, AWallBounceReflectsAndHalvesWithoutRest) {
    PolyCollideCacheFree(m_Cache);
    m_Cache = FloorCache(true);
    s_physics_particles_group* g = Group(1);
    const s_physics_particles_elem_start start = {{0, 5, 0, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}, 0.1f, 1.0f, 1.0f};
    PhysicsParticlesElemStart(g, 0, &start);
    s_physics_particles_elem& e = g->elements[0];
    ASSERT_TRUE(e.flags & PHYSICS_PARTICLES_ELEM_CollisionValid);
    EXPECT_FALSE(e.flags & PHYSICS_PARTICLES_ELEM_CollisionHorizontal);
    EXPECT_NEAR(e.collisionTime, 0.5f, 1e-5f);
    Step(36);  // past the impact and on to the element's third
    EXPECT_NEAR(e.velocity.x, -2.0f, 1e-5f);
    EXPECT_FALSE(e.flags & PHYSICS_PARTICLES_ELEM_NotMoving);
    EXPECT_LT(e.position.x, 2.0f);
    EXPECT_FALSE(e.flags & PHYSICS_PARTICLES_ELEM_CollisionValid) << "nothing ahead once it flies back";
}

// An impact that falls due on another third of the frames waits, the element flying on, until its own.
TEST_F(PhysicsParticlesTest, AnImpactDueOnAnotherThirdWaitsForItsOwn) {
    s_physics_particles_group* g = Group(3);
    for (int32_t i = 0; i < 3; ++i) {
        const s_physics_particles_elem_start start = Thrown({0, 0.5f, 0, 0}, {0, -3, 0, 0});
        PhysicsParticlesElemStart(g, i, &start);
        EXPECT_EQ(g->elements[i].updateGroup, i);
        g->elements[i].collisionTime = DT * 0.5f;  // due on the next frame
    }
    PhysicsParticlesFrameIndex = 0;  // the next frame is the second third
    Step();
    EXPECT_LT(g->elements[0].velocity.y, 0.0f) << "element of the first third still falling";
    EXPECT_GT(g->elements[1].velocity.y, 0.0f) << "element of the second third bounced";
    EXPECT_LT(g->elements[2].velocity.y, 0.0f);
    EXPECT_NEAR(g->elements[1].position.y, 0.01f, 1e-4f) << "put at its contact point, just off the floor";
    Step();
    EXPECT_GT(g->elements[2].velocity.y, 0.0f);
    EXPECT_LT(g->elements[0].velocity.y, 0.0f);
    Step();
    EXPECT_GT(g->elements[0].velocity.y, 0.0f);
}

TEST_F(PhysicsParticlesTest, APausedGameFreezesEveryParticle) {
    s_physics_particles_group* g = Group(2);
    const s_physics_particles_elem_start start = Thrown({0, 3, 0, 0}, {1, 0, 0, 0});
    PhysicsParticlesElemStart(g, 0, &start);
    PhysicsParticlesElemStart(g, 1, &start);
    Step(5);
    const s_physics_particles_elem before = g->elements[0];
    const s_sprite sprite = *PhysicsParticlesElemSprite(g, 0);
    const int32_t frameIndex = PhysicsParticlesFrameIndex;
    SetGamePause(1);
    Step(30);
    SetGamePause(0);
    EXPECT_EQ(std::memcmp(&before, &g->elements[0], sizeof before), 0);
    EXPECT_EQ(std::memcmp(&sprite, PhysicsParticlesElemSprite(g, 0), sizeof sprite), 0);
    EXPECT_EQ(PhysicsParticlesFrameIndex, frameIndex);
    Step();
    EXPECT_GT(g->elements[0].age, before.age);
}

// Ages cap at the maximum; an expired element neither moves nor touches its sprite; a group without a
// living element is freed only when asked to stop.
TEST_F(PhysicsParticlesTest, ExpiredElementsStayPutAndStopMeFreesTheEmptiedGroup) {
    s_physics_particles_group* kept = Group(2, 0.1f);
    s_physics_particles_group* stopped = Group(2, 0.1f);
    stopped->flags |= PHYSICS_PARTICLES_StopMe;
    const s_physics_particles_elem_start start = Thrown({0, 3, 0, 0}, {1, 0, 0, 0});
    for (s_physics_particles_group* g : {kept, stopped}) PhysicsParticlesElemStart(g, 0, &start);
    Step(6);
    EXPECT_FLOAT_EQ(kept->elements[0].age, 0.1f);
    EXPECT_EQ(PhysicsParticlesElemSprite(kept, 0)->rgba.w, 0.0f);
    EXPECT_EQ(PhysicsParticlesGroups, kept) << "the stopped group went when its last element expired";
    EXPECT_EQ(kept->next, nullptr);
    EXPECT_EQ(kept->prev, nullptr);

    const s_physics_particles_elem dead = kept->elements[0];
    const s_sprite sprite = *PhysicsParticlesElemSprite(kept, 0);
    Step(10);
    EXPECT_EQ(std::memcmp(&dead, &kept->elements[0], sizeof dead), 0);
    EXPECT_EQ(std::memcmp(&sprite, PhysicsParticlesElemSprite(kept, 0), sizeof sprite), 0);
    EXPECT_EQ(PhysicsParticlesGroups, kept);
}

TEST_F(PhysicsParticlesTest, ElementsUseSixteenSlotBlocksAndEveryBlockIsQueued) {
    s_physics_particles_group* g = Group(20);
    ASSERT_NE(g->spriteGroup, nullptr);
    s_group_header* second = g->spriteGroup->group.next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(reinterpret_cast<s_sprite_group*>(second)->header.count, 4);
    EXPECT_EQ(PhysicsParticlesElemSprite(g, 17), &reinterpret_cast<s_sprite_group*>(second)->elements[1]);
    EXPECT_EQ(PhysicsParticlesElemSprite(g, 20), nullptr);

    s_sprite_set empty = {};  // a set without sprites shows no frame (and does not divide by zero)
    g->spriteSet = &empty;
    const s_physics_particles_elem_start start = Thrown({0, 3, 0, 0}, {1, 0, 0, 0});
    PhysicsParticlesElemStart(g, 17, &start);
    Step();
    EXPECT_LT(PhysicsParticlesElemSprite(g, 17)->coord.y, 3.0f);

    const int32_t queued = SpriteGroupDrawCount;
    PhysicsParticlesRenderThread(nullptr, nullptr);
    EXPECT_EQ(SpriteGroupDrawCount, queued + 2);
    PhysicsParticlesGroupFree(nullptr);
}

// The sprite shows frame (age x animSpeed) mod the set's sprite count while the element moves; at rest it
// keeps the frame it had.
TEST_F(PhysicsParticlesTest, TheSpriteAnimatesByAgeUntilTheElementRests) {
    s_sprite_uv uvs[3] = {};
    s_sprite_uv* list[3];
    for (int i = 0; i < 3; ++i) {
        for (s_uv& uv : uvs[i].uv) uv = {float(i), float(i)};
        list[i] = &uvs[i];
    }
    s_sprite_set set = {};
    set.numSprite = 3;
    set.sprites = list;
    s_physics_particles_group* g = PhysicsParticlesGroupAlloc(1, &set, m_Cache, 30.0f, nullptr);
    const s_physics_particles_elem_start start = Thrown({0, 1, 0, 0}, {0, 0, 0, 0});
    PhysicsParticlesElemStart(g, 0, &start);
    s_physics_particles_elem& e = g->elements[0];
    e.animSpeed = 7.0f;  // frames change every 1/7 s, several times in the fall
    int changes = 0;
    float shown = PhysicsParticlesElemSprite(g, 0)->u0;
    while (!(e.flags & PHYSICS_PARTICLES_ELEM_NotMoving)) {
        Step();
        if (e.flags & PHYSICS_PARTICLES_ELEM_NotMoving) break;
        const s_sprite& sprite = *PhysicsParticlesElemSprite(g, 0);
        // A bounce draws its new speed before the frame is chosen.
        EXPECT_EQ(sprite.u0, float(int32_t(e.age * e.animSpeed) % 3)) << e.age;
        if (sprite.u0 != shown) ++changes;
        shown = sprite.u0;
        ASSERT_LT(e.age, 5.0f);
    }
    EXPECT_GE(changes, 2);
    const float atRest = PhysicsParticlesElemSprite(g, 0)->u0;
    Step(60);
    EXPECT_EQ(PhysicsParticlesElemSprite(g, 0)->u0, atRest);
}

// The bounce sound: started at the element, following it at a halved volume, its pitch raised by the
// sound layer's offset unless the tag says otherwise; a freed group leaves no sound following it.
class PhysicsParticlesSoundTest : public SoundTagTest {
protected:
    void SetUp() override {
        SoundTagTest::SetUp();
        PolyCollideWarmReset(0, 0, 0, 8);
        PhysicsParticlesGroups = nullptr;
        DeltaTime = DT;
        m_Cache = FloorCache(false);
    }
    void TearDown() override {
        while (PhysicsParticlesGroups) PhysicsParticlesGroupFree(PhysicsParticlesGroups);
        PolyCollideCacheFree(m_Cache);
        SfxPitchOffset = 0.0f;
        SoundTagTest::TearDown();
    }
    s_collision_cache* m_Cache = nullptr;
};

TEST_F(PhysicsParticlesSoundTest, EachBounceSoundsAtTheElementHalvingItsVolume) {
    const struct {
        const char* what;
        uint32_t flags;
        float pitch;
    } cases[] = {{"pitch offset applied", 0, 1.25f}, {"pitch offset disabled", AUDIO_PLAY_DISABLE_PITCH_OFFSET, 1.0f}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TagSpec desc;
        desc.type = SOUND_TAG_TYPE_SPATIAL_SFX;
        desc.id = m_Sound;
        desc.flags = c.flags;
        s_SOUND_TAG* tag = LoadTag("BOUNCE" + std::to_string(n++), desc);
        ASSERT_NE(tag, nullptr);
        SfxPitchOffset = 0.25f;
        s_physics_particles_group* g = PhysicsParticlesGroupAlloc(1, nullptr, m_Cache, 30.0f, tag);
        const s_physics_particles_elem_start start = {{0, 0.5f, 0, 0}, {0, -3, 0, 0}, {0, G, 0, 0}, 0.1f, 1.0f, 0.8f};
        PhysicsParticlesElemStart(g, 0, &start);
        s_physics_particles_elem& e = g->elements[0];
        e.collisionTime = 0.0f;
        PhysicsParticlesFrameIndex = 2;  // the next frame is element 0's
        PhysicsParticlesUpdateThread(nullptr, nullptr);
        EXPECT_GT(e.velocity.y, 0.0f);
        EXPECT_FLOAT_EQ(e.maxVol, 0.4f);
        s_spatial_sfx* sfx = nullptr;
        int32_t channel = -1;
        for (int32_t ch = 0; ch < AUDIO_CHANNEL_COUNT && !sfx; ++ch)
            if ((sfx = SpatialSfxGet(ch))) channel = ch;
        ASSERT_NE(sfx, nullptr);
        EXPECT_EQ(sfx->updatePos, &e.position);
        EXPECT_FLOAT_EQ(sfx->maxVol, 0.4f);
        EXPECT_FLOAT_EQ(SfxGetPitch(uint32_t(channel)), c.pitch);
        PhysicsParticlesGroupFree(g);
        EXPECT_EQ(sfx->updatePos, nullptr);
        SpatialSfxStopChannel(channel);
        SfxStopChannel(uint32_t(channel));
        SoundTagFree(tag);
    }
}

// A tag that gets no channel still lets the element bounce.
TEST_F(PhysicsParticlesSoundTest, ABounceWithoutAChannelStillBounces) {
    TagSpec desc;
    desc.type = SOUND_TAG_TYPE_SPATIAL_SFX;
    desc.id = 0x7FFF0000;  // no such sound
    s_SOUND_TAG* tag = LoadTag("SILENT", desc);
    ASSERT_NE(tag, nullptr);
    s_physics_particles_group* g = PhysicsParticlesGroupAlloc(1, nullptr, m_Cache, 30.0f, tag);
    const s_physics_particles_elem_start start = {{0, 0.5f, 0, 0}, {0, -3, 0, 0}, {0, G, 0, 0}, 0.1f, 1.0f, 0.8f};
    PhysicsParticlesElemStart(g, 0, &start);
    g->elements[0].collisionTime = 0.0f;
    PhysicsParticlesFrameIndex = 2;
    PhysicsParticlesUpdateThread(nullptr, nullptr);
    EXPECT_GT(g->elements[0].velocity.y, 0.0f);
    for (int32_t ch = 0; ch < AUDIO_CHANNEL_COUNT; ++ch) EXPECT_EQ(SpatialSfxGet(ch), nullptr);
    PhysicsParticlesGroupFree(g);
    SoundTagFree(tag);
}

}  // namespace

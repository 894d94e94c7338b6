// Particle systems: attribute sets written by the tool and read by the game, private copies, births,
// stopping, time slicing and drawing into a frame.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/ParticleSystem.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/PatWriter.h"
#include "tools/lib/PhmVerify.h"
#include "tools/lib/WadBuilder.h"

namespace {

// Builds attribute, texture and sprite sets with the tool writers, hands them to the game's
// loaders as engine-allocated blocks, and checks the systems made from them. The loaders take the
// blocks over, so each load needs a fresh one. Most tests step time by hand through Update, while
// those that need time slices or a drawn frame wait on the real frame loop. Reference counts in
// the data registry and the linked list of systems are the shared state used to check that
// everything is released. The last test runs the archive verifier on written sets without the
// engine.
void* ParticleBlock(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "ParticleSystemTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

class ParticleSystemTest : public DrawEngineTest {
protected:
    // Gives null when the loader refuses the set. Each successful call holds one reference, which
    // the counts expected in the tests include.
    s_PARTSYS_ATTR* Load(const char* name, const PatSpec& desc) {
        const std::vector<uint8_t> b = PatBytes(desc);
        return ParticleSystemAttrLoad(name, ParticleBlock(b), 0, uint32_t(b.size()));
    }

    // The sprite set "DOTS": one sprite over a white 4 x 4 texture.
    void LoadDots() {
        TimSpec tim;
        TimMapSpec m;
        m.width = m.height = 4;
        m.image = TileRgba8(std::vector<uint32_t>(16, 0xFFFFFFFF), 4, 4);
        tim.maps.push_back(m);
        const std::vector<uint8_t> t = TimBytes(tim);
        // The texture goes in first because the sprite set below refers to it by name.
        ASSERT_NE(TextureLoad("WHITE", ParticleBlock(t), uint32_t(t.size())), nullptr);
        SprSpec s;
        s.textures = {"WHITE"};
        SprSprite whole;
        whole.uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        s.sprites = {whole};
        const std::vector<uint8_t> b = SprBytes(s);
        ASSERT_NE(SpriteLoad("DOTS", ParticleBlock(b), uint32_t(b.size())), nullptr);
    }

    // An element still waiting for its birth has a negative age. Dead elements are counted too,
    // since their age is not negative.
    static int32_t Born(const s_particle_system* ps) {
        int32_t n = 0;
        for (int32_t i = 0; i < ps->numElement; ++i) n += ps->elements[i].age >= 0.0f;
        return n;
    }

    // An element counts as alive from age 0 up to and including elemMaxAge; past that it is dead,
    // even though it keeps its place in the array.
    static int32_t Alive(const s_particle_system* ps) {
        int32_t n = 0;
        for (int32_t i = 0; i < ps->numElement; ++i)
            n += ps->elements[i].age >= 0.0f && ps->elements[i].age <= ps->attr->elemMaxAge;
        return n;
    }

    // ParticleSystemList is itself the head of the list and not a system, so counting starts at
    // its next pointer and an empty list gives 0.
    static int32_t Systems() {
        int32_t n = 0;
        for (s_particle_system* p = ParticleSystemList.next; p; p = p->next) ++n;
        return n;
    }

    // One update at 60 Hz outside the frame loop.
    static void Update() {
        // Both counters move on by one before the update, so it sees one retrace of elapsed time;
        // sixty calls make one second.
        ++VBlankCount;
        ++PassCount;
        ParticleSystemUpdate(ParticleSystemList.next);
    }
};

TEST_F(ParticleSystemTest, AWrittenSetReadsBackWithTheValuesPreparedAtLoad) {
    PatSpec s;
    s.type = 2;
    s.numElement = 40;
    s.maxAge = 3.0f;
    s.elemMaxAge = 2.0f;
    s.flags = PARTSYS_Use_Local_Position;
    s.updateRate = 4;
    s.spriteType = SPRITE_TYPE_LINE;
    s.combineMode = 3;
    s.depthOffset = 0.25f;
    s.priority = 7;
    s.dataId = 2;
    // The name is exactly sixteen characters long, so the string comparison below also shows that
    // the loaded copy ends right after them.
    s.spriteName = "SIXTEENCHARSLONG";
    s.userArgs = {1, 2, 3, 4, 5, 6};
    s.area = {1, 2, 3};
    s.colorStart = {1, 0, 0, 1};
    s.colorMid = {0, 1, 0, 0.5f};
    s.colorEnd = {0, 0, 1, 0};
    s.elemMinVel = {-1, 0, -1};
    s.elemMaxVel = {1, 4, 1};
    s.magnetPos = {0, 5, 0};
    s.magnetForce = 2.0f;
    s.elemSpeed = 1.5f;
    s.elemSpeedMultiplier = 0.5f;
    s.elemSize = 0.2f;
    s.elemSizeMultiplier = 2.0f;
    s.midTime = 1.5f;  // past the end of life: taken as 0.99
    s.gravity = -9.8f;
    s.animCycles = 3.0f;
    s.clipRadius = 10.0f;
    auto* a = static_cast<s_PARTSYS_ATTR_DEFAULT*>(Load("FX", s));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->dataEntry, DataFindEntry("FX", "PAT"));
    EXPECT_EQ(a->dataEntry->record, a);
    EXPECT_EQ(a->type, 2u);
    EXPECT_EQ(a->numElement, 40);
    EXPECT_EQ(a->updateRate, 4);
    EXPECT_EQ(a->spriteType, uint32_t(SPRITE_TYPE_LINE));
    EXPECT_EQ(a->combineMode, 3u);
    EXPECT_EQ(a->priority, 7);
    EXPECT_EQ(a->dataId, 2);
    EXPECT_STREQ(a->spriteDef.name, "SIXTEENCHARSLONG");
    EXPECT_EQ(a->spriteDef.spriteset, nullptr);  // lines draw without a sprite set
    EXPECT_EQ(a->userArgs[5], 6.0f);
    EXPECT_EQ(a->area.z, 3.0f);
    EXPECT_EQ(a->elemMaxVel.y, 4.0f);
    EXPECT_EQ(a->magnetPos.y, 5.0f);
    EXPECT_EQ(a->gravity, -9.8f);
    EXPECT_EQ(a->clipRadius, 10.0f);
    // Prepared at load.
    EXPECT_FLOAT_EQ(a->elemMaxAgeRecip, 0.5f);
    // The stored flags held only Use_Local_Position, so these three were added by the load.
    EXPECT_EQ(a->flags & (PARTSYS_Update_Color | PARTSYS_Stationary | PARTSYS_Update_Data),
              PARTSYS_Update_Color | PARTSYS_Stationary | PARTSYS_Update_Data);
    // The stored mid time is a fraction of the element life and becomes seconds here: 1.5 is cut
    // to 0.99, and 0.99 * 2 gives 1.98. Staying below 1 keeps 2 - 1.98 above zero, so the
    // reciprocal of the remaining time is finite, about 50.
    EXPECT_FLOAT_EQ(a->midTime, 0.99f * 2.0f);
    EXPECT_FLOAT_EQ(a->midTimeRecip, 1.0f / (0.99f * 2.0f));
    EXPECT_FLOAT_EQ(a->endTimeRecip, 1.0f / (2.0f - 0.99f * 2.0f));
    // With a mid time the first delta is the mid colour minus the start colour: 0 - 1 for red and
    // 1 - 0 for green.
    EXPECT_FLOAT_EQ(a->colorDelta.x, -1.0f);
    EXPECT_FLOAT_EQ(a->colorDelta.y, 1.0f);
    // A second load shares the set and frees the caller's bytes; the last release unregisters it.
    EXPECT_EQ(Load("FX", s), a);
    EXPECT_EQ(a->dataEntry->refCount, 2);
    EXPECT_EQ(ParticleSystemAttrFind("FX"), a);
    // Two loads took two references, so the entry goes only with the second release.
    ParticleSystemAttrFree(a);
    ParticleSystemAttrFree(a);
    EXPECT_EQ(DataFindEntry("FX", "PAT"), nullptr);
    EXPECT_EQ(ParticleSystemAttrFind("FX"), nullptr);
    ParticleSystemAttrFree(nullptr);
}

TEST_F(ParticleSystemTest, WithoutAMidTimeTheColourRunsFromStartToEnd) {
    PatSpec s;
    s.colorStart = {1, 1, 1, 1};
    s.colorEnd = {0, 0.5f, 1, 0};
    auto* a = static_cast<s_PARTSYS_ATTR_DEFAULT*>(Load("FX", s));
    ASSERT_NE(a, nullptr);
    // Here the delta is the end colour minus the start colour, for example 0.5 - 1 = -0.5 for
    // green.
    EXPECT_FLOAT_EQ(a->colorDelta.x, -1.0f);
    EXPECT_FLOAT_EQ(a->colorDelta.y, -0.5f);
    EXPECT_FLOAT_EQ(a->colorDelta.w, -1.0f);
    ParticleSystemAttrFree(a);
}

TEST_F(ParticleSystemTest, DamagedOrUnknownSetsGiveNullWithAMessage) {
    const std::vector<uint8_t> good = PatBytes(PatSpec{});
    // Changes one big-endian word in a copy of a good set, so each case differs from a loadable
    // set in that field alone.
    auto patched = [&](uint32_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        BeWrite32(&b[at], v);
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"shorter than an attribute set", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"unknown type", patched(pat::TYPE, 5)},
        {"unknown sprite kind", patched(pat::SPRITE_TYPE, 8)},
        {"negative element count", patched(pat::NUM_ELEMENT, 0x80000000u)},
    };
    // The case's label is also the text that the loader's message has to contain. A refused set
    // must leave no entry behind in the registry.
    for (const auto& c : cases) {
        ReportCapture report;
        EXPECT_EQ(ParticleSystemAttrLoad("BAD", ParticleBlock(c.bytes), 0, uint32_t(c.bytes.size())), nullptr) << c.what;
        EXPECT_NE(report.Text().find(c.what), std::string::npos) << report.Text();
        EXPECT_EQ(DataFindEntry("BAD", "PAT"), nullptr);
    }
    // Null bytes ask for a set that is already registered; this name is not, so there is nothing
    // to share.
    EXPECT_EQ(ParticleSystemAttrLoad("NONE", nullptr, 0), nullptr);
    EXPECT_EQ(ParticleSystemLoad("NONE", &ParticleSystemList.pos, 0, 0), nullptr);
}

TEST_F(ParticleSystemTest, ACountOfZeroTakesTheSetsCountAndSystemsKeepPriorityOrder) {
    PatSpec s;
    s.numElement = 20;
    s.priority = 5;
    ASSERT_NE(Load("FX", s), nullptr);
    s.priority = 9;
    ASSERT_NE(Load("HIGH", s), nullptr);
    const s_Vector3 pos{1, 2, 3, 0};
    s_particle_system* a = ParticleSystemLoad("FX", &pos, 0, 0);
    s_particle_system* b = ParticleSystemLoad("FX", &pos, 3, 0);
    s_particle_system* c = ParticleSystemLoad("HIGH", &pos, 0, 0);
    ASSERT_TRUE(a && b && c);
    // A count of 0 takes the 20 elements of the set, while a count of 3 overrides it.
    EXPECT_EQ(a->numElement, 20);
    EXPECT_EQ(b->numElement, 3);
    // 20 elements take two blocks of sprites, the second holding the last four.
    ASSERT_NE(a->spriteGroup->next, nullptr);
    EXPECT_EQ(reinterpret_cast<s_point_group*>(a->spriteGroup->next)->header.count, 4);
    EXPECT_EQ(a->flags & PARTSYS_Init, PARTSYS_Init);
    EXPECT_EQ(a->color.w, 1.0f);
    EXPECT_EQ(a->spriteGroup->flags & 0x10, 0x10u);
    // Higher priority first; equal priorities in the order they were made.
    EXPECT_EQ(ParticleSystemList.next, c);
    // The list runs c, a, b: priority 9 comes before 5, and a was made before b.
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->next, b);
    // One reference from the load and one each from a and b; c uses the other set.
    EXPECT_EQ(DataFindEntry("FX", "PAT")->refCount, 3);
    ParticleSystemFree(b);
    ParticleSystemFree(a);
    ParticleSystemFree(c);
    EXPECT_EQ(ParticleSystemList.next, nullptr);
    // Each freed system gave back its own reference, which leaves the one from the load.
    EXPECT_EQ(DataFindEntry("FX", "PAT")->refCount, 1);
}

TEST_F(ParticleSystemTest, APrivateCopyIsTheSystemsOwnAndGoesWithIt) {
    PatSpec s;
    s.elemSize = 2.0f;
    s_PARTSYS_ATTR* shared = Load("FX", s);
    ASSERT_NE(shared, nullptr);
    // A private copy needs a registered set to copy from, so an unknown name gives null here as
    // well.
    EXPECT_EQ(ParticleSystemAttrLoad("NONE", nullptr, PARTSYS_Instance_Attr), nullptr);
    const s_Vector3 pos{0, 0, 0, 0};
    s_particle_system* ps = ParticleSystemLoad("FX", &pos, 4, PARTSYS_Instance_Attr);
    ASSERT_NE(ps, nullptr);
    auto* copy = static_cast<s_PARTSYS_ATTR_DEFAULT*>(ps->attr);
    EXPECT_NE(ps->attr, shared);
    EXPECT_EQ(copy->elemSize, 2.0f);
    EXPECT_FLOAT_EQ(copy->elemMaxAgeRecip, 1.0f);  // prepared values come with the copy
    copy->elemSize = 5.0f;  // an editor changes its own copy only
    EXPECT_EQ(static_cast<s_PARTSYS_ATTR_DEFAULT*>(shared)->elemSize, 2.0f);
    // The copy takes no lasting reference on the shared set: the count is still the 1 from the
    // load, and freeing the system must not lower it.
    EXPECT_EQ(shared->dataEntry->refCount, 1);
    ParticleSystemFree(ps);
    EXPECT_EQ(shared->dataEntry->refCount, 1);
    ParticleSystemAttrFree(shared);
    EXPECT_EQ(DataFindEntry("FX", "PAT"), nullptr);
}

// Ownership is the creator's to give: a stored set's flags cannot turn its systems into clones or make
// them free the shared set as if it were their own.
TEST_F(ParticleSystemTest, OwnershipFlagsInAStoredSetAreIgnored) {
    PatSpec s;
    s.flags = PARTSYS_Instance_Attr | PARTSYS_Clone | PARTSYS_Loaded_Data_Set;
    s_PARTSYS_ATTR* shared = Load("FX", s);
    ASSERT_NE(shared, nullptr);
    const s_Vector3 pos{0, 0, 0, 0};
    s_particle_system* ps = ParticleSystemLoad("FX", &pos, 0, 0);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->flags & (PARTSYS_Instance_Attr | PARTSYS_Clone | PARTSYS_Loaded_Data_Set), 0u);
    EXPECT_EQ(ps->attr, shared);
    // The system is an ordinary user of the shared set and holds a reference. With a private copy
    // the count would have stayed at 1.
    EXPECT_EQ(shared->dataEntry->refCount, 2);
    Update();
    EXPECT_GT(ps->age, 0.0f);  // a clone would not age
    ParticleSystemFree(ps);
    EXPECT_EQ(shared->dataEntry->refCount, 1);
    EXPECT_EQ(ParticleSystemAttrFind("FX"), shared);
}

TEST_F(ParticleSystemTest, ASpriteKindWithoutItsSpriteSetIsNotLoaded) {
    PatSpec s;
    s.spriteType = SPRITE_TYPE_PARTICLE;
    s.spriteName = "MISSING";
    // The missing sprite set does not stop the attribute set from loading; it is creating a system
    // that fails.
    ASSERT_NE(Load("FX", s), nullptr);
    // Capturing starts after the load, so the exact comparison below covers only what creating the
    // system reports.
    ReportCapture report;
    const s_Vector3 pos{0, 0, 0, 0};
    EXPECT_EQ(ParticleSystemLoad("FX", &pos, 0, 0), nullptr);
    EXPECT_EQ(report.Text(), " MISSING not loaded\n");
    EXPECT_EQ(DataFindEntry("FX", "PAT")->refCount, 1);  // the failed system's reference went back
}

// Elements of a new system wait a random share of elemStartTime before their birth.
TEST_F(ParticleSystemTest, ElementsAreBornOverTheStartTime) {
    PatSpec s;
    s.numElement = 64;
    s.elemStartTime = 2.0f;
    s.elemMaxAge = 10.0f;
    // A long system life keeps the system from stopping by age while the births are counted.
    s.maxAge = 100.0f;
    ASSERT_NE(Load("FX", s), nullptr);
    const s_Vector3 pos{0, 0, 0, 0};
    s_particle_system* ps = ParticleSystemLoad("FX", &pos, 0, 0);
    ASSERT_NE(ps, nullptr);
    Update();
    EXPECT_EQ(Born(ps), 0);
    for (int i = 0; i < 60; ++i) Update();
    const int32_t afterOne = Born(ps);
    // After 61 updates, about one second, half of the two-second range has passed and about 32 of
    // the 64 elements are expected. The wide bounds allow for the random waits.
    EXPECT_GT(afterOne, 10);
    EXPECT_LT(afterOne, 54);
    for (int i = 0; i < 61; ++i) Update();
    // 122 updates are a little over two seconds, past the longest possible wait.
    EXPECT_EQ(Born(ps), 64);
    ParticleSystemFree(ps);

    // With the same-age flag there is no random wait, and one update gives birth to all of them.
    s_particle_system* same = ParticleSystemLoad("FX", &pos, 0, PARTSYS_Init_Same_Age);
    Update();
    EXPECT_EQ(Born(same), 64);
    ParticleSystemFree(same);
}

// A stopped system keeps its live elements until they die, then goes one update later.
TEST_F(ParticleSystemTest, AStoppedSystemDrawsUntilItsLastElementDiesAndIsFreedAnUpdateLater) {
    PatSpec s;
    s.numElement = 8;
    s.elemMaxAge = 0.5f;
    s.maxAge = 100.0f;
    ASSERT_NE(Load("FX", s), nullptr);
    const s_Vector3 pos{0, 0, -10, 0};
    int events[4] = {};
    // The parameter is the events array, and the event number is the index into it. The array is
    // not cleared between the two passes, so the counts add up.
    auto count = [](s_particle_system*, void* parm, int32_t e) { ++static_cast<int*>(parm)[e]; };
    for (const uint32_t extra : {0u, PARTSYS_Dont_Free}) {
        s_particle_system* ps = ParticleSystemLoad("FX", &pos, 0, PARTSYS_Init_Same_Age | extra);
        ASSERT_NE(ps, nullptr);
        ps->eventCallback = count;
        ps->eventCallbackParm = events;
        for (int i = 0; i < 10; ++i) Update();
        ParticleSystemStop(ps);
        int drawnUpdates = 0, updates = 0;
        // The limit of 60 makes the test fail instead of hanging if elements never die. Reading ps
        // after the last death is still valid because the system is freed only by the following
        // update.
        while (updates < 60 && Alive(ps) > 0) {
            Update();
            ++updates;
            // Setting the counts to zero each time makes the sum show what this one render call
            // added.
            SpriteGroupDrawCount = SpriteGroupDrawSortCount = 0;
            ParticleSystemRenderThread(nullptr, nullptr);
            drawnUpdates += SpriteGroupDrawCount + SpriteGroupDrawSortCount > 0;
        }
        SpriteGroupDrawCount = SpriteGroupDrawSortCount = 0;
        // The elements were 9 frames old at the stop and live for 30 frames.
        EXPECT_NEAR(updates, 22, 1);
        if (extra) {
            EXPECT_EQ(drawnUpdates, updates);  // kept, it still draws its (now clear) elements
            EXPECT_EQ(ps->flags & PARTSYS_Kill_Me, 0u);
            // This is the update that would free an ordinary system; with Dont_Free it stays
            // listed until it is freed by hand.
            Update();
            EXPECT_EQ(Systems(), 1);
            ParticleSystemFree(ps);
        } else {
            EXPECT_EQ(drawnUpdates, updates - 1);  // not on the update its last element died
            EXPECT_EQ(ps->flags & PARTSYS_Kill_Me, PARTSYS_Kill_Me);
            EXPECT_EQ(Systems(), 1);
            // ps is gone after this update and must not be read any more.
            Update();
            EXPECT_EQ(Systems(), 0);
            EXPECT_EQ(events[PARTSYS_EVENT_FREE], 1);
        }
    }
    // The second event comes from the explicit free of the kept system, so both ways of going
    // report it.
    EXPECT_EQ(events[PARTSYS_EVENT_FREE], 2);
    EXPECT_EQ(events[PARTSYS_EVENT_STOP], 0);
    // Each pass has ten updates before the stop and about 22 after it, so two passes come to about
    // 64.
    EXPECT_GT(events[PARTSYS_EVENT_UPDATE], 60);
}

TEST_F(ParticleSystemTest, SystemsStopByAgeUnlessAlwaysOnAndKillGoesAtTheNextUpdate) {
    PatSpec s;
    s.maxAge = 0.1f;
    s.elemMaxAge = 1.0f;
    ASSERT_NE(Load("FX", s), nullptr);
    const s_Vector3 pos{0, 0, 0, 0};
    s_particle_system* aging = ParticleSystemLoad("FX", &pos, 0, 0);
    s_particle_system* always = ParticleSystemLoad("FX", &pos, 0, PARTSYS_Always_On);
    // Ten updates are about 0.17 seconds, past the system life of 0.1 but far short of the element
    // life of 1. The aging system is therefore stopped but still listed.
    for (int i = 0; i < 10; ++i) Update();
    EXPECT_EQ(aging->flags & PARTSYS_Stop_Me, PARTSYS_Stop_Me);
    EXPECT_EQ(always->flags & PARTSYS_Stop_Me, 0u);
    ParticleSystemKill(always);
    // Killing also takes Always_On away, and only marks the system; the next update removes it
    // from the list.
    EXPECT_EQ(always->flags & (PARTSYS_Always_On | PARTSYS_Kill_Me), PARTSYS_Kill_Me);
    Update();
    EXPECT_EQ(ParticleSystemList.next, aging);
    EXPECT_EQ(aging->next, nullptr);
    ParticleSystemFree(aging);
}

// A system at 15 Hz runs on one frame in four and then sees the time of all four.
TEST_F(ParticleSystemTest, UpdatesRunOnTheSystemsTimeSliceWithTheTimeSinceItsLastRun) {
    PatSpec s;
    s.updateRate = TIME_15HZ;
    s.maxAge = 100.0f;
    ASSERT_NE(Load("FX", s), nullptr);
    const s_Vector3 pos{0, 0, 0, 0};
    s_particle_system* ps = ParticleSystemLoad("FX", &pos, 0, 0);
    ASSERT_NE(ps, nullptr);
    EventWait(1);  // the first run, whatever the slot
    std::vector<float> ages;
    for (int i = 0; i < 8; ++i) {
        EventWait(1);
        ages.push_back(ps->age);
    }
    int changes = 0;
    for (size_t i = 1; i < ages.size(); ++i)
        if (ages[i] != ages[i - 1]) {
            ++changes;
            EXPECT_NEAR(ages[i] - ages[i - 1], 4.0f / 60.0f, 1e-4f);
        }
    // Eight samples give seven steps. The age moves in two of them, by 4/60 or about 0.067 seconds
    // each, and stands still in the rest.
    EXPECT_EQ(changes, 2);
    // Paused: nothing ages.
    SceneFlags |= SCENEFLAG_PAUSED;
    const float before = ps->age;
    // Eight frames would normally hold two runs, so an unchanged age cannot be put down to the
    // system waiting for its slot.
    EventWait(8);
    EXPECT_EQ(ps->age, before);
    // The scene flags are global, so the pause has to be taken back before the test ends.
    SceneFlags &= ~SCENEFLAG_PAUSED;
    ParticleSystemFree(ps);
}

TEST_F(ParticleSystemTest, ZeroFrameTimeKeepsTheEmitterVelocity) {
    PatSpec s;
    s.maxAge = 100.0f;
    ASSERT_NE(Load("FX", s), nullptr);
    const s_Vector3 pos{0, 0, 0, 0};
    s_particle_system* ps = ParticleSystemLoad("FX", &pos, 0, 0);
    const s_Vector3 moved{1, 0, 0, 0};
    ParticleSystemSetPosition(ps, &moved);
    ps->timeSlice.initFlag = 1;  // run now, at the frame time set here
    // Counting from the present retrace makes the Update below see exactly one: 1 unit in 1/60
    // second is 60 units per second.
    ps->timeSlice.passCount = VBlankCount;
    Update();
    EXPECT_FLOAT_EQ(ps->emitterVelocity.x, 60.0f);  // one unit in one retrace
    // The emitter now moves 2 units in no time at all. Dividing by that time would give infinity,
    // so the last velocity has to stay.
    DeltaTimeScale = 0.0f;
    const s_Vector3 again{3, 0, 0, 0};
    ParticleSystemSetPosition(ps, &again);
    Update();
    EXPECT_FLOAT_EQ(ps->emitterVelocity.x, 60.0f);
    EXPECT_TRUE(std::isfinite(ps->emitterVelocity.x));
    // The time scale is global and would freeze the tests that follow.
    DeltaTimeScale = 1.0f;
    ParticleSystemFree(ps);
}

// A sprite set without sprites gives no frame to choose from: the element's sprite stays as it is.
TEST_F(ParticleSystemTest, AnimatedElementsOfAnEmptySpriteSetKeepTheirSprite) {
    SprSpec empty;
    const std::vector<uint8_t> b = SprBytes(empty);
    s_sprite_set* set = SpriteLoad("EMPTY", ParticleBlock(b), uint32_t(b.size()));
    // A set with no sprites is still a valid set and loads.
    ASSERT_NE(set, nullptr);
    PatSpec s;
    s.spriteType = SPRITE_TYPE_SPRITE;
    s.spriteName = "EMPTY";
    // Animation cycles make the update look for a frame among the set's sprites, of which there
    // are none.
    s.animCycles = 4.0f;
    s.maxAge = 100.0f;
    ASSERT_NE(Load("FX", s), nullptr);
    const s_Vector3 pos{0, 0, 0, 0};
    s_particle_system* ps = ParticleSystemLoad("FX", &pos, 2, PARTSYS_Init_Same_Age);
    ASSERT_NE(ps, nullptr);
    for (int i = 0; i < 5; ++i) Update();
    // A positive age shows that the elements were really updated past their birth and not just
    // skipped.
    EXPECT_GT(ps->elements[0].age, 0.0f);
    ParticleSystemFree(ps);
}

// A line element that has not moved is drawn as a point; a moving one trails by its size.
TEST_F(ParticleSystemTest, ALineElementThatHasNotMovedDrawsAsAPoint) {
    PatSpec s;
    s.spriteType = SPRITE_TYPE_LINE;
    s.maxAge = 100.0f;
    s.elemSize = 0.5f;
    ASSERT_NE(Load("FX", s), nullptr);
    // Equal minimum and maximum velocities leave nothing to chance: the element moves straight up
    // at 6 units per second.
    s.elemMinVel = s.elemMaxVel = {0, 6, 0};
    ASSERT_NE(Load("UP", s), nullptr);
    const s_Vector3 pos{1, 2, 3, 0};
    s_particle_system* still = ParticleSystemLoad("FX", &pos, 1, PARTSYS_Init_Same_Age);
    s_particle_system* up = ParticleSystemLoad("UP", &pos, 1, PARTSYS_Init_Same_Age);
    for (int i = 0; i < 3; ++i) Update();
    const s_line* a = static_cast<s_line*>(SpriteGroupGetElement(still->spriteGroup, 0));
    // Both ends lie on the emitter at (1, 2, 3), so the line has no length.
    EXPECT_EQ(a->coord0.y, 2.0f);
    EXPECT_EQ(a->coord1.y, 2.0f);
    EXPECT_EQ(a->coord1.x, 1.0f);
    const s_line* b = static_cast<s_line*>(SpriteGroupGetElement(up->spriteGroup, 0));
    EXPECT_GT(b->coord0.y, 2.0f);
    // In one frame the element moves 6/60 = 0.1 units, yet the line is 0.5 long: the motion gives
    // only the direction, the element size the length.
    EXPECT_FLOAT_EQ(b->coord1.y - b->coord0.y, 0.5f);  // along the way it moved, by its size
    ParticleSystemFree(still);
    ParticleSystemFree(up);
}

// Outside the view a clipped system carries No_Draw and its elements stay as they are.
TEST_F(ParticleSystemTest, AClippedSystemOutsideTheViewIsFrozenAndNotDrawn) {
    PatSpec s;
    s.flags = PARTSYS_Use_Clip_Radius;
    s.clipRadius = 1.0f;
    s.maxAge = 100.0f;
    ASSERT_NE(Load("FX", s), nullptr);
    // The camera looks along -z, so z = 50 is behind it, far beyond the clip radius of 1.
    const s_Vector3 behind{0, 0, 50, 0};
    s_particle_system* ps = ParticleSystemLoad("FX", &behind, 0, PARTSYS_Init_Same_Age);
    ASSERT_NE(ps, nullptr);
    Update();
    EXPECT_EQ(ps->flags & PARTSYS_No_Draw, PARTSYS_No_Draw);
    // An age of exactly 0 shows that the update passed the whole system over, not just its
    // drawing.
    EXPECT_EQ(ps->age, 0.0f);
    SpriteGroupDrawCount = SpriteGroupDrawSortCount = 0;
    ParticleSystemRenderThread(nullptr, nullptr);
    EXPECT_EQ(SpriteGroupDrawCount + SpriteGroupDrawSortCount, 0);
    const s_Vector3 ahead{0, 0, -10, 0};
    ParticleSystemSetPosition(ps, &ahead);
    // The clip test is made again at each update, so moving the system into view is enough to set
    // it going.
    Update();
    EXPECT_EQ(ps->flags & PARTSYS_No_Draw, 0u);
    EXPECT_GT(ps->age, 0.0f);
    ParticleSystemFree(ps);
}

TEST_F(ParticleSystemTest, NamesComeFromTheRegistryByDataId) {
    PatSpec s;
    ASSERT_NE(Load("NAMED", s), nullptr);
    // Ties id 12 to the entry that the load made under this name.
    DataRegister("NAMED", "PAT", 12);
    EXPECT_STREQ(ParticleSystemGetName(12), "NAMED");
    // Ids without an entry give null, zero and negative ones included.
    EXPECT_EQ(ParticleSystemGetName(0), nullptr);
    EXPECT_EQ(ParticleSystemGetName(-1), nullptr);
    EXPECT_EQ(ParticleSystemGetName(5764), nullptr);
}

// A running system of red particles in front of the camera covers the middle of the frame.
TEST_F(ParticleSystemTest, ARunningSystemDrawsIntoTheFrame) {
    LoadDots();
    PatSpec s;
    s.numElement = 4;
    s.spriteType = SPRITE_TYPE_PARTICLE;
    s.spriteName = "DOTS";
    s.combineMode = DC_COMBINE_OVERWRITE;
    s.elemMaxAge = 5.0f;
    s.maxAge = 100.0f;
    s.elemSize = 1.0f;
    // Equal start and end colours keep the elements red for their whole life, so the frame that is
    // sampled does not matter.
    s.colorStart = s.colorEnd = {1, 0, 0, 1};
    ASSERT_NE(Load("FX", s), nullptr);
    const s_Vector3 pos{0, 0, -10, 0};
    s_particle_system* ps = ParticleSystemLoad("FX", &pos, 0, PARTSYS_Init_Same_Age);
    ASSERT_NE(ps, nullptr);
    uint32_t centre = 0, corner = 0;
    AddTask(5000, [&] {
        s_Vector3 screen;
        DrawWorld2Screen(&screen, &pos);
        // The world position is projected and rounded to the nearest pixel; the mask drops the top
        // byte and leaves the colour.
        centre = Peek(uint16_t(std::lround(screen.x)), uint16_t(std::lround(screen.y))) & 0xFFFFFF;
        // A pixel near the corner shows that the red is confined to the particles and does not
        // fill the frame.
        corner = Peek(5, 5) & 0xFFFFFF;
    });
    EventWait(3);
    EXPECT_EQ(centre, 0xFF0000u);
    EXPECT_NE(corner, 0xFF0000u);
    // Killed, it draws no more.
    ParticleSystemKill(ps);
    // The task keeps sampling, so after these frames centre holds a pixel drawn without the
    // system.
    EventWait(2);
    EXPECT_EQ(Systems(), 0);
    EXPECT_NE(centre, 0xFF0000u);
}

// The tools' --verify holds each written set against the game's own check.
TEST(PatVerifyTest, VerifyAcceptsWrittenSetsAndNamesADamagedOne) {
    PatSpec s;
    std::string error;
    uint32_t checked = 0;
    const std::vector<uint8_t> good = WadBuilder().Add("A", "PAT", PatBytes(s)).Add("B", "PAT", PatBytes(s), 5).End().Bytes();
    EXPECT_TRUE(PhmVerifyArchive(good, &error, &checked)) << error;
    // Both sets in the archive are counted, which shows that the check did not stop at the first.
    EXPECT_EQ(checked, 2u);
    s.type = 9;
    const std::vector<uint8_t> bad = WadBuilder().Add("A", "PAT", PatBytes(s)).End().Bytes();
    EXPECT_FALSE(PhmVerifyArchive(bad, &error));
    // The message names the entry, its kind in brackets and the same reason the loader reports for
    // an unknown type.
    EXPECT_EQ(error, "A [PAT]: unknown type");
}

}  // namespace

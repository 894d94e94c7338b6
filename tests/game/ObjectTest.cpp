// Scene objects: creation from the base types, the event mask, kill and removal, the near and collision
// checks of the update, timers and fades, and the data slots with their substitutes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/Data.h"
#include "engine/HModel.h"
#include "tests/game/ObjectFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Tries out scene objects one at a time. A test adds objects to the pools that the fixture's SetUp
// brought up, changes their fields by hand, then drives them with a whole Frame, a bare
// ObjectUpdateThread or a single function. Results are read from the object itself or from
// s_ObjectEvents, which RecordEvent fills because Add installs it as the handler. That list,
// s_KilledAnswer and the two delta times are globals that SetUp resets between tests, so a test
// that counts in several rounds has to clear the list itself.
class ObjectTest : public ObjectFixture {};

// Sends events by hand through different masks and looks only at whether the handler ran. The
// table sets the mask bits made by ObjectEventBit against the OBJECT_MASK fields of the same name,
// because the two are not interchangeable. Type 32 has no bit in a 32-bit mask, so even all ones
// must not let it through.
TEST_F(ObjectTest, TheEventMaskLetsTypeTThroughOnBitOneShiftedByT) {
    s_object* o = Add(0, 0, 0);
    ASSERT_NE(o, nullptr);
    const struct {
        uint32_t mask;
        int32_t type;
        bool delivered;
    } cases[] = {
        {ObjectEventBit(OBJECT_EVENT_Touched), OBJECT_EVENT_Touched, true},
        {OBJECT_MASK_Created, OBJECT_EVENT_Created, false},  // the field named Created is not bit 1 << 0
        {ObjectEventBit(OBJECT_EVENT_Created), OBJECT_EVENT_Created, true},
        {ObjectEventBit(OBJECT_EVENT_User1), OBJECT_EVENT_User1, true},
        {OBJECT_MASK_User1, OBJECT_EVENT_User1, false},
        {OBJECT_MASK_Animate, OBJECT_EVENT_Animate, true},  // the one field that also lets its event through
        {ObjectEventBit(OBJECT_EVENT_Animate), OBJECT_EVENT_Animate, true},
        {ObjectEventBit(OBJECT_EVENT_Near), OBJECT_EVENT_Not_Near, false},
        {0xFFFFFFFFu, 32, false},
    };
    for (const auto& c : cases) {
        // The check below is on the size of the whole list, so an event left from the previous
        // case would be counted as this one's.
        s_ObjectEvents.clear();
        o->eventMask = c.mask;
        ObjectSendEvent(o, nullptr, c.type, 0, nullptr);
        EXPECT_EQ(s_ObjectEvents.size(), c.delivered ? 1u : 0u) << std::hex << c.mask << " type " << std::dec << c.type;
    }
    // Callers may pass a null object: the send answers 0, the same as an event nobody handled.
    EXPECT_EQ(ObjectSendEvent(nullptr, nullptr, OBJECT_EVENT_Touched, 0, nullptr), 0);
}

// Calls ObjectAdd directly rather than Add, since Add replaces the handler, mask and position that
// are checked here.
TEST_F(ObjectTest, BaseTypesSetTheObjectUpAndTheListRunsByPriority) {
    int32_t extra = 7;
    s_INSTANCE_OBJECT* inst = PlacedInstance("AVERYLONGINSTANCENAME", "", 0);
    inst->scale = {2, 3, 4, 0};
    const s_Matrix4 m = PlaceAt(1, 2, 3);
    s_object* obstacle = ObjectAdd(&m, BASE_OBJECT_OBSTACLE, inst, nullptr, &extra);
    s_object* anim = ObjectAdd(&m, BASE_OBJECT_ANIM_OBJECT, nullptr, nullptr, nullptr);
    s_object* player = ObjectAdd(&m, BASE_OBJECT_PLAYER, nullptr, nullptr, nullptr);
    ASSERT_TRUE(obstacle && anim && player);
    // The objects were added as obstacle, anim, player but are listed as anim, player, obstacle.
    // That is neither the order of adding nor its reverse, so it can only come from the base
    // types.
    EXPECT_EQ(ObjectFirst(), anim);
    EXPECT_EQ(anim->next, player);
    EXPECT_EQ(player->next, obstacle);

    // The 21 letters of the instance name are cut to 16, and the string compare also needs a
    // terminator after them.
    EXPECT_STREQ(obstacle->name, "AVERYLONGINSTANC");
    EXPECT_STREQ(player->name, "Dynamic");
    EXPECT_EQ(obstacle->position.x, 1.0f);
    EXPECT_EQ(obstacle->scale.z, 4.0f);
    EXPECT_EQ(player->position.x, 0.0f);  // without an instance the position stays at the origin
    EXPECT_EQ(player->scale.y, 1.0f);
    EXPECT_EQ(obstacle->centerPos.z, 3.0f);
    // 3 is bits 0 and 1, so a new obstacle hears only event types 0 and 1 until someone widens its
    // mask. Add does that with all ones.
    EXPECT_EQ(obstacle->eventMask, 3u);
    EXPECT_EQ(obstacle->alternateMaterial, -1);
    EXPECT_EQ(obstacle->eventHandler, GenericEvent);
    EXPECT_EQ(player->sysFlags, OSF_Always_Draw | OSF_Public);
    EXPECT_EQ(player->def, DEF_Player1 | DEF_Obstacle | DEF_Multi_Sphere_Obs | DEF_Ignore_Time_Scale);
    EXPECT_EQ(player->nearDistance, 4.0f);
    // This is a squared distance: 400 stands for 20 units.
    EXPECT_EQ(player->offScreenCameraDistSq, 400.0f);
    EXPECT_EQ(anim->sysFlags, OSF_Remove_Off_Screen | OSF_Update_Matrix | OSF_Public);
    EXPECT_FLOAT_EQ(obstacle->fadeParms.distance, DrawContext.viewport->farZ - 20.0f);
    // A full record for the player, lite ones for the shadow casters, each pointing at its object.
    ASSERT_NE(player->physics, nullptr);
    EXPECT_FALSE(player->physics->flags & PHYSICS_Lite);
    ASSERT_NE(obstacle->physics, nullptr);
    EXPECT_TRUE(obstacle->physics->flags & PHYSICS_Lite);
    EXPECT_EQ(obstacle->physics->matrix, &obstacle->matrix);
    EXPECT_EQ(obstacle->physics->coord, &obstacle->coordSys);

    // Without a data name the generic handler loads nothing.
    EXPECT_EQ(obstacle->data[0].type, uint32_t(DATA_TYPE_NONE));
}

// Covers the two ways ObjectAdd can fail. Both return null and leave a message, so callers have to
// check the result before using it.
TEST_F(ObjectTest, AddRefusesABadBaseAndAFullPoolWithoutEvents) {
    // The pool of 32 from SetUp makes way for one small enough to fill. The small pool is left up,
    // and TearDown shuts it down in place of the first.
    ObjectShutdown();
    ObjectWarmReset(2);
    ReportCapture report;
    const s_Matrix4 m = IDMatrix4;
    EXPECT_EQ(ObjectAdd(&m, 3, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(report.Text().find("ObjectAdd: baseNum out of range!\n"), std::string::npos);
    // The pool holds its count rounded up to four records.
    for (int i = 0; i < 4; ++i) ASSERT_NE(ObjectAdd(&m, BASE_OBJECT_OBSTACLE, nullptr, nullptr, nullptr), nullptr);
    // Clearing here lets the next check compare the whole text, which proves that a full pool
    // gives this one message and nothing else.
    report.Clear();
    EXPECT_EQ(ObjectAdd(&m, BASE_OBJECT_OBSTACLE, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(report.Text(), "OBJECT: Unable to allocate object record.\n");
}

TEST_F(ObjectTest, AHandlerRefusingKilledKeepsTheObjectAndNearEventsComeEveryFrame) {
    s_object* watcher = Add(0, 0, 0);
    s_object* other = Add(1, 0, 0);
    ASSERT_TRUE(watcher && other);
    // The watcher asks for obstacles within 2 units. The other object stands 1 unit away, so the
    // squared distance handed over is 1, under the limit of 4. Moved to x = 5 later, it is at 25
    // and the answer turns into Not_Near.
    watcher->nearBits = DEF_Obstacle;
    watcher->nearDistance = 2.0f;
    watcher->sysFlags |= OSF_Auto_Kill;
    // A non-zero answer to Killed is a refusal. The update then drops OSF_Auto_Kill, which is why
    // three frames bring one Killed event and not three.
    s_KilledAnswer = 1;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(ObjectFirst() != nullptr, true);
    EXPECT_FALSE(watcher->sysFlags & OSF_Auto_Kill);
    EXPECT_EQ(CountEvents(watcher, OBJECT_EVENT_Killed), 1);
    EXPECT_EQ(CountEvents(watcher, OBJECT_EVENT_Near), 3);
    EXPECT_EQ(CountEvents(watcher, OBJECT_EVENT_Not_Near), 0);
    EXPECT_EQ(CountEvents(other, OBJECT_EVENT_Near), 0);  // the other object asks for nothing
    for (const ObjectEvent& e : s_ObjectEvents)
        if (e.type == OBJECT_EVENT_Near) {
            EXPECT_FLOAT_EQ(e.distSq, 1.0f);
        }

    other->position.x = 5.0f;
    // The Near events of the first three frames have to go, or the zero expected for Near below
    // could not hold.
    s_ObjectEvents.clear();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(CountEvents(watcher, OBJECT_EVENT_Not_Near), 3);
    EXPECT_EQ(CountEvents(watcher, OBJECT_EVENT_Near), 0);

    // A handler that lets it die: the object goes at once.
    s_KilledAnswer = 0;
    watcher->sysFlags |= OSF_Auto_Kill;
    Frame();
    EXPECT_EQ(ObjectFirst(), other);
    EXPECT_EQ(ObjectCount(), 1);
    // The watcher is gone by now. CountEvents only compares its address with the recorded ones and
    // never reads through it, so the pointer must not be used for more than that here.
    EXPECT_EQ(CountEvents(watcher, OBJECT_EVENT_Removed), 1);
}

// Touched goes to both objects as soon as one of them collides with the other's kind, and two
// willing sides still make one event each, not two. Over four frames that is a count of 4 for each
// object.
TEST_F(ObjectTest, CollidingObjectsGetOneTouchedEachPerFrame) {
    const struct {
        const char* what;
        float otherX;
        uint32_t collideA, collideB;
        int touched;
    } cases[] = {
        {"both collide, overlapping", 0.5f, DEF_Obstacle, DEF_Obstacle, 1},
        {"one side collides", 0.5f, DEF_Obstacle, 0, 1},
        {"apart", 3.0f, DEF_Obstacle, DEF_Obstacle, 0},
        {"kinds that do not meet", 0.5f, DEF_Weapon, 0, 0},
    };
    for (const auto& c : cases) {
        s_ObjectEvents.clear();
        s_object* a = Add(0, 0, 0);
        s_object* b = Add(c.otherX, 0, 0);
        ASSERT_TRUE(a && b);
        // The radii add up to 1 unit, so centres 0.5 apart overlap and centres 3 apart do not.
        a->radius = b->radius = 0.5f;
        a->collide = c.collideA;
        b->collide = c.collideB;
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(CountEvents(a, OBJECT_EVENT_Touched), 4 * c.touched) << c.what;
        EXPECT_EQ(CountEvents(b, OBJECT_EVENT_Touched), 4 * c.touched) << c.what;
        for (const ObjectEvent& e : s_ObjectEvents)
            if (e.type == OBJECT_EVENT_Touched) {
                EXPECT_EQ(e.other, nullptr) << c.what;  // neither has an instance
            }
        // Both objects sit near the origin in most cases, so a pair left behind would touch the
        // next pair and spoil its counts.
        ObjectRemove(a);
        ObjectRemove(b);
    }
}

// Calls ObjectUpdateThread itself, so that a round is one object update with the delta set just
// before it. The player ignores the time scale and adds up RealDeltaTime, giving 4/60, while the
// obstacle adds up DeltaTime, giving 4 x 0.02 = 0.08.
TEST_F(ObjectTest, TimersModesAndTheUnscaledDeltaOfIgnoreTimeScale) {
    s_object* o = Add(0, 0, 0);
    s_object* p = Add(0, 0, 0, BASE_OBJECT_PLAYER);
    // Two updates of 0.02 use this up. The other two find it at 0 and must not report
    // Timer_Expired again.
    o->countdownTimer = 0.04f;
    // The mode functions are plain function pointers, so the lambdas cannot capture and count in
    // statics instead. Statics outlive the test body, hence the reset on the next line.
    static int s_Inits, s_Exits;
    s_Inits = s_Exits = 0;
    o->modeInitFunc = [](s_linked_list*, s_object*) { ++s_Inits; };
    o->modeNextExitFunc = [](s_linked_list*, s_object*) { ++s_Exits; };
    // A switch request is used up by the update that serves it: four updates run the init function
    // once. Setting it again below runs the stored exit function and then counts a second init.
    o->switchMode = 1;
    DeltaTime = 0.0f;  // the game's time scale at zero
    RealDeltaTime = 1.0f / 60.0f;
    for (int i = 0; i < 4; ++i) {
        DeltaTime = 0.02f;
        ObjectUpdateThread(nullptr, nullptr);
    }
    EXPECT_EQ(CountEvents(o, OBJECT_EVENT_Timer_Expired), 1);
    EXPECT_EQ(o->countdownTimer, 0.0f);
    EXPECT_FLOAT_EQ(o->timer, 0.08f);
    EXPECT_FLOAT_EQ(p->timer, 4.0f / 60.0f);
    EXPECT_EQ(s_Inits, 1);
    EXPECT_EQ(s_Exits, 0);  // the next exit function becomes the exit function for the next switch
    o->switchMode = 1;
    ObjectUpdateThread(nullptr, nullptr);
    EXPECT_EQ(s_Exits, 1);
    EXPECT_EQ(s_Inits, 2);
}

TEST_F(ObjectTest, PausedIdleAndSuspendedObjectsAreNotUpdated) {
    s_object* o = Add(0, 0, 0);
    const struct {
        const char* what;
        uint32_t sysFlags;
        int paused, cutscene;
        bool updated;
    } cases[] = {
        {"plain", 0, 0, 0, true},
        {"game paused", 0, 1, 0, false},
        {"game paused, Dont_Pause", OSF_Dont_Pause, 1, 0, true},
        {"cut scene, Cutscene_Suspend", OSF_Cutscene_Suspend, 0, 1, false},
        {"cut scene", 0, 0, 1, true},
        {"Paused", OSF_Paused, 0, 0, false},
        {"Idle", OSF_Idle, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The flags are replaced as a whole, so nothing carries over from the case before. With
        // the timer back at 0, any value above 0 afterwards shows that the update reached the
        // object.
        o->sysFlags = c.sysFlags;
        o->timer = 0.0f;
        SetGamePause(c.paused);
        SceneFlags = c.cutscene ? (SceneFlags | SCENEFLAG_CUTSCENE) : (SceneFlags & ~SCENEFLAG_CUTSCENE);
        ObjectUpdateThread(nullptr, nullptr);
        EXPECT_EQ(o->timer > 0.0f, c.updated) << c.what;
    }
    // The pause and the cut scene flag are globals that the fixture's SetUp does not reset, so
    // they are put back here for the tests that follow.
    SetGamePause(0);
    SceneFlags &= ~SCENEFLAG_CUTSCENE;
}

// The fade timer runs down from time to 0, and the alpha of a fade out is (1 + sin((timer / time -
// 0.5) * pi)) / 2. With 0.25 of 1 second left the angle is -pi/4 and alpha is about 0.146. A fade
// in is one minus that, about 0.854 at the same point.
TEST_F(ObjectTest, FadesFollowTheSineAndAFadedOutObjectWithRemoveFadeOutGoes) {
    s_object* o = Add(0, 0, 0);
    o->fadeParms.mode = FADE_FADING_OUT;
    o->fadeParms.time = 1.0f;
    o->fadeParms.timer = 1.0f;
    DeltaTime = 0.5f;
    ObjectUpdateFade(o);
    EXPECT_NEAR(o->fadeParms.alpha, 0.5f, 1e-6f);  // halfway: sin(0) = 0
    DeltaTime = 0.25f;
    ObjectUpdateFade(o);
    EXPECT_NEAR(o->fadeParms.alpha, (1.0f + std::sin(-float(M_PI) / 4.0f)) / 2.0f, 1e-6f);

    o->fadeParms = {FADE_FADING_IN, 0.0f, 1.0f, 1.0f, 0.0f};
    DeltaTime = 0.75f;
    ObjectUpdateFade(o);
    EXPECT_NEAR(o->fadeParms.alpha, 1.0f - (1.0f + std::sin(-float(M_PI) / 4.0f)) / 2.0f, 1e-6f);
    // Another 0.75 seconds is more than the 0.25 left, so the fade ends: the mode changes and
    // alpha is set to exactly 1, not to a value of the sine.
    ObjectUpdateFade(o);
    EXPECT_EQ(o->fadeParms.mode, uint32_t(FADE_FADED_IN));
    EXPECT_EQ(o->fadeParms.alpha, 1.0f);

    // Distance fades start past the fade distance (with 2 units of slack) and come back inside it.
    o->sysFlags |= OSF_Distance_Fade;
    o->fadeParms.distance = 30.0f;
    // With a fade distance of 30 and the slack of 2, the fade begins past 32: a depth of 31
    // changes nothing and 32.5 starts it.
    o->screenPos.z = 31.0f;
    ObjectUpdateFade(o);
    EXPECT_EQ(o->fadeParms.mode, uint32_t(FADE_FADED_IN));
    o->screenPos.z = 32.5f;
    ObjectUpdateFade(o);
    EXPECT_EQ(o->fadeParms.mode, uint32_t(FADE_FADING_OUT));
    // The update that starts the fade only arms the timer; none of its delta is taken off yet.
    EXPECT_EQ(o->fadeParms.timer, o->fadeParms.time);

    o->sysFlags |= OSF_Remove_Fade_Out;
    DeltaTime = 1.0f / 60.0f;
    // Stops as soon as the list is empty. The bound of 90 updates, 1.5 seconds, turns a fade that
    // never ends into a failed check instead of a hang.
    for (int i = 0; i < 90 && ObjectFirst(); ++i) ObjectUpdateThread(nullptr, nullptr);
    EXPECT_EQ(ObjectFirst(), nullptr);
    EXPECT_EQ(CountEvents(o, OBJECT_EVENT_Removed), 1);
}

TEST_F(ObjectTest, RemovalReleasesDataPhysicsAndTheInstance) {
    RegisterProp("PROP");
    // A dynamic instance is freed with its object; a placed one hears the remove event.
    s_INSTANCE* dyn = CInstanceList::AllocDynamic(sizeof(s_INSTANCE_OBJECT), 0);
    dyn->type = INSTANCE_TYPE_INSTANCE_OBJECT;
    dyn->name = "DYN";
    std::strcpy(static_cast<s_INSTANCE_OBJECT*>(dyn)->dataName, "prop");
    static_cast<s_INSTANCE_OBJECT*>(dyn)->dataCount = 1;
    static_cast<s_INSTANCE_OBJECT*>(dyn)->scale = {1, 1, 1, 0};
    const s_Matrix4 m = IDMatrix4;
    s_object* o = ObjectAdd(&m, BASE_OBJECT_OBSTACLE, dyn, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(dyn->record, o);
    ASSERT_EQ(o->data[0].type, uint32_t(DATA_TYPE_HMODEL));  // the generic handler loaded the upper-cased name
    s_model* model = static_cast<s_hmodel*>(o->data[0].ptr)->model;
    // Both counts are taken while the object lives. Removal must give back one model reference and
    // one lite physics record, so the first falls by 1 and the second, which counts free records,
    // rises by 1.
    const int32_t refs = model->dataEntry->refCount;
    const uint32_t liteFree = PhysicsLiteRecords->count;
    ObjectRemove(o);
    EXPECT_EQ(model->dataEntry->refCount, refs - 1);
    EXPECT_EQ(PhysicsLiteRecords->count, liteFree + 1);
    // Removal only marks the instance, and this read relies on its memory still being there after
    // ObjectRemove.
    EXPECT_TRUE(dyn->sysFlags & INSTANCE_RIP);
    EXPECT_EQ(ObjectRecords->count, ObjectRecords->capacity);

    static std::vector<e_INSTANCE_EVENT_TYPE> s_Heard;
    s_Heard.clear();
    CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_OBJECT, [](s_INSTANCE*, e_INSTANCE_EVENT_TYPE e, void*) {
        s_Heard.push_back(e);
        return int32_t(1);
    });
    s_INSTANCE_OBJECT* placed = PlacedInstance("PLACED", "", 0);
    placed->sysFlags = INSTANCE_ACTIVE;
    s_object* p = ObjectAdd(&m, BASE_OBJECT_OBSTACLE, placed, nullptr, nullptr);
    // Set by hand here, as an instance's create function does in a level. Removal must clear it
    // again, or the instance would go on pointing at a record that is back in the pool.
    placed->record = p;
    ObjectRemove(p);
    EXPECT_EQ(placed->record, nullptr);
    EXPECT_EQ(s_Heard, std::vector<e_INSTANCE_EVENT_TYPE>{INSTANCE_EVENT_REMOVE});
    EXPECT_FALSE(placed->sysFlags & INSTANCE_ACTIVE);
}

// Removing a scripted object cuts the link to its instance but leaves the instance alive, unlike
// the other dynamic type. Only the shutdown disables it, and then it is marked for freeing too.
TEST_F(ObjectTest, AScriptedObjectsDynamicInstanceIsFreedOnlyOnceDisabledAsAtShutdown) {
    const s_Matrix4 m = IDMatrix4;
    s_INSTANCE* kept = CInstanceList::AllocDynamic(sizeof(s_INSTANCE_OBJECT), 1);
    kept->type = INSTANCE_TYPE_INSTANCE_LUA_OBJECT;
    ObjectRemove(ObjectAdd(&m, BASE_OBJECT_OBSTACLE, kept, nullptr, nullptr));
    EXPECT_FALSE(kept->sysFlags & INSTANCE_RIP);
    EXPECT_EQ(kept->record, nullptr);

    s_INSTANCE* released = CInstanceList::AllocDynamic(sizeof(s_INSTANCE_OBJECT), 1);
    released->type = INSTANCE_TYPE_INSTANCE_LUA_OBJECT;
    ASSERT_NE(ObjectAdd(&m, BASE_OBJECT_OBSTACLE, released, nullptr, nullptr), nullptr);
    ObjectShutdown();
    EXPECT_TRUE(released->sysFlags & INSTANCE_DISABLED);
    EXPECT_TRUE(released->sysFlags & INSTANCE_RIP);
    ObjectWarmReset(32);  // for the fixture's own shutdown
}

TEST_F(ObjectTest, DataSlotsLoadNamedModelsCreatedPlayersAndNumberedSeries) {
    // BOX2A is left out on purpose to give a series with a gap, and NOOBJECT has to be registered
    // because it is the substitute for models that cannot be loaded.
    for (const char* name : {"CAPModel5", "CAPModel3", "PROP0A", "PROP1A", "PROP2A", "BOX0A", "BOX1A", "NOOBJECT"})
        RegisterProp(name);
    s_INSTANCE_OBJECT* inst = PlacedInstance("SERIES", "PROP0A", 3);
    s_object* o = Add(0, 0, 0, BASE_OBJECT_OBSTACLE, inst);
    const struct {
        const char* what;
        const char* name;
        int32_t count;
        int32_t result;
        std::vector<uint32_t> types;
        int32_t instanceCount;
    } cases[] = {
        {"slot 5 is no created player: an ordinary model", "CAPModel5", 1, 1, {DATA_TYPE_HMODEL}, 1},
        {"slots 0 to 4 are created players (none built yet)", "CAPModel3", 1, 0, {DATA_TYPE_HMODEL}, 1},
        {"a numbered series of three", "PROP0A", 3, 1, {DATA_TYPE_HMODEL, DATA_TYPE_HMODEL, DATA_TYPE_HMODEL}, 3},
        {"a series missing its third", "BOX0A", 3, 0, {DATA_TYPE_HMODEL, DATA_TYPE_HMODEL, DATA_TYPE_NONE}, 2},
        {"an unknown name", "NOSUCH", 1, 0, {DATA_TYPE_HMODEL}, 1},
    };
    for (const auto& c : cases) {
        // The slots are emptied first, so that the types found afterwards come from this load and
        // the models held by the last case are let go.
        for (s_object_data& d : o->data) ObjectDataFree(&d);
        inst->dataCount = c.count;
        // A result of 0 does not mean empty slots. A single unknown name still fills slot 0 with
        // the substitute, while a gap in a series stays empty and lowers the instance's count from
        // 3 to 2. The object's own numData keeps the count that was asked for.
        EXPECT_EQ(ObjectLoadDataArray(o, c.name, DATA_TYPE_HMODEL, c.count, 0), c.result) << c.what;
        EXPECT_EQ(o->currentData, 0) << c.what;
        EXPECT_EQ(o->numData, c.count) << c.what;
        for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(o->data[i].type, c.types[i]) << c.what << " slot " << i;
        if (c.count > 1) {
            EXPECT_EQ(inst->dataCount, c.instanceCount) << c.what;
        }
    }
    // The series loaded models whose names differ in the digit only.
    for (s_object_data& d : o->data) ObjectDataFree(&d);
    ASSERT_EQ(ObjectLoadDataArray(o, "PROP0A", DATA_TYPE_HMODEL, 3, 0), 1);
    const char* names[] = {"PROP0A", "PROP1A", "PROP2A"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<s_hmodel*>(o->data[i].ptr)->model, ModelLoad(names[i], nullptr)) << names[i];
    // An unknown name got the substitute in slot 0.
    for (s_object_data& d : o->data) ObjectDataFree(&d);
    ObjectLoadDataArray(o, "NOSUCH", DATA_TYPE_HMODEL, 1, 0);
    EXPECT_EQ(static_cast<s_hmodel*>(o->data[0].ptr)->model, ModelLoad("NOOBJECT", nullptr));
}

TEST_F(ObjectTest, AnEmptyNameAndOversizedCountsAreHandledWithMessages) {
    RegisterProp("NOOBJECT");
    RegisterProp("PROP");
    s_object* o = Add(0, 0, 0);
    // The message names the object by its id, so a fixed id makes the expected text predictable.
    o->id = 12;
    ReportCapture report;
    // An empty name with a count of 0 means that no model is wanted, so there is no message and no
    // substitute. The same name with a count of 1 is a failed load and gets both.
    EXPECT_EQ(ObjectLoadDataArray(o, "", DATA_TYPE_HMODEL, 0, 0), 0);
    EXPECT_EQ(o->data[0].type, uint32_t(DATA_TYPE_NONE));
    EXPECT_EQ(report.Text(), "");
    EXPECT_EQ(ObjectLoadDataArray(o, "", DATA_TYPE_HMODEL, 1, 0), 0);
    EXPECT_NE(report.Text().find("ObjectLoadDataArray: InstanceObject #12 failed to load model: \"\". Substituting with \"NOOBJECT.PHM\""),
              std::string::npos);
    EXPECT_EQ(o->data[0].type, uint32_t(DATA_TYPE_HMODEL));

    // Only four slots exist: a larger count from the level data is held to four and the update runs.
    report.Clear();
    for (s_object_data& d : o->data) ObjectDataFree(&d);
    EXPECT_EQ(ObjectLoadDataArray(o, "PROP", DATA_TYPE_HMODEL, 9, 0), 1);
    EXPECT_EQ(o->numData, MAX_DATA);
    EXPECT_NE(report.Text().find("asks for 9 data slots, using 4"), std::string::npos);
    Frame();
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(ObjectTest, AModelSetsTheRadiusFromTheInstanceScale) {
    RegisterProp("PROP");
    s_INSTANCE_OBJECT* inst = PlacedInstance("BIG", "PROP", 1);
    // The largest of the three scales counts, taken as a percentage: 300 makes the radius three
    // times the model's. The instance's own radius of 0.5 is small enough not to override that.
    inst->scale = {1, 300, 2, 0};
    inst->radius = 0.5f;
    s_object* o = Add(0, 0, 0, BASE_OBJECT_OBSTACLE, inst);
    ASSERT_EQ(ObjectAutoDataLoad(o, DATA_TYPE_HMODEL), 1);
    const float modelRadius = static_cast<s_hmodel*>(o->data[0].ptr)->model->radius;
    EXPECT_FLOAT_EQ(o->radius, 300.0f * modelRadius * 0.01f);
    EXPECT_EQ(o->nearDistance, o->radius);
    EXPECT_EQ(o->shadowRadius, o->radius);
    EXPECT_FLOAT_EQ(o->shadowIntensity, 0.33f);
    inst->scale = {1, 1, 1, 0};
    inst->radius = 5.0f;
    Frame();
    EXPECT_EQ(o->radius, 5.0f);  // raised to the instance's radius
}

// The hit leads to the platform through the polygon's instance and that instance's record. The
// rider is marked only when the platform has the moving kind and the contact is flagged as ground;
// either one alone leaves it unmarked.
TEST_F(ObjectTest, LandingOnAMovingPlatformObjectMarksThePhysicsRecord) {
    s_object* rider = Add(0, 1, 0);
    s_object* platform = Add(0, 0, 0);
    s_INSTANCE_OBJECT* inst = PlacedInstance("LIFT", "", 0);
    inst->record = platform;
    s_cache_poly poly = {};
    poly.objectInstance = inst;
    s_collision_result hit = {};
    hit.cachePoly = &poly;
    const struct {
        const char* what;
        uint32_t platformDef;
        long type;
        uint32_t flags;
        bool marked;
    } cases[] = {
        {"ground contact on a moving platform", DEF_Moving_Platform, PHYSICS_EVENT_COLLIDE_SURFACE, PHYSICS_STATE_CollidedGround, true},
        {"a wall of a moving platform", DEF_Moving_Platform, PHYSICS_EVENT_COLLIDE_SURFACE, 0, false},
        {"ground that does not move", DEF_Obstacle, PHYSICS_EVENT_COLLIDE_SURFACE, PHYSICS_STATE_CollidedGround, false},
    };
    for (const auto& c : cases) {
        // One rider serves all the cases, so the mark left by the first would otherwise show up in
        // the two that expect none.
        rider->physics->states = 0;
        rider->physics->platformObject = nullptr;
        platform->def = c.platformDef;
        ObjectPhysicsEventFunc(rider->physics, c.type, &hit, rider, c.flags);
        EXPECT_EQ((rider->physics->states & PHYSICS_STATE_CollidedMovingPlatform) != 0, c.marked) << c.what;
        EXPECT_EQ(rider->physics->platformObject, c.marked ? platform : nullptr) << c.what;
    }
}

using ObjectDeathTest = ObjectTest;

TEST_F(ObjectDeathTest, RemovingAnObjectWithLocalVarsStillSetStops) {
    s_object* o = Add(0, 0, 0);
    // Only its address matters, as a value that is not null.
    static int s_Local;
    o->localVars = &s_Local;
    // The death check runs the removal in a child process. In this process the object is still in
    // the list with localVars set, so the pointer has to be cleared before TearDown removes the
    // object.
    EXPECT_DEATH(ObjectRemove(o), "object localVars not FREED!");
    o->localVars = nullptr;  // the owner's duty, for the shutdown after the test
}

TEST_F(ObjectDeathTest, AnObjectWhoseNormalSlotIsAParticleSystemIsARogue) {
    s_object* o = Add(0, 0, 0);
    o->data[DATA_INDEX_NORMAL].type = DATA_TYPE_PARTICLE_SYS;
    // The expected text is a regular expression, so the question mark is escaped to be matched as
    // itself.
    EXPECT_DEATH(ObjectUpdate(o), "Rogue object\\?");
    // The slot never held a particle system. Its type goes back to none so that the shutdown does
    // not try to release one.
    o->data[DATA_INDEX_NORMAL].type = DATA_TYPE_NONE;
}

}  // namespace

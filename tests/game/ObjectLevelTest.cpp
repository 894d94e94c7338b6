// A level played for 120 frames the way the level manager plays one, on written data: a floor with
// collision faces and an octree, and level data ("GD") placing two props, a scene light, a group of
// three props and (made at run time) a dynamic prop. The camera looks ahead, moves forward, then turns
// round. Props appear when they come into view and are drawn where they project, line queries from
// above land on the floor, shadow records exist only within 40 units, and a second run shows the same
// frames.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/GameData.h"
#include "engine/PolyCollide.h"
#include "engine/QorThread.h"
#include "engine/SceneLights.h"
#include "tests/engine/collision/CollisionFixture.h"
#include "tests/game/ObjectFixture.h"
#include "tools/lib/GamWriter.h"

namespace {

constexpr int kFrames = 120;

// The level manager's part for placed scene objects: an object per instance as it wakes up.
int32_t InstanceObjectFunc(s_INSTANCE* instance, e_INSTANCE_EVENT_TYPE event, void* parm) {
    if (event != INSTANCE_EVENT_CREATE) return 1;
    s_Matrix4 m = IDMatrix4;
    QuatToMatrix4(&m, &instance->quat);
    m.element[3] = instance->pos.x;
    m.element[7] = instance->pos.y;
    m.element[11] = instance->pos.z;
    s_object* o = ObjectAdd(&m, static_cast<s_INSTANCE_OBJECT*>(instance)->baseObjectId, instance,
                            static_cast<CGameData*>(parm), nullptr);
    if (!o) return 0;
    instance->record = o;
    return 1;
}

GamInstance Prop(const char* name, float x, float z, uint32_t groupId = 0, uint32_t flags = 0) {
    GamInstance in;
    in.name = name;
    in.type = INSTANCE_TYPE_INSTANCE_OBJECT;
    in.pos = {x, 0.0f, z, 1.0f};
    in.radius = 1.5f;
    in.groupId = groupId;
    in.sysFlags = flags;
    in.dataName = "prop";
    in.dataType = DATA_TYPE_HMODEL;
    in.dataCount = 1;
    in.baseObjectId = BASE_OBJECT_OBSTACLE;
    return in;
}

std::vector<uint8_t> LevelBytes() {
    GamSpec s;
    GamInstance lamp;
    lamp.name = "LAMP";
    lamp.type = INSTANCE_TYPE_INSTANCE_SCENE_LIGHT;
    lamp.pos = {0, 2, -10, 1};
    lamp.radius = 5.0f;
    lamp.dataName = "LAMP";
    lamp.lightType = LIGHT_TYPE_POINT;
    lamp.diffuse = {1, 1, 1, 1};
    lamp.lightPosition = {0, 2, -10, 1};
    lamp.lightRadius = 8.0f;
    lamp.attenuation = 1.0f;
    lamp.sceneAmbient = {0.5f, 0.25f, 1.0f, 1.0f};
    s.instances = {Prop("PROPNEAR", -2, -10),          Prop("PROPFAR", 2, -60, 0, INSTANCE_FORCE_CREATE), lamp,
                   Prop("CROWD0", 0, 20, INSTANCE_GROUP_ENEMY), Prop("CROWD1", 60, 20, INSTANCE_GROUP_ENEMY),
                   Prop("CROWD2", -60, 20, INSTANCE_GROUP_ENEMY)};
    return GamBytes(s);
}

struct LevelRun {
    std::vector<uint64_t> frames;           // a digest of each frame's picture
    std::map<std::string, int> createdAt;   // the frame each instance's object or light appeared
    std::map<std::string, uint32_t> colour; // the colour at the middle of each prop when looked at
    std::map<std::string, float> floorHit;  // where a line from above each prop met the floor (y)
    bool shadowBeyondForty = false;         // a shadow record on a drawn object 40 units or more away
    bool farShadowEarly = false, farShadowLate = false;
    uint32_t ambient = 0;
    long lightsAdded = 0;
};

class ObjectLevelTest : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        ObjectShutdown();  // each run starts the module as a level does
        CInstanceTextureProject::ShutDown();
        PhysicsShutdown();
        std::vector<std::array<float, 3>> verts;
        std::vector<CollisionFace> faces;
        Floor(8, verts, faces, 8);
        for (auto& v : verts) v[0] *= 20.0f, v[2] *= 20.0f;  // 160 units square
        m_Floor = LoadPhm("FLOOR", CollisionModelBytes(verts, faces, true));
        ASSERT_NE(m_Floor, nullptr);
        PolyCollideSetWorldModel(m_Floor);
        RegisterProp("PROP");
    }
    void TearDown() override {
        PolyCollideSetWorldModel(nullptr);
        PhysicsWarmReset(16, 16);
        ObjectWarmReset(32);
        CInstanceTextureProject::WarmReset();
        ObjectFixture::TearDown();
    }

    static void Camera(int frame) {
        s_Matrix4 cam = IDMatrix4;
        s_Vector3 pos = {0, 1, 0, 0};
        if (frame >= 60 && frame < 90) pos.z = -35.0f;
        if (frame >= 90) Matrix4CreateXYZ(&cam, 0.0f, float(M_PI), 0.0f);
        DrawSetCamera(&cam, &pos, nullptr);
    }

    static uint32_t ColourAt(float x, float y, float z) {
        s_Vector3 screen;
        const s_Vector3 w = {x, y, z, 0.0f};
        if (DrawWorld2Screen(&screen, &w) <= 0.0f) return 0xDEADBEEF;
        return Peek(uint16_t(std::lround(screen.x)), uint16_t(std::lround(screen.y))) & 0xFFFFFF;
    }

    static void Observe(LevelRun& run, int frame) {
        uint64_t h = 1469598103934665603ull;
        for (uint16_t y = 0; y < 448; y += 8)
            for (uint16_t x = 0; x < 640; x += 8) h = (h ^ Peek(x, y)) * 1099511628211ull;
        run.frames.push_back(h);
        for (s_object* o = ObjectFirst(); o; o = static_cast<s_object*>(o->next)) {
            const std::string name = o->instance && o->instance->name ? o->instance->name : "";
            if (!run.createdAt.count(name)) run.createdAt[name] = frame;
            // A record stays with an object out of view; one that is drawn has one only within 40 units.
            if (o->projParms && !(o->sysFlags & OSF_Off_Screen) && !(o->cameraDistSq < 1600.0f))
                run.shadowBeyondForty = true;
            if (name == "PROPFAR" && frame == 30) run.farShadowEarly = o->projParms != nullptr;
            if (name == "PROPFAR" && frame == 80) run.farShadowLate = o->projParms != nullptr;
            const bool lookedAt = (frame == 30 && (name == "PROPNEAR" || name == "DYN")) || (frame == 110 && name == "CROWD0");
            if (lookedAt) run.colour[name] = ColourAt(o->position.x, 1.0f, o->position.z);
        }
        for (CSceneLight* l = SceneLightList.m_LinkedList; l; l = l->m_Next)
            if (!run.createdAt.count(l->m_instance->name)) run.createdAt[l->m_instance->name] = frame;
    }

    static void FloorQueries(LevelRun& run) {
        s_collision_cache* cache = PolyCollideCacheAllocDebug("ObjectLevelTest", __LINE__);
        ASSERT_NE(cache, nullptr);
        const s_Vector3 box[2] = {{-2, -30, -2, 0}, {2, 30, 2, 0}};
        PolyCollideCacheSetup(cache, &box[0], &box[1]);
        for (s_object* o = ObjectFirst(); o; o = static_cast<s_object*>(o->next)) {
            PolyCollideCache(cache, &o->position, box);
            PolyCollideStart(nullptr);
            const s_Vector3 line[2] = {{o->position.x, 10, o->position.z, 0}, {o->position.x, -10, o->position.z, 0}};
            s_collision_list* list = PolyCollideCheckLine(cache, &line[0], line, 0, 0xFFFF);
            run.floorHit[o->instance->name] = list->count > 0 ? list->pos.y : 999.0f;
        }
        PolyCollideCacheFree(cache);
    }

    LevelRun Play() {
        LevelRun run;
        const uint32_t ambient = DrawContext.ambientColor;
        const long lights = SceneLightsCount();
        // What the level manager does when it loads a level.
        PhysicsWarmReset(16, 16);
        ObjectWarmReset(32);
        CInstanceTextureProject::WarmReset();
        const std::vector<uint8_t> bytes = LevelBytes();
        CGameData* level = GameDataLoad("GDARENA", ChunkBlock(bytes), uint32_t(bytes.size()));
        EXPECT_NE(level, nullptr);
        CInstanceSceneLight::WarmReset();
        CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_OBJECT, InstanceObjectFunc);
        CInstanceList::Enable(1);
        auto* dyn = static_cast<s_INSTANCE_OBJECT*>(CInstanceList::AllocDynamic(sizeof(s_INSTANCE_OBJECT), 1));
        dyn->type = INSTANCE_TYPE_INSTANCE_OBJECT;
        dyn->name = "DYN";
        dyn->radius = 1.5f;
        dyn->scale = {1, 1, 1, 0};
        std::memcpy(dyn->dataName, "PROP", 4);
        dyn->dataCount = 1;
        const s_Matrix4 at = PlaceAt(2, 0, -12);
        EXPECT_NE(ObjectAdd(&at, BASE_OBJECT_OBSTACLE, dyn, nullptr, nullptr), nullptr);

        int frame = 0;
        struct Tasks {
            LevelRun* run;
            int* frame;
        } tasks = {&run, &frame};
        s_thread* camera = ThreadInsertPriorityDebug(
            "TestCamera", nullptr, &tasks, [](s_thread*, void* p) { Camera(*static_cast<Tasks*>(p)->frame); }, nullptr,
            7000);
        s_thread* observer = ThreadInsertPriorityDebug(
            "TestObserver", nullptr, &tasks,
            [](s_thread*, void* p) {
                Tasks* t = static_cast<Tasks*>(p);
                Observe(*t->run, (*t->frame)++);
            },
            nullptr, 4000);
        for (int i = 0; i < kFrames; ++i) Frame();
        run.ambient = GetSceneLightAmbient(0);
        run.lightsAdded = SceneLightsCount() - lights;
        FloorQueries(run);
        ThreadKill(camera);
        ThreadKill(observer);

        // And what it does at teardown.
        ObjectShutdown();
        CInstanceTextureProject::ShutDown();
        CInstanceSceneLight::ShutDown();
        GameDataFree(level);
        CInstanceList::ShutDown();
        PhysicsShutdown();
        DrawSetAmbientLight(ambient);
        return run;
    }

    s_model* m_Floor = nullptr;
};

TEST_F(ObjectLevelTest, ALevelsObjectsAppearInViewAreDrawnStandOnTheFloorAndRepeatExactly) {
    const LevelRun run = Play();
    ASSERT_EQ(run.frames.size(), size_t(kFrames));

    // The forced prop at once, the props and the light in view on the lists' first look, the
    // group when its first member comes into view after the turn, all three together.
    EXPECT_EQ(run.createdAt.at("DYN"), 0);
    EXPECT_EQ(run.createdAt.at("PROPFAR"), 0);
    EXPECT_LE(run.createdAt.at("PROPNEAR"), 1);
    EXPECT_LE(run.createdAt.at("LAMP"), 1);
    EXPECT_GE(run.createdAt.at("CROWD0"), 90);
    EXPECT_LE(run.createdAt.at("CROWD0"), 91);
    EXPECT_EQ(run.createdAt.at("CROWD1"), run.createdAt.at("CROWD0"));
    EXPECT_EQ(run.createdAt.at("CROWD2"), run.createdAt.at("CROWD0"));
    EXPECT_EQ(run.lightsAdded, 1);
    EXPECT_EQ(run.ambient, 0x7F3FFFFFu);

    // Each prop's white bar covers the middle of where it stands, lit at least by the level's ambient
    // (0.5, 0.25, 1.0) over a black background.
    for (const char* name : {"PROPNEAR", "DYN", "CROWD0"}) {
        const uint32_t c = run.colour.at(name);
        EXPECT_GE(c >> 16, 0x7Fu) << name;
        EXPECT_GE((c >> 8) & 0xFF, 0x3Fu) << name;
        EXPECT_EQ(c & 0xFF, 0xFFu) << name;
    }

    for (const auto& [name, y] : run.floorHit) EXPECT_NEAR(y, 0.0f, 1e-4f) << name;
    EXPECT_EQ(run.floorHit.size(), 6u);

    EXPECT_FALSE(run.shadowBeyondForty);
    EXPECT_FALSE(run.farShadowEarly);  // 60 units away
    EXPECT_TRUE(run.farShadowLate);    // 25 units away once the camera has moved up

    const LevelRun again = Play();
    EXPECT_EQ(again.frames, run.frames);
    EXPECT_EQ(again.createdAt, run.createdAt);
}

}  // namespace

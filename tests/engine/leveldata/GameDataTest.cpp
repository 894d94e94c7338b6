// Level data: written "GAM" chunks through the game's loader (every record kind, sharing, damaged data),
// the instance task with forced creation, culling and groups, and dynamic instances with the ring.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/GameData.h"
#include "engine/GameDataFile.h"
#include "engine/InstanceList.h"
#include "engine/QorNamePtrTable.h"
#include "engine/QorThread.h"
#include "engine/World.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/GamWriter.h"

namespace {

// Writes level data from a description, loads it through the game's own loader and lets the
// instance task run on the result. GamBytes turns a GamSpec into bytes, ChunkBlock puts them in a
// block, and GameDataLoad answers with a CGameData or null. The behaviour tests then register
// Recording as the handler for objects, enable the lists and step frames, and judge by s_Events
// and by the flags of the instances. Placed puts an instance on the z axis, where a negative z
// lies ahead of the camera.
GamInstance Placed(const std::string& name, uint32_t type, float z, uint32_t groupId = 0, uint32_t flags = 0) {
    GamInstance in;
    in.name = name;
    in.type = type;
    in.pos = {0.0f, 0.0f, z, 0.0f};
    in.radius = 0.5f;
    in.groupId = groupId;
    in.sysFlags = flags;
    return in;
}

// Every kind of record with distinct values.
GamSpec FullSpec() {
    GamSpec s;
    s.pos = {1, 2, 3, 4};
    GamInstance plain = Placed("PLAIN", INSTANCE_TYPE_INSTANCE_GENERIC, -5.0f);
    plain.quat = {0.5f, 0.5f, 0.5f, 0.5f};
    // The only instance here with a group and a forced creation, so both fields are seen to travel
    // with their own record.
    GamInstance obj = Placed("PROP", INSTANCE_TYPE_INSTANCE_OBJECT, -6.0f, 1, INSTANCE_FORCE_CREATE);
    obj.scale = {2, 3, 4, 0};
    obj.centerOffset = {0.1f, 0.2f, 0.3f, 0};
    obj.dataName = "BARRELMODELGRP";
    obj.dataType = 3;
    obj.dataCount = 2;
    obj.dataFlags = 0x11;
    obj.baseObjectId = 2;
    obj.instObjFlags = INSTANCE_OBJECT_SHOOT_THROUGH;
    obj.cameraNearDistSq = 4.0f;
    obj.cameraFarDistSq = 900.0f;
    obj.regenTimer = 1.5f;
    obj.regenCount = 7;
    obj.regenDelay = 2.5f;
    obj.luaUserData = 0xABCD;
    obj.luaEventMask = 0x80000001u;
    obj.textureVariant = 3;
    obj.glanceTime = 0.25f;
    obj.glanceState = 6;
    GamInstance light = Placed("LAMP", INSTANCE_TYPE_INSTANCE_SCENE_LIGHT, -7.0f);
    light.diffuse = {1, 0.5f, 0.25f, 1};
    light.direction = {0, -1, 0, 0};
    light.endPosition = {9, 8, 7, 1};
    light.lightType = 4;
    light.lightFlags = 0x20000000u;
    light.lightRadius = 12.0f;
    light.attenuation = 0.75f;
    light.priority = 0xFFFF;
    light.textureName = "LAMPTEX";
    // Sixteen characters, read back by length in the round trip, so that no terminating zero is
    // counted on.
    light.map2 = "SIXTEENCHARSLONG";
    light.shadowType = 2;
    light.localFlags = 1;
    light.checkGameState = 42;
    light.dataName = "LAMPFLARE";
    light.regenCount = 9;
    light.sceneAmbient = {0.2f, 0.3f, 0.4f, 1.0f};
    GamInstance proj = Placed("GOBO", INSTANCE_TYPE_INSTANCE_TEXTURE_PROJECT, -8.0f);
    proj.projectFlags = 0x40000000u;
    proj.projectAngle = 30.0f;
    proj.aspectRatio = 1.5f;
    proj.materialName = "GOBOMAT";
    proj.color = 0x11223344u;
    proj.distance = 20.0f;
    proj.textureMovieSize = 256;
    proj.dataName = "GOBOMOVIE";
    proj.enableGameState = -3;
    // The order fixes the indices 0 to 3 that the tests use, and the round trip casts each record
    // to its own type by that index.
    s.instances = {plain, obj, light, proj};
    // SPAWN0 is second on purpose: the first graph node names it and must find entry 1, not simply
    // the first one.
    s.placeholders = {{"CAMSTART", {1, 2, 3, 0}, {0, 0, 0, 1}, 2.0f, 1, 5, 0x80000000u}, {"SPAWN0", {4, 5, 6, 0}, {0, 1, 0, 0}, 0, 2, 0, 0}};
    GamPath path;
    path.name = "RINGPATH";
    path.flags = 0x80000000u;
    path.min = 1.0f;
    path.max = 2.0f;
    path.springFactor = 0.5f;
    path.points = {{{0, 0, 0, 0}, {1, 0, 0, 0}, 3.0f}, {{3, 0, 0, 0}, {0, 0, 1, 0}, 4.0f}};
    path.pointData = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    s.paths = {path};
    s.areas = {{"CROWDAREA", {5, 0, 5, 0}, 3.0f, 0x40000000u}};
    GamGrid g0;
    g0.name = "FLOOR";
    g0.sizeX = 2;
    g0.sizeZ = 3;
    // Two by three makes six cells, so the last index is 5.
    g0.cells = {0, 0x80, 0x40, 0, 0x20, 0};
    // Reads as own cell, target grid, target cell: the last cell of FLOOR leads to cell 0 of RAMP,
    // the only one RAMP has.
    g0.connections = {{5, 1, 0}};
    GamGrid g1;
    g1.name = "RAMP";
    g1.sizeX = 1;
    g1.sizeZ = 1;
    // RAMP is given no cells, which must load as a null table and not as an empty one.
    s.grids = {g0, g1};
    GamGraph graph;
    graph.name = "CROWD";
    graph.crowdType = 2;
    graph.crowd = {1, 2, 3, 4, 5, 6};
    // Edges are indices into this node list, so with two nodes 0 and 1 are the valid ones. NOSUCH
    // matches no placeholder and must load with null data rather than be refused.
    graph.nodes = {{"SPAWN0", {1}}, {"NOSUCH", {0, 1}}};
    s.graphs = {graph};
    return s;
}

// What the handler answers to every event: 1 agrees and 0 refuses. It stays as set until changed,
// so a test that refuses must set it back before it expects progress.
int32_t s_Answer = 1;
// The name and event of each handler call, in the order they came.
std::vector<std::pair<std::string, int32_t>> s_Events;

int32_t Recording(s_INSTANCE* instance, e_INSTANCE_EVENT_TYPE event, void*) {
    // An instance may have no name, and a std::string cannot be made from a null pointer.
    s_Events.push_back({instance->name ? instance->name : "", event});
    return s_Answer;
}

class GameDataTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        // Both are globals that outlive a test, so they are reset before each one.
        s_Answer = 1;
        s_Events.clear();
    }
    void TearDown() override {
        // The level data goes first, while the lists its instances belong to still exist, and the
        // lists are shut down after it.
        for (CGameData* g : m_Loaded) GameDataFree(g);
        CInstanceList::ShutDown();
    }
    // Data loaded here is freed by TearDown, so a test must not free it as well; tests about
    // freeing call GameDataLoad themselves. A refused load gives null and is not noted.
    CGameData* Load(const std::vector<uint8_t>& bytes, const char* name = "GDARENA") {
        CGameData* g = GameDataLoad(name, ChunkBlock(bytes), uint32_t(bytes.size()));
        if (g) m_Loaded.push_back(g);
        return g;
    }
    static void Frame() { ThreadProcess(nullptr); }
    // Adds 1 for each logged call that matches both the name and the event, so 0 means that the
    // handler never heard of it.
    static int Count(const std::string& name, int32_t event) {
        int n = 0;
        for (const auto& e : s_Events) n += e.first == name && e.second == event;
        return n;
    }
    std::vector<CGameData*> m_Loaded;
};

TEST_F(GameDataTest, EveryRecordKindRoundTripsThroughTheLoader) {
    CGameData* g = Load(GamBytes(FullSpec()));
    ASSERT_NE(g, nullptr);
    const s_GAME_DATA& h = g->m_Header;
    EXPECT_EQ(h.pos.w, 4.0f);
    EXPECT_STREQ(g->m_Name, "GDARENA");
    ASSERT_EQ(g->GetNumInstances(), 4);
    ASSERT_NE(h.instanceHeader.octtree, nullptr);

    const s_INSTANCE* plain = g->GetInstance(0);
    EXPECT_STREQ(plain->name, "PLAIN");
    EXPECT_EQ(plain->quat.w, 0.5f);
    EXPECT_EQ(plain->radius, 0.5f);
    // A placed instance that nothing has been created for has no record yet.
    EXPECT_EQ(plain->record, nullptr);

    const auto* obj = static_cast<const s_INSTANCE_OBJECT*>(g->GetInstance(1));
    EXPECT_EQ(obj->type, uint32_t(INSTANCE_TYPE_INSTANCE_OBJECT));
    EXPECT_EQ(obj->groupId, 1u);
    EXPECT_EQ(obj->sysFlags, INSTANCE_FORCE_CREATE);
    EXPECT_EQ(obj->scale.z, 4.0f);
    EXPECT_EQ(obj->centerOffset.y, 0.2f);
    // Compared over its 14 characters, so that the check does not depend on what follows them.
    EXPECT_EQ(std::string(obj->dataName, 14), "BARRELMODELGRP");
    EXPECT_EQ(obj->dataType, 3u);
    EXPECT_EQ(obj->dataCount, 2);
    EXPECT_EQ(obj->dataFlags, 0x11u);
    EXPECT_EQ(obj->baseObjectId, 2u);
    EXPECT_EQ(obj->instObjFlags, INSTANCE_OBJECT_SHOOT_THROUGH);
    EXPECT_EQ(obj->cameraFarDistSq, 900.0f);
    EXPECT_EQ(obj->regenCount, 7);
    EXPECT_EQ(obj->regenDelay, 2.5f);
    EXPECT_EQ(obj->luaEventMask, 0x80000001u);
    EXPECT_EQ(obj->textureVariant, 3);
    EXPECT_EQ(obj->glanceController.glanceTime, 0.25f);
    EXPECT_EQ(obj->glanceController.glanceState, 6);

    const auto* light = static_cast<const s_INSTANCE_SCENE_LIGHT*>(g->GetInstance(2));
    EXPECT_EQ(light->light.diffuse.z, 0.25f);
    EXPECT_EQ(light->light.direction.y, -1.0f);
    EXPECT_EQ(light->light.endPosition.x, 9.0f);
    EXPECT_EQ(light->light.type, 4u);
    EXPECT_EQ(light->light.flags, 0x20000000u);
    EXPECT_EQ(light->light.radius, 12.0f);
    EXPECT_EQ(light->light.attenuation, 0.75f);
    EXPECT_EQ(light->light.priority, 0xFFFFu);
    EXPECT_STREQ(light->light.textureName, "LAMPTEX");
    EXPECT_EQ(std::string(light->light.map2, 16), "SIXTEENCHARSLONG");
    EXPECT_EQ(light->light.shadowType, 2u);
    EXPECT_EQ(light->sceneLightLocalFlags, 1u);
    EXPECT_EQ(light->checkGameState, 42);
    EXPECT_STREQ(light->dataName, "LAMPFLARE");
    EXPECT_EQ(light->regenCount, 9);
    EXPECT_EQ(light->SceneAmbient.y, 0.3f);

    const auto* proj = static_cast<const s_INSTANCE_TEXTURE_PROJECT*>(g->GetInstance(3));
    EXPECT_EQ(proj->projectFlags, 0x40000000u);
    EXPECT_EQ(proj->angle, 30.0f);
    EXPECT_EQ(proj->aspectRatio, 1.5f);
    EXPECT_STREQ(proj->materialName, "GOBOMAT");
    EXPECT_EQ(proj->color, 0x11223344u);
    EXPECT_EQ(proj->distance, 20.0f);
    EXPECT_EQ(proj->textureMovieSize, 256u);
    EXPECT_STREQ(proj->dataName, "GOBOMOVIE");
    EXPECT_EQ(proj->enableGameState, -3);

    ASSERT_EQ(h.numPlaceHolder, 2);
    EXPECT_STREQ(h.placeHolderList[0]->name, "CAMSTART");
    EXPECT_EQ(h.placeHolderList[0]->pos.z, 3.0f);
    EXPECT_EQ(h.placeHolderList[0]->radius, 2.0f);
    EXPECT_EQ(h.placeHolderList[0]->type, 1u);
    EXPECT_EQ(h.placeHolderList[0]->index, 5u);
    EXPECT_EQ(h.placeHolderList[0]->flags, PLACEHOLDER_DUMMY_FLAG);
    EXPECT_EQ(h.placeHolderList[1]->quat.y, 1.0f);

    ASSERT_EQ(h.numPaths, 1);
    EXPECT_STREQ(h.pathList[0].name, "RINGPATH");
    EXPECT_EQ(h.pathList[0].flags, PATH_CLOSED);
    EXPECT_EQ(h.pathList[0].count, 2);
    EXPECT_EQ(h.pathList[0].springFactor, 0.5f);
    EXPECT_EQ(h.pathList[0].points[1].pos.x, 3.0f);
    EXPECT_EQ(h.pathList[0].points[1].length, 4.0f);
    EXPECT_EQ(h.pathList[0].pointData[1].data[3], 8u);

    ASSERT_EQ(h.numAreas, 1);
    EXPECT_EQ(h.areaList[0].radius, 3.0f);
    EXPECT_EQ(h.areaList[0].flags, AREA_MOVE_IN_ANGLE_INCREMENTS);

    ASSERT_EQ(h.numGrids, 2);
    EXPECT_EQ(h.gridList[0].sizeZ, 3u);
    EXPECT_EQ(h.gridList[0].gridTable[1], GRID_BLOCKED_ALWAYS);
    EXPECT_EQ(h.gridList[0].gridTable[4], GRID_BLOCKED_CURRENTLY);
    // One connection was written, and it must come back with its target grid and not only be
    // counted.
    ASSERT_EQ(h.gridList[0].numConnections, 1u);
    EXPECT_EQ(h.gridList[0].connections[0].targetGrid, 1u);
    // No cells were written for the second grid, so there is no table to point at.
    EXPECT_EQ(h.gridList[1].gridTable, nullptr);

    ASSERT_EQ(h.numGraphs, 1);
    const s_GRAPH& graph = h.graphList[0];
    EXPECT_EQ(graph.crowdType, 2u);
    // The last of the six crowd values, so a value dropped or swapped before it would show here.
    EXPECT_EQ(graph.crowdMaxScaleY, 6.0f);
    ASSERT_EQ(graph.numNodes, 2);
    EXPECT_EQ(graph.nodeList[0].data, h.placeHolderList[1]);  // by name
    EXPECT_EQ(graph.nodeList[1].data, nullptr);
    EXPECT_EQ(graph.nodeList[1].numEdges, 2);
    EXPECT_EQ(graph.nodeList[1].edgeList[1], 1u);

    // Every path, area, grid and graph is found by name with its index in its own table.
    ASSERT_NE(g->m_NameTable, nullptr);
    // The value is an index within one kind of record, so a path, an area and a graph can each
    // answer 0. The caller has to know which table the name belongs to.
    EXPECT_EQ(g->m_NameTable->GetValue("RINGPATH"), 0);
    EXPECT_EQ(g->m_NameTable->GetValue("CROWDAREA"), 0);
    EXPECT_EQ(g->m_NameTable->GetValue("RAMP"), 1);
    EXPECT_EQ(g->m_NameTable->GetValue("CROWD"), 0);
}

TEST_F(GameDataTest, LoadingANameTwiceSharesTheDataAndTakesTwoFrees) {
    const std::vector<uint8_t> bytes = GamBytes(FullSpec());
    // Loaded without the Load helper, because this test does its own two frees and TearDown would
    // add another.
    CGameData* a = GameDataLoad("GDTWICE", ChunkBlock(bytes), uint32_t(bytes.size()));
    CGameData* b = GameDataLoad("GDTWICE", ChunkBlock(bytes), uint32_t(bytes.size()));  // this copy is freed
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(InstanceList, a->m_InstanceList);
    EXPECT_EQ(InstanceList->m_Next, nullptr);  // one list only
    // The first free only gives up one of the two uses: the entry and the list must both still be
    // there.
    GameDataFree(a);
    EXPECT_NE(DataFindEntry("GDTWICE", "GAM"), nullptr);
    EXPECT_EQ(InstanceList, a->m_InstanceList);
    GameDataFree(b);
    EXPECT_EQ(DataFindEntry("GDTWICE", "GAM"), nullptr);
    EXPECT_EQ(InstanceList, nullptr);
    EXPECT_EQ(InstanceListThreadPtr, nullptr);  // the last list takes the task with it
}

// Level after level as the level manager loads them: the data builds the list and its task, the lists
// are warm-reset and enabled, the level ends and frees the data. Each level leaves the task list as it
// found it, so the hundredth level still finds room for its tasks.
TEST_F(GameDataTest, LevelAfterLevelTheWarmResetKeepsTheListsOneTaskAndTheFreeKillsIt) {
    const std::vector<uint8_t> bytes = GamBytes(FullSpec());
    // Taken before any level is loaded, so each later count is compared with the same starting
    // point and a single lost task shows at once.
    const int32_t before = SystemThreadCount;
    for (int level = 0; level < 100; ++level) {
        SCOPED_TRACE(level);
        CGameData* g = GameDataLoad("GDLEVEL", ChunkBlock(bytes), uint32_t(bytes.size()));
        ASSERT_NE(g, nullptr);
        // The load itself starts the task. The pointer is kept to show that the warm reset neither
        // replaces it nor starts a second one.
        s_thread* task = InstanceListThreadPtr;
        ASSERT_NE(task, nullptr);
        CInstanceList::WarmReset();
        CInstanceList::Enable(1);
        EXPECT_EQ(InstanceListThreadPtr, task);
        EXPECT_EQ(SystemThreadCount, before + 1);
        GameDataFree(g);
        // An assertion that stops the test, so that a task left behind is reported at its own
        // level and not again at each one after it.
        ASSERT_EQ(SystemThreadCount, before);
        EXPECT_EQ(InstanceListThreadPtr, nullptr);
    }
}

TEST_F(GameDataTest, GenericHandlerInstancesAreNeverActiveRegisteredOnesAre) {
    GamSpec s;
    // All three stand at the same place in view and are forced, so what differs is the handler of
    // the first and the disabled flag of the last.
    s.instances = {Placed("GEN", INSTANCE_TYPE_INSTANCE_GENERIC, -10.0f, 0, INSTANCE_FORCE_CREATE),
                   Placed("OBJ", INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f, 0, INSTANCE_FORCE_CREATE),
                   Placed("OFF", INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f, 0, INSTANCE_FORCE_CREATE | INSTANCE_DISABLED)};
    CGameData* g = Load(GamBytes(s));
    ASSERT_NE(g, nullptr);
    CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_OBJECT, Recording);
    // A frame before Enable must create nothing, not even the forced instances.
    Frame();
    EXPECT_EQ(g->GetInstance(0)->sysFlags & INSTANCE_ACTIVE, 0u);  // lists not enabled yet
    EXPECT_EQ(CInstanceList::Enable(1), 0);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(g->GetInstance(0)->sysFlags & INSTANCE_ACTIVE, 0u);
    EXPECT_NE(g->GetInstance(1)->sysFlags & INSTANCE_ACTIVE, 0u);
    EXPECT_EQ(g->GetInstance(2)->sysFlags & INSTANCE_ACTIVE, 0u);
    EXPECT_EQ(Count("OBJ", INSTANCE_EVENT_CREATE), 1);
    EXPECT_EQ(Count("OFF", INSTANCE_EVENT_CREATE), 0);
    // Removal by this call is immediate: the handler hears of it and the active flag is gone
    // without another frame.
    CInstanceList::RemoveInstance(g->GetInstance(1));
    EXPECT_EQ(Count("OBJ", INSTANCE_EVENT_REMOVE), 1);
    EXPECT_EQ(g->GetInstance(1)->sysFlags & INSTANCE_ACTIVE, 0u);
    // Gives the type its generic handler back, so that Recording is no longer called for instances
    // still loaded when TearDown frees them.
    CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_OBJECT, InstanceGenericFunc);
}

TEST_F(GameDataTest, InstancesWakeUpInViewWithinTheFarPlaneAndHearEveryFrame) {
    GamSpec s;
    // Only the first is both ahead and near enough: the second lies behind the camera and the
    // third, at 80, beyond the far plane.
    s.instances = {Placed("AHEAD", INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f), Placed("BEHIND", INSTANCE_TYPE_INSTANCE_OBJECT, 10.0f),
                   Placed("FAR", INSTANCE_TYPE_INSTANCE_OBJECT, -80.0f)};
    CGameData* g = Load(GamBytes(s));
    ASSERT_NE(g, nullptr);
    CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_OBJECT, Recording);
    CInstanceList::Enable(1);
    Frame();  // the forced pass: nothing forced
    EXPECT_TRUE(s_Events.empty());
    Frame();
    Frame();
    // Creation happens once, while the in-view event comes in both frames, the one of the creation
    // included.
    EXPECT_EQ(Count("AHEAD", INSTANCE_EVENT_CREATE), 1);
    EXPECT_EQ(Count("AHEAD", INSTANCE_EVENT_WITHIN_FUSTRUM), 2);
    EXPECT_NE(g->GetInstance(0)->sysFlags & INSTANCE_ACTIVE, 0u);
    EXPECT_EQ(Count("BEHIND", INSTANCE_EVENT_CREATE) + Count("FAR", INSTANCE_EVENT_CREATE), 0);
    CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_OBJECT, InstanceGenericFunc);
}

TEST_F(GameDataTest, AGroupOfThreeIsCreatedWholeAndRemovedOnlyWhenAllAskForIt) {
    GamSpec s;
    // One member in view brings the other two (behind the camera) with it.
    s.instances = {Placed("M0", INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f, 1), Placed("M1", INSTANCE_TYPE_INSTANCE_OBJECT, 30.0f, 1),
                   Placed("M2", INSTANCE_TYPE_INSTANCE_OBJECT, 30.0f, 1), Placed("SOLO", INSTANCE_TYPE_INSTANCE_OBJECT, 30.0f, 2)};
    CGameData* g = Load(GamBytes(s));
    ASSERT_NE(g, nullptr);
    // The group id is used directly as the index, so group 1 sits in entry 1 and an id of 0 means
    // no group.
    EXPECT_EQ(g->m_InstanceList->m_NumGroups, 2);
    EXPECT_EQ(g->m_InstanceList->m_GroupList[1].numMembers, 3);
    CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_OBJECT, Recording);
    CInstanceList::Enable(1);
    // The first frame is the forced pass, which finds nothing to force. The second one tests the
    // view and wakes the group.
    Frame();
    Frame();
    for (int32_t i = 0; i < 3; ++i) EXPECT_NE(g->GetInstance(uint32_t(i))->sysFlags & INSTANCE_ACTIVE, 0u) << i;
    // SOLO stands at the same depth as M1 and M2 but in group 2, so it is the group, and not the
    // position, that woke those two.
    EXPECT_EQ(g->GetInstance(3)->sysFlags & INSTANCE_ACTIVE, 0u);
    EXPECT_EQ(Count("M1", INSTANCE_EVENT_CREATE), 1);

    // Two requests out of three: the group must stay whole until the last member asks too.
    g->GetInstance(0)->sysFlags |= INSTANCE_REMOVE_ME;
    g->GetInstance(1)->sysFlags |= INSTANCE_REMOVE_ME;
    Frame();
    EXPECT_EQ(Count("M0", INSTANCE_EVENT_REMOVE), 0);
    g->GetInstance(2)->sysFlags |= INSTANCE_REMOVE_ME;
    s_Answer = 0;  // M0 keeps its request when its handler refuses
    Frame();
    for (const char* m : {"M0", "M1", "M2"}) EXPECT_EQ(Count(m, INSTANCE_EVENT_REMOVE), 1) << m;
    EXPECT_NE(g->GetInstance(0)->sysFlags & INSTANCE_REMOVE_ME, 0u);
    s_Answer = 1;
    // The handler now agrees, so the requests still pending are met and their flags cleared in
    // this frame.
    Frame();
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(g->GetInstance(uint32_t(i))->sysFlags & INSTANCE_REMOVE_ME, 0u) << i;
    CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_OBJECT, InstanceGenericFunc);
}

TEST_F(GameDataTest, GroupIdsOutsideTheGroupsAndA33rdMemberJoinNoGroup) {
    GamSpec s;
    // The first 32 fill group 1 and the last one is left over. It is still loaded as an instance,
    // only without a group.
    for (int i = 0; i < 33; ++i) s.instances.push_back(Placed("E" + std::to_string(i), INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f, 1));
    // Id 7 lies beyond the single group there is, and is reported with the same text as a full
    // group.
    s.instances.push_back(Placed("ODD", INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f, 7));
    ReportCapture report;
    CGameData* g = Load(GamBytes(s));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_InstanceList->m_GroupList[1].numMembers, 32);
    EXPECT_EQ(g->m_InstanceList->m_NumGroups, 1);
    EXPECT_NE(report.Text().find("CreateGroupList: Too many members in group 1!\n"), std::string::npos);
    EXPECT_NE(report.Text().find("CreateGroupList: Too many members in group 7!\n"), std::string::npos);
}

TEST_F(GameDataTest, TheRingDefersFreesAndThe129thReusesSlotZero) {
    std::vector<s_INSTANCE*> made;
    // One more than the 128 slots of the ring, so that the last free has to take a slot already in
    // use.
    for (int i = 0; i < 129; ++i) {
        s_INSTANCE* in = CInstanceList::AllocDynamic(uint32_t(sizeof(s_INSTANCE_OBJECT)), 1);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->sysFlags, INSTANCE_DYNAMIC);
        in->name = "DYN";
        made.push_back(in);
    }
    // 128 frees fill slots 0 to 127 and bring the count back to 0. None of the memory is given
    // back yet, only marked, so pointers held until the end of the frame can still be read.
    for (int i = 0; i < 128; ++i) CInstanceList::FreeDynamic(made[size_t(i)]);
    EXPECT_EQ(InstanceFreeCount, 0);
    EXPECT_EQ(InstanceFreeList[0], made[0]);
    EXPECT_NE(made[0]->sysFlags & INSTANCE_RIP, 0u);  // still readable
    CInstanceList::FreeDynamic(made[128]);  // frees made[0] (ASan checks it is not touched again)
    EXPECT_EQ(InstanceFreeList[0], made[128]);
    EXPECT_EQ(InstanceFreeCount, 1);
    EXPECT_EQ(InstanceDynamicList, nullptr);  // every link gone with its free

    ReportCapture report;
    // This instance still waits in the ring, so its mark and name can be read for the message. The
    // same call with made[0] would touch memory already given back.
    CInstanceList::FreeDynamic(made[128]);
    EXPECT_EQ(report.Text(), "CInstanceList::FreeDynamic: Attempting to free dynamic instance DYN more than once!\n");
    EXPECT_EQ(InstanceFreeCount, 1);
}

TEST_F(GameDataTest, FreeDynamicRefusesAPlacedInstance) {
    GamSpec s;
    s.instances = {Placed("PLACED", INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f, 0, INSTANCE_DYNAMIC)};  // stored bit ignored
    CGameData* g = Load(GamBytes(s));
    ASSERT_NE(g, nullptr);
    // The loader drops a stored dynamic bit, which is what lets FreeDynamic tell placed instances
    // from allocated ones by the flag.
    EXPECT_EQ(g->GetInstance(0)->sysFlags & INSTANCE_DYNAMIC, 0u);
    ReportCapture report;
    CInstanceList::FreeDynamic(g->GetInstance(0));
    EXPECT_NE(report.Text().find("PLACED is not a dynamic instance"), std::string::npos);
    // The refusal must leave the ring untouched: a placed instance entered there would later be
    // freed on its own.
    EXPECT_EQ(InstanceFreeCount, 0);
    EXPECT_EQ(InstanceFreeList[0], nullptr);
}

TEST_F(GameDataTest, CountByTypeTakesPlacedAndSelfFreeingDynamicInstances) {
    GamSpec s;
    s.instances = {Placed("A", INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f), Placed("B", INSTANCE_TYPE_INSTANCE_OBJECT, -10.0f),
                   Placed("L", INSTANCE_TYPE_INSTANCE_SCENE_LIGHT, -10.0f)};
    ASSERT_NE(Load(GamBytes(s)), nullptr);
    s_INSTANCE* kept = CInstanceList::AllocDynamic(uint32_t(sizeof(s_INSTANCE_OBJECT)), 1);
    s_INSTANCE* loose = CInstanceList::AllocDynamic(uint32_t(sizeof(s_INSTANCE_OBJECT)), 0);
    // The allocation takes only a size, so the type has to be set by hand before the count can
    // find the instance.
    kept->type = loose->type = INSTANCE_TYPE_INSTANCE_OBJECT;
    // Two placed objects and one of the two dynamic ones, which differ only in the last argument
    // of their allocation, make 3.
    EXPECT_EQ(InstanceGetNumInstancesByType(INSTANCE_TYPE_INSTANCE_OBJECT), 3);
    EXPECT_EQ(InstanceGetNumInstancesByType(INSTANCE_TYPE_INSTANCE_SCENE_LIGHT), 1);
    CInstanceList::FreeDynamic(loose);
    CInstanceList::FreeDynamic(kept);
    // The count falls back to 2 at once, although the freed instances still wait in the ring.
    EXPECT_EQ(InstanceGetNumInstancesByType(INSTANCE_TYPE_INSTANCE_OBJECT), 2);
}

// ---- Damaged data ----

struct Damage {
    const char* what;
    void (*apply)(GamSpec&);
};

TEST_F(GameDataTest, DamagedDataGivesTheFailurePath) {
    // Each value is just out of range where a range is known: edge 2 with nodes 0 and 1, grid 2
    // with grids 0 and 1, cell 1 in a grid of one cell. For the names, 1 path, 125 areas, 2 grids
    // and 1 graph make 129, one over the limit.
    const Damage cases[] = {
        {"instance type", [](GamSpec& s) { s.instances[0].type = 12; }},
        {"graph edge", [](GamSpec& s) { s.graphs[0].nodes[0].edges = {2}; }},
        {"grid connection", [](GamSpec& s) { s.grids[0].connections = {{0, 2, 0}}; }},
        {"grid connection", [](GamSpec& s) { s.grids[0].connections = {{0, 1, 1}}; }},
        {"too many names", [](GamSpec& s) { s.areas.resize(125, s.areas[0]); }},
    };
    for (const Damage& d : cases) {
        GamSpec s = FullSpec();
        d.apply(s);
        ReportCapture report;
        EXPECT_EQ(GameDataLoad("GDBAD", ChunkBlock(GamBytes(s)), uint32_t(GamBytes(s).size())), nullptr) << d.what;
        EXPECT_NE(report.Text().find(std::string("GameDataLoad: Damaged level data GDBAD (") + d.what), std::string::npos) << report.Text();
        // A refused load must leave no entry behind, or the next load of that name would share the
        // damaged data.
        EXPECT_EQ(DataFindEntry("GDBAD", "GAM"), nullptr);
    }
    // 128 names in all still load.
    GamSpec full = FullSpec();
    // 1 + 124 + 2 + 1 = 128. The areas are copies with the same name, so equal names count
    // separately and do not stop the load.
    full.areas.resize(124, full.areas[0]);
    EXPECT_NE(Load(GamBytes(full)), nullptr);
}

TEST_F(GameDataTest, ADamagedInstanceOctreeIsRefused) {
    GamSpec s = FullSpec();
    Octree t;
    t.nodes.resize(1);
    t.nodes[0] = {{0, 0, 0}, 50.0f, 1, 0, 3, -1, -1, 0};  // a child beyond the nodes
    t.boneIndex = {0};
    ReportCapture report;
    EXPECT_EQ(GameDataLoad("GDTREE", ChunkBlock(GamBytes(s, t)), uint32_t(GamBytes(s, t).size())), nullptr);
    EXPECT_NE(report.Text().find("GameDataLoad: Damaged level data GDTREE"), std::string::npos);
    // The child is mended before the atom is spoilt, so that the second refusal can come only from
    // the atom: index 4 with instances 0 to 3.
    t.nodes[0].child = -1;
    t.boneIndex = {4};  // an atom beyond the instances
    EXPECT_EQ(GameDataLoad("GDTREE", ChunkBlock(GamBytes(s, t)), uint32_t(GamBytes(s, t).size())), nullptr);
}

TEST_F(GameDataTest, EveryTruncationAndCorruptWordIsRefusedOrLoadsSafely) {
    const std::vector<uint8_t> bytes = GamBytes(FullSpec());
    // Cuts the data at each word boundary, beginning with no data at all. The result is not
    // checked, because a cut may be refused or accepted; what counts is that neither the load nor
    // the free crashes.
    for (size_t n = 0; n < bytes.size(); n += 4) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        CGameData* g = GameDataLoad("GDCUT", ChunkBlock(cut), uint32_t(cut.size()));
        if (g) GameDataFree(g);
    }
    for (size_t at = 0; at < bytes.size(); at += 4) {
        // As signed numbers these are -1, a value near the largest, which makes sizes overflow,
        // and 257, which looks harmless but is more than the records written here.
        for (uint32_t v : {0xFFFFFFFFu, 0x7FFFFFF0u, 0x00000101u}) {
            std::vector<uint8_t> bad = bytes;
            // The data is big-endian, so the highest byte of the word goes first.
            bad[at] = uint8_t(v >> 24);
            bad[at + 1] = uint8_t(v >> 16);
            bad[at + 2] = uint8_t(v >> 8);
            bad[at + 3] = uint8_t(v);
            CGameData* g = GameDataLoad("GDFLIP", ChunkBlock(bad), uint32_t(bad.size()));
            if (g) GameDataFree(g);
        }
    }
    // Whatever was accepted has been freed and whatever was refused must have cleaned up after
    // itself, so no list may remain.
    EXPECT_EQ(InstanceList, nullptr);
}

// ---- Fatal ----

using GameDataDeathTest = GameDataTest;

// The alias gives the same fixture a name ending in DeathTest, which GoogleTest runs before the
// other suites. Index 4 is the first one past the four instances.
TEST_F(GameDataDeathTest, AnIndexPastTheInstancesIsFatal) {
    CGameData* g = Load(GamBytes(FullSpec()));
    ASSERT_NE(g, nullptr);
    EXPECT_DEATH(g->GetInstance(4), "Instance out of range!");
}

TEST_F(GameDataDeathTest, ANameOf32CharactersIsFatal) {
    s_GAME_DATA header = {};
    // 26 letters and 6 digits make 32 characters, which with the terminating zero need 33 bytes.
    // The constructor is called directly, as the name is checked there. The death happens in a
    // child process, so the test itself goes on.
    EXPECT_DEATH(CGameData(header, nullptr, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), "GameData name too long!!!\n");
}

}  // namespace

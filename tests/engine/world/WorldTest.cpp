// Worlds: written "WRL" chunks through the game's loader (sharing, round trip, damaged data), the octree
// walks, and the two drawing tasks with their alpha list.
#include <gtest/gtest.h>

#include "engine/Data.h"
#include "engine/ModelGroup.h"
#include "engine/World.h"
#include "engine/WorldFile.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/WrlWriter.h"

namespace {

// Row gives every atom this id and Group registers its model group under it, so both sides must
// keep using the same number for the parts to find a model.
constexpr int32_t GROUP_ID = 21;

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Atoms on a row `d` units ahead of the camera (which looks down -z from the origin).
WrlSpec Row(int32_t count, float d = 20.0f, float spacing = 0.01f) {
    // Atoms fill rows of 32 from the lower left, so with the default spacing x runs from -0.15 to
    // 0.16. The last of 513 atoms, number 512, starts row 16 at x = -0.15, y = 0.08, which keeps
    // even the largest test's block small and close to the view axis.
    WrlSpec s;
    s.name = "ARENA";
    for (int32_t i = 0; i < count; ++i) {
        WrlAtom a;
        a.center = {float(i % 32) * spacing - 0.15f, float(i / 32) * spacing - 0.08f, -d};
        // Elements 3, 7 and 11 are the translation of the row-major matrix; they repeat the center
        // so that the part is drawn where its bounds say it is.
        a.matrix[3] = a.center[0];
        a.matrix[7] = a.center[1];
        a.matrix[11] = a.center[2];
        a.radius = 0.005f;
        a.groupId = GROUP_ID;
        // The flags carry the atom's own index, which lets the loading test check that order
        // survives the round trip.
        a.flags = uint32_t(i);
        s.atoms.push_back(a);
    }
    return s;
}

class WorldTest : public DrawEngineTest {
protected:
    // WorldFree gives up one user at a time, so a world loaded twice needs two calls before World
    // goes null.
    void TearDown() override {
        while (World) WorldFree(World);
    }

    // Worlds are shared by name: while one named ARENA is loaded, another Load with the default
    // name returns that world, whatever the new bytes hold. Free the old one first to get a
    // different world.
    static s_world* Load(const std::vector<uint8_t>& bytes, const char* name = "ARENA") {
        return WorldLoad(name, ChunkBlock(bytes), uint32_t(bytes.size()));
    }

    // A group of one model of the given material, registered under GROUP_ID.
    s_model_group* Group(uint32_t materialFlags) {
        // The model is loaded before the group whose one definition names it "PART". If the group
        // fails to load, nothing is registered and the caller gets null, which the tests assert
        // on.
        PhmSpec desc = SkinnedBar(0.001f);
        desc.materials = {FixtureMaterial(materialFlags)};
        m_Model = LoadPhm("PART", desc);
        GrpSpec g;
        g.name = "PARTS";
        g.groupId = GROUP_ID;
        g.defs = {{"PART", 0, MODEL_TYPE_NORMAL, 0, 0, 0.0f}};
        const std::vector<uint8_t> bytes = GrpBytes(g);
        s_model_group* group = ModelGroupLoad("PARTS", ChunkBlock(bytes), uint32_t(bytes.size()));
        if (group) DataRegister("PARTS", "GRP", GROUP_ID);
        return group;
    }

    s_model* m_Model = nullptr;
};

TEST_F(WorldTest, AWrittenWorldLoadsWithItsAtomsAndOctreeAndIsSharedByName) {
    const WrlSpec desc = Row(40);
    const std::vector<uint8_t> bytes = WrlBytes(desc);
    s_world* w = Load(bytes);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WorldGetWorld(), w);
    EXPECT_STREQ(w->name, "ARENA");
    ASSERT_EQ(w->numAtom, 40);
    for (int32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(w->atomList[i].flags, uint32_t(i));
        EXPECT_EQ(w->atomList[i].prevModel, -1);
        EXPECT_EQ(w->atomList[i].groupId, uint32_t(GROUP_ID));
        EXPECT_EQ(w->atomList[i].center.z, -20.0f);
        EXPECT_EQ(w->atomList[i].matrix.element[3], desc.atoms[size_t(i)].center[0]);
    }
    // The expected tree is built again from the same centers, radii and leaf size, then compared
    // node by node with what the loader made of the written one.
    std::vector<OctreeItem> items;
    for (const WrlAtom& a : desc.atoms) items.push_back({a.center, a.radius});
    const Octree tree = OctreeBuild(items, desc.leafSize);
    ASSERT_NE(w->octTree, nullptr);
    ASSERT_EQ(w->octTree->NumNodes, tree.nodes.size());
    ASSERT_EQ(w->octTree->NumBoneIndex, 40u);
    // Guards the comparison below: with a lone root, the child, sibling and parent links would
    // hardly be tested.
    EXPECT_GT(tree.nodes.size(), 1u);
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const s_octtree_node& n = w->octTree->Nodes[i];
        EXPECT_EQ(n.ChildId, tree.nodes[i].child);
        EXPECT_EQ(n.SiblingId, tree.nodes[i].sibling);
        EXPECT_EQ(n.ParentId, tree.nodes[i].parent);
        EXPECT_EQ(n.StartAtomId, tree.nodes[i].startAtomId);
        EXPECT_EQ(n.NumAtoms, tree.nodes[i].numAtoms);
        EXPECT_EQ(n.Radius, tree.nodes[i].radius);
    }
    EXPECT_EQ(w->octTree->Nodes[0].NumAtoms, 40);

    // The same name again: the same world, one more user; the last free clears the current world.
    EXPECT_EQ(Load(bytes), w);
    EXPECT_EQ(w->dataEntry->refCount, 2);
    WorldFree(w);
    EXPECT_EQ(WorldGetWorld(), w);
    WorldFree(w);
    EXPECT_EQ(WorldGetWorld(), nullptr);
    EXPECT_EQ(WorldDrawList, nullptr);
    EXPECT_EQ(DataFindEntry("ARENA", "WRL"), nullptr);
}

TEST_F(WorldTest, DamagedWorldsAreRefusedWithAMessage) {
    const WrlSpec desc = Row(12);
    const std::vector<uint8_t> good = WrlBytes(desc);
    // The header word holds the octree map's offset from the start of the file, and the map's
    // words hold those of the node and index tables. Reading them here lets the cases below patch
    // fields inside the tables.
    const uint32_t map = BeRead32(&good[wrl::H_OCT_TREE]);
    const uint32_t nodes = BeRead32(&good[map + octtree::M_NODES]);
    const uint32_t index = BeRead32(&good[map + octtree::M_BONE_INDEX]);
    // Each call patches a fresh copy of the good file, so a case differs from it in one field
    // only.
    auto withWord = [&](uint32_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        BeWrite32(&b[at], v);
        return b;
    };
    auto withHalf = [&](uint32_t at, uint16_t v) {
        std::vector<uint8_t> b = good;
        BeWrite16(&b[at], v);
        return b;
    };
    // Row(12) has atoms 0 to 11, so the limits are tested by one: a root range of 13 runs past the
    // 12 table entries, and atom number 12, put in the second 16-bit entry, is the first that
    // doesn't exist. A root whose child is 0 names itself, which would keep a walk going round.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"negative atom count", withWord(wrl::H_NUM_ATOM, 0xFFFFFFFF)},
        {"atoms past the end", withWord(wrl::H_NUM_ATOM, 100000)},
        {"name past the end", withWord(wrl::H_NAME, uint32_t(good.size()))},
        {"octree map past the end", withWord(wrl::H_OCT_TREE, uint32_t(good.size() - 8))},
        {"nodes past the end", withWord(map + octtree::M_NUM_NODES, 5000)},
        {"child out of range", withHalf(nodes + octtree::N_CHILD_ID, 0x7000)},
        {"child loops to the root", withHalf(nodes + octtree::N_CHILD_ID, 0)},
        {"range past the table", withHalf(nodes + octtree::N_NUM_ATOMS, 13)},
        {"atom number past the atoms", withHalf(index + 2, 12)},
    };
    for (const auto& c : cases) {
        ReportCapture report;
        EXPECT_EQ(Load(c.bytes), nullptr) << c.what;
        EXPECT_NE(report.Text().find("WorldLoad: Damaged world ARENA"), std::string::npos) << c.what;
        // A refused load must leave neither a current world nor a registry entry, or the next case
        // would meet the remains of this one.
        EXPECT_EQ(World, nullptr) << c.what;
        EXPECT_EQ(DataFindEntry("ARENA", "WRL"), nullptr) << c.what;
    }
    // A step of 7 is odd, so the cuts fall on every byte alignment and not just between whole
    // words. A world that does load is freed at once; otherwise the next pass would be handed the
    // same world by name and its shorter bytes would go unread.
    for (size_t size = 1; size < good.size(); size += 7) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(size));
        s_world* w = Load(cut);
        // A cut that keeps everything the header names loads; anything else is refused.
        if (w) WorldFree(w);
    }
    // A chain deeper than the walks go.
    Octree deep;
    // Builds MAX_DEPTH + 1 nodes in a single chain, each the only child of the one before, with -1
    // ending it at both ends. Each node covers the one atom there is, so the depth is what the
    // loader has to object to.
    for (int16_t i = 0; i < octtree::MAX_DEPTH + 1; ++i) {
        OctreeNode n;
        n.child = int16_t(i + 1 <= octtree::MAX_DEPTH ? i + 1 : -1);
        n.parent = int16_t(i - 1);
        n.numAtoms = 1;
        n.radius = 1.0f;
        deep.nodes.push_back(n);
    }
    deep.boneIndex = {0};
    EXPECT_EQ(Load(WrlBytes(Row(1), deep)), nullptr);
}

class OctTreeWalkTest : public WorldTest {
protected:
    // The node pointer is kept so that a test can tell which level of the tree reported an atom.
    struct Hit {
        int32_t atom, flag;
        const s_octtree_node* node;
    };
    // The walks pass their data argument through untouched, so it must point to a vector of Hit.
    static void Collect(int32_t atom, void* data, int32_t flag, const s_octtree_node* node) {
        static_cast<std::vector<Hit>*>(data)->push_back({atom, flag, node});
    }
    // Root 0 over atoms 0..3 with children 1 (atoms 0, 1) and 2 (atoms 2, 3).
    static Octree Tree(float rootZ, float rootRadius, float childZ) {
        Octree t;
        // After center and radius come the atom count, first table entry, child, sibling and
        // parent. The root names only node 1 as its child; node 2 is reached as node 1's sibling,
        // and -1 ends a chain.
        t.nodes.resize(3);
        t.nodes[0] = {{0, 0, rootZ}, rootRadius, 4, 0, 1, -1, -1, 0};
        t.nodes[1] = {{-0.2f, 0, childZ}, 0.1f, 2, 0, -1, 2, 0, 0};
        t.nodes[2] = {{0.2f, 0, childZ}, 0.1f, 2, 2, -1, -1, 0, 0};
        t.boneIndex = {0, 1, 2, 3};
        return t;
    }
    // Row(4) supplies exactly the atoms 0 to 3 that Tree's index table names.
    s_world* LoadTree(const Octree& t) { return Load(WrlBytes(Row(4), t)); }
};

TEST_F(OctTreeWalkTest, ANodeWhollyInsideReportsItsRangeWithFlagOneWithoutVisitingChildren) {
    s_world* w = LoadTree(Tree(-20.0f, 1.0f, -20.0f));
    ASSERT_NE(w, nullptr);
    std::vector<Hit> hits;
    OctTreeFrustum(w->octTree, Collect, &hits);
    ASSERT_EQ(hits.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hits[size_t(i)].atom, i);
        EXPECT_EQ(hits[size_t(i)].flag, 1);
        // Naming node 0 for all four atoms is the proof that the walk stopped at the root; had it
        // gone down, nodes 1 and 2 would appear here.
        EXPECT_EQ(hits[size_t(i)].node, &w->octTree->Nodes[0]);
    }
}

TEST_F(OctTreeWalkTest, ANodeAcrossTheViewGoesToItsChildrenAndLeavesReportWithFlagZero) {
    // The root reaches behind the camera; child 2 lies behind it, child 1 straddles the near plane.
    Octree t = Tree(0.0f, 50.0f, -20.0f);
    t.nodes[1].center = {0, 0, 0};
    t.nodes[1].radius = 1.0f;
    t.nodes[2].center = {0, 0, 30.0f};
    s_world* w = LoadTree(t);
    ASSERT_NE(w, nullptr);
    std::vector<Hit> hits;
    OctTreeFrustum(w->octTree, Collect, &hits);
    // Only node 1's two atoms are left: node 2 at z = 30 with radius 0.1 is wholly behind the
    // camera. Flag 0 marks them as coming from a node that is not wholly in view.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].atom, 0);
    EXPECT_EQ(hits[1].atom, 1);
    EXPECT_EQ(hits[0].flag, 0);
    EXPECT_EQ(hits[0].node, &w->octTree->Nodes[1]);

    // Under a matrix that moves the tree 20 units ahead, everything is wholly inside.
    t = Tree(0.0f, 1.0f, 0.0f);
    // The old world has to go before the new tree is loaded, as both have the same name and a
    // second load would return the first tree.
    WorldFree(w);
    w = LoadTree(t);
    ASSERT_NE(w, nullptr);
    s_Matrix4 ahead = IDMatrix4;
    // Element 11 is the z translation, so the root at z = 0 is tested at z = -20.
    ahead.element[11] = -20.0f;
    hits.clear();
    OctTreeFrustumMatrix(w->octTree, &ahead, Collect, &hits);
    EXPECT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].flag, 1);
    hits.clear();
    OctTreeFrustum(w->octTree, Collect, &hits);  // without it the tree sits at the camera, out of view
    EXPECT_TRUE(hits.empty());
}

TEST_F(OctTreeWalkTest, ANearerFarPlaneCullsAndIsRestored) {
    s_world* w = LoadTree(Tree(-20.0f, 1.0f, -20.0f));
    ASSERT_NE(w, nullptr);
    // A copy, not a reference, so the last check compares with the distance from before either
    // walk.
    const s_draw_clip_plane farPlane = DrawContext.viewport->clipPlanes[4];
    std::vector<Hit> hits;
    // The root spans 19 to 21 units ahead, wholly beyond a far plane at 10. In the second walk
    // distance and slop add up to 21, enough to take it in.
    OctTreeFrustumFar(w->octTree, Collect, &hits, 10.0f, 0.0f);
    EXPECT_TRUE(hits.empty());
    OctTreeFrustumFar(w->octTree, Collect, &hits, 10.0f, 11.0f);  // the slop reaches back into view
    EXPECT_FALSE(hits.empty());
    EXPECT_EQ(DrawContext.viewport->clipPlanes[4].distance, farPlane.distance);
}

TEST_F(OctTreeWalkTest, TheSphereWalkVisitsTheLeavesItMeets) {
    s_world* w = LoadTree(Tree(-20.0f, 1.0f, -20.0f));
    ASSERT_NE(w, nullptr);
    std::vector<Hit> hits;
    const s_Vector3 left = {-0.5f, 0, -20.0f, 0};
    // The sphere ends at x = -0.25 and node 1 begins at -0.3, so they meet. Node 2's center is 0.7
    // away, more than the two radii together (0.35), so atoms 2 and 3 stay out.
    OctTreeSphere(w->octTree, &left, 0.25f, Collect, &hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].atom, 0);
    EXPECT_EQ(hits[1].atom, 1);
    hits.clear();
    const s_Vector3 away = {10, 0, 0, 0};
    OctTreeSphere(w->octTree, &away, 1.0f, Collect, &hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(WorldTest, FiveHundredThirteenAlphaPartsDrawFiveHundredTwelveWithAMessageForTheRest) {
    ASSERT_NE(Group(MF_Has_Alpha), nullptr);
    ASSERT_NE(Load(WrlBytes(Row(513))), nullptr);
    // Starting at -1 shows whether the task ran at all. It runs at 5150, after the parts are
    // queued and before the alpha pass empties the list, which is the only point where the count
    // can be seen.
    int32_t queued = -1;
    AddTask(5150, [&] { queued = NumWorldDraw; });
    ReportCapture report;
    EventWait(1);
    EXPECT_EQ(queued, WORLD_DRAW_LIST_SIZE);
    EXPECT_EQ(NumWorldDraw, 0);  // emptied by the alpha pass
    EXPECT_EQ(Count(report.Text(), "ModelBoneDrawFilterFunc: WorldDrawList overflow!\n"), 1);
    // Loading set this to -1; drawing has replaced it with the group's one model, number 0.
    EXPECT_EQ(World->atomList[0].prevModel, 0);

    report.Clear();
    // The call returns the previous setting, hence 1 here and 0 when rendering is turned back on
    // below.
    EXPECT_EQ(WorldEnableRender(0), 1);
    EventWait(1);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(Count(report.Text(), "overflow"), 0);
    EXPECT_EQ(WorldEnableRender(1), 0);
}

TEST_F(WorldTest, OpaquePartsAreDrawnAtOnceAndNeverQueued) {
    ASSERT_NE(Group(MF_Has_Opaque), nullptr);
    ASSERT_NE(Load(WrlBytes(Row(3))), nullptr);
    // Zero is the expected result, so the start value must differ from it; otherwise a task that
    // never ran would pass.
    int32_t queued = -1;
    AddTask(5150, [&] { queued = NumWorldDraw; });
    EventWait(1);
    EXPECT_EQ(queued, 0);
}

TEST_F(WorldTest, WaitingForTheWorldEndsWhenAnOnDemandArchiveFails) {
    PhmSpec desc = SkinnedBar();
    m_Model = LoadPhm("PART", desc);
    GrpSpec g;
    g.name = "PARTS";
    g.groupId = GROUP_ID;
    g.defs = {{"PART", 0, MODEL_TYPE_NORMAL, 0, 0, 0.0f}, {"CITYPART", 0, MODEL_TYPE_NORMAL, 0, 1, 0.0f, 0.0f, 0, 4}};
    const std::vector<uint8_t> bytes = GrpBytes(g);
    ASSERT_NE(ModelGroupLoad("PARTS", ChunkBlock(bytes), uint32_t(bytes.size())), nullptr);
    // Group makes a group with one definition, so this test builds and registers its own with a
    // second, on-demand one.
    DataRegister("PARTS", "GRP", GROUP_ID);
    ASSERT_NE(Load(WrlBytes(Row(1))), nullptr);
    int32_t prev = -1;
    const s_Vector3 pos = {0, 0, -20, 0};
    ModelGroupGetModel(GROUP_ID, MODEL_TYPE_NORMAL, 0, &pos, &prev);
    // Nothing in this test provides CITYPART, so getting past this call is itself part of the
    // check.
    WorldWaitLoad();
    EXPECT_EQ(ModelGroupLoading(), 0);
    EXPECT_EQ(WorldWaitingLoad, 0);
}

}  // namespace

namespace {

TEST_F(OctTreeWalkTest, TheDebugViewsDrawAndChangeNothingTheWalkReports) {
    s_world* w = LoadTree(Tree(-20.0f, 1.0f, -20.0f));
    ASSERT_NE(w, nullptr);
    std::vector<Hit> plain, shown;
    OctTreeFrustum(w->octTree, Collect, &plain);
    DebugOctTreeLevel = 1;
    DebugOctTreeShowLevelVisited = 1;
    OctTreeFrustum(w->octTree, Collect, &shown);
    const s_Vector3 at = {0, 0, -20, 0};
    OctTreeSphere(w->octTree, &at, 1.0f, Collect, &shown);
    // Both globals are put back before the checks, because a failing ASSERT leaves the function
    // and would keep the debug views on for later tests.
    DebugOctTreeLevel = -1;
    DebugOctTreeShowLevelVisited = 0;
    // The sphere sits at the root's center and meets both children, adding two atoms each. They
    // are appended after the frustum walk's hits, so the first entries still line up with the
    // plain walk.
    ASSERT_EQ(shown.size(), plain.size() + 4);
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(shown[i].atom, plain[i].atom);
}

}  // namespace

// The node tree's base classes: weights passed down, relevance and activity, ticks once per frame
// for shared nodes, the blend list's linear cross-fade, the pose cache and the machine's variables.
#include <gtest/gtest.h>

#include <vector>

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"

namespace {

// Appends atoms that change nothing: no rotation, no offset, a scale of 1. A test can then alter
// one atom and recognise it later.
void AddAtoms(TArray<FBoneAtom>& Atoms, int Count) {
    for (int i = 0; i < Count; ++i)
        new (Atoms) FBoneAtom{FQuat(0.0f, 0.0f, 0.0f, 1.0f), FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, 1.0f, 1.0f)};
}

// A leaf that records its ticks and its notifications.
class RecordingNode : public UAnimNode {
public:
    // Keeps the arguments and does not call the base, so the vector's size is the number of ticks
    // the node received.
    void TickAnim(float DeltaSeconds, float TotalWeight) override {
        Ticks.push_back(DeltaSeconds);
        Weights.push_back(TotalWeight);
    }
    // The counters rise and fall in pairs: 1 means told once, 0 means balanced, and a notification
    // sent twice shows up as 2 or -1.
    void OnBecomeRelevant() override { ++Relevant; }
    void OnCeaseRelevant() override { --Relevant; }
    void OnBecomeActive() override { ++Active; }
    void OnCeaseActive() override { --Active; }

    std::vector<float> Ticks, Weights;
    int Relevant = 0, Active = 0;
};

// A blend list over n recording children, all bound to one mesh.
struct ListRig {
    // A child needs links in both directions, its parent in ParentNodes and its record in
    // Children, plus a TargetWeight entry of the same index, since the list asserts that both
    // arrays have equal lengths.
    explicit ListRig(int n) {
        List.InitAnim(&Mesh, nullptr);
        for (int i = 0; i < n; ++i) {
            // The rig never deletes the nodes: a child record frees the node it holds.
            RecordingNode* Node = new RecordingNode();
            Node->InitAnim(&Mesh, &List);
            new (Node->ParentNodes) UAnimNodeBlendBase*(&List);
            FAnimBlendChild* Child = new (List.Children) FAnimBlendChild();
            Child->Anim = Node;
            new (List.TargetWeight) float(0.0f);
        }
    }
    // The cast holds because the constructor puts nothing but RecordingNode objects into the list.
    RecordingNode& Node(int i) { return *static_cast<RecordingNode*>(List.Children(i).Anim); }
    // One frame of the tree: the mesh's tag moves on, the list ticks as the root.
    void Frame(float Delta) {
        // The tag must move before the tick, or the children would count as already ticked in this
        // frame. The list has no parent to stamp it, so its own tag is set by hand.
        ++Mesh.TickTag;
        List.NodeTickTag = Mesh.TickTag;
        List.TickAnim(Delta, 1.0f);
    }

    USkeletalMeshComponent Mesh;
    UAnimNodeBlendList List;
};

TEST(AnimNodeBlendList, WeightsMoveLinearlyAndSnapWhenTheBlendRunsOut) {
    struct Case {
        const char* Name;
        float Ticks[2];
        float After[2][2];  // weights after each tick
        float ToGo[2];
    };
    // The blend has 0.2 s to go. A tick of 0.1 covers half of it and leaves both weights at 0.5,
    // and the second tick finishes it. A tick of 0.25 overshoots: the weights land on their
    // targets and the time left is 0, not -0.05.
    const Case Cases[] = {
        {"two ticks of 0.1 s", {0.1f, 0.1f}, {{0.5f, 0.5f}, {0.0f, 1.0f}}, {0.1f, 0.0f}},
        {"one tick of 0.25 s", {0.25f, 0.1f}, {{0.0f, 1.0f}, {0.0f, 1.0f}}, {0.0f, 0.0f}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        ListRig Rig(2);
        // Child 0 starts with full weight and a target of 0, child 1 the other way round, so the
        // blend runs from the first to the second.
        Rig.List.Children(0).Weight = 1.0f;
        Rig.List.TargetWeight(1) = 1.0f;
        Rig.List.BlendTimeToGo = 0.2f;
        for (int t = 0; t < 2; ++t) {
            Rig.Frame(C.Ticks[t]);
            EXPECT_FLOAT_EQ(Rig.List.Children(0).Weight, C.After[t][0]);
            EXPECT_FLOAT_EQ(Rig.List.Children(1).Weight, C.After[t][1]);
            EXPECT_NEAR(Rig.List.BlendTimeToGo, C.ToGo[t], 1e-6f);
        }
        // Reached exactly, not approximately.
        EXPECT_EQ(Rig.List.Children(1).Weight, 1.0f);
        EXPECT_EQ(Rig.List.Children(0).Weight, 0.0f);
    }
}

TEST(AnimNodeBlendList, ActivityAndRelevanceFollowTheWeightLimit) {
    struct Case {
        float Weight;
        int Active;
    };
    // The limit itself, 0.00001, still counts as inactive; a weight has to be above it, as
    // 0.000011 is.
    for (const Case& C : {Case{0.00001f, 0}, Case{0.000011f, 1}, Case{0.0f, 0}, Case{0.7f, 1}}) {
        SCOPED_TRACE(C.Weight);
        ListRig Rig(1);
        // Weight and target are equal, so the tick has nothing to blend and the tested weight
        // reaches the child unchanged.
        Rig.List.Children(0).Weight = Rig.List.TargetWeight(0) = C.Weight;
        Rig.Frame(0.1f);
        EXPECT_EQ(Rig.List.Children(0).bActive, C.Active);
        EXPECT_EQ(Rig.Node(0).Active, C.Active);
        EXPECT_EQ(Rig.List.Children(0).bRelevant, C.Active);
        EXPECT_EQ(Rig.Node(0).Relevant, C.Active);
        // Even a child below the limit is ticked once, with its tiny or zero weight.
        ASSERT_EQ(Rig.Node(0).Weights.size(), 1u);
        EXPECT_FLOAT_EQ(Rig.Node(0).Weights[0], C.Weight);
    }
    // Dropping to zero takes both flags away again, once.
    ListRig Rig(1);
    Rig.List.Children(0).Weight = Rig.List.TargetWeight(0) = 1.0f;
    Rig.Frame(0.1f);
    Rig.List.Children(0).Weight = Rig.List.TargetWeight(0) = 0.0f;
    Rig.Frame(0.1f);
    // A second frame at weight 0 must not notify again; the counters would drop to -1.
    Rig.Frame(0.1f);
    EXPECT_EQ(Rig.Node(0).Active, 0);
    EXPECT_EQ(Rig.Node(0).Relevant, 0);
    EXPECT_EQ(Rig.List.Children(0).bActive, 0);
}

TEST(AnimNodeBlendBase, ASharedNodeTicksOnceByItsLastParentWithTheSummedWeight) {
    USkeletalMeshComponent Mesh;
    UAnimNodeBlendBase A, B;
    A.InitAnim(&Mesh, nullptr);
    B.InitAnim(&Mesh, nullptr);
    RecordingNode* Shared = new RecordingNode();
    Shared->InitAnim(&Mesh, nullptr);
    // Both parents list the node as a child and the node lists both as parents. It needs the
    // second link to know whom to wait for.
    for (UAnimNodeBlendBase* Parent : {&A, &B}) {
        new (Shared->ParentNodes) UAnimNodeBlendBase*(Parent);
        FAnimBlendChild* Child = new (Parent->Children) FAnimBlendChild();
        Child->Anim = Shared;
        Child->Weight = 0.75f;
    }
    ++Mesh.TickTag;
    // Only A carries this frame's tag, so the node adds up A's share and waits for B.
    A.NodeTickTag = Mesh.TickTag;
    A.TickAnim(0.1f, 1.0f);
    EXPECT_TRUE(Shared->Ticks.empty());  // B has not ticked yet
    B.NodeTickTag = Mesh.TickTag;
    B.TickAnim(0.1f, 1.0f);
    ASSERT_EQ(Shared->Ticks.size(), 1u);
    EXPECT_EQ(Shared->Weights[0], 1.0f);  // 0.75 + 0.75, limited to 1
    // The sum is cleared after the tick, or this frame's weight would leak into the next one.
    EXPECT_EQ(Shared->TotalWeightAccumulator, 0.0f);
    B.TickAnim(0.1f, 1.0f);  // already ticked this frame
    EXPECT_EQ(Shared->Ticks.size(), 1u);
    // The node belongs to both records; only one may free it.
    B.Children(0).Anim = nullptr;
}

TEST(AnimNode, ThePoseCacheServesOnlyItsOwnRequestAndOnlySharedNodes) {
    USkeletalMeshComponent Mesh;
    UAnimNodeBlendBase P1, P2;
    UAnimNode Node;
    Node.InitAnim(&Mesh, nullptr);
    TArray<FBoneAtom> Atoms;
    AddAtoms(Atoms, 3);
    Atoms(1).Translation = FVector(1.0f, 2.0f, 3.0f);
    const FBoneAtom Root = {FQuat(0.0f, 0.0f, 0.0f, 1.0f), FVector(4.0f, 0.0f, 0.0f), FVector(1.0f, 1.0f, 1.0f)};

    // One parent: nothing is kept.
    new (Node.ParentNodes) UAnimNodeBlendBase*(&P1);
    // With a single parent nobody asks for the pose a second time, so the call stores nothing.
    Node.SaveCachedResults(Atoms, Root, 1);
    EXPECT_EQ(Node.CachedBoneAtoms.Num(), 0);

    new (Node.ParentNodes) UAnimNodeBlendBase*(&P2);
    Node.SaveCachedResults(Atoms, Root, 1);
    TArray<FBoneAtom> Out;
    AddAtoms(Out, 3);
    FBoneAtom OutRoot = {};
    int HasRoot = 0;
    // Out already holds three atoms, as many as were saved; a hit overwrites them in place
    // together with the root and its flag.
    ASSERT_EQ(Node.GetCachedResults(Out, OutRoot, HasRoot), 1);
    EXPECT_EQ(Out(1).Translation.y, 2.0f);
    EXPECT_EQ(OutRoot.Translation.x, 4.0f);
    EXPECT_EQ(HasRoot, 1);

    TArray<FBoneAtom> Short;
    AddAtoms(Short, 2);
    // Two atoms cannot take a cached pose of three, so the cache refuses although the request is
    // still current.
    EXPECT_EQ(Node.GetCachedResults(Short, OutRoot, HasRoot), 0);
    ++Mesh.CachedAtomsTag;  // a new pose request
    // The odd value 7 shows that a miss leaves the caller's flag untouched.
    HasRoot = 7;
    EXPECT_EQ(Node.GetCachedResults(Out, OutRoot, HasRoot), 0);
    EXPECT_EQ(HasRoot, 7);
}

TEST(AnimFSMComponent, VariablesAreFoundCreatedAndRoundedTowardZero) {
    UZQ_AnimationFSMComponent Component;
    const FName Time("AnimTime"), Other("AnimLength");
    // With 0 as the second argument this only looks the name up; with 1, as further down, it adds
    // a missing variable that starts at 0.
    EXPECT_EQ(Component.FindVariable(Time, 0), nullptr);
    struct Case {
        float Value, Stored;
    };
    // Values are kept in whole thousandths: 0.12345 becomes 123.45, cut to 123, and reads back as
    // 0.123, while -1.9 is cut to -1. Huge values stop at the limits of a 32-bit integer divided
    // by 1000.
    for (const Case& C : {Case{0.12345f, 0.123f}, Case{-0.0019f, -0.001f}, Case{2.5f, 2.5f},
                          Case{1e30f, 2147483.647f}, Case{-1e30f, -2147483.648f}}) {
        SCOPED_TRACE(C.Value);
        Component.SetVariableFloat(Time, C.Value);
        EXPECT_FLOAT_EQ(Component.FindVariable(Time, 0)->FloatStorage[0], C.Stored);
    }
    // Five writes under one name reuse the same variable.
    EXPECT_EQ(Component.Variables.Num(), 1);
    FZQ_AnimFSMVariable* Created = Component.FindVariable(Other, 1);
    ASSERT_NE(Created, nullptr);
    EXPECT_EQ(Created->FloatStorage[0], 0.0f);
    EXPECT_EQ(Component.Variables.Num(), 2);
}

TEST(AnimNodeBlendListDeathTest, UnequalTargetsAreFatal) {
    ListRig Rig(2);
    // Leaves two children with only one target weight.
    Rig.List.TargetWeight.Remove(1);
    EXPECT_DEATH(Rig.Frame(0.1f), "Children.Num\\(\\) == TargetWeight.Num\\(\\)");
}

TEST(AnimNodeDeathTest, TheCacheNeedsAMesh) {
    // InitAnim is not called, so the node has no mesh. Both calls need the mesh's tag to tell
    // whether the cached pose is current.
    UAnimNode Node;
    TArray<FBoneAtom> Atoms;
    FBoneAtom Root = {};
    int HasRoot = 0;
    EXPECT_DEATH(Node.SaveCachedResults(Atoms, Root, 0), "SkelComponent");
    EXPECT_DEATH(Node.GetCachedResults(Atoms, Root, HasRoot), "SkelComponent");
}

}  // namespace

// The pathfinder's geometry kit: the border polygon, the 2D line-segment BSP tree and the obstacle
// polygon built from it.
#include "game/AI/Src/GamePathfinding.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The distance the border polygon's edge queries return when no edge offers a usable foot. The
// tests compare it with EXPECT_EQ, so the literal has to be the very float those queries return.
constexpr float kNoPoly = 3.4e12f;

// Placement new on a TArray appends a slot and constructs the vector in it, so the corners keep
// the order of the list. That order matters: it sets the edge numbers and the winding.
TArray<FVector> PolyCorners(std::initializer_list<FVector> List) {
    TArray<FVector> A;
    for (const FVector& V : List) new (A) FVector(V);
    return A;
}

// A tolerance of 0 demands equal components, which the tests use for values that must be copied
// through unchanged or left untouched. Computed points get a small tolerance instead.
void ExpectNearVector(const FVector& Got, const FVector& Want, float Tolerance, const char* What) {
    EXPECT_NEAR(Got.x, Want.x, Tolerance) << What;
    EXPECT_NEAR(Got.y, Want.y, Tolerance) << What;
    EXPECT_NEAR(Got.z, Want.z, Tolerance) << What;
}

// The inside-ring outline of the first build: the posts x 80 at post height.
TArray<FVector> RingCorners() {
    // Edge i runs from corner i to the next, so edge 0 lies on X = 342.8, edge 1 on Z = -342.8,
    // edge 2 on X = -342.8 and the closing edge 3 on Z = 342.8. The ray and distance tests below
    // depend on this numbering.
    return PolyCorners({FVector(342.8f, 181.6f, 342.8f), FVector(342.8f, 181.6f, -342.8f),
                    FVector(-342.8f, 181.6f, -342.8f), FVector(-342.8f, 181.6f, 342.8f)});
}

// ---- Border polygon ----

TEST(GameNavBorderPolygon, TheRingCornersGiveTheHeightFlatCornersUpNormalsAndTheCentre) {
    GameNavBorderPolygon Poly;
    Poly.Create(RingCorners());
    EXPECT_EQ(Poly.bInitialized, 1);
    EXPECT_EQ(Poly.NumVerts, 4);
    EXPECT_FLOAT_EQ(Poly.Height, 181.6f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Poly.Verts(i).y, 0.0f);
        ExpectNearVector(Poly.Normals(i), FVector(0.0f, 1.0f, 0.0f), 0.0f, "normal");
    }
    ExpectNearVector(Poly.CenterPoint, FVector(0.0f, 0.0f, 0.0f), 0.0f, "centre");
    // The inside test works in X and Z alone: a point 500 up is still inside, though Height is
    // only 181.6.
    EXPECT_EQ(Poly.CheckPointInside(FVector(0.0f, 500.0f, 0.0f)), 1);
    EXPECT_EQ(Poly.CheckPointInside(FVector(400.0f, 0.0f, 0.0f)), 0);
    // On an edge line: outside while the outline's normal points up.
    EXPECT_EQ(Poly.CheckPointInside(FVector(342.8f, 0.0f, 100.0f)), 0);
}

TEST(GameNavBorderPolygon, TheOppositeWindingTurnsTheNormalDownAndKeepsEdgePointsInside) {
    GameNavBorderPolygon Poly;
    // The same square as RingCorners with its corners in reverse order, which is all it takes to
    // flip OptNormal from +1 to -1 in Y.
    Poly.Create(PolyCorners({FVector(-342.8f, 0.0f, 342.8f), FVector(-342.8f, 0.0f, -342.8f),
                         FVector(342.8f, 0.0f, -342.8f), FVector(342.8f, 0.0f, 342.8f)}));
    EXPECT_EQ(Poly.OptNormal.y, -1.0f);
    EXPECT_EQ(Poly.CheckPointInside(FVector(0.0f, 0.0f, 0.0f)), 1);
    EXPECT_EQ(Poly.CheckPointInside(FVector(400.0f, 0.0f, 0.0f)), 0);
    // The up-facing outline refuses this very point. Whether the border itself counts as inside
    // therefore depends on the winding, and reversing a corner list changes the answer for points
    // on an edge.
    EXPECT_EQ(Poly.CheckPointInside(FVector(342.8f, 0.0f, 100.0f)), 1);
}

TEST(GameNavBorderPolygon, AnOutlineWithoutCornersHoldsEveryPointAndFindsNoEdge) {
    GameNavBorderPolygon Poly;
    Poly.Create(TArray<FVector>());
    EXPECT_EQ(Poly.bInitialized, 1);
    EXPECT_EQ(Poly.CheckPointInside(FVector(1e5f, 0.0f, -1e5f)), 1);
    // An arbitrary mark, neither zero nor a plausible result, so that the last check can tell an
    // output left alone from one that was cleared.
    FVector Out(7.0f, 7.0f, 7.0f);
    EXPECT_EQ(Poly.IntersectRay(FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), Out), -1);
    EXPECT_EQ(Poly.GetDistToTheNearestEdge(Out, FVector(1.0f, 0.0f, 1.0f)), kNoPoly);
    EXPECT_EQ(Poly.GetDistToTheNearestEdge(Out, FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 1.0f), 1), kNoPoly);
    ExpectNearVector(Out, FVector(7.0f, 7.0f, 7.0f), 0.0f, "untouched");
}

TEST(GameNavBorderPolygon, LineSegmentsCloseTheOutlineAndRefuseIndicesOutOfRange) {
    GameNavBorderPolygon Poly;
    Poly.Create(RingCorners());
    FVector P1, P2, N;
    // The last valid index gives the edge from the last corner back to corner 0. It is asserted
    // because the checks after it read outputs that are written only on success.
    ASSERT_EQ(Poly.GetLineSegment(Poly.NumVerts - 1, P1, P2, N), 1);
    ExpectNearVector(P1, FVector(-342.8f, 0.0f, 342.8f), 0.0f, "closing edge start");
    ExpectNearVector(P2, FVector(342.8f, 0.0f, 342.8f), 0.0f, "closing edge end");
    ExpectNearVector(N, Poly.OptNormal, 0.0f, "normal");
    const FVector Mark(9.0f, 9.0f, 9.0f);
    // The two nearest indices out of range, -1 and 4. The upper one must be refused, not wrapped
    // round to edge 0.
    for (int Index : {-1, Poly.NumVerts}) {
        P1 = P2 = N = Mark;
        EXPECT_EQ(Poly.GetLineSegment(Index, P1, P2, N), 0) << Index;
        ExpectNearVector(P1, Mark, 0.0f, "untouched");
        ExpectNearVector(P2, Mark, 0.0f, "untouched");
    }
}

TEST(GameNavBorderPolygon, RaysReportTheFirstEdgeInIndexOrderNotTheNearest) {
    GameNavBorderPolygon Poly;
    Poly.Create(RingCorners());
    FVector Hit;
    EXPECT_EQ(Poly.IntersectRay(FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), Hit), 0);
    ExpectNearVector(Hit, FVector(342.8f, 0.0f, 0.0f), 0.001f, "hit");
    // From outside on -X looking +X: the far edge 0 (X = 342.8) comes before the near edge 2.
    EXPECT_EQ(Poly.IntersectRay(FVector(-500.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), Hit), 0);
    ExpectNearVector(Hit, FVector(342.8f, 0.0f, 0.0f), 0.001f, "far hit");
}

TEST(GameNavBorderPolygon, NearestEdgePointsLieStrictlyInsideAnEdge) {
    GameNavBorderPolygon Poly;
    Poly.Create(RingCorners());
    FVector Out(7.0f, 7.0f, 7.0f);
    // Height plays no part in the distance: 342.8 - 300 = 42.8, although the point is 50 up.
    // Counting the height would give about 65.8. The foot is returned at height 0.
    EXPECT_NEAR(Poly.GetDistToTheNearestEdge(Out, FVector(300.0f, 50.0f, 10.0f)), 42.8f, 0.001f);
    ExpectNearVector(Out, FVector(342.8f, 0.0f, 10.0f), 0.001f, "foot");
    // Beyond a corner on both of its edges: no foot falls inside an edge.
    Out = FVector(7.0f, 7.0f, 7.0f);
    // Along edge 0, which runs from Z = 342.8 to -342.8, the foot lies at t = (342.8 - 400) /
    // -685.6, about -0.08. The other three edges give about -0.08 or 1.08, so none qualifies, even
    // though the corner is only some 81 away.
    EXPECT_EQ(Poly.GetDistToTheNearestEdge(Out, FVector(400.0f, 0.0f, 400.0f)), kNoPoly);
    ExpectNearVector(Out, FVector(7.0f, 7.0f, 7.0f), 0.0f, "untouched");
    // A foot exactly on a corner (t = 0 or 1) is not used either.
    EXPECT_EQ(Poly.GetDistToTheNearestEdge(Out, FVector(342.8f, 0.0f, 400.0f)), kNoPoly);
}

TEST(GameNavBorderPolygon, TheSideQueryTakesOnlyFeetOnTheChosenSide) {
    GameNavBorderPolygon Poly;
    Poly.Create(RingCorners());
    // From and At set the viewing direction that decides the side, but the distance is measured
    // from At. On the left that gives 342.8, from (300, 0) to (300, 342.8); from From it would be
    // about 455.5.
    const FVector From(0.0f, 0.0f, 0.0f), At(300.0f, 0.0f, 0.0f);
    FVector Out;
    // Straight ahead (cp 0) counts as the right side.
    EXPECT_NEAR(Poly.GetDistToTheNearestEdge(Out, From, At, 0), 42.8f, 0.001f);
    ExpectNearVector(Out, FVector(342.8f, 0.0f, 0.0f), 0.001f, "ahead");
    // To the left of +X lies +Z here (the Y component of the cross product is negative there).
    EXPECT_NEAR(Poly.GetDistToTheNearestEdge(Out, From, At, 1), 342.8f, 0.001f);
    ExpectNearVector(Out, FVector(300.0f, 0.0f, 342.8f), 0.001f, "left");
}

// ---- 2D BSP kit ----

struct SplitCase {
    const char* name;
    FVector p1, p2;
    ELineComparison want;
};

// Split has no separate answer for a segment lying on the line: that counts as ELC_OUT. A segment
// that only touches the line is classed by its other end, and only a real crossing gives
// ELC_SPANNING.
TEST(GamePLineSegment, SplitClassifiesAgainstTheDirectedLine) {
    // The line through the origin along +X: points with negative Z are on the IN side.
    const FVector O(0.0f, 0.0f, 0.0f), D(1.0f, 0.0f, 0.0f);
    // "Positive" and "negative" in the case names mean the sign of the cross product's Y
    // component, not of Z. For D = (1, 0) and the point (3, -4) it is 0 * 3 - 1 * -4 = 4, so
    // negative Z is the positive, IN side.
    const SplitCase Cases[] = {
        {"collinear", FVector(2.0f, 0.0f, 0.0f), FVector(5.0f, 0.0f, 0.0f), ELC_OUT},
        {"touching, rest on the positive side", FVector(2.0f, 0.0f, 0.0f), FVector(3.0f, 0.0f, -4.0f), ELC_IN},
        {"touching, rest on the negative side", FVector(2.0f, 0.0f, 0.0f), FVector(3.0f, 0.0f, 4.0f), ELC_OUT},
        {"starting at the origin", FVector(0.0f, 0.0f, 0.0f), FVector(3.0f, 0.0f, -4.0f), ELC_IN},
        {"within the angular tolerance", FVector(1000.0f, 0.0f, 0.05f), FVector(2000.0f, 0.0f, 0.1f), ELC_OUT},
        {"crossing", FVector(1.0f, 0.0f, -2.0f), FVector(3.0f, 0.0f, 2.0f), ELC_SPANNING},
    };
    for (const SplitCase& c : Cases) {
        GamePLineSegment S(c.p1, c.p2, FVector(0.0f, 0.0f, 1.0f)), L, R;
        EXPECT_EQ(S.Split(O, D, L, R), c.want) << c.name;
    }
}

TEST(GamePLineSegment, ACrossingSegmentSplitsWithTheNegativePieceLeftBothKeepingItsDirection) {
    const FVector O(0.0f, 0.0f, 0.0f), D(1.0f, 0.0f, 0.0f);
    GamePLineSegment L, R;
    // Z goes from -2 to 2, so the line is met halfway, at X = 1 + 0.5 * 2 = 2. R takes the part
    // with negative Z and L the part with positive Z.
    GamePLineSegment Down(FVector(1.0f, 0.0f, -2.0f), FVector(3.0f, 0.0f, 2.0f), FVector(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(Down.Split(O, D, L, R), ELC_SPANNING);
    ExpectNearVector(R.p1, FVector(1.0f, 0.0f, -2.0f), 0.0f, "right start");
    ExpectNearVector(R.p2, FVector(2.0f, 0.0f, 0.0f), 1e-6f, "right end");
    // Compared without tolerance: both pieces must share the identical cut point, or a tiny gap
    // would open in an outline put together from pieces.
    ExpectNearVector(L.p1, R.p2, 0.0f, "left start is the same point");
    ExpectNearVector(L.p2, FVector(3.0f, 0.0f, 2.0f), 0.0f, "left end");
    EXPECT_EQ(L.normal.z, 0.0f);  // pieces keep the default normal
    // The same segment walked the other way. L still gets the positive Z part, now the first half,
    // so the side decides which piece goes where and not the order of the ends.
    GamePLineSegment Up(FVector(3.0f, 0.0f, 2.0f), FVector(1.0f, 0.0f, -2.0f), FVector(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(Up.Split(O, D, L, R), ELC_SPANNING);
    ExpectNearVector(L.p1, FVector(3.0f, 0.0f, 2.0f), 0.0f, "left start");
    ExpectNearVector(L.p2, R.p1, 0.0f, "pieces join");
    ExpectNearVector(R.p2, FVector(1.0f, 0.0f, -2.0f), 0.0f, "right end");
}

TEST(ComputeRaySegmentIntersection2D, HitsTheWholeLineAtTheSegmentsEndsAndBehindTheOrigin) {
    const FVector Mark(9.0f, 9.0f, 9.0f);
    FVector Hit = Mark;
    // The ray starts 5 up while the segments lie at height 0. The hits come out at height 0, so
    // the ray's own height neither prevents a hit nor shows in the result.
    const FVector O(0.0f, 5.0f, 0.0f), D(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(ComputeRaySegmentIntersection2D(Hit, O, D, FVector(4.0f, 0.0f, 0.0f), FVector(4.0f, 0.0f, 3.0f)), 1);
    ExpectNearVector(Hit, FVector(4.0f, 0.0f, 0.0f), 0.0f, "v = 0");
    EXPECT_EQ(ComputeRaySegmentIntersection2D(Hit, O, D, FVector(-4.0f, 0.0f, -3.0f), FVector(-4.0f, 0.0f, 0.0f)), 1);
    ExpectNearVector(Hit, FVector(-4.0f, 0.0f, 0.0f), 0.0f, "v = 1, behind the origin");
    Hit = Mark;
    // A segment parallel to the ray has no single crossing point and is a miss.
    EXPECT_EQ(ComputeRaySegmentIntersection2D(Hit, O, D, FVector(0.0f, 0.0f, 1.0f), FVector(5.0f, 0.0f, 1.0f)), 0);
    // Here the line Z = 0 passes before the segment's start: v = (0 - 1) / (3 - 1) = -0.5, outside
    // the accepted range of 0 to 1.
    EXPECT_EQ(ComputeRaySegmentIntersection2D(Hit, O, D, FVector(4.0f, 0.0f, 1.0f), FVector(4.0f, 0.0f, 3.0f)), 0);
    ExpectNearVector(Hit, Mark, 0.0f, "untouched");
}

// A list in the given order (the first argument at the head).
TList<GamePLineSegment*>* List(const std::vector<GamePLineSegment*>& Segments) {
    TList<GamePLineSegment*>* Head = nullptr;
    // Each new node is put in front of the current head, so the segments are walked backwards to
    // come out in the given order. The tests need this because the head of the list becomes the
    // root's splitter.
    for (auto It = Segments.rbegin(); It != Segments.rend(); ++It) Head = new TList<GamePLineSegment*>(*It, Head);
    return Head;
}

// The segment is allocated on the heap and the caller has to see to its release. The tests delete
// either what they collect from the tree or, after a refused insert, the segment they made.
GamePLineSegment* Seg(float x1, float z1, float x2, float z2) {
    return new GamePLineSegment(FVector(x1, 0.0f, z1), FVector(x2, 0.0f, z2), FVector(0.0f, 0.0f, 1.0f));
}

TEST(GamePBSP2DTree, AnEmptyListOrOneStartingWithNullIsAcceptedAndChangesNothing) {
    GamePBSP2DTree Tree;
    EXPECT_EQ(Tree.Insert(nullptr, ELC_OUT, ELC_OUT), 1);
    // This node lives on the stack, so Insert must return without trying to free the list.
    TList<GamePLineSegment*> Null(nullptr, nullptr);
    EXPECT_EQ(Tree.Insert(&Null, ELC_OUT, ELC_OUT), 1);
    EXPECT_EQ(Tree.node, nullptr);
}

TEST(GamePBSP2DTree, AnEmptySubtreeRefusesFragmentsOfTheOtherSide) {
    GamePBSP2DTree Tree;
    GamePLineSegment* S = Seg(0, 0, 1, 0);
    TList<GamePLineSegment*>* L = List({S});
    // The two side arguments differ, so the empty tree takes nothing and reports 0. The list and
    // its segment then still belong to the caller, which deletes both below.
    EXPECT_EQ(Tree.Insert(L, ELC_IN, ELC_OUT), 0);
    EXPECT_EQ(Tree.node, nullptr);
    delete S;
    delete L;
}

TEST(GamePBSP2DTree, ACrossingSegmentIsReplacedByItsPiecesTheNegativeOneOut) {
    GamePBSP2DTree Tree;
    GamePLineSegment* Splitter = Seg(0, 0, 10, 0);
    // The first segment becomes the root's splitter on Z = 0, and the second crosses it at (2, 0).
    // The IN piece goes to tree_right and the OUT piece to tree_left.
    ASSERT_EQ(Tree.Insert(List({Splitter, Seg(1, -2, 3, 2)}), ELC_OUT, ELC_OUT), 1);
    ASSERT_NE(Tree.node, nullptr);
    ASSERT_NE(Tree.node->tree_right.node, nullptr);
    ASSERT_NE(Tree.node->tree_left.node, nullptr);
    const GamePLineSegment* In = Tree.node->tree_right.node->lines_on->Element;
    const GamePLineSegment* Out = Tree.node->tree_left.node->lines_on->Element;
    ExpectNearVector(In->p1, FVector(1, 0, -2), 0.0f, "IN piece start");
    ExpectNearVector(In->p2, FVector(2, 0, 0), 1e-6f, "IN piece end");
    ExpectNearVector(Out->p1, In->p2, 0.0f, "OUT piece start");
    ExpectNearVector(Out->p2, FVector(3, 0, 2), 0.0f, "OUT piece end");
    TArray<GamePLineSegment*, 8> Got;
    // Collecting lists a node's own segments first, then those of its right subtree, then those of
    // its left: splitter, IN piece, OUT piece.
    Tree.CollectLineSegments(Got);
    ASSERT_EQ(Got.Num(), 3);
    EXPECT_EQ(Got(0), Splitter);
    EXPECT_EQ(Got(1), In);
    EXPECT_EQ(Got(2), Out);
    // Tree is still alive here and is destroyed only after its segments are gone, so its
    // destructor must not touch them.
    for (int i = 0; i < Got.Num(); ++i) delete Got(i);
}

TEST(GamePBSP2DTree, AZeroLengthSplitterSendsEverythingOut) {
    GamePBSP2DTree Tree;
    GamePLineSegment* Point = Seg(1, 1, 1, 1);
    GamePLineSegment* A = Seg(0, -5, 0, -1);
    GamePLineSegment* B = Seg(-5, 2, 5, 2);
    ASSERT_EQ(Tree.Insert(List({Point, A, B}), ELC_OUT, ELC_OUT), 1);
    ASSERT_NE(Tree.node, nullptr);
    // With a zero direction each cross product is 0, so each segment looks collinear and is
    // classed OUT. That is why the right subtree stays empty although A and B lie on different
    // sides of the point.
    EXPECT_EQ(Tree.node->ray_dir.SizeSquared(), 0.0f);
    EXPECT_EQ(Tree.node->tree_right.node, nullptr);
    ASSERT_NE(Tree.node->tree_left.node, nullptr);
    TArray<GamePLineSegment*, 8> Got;
    Tree.CollectLineSegments(Got);
    // Exactly three means that nothing was cut. B must therefore have become the splitter ahead of
    // A in the left subtree: A's line X = 0 would have cut B at (0, 2) and made four. The order of
    // the list is not kept below the root.
    ASSERT_EQ(Got.Num(), 3);
    EXPECT_EQ(Got(0), Point);
    for (int i = 0; i < Got.Num(); ++i) delete Got(i);
}

TEST(GamePBSP2DTree, APolygonInsertedWithKeepOutKeepsEveryEdgeSplitWhereLinesCross) {
    // A concave outline (an L), its edges given closing edge first as the obstacle gives them.
    const FVector V[6] = {FVector(0, 0, 0),     FVector(200, 0, 0),   FVector(200, 0, 100),
                          FVector(100, 0, 100), FVector(100, 0, 200), FVector(0, 0, 200)};
    std::vector<GamePLineSegment*> Edges;
    for (int i = 5; i >= 0; --i) {
        const FVector& A = V[i];
        const FVector& B = V[(i + 1) % 6];
        Edges.push_back(new GamePLineSegment(A, B, FVector(0, 0, 1)));
    }
    GamePBSP2DTree* Tree = new GamePBSP2DTree;
    ASSERT_EQ(Tree->Insert(List(Edges), ELC_OUT, ELC_OUT), 1);
    TArray<GamePLineSegment*, 8> Got;
    Tree->CollectLineSegments(Got);
    // The root's own splitter comes first; the pieces together cover every edge exactly once.
    ASSERT_GT(Got.Num(), 0);
    // Only the root's splitter can be compared by pointer, as it is taken before anything cuts it.
    // The other edges may have been replaced by new pieces.
    EXPECT_EQ(Got(0), Edges[0]);
    float Length = 0.0f;
    for (int i = 0; i < Got.Num(); ++i) {
        const FVector& A = Got(i)->p1;
        const FVector& B = Got(i)->p2;
        Length += std::sqrt((B.x - A.x) * (B.x - A.x) + (B.z - A.z) * (B.z - A.z));
    }
    // The perimeter is 200 + 100 + 100 + 100 + 100 + 200 = 800. Cutting an edge leaves the sum
    // unchanged, while an edge lost or collected twice would shift it by at least 100.
    EXPECT_NEAR(Length, 800.0f, 0.01f);
    EXPECT_GE(Got.Num(), 6);
    // Destroying the tree leaves the collected segments to their collector.
    delete Tree;
    // Reads each segment after the tree is gone. Both the given normal (0, 0, 1) and the default
    // one of cut pieces have X = 0, so the check holds for originals and pieces alike.
    for (int i = 0; i < Got.Num(); ++i) EXPECT_EQ(Got(i)->normal.x, 0.0f) << i;
    for (int i = 0; i < Got.Num(); ++i) delete Got(i);
}

// ---- Obstacle polygon ----

TArray<FVector, 8> Base(std::initializer_list<FVector> List) { return PolyCorners(List); }

// Runs the build stages in order, from the base corners to the finished corner list. The obstacle
// tests read the vertices, normals, segments and validity flag only after all three.
void Build(GameNavObstaclePolygon& Poly, const TArray<FVector, 8>& Vertices) {
    Poly.AddBasePoly(Vertices);
    Poly.BuildPoly();
    Poly.BuildVertsList();
}

TEST(GameNavObstaclePolygon, AConvexPolygonKeepsItsCornersFromTheLastWithUnitOutwardNormals) {
    GameNavObstaclePolygon Poly;
    Build(Poly, Base({FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 0, 100), FVector(0, 0, 100)}));
    EXPECT_EQ(Poly.bPolyValid, 1);
    ASSERT_EQ(Poly.PolyVertices.Num(), 4);
    ASSERT_EQ(Poly.PolyVertexNormals.Num(), 4);
    // The result starts with the last corner given and then follows the given order, so the
    // indices in PolyVertices are shifted by one against the input.
    const FVector Want[4] = {FVector(0, 0, 100), FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 0, 100)};
    const float h = 0.70710678f;
    // Each corner normal is the unit vector midway between the outward normals of its two edges.
    // At (0, 100) these are (-1, 0) and (0, 1), giving (-h, h).
    const FVector Normals[4] = {FVector(-h, 0, h), FVector(-h, 0, -h), FVector(h, 0, -h), FVector(h, 0, h)};
    for (int i = 0; i < 4; ++i) {
        ExpectNearVector(Poly.PolyVertices(i), Want[i], 0.0f, "vertex");
        ExpectNearVector(Poly.PolyVertexNormals(i), Normals[i], 1e-6f, "normal");
    }
    ExpectNearVector(Poly.PolyCenter, FVector(50, 0, 50), 0.0f, "centre");
    FVector Out;
    Poly.ScalePolyVertexOut(Out, 2, 0.0f);
    ExpectNearVector(Out, FVector(100, 0, 0), 0.0f, "amount 0");
    // The corner moves along its normal by the given amount: 10 * 0.7071 = 7.07 on each axis, from
    // (100, 0) to about (107.07, -7.07). The corner's distance is 10, not that of the edges.
    Poly.ScalePolyVertexOut(Out, 2, 10.0f);
    ExpectNearVector(Out, FVector(100 + 10 * h, 0, -10 * h), 1e-4f, "moved out");
}

TEST(GameNavObstaclePolygon, ACornerOnAStraightEdgeIsRemovedWithItsNormal) {
    GameNavObstaclePolygon Poly;
    // The corner (100, 0) lies between (0, 0) and (200, 0). Being given last, one of its two edges
    // is the closing edge, so the collinear check has to work across the end of the list as well.
    Build(Poly, Base({FVector(200, 0, 0), FVector(200, 0, 100), FVector(0, 0, 100), FVector(0, 0, 0),
                      FVector(100, 0, 0)}));
    ASSERT_EQ(Poly.PolyVertices.Num(), 4);
    // Vertices and normals are paired by index, so a corner dropped from one array must be dropped
    // from the other too.
    EXPECT_EQ(Poly.PolyVertexNormals.Num(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NE(Poly.PolyVertices(i).x, 100.0f) << i;
}

TEST(GameNavObstaclePolygon, AnOutlineLeftWithFewerThanThreeCornersIsNotValid) {
    GameNavObstaclePolygon Poly;
    // Every corner on one line (the third one raised, so the outline has an orientation): the middle
    // one is dropped as collinear and two remain.
    Build(Poly, Base({FVector(0, 0, 0), FVector(100, 0, 0), FVector(200, 50, 0)}));
    EXPECT_LT(Poly.PolyVertices.Num(), 3);
    EXPECT_EQ(Poly.bPolyValid, 0);
}

TEST(GameNavObstaclePolygon, RaysAndSegmentsCountAndReportTheNearestCrossing) {
    GameNavObstaclePolygon Poly;
    Build(Poly, Base({FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 0, 100), FVector(0, 0, 100)}));
    // Vertices: 0 (0, 100), 1 (0, 0), 2 (100, 0), 3 (100, 100).
    GameNavObstaclePolygon::FIntersectionPoint Hit = {-7, -7, -7.0f};
    // Through the corner (100, 0): edges 1 -> 2 and 2 -> 3 at the same parameter; the earlier one wins.
    ASSERT_EQ(Poly.IntersectPolyWithRay(Hit, FVector(200, 0, -100), FVector(-0.70710678f, 0, 0.70710678f)), 1);
    // The ray goes on through the opposite corner (0, 100), yet the result is 1. The ray form
    // answers yes or no, while the segment form below counts its crossings.
    EXPECT_EQ(Hit.Point1, 1);
    EXPECT_EQ(Hit.Point2, 2);
    // A miss and a zero direction leave the output alone.
    Hit = {-7, -7, -7.0f};
    // The ray's line touches the corner (100, 0), but 100 behind the start. Unlike
    // ComputeRaySegmentIntersection2D, this query ignores what lies behind the origin.
    EXPECT_EQ(Poly.IntersectPolyWithRay(Hit, FVector(200, 0, 0), FVector(1, 0, 0)), 0);
    EXPECT_EQ(Poly.IntersectPolyWithRay(Hit, FVector(200, 0, 0), FVector(0, 0, 0)), 0);
    EXPECT_EQ(Hit.Point1, -7);
    // In and out: two crossings, the nearer reported.
    EXPECT_EQ(Poly.IntersectPolyWithSegment(Hit, FVector(-50, 0, 50), FVector(150, 0, 50)), 2);
    EXPECT_EQ(Hit.Point1, 0);
    EXPECT_EQ(Hit.Point2, 1);
    // ParamVal is a distance from the segment's start, not a fraction of its length: the crossing
    // at X = 0 is 50 from X = -50, where a fraction of the 200 long segment would be 0.25.
    EXPECT_NEAR(Hit.ParamVal, 50.0f, 1e-4f);
    // The only crossing within 0.1 of the end does not count; one just before it does.
    Hit = {-7, -7, -7.0f};
    EXPECT_EQ(Poly.IntersectPolyWithSegment(Hit, FVector(-50, 0, 50), FVector(0.05f, 0, 50)), 0);
    EXPECT_EQ(Hit.Point1, -7);
    // The crossing is again 50 from the start, but the segment is now 50.5 long, which leaves 0.5
    // to its end instead of 0.05.
    EXPECT_EQ(Poly.IntersectPolyWithSegment(Hit, FVector(-50, 0, 50), FVector(0.5f, 0, 50)), 1);
    EXPECT_EQ(Poly.IntersectPolyWithSegment(Hit, FVector(-50, 0, 50), FVector(-50, 0, 50)), 0);
}

TEST(GameNavObstaclePolygon, EdgeDistancesBeatOnlyAStrictlyLargerBestAndSkipCorners) {
    GameNavObstaclePolygon Poly;
    Build(Poly, Base({FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 0, 100), FVector(0, 0, 100)}));
    const FVector Mark(7, 7, 7);
    FVector Out = Mark;
    // The last argument is the best distance so far, and it is returned unchanged when no edge
    // beats it. One running best can thus be carried through several polygons, with Out holding
    // the foot that belongs to it.
    EXPECT_NEAR(Poly.GetDistToTheNearestEdge(Out, FVector(130, 0, 40), 1000.0f), 30.0f, 1e-4f);
    ExpectNearVector(Out, FVector(100, 0, 40), 1e-4f, "foot");
    Out = Mark;
    EXPECT_EQ(Poly.GetDistToTheNearestEdge(Out, FVector(130, 0, 40), 30.0f), 30.0f);
    ExpectNearVector(Out, Mark, 0.0f, "equal distance does not replace");
    EXPECT_EQ(Poly.GetDistToTheNearestEdge(Out, FVector(130, 0, 130), 1000.0f), 1000.0f);
    ExpectNearVector(Out, Mark, 0.0f, "nearest point a corner");
    // Equal feet on two edges: the lower-numbered edge is kept (edge 0 -> 1 is X = 0, 3 -> 0 is Z = 100).
    EXPECT_NEAR(Poly.GetDistToTheNearestEdge(Out, FVector(10, 0, 90), 1000.0f), 10.0f, 1e-4f);
    ExpectNearVector(Out, FVector(0, 0, 90), 1e-4f, "lower edge");
    // The side form: the foot almost straight ahead (cp about -0.004) counts only on the right.
    const FVector From(130, 0, 50), At(120, 0, 50.06f);
    // The raw cross product is 0.06 * -30 + 10 * 0.06 = -1.2; divided by the lengths 10 and 30 it
    // gives -0.004. Its sign alone would mean left, but so small a value is treated as straight
    // ahead.
    EXPECT_NEAR(Poly.GetDistToTheNearestEdge(Out, From, At, 0, 1000.0f), 20.0f, 1e-3f);
    ExpectNearVector(Out, FVector(100, 0, 50.06f), 1e-3f, "ahead, on the right");
    Out = Mark;
    // The far edge does not help either: its foot (0, 50.06) gives about -0.0055, also too close
    // to straight ahead to count as left.
    EXPECT_EQ(Poly.GetDistToTheNearestEdge(Out, From, At, 1, 1000.0f), 1000.0f);
    ExpectNearVector(Out, Mark, 0.0f, "not on the left");
}

TEST(GameNavObstaclePolygon, TheRingOutlineOfTheFirstBuildComesOutAsWorked) {
    GameNavObstaclePolygon Poly;
    Build(Poly, Base({FVector(422.26f, 223.69f, 422.26f), FVector(422.26f, 0, -320.96f), FVector(608.95f, 0, -483.0f),
                      FVector(507.5f, 0, -599.88f), FVector(333.92f, 0, -422.26f),
                      FVector(-422.26f, 223.69f, -422.26f), FVector(-420.75f, 0, 306.47f),
                      FVector(-603.52f, 0, 487.8f), FVector(-489.95f, 0, 601.78f), FVector(-304.56f, 0, 423.14f)}));
    EXPECT_EQ(Poly.bPolyValid, 1);
    // Ten edges plus one extra piece for each of the three cuts.
    ASSERT_EQ(Poly.PolySegmentsList.Num(), 13);
    // The three split points are segment ends.
    const FVector Splits[3] = {FVector(422.26f, 0, -512.66f), FVector(313.77f, 0, -422.26f),
                               FVector(-538.63f, 0, 423.42f)};
    // Each cut lies where the line of one edge, extended, meets another edge. For example, the
    // line X = 422.26 meets the edge from (507.5, -599.88) to (333.92, -422.26) at t = 85.24 /
    // 173.58 = 0.491, so Z = -599.88 + 0.491 * 177.62, about -512.66.
    for (const FVector& S : Splits) {
        bool Found = false;
        for (int i = 0; i < Poly.PolySegmentsList.Num(); ++i) {
            Found = Found || Poly.PolySegmentsList(i)->p1.Equals(S, 0.01f) || Poly.PolySegmentsList(i)->p2.Equals(S, 0.01f);
        }
        EXPECT_TRUE(Found) << S.x << ", " << S.z;
    }
    const FVector Want[10] = {FVector(-304.56f, 0, 423.14f), FVector(422.26f, 0, 422.26f), FVector(422.26f, 0, -320.96f),
                              FVector(608.95f, 0, -483.0f),  FVector(507.5f, 0, -599.88f), FVector(333.92f, 0, -422.26f),
                              FVector(-422.26f, 0, -422.26f), FVector(-420.75f, 0, 306.47f), FVector(-603.52f, 0, 487.8f),
                              FVector(-489.95f, 0, 601.78f)};
    // The 13 segments shrink back to 10 corners: a cut point lies on a straight edge and is
    // dropped like any collinear corner.
    ASSERT_EQ(Poly.PolyVertices.Num(), 10);
    ASSERT_EQ(Poly.PolyVertexNormals.Num(), 10);
    for (int i = 0; i < 10; ++i) ExpectNearVector(Poly.PolyVertices(i), Want[i], 0.01f, "vertex");
    // PolyNormal is not of unit length, here only about 0.2. The two base corners at height 223.69
    // tilt it, although the finished vertices all lie at height 0.
    ExpectNearVector(Poly.PolyNormal, FVector(0.049f, -0.188f, 0.057f), 0.002f, "PolyNormal");
    ExpectNearVector(Poly.PolyVertexNormals(0), FVector(-0.35f, -0.35f, -0.87f), 0.015f, "normal 0");
    ExpectNearVector(Poly.PolyVertexNormals(1), FVector(-0.66f, -0.37f, -0.65f), 0.015f, "normal 1");
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(Poly.PolyVertexNormals(i).SizeSquared(), 1.0f, 1e-5f) << i;
        // The tilt reaches the corner normals too, but stays bounded: with Y at most 0.375 in a
        // unit vector, the horizontal part is at least 0.927.
        EXPECT_LE(std::fabs(Poly.PolyVertexNormals(i).y), 0.375f) << i;
    }
    // The centre is the middle of the bounding box, not the mean of the corners: X = (608.95 -
    // 603.52) / 2 = 2.72 and Z = (601.78 - 599.88) / 2 = 0.95. The mean X would be about 5.39.
    ExpectNearVector(Poly.PolyCenter, FVector(2.72f, 0, 0.95f), 0.01f, "centre");
}

}  // namespace

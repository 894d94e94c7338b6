// The ring pathfinder: the border polygons, the 2D BSP kit, the obstacle polygon, the pathfinder's
// fixed tables, its build and release, and the queries the steering and seek logics ask of it.
#include "game/AI/Src/GamePathfinding.h"

#include <cmath>

#include "engine/Debug.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/GamePawn/ZQ_ProximityVolumes.h"

GamePathfinder* g_Pathfinder = nullptr;

const FVector Turnbuckles[4] = {
    FVector(4.285f, 2.27f, 4.285f),
    FVector(4.285f, 2.27f, -4.285f),
    FVector(-4.285f, 2.27f, -4.285f),
    FVector(-4.285f, 2.27f, 4.285f),
};

const FVector BaseStairs[8] = {
    FVector(500.0f, 0.0f, -580.0f),
    FVector(580.0f, 0.0f, -500.0f),
    FVector(400.0f, 0.0f, -315.0f),
    FVector(300.0f, 0.0f, -414.0f),
    FVector(-376.57022f, 0.0f, 492.5251f),
    FVector(-491.73975f, 0.0f, 376.90103f),
    FVector(-603.5165f, 0.0f, 487.79733f),
    FVector(-489.95444f, 0.0f, 601.7758f),
};

FVector Stairs[4] = {
    FVector(500.0f, 0.0f, -580.0f),
    FVector(580.0f, 0.0f, -500.0f),
    FVector(400.0f, 0.0f, -315.0f),
    FVector(300.0f, 0.0f, -414.0f),
};

FVector scenter = FVector(0.0f, 0.0f, 0.0f);

const float StairsExpansion = 0.15f;

namespace {

// The debug colours of the obstacle's edges, by edge index modulo ten.
constexpr uint32_t kPathfindingNodeColours[10] = {
    0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFA500FF, 0xFFFF00FF,
    0xFFFFFFFF, 0xFF8080FF, 0x80FF80FF, 0x8080FFFF, 0x00FFFFFF,
};

// The corners of the walkable floor square (outline type 0).
const FVector kWalkableFloor[4] = {
    FVector(-kPathfinderWalkableHalf, 0.0f, -kPathfinderWalkableHalf),
    FVector(kPathfinderWalkableHalf, 0.0f, -kPathfinderWalkableHalf),
    FVector(kPathfinderWalkableHalf, 0.0f, kPathfinderWalkableHalf),
    FVector(-kPathfinderWalkableHalf, 0.0f, kPathfinderWalkableHalf),
};

// The trigger volume whose first four corners make outline type 1.
constexpr int kOutlineVolume = 44;
// Outline type 2 is the posts scaled by this.
constexpr float kInsideRingScale = 80.0f;
// How far the obstacle's ring corners lie out from the inside outline's corners.
constexpr float kRingCornerPushOut = 120.0f;
// How far footprint 1 of the stairs is drawn towards the ring.
constexpr float kStairsExtension = 100.0f;
// Corners closer than this (squared, 36 units) to the start are passed over by the detour.
constexpr float kDetourMinCornerDistanceSquared = 1296.0f;
// The visibility test shortens the way to a corner by this factor so the corner's own edges do not count.
constexpr float kDetourVisibilityShortening = 0.9998f;

float HorizontalSize(const FVector& V) { return std::sqrt(AIHorizontalSizeSquared(V)); }

// The vector made unit length; the zero vector when it is shorter than 1e-4.
FVector SafeNormal(const FVector& V) {
    FVector N = V;
    if (!N.Normalize(1e-8f)) return FVector(0.0f, 0.0f, 0.0f);
    return N;
}

// The horizontal unit vector of V; the zero vector when its horizontal part is shorter than 1e-4.
FVector SafeNormal2D(const FVector& V) {
    const float S = AIHorizontalSizeSquared(V);
    if (S == 1.0f) return AIFlat(V);
    if (S < 1e-8f) return FVector(0.0f, 0.0f, 0.0f);
    const float Scale = 1.0f / std::sqrt(S);
    return FVector(V.x * Scale, 0.0f, V.z * Scale);
}

// V normalised in place by the usual rule: unchanged when shorter than 1e-4.
FVector Normalised(const FVector& V) {
    FVector N = V;
    N.Normalize(1e-8f);
    return N;
}

// The Y component of A x B.
float CrossY(const FVector& A, const FVector& B) { return A.z * B.x - A.x * B.z; }

}  // namespace

// ---- Ring border polygon ----

void GameNavBorderPolygon::Create(const TArray<FVector>& Vertices) {
    Verts.Empty();
    Normals.Empty();
    if (Vertices.Num() == 0) {
        NumVerts = 0;
        bInitialized = 1;
        return;
    }
    Verts.Copy(Vertices);
    const int32_t n = Verts.Num();
    float SumY = 0.0f;
    for (int32_t i = 0; i < n; ++i) SumY += Verts(i).y;
    Height = SumY / float(n);
    for (int32_t i = 0; i < n; ++i) Verts(i).y = 0.0f;
    for (int32_t curr_vert = 0; curr_vert < n; ++curr_vert) {
        const int32_t next_vert = (curr_vert + 1) % n;
        const int32_t next_next_vert = (curr_vert + 2) % n;
        const FVector a = Normalised(Verts(next_vert) - Verts(curr_vert));
        const FVector b = Normalised(Verts(next_next_vert) - Verts(curr_vert));
        new (Normals) FVector(Normalised(a ^ b));
    }
    NumVerts = n;
    OptNormal = Normals(0);
    CenterPoint = CalcPolyCenter(Vertices);
    bInitialized = 1;
}

void GameNavBorderPolygon::Cleanup() {
    Verts.Empty();
    Normals.Empty();
    bInitialized = 0;
}

FVector GameNavBorderPolygon::CalcPolyCenter(const TArray<FVector>& PolygonVerts) {
    float minX = PolygonVerts(0).x, maxX = minX;
    float minY = PolygonVerts(0).z, maxY = minY;
    for (int32_t i = 1; i < PolygonVerts.Num(); ++i) {
        const FVector& V = PolygonVerts(i);
        if (V.x < minX) minX = V.x;
        if (V.x > maxX) maxX = V.x;
        if (V.z < minY) minY = V.z;
        if (V.z > maxY) maxY = V.z;
    }
    return FVector(minX + (maxX - minX) * 0.5f, 0.0f, minY + (maxY - minY) * 0.5f);
}

int GameNavBorderPolygon::CheckPointInside(const FVector& Point) const {
    const FVector p = AIFlat(Point);
    const bool bMeshNormalUp = OptNormal.y > 0.0f;
    FVector S, E, Unused;
    for (int32_t i = 0; i < NumVerts; ++i) {
        if (!GetLineSegment(i, S, E, Unused)) break;
        const FVector ComputedNormal = (E - S) ^ (p - S);
        const bool bComputedNormalUp = ComputedNormal.y > 0.0f;
        if (bComputedNormalUp != bMeshNormalUp) return 0;
    }
    return 1;
}

int GameNavBorderPolygon::IntersectRay(const FVector& inPoint, const FVector& inDirection,
                                       FVector& outIntersection) const {
    FVector S, E, Unused;
    for (int32_t i = 0; i < NumVerts; ++i) {
        if (!GetLineSegment(i, S, E, Unused)) break;
        if (ComputeRayLineSegmentIntersection2D(outIntersection, inPoint, inDirection, S, E)) return i;
    }
    return -1;
}

int GameNavBorderPolygon::GetLineSegment(int index, FVector& p1, FVector& p2, FVector& normal) const {
    if (index < 0 || index >= Verts.Num()) return 0;
    p1 = Verts(index);
    p2 = index + 1 < Verts.Num() ? Verts(index + 1) : Verts(0);
    normal = OptNormal;
    return 1;
}

namespace {

// Whether the edge point F lies on the chosen side of the line of sight from From to At: on the left
// when the Y component of the two horizontal directions' cross product is below -0.0075, on the right
// when above. Without a line of sight every point counts.
bool OnChosenSide(const FVector* From, const FVector& At, int InLookToTheLeft, const FVector& F) {
    if (!From) return true;
    const float cp = CrossY(SafeNormal2D(At - (*From)), SafeNormal2D(F - (*From)));
    return InLookToTheLeft ? cp < -0.0075f : cp > -0.0075f;
}

// The border polygon's nearest point strictly inside an edge to InPt (on the chosen side when From is
// given), and its horizontal distance; 3.4e12 with the output untouched when none.
float BorderNearestEdge(const GameNavBorderPolygon& Poly, FVector& OutNearestPoint, const FVector* From,
                        const FVector& InPt, int InLookToTheLeft) {
    float min_distance = kPathfinderNoDistance;
    FVector S, E, Unused;
    for (int32_t i = 0; i < Poly.NumVerts; ++i) {
        if (!Poly.GetLineSegment(i, S, E, Unused)) break;
        const FVector ray_to_check = E - S;
        const FVector c = InPt - S;
        const float t = ray_to_check.DotProduct(c) / ray_to_check.DotProduct(ray_to_check);
        if (!(t > 0.0f && t < 1.0f)) continue;
        const FVector input_to_closest = (ray_to_check * t) - c;
        if (!(AIHorizontalSizeSquared(input_to_closest) < min_distance * min_distance)) continue;
        const FVector closest_point = AIFlat(S + (ray_to_check * t));
        if (!OnChosenSide(From, InPt, InLookToTheLeft, closest_point)) continue;
        min_distance = HorizontalSize(input_to_closest);
        OutNearestPoint = closest_point;
    }
    return min_distance;
}

// The obstacle's nearest point strictly inside an edge to InPt (on the chosen side when From is
// given), when closer than InInitialDistance; returns the best distance.
float ObstacleNearestEdge(const TArray<FVector, 8>& V, FVector& OutNearestPoint, const FVector* From,
                          const FVector& InPt, int InLookToTheLeft, float InInitialDistance) {
    float Best = InInitialDistance;
    const int32_t Count = V.Num();
    for (int32_t i = 0; i < Count; ++i) {
        const FVector e = V(i + 1 < Count ? i + 1 : 0) - V(i);
        const FVector c = InPt - V(i);
        const float t = e.DotProduct(c) / e.DotProduct(e);
        if (!(t > 0.0f && t < 1.0f)) continue;
        const FVector F = V(i) + (e * t);
        const FVector d = F - InPt;
        if (!(AIHorizontalSizeSquared(d) < Best * Best)) continue;
        if (!OnChosenSide(From, InPt, InLookToTheLeft, F)) continue;
        Best = HorizontalSize(d);
        OutNearestPoint = F;
    }
    return Best;
}

}  // namespace

float GameNavBorderPolygon::GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt1,
                                                    const FVector& InPt2, int InLookToTheLeft) {
    return BorderNearestEdge(*this, OutNearestPoint, &InPt1, InPt2, InLookToTheLeft);
}

float GameNavBorderPolygon::GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt) {
    return BorderNearestEdge(*this, OutNearestPoint, nullptr, InPt, 0);
}

// ---- 2D line-segment BSP tree ----

namespace {

// Which side of the directed line (o, d) the point lies on: the sine of the angle from d to the way
// to P, 0 within 0.0001. Positive on the IN side.
float SideValue(const FVector& o, const FVector& d, const FVector& P) {
    const FVector u = Normalised(P - o);
    const float s = d.z * u.x - d.x * u.z;
    return std::fabs(s) < 0.0001f ? 0.0f : s;
}

// Frees a list and its segments (up to a null element).
void FreeSegmentList(TList<GamePLineSegment*>* lines) {
    while (lines && lines->Element) {
        TList<GamePLineSegment*>* Next = lines->Next;
        delete lines->Element;
        delete lines;
        lines = Next;
    }
}

}  // namespace

ELineComparison GamePLineSegment::Split(const FVector& ray_origin, const FVector& ray_direction,
                                        GamePLineSegment& left_segment, GamePLineSegment& right_segment) const {
    const float s1 = SideValue(ray_origin, ray_direction, p1);
    const float s2 = SideValue(ray_origin, ray_direction, p2);
    if (s1 <= 0.0f && s2 <= 0.0f) return ELC_OUT;
    if (s1 >= 0.0f && s2 >= 0.0f) return ELC_IN;
    FVector X;
    if (!ComputeRaySegmentIntersection2D(X, ray_origin, ray_direction, p1, p2)) return ELC_ON;
    if (s1 < 0.0f) {
        left_segment.p1 = p1;
        left_segment.p2 = X;
        right_segment.p1 = X;
        right_segment.p2 = p2;
    } else {
        right_segment.p1 = p1;
        right_segment.p2 = X;
        left_segment.p1 = X;
        left_segment.p2 = p2;
    }
    return ELC_SPANNING;
}

GamePBSP2DNode::GamePBSP2DNode(GamePLineSegment* line)
    : lines_on(nullptr), ray_origin(0.0f, 0.0f, 0.0f), ray_dir(0.0f, 0.0f, 0.0f) {
    if (!line) return;
    lines_on = new TList<GamePLineSegment*>(line, nullptr);
    ray_origin = line->p1;
    ray_dir = SafeNormal(line->p2 - line->p1);
}

GamePBSP2DNode::~GamePBSP2DNode() {
    while (lines_on) {
        TList<GamePLineSegment*>* Next = lines_on->Next;
        delete lines_on;
        lines_on = Next;
    }
}

void GamePBSP2DNode::Insert(TList<GamePLineSegment*>* lines, ELineComparison keep) {
    TList<GamePLineSegment*>* inside = nullptr;
    TList<GamePLineSegment*>* outside = nullptr;
    while (lines && lines->Element) {
        GamePLineSegment* Segment = lines->Element;
        TList<GamePLineSegment*>* Next = lines->Next;
        delete lines;
        lines = Next;
        GamePLineSegment outside_piece, inside_piece;
        switch (Segment->Split(ray_origin, ray_dir, outside_piece, inside_piece)) {
            case ELC_ON:
                lines_on = new TList<GamePLineSegment*>(Segment, lines_on);
                break;
            case ELC_IN:
                inside = new TList<GamePLineSegment*>(Segment, inside);
                break;
            case ELC_OUT:
                outside = new TList<GamePLineSegment*>(Segment, outside);
                break;
            case ELC_SPANNING:
                inside = new TList<GamePLineSegment*>(new GamePLineSegment(inside_piece), inside);
                outside = new TList<GamePLineSegment*>(new GamePLineSegment(outside_piece), outside);
                delete Segment;
                break;
        }
    }
    if (inside && !tree_right.Insert(inside, keep, ELC_IN)) FreeSegmentList(inside);
    if (outside && !tree_left.Insert(outside, keep, ELC_OUT)) FreeSegmentList(outside);
}

void GamePBSP2DNode::CollectLineSegments(TArray<GamePLineSegment*, 8>& segments_storage) {
    for (TList<GamePLineSegment*>* l = lines_on; l && l->Element; l = l->Next) {
        new (segments_storage) GamePLineSegment*(l->Element);
    }
    tree_right.CollectLineSegments(segments_storage);
    tree_left.CollectLineSegments(segments_storage);
}

GamePBSP2DTree::~GamePBSP2DTree() { delete node; }

int GamePBSP2DTree::Insert(TList<GamePLineSegment*>* lines, ELineComparison keep, ELineComparison cur) {
    if (!lines || !lines->Element) return 1;
    if (node) {
        node->Insert(lines, keep);
        return 1;
    }
    if (cur != keep && keep != ELC_SPANNING) return 0;
    node = new GamePBSP2DNode(lines->Element);
    TList<GamePLineSegment*>* Rest = lines->Next;
    delete lines;
    if (Rest && Rest->Element) node->Insert(Rest, ELC_SPANNING);
    return 1;
}

void GamePBSP2DTree::CollectLineSegments(TArray<GamePLineSegment*, 8>& segments_storage) {
    if (node) node->CollectLineSegments(segments_storage);
}

// ---- Ring obstacle polygon ----

GameNavObstaclePolygon::~GameNavObstaclePolygon() { Cleanup(); }

void GameNavObstaclePolygon::Cleanup() {
    delete PolyBSP;
    PolyBSP = nullptr;
    for (int32_t i = 0; i < PolySegmentsList.Num(); ++i) delete PolySegmentsList(i);
    PolySegmentsList.Empty();
    PolyVertexNormals.Empty();
    PolyVertices.Empty();
    bPolyValid = 0;
}

void GameNavObstaclePolygon::AddBasePoly(const TArray<FVector, 8>& Vertices) {
    delete PolyBSP;
    PolyBSP = new GamePBSP2DTree;
    TList<GamePLineSegment*>* ring_segments = nullptr;
    const int32_t Count = Vertices.Num();
    for (int32_t ii = 0; ii < Count; ++ii) {
        const FVector Start = AIFlat(Vertices(ii));
        const FVector End = AIFlat(Vertices(ii + 1 < Count ? ii + 1 : 0));
        ring_segments = new TList<GamePLineSegment*>(
            new GamePLineSegment(Start, End, FVector(0.0f, 0.0f, 1.0f)), ring_segments);
    }
    PolyNormal = SafeNormal(Vertices(1) - Vertices(0)) ^ SafeNormal(Vertices(2) - Vertices(0));
    PolyBSP->Insert(ring_segments, ELC_OUT, ELC_OUT);
    QOR_ASSERT(ring_segments != nullptr, "ring_segments", "GamePathfinding", __LINE__);
}

void GameNavObstaclePolygon::BuildPoly() {
    if (!PolyBSP) return;
    bPolyValid = 0;
    PolySegmentsList.Empty();
    PolyBSP->CollectLineSegments(PolySegmentsList);
    if (PolySegmentsList.Num() != 0) bPolyValid = 1;
}

void GameNavObstaclePolygon::BuildVertsList() {
    PolyVertices.Empty();
    const int32_t n = PolySegmentsList.Num();
    if (n == 0) return;

    // Chain the segments end to start.
    FVector Current = AIFlat(PolySegmentsList(0)->p2);
    new (PolyVertices) FVector(AIFlat(PolySegmentsList(0)->p1));
    new (PolyVertices) FVector(Current);
    for (int32_t pass = 0; pass < n - 2; ++pass) {
        for (int32_t j = 0; j < n; ++j) {
            const GamePLineSegment* Segment = PolySegmentsList(j);
            if (std::fabs(Segment->p1.x - Current.x) < 0.01f && std::fabs(Segment->p1.y - Current.y) < 0.01f &&
                std::fabs(Segment->p1.z - Current.z) < 0.01f) {
                Current = AIFlat(Segment->p2);
                new (PolyVertices) FVector(Current);
                break;
            }
        }
    }

    // Drop the vertices where the outline runs straight on; give the others a normal.
    const int32_t Count = PolyVertices.Num();
    TArray<uint8_t> Remove;
    Remove.AddZeroed(Count, sizeof(uint8_t));
    for (int32_t ii = 0; ii < Count; ++ii) {
        const int32_t next = ii + 1 < Count ? ii + 1 : 0;
        const int32_t previous = ii > 0 ? ii - 1 : Count - 1;
        FVector a = Normalised(PolyVertices(next) - PolyVertices(ii));
        FVector b = Normalised(PolyVertices(ii) - PolyVertices(previous));
        a = SafeNormal(a ^ PolyNormal);
        b = SafeNormal(b ^ PolyNormal);
        const float dp = a.DotProduct(b);
        if (std::fabs(dp - 1.0f) < 0.0009999999f && dp > 0.0f) {
            Remove(ii) = 1;
        } else {
            new (PolyVertexNormals) FVector(SafeNormal(a + b));
        }
    }
    for (int32_t ii = Count - 1; ii >= 0; --ii) {
        if (Remove(ii)) PolyVertices.Remove(ii);
    }

    // An outline of fewer than three vertices is no obstacle: its edge walks would wrap onto nothing.
    if (PolyVertices.Num() < 3) bPolyValid = 0;
    if (PolyVertices.Num() > 0) PolyCenter = GameNavBorderPolygon::CalcPolyCenter(PolyVertices);
}

namespace {

// Crosses the forward ray from Origin along Dir with every edge in order (the closing edge last) and
// counts the crossings whose parameter is below Limit; the nearest of them (the earlier edge on a tie)
// is written to Out when there is one.
int CrossEdges(const TArray<FVector, 8>& V, GameNavObstaclePolygon::FIntersectionPoint& Out, const FVector& Origin,
               const FVector& Dir, float Limit) {
    float Best = kPathfinderNoDistance;
    int NumCrossings = 0;
    const int32_t Count = V.Num();
    for (int32_t i = 0; i < Count; ++i) {
        const int32_t j = i + 1 < Count ? i + 1 : 0;
        float Param;
        if (!ComputeRayLineSegmentIntersection2D(Param, Origin, Dir, V(i), V(j))) continue;
        if (!(Param < Limit)) continue;
        ++NumCrossings;
        if (Param < Best) {
            Best = Param;
            Out.Point1 = i;
            Out.Point2 = j;
            Out.ParamVal = Param;
        }
    }
    return NumCrossings;
}

}  // namespace

int GameNavObstaclePolygon::IntersectPolyWithRay(FIntersectionPoint& OutNearestIntersection,
                                                 const FVector& InRayOrigin, const FVector& InRayDir) const {
    return CrossEdges(PolyVertices, OutNearestIntersection, InRayOrigin, InRayDir, kPathfinderNoDistance) > 0 ? 1 : 0;
}

int GameNavObstaclePolygon::IntersectPolyWithSegment(FIntersectionPoint& OutNearestIntersection,
                                                     const FVector& InPoint1, const FVector& InPoint2) const {
    FVector Direction = InPoint2 - InPoint1;
    const float SegmentLength = HorizontalSize(Direction);
    Direction.Normalize(1e-8f);
    // Crossings in the last 0.1 units before InPoint2, and beyond it, do not count.
    return CrossEdges(PolyVertices, OutNearestIntersection, InPoint1, Direction, SegmentLength - 0.1f);
}

void GameNavObstaclePolygon::ScalePolyVertexOut(FVector& OutVertex, int InVertexIndex, float InAmount) const {
    OutVertex = PolyVertices(InVertexIndex) + (PolyVertexNormals(InVertexIndex) * InAmount);
}

float GameNavObstaclePolygon::GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt1,
                                                      const FVector& InPt2, int InLookToTheLeft,
                                                      float InInitialDistance) const {
    return ObstacleNearestEdge(PolyVertices, OutNearestPoint, &InPt1, InPt2, InLookToTheLeft, InInitialDistance);
}

float GameNavObstaclePolygon::GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt,
                                                      float InInitialDistance) const {
    return ObstacleNearestEdge(PolyVertices, OutNearestPoint, nullptr, InPt, 0, InInitialDistance);
}

// ---- The pathfinder: instance, tables and build ----

GamePathfinder* GamePathfinder::GamePathfinderSingleton() {
    if (!g_Pathfinder) {
        g_Pathfinder = new GamePathfinder;
        g_Pathfinder->Init();
    }
    return g_Pathfinder;
}

void GamePathfinder::GetPolyVertsFromVolume(TArray<FVector>& OutVerts, int type) {
    OutVerts.Empty();
    switch (type) {
        case 0:
            for (const FVector& Corner : kWalkableFloor) new (OutVerts) FVector(Corner);
            break;
        case 1:
            for (int k = 0; k < 4; ++k) new (OutVerts) FVector(TriggerVolumes[kOutlineVolume].Verts[k]);
            break;
        case 2:
            for (const FVector& Post : Turnbuckles) new (OutVerts) FVector(Post * kInsideRingScale);
            break;
        default:
            break;
    }
}

void ExpandStairs(int index, float percent) {
    QOR_ASSERT(index >= 0 && index <= 1, "index >= 0 && index <= 1", "GamePathfinding", __LINE__);
    const FVector* B = &BaseStairs[4 * index];
    FVector dir = B[0] - B[2];
    float dist = HorizontalSize(dir);
    dir.Normalize(1e-8f);
    scenter = B[2] + (dir * (dist * 0.5f));
    dist = HorizontalSize(scenter - B[0]) * (1.0f + percent);
    for (int k = 0; k < 4; ++k) Stairs[k] = scenter + (Normalised(scenter - B[k]) * dist);
}

float GamePathfinder::GetIntersect(const _Gameline& line1, const _Gameline& line2, FVector& IntersectPoint) {
    const FVector Along = line1.p2 - line1.p1;
    float u;
    if (!ComputeRayLineSegmentIntersection2D(u, line1.p1, Along, line2.p1, line2.p2)) return 0.0f;
    IntersectPoint = line1.p1 + (Along * u);
    return HorizontalSize(IntersectPoint - line1.p1);
}

void GamePathfinder::Init() {
    // Footprint 1 of the stairs, drawn 100 units towards the ring. The build works on its own copy, so
    // every build (one per match) starts from the same table.
    FVector Footprint1[4] = {BaseStairs[4], BaseStairs[5], BaseStairs[6], BaseStairs[7]};
    Footprint1[1] = Footprint1[1] + (Normalised(Footprint1[1] - Footprint1[2]) * kStairsExtension);
    Footprint1[0] = Footprint1[0] + (Normalised(Footprint1[0] - Footprint1[3]) * kStairsExtension);

    // The rope lines between the posts.
    mRopes.AddZeroed(4, sizeof(_Gameline));
    for (int i = 0; i < 4; ++i) {
        _Gameline& Rope = mRopes(i);
        Rope.p1 = Turnbuckles[i] * 100.0f;
        Rope.p1.y = 0.0f;
        Rope.p2 = Turnbuckles[i < 3 ? i + 1 : 0] * 100.0f;
        Rope.p2.y = 0.0f;
        Rope.Normal = Normalised(Rope.p2 - Rope.p1);
        Rope.length = HorizontalSize(Rope.p2 - Rope.p1);
    }

    TArray<FVector> RingVerts;
    GetPolyVertsFromVolume(RingVerts, 2);
    if (RingVerts.Num() != 0) {
        InsideRingBorderPoly.Create(RingVerts);

        // The ring's corners, pushed out past the posts.
        const FVector RingCenter = GameNavBorderPolygon::CalcPolyCenter(RingVerts);
        for (int32_t i = 0; i < RingVerts.Num(); ++i) {
            FVector& Corner = RingVerts(i);
            Corner = Corner + (Normalised(Corner - RingCenter) * kRingCornerPushOut);
        }

        // Footprint 0, expanded, spliced in where its two cut lines cross the outline.
        ExpandStairs(0, StairsExpansion);
        _Gameline CutA = {}, CutB = {}, Edge = {};
        CutA.p1 = Stairs[0];
        CutA.p2 = Stairs[3];
        CutB.p1 = Stairs[1];
        CutB.p2 = Stairs[2];
        FVector IntersectPoint1, IntersectPoint2;
        int32_t removeat = -1;
        bool bFoundB = false;
        const int32_t n = RingVerts.Num();
        for (int32_t i = 0; i < n; ++i) {
            Edge.p1 = RingVerts(i);
            Edge.p2 = RingVerts((i + 1) % n);
            if (GetIntersect(CutA, Edge, IntersectPoint1) != 0.0f) {
                removeat = (i + 1) % n;
                break;
            }
        }
        for (int32_t i = 0; i < n; ++i) {
            Edge.p1 = RingVerts(i);
            Edge.p2 = RingVerts((i + 1) % n);
            if (GetIntersect(CutB, Edge, IntersectPoint2) != 0.0f) {
                bFoundB = true;
                break;
            }
        }
        // Without both crossings there is no footprint to splice.
        if (removeat != -1 && bFoundB) {
            RingVerts.Remove(removeat);
            new (RingVerts, removeat) FVector(IntersectPoint1);
            new (RingVerts, removeat + 1) FVector(Stairs[3]);
            new (RingVerts, removeat + 2) FVector(Stairs[2]);
            new (RingVerts, removeat + 3) FVector(IntersectPoint2);
        }

        // Footprint 1 takes the place of the last corner.
        const int32_t last = RingVerts.Num() - 1;
        RingVerts.Remove(last);
        new (RingVerts, last) FVector(Footprint1[1]);
        new (RingVerts, last + 1) FVector(Footprint1[2]);
        new (RingVerts, last + 2) FVector(Footprint1[3]);
        new (RingVerts, last + 3) FVector(Footprint1[0]);

        OutsideRingObstacle.AddBasePoly(RingVerts);
        OutsideRingObstacle.BuildPoly();
        OutsideRingObstacle.BuildVertsList();
    }
    GetPolyVertsFromVolume(RingVerts, 0);
    OutsideRingBorderPoly.Create(RingVerts);
    bInitialized = 1;
    RingVerts.Empty();
}

void GamePathfinder::Cleanup() {
    if (!bInitialized) {
        // Only a built pathfinder is released; reaching here means a caller lost track of it.
        QorAssertReport("bInitialized", "GamePathfinding", __LINE__);
        DEBUG_PRINT("\n");
        return;
    }
    InsideRingBorderPoly.Cleanup();
    bInitialized = 0;
    // Only the single instance is destroyed here; any other instance belongs to its creator.
    if (g_Pathfinder && g_Pathfinder == this) {
        g_Pathfinder = nullptr;
        delete this;
    }
}

void GamePathfinderResetForTest() {
    delete g_Pathfinder;
    g_Pathfinder = nullptr;
}

void GamePathfinder::DrawPathfindingNodes() {
    const TArray<FVector, 8>& V = OutsideRingObstacle.PolyVertices;
    const int32_t Count = V.Num();
    for (int32_t i = 0; i < Count; ++i) {
        FVector p1 = V(i), p2 = V(i + 1 < Count ? i + 1 : 0);
        p1.y = 10.0f;
        p2.y = 10.0f;
        const FVector Edge = p2 - p1;
        const FVector Start = p1 * 0.01f;
        const FVector Direction = Normalised(Edge);
        DebugDrawVector(&Start, &Direction, Edge.Size() / 100.0f, kPathfindingNodeColours[i % 10]);
    }
}

// ---- Ring queries ----

namespace {

// Whether the point lies inside the closed outline (X-Z, even-odd rule over its edges, each edge
// taken half-open so a corner is counted once).
bool PointInsideOutline(const TArray<FVector, 8>& V, const FVector& P) {
    bool bInside = false;
    const int32_t Count = V.Num();
    for (int32_t i = 0, j = Count - 1; i < Count; j = i++) {
        const FVector& A = V(i);
        const FVector& B = V(j);
        if ((A.z > P.z) == (B.z > P.z)) continue;
        const float CrossX = A.x + (P.z - A.z) * (B.x - A.x) / (B.z - A.z);
        if (P.x < CrossX) bInside = !bInside;
    }
    return bInside;
}

}  // namespace

int GamePathfinder::GetAdjustedDestinationPosition(FVector& OutAdjustedPos, const FVector& InStartPos,
                                                   const FVector& InDestPos, float InCharRadius) {
    GameNavObstaclePolygon& Obstacle = OutsideRingObstacle;
    if (!Obstacle.bPolyValid) return 0;

    const FVector sp_to_center_normalized = SafeNormal2D(Obstacle.PolyCenter - InStartPos);
    const FVector sp_to_dest = AIFlat(InDestPos - InStartPos);
    const FVector sp_to_dest_normalized = SafeNormal2D(sp_to_dest);
    const bool b_goaround_right = !(CrossY(sp_to_center_normalized, sp_to_dest_normalized) > 0.0f);

    GameNavObstaclePolygon::FIntersectionPoint Nearest;
    const int num_intersections = Obstacle.IntersectPolyWithSegment(Nearest, InStartPos, InDestPos);
    if (num_intersections % 2 != 0) return 0;

    if (!Obstacle.IntersectPolyWithRay(Nearest, InStartPos, sp_to_dest_normalized) ||
        Nearest.ParamVal * Nearest.ParamVal >= AIHorizontalSizeSquared(sp_to_dest)) {
        OutAdjustedPos = InDestPos;
        return 1;
    }

    const TArray<FVector, 8>& V = Obstacle.PolyVertices;
    const int32_t Count = V.Num();
    const FVector& a = V(Nearest.Point1);
    const FVector& b = V(Nearest.Point2);
    const bool b_p2_on_right = !(CrossY(sp_to_dest_normalized, b - a) > 0.0f);
    const int vertex_index_increment = b_goaround_right ? -1 : 1;
    auto Step = [&](int i) {
        i += vertex_index_increment;
        if (i < 0) return Count - 1;
        if (i >= Count) return 0;
        return i;
    };

    int adjusted_dest_point = b_p2_on_right == b_goaround_right ? Nearest.Point2 : Nearest.Point1;
    // Pass over corners right at the start; at most once round the outline.
    for (int32_t Steps = 0; Steps < Count; ++Steps) {
        if (!(AIHorizontalSizeSquared(V(adjusted_dest_point) - InStartPos) < kDetourMinCornerDistanceSquared))
            break;
        adjusted_dest_point = Step(adjusted_dest_point);
    }

    // Walk on while the next corner can still be seen from the start.
    const FVector P1 = AIFlat(InStartPos);
    auto Hidden = [&](int c) {
        const FVector P2 = P1 + AIFlat(V(c) - InStartPos) * kDetourVisibilityShortening;
        GameNavObstaclePolygon::FIntersectionPoint Unused;
        return Obstacle.IntersectPolyWithSegment(Unused, P1, P2) > 0;
    };
    int next_good_vertex_index = adjusted_dest_point;
    int BreakCount = Count;
    while (BreakCount-- > 0 && !Hidden(Step(next_good_vertex_index))) {
        next_good_vertex_index = Step(next_good_vertex_index);
    }

    // The corner moved off the obstacle by the radius. The vertex normals of the built outline point
    // into it, so when the move lands inside, the corner is moved the other way.
    Obstacle.ScalePolyVertexOut(OutAdjustedPos, next_good_vertex_index, InCharRadius);
    if (PointInsideOutline(V, OutAdjustedPos)) {
        Obstacle.ScalePolyVertexOut(OutAdjustedPos, next_good_vertex_index, -InCharRadius);
    }
    OutAdjustedPos.y = InStartPos.y;
    return 1;
}

bool GamePathfinder::GetValidPointOnRopeTowardsDestination(const FVector& InPosition, const FVector& InDestination,
                                                           FVector& OutPosition) {
    FVector point_on_rope;
    const int segment = InsideRingBorderPoly.IntersectRay(InPosition, InDestination - InPosition, point_on_rope);
    if (segment == -1) return false;
    FVector E1, E2, Unused;
    InsideRingBorderPoly.GetLineSegment(segment, E1, E2, Unused);
    const float f = UGameAISubsystem::GetSubsystem()->SafeRopeShrinkPercentage;
    const FVector vert1 = E1 + ((E2 - E1) * f);
    const FVector vert2 = E2 + ((E1 - E2) * f);
    if ((point_on_rope - vert1).DotProduct(vert2 - vert1) < 0.0f) {
        OutPosition = vert1;
    } else if ((point_on_rope - vert2).DotProduct(vert1 - vert2) < 0.0f) {
        OutPosition = vert2;
    } else {
        OutPosition = point_on_rope;
    }
    return true;
}

float GamePathfinder::CalcDistanceToRopeSquared(const FVector& Point, const FVector& Direction) const {
    FVector I;
    if (InsideRingBorderPoly.IntersectRay(Point, Direction, I) == -1) return kPathfinderNoDistance;
    return (I.x - Point.x) * (I.x - Point.x) + (I.z - Point.z) * (I.z - Point.z);
}

int GamePathfinder::CheckPontInsideRing(const FVector& Point) const { return InsideRingBorderPoly.CheckPointInside(Point); }

float GamePathfinder::GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt1, const FVector& InPt2,
                                              int InLookToTheLeft) {
    const int bPtInsideRing = CheckPontInsideRing(InPt2);
    const int bRelevantPtInside = CheckPontInsideRing(InPt1);
    if (bPtInsideRing && bRelevantPtInside) {
        return InsideRingBorderPoly.GetDistToTheNearestEdge(OutNearestPoint, InPt1, InPt2, InLookToTheLeft);
    }
    if (!bPtInsideRing && !bRelevantPtInside) {
        const float d = OutsideRingBorderPoly.GetDistToTheNearestEdge(OutNearestPoint, InPt1, InPt2, InLookToTheLeft);
        return OutsideRingObstacle.GetDistToTheNearestEdge(OutNearestPoint, InPt1, InPt2, InLookToTheLeft, d);
    }
    return 0.0f;
}

float GamePathfinder::GetDistToTheNearestEdgeRegardlessOfDestination(FVector& OutNearestPoint,
                                                                     const FVector& InRelevancePt, const FVector& InPt) {
    if (CheckPontInsideRing(InRelevancePt) == 1) {
        return InsideRingBorderPoly.GetDistToTheNearestEdge(OutNearestPoint, InPt);
    }
    const float d = OutsideRingBorderPoly.GetDistToTheNearestEdge(OutNearestPoint, InPt);
    return OutsideRingObstacle.GetDistToTheNearestEdge(OutNearestPoint, InPt, d);
}

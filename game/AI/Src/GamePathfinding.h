// The ring pathfinder of the computer-controlled wrestlers: the ring's fixed outlines in the horizontal
// X-Z plane (Y is height) and the questions the steering and seek logics ask of them.
//   GameNavBorderPolygon    a convex outline: the inside of the ring, and the square of walkable floor
//   GamePLineSegment,       a small 2D BSP kit that splits the obstacle's outline where its edges'
//   GamePBSP2DTree/Node     lines cross, so that the outline can be rebuilt as one clean vertex list
//   GameNavObstaclePolygon  the ring together with both sets of ring stairs, as one closed polygon that
//                           walks outside the ring are led around
//   GamePathfinder          the single instance (g_Pathfinder) that owns the three outlines, built once
//                           per match from the fixed tables below and destroyed with the AI subsystem
// Squared distances of 3.4e12 stand for "nothing found" throughout.
#pragma once

#include <cstdint>

#include "game/GamePawn/GameMath.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

// ---- Ring border polygon ----

// A convex outline with its queries. Every corner has Y 0 after Create; Height keeps their mean.
class GameNavBorderPolygon {
public:
    GameNavBorderPolygon()
        : NumVerts(0), OptNormal(0.0f, 0.0f, 0.0f), Height(0.0f), bInitialized(0), CenterPoint(0.0f, 0.0f, 0.0f) {}
    GameNavBorderPolygon(const GameNavBorderPolygon&) = delete;
    GameNavBorderPolygon& operator=(const GameNavBorderPolygon&) = delete;

    // Builds the outline from the corners in order. An empty array gives an outline without corners.
    void Create(const TArray<FVector>& Vertices);
    // Empties both arrays; the polygon is not queried afterwards.
    void Cleanup();
    // The centre of the corners' X-Z bounding box, Y 0. Needs at least one corner.
    static FVector CalcPolyCenter(const TArray<FVector>& PolygonVerts);

    // 1 when the point lies on the inner side of every edge, else 0.
    int CheckPointInside(const FVector& Point) const;
    // The index of the first edge (in index order) that the ray from inPoint along inDirection
    // crosses, the crossing in outIntersection (Y 0); -1 when none.
    int IntersectRay(const FVector& inPoint, const FVector& inDirection, FVector& outIntersection) const;
    // 1 and edge index's ends (the last edge closes back to corner 0) and OptNormal; 0 when the
    // index is out of range, the outputs then untouched.
    int GetLineSegment(int index, FVector& p1, FVector& p2, FVector& normal) const;
    // The nearest point strictly inside an edge to InPt2 that lies on the chosen side of the line
    // from InPt1 to InPt2, and its horizontal distance; 3.4e12 with the output untouched when none.
    float GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt1, const FVector& InPt2,
                                  int InLookToTheLeft);
    // The nearest point strictly inside an edge to InPt, and its horizontal distance; 3.4e12 with the
    // output untouched when none.
    float GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt);

    TArray<FVector> Verts;
    TArray<FVector> Normals;
    int32_t NumVerts;
    FVector OptNormal;
    float Height;
    int32_t bInitialized;
    FVector CenterPoint;
};

// ---- 2D line-segment BSP tree ----

// How a segment lies against a directed line; also the keep mode of an insertion.
enum ELineComparison {
    ELC_IN = 0,
    ELC_ON = 1,
    ELC_OUT = 2,
    ELC_SPANNING = 3,
};

// A directed segment in the X-Z plane.
class GamePLineSegment {
public:
    GamePLineSegment(const FVector& point1, const FVector& point2, const FVector& nrml)
        : p1(point1), p2(point2), normal(nrml) {}
    GamePLineSegment() : p1(0.0f, 0.0f, 0.0f), p2(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f) {}
    ~GamePLineSegment() {}

    // Classifies the segment against the line through ray_origin along ray_direction; when it
    // crosses, writes the piece on the negative side into left_segment and the other into
    // right_segment and returns ELC_SPANNING.
    ELineComparison Split(const FVector& ray_origin, const FVector& ray_direction, GamePLineSegment& left_segment,
                          GamePLineSegment& right_segment) const;

    FVector p1;
    FVector p2;
    FVector normal;
};

// A node of a singly linked list of segments; a null Element ends a list.
template <class T>
class TList {
public:
    TList(T InElement, TList<T>* InNext) : Element(InElement), Next(InNext) {}

    T Element;
    TList<T>* Next;
};

class GamePBSP2DNode;

// A subtree: its root node, or null for an empty subtree. Owns its nodes, never the segments.
class GamePBSP2DTree {
public:
    GamePBSP2DTree() : node(nullptr) {}
    ~GamePBSP2DTree();
    GamePBSP2DTree(const GamePBSP2DTree&) = delete;
    GamePBSP2DTree& operator=(const GamePBSP2DTree&) = delete;

    // Inserts the list on side cur of the parent's line; 1 when the tree took the list (and freed its
    // list nodes), 0 when the fragments were refused (the caller still owns them).
    int Insert(TList<GamePLineSegment*>* lines, ELineComparison keep, ELineComparison cur);
    // Appends every segment the subtree holds, pre-order.
    void CollectLineSegments(TArray<GamePLineSegment*, 8>& segments_storage);

    GamePBSP2DNode* node;
};

// One splitting line and the segments held on it.
class GamePBSP2DNode {
public:
    explicit GamePBSP2DNode(GamePLineSegment* line);
    ~GamePBSP2DNode();
    GamePBSP2DNode(const GamePBSP2DNode&) = delete;
    GamePBSP2DNode& operator=(const GamePBSP2DNode&) = delete;

    // Consumes the list: every segment goes on, inside or outside this node's line.
    void Insert(TList<GamePLineSegment*>* lines, ELineComparison keep);
    void CollectLineSegments(TArray<GamePLineSegment*, 8>& segments_storage);

    GamePBSP2DTree tree_left;   // the OUT side
    GamePBSP2DTree tree_right;  // the IN side
    TList<GamePLineSegment*>* lines_on;
    FVector ray_origin;
    FVector ray_dir;
};

// The line-against-segment test of the splits is ComputeRaySegmentIntersection2D (GameMath.h).

// ---- Ring obstacle polygon ----

class GameNavObstaclePolygon {
public:
    // A crossed edge: its corners as indices into PolyVertices and the ray parameter of the crossing.
    struct FIntersectionPoint {
        int Point1;
        int Point2;
        float ParamVal;
    };

    GameNavObstaclePolygon() : PolyBSP(nullptr), PolyNormal(0.0f, 0.0f, 0.0f), PolyCenter(0.0f, 0.0f, 0.0f), bPolyValid(0) {}
    ~GameNavObstaclePolygon();
    GameNavObstaclePolygon(const GameNavObstaclePolygon&) = delete;
    GameNavObstaclePolygon& operator=(const GameNavObstaclePolygon&) = delete;

    // Frees the tree and the segments; the polygon is empty and invalid afterwards.
    void Cleanup();
    // A new tree holding the closed polygon's edges (at least three vertices).
    void AddBasePoly(const TArray<FVector, 8>& Vertices);
    // Collects the tree's segments; bPolyValid 1 when there are any.
    void BuildPoly();
    // The ordered outline without collinear vertices, its vertex normals and its centre.
    void BuildVertsList();

    // 1 and the nearest crossing of the forward ray with an edge; 0 with the output untouched.
    int IntersectPolyWithRay(FIntersectionPoint& OutNearestIntersection, const FVector& InRayOrigin,
                             const FVector& InRayDir) const;
    // The number of edges the way from InPoint1 to InPoint2 crosses before its last 0.1 units; the
    // nearest such crossing is written when the count is not 0.
    int IntersectPolyWithSegment(FIntersectionPoint& OutNearestIntersection, const FVector& InPoint1,
                                 const FVector& InPoint2) const;
    // Vertex InVertexIndex moved along its vertex normal by InAmount.
    void ScalePolyVertexOut(FVector& OutVertex, int InVertexIndex, float InAmount) const;
    // The nearest edge point to InPt2 on the chosen side of the line from InPt1, when closer than
    // InInitialDistance; returns the best distance (InInitialDistance when nothing closer).
    float GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt1, const FVector& InPt2,
                                  int InLookToTheLeft, float InInitialDistance) const;
    float GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt, float InInitialDistance) const;

    TArray<GamePLineSegment*, 8> PolySegmentsList;
    GamePBSP2DTree* PolyBSP;
    TArray<FVector, 8> PolyVertices;
    TArray<FVector, 8> PolyVertexNormals;
    FVector PolyNormal;
    FVector PolyCenter;
    int bPolyValid;
};

// ---- The pathfinder ----

// A rope line between two posts.
struct _Gameline {
    FVector p1;
    FVector p2;
    FVector Normal;  // unit direction from p1 to p2
    float length;    // horizontal length
};

class GamePathfinder {
public:
    GamePathfinder() : bInitialized(0) {}
    GamePathfinder(const GamePathfinder&) = delete;
    GamePathfinder& operator=(const GamePathfinder&) = delete;

    // The single instance, created and built on first use.
    static GamePathfinder* GamePathfinderSingleton();
    // Builds the outlines from the fixed tables.
    void Init();
    // Releases the instance it is called on (the single one) when it was built; does nothing otherwise.
    void Cleanup();
    // Replaces OutVerts' contents with outline type 0 (the walkable floor square), 1 (the first four
    // corners of trigger volume 44) or 2 (the posts x 80); any other type leaves it empty.
    void GetPolyVertsFromVolume(TArray<FVector>& OutVerts, int type);
    // Where the ray along line1 crosses the segment line2: the horizontal distance from line1's start
    // with the crossing in IntersectPoint, or 0 for no crossing.
    float GetIntersect(const _Gameline& line1, const _Gameline& line2, FVector& IntersectPoint);
    // Draws the obstacle's outline for one frame.
    void DrawPathfindingNodes();

    // Where to walk instead of InDestPos so that the straight walk from InStartPos goes around the
    // obstacle: 1 with OutAdjustedPos written, 0 when not.
    int GetAdjustedDestinationPosition(FVector& OutAdjustedPos, const FVector& InStartPos, const FVector& InDestPos,
                                       float InCharRadius);
    // Where the straight walk towards InDestination meets the inside-ring outline, kept off the posts;
    // false with OutPosition untouched when it does not meet it.
    bool GetValidPointOnRopeTowardsDestination(const FVector& InPosition, const FVector& InDestination,
                                               FVector& OutPosition);
    // The squared horizontal distance from Point to the inside-ring outline along Direction, or 3.4e12.
    float CalcDistanceToRopeSquared(const FVector& Point, const FVector& Direction) const;
    // 1 when the point is inside the ring.
    int CheckPontInsideRing(const FVector& Point) const;
    // The nearest edge point of the region (inside the ring, or the floor around it) that both points
    // are in, on the chosen side of the line from InPt1 to InPt2; 0 with the output untouched when the
    // points are in different regions.
    float GetDistToTheNearestEdge(FVector& OutNearestPoint, const FVector& InPt1, const FVector& InPt2,
                                  int InLookToTheLeft);
    // The nearest edge point to InPt of the region InRelevancePt is in.
    float GetDistToTheNearestEdgeRegardlessOfDestination(FVector& OutNearestPoint, const FVector& InRelevancePt,
                                                         const FVector& InPt);

    GameNavBorderPolygon InsideRingBorderPoly;
    GameNavBorderPolygon OutsideRingBorderPoly;
    GameNavObstaclePolygon OutsideRingObstacle;
    TArrayNoInit<_Gameline> mRopes;
    int32_t bInitialized;
};

// Writes Stairs and scenter from footprint index of BaseStairs, grown about its centre by percent.
void ExpandStairs(int index, float percent);

// The single pathfinder, null when none is built.
extern GamePathfinder* g_Pathfinder;
// The ring posts, in units of 100 world units.
extern const FVector Turnbuckles[4];
// The two stairs footprints of four corners each, in world units: footprint 0 off the post at (+X, -Z),
// footprint 1 off the post at (-X, +Z). Every build starts from these values.
extern const FVector BaseStairs[8];
// The expanded footprint and its centre, written by ExpandStairs.
extern FVector Stairs[4];
extern FVector scenter;
// The expansion fraction the build passes to ExpandStairs.
extern const float StairsExpansion;
// Half side of the walkable floor square (outline type 0).
constexpr float kPathfinderWalkableHalf = 887.0f;
// The squared distance that means "nothing found".
constexpr float kPathfinderNoDistance = 3.4e12f;

// Tests only: destroys the single instance whatever its state, so the next use builds afresh.
void GamePathfinderResetForTest();

// The ring's world points: the index by type recomputed from the points, the walks it gives, and the
// odd facings kept as stored.
#include "game/GamePawn/GameWorldPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Checks the table of world points and the index that groups them by type. The index is a list of
// pointers into g_WorldPoints plus a first and last position for each type, both inclusive.
// WalkType follows one such range as a caller would and turns each pointer back into a point
// number by subtracting the table's start. The first test rebuilds the index independently, the
// second walks it, and the third reads single points directly.
std::vector<int32_t> WalkType(int32_t Type) {
    std::vector<int32_t> Points;
    for (int32_t Pos = g_SortedWorldPointsStartEnd[Type][0]; Pos <= g_SortedWorldPointsStartEnd[Type][1]; ++Pos)
        Points.push_back(int32_t(g_SortedWorldPoints[Pos] - g_WorldPoints));
    return Points;
}

TEST(WorldPointIndex, OrdersByTypeThenIndexAndGivesEmptyTypesPointTwentyFive) {
    std::vector<int32_t> Order(MAX_WORLD_POINTS);
    std::iota(Order.begin(), Order.end(), 0);
    // The sort has to be stable: the numbers start in ascending order, so points of equal type
    // stay in that order.
    std::stable_sort(Order.begin(), Order.end(), [](int32_t a, int32_t b) {
        return g_WorldPoints[a].ThisPointType < g_WorldPoints[b].ThisPointType;
    });
    for (int32_t Pos = 0; Pos < MAX_WORLD_POINTS; ++Pos)
        EXPECT_EQ(g_SortedWorldPoints[Pos], &g_WorldPoints[Order[Pos]]) << "position " << Pos;

    // A type with no points gets this position as both first and last, so an inclusive walk over
    // it yields point 25 once and never comes out empty.
    const int32_t PointTwentyFive = int32_t(std::find(Order.begin(), Order.end(), 25) - Order.begin());
    EXPECT_EQ(PointTwentyFive, 62);
    for (int32_t Type = 0; Type < WORLD_POINT_TYPE_COUNT; ++Type) {
        SCOPED_TRACE(Type);
        std::vector<int32_t> Positions;
        for (int32_t Pos = 0; Pos < MAX_WORLD_POINTS; ++Pos)
            if (g_WorldPoints[Order[Pos]].ThisPointType == Type) Positions.push_back(Pos);
        const int32_t First = Positions.empty() ? PointTwentyFive : Positions.front();
        const int32_t Last = Positions.empty() ? PointTwentyFive : Positions.back();
        EXPECT_EQ(g_SortedWorldPointsStartEnd[Type][0], First);
        EXPECT_EQ(g_SortedWorldPointsStartEnd[Type][1], Last);
    }
}

TEST(WorldPointIndex, WalksGiveTheTurnbucklesAndTheRingCentreForAnEmptyType) {
    EXPECT_EQ(WalkType(0), (std::vector<int32_t>{0, 29, 30, 31}));
    EXPECT_EQ(WalkType(1), (std::vector<int32_t>{25}));
    EXPECT_EQ(WalkType(3).size(), 24u);
    EXPECT_EQ(WalkType(9).size(), 23u);
    EXPECT_EQ(WalkType(35).size(), 16u);
    const AGameWorldPoint& Centre = g_WorldPoints[25];
    EXPECT_EQ(Centre.ThisPointType, 11);
    EXPECT_EQ(Centre.Location.y, 98.0f);
}

TEST(WorldPoints, KeepTheirFacingsAsStored) {
    // Compared exactly, so tiny tilts must not be rounded off, nor angles wrapped: -270 stays as
    // it is, though it faces the same way as 90.
    EXPECT_EQ(g_WorldPoints[89].Rotation.Pitch, -0.008746f);
    EXPECT_EQ(g_WorldPoints[89].Rotation.Yaw, 45.0f);
    EXPECT_EQ(g_WorldPoints[89].Rotation.Roll, 0.017838f);
    EXPECT_EQ(g_WorldPoints[85].Rotation.Pitch, 90.0f);
    for (int32_t Index : {93, 95, 96}) EXPECT_EQ(g_WorldPoints[Index].Rotation.Roll, 180.0f) << Index;
    EXPECT_EQ(g_WorldPoints[14].Rotation.Yaw, 177.995f);
    EXPECT_EQ(g_WorldPoints[78].Rotation.Yaw, -86.500854f);
    EXPECT_EQ(g_WorldPoints[75].Rotation.Yaw, -270.0f);
    EXPECT_EQ(g_WorldPoints[13].Location.x, -362.70203f);
}

}  // namespace

// The ring's fixed world points: places and facings that moves, cameras and the AI aim at, with an
// index of the points of each type.
#pragma once

#include <cstdint>

#include "game/GamePawn/ZQ_ProximityVolumes.h"
#include "game/UnMiniCore/UnMath.h"

constexpr int32_t MAX_WORLD_POINTS = 101;
constexpr int32_t WORLD_POINT_TYPE_COUNT = 36;

class AGameWorldPoint {
public:
    FVector Location;
    FRotator Rotation;  // the facing at the point
    int32_t ThisPointType;
};

// The points by index. Set before the program starts and never changed.
extern constinit AGameWorldPoint g_WorldPoints[MAX_WORLD_POINTS];
// The points ordered by type, then by index.
extern AGameWorldPoint* const g_SortedWorldPoints[MAX_WORLD_POINTS];
// Per type, the first and last position (both included) of its points in g_SortedWorldPoints; a type
// without points has the position of point 25.
extern const int32_t g_SortedWorldPointsStartEnd[WORLD_POINT_TYPE_COUNT][2];

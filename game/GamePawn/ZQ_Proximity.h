// The per-pawn ring-volume record's rails: the straight segments along the ropes, the outer floor,
// the apron walkway, the cage wall and the cage rim that every pawn's record builds in Init.
#pragma once

#include <bit>
#include <cstdint>

#include "game/GamePawn/ZQ_ProximityVolumes.h"

struct FRingRailSegment {
    FVector Start, End;
};

constexpr int32_t RING_ROPE_SEGMENTS = 4;
constexpr int32_t RING_FLOOR_SEGMENTS = 5;
constexpr int32_t RING_WALKWAY_SEGMENTS = 4;
constexpr int32_t RING_CAGE_WALL_SEGMENTS = 4;
constexpr int32_t RING_CAGE_RIM_SEGMENTS = 4;
// The rails one record builds: ropes, floor and walkway three times, the cage wall and rim once.
constexpr int32_t RING_RAIL_COUNT = 3 * (RING_ROPE_SEGMENTS + RING_FLOOR_SEGMENTS + RING_WALKWAY_SEGMENTS) +
                                    RING_CAGE_WALL_SEGMENTS + RING_CAGE_RIM_SEGMENTS;

extern const FRingRailSegment RingRopeSegments[RING_ROPE_SEGMENTS];
extern const FRingRailSegment RingFloorSegments[RING_FLOOR_SEGMENTS];
extern const FRingRailSegment RingWalkwaySegments[RING_WALKWAY_SEGMENTS];
extern const FRingRailSegment RingCageWallSegments[RING_CAGE_WALL_SEGMENTS];
extern const FRingRailSegment RingCageRimSegments[RING_CAGE_RIM_SEGMENTS];

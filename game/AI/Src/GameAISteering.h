// The AI's obstacle circles: each AI controller gathers the other wrestlers into three circles every
// frame (close circles merged, up to three wrestlers in one) and steers around them; the circles also
// answer the seek logics' questions (does a way cross a wrestler, is a point near one). With them the
// world-point and trigger-volume queries that the navigation logics choose destinations from.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

class AGameAIController;
class AGamePawn;
class AGameWorldPoint;

// Wrestlers one circle can hold, and circles per controller.
constexpr int32_t MAX_OBSTACLE_PAWNS = 3;
constexpr int32_t AI_OBSTACLE_CIRCLES = 3;

// An obstacle: the wrestlers it holds and where it is. Only circles exist; the shape operations are
// the circle's.
class FAIObstacle {
public:
    // Empties the pawn list and clears the join exclusion; centre and owner stay.
    virtual void Reset();
    // 1 when the centre lies left of the line from InPt1 along InDirection.
    virtual int IsObstacleToTheLeft(const FVector& InPt1, const FVector& InDirection) const = 0;
    // 1 when the segment's closest point to the centre lies strictly between its ends and inside.
    virtual int IntersectLine(const FVector& InPt1, const FVector& InPt2) const = 0;
    // 1 when a way of half-width InPathWidth touches the obstacle: its edge nearer the obstacle does.
    virtual int IntersectPath(const FVector& InStartPt, const FVector& InDestPt, float InPathWidth) const = 0;
    // The direction along the tangent from InSourcePt and the tangent's length.
    virtual void CalcClearancePoint(FVector& OutDir, float& OutClearanceDistance, int InDesiredDirLeft,
                                    const FVector& InSourcePt, float InSourceRadius) const = 0;
    // The first leg of the way around on the side the ring's edges leave room for, and a preliminary
    // destination beside the obstacle; 1 when it passes with the obstacle on the right.
    virtual int CalcPrelimDestinationPoint(FVector& OutDir, float& OutClearanceDistance, FVector& OutPrelimDestPt,
                                           const FVector& InSourcePt, const FVector& InDestPt,
                                           float InSourceRadius) const = 0;

    FVector Center = FVector(0.0f, 0.0f, 0.0f);  // Y 0 once built
    int32_t NumPawns = 0;                         // 0: the obstacle is empty and every test skips it
    AGamePawn* PawnsList[MAX_OBSTACLE_PAWNS] = {};
    int32_t bExcludeFromAutoJoining = 0;
    AGameAIController* AIController = nullptr;  // whose AI instance hears of unreachable destinations

protected:
    FAIObstacle() = default;
    ~FAIObstacle() = default;
};

class FAICObstacleCircle final : public FAIObstacle {
public:
    FAICObstacleCircle() = default;

    void Reset() override;
    int IsObstacleToTheLeft(const FVector& InPt1, const FVector& InDirection) const override;
    int IntersectLine(const FVector& InPt1, const FVector& InPt2) const override;
    int IntersectPath(const FVector& InStartPt, const FVector& InDestPt, float InPathWidth) const override;
    void CalcClearancePoint(FVector& OutDir, float& OutClearanceDistance, int InDesiredDirLeft,
                            const FVector& InSourcePt, float InSourceRadius) const override;
    int CalcPrelimDestinationPoint(FVector& OutDir, float& OutClearanceDistance, FVector& OutPrelimDestPt,
                                   const FVector& InSourcePt, const FVector& InDestPt,
                                   float InSourceRadius) const override;

    float Radius = 0.0f;
    float ClearanceScalePercentage = 1.0f;  // both radii scaled by it for the tangent
};

// The nearest world point of the type (sorted list, nearest first) that the controller's wrestler can
// walk to without running into another wrestler; 1 with the point at InSourcePoint's height in
// OutResultPoint, else 0 with OutResultPoint untouched. Turnbuckle tops (types 0 and 12) want 80 units
// of room, the single points 13 and 14 none, every other type 35.
int FindNearesGamevigatableWorldPoint(FVector& OutResultPoint, const AGameAIController& AIController,
                                      unsigned char InWorldPointType, FVector InSourcePoint);

// Appends the centres of the ring's trigger volumes of the type and sorts the whole list, entries
// already in it included, nearest (horizontally) to InPawnLocation first. A type without volumes, or
// beyond the volume types, appends nothing.
void GetSortedTriggerVolumes(TArray<FVector>& OutSortedLocations, unsigned int volumeType, FVector InPawnLocation);

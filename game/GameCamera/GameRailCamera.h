// The view-target actor of the match camera: its position, recorded rotation, field-of-view and snap
// requests and the actors it tracks. The rail-camera fields that nothing in this program reads are
// left out. Also the camera's current location, shared with the level and the arena effects.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

class AActor;

struct FWeightedInfo {
    AActor* Actor;
    float WeightValue;
    float XOffset, YOffset, ZOffset;
    float WeightInterpValue;
    uint32_t RemoveWeight : 1;
};

class AGameRailCameraActor {
public:
    AGameRailCameraActor() = default;
    ~AGameRailCameraActor();
    AGameRailCameraActor(const AGameRailCameraActor&) = delete;
    AGameRailCameraActor& operator=(const AGameRailCameraActor&) = delete;

    // Appends pActor with weight 1 and no offsets, once.
    void AddNonWeightedObject(AActor* pActor);

    float FOVAngle = 0.0f;
    TArrayNoInit<FWeightedInfo> WeightedObjects;
    uint8_t SnapCamera = 0;
    uint8_t AlwaysSnap = 0;
    float FOV = 0.0f;
    FVector Location{0.0f, 0.0f, 0.0f};
    FRotator Rotation{};
};

// The match camera's position in game units (Z up), for the systems around it.
extern FVector gCameraCurrentLocation;

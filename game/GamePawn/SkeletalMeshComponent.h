// The pawn's skinned model as the pawn code sees it: the animated model that gives the bones and the
// model description with its origins. Player creation fills it when it builds a wrestler.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnMath.h"

struct s_hmodel;
class AActor;

class USkeletalMesh {
public:
    FVector Origin = FVector(0.0f, 0.0f, 0.0f);     // offset of the model from the pawn's location
    FVector RotOrigin = FVector(0.0f, 0.0f, 0.0f);  // rotation offset of the model
    FVector Vect3Origin = FVector(0.0f, 0.0f, 0.0f);  // Origin in engine units
};

class USkeletalMeshComponent {
public:
    s_hmodel* HModel = nullptr;
    USkeletalMesh* SkeletalMesh = nullptr;
    float AnimationYaw = 0.0f;
    AActor* Owner = nullptr;  // the actor that owns the mesh: the pawn
    int32_t TickTag = 0;         // raised once per animation frame of the node tree
    int32_t CachedAtomsTag = 0;  // raised once per pose request
    // The model's placement, from the pawn's frame tick.
    FMatrix LocalToWorld = FMatrix::Identity;
    FMatrix WorldToLocal = FMatrix::Identity;
};

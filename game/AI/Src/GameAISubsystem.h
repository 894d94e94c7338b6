// The AI subsystem's per-participant records, held by value in its hash maps.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnTemplate.h"

class AGamePawn;
class UGameDotLogger;

// What one participant knows about one peer. The aggro logger belongs to the AI subsystem; copies of
// the record share it.
struct FGameAIPawnTargetingInfo {
    UGameDotLogger* AggroLogger;
    int32_t DistanceValue;
    float Aggro;
    int32_t TargetingScore;
};

// One participant of the match. Copying copy-constructs (assigning assigns) both containers and copies
// the flag; destruction releases Peers and then RopeDistances.
struct FGameAIParticipantInfo {
    TArray<float> RopeDistances;
    TMap<AGamePawn*, FGameAIPawnTargetingInfo, 8> Peers;
    uint8_t bFlaggedForPlayerControl = 0;
};

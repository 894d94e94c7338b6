// How a computer wrestler takes up a loose weapon of the arena: the free weapons, the choice of one by
// kind, side of the ring, wear and distance, and the walk to it (by the ropes when the weapon lies on
// the other side of them).
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIStateLogic.h"
#include "game/UnMiniCore/UnArray.h"

class AGameWeapon;
class FZQ_RecordReader;

// Empties Out, then appends every weapon of the match that nobody holds, in table order; the count.
int CollectAvailableWeapons(TArray<AGameWeapon*>& Out);

// Chooses the controller's SelectedWeapon: the nearest wanted free weapon with bNearest, else the first.
class UGameAIStateLogic_SelectWeapon : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);

    uint8_t bNearest = 0;
    uint8_t bRequiredSameSideOfRing = 0;
    uint8_t bChair = 0;
    uint8_t bTwoHanded = 0;
    uint8_t bTwoHandedWide = 0;
    uint8_t bLadder = 0;
    uint8_t bTable = 0;
    float IgnoreMinHealthDistance = 0.0f;
    int32_t MinHealth = 0;
};

// Walks (or runs) the wrestler to the selected weapon until it is within the threshold.
class UGameAIStateLogic_SeekToWeapon : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    void InitDestination(AGameAIController& Controller);

    float DestinationPointThreshold = 0.0f;
    float StopRunningDistance = 0.0f;
    uint8_t bRun = 0;
};

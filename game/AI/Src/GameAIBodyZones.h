// Body zones: when the opponent lies on the mat, the computer wrestler walks to a part of its body (the
// head, a side or the legs) before a ground move. The zone points come from the target's body-zone
// registration points laid flat on the ground; the point finder picks one the wrestler has room to
// stand on. Two seeks steer to a zone point and one test tells whether the wrestler stands at a zone.
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIStateLogic.h"
#include "game/Logic/Src/ZQ_Logic.h"

class FZQ_RecordReader;

enum ZoneName : uint8_t {
    AIZN_Head = 0,
    AIZN_Side = 1,
    AIZN_Legs = 2,
    AIZN_MAX = 3,
};

// One zone candidate of the point finder.
struct DestinationZonePointData {
    ZoneName Zone = AIZN_Head;
    int32_t bNeedsRoomTest = 0;
    FVector Position = FVector(0.0f, 0.0f, 0.0f);
};

// True when the pawn lies on the mat face up or face down.
bool GameAIIsLyingForBodyZones(const AGamePawn& Target);
// A registration point of the lying target laid on the ground: its X and Z, the given height.
FVector GameAIBodyZonePoint(const AGamePawn& Target, const FVector& RegistrationPoint, float Height);

// 1 and OutPoint set to a zone point (height 0) the own pawn can stand on; 0 and OutPoint unchanged
// when there is none (the target is not on the mat, no candidate has room, or the zone is unknown).
int GetSuitableBodyZonePointFromEnum(FVector& OutPoint, AGameAIController& Controller, AGamePawn& OwnPawn,
                                     AGamePawn& TargetPawn, ZoneName Zone, int bForceZone);

class UGameAIStateLogic_SeekToOpponentBodyZone : public UGameAIStateLogic {
public:
    ~UGameAIStateLogic_SeekToOpponentBodyZone() override {}
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    int ChoosePoint(AGameAIController& InController, AGamePawn& InOwnPawn, AGamePawn& TargetPawn);

    float Speed = 0.0f;  // kept; this seek always walks
    uint8_t Zone = AIZN_Head;
    float DestinationPointThreshold = 0.0f;
    uint8_t bForceZone = 0;
};

class UGameAIStateLogic_SeekToWeakestBodyPart : public UGameAIStateLogic {
public:
    ~UGameAIStateLogic_SeekToWeakestBodyPart() override {}
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    int ChoosePoint(AGameAIController& InController, AGamePawn& InOwnPawn, AGamePawn& TargetPawn);

    float Speed = 1.0f;  // kept; this seek always walks
    float DestinationPointThreshold = 60.0f;
};

class UGameAITransitionLogic_IsInTargetBodyZone : public UZQ_FSMLogicLeaf {
public:
    ~UGameAITransitionLogic_IsInTargetBodyZone() override {}
    int32_t Process(LogicScriptContext* Context) override;

    int32_t DetectionRadius = 0;
    uint8_t Zone = AIZN_Head;
};

// The loader's builders: state logics 27 and 32, transition logic 30.
UZQ_StateLogic* ZQ_AIBuildSeekToOpponentBodyZone(FZQ_RecordReader& Reader);
UZQ_StateLogic* ZQ_AIBuildSeekToWeakestBodyPart(FZQ_RecordReader& Reader);
UZQ_AsyncLogic* ZQ_AIBuildIsInTargetBodyZone(FZQ_RecordReader& Reader);

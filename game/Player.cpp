// Player creation: spawn points, creation flags and the wrestler's pawn.
#include "game/Player.h"

#include "game/AnimFSM/AnimFSM.h"
#include "game/LevelMgr.h"

#include "engine/QorMaterial.h"
#include "game/GameGame/GameCharacterData.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"

namespace {

AGameSpawnPoint Point(float x, float z, float yaw) {
    return AGameSpawnPoint{FVector(x, 100.0f, z), FRotator(0.0f, yaw, 0.0f)};
}

}  // namespace

const AGameSpawnPoint SpawnPoints[NUM_SPAWN_POINTS] = {
    Point(90.0f, 0.0f, 180.0f),     Point(-285.0f, -300.0f, 90.0f),      Point(250.0f, 250.0f, 225.0f),
    Point(-250.0f, -250.0f, 45.0f), Point(250.0f, -250.0f, 135.0f),      Point(270.0f, 330.0f, -90.0f),
    Point(-90.3343f, 0.835785f, 0.0f), Point(250.0f, 250.0f, 225.0f),   Point(-250.0f, 290.0f, -45.0f),
    Point(-250.0f, 290.0f, -45.0f), Point(-250.0f, -250.0f, 45.0f),      Point(250.0f, -250.0f, 135.0f),
    Point(-290.0f, -400.0f, 90.0f), Point(260.0f, 410.0f, -90.0f),
};

const AGameSpawnPoint* const TwoPositions[2] = {&SpawnPoints[0], &SpawnPoints[6]};
const AGameSpawnPoint* const TagTeamPositions[4] = {&SpawnPoints[7], &SpawnPoints[8], &SpawnPoints[11],
                                                    &SpawnPoints[10]};
const AGameSpawnPoint* const SCTagTeamPositions[4] = {&SpawnPoints[7], &SpawnPoints[8], &SpawnPoints[11],
                                                      &SpawnPoints[10]};
const AGameSpawnPoint* const HCPositions[3] = {&SpawnPoints[2], &SpawnPoints[8], &SpawnPoints[10]};
const AGameSpawnPoint* const TripleThreatPositions[3] = {&SpawnPoints[2], &SpawnPoints[9], &SpawnPoints[4]};
const AGameSpawnPoint* const FFPositions[4] = {&SpawnPoints[2], &SpawnPoints[9], &SpawnPoints[4], &SpawnPoints[3]};

void SetSecondPassOverWriteSpecular() { secondPassOverwrite = 1; }
void ResetSecondPassOverWriteSpecular() { secondPassOverwrite = 0; }

const AGameSpawnPoint* PlayerSpawnPoint(int32_t playerNum) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    const AGameSpawnPoint* const* Table = TwoPositions;
    int32_t Count = 2;
    if (Match->MatchMode == EMatchMode_TagTeam) {
        Table = Match->MatchType == EMatchType_SteelCage ? SCTagTeamPositions : TagTeamPositions;
        Count = 4;
    } else if (Match->MatchMode == EMatchMode_Handicap1v2) {
        Table = HCPositions;
        Count = 3;
    } else if (g_GameSettings.m_Current.iNumPlayers == 3) {
        Table = TripleThreatPositions;
        Count = 3;
    } else if (Match->IsMatchRuleOn(EMatchRule_1v1v1v1)) {
        Table = FFPositions;
        Count = 4;
    }
    // A slot beyond its table takes the table's first point.
    return Table[playerNum >= 0 && playerNum < Count ? playerNum : 0];
}

uint32_t PlayerCreateFlagsPack(const FPlayerCreateFlags& F) {
    return (uint32_t(F.Arena_Idx & 0xF) << 28) | (uint32_t(F.Player_Idx & 0xF) << 24) | (uint32_t(F.IsAI != 0) << 23) |
           (uint32_t(F.Team_Num & 0x3) << 21) | (uint32_t(F.Player_Id & 0xFF) << 13) |
           (uint32_t((F.Team_Num >> 2) & 0x1) << 12);
}

FPlayerCreateFlags PlayerCreateFlagsUnpack(uint32_t Bits) {
    FPlayerCreateFlags F;
    F.Arena_Idx = int32_t(Bits >> 28);
    F.Player_Idx = int32_t((Bits >> 24) & 0xF);
    F.IsAI = int32_t((Bits >> 23) & 0x1);
    F.Team_Num = int32_t(((Bits >> 21) & 0x3) | (((Bits >> 12) & 0x1) << 2));
    F.Player_Id = int32_t(int8_t(uint8_t((Bits >> 13) & 0xFF)));
    return F;
}

namespace {

void PlaceOnSpawnPoint(AGamePawn* Pawn, const AGameSpawnPoint* Point) {
    FVector Origin(0.0f, 0.0f, 0.0f);
    if (Pawn->Mesh && Pawn->Mesh->SkeletalMesh) Origin = Pawn->Mesh->SkeletalMesh->Origin;
    if (Pawn->PawnMatrix) {
        Pawn->PawnMatrix->element[12] = 0.01f * Point->Location.x;
        Pawn->PawnMatrix->element[13] = 0.01f * Point->Location.y;
        Pawn->PawnMatrix->element[14] = 0.01f * Point->Location.z;
    }
    Pawn->Location = Point->Location + Origin;
    Pawn->ZQ_DesiredRotation.Yaw = Point->Rotation.Yaw;
    Pawn->Rotation = Pawn->ZQ_DesiredRotation;
}

}  // namespace

AGamePawn* PlayerCreatePawn(uint32_t createFlags, UGameCharacterData* CharacterData, uint32_t templateStyle,
                            uint32_t templateCharType) {
    const FPlayerCreateFlags Flags = PlayerCreateFlagsUnpack(createFlags);
    const int32_t playerNum = Flags.Player_Idx;
    AGamePawn* Pawn = new AGamePawn();
    Pawn->templateStyle = templateStyle;
    Pawn->templateCharType = templateCharType;
    Pawn->Init();
    Pawn->PlayerIdx = Flags.Player_Id;
    g_Pawns[playerNum & 3] = Pawn;
    Pawn->PlayerNumber = playerNum;
    Pawn->TeamNumber = Flags.Team_Num;
    Pawn->HealthMultiplier = Pawn->ImpactMultiplier = Pawn->StunMultiplier = Pawn->DamageMultiplier = 1.0f;
    if (CharacterData) CharacterData->SetupPawnComponents(Pawn);
    Pawn->bIsAIControlled = 0;
    if (Flags.IsAI) {
        Pawn->bIsAIControlled = 1;
        Pawn->bSpawnedAsAI = 1;
    }
    PlaceOnSpawnPoint(Pawn, PlayerSpawnPoint(playerNum));
    if (GameLevelMgr && GameLevelMgr->m_AnimFSMMachine) {
        Pawn->AnimFSM = GameLevelMgr->m_AnimFSMMachine->BuildInstance(Pawn);
        Pawn->mIdleState = GameLevelMgr->m_AnimFSMMachine->FindState(FName("Idle"));
    }
    return Pawn;
}

void ResetPawnLocation(int32_t playerNum) {
    if (playerNum < 0 || playerNum > 3 || g_Pawns[playerNum] == nullptr) return;
    PlaceOnSpawnPoint(g_Pawns[playerNum], PlayerSpawnPoint(playerNum));
}

// Player creation: the spawn points and tables, the creation flags the level manager hands to a new
// player, and the building of a wrestler's pawn from them.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnMath.h"

class AGamePawn;
class UGameCharacterData;

struct AGameSpawnPoint {
    FVector Location;
    FRotator Rotation;
};

constexpr int32_t NUM_SPAWN_POINTS = 14;
extern const AGameSpawnPoint SpawnPoints[NUM_SPAWN_POINTS];

extern const AGameSpawnPoint* const TwoPositions[2];
extern const AGameSpawnPoint* const TagTeamPositions[4];
extern const AGameSpawnPoint* const SCTagTeamPositions[4];
extern const AGameSpawnPoint* const HCPositions[3];
extern const AGameSpawnPoint* const TripleThreatPositions[3];
extern const AGameSpawnPoint* const FFPositions[4];

// The spawn point of a player slot in the current match (match mode, type, players and rules).
const AGameSpawnPoint* PlayerSpawnPoint(int32_t playerNum);

// The creation flags, fields from the top bit: arena (4), slot (4), AI (1), team (2), wrestler id (8).
// Teams run 1 to 4, so a team's third bit rides in bit 12, below the fields.
struct FPlayerCreateFlags {
    int32_t Arena_Idx;
    int32_t Player_Idx;
    int32_t IsAI;
    int32_t Team_Num;
    int32_t Player_Id;  // -1 for a created player
};
uint32_t PlayerCreateFlagsPack(const FPlayerCreateFlags& Flags);
FPlayerCreateFlags PlayerCreateFlagsUnpack(uint32_t Bits);

// Builds the pawn of a slot: construction, start values, slot and team, character data, AI control,
// placement on its spawn point. Returns the pawn, also stored in g_Pawns.
AGamePawn* PlayerCreatePawn(uint32_t createFlags, UGameCharacterData* CharacterData, uint32_t templateStyle,
                            uint32_t templateCharType);

// Puts the pawn of a slot back on its spawn point.
void ResetPawnLocation(int32_t playerNum);

void SetSecondPassOverWriteSpecular();
void ResetSecondPassOverWriteSpecular();

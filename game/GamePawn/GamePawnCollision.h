// The pawn's hit volumes: the named groups of the model's collision spheres, the one-way pair test that
// turns a contact of an attacker's switched-on groups with a defender into a collision event, the
// weapon-mode box test, the set-up scaling, the counter volume and the nearest body zone.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"

class AGamePawn;
struct s_collision_info;

// One named group of collision spheres. groupIdIndex is the bit number, counted from the most
// significant bit down, of the lowest set bit of groupId (0 for no bit): the group's entry of the
// engine's sphere-scale table.
struct s_GamePawn_Collision_Group {
    FName name;
    uint32_t groupId;
    uint32_t groupIdIndex;
};

constexpr int32_t PAWN_COLLISION_GROUPS = 23;
constexpr uint32_t COUNTER_VOLUME_GROUP = 0x00002000u;
// The groups a defender can be hit on: not the forearms, the hands or the left foot.
constexpr uint32_t DEFENDER_MASK_WITH_COUNTER = 0xF26FFFFFu;
constexpr uint32_t DEFENDER_MASK = 0xF26FDFFFu;

// The bit number, from the top bit down, of the lowest set bit; 0 for no bit.
constexpr uint32_t PawnGroupIdIndex(uint32_t groupId) {
    uint32_t Index = 0;
    for (uint32_t j = 0; j < 32; ++j)
        if (groupId & (1u << (31 - j))) Index = j;
    return Index;
}

extern s_GamePawn_Collision_Group PawnCollisionTable[PAWN_COLLISION_GROUPS];
// Whether the table's names are made; the indices are fixed when the program is built.
extern int32_t PawnCheckCollisionInitialized;

// Makes the table's names (once; later calls do nothing).
void PawnCollisionInit();
// The row named name; -1 (with a debug line) when no row has it.
long PawnGetCollisionIndex(FName name);
// The name of the first row sharing a bit with groupId; no bit at all is fatal.
FName PawnGetNameFromGroupId(unsigned long groupId);
// One direction of the hit test between two pawns: appends at most one event to the attacker.
void PawnCheckCollision(AGamePawn* pawn1, AGamePawn* pawn2);
// Multiplies every radius of the set by radiusScale and marks the far end of each capsule ignored.
void PawnScaleCollisionVolumes(s_collision_info* cinfo, float radiusScale);
// Places the pawn's counter capsule from its counter-volume size and offset.
void PawnCollisionUpdateCounterVolume(AGamePawn* pGamePawn);
// The pawn's collision-sphere set, or null.
s_collision_info* PawnCollisionInfo(AGamePawn* Pawn);

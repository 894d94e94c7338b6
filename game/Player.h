// Player creation: the spawn points and tables, the creation flags the level manager hands to a new
// player, and the building of a wrestler's pawn from them.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnMath.h"

class AGamePawn;
class UGameCharacterData;
struct s_INSTANCE;
struct s_Matrix4;
struct s_Vector3;
struct s_object;
struct s_thread;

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

// ---- The wrestler's scene object ----

// The player object's local record.
struct s_PLAYER_LOCALS {
    long playerNum;
    AGamePawn* pawn;
    long oldTagStatus;  // the pawn's tag status at the last model update; -999 at creation
    int attenuateLighting;
};

extern s_PLAYER_LOCALS* PlayerLocals;  // the last created or drawn player's locals
extern s_object* PlayerObject;
// The object-drawing switch: off, players draw nothing.
extern int g_ObjDraw;

// Hands the player base object its event and behaviour functions; the level manager calls it when it
// starts, PlayerObjectShutdown when it ends.
void PlayerObjectStartup();
void PlayerObjectShutdown();

int32_t PlayerEvent(s_object* object, s_INSTANCE* otherInstance, int32_t event, int32_t subtype, void* extra);
// Builds the wrestler of a new player object: its model, physics, shadow and pawn. Returns 1.
long PlayerCreate(s_object* object, uint32_t createFlags);
void PlayerBehavior(s_thread* thread, void* object);
int32_t PlayerDrawFunc(s_object* object, const s_Matrix4* matrix, int32_t MirrorFlag);
void PlayerEffectsDrawFunc(s_object* object, const s_Matrix4* matrix, int32_t MirrorFlag);
// The held weapon after each bone update: its matrix runs from the right hand (bone 20) toward the
// left (bone 10), turned by the weapon's hand rotation. Nothing when the pawn holds no weapon.
class AGamePawn;
struct s_hmodel;
void PlayerPlaceHeldWeapon(s_hmodel* model, AGamePawn* pawn);
// After the wrestler is drawn: the held weapon takes his location, and its box is drawn in white
// while the pawn menu's weapon-bounds option is on.
void PlayerDrawWeapon(s_object* object, const s_Matrix4* matrix);

// The distance dimming of a wrestler's lights: f = 50 / |centre|^2 (a centre at the origin counts as
// 1), clamped to 0..1, and the flat grey it gives, (unsigned)(255 f).
float PlayerLightAttenuation(const s_Vector3& centre);
uint32_t PlayerAttenuatedGrey(float f);

// Frees what player creation gave the pawn besides itself: its skeletal mesh and rotation tracker.
void PlayerFreePawnParts(AGamePawn* Pawn);

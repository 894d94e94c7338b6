// The collision setting commands (see the header).
#include "game/Animation/Src/ZQ_AnimScriptCommandsCollision.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

namespace {

// The pawn of a command that stops the program without its player node or skeletal component.
AGamePawn* AssertedPawn(UZQ_AnimNodeScriptPlayer* player) {
    // The player is checked first because the next check reads through it. The pawn may still come
    // back null, so callers test the result.
    QOR_ASSERT(player != nullptr, "player", "ZQ_AnimScriptCommands", __LINE__);
    QOR_ASSERT(player->SkelComponent != nullptr, "skel", "ZQ_AnimScriptCommands", __LINE__);
    return AnimScriptFindPawn(player);
}

}  // namespace

void ZQ_AnimScriptCmd_SetTwoCapsuleMode::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bValue);
}

// Acts on the pawn alone and does nothing without one.
void ZQ_AnimScriptCmd_SetTwoCapsuleMode::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // WhenBroadphaseLastGrew is cleared only on the change from one capsule to two. The test needs
    // the old mode, so it has to come before the assignment below.
    if (!pawn->enableTwoCylinderMode && bValue) pawn->WhenBroadphaseLastGrew = 0;
    pawn->enableTwoCylinderMode = uint8_t(bValue);
}

void ZQ_AnimScriptCmd_SetRopeCollision::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bValue);
}

void ZQ_AnimScriptCmd_SetRopeCollision::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->enableRopeInterction = uint8_t(bValue);
}

void ZQ_AnimScriptCmd_SetPawnPawnCollision::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, bValue);
    // The archive holds bValue first, the reverse of the order in which the class declares the two
    // fields.
    AnimScriptReadInt(Ar, otherPawnEnumID);
}

void ZQ_AnimScriptCmd_SetPawnPawnCollision::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    AGamePawn* other = nullptr;
    // IDs 0, 1 and 2 all lead to the same TargetPawn. An ID of 3, or one outside 0-4, leaves other
    // null and changes nothing.
    if (otherPawnEnumID >= 0 && otherPawnEnumID <= 2)
        other = pawn->TargetPawn;
    else if (otherPawnEnumID == 4)
        other = pawn->GameWeapon;
    // The setting belongs to the pair and is handed to the physics world, not kept in a field of
    // either pawn here.
    if (other) GetGamePhysicsWorldSingleton().SetCollision(pawn, other, bValue != 0);
}

void ZQ_AnimScriptCmd_BackgroundCollision::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, OnOff);
    AnimScriptReadInt(Ar, GroundMesh);
}

void ZQ_AnimScriptCmd_BackgroundCollision::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AssertedPawn(player);
    if (!pawn) return;
    // A non-zero OnOff sets the Disable field. Both fields are written on each run, so a script
    // that only wants to flip the switch must still name the right mesh.
    pawn->BackgroundFloorCollisionDisable = OnOff != 0;
    pawn->BackgroundFloorCollisionMesh = GetGroundNames(GroundMesh);
}

void ZQ_AnimScriptCmd_CharacterCollisionSize::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mWidth);
    AnimScriptReadFloat(Ar, mLength);
}

void ZQ_AnimScriptCmd_CharacterCollisionSize::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AssertedPawn(player)) pawn->SetBroadPhase(mWidth, mLength);
}

void ZQ_AnimScriptCmd_CharCollisionType::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mType);
}

void ZQ_AnimScriptCmd_CharCollisionType::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AssertedPawn(player);
    // An eliminated pawn keeps the type it has. The sum is done unsigned so that the largest int
    // wraps instead of overflowing; a script value of 0 is stored as 1, and -1 as 0.
    if (pawn && pawn->DeathType != EMatchWinTypes_Elimination) pawn->CharCollisionType = int32_t(uint32_t(mType) + 1u);
}

void ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mGroup);
    AnimScriptReadInt(Ar, mEnable);
}

void ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision::Run(UZQ_AnimNodeScriptPlayer* player) {
    // Group 0 leaves before the asserts and before the first-use set-up, so it has no effect at
    // all.
    if (mGroup == 0) return;
    AGamePawn* pawn = AssertedPawn(player);
    if (!pawn) return;
    FPhysicsGroupActiveContainer& groups = pawn->PhysicsGroupsActive;
    // Maps a group number to its separate field: group n is entry n - 1.
    uint8_t* const group[9] = {&groups.Group_1, &groups.Group_2, &groups.Group_3, &groups.Group_4, &groups.Group_5,
                               &groups.Group_6, &groups.Group_7, &groups.Group_8, &groups.Group_9};
    // This has to come before the single write below. If the first command is group 3 with mEnable
    // 0, all nine become 1 and then Group_3 becomes 0, leaving the other eight on.
    if (!pawn->PhysicsGroupActiveInitialized) {
        pawn->PhysicsGroupActiveInitialized = 1;
        for (uint8_t* g : group) *g = 1;
    }
    // The range check guards the array. A number outside 1-9 writes no group, though on a first
    // run it has already switched all nine on.
    if (mGroup >= 1 && mGroup <= 9) *group[mGroup - 1] = uint8_t(mEnable);
}

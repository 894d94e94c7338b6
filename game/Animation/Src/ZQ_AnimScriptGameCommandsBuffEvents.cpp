// Buff triggers, cage events and the taunt switch.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsBuffEvents.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Match/GameCageShake.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"

namespace {

// Passes signals from a playing script to buffs. A command finds the acting pawn through the
// script player and does nothing without one; it then calls the active buff manager or hands an
// event straight to pawns. The cage shake first works out the shaker's section from its location
// and compares it with the OnCageIndex the other pawns carry.
constexpr const char* kFile = "ZQ_AnimScriptGameCommands";

}  // namespace

ZQ_AnimScriptCmd_SendBuffTrigger::ZQ_AnimScriptCmd_SendBuffTrigger() : mTriggerName(AnimScriptNoneName()) {}

void ZQ_AnimScriptCmd_SendBuffTrigger::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mTriggerName);
}

// Any framework pawn will do here, not only a wrestler.
void ZQ_AnimScriptCmd_SendBuffTrigger::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (!player || !player->SkelComponent) return;
    AZQ_Pawn* pawn = Cast<AZQ_Pawn>(player->SkelComponent->Owner);
    if (!pawn) return;
    GameActiveBuffManager* manager = GameActiveBuffManager::GetInstance();
    // A missing manager is asserted here, while the taunt switch quietly skips one.
    QOR_ASSERT(manager != nullptr, "GameActiveBuffManager::GetInstance()", kFile, __LINE__);
    manager->ProcessBuffTriggerName(pawn, mTriggerName);
}

void ZQ_AnimScriptCmd_SendCageClimbOnBuffEvent::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->RecieveBuffEvent(BuffEvent_CAGE_CLIMB_ON, nullptr);
}

void ZQ_AnimScriptCmd_SendCageDismountBuffEvent::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->RecieveBuffEvent(BuffEvent_CAGE_DISMOUNT, nullptr);
}

int32_t AnimScriptCageSection(const FVector& location) {
    const FVector fwd = GetForwardVectorForCageArenaSetup();
    FVector dir = location;
    const float squared = dir.SizeSquared();
    // No direction at the origin; none about the vertical axis straight above it.
    if (squared < 1e-8f) return -1;
    dir.Normalize(1e-8f);
    if (dir.Equals(FVector::YAxis(), KINDA_SMALL_NUMBER)) return -1;
    // This angle has no side, so the cross product with the vertical axis below supplies the sign.
    float a = UZQ_CoreMath::AngleBetweenNormalizedVectors(dir, fwd);
    if (FVector::YAxis().CrossProduct(dir).DotProduct(fwd) > 0.0f) a = -a;
    // The 30 degrees are half a section, which centres section 0 on the forward direction. At the
    // origin's height, 45 degrees becomes 75 and falls in section 1; -45 becomes -15, wraps to 345
    // and falls in section 5.
    float deg = a * 57.29578f + 30.0f;
    if (deg > 360.0f) deg -= 360.0f;
    if (deg < 0.0f) deg += 360.0f;
    return MathTableIndex(deg / 60.0f);
}

// Every other wrestler of a player slot in use who is on the cage, on the shaker's section, feels it.
void ZQ_AnimScriptCmd_SendCageShakeBuffEvent::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* shaker = AnimScriptFindPawn(player);
    if (!shaker) return;
    const int32_t side = AnimScriptCageSection(shaker->Location);
    // Without a section there is nobody to match, so no event goes out.
    if (side < 0) return;
    // At most four slots are visited, even when iNumPlayers is larger.
    for (int32_t i = 0; i < 4 && i < g_GameSettings.m_Current.iNumPlayers; ++i) {
        AGamePawn* other = g_Pawns[i];
        // Only the receivers must be on the cage; the shaker's own OnCage is not tested.
        if (!other || other == shaker || !other->OnCage || other->OnCageIndex != side) continue;
        other->RecieveBuffEvent(BuffEvent_CAGE_SHAKE, nullptr);
    }
}

void ZQ_AnimScriptCmd_EnableTauntBuff::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, m_bEnable);
}

void ZQ_AnimScriptCmd_EnableTauntBuff::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    if (GameActiveBuffManager* manager = GameActiveBuffManager::GetInstance())
        manager->EnableBuffType(BT_TAUNT, m_bEnable, pawn);
}

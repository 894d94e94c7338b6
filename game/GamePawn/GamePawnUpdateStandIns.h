// What the pawn update and the pawn's frame tick call in layers that do not exist yet, kept small and
// in one place: the pad's controller kind, the AI controller's hooks, the script
// player's frame, the skeleton pose, the hit exchange, the stat tracker, lock-on and
// the match manager's per-pawn checks. Each does nothing, or the least its caller needs, until the
// layer that owns it replaces it.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnMath.h"

class AGamePawn;
class AGameAIController;
class UZQ_AnimNodeScriptPlayer;
class AGameWeapon;

// The four weapon slots; empty until the weapon system places weapons.
extern AGameWeapon* g_GameWeapons[4];

// A pawn-owned buff as the frame tick walks them: its kind code and its removal flag.
class UGamePlayerBuff {
public:
    virtual ~UGamePlayerBuff() {}
    int32_t BuffType = 0;
    uint8_t bDeleteMe = 0;
};

// The kind of controller on a pad (1 a remote with a nunchuk); the pad layer answers unless a kind is
// set here (0 or more).
int32_t PawnControllerType(int32_t Pad);
extern int32_t g_PawnControllerTypeStandIn;

// The AI controller.
AGameAIController* GameAIControllerCreate(AGamePawn* Pawn);
void GameAIControllerTick(AGameAIController* Controller, float DeltaSeconds);
void GameAIControllerReset(AGameAIController* Controller);
void GameAIControllerOnAnimEndNotify(AGameAIController* Controller);

// The script player's frame.
int ScriptPlayerOnBreakOutClearOverrides(UZQ_AnimNodeScriptPlayer* Player);
void ScriptPlayerClearInterpOverrides(UZQ_AnimNodeScriptPlayer* Player);
void ScriptPlayerApplyPendingSetAnims(UZQ_AnimNodeScriptPlayer* Player);
void ScriptPlayerTickAnim(UZQ_AnimNodeScriptPlayer* Player, float DeltaSeconds, float TotalWeight);
void PawnUpdateSkelPose(AGamePawn* Pawn, float DeltaSeconds);

// Combat, buffs, statistics, lock-on and the match checks.
void PawnProcessAttackCollisionEvents(AGamePawn* Pawn);
void PawnCheckCollision(AGamePawn* a, AGamePawn* b);
void PawnTickBuff(AGamePawn* Pawn, UGamePlayerBuff* Buff, float DeltaSeconds);
void PawnBuffOnRemove(AGamePawn* Pawn, UGamePlayerBuff* Buff);
void PawnStatTrackerTick(AGamePawn* Pawn, float DeltaSeconds);
float PawnStatTrackerMaxEnergy(AGamePawn* Pawn);
void PawnStatTrackerRemoveEnergy(AGamePawn* Pawn, float Amount);
void PawnFindBestLockonTarget(AGamePawn* Pawn);
void PawnSetTargetDir(AGamePawn* Pawn);
void PawnChangeTarget(AGamePawn* Pawn, const FVector& Direction);
void PawnMatchChecks(AGamePawn* Pawn);

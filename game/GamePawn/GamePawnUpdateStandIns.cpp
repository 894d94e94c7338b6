// The least the pawn's frame needs of the layers that are not here yet.
#include "game/GamePawn/GamePawnUpdateStandIns.h"

#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "game/AnimFSM/AnimFSMPawnStandIn.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/GamePawn/GamePawn.h"

AGameWeapon* g_GameWeapons[4] = {};
FPawnInputSignals g_PawnInputSignals[4] = {};

namespace {

constexpr int kMainStickRightBit = 5;  // PAD_LSTICK_RIGHT: x deflection, signed
constexpr int kMainStickUpBit = 6;     // PAD_LSTICK_UP: y deflection, signed

FPawnInputSignals& SignalsOf(const AGamePawn* Pawn) { return g_PawnInputSignals[Pawn->PlayerNumber & 3]; }

}  // namespace

void PawnInputTick(AGamePawn* Pawn) {
    FPawnInputSignals& In = SignalsOf(Pawn);
    In.Signals[4] = Pad[0].analog[kMainStickRightBit];
    In.Signals[5] = Pad[0].analog[kMainStickUpBit];
}

int32_t PawnInputSignal(const AGamePawn* Pawn, int32_t Signal) {
    if (Signal < 0 || Signal >= 128) return 0;
    return SignalsOf(Pawn).Signals[Signal];
}

FVector PawnInputGetDesiredMovement(const AGamePawn* Pawn, int32_t SlotX, int32_t SlotY) {
    return FVector(float(PawnInputSignal(Pawn, SlotX)) / 128.0f, 0.0f, float(PawnInputSignal(Pawn, SlotY)) / 128.0f);
}

int32_t g_PawnControllerTypeStandIn = -1;
int32_t PawnControllerType(int32_t Pad) {
    return g_PawnControllerTypeStandIn >= 0 ? g_PawnControllerTypeStandIn : ContGetType(Pad);
}

AGameAIController* GameAIControllerCreate(AGamePawn*) { return new AGameAIController(); }
void GameAIControllerTick(AGameAIController*, float) {}
void GameAIControllerReset(AGameAIController*) {}
void GameAIControllerOnAnimEndNotify(AGameAIController*) {}

int ScriptPlayerOnBreakOutClearOverrides(UZQ_AnimNodeScriptPlayer*) { return 0; }
void ScriptPlayerClearInterpOverrides(UZQ_AnimNodeScriptPlayer*) {}
void ScriptPlayerApplyPendingSetAnims(UZQ_AnimNodeScriptPlayer*) {}
void ScriptPlayerTickAnim(UZQ_AnimNodeScriptPlayer*, float, float) {}
void PawnUpdateSkelPose(AGamePawn*, float) {}
FVector PawnExportAccumulatedMotion(AGamePawn*) { return FVector(0.0f, 0.0f, 0.0f); }


void PawnProcessAttackCollisionEvents(AGamePawn*) {}
void PawnCheckCollision(AGamePawn*, AGamePawn*) {}
void PawnTickBuff(AGamePawn*, UGamePlayerBuff*, float) {}
void PawnBuffOnRemove(AGamePawn*, UGamePlayerBuff*) {}
void PawnStatTrackerTick(AGamePawn*, float) {}
float PawnStatTrackerMaxEnergy(AGamePawn*) { return 100.0f; }
void PawnStatTrackerRemoveEnergy(AGamePawn* Pawn, float Amount) {
    if (Pawn->StatTracker != nullptr) Pawn->StatTracker->RemoveEnergy(Amount);
}

// The stick as the facing controller reads it: the first pad's main stick in world axes.
FVector GetPawnStickMovement(AGamePawn* Pawn) { return PawnInputGetDesiredMovement(Pawn, 4, 5); }
void PawnFindBestLockonTarget(AGamePawn*) {}
void PawnSetTargetDir(AGamePawn*) {}
void PawnChangeTarget(AGamePawn*, const FVector&) {}

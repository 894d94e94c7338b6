// The pawn's script hand-over: what the animation state machine and the apron walk use to start a
// script on the pawn's script player.
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"

void AGamePawn::SetAnimScript(FName name, ZQ_AnimScript* script) {
    if (ScriptPlayer == nullptr) return;
    ScriptPlayer->ScriptName = name;
    ScriptPlayer->mScript = script;
    ScriptPlayer->InitAnim(Mesh, nullptr);
}

// The rope-shake command: its force value hands a shake to the ring ropes.
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

#include "game/Rope/Rope.h"

void ZQ_AnimScriptCmd_ExecuteRopeShake::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, forceValue);
}

void ZQ_AnimScriptCmd_ExecuteRopeShake::Run(UZQ_AnimNodeScriptPlayer*) { RopeShake(forceValue); }

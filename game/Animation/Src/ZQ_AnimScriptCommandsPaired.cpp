// Script commands of paired moves: ending the coupling early, and choosing whether the slave glides
// onto the master or the master onto its slave.
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/GamePawn/GamePawn.h"

// Carries out the commands of coupled moves on the pawn found for the player, and leaves
// everything alone when there is none. Serialize reads the values in stream order after the base
// class has read its own part; Run then copies them into pawn fields or calls the pawn's unlink
// methods. The master and its slaves are both written, since each side keeps its own flags and
// frame counts.
void ZQ_AnimScriptCmd_PuppetMakeSlave::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mTarget);
    AnimScriptReadName(Ar, mTriggerName);
}

void ZQ_AnimScriptCmd_PuppetUnlink::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    if (pawn->bIsPuppetMaster) {
        // All listed slaves and then the master get the forced flag before the unlink call, so it
        // already stands on both sides when the coupling is undone.
        for (int32_t i = 0; i < pawn->PuppetSlavesList.Num(); ++i) pawn->PuppetSlavesList(i)->bForcedPuppetUnlink = 1;
        pawn->bForcedPuppetUnlink = 1;
        pawn->UnlinkAllPuppetSlaves();
    } else {
        pawn->bForcedPuppetUnlink = 1;
        if (pawn->OwningPuppetMaster) pawn->OwningPuppetMaster->bForcedPuppetUnlink = 1;
        pawn->UnlinkFromPuppetMaster();
    }
}

void ZQ_AnimScriptCmd_SlaveInterpToMaster::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mTicksToReach);
    AnimScriptReadInt(Ar, mbInterpZ);
}

void ZQ_AnimScriptCmd_SlaveInterpToMaster::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    pawn->SlaveInterpFrames = mTicksToReach;
    // Only the low byte is kept: 1 stays 1, but 256 would become 0.
    pawn->bSlaveInterpZ = uint8_t(mbInterpZ & 0xFF);
}

void ZQ_AnimScriptCmd_MasterInterpToSlave::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mTicksToReach);
    AnimScriptReadInt(Ar, mbInterpZ);
    AnimScriptReadInt(Ar, mbMasterInterpZ);
}

void ZQ_AnimScriptCmd_MasterInterpToSlave::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    pawn->bMasterInterpToSlave = 1;
    pawn->MasterInterpFrames = mTicksToReach;
    pawn->bMasterInterpZ = uint8_t(mbMasterInterpZ & 0xFF);
    for (int32_t i = 0; i < pawn->PuppetSlavesList.Num(); ++i) {
        AGamePawn* Slave = pawn->PuppetSlavesList(i);
        Slave->bSlaveInterpZ = uint8_t(mbInterpZ & 0xFF);
        // With a zero flag the slaves keep the frame count they had; the master's count was set
        // above in either case.
        if (mbInterpZ != 0) Slave->SlaveInterpFrames = mTicksToReach;
    }
}

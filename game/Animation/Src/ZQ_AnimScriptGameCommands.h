// The game's script commands: the second factory and the commands of this unit written by hand so
// far. The unit's other classes are generated with their parameters (AnimScriptCmdTables.h).
#pragma once

#include "game/Animation/Src/ZQ_AnimScriptAudioCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptVolumeCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsEvents.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsBuffs.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsPlayerBuffs.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsState.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsBuffEvents.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsFlex.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMotion.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsSplines.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsTime.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsCage.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsCollision.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsFlags.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsRopes.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsStats.h"
#include "game/Animation/Src/ZQ_AnimScriptTrailCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsWeapons.h"
#include "game/GamePawn/SkelControlAimBone.h"

class USkeletalMeshComponent;

// A new command of one of the game factory's tags, null for any other tag. uset is not used.
ZQ_AnimScriptCmd* ZQ_AnimScriptCmdCreateGame(UZQ_AnimScript* uset, int tag);

class ZQ_AnimScriptCmd_SetAttackerVelocityXYScaled : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA09B1B;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mScale = 0.0f, mMinFacingVelocity = 0.0f;
};


// The world position of a named bone of a mesh; a pawn without a model answers with its location.
FVector AnimScriptGetBoneLocation(USkeletalMeshComponent* mesh, const FName& bone);
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"

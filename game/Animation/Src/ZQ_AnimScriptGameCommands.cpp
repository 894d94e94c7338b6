// The game's script commands: the game factory and the hand-written commands of this unit.
#include "game/Animation/Src/ZQ_AnimScriptGameCommands.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

#include <cmath>

#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"

// Turns the attacker's accumulated horizontal velocity into its ZQ_Velocity with a lower limit on
// speed, and answers bone positions for meshes with or without a model.
void ZQ_AnimScriptCmd_SetAttackerVelocityXYScaled::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mScale);
    AnimScriptReadFloat(Ar, mMinFacingVelocity);
}

void ZQ_AnimScriptCmd_SetAttackerVelocityXYScaled::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->ReactInfo.Attacker) return;
    AGamePawn* attacker = pawn->ReactInfo.Attacker;
    float x = attacker->GameAccumulatedVelocity.x * mScale;
    float z = attacker->GameAccumulatedVelocity.z * mScale;
    const float s = std::sqrt(x * x + z * z);
    // A slow result keeps its direction and takes the minimum speed: scaled (0.3, 0.4) has speed
    // 0.5, so a minimum of 2 gives (1.2, 1.6). Only the comparison drops the sign, so a negative
    // minimum reverses the direction.
    if (s < std::fabs(mMinFacingVelocity)) {
        const float sq = x * x + z * z;
        // Skips the division for unit or near-zero vectors; a zero vector stays zero.
        if (sq != 1.0f && sq >= 1e-8f) {
            x /= s;
            z /= s;
        }
        x *= mMinFacingVelocity;
        z *= mMinFacingVelocity;
    }
    // The y component keeps its old value.
    attacker->ZQ_Velocity.x = x;
    attacker->ZQ_Velocity.z = z;
}

FVector AnimScriptGetBoneLocation(USkeletalMeshComponent* mesh, const FName& bone) {
    if (mesh && mesh->HModel) return mesh->GetBoneLocation(bone);
    // A pawn without a model stands for its bones at its location.
    if (mesh && mesh->Owner) return mesh->Owner->Location;
    return FVector(0.0f, 0.0f, 0.0f);
}

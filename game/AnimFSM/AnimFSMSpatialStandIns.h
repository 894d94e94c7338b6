// What the spatial triggers ask of a pawn's bones (the world matrix of a named bone, its translation in
// game units, answered by the pawn's skeletal mesh component, or by the pawn's placement when it has no
// model), and whether a weapon is held, until weapons are handled.
#pragma once

#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class AGamePawn;
class AGameWeapon;

// The bone's world matrix (row-major, column 3 the position in game units). A bone the pawn's model
// lacks, or a pawn without a model, answers with the pawn's own placement: no turn, its location.
// Tests replace the hook with their own pose.
extern FMatrix (*AnimFSMBoneMatrix)(AGamePawn* Pawn, const FName& Bone);
FMatrix AnimFSMModelBoneMatrix(AGamePawn* Pawn, const FName& Bone);

inline FVector AnimFSMBoneLocation(AGamePawn* Pawn, const FName& Bone) {
    const FMatrix M = AnimFSMBoneMatrix(Pawn, Bone);
    return FVector(M.element[3], M.element[7], M.element[11]);
}

// No weapon is held until pawns pick weapons up.
inline bool AnimFSMWeaponIsHeld(const AGameWeapon*) { return false; }

// Bone queries through the pawn's model (see the header).
#include "game/AnimFSM/AnimFSMSpatialStandIns.h"

#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

// Looks a bone up by name in BoneID2GameMap and returns its matrix from the pawn's mesh. When the
// model, the name or the bone is absent, the result is an unrotated matrix at the pawn's location.
FMatrix AnimFSMModelBoneMatrix(AGamePawn* Pawn, const FName& Bone) {
    FMatrix M = FMatrix::Identity;
    M.element[3] = Pawn->Location.x;
    M.element[7] = Pawn->Location.y;
    M.element[11] = Pawn->Location.z;
    s_hmodel* Model = Pawn->Mesh != nullptr ? Pawn->Mesh->HModel : nullptr;
    if (Model == nullptr || Model->hmatrix == nullptr) return M;
    for (const BoneID2Game_t& Row : BoneID2GameMap) {
        // Negative ids are skipped before the cast to uint32_t, which would turn -1 into
        // 4294967295.
        if (!(Row.name == Bone) || Row.boneId < 0) continue;
        if (HModelGetBoneId(uint32_t(Row.boneId)) >= uint32_t(Model->hmatrix->numBones)) return M;
        Pawn->Mesh->GetBoneMatrix(Row.name, &M);
        return M;
    }
    return M;
}

// Callers that go through this pointer get the model lookup until another function is assigned.
FMatrix (*AnimFSMBoneMatrix)(AGamePawn* Pawn, const FName& Bone) = AnimFSMModelBoneMatrix;

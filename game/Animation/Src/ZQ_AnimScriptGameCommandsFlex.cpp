// The muscle-flex commands: every bone effect of the command's kind on the script's skeleton, in order,
// takes the command's switch and values. No pawn is needed.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsFlex.h"

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

namespace {

// The swing of the belly (kind 0) or the chest (kind 1).
void SetSwing(UZQ_AnimNodeScriptPlayer* player, int32_t kind, int32_t enable, float& amplitude, float frequence) {
    if (!player || !player->SkelComponent) return;
    if (amplitude < FLEX_MIN_AMPLITUDE) amplitude = FLEX_MIN_AMPLITUDE;
    TArray<UBoneConstraint*>& constraints = player->SkelComponent->BoneConstraintArray;
    for (int32_t i = 0; i < constraints.Num(); ++i) {
        UBoneConstraint* c = constraints(i);
        if (c && c->m_constrainId == kind) static_cast<UBoneConstraintChest*>(c)->SetParameters(enable, amplitude, frequence);
    }
}

}  // namespace

void ZQ_AnimScriptCmd_FlexBiceps::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mEnable);
    AnimScriptReadFloat(Ar, mScale);
    AnimScriptReadFloat(Ar, mTranslation);
}

void ZQ_AnimScriptCmd_FlexBiceps::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (!player || !player->SkelComponent) return;
    TArray<UBoneConstraint*>& constraints = player->SkelComponent->BoneConstraintArray;
    for (int32_t i = 0; i < constraints.Num(); ++i) {
        UBoneConstraint* c = constraints(i);
        if (c && c->m_constrainId == BONECONSTRAINT_Biceps)
            static_cast<UBoneConstraintBiceps*>(c)->SetParameters(mEnable, mScale, mTranslation);
    }
}

void ZQ_AnimScriptCmd_FlexAbs::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mEnable);
    AnimScriptReadFloat(Ar, mFrequence);
    AnimScriptReadFloat(Ar, mAmplitude);
}

void ZQ_AnimScriptCmd_FlexAbs::Run(UZQ_AnimNodeScriptPlayer* player) {
    SetSwing(player, BONECONSTRAINT_Abs, mEnable, mAmplitude, mFrequence);
}

void ZQ_AnimScriptCmd_FlexChest::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mEnable);
    AnimScriptReadFloat(Ar, mFrequence);
    AnimScriptReadFloat(Ar, mAmplitude);
}

void ZQ_AnimScriptCmd_FlexChest::Run(UZQ_AnimNodeScriptPlayer* player) {
    SetSwing(player, BONECONSTRAINT_Chest, mEnable, mAmplitude, mFrequence);
}

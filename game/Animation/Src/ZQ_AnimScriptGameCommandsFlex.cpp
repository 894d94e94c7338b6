// The muscle-flex commands: every bone effect of the command's kind on the script's skeleton, in order,
// takes the command's switch and values. No pawn is needed.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsFlex.h"

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

void AnimScriptFlexSwing(UZQ_AnimNodeScriptPlayer* player, int32_t kind, int32_t enable, float& amplitude,
                         float frequence) {
    if (!player || !player->SkelComponent) return;
    if (amplitude < FLEX_MIN_AMPLITUDE) amplitude = FLEX_MIN_AMPLITUDE;
    TArray<UBoneConstraint*>& constraints = player->SkelComponent->BoneConstraintArray;
    for (int32_t i = 0; i < constraints.Num(); ++i) {
        UBoneConstraint* c = constraints(i);
        if (c && c->m_constrainId == kind) static_cast<UBoneConstraintChest*>(c)->SetParameters(enable, amplitude, frequence);
    }
}

// The enabled word, the switch and two floats: the parameters of every flex command.
void AnimScriptReadFlexSwing(ZQ_AnimScriptCmd& cmd, FArchive& Ar, UZQ_AnimScript* uSet, int32_t& enable,
                             float& frequence, float& amplitude) {
    cmd.ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, enable);
    AnimScriptReadFloat(Ar, frequence);
    AnimScriptReadFloat(Ar, amplitude);
}

void ZQ_AnimScriptCmd_FlexBiceps::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    AnimScriptReadFlexSwing(*this, Ar, uSet, mEnable, mScale, mTranslation);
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


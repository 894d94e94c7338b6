// The trail commands: their parameters in the script's order (the duration first) and the start of the
// trail on the pawn's mesh.
#include "game/Animation/Src/ZQ_AnimScriptTrailCommands.h"

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Engine/TrailRendering.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

// Passes trail settings from script data to the trail renderer. Serialize fills the bones, scales
// and times, and both commands then go through Start, which hands them to the UTrailRendering
// singleton and differs only in the material index it is given. Hips and head are the bones until
// Serialize replaces them.
ZQ_AnimScriptCmd_AttachTrail::ZQ_AnimScriptCmd_AttachTrail() : m_Bone1_Name("hips"), m_Bone2_Name("head") {}

void ZQ_AnimScriptCmd_AttachTrail::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // Stream order, not declaration order: each bone's name is followed by its two scales and a
    // third value, m_TaperWeight for the first bone and m_NA for the second.
    AnimScriptReadFloat(Ar, m_Duration);
    AnimScriptReadName(Ar, m_Bone1_Name);
    AnimScriptReadFloat(Ar, m_Bone1_StartScale);
    AnimScriptReadFloat(Ar, m_Bone1_EndScale);
    AnimScriptReadFloat(Ar, m_TaperWeight);
    AnimScriptReadName(Ar, m_Bone2_Name);
    AnimScriptReadFloat(Ar, m_Bone2_StartScale);
    AnimScriptReadFloat(Ar, m_Bone2_EndScale);
    AnimScriptReadFloat(Ar, m_NA);
    AnimScriptReadFloat(Ar, m_VertexDuration);
    AnimScriptReadInt(Ar, m_MaterialIndex);
}

void ZQ_AnimScriptCmd_AttachTrail::Start(UZQ_AnimNodeScriptPlayer* player, int32_t materialIndex) const {
    if (!player || !player->SkelComponent) return;
    APawn* pawn = Cast<APawn>(player->SkelComponent->Owner);
    if (!pawn) return;
    // Without a renderer the command is dropped quietly.
    UTrailRendering* trails = UTrailRendering::Singleton();
    if (!trails) return;
    trails->Initiate(pawn->Mesh, m_Bone1_Name, m_Bone2_Name, FVector(m_Bone1_StartScale, m_Bone1_EndScale, m_TaperWeight),
                     FVector(m_Bone2_StartScale, m_Bone2_EndScale, m_NA), m_Duration, m_VertexDuration, materialIndex);
}

void ZQ_AnimScriptCmd_AttachTrail::Run(UZQ_AnimNodeScriptPlayer* player) { Start(player, m_MaterialIndex); }

// The inherited Serialize still reads m_MaterialIndex, which keeps the data layout the same, but
// the value is ignored here.
void ZQ_AnimScriptCmd_AttachParticleTrail::Run(UZQ_AnimNodeScriptPlayer* player) { Start(player, 0); }

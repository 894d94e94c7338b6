// The script commands that start a ribbon trail between two bones of the pawn playing the script.
// AttachParticleTrail reads the same parameters as AttachTrail and always draws with colour 0.
#pragma once

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class ZQ_AnimScriptCmd_AttachTrail : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x099EEED1;
    ZQ_AnimScriptCmd_AttachTrail();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;

    FName m_Bone1_Name, m_Bone2_Name;
    float m_Bone1_StartScale = 0.0f, m_Bone1_EndScale = 0.0f, m_TaperWeight = 0.5f;
    float m_Bone2_StartScale = 0.0f, m_Bone2_EndScale = 0.0f, m_NA = 0.0f;
    float m_Duration = 1.0f;
    uint32_t m_BoneColor1 = 0, m_BoneColor2 = 0;  // not read from the script, not used
    float m_VertexDuration = 1.0f / 30.0f;
    int32_t m_MaterialIndex = 0;

protected:
    // Starts the trail with a colour index on the script player's pawn.
    void Start(UZQ_AnimNodeScriptPlayer* player, int32_t materialIndex) const;
};

class ZQ_AnimScriptCmd_AttachParticleTrail : public ZQ_AnimScriptCmd_AttachTrail {
public:
    static constexpr int32_t Tag = 0x099EE7D1;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

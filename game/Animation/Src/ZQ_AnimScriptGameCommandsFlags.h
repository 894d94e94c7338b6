// The custom-flag commands: a move's script sets one of its wrestler's named flags, or runs a block
// only while a selected wrestler's flag is set (or clear).
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// Sets (m_TurnFlagOn non-zero) or clears a named flag of the acting pawn.
class ZQ_AnimScriptCmd_SetCustomFlag : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09DB7158;
    ZQ_AnimScriptCmd_SetCustomFlag() : m_FlagToSet(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName m_FlagToSet;
    int32_t m_TurnFlagOn = 1;
};

// True while the flag of the pawn chosen by the target selector m_TargetType reads m_CheckFlagOn.
class ZQ_AnimScriptCmd_IfCustomFlag : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A5E8627;
    ZQ_AnimScriptCmd_IfCustomFlag() : m_FlagToCheck(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
    FName m_FlagToCheck;
    int32_t m_CheckFlagOn = 1;
    int32_t m_TargetType = 1;
};

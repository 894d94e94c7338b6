// The script commands that give a move its commentary: PlayCommentary asks the commentary system for a
// named cue about the wrestler playing the script.
#pragma once

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class ZQ_AnimScriptCmd_PlayCommentary : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09C80565;
    ZQ_AnimScriptCmd_PlayCommentary();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName m_CommentaryName;
};

// The commentary script command: the cue's category name is read from the script and handed to the
// commentary system with the wrestler (or none) when the command runs.
#include "game/Animation/Src/ZQ_AnimScriptAudioCommands.h"

#include "game/Sound/GameCommentarySystem.h"

ZQ_AnimScriptCmd_PlayCommentary::ZQ_AnimScriptCmd_PlayCommentary() : m_CommentaryName(AnimScriptNoneName()) {}

void ZQ_AnimScriptCmd_PlayCommentary::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, m_CommentaryName);
}

// The commentary ignores the none name and a category it does not know; a script played by no
// wrestler asks about nobody.
void ZQ_AnimScriptCmd_PlayCommentary::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGameCommentarySystem::Singleton()->PlayCommentary(m_CommentaryName, AnimScriptFindPawn(player));
}

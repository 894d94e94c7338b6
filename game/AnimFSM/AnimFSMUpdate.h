// The per-frame tick of the match's pawns' animation state machines.
#pragma once

// Ticks the machine instance of every pawn of the match once.
void AnimFSMUpdatePawns(float DeltaSeconds);

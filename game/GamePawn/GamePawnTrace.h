// The developer trace of the wrestlers (the host's --trace-pawns): after each pawn update, a line for
// every wrestler whose machine state, target or paired-move leader changed since the last one, with
// where he stands. A wrestler coupled to a paired-move leader gets a second kind of line, on the first
// frame after the coupling and whenever the figure changes: how far his anchor lies from the leader's.
// A computer-controlled wrestler gets a line whenever his running behaviours change: each behaviour
// slot's machine and state, "-" for an empty slot. What a move's script sets on a wrestler gets a line
// when it changes: the rope-simulation points and rope-lock bones, the custom flags set ("none"), the
// style-point override; and a line each time a wrestler's style points are shown. A created player in a
// state his own overlay gave him gets a second line with its finisher set and script.
#pragma once

// Prints the changes of this frame when the trace is on; does nothing otherwise.
void GamePawnTraceFrame();
// Forgets the wrestlers traced so far: the next match's are traced from their first frame, even one
// that lies where a freed one lay.
void GamePawnTraceForget();
// The line of style points shown on a player's panel, when the trace is on.
void GamePawnTraceStylePoints(int Player, int Points);
// The line of a player buff given to (Added 1) or taken from a wrestler, when the trace is on.
void GamePawnTracePlayerBuff(int Player, const char* Name, int Added);

// The part of the wrestlers' developer trace (the host's --trace-pawns) that follows what their scripts
// switch: a line when a wrestler's movement spline or his muscle-flex effects change, and a line when
// the game's time scale changes.
#pragma once

// Prints the changes of this frame when the trace is on; does nothing otherwise.
void GamePawnTraceScriptFrame();
// Forgets what was traced: the next match starts at normal speed with nobody on a spline or flexing.
void GamePawnTraceScriptForget();

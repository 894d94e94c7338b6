// The story flow's stand-in.
#include "game/StateMgrs/StoryFlow.h"

StoryFlow g_StoryFlow;

bool StoryFlow::run(State&, const int) { return true; }

void StoryFlow::ResetLSD() {}

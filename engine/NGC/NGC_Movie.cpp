/*
 * Reports that no movie plays; GXDrawDone blocks until drawing ends.
 */
#include "engine/NGC/NGC_Movie.h"

#include "platform/gx/gx.h"

int MovieIsPlaying() { return 0; }
void MovieDrawDone() { GXDrawDone(); }

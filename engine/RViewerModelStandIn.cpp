// stand-in for the world view of the resource viewer until it is built: it reports the world and
// returns at once, so the viewer goes back to its list.
#include "engine/RViewer.h"

void RViewerViewWorld() { RViewerLoadFailed("world"); }

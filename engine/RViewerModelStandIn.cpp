// Stand-in for the model, model-group and world views of the resource viewer until their module is built:
// each reports the name and returns at once, so the viewer goes back to its list.
#include <cstdio>

#include "engine/Debug.h"
#include "engine/RViewer.h"

void RViewerViewModel(char* name) { RViewerLoadFailed(name); }

void RViewerViewWorld() { RViewerLoadFailed("world"); }

// Stand-in for the particle view and editor of the resource viewer until their module is built: it reports
// the name and returns at once, so the viewer goes back to its list or menu bar.
#include "engine/RViewer.h"

void RViewerViewParSys(char* name, int edit) {
    (void)edit;
    RViewerLoadFailed(name);
}

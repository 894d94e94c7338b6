// Console half of the material system: the hardware hooks that have nothing to do on this console, and
// weak stand-ins for the render-target calls that the draw layer defines.
#include "engine/NGC/NGC_QorMaterial.h"

#include "engine/QorMaterial.h"

void CQorMaterial::BeginRenderHW() {}
void CQorMaterial::EndRenderHW() {}
void CQorMaterial::ProjectionBegin() {}
void CQorMaterial::ProjectionEnd() {}

__attribute__((weak)) int DrawStartRenderToTexture(s_texture*, s_viewport*) { return 0; }
__attribute__((weak)) void DrawEndRenderToTexture(int32_t, int32_t, float) {}

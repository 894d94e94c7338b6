// Console half of the material system: the hardware hooks that have nothing to do on this console.
#include "engine/NGC/NGC_QorMaterial.h"

#include "engine/QorMaterial.h"

// Nothing to do on this console around a frame's rendering or a projected draw.
void CQorMaterial::BeginRenderHW() {}
void CQorMaterial::EndRenderHW() {}
void CQorMaterial::ProjectionBegin() {}
void CQorMaterial::ProjectionEnd() {}


// Console half of the material system: the hardware hooks that have nothing to do on this console.
#include "engine/NGC/NGC_QorMaterial.h"

#include "engine/QorMaterial.h"

void CQorMaterial::BeginRenderHW() {}
void CQorMaterial::EndRenderHW() {}
void CQorMaterial::ProjectionBegin() {}
void CQorMaterial::ProjectionEnd() {}


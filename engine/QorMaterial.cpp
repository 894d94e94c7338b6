#include "engine/QorMaterial.h"

CQorMaterial QorMaterial;

e_error_code CQorMaterial::ColdReset() { return RET_NO_ERROR; }
e_error_code CQorMaterial::WarmReset() { return RET_NO_ERROR; }

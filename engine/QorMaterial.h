// Materials: the state every model mesh is drawn with.
#pragma once

#include "engine/QorTypes.h"

class CQorMaterial {
public:
    e_error_code ColdReset();
    e_error_code WarmReset();
};

extern CQorMaterial QorMaterial;

// The arena scene.
#pragma once

#include "engine/QorTypes.h"

class CQorScene {
public:
    e_error_code ColdReset();
    e_error_code WarmReset();
};

extern CQorScene QorScene;

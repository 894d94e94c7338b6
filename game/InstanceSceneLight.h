// Scene-light instances placed in a level.
#pragma once

#include "engine/QorTypes.h"

class CInstanceSceneLight {
public:
    // Registers the scene-light instance type with the instance lists.
    static e_error_code ColdReset();
};

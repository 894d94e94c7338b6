// Level placement data (the "GAM" chunks).
#pragma once

#include "engine/QorTypes.h"

class CGameData {
public:
    static e_error_code ColdReset();
    static e_error_code WarmReset();
};


// Managed audio streams by type.
#pragma once

#include "engine/QorTypes.h"

class CQorStreamManager {
public:
    e_error_code ColdReset();
    e_error_code WarmReset();
};

extern CQorStreamManager QorStreamManager;

// Full-screen frame filters.
#pragma once

#include "engine/QorTypes.h"

class CQorFrameFilter {
public:
    e_error_code ColdReset();
    e_error_code WarmReset();
};

extern CQorFrameFilter QorFrameFilter;

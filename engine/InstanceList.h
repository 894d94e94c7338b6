// Instance lists: placed instances of the level's objects, by type.
#pragma once

#include "engine/QorTypes.h"

class CInstanceList {
public:
    static e_error_code ColdReset();
    static e_error_code WarmReset();
    // Sets the lists' global enable flag and returns the previous value.
    static int Enable(int enable);
};

// The cage match's fixed arena direction, the reference from which the cage script commands measure a
// wrestler's angle.
#pragma once

#include "game/UnMiniCore/UnMath.h"

FVector GetForwardVectorForCageArenaSetup();

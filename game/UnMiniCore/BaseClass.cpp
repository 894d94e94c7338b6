// Class bits: the mask and its tests live in the header, with the table of every class's bit.
#include "game/UnMiniCore/BaseClass.h"

static_assert(sizeof(BaseClass) == 8, "the class mask is the whole of BaseClass");

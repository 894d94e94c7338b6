#include "engine/Font3d.h"

long Font3DWarmReset() { return 0; }

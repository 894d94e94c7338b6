#include "engine/TextureProject.h"

long TextureProjectWarmReset(int) { return 0; }

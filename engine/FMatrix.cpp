#include "engine/FMatrix.h"

long FMatrixWarmReset() { return 0; }

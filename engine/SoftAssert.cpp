#include "engine/SoftAssert.h"

void SoftAssert(const char*, const char*, int) {}

#include "engine/SoftAssert.h"

// Soft assertions report nothing; the caller carries on with its own fallback.
void SoftAssert(const char*, const char*, int) {}

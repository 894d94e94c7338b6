// The soft assertion hook: reports nothing; the caller goes on with its own fallback.
#pragma once

void SoftAssert(const char* message, const char* file, int line);

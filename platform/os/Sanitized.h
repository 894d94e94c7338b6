// TORVANE_SANITIZED is 1 in a build with AddressSanitizer, whichever compiler made it (g++ names the
// sanitizer with a macro of its own, clang answers through __has_feature).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVANE_SANITIZED 1
#endif
#endif

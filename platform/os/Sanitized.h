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

#include <cstddef>
#ifdef TORVANE_SANITIZED
#include <sanitizer/asan_interface.h>
#endif

// Marks a block of the program's own heaps as plain memory again when the heap takes it back. clang's
// AddressSanitizer guards the element count that new[] keeps in front of an array, also in blocks of a
// replaced global new[]; the heap that owns the block may then write over it (the free paint, a later
// block's header).
inline void SanitizerReleaseBlock(void* block, std::size_t size) {
#ifdef TORVANE_SANITIZED
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
    (void)block;
    (void)size;
#endif
}

// Helpers of the memory tests: an allocator heap over a block of its own, the system heaps brought up
// as the boot does, and exact report texts as death-test patterns.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Heap.h"
#include "engine/NGC/Wii_Memory.h"
#include "engine/QorMalloc.h"

namespace memtest {

// A pattern matching `text` exactly (every regex character escaped).
inline std::string Literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The fatal assertion's text, as a pattern.
inline std::string AssertText(const char* expression, const char* file, int line, const std::string& explanation) {
    return Literal(Format("Assertion Failure: \"%s\"\n  File: %s\n  Line: %d\n  ", expression, file, line) +
                   explanation);
}

inline unsigned Addr32(const void* p) { return unsigned(uintptr_t(p)); }

// An allocator heap over a host block of `size` bytes (16-byte aligned, so the whole block is managed).
// The heap gives its block back to the host when it dies. With `stale`, the block holds that byte
// everywhere before the heap takes it over, as memory the heap never wrote would.
class OwnHeap {
public:
    explicit OwnHeap(uint32_t size, int stale = -1) {
        void* block = std::aligned_alloc(64, size);
        if (stale >= 0) std::memset(block, stale, size);
        heap.Init(block, size);
    }
    CMallocHeap heap;
};

// The header of a block. The block's address is passed through an empty asm statement so the compiler
// does not take the header for bytes outside an object made by new (or for a use after delete).
inline CMallocChunk* ChunkOf(const void* data) {
    void* p = const_cast<void*>(data);
    asm volatile("" : "+r"(p));
    return CMallocChunk::FromData(p);
}

// Whether the bytes [from, to) of a block all hold `value`.
inline bool AllBytes(const void* p, uint32_t from, uint32_t to, uint8_t value) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (uint32_t i = from; i < to; ++i)
        if (b[i] != value) return false;
    return true;
}

// Every chunk from the first to the top passes the heap's consistency check.
inline void ExpectHeapValid(CMallocHeap& heap) {
    for (CMallocChunk* c = heap.mFirst;; c = c->NextChunk()) {
        EXPECT_EQ(heap.ValidateAddr(c), 1);
        if (c == heap.mTop) break;
    }
}

// The system heaps over the console memory, as the engine's resets make them, with a small main block so
// tests can fill it.
constexpr uint32_t TEST_MAIN_BLOCK = 4u << 20;
inline void BringUpSystemHeaps(uint32_t mainBytes = TEST_MAIN_BLOCK, uint32_t maxHandles = 2048) {
    MemoryColdReset();
    HeapWarmReset(maxHandles, MemoryGetBase(), mainBytes);
}

}  // namespace memtest

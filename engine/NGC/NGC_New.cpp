// The program's global new and delete: every object lives in the current heap, 32-byte aligned and
// tagged "Malloc". Blocks made before the heaps exist, or by threads of the host's libraries (which never
// touch the game's heaps), are the host's and go back to it.
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/QorMalloc.h"

namespace {

// Sizes beyond 32 bits cannot be had; the largest 32-bit request fails the same way.
uint32_t RequestSize(std::size_t size) { return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size); }

uint32_t RequestAlignment(std::align_val_t alignment) {
    std::size_t a = std::size_t(alignment);
    return a < 32 ? 32 : a > 0x80000000u ? 0x80000000u : uint32_t(a);
}

}  // namespace

void* operator new(std::size_t size) { return QorAlignedMalloc(RequestSize(size), 32, "Malloc", "NGC_New", 45); }

void* operator new[](std::size_t size) { return QorAlignedMalloc(RequestSize(size), 32, "Malloc", "NGC_New", 64); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return QorAlignedMalloc(RequestSize(size), 32, "Malloc", "NGC_New", 45);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return QorAlignedMalloc(RequestSize(size), 32, "Malloc", "NGC_New", 64);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return QorAlignedMalloc(RequestSize(size), RequestAlignment(alignment), "Malloc", "NGC_New", 45);
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    return QorAlignedMalloc(RequestSize(size), RequestAlignment(alignment), "Malloc", "NGC_New", 64);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return QorAlignedMalloc(RequestSize(size), RequestAlignment(alignment), "Malloc", "NGC_New", 45);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return QorAlignedMalloc(RequestSize(size), RequestAlignment(alignment), "Malloc", "NGC_New", 64);
}

void operator delete(void* ptr) noexcept { QorMallocFree(ptr); }
void operator delete[](void* ptr) noexcept { QorMallocFree(ptr); }
void operator delete(void* ptr, std::size_t) noexcept { QorMallocFree(ptr); }
void operator delete[](void* ptr, std::size_t) noexcept { QorMallocFree(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { QorMallocFree(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { QorMallocFree(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { QorMallocFree(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { QorMallocFree(ptr); }
void operator delete(void* ptr, std::size_t, std::align_val_t) noexcept { QorMallocFree(ptr); }
void operator delete[](void* ptr, std::size_t, std::align_val_t) noexcept { QorMallocFree(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { QorMallocFree(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { QorMallocFree(ptr); }

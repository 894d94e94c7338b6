// Allocation interface. Until the engine's heaps are built this serves every block from the host.
#include "engine/QorMalloc.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

CMallocHeap* SystemHeap = nullptr;
CMallocHeap* SystemExtraHeap = nullptr;
CMallocHeap* QorCurrentHeap = nullptr;

void* QorAlignedMalloc(uint32_t size, uint32_t alignment, const char*, const char*, uint32_t) {
    if (alignment < 16) alignment = 16;
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size ? size : 1) != 0) return nullptr;
    return p;
}

void* QorMalloc(uint32_t size, const char* tag, const char* file, uint32_t line) {
    return QorAlignedMalloc(size, 16, tag, file, line);
}

void* QorCalloc(uint32_t count, uint32_t size, const char* tag, const char* file, uint32_t line) {
    uint64_t total = uint64_t(count) * size;
    if (total > 0xFFFFFFFFu) return nullptr;
    void* p = QorAlignedMalloc(uint32_t(total), 32, tag, file, line);
    if (p) std::memset(p, 0, size_t(total));
    return p;
}

void* QorReAlloc(void* ptr, uint32_t size, const char* tag, const char* file, uint32_t line) {
    if (!ptr) return QorMalloc(size, tag, file, line);
    void* p = QorMalloc(size, tag, file, line);
    if (!p) return nullptr;
    size_t old = malloc_usable_size(ptr);
    std::memcpy(p, ptr, old < size ? old : size);
    std::free(ptr);
    return p;
}

void QorFree(void* ptr) { std::free(ptr); }
void QorMallocFree(void* ptr) { std::free(ptr); }

void QorHeapPush(CMallocHeap*) {}
void QorHeapPop() {}

// The allocation interface every subsystem uses: blocks tagged with a name, source file and line,
// taken from the current heap; the heap stack and heap groups choose where allocations go.
#pragma once

#include <cstdint>

class CMallocHeap;

void* QorMalloc(uint32_t size, const char* tag, const char* file, uint32_t line);
void* QorAlignedMalloc(uint32_t size, uint32_t alignment, const char* tag, const char* file, uint32_t line);
void* QorCalloc(uint32_t count, uint32_t size, const char* tag, const char* file, uint32_t line);
void* QorReAlloc(void* ptr, uint32_t size, const char* tag, const char* file, uint32_t line);
void QorFree(void* ptr);
void QorMallocFree(void* ptr);

void QorHeapPush(CMallocHeap* heap);
void QorHeapPop();

extern CMallocHeap* SystemHeap;
extern CMallocHeap* SystemExtraHeap;
extern CMallocHeap* QorCurrentHeap;

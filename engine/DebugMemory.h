// Pointer tracking for debugging: a named list of live pointers that catches a pointer added twice and
// a pointer removed twice (naming where it was first removed).
#pragma once

#include <cstdint>

struct s_debug_memory;

s_debug_memory* DebugMemoryInit(int32_t numPtr, const char* name);
void DebugMemoryFree(s_debug_memory* mem);
// For a warm reset that replaces the list: gives back a list the host made (before any heaps), without a
// word about the pointers still in it; a list in the console's memory goes with its heap.
void DebugMemoryFreeHost(s_debug_memory* mem);
// 1 when registered; 0 when every slot holds a live pointer.
long DebugMemoryAddPtr(s_debug_memory* mem, const void* ptr);
// 1 when unregistered; 0 when the pointer is not registered.
long DebugMemoryRemovePtr(s_debug_memory* mem, const void* ptr, const char* file, int32_t line);

// Whether a block lies in the console's memory, where the engine's heaps are, rather than the host's.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

inline bool InConsoleMemory(const void* block) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    return (at >= OS_MEM1_BASE && at - OS_MEM1_BASE < OS_MEM1_SIZE) ||
           (at >= OS_MEM2_BASE && at - OS_MEM2_BASE < OS_MEM2_SIZE);
}

// Object-core helpers: container storage through the engine allocator, raw byte copies.
#include "game/UnMiniCore/UnAppFuncs.h"

#include <cstring>

#include "engine/QorMalloc.h"

void* appRealloc(void* Original, uint32_t Count) { return QorReAlloc(Original, Count, "ReAlloc", "UnAppFuncs", 173); }

void appMemcpy(void* Dest, const void* Src, size_t Count) {
    if (Count) std::memcpy(Dest, Src, Count);
}

// The movie codec's memory hooks (32-byte aligned, owner id "BINK") and its sound opener.
#include "engine/NGC/Wii_Bink.h"

#include "engine/QorMalloc.h"
#include "engine/SysId.h"

namespace {
constexpr uint32_t BINK_SYS_ID = 0x42494E4B;  // "BINK"
}

void* BinkAlloc(uint32_t bytes) {
    SysIdPush(BINK_SYS_ID);
    void* block = QorAlignedMalloc(bytes, 32, "Malloc", "Wii_Bink", __LINE__);
    SysIdPop();
    return block;
}

void BinkFree(void* block) {
    if (block) QorFree(block);
}

void* BinkARAMMalloc(uint32_t bytes) {
    QorHeapPush(SystemExtraHeap);
    void* block = BinkAlloc(bytes);
    QorHeapPop();
    return block;
}

void BinkARAMFree(void* block) { BinkFree(block); }

// Movies carry no sound track in our format; the codec is told the console's mixer is there.
void* BinkOpenAX(void* param) { return param; }

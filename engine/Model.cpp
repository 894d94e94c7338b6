#include "engine/Model.h"

#include "engine/QorMalloc.h"

int32_t SkinningFrame = 0;
int32_t OutVertsSkinnedOffset = 0;
uint8_t* RawSkinnedModelBuffer = nullptr;

long ModelWarmReset() { return 0; }

void AllocRawSkinnedModelBuffers(uint32_t maxVertsPerFrame) {
    RawSkinnedModelBuffer =
        static_cast<uint8_t*>(QorAlignedMalloc(maxVertsPerFrame * 48, 32, "MallocAligned", "Model", __LINE__));
    OutVertsSkinnedOffset = 0;
}

// Models, and the per-frame output buffer of software-skinned vertices.
#pragma once

#include <cstdint>

extern int32_t SkinningFrame;          // which half of the skinned-vertex double buffer this frame fills
extern int32_t OutVertsSkinnedOffset;  // the fill offset into it
extern uint8_t* RawSkinnedModelBuffer;

long ModelWarmReset();
// Room for `maxVertsPerFrame` skinned vertices of 48 bytes, from the current heap.
void AllocRawSkinnedModelBuffers(uint32_t maxVertsPerFrame);

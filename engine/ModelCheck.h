// The one-time checks of stored model ("PHM") and model-group ("GRP") chunks that the loaders and the
// tools' --verify run before anything is built from the bytes.
#pragma once

#include "engine/ChunkView.h"

// True when every offset, count, index and command stream of the model lies inside the chunk and the
// limits the drawing code relies on hold; otherwise false with a short reason.
bool PhmCheck(const ChunkView& chunk, const char** why);
bool GrpCheck(const ChunkView& chunk, const char** why);

// The zero-terminated text at `offset`, or null when it does not end inside the chunk.
inline const char* ChunkText(const ChunkView& chunk, uint32_t offset) {
    for (uint64_t at = offset; at < chunk.size; ++at)
        if (chunk.base[at] == 0) return reinterpret_cast<const char*>(chunk.base + offset);
    return nullptr;
}

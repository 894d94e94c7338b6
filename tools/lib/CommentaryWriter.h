// Writes commentary table files from their source model (tools/lib/CommentarySource.h), in the layout
// of the game's field table: the compiler's output and the tests' fixtures come from this one writer.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/CommentarySource.h"

// One table file. The categories' line indexes select from `lines`.
std::vector<uint8_t> CommWriteTable(const CommSrcTable& table, const std::vector<CommSrcLine>& lines);

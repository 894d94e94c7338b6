// Feeds one archive to the WAD loaders (synchronous, background and random access) on a disc folder of
// its own. Shared by the fuzz target and by the test that runs the seed corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Starts the engine's file, registry and WAD layers over a fresh disc folder (once per process).
void WadFuzzStart();
// Loads the archive every way and frees it again. Archives that would take one of the loader's
// specified halts (a packed length larger than the size, packed data the decoder refuses, more chunks
// than there are chunk records) are skipped: those stop the program by design.
void WadFuzzOne(const uint8_t* data, size_t size);
// The seed corpus: archives made by the WAD builder.
std::vector<std::vector<uint8_t>> WadFuzzSeeds();

// What every libFuzzer target shares: the seed corpus written into an empty corpus folder, reports
// silenced (FUZZ_VERBOSE keeps them), panics that abort with their text, and the engine's kernel with
// the file, registry and archive layers over a disc folder of its own.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<std::vector<uint8_t>> FuzzSeeds;

// For LLVMFuzzerInitialize: writes `seeds` into the first corpus folder given when it is empty, and
// sets up reports and panics.
void FuzzInitialize(int* argc, char*** argv, const FuzzSeeds& seeds);
// Brings up the kernel and the file layers over a fresh disc folder (once per process); returns it.
const std::string& FuzzEngineStart();
// Writes a file under the disc folder (folders made as needed).
void FuzzWriteDiscFile(const std::string& rel, const uint8_t* data, size_t size);
inline void FuzzWriteDiscFile(const std::string& rel, const std::vector<uint8_t>& bytes) {
    FuzzWriteDiscFile(rel, bytes.data(), bytes.size());
}
// A fresh folder of the target's own under /tmp (for the flash folder, sockets).
std::string FuzzTempFolder(const char* what);

// Input cut into parts: a big-endian 16-bit length before each part (the last part takes the rest),
// so that one input can carry several files. Seeds are written with FuzzJoin.
std::vector<std::vector<uint8_t>> FuzzSplit(const uint8_t* data, size_t size, size_t parts);
std::vector<uint8_t> FuzzJoin(const std::vector<std::vector<uint8_t>>& parts);

// Loaders stop on damaged data with a panic. A target for which such a stop is a normal end of the
// input calls FuzzCatchPanics once (after FuzzInitialize) and brackets each input:
//
//     FuzzInputBegin();
//     if (setjmp(g_FuzzPanicked) == 0) { load; FuzzInputLoaded(); run what loaded; FuzzInputEnd(); }
//     else { FuzzInputEnd(); clean up what the cut-short load left; }
//
// The report hook jumps back to the setjmp on a panic while a data file is named (the loader's own
// damaged-data stop), on any panic once FuzzInputLoaded was called (what loaded stops what runs it),
// and on a panic after `expectedReport` was printed, when one is given. Any other panic prints what
// the input reported and aborts: that is a finding. FUZZ_VERBOSE shows every report.
extern std::jmp_buf g_FuzzPanicked;
void FuzzCatchPanics(const char* expectedReport = nullptr);
void FuzzInputBegin();
void FuzzInputLoaded();
void FuzzInputEnd();

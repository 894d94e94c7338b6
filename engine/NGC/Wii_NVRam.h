// Whole files in the console's flash: load, save, existence, delete, the space check and the save
// banner "banner.bin". Every operation but the two getters sets the last-error word: 0 on success,
// else the file system's negative result, -5 for a short read, -64 for a failed space check, or the
// byte count of a short write. Operations return 1 on success and 0 on failure.
#pragma once

#include <cstdint>

struct NANDBanner;

constexpr int32_t NVRAM_ERROR_SHORT_READ = -5;
constexpr int32_t NVRAM_ERROR_NO_SPACE = -64;

int32_t NVRamGetLastError();
uint32_t NVRamGetCheckSpaceFailureCode();
// Reads `length` bytes of a file into `buffer`. A length of 0 reads the whole file, which must fit in
// `bufferSize` bytes; a longer file is refused with the short-read error.
int NVRamLoadFile(const char* name, void* buffer, uint32_t length, uint32_t bufferSize = 0);
// Writes a file, creating it when absent. The old content is replaced only when every byte was written.
int NVRamSaveFile(const char* name, const void* data, uint32_t length);
int NVRamCheckSpace(uint32_t blocks, uint32_t inodes);
int NVRamFileExist(const char* name, uint32_t* length);
// Whether anything stands at the name in the flash folder: a file (readable or not, of any size), a
// folder or a link. Leaves the last-error word alone.
int NVRamEntryExist(const char* name);
int NVRamDeleteFile(const char* name);
int NVRamBannerExist();
// Writes "banner.bin" with `icons` (1 to 8) icon images; `banner` must be 32-byte aligned.
int NVRamSaveBanner(const NANDBanner* banner, uint32_t icons);
uint32_t NVRamGetBannerSize(uint32_t icons);

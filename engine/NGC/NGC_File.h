// Disc files: eight open-file records over the console's disc handed out as small handles (index + 1,
// 0 = no file), each with a 64 KB read-ahead window; synchronous and asynchronous reads, the current disc
// directory, and the drive poll that finds disc errors once per frame.
#pragma once

#include <cstdint>

#include "platform/dvd/dvd.h"

constexpr int FILE_MAX_FILES = 8;
constexpr uint32_t FILE_NAME_LENGTH = 128;
constexpr uint32_t FILE_SECTOR_BUFFER_SIZE = 65536;
// Reads at least this long (and aligned) go straight into the caller's buffer; of a length that is not a
// multiple of 32, all but the last few bytes do.
constexpr uint32_t FILE_INPLACE_MIN_SIZE = 43690;

// Drive conditions of FileGetErrorStatus.
constexpr uint32_t FILE_ERROR_NONE = 0x00000000;
constexpr uint32_t FILE_ERROR_FATAL = 0x80000000;
constexpr uint32_t FILE_ERROR_NO_DISC = 0x40000000;
constexpr uint32_t FILE_ERROR_COVER_OPEN = 0x20000000;
constexpr uint32_t FILE_ERROR_WRONG_DISC = 0x10000000;
constexpr uint32_t FILE_ERROR_RETRY = 0x08000000;

// Request states (asyncState).
enum e_file_async_state : uint32_t {
    FILE_ASYNC_IDLE = 0,
    FILE_ASYNC_PENDING = 1,
    FILE_ASYNC_IN_FLIGHT = 2,
    FILE_ASYNC_FINISHED = 3,
    FILE_ASYNC_FAILED = 4,
};

// The flag word: asyncState in the three most significant bits, inplace in the next one.
struct s_file_flags {
    uint32_t word;
    uint32_t asyncState() const { return word >> 29; }
    void setAsyncState(uint32_t s) { word = (word & 0x1FFFFFFFu) | (s << 29); }
    uint32_t inplace() const { return (word >> 28) & 1u; }
    void setInplace(uint32_t v) { word = (word & ~0x10000000u) | ((v & 1u) << 28); }
};

struct s_ngc_file {
    int32_t inUse;
    s_file_flags fileFlags;
    uint8_t* asyncReadAddr;
    uint32_t asyncReadSize;
    uint8_t* sectorBuffer;
    uint32_t sectorReadSize;
    int32_t sectorStartPos;
    int32_t sectorEndPos;
    DVDFileInfo fileInfo;
    uint32_t bytesRequested;
    uint32_t bytesRead;
    uint32_t bytesReadTotal;
    uint32_t curPos;
    uint32_t fileSize;
    uint32_t bytesRemaining;
    uint32_t errorStatus;
    char fname[FILE_NAME_LENGTH];
};

long FileColdReset();
long FileWarmReset(uint32_t size);
void FileExit();

int32_t FileOpen(const char* name, const char* mode);
int32_t FileClose(int32_t handle);
int32_t FileExist(const char* name);
uint32_t FileGetSize(int32_t handle);
uint32_t FileGetRemaining(int32_t handle);
int32_t FileSeek(int32_t handle, int32_t offset, int32_t origin);
int32_t FileSeekAsync(int32_t handle, int32_t offset, int32_t origin);
uint32_t FileReadBytes(int32_t handle, void* buffer, uint32_t size);
int32_t FileReadBytesAsync(int32_t handle, void* buffer, uint32_t size);
int32_t FileReadStatus(int32_t handle);
int32_t FileIoStatus(int32_t handle);
// The whole file in a new block from the current heap (the caller frees it); NULL when it cannot be
// opened or read whole. The size goes through `size` when that is not NULL.
void* FileLoad(const char* name, uint32_t* size);
int32_t FileWriteBytes(int32_t handle, const void* buffer, uint32_t size);
void FileIoFlush();

void FileChangeDirectory(const char* name);
void FileGetDirectory(char* out);
void FileSetBasePath(const char* path);
// Upper case, slashes for backslashes; `out` holds FILE_NAME_LENGTH characters. Returns the length.
int32_t FileGetName(const char* in, char* out);

uint32_t FileGetErrorStatus();
// Whether the disc is fine as far as can be told without a disc check: no error taken up, and the drive
// reporting nothing that the next check would take up as one (read without an interrupt point).
int FileDiscQuiet();
uint32_t FileUpdateErrorStatus();
DVDFileInfo* FileGetDVDInfo(int32_t handle);
s_ngc_file* NgcFileGetPtr(const DVDFileInfo* fileInfo);

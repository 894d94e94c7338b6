// Disc stand-in: the disc is a host folder. Paths are matched case-insensitively component by component
// and never leave the folder, not through ".." and not through a symbolic link (a link is followed only
// when it leads to a place inside the folder). Reads are asynchronous: a read is due at the first interrupt point after
// it was queued, and completions (with their callbacks) run in the order queued. Tests can inject the
// drive's state and failing reads.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

struct DVDFileInfo;
typedef void (*DVDCallback)(int32_t result, DVDFileInfo* fileInfo);

struct DVDFileInfo {
    uint32_t startAddr;  // the file's entry number on the host disc
    uint32_t length;     // the file's size in bytes
    DVDCallback callback;
    int32_t state;                // DVD_STATE_END when idle, DVD_STATE_BUSY while a read is queued
    uint32_t transferredSize;     // bytes moved by the last read
    int32_t hostEntry;            // -1 when closed
};

struct DVDDiskID {
    char gameName[4];
    char company[2];
    uint8_t diskNumber;
    uint8_t gameVersion;
    uint8_t streaming;
    uint8_t streamingBufSize;
    uint8_t padding[22];
};

// Drive states.
enum {
    DVD_STATE_FATAL_ERROR = -1,
    DVD_STATE_END = 0,
    DVD_STATE_BUSY = 1,
    DVD_STATE_WAITING = 2,
    DVD_STATE_COVER_CLOSED = 3,
    DVD_STATE_NO_DISK = 4,
    DVD_STATE_COVER_OPEN = 5,
    DVD_STATE_WRONG_DISK = 6,
    DVD_STATE_MOTOR_STOPPED = 7,
    DVD_STATE_PAUSING = 8,
    DVD_STATE_IGNORED = 9,
    DVD_STATE_CANCELED = 10,
    DVD_STATE_RETRY = 11,
};
// Read results below zero.
enum { DVD_RESULT_FATAL_ERROR = -1, DVD_RESULT_IGNORED = -2, DVD_RESULT_CANCELED = -3 };

void DVDInit();
BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo);
BOOL DVDFastOpen(int32_t entrynum, DVDFileInfo* fileInfo);
BOOL DVDClose(DVDFileInfo* fileInfo);
int32_t DVDConvertPathToEntrynum(const char* path);
BOOL DVDChangeDir(const char* path);
// Queues a read of `length` bytes at `offset`. Refused (FALSE) when it begins before the file, when the
// length or offset is negative, or when it ends more than 31 bytes past the end of the file (those bytes
// read as zero: files on a console disc are padded to 32 bytes).
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, DVDCallback callback,
                      int32_t prio);
// Blocking read: queues, serves the disc at once, returns the bytes read or a negative result.
int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, int32_t prio);
uint32_t DVDGetTransferredSize(DVDFileInfo* fileInfo);
int32_t DVDGetFileInfoStatus(const DVDFileInfo* fileInfo);
int32_t DVDGetDriveStatus();  // an interrupt point for disc completions
DVDDiskID* DVDGetCurrentDiskID();

// ---- Host ----
// The folder that plays the disc; FALSE when it is not a readable folder.
BOOL DVDHostSetRoot(const char* folder);
const char* DVDHostGetRoot();
// Resolves a disc path (relative to the current directory) to a host path; FALSE when it leaves the
// disc or names nothing.
BOOL DVDHostResolve(const char* path, char* hostPath, uint32_t hostPathSize);
// Test hooks: the drive state reported while set (DVD_STATE_END to clear), the disc identity (NULL: no
// disc), and a number of reads that fail with the given result. DVDInit puts all three back: the drive
// as it is found, the sample disc in it, every read good.
void DVDHostSetDriveStatus(int32_t status);
// Host: the drive state DVDGetDriveStatus reports now, without its interrupt point (nothing completes).
int32_t DVDHostDriveStatus(void);
void DVDHostSetDiskID(const char* gameCode);
void DVDHostFailNextReads(uint32_t count, int32_t result);
// A log of reads for tests: every queued transfer's entry, offset, length, destination and priority.
struct DVDHostReadRecord {
    int32_t entry;
    int32_t offset;
    int32_t length;
    void* addr;  // where the transfer went
    int32_t prio;
};
uint32_t DVDHostReadCount();
const DVDHostReadRecord* DVDHostReadLog(uint32_t index);
void DVDHostClearReadLog();

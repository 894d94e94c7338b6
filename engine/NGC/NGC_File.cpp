// Disc files: the open-file records, their read-ahead windows and request state machine, the path rules
// and the once-a-frame drive poll. Reads complete at interrupt level (FileDvdCallback); every status poll
// first polls the drive, which is also where the disc delivers its completions.
#include "engine/NGC/NGC_File.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"

namespace {

s_ngc_file Files[FILE_MAX_FILES];
char BasePath[FILE_NAME_LENGTH];
char Directory[FILE_NAME_LENGTH];
char Path[FILE_NAME_LENGTH];
uint32_t FileErrorStatus = 0;
char MasterGameName[4];
DVDDiskID* CurrentDiscID = nullptr;
bool FileSystemInitialized = false;
s_thread* DvdPollStatusThreadPtr = nullptr;

uint32_t RoundUp(uint32_t v, uint32_t a) { return (v + a - 1) & ~(a - 1); }

s_ngc_file* FileRecord(int32_t handle) {
    if (handle < 1 || handle > FILE_MAX_FILES) return nullptr;
    s_ngc_file* f = &Files[handle - 1];
    return f->inUse ? f : nullptr;
}

// Status polls need a handle of the table (in use or not).
s_ngc_file* FileRecordChecked(int32_t handle) {
    QOR_ASSERT_MSG(handle >= 1 && handle <= FILE_MAX_FILES, "(handle >= 1) && (handle <= MAX_FILES)", "NGC_File",
                   __LINE__, "File: Invalid file handle (%d)\n", handle);
    return &Files[handle - 1];
}

void FileDropWindow(s_ngc_file* f) {
    f->sectorReadSize = 0;
    f->sectorStartPos = -1;
    f->sectorEndPos = -1;
}

void FileMemCpy(void* dst, const void* src, uint32_t n) { std::memcpy(dst, src, n); }

void FileCdSetupAsyncRead(s_ngc_file* f, void* buffer, uint32_t size) {
    f->asyncReadAddr = static_cast<uint8_t*>(buffer);
    f->asyncReadSize = size;
    f->bytesRequested = size;
    f->bytesRead = 0;
    f->bytesReadTotal = 0;
    f->errorStatus = 0;
    f->fileFlags.setAsyncState(FILE_ASYNC_PENDING);
}

void FileSatisfyReadFromSectorBuffer(s_ngc_file* f) {
    int32_t pos = int32_t(f->curPos);
    if (f->sectorReadSize == 0 || pos < f->sectorStartPos || pos >= f->sectorEndPos) return;
    uint32_t n = uint32_t(f->sectorEndPos - pos);
    if (n > f->asyncReadSize) n = f->asyncReadSize;
    FileMemCpy(f->asyncReadAddr, f->sectorBuffer + (pos - f->sectorStartPos), n);
    f->asyncReadAddr += n;
    f->curPos += n;
    f->asyncReadSize -= n;
    f->sectorReadSize -= n;
    f->bytesRemaining -= n;
    f->bytesRead = n;
    f->bytesReadTotal += n;
    f->fileFlags.setAsyncState(FILE_ASYNC_IDLE);
}

// Places the window for a read at curPos. Files on the disc are padded to 32 bytes, so a shortened window
// ends at the end of the file and starts at most 31 bytes before the position. A file that is not padded
// keeps the window at the position and reads up to 31 bytes past its end (the drive gives zeros there);
// the window's valid range still ends at the end of the file.
void FileInitializeReadToSectorBuffer(s_ngc_file* f) {
    uint32_t start = f->curPos & ~3u;
    uint32_t rest = f->fileSize - start;
    uint32_t length;
    if (rest >= FILE_SECTOR_BUFFER_SIZE) {
        length = FILE_SECTOR_BUFFER_SIZE;
    } else {
        uint32_t pad = RoundUp(rest, 32) - rest;
        length = rest + pad;
        if (pad != 0 && start >= pad && ((start - pad) & 3u) == 0) start -= pad;
        if (length > FILE_SECTOR_BUFFER_SIZE) length = FILE_SECTOR_BUFFER_SIZE;
    }
    f->sectorStartPos = int32_t(start);
    f->sectorReadSize = length;
    uint32_t end = start + length;
    f->sectorEndPos = int32_t(end < f->fileSize ? end : f->fileSize);
    QOR_ASSERT_MSG(RoundUp(uint32_t(f->sectorStartPos), 4) == uint32_t(f->sectorStartPos),
                   "RoundUp (curFile->sectorStartPos, 4) == curFile->sectorStartPos", "NGC_File", __LINE__,
                   "FileInitializeReadToSectorBuffer: Sector starting offset is not aligned to a 4 byte boundary.\n");
    QOR_ASSERT_MSG(RoundUp(f->sectorReadSize, 32) == f->sectorReadSize,
                   "RoundUp (curFile->sectorReadSize, 32) == curFile->sectorReadSize", "NGC_File", __LINE__,
                   "FileInitializeReadToSectorBuffer: Sector read size is not a multiple of 32 bytes.\n");
}

void FileDvdCallback(int32_t result, DVDFileInfo* fileInfo) {
    s_ngc_file* f = NgcFileGetPtr(fileInfo);
    if (!f) {
        DEBUG_PRINT("File I/O - Critical Error\n");
        return;
    }
    // The state word is written last: the main thread reads it without a lock.
    if (result < 0) {
        f->errorStatus = uint32_t(result);
        f->fileFlags.setAsyncState(FILE_ASYNC_FAILED);
    } else {
        f->errorStatus = 0;
        f->bytesRead = DVDGetTransferredSize(fileInfo);
        f->fileFlags.setAsyncState(FILE_ASYNC_FINISHED);
    }
}

void FileCdUpdateAsync(s_ngc_file* f) {
    HardwareCheckFileError();
    switch (f->fileFlags.asyncState()) {
        case FILE_ASYNC_IDLE:
        case FILE_ASYNC_IN_FLIGHT:
            break;
        case FILE_ASYNC_PENDING: {
            FileSatisfyReadFromSectorBuffer(f);
            // Nothing left to ask for, or nothing left in the file: the request ends (short when the
            // caller asked for more than the file holds).
            if (f->asyncReadSize == 0 || f->bytesRemaining == 0) {
                f->fileFlags.setAsyncState(FILE_ASYNC_IDLE);
                break;
            }
            uint32_t length = f->asyncReadSize < f->bytesRemaining ? f->asyncReadSize : f->bytesRemaining;
            f->fileFlags.setAsyncState(FILE_ASYNC_IN_FLIGHT);
            BOOL queued;
            // A long request into an aligned buffer goes straight there, all of it but the last few bytes
            // of a length the drive cannot move whole (those come through the window next).
            const uint32_t direct = length & ~31u;
            if (direct >= FILE_INPLACE_MIN_SIZE && (uintptr_t(f->asyncReadAddr) & 31u) == 0 && (f->curPos & 3u) == 0) {
                f->fileFlags.setInplace(1);
                f->bytesRequested = direct;
                queued = DVDReadAsyncPrio(&f->fileInfo, f->asyncReadAddr, int32_t(direct), int32_t(f->curPos),
                                          FileDvdCallback, 2);
            } else {
                f->fileFlags.setInplace(0);
                FileInitializeReadToSectorBuffer(f);
                f->bytesRequested = f->sectorReadSize;
                queued = DVDReadAsyncPrio(&f->fileInfo, f->sectorBuffer, int32_t(f->sectorReadSize),
                                          f->sectorStartPos, FileDvdCallback, 2);
            }
            // A transfer the drive refuses fails like one that went wrong.
            if (!queued) {
                f->errorStatus = uint32_t(DVD_RESULT_FATAL_ERROR);
                f->fileFlags.setAsyncState(FILE_ASYNC_FAILED);
            }
            break;
        }
        case FILE_ASYNC_FINISHED:
            if (f->fileFlags.inplace()) {
                f->asyncReadAddr += f->bytesRead;
                f->curPos += f->bytesRead;
                f->asyncReadSize -= f->bytesRead;
                f->bytesRemaining -= f->bytesRead;
                f->bytesReadTotal += f->bytesRead;
            } else {
                f->sectorReadSize = uint32_t(f->sectorEndPos - int32_t(f->curPos));
                FileSatisfyReadFromSectorBuffer(f);
            }
            f->fileFlags.setAsyncState(f->asyncReadSize == 0 ? FILE_ASYNC_IDLE : FILE_ASYNC_PENDING);
            break;
        case FILE_ASYNC_FAILED: {
            // The window may hold part of the failed transfer: it holds nothing now. The failed request
            // ends with nothing read and the drive's result kept.
            if (!f->fileFlags.inplace()) FileDropWindow(f);
            uint32_t error = f->errorStatus;
            FileCdSetupAsyncRead(f, nullptr, 0);
            f->errorStatus = error;
            break;
        }
        default:
            break;
    }
}

void FileGetStatusThread(s_thread*, void*) { FileUpdateErrorStatus(); }

// The open-file record holding `name` (ignoring case), or the first free one, whichever comes first.
int32_t FileFindRecord(const char* name) {
    for (int32_t i = 0; i < FILE_MAX_FILES; ++i) {
        if (!Files[i].inUse) return i;
        if (strncasecmp(Files[i].fname, name, FILE_NAME_LENGTH) == 0) return i;
    }
    return -1;
}

}  // namespace

long FileColdReset() {
    // The windows and the polling task of an earlier start go back while the heap and the task list
    // that gave them are still whole (the warm reset lays both out afresh).
    FileExit();
    // No file is open after a power-on: the files of an earlier start (and the transfers they waited
    // for, which the disc's start has dropped) are forgotten, as the program starts them.
    for (s_ngc_file& f : Files) std::memset(&f, 0, sizeof f);
    std::strcpy(BasePath, "\\");
    Directory[0] = 0;
    Path[0] = 0;
    return 0;
}

long FileWarmReset(uint32_t) {
    FileExit();
    for (s_ngc_file& f : Files) {
        std::memset(&f, 0, sizeof f);
        f.fileInfo.hostEntry = -1;
        bool pushed = SystemExtraHeap != nullptr;
        if (pushed) QorHeapPush(SystemExtraHeap);
        f.sectorBuffer =
            static_cast<uint8_t*>(QorAlignedMalloc(FILE_SECTOR_BUFFER_SIZE, 32, "Malloc", "NGC_File", __LINE__));
        if (pushed) QorHeapPop();
        FileDropWindow(&f);
    }
    DvdPollStatusThreadPtr =
        ThreadInsertPriorityDebug("FileGetStatusThread", nullptr, nullptr, FileGetStatusThread, nullptr, 32767);
    FileErrorStatus = 0;
    FileSystemInitialized = true;
    return 0;
}

void FileExit() {
    if (!FileSystemInitialized) return;
    for (s_ngc_file& f : Files) {
        QorMallocFree(f.sectorBuffer);
        f.sectorBuffer = nullptr;
    }
    if (DvdPollStatusThreadPtr) ThreadKill(DvdPollStatusThreadPtr);
    DvdPollStatusThreadPtr = nullptr;
    FileSystemInitialized = false;
}

int32_t FileGetName(const char* in, char* out) {
    uint32_t n = 0;
    for (; in[n] && n < FILE_NAME_LENGTH - 1; ++n) {
        char c = in[n];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == '\\') c = '/';
        out[n] = c;
    }
    out[n] = 0;
    return int32_t(n);
}

int32_t FileOpen(const char* name, const char*) {
    char normal[FILE_NAME_LENGTH];
    FileGetName(name, normal);
    // A name that does not fit the record cannot be the file asked for.
    if (strnlen(name, FILE_NAME_LENGTH) >= FILE_NAME_LENGTH) {
        DEBUG_PRINT("Fileopen: Unable to open file \"%s\"\n", normal);
        return 0;
    }
    int32_t i = FileFindRecord(name);
    QOR_ASSERT_MSG(i >= 0, "FALSE", "NGC_File", __LINE__, "FileOpen (%s): Out of File Records\n", name);
    s_ngc_file* f = &Files[i];
    if (f->inUse) {
        // Shared: one record for every opener of the name, rewound for all.
        FileDropWindow(f);
        f->curPos = 0;
        f->bytesRemaining = f->fileSize;
        return i + 1;
    }
    if (!DVDOpen(normal, &f->fileInfo)) {
        DEBUG_PRINT("Fileopen: Unable to open file \"%s\"\n", normal);
        return 0;
    }
    f->inUse = 1;
    f->fileFlags.word = 0;
    f->asyncReadAddr = nullptr;
    f->asyncReadSize = 0;
    FileDropWindow(f);
    f->bytesRequested = f->bytesRead = f->bytesReadTotal = 0;
    f->curPos = 0;
    f->fileSize = f->fileInfo.length;
    f->bytesRemaining = f->fileSize;
    f->errorStatus = 0;
    std::memcpy(f->fname, name, std::strlen(name) + 1);
    return i + 1;
}

int32_t FileClose(int32_t handle) {
    s_ngc_file* f = FileRecord(handle);
    if (!f) return 0;
    // A transfer still in flight writes into its buffer when it lands: let it land first.
    while (f->fileFlags.asyncState() == FILE_ASYNC_IN_FLIGHT) DVDGetDriveStatus();
    DVDClose(&f->fileInfo);
    f->inUse = 0;
    f->fileFlags.word = 0;
    FileDropWindow(f);
    f->fname[0] = 0;
    return 0;
}

int32_t FileExist(const char* name) {
    char normal[FILE_NAME_LENGTH];
    FileGetName(name, normal);
    if (strnlen(name, FILE_NAME_LENGTH) >= FILE_NAME_LENGTH) return 0;
    return DVDConvertPathToEntrynum(normal) >= 0 ? 1 : 0;
}

uint32_t FileGetSize(int32_t handle) {
    s_ngc_file* f = FileRecord(handle);
    return f ? f->fileSize : 0;
}

uint32_t FileGetRemaining(int32_t handle) {
    s_ngc_file* f = FileRecord(handle);
    return f ? f->bytesRemaining : 0;
}

int32_t FileSeek(int32_t handle, int32_t offset, int32_t origin) { return FileSeekAsync(handle, offset, origin); }

int32_t FileSeekAsync(int32_t handle, int32_t offset, int32_t origin) {
    s_ngc_file* f = FileRecord(handle);
    if (!f) return -1;
    int64_t pos = f->curPos;
    if (origin == 0) pos = offset;
    else if (origin == 1) pos += offset;
    else if (origin == 2) pos = int64_t(f->fileSize) - offset;
    // The position stays inside the file.
    if (pos < 0) pos = 0;
    if (pos > int64_t(f->fileSize)) pos = f->fileSize;
    f->curPos = uint32_t(pos);
    if (f->sectorReadSize != 0) {
        if (pos >= f->sectorStartPos && pos < f->sectorEndPos) f->sectorReadSize = uint32_t(f->sectorEndPos - pos);
        else FileDropWindow(f);
    }
    f->bytesRemaining = f->fileSize - f->curPos;
    return 0;
}

int32_t FileReadBytesAsync(int32_t handle, void* buffer, uint32_t size) {
    s_ngc_file* f = FileRecord(handle);
    if (f) FileCdSetupAsyncRead(f, buffer, size);
    return 0;
}

int32_t FileIoStatus(int32_t handle) {
    s_ngc_file* f = FileRecordChecked(handle);
    FileCdUpdateAsync(f);
    uint32_t s = f->fileFlags.asyncState();
    return (s == FILE_ASYNC_IDLE || s == FILE_ASYNC_FAILED) ? 1 : 0;
}

int32_t FileReadStatus(int32_t handle) { return FileIoStatus(handle); }

uint32_t FileReadBytes(int32_t handle, void* buffer, uint32_t size) {
    if (size == 0) return 0;
    s_ngc_file* f = FileRecord(handle);
    if (!f) return 0;
    FileCdSetupAsyncRead(f, buffer, size);
    while (!FileIoStatus(handle)) {
    }
    return f->bytesReadTotal;
}

void* FileLoad(const char* name, uint32_t* size) {
    DEBUG_PRINT("Load %s\n", name);
    int32_t handle = FileOpen(name, "rb");
    if (!handle) return nullptr;
    uint32_t length = FileGetSize(handle);
    void* block = QorAlignedMalloc(length, 32, "Malloc", "NGC_File", __LINE__);
    uint32_t got = block ? FileReadBytes(handle, block, length) : 0;
    FileClose(handle);
    DEBUG_PRINT("\n");
    // A file that could not be read whole is not handed out.
    if (!block || got != length) {
        QorMallocFree(block);
        return nullptr;
    }
    if (size) *size = length;
    return block;
}

int32_t FileWriteBytes(int32_t, const void*, uint32_t) { return 0; }
// Nothing is ever written, so there is nothing to flush.
void FileIoFlush() {}

void FileSetBasePath(const char* path) {
    size_t n = strnlen(path, FILE_NAME_LENGTH - 2);
    std::memcpy(BasePath, path, n);
    BasePath[n] = 0;
    if (n > 0 && BasePath[n - 1] != '\\') {
        BasePath[n] = '\\';
        BasePath[n + 1] = 0;
    }
}

void FileChangeDirectory(const char* name) {
    // Names that do not fit are cut to the field (the change then fails on the disc).
    size_t dl = strnlen(name, FILE_NAME_LENGTH - 1);
    std::memcpy(Directory, name, dl);
    Directory[dl] = 0;
    size_t bl = std::strlen(BasePath);
    size_t pl = bl + dl < FILE_NAME_LENGTH - 1 ? dl : FILE_NAME_LENGTH - 1 - bl;
    std::memcpy(Path, BasePath, bl);
    std::memcpy(Path + bl, Directory, pl);
    Path[bl + pl] = 0;
    for (char* p = Path; *p; ++p)
        if (*p == '\\') *p = '/';
    if (!DVDChangeDir(Path)) DEBUG_PRINT("FileChangeDirectory: Failed to change to dir: \"%s\"\n", Path);
}

void FileGetDirectory(char* out) { std::strcpy(out, Directory); }

uint32_t FileGetErrorStatus() { return FileErrorStatus; }

int FileDiscQuiet() {
    const int32_t drive = DVDHostDriveStatus();
    return FileErrorStatus == FILE_ERROR_NONE && (drive == DVD_STATE_END || drive == DVD_STATE_BUSY) ? 1 : 0;
}

uint32_t FileUpdateErrorStatus() {
    if (!MasterGameName[0]) {
        CurrentDiscID = DVDGetCurrentDiskID();
        if (CurrentDiscID) std::memcpy(MasterGameName, CurrentDiscID->gameName, 4);
    }
    switch (DVDGetDriveStatus()) {
        case DVD_STATE_FATAL_ERROR: FileErrorStatus = FILE_ERROR_FATAL; break;
        case DVD_STATE_END: FileErrorStatus = FILE_ERROR_NONE; break;
        case DVD_STATE_NO_DISK: FileErrorStatus = FILE_ERROR_NO_DISC; break;
        case DVD_STATE_COVER_OPEN: FileErrorStatus = FILE_ERROR_COVER_OPEN; break;
        case DVD_STATE_WRONG_DISK: FileErrorStatus = FILE_ERROR_WRONG_DISC; break;
        case DVD_STATE_RETRY: FileErrorStatus = FILE_ERROR_RETRY; break;
        default: break;
    }
    if (FileErrorStatus == FILE_ERROR_NONE && MasterGameName[0]) {
        CurrentDiscID = DVDGetCurrentDiskID();
        if (!CurrentDiscID) FileErrorStatus = FILE_ERROR_NO_DISC;
        else if (std::memcmp(CurrentDiscID->gameName, MasterGameName, 4) != 0) FileErrorStatus = FILE_ERROR_WRONG_DISC;
    }
    return FileErrorStatus;
}

DVDFileInfo* FileGetDVDInfo(int32_t handle) { return &FileRecordChecked(handle)->fileInfo; }

s_ngc_file* NgcFileGetPtr(const DVDFileInfo* fileInfo) {
    for (s_ngc_file& f : Files)
        if (&f.fileInfo == fileInfo) return &f;
    return nullptr;
}

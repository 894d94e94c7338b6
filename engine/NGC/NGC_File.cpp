// Disc files. So far: the base path, the current directory and the drive poll task.
#include "engine/NGC/NGC_File.h"

#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorThread.h"
#include "platform/dvd/dvd.h"

namespace {

constexpr uint32_t FILE_PATH_LENGTH = 128;
char BasePath[FILE_PATH_LENGTH];
char Directory[FILE_PATH_LENGTH];
char Path[FILE_PATH_LENGTH];
int FileSystemInitialized = 0;
s_thread* DvdPollStatusThreadPtr = nullptr;

void FileGetStatusThread(s_thread*, void*) { DVDGetDriveStatus(); }

}  // namespace

long FileColdReset() {
    std::strcpy(BasePath, "\\");
    Directory[0] = 0;
    Path[0] = 0;
    return 0;
}

long FileWarmReset(uint32_t) {
    FileExit();
    DvdPollStatusThreadPtr =
        ThreadInsertPriorityDebug("FileGetStatusThread", nullptr, nullptr, FileGetStatusThread, nullptr, 32767);
    FileSystemInitialized = 1;
    return 0;
}

void FileExit() {
    if (!FileSystemInitialized) return;
    if (DvdPollStatusThreadPtr) ThreadKill(DvdPollStatusThreadPtr);
    DvdPollStatusThreadPtr = nullptr;
    FileSystemInitialized = 0;
}

void FileSetBasePath(const char* path) {
    size_t n = strnlen(path, FILE_PATH_LENGTH - 2);
    std::memcpy(BasePath, path, n);
    BasePath[n] = 0;
    if (n > 0 && BasePath[n - 1] != '\\') {
        BasePath[n] = '\\';
        BasePath[n + 1] = 0;
    }
}

void FileChangeDirectory(const char* name) {
    // Names that do not fit are cut to the field (the change then fails on the disc).
    size_t dl = strnlen(name, FILE_PATH_LENGTH - 1);
    std::memcpy(Directory, name, dl);
    Directory[dl] = 0;
    size_t bl = std::strlen(BasePath);
    size_t pl = bl + dl < FILE_PATH_LENGTH - 1 ? dl : FILE_PATH_LENGTH - 1 - bl;
    std::memcpy(Path, BasePath, bl);
    std::memcpy(Path + bl, Directory, pl);
    Path[bl + pl] = 0;
    for (char* p = Path; *p; ++p)
        if (*p == '\\') *p = '/';
    if (!DVDChangeDir(Path)) DEBUG_PRINT("FileChangeDirectory: Failed to change to dir: \"%s\"\n", Path);
}

void FileGetDirectory(char* out) { std::strcpy(out, Directory); }

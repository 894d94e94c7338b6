// Disc stand-in over a host folder.
#include "platform/dvd/dvd.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Plays a disc from a host folder: paths become entry numbers, and reads wait in a ring queue
// until the disc interrupt serves them. ResolveRelative finds the host spelling of a path and
// EntryOf numbers it; an open file keeps just that number, which Complete turns back into a host
// path for each transfer. DVDHostSetRoot must succeed before a path resolves, and DVDInit must
// install DiscInterrupt before reads can complete. The folder, current directory, entry table,
// queue and test hooks are shared by all calls.
constexpr uint32_t DVD_PATH_MAX = 512;
constexpr int DVD_MAX_ENTRIES = 8192;
constexpr int DVD_MAX_QUEUE = 64;
constexpr uint32_t DVD_MAX_LOG = 4096;

char s_Root[DVD_PATH_MAX] = "";
char s_RealRoot[PATH_MAX] = "";  // the root with every link resolved
char s_CurrentDir[DVD_PATH_MAX] = "";  // relative to the root, no leading or trailing slash
char* s_Entries[DVD_MAX_ENTRIES];     // disc-relative paths in their host spelling
int s_EntryCount = 0;

// One queued transfer. The memory at addr belongs to the caller and must stay valid until the
// transfer completes.
struct Request {
    DVDFileInfo* fileInfo;
    void* addr;
    int32_t length;
    int32_t offset;
    DVDCallback callback;
};
Request s_Queue[DVD_MAX_QUEUE];
// Index of the oldest request; the next free slot is head plus count, wrapped at DVD_MAX_QUEUE.
int s_QueueHead = 0;
int s_QueueCount = 0;

// DVD_STATE_END here means nothing is injected and the queue decides the drive's state.
int32_t s_InjectedStatus = DVD_STATE_END;
uint32_t s_FailCount = 0;
int32_t s_FailResult = DVD_RESULT_FATAL_ERROR;
constexpr DVDDiskID kSampleDiskID = {{'R', 'T', 'V', 'E'}, {'0', '1'}, 0, 0, 0, 0, {}};  // the sample disc's code
DVDDiskID s_DiskID = kSampleDiskID;
bool s_HasDisc = true;

DVDHostReadRecord s_Log[DVD_MAX_LOG];
uint32_t s_LogCount = 0;

// Whether a host path, with every symbolic link on the way resolved, lies inside the disc folder.
bool InsideDisc(const char* full) {
    char real[PATH_MAX];
    if (!realpath(full, real)) return false;
    const size_t n = std::strlen(s_RealRoot);
    // The character after the prefix must end the path or be a slash, or /data/disc2 would pass
    // for the root /data/disc. The root "/" is an exception, since its slash is already part of
    // the prefix.
    return std::strncmp(real, s_RealRoot, n) == 0 && (real[n] == 0 || real[n] == '/' || (n == 1 && s_RealRoot[0] == '/'));
}

// Joins `rel` (a disc path, absolute when it starts with a slash) to the current directory and resolves
// each component case-insensitively. `out` receives the disc-relative path in the host's spelling.
bool ResolveRelative(const char* path, char* out, uint32_t outSize, bool* isDir) {
    if (!s_Root[0] || !path) return false;
    char work[DVD_PATH_MAX];
    size_t wl = 0;
    work[0] = 0;
    if (path[0] != '/' && path[0] != '\\' && s_CurrentDir[0]) {
        wl = std::strlen(s_CurrentDir);
        if (wl >= sizeof work) return false;
        std::memcpy(work, s_CurrentDir, wl + 1);
    }
    char result[DVD_PATH_MAX];
    size_t rl = 0;
    result[0] = 0;
    // Walk the components of the current directory (already resolved) and then of the path.
    char joined[DVD_PATH_MAX * 2];
    // For an absolute path `work` is empty, so the walk starts at the disc's root; doubled slashes
    // are skipped below.
    int n = std::snprintf(joined, sizeof joined, "%s/%s", work, path);
    if (n < 0 || size_t(n) >= sizeof joined) return false;
    bool dir = true;
    const char* p = joined;
    while (*p) {
        while (*p == '/' || *p == '\\') ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != '/' && *p != '\\') ++p;
        size_t len = size_t(p - start);
        if (len == 1 && start[0] == '.') continue;
        if (len == 2 && start[0] == '.' && start[1] == '.') {
            if (rl == 0) return false;  // above the disc's root
            while (rl > 0 && result[rl - 1] != '/') --rl;
            // Removes the separator as well, so that ".." turns "a/b" into "a" and not "a/".
            if (rl > 0) --rl;
            result[rl] = 0;
            dir = true;
            continue;
        }
        if (!dir) return false;  // a component below a file
        char component[256];
        if (len >= sizeof component) return false;
        std::memcpy(component, start, len);
        component[len] = 0;
        char folder[DVD_PATH_MAX * 2];
        std::snprintf(folder, sizeof folder, "%s/%s", s_Root, result);
        DIR* d = opendir(folder);
        if (!d) return false;
        char found[256] = "";
        while (dirent* e = readdir(d)) {
            // An exact match ends the search. Otherwise the first match that ignores case is kept
            // while the scan goes on, because an exact one may still follow.
            if (std::strcmp(e->d_name, component) == 0) {
                std::strcpy(found, e->d_name);
                break;
            }
            if (!found[0] && strcasecmp(e->d_name, component) == 0) std::strcpy(found, e->d_name);
        }
        closedir(d);
        if (!found[0] || std::strcmp(found, ".") == 0 || std::strcmp(found, "..") == 0) return false;
        size_t fl = std::strlen(found);
        // Counts the separator, if one is needed, the name and the terminating zero.
        if (rl + (rl ? 1 : 0) + fl + 1 > sizeof result) return false;
        if (rl) result[rl++] = '/';
        std::memcpy(result + rl, found, fl + 1);
        rl += fl;
        char full[DVD_PATH_MAX * 2];
        std::snprintf(full, sizeof full, "%s/%s", s_Root, result);
        struct stat st;
        // lstat describes a link itself; for an accepted link, stat then refills `st`, so the
        // directory test below judges the target.
        if (lstat(full, &st) != 0) return false;
        if (S_ISLNK(st.st_mode) && (!InsideDisc(full) || stat(full, &st) != 0)) return false;  // no way out
        dir = S_ISDIR(st.st_mode);
    }
    if (rl + 1 > outSize) return false;
    std::memcpy(out, result, rl + 1);
    if (isDir) *isDir = dir;
    return true;
}

// Returns the existing number for a known path, so a file keeps one number until the root changes.
// The table owns the copied strings; -1 means it is full.
int32_t EntryOf(const char* rel) {
    for (int i = 0; i < s_EntryCount; ++i)
        if (std::strcmp(s_Entries[i], rel) == 0) return i;
    if (s_EntryCount >= DVD_MAX_ENTRIES) return -1;
    s_Entries[s_EntryCount] = strdup(rel);
    return s_EntryCount++;
}

// Checks the location again at each use, so a link changed after the path was resolved still
// cannot lead outside.
bool HostPathOfEntry(int32_t entry, char* out, size_t outSize) {
    if (entry < 0 || entry >= s_EntryCount) return false;
    int n = std::snprintf(out, outSize, "%s/%s", s_Root, s_Entries[entry]);
    return n >= 0 && size_t(n) < outSize && InsideDisc(out);
}

// Moves one queued transfer: reads the bytes, zero-fills past the end of the file, runs the callback.
void Complete(const Request& r) {
    DVDFileInfo* fi = r.fileInfo;
    int32_t result;
    // An injected failure uses up one count per transfer and leaves the destination buffer
    // untouched.
    if (s_FailCount > 0) {
        --s_FailCount;
        result = s_FailResult;
        fi->transferredSize = 0;
    } else {
        char host[DVD_PATH_MAX * 2];
        int fd = HostPathOfEntry(fi->hostEntry, host, sizeof host) ? open(host, O_RDONLY) : -1;
        if (fd < 0) {
            result = DVD_RESULT_FATAL_ERROR;
            fi->transferredSize = 0;
        } else {
            uint8_t* dst = static_cast<uint8_t*>(r.addr);
            // For a 100-byte file, 32 bytes at offset 96 give inFile = 4; the other 28 bytes are
            // zeroed and the result is still 32.
            int32_t inFile = r.offset >= int32_t(fi->length) ? 0 : int32_t(fi->length) - r.offset;
            if (inFile > r.length) inFile = r.length;
            ssize_t got = inFile > 0 ? pread(fd, dst, size_t(inFile), r.offset) : 0;
            close(fd);
            if (got < 0) got = 0;
            std::memset(dst + got, 0, size_t(r.length - got));
            result = r.length;
            fi->transferredSize = uint32_t(r.length);
        }
    }
    // Set before the callback, which may queue another read on the same file; setting it
    // afterwards would wipe out that read's busy state.
    fi->state = DVD_STATE_END;
    if (r.callback) r.callback(result, fi);
}

void DiscInterrupt() {
    // Only what was queued before this point is due; reads queued by the callbacks wait for the next one.
    int due = s_QueueCount;
    // The count is tested again because a callback can empty the queue, for example through
    // DVDInit.
    while (due-- > 0 && s_QueueCount > 0) {
        // Copied and taken off the queue before it runs, since the callback may queue a read that
        // reuses this slot.
        Request r = s_Queue[s_QueueHead];
        s_QueueHead = (s_QueueHead + 1) % DVD_MAX_QUEUE;
        --s_QueueCount;
        Complete(r);
    }
}

}  // namespace

// Requests still queued are discarded without callbacks. The root, the entry table and the read
// log are kept.
void DVDInit() {
    s_CurrentDir[0] = 0;
    s_QueueHead = s_QueueCount = 0;
    s_InjectedStatus = DVD_STATE_END;
    s_FailCount = 0;
    s_DiskID = kSampleDiskID;
    s_HasDisc = true;
    OSHostSetInterruptHandler(OS_INTR_DISC, DiscInterrupt);
}

BOOL DVDHostSetRoot(const char* folder) {
    struct stat st;
    if (!folder || stat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || access(folder, R_OK | X_OK) != 0) return FALSE;
    if (std::strlen(folder) >= sizeof s_Root || !realpath(folder, s_RealRoot)) return FALSE;
    std::strcpy(s_Root, folder);
    // Entry numbers refer to paths under the old root, so they must not be used after this: the
    // same number may come to name another file.
    for (int i = 0; i < s_EntryCount; ++i) std::free(s_Entries[i]);
    s_EntryCount = 0;
    s_CurrentDir[0] = 0;
    return TRUE;
}

const char* DVDHostGetRoot() { return s_Root; }

// Unlike DVDConvertPathToEntrynum, this adds nothing to the entry table. A host path that does not
// fit the buffer gives FALSE.
BOOL DVDHostResolve(const char* path, char* hostPath, uint32_t hostPathSize) {
    char rel[DVD_PATH_MAX];
    if (!ResolveRelative(path, rel, sizeof rel, nullptr)) return FALSE;
    int n = std::snprintf(hostPath, hostPathSize, "%s/%s", s_Root, rel);
    return n >= 0 && uint32_t(n) < hostPathSize;
}

int32_t DVDConvertPathToEntrynum(const char* path) {
    char rel[DVD_PATH_MAX];
    if (!ResolveRelative(path, rel, sizeof rel, nullptr)) return -1;
    return EntryOf(rel);
}

// Keeps no host file open: the size is taken once here and bounds later reads, while each transfer
// opens the file anew.
BOOL DVDFastOpen(int32_t entrynum, DVDFileInfo* fileInfo) {
    char host[DVD_PATH_MAX * 2];
    struct stat st;
    if (!fileInfo || !HostPathOfEntry(entrynum, host, sizeof host) || stat(host, &st) != 0 || !S_ISREG(st.st_mode))
        return FALSE;
    // Complete handles the length as a signed 32-bit number, which a larger file would turn
    // negative.
    if (st.st_size > 0x7FFFFFFF) return FALSE;
    fileInfo->startAddr = uint32_t(entrynum);
    fileInfo->length = uint32_t(st.st_size);
    fileInfo->callback = nullptr;
    fileInfo->state = DVD_STATE_END;
    fileInfo->transferredSize = 0;
    fileInfo->hostEntry = entrynum;
    return TRUE;
}

BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo) {
    int32_t entry = DVDConvertPathToEntrynum(path);
    return entry >= 0 && DVDFastOpen(entry, fileInfo);
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
    if (!fileInfo) return FALSE;
    // A transfer still queued for this file is dropped without its callback.
    for (int i = 0, idx = s_QueueHead; i < s_QueueCount; ++i, idx = (idx + 1) % DVD_MAX_QUEUE)
        if (s_Queue[idx].fileInfo == fileInfo) s_Queue[idx].callback = nullptr;
    // With -1 here, DVDReadAsyncPrio refuses further reads until the file is opened again.
    fileInfo->hostEntry = -1;
    fileInfo->state = DVD_STATE_END;
    return TRUE;
}

// The stored directory is already resolved, in host spelling; "/" resolves to the empty string,
// which stands for the root. On failure the current directory stays as it was.
BOOL DVDChangeDir(const char* path) {
    char rel[DVD_PATH_MAX];
    bool isDir = false;
    if (!ResolveRelative(path, rel, sizeof rel, &isDir) || !isDir) return FALSE;
    std::strcpy(s_CurrentDir, rel);
    return TRUE;
}

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, DVDCallback callback,
                      int32_t prio) {
    if (!fileInfo || fileInfo->hostEntry < 0 || !addr || length < 0 || offset < 0) return FALSE;
    // Added in 64 bits so that the sum cannot overflow. A 100-byte file accepts 128 bytes from
    // offset 0, as 128 is within 131.
    if (int64_t(offset) + length > int64_t(fileInfo->length) + 31) return FALSE;
    if (s_QueueCount >= DVD_MAX_QUEUE) return FALSE;
    // Refused reads have returned by now and are not logged. Once the log is full, reads still
    // work but go unrecorded.
    if (s_LogCount < DVD_MAX_LOG) s_Log[s_LogCount++] = {fileInfo->hostEntry, offset, length, addr, prio};
    fileInfo->state = DVD_STATE_BUSY;
    fileInfo->callback = callback;
    // With head 62 and three requests waiting, the new one goes to slot 65 % 64 = 1.
    s_Queue[(s_QueueHead + s_QueueCount) % DVD_MAX_QUEUE] = {fileInfo, addr, length, offset, callback};
    ++s_QueueCount;
    return TRUE;
}

// The result is static because a lambda used as a plain callback cannot capture locals. Reads
// queued earlier complete first, with their callbacks, before this one is served.
int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, int32_t prio) {
    static int32_t s_Result;
    s_Result = DVD_RESULT_FATAL_ERROR;
    if (!DVDReadAsyncPrio(fileInfo, addr, length, offset, [](int32_t result, DVDFileInfo*) { s_Result = result; },
                          prio))
        return DVD_RESULT_FATAL_ERROR;
    while (fileInfo->state == DVD_STATE_BUSY) OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    return s_Result;
}

uint32_t DVDGetTransferredSize(DVDFileInfo* fileInfo) { return fileInfo ? fileInfo->transferredSize : 0; }

int32_t DVDGetFileInfoStatus(const DVDFileInfo* fileInfo) { return fileInfo ? fileInfo->state : DVD_STATE_END; }

// Passes the interrupt point before looking, so a loop that polls the status also lets queued
// reads complete.
int32_t DVDGetDriveStatus() {
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    return DVDHostDriveStatus();
}

int32_t DVDHostDriveStatus() {
    // An injected state hides the queue, but transfers are still served.
    if (s_InjectedStatus != DVD_STATE_END) return s_InjectedStatus;
    return s_QueueCount > 0 ? DVD_STATE_BUSY : DVD_STATE_END;
}

DVDDiskID* DVDGetCurrentDiskID() { return s_HasDisc ? &s_DiskID : nullptr; }

void DVDHostSetDriveStatus(int32_t status) { s_InjectedStatus = status; }

// Copies at most four characters without a terminator; a shorter code is padded with zeros and the
// other fields are cleared. With NULL, DVDGetCurrentDiskID returns NULL.
void DVDHostSetDiskID(const char* gameCode) {
    s_HasDisc = gameCode != nullptr;
    std::memset(&s_DiskID, 0, sizeof s_DiskID);
    if (gameCode) std::memcpy(s_DiskID.gameName, gameCode, strnlen(gameCode, 4));
}

// Counted when transfers complete, not when they are queued, so reads already waiting are affected
// too. A new call replaces what is left of the last one.
void DVDHostFailNextReads(uint32_t count, int32_t result) {
    s_FailCount = count;
    s_FailResult = result;
}

uint32_t DVDHostReadCount() { return s_LogCount; }
// Points into the log itself, so a record may be overwritten by new reads after
// DVDHostClearReadLog.
const DVDHostReadRecord* DVDHostReadLog(uint32_t index) { return index < s_LogCount ? &s_Log[index] : nullptr; }
void DVDHostClearReadLog() { s_LogCount = 0; }

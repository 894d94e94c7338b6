// Flash file-system stand-in over a host folder.
#include "platform/nand/nand.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Maps file names onto a host folder and makes saves survive a program stopped halfway. A root has
// to be chosen first; the calls that take a name then resolve it below that root and hand out
// slots of a fixed table as handles. A safe write goes to a hidden working copy, which the safe
// close syncs, renames as whole and then moves over the file, while a cancel or plain close drops
// it. Hidden names beside the file record how far a save came, and setting a root settles what
// they tell. Tests can force the result of a call or end the process at a chosen step.
constexpr uint32_t NAND_MAX_NAME = 63;
constexpr int NAND_MAX_OPEN = 16;

// One slot of the handle table, which owns fd until a close. For a safe write fd refers to the
// file at tempPath, not to the one at path; tempPath is empty for plain opens and safe reads.
struct OpenFile {
    bool used;
    int fd;
    uint8_t mode;
    bool safe;
    std::string path;      // the file
    std::string tempPath;  // the safe copy being written
};

std::string s_Root;
bool s_RootIsTemporary = false;
OpenFile s_Open[NAND_MAX_OPEN];
// Kept in memory only, so files from an earlier run show the default permission in NANDGetStatus.
std::map<std::string, std::pair<uint8_t, uint8_t>> s_Permissions;  // host path -> permission, attribute
bool s_Forced[NAND_CALL_COUNT];
int32_t s_ForcedResult[NAND_CALL_COUNT];
uint32_t s_SystemFreeBlocks = 0x4000;
uint32_t s_SystemFreeInodes = 0x1000;

NANDHostStep s_StopAt = NAND_STEP_NONE;

// The test hook: the process ends here, as a program stopped at this step of a save.
void StopHere(NANDHostStep step) {
    // _exit skips the atexit handlers and all clean-up, so the hidden files stay on disk just as a
    // sudden stop would leave them.
    if (s_StopAt != NAND_STEP_NONE && s_StopAt == step) _exit(0);
}

// A forced result serves one call: taking it clears it, and the next call of that kind runs
// normally.
bool TakeForced(NANDHostCall call, int32_t* result) {
    if (!s_Forced[call]) return false;
    s_Forced[call] = false;
    *result = s_ForcedResult[call];
    return true;
}

// A hidden file beside `path` for it: "." + name + suffix.
std::string Beside(const std::string& path, const char* suffix) {
    const size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + suffix;
}

// The marker of a file made by NANDCreate and not yet written whole: a save that fails (or is stopped)
// before its first close removes the empty file again.
std::string FreshMarker(const std::string& path) { return Beside(path, ".new"); }

// No component of the name below the root may be a symbolic link: nothing leaves the folder.
bool NoLinks(const std::string& name) {
    std::string path = s_Root;
    size_t from = 0;
    for (;;) {
        const size_t slash = name.find('/', from);
        path += "/" + name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return true;  // the rest does not exist yet
        if (S_ISLNK(st.st_mode)) return false;
        if (slash == std::string::npos) return true;
        from = slash + 1;
    }
}

// Resolves a name inside the root; false for a name that could leave it.
bool Resolve(const char* name, std::string* path, std::string* tempPath) {
    // The length limit counts the whole name with its slashes, not the host path it becomes.
    if (!name || !*name || std::strlen(name) > NAND_MAX_NAME || name[0] == '/') return false;
    const char* component = name;
    for (const char* p = name;; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == 0) {
            // Runs at each slash and at the end, so "a//b", "a/" and "a/../b" are all refused
            // while "a/b.bin" passes.
            if (p == component || *component == '.') return false;  // empty, ".", ".." or hidden
            if (c == 0) break;
            component = p + 1;
        } else if (c < 0x20 || c == 0x7F || c == '\\') {
            return false;
        }
    }
    if (!NoLinks(name)) return false;
    *path = s_Root + "/" + name;
    // The outputs are written only on success; callers that need no working copy pass null.
    if (tempPath) *tempPath = Beside(*path, ".tmp");
    return true;
}

int32_t ResultOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return NAND_RESULT_NOEXISTS;
        case EEXIST:
            return NAND_RESULT_EXISTS;
        case EACCES:
        case EPERM:
        case EISDIR:
        // ELOOP is what open gives with O_NOFOLLOW when the last component is a symbolic link.
        case ELOOP:
            return NAND_RESULT_ACCESS;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return NAND_RESULT_MAXBLOCKS;
        default:
            return NAND_RESULT_FATAL_ERROR;
    }
}

// Handles are slot numbers plus one, so 0, which Release stores, never names a slot. A null info
// or a free slot gives null.
OpenFile* Lookup(const NANDFileInfo* info) {
    if (!info || info->handle < 1 || info->handle > NAND_MAX_OPEN) return nullptr;
    OpenFile* f = &s_Open[info->handle - 1];
    return f->used ? f : nullptr;
}

// Takes over fd only when it returns NAND_RESULT_OK. With all slots in use it returns
// NAND_RESULT_BUSY, and the caller still has to close fd and remove any working copy.
int32_t AddOpen(NANDFileInfo* info, int fd, uint8_t mode, bool safe, const std::string& path,
                const std::string& tempPath) {
    for (int i = 0; i < NAND_MAX_OPEN; ++i) {
        if (s_Open[i].used) continue;
        s_Open[i] = {true, fd, mode, safe, path, tempPath};
        info->handle = i + 1;
        return NAND_RESULT_OK;
    }
    return NAND_RESULT_BUSY;
}

void Release(NANDFileInfo* info, OpenFile* f) {
    *f = OpenFile();
    info->handle = 0;
}

// Uses lstat, so a link is judged as a link and refused like a folder, with NAND_RESULT_ACCESS.
bool IsRegular(const std::string& path, int32_t* result) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        *result = ResultOfErrno(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *result = NAND_RESULT_ACCESS;
        return false;
    }
    return true;
}

int OpenFlags(uint8_t mode) {
    return mode == NAND_ACCESS_READ ? O_RDONLY : mode == NAND_ACCESS_WRITE ? O_WRONLY : O_RDWR;
}

bool ValidMode(uint8_t mode) { return mode >= NAND_ACCESS_READ && mode <= NAND_ACCESS_RW; }

// Syncing a file does not make its directory entry durable, so creations and renames need the
// folder synced as well. Failures are ignored.
void SyncFolderOf(const std::string& path) {
    std::string dir = path.substr(0, path.rfind('/'));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Blocks and inodes used under a folder (files and folders, temporary copies not counted).
void CountUsage(const std::string& dir, uint32_t* blocks, uint32_t* inodes) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        // Skips "." and "..", which would recurse without end, along with the hidden working
        // copies and markers.
        if (e->d_name[0] == '.') continue;
        std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        ++*inodes;
        if (S_ISDIR(st.st_mode)) CountUsage(path, blocks, inodes);
        else *blocks += uint32_t((uint64_t(st.st_size) + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE);
    }
    closedir(d);
}

void RemoveTree(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            std::string path = dir + "/" + e->d_name;
            struct stat st;
            // A link to a folder is not a folder to lstat, so the link itself is removed and its
            // target is left alone.
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveTree(path);
            else unlink(path.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The copy of a safe write once every byte of it is written and synced, before it takes the file's place.
std::string WholeCopy(const std::string& path) { return Beside(path, ".done"); }

// False for anything but a regular file, in which case size is not written.
bool FileSize(const std::string& path, off_t* size) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *size = st.st_size;
    return true;
}

// Settles what a program stopped in the middle of a write left beside the file `dir`/`file`, keeping the
// newest whole copy: a whole working copy (".done") takes the file's place; a working copy still being
// written (".tmp") is removed; a first-save marker (".new") goes, and with it the file only when that
// first save never put anything in place (the file is empty). Every removal is reported in one line.
void SettleLeftovers(const std::string& dir, const std::string& file) {
    const std::string path = dir + "/" + file;
    const std::string done = WholeCopy(path), temp = Beside(path, ".tmp"), marker = FreshMarker(path);
    const std::string shown = file;
    off_t size = 0;
    // The whole copy comes first because its rename fills the file. After a first save stopped at
    // NAND_STEP_COPY_WRITTEN, the file is still empty and the marker exists; once the copy is in
    // place, the marker check below finds a size above 0 and keeps the file.
    if (FileSize(done, &size)) {
        const bool had = FileSize(path, &size) && size > 0;
        if (rename(done.c_str(), path.c_str()) == 0) {
            OSReport("NAND: %s: a stopped save had written its copy whole; the copy replaces %s\n", shown.c_str(),
                     had ? "the older file" : "the empty file");
        }
    }
    if (FileSize(temp, &size)) {
        unlink(temp.c_str());
        OSReport("NAND: %s: removed the unfinished copy of a stopped save (%lld bytes); the file stays as it was\n",
                 shown.c_str(), (long long)size);
    }
    struct stat st;
    if (lstat(marker.c_str(), &st) == 0) {
        // The marker alone does not condemn the file: a save can stop after the copy is in place
        // but before the marker is removed.
        if (FileSize(path, &size) && size > 0) {
            unlink(marker.c_str());
            OSReport("NAND: %s: its first save was written whole; removed its leftover first-save marker\n",
                     shown.c_str());
        } else {
            unlink(path.c_str());
            unlink(marker.c_str());
            OSReport("NAND: %s: its first save never finished; removed the empty file and its marker\n", shown.c_str());
        }
    }
    SyncFolderOf(path);
}

// What a stopped program left, folder by folder (see SettleLeftovers).
void RemoveLeftovers(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    // The names are collected before anything is settled, since settling renames and removes
    // entries of the folder being listed.
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
    std::vector<std::string> files;
    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) && name[0] != '.') {
            RemoveLeftovers(path);
            continue;
        }
        for (const char* suffix : {".tmp", ".new", ".done"}) {
            // The length test demands at least one character between the dot and the suffix, so a
            // file named just ".tmp" is passed over.
            if (name[0] != '.' || !EndsWith(name, suffix) || name.size() <= std::strlen(suffix) + 1) continue;
            // ".save.dat.tmp" gives "save.dat": the leading dot and the suffix are cut off.
            const std::string file = name.substr(1, name.size() - 1 - std::strlen(suffix));
            bool seen = false;
            // One file can have several leftovers, such as ".done" and ".new", but SettleLeftovers
            // handles them together and must see the file once.
            for (const std::string& f : files) seen = seen || f == file;
            if (!seen) files.push_back(file);
        }
    }
    for (const std::string& file : files) SettleLeftovers(dir, file);
}

// Deletes the folder s_Root names, so it has to run before s_Root is changed. A root set by
// NANDHostSetRoot is never deleted, because the flag is false for it.
void RemoveTemporaryRoot() {
    if (s_RootIsTemporary && !s_Root.empty()) RemoveTree(s_Root);
    s_RootIsTemporary = false;
}

// Writes the high byte first whatever the host's byte order: 0x01020304 becomes 01 02 03 04.
void StoreBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Stores 16-bit units high byte first, so 'A' becomes 00 41. At most NAND_BANNER_TITLE_CHARS - 1
// units are taken, which leaves a zero unit at the end; a null text gives an all-zero field.
void StoreText(uint8_t* out, const char16_t* text) {
    std::memset(out, 0, NAND_BANNER_TITLE_CHARS * 2);
    for (uint32_t i = 0; text && text[i] && i + 1 < NAND_BANNER_TITLE_CHARS; ++i) {
        out[2 * i] = uint8_t(text[i] >> 8);
        out[2 * i + 1] = uint8_t(text[i]);
    }
}

}  // namespace

// Opens an existing file in place, without truncating it: writing fewer bytes than it holds leaves
// the old tail. Missing files are not created; that is the work of NANDCreate.
int32_t NANDOpen(const char* name, NANDFileInfo* info, uint8_t mode) {
    int32_t result;
    if (TakeForced(NAND_CALL_OPEN, &result)) return result;
    std::string path;
    if (s_Root.empty()) return NAND_RESULT_FATAL_ERROR;
    if (!info || !ValidMode(mode) || !Resolve(name, &path, nullptr)) return NAND_RESULT_INVALID;
    if (!IsRegular(path, &result)) return result;
    int fd = open(path.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return ResultOfErrno(errno);
    result = AddOpen(info, fd, mode, false, path, std::string());
    if (result != NAND_RESULT_OK) close(fd);
    return result;
}

// On a handle from NANDSimpleSafeOpen with write access this abandons the save, which is how
// NANDSimpleSafeCancel and a forced safe close failure work. Only NANDSimpleSafeClose puts a
// working copy in place.
int32_t NANDClose(NANDFileInfo* info) {
    OpenFile* f = Lookup(info);
    if (!f) return NAND_RESULT_INVALID;
    close(f->fd);
    if (f->safe && f->mode != NAND_ACCESS_READ) {
        // The working copy is dropped; a file whose first save this was goes with it.
        unlink(f->tempPath.c_str());
        // Removing the marker doubles as the test for it: success means no save of this file was
        // ever completed, so the empty file goes too.
        if (unlink(FreshMarker(f->path).c_str()) == 0) unlink(f->path.c_str());
    } else if (f->mode & NAND_ACCESS_WRITE) {
        unlink(FreshMarker(f->path).c_str());  // written in place: the file is what was written
    }
    Release(info, f);
    return NAND_RESULT_OK;
}

// The file has to exist already, even for writing. Reading opens the file itself; the writing
// modes open a working copy and leave the file untouched until the safe close. The caller's buffer
// serves only for the copying here and is not kept.
int32_t NANDSimpleSafeOpen(const char* name, NANDFileInfo* info, uint8_t mode, void* buffer, uint32_t bufferSize) {
    int32_t result;
    if (TakeForced(NAND_CALL_SAFE_OPEN, &result)) return result;
    std::string path, tempPath;
    if (s_Root.empty()) return NAND_RESULT_FATAL_ERROR;
    if (!info || !ValidMode(mode) || !buffer || bufferSize == 0 || !Resolve(name, &path, &tempPath))
        return NAND_RESULT_INVALID;
    if (!IsRegular(path, &result)) return result;
    if (mode == NAND_ACCESS_READ) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return ResultOfErrno(errno);
        result = AddOpen(info, fd, mode, true, path, std::string());
        if (result != NAND_RESULT_OK) close(fd);
        return result;
    }
    // The working copy starts as a copy of the file for reading and writing. A write-only handle can
    // neither read nor seek, so its copy starts empty: the close leaves exactly the bytes written.
    const bool copy = mode == NAND_ACCESS_RW;
    int src = copy ? open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
    if (copy && src < 0) return ResultOfErrno(errno);
    unlink(tempPath.c_str());  // a copy left by a stopped program
    // O_EXCL insists on a new file, which is why any old copy is removed just before.
    int fd = open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        // Saved because close may change errno.
        const int error = errno;
        if (src >= 0) close(src);
        return ResultOfErrno(error);
    }
    int32_t failure = NAND_RESULT_OK;
    // Copies in pieces of the buffer's size: 10000 bytes through a 4096-byte buffer take reads of
    // 4096, 4096 and 1808, and a read of 0 ends the loop.
    while (copy) {
        ssize_t n = read(src, buffer, bufferSize);
        if (n == 0) break;
        if (n < 0 || write(fd, buffer, size_t(n)) != n) {
            failure = n > 0 && errno == ENOSPC ? NAND_RESULT_MAXBLOCKS : NAND_RESULT_FATAL_ERROR;
            break;
        }
    }
    if (src >= 0) close(src);
    // Copying left the position at the end; the caller expects to start at the first byte.
    if (failure == NAND_RESULT_OK && lseek(fd, 0, SEEK_SET) != 0) failure = NAND_RESULT_FATAL_ERROR;
    if (failure != NAND_RESULT_OK) {
        close(fd);
        unlink(tempPath.c_str());
        return failure;
    }
    StopHere(NAND_STEP_COPY_OPENED);
    result = AddOpen(info, fd, mode, true, path, tempPath);
    if (result != NAND_RESULT_OK) {
        close(fd);
        unlink(tempPath.c_str());
    }
    return result;
}

// Commits a safe write: sync the copy, rename it to the ".done" name, rename that over the file,
// remove the first-save marker. Each step runs only if the earlier ones succeeded, and the handle
// is released on failure as well.
int32_t NANDSimpleSafeClose(NANDFileInfo* info) {
    OpenFile* f = Lookup(info);
    if (!f || !f->safe) return NAND_RESULT_INVALID;
    int32_t result;
    if (TakeForced(NAND_CALL_SAFE_CLOSE, &result)) {
        // A failed close leaves the old file in place.
        NANDClose(info);
        return result;
    }
    if (f->mode == NAND_ACCESS_READ) return NANDClose(info);
    int error = 0;
    // The data has to be on disk before the rename calls the copy whole, because SettleLeftovers
    // trusts that name without checking the contents.
    if (fsync(f->fd) != 0) error = errno;
    // Closes even after a failed sync, so the descriptor is not leaked; the first error is the one
    // kept.
    if (close(f->fd) != 0 && !error) error = errno;
    f->fd = -1;
    // The whole copy is first named as such, so that a stop from here on finds it whole and puts it in
    // place at the next start; then it replaces the file.
    const std::string done = WholeCopy(f->path);
    if (!error && rename(f->tempPath.c_str(), done.c_str()) != 0) error = errno;
    if (!error) {
        SyncFolderOf(f->path);
        StopHere(NAND_STEP_COPY_WRITTEN);
    }
    // rename replaces the file in one step, so a reader finds either the old contents or the new
    // ones, not a mixture.
    if (!error && rename(done.c_str(), f->path.c_str()) != 0) error = errno;
    if (error) {
        // The old file stays; a first save leaves no file.
        unlink(f->tempPath.c_str());
        unlink(done.c_str());
        // A marker still present means the file is only the empty one from NANDCreate; without
        // one, the older save is kept.
        if (unlink(FreshMarker(f->path).c_str()) == 0) unlink(f->path.c_str());
        Release(info, f);
        return error == ENOSPC || error == EDQUOT ? NAND_RESULT_MAXBLOCKS : NAND_RESULT_FATAL_ERROR;
    }
    SyncFolderOf(f->path);
    StopHere(NAND_STEP_COPY_IN_PLACE);
    // Goes last: a stop before this leaves a marker beside a filled file, which SettleLeftovers
    // takes for a finished first save.
    unlink(FreshMarker(f->path).c_str());
    SyncFolderOf(f->path);
    Release(info, f);
    return NAND_RESULT_OK;
}

int32_t NANDSimpleSafeCancel(NANDFileInfo* info) {
    OpenFile* f = Lookup(info);
    if (!f || !f->safe) return NAND_RESULT_INVALID;
    return NANDClose(info);
}

int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length) {
    OpenFile* f = Lookup(info);
    int32_t forced;
    // Taken before the argument checks, so even a call with a bad handle uses up the forced
    // result.
    bool isForced = TakeForced(NAND_CALL_READ, &forced);
    if (isForced && forced < 0) return forced;
    if (!f || !buffer) return NAND_RESULT_INVALID;
    if (!(f->mode & NAND_ACCESS_READ)) return NAND_RESULT_ACCESS;
    // A forced result of 0 or more caps the count instead of replacing the call: forcing 10 on a
    // 32-byte read delivers up to 10 real bytes.
    if (isForced && uint32_t(forced) < length) length = uint32_t(forced);
    // The count is returned as an int32_t, where negative values mean errors.
    if (length > 0x7FFFFFFFu) return NAND_RESULT_INVALID;
    uint32_t done = 0;
    while (done < length) {
        ssize_t n = read(f->fd, static_cast<uint8_t*>(buffer) + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return NAND_RESULT_FATAL_ERROR;
        }
        // End of file: the caller gets the shorter count, possibly 0, and no error.
        if (n == 0) break;
        done += uint32_t(n);
    }
    return int32_t(done);
}

// Mirrors NANDRead, including the forced short count. An error midway returns only the error code,
// though earlier pieces may already be in the file.
int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length) {
    OpenFile* f = Lookup(info);
    int32_t forced;
    bool isForced = TakeForced(NAND_CALL_WRITE, &forced);
    if (isForced && forced < 0) return forced;
    if (!f || !buffer) return NAND_RESULT_INVALID;
    if (!(f->mode & NAND_ACCESS_WRITE)) return NAND_RESULT_ACCESS;
    if (isForced && uint32_t(forced) < length) length = uint32_t(forced);
    if (length > 0x7FFFFFFFu) return NAND_RESULT_INVALID;
    uint32_t done = 0;
    while (done < length) {
        ssize_t n = write(f->fd, static_cast<const uint8_t*>(buffer) + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int32_t result = ResultOfErrno(errno);
            // Only a lack of space keeps its own code; other write errors become
            // NAND_RESULT_FATAL_ERROR.
            return result == NAND_RESULT_MAXBLOCKS ? result : NAND_RESULT_FATAL_ERROR;
        }
        done += uint32_t(n);
    }
    return int32_t(done);
}

int32_t NANDGetLength(NANDFileInfo* info, uint32_t* length) {
    int32_t result;
    if (TakeForced(NAND_CALL_GET_LENGTH, &result)) return result;
    OpenFile* f = Lookup(info);
    if (!f || !length) return NAND_RESULT_INVALID;
    struct stat st;
    // Measures the open descriptor, so during a safe write this is the length of the working copy.
    if (fstat(f->fd, &st) != 0 || st.st_size > 0xFFFFFFFF) return NAND_RESULT_FATAL_ERROR;
    *length = uint32_t(st.st_size);
    return NAND_RESULT_OK;
}

int32_t NANDGetStatus(const char* name, NANDStatus* status) {
    int32_t result;
    if (TakeForced(NAND_CALL_GET_STATUS, &result)) return result;
    std::string path;
    if (s_Root.empty()) return NAND_RESULT_FATAL_ERROR;
    if (!Resolve(name, &path, nullptr)) return NAND_RESULT_INVALID;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return ResultOfErrno(errno);
    // A null status is allowed and turns the call into a test for existence.
    if (status) {
        auto it = s_Permissions.find(path);
        status->ownerId = 0;
        status->groupId = 0;
        status->permission = it != s_Permissions.end() ? it->second.first : NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE;
        status->attribute = it != s_Permissions.end() ? it->second.second : 0;
    }
    return NAND_RESULT_OK;
}

// Makes an empty file and refuses a name already in use. Parent folders are not created, so a
// missing one gives NAND_RESULT_NOEXISTS.
int32_t NANDCreate(const char* name, uint8_t permission, uint8_t attribute) {
    int32_t result;
    if (TakeForced(NAND_CALL_CREATE, &result)) return result;
    std::string path;
    if (s_Root.empty()) return NAND_RESULT_FATAL_ERROR;
    if (!Resolve(name, &path, nullptr)) return NAND_RESULT_INVALID;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) return NAND_RESULT_EXISTS;
    // The marker first: a program stopped at any point leaves nothing the next start does not clear.
    const std::string marker = FreshMarker(path);
    int mark = open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (mark < 0) return ResultOfErrno(errno);
    close(mark);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int error = errno;
        unlink(marker.c_str());
        return ResultOfErrno(error);
    }
    close(fd);
    // One sync covers both new entries, since the marker lies in the same folder.
    SyncFolderOf(path);
    s_Permissions[path] = {permission, attribute};
    return NAND_RESULT_OK;
}

int32_t NANDDelete(const char* name) {
    int32_t result;
    if (TakeForced(NAND_CALL_DELETE, &result)) return result;
    std::string path;
    if (s_Root.empty()) return NAND_RESULT_FATAL_ERROR;
    if (!Resolve(name, &path, nullptr)) return NAND_RESULT_INVALID;
    if (unlink(path.c_str()) != 0) return ResultOfErrno(errno);
    // A marker left behind would make a later start treat a file of this name as an unfinished
    // first save.
    unlink(FreshMarker(path).c_str());
    s_Permissions.erase(path);
    return NAND_RESULT_OK;
}

// Answers whether the given blocks and inodes could still be added, as a set of flags in answer; 0
// means they fit. Lack of space is not an error of the call, which still returns NAND_RESULT_OK.
int32_t NANDCheck(uint32_t blocks, uint32_t inodes, uint32_t* answer) {
    int32_t result;
    if (TakeForced(NAND_CALL_CHECK, &result)) return result;
    if (s_Root.empty()) return NAND_RESULT_FATAL_ERROR;
    if (!answer) return NAND_RESULT_INVALID;
    uint32_t usedBlocks = 0, usedInodes = 0;
    CountUsage(s_Root, &usedBlocks, &usedInodes);
    *answer = 0;
    // Adding in 64 bits keeps a huge request from wrapping to a small sum. Reaching the limit
    // exactly still fits.
    if (uint64_t(usedBlocks) + blocks > NAND_HOME_MAX_BLOCKS) *answer |= NAND_CHECK_HOME_NO_SPACE;
    if (uint64_t(usedInodes) + inodes > NAND_HOME_MAX_INODES) *answer |= NAND_CHECK_HOME_NO_INODE;
    // The system figures are fixed numbers from NANDHostSetSystemFree, and files written here do
    // not lower them.
    if (blocks > s_SystemFreeBlocks) *answer |= NAND_CHECK_SYS_NO_SPACE;
    if (inodes > s_SystemFreeInodes) *answer |= NAND_CHECK_SYS_NO_INODE;
    return NAND_RESULT_OK;
}

void NANDInitBanner(NANDBanner* banner, uint32_t flag, const char16_t* title, const char16_t* comment) {
    StoreBe32(banner->signature, NAND_BANNER_SIGNATURE);
    StoreBe32(banner->flag, flag);
    std::memset(banner->iconSpeed, 0, sizeof banner->iconSpeed);
    std::memset(banner->reserved, 0, sizeof banner->reserved);
    StoreText(banner->comment[0], title);
    StoreText(banner->comment[1], comment);
}

BOOL NANDHostSetRoot(const char* folder) {
    struct stat st;
    // All checks come before the old root is given up, so a refused folder leaves the current root
    // in use.
    if (!folder || !*folder || stat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || access(folder, W_OK) != 0)
        return FALSE;
    RemoveTemporaryRoot();
    s_Root = folder;
    while (s_Root.size() > 1 && s_Root.back() == '/') s_Root.pop_back();
    // Runs before the new root is used, so a file whose save was stopped is already settled when
    // it is first opened.
    RemoveLeftovers(s_Root);
    return TRUE;
}

BOOL NANDHostUseTemporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/torvane-nand-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) return FALSE;
    RemoveTemporaryRoot();
    s_Root = pattern;
    static bool s_Registered = false;
    // One registration is enough, since the handler looks at the root and the flag as they stand
    // at exit.
    if (!s_Registered) {
        std::atexit(RemoveTemporaryRoot);
        s_Registered = true;
    }
    // Set only after RemoveTemporaryRoot above, which clears the flag.
    s_RootIsTemporary = true;
    return TRUE;
}

const char* NANDHostGetRoot() { return s_Root.c_str(); }

// Arms one result for the next call of this kind; a second request before that call replaces the
// first. NANDRead and NANDWrite take a value of 0 or more as a byte limit.
void NANDHostFailNext(NANDHostCall call, int32_t result) {
    if (call < 0 || call >= NAND_CALL_COUNT) return;
    s_Forced[call] = true;
    s_ForcedResult[call] = result;
}

void NANDHostStopAt(NANDHostStep step) { s_StopAt = step; }

void NANDHostSetSystemFree(uint32_t blocks, uint32_t inodes) {
    s_SystemFreeBlocks = blocks;
    s_SystemFreeInodes = inodes;
}

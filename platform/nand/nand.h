// Flash file-system stand-in: the title's home directory in the console's flash is a host folder.
//
// Names are relative to that folder; a name that is empty, absolute, holds a backslash, a control
// character, an empty, "." or ".." component, or a component starting with ".", or that passes through
// a symbolic link, is refused (NAND_RESULT_INVALID), so no name leaves the folder. Writes through the
// safe copy go to a temporary file beside the target ("." + name + ".tmp"), which the close syncs,
// renames to mark it whole ("." + name + ".done") and renames over the file: a stop in the middle of a
// write never loses the previous file. A file made by NANDCreate is marked ("." + name + ".new") until
// its first save completes: a first save that fails, is cancelled or is stopped leaves no file. Opening
// the folder settles what a stopped program left, keeping the newest whole copy of each file: a whole
// copy replaces the file, an unfinished one is removed, and a first-save marker goes (with the file only
// when that save never put anything in place); each removal is reported in one line.
// A full host disk answers NAND_RESULT_MAXBLOCKS.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

// Results.
constexpr int32_t NAND_RESULT_OK = 0;
constexpr int32_t NAND_RESULT_ACCESS = -1;
constexpr int32_t NAND_RESULT_ALLOC_FAILED = -2;
constexpr int32_t NAND_RESULT_BUSY = -3;
constexpr int32_t NAND_RESULT_CORRUPT = -4;
constexpr int32_t NAND_RESULT_ECC_CRIT = -5;
constexpr int32_t NAND_RESULT_EXISTS = -6;
constexpr int32_t NAND_RESULT_INVALID = -8;
constexpr int32_t NAND_RESULT_MAXBLOCKS = -9;  // no room left (a full host disk)
constexpr int32_t NAND_RESULT_MAXFILES = -11;
constexpr int32_t NAND_RESULT_NOEXISTS = -12;
constexpr int32_t NAND_RESULT_AUTHENTICATION = -15;
constexpr int32_t NAND_RESULT_FATAL_ERROR = -128;

// Access modes.
constexpr uint8_t NAND_ACCESS_READ = 1;
constexpr uint8_t NAND_ACCESS_WRITE = 2;
constexpr uint8_t NAND_ACCESS_RW = 3;

// Permissions.
constexpr uint8_t NAND_PERM_OWNER_READ = 0x10;
constexpr uint8_t NAND_PERM_OWNER_WRITE = 0x20;
constexpr uint8_t NAND_PERM_GROUP_READ = 0x04;
constexpr uint8_t NAND_PERM_GROUP_WRITE = 0x08;
constexpr uint8_t NAND_PERM_OTHER_READ = 0x01;
constexpr uint8_t NAND_PERM_OTHER_WRITE = 0x02;

// Space-check answer bits.
constexpr uint32_t NAND_CHECK_HOME_NO_SPACE = 0x1;
constexpr uint32_t NAND_CHECK_HOME_NO_INODE = 0x2;
constexpr uint32_t NAND_CHECK_SYS_NO_SPACE = 0x4;
constexpr uint32_t NAND_CHECK_SYS_NO_INODE = 0x8;

constexpr uint32_t NAND_FS_BLOCK_SIZE = 16384;
constexpr uint32_t NAND_HOME_MAX_BLOCKS = (16u << 20) / NAND_FS_BLOCK_SIZE;  // 16 MiB
constexpr uint32_t NAND_HOME_MAX_INODES = 32;

// An open file. Zero-initialised it is closed; closing a closed one is refused harmlessly.
struct NANDFileInfo {
    int32_t handle;  // 0 when closed
};

struct NANDStatus {
    uint32_t ownerId;
    uint16_t groupId;
    uint8_t attribute;
    uint8_t permission;
};

int32_t NANDOpen(const char* name, NANDFileInfo* info, uint8_t mode);
int32_t NANDClose(NANDFileInfo* info);
// The safe copy: for writing, the file must exist. For reading and writing its content is copied
// (through the caller's buffer) to the temporary file, which the writes change and the close puts in
// its place; write-only starts from an empty copy, so the file becomes exactly the bytes written.
int32_t NANDSimpleSafeOpen(const char* name, NANDFileInfo* info, uint8_t mode, void* buffer, uint32_t bufferSize);
int32_t NANDSimpleSafeClose(NANDFileInfo* info);
// Closes a safe-copy file without putting the temporary file in place: the old file stays.
int32_t NANDSimpleSafeCancel(NANDFileInfo* info);
// The bytes moved (fewer at the end of the file), or a negative result.
int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length);
int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length);
int32_t NANDGetLength(NANDFileInfo* info, uint32_t* length);
int32_t NANDGetStatus(const char* name, NANDStatus* status);  // status may be NULL
int32_t NANDCreate(const char* name, uint8_t permission, uint8_t attribute);
int32_t NANDDelete(const char* name);
// Whether `blocks` file-system blocks and `inodes` files can still be made: 0 with the answer bits.
int32_t NANDCheck(uint32_t blocks, uint32_t inodes, uint32_t* answer);

// The save banner "banner.bin", byte for byte as stored: every multi-byte field big-endian.
constexpr uint32_t NAND_BANNER_TITLE_CHARS = 32;
constexpr uint32_t NAND_BANNER_TEXTURE_SIZE = 192 * 64 * 2;
constexpr uint32_t NAND_BANNER_ICON_SIZE = 48 * 48 * 2;
constexpr uint32_t NAND_BANNER_ICON_MAX = 8;
constexpr uint32_t NAND_BANNER_SIGNATURE = 0x42414E52;  // "BANR"

struct NANDBanner {
    uint8_t signature[4];
    uint8_t flag[4];
    uint8_t iconSpeed[2];
    uint8_t reserved[22];
    uint8_t comment[2][NAND_BANNER_TITLE_CHARS * 2];  // title and subtitle, UTF-16
    uint8_t bannerTexture[NAND_BANNER_TEXTURE_SIZE];
    uint8_t iconTexture[NAND_BANNER_ICON_MAX][NAND_BANNER_ICON_SIZE];
};
static_assert(sizeof(NANDBanner) == 24736 + 4608 * 8, "the banner is stored byte for byte");

// Fills the header: signature and flags, icon speed and the reserved bytes zero, the title and the
// subtitle (each cut to 31 characters and terminated). The images are left alone.
void NANDInitBanner(NANDBanner* banner, uint32_t flag, const char16_t* title, const char16_t* comment);

// ---- Host ----
// The folder that plays the title's home directory; FALSE when it is not a writable folder.
BOOL NANDHostSetRoot(const char* folder);
// A new empty folder under the host's temporary directory, removed with its files when the program
// ends normally.
BOOL NANDHostUseTemporaryRoot();
const char* NANDHostGetRoot();

// Test hooks: the next call of a function returns `result` instead of doing its work; for read and
// write a result of 0 or more moves only that many bytes and returns the count (a short transfer).
enum NANDHostCall {
    NAND_CALL_OPEN,
    NAND_CALL_SAFE_OPEN,
    NAND_CALL_SAFE_CLOSE,
    NAND_CALL_READ,
    NAND_CALL_WRITE,
    NAND_CALL_GET_LENGTH,
    NAND_CALL_GET_STATUS,
    NAND_CALL_CREATE,
    NAND_CALL_DELETE,
    NAND_CALL_CHECK,
    NAND_CALL_COUNT
};
void NANDHostFailNext(NANDHostCall call, int32_t result);
// Test hook: a safe-copy write ends the process (status 0) at this step, as a program stopped there:
// its working copy just opened (nothing written yet), written whole and marked so, or put in the file's
// place (before a first save's marker is cleared).
enum NANDHostStep { NAND_STEP_NONE, NAND_STEP_COPY_OPENED, NAND_STEP_COPY_WRITTEN, NAND_STEP_COPY_IN_PLACE };
void NANDHostStopAt(NANDHostStep step);
// The free blocks and inodes of the system area that NANDCheck compares against.
void NANDHostSetSystemFree(uint32_t blocks, uint32_t inodes);

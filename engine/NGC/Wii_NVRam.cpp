// Whole files in the console's flash through the file system's safe copy, and the save banner.
#include "engine/NGC/Wii_NVRam.h"

#include <cstddef>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "platform/nand/nand.h"

namespace {

constexpr const char* BANNER_NAME = "banner.bin";
// Size of the work buffer handed to each safe open.
constexpr uint32_t NV_COPY_BUFFER_SIZE = 16384;

// Shared by all the operations here, so one file is open at a time and an operation must finish
// before the next begins.
NANDFileInfo NvFileInfo;
// The console's flash calls want their buffers aligned to 32 bytes.
alignas(32) uint8_t NvCopyBuffer[NV_COPY_BUFFER_SIZE];
int32_t NvLastError = 0;
// The answer bits of the last NANDCheck that ran; a call that fails leaves the older bits in
// place.
uint32_t NvCheckFailureCode = 0;

// Rounds up to the 32-byte unit of flash transfers: 33 becomes 64, while 0 and 32 stay as they
// are.
uint32_t RoundUp32(uint32_t n) { return uint32_t((uint64_t(n) + 31) & ~uint64_t(31)); }

// Creates the file with the given permissions when it does not exist yet; *created tells whether
// this call made it.
bool CreateWhenAbsent(const char* name, uint8_t permission, bool* created) {
    *created = false;
    // Any status other than "does not exist" counts as present, errors included; such an error is
    // left for the open that follows to report.
    if (NANDGetStatus(name, nullptr) != NAND_RESULT_NOEXISTS) return true;
    int32_t result = NANDCreate(name, permission, 0);
    *created = result == NAND_RESULT_OK;
    if (result == NAND_RESULT_OK) return true;
    NvLastError = result;
    DEBUG_PRINT("NANDCreate failed (%d)!\n", result);
    return false;
}

// Writing goes to a copy, so the old file stands until Close succeeds. Both save functions create
// the file first and then come here.
bool OpenForWriting(const char* name) {
    int32_t result = NANDSimpleSafeOpen(name, &NvFileInfo, NAND_ACCESS_WRITE, NvCopyBuffer, NV_COPY_BUFFER_SIZE);
    if (result == NAND_RESULT_OK) return true;
    NvLastError = result;
    DEBUG_PRINT("NANDSafeOpen failed (%d)!\n", result);
    return false;
}

// Writes `length` bytes to the open safe copy. A short write keeps the old file: the copy is dropped.
bool WriteAll(const void* data, uint32_t length) {
    // A negative error code and a short count both fail the comparison below, and either one ends
    // up in NvLastError as it is.
    int32_t written = NANDWrite(&NvFileInfo, data, length);
    if (written == int32_t(length)) return true;
    NvLastError = written;
    DEBUG_PRINT("NANDWrite failed (%d)!\n", written);
    // This ends the open, so a caller must return after a failed write without calling Close.
    NANDSimpleSafeCancel(&NvFileInfo);
    return false;
}

// For a file opened by OpenForWriting this is the step that puts the new content in place; a save
// has not succeeded until it returns true.
bool Close() {
    int32_t result = NANDSimpleSafeClose(&NvFileInfo);
    if (result == NAND_RESULT_OK) return true;
    if (NvLastError == 0) NvLastError = result;
    DEBUG_PRINT("NANDSafeClose failed (%d)!\n", result);
    return false;
}

}  // namespace

int32_t NVRamGetLastError() { return NvLastError; }
uint32_t NVRamGetCheckSpaceFailureCode() { return NvCheckFailureCode; }

// With a length given, the read is rounded up but only `length` bytes are copied: 100 reads 128
// and copies 100. The file must therefore hold the padding that NVRamSaveFile adds. `bufferSize`
// is not looked at in that case, so the caller's buffer must hold `length` bytes.
int NVRamLoadFile(const char* name, void* buffer, uint32_t length, uint32_t bufferSize) {
    NvLastError = 0;
    uint32_t rounded = RoundUp32(length);
    int32_t result = NANDSimpleSafeOpen(name, &NvFileInfo, NAND_ACCESS_READ, NvCopyBuffer, NV_COPY_BUFFER_SIZE);
    if (result != NAND_RESULT_OK) {
        NvLastError = result;
        NANDSimpleSafeClose(&NvFileInfo);
        DEBUG_PRINT("NANDSafeOpen failed (%d)!\n", result);
        return 0;
    }
    uint32_t copyLength = length;
    if (length == 0) {
        // Replaces the rounded value with the file's own length, so the whole file is read and
        // copied without further rounding.
        result = NANDGetLength(&NvFileInfo, &rounded);
        if (result != NAND_RESULT_OK) {
            NvLastError = result;
            DEBUG_PRINT("NANDGetLength failed (%d)!\n", result);
            NANDSimpleSafeClose(&NvFileInfo);
            return 0;
        }
        copyLength = rounded;
        if (copyLength > bufferSize) {
            // The whole file does not fit in the caller's buffer.
            NvLastError = NVRAM_ERROR_SHORT_READ;
            DEBUG_PRINT("NANDRead failed (%d)!\n", int32_t(copyLength));
            NANDSimpleSafeClose(&NvFileInfo);
            return 0;
        }
    }
    bool complete = false;
    // The aligned bounce buffer takes the padded read, so the caller's buffer needs no alignment
    // and no room for padding.
    void* bounce = QorAlignedMalloc(rounded, 32, "MallocAligned", "Wii_NVRam", __LINE__);
    if (bounce) {
        int32_t read = NANDRead(&NvFileInfo, bounce, rounded);
        if (read == int32_t(rounded)) {
            std::memcpy(buffer, bounce, copyLength);
            complete = true;
        } else {
            // A short read leaves the caller's buffer as it was.
            NvLastError = NVRAM_ERROR_SHORT_READ;
            // A negative result from NANDRead lands here too: the last error says short read, and
            // the real code appears in the debug print alone.
            DEBUG_PRINT("NANDRead failed (%d)!\n", read);
        }
        QorMallocFree(bounce);
    } else {
        // Goes on to the close below, so the file is not left open when memory runs out.
        NvLastError = NAND_RESULT_ALLOC_FAILED;
    }
    result = NANDSimpleSafeClose(&NvFileInfo);
    if (result != NAND_RESULT_OK) {
        // An earlier read or allocation error says more than the close error, so it is kept.
        if (NvLastError == 0) NvLastError = result;
        DEBUG_PRINT("NANDSafeClose failed (%d)!\n", result);
        // A failed close fails the load even when the data has already been copied into `buffer`.
        return 0;
    }
    return complete ? 1 : 0;
}

// The stored file is padded to a multiple of 32 bytes, so a save of 100 bytes makes a file of 128,
// and NVRamFileExist reports 128.
int NVRamSaveFile(const char* name, const void* data, uint32_t length) {
    NvLastError = 0;
    uint32_t rounded = RoundUp32(length);
    bool created = false;
    if (!CreateWhenAbsent(name, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, &created)) return 0;
    if (!OpenForWriting(name)) {
        // A first save whose safe copy never opened leaves no empty file behind.
        if (created) NANDDelete(name);
        return 0;
    }
    uint8_t* bounce = static_cast<uint8_t*>(QorAlignedMalloc(rounded, 32, "MallocAligned", "Wii_NVRam", __LINE__));
    if (!bounce) {
        NvLastError = NAND_RESULT_ALLOC_FAILED;
        NANDSimpleSafeCancel(&NvFileInfo);
        return 0;
    }
    std::memcpy(bounce, data, length);
    // Clears the 0 to 31 padding bytes, so leftover heap contents do not reach the flash.
    std::memset(bounce + length, 0, rounded - length);
    bool written = WriteAll(bounce, rounded);
    // Freed before the result is looked at, so both outcomes release it.
    QorMallocFree(bounce);
    if (!written) return 0;
    return Close() ? 1 : 0;
}

int NVRamCheckSpace(uint32_t blocks, uint32_t inodes) {
    NvLastError = 0;
    uint32_t answer = 0;
    // `result` tells whether the check ran; `answer` tells what it found, with 0 meaning that the
    // request fits.
    int32_t result = NANDCheck(blocks, inodes, &answer);
    if (result != NAND_RESULT_OK) {
        NvLastError = result;
        DEBUG_PRINT("NANDCheck() failed.  Result code: %d\n", result);
        return 0;
    }
    NvCheckFailureCode = answer;
    if (answer == 0) return 1;
    // Several bits can be set at once, so each is tested and reported separately.
    if (answer & NAND_CHECK_HOME_NO_SPACE) DEBUG_PRINT("Your request will exceed limit of home directory (16MB).\n");
    if (answer & NAND_CHECK_HOME_NO_INODE)
        DEBUG_PRINT("Your request will exceed limit of home directory (32 i-nodes).\n");
    if (answer & NAND_CHECK_SYS_NO_SPACE) DEBUG_PRINT("Your request will invade space of system area.\n");
    if (answer & NAND_CHECK_SYS_NO_INODE) DEBUG_PRINT("Your request will invade i-nodes of system area.\n");
    NvLastError = NVRAM_ERROR_NO_SPACE;
    return 0;
}

// Existence here means that the file opens for reading. One that stands there but cannot be opened
// gives 0, where NVRamEntryExist may give 1.
int NVRamFileExist(const char* name, uint32_t* length) {
    NvLastError = 0;
    uint32_t local = 0;
    // Lets a caller pass null when the length is of no interest.
    if (!length) length = &local;
    *length = 0;
    int32_t result = NANDOpen(name, &NvFileInfo, NAND_ACCESS_READ);
    if (result != NAND_RESULT_OK) {
        NvLastError = result;
        NANDClose(&NvFileInfo);
        return 0;
    }
    result = NANDGetLength(&NvFileInfo, length);
    // Closed before the result is checked, so a failed length query leaves nothing open.
    NANDClose(&NvFileInfo);
    if (result != NAND_RESULT_OK) {
        NvLastError = result;
        DEBUG_PRINT("NANDGetLength failed (%d)!\n", result);
        return 0;
    }
    return 1;
}

int NVRamEntryExist(const char* name) {
    // A link is refused by name (the flash folder never follows one): for a name that is itself valid,
    // that refusal means a link stands there.
    const int32_t result = NANDGetStatus(name, nullptr);
    // Other errors count as nothing there, unlike in NVRamBannerExist.
    return result == NAND_RESULT_OK || result == NAND_RESULT_INVALID ? 1 : 0;
}

int NVRamDeleteFile(const char* name) {
    NvLastError = 0;
    // Asking first makes a missing file fail with the status code, before any delete is tried.
    int32_t result = NANDGetStatus(name, nullptr);
    if (result != NAND_RESULT_OK) {
        NvLastError = result;
        return 0;
    }
    NvLastError = NANDDelete(name);
    return NvLastError == NAND_RESULT_OK ? 1 : 0;
}

int NVRamBannerExist() {
    NvLastError = 0;
    // Any answer except "does not exist" counts as a banner, even a status call that failed for
    // another reason.
    return NANDGetStatus(BANNER_NAME, nullptr) != NAND_RESULT_NOEXISTS ? 1 : 0;
}

int NVRamSaveBanner(const NANDBanner* banner, uint32_t icons) {
    NvLastError = 0;
    if (icons < 1 || icons > NAND_BANNER_ICON_MAX) {
        // More icons than the banner holds would be read from beyond it.
        NvLastError = NAND_RESULT_INVALID;
        return 0;
    }
    uint32_t size = NVRamGetBannerSize(icons);
    bool created = false;
    // Group read is added here, which NVRamSaveFile does not grant.
    if (!CreateWhenAbsent(BANNER_NAME, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE | NAND_PERM_GROUP_READ, &created))
        return 0;
    if (!OpenForWriting(BANNER_NAME)) {
        if (created) NANDDelete(BANNER_NAME);
        return 0;
    }
    // Written straight from the caller's memory without a bounce buffer, which is why `banner` has
    // to be aligned.
    if (!WriteAll(banner, size)) return 0;
    return Close() ? 1 : 0;
}

// The banner file ends after its last used icon, so the size is the fixed part before the icons
// plus one image per icon. The count is not checked here; NVRamSaveBanner checks it before
// calling.
uint32_t NVRamGetBannerSize(uint32_t icons) {
    return uint32_t(offsetof(NANDBanner, iconTexture)) + NAND_BANNER_ICON_SIZE * icons;
}

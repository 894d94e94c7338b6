// Streamed banks: a bank loaded for streaming keeps its header and animation list; each animation's
// channel data is read from the bank's archive file into a block of its own when a user asks for it,
// shared by reference count, and freed by its last user. Requests wait in a ring served one read per
// frame by the task "HAnimSpoolUpdateThread".
#include <cstring>
#include <strings.h>

#include "engine/Data.h"
#include "engine/HAnim.h"
#include "engine/HAnim_local.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/SysId.h"

using namespace hanim_local;

namespace {

constexpr int32_t QUEUE_SIZE = 30;
constexpr uint32_t ENTRY_MAX = 16;
constexpr uint32_t SYS_ID_ANIM = 0x414E494D;  // "ANIM"
// The spool file holds the bank's chunk first, behind its chunk header.
constexpr uint32_t CHUNK_HEADER_SIZE = 32;

s_hanim_spool_queue HAnimSpoolQueue[QUEUE_SIZE];
int32_t HAnimSpoolQueueHiPos = 0;
int32_t HAnimSpoolQueueLoPos = 0;
int32_t HAnimSpoolFileID = -1;
uint32_t HAnimSpoolFileSize = 0;
s_thread* HAnimSpoolUpdateThreadPtr = nullptr;

int32_t Next(int32_t pos) { return pos == QUEUE_SIZE - 1 ? 0 : pos + 1; }

void WaitIdle() {
    if (HAnimSpoolFileID == -1) return;
    while (!FileIoStatus(HAnimSpoolFileID)) {
    }
}

// The bank's archive file name: its registry name with the last four characters replaced by ".WAD".
void BankFileName(const s_hanim_header* bank, char out[DATA_NAME_LENGTH + 1]) {
    const char* name = bank->dataEntry ? bank->dataEntry->name : "";
    size_t n = strnlen(name, DATA_NAME_LENGTH);
    std::memcpy(out, name, n);
    if (n >= 4) n -= 4;
    else if (n + 4 > DATA_NAME_LENGTH) n = DATA_NAME_LENGTH - 4;
    std::memcpy(out + n, ".WAD", 5);
}

// The animation an id names; the fatal stops of a request when there is none.
s_hanim_data* RequestedAnim(uint32_t num, uint32_t* index) {
    uint32_t id = 0;
    s_hanim_header* bank = TranslateId(num, &id) ? HAnimGetBank(id >> 16) : nullptr;
    if (!bank) {
        DEBUG_PRINT("HAnimLoadSpooledAnim: Animation %d not loaded!\n", int(num & 0xFFFF));
        QorAssertFail("FALSE", "HAnimSpool", __LINE__, nullptr);
    }
    *index = id & 0xFFFF;
    if (int32_t(*index) >= bank->numAnim) {
        DEBUG_PRINT("HAnimLoadSpooledAnim: Bad animation index %d\n", int(num & 0xFFFF));
        QorAssertFail("FALSE", "HAnimSpool", __LINE__, nullptr);
    }
    return &bank->animList[*index];
}

void DropData(s_hanim_data* a) {
    QorMallocFree(a->spoolBlock);
    a->spoolBlock = nullptr;
    a->channels = nullptr;
    a->channelBytes = 0;
    a->orgChannelPtr = 0;
}

// The reads of an entry are complete: its animations are loaded, each checked once.
void FinishEntry(s_hanim_spool_queue* e, uint32_t issued) {
    for (uint32_t k = 0; k < issued && e->anim; ++k) {
        s_hanim_data* a = &e->anim->animList[e->entryList[k]];
        if (a->bLoadInProgress && a->spoolBlock &&
            !CheckStream(a->channels, a->channelBytes, a->orgChannelPtr, a->count, "spooled animation")) {
            DEBUG_PRINT("HAnimLoadSpooledAnim: Bad animation index %d\n", int(e->entryList[k]));
            DropData(a);
            a->refCount = 0;
        }
        a->bLoadInProgress = 0;
    }
}

// Issues the read of animation `a` (index `index` of the bank); false when its extent in the file is
// not sound, which leaves it without data.
bool IssueRead(s_hanim_header* bank, s_hanim_data* a, uint32_t index) {
    const uint64_t start = uint64_t(a->channelOffset) + CHUNK_HEADER_SIZE;
    const uint64_t end = int32_t(index) + 1 < bank->numAnim ? uint64_t(bank->animList[index + 1].channelOffset) +
                                                                   CHUNK_HEADER_SIZE
                                                             : uint64_t(HAnimSpoolFileSize);
    if (end <= start || end > HAnimSpoolFileSize) {
        DEBUG_PRINT("HAnimLoadSpooledAnim: Bad animation index %d\n", int(index));
        return false;
    }
    const uint32_t length = uint32_t(end - start);
    SysIdPush(SYS_ID_ANIM);
    uint8_t* block = static_cast<uint8_t*>(QorAlignedMalloc(length, 32, "MallocBestFit", "HAnimSpool", __LINE__));
    SysIdPop();
    if (!block) return false;
    std::memset(block, 0, length);
    FileSeek(HAnimSpoolFileID, int32_t(start), 0);
    FileReadBytesAsync(HAnimSpoolFileID, block, length);
    a->orgChannelPtr = a->channelOffset;
    a->spoolBlock = block;
    a->channels = block;
    a->channelBytes = length;
    a->refCount = 1;
    a->bLoadInProgress = 1;
    return true;
}

}  // namespace

namespace hanim_local {

void SpoolWarmReset() {
    std::memset(HAnimSpoolQueue, 0, sizeof HAnimSpoolQueue);
    HAnimSpoolQueueHiPos = HAnimSpoolQueueLoPos = 0;
    HAnimSpoolUpdateThreadPtr =
        ThreadInsertPriorityDebug("HAnimSpoolUpdateThread", nullptr, nullptr, HAnimSpoolUpdateThread, nullptr, 3401);
}

void SpoolBankReleased(s_hanim_header* bank) {
    bool reading = false;
    for (int32_t i = 0; i < bank->numAnim; ++i) reading = reading || bank->animList[i].bLoadInProgress;
    if (reading) WaitIdle();
    // Requests for the bank that are not finished end here.
    for (s_hanim_spool_queue& e : HAnimSpoolQueue)
        if (e.anim == bank) e.anim = nullptr;
    for (int32_t i = 0; i < bank->numAnim; ++i)
        if (bank->animList[i].spoolBlock) DropData(&bank->animList[i]);
}

}  // namespace hanim_local

int32_t HAnimSpoolFileHandle() { return HAnimSpoolFileID; }

int32_t HAnimSpoolQueueLength() {
    return (HAnimSpoolQueueHiPos - HAnimSpoolQueueLoPos + QUEUE_SIZE) % QUEUE_SIZE;
}

void HAnimOpenSpoolFile(const char* fName) {
    const int32_t fid = FileOpen(fName, "rb");
    HAnimSpoolFileID = fid ? fid : -1;
    HAnimSpoolFileSize = fid ? FileGetSize(fid) : 0;
}

void HAnimCloseSpoolFile() {
    if (HAnimSpoolFileID != -1) FileClose(HAnimSpoolFileID);
    HAnimSpoolFileID = -1;
}

s_hanim_spool_queue* HAnimLoadSpooledAnimList(const uint32_t* num, int32_t numEntries) {
    s_hanim_spool_queue* e = &HAnimSpoolQueue[HAnimSpoolQueueHiPos];
    std::memset(e, 0, sizeof *e);
    HAnimSpoolQueueHiPos = Next(HAnimSpoolQueueHiPos);
    if (HAnimSpoolQueueHiPos == HAnimSpoolQueueLoPos)
        QorAssertFail("FALSE", "HAnimSpool", __LINE__, "HAnimLoadSpooledAnim: Queue Full!\n");
    uint32_t n = 0;
    for (int32_t k = 0; k < numEntries; ++k) {
        uint32_t index = 0;
        s_hanim_data* a = RequestedAnim(num[k], &index);
        if (a->refCount && !a->bLoadInProgress) {
            a->refCount = uint16_t(a->refCount + 1);
            continue;
        }
        char name[DATA_NAME_LENGTH + 1];
        BankFileName(a->bank, name);
        if (n == 0) {
            std::memcpy(e->fName, name, sizeof e->fName);
            e->anim = a->bank;
            e->queuePos = -1;
        } else if (strncasecmp(name, e->fName, sizeof e->fName) != 0) {
            QorAssertFail("FALSE", "HAnimSpool", __LINE__, "Anim Load List Spans Multiple Anim Banks!\n");
        }
        if (n == ENTRY_MAX) {
            DEBUG_PRINT("HAnimLoadSpooledAnim: More than %u animations in one request!\n", unsigned(ENTRY_MAX));
            break;
        }
        e->entryList[n++] = uint16_t(index);
    }
    if (n == 0) {
        HAnimSpoolQueueHiPos = HAnimSpoolQueueHiPos == 0 ? QUEUE_SIZE - 1 : HAnimSpoolQueueHiPos - 1;
        return nullptr;
    }
    e->numEntries = uint16_t(n);
    return e;
}

s_hanim_spool_queue* HAnimLoadSpooledAnim(uint32_t num) { return HAnimLoadSpooledAnimList(&num, 1); }

int HAnimLoadSpoolFinished(const s_hanim_spool_queue* spoolQueue) {
    // Nothing queued (everything was in memory) counts as finished.
    return !spoolQueue || spoolQueue->queuePos > int32_t(spoolQueue->numEntries) ? 1 : 0;
}

int HAnimIsAnimLoaded(uint32_t num) {
    uint32_t id = 0;
    s_hanim_header* bank = TranslateId(num, &id) ? HAnimGetBank(id >> 16) : nullptr;
    if (!bank || int32_t(id & 0xFFFF) >= bank->numAnim) return 0;
    const s_hanim_data& a = bank->animList[id & 0xFFFF];
    return a.refCount && !a.bLoadInProgress && a.channels ? 1 : 0;
}

void HAnimFreeSpooledAnim(uint32_t num) {
    uint32_t id = 0;
    s_hanim_header* bank = TranslateId(num, &id) ? HAnimGetBank(id >> 16) : nullptr;
    if (!bank) {
        DEBUG_PRINT("HAnimFreeSpooledAnim: Animation %d not loaded!\n", int(num & 0xFFFF));
        return;
    }
    if (int32_t(id & 0xFFFF) >= bank->numAnim) {
        DEBUG_PRINT("HAnimFreeSpooledAnim: Bad animation index %d\n", int(num & 0xFFFF));
        QorAssertFail("FALSE", "HAnimSpool", __LINE__, nullptr);
    }
    s_hanim_data* a = &bank->animList[id & 0xFFFF];
    if (!a->spoolBlock || a->refCount == 0) return;
    a->refCount = uint16_t(a->refCount - 1);
    if (a->refCount) return;
    // A read still filling the block finishes first.
    if (a->bLoadInProgress) WaitIdle();
    DropData(a);
}

void HAnimFreeAllSpooledAnims() {
    if (HAnimSpoolQueueHiPos == HAnimSpoolQueueLoPos) return;
    s_hanim_spool_queue* e = &HAnimSpoolQueue[HAnimSpoolQueueLoPos];
    HAnimSpoolQueueHiPos = HAnimSpoolQueueLoPos = 0;
    if (e->queuePos != -1 && HAnimSpoolFileID != -1) {
        WaitIdle();
        FinishEntry(e, e->queuePos > int32_t(e->numEntries) ? 0 : uint32_t(e->queuePos));
        HAnimCloseSpoolFile();
    }
}

void HAnimSpoolUpdateThread(s_thread*, void*) {
    if (HAnimSpoolQueueHiPos == HAnimSpoolQueueLoPos) return;
    s_hanim_spool_queue* e = &HAnimSpoolQueue[HAnimSpoolQueueLoPos];
    if (!e->anim) {
        // Its bank went while it waited.
        e->queuePos = int16_t(e->numEntries + 1);
        HAnimSpoolQueueLoPos = Next(HAnimSpoolQueueLoPos);
        return;
    }
    if (e->queuePos == -1) e->queuePos = 0;
    for (;;) {
        if (HAnimSpoolFileID == -1) QorAssertFail("FALSE", "HAnimSpool", __LINE__, "No HAnimSpoolFile opened!\n");
        if (!FileIoStatus(HAnimSpoolFileID)) return;
        if (e->queuePos >= int32_t(e->numEntries)) {
            FinishEntry(e, e->numEntries);
            e->queuePos = int16_t(e->numEntries + 1);
            HAnimSpoolQueueLoPos = Next(HAnimSpoolQueueLoPos);
            return;
        }
        const uint32_t index = e->entryList[e->queuePos];
        s_hanim_data* a = &e->anim->animList[index];
        ++e->queuePos;
        if (a->refCount != 0) {
            a->refCount = uint16_t(a->refCount + 1);
            continue;
        }
        // One read per frame: the next step waits for the next frame.
        if (IssueRead(e->anim, a, index)) return;
    }
}

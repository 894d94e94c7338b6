// Hierarchical animation: banks shared through the data registry, the two record pools, the quaternion
// table, the key and event searches, starting and stopping animations, their time and their events.
#include "engine/HAnim.h"

#include <cmath>
#include <cstring>

#include "engine/ChunkView.h"
#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/HAnim_local.h"
#include "engine/HModel.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"

using namespace hanim_local;

// The last row has null names, so a walk over the table can stop at the first null name and needs
// no count.
const s_anim_event_type_name AnimEventTypes[] = {
    {ANIM_EVENT_TYPE_NULL, "NULL", "NULL"},
    {ANIM_EVENT_TYPE_PAUSE, "PAUSE", "AnimPause"},
    {ANIM_EVENT_TYPE_LOOP_BEGIN, "LOOP_BEGIN", "AnimLoopBegin"},
    {ANIM_EVENT_TYPE_LOOP_END, "LOOP_END", "AnimLoopEnd"},
    {ANIM_EVENT_TYPE_SUB_ANIM_BEGIN, "SUB_ANIM_BEGIN", "AnimSubAnim"},
    {ANIM_EVENT_TYPE_KEYFRAME, "KEYFRAME", "KeyFrame"},
    {ANIM_EVENT_TYPE_FOOTSTEP_PLAY_RIGHT, "FOOTSTEP_PLAY_RIGHT", "FootstepPlayRight"},
    {ANIM_EVENT_TYPE_FOOTSTEP_PLAY_LEFT, "FOOTSTEP_PLAY_LEFT", "FootstepPlayLeft"},
    {ANIM_EVENT_TYPE_PLAY_SFX, "PLAY_SFX", "PlaySfx"},
    {ANIM_EVENT_TYPE_CUTSCENE_START, "CUTSCENE_START", "CutsceneStart"},
    {ANIM_EVENT_TYPE_GAME_STATE, "GAME_STATE", "GameState"},
    {0, nullptr, nullptr},
};

// Filled by HAnimInitQuatTable on warm reset and must not be read before that.
float QuatTable[1024];
// One byte per bone, or null for no mask. HAnimPlayFromBankAndId reads it while building channels:
// a zero byte leaves that bone's channel out. Changing the mask therefore has no effect on
// animations already started. It needs an entry for each bone of the matrix being played on.
const uint8_t* HAnimBoneMaskTable = nullptr;
// Nonzero while HAnimSetTime evaluates a pose. HAnimDoEvent then holds back pauses and callbacks,
// so jumping in time does not set off the events on the way.
int32_t HAnimFastForward = 0;
// Frames per second, looked up by the rate index in a channel word. Index 0 means no rate, which
// CheckStream refuses for a channel that is not keyed.
const uint8_t HAnimChannelFrameRate[13] = {0, 1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};

namespace {

// Both pools are made by HAnimWarmReset and stay null when it is given a size of zero, so playing
// code tests them before allocating.
s_stdrec* HAnimRecords = nullptr;
s_stdrec* HChannelRecords = nullptr;
// Shared by all calls of Notify. A callback that wants to keep the parameters has to copy them, as
// the next notification overwrites them.
s_hanim_event_parms HAnimEvent;
// Holds the result of HAnimFindEvent, valid only until the next search that reads an event.
s_event_key FoundEvent;
void* MorphList = nullptr;

// Seconds, used when an animation's own blend time is 0.
constexpr float DEFAULT_BLEND_TIME = 0.15f;

// Events stay big-endian in the chunk and are converted on every read, so the chunk has to outlive
// whatever plays from it.
void ReadEvent(const uint8_t* p, s_event_key* out) {
    out->time = BeReadF32(p + pha::E_TIME);
    out->key.type = BeReadS32(p + pha::E_TYPE);
    out->key.parm8 = BeReadS32(p + pha::E_PARM8);
    out->key.parm16 = BeReadS32(p + pha::E_PARM16);
    out->key.parm32 = BeReadS32(p + pha::E_PARM32);
}

// Sends an event raised by the player itself (looped, done) rather than one stored in the stream;
// the other parameters are 0.
void Notify(s_hanim* hanim, int32_t type) {
    if (!hanim->eventFunc) return;
    HAnimEvent = {type, 0, 0, 0};
    hanim->eventFunc(hanim->eventRecord, &HAnimEvent);
}

}  // namespace

// ---- Shared helpers ----

namespace hanim_local {

void NeedType() { QorAssertFail("FALSE", "HAnim", __LINE__, "%s", NEED_TYPE); }
void NeedTypeFramed(uint32_t type) {
    QorAssertFail("FALSE", "HAnim", __LINE__, "Need to implement anim type (%d)!!!!\n", int(type));
}

// An id without SYMBOL_ID_FLAG passes through unchanged. A flagged one is looked up with the flag
// removed, and a result of -1 means there is no such symbol; `out` is then left untouched.
bool TranslateId(uint32_t id, uint32_t* out) {
    if (!(id & SYMBOL_ID_FLAG)) {
        *out = id;
        return true;
    }
    const int32_t v = SymbolTransLookup(id & ~SYMBOL_ID_FLAG);
    if (v == -1) return false;
    *out = uint32_t(v);
    return true;
}

// The packed, full and float encodings of one quantity share a kind, so the code that applies
// values needs three cases instead of one per type. The single-axis position types are matched as
// a range, which relies on ANIM_POS_XYZ to ANIM_POS_Z being consecutive in the enum.
e_kind KindOf(uint32_t type) {
    switch (type) {
        case ANIM_QUAT: case ANIM_QUAT32: case ANIM_FQUAT: return KIND_ROTATION;
        case ANIM_POS: case ANIM_TRANS: case ANIM_FPOS: return KIND_TRANSLATION;
        case ANIM_SCALE: case ANIM_FSCALE: return KIND_SCALE;
        default: return type >= ANIM_POS_XYZ && type <= ANIM_POS_Z ? KIND_TRANSLATION : KIND_NONE;
    }
}

uint32_t ChangedFlagOf(uint32_t type) {
    switch (KindOf(type)) {
        case KIND_ROTATION: return HBONE_QuatChanged;
        case KIND_TRANSLATION: return HBONE_TransChanged;
        case KIND_SCALE: return HBONE_ScaleChanged;
        default: NeedType();
    }
}

// Writes only the part of the pose that the type drives; the other two parts keep their values.
void WriteKind(s_QuatCoordSys* pose, uint32_t type, const s_Vector4& v) {
    switch (KindOf(type)) {
        case KIND_ROTATION: pose->quat = {v.x, v.y, v.z, v.w}; break;
        case KIND_TRANSLATION: pose->trans.x = v.x, pose->trans.y = v.y, pose->trans.z = v.z; break;
        case KIND_SCALE: pose->scale.x = v.x, pose->scale.y = v.y, pose->scale.z = v.z; break;
        default: NeedType();
    }
}

// Walks the stream exactly as HAnimPlayFromBankAndId does: channel word, elements, optional
// realignment. The two walks must be changed together, or the player would read positions that
// were never checked. `offset` is the stream's place in the chunk and matters only for the
// alignment.
bool CheckStream(const uint8_t* stream, uint32_t bytes, uint32_t offset, uint32_t count, const char* what) {
    const ChunkView view(stream, bytes);
    // Kept in 64 bits so that a large element size cannot wrap the position round to a small one
    // that passes the bounds test.
    uint64_t at = 0;
    for (uint32_t c = 0; c < count; ++c) {
        if (!view.Has(at, pha::CHANNEL_WORD_SIZE)) {
            DEBUG_PRINT("HAnimLoad: %s - channel %u runs past the data!\n", what, unsigned(c));
            return false;
        }
        const uint32_t w = view.U32(uint32_t(at));
        const uint32_t type = pha::ChannelType(w);
        const bool keyed = pha::ChannelFlags(w) & pha::CH_KEYED;
        // The player stops at a type it cannot walk; nothing after it is read.
        if (!pha::Walkable(type, keyed)) return true;
        const uint32_t rate = pha::ChannelRateIndex(w);
        if (!keyed && (rate == 0 || rate >= pha::RATE_COUNT)) {
            DEBUG_PRINT("HAnimLoad: %s - channel %u has frame rate index %u!\n", what, unsigned(c), unsigned(rate));
            return false;
        }
        const uint64_t elements = pha::ElementBytes(type, keyed, pha::ChannelCount(w));
        if (!view.Has(at + pha::CHANNEL_WORD_SIZE, elements)) {
            DEBUG_PRINT("HAnimLoad: %s - channel %u runs past the data!\n", what, unsigned(c));
            return false;
        }
        at += pha::CHANNEL_WORD_SIZE + elements;
        // Alignment counts from the start of the chunk, not of the stream. With offset 258 and at
        // 8, the chunk position 266 rounds up to 268, so at becomes 10; aligning at alone would
        // have left it at 8.
        if (pha::Realigned(type)) at = ((offset + at + 3) & ~uint64_t(3)) - offset;
    }
    return true;
}

}  // namespace hanim_local

// ---- Warm reset and the quaternion table ----

void HAnimInitQuatTable() {
    // The table rises evenly from one step above -1/sqrt(2), about -0.7057, to about +0.7071 at
    // index 1023. The i + 1 below means that the base value itself is not in it.
    const float base = -0.70710677f;
    const float inc = 0.0013810679f;
    for (int i = 0; i < 1024; ++i) {
        const float step = inc * float(i + 1);
        QuatTable[i] = base + step;
    }
}

// Replaces both pools, so no s_hanim or s_hchannel pointer from before may be used afterwards.
// Returns 1 only when both pools exist; a count of 0 for either gives 0.
long HAnimWarmReset(uint32_t maxAnims, uint32_t maxChannels) {
    // Pools an earlier reset made on the host (there were no heaps) are given back.
    QorMallocFreeHostBlock(HAnimRecords);
    QorMallocFreeHostBlock(HChannelRecords);
    HAnimRecords = maxAnims ? RecordCreate(maxAnims, sizeof(s_hanim)) : nullptr;
    HChannelRecords = maxChannels ? RecordCreate(maxChannels, sizeof(s_hchannel)) : nullptr;
    HAnimFastForward = 0;
    HAnimBoneMaskTable = nullptr;
    gHAnimUpdateToBoneId = -1;
    HAnimInitQuatTable();
    WadRegisterType(FourCC("PHA"), HAnimWadLoad, HAnimWadFree);
    SpoolWarmReset();
    return HAnimRecords && HChannelRecords ? 1 : 0;
}

// ---- Banks ----

namespace {

// Checks the chunk once and builds the native bank beside it; NULL (with a message) when it is damaged.
s_hanim_header* BuildBank(const char* name, const uint8_t* bytes, uint32_t size, bool streamed) {
    // The result is one allocation, the header followed by its animation records, and a single
    // QorMallocFree releases it. Names and channel streams are not copied but point into `bytes`.
    // On failure the chunk is left to the caller.
    ChunkView view(bytes, size);
    if (!view.Has(0, pha::HEADER_SIZE)) {
        DEBUG_PRINT("HAnimLoad: %s - bank header runs past the data!\n", name);
        return nullptr;
    }
    const int16_t numAnim = view.S16(pha::H_NUM_ANIM);
    const uint32_t animList = view.U32(pha::H_ANIM_LIST);
    // The sign is tested before the cast, as -1 would otherwise become a count of 4294967295.
    if (numAnim < 0 || !view.HasArray(animList, uint32_t(numAnim), pha::ANIM_SIZE)) {
        DEBUG_PRINT("HAnimLoad: %s - bad animation list (%d at 0x%x)!\n", name, int(numAnim), unsigned(animList));
        return nullptr;
    }
    // A streamed bank holds its header and list only.
    if (streamed) view = ChunkView(bytes, uint32_t(animList + uint32_t(numAnim) * pha::ANIM_SIZE));
    const uint32_t total = uint32_t(sizeof(s_hanim_header) + uint32_t(numAnim) * sizeof(s_hanim_data));
    s_hanim_header* bank = static_cast<s_hanim_header*>(QorMalloc(total, "Malloc", "HAnim", __LINE__));
    if (!bank) return nullptr;
    std::memset(bank, 0, total);
    bank->flags = view.U16(pha::H_FLAGS);
    bank->bankNum = view.U16(pha::H_BANK_NUM);
    bank->numAnim = numAnim;
    bank->numBoneRemaps = view.S16(pha::H_NUM_BONE_REMAPS);
    bank->animList = reinterpret_cast<s_hanim_data*>(bank + 1);
    bank->boneRemapList = view.U32(pha::H_BONE_REMAP_LIST);
    bank->aramHandle = view.U32(pha::H_ARAM_HANDLE);
    bank->largestAnimSize = view.U32(pha::H_LARGEST_ANIM_SIZE);
    bank->lastAnimSize = view.U32(pha::H_LAST_ANIM_SIZE);
    bank->bytes = bytes;
    // For a streamed bank this is the end of the animation list rather than the size passed in,
    // because the view was narrowed above.
    bank->size = view.size;
    for (int32_t i = 0; i < numAnim; ++i) {
        const uint32_t at = animList + uint32_t(i) * pha::ANIM_SIZE;
        s_hanim_data& a = bank->animList[i];
        a.bank = bank;
        a.flags = view.U16(at + pha::A_FLAGS);
        a.count = view.U16(at + pha::A_COUNT);
        a.timeStart = view.F32(at + pha::A_TIME_START);
        a.timeEnd = view.F32(at + pha::A_TIME_END);
        a.blendTime = view.F32(at + pha::A_BLEND_TIME);
        a.spoolHandle = view.U32(at + pha::A_SPOOL_HANDLE);
        a.refCount = view.U16(at + pha::A_REF_COUNT);
        a.bLoadInProgress = view.U16(at + pha::A_LOAD_IN_PROGRESS);
        a.orgChannelPtr = view.U32(at + pha::A_ORG_CHANNEL_PTR);
        a.channelOffset = view.U32(at + pha::A_CHANNELS);
        // The name and channels of a streamed animation lie outside the narrowed view. Its name
        // stays null from the memset, and its channel offset is kept without being checked here.
        if (streamed) continue;
        const uint32_t nameAt = view.U32(at + pha::A_NAME);
        const uint8_t* n = view.At(nameAt, 1);
        // Asks for zero bytes, so this tests only the offset; CheckStream tests the lengths.
        const uint8_t* channels = view.At(a.channelOffset, 0);
        // The order matters: only once n is known to lie inside the chunk is size - nameAt a valid
        // length. Finding the zero byte within that length is what allows a.name to be used as a C
        // string.
        bool ok = n && std::memchr(n, 0, size - nameAt) && channels;
        ok = ok && CheckStream(channels, size - a.channelOffset, a.channelOffset, a.count, name);
        if (!ok) {
            DEBUG_PRINT("HAnimLoad: %s - animation %d is damaged!\n", name, int(i));
            QorMallocFree(bank);
            return nullptr;
        }
        a.name = reinterpret_cast<const char*>(n);
    }
    return bank;
}

}  // namespace

// Takes over `data` on every path: it is freed or ends up in the registry. Loading a name that is
// already registered frees the new data, adds a user and returns the existing bank. Each
// successful load therefore needs its own HAnimFree.
s_hanim_header* HAnimLoad(const char* name, void* data, uint32_t flags, uint32_t size) {
    if (!name) {
        QorMallocFree(data);
        return nullptr;
    }
    if (s_DATA_ENTRY* e = DataFindEntry(name, "PHA")) {
        if (data) QorMallocFree(data);
        if (!e->record) return nullptr;
        ++e->refCount;
        return static_cast<s_hanim_header*>(e->record);
    }
    if (!data) return nullptr;
    const bool streamed = (flags & HANIM_LOAD_STREAM) != 0;
    // Built before the entry is registered, so a damaged chunk never appears in the registry.
    s_hanim_header* bank = BuildBank(name, static_cast<const uint8_t*>(data), size, streamed);
    if (!bank) {
        QorMallocFree(data);
        return nullptr;
    }
    s_DATA_ENTRY* e = DataLoad(name, "PHA", data, -1);
    if (!e) {
        QorMallocFree(bank);
        QorMallocFree(data);
        return nullptr;
    }
    e->record = bank;
    bank->dataEntry = e;
    // A streamed bank keeps null channel pointers, which makes HAnimPlayFromBankAndId refuse its
    // animations until their data is in memory. Any other bank is ready to play after HAnimRemap.
    if (streamed) bank->flags |= HANIM_Spooled_Anim;
    else HAnimRemap(bank);
    return bank;
}

// Turns the checked offsets into pointers. channelBytes runs to the end of the bank, not of the
// one stream: with a bank of 1000 bytes and a stream at 400 it is 600. Each call also adds a
// reference to every animation.
void HAnimRemap(s_hanim_header* hanim) {
    if (!hanim) return;
    for (int32_t i = 0; i < hanim->numAnim; ++i) {
        s_hanim_data& a = hanim->animList[i];
        a.channels = hanim->bytes + a.channelOffset;
        a.channelBytes = hanim->size - a.channelOffset;
        a.refCount = uint16_t(a.refCount + 1);
        a.spoolHandle = 0;
        a.orgChannelPtr = 0;
    }
}

void HAnimFree(s_hanim_header* hanim) {
    if (!hanim) return;
    // Fetched first because the bank holding this pointer may be freed before DataRemove needs it.
    s_DATA_ENTRY* e = hanim->dataEntry;
    if (DataRemoveCheck(e)) {
        // The archive's 32-bit handle word names no memory on this host; streamed data still loaded is
        // released with the bank.
        SpoolBankReleased(hanim);
        e->record = nullptr;
        QorMallocFree(hanim);
    }
    DataRemove(e);
}

// A bank number is an index into the data registry, which holds other kinds of data too. Comparing
// four bytes includes the terminator, so only the exact type "PHA" is accepted.
s_hanim_header* HAnimGetBank(uint32_t bankNum) {
    if (bankNum >= DEBUG_DATAFILE_COUNT) return nullptr;
    s_DATA_ENTRY* e = DataGetEntry(int32_t(bankNum));
    if (!e || std::memcmp(e->type, "PHA", 4) != 0) return nullptr;
    return static_cast<s_hanim_header*>(e->record);
}

void* HAnimWadLoad(const s_wad_header* header, void* data, uint32_t flags) {
    // One byte longer than the archive's field, so a name that fills the field is still
    // terminated.
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return HAnimLoad(name, data, flags & HANIM_LOAD_STREAM, header->size);
}

void HAnimWadFree(void* record) { HAnimFree(static_cast<s_hanim_header*>(record)); }

// ---- Searches ----

const s_event_key* HAnimFindEvent(s_hanim* hanim, int32_t Id, uint32_t Parm8) {
    // Only the first event channel is searched; when it has no match the result is null, even if
    // another event channel follows. Parm8 is cut to its low 8 bits, so 0x105 looks for 5.
    if (!hanim) return nullptr;
    for (s_hchannel* ch = hanim->channels; ch; ch = ch->next) {
        if (ch->type != ANIM_EVENT) continue;
        if (!(ch->flags & HCHANNEL_Is_Keyed)) return nullptr;
        for (uint32_t i = 0; i < ch->count; ++i) {
            ReadEvent(ch->data + i * pha::KeyedSize(pha::T_EVENT), &FoundEvent);
            if (FoundEvent.key.type == Id && uint32_t(FoundEvent.key.parm8) == (Parm8 & 0xFF)) return &FoundEvent;
        }
        return nullptr;
    }
    return nullptr;
}

// ---- Playing ----

s_hanim* HAnimPlay(uint32_t num, float scale, uint32_t uFlags, uint32_t sysFlags, s_hmatrix* hmatrix,
                   void* workBuffer, s_flat_matrix* textureMatrix, s_hmodel* hmodel, int32_t Channel2) {
    uint32_t id = 0;
    // The high half of the translated id is the bank and the low half the animation: 0x00050003 is
    // animation 3 of bank 5.
    s_hanim_header* bank = TranslateId(num, &id) ? HAnimGetBank(id >> 16) : nullptr;
    if (!bank) {
        DEBUG_PRINT("HAnimPlay: Animation %d not loaded!\n", int(num & 0xFFFF));
        return nullptr;
    }
    const int32_t index = int32_t(id & 0xFFFF);
    if (index >= bank->numAnim) {
        DEBUG_PRINT("HAnimPlay: Bad animation index %d\n", int(num & 0xFFFF));
        return nullptr;
    }
    return HAnimPlayFromBankAndId(bank, index, scale, uFlags, sysFlags, hmatrix, workBuffer, textureMatrix, hmodel,
                                  Channel2);
}

namespace {

s_hchannel* MakeChannel(s_hanim* hanim, uint32_t word, const uint8_t* data, uint32_t dataBytes, uint32_t dataOffset,
                        uint32_t boneId) {
    s_hchannel* ch = static_cast<s_hchannel*>(RecordAlloc(HChannelRecords));
    if (!ch) return nullptr;
    // Pool records are reused, so whatever an earlier channel left has to be cleared.
    std::memset(ch, 0, sizeof *ch);
    const uint32_t f = pha::ChannelFlags(word);
    ch->type = pha::ChannelType(word);
    ch->flags = uint8_t((f & pha::CH_KEYED ? HCHANNEL_Is_Keyed : 0) | (f & pha::CH_MATERIAL ? HCHANNEL_Material : 0) |
                        (f & pha::CH_NO_INTERP ? HCHANNEL_No_Interp : 0));
    const uint32_t rate = pha::ChannelRateIndex(word);
    // CheckStream tests the rate index only for channels that are not keyed, so a keyed one may
    // carry an index beyond the table.
    ch->rate = rate < pha::RATE_COUNT ? HAnimChannelFrameRate[rate] : 0;
    ch->count = uint16_t(pha::ChannelCount(word));
    ch->boneId = boneId;
    ch->data = data;
    ch->dataBytes = dataBytes;
    ch->dataOffset = dataOffset;
    ch->dataIndex = 0;
    // Decodes the first value now, since the caller may use currentData straight away to seed the
    // blend.
    HAnimExtractChannelData(hanim, ch);
    return ch;
}

}  // namespace

s_hanim* HAnimPlayFromBankAndId(s_hanim_header* anim, int32_t num, float scale, uint32_t uFlags, uint32_t sysFlags,
                                s_hmatrix* hmatrix, void*, s_flat_matrix*, s_hmodel* hmodel, int32_t Channel2) {
    if (!anim || !hmatrix) return nullptr;
    if (num < 0 || num >= anim->numAnim) {
        DEBUG_PRINT("HAnimPlay: Bad animation index %d\n", int(num & 0xFFFF));
        return nullptr;
    }
    s_hanim_data* data = &anim->animList[num];
    if (!data->channels) {
        // A streamed animation whose data is not in memory.
        DEBUG_PRINT("HAnimPlay: Animation %d not loaded!\n", int(num & 0xFFFF));
        return nullptr;
    }
    uint32_t flags = uFlags & 0xFFFF;
    // A primary animation started with ANIM_SYS_Init does not blend: without these flags the
    // static blend branch below is not taken.
    if (!Channel2 && (sysFlags & ANIM_SYS_Init)) flags &= ~(HANIM_Blend_Static | HANIM_Blend_Dynamic);
    s_hanim* h = HAnimRecords ? static_cast<s_hanim*>(RecordAlloc(HAnimRecords)) : nullptr;
    if (!h) {
        DEBUG_PRINT("HAnimPlay: Out of animation records\n");
        return nullptr;
    }
    std::memset(h, 0, sizeof *h);
    // The animation's stored flags are added unless the caller passed either of these two flags.
    if (!(flags & (HANIM_Clear_Data_Flags | HANIM_Data_Flags))) flags |= data->flags;
    h->flags = flags;
    h->sysFlags = sysFlags & 0x1FFFFFFFu;
    h->index = num;
    h->timeScale = scale;
    h->eventFunc = nullptr;
    h->eventRecord = nullptr;
    if (hmodel) {
        h->eventFunc = hmodel->hanimEventFunc;
        h->eventRecord = hmodel->hanimEventRecord;
    }
    h->data = data;
    h->timeStart = h->loopStart = data->timeStart;
    h->timeEnd = h->loopEnd = data->timeEnd;
    // An animation playing backwards starts at its end.
    h->time = scale >= 0.0f ? h->timeStart : h->timeEnd;
    h->oldTime = h->time;
    // A second-channel animation leaves the matrix flags alone, and its blend time stays 0. For a
    // primary one the blend must be shorter than the clip: with the default of 0.15 s, a clip of
    // 0.1 s starts without one.
    if (!Channel2) {
        const float bt = data->blendTime != 0.0f ? data->blendTime : DEFAULT_BLEND_TIME;
        const float duration = h->timeEnd - h->timeStart;
        const bool noReset = (flags & HANIM_No_Reset) != 0;
        if ((flags & HANIM_Blend_Static) && bt < duration) {
            h->blendTime = bt;
            hmatrix->flags = noReset ? 0 : HMATRIX_Reset | HMATRIX_Blend;
        } else {
            h->blendTime = 0.0f;
            hmatrix->flags = noReset ? 0 : HMATRIX_Reset;
        }
    }
    // The channel stream, checked when the bank was loaded (or its data arrived).
    const ChunkView stream(data->channels, data->channelBytes);
    uint64_t at = 0;
    s_hchannel** tail = &h->channels;
    // Leaving this loop early still returns the animation, with the channels made so far.
    for (uint32_t c = 0; c < data->count; ++c) {
        if (!stream.Has(at, pha::CHANNEL_WORD_SIZE)) break;
        const uint32_t word = stream.U32(uint32_t(at));
        const uint32_t type = pha::ChannelType(word);
        const bool keyed = pha::ChannelFlags(word) & pha::CH_KEYED;
        // CheckStream accepts a stream up to a type that cannot be walked, so this case can still
        // be met here.
        if (!pha::Walkable(type, keyed)) {
            if (keyed) NeedType();
            NeedTypeFramed(type);
        }
        const uint64_t elements = pha::ElementBytes(type, keyed, pha::ChannelCount(word));
        if (!stream.Has(at + pha::CHANNEL_WORD_SIZE, elements)) break;
        const uint32_t bone = pha::ChannelBone(word);
        const bool material = pha::ChannelFlags(word) & pha::CH_MATERIAL;
        const uint32_t dataAt = uint32_t(at + pha::CHANNEL_WORD_SIZE);
        bool make = false;
        uint32_t boneId = bone;
        // Channels bound to no bone, and material channels, are made whatever the bone mask says.
        // Their id must not be used as an index into boneList, hence the test before the blend is
        // seeded.
        if (bone == pha::BONE_NONE) {
            make = true;
            boneId = 0xFFFFFFFFu;
        } else if (material) {
            make = true;
        } else {
            // The bone count is tested first, as it guards both the mask lookup here and the
            // boneList access below.
            make = int32_t(bone) < hmatrix->numBones && (!HAnimBoneMaskTable || HAnimBoneMaskTable[bone]);
        }
        if (make) {
            s_hchannel* ch = HChannelRecords ? MakeChannel(h, word, stream.base + dataAt, uint32_t(elements),
                                                           data->channelOffset + dataAt, boneId)
                                             : nullptr;
            if (!ch) {
                DEBUG_PRINT("HAnimPlay: Out of channel records\n");
                break;
            }
            if (boneId != 0xFFFFFFFFu && !material) {
                const s_hmatrix_bone& b = hmatrix->boneList[boneId];
                // An additive animation starts its blend pose from the channel's own first value;
                // any other copies the bone's local pose as it is at this moment.
                if (flags & HANIM_Add) WriteKind(&ch->blend, type, ch->currentData);
                else ch->blend = b.localQuatSys;
            }
            *tail = ch;
            // Appending at the tail keeps the channels in stream order, which decides which event
            // channel HAnimFindEvent sees first.
            tail = &ch->next;
        }
        // Skipped channels advance the position too, by the same rule as in CheckStream.
        at += pha::CHANNEL_WORD_SIZE + elements;
        if (pha::Realigned(type))
            at = ((uint64_t(data->channelOffset) + at + 3) & ~uint64_t(3)) - data->channelOffset;
    }
    h->lastExportMatrix = h->exportMatrix = IDMatrix4;
    return h;
}

s_hanim* HAnimPlayFromAttr(const s_HANIM_ATTR* animAttr, const s_HANIM_ATTR* prevAttr, s_hmatrix* hmatrix,
                           void* workBuffer, s_flat_matrix* texMatrix, s_hmodel* hmodel, uint32_t sysFlags) {
    if (!animAttr) QorAssertFail("animAttr", "HAnim", __LINE__, "HAnimPlayAttr: animAttr == NULL.\n");
    s_hanim* h = HAnimPlay(animAttr->animId, animAttr->speedScale, animAttr->flags, sysFlags, hmatrix, workBuffer,
                           texMatrix, hmodel, 0);
    if (!h) return nullptr;
    // A sub-animation is a start position inside the clip: the time of the SUB_ANIM_BEGIN event
    // whose parm8 matches. Without such an event the animation plays from its normal start.
    if (animAttr->subAnimId != 0) {
        if (const s_event_key* key =
                HAnimFindEvent(h, ANIM_EVENT_TYPE_SUB_ANIM_BEGIN, uint32_t(animAttr->subAnimId) & 0xFF))
            HAnimSetTime(h, hmatrix, key->time, nullptr);
    }
    // Transitions belong to the animation being left and are looked up by the id of the one being
    // started. Only the first match counts. For a dynamic blend the entry's blendTime is stored as
    // a percentage, not a duration.
    if (prevAttr && prevAttr->transitionList) {
        for (int32_t i = 0; i < prevAttr->numTransitions; ++i) {
            const s_HANIM_TRANS& t = prevAttr->transitionList[i];
            if (t.animId != animAttr->animId) continue;
            if (t.type == HANIM_TRANS_TYPE_BLEND_STATIC) h->blendTime = t.blendTime;
            else if (t.type == HANIM_TRANS_TYPE_BLEND_DYNAMIC) h->dynamicBlendPercent = t.blendTime;
            break;
        }
    }
    return h;
}

void HAnimStop(s_hanim* hanim) {
    if (!hanim) return;
    for (s_hchannel* ch = hanim->channels; ch;) {
        // Read before the record goes back to the pool, after which its link can no longer be
        // relied on.
        s_hchannel* next = ch->next;
        RecordFree(HChannelRecords, ch);
        ch = next;
    }
    hanim->channels = nullptr;
    RecordFree(HAnimRecords, hanim);
}

// ---- Time ----

float HAnimUpdateTime(s_hanim* hanim, s_hmatrix* hmatrix) {
    // The looped mark lasts for one update. Code that depends on it, such as
    // HAnimProcessEventChannel and HAnimDone, has to run before the next update.
    hanim->sysFlags &= ~ANIM_SYS_Looped;
    const float frame = (hanim->flags & HANIM_Real_Delta_Time) ? RealDeltaTime : DeltaTime;
    const float step = frame * hanim->timeScale;
    float t = hanim->time + step;
    const float len = hanim->loopEnd - hanim->loopStart;
    if (hanim->timeScale > 0.0f) {
        if (hanim->flags & HANIM_Repeat) {
            if (t > hanim->loopEnd) {
                hanim->sysFlags |= ANIM_SYS_Looped;
                // Carries the overshoot into the next pass: with a loop from 1.0 to 3.0, a time of
                // 3.25 becomes 1.25. A step longer than the whole loop goes to the loop start
                // instead.
                if (step > len) t = hanim->loopStart;
                else if ((t -= len) < hanim->loopStart) t = hanim->loopStart;
                // hanim->time is stored only at the end of this method, so the callback still sees
                // the old time, and a time it sets itself is overwritten.
                Notify(hanim, HANIM_EVENT_LOOPED);
            }
        } else if (t > hanim->timeEnd) {
            // The time is held at the end; a later update that steps past it again sends another
            // notification.
            t = hanim->timeEnd;
            hanim->sysFlags |= ANIM_SYS_Done;
            Notify(hanim, HANIM_EVENT_DONE);
        }
    } else if (hanim->timeScale < 0.0f) {
        if (hanim->flags & HANIM_Repeat) {
            if (t < hanim->loopStart) {
                hanim->sysFlags |= ANIM_SYS_Looped;
                // The mirror of the forward case: with a loop from 1.0 to 3.0, a time of 0.75
                // becomes 2.75.
                if (-step > len) t = hanim->loopEnd;
                else if ((t += len) > hanim->loopEnd) t = hanim->loopEnd;
                Notify(hanim, HANIM_EVENT_LOOPED);
            }
        } else if (t < hanim->timeStart) {
            t = hanim->timeStart;
            hanim->sysFlags |= ANIM_SYS_Done;
            Notify(hanim, HANIM_EVENT_DONE);
        }
    } else {
        t = hanim->time;
    }
    hanim->time = t;
    // Blending runs on DeltaTime, whatever the time scale or HANIM_Real_Delta_Time say. The timer
    // starts at 0, so passing this test also means blendTime is above 0 and the division is valid.
    // For example, 0.05 of 0.15 s gives about 0.33.
    if (hanim->blendTimer < hanim->blendTime) {
        hanim->blendTimer += DeltaTime;
        if (hanim->blendTimer > hanim->blendTime) hanim->blendTimer = hanim->blendTime;
        if (hmatrix) hmatrix->blendPercent = hanim->blendTimer / hanim->blendTime;
    }
    return t;
}

// ---- Events ----

void HAnimProcessEventChannel(s_hanim* hanim, s_hchannel* ch, float time) {
    const uint32_t size = pha::KeyedSize(pha::T_EVENT);
    const int32_t count = ch->count;
    s_event_key key;
    // Camera animations fire the events strictly between the last two times and do not use
    // dataIndex. A jump of 0.1 s or more fires none, so moving a camera to another place in its
    // clip stays silent.
    if (hanim->flags & HANIM_Is_Camera_Anim) {
        if (std::fabs(hanim->time - hanim->oldTime) >= 0.1f) return;
        const float lo = hanim->oldTime < hanim->time ? hanim->oldTime : hanim->time;
        const float hi = hanim->oldTime < hanim->time ? hanim->time : hanim->oldTime;
        for (int32_t i = 0; i < count; ++i) {
            ReadEvent(ch->data + uint32_t(i) * size, &key);
            if (key.time > lo && key.time < hi) HAnimDoEvent(hanim, key.time, &key.key);
        }
        return;
    }
    // Looks one frame ahead: at time 1.0 with a DeltaTime of 0.02 and a scale of 2, events up to
    // 1.04 fire.
    const float t = time + DeltaTime * hanim->timeScale;
    // The index of the next event to fire, kept between calls so that an event fires once per
    // pass. This relies on the events being sorted by time, as the loops stop at the first one not
    // yet due.
    int32_t i = ch->dataIndex;
    if (hanim->timeScale >= 0.0f) {
        // After a loop the scan restarts from the first event, and the loopStart test below passes
        // over those that lie before the loop.
        if (i < 0 || (hanim->sysFlags & ANIM_SYS_Looped)) i = 0;
        while (i < count) {
            ReadEvent(ch->data + uint32_t(i) * size, &key);
            if (!(key.time <= t)) break;
            if (key.time >= hanim->loopStart) HAnimDoEvent(hanim, key.time, &key.key);
            ++i;
        }
    } else {
        // With no events this gives -1, so the loop does not run. Playing backwards can leave -1
        // in dataIndex, which the forward branch turns back into 0.
        if (i >= count || (hanim->sysFlags & ANIM_SYS_Looped)) i = count - 1;
        while (i >= 0) {
            ReadEvent(ch->data + uint32_t(i) * size, &key);
            if (!(key.time >= t)) break;
            if (key.time <= hanim->loopEnd) HAnimDoEvent(hanim, key.time, &key.key);
            --i;
        }
    }
    ch->dataIndex = int16_t(i);
}

// Loop bounds take effect even during fast forward, because the timing after a jump depends on
// them. Pauses and callbacks are held back then.
void HAnimDoEvent(s_hanim* hanim, float time, s_hanim_event_parms* parms) {
    switch (parms->type) {
        case ANIM_EVENT_TYPE_LOOP_BEGIN: hanim->loopStart = time; break;
        case ANIM_EVENT_TYPE_LOOP_END: hanim->loopEnd = time; break;
        case ANIM_EVENT_TYPE_PAUSE:
            if (!HAnimFastForward) hanim->flags |= HANIM_Pause;
            break;
        default:
            if (!HAnimFastForward && hanim->eventFunc) hanim->eventFunc(hanim->eventRecord, parms);
            break;
    }
}

// ---- Small operations ----

void HAnimSetEventFunc(s_hanim* hanim, HAnimEventFunc func, void* record) {
    // Replaces the handler that playing took from the model.
    if (!hanim) return;
    hanim->eventFunc = func;
    hanim->eventRecord = record;
}

int HAnimDone(const s_hanim* hanim) {
    // A null animation counts as done. A repeating one reports done only for the update in which
    // it wrapped, as the next update clears that mark.
    return !hanim || (hanim->sysFlags & (ANIM_SYS_Done | ANIM_SYS_Looped)) ? 1 : 0;
}

float HAnimGetTime(const s_hanim* hanim) { return hanim ? hanim->time : 0.0f; }
float HAnimGetScale(const s_hanim* hanim) { return hanim ? hanim->timeScale : 0.0f; }
// The length of the whole clip, without regard to loop bounds or time scale.
float HAnimGetDuration(const s_hanim* hanim) { return hanim ? hanim->timeEnd - hanim->timeStart : 0.0f; }

void HAnimSetScale(s_hanim* hanim, float scale) {
    if (!hanim) return;
    hanim->timeScale = scale;
    // Any value that is not a finite number stops here, not only the one quiet NaN.
    if (!std::isfinite(hanim->timeScale))
        QorAssertFail("(*((Uint32*)(&hanim->timeScale)) != 0x7FC00000)", "HAnim", __LINE__,
                      "Invalid timeScale value!\n");
}

// Returns the previous time. With a matrix the pose is evaluated at once, so it matches the new
// time without waiting for an update; without one only the time changes.
float HAnimSetTime(s_hanim* hanim, s_hmatrix* header, float time, s_flat_matrix* texMatrix) {
    if (!hanim) return 0.0f;
    const float old = hanim->time;
    hanim->time = time;
    if (!header) return old;
    HAnimFastForward = 1;
    // A dynamic blend takes precedence over a static one. The static case is reached only while
    // blendTimer is below blendTime, and the timer is read here but not advanced.
    if (hanim->dynamicBlendPercent != 0.0f) HAnimUpdateDynamicBlend(hanim, header, texMatrix);
    else if (hanim->blendTimer < hanim->blendTime)
        HAnimUpdateStaticBlend(hanim, header, hanim->blendTimer / hanim->blendTime, texMatrix, 0);
    else HAnimUpdateNormal(hanim, header, texMatrix);
    HAnimFastForward = 0;
    return old;
}

long HAnimGetMorphTargets(void** morphs, float* time) {
    if (morphs) *morphs = MorphList;
    if (time) *time = 0.0f;
    return 0;
}

// Animation scripts: the command pool, sets and scripts, the loader of "ANS\ANS_BE.BIN" and the time
// line. The file is parsed through a bounds-checked big-endian cursor; every failure is fatal with
// its message, and a file that ends early stops the load without reading past the buffer.
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptVolumeCommands.h"

#include <cstring>
#include <new>

#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsEvents.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsPlayerBuffs.h"
#include "game/UnMiniCore/UnTemplate.h"
#include "platform/os/ByteOrder.h"

// ---- Pool

uint8_t* AnimScriptMemoryPool = nullptr;
uint32_t AnimScriptMemoryPoolSize = 0;
// Can be lowered to make the pool refuse requests earlier. A value above the allocated size has no
// effect, since MallocAnimScript takes the smaller of the two.
uint32_t AnimScriptMemoryPoolLimit = CMD_POOL_HOST_SIZE;

// Hands out pool memory by moving one offset forward. Single blocks are never returned;
// AnimScriptFreePool drops everything at once. The rounding mask requires CMD_POOL_ALIGN to be a
// power of two: if it were 8, an offset of 13 would start the next object at 16.
void* MallocAnimScript(long size) {
    if (!AnimScriptMemoryPool)
        AnimScriptMemoryPool =
            static_cast<uint8_t*>(QorAlignedMalloc(CMD_POOL_HOST_SIZE, 32, "Malloc", "ZQ_AnimScript", __LINE__));
    // Each object starts on an aligned offset. The sum is 32-bit as on the console, so a negative size
    // wraps to a huge request and is refused.
    const uint32_t start = (AnimScriptMemoryPoolSize + (CMD_POOL_ALIGN - 1)) & ~(CMD_POOL_ALIGN - 1);
    // Summed in 64 bits so that a huge request can't wrap round and pass the limit check.
    const uint64_t end = uint64_t(start) + uint32_t(size);
    const uint32_t limit = AnimScriptMemoryPoolLimit < CMD_POOL_HOST_SIZE ? AnimScriptMemoryPoolLimit : CMD_POOL_HOST_SIZE;
    QOR_ASSERT(end < limit, "(AnimScriptMemoryPoolSize + size) < CMD_POOL_SIZE", "ZQ_AnimScript", __LINE__);
    // A zero size only makes sure that the pool exists, which is how AnimScriptStartup uses it;
    // the offset stays where it is.
    if (size == 0) return AnimScriptMemoryPool + AnimScriptMemoryPoolSize;
    AnimScriptMemoryPoolSize = uint32_t(end);
    return AnimScriptMemoryPool + start;
}

// Runs no destructors. Objects in the pool must be destroyed beforehand, and every pointer into it
// is dead afterwards.
void AnimScriptFreePool() {
    if (AnimScriptMemoryPool) QorMallocFree(AnimScriptMemoryPool);
    AnimScriptMemoryPool = nullptr;
    AnimScriptMemoryPoolSize = 0;
}

// ---- Sets and scripts

void UZQ_AnimScript::Init() {
    // The set lives in the pool, so it is built by placement new and must never be passed to
    // delete.
    mSet = ::new (MallocAnimScript(long(sizeof(ZQ_AnimScriptSet)))) ZQ_AnimScriptSet();
    mSet->mUSet = this;
}

// Creates the set on first use, so the result is never null; code that must not allocate reads
// mSet directly.
ZQ_AnimScriptSet* UZQ_AnimScript::GetSet() {
    if (!mSet) Init();
    return mSet;
}

// Ends the set's lifetime without giving its memory back. Nulling the pointer prevents a second
// destruction and lets GetSet build a new set.
void UZQ_AnimScript::Destroy() {
    if (mSet) mSet->~ZQ_AnimScriptSet();
    mSet = nullptr;
}

// Scripts are pool objects too: their destructors are called by hand, and only the list's own
// storage is released.
ZQ_AnimScriptSet::~ZQ_AnimScriptSet() {
    for (int32_t i = 0; i < mList.Num(); ++i) mList(i)->~ZQ_AnimScript();
    mList.Empty();
}

// Returns the first match, so a later script with the same name in this set can't be reached by
// name.
ZQ_AnimScript* ZQ_AnimScriptSet::Find(FName name) {
    for (int32_t i = 0; i < mList.Num(); ++i)
        if (mList(i)->mName == name) return mList(i);
    return nullptr;
}

// Links the script to its set's holder and appends it; the list keeps pointers only, so growing it
// doesn't move the scripts.
ZQ_AnimScript* ZQ_AnimScriptSet::CreateScript() {
    void* mem = MallocAnimScript(long(sizeof(ZQ_AnimScript)));
    QOR_ASSERT(mem, "script", "ZQ_AnimScript", __LINE__);
    ZQ_AnimScript* script = ::new (mem) ZQ_AnimScript();
    script->mUSet = mUSet;
    new (mList) ZQ_AnimScript*(script);
    return script;
}

ZQ_AnimScript::~ZQ_AnimScript() {
    // A shared command is listed by several scripts, so the commands are released once each from the
    // command table at shutdown, not here; their objects stay in the pool.
    mListTime.Empty();
    mList.Empty();
}

UZQ_AnimScript* FAnimScriptSetView::operator()(int32_t i) const {
    ArrayCheckIndex(i, ArrayNum, ArrayMax, "UnArray");
    return Data[i];
}

// Slots are filled from 0 by the loader and are null beyond the loaded count; walks over all slots
// must test for that.
UZQ_AnimScript* UZQ_AnimScripts[ANIMSCRIPT_SLOT_COUNT];
int32_t UZQ_AnimScriptsCount = 0;
FAnimScriptSetView AnimScriptSets;

// The closing null takes up one slot, which is why the loader accepts at most
// ANIMSCRIPT_SLOT_COUNT - 1 sets.
const char* const ScriptFiles[ANIMSCRIPT_SLOT_COUNT] = {
    "Apron",    "AtkAir",    "AtkChrg",  "AtkEnv",   "AtkMain",  "AtkWeap",  "BentHL",   "Cage",     "Cap",
    "Facial",   "Finish",    "Game2",    "Grabs",    "Ground",   "HeadLcks", "HoldTrns", "Idles",    "LgndsSig",
    "Movement", "OnGndStn",  "Reaction", "RWaistLk", "Signatur", "Submissi", "Taunts",   "TB_Ropes", "Team",
    "Ovrak",    "Crosswire", "Weapon",   "WeapReac", "WeapSChr", "WeapPipe", "Weap2x4",  "WeapBat",  "WeapCrutc",
    "WeapSldg", "WeapBelt",  "WeapBell", "WeapChar", "WeapLadr", "WeapTabl", "WeapTrsh", nullptr,
};

// Searches the slots in order, so a name used in two sets resolves to the lower slot.
ZQ_AnimScript* FindAnimScript(FName& ScriptName) {
    for (int32_t slot = 0; slot < ANIMSCRIPT_SLOT_COUNT; ++slot) {
        if (!UZQ_AnimScripts[slot]) continue;
        if (ZQ_AnimScript* found = UZQ_AnimScripts[slot]->GetSet()->Find(ScriptName)) return found;
    }
    return nullptr;
}

const char* const BoneID2GameNames[BONE_MAP_ROWS] = {
    "reference",        "hips",            "spine",           "spine1",          "torso",
    "spine2",           "neck",            "head",            "leftshoulder",    "leftarm",
    "leftarmroll",      "leftforearm",     "leftforearmroll", "lefthand",        "lefthandindex1",
    "lefthandindex2",   "lefthandring1",   "lefthandrign2",   "LeftHandMiddle2", "lefthandthumb1",
    "lefthandthumb2",   "rightshoulder",   "rightarm",        "rightarmroll",    "rightforearm",
    "rightforearmroll", "righthand",       "righthandindex1", "righthandindex2", "righthandring1",
    "righthandring2",   "RightHandMiddle2", "RightHandPinky2", "righthandthumb1", "righthandthumb2",
    "leftupleg",        "leftlegroll",     "leftleg",         "leftfoot",        "lefttoebase",
    "rightupleg",       "rightlegroll",    "rightleg",        "rightfoot",       "righttoebase",
    "position_locator", "leftuplegroll",   "rightuplegroll",  "(NULL)",
};
// Parallel to BoneID2GameNames: row n here is the id for name n, so a row added to one table needs
// its partner in the other. Several names may share an id: "leftarm" and "leftarmroll" both give
// 8. The last row maps "(NULL)" to -1.
static const int32_t kBoneIds[BONE_MAP_ROWS] = {0,  1,  2,  3,  3,  4,  5,  6,  7,  8,  8,  9,  9,  10, 11, 12, 13,
                                                14, 14, 15, 16, 17, 18, 18, 19, 19, 20, 21, 22, 23, 24, 24, 24, 25,
                                                26, 27, 27, 28, 29, 30, 31, 31, 32, 33, 34, 35, 27, 31, -1};
// Empty until AnimScriptStaticInit fills it, so GetBoneId can't be used earlier.
BoneID2Game_t BoneID2GameMap[BONE_MAP_ROWS];

// An unknown name is fatal, so callers get no error value to test. A result of -1 is possible
// through the "(NULL)" row.
long GetBoneId(FName& boneName) {
    for (int32_t row = 0; row < BONE_MAP_ROWS; ++row)
        if (BoneID2GameMap[row].name == boneName) return BoneID2GameMap[row].boneId;
    const char* text = boneName.GetName();
    QorAssertFail("0", "ZQ_AnimScript", __LINE__, "Unable to GetBoneId() for %s\n", text ? text : "");
}

// Reads mSet directly instead of calling GetSet, so asking for the version never allocates a set.
int32_t AnimScriptSetVersion(UZQ_AnimScript* uSet) {
    return uSet && uSet->mSet ? uSet->mSet->mVersion : ANIMSCRIPT_VERSION;
}

void AnimScriptStaticInit() {
    AnimScriptSets = FAnimScriptSetView();
    for (int32_t row = 0; row < BONE_MAP_ROWS; ++row) {
        BoneID2GameMap[row].boneId = kBoneIds[row];
        BoneID2GameMap[row].name = FName(BoneID2GameNames[row]);
    }
    AnimScriptCommandsStaticInit();
    AnimScriptVolumeCommandsStaticInit();
    AnimScriptEventNamesStaticInit();
    ZQ_AnimNodeScriptPlayerStaticInit();
    AnimScriptPlayerBuffsStaticInit();
}

// ---- Loader

ZQ_AnimScriptCmd* commandArray[COMMAND_ARRAY_SIZE];
// One past the last stored command. Shared records sit at their own ids, and commands written
// inline in a script are appended from here on.
uint32_t commandArrayTop = 0;

namespace {

// Per load: which table entries hold a shared record (a reference may name only those).
bool s_IsSharedRecord[COMMAND_ARRAY_SIZE];

[[noreturn]] void Truncated() {
    QorAssertFail("0", "ZQ_AnimScript", __LINE__, "ANS binary file reading - Truncated file");
}

// A big-endian cursor over the file image that never reads past its end.
struct AnsCursor {
    const uint8_t* at;
    const uint8_t* end;

    // Compares with the bytes left instead of advancing first, so a huge count can't form a
    // pointer beyond the buffer.
    void Need(size_t n) const {
        if (size_t(end - at) < n) Truncated();
    }
    int32_t Int() {
        Need(4);
        const int32_t v = int32_t(BeRead32(at));
        at += 4;
        return v;
    }
    const uint8_t* Bytes(size_t n) {
        Need(n);
        const uint8_t* p = at;
        at += n;
        return p;
    }
};

// The padded size of a counted string of n characters.
size_t CountedSize(size_t n) { return (n + 2 + 3) & ~size_t(3); }

// A counted script or animation name into buf (terminated); the cursor moves past its padding.
void ReadBinString(AnsCursor& c, char* buf) {
    // Layout: a length byte, the text and at least one more byte, padded to a multiple of four. A
    // name of 5 characters takes 8 bytes, one of 2 takes 4. The limit of 250 keeps the text well
    // inside the caller's buffer.
    c.Need(1);
    const size_t n = *c.at;
    if (n > 250) QorAssertFail("0", "ZQ_AnimScript", __LINE__, "ANS binary file reading - Name too long");
    const uint8_t* p = c.Bytes(CountedSize(n));
    std::memcpy(buf, p + 1, n);
    buf[n] = 0;
}

// ByteOrderSerialize takes its argument by reference, hence the local copy. It gives the image the
// byte order that a command's Serialize reads back.
void PutInt(FMemoryWriter& w, int32_t v) {
    uint32_t u = uint32_t(v);
    w.ByteOrderSerialize(u);
}

// Runs the command's Serialize over its image; the holder passed is always slot 0's.
void SerializeImage(ZQ_AnimScriptCmd* cmd, TArray<uint8_t>& image) {
    FMemoryReader reader(image);
    cmd->Serialize(reader, UZQ_AnimScripts[0]);
}

// Commands written inside scripts can push the table past the record count checked at the start,
// so each store is checked too.
void StoreCommand(uint32_t index, ZQ_AnimScriptCmd* cmd) {
    QOR_ASSERT_MSG(index < COMMAND_ARRAY_SIZE, "commandArrayTop<COMMAND_ARRAY_SIZE", "ZQ_AnimScript", __LINE__,
                   "Allocate a bigger buffer for AnimScriptCommands, needs to be > %d", int(index + 1));
    commandArray[index] = cmd;
}

// Reads the commands that several scripts may refer to by id. The arguments of each are rebuilt as
// a memory image and passed through the command's own Serialize, so loading has no parser per
// command type.
void ReadSharedRecords(AnsCursor& c, int32_t count) {
    for (int32_t commandId = 0; commandId < count; ++commandId) {
        const int32_t tag = c.Int();
        // A zero tag is an empty record without argument data. Its id stays unmarked, so a script
        // entry that names it is refused.
        if (tag == 0) continue;
        ZQ_AnimScriptCmd* cmd = ZQ_AnimScriptCmd::Create(nullptr, tag);
        QOR_ASSERT_MSG(cmd != nullptr, "cmd!=NULL", "ZQ_AnimScript", __LINE__, "Unknown Script command");
        // The count is the low half of the word taken as signed; a negative one reads no
        // arguments.
        const int32_t argCount = int16_t(c.Int() & 0xFFFF);
        TArray<uint8_t> image;
        FMemoryWriter writer(image);
        PutInt(writer, 1);
        for (int32_t a = 0; a < argCount; ++a) {
            // The type letter is the first byte of a four-byte field.
            const uint8_t type = *c.Bytes(4);
            if (type == 'S') {
                c.Need(1);
                const int8_t n = int8_t(*c.at);
                // The length is a signed byte here, so strings over 127 characters are refused.
                if (n < 0)
                    QorAssertFail("0", "ZQ_AnimScript", __LINE__, "ANS binary file reading - Unknown Data Type");
                const uint8_t* p = c.Bytes(CountedSize(size_t(n)));
                // The stored length counts the terminator: "abc" becomes 4 followed by three
                // letters and a zero byte.
                PutInt(writer, n + 1);
                writer.Serialize(const_cast<uint8_t*>(p + 1), n);
                uint8_t zero = 0;
                writer.Serialize(&zero, 1);
            } else if (type == 'I' || type == 'F') {
                // Integers and floats take the same path, since only the four-byte pattern is
                // carried over.
                PutInt(writer, c.Int());
            } else {
                QorAssertFail("0", "ZQ_AnimScript", __LINE__, "ANS binary file reading - Unknown Data Type");
            }
        }
        SerializeImage(cmd, image);
        StoreCommand(uint32_t(commandId), cmd);
        // The mark is needed because commands appended later may occupy ids left empty at the end
        // of the records; a non-null table entry alone would not prove that a command is shared.
        s_IsSharedRecord[commandId] = true;
        commandArrayTop = uint32_t(commandId) + 1;
    }
}

// Reads every script of each set. An entry either carries its own command or names a shared one;
// both kinds append exactly one time and one command, so mListTime and mList stay parallel.
void ReadScripts(AnsCursor& c, int32_t numSets, int32_t numRecords) {
    static char name[1024];
    for (int32_t set = 0; set < numSets; ++set) {
        const int32_t scriptCount = c.Int();
        if (scriptCount < 0) Truncated();
        for (int32_t s = 0; s < scriptCount; ++s) {
            ZQ_AnimScript* script = UZQ_AnimScripts[set]->GetSet()->CreateScript();
            ReadBinString(c, name);
            script->mName = FName(name);
            ReadBinString(c, name);
            script->mAnimName = FName(name);
            // Looks the animation up by the name read just before. SetAnim copies this index as
            // the table row, and SetPendingAnim refuses a negative one.
            script->mAnimResourceIndex = int16_t(FindAnimationIndex(script->mAnimName));
            const int32_t commandCount = c.Int();
            // The sign carries the mirror flag: -12 means a mirrored script with 12 entries. The
            // count is negated in 64 bits because the smallest 32-bit integer has no positive
            // counterpart.
            script->m_bIsMirrored = commandCount < 0 ? 1 : 0;
            const int64_t entries = commandCount < 0 ? -int64_t(commandCount) : commandCount;
            // Every entry takes at least 8 bytes: a count the file cannot hold is a damaged file.
            if (entries > (c.end - c.at) / 8) Truncated();
            for (int64_t e = 0; e < entries; ++e) {
                const int32_t first = c.Int();
                // -1 marks a command stored in place, with tag, type, block length, chance and
                // frame following. Any other value is itself the frame, and the command id
                // follows.
                if (first == -1) {
                    const int32_t tag = c.Int();
                    const uint8_t type = *c.Bytes(4);
                    const int32_t owned = c.Int();
                    const int32_t chance = c.Int();
                    const int32_t frame = c.Int();
                    new (script->mListTime) int32_t(frame);
                    ZQ_AnimScriptCmd* cmd = ZQ_AnimScriptCmd::Create(nullptr, tag);
                    QOR_ASSERT(cmd != nullptr, "commandArray[commandArrayTop]", "ZQ_AnimScript", __LINE__);
                    QOR_ASSERT(type == 'I' || type == 'E', "0", "ZQ_AnimScript", __LINE__);
                    TArray<uint8_t> image;
                    FMemoryWriter writer(image);
                    PutInt(writer, 1);
                    PutInt(writer, owned);
                    // The type letter becomes a number for Serialize: 'I' is written as 1 and 'E'
                    // as 2.
                    PutInt(writer, type == 'I' ? 1 : 2);
                    PutInt(writer, chance);
                    SerializeImage(cmd, image);
                    StoreCommand(commandArrayTop, cmd);
                    new (script->mList) ZQ_AnimScriptCmd*(cmd);
                    ++commandArrayTop;
                } else {
                    const int32_t commandId = c.Int();
                    new (script->mListTime) int32_t(first);
                    // The range tests must come first, as they protect the lookup in
                    // s_IsSharedRecord.
                    const bool valid = commandId >= 0 && commandId < numRecords &&
                                       uint32_t(commandId) < COMMAND_ARRAY_SIZE && s_IsSharedRecord[commandId];
                    QOR_ASSERT(valid && commandArray[commandId], "commandArray[commandId]", "ZQ_AnimScript", __LINE__);
                    new (script->mList) ZQ_AnimScriptCmd*(commandArray[commandId]);
                }
            }
        }
    }
}

// Calls `visit(script, index)` for every command of every loaded script.
template <class Visit>
void ForEachLoadedCommand(Visit&& visit) {
    // A shared command is visited once for every place that lists it, each time with that script
    // and index, so visitors must tolerate repeats.
    for (int32_t slot = 0; slot < ANIMSCRIPT_SLOT_COUNT; ++slot) {
        if (!UZQ_AnimScripts[slot]) continue;
        ZQ_AnimScriptSet* set = UZQ_AnimScripts[slot]->GetSet();
        for (int32_t s = 0; s < set->mList.Num(); ++s) {
            ZQ_AnimScript* script = set->mList(s);
            for (int32_t i = 0; i < script->mList.Num(); ++i) visit(script, i);
        }
    }
}

// Block lengths of conditionals must stay inside their script: a bad one would loop the time line.
void CheckBlockLengths() {
    ForEachLoadedCommand([](ZQ_AnimScript* script, int32_t i) {
        ZQ_AnimScriptCmd* cmd = script->mList(i);
        if (cmd->GetBranchType() == ANIMSCRIPT_BRANCH_NONE) return;
        const int32_t owned = static_cast<ZQ_AnimScriptCmd_Conditional*>(cmd)->mCmdsOwned;
        // The block may reach the last entry but not pass it: at index 3 of 10 entries it can own
        // at most 6, indices 4 to 9.
        if (owned < 0 || owned > script->mList.Num() - 1 - i) {
            const char* text = script->mName.GetName();
            QorAssertFail("0", "ZQ_AnimScript", __LINE__, "Bad conditional block length in script %s\n",
                          text ? text : "");
        }
    });
}

}  // namespace

// Parses the sections in file order: set count, record count, shared records, scripts. The return
// value is the number of sets. Pool and command table must have been prepared, as
// AnimScriptStartup does.
long ReadBinScriptFile(signed char* dataPos, long length) {
    AnsCursor c{reinterpret_cast<const uint8_t*>(dataPos), reinterpret_cast<const uint8_t*>(dataPos) + length};
    const int32_t numSets = c.Int();
    QOR_ASSERT_MSG(numSets >= 0 && numSets <= ANIMSCRIPT_SLOT_COUNT - 1,
                   "(sizeof(ScriptFiles)/sizeof(char *))-1>=NumScriptSets", "ZQ_AnimScript", __LINE__,
                   "More script sets to input than entries in UZQ_AnimScripts! Needs to be >= %d", ANIMSCRIPT_SLOT_COUNT);
    // All holders exist before any command is read, because SerializeImage passes the one in slot
    // 0 to every command.
    for (int32_t set = 0; set < numSets; ++set)
        UZQ_AnimScripts[set] = ::new (MallocAnimScript(long(sizeof(UZQ_AnimScript)))) UZQ_AnimScript();
    const int32_t numRecords = c.Int();
    // Every record takes at least 4 bytes.
    if (numRecords < 0 || numRecords > (c.end - c.at) / 4) Truncated();
    QOR_ASSERT_MSG(uint32_t(numRecords) <= COMMAND_ARRAY_SIZE, "commandArrayTop<COMMAND_ARRAY_SIZE", "ZQ_AnimScript",
                   __LINE__, "Allocate a bigger buffer for AnimScriptCommands, needs to be > %d", int(numRecords));
    ReadSharedRecords(c, numRecords);
    ReadScripts(c, numSets, numRecords);
    DEBUG_PRINT("commandArrayTop: %i\n", int(commandArrayTop));
    return numSets;
}

// Waits until the read is over in spite of its name. It returns 0 in every case, so the caller
// checks the remaining byte count to detect a short read.
int32_t AnimScriptFileReadBytesAsync(long fid, signed char* addr, unsigned long size) {
    FileReadBytesAsync(int32_t(fid), addr, uint32_t(size));
    while (!FileIoStatus(int32_t(fid))) EventWait(1);
    return 0;
}

// Loads the whole script file. Pool, slots and command table are reset first; references between
// scripts are resolved last. The old pool should already have been released through
// AnimScriptShutdown, since the slots are cleared here without destroying anything.
void AnimScriptStartup() {
    MallocAnimScript(0);
    for (UZQ_AnimScript*& slot : UZQ_AnimScripts) slot = nullptr;
    // The table is rebuilt by every load: nothing of a previous load's (freed) pool is reachable.
    std::memset(commandArray, 0, sizeof commandArray);
    std::memset(s_IsSharedRecord, 0, sizeof s_IsSharedRecord);
    commandArrayTop = 0;
    const int32_t fid = FileOpen("ANS\\ANS_BE.BIN", "rb");
    QOR_ASSERT_MSG(fid, "fid", "ZQ_AnimScript", __LINE__, "Unable to open ANS.BIN!");
    DEBUG_PRINT("Loading AnimScript file ANS.BIN\n");
    const uint32_t size = FileGetSize(fid);
    signed char* buffer = static_cast<signed char*>(QorAlignedMalloc(size + 1, 32, "MallocLow", "ZQ_AnimScript", __LINE__));
    QOR_ASSERT_MSG(buffer, "buffer", "ZQ_AnimScript", __LINE__, "Unable to allocate ANS.BIN!");
    buffer[size] = 0;
    AnimScriptFileReadBytesAsync(fid, buffer, size);
    QOR_ASSERT_MSG(FileGetRemaining(fid) == 0, "0", "ZQ_AnimScript", __LINE__, "Unable to read ANS.BIN!");
    DEBUG_PRINT("Parsing AnimScript file ANS.BIN\n");
    // A stop of the parse or of the block check is damage in this file, and names it.
    const QorDataFileScope reading("ANS/ANS_BE.BIN");
    // The extra terminating byte is not part of the file.
    UZQ_AnimScriptsCount = int32_t(ReadBinScriptFile(buffer, long(size)));
    // The file image can go now: names have become FName values and command arguments were copied
    // through their own images.
    QorMallocFree(buffer);
    FileClose(fid);
    // Runs before any script can be played and needs complete lists, since a block is measured
    // against the entries behind it.
    CheckBlockLengths();
    AnimScriptSets.Data = UZQ_AnimScripts;
    AnimScriptSets.ArrayNum = AnimScriptSets.ArrayMax = UZQ_AnimScriptsCount;
    ForEachLoadedCommand([](ZQ_AnimScript* script, int32_t i) {
        ZQ_AnimScriptCmd* cmd = script->mList(i);
        if (!cmd->mEnabled || cmd->GetTag() != ZQ_AnimScriptCmd_GotoScript::Tag) return;
        auto* jump = static_cast<ZQ_AnimScriptCmd_GotoScript*>(cmd);
        // Resolved only after all sets are loaded, because a jump may name a script from a later
        // set. An unknown name leaves the target null.
        jump->mBranchScript = FindAnimScript(jump->mScriptName);
    });
}

ZQ_AnimScript* ScriptRef = nullptr;

// Takes everything down in dependency order: commands release what they own, then the sets are
// destroyed, and only then does the pool holding all of them go.
void AnimScriptShutdown() {
    // Walking the table instead of the scripts reaches each command once, however many scripts
    // list it.
    for (uint32_t i = 0; i < commandArrayTop && i < COMMAND_ARRAY_SIZE; ++i)
        if (commandArray[i]) commandArray[i]->ReleaseOwned();
    // Relies on the loaded count, which is therefore reset only after this loop.
    for (int32_t slot = 0; slot < UZQ_AnimScriptsCount; ++slot) {
        if (UZQ_AnimScripts[slot]) UZQ_AnimScripts[slot]->~UZQ_AnimScript();
        UZQ_AnimScripts[slot] = nullptr;
    }
    UZQ_AnimScriptsCount = 0;
    AnimScriptSets = FAnimScriptSetView();
    // The commands lived in the pool: their table entries go with it.
    std::memset(commandArray, 0, sizeof commandArray);
    commandArrayTop = 0;
    AnimScriptFreePool();
    // Would otherwise still point at a script in the freed pool.
    ScriptRef = nullptr;
    AnimScriptVolumeCommandsShutdown();
}

// ---- Time line

namespace {

// Falls back to normal speed when the player has no child or its first child is not a sequence
// node.
float PlayRateOf(UZQ_AnimNodeScriptPlayer* player) {
    if (player->Children.Num() > 0)
        if (UAnimNodeSequence* seq = Cast<UAnimNodeSequence>(player->Children(0).Anim)) return seq->Rate;
    return 1.0f;
}

}  // namespace

// Plays the time line up to the given time in seconds, with entries timed at 60 frames per second.
// The position is kept in the player's mCmdIndex, so the next tick resumes there. Returns 1 when
// the script ends or jumps to another script, with time set back to that command's frame, and 0
// otherwise.
int ZQ_AnimScript::Run(UZQ_AnimNodeScriptPlayer* player, float& time, float& timeDelta) {
    // Half a frame at the current play rate: at rate 1 a command at frame 30 runs once the clock
    // reaches frame 29.5.
    const float tolerance = PlayRateOf(player) * 0.5f;
    float current = 60.0f * time;
    // A jump within one tick never needs more steps than the script has entries; more is a loop.
    int32_t jumps = 0;
    while (player->mCmdIndex < mList.Num()) {
        const int32_t index = player->mCmdIndex;
        ZQ_AnimScriptCmd* cmd = mList(index);
        const float frame = float(mListTime(index));
        // Stops at the first entry that is still to come, so entries must be in time order; an
        // early one placed behind a late one would wait for it.
        if (frame > current + tolerance) return 0;
        if (cmd->mEnabled) {
            cmd->Run(player);
            switch (cmd->GetType()) {
                case ANIMSCRIPT_TYPE_INTERPOLATE:
                    // While an interpolation is active the index stays on this command, so it runs
                    // again next tick and holds back everything behind it.
                    if (player->mInterpMode != 0) return 0;
                    break;
                case ANIMSCRIPT_TYPE_END:
                case ANIMSCRIPT_TYPE_GOTOSCRIPT:
                    // Reports the command's own frame, so time that passed beyond it is not
                    // charged to this script.
                    time = frame / 60.0f;
                    return 1;
                case ANIMSCRIPT_TYPE_GOTOFRAME: {
                    if (++jumps > mList.Num() + 1) {
                        const char* text = mName.GetName();
                        QorAssertFail("0", "ZQ_AnimScript", __LINE__, "GotoFrame loop in script %s\n", text ? text : "");
                    }
                    timeDelta = 0.0f;
                    // The jump changed the player's clock, so the local frame is taken from it
                    // again. The continue skips the increment below: the loop goes on from
                    // mCmdIndex as the command left it.
                    current = 60.0f * player->mCurrentTime;
                    continue;
                }
                case ANIMSCRIPT_TYPE_SLEEP:
                    // A sleep at frame 20 with mFrames 15 holds the line until frame 35. The index
                    // is not advanced, so the command runs again each tick until then.
                    if (frame + static_cast<ZQ_AnimScriptCmd_Sleep*>(cmd)->mFrames > current) {
                        timeDelta = 0.0f;
                        return 0;
                    }
                    break;
                default:
                    break;
            }
        }
        // Reached by disabled commands too, which are passed over without running.
        ++player->mCmdIndex;
    }
    return 0;
}

// Runs every enabled command up to the given time from the start of the list on each call. It
// neither uses mCmdIndex nor looks at command types, so sleeps, jumps and end commands don't stop
// it, and the tolerance is half a frame at any play rate.
int ZQ_AnimScript::RunSimple(UZQ_AnimNodeScriptPlayer* player, float time, float) {
    player->mScript = this;
    const float current = 60.0f * time;
    for (int32_t i = 0; i < mList.Num(); ++i) {
        if (float(mListTime(i)) > current + 0.5f) break;
        if (mList(i)->mEnabled) mList(i)->Run(player);
    }
    return 0;
}

// With times 0, 10, 10 and 30, frame 10 gives index 1 and frame 11 gives index 3. A frame beyond
// the last entry gives the list's length, an index at which Run has nothing left to do.
int ZQ_AnimScript::FindCmdIndexAtFrame(float frame) {
    for (int32_t i = 0; i < mListTime.Num(); ++i)
        if (float(mListTime(i)) >= frame) return i;
    return mListTime.Num();
}

namespace {

// The first enabled command of a type code; its index, and 1 in isQueued when it has queuedTag.
ZQ_AnimScriptCmd* FindFirstOfType(TArray<ZQ_AnimScriptCmd*>& list, int type, int32_t queuedTag, int& index, int& isQueued) {
    // When nothing matches, index and isQueued keep the caller's values, so the returned pointer
    // has to be tested first.
    for (int32_t i = 0; i < list.Num(); ++i) {
        ZQ_AnimScriptCmd* cmd = list(i);
        if (!cmd->mEnabled || cmd->GetType() != type) continue;
        index = i;
        isQueued = cmd->GetTag() == queuedTag ? 1 : 0;
        return cmd;
    }
    return nullptr;
}

}  // namespace

// Finds plain and queued interpolations alike, since the search goes by type code; isQueued tells
// the two apart by tag.
ZQ_AnimScriptCmd_Interpolate* ZQ_AnimScript::GetInterpolateCmd(int& index, int& isQueued) {
    return static_cast<ZQ_AnimScriptCmd_Interpolate*>(
        FindFirstOfType(mList, ANIMSCRIPT_TYPE_INTERPOLATE, ZQ_AnimScriptCmd_InterpolateQ::Tag, index, isQueued));
}

// No command reports the play-rate type, so this finds nothing; kept for the callers that ask.
ZQ_AnimScriptCmd_PlayRate* ZQ_AnimScript::GetPlayRateCmd(int& index, int& isQueued) {
    return static_cast<ZQ_AnimScriptCmd_PlayRate*>(
        FindFirstOfType(mList, ANIMSCRIPT_TYPE_PLAYRATE, ZQ_AnimScriptCmd_PlayRate::Tag, index, isQueued));
}

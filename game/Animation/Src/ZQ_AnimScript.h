// Animation scripts: the script command pool, the script-set holders, sets and scripts, the slot
// table and its lookups, the bone-name table, the loader of "ANS\ANS_BE.BIN" and the time line that
// runs a script for a pawn's script player.
//
// Everything a load builds lives in the one pool and is released with it at shutdown. Scripts and
// commands are shared, read-only data between a load and its shutdown; playback state lives in each
// script player.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

class ZQ_AnimScriptCmd;
class ZQ_AnimScriptCmd_Interpolate;
class ZQ_AnimScriptCmd_PlayRate;
class UZQ_AnimNodeScriptPlayer;
class ZQ_AnimScriptSet;
class ZQ_AnimScript;

// ---- The script command pool

// The pool's rule: a request that would bring the bytes handed out to this size or beyond is refused.
constexpr uint32_t CMD_POOL_SIZE = 550000;
// The host's pool: objects carry 8-byte pointers and 16-byte alignment here, so the block is twice
// the console's budget; the refusal rule is the same at this size.
constexpr uint32_t CMD_POOL_HOST_SIZE = 2 * CMD_POOL_SIZE;
// Every object starts on a multiple of this, so objects built in the pool are aligned for any member.
constexpr uint32_t CMD_POOL_ALIGN = 16;

extern uint8_t* AnimScriptMemoryPool;
extern uint32_t AnimScriptMemoryPoolSize;
// The limit the refusal rule applies; CMD_POOL_HOST_SIZE unless a test sets the console's.
extern uint32_t AnimScriptMemoryPoolLimit;

// The next size bytes of the pool, from an aligned offset; makes the pool on first use. A request
// reaching the limit is fatal. A size of 0 only makes sure the pool exists.
void* MallocAnimScript(long size);
// Frees the pool; the next request starts a new one at offset 0.
void AnimScriptFreePool();

// ---- Scripts and sets

constexpr int32_t ANIMSCRIPT_VERSION = 0x01000830;

// The holder of one set: the object a slot points to.
class UZQ_AnimScript {
public:
    UZQ_AnimScript() : mSet(nullptr) { Init(); }
    ~UZQ_AnimScript() { Destroy(); }
    void Init();
    ZQ_AnimScriptSet* GetSet();
    void Destroy();

    ZQ_AnimScriptSet* mSet;
};

class ZQ_AnimScriptSet {
public:
    ZQ_AnimScriptSet() : mUSet(nullptr), mVersion(ANIMSCRIPT_VERSION) {}
    ~ZQ_AnimScriptSet();
    // The first script of the set with that name, null when none.
    ZQ_AnimScript* Find(FName name);
    ZQ_AnimScript* CreateScript();

    UZQ_AnimScript* mUSet;
    int32_t mVersion;
    TArray<ZQ_AnimScript*> mList;
};

class ZQ_AnimScript {
public:
    ZQ_AnimScript() : mUSet(nullptr), mAnimResourceIndex(-1), m_bIsMirrored(0) {}
    ~ZQ_AnimScript();

    // One tick of the time line for the player; 1 when it ends at an End or GotoScript.
    int Run(UZQ_AnimNodeScriptPlayer* player, float& time, float& timeDelta);
    // Runs each enabled command due by time once, from the first entry; makes this the player's script.
    int RunSimple(UZQ_AnimNodeScriptPlayer* player, float time, float);
    // The first entry due at or after frame; the entry count when none.
    int FindCmdIndexAtFrame(float frame);
    ZQ_AnimScriptCmd_Interpolate* GetInterpolateCmd(int& index, int& isQueued);
    ZQ_AnimScriptCmd_PlayRate* GetPlayRateCmd(int& index, int& isQueued);

    UZQ_AnimScript* mUSet;
    FName mName;
    FName mAnimName;
    int16_t mAnimResourceIndex;
    TArray<ZQ_AnimScriptCmd*> mList;
    TArray<int32_t> mListTime;
    int32_t m_bIsMirrored;
};

// A non-owning view over the slot table: count and capacity both the number of sets loaded.
struct FAnimScriptSetView {
    UZQ_AnimScript** Data = nullptr;
    int32_t ArrayNum = 0;
    int32_t ArrayMax = 0;
    int32_t Num() const { return ArrayNum; }
    UZQ_AnimScript* operator()(int32_t i) const;
};

constexpr int32_t ANIMSCRIPT_SLOT_COUNT = 44;
extern UZQ_AnimScript* UZQ_AnimScripts[ANIMSCRIPT_SLOT_COUNT];
extern int32_t UZQ_AnimScriptsCount;
extern FAnimScriptSetView AnimScriptSets;
// Labels of the set slots, the last entry null.
extern const char* const ScriptFiles[ANIMSCRIPT_SLOT_COUNT];

ZQ_AnimScript* FindAnimScript(FName& ScriptName);
// The walk script "WalkFwd_01" as the walk runner of the animation state machines found it; null until
// then. The scripts go with AnimScriptShutdown, which clears it, so the next load looks it up afresh.
extern ZQ_AnimScript* ScriptRef;

struct BoneID2Game_t {
    int32_t boneId;
    FName name;
};
constexpr int32_t BONE_MAP_ROWS = 49;
extern BoneID2Game_t BoneID2GameMap[BONE_MAP_ROWS];
extern const char* const BoneID2GameNames[BONE_MAP_ROWS];
// The bone number of a bone name; an unknown name is fatal.
long GetBoneId(FName& boneName);

// The script-format version a command reads its parameters for: its set's, and the current version
// when there is no set (a file of command records without sets).
int32_t AnimScriptSetVersion(UZQ_AnimScript* uSet);

// Interns the bone names, the commands' names and the script player's names, and empties the set
// view; run once at start-up, before any load.
void AnimScriptStaticInit();

// ---- The loader

constexpr uint32_t COMMAND_ARRAY_SIZE = 7730;
extern ZQ_AnimScriptCmd* commandArray[COMMAND_ARRAY_SIZE];
extern uint32_t commandArrayTop;

void AnimScriptStartup();
void AnimScriptShutdown();
// Parses a file image of length bytes; returns the number of sets. Damaged input is fatal.
long ReadBinScriptFile(signed char* dataPos, long length);
int32_t AnimScriptFileReadBytesAsync(long fid, signed char* addr, unsigned long size);

// The index of an animation in the engine's animation table, -1 when absent.
int32_t FindAnimationIndex(FName& AnimSeqName);

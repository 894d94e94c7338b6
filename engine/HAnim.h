// Hierarchical animation: banks of compressed skeletal, texture and camera animations ("PHA" chunks)
// shared through the data registry, playing animations and their decoded channels taken from two pools,
// the per-frame time and pose update with its blends and root-motion export, and banks whose channel
// data is streamed from disc on request.
//
// A bank's big-endian bytes stay as the archive loaded them; the loader checks them once and builds the
// native bank and animation records beside them. Channel elements are decoded from the bytes each frame.
#pragma once

#include <cstdint>

#include "engine/FMatrix.h"
#include "engine/HMatrix.h"
#include "engine/MathUtil.h"

struct s_hmodel;
struct s_DATA_ENTRY;
struct s_thread;
struct s_wad_header;

// ---- Flags ----

// u_HANIM_FLAGS (16 bits).
constexpr uint32_t HANIM_Repeat = 0x8000;
constexpr uint32_t HANIM_Blend_Static = 0x4000;
constexpr uint32_t HANIM_Blend_Dynamic = 0x2000;
constexpr uint32_t HANIM_Pause = 0x1000;
constexpr uint32_t HANIM_Export = 0x0800;
constexpr uint32_t HANIM_No_Reset = 0x0400;
constexpr uint32_t HANIM_Add = 0x0200;
constexpr uint32_t HANIM_Real_Delta_Time = 0x0100;
constexpr uint32_t HANIM_Spooled_Anim = 0x0080;
constexpr uint32_t HANIM_Clear_Data_Flags = 0x0040;
constexpr uint32_t HANIM_Is_Texture_Anim = 0x0020;
constexpr uint32_t HANIM_Is_Camera_Anim = 0x0010;
constexpr uint32_t HANIM_Reset_Time = 0x0008;
constexpr uint32_t HANIM_Data_Flags = 0x0004;
constexpr uint32_t HANIM_Freeze_Time = 0x0002;
constexpr uint32_t HANIM_Static_Data = 0x0001;

// u_hanim_sys_flag (32 bits); the bits below these four are the caller's.
constexpr uint32_t ANIM_SYS_Init = 0x80000000u;
constexpr uint32_t ANIM_SYS_Looped = 0x40000000u;
constexpr uint32_t ANIM_SYS_Done = 0x20000000u;
constexpr uint32_t ANIM_SYS_Mirrored = 0x10000000u;

// u_HCHANNEL_FLAGS.
constexpr uint8_t HCHANNEL_Is_Keyed = 0x80;
constexpr uint8_t HCHANNEL_Material = 0x40;
constexpr uint8_t HCHANNEL_No_Interp = 0x20;

// HAnimLoad flag bit 0: the bank is loaded for streaming.
constexpr uint32_t HANIM_LOAD_STREAM = 1;

// The root-motion bone of an animated skeleton.
constexpr uint32_t HANIM_ROOT_MOTION_BONE = 35;

// Notifications sent to the event callback besides the data's event keys.
constexpr int32_t HANIM_EVENT_LOOPED = 253;
constexpr int32_t HANIM_EVENT_DONE = 254;

enum e_ANIM_CHANNEL_TYPE : uint32_t {
    ANIM_QUAT = 0,
    ANIM_EULER = 1,
    ANIM_POS = 2,
    ANIM_SCALE = 3,
    ANIM_EVENT = 4,
    ANIM_MORPH = 5,
    ANIM_TRANS = 6,
    ANIM_FPOS = 7,
    ANIM_QUAT32 = 8,
    ANIM_QUAT48 = 9,
    ANIM_FQUAT = 10,
    ANIM_FSCALE = 11,
    ANIM_POS_XYZ = 12,
    ANIM_POS_XY = 13,
    ANIM_POS_XZ = 14,
    ANIM_POS_YZ = 15,
    ANIM_POS_X = 16,
    ANIM_POS_Y = 17,
    ANIM_POS_Z = 18,
    ANIM_POS_OVERRIDE = 19,
};

enum e_ANIM_EVENT_TYPE : int32_t {
    ANIM_EVENT_TYPE_NULL = 0,
    ANIM_EVENT_TYPE_PAUSE = 1,
    ANIM_EVENT_TYPE_LOOP_BEGIN = 2,
    ANIM_EVENT_TYPE_LOOP_END = 3,
    ANIM_EVENT_TYPE_SUB_ANIM_BEGIN = 4,
    ANIM_EVENT_TYPE_KEYFRAME = 5,
    ANIM_EVENT_TYPE_FOOTSTEP_PLAY_RIGHT = 6,
    ANIM_EVENT_TYPE_FOOTSTEP_PLAY_LEFT = 7,
    ANIM_EVENT_TYPE_PLAY_SFX = 8,
    ANIM_EVENT_TYPE_CUTSCENE_START = 9,
    ANIM_EVENT_TYPE_GAME_STATE = 10,
    ANIM_EVENT_TYPE_COUNT = 11,
};

// The event names, for tools: value, short name, display name; ended by a row of zeros.
struct s_anim_event_type_name {
    int32_t value;
    const char* name;
    const char* displayName;
};
extern const s_anim_event_type_name AnimEventTypes[];

// ---- Records ----

struct s_hanim_event_parms {
    int32_t type;  // e_ANIM_EVENT_TYPE, or 253 / 254 for the notifications
    int32_t parm8;
    int32_t parm16;
    int32_t parm32;
};

// An event key, decoded from the bank.
struct s_event_key {
    float time;
    s_hanim_event_parms key;
};

struct s_hanim_header;

// One animation of a bank (native; the bank's bytes keep the file's form).
struct s_hanim_data {
    const char* name;  // into the bank's bytes; NULL for a streamed bank, whose names stay on disc
    uint16_t flags;    // the u_HANIM_FLAGS the animation asks for
    uint16_t count;    // channels
    float timeStart;
    float timeEnd;
    float blendTime;  // 0 = the default 0.15 s
    uint32_t spoolHandle;
    uint16_t refCount;         // users of the data: 1 for a bank loaded whole
    uint16_t bLoadInProgress;  // 1 while a stream read of it is pending
    uint32_t orgChannelPtr;    // while streamed data is loaded: the file offset of the data; else 0
    uint32_t channelOffset;    // the channel offset the file gives
    const uint8_t* channels;   // the first channel word: in the bank, or the loaded block; NULL when not in memory
    uint32_t channelBytes;     // bytes at `channels` that belong to this animation
    uint8_t* spoolBlock;       // the loaded block of streamed data, or NULL
    s_hanim_header* bank;
};

struct s_hanim_header {
    s_DATA_ENTRY* dataEntry;
    uint16_t flags;  // HANIM_Spooled_Anim on a streamed bank
    uint16_t bankNum;
    int16_t numAnim;
    int16_t numBoneRemaps;
    s_hanim_data* animList;  // numAnim records
    uint32_t boneRemapList;  // the file's offset; not read here
    uint32_t aramHandle;     // a memory handle released with the last reference, or 0
    uint32_t largestAnimSize;
    uint32_t lastAnimSize;
    const uint8_t* bytes;  // the chunk as loaded (for a streamed bank: its header and list only)
    uint32_t size;         // bytes at `bytes`
};

struct s_hchannel {
    s_QuatCoordSys blend;  // start pose for the static blend, or the additive reference
    s_Vector4 currentData;
    s_hchannel* next;
    uint32_t type;  // e_ANIM_CHANNEL_TYPE
    uint8_t flags;  // HCHANNEL_*
    uint32_t boneId;  // bone, texture matrix entry, or 0xFFFFFFFF
    uint8_t rate;     // frames per second
    uint16_t count;
    int16_t dataIndex;  // key search cache, event position
    const uint8_t* data;  // the first element
    uint32_t dataBytes;   // element bytes at `data` (the decoders read within them)
    uint32_t dataOffset;  // the chunk offset of `data`, for the realignment of packed positions
};

typedef void (*HAnimEventFunc)(void* record, void* data);

struct s_hanim {
    s_hanim* next;
    s_hanim* prev;
    uint32_t flags;
    uint32_t sysFlags;
    float time;
    s_Matrix4 lastExportMatrix;
    s_Vector3 lastExportTrans;
    s_Vector3 lastExportTransWorldSpace;
    s_Matrix4 exportMatrix;
    s_Vector3 exportTrans;
    s_Vector3 exportTransWorldSpace;
    float timeScale;
    float timeStart;
    float timeEnd;
    float loopStart;
    float loopEnd;
    float blendTime;
    float blendTimer;
    float dynamicBlendPercent;
    s_hanim_data* data;
    s_hchannel* channels;
    HAnimEventFunc eventFunc;
    void* eventRecord;
    int32_t index;
    float oldTime;
    uint32_t pad[2];
};

enum e_HANIM_TRANS_TYPE : int32_t {
    HANIM_TRANS_TYPE_PLAY = 0,
    HANIM_TRANS_TYPE_BLEND_STATIC = 1,
    HANIM_TRANS_TYPE_BLEND_DYNAMIC = 2,
};

struct s_HANIM_TRANS {
    uint32_t animId;
    int32_t type;     // e_HANIM_TRANS_TYPE
    float blendTime;  // seconds (static) or weight (dynamic)
};

struct s_HANIM_ATTR {
    uint16_t flags;
    uint16_t padding0;
    uint32_t userFlags;
    float speedScale;
    uint32_t animId;
    int32_t subAnimId;
    int32_t numTransitions;
    const s_HANIM_TRANS* transitionList;
};

// One spool request.
struct s_hanim_spool_queue {
    s_hanim_header* anim;
    char fName[16];
    int32_t fileID;
    int16_t queuePos;  // -1 not started; then the next entry to issue; numEntries + 1 finished
    uint16_t numEntries;
    uint16_t entryList[16];
};

// ---- Module state ----

extern float QuatTable[1024];
extern const uint8_t* HAnimBoneMaskTable;  // per-bone mask bytes while a model starts a play, else NULL
extern int32_t HAnimFastForward;
extern int32_t gHAnimUpdateToBoneId;  // -1 = no limit
extern const uint8_t HAnimChannelFrameRate[13];

// A group of spooled animation templates: the set's name (a four-character code, zero-padded) and its
// zero-terminated list of template ids (an id with the top bit set is a symbol number). The table ends
// with a null list. The game supplies the table with its animation data.
struct s_spooled_template_group {
    char name[8];
    int32_t* Template;
};
extern s_spooled_template_group SpooledTemplates[];

// ---- Banks ----

long HAnimWarmReset(uint32_t maxAnims, uint32_t maxChannels);
void HAnimInitQuatTable();
// Loads or shares the bank `name`. `data` is the chunk's block of `size` bytes (owned by the caller
// until this call; freed when the name is already loaded or the bank is refused); `flags` bit 0 loads
// it for streaming. With no data, an already loaded bank is shared. NULL when refused.
s_hanim_header* HAnimLoad(const char* name, void* data, uint32_t flags, uint32_t size = 0);
void HAnimRemap(s_hanim_header* hanim);
void HAnimFree(s_hanim_header* hanim);
// The bank a (translated) bank number names, or NULL.
s_hanim_header* HAnimGetBank(uint32_t bankNum);
// The archive loader's entry points for "PHA" chunks (registered by the warm reset).
void* HAnimWadLoad(const s_wad_header* header, void* data, uint32_t flags);
void HAnimWadFree(void* record);

long HAnimFindKey(s_hchannel* hchannel, float time, uint32_t keySize);
// The first key of the animation's first event channel with this type and parm8; NULL when none. The
// key is decoded into a module buffer that the next call overwrites.
const s_event_key* HAnimFindEvent(s_hanim* hanim, int32_t Id, uint32_t Parm8);

// ---- Decoding ----

void HAnimExtractChannelData(s_hanim* hanim, s_hchannel* hchannel);
void HAnimExtractChannelDataNoInterp(s_hanim* hanim, s_hchannel* hchannel, float time, uint32_t type);
void DecompressQuat(s_Quaternion* quat, uint32_t value);
float HAnimPercentage(float time, float key1Time, float key2Time);
void HAnimProcessMorphChannel(s_hanim* hanim, s_hchannel* hchannel, float time);
void ExtractFixed7KeyInterpToVector(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed12KeyInterpToVector(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFloatKeyInterpToVector(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed7FrameInterpToVector(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed12FrameInterpToVector(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFloatFrameInterpToVector(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed7FrameInterpToVectorXYZ(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed7FrameInterpToVectorXY(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed7FrameInterpToVectorXZ(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed7FrameInterpToVectorYZ(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed7FrameInterpToVectorX(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed7FrameInterpToVectorY(s_hchannel* hchannel, float time, s_Vector3* outVec);
void ExtractFixed7FrameInterpToVectorZ(s_hchannel* hchannel, float time, s_Vector3* outVec);

// ---- Playback ----

s_hanim* HAnimPlay(uint32_t num, float scale, uint32_t uFlags, uint32_t sysFlags, s_hmatrix* hmatrix,
                   void* workBuffer, s_flat_matrix* textureMatrix, s_hmodel* hmodel, int32_t Channel2);
s_hanim* HAnimPlayFromBankAndId(s_hanim_header* anim, int32_t num, float scale, uint32_t uFlags, uint32_t sysFlags,
                                s_hmatrix* hmatrix, void* workBuffer, s_flat_matrix* textureMatrix, s_hmodel* hmodel,
                                int32_t Channel2);
s_hanim* HAnimPlayFromAttr(const s_HANIM_ATTR* animAttr, const s_HANIM_ATTR* prevAttr, s_hmatrix* hmatrix,
                           void* workBuffer, s_flat_matrix* texMatrix, s_hmodel* hmodel, uint32_t sysFlags);
void HAnimStop(s_hanim* hanim);
float HAnimUpdateTime(s_hanim* hanim, s_hmatrix* hmatrix);
void HAnimSetEventFunc(s_hanim* hanim, HAnimEventFunc func, void* record);
int HAnimDone(const s_hanim* hanim);
float HAnimGetTime(const s_hanim* hanim);
float HAnimGetScale(const s_hanim* hanim);
float HAnimGetDuration(const s_hanim* hanim);
void HAnimSetScale(s_hanim* hanim, float scale);
float HAnimSetTime(s_hanim* hanim, s_hmatrix* header, float time, s_flat_matrix* texMatrix);
long HAnimGetMorphTargets(void** morphs, float* time);
void HAnimProcessEventChannel(s_hanim* hanim, s_hchannel* hchannel, float time);
void HAnimDoEvent(s_hanim* hanim, float time, s_hanim_event_parms* parms);

// ---- Pose update ----

void HAnimUpdate(s_hanim* hanim, s_hmatrix* hmatrix, s_flat_matrix* texMatrix, int32_t hasSecondaryDynamic);
void HAnimUpdateNormal(s_hanim* hanim, s_hmatrix* p_hmatrix, s_flat_matrix* texMatrix);
void HAnimUpdateAdd(s_hanim* hanim, s_hmatrix_bone* bones, s_flat_matrix* texMatrix);
void HAnimUpdateStaticBlend(s_hanim* hanim, s_hmatrix* hmatrix, float pct, s_flat_matrix* texMatrix, int32_t flag);
void HAnimUpdateDynamicBlend(s_hanim* hanim, s_hmatrix* p_hmatrix, s_flat_matrix* texMatrix);
void HAnimUpdateDynamicAndStaticBlend(s_hanim* hanim, s_hmatrix* p_hmatrix, float staticPct,
                                      s_flat_matrix* texMatrix);
void HAnimResetAdd(s_hanim* hanim, s_hmatrix_bone* bones);
void HAnimResetChannelAdd(s_hchannel* hchannel, s_hmatrix_bone* hm);
void HAnimSetUpdateToBoneId(int32_t boneid);
void QuatCoordSysToMatrix4WithRotationOffset(s_Matrix4* mat, const s_QuatCoordSys* qsys);

// ---- Streamed banks ----

void HAnimOpenSpoolFile(const char* fName);
void HAnimCloseSpoolFile();
s_hanim_spool_queue* HAnimLoadSpooledAnimList(const uint32_t* num, int32_t numEntries);
s_hanim_spool_queue* HAnimLoadSpooledAnim(uint32_t num);
int HAnimLoadSpoolFinished(const s_hanim_spool_queue* spoolQueue);
int HAnimIsAnimLoaded(uint32_t num);
void HAnimFreeSpooledAnim(uint32_t num);
void HAnimFreeAllSpooledAnims();
void HAnimSpoolUpdateThread(s_thread* thread, void* parm);
// The spool file's handle, -1 when none is open; the ring's positions (for tests and the debug views).
int32_t HAnimSpoolFileHandle();
int32_t HAnimSpoolQueueLength();

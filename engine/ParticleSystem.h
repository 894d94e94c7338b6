// Particle systems: attribute sets ("PAT" chunks) describe an effect's elements - count, lifetimes,
// emission box and velocities, colour over life, size and speed growth, gravity, a magnet and the
// sprite kind that draws them. A running system owns its elements and sprite groups; all systems sit in
// one list ordered by priority, aged, emitted and moved by "ParticleSystemUpdateThread" at their own
// time-slice rate and drawn by "ParticleSystemRenderThread". The chunk's bytes stay as loaded; the set
// is a native record built beside them.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/ParticleSystemFormat.h"
#include "engine/Sprite.h"
#include "engine/TimeSlice.h"

struct s_DATA_ENTRY;
struct s_thread;

enum e_PARTSYS_TYPE : uint32_t {
    PARTSYS_TYPE_DEFAULT = 0,
    PARTSYS_TYPE_CUSTOM_1,
    PARTSYS_TYPE_CUSTOM_2,
    PARTSYS_TYPE_CUSTOM_3,
    PARTSYS_TYPE_CUSTOM_4,
    PARTSYS_TYPE_COUNT
};

// u_PARTSYS_FLAGS: one word for the set and for the running system.
constexpr uint32_t PARTSYS_Always_On = 0x80000000u;
constexpr uint32_t PARTSYS_Stop_Me = 0x40000000u;
constexpr uint32_t PARTSYS_Kill_Me = 0x20000000u;
constexpr uint32_t PARTSYS_Init = 0x10000000u;
constexpr uint32_t PARTSYS_Update_Color = 0x08000000u;
constexpr uint32_t PARTSYS_Update_Data = 0x04000000u;
constexpr uint32_t PARTSYS_Init_Same_Age = 0x02000000u;
constexpr uint32_t PARTSYS_Dont_Free = 0x01000000u;
constexpr uint32_t PARTSYS_Instance_Attr = 0x00800000u;
constexpr uint32_t PARTSYS_No_Draw = 0x00400000u;
constexpr uint32_t PARTSYS_Clone = 0x00200000u;
constexpr uint32_t PARTSYS_Loaded_Data_Set = 0x00100000u;
constexpr uint32_t PARTSYS_Stationary = 0x00080000u;
constexpr uint32_t PARTSYS_Use_Matrix_Position = 0x00040000u;
constexpr uint32_t PARTSYS_Frame_Distort_Off = 0x00020000u;
constexpr uint32_t PARTSYS_Frame_Distort_Warp = 0x00010000u;
constexpr uint32_t PARTSYS_Frame_Distort_Scale = 0x00008000u;
constexpr uint32_t PARTSYS_Frame_Distort_Front = 0x00004000u;
constexpr uint32_t PARTSYS_Frame_Distort_Back = 0x00002000u;
constexpr uint32_t PARTSYS_Frame_Distort_Offscreen = 0x00001000u;
constexpr uint32_t PARTSYS_Use_Local_Position = 0x00000800u;
constexpr uint32_t PARTSYS_Glow = 0x00000400u;
constexpr uint32_t PARTSYS_Cutscene_Suspend = 0x00000200u;
constexpr uint32_t PARTSYS_Use_Clip_Radius = 0x00000100u;

// Event codes handed to a system's callbacks.
enum e_PARTSYS_EVENT : int32_t { PARTSYS_EVENT_FREE = 1, PARTSYS_EVENT_UPDATE = 2, PARTSYS_EVENT_STOP = 3 };

struct s_SPRITE_DEF {
    char name[16 + 1];  // the sprite set's name, always terminated
    s_sprite_set* spriteset;
};

// The common part of every attribute set.
struct s_PARTSYS_ATTR {
    s_DATA_ENTRY* dataEntry;  // null for a private copy
    uint32_t type;
    int32_t numElement;
    float maxAge;
    float elemStartTime;
    float elemMaxAge;
    uint32_t flags;
    int32_t updateRate;
    uint32_t spriteType;
    uint32_t combineMode;
    float depthOffset;
    int32_t priority;
    int32_t dataId;
    s_SPRITE_DEF spriteDef;
    float userArgs[6];
};

// The default attribute set (the layout of every stored set).
struct s_PARTSYS_ATTR_DEFAULT : s_PARTSYS_ATTR {
    s_Vector3 area;
    s_Vector4 colorStart;
    s_Vector4 colorMid;
    s_Vector4 colorEnd;
    s_Vector4 colorDelta;
    s_Vector3 elemMinVel;
    s_Vector3 elemMaxVel;
    s_Vector3 magnetPos;
    float magnetForce;
    float elemMaxAgeRecip;
    float elemSpeed;
    float elemSpeedMultiplier;
    float elemSize;
    float elemSizeMultiplier;
    float midTime;
    float midTimeRecip;
    float endTimeRecip;
    float gravity;
    float animCycles;
    float clipRadius;
};

struct s_partsys_elem {
    s_Vector3 pos;
    s_Vector3 lastPos;
    s_Vector3 velocity;
    float age;  // negative while waiting to be born
    float size;
    float pad[2];
};

struct s_particle_system;
typedef int32_t (*PartSysElemFunc)(s_particle_system* psys, s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite);
typedef void (*PartSysRenderFunc)(s_particle_system* psys, const s_Vector3* pos, const s_Matrix4* matrix);
typedef void (*PartSysEventFunc)(s_particle_system* psys, void* parm, int32_t event);

struct alignas(32) s_particle_system {
    s_particle_system* next;
    s_particle_system* prev;
    uint32_t priority;
    uint32_t flags;
    s_Vector3 pos;
    s_Vector3 lastPos;
    s_Vector4 color;  // multiplies the element colours
    s_Vector3 externalForce;
    s_Vector3 emitterVelocity;
    s_Vector3 pos2;
    s_Vector3 magnetPos;
    s_Matrix4* matrix;  // optional: orients emission
    s_particle_system* parent;
    s_particle_system* child;
    s_PARTSYS_ATTR* attr;
    s_group_header* spriteGroup;
    s_time_slice timeSlice;
    float age;
    int32_t numElement;
    float magnetForce;
    PartSysElemFunc emitterFunc;
    void* emitterFuncParm;
    PartSysElemFunc updateFunc;
    PartSysRenderFunc renderFunc;
    PartSysEventFunc eventCallback;
    PartSysEventFunc eventSysCallback;
    void* eventCallbackParm;
    void* eventSysCallbackParm;
    void* extra;
    s_sprite_psys spriteLink;  // what the sprite groups point back at
    s_partsys_elem* elements;  // numElement records in the same block
};

// One row of the per-type function table.
struct s_partsys_funcs {
    void (*load)(s_PARTSYS_ATTR* attr);
    void (*free)(s_PARTSYS_ATTR* attr);
    PartSysElemFunc emitter;
    PartSysElemFunc update;
    PartSysRenderFunc render;
};

extern s_partsys_funcs ParticleSystemTypes[PARTSYS_TYPE_COUNT];
extern s_particle_system ParticleSystemList;  // head node (priority 0xFFFF); systems follow by priority
extern int ParticleSystemRenderDisable;

long ParticleSystemWarmReset();

// The attribute set `name`: a private copy with Instance_Attr, else the registered set shared, else the
// chunk `data` of `size` bytes (now owned by the loader) registered as (name, "PAT"). NULL when none is
// there or the chunk is damaged.
s_PARTSYS_ATTR* ParticleSystemAttrLoad(const char* name, void* data, uint32_t flags, uint32_t size = pat::RECORD_SIZE);
s_PARTSYS_ATTR* ParticleSystemAttrFind(const char* name);
void ParticleSystemAttrFree(s_PARTSYS_ATTR* attr);
const char* ParticleSystemGetName(int32_t id);

s_particle_system* ParticleSystemLoad(const char* name, const s_Vector3* pos, int32_t numElement, uint32_t flags);
s_particle_system* ParticleSystemAlloc(s_PARTSYS_ATTR* attr, const s_Vector3* pos, int32_t numElement, uint32_t flags);
void ParticleSystemFree(s_particle_system* psys);
void ParticleSystemFreeResources(s_particle_system* psys);
void ParticleSystemStop(s_particle_system* psys);
void ParticleSystemKill(s_particle_system* psys);
void ParticleSystemSetSysCallback(s_particle_system* psys, PartSysEventFunc callback, void* parm);
void ParticleSystemSetPosition(s_particle_system* psys, const s_Vector3* pos);

void ParticleSystemUpdate(s_particle_system* psys);
void ParticleSystemRender(s_particle_system* psys, const s_Vector3* pos, const s_Matrix4* matrix);
void ParticleSystemUpdateThread(s_thread* thread, void* parm);
void ParticleSystemRenderThread(s_thread* thread, void* parm);

// The default functions every row of the table holds.
void DefaultParticleSystemLoad(s_PARTSYS_ATTR* attr);
void DefaultParticleSystemFree(s_PARTSYS_ATTR* attr);
int32_t DefaultParticleEmitter(s_particle_system* psys, s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite);
int32_t DefaultParticleUpdate(s_particle_system* psys, s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite);
void DefaultParticleUpdateColor(s_particle_system* psys, s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite);
void DefaultParticleUpdateSprite(s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite);

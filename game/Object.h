// Scene objects: the world objects of a level (placed props and obstacles, the wrestlers' engine-side
// objects, animated props). Each is an s_object record from one pool, kept in one list in descending
// execution priority. "ObjectUpdateThread" updates every object each frame (timers, modes, behaviour
// tasks, near and collision checks, matrices, centre, projectors, fade, model matrices);
// "ObjectDrawThread" decides visibility and draws them (ObjectDraw.cpp). Objects talk to their owners
// through one event handler each, filtered by the object's event mask.
#pragma once

#include <cstdint>

#include "engine/Fade.h"
#include "engine/MathUtil.h"
#include "engine/PolyCollide.h"
#include "engine/QorRecord.h"
#include "engine/Record.h"
#include "engine/TimeSlice.h"

struct s_INSTANCE;
struct s_hmodel;
struct s_shadow;
struct s_physics;
struct s_spatial_sfx;
struct s_stdrec;
struct s_thread;
struct s_collision_info;
struct scene_light;
class CGameData;

// A particle list of an object; nothing in this system builds one.
struct s_particle_list;

constexpr int32_t MAX_DATA = 4;
constexpr int32_t DATA_INDEX_NORMAL = 0;
constexpr int32_t OBJECT_NAME_SIZE = 32;
constexpr int32_t OBJECT_MAX_LINKS = 100;
constexpr int32_t OBJECT_MAX_SCENE_LIGHTS = 31;
constexpr float OBJECT_OFF_SCREEN_TIME = 3.0f;
constexpr float OBJECT_SHADOW_DIST_SQ = 1600.0f;

enum e_OBJECT_DATA_TYPE : uint32_t {
    DATA_TYPE_NONE = 0,
    DATA_TYPE_HMODEL = 1,
    DATA_TYPE_SPRITE = 2,
    DATA_TYPE_PARTICLE_SYS = 3,
    DATA_TYPE_Particle = 4,
};

enum e_BASE_OBJECT_ID : uint32_t {
    BASE_OBJECT_OBSTACLE = 0,
    BASE_OBJECT_PLAYER = 1,
    BASE_OBJECT_ANIM_OBJECT = 2,
};
constexpr int32_t BaseObjectsCount = 3;

// Event types: the `type` argument of an object's handler.
enum e_OBJECT_EVENT : int32_t {
    OBJECT_EVENT_Created = 0,
    OBJECT_EVENT_Removed = 1,
    OBJECT_EVENT_Killed = 2,
    OBJECT_EVENT_Damaged = 3,
    OBJECT_EVENT_Touched = 4,
    OBJECT_EVENT_Timer_Expired = 5,
    OBJECT_EVENT_Query = 6,
    OBJECT_EVENT_Near = 7,
    OBJECT_EVENT_Action = 8,
    OBJECT_EVENT_Set_Force = 9,
    OBJECT_EVENT_Not_Near = 10,
    OBJECT_EVENT_Fine_Collision = 11,
    OBJECT_EVENT_Animate = 12,
    OBJECT_EVENT_Game_State = 13,
    OBJECT_EVENT_Level_State = 14,
    OBJECT_EVENT_Collide = 15,
    OBJECT_EVENT_Screen = 16,
    OBJECT_EVENT_Camera = 17,
    OBJECT_EVENT_Projection = 18,
    OBJECT_EVENT_Behavior_Done = 19,
    OBJECT_EVENT_Talk = 20,
    OBJECT_EVENT_Meerkat = 21,
    OBJECT_EVENT_Network = 22,
    OBJECT_EVENT_User1 = 23,
};

// u_OBJECT_EVENT_MASK: its fields are named after the event types from the top bit down, but an event
// of type t reaches the handler when bit 1 << t is set; the word 0x80000 (the field Animate) also lets
// Animate through.
constexpr uint32_t OBJECT_MASK_Created = 0x80000000u;
constexpr uint32_t OBJECT_MASK_Animate = 0x00080000u;
constexpr uint32_t OBJECT_MASK_User1 = 0x00000100u;
constexpr uint32_t ObjectEventBit(int32_t type) { return 1u << type; }

// u_OBJECT_SYS_FLAGS
constexpr uint32_t OSF_Auto_Remove = 0x80000000u, OSF_Auto_Kill = 0x40000000u, OSF_Remove_Off_Screen = 0x20000000u,
                   OSF_Idle_Off_Screen = 0x10000000u, OSF_Draw_2d = 0x08000000u, OSF_No_Draw = 0x04000000u,
                   OSF_Always_Draw = 0x02000000u, OSF_Group_Member = 0x01000000u,
                   OSF_Group_Member_Remove = 0x00800000u, OSF_Save_Pos_On_Remove = 0x00400000u,
                   OSF_Update_Matrix = 0x00200000u, OSF_Public = 0x00100000u, OSF_Use_Coord_Sys = 0x00080000u,
                   OSF_Use_Quaternion = 0x00040000u, OSF_Distance_Fade = 0x00020000u,
                   OSF_No_Run_Time_Lighting = 0x00010000u, OSF_Dont_Pause = 0x8000u, OSF_Paused = 0x4000u,
                   OSF_Idle = 0x2000u, OSF_Off_Screen = 0x1000u, OSF_Object_Update = 0x0800u,
                   OSF_No_Zbuffer_Write = 0x0400u, OSF_Back_Face_Culling = 0x0200u, OSF_Remove_Fade_Out = 0x0100u,
                   OSF_Default_Light = 0x80u, OSF_Minimal_Process = 0x40u, OSF_Draw_Sorted = 0x20u,
                   OSF_Draw_Sorted_Last = 0x10u, OSF_Dont_Update_Center = 0x8u, OSF_No_Fog = 0x4u,
                   OSF_Cutscene_Suspend = 0x2u;

// u_BASE_OBJECT_FLAGS
constexpr uint32_t BOF_Cut_Scene_Helper = 0x80000000u, BOF_No_Mirror = 0x40000000u, BOF_Cast_Shadow = 0x20000000u,
                   BOF_Use_Physics = 0x10000000u, BOF_Use_Physics_Lite = 0x08000000u, BOF_Draw_Hilight = 0x04000000u,
                   BOF_Draw_Shadow_Only = 0x02000000u, BOF_Dont_Interrupt_Me = 0x01000000u,
                   BOF_Draw_Transparent = 0x00800000u, BOF_Camera_Avoid = 0x00400000u,
                   BOF_Enemy_Generator = 0x00200000u, BOF_Disable_Los = 0x00100000u, BOF_Dont_Fade_Me = 0x00080000u,
                   BOF_Has_Lightning = 0x00040000u, BOF_Stencil_Mirror = 0x00020000u;

// u_DEF_BITS: object kinds.
constexpr uint32_t DEF_Player1 = 0x80000000u, DEF_Player2 = 0x40000000u, DEF_Enemy1 = 0x20000000u,
                   DEF_Enemy2 = 0x10000000u, DEF_Enemy3 = 0x08000000u, DEF_Physics_Obj = 0x04000000u,
                   DEF_Weapon = 0x02000000u, DEF_Enemy_Weapon = 0x01000000u, DEF_Obstacle = 0x00800000u,
                   DEF_Trigger = 0x00400000u, DEF_Sphere_Obs = 0x00200000u, DEF_Boss = 0x00100000u,
                   DEF_Bounds_Obs = 0x00080000u, DEF_Obb_Bounds_Obs = 0x00040000u, DEF_Poly_Obs = 0x00020000u,
                   DEF_Multi_Sphere_Obs = 0x00010000u, DEF_Pickup = 0x8000u, DEF_Door = 0x4000u, DEF_Npc = 0x2000u,
                   DEF_Camera_Transparent = 0x1000u, DEF_Mobile = 0x0800u, DEF_Particle_Emitter = 0x0400u,
                   DEF_Trail_Generator = 0x0200u, DEF_Static = 0x0100u, DEF_Camera = 0x80u, DEF_Breakable = 0x40u,
                   DEF_Projectile = 0x20u, DEF_Grapple = 0x10u, DEF_Action = 0x8u, DEF_Targetable = 0x4u,
                   DEF_Ignore_Time_Scale = 0x2u, DEF_Moving_Platform = 0x1u;

// u_OBJECT_DEBUG
constexpr uint32_t ODF_Hide_Object = 0x80000000u, ODF_Show_Bounds_Rect = 0x40000000u,
                   ODF_Show_Bounds_Radius = 0x20000000u, ODF_Show_Bones = 0x10000000u, ODF_Show_Normals = 0x08000000u,
                   ODF_Show_Collision_Spheres = 0x04000000u, ODF_Show_Collision_Cache = 0x02000000u,
                   ODF_Show_Collision_Cache_Touched = 0x01000000u, ODF_Show_Collision_Radius = 0x00800000u,
                   ODF_Show_Axis = 0x00400000u, ODF_Show_Name = 0x00200000u, ODF_Show_Light_Sources = 0x00100000u,
                   ODF_Show_Link_Points = 0x00080000u, ODF_Show_Los_Polys = 0x00040000u,
                   ODF_Break_On_Draw = 0x00020000u, ODF_Break_On_Update = 0x00010000u;

struct s_object;

typedef int32_t (*ObjectEventFunc)(s_object* object, s_INSTANCE* otherInst, int32_t type, int32_t subtype, void* extra);
typedef void (*ObjectBehaviorFunc)(s_thread* thread, void* object);
typedef void (*ObjectModeFunc)(s_linked_list* behavior, s_object* object);
typedef int32_t (*ObjectDrawHandler)(s_object* object, const s_Matrix4* matrix, int32_t mirror);

struct s_object_data {
    uint32_t type;  // e_OBJECT_DATA_TYPE
    uint16_t id;    // the sprite of a sprite set to draw
    uint16_t parm;
    float fparm;
    void* ptr;  // s_hmodel, s_sprite_set or particle system
};

struct s_object;

class CObjectLink : public CLinkedList<CObjectLink> {
public:
    s_object* m_Record = nullptr;
    char m_Owner[16] = {};
};

// The list links, then the object (descending `priority` in the pool's list).
struct s_object : s_linked_list {
    s_Matrix4 matrix;
    s_Vector3 centerPos;
    int32_t centerBone;
    s_Vector3 screenPos;
    int16_t id, auxId;
    float radius;
    int32_t screenRadius;
    uint32_t sysFlags;
    float cameraDistSq;
    float offScreenTimer;
    float offScreenCameraDistSq;
    uint32_t debugFlags;
    uint32_t parms[4];
    ObjectEventFunc eventHandler;
    uint32_t eventMask;
    s_time_slice timeSlice;
    char name[OBJECT_NAME_SIZE];
    s_Vector3 position;
    s_CoordSys3 coordSys;
    s_Vector3 scale;
    s_Vector4 color;
    s_object_data data[MAX_DATA];
    int32_t alternateMaterial;
    CGameData* gameData;
    s_INSTANCE* instance;
    uint16_t numData, currentData;
    s_linked_list behavior;
    ObjectModeFunc modeInitFunc, modeExitFunc, modeNextExitFunc;
    int switchMode;
    uint32_t def, collide, hurtBy, nearBits;
    uint32_t flags;
    float timer;
    float countdownTimer;
    float maxHitPoints, hitPoints;
    float nearDistance;
    s_fade_parms fadeParms;
    s_physics* physics;
    s_shadow* projParms;
    ObjectDrawHandler drawHandler;
    void* localVars;
    void* cGridObjPtr;
    uint32_t highlightColor;
    float highlightMaxTime, highlightTime;
    float cacheRadius, shadowRadius, shadowIntensity, mass;
    s_Vector3 velocityVector;
    s_particle_list* particleList;
    s_spatial_sfx* spatialSfx;
    CLinkedListPtr<CObjectLink> linkList;
    uint32_t baseId;  // e_BASE_OBJECT_ID
    uint8_t renderPriority;
};

struct s_BASE_OBJECT {
    char name[32];
    int32_t executePriority;
    float hitPoints, damage;
    uint32_t def, collide, hurtBy, nearBits;
    float nearDistance;
    uint32_t flags;
    uint32_t sysFlags;
    float offScreenCameraDistSq;
    int32_t type;
    int16_t index, reserved;
    float mass;
    ObjectEventFunc eventFunc;
    ObjectBehaviorFunc behaviorHandler;
    int32_t localVarsSize;
};

// The three base types. Their event and behaviour functions belong to their owners (the level
// manager's obstacles, the players, the animated props), who fill them in when they start; a base
// type without an event function gets GenericEvent.
extern s_BASE_OBJECT BaseObjects[BaseObjectsCount];
extern int32_t BaseObjectsNum;

extern s_stdrec* ObjectRecords;
extern CRecord<CObjectLink>* ObjectLinkRecords;
extern CObjectLink* ObjectLinkTable[OBJECT_MAX_LINKS];
extern int ObjectRender;
extern uint32_t ObjectDebugFlags;
extern s_thread* ObjectUpdateThreadPtr;
extern s_thread* ObjectDrawThreadPtr;
extern scene_light* ObjectSceneLightList[OBJECT_MAX_SCENE_LIGHTS];
extern long NumObjectSceneLight;
extern s_collision_list ObjectPolyCollideList;
extern s_collision_list ObjectLineOfSightCollideList;
extern int insertObjectGeom;
extern s_object* ObjectDebugTimePtr;
extern float ObjectTime;

// ---- Module ----
void ObjectWarmReset(uint32_t numObjects);
void ObjectShutdown();
// The first object of the list (highest priority), or null; objects follow through `next`.
s_object* ObjectFirst();

// ---- Objects ----
s_object* ObjectAdd(const s_Matrix4* matrix, uint32_t baseNum, s_INSTANCE* instance, CGameData* gameData, void* extra);
void ObjectInit(s_object* object, const s_BASE_OBJECT* base);
s_thread* ObjectAppendThread(s_object* object, ObjectBehaviorFunc func);
void ObjectKillThread(s_object* object);
void ObjectRemove(s_object* object);
void ObjectKill(s_object* object);
int32_t ObjectSendEvent(s_object* object, s_INSTANCE* otherInst, int32_t type, int32_t subtype, void* extra);
int32_t GenericEvent(s_object* object, s_INSTANCE* otherInst, int32_t type, int32_t subtype, void* extra);
const char* ObjectGetName(const s_object* object);

// ---- Data ----
int32_t ObjectAutoDataLoad(s_object* object, uint32_t type);
int32_t ObjectLoadDataArray(s_object* object, const char* dataName, uint32_t type, int32_t dataCount,
                            uint32_t dataFlags);
int32_t ObjectDataLoad(s_object* object, const char* dataName, int32_t dataId, uint32_t type, uint32_t flags);
void ObjectDataFree(s_object_data* data);
// Frees data of a slot's kind (an animated model or a sprite set; other kinds hold nothing to free).
void ObjectDataPtrFree(uint32_t type, void* ptr);

// ---- Frame ----
void ObjectUpdateThread(s_thread* thread, void* parm);
int32_t ObjectUpdate(s_object* object);
void ObjectUpdateMatrix(s_object* object, const s_Vector3* position, const s_CoordSys3* coordSys, const s_Vector3* scale);
void ObjectUpdateCenter(s_object* object, s_object_data* data);
void ObjectUpdateFade(s_object* object);
void ObjectCacheObstacles(s_object* object);
void ObjectCheckCollision(s_object* object);
void ObjectGotCollision(s_object* object, s_INSTANCE* otherInst, s_collision_info* collInfo);
void ObjectDamage(s_object* object, s_INSTANCE* otherInst);
void ObjectPhysicsEventFunc(s_physics* physics, long type, void* parm, void* userParm, uint32_t flags);

// ---- Drawing (ObjectDraw.cpp) ----
void ObjectDrawThread(s_thread* thread, void* parm);
int32_t ObjectDraw(s_object* object);
void ObjectDrawSort(void* object);
void ObjectFullSortInsert(s_object* object);
void ObjectFullDrawStdHModel(s_object* object);
void ObjectDrawHighlight(s_object* object);
void ObjectSetLights(s_object* object);
int ObjectRenderEnable(int enable);
s_shadow* ObjectAllocShadowParms(s_object* object, void (*shadowDrawFunc)(s_shadow*));
void ObjectFreeShadowParms(s_object* object);
void ObjectDrawShadow(s_object* object);
void ObjectSetAlternateMaterial(s_object* object);
void ObjectUnSetAlternateMaterial(s_object* object);
void GameObjectsDraw();
void ObjectDebug(s_object* object, s_object_data* data);
void ObjectDebugDrawName(s_object* object);

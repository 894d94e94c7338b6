// Instance lists: the placed instances of loaded level data, woken up by type handlers as they come into
// the camera's view (or at once when forced), kept in groups, and dynamic instances made at run time.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/QorTypes.h"

struct s_octtree_map;
struct s_octtree_node;
struct s_thread;
class CGameData;

enum e_INSTANCE_TYPE : uint32_t {
    INSTANCE_TYPE_INSTANCE_GENERIC = 0,
    INSTANCE_TYPE_INSTANCE_LIGHT = 1,
    INSTANCE_TYPE_INSTANCE_OBJECT = 2,
    INSTANCE_TYPE_INSTANCE_LUA_OBJECT = 3,
    INSTANCE_TYPE_INSTANCE_PICKUP = 4,
    INSTANCE_TYPE_INSTANCE_SCENE_LIGHT = 5,
    INSTANCE_TYPE_INSTANCE_TEMPLATE = 6,
    INSTANCE_TYPE_INSTANCE_TEXTURE_PROJECT = 7,
    INSTANCE_TYPE_INSTANCE_BREAKABLE = 8,
    INSTANCE_TYPE_INSTANCE_TRIGGERI = 9,
    INSTANCE_TYPE_INSTANCE_PARTICLE = 10,
    INSTANCE_TYPE_INSTANCE_GLANCE = 11,
    INSTANCE_TYPE_NUM = 12,
};

enum e_INSTANCE_GROUP_ID : uint32_t { INSTANCE_GROUP_NONE = 0, INSTANCE_GROUP_ENEMY = 1, INSTANCE_GROUP_NPC = 2 };
constexpr int32_t INSTANCE_NUM_GROUPS = 3;
constexpr int32_t INSTANCE_MAX_GROUP_MEMBERS = 32;

// u_INSTANCE_FLAGS
constexpr uint32_t INSTANCE_DISABLED = 0x80000000u;
constexpr uint32_t INSTANCE_ACTIVE = 0x40000000u;
constexpr uint32_t INSTANCE_FORCE_CREATE = 0x20000000u;
constexpr uint32_t INSTANCE_REMOVE_ME = 0x10000000u;
constexpr uint32_t INSTANCE_DYNAMIC = 0x08000000u;
constexpr uint32_t INSTANCE_RIP = 0x04000000u;

// u_INSTANCE_LIST_FLAGS
constexpr uint32_t INSTANCE_LIST_DISABLED = 0x80000000u;
constexpr uint32_t INSTANCE_LIST_FORCE_CREATE = 0x40000000u;

// instObjFlags of a placed scene object
constexpr uint32_t INSTANCE_OBJECT_USE_NPC_AMBIENT = 0x80000000u;
constexpr uint32_t INSTANCE_OBJECT_USE_PLAYER_AMBIENT = 0x40000000u;
constexpr uint32_t INSTANCE_OBJECT_SHOOT_THROUGH = 0x20000000u;

enum e_INSTANCE_EVENT_TYPE : int32_t {
    INSTANCE_EVENT_CREATE = 0,           // parm: the list's CGameData; non-zero answer = created
    INSTANCE_EVENT_REMOVE = 1,           // parm 0
    INSTANCE_EVENT_WITHIN_FUSTRUM = 2,  // parm 0
};

// The fields every instance begins with. The kinds with more data derive from it; all are native
// records built from the stored bytes at load (or zero-filled by AllocDynamic).
struct s_INSTANCE {
    s_Vector4 pos;
    s_Quaternion quat;
    uint32_t type;  // e_INSTANCE_TYPE
    const char* name;
    float radius;
    uint32_t groupId;  // e_INSTANCE_GROUP_ID
    uint32_t sysFlags;
    void* record;  // the object or record standing for the instance, set by its owner
};

struct s_GLANCE_CTRL {
    float glanceTime, glanceResetTime;
    int32_t glanceCount;
    float glanceTimer, glanceResetTimer;
    int32_t glanceCounter, glanceState;
};

struct s_INSTANCE_OBJECT : s_INSTANCE {
    s_Vector4 scale;
    s_Vector4 centerOffset;
    char dataName[16];
    uint32_t dataType;
    int32_t dataCount;
    uint32_t dataFlags;
    uint32_t baseObjectId;
    uint32_t instObjFlags;
    float cameraNearDistSq, cameraFarDistSq, regenTimer;
    int32_t regenCount;
    float regenDelay;
    uint32_t luaUserData, luaEventMask;
    int32_t textureVariant;
    s_GLANCE_CTRL glanceController;
    int32_t animIndex;  // an animated object's animation number; the level record carries none, so 0
};

// An animated arena object's instance: a placed object with the animation it plays.
typedef s_INSTANCE_OBJECT s_INSTANCE_ANIM_OBJECT;

struct s_QOR_LIGHT {
    s_Vector4 diffuse, specular, direction, position, endPosition;
    uint32_t type;  // e_QOR_LIGHT_TYPE
    uint32_t flags;
    float angle, fallOff, radius, intensity, attenuation;
    uint32_t priority;
    char textureName[16], map1[16], map2[16];
    float shadowIntensity;
    uint32_t shadowType;
};

// A scene light's public parameters: the placed light's fields from `light` on.
struct s_SCENE_LIGHT_PUBLICS {
    s_QOR_LIGHT light;
    uint32_t sceneLightLocalFlags;
    uint32_t checkGameStateFlags;
    int32_t checkGameState;
    char dataName[16];
    uint32_t dataType;
    float regenTimer;
    int32_t regenCount;
    float regenDelay;
    s_Vector4 SceneAmbient;
};

struct s_INSTANCE_SCENE_LIGHT : s_INSTANCE, s_SCENE_LIGHT_PUBLICS {};

// A texture projector's public parameters: the placed projector's fields after the common ones.
struct s_TEXTURE_PROJECT_PUBLICS {
    uint32_t projectFlags;
    float angle, aspectRatio;
    char materialName[16];
    uint32_t color;
    float distance;
    uint16_t textureMovieSize;
    char dataName[16];
    uint32_t dataType;
    float regenTimer;
    int32_t regenCount;
    float regenDelay;
    int32_t enableGameState;
};

struct s_INSTANCE_TEXTURE_PROJECT : s_INSTANCE, s_TEXTURE_PROJECT_PUBLICS {};

struct s_INSTANCE_LIST {
    s_octtree_map* octtree;  // native, owned by the list; null when the data has none
    int32_t numInstance;
    s_INSTANCE** instanceList;  // native records, owned by the list
};

struct s_instance_group_member {
    s_INSTANCE* instance;
    uint32_t flags;
};

struct s_instance_group {
    int32_t numMembers;
    s_instance_group_member* memberList;  // INSTANCE_MAX_GROUP_MEMBERS entries once used
};

struct s_instance_link {
    s_instance_link* next;
    s_instance_link* prev;
    s_INSTANCE* instance;
};

typedef int32_t (*InstanceFunc)(s_INSTANCE* instance, e_INSTANCE_EVENT_TYPE event, void* parm);

constexpr int32_t INSTANCE_FREE_LIST_SIZE = 128;

class CInstanceList {
public:
    // Takes ownership of the native records in `header` (instances and octree).
    CInstanceList(CGameData* gameData, const s_INSTANCE_LIST& header, const s_Vector4& pos, const char* name);
    ~CInstanceList();
    CInstanceList(const CInstanceList&) = delete;
    CInstanceList& operator=(const CInstanceList&) = delete;

    static e_error_code ColdReset();
    static e_error_code WarmReset();
    static void ShutDown();
    // Sets the lists' global enable flag and returns the previous value.
    static int Enable(int enable);
    static void RegisterFunc(uint32_t type, InstanceFunc func);
    static void RemoveInstance(s_INSTANCE* instance);
    static s_INSTANCE* AllocDynamic(uint32_t size, int autoFree);
    static void FreeDynamic(s_INSTANCE* instance);

    int32_t GetNumInstances() const { return m_Header.numInstance; }
    s_INSTANCE* GetInstance(uint32_t index) const;

    // The chain's link (a CLinkedList<CInstanceList> in spirit).
    CInstanceList* m_Next = nullptr;
    CInstanceList* m_Prev = nullptr;
    char m_Name[17] = {};
    s_Vector4 m_Pos{};
    CGameData* m_GameData = nullptr;
    s_INSTANCE_LIST m_Header{};
    uint32_t m_Flags = 0;
    int32_t m_NumGroups = 0;
    s_instance_group m_GroupList[INSTANCE_NUM_GROUPS] = {};

    void CreateInstance(s_INSTANCE* instance);
    void CreateGroup(uint32_t groupId);
    void UpdateGroups();
    void Update();
};

int32_t InstanceGenericFunc(s_INSTANCE* instance, e_INSTANCE_EVENT_TYPE event, void* parm);
int32_t InstanceGetNumInstancesByType(uint32_t type);

extern CInstanceList* InstanceList;  // the chain's head
extern s_thread* InstanceListThreadPtr;
extern int InstanceListEnabled;
extern InstanceFunc InstanceListFuncList[INSTANCE_TYPE_NUM];
extern float FarZ;
extern float FustrumSlop;
extern s_instance_link* InstanceDynamicList;
extern s_INSTANCE* InstanceFreeList[INSTANCE_FREE_LIST_SIZE];
extern int32_t InstanceFreeCount;

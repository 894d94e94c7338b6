// Model groups: a "GRP" chunk naming up to eight models of one object - a normal model and damaged
// variants, each optionally with a shadow sub-type, each with levels of detail by camera distance. Models
// come with the group's archive or are loaded on demand from "CITY_<n>" archives by the task
// "ModelGroupThread" while a coarser level stands in. The chunk's bytes stay as loaded; the group and
// its definitions are native records built beside them.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_model;
struct s_wad;
struct s_wad_status;
struct s_thread;
struct s_DATA_ENTRY;

enum e_MODEL_TYPE : uint32_t {
    MODEL_TYPE_NORMAL = 0, MODEL_TYPE_DAMAGE0, MODEL_TYPE_DAMAGE1, MODEL_TYPE_DAMAGE2, MODEL_TYPE_DAMAGE3,
    MODEL_TYPE_DAMAGE4, MODEL_TYPE_DAMAGE5, MODEL_TYPE_DAMAGE6, MODEL_TYPE_DAMAGE7
};
enum e_MODEL_SUB_TYPE : uint32_t { MODEL_SUB_TYPE_NONE = 0, MODEL_SUB_TYPE_SHADOW = 1 };
enum e_GROUP_TYPE : uint32_t { GROUP_TYPE_OBJECT = 0, GROUP_TYPE_WORLD = 1 };

constexpr int32_t MODEL_GROUP_MAX_DEFS = 8;
constexpr uint32_t MODEL_GROUP_LOADING_RECORDS = 64;
// An on-demand archive that fails this many times is not asked for again.
constexpr int32_t MODEL_GROUP_MAX_LOAD_FAILURES = 3;

struct s_model_def {
    s_model_def* next;
    s_model_def* prev;
    float timeStamp;
    int32_t modelId;
    const char* name;  // inside the chunk
    uint32_t type;
    uint32_t subType;
    uint32_t lodLevel;
    float lodMinDist;
    float lodMaxDist;
    uint32_t flags;
    int32_t wadIndex;
    s_model* model;
    s_wad* wad;
    s_wad_status* wadStatus;
    int32_t loadFailures;
};

struct s_model_group {
    s_DATA_ENTRY* dataEntry;
    int32_t numModels;
    int32_t groupId;
    int32_t index;
    uint32_t type;
    const char* name;
    s_model_def models[MODEL_GROUP_MAX_DEFS];
};

struct s_loading_stat {
    s_loading_stat* next;
    s_loading_stat* prev;
    s_model_def* def;
};

long ModelGroupWarmReset();
// The registered group `name` with one more user, or the group chunk `data` of `size` bytes (now owned)
// registered under `name`. NULL when neither exists or the chunk is damaged.
s_model_group* ModelGroupLoad(const char* name, void* data, uint32_t size = 0);
void ModelGroupPreload(s_model_group* group);
void ModelGroupFree(s_model_group* group);
void ModelGroupFreeResources(s_model_group* group);
void ModelGroupFreeModel(s_model_def* def);
s_model_group* ModelGroupFind(int32_t groupId);
s_model* ModelGroupGet(int32_t groupId, int32_t index);
s_model* ModelGroupFindModel(int32_t groupId, uint32_t type, uint32_t subType);
s_model* ModelGroupGetModel(int32_t groupId, uint32_t type, uint32_t subType, const s_Vector3* pos, int32_t* prevIndex);
s_model* ModelGroupGetModelLod(int32_t groupId, uint32_t type, uint32_t subType, int32_t* prevIndex);
int32_t ModelGroupGetCurrent(s_model_group* group, s_model_def** def);
void ModelGroupLoadModel(s_model_def* def);
int ModelGroupLoading();
void ModelGroupThread(s_thread* thread, void* parm);

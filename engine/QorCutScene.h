// The cut-scene player: plays a ".CSF" file (engine/CutSceneFormat.h), streaming its commands from the
// disc a little ahead of the scene's clock into a queue, executing each when the clock reaches it and
// drawing the models it created. Commands of type 32 and above go to the game's handler. A playing scene
// is two tasks of the main task list: "QorCutSceneThread" (reading and commands) and
// "QorCutSceneRenderThread" (drawing).
#pragma once

#include <cstdint>

#include "engine/CutSceneFormat.h"
#include "engine/Fade.h"
#include "engine/MathUtil.h"

struct s_thread;
struct s_stdrec;
struct s_hmodel;
struct s_hanim_header;
struct s_shadow;
struct s_collision_cache;

enum e_cs_state : int32_t {
    CS_STATE_WAIT_IO = 0,
    CS_STATE_START = 1,
    CS_STATE_READ_HEADER = 2,
    CS_STATE_READ_DATA_LIST = 3,
    CS_STATE_READ_CMD = 4,
    CS_STATE_READ_CMD_DATA = 5,
    CS_STATE_QUEUE_CMD = 6,
    CS_STATE_DONE = 7,
    CS_STATE_EOF = 8,
    CS_STATE_ERROR = 9,
    CS_STATE_SUSPEND = 10,
    CS_STATE_INVALID = 11,
};

enum e_cs_func_type : int32_t {
    CS_FUNC_PRELOAD_DONE = 0,
    CS_FUNC_CMD = 1,
    CS_FUNC_UPDATE = 2,
};

enum e_CS_AMBIENT_LIGHT : int32_t {
    CS_AMBIENT_LIGHT_OBJECT = 0,
    CS_AMBIENT_LIGHT_PLAYER = 1,
    CS_AMBIENT_LIGHT_NPC = 2,
    CS_AMBIENT_LIGHT_COUNT = 3,
};

constexpr uint32_t CS_FLAG_PreLoadDone = 0x80000000u;
constexpr uint32_t CS_FLAG_Aborting = 0x40000000u;
constexpr uint32_t CS_FLAG_Paused = 0x20000000u;

constexpr uint32_t CS_QUEUE_SIZE = 1024;

struct s_cs_cmd_queue {
    s_cs_cmd_queue* next;
    s_cs_cmd_queue* prev;
    s_cs_cmd cmd;
    uint8_t* data;
};

struct s_cs_object {
    s_Matrix4 matrix;
    s_Vector3 centerPos;
    uint32_t centerBone;
    e_CS_AMBIENT_LIGHT ambientLight;
    s_hmodel* hmodel;
    s_hanim_header* hanim;
    s_fade_parms fadeParms;
    void* parList;
    s_shadow* shadow;
    s_collision_cache* collision;
    uint32_t ambient;
};

struct s_qor_cut_scene;
typedef int32_t (*QorCutSceneCmdFunc)(s_qor_cut_scene* cutscene, s_cs_cmd_queue* entry, e_cs_func_type type,
                                      s_cs_cmd* cmd);
typedef uint32_t (*QorCutSceneAmbientFunc)();

struct s_qor_cut_scene {
    int32_t fid;              // open file handle, 0 when none or in memory mode
    const uint8_t* fmdata;    // the image in memory mode
    uint32_t fmoffset;        // read position (both modes)
    float time;
    float timeScale;
    e_cs_state state, nextState;
    s_cs_header header;
    s_stdrec* queue;
    s_cs_cmd_queue* queueHead;
    s_cs_cmd_queue* queueTail;
    s_cs_data_def* dataList;
    s_cs_instance* instanceList;
    QorCutSceneCmdFunc cmdHandler, cmdPreHandler;
    void (*eventHandler)(void* record, void* data);
    s_thread* thread;
    s_thread* renderThread;
    char filename[32];
    uint32_t filesize;        // the file's size, or the image's size (header field `size`) in memory mode
    s_cs_cmd cmd;
    uint8_t* cmdData;
    uint8_t headerBytes[csf::HEADER_SIZE];
    uint8_t cmdBytes[csf::CMD_SIZE];
    uint8_t* listBytes;       // the stored definitions and instances while they are read
    float lastCmdTime;        // the time of the last command read (an END made up at the end of the file)
    s_cs_object* objectList;
    uint32_t flags;
    float queueAheadTime;
    QorCutSceneAmbientFunc ambientCallback[CS_AMBIENT_LIGHT_COUNT];
};

// Starts a scene: a file `name` + ".CSF" when queueTime >= 0, else the image at address `name` (its size in
// header field `size`). Null when it cannot start.
s_qor_cut_scene* QorCutScenePlay(const char* name, float queueTime, uint32_t flags, float timeScale);
void QorCutSceneStop(s_qor_cut_scene* cutscene);
int QorCutScenePlaying(const s_qor_cut_scene* cutscene);
void QorCutSceneSetCmdCallback(s_qor_cut_scene* cutscene, QorCutSceneCmdFunc func);
void QorCutSceneSetPreCmdCallback(s_qor_cut_scene* cutscene, QorCutSceneCmdFunc func);

void QorCutSceneThread(s_thread* thread, void* record);
void QorCutSceneRenderThread(s_thread* thread, void* record);
void QorCutSceneUpdateIo(s_qor_cut_scene* cutscene);
void QorCutSceneExecuteCommands(s_qor_cut_scene* cutscene);

// The view of a camera command: the rotation of its quaternion, translated by that rotation applied to
// minus its position (a camera at `position` looking along the quaternion's axes); `position` gets its
// place.
void QorCutSceneCameraView(const s_CS_CMD_SET_CAMERA& cam, s_Matrix4* view, s_Vector3* position);

// The frame number of a time on the scene's clock.
int32_t QorCutSceneFrame(float time);

void QorCutSceneObjectSetPos(s_cs_object* object, const s_cs_instance* instance);
void QorCutSceneObjectUpdate(s_cs_object* object);
void QorCutSceneObjectDraw(void* object);
void QorCutSceneObjectUpdateCenter(s_cs_object* object);
void QorCutSceneObjectFree(s_cs_object* object);
void QorCutSceneObjectFade(s_fade_parms* fade, int32_t type, float time);
void QorCutSceneFadeParmsUpdate(s_fade_parms* fade);
const char* GetHModelName(const char* name, int32_t index);

// The display name of a command type ("?" outside the table).
const char* QorCutSceneCommandName(int32_t type);

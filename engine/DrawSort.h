// The draw sort: draw calls (a function and its data) queued during the frame in one list ordered by
// render priority (highest first) and depth (nearest first), and replayed by two flush tasks with the
// render states each call asked for: "DrawSortAlphaFlushThread" (5099) for calls with alpha and
// "DrawSortOpaqueFlushThread" (5097) for the others, which also empties the list.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_thread;

// The flags word: bits counted from the most significant.
typedef uint32_t s_draw_sort_flags;
constexpr uint32_t DSF_Has_Alpha = 1u << 31;
constexpr uint32_t DSF_Change_Projection = 1u << 30;
constexpr uint32_t DSF_Proj_Ortho = 1u << 29;
constexpr uint32_t DSF_Change_Cull_Mode = 1u << 28;
constexpr uint32_t DSF_Cull_Mode_None = 1u << 27;
constexpr uint32_t DSF_Change_ZBuf_Mode = 1u << 26;
constexpr uint32_t DSF_ZBuf_Mode_Always = 1u << 25;
constexpr uint32_t DSF_Change_ZWrite = 1u << 24;
constexpr uint32_t DSF_ZWrite_Disabled = 1u << 23;
constexpr uint32_t DSF_Has_Emmisive = 1u << 22;

typedef void (*DrawSortFunc)(void* data);

struct s_draw_sort {
    s_draw_sort* next;
    void* data;
    DrawSortFunc drawFunc;
    float z;
    int renderPriority;
    s_draw_sort_flags flags;
};

constexpr uint32_t DRAW_SORT_MAX = 1024;

extern int DrawSortEnabled;
extern int DrawSortAlphaOnly;
extern int DrawSortQueueRender;
extern int DrawSortDebugNoAlpha;
extern int DrawSortAlphaFlushActive;
extern void (*DrawSortOpaqueFlushCallback)();
extern uint32_t DrawSortIndex;
extern s_draw_sort* DrawSortList;

long DrawSortWarmReset();
int DrawSortQueueData();
void DrawSortAddData(void* data, DrawSortFunc drawFunc, float z, const s_draw_sort_flags* flags,
                     uint8_t renderPriority);
void DrawSortAddDataOffset(void* data, DrawSortFunc drawFunc, const s_Vector3* position,
                           const s_draw_sort_flags* flags, uint8_t renderPriority, float depthOffset);
void DrawSortAddDataPos(void* data, DrawSortFunc drawFunc, const s_Vector3* position, const s_draw_sort_flags* flags,
                        uint8_t renderPriority);
void DrawSortForceDrawData(void* data, DrawSortFunc drawFunc);
void DrawSortInsertElement(s_draw_sort* drawSort);
void DrawSortInsert(s_draw_sort* drawSort, s_draw_sort** node);
void DrawSortOpaqueFlushThread(s_thread* thread, void* record);
void DrawSortAlphaFlushThread(s_thread* thread, void* record);
void (*DrawSortGetAlphaFlushThread())(s_thread*, void*);
void DrawSortSetRenderStates(s_draw_sort_flags flags);
void DrawSortRestoreRenderStates(s_draw_sort_flags flags);

// The task list: cooperative per-frame tasks ("threads" in the engine's words) kept in one list sorted by
// descending priority, newest first among equal priorities, each run once per pass on the main thread.
// Objects may also own a chain of tasks of their own, headed by an s_linked_list node they hold.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct s_thread;
typedef void (*ThreadFunc)(s_thread* thread, void* record);

constexpr uint16_t THREAD_FLAG_KILLED = 0x4000;
constexpr uint32_t THREAD_NAME_LENGTH = 32;

struct s_thread : s_linked_list {
    char name[THREAD_NAME_LENGTH];  // not terminated when it holds 32 characters
    uint32_t id;                    // the system id current at creation
    uint16_t flags;
    uint16_t timer;  // passes still to wait
    int suspend;     // non-zero keeps the task from running
    void* record;
    ThreadFunc func;
    ThreadFunc killFunc;

    s_thread* Next() const { return static_cast<s_thread*>(next); }
};

extern s_stdrec* SystemThreads;
extern int32_t SystemThreadCount;
extern s_thread* NextThreadFromKill;

void ThreadWarmReset(uint32_t count);
s_thread* ThreadInsertPriorityDebug(const char* name, s_linked_list* base, void* record, ThreadFunc func,
                                    ThreadFunc killFunc, uint32_t priority);
s_thread* ThreadAppendDebug(const char* name, s_linked_list* base, void* record, ThreadFunc func,
                            ThreadFunc killFunc);
void ThreadKill(s_thread* thread);
void ThreadKillList(s_thread* thread);
void ThreadProcess(s_thread* thread);
void ThreadDumpList(s_linked_list* base);
// The first task of the main list (null when there is none).
s_thread* ThreadFirst();

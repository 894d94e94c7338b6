// The task list and its passes.
#include "engine/QorThread.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/SysId.h"

s_stdrec* SystemThreads = nullptr;
int32_t SystemThreadCount = 0;
s_thread* NextThreadFromKill = nullptr;

namespace {

// One frame per pass in progress (passes nest when a task runs frames itself). A pass continues with
// `next`; a kill moves every frame that would continue with the killed task, so a pass never resumes
// from a dead task or from a record already handed to a new one.
struct PassFrame {
    s_thread* current;
    s_thread* next;
};
constexpr int MAX_PASS_DEPTH = 32;
PassFrame s_Passes[MAX_PASS_DEPTH];
int s_PassDepth = 0;

s_linked_list* MainList() { return &SystemThreads->head; }

s_thread* NewThread(const char* name, void* record, ThreadFunc func, ThreadFunc killFunc, uint32_t priority) {
    s_thread* t = static_cast<s_thread*>(RecordAlloc(SystemThreads));
    if (!t) return nullptr;
    ++SystemThreadCount;
    std::strncpy(t->name, name ? name : "", THREAD_NAME_LENGTH);
    t->priority = priority;
    t->record = record;
    t->func = func;
    t->killFunc = killFunc;
    t->id = SysId;
    t->flags = 0;
    t->timer = 0;
    t->suspend = 0;
    t->next = nullptr;
    t->prev = nullptr;
    return t;
}

}  // namespace

void ThreadWarmReset(uint32_t count) {
    // A pool an earlier reset made on the host (there were no heaps) is given back.
    QorMallocFreeHostBlock(SystemThreads);
    SystemThreads = RecordCreate(count, sizeof(s_thread));
    SystemThreadCount = 0;
    NextThreadFromKill = nullptr;
    s_PassDepth = 0;
}

s_thread* ThreadInsertPriorityDebug(const char* name, s_linked_list* base, void* record, ThreadFunc func,
                                    ThreadFunc killFunc, uint32_t priority) {
    if (!base) base = MainList();
    s_thread* t = NewThread(name, record, func, killFunc, priority);
    if (!t) {
        DEBUG_PRINT("ThreadInsertPriorityDebug: RAN OUT OF THREADS!\n");
        ThreadDumpList(base);
        return nullptr;
    }
    RecordInsertPriorityList(base, t);
    return t;
}

s_thread* ThreadAppendDebug(const char* name, s_linked_list* base, void* record, ThreadFunc func,
                            ThreadFunc killFunc) {
    if (!base) base = MainList();
    s_linked_list* last = base;
    while (last->next) last = last->next;
    s_thread* t = NewThread(name, record, func, killFunc, last->priority);
    if (!t) {
        DEBUG_PRINT("ThreadAppendDebug: OUT OF THREADS!\n");
        return nullptr;
    }
    RecordAppendList(last, t);
    return t;
}

void ThreadKill(s_thread* thread) {
    QOR_ASSERT_MSG(!(thread->flags & THREAD_FLAG_KILLED), "FALSE", "QorThread", 366, "Thread %lx already removed!\n",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(thread)));
    if (thread->killFunc) thread->killFunc(thread, thread->record);
    NextThreadFromKill = thread->Next();
    for (int i = 0; i < s_PassDepth; ++i) {
        if (s_Passes[i].next == thread || s_Passes[i].current == thread) s_Passes[i].next = thread->Next();
        if (s_Passes[i].current == thread) s_Passes[i].current = nullptr;
    }
    RecordRemoveList(thread);
    RecordFree(SystemThreads, thread);
    thread->next = nullptr;
    thread->prev = nullptr;
    thread->flags |= THREAD_FLAG_KILLED;
    --SystemThreadCount;
}

void ThreadKillList(s_thread* thread) {
    while (thread) {
        s_thread* next = thread->Next();
        ThreadKill(thread);
        thread = next;
    }
}

void ThreadProcess(s_thread* thread) {
    QOR_ASSERT_MSG(s_PassDepth < MAX_PASS_DEPTH, "s_PassDepth < MAX_PASS_DEPTH", "QorThread", __LINE__,
                   "ThreadProcess: passes nested too deeply\n");
    PassFrame& frame = s_Passes[s_PassDepth++];
    frame.current = thread ? thread : ThreadFirst();
    while (frame.current) {
        s_thread* t = frame.current;
        frame.next = t->Next();
        bool run = true;
        if (t->timer != 0 && --t->timer != 0) run = false;
        if (run && t->func && t->suspend == 0) t->func(t, t->record);
        // A task that killed itself continues the pass with what followed it when it died; so does a task
        // killed under it by a nested pass. Either way `next` was moved by the kill.
        frame.current = frame.next;
    }
    --s_PassDepth;
}

void ThreadDumpList(s_linked_list* base) {
    if (!base) base = MainList();
    for (s_linked_list* n = base->next; n; n = n->next) DEBUG_PRINT("%.32s\n", static_cast<s_thread*>(n)->name);
}

s_thread* ThreadFirst() { return SystemThreads ? static_cast<s_thread*>(SystemThreads->head.next) : nullptr; }

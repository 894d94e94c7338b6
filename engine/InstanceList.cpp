// Instance lists: the chain of lists, the instance task with forced creation and far-plane culling,
// groups, type handlers, dynamic instances and the deferred-free ring.
#include "engine/InstanceList.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/World.h"

CInstanceList* InstanceList = nullptr;
s_thread* InstanceListThreadPtr = nullptr;
int InstanceListEnabled = 0;
InstanceFunc InstanceListFuncList[INSTANCE_TYPE_NUM] = {};
// This and FustrumSlop are shared by all lists, and constructing any list sets both back to their
// defaults.
float FarZ = 40.0f;
float FustrumSlop = 1.0f;
s_instance_link* InstanceDynamicList = nullptr;
s_INSTANCE* InstanceFreeList[INSTANCE_FREE_LIST_SIZE] = {};
int32_t InstanceFreeCount = 0;

namespace {

// A type outside the table or without a handler goes to InstanceGenericFunc, whose 0 counts as a
// refusal: a create event answered that way does not mark the instance INSTANCE_ACTIVE.
int32_t Send(s_INSTANCE* instance, e_INSTANCE_EVENT_TYPE event, void* parm) {
    InstanceFunc f = instance->type < INSTANCE_TYPE_NUM ? InstanceListFuncList[instance->type] : nullptr;
    return (f ? f : InstanceGenericFunc)(instance, event, parm);
}

void InstanceListThread(s_thread*, void*) {
    if (!InstanceListEnabled) return;
    for (CInstanceList* list = InstanceList; list;) {
        CInstanceList* next = list->m_Next;  // a handler may not destroy lists, but stay safe
        list->Update();
        list = next;
    }
}

struct CullArgs {
    CInstanceList* list;
};

// The octree's atoms are indices into instanceList. A visible instance is created if it is not
// active and then gets the within-frustum event, even when its handler refused creation; a refused
// creation is tried again the next time it is found visible.
void CullFunc(int32_t atom, void* data, int32_t, const s_octtree_node*) {
    CInstanceList* list = static_cast<CullArgs*>(data)->list;
    if (atom < 0 || atom >= list->m_Header.numInstance) return;
    s_INSTANCE* instance = list->m_Header.instanceList[atom];
    if (instance->sysFlags & INSTANCE_DISABLED) return;
    const s_Vector3 centre = {instance->pos.x, instance->pos.y, instance->pos.z, 0.0f};
    // A non-zero result rejects the sphere. The slop widens the test: with a slop of 1, a radius
    // of 2 is tested as 3, so an instance just outside the view still passes.
    if (DrawClipSphere(&centre, instance->radius + FustrumSlop) != 0) return;
    if (!(instance->sysFlags & INSTANCE_ACTIVE)) list->CreateInstance(instance);
    Send(instance, INSTANCE_EVENT_WITHIN_FUSTRUM, nullptr);
}

void FreeLink(s_INSTANCE* instance) {
    for (s_instance_link* l = InstanceDynamicList; l; l = l->next) {
        if (l->instance != instance) continue;
        if (l->prev) l->prev->next = l->next;
        else InstanceDynamicList = l->next;
        if (l->next) l->next->prev = l->prev;
        QorFree(l);
        return;
    }
}

}  // namespace

int32_t InstanceGenericFunc(s_INSTANCE*, e_INSTANCE_EVENT_TYPE, void*) { return 0; }

// The header is copied but the arrays it points to are not: the list takes ownership of the
// instance records, the instanceList array and the octree, and the destructor frees them.
CInstanceList::CInstanceList(CGameData* gameData, const s_INSTANCE_LIST& header, const s_Vector4& pos, const char* name) {
    std::strncpy(m_Name, name ? name : "", 16);
    m_Pos = pos;
    m_Header = header;
    m_Flags = INSTANCE_LIST_FORCE_CREATE;
    m_GameData = gameData;
    FarZ = 40.0f;
    FustrumSlop = 1.0f;
    for (int32_t i = 0; i < m_Header.numInstance; ++i) {
        s_INSTANCE* instance = m_Header.instanceList[i];
        const uint32_t g = instance->groupId;
        if (g == INSTANCE_GROUP_NONE) continue;
        s_instance_group* group = g < uint32_t(INSTANCE_NUM_GROUPS) ? &m_GroupList[g] : nullptr;
        if (!group || group->numMembers >= INSTANCE_MAX_GROUP_MEMBERS) {
            // A group id outside the groups joins no group, like a full group.
            DEBUG_PRINT("CreateGroupList: Too many members in group %d!\n", int32_t(g));
            continue;
        }
        // Room for the full number of members is allocated when the first one joins. If that fails
        // the instance is left out of the group, and CreateInstance later creates it on its own.
        if (!group->memberList) {
            group->memberList = static_cast<s_instance_group_member*>(QorCalloc(
                INSTANCE_MAX_GROUP_MEMBERS, uint32_t(sizeof(s_instance_group_member)), "Calloc", "InstanceList", __LINE__));
            if (!group->memberList) continue;
            ++m_NumGroups;
        }
        group->memberList[group->numMembers++] = {instance, 0};
    }
    m_Next = InstanceList;
    if (InstanceList) InstanceList->m_Prev = this;
    InstanceList = this;
    if (!InstanceListThreadPtr)
        InstanceListThreadPtr = ThreadInsertPriorityDebug("InstanceListThread", nullptr, nullptr, InstanceListThread, nullptr, 6500);
}

// The order matters: remove events go out while the instances still exist, the list leaves the
// chain before its memory goes, and the records are freed before the array that holds their
// pointers.
CInstanceList::~CInstanceList() {
    for (int32_t i = 0; i < m_Header.numInstance; ++i) RemoveInstance(m_Header.instanceList[i]);
    for (s_instance_group& g : m_GroupList) {
        QorFree(g.memberList);
        g = {};
    }
    // A list with no predecessor need not be the head: ColdReset clears InstanceList without
    // touching the lists, and then the head must be left alone.
    if (m_Prev) m_Prev->m_Next = m_Next;
    else if (InstanceList == this) InstanceList = m_Next;
    if (m_Next) m_Next->m_Prev = m_Prev;
    if (!InstanceList && InstanceListThreadPtr) {
        ThreadKill(InstanceListThreadPtr);
        InstanceListThreadPtr = nullptr;
    }
    for (int32_t i = 0; i < m_Header.numInstance; ++i) QorFree(m_Header.instanceList[i]);
    QorFree(m_Header.instanceList);
    OctTreeFree(m_Header.octtree);
}

// Forgets the lists and the task without freeing or killing anything. Handlers fall back to the
// generic one, so RegisterFunc has to be called after this.
e_error_code CInstanceList::ColdReset() {
    InstanceList = nullptr;
    InstanceListThreadPtr = nullptr;
    for (InstanceFunc& f : InstanceListFuncList) f = InstanceGenericFunc;
    InstanceListEnabled = 0;
    return RET_NO_ERROR;
}

// Unlike ShutDown, this drops the ring and the dynamic list without freeing their instances. The
// chain of lists and the registered handlers are kept, and updating stays off until Enable.
e_error_code CInstanceList::WarmReset() {
    InstanceListEnabled = 0;
    InstanceFreeCount = 0;
    std::memset(InstanceFreeList, 0, sizeof(InstanceFreeList));
    InstanceDynamicList = nullptr;
    // The level manager warm-resets the lists once its level data has built them, and with them their
    // task: that task stays, and lists without one get it. (The engine's own warm reset follows a cold
    // reset, which forgot the task along with the rebuilt task list.) A second task would never be
    // killed: one more per level, until the task list runs out.
    if (InstanceList && !InstanceListThreadPtr)
        InstanceListThreadPtr = ThreadInsertPriorityDebug("InstanceListThread", nullptr, nullptr, InstanceListThread, nullptr, 6500);
    return RET_NO_ERROR;
}

// Sends no remove events. A dynamic instance allocated without autoFree and not yet passed to
// FreeDynamic is not reached from here.
void CInstanceList::ShutDown() {
    while (InstanceDynamicList) {
        s_instance_link* l = InstanceDynamicList;
        InstanceDynamicList = l->next;
        QorFree(l->instance);  // an instance in the ring has no link left
        QorFree(l);
    }
    for (s_INSTANCE*& r : InstanceFreeList) {
        QorFree(r);
        r = nullptr;
    }
    InstanceFreeCount = 0;
    InstanceListEnabled = 0;
}

int CInstanceList::Enable(int enable) {
    const int old = InstanceListEnabled;
    InstanceListEnabled = enable;
    return old;
}

void CInstanceList::RegisterFunc(uint32_t type, InstanceFunc func) {
    if (type < INSTANCE_TYPE_NUM) InstanceListFuncList[type] = func ? func : InstanceGenericFunc;
}

// The flag is cleared whatever the handler answers, so a second call sends nothing.
void CInstanceList::RemoveInstance(s_INSTANCE* instance) {
    if (!instance) return;
    if (instance->sysFlags & INSTANCE_ACTIVE) Send(instance, INSTANCE_EVENT_REMOVE, nullptr);
    instance->sysFlags &= ~INSTANCE_ACTIVE;
}

// A size above that of s_INSTANCE leaves zeroed room behind it for the caller's data. With
// autoFree the instance also gets a link, through which ShutDown finds it; if the link cannot be
// allocated, the instance is given up too.
s_INSTANCE* CInstanceList::AllocDynamic(uint32_t size, int autoFree) {
    if (size < sizeof(s_INSTANCE)) size = uint32_t(sizeof(s_INSTANCE));
    s_INSTANCE* instance = static_cast<s_INSTANCE*>(QorCalloc(1, size, "Calloc", "InstanceList", __LINE__));
    if (!instance) return nullptr;
    instance->sysFlags = INSTANCE_DYNAMIC;
    if (autoFree) {
        s_instance_link* l =
            static_cast<s_instance_link*>(QorCalloc(1, uint32_t(sizeof(s_instance_link)), "Calloc", "InstanceList", __LINE__));
        if (!l) {
            QorFree(instance);
            return nullptr;
        }
        l->instance = instance;
        l->next = InstanceDynamicList;
        if (InstanceDynamicList) InstanceDynamicList->prev = l;
        InstanceDynamicList = l;
    }
    return instance;
}

void CInstanceList::FreeDynamic(s_INSTANCE* instance) {
    if (!instance) return;
    const char* name = instance->name ? instance->name : "";
    if (!(instance->sysFlags & INSTANCE_DYNAMIC)) {
        // A placed instance lives in its list's records: never freed from here.
        DEBUG_PRINT("CInstanceList::FreeDynamic: %s is not a dynamic instance!\n", name);
        return;
    }
    if (instance->sysFlags & INSTANCE_RIP) {
        DEBUG_PRINT("CInstanceList::FreeDynamic: Attempting to free dynamic instance %s more than once!\n", name);
        return;
    }
    // Freeing is delayed: the instance takes the current ring slot, whose old occupant is
    // released, and is itself released INSTANCE_FREE_LIST_SIZE calls later or by ShutDown. The
    // flag catches a second call for as long as the record is in the ring.
    instance->sysFlags |= INSTANCE_RIP;
    QorFree(InstanceFreeList[InstanceFreeCount]);
    InstanceFreeList[InstanceFreeCount] = instance;
    if (++InstanceFreeCount >= INSTANCE_FREE_LIST_SIZE) InstanceFreeCount = 0;
    FreeLink(instance);
}

s_INSTANCE* CInstanceList::GetInstance(uint32_t index) const {
    QOR_ASSERT_MSG(int32_t(index) >= 0 && int32_t(index) < m_Header.numInstance, "((Sint32) index < m_Header.numInstance)",
                   "InstanceList", __LINE__, "Instance out of range!");
    return m_Header.instanceList[index];
}

// A group is created as a whole, so one visible member brings in the others. An instance that
// found its group full is not in the member list and is created alone. INSTANCE_ACTIVE is set only
// when the handler returns non-zero.
void CInstanceList::CreateInstance(s_INSTANCE* instance) {
    const uint32_t g = instance->groupId;
    if (g != INSTANCE_GROUP_NONE && g < uint32_t(INSTANCE_NUM_GROUPS) && m_GroupList[g].memberList) {
        for (int32_t i = 0; i < m_GroupList[g].numMembers; ++i)
            if (m_GroupList[g].memberList[i].instance == instance) {
                CreateGroup(g);
                return;
            }
    }
    if (Send(instance, INSTANCE_EVENT_CREATE, m_GameData)) instance->sysFlags |= INSTANCE_ACTIVE;
}

void CInstanceList::CreateGroup(uint32_t groupId) {
    s_instance_group& group = m_GroupList[groupId];
    for (int32_t i = 0; i < group.numMembers; ++i) {
        s_INSTANCE* m = group.memberList[i].instance;
        if (m->sysFlags & (INSTANCE_ACTIVE | INSTANCE_DISABLED)) continue;
        if (Send(m, INSTANCE_EVENT_CREATE, m_GameData)) m->sysFlags |= INSTANCE_ACTIVE;
    }
}

// Members wait for each other: with two of three marked INSTANCE_REMOVE_ME nothing happens. A
// handler returning 0 leaves its member marked; if another member's mark was cleared, the group
// waits until all are marked again.
void CInstanceList::UpdateGroups() {
    for (s_instance_group& group : m_GroupList) {
        if (group.numMembers == 0) continue;
        bool all = true;
        for (int32_t i = 0; i < group.numMembers; ++i) all = all && (group.memberList[i].instance->sysFlags & INSTANCE_REMOVE_ME);
        if (!all) continue;
        for (int32_t i = 0; i < group.numMembers; ++i) {
            s_INSTANCE* m = group.memberList[i].instance;
            if (Send(m, INSTANCE_EVENT_REMOVE, nullptr)) m->sysFlags &= ~INSTANCE_REMOVE_ME;
        }
    }
}

void CInstanceList::Update() {
    if (!(m_Flags & INSTANCE_LIST_DISABLED)) {
        // The first enabled pass does forced creation instead of culling, which starts with the
        // next pass. Creating one group member creates its group, so members met later in this
        // loop that became active are skipped.
        if (m_Flags & INSTANCE_LIST_FORCE_CREATE) {
            m_Flags &= ~INSTANCE_LIST_FORCE_CREATE;
            for (int32_t i = 0; i < m_Header.numInstance; ++i) {
                s_INSTANCE* instance = m_Header.instanceList[i];
                if ((instance->sysFlags & INSTANCE_FORCE_CREATE) && !(instance->sysFlags & (INSTANCE_ACTIVE | INSTANCE_DISABLED)))
                    CreateInstance(instance);
            }
        } else if (m_Header.octtree) {
            CullArgs args = {this};
            OctTreeFrustumFar(m_Header.octtree, CullFunc, &args, FarZ, FustrumSlop);
        }
    }
    // Runs for a disabled list too, so marked groups are still removed.
    UpdateGroups();
}

// Counts instances whether or not they are active. Dynamic ones are found through their links, so
// those allocated without autoFree or already passed to FreeDynamic are not included.
int32_t InstanceGetNumInstancesByType(uint32_t type) {
    int32_t n = 0;
    for (const CInstanceList* list = InstanceList; list; list = list->m_Next)
        for (int32_t i = 0; i < list->m_Header.numInstance; ++i) n += list->m_Header.instanceList[i]->type == type;
    for (const s_instance_link* l = InstanceDynamicList; l; l = l->next) n += l->instance->type == type;
    return n;
}

// Decals: the list of decal groups, their ageing and their drawing.
#include "engine/Decal.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"

namespace {

// Keeps the decal groups in a doubly linked list, newest first, which two tasks walk. The update
// task raises the age of the elements and writes the resulting alpha into the sprite quads, and
// the render task hands those quads to the sprite module. Elements and quads are matched by
// position alone, so both sides must count in the same order. DecalWarmReset has to run before
// either task exists.
s_linked_list DecalGroups = {nullptr, nullptr, 0};
s_thread* DecalUpdateThreadPtr = nullptr;
s_thread* DecalRenderThreadPtr = nullptr;

s_decal_group* First() { return reinterpret_cast<s_decal_group*>(DecalGroups.next); }
s_quad_group* NextBlock(s_quad_group* qg) { return reinterpret_cast<s_quad_group*>(qg->group.next); }

void DecalUpdateThread(s_thread*, void*) {
    if (GamePaused()) return;
    for (s_decal_group* g = First(); g; g = g->next) {
        // A maximum age of 0 means no ageing, and skipping it also keeps the division below from
        // dividing by zero.
        if (g->elemMaxAge == 0.0f) continue;
        s_quad_group* qg = g->spriteGroup;
        int32_t q = 0;
        for (int32_t i = 0; i < g->numElement && qg; ++i) {
            s_decal_elem& e = g->elements[i];
            if (e.age < g->elemMaxAge) {
                e.age += DeltaTime;
                // The clamp makes the last written alpha exactly 0, after which the element is
                // left alone. With a maximum of 2 seconds and alpha 0.8, age 0.5 gives 0.75 * 0.8
                // = 0.6.
                if (e.age > g->elemMaxAge) e.age = g->elemMaxAge;
                qg->elements[q].rgba.w = (1.0f - e.age / g->elemMaxAge) * e.alpha;
            }
            // Advances for expired elements too, otherwise later elements would fade the wrong
            // quads.
            if (++q == SPRITE_GROUP_BLOCK) {
                qg = NextBlock(qg);
                q = 0;
            }
        }
    }
}

void DecalRenderThread(s_thread*, void*) {
    const s_Vector3 origin = {0.0f, 0.0f, 0.0f, 0.0f};
    for (s_decal_group* g = First(); g; g = g->next)
        if (g->spriteGroup) SpriteGroupDraw(&g->spriteGroup->group, &origin);
}

}  // namespace

long DecalWarmReset() {
    // Drops the list head without freeing the groups that were on it.
    DecalGroups = {nullptr, nullptr, 0};
    DecalUpdateThreadPtr =
        ThreadInsertPriorityDebug("DecalUpdateThread", nullptr, nullptr, DecalUpdateThread, nullptr, 6100);
    DecalRenderThreadPtr =
        ThreadInsertPriorityDebug("DecalRenderThread", nullptr, nullptr, DecalRenderThread, nullptr, 5100);
    return 1;
}

s_decal_group* DecalGroupAlloc(int32_t count, float elemMaxAge, s_sprite_set* spriteSet) {
    if (count <= 0) return nullptr;
    // One block holds the group and its element array, so a single QorMallocFree releases both.
    const uint32_t bytes = uint32_t(sizeof(s_decal_group) + sizeof(s_decal_elem) * size_t(count));
    uint8_t* p = static_cast<uint8_t*>(QorMalloc(bytes, "MallocLow", "Decal", __LINE__));
    if (!p) return nullptr;
    s_group_header* quads = SpriteAllocQuadGroup(count);
    if (!quads) {
        QorMallocFree(p);
        return nullptr;
    }
    std::memset(p, 0, bytes);
    s_decal_group* g = reinterpret_cast<s_decal_group*>(p);
    g->elements = reinterpret_cast<s_decal_elem*>(p + sizeof(s_decal_group));
    g->spriteGroup = g->spriteGroupPtr = reinterpret_cast<s_quad_group*>(quads);
    int32_t blocks = 0;
    for (s_quad_group* qg = g->spriteGroup; qg; qg = NextBlock(qg), ++blocks)
        for (s_quad& q : qg->elements) q.rgba = {1.0f, 1.0f, 1.0f, 1.0f};
    g->numElement = count;
    g->color = {1.0f, 1.0f, 1.0f, 1.0f};
    g->elemMaxAge = elemMaxAge;
    g->spriteElemPtr = g->spriteGroup->elements;
    g->spriteGroupCounter = blocks;
    g->spriteSet = spriteSet;
    for (int32_t i = 0; i < count; ++i) g->elements[i].alpha = 1.0f;
    g->next = First();
    g->prev = nullptr;
    if (g->next) g->next->prev = g;
    DecalGroups.next = reinterpret_cast<s_linked_list*>(g);
    return g;
}

void DecalGroupFree(s_decal_group* group) {
    if (!group) return;
    // A null prev marks the first group, whose removal has to move the list head.
    if (group->prev) group->prev->next = group->next;
    else DecalGroups.next = reinterpret_cast<s_linked_list*>(group->next);
    if (group->next) group->next->prev = group->prev;
    if (group->spriteGroup) SpriteGroupFree(&group->spriteGroup->group);
    QorMallocFree(group);
}

s_quad* DecalGroupQuad(s_decal_group* group, int32_t index) {
    if (!group || index < 0 || index >= group->numElement) return nullptr;
    s_quad_group* qg = group->spriteGroup;
    // Walks the chain block by block, so the cost grows with the index.
    for (int32_t b = index / SPRITE_GROUP_BLOCK; b > 0 && qg; --b) qg = NextBlock(qg);
    return qg ? &qg->elements[index % SPRITE_GROUP_BLOCK] : nullptr;
}

// Decals: the list of decal groups, their ageing and their drawing.
#include "engine/Decal.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"

namespace {

s_linked_list DecalGroups = {nullptr, nullptr, 0};
s_thread* DecalUpdateThreadPtr = nullptr;
s_thread* DecalRenderThreadPtr = nullptr;

s_decal_group* First() { return reinterpret_cast<s_decal_group*>(DecalGroups.next); }

void DecalUpdateThread(s_thread*, void*) {
    if (GamePaused()) return;
    for (s_decal_group* g = First(); g; g = g->next) {
        if (g->elemMaxAge == 0.0f) continue;
        s_quad_group* qg = g->spriteGroup;
        int32_t q = 0;
        for (int32_t i = 0; i < g->numElement && qg; ++i) {
            s_decal_elem& e = g->elements[i];
            if (e.age < g->elemMaxAge) {
                e.age += DeltaTime;
                if (e.age > g->elemMaxAge) e.age = g->elemMaxAge;
                qg->quads[q].rgba.w = (1.0f - e.age / g->elemMaxAge) * e.alpha;
            }
            if (++q == DECAL_QUADS_PER_GROUP) {
                qg = qg->next;
                q = 0;
            }
        }
    }
}

// The sprite passes are not part of this build, so the quads are drawn here, in the alpha pass's slot.
void DecalDrawQuadGroup(const s_quad_group* qg) {
    for (int32_t i = 0; i < qg->count; ++i) {
        const s_quad& quad = qg->quads[i];
        const s_Vector4& c = quad.rgba;
        const uint32_t color = uint32_t(c.x * 255.0f) << 24 | uint32_t(c.y * 255.0f) << 16 |
                               uint32_t(c.z * 255.0f) << 8 | uint32_t(c.w * 255.0f);
        const float uv[4][2] = {{quad.u0, quad.v0}, {quad.u1, quad.v0}, {quad.u1, quad.v1}, {quad.u0, quad.v1}};
        DrawBegin(PRIM_QUAD);
        for (int k = 0; k < 4; ++k) {
            s_draw_vertex v;
            DrawInitVertex(&v);
            v.coord = {quad.coord[k].x, quad.coord[k].y, quad.coord[k].z, 1.0f};
            v.color = color;
            v.u = uv[k][0];
            v.v = uv[k][1];
            DrawVertex(&v);
        }
        DrawEnd();
    }
}

void DecalRenderThread(s_thread*, void*) {
    for (s_decal_group* g = First(); g; g = g->next)
        for (const s_quad_group* qg = g->spriteGroup; qg; qg = qg->next) DecalDrawQuadGroup(qg);
}

}  // namespace

long DecalWarmReset() {
    DecalGroups = {nullptr, nullptr, 0};
    DecalUpdateThreadPtr =
        ThreadInsertPriorityDebug("DecalUpdateThread", nullptr, nullptr, DecalUpdateThread, nullptr, 6100);
    DecalRenderThreadPtr =
        ThreadInsertPriorityDebug("DecalRenderThread", nullptr, nullptr, DecalRenderThread, nullptr, 5100);
    return 1;
}

s_decal_group* DecalGroupAlloc(int32_t count, float elemMaxAge, s_sprite_set* spriteSet) {
    if (count <= 0) return nullptr;
    const int32_t blocks = (count + DECAL_QUADS_PER_GROUP - 1) / DECAL_QUADS_PER_GROUP;
    const uint32_t bytes = uint32_t(sizeof(s_decal_group) + sizeof(s_decal_elem) * size_t(count) +
                                    sizeof(s_quad_group) * size_t(blocks));
    uint8_t* p = static_cast<uint8_t*>(QorMalloc(bytes, "MallocLow", "Decal", __LINE__));
    if (!p) return nullptr;
    std::memset(p, 0, bytes);
    s_decal_group* g = reinterpret_cast<s_decal_group*>(p);
    g->elements = reinterpret_cast<s_decal_elem*>(p + sizeof(s_decal_group));
    s_quad_group* qg = reinterpret_cast<s_quad_group*>(p + sizeof(s_decal_group) + sizeof(s_decal_elem) * size_t(count));
    for (int32_t b = 0; b < blocks; ++b) {
        qg[b].next = b + 1 < blocks ? &qg[b + 1] : nullptr;
        qg[b].count = b + 1 < blocks ? DECAL_QUADS_PER_GROUP : count - b * DECAL_QUADS_PER_GROUP;
        for (s_quad& q : qg[b].quads) q.rgba = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    g->numElement = count;
    g->color = {1.0f, 1.0f, 1.0f, 1.0f};
    g->elemMaxAge = elemMaxAge;
    g->spriteGroup = g->spriteGroupPtr = qg;
    g->spriteElemPtr = qg[0].quads;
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
    if (group->prev) group->prev->next = group->next;
    else DecalGroups.next = reinterpret_cast<s_linked_list*>(group->next);
    if (group->next) group->next->prev = group->prev;
    QorMallocFree(group);
}

s_quad* DecalGroupQuad(s_decal_group* group, int32_t index) {
    if (!group || index < 0 || index >= group->numElement) return nullptr;
    s_quad_group* qg = group->spriteGroup;
    for (int32_t b = index / DECAL_QUADS_PER_GROUP; b > 0 && qg; --b) qg = qg->next;
    return qg ? &qg->quads[index % DECAL_QUADS_PER_GROUP] : nullptr;
}

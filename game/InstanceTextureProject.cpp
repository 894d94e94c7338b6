/*
 * Manages a level's texture projectors: their pool and list, the threads that walk them, the
 * gathering of shadow casters and the drawing onto level polygons. ProjectorUpdateThread empties
 * each projector's caster list, and ProjectorsUpdate refills it by testing one object at a time
 * against the projectors' clip planes. TextureProjectCacheNRenderPolys collects the polygons
 * around a projector's cone and passes them on for drawing. A project's working state lives in
 * m_locals, and functions that need it skip a project without it. WarmReset comes before all of
 * this, and ShutDown stops the threads before freeing what they walk.
 */
#include "game/InstanceTextureProject.h"

#include <algorithm>
#include <cmath>

#include "engine/Font.h"
#include "engine/HModel.h"
#include "engine/PolyCollide.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "game/Object.h"

// Heads the chain of projector entries. It is null after ShutDown, and FirstProjector then reports
// an empty chain.
s_stdrec* ProjectorHeaderRecords = nullptr;
CRecord<CTextureProject> TextureProjectRecords;
CLinkedListPtr<CTextureProject> TextureProjectList;
s_font* TextureProjectFont = nullptr;
s_thread* ProjectorUpdateThreadPtr = nullptr;
s_thread* ProjectorRenderThreadPtr = nullptr;
s_thread* InstanceTextureProjectUpdateThreadPtr = nullptr;
s_thread* InstanceTextureProjectDrawThreadPtr = nullptr;

namespace {

s_projector_list* FirstProjector() {
    return ProjectorHeaderRecords ? static_cast<s_projector_list*>(ProjectorHeaderRecords->head.next) : nullptr;
}

s_projector_list* NextProjector(const s_projector_list* entry) { return static_cast<s_projector_list*>(entry->next); }

// Takes the pointer by reference so that the global itself becomes null and a repeated kill does
// nothing.
void Kill(s_thread*& thread) {
    if (thread) ThreadKill(thread);
    thread = nullptr;
}

}  // namespace

// Returns 1 only when the record block and both threads were created.
int32_t ProjectorWarmReset() {
    ProjectorHeaderRecords = RecordCreate(PROJECTOR_MAX, uint32_t(sizeof(s_projector_list)));
    ProjectorUpdateThreadPtr =
        ThreadInsertPriorityDebug("ProjectorUpdateThread", nullptr, nullptr, ProjectorUpdateThread, nullptr, 6401);
    ProjectorRenderThreadPtr =
        ThreadInsertPriorityDebug("ProjectorRenderThread", nullptr, nullptr, ProjectorRenderThread, nullptr, 5100);
    return (ProjectorHeaderRecords && ProjectorUpdateThreadPtr && ProjectorRenderThreadPtr) ? 1 : 0;
}

e_error_code CInstanceTextureProject::WarmReset() {
    ProjectorWarmReset();
    InstanceTextureProjectUpdateThreadPtr = ThreadInsertPriorityDebug(
        "InstanceTextureProjectUpdateThread", nullptr, nullptr, InstanceTextureProjectUpdateThread, nullptr, 6400);
    InstanceTextureProjectDrawThreadPtr = ThreadInsertPriorityDebug(
        "InstanceTextureProjectDrawThread", nullptr, nullptr, InstanceTextureProjectDrawThread, nullptr, 6399);
    // The previous level's pool goes before the new one is sized to this level's instance count;
    // with no instances, no pool is created.
    TextureProjectRecords.Destroy();
    const int32_t count = InstanceGetNumInstancesByType(INSTANCE_TYPE_INSTANCE_TEXTURE_PROJECT);
    if (count > 0) TextureProjectRecords.Create(uint32_t(count));
    TextureProjectList.m_LinkedList = nullptr;
    TextureProjectFont = FontLoad("EUROSTILE18", nullptr);
    return RET_NO_ERROR;
}

void CInstanceTextureProject::ShutDown() {
    Kill(ProjectorUpdateThreadPtr);
    Kill(ProjectorRenderThreadPtr);
    Kill(InstanceTextureProjectUpdateThreadPtr);
    Kill(InstanceTextureProjectDrawThreadPtr);
    CTextureProject* next = nullptr;
    for (CTextureProject* p = TextureProjectList.m_LinkedList; p; p = next) {
        // Read before the body, because TextureProjectDestroy gives the record holding this link
        // back to the pool.
        next = p->m_Next;
        p->Cleanup();
        // Instanced projects get only the Cleanup here; their records go when the whole pool is
        // destroyed below.
        if (!p->mInstanced) TextureProjectDestroy(p);
    }
    TextureProjectRecords.Destroy();
    TextureProjectList.m_LinkedList = nullptr;
    // Freed after the loop, since Cleanup returns projector entries to this block through
    // ProjectorFree.
    if (ProjectorHeaderRecords) QorMallocFree(ProjectorHeaderRecords);
    ProjectorHeaderRecords = nullptr;
    if (TextureProjectFont) FontFree(TextureProjectFont);
    TextureProjectFont = nullptr;
}

void ProjectorsUpdate(s_object* object) {
    for (s_projector_list* e = FirstProjector(); e; e = NextProjector(e))
        if (e->projectorObject) TextureProjectTestObj(e->projectorObject, object);
}

// Returns 1 when the object passes the projector's six clip planes and is recorded as a caster,
// otherwise 0. A nonzero clip result means the sphere was rejected.
int32_t TextureProjectTestObj(CTextureProject* project, s_object* object) {
    s_texproj_object_locals* l = project->m_locals;
    if (!l) return 0;
    if (DrawClipSphereUsePlanes(&object->centerPos, project->m_radius, l->clipPlanes, 6) != 0) return 0;
    l->flags |= TEXPROJ_LOCAL_activeRender;
    // Once the array is full the count stops at TEXPROJ_MAX_SHADOW_CASTERS, and each further
    // object replaces the one in the last slot.
    if (l->numObjShadowCast < TEXPROJ_MAX_SHADOW_CASTERS) l->objShadowCast[l->numObjShadowCast++] = object;
    else l->objShadowCast[TEXPROJ_MAX_SHADOW_CASTERS - 1] = object;
    return 1;
}

void ProjectorFree(s_projector_list* entry) {
    if (!entry || !ProjectorHeaderRecords) return;
    // The entry is unlinked while its links are still valid; only then are they cleared and the
    // entry returned.
    RecordRemoveList(entry);
    entry->next = entry->prev = nullptr;
    RecordFree(ProjectorHeaderRecords, entry);
}

void CTextureProject::Cleanup() {
    s_texproj_object_locals* l = m_locals;
    if (!l) return;
    // The flag is read from the instance, so a project without an instance is treated as holding a
    // plain texture.
    const bool movie = m_instance && (m_instance->projectFlags & TEXPROJ_Movie);
    // A texture movie belongs to the movie player; a texture is ours to free.
    if (!movie && l->texture) TextureFree(l->texture);
    l->texture = nullptr;
    l->textureMovie = nullptr;
    if (l->projParms.displayList) DrawDisplayListFree(l->projParms.displayList);
    if (l->lastDisplayList) DrawDisplayListFree(l->lastDisplayList);
    // Giving the entry back takes the project out of the chain the projector threads walk.
    if (l->projectorStatus) ProjectorFree(l->projectorStatus);
    // Goes last because everything released above is reached through it; the null then makes a
    // second Cleanup return at once.
    QorFree(l);
    m_locals = nullptr;
}

// Releases the model data and the record but not m_locals, so Cleanup has to run first.
void TextureProjectDestroy(CTextureProject* project) {
    ObjectDataPtrFree(project->m_dataType, project->m_dataPtr);
    project->m_dataPtr = nullptr;
    TextureProjectList.Remove(project);
    if (project->m_instance && project->m_instance->record == project) project->m_instance->record = nullptr;
    project->~CTextureProject();
    TextureProjectRecords.Free(project);
}

void ProjectorUpdateThread(s_thread*, void*) {
    for (s_projector_list* e = FirstProjector(); e; e = NextProjector(e)) {
        s_texproj_object_locals* l = e->projectorObject ? e->projectorObject->m_locals : nullptr;
        if (!l) continue;
        // Starts the gathering afresh: without this reset, casters from an earlier pass would stay
        // listed and the projector would stay marked active.
        l->flags &= ~TEXPROJ_LOCAL_activeRender;
        l->numObjShadowCast = 0;
    }
}

// Texture projects have no per-frame update: the draw task does the culling.
void InstanceTextureProjectUpdateThread(s_thread*, void*) {}

void InstanceTextureProjectDrawThread(s_thread*, void*) {
    for (CTextureProject* p = TextureProjectList.m_LinkedList; p; p = p->m_Next) {
        if (!p->m_instance) continue;
        const s_Vector3 at = {p->m_instance->pos.x, p->m_instance->pos.y, p->m_instance->pos.z, 0.0f};
        if (DrawClipSphere(&at, p->m_instance->radius)) continue;
        // A visible project has nothing of its own to draw.
    }
}

void ProjectorRenderThread(s_thread*, void*) {
    for (s_projector_list* e = FirstProjector(); e; e = NextProjector(e)) {
        const s_texproj_object_locals* l = e->projectorObject ? e->projectorObject->m_locals : nullptr;
        if (!l) continue;
        const float r = l->projectorRadius + 1.0f;
        // Either test is enough to cull the projector; the sphere is one unit larger than its
        // radius, so one just past the edge is kept.
        if (DrawClipSphere(&l->projectorCenter, r) || (DrawClipSphereInsideVeils(&l->projectorCenter, r) & 0x100))
            continue;
        // Drawing a projector that survives culling is not part of this system.
    }
}

// Draws the texture onto level polygons near the cone. It finds a world-aligned box around the
// cone, fills a collision cache from that box and renders the cached polygons.
void TextureProjectCacheNRenderPolys(CTextureProject* project, s_texture* texture, uint32_t) {
    s_texproj_object_locals* l = project->m_locals;
    if (!l) return;
    // The cone's apex and its four far corners bound the receivers.
    const s_CoordSys3& cs = project->m_coordSys;
    const s_Vector3& apex = project->m_position;
    // Half-height and half-width of the cone's far end; an aspect ratio of zero or less counts as
    // 1. With distance 10, tangent 0.5 and aspect 2, h is 5 and w is 10.
    const float d = l->maxDistance, h = d * l->angleTan, w = h * (l->aspectRatio > 0.0f ? l->aspectRatio : 1.0f);
    // Both corners start at the apex, so the box includes it even when the far corners all lie to
    // one side.
    s_Vector3 lo = apex, hi = apex;
    for (int i = 0; i < 4; ++i) {
        // The two low bits of i choose the signs, giving (-w, -h), (w, -h), (-w, h) and (w, h) for
        // i from 0 to 3.
        const float sx = (i & 1) ? w : -w, sy = (i & 2) ? h : -h;
        const float p[3] = {apex.x + cs.forward.x * d + cs.right.x * sx + cs.up.x * sy,
                            apex.y + cs.forward.y * d + cs.right.y * sx + cs.up.y * sy,
                            apex.z + cs.forward.z * d + cs.right.z * sx + cs.up.z * sy};
        lo = {std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2]), 0.0f};
        hi = {std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2]), 0.0f};
    }
    s_collision_cache* cache = PolyCollideCacheAllocDebug("InstanceTextureProject", __LINE__);
    if (!cache) return;
    // The cache takes a centre and a box relative to it. An x range of 2 to 10 gives centre 6 and
    // half 4, so the box runs from -4 to 4 there.
    const s_Vector3 centre = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f, 0.0f};
    const s_Vector3 half = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f, 0.0f};
    const s_Vector3 lower = {-half.x, -half.y, -half.z, 0.0f};
    PolyCollideCacheSetup(cache, &lower, &half);
    const s_Vector3 box[2] = {lower, half};
    PolyCollideCache(cache, &centre, box);
    TextureProjectRenderCache(&l->projParms, cache, texture);
    // Freed only after the render call, which reads the polygons from it.
    PolyCollideCacheFree(cache);
}

void LDrawProjectModel(s_hmodel* hmodel, const s_Vector3*, uint32_t color) {
    // Leaves before the material is locked, so no early return can skip the matching unlock.
    if (!hmodel) return;
    QorMaterial.Lock(*QorMaterial.GetMaterialModePtr(MATERIAL_MODE_PROJECT));
    QorMaterial.ProjectionBegin();
    const uint32_t old = DrawSetFlatColor(color);
    HModelDraw(hmodel);
    // The flat colour is shared drawing state, so the previous one is put back before projection
    // ends and the material is unlocked, in the reverse order of the setup.
    DrawSetFlatColor(old);
    QorMaterial.ProjectionEnd();
    QorMaterial.Unlock();
}

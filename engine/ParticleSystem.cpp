// Particle systems: attribute sets, running systems, the time-sliced update, the default element
// functions and drawing through sprite groups.
#include "engine/ParticleSystem.h"

#include <cmath>
#include <cstring>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/DrawSort.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"

// Turns "PAT" data into shared, reference-counted attribute sets, builds running systems from
// them, and moves and draws their elements. ParticleSystemAlloc joins a set with elements and
// sprite groups and links the system into the priority-ordered list behind ParticleSystemList. The
// update thread walks that list; the emitter and update functions, picked from this table by the
// set's type, write into the sprite groups that the render thread draws. ParticleSystemWarmReset
// has to run first, since it empties the list and registers the loader and both threads. Stopping
// and killing only set flags, and a later update walk does the release.
s_partsys_funcs ParticleSystemTypes[PARTSYS_TYPE_COUNT] = {
    {DefaultParticleSystemLoad, DefaultParticleSystemFree, DefaultParticleEmitter, DefaultParticleUpdate, nullptr},
    {DefaultParticleSystemLoad, DefaultParticleSystemFree, DefaultParticleEmitter, DefaultParticleUpdate, nullptr},
    {DefaultParticleSystemLoad, DefaultParticleSystemFree, DefaultParticleEmitter, DefaultParticleUpdate, nullptr},
    {DefaultParticleSystemLoad, DefaultParticleSystemFree, DefaultParticleEmitter, DefaultParticleUpdate, nullptr},
    {DefaultParticleSystemLoad, DefaultParticleSystemFree, DefaultParticleEmitter, DefaultParticleUpdate, nullptr},
};
// A sentinel, not a running system: walks start at its next, and Insert needs no special case for
// an empty list or a new front entry.
s_particle_system ParticleSystemList;
int ParticleSystemRenderDisable = 0;

namespace {

constexpr uint32_t LIST_HEAD_PRIORITY = 0xFFFF;
constexpr int32_t MAX_DATA_ID = int32_t(DEBUG_DATAFILE_COUNT);
// What a system owns is for its creator to say: a stored set cannot make a system a clone or claim a
// private copy or a loaded sprite set.
constexpr uint32_t CREATOR_ONLY_FLAGS = PARTSYS_Instance_Attr | PARTSYS_Clone | PARTSYS_Loaded_Data_Set;

// The downcast is unchecked. It holds because both allocations in ParticleSystemAttrLoad make the
// default layout.
s_PARTSYS_ATTR_DEFAULT* Default(s_PARTSYS_ATTR* attr) { return static_cast<s_PARTSYS_ATTR_DEFAULT*>(attr); }

// Uniform in [0, 1) from the engine generator.
float Random() { return float(double(QorRand()) / 2147483648.0); }

// Reads sixteen bytes, w included, which is why ReadAttr can use it for colors as well.
s_Vector3 Vec(const ChunkView& c, uint32_t at) { return {c.F32(at), c.F32(at + 4), c.F32(at + 8), c.F32(at + 12)}; }

// The three axes of `v` turned by the rotation and scale of `m` (points are column vectors).
s_Vector3 Turn(const s_Matrix4* m, const s_Vector3& v) {
    // Elements 3, 7 and 11 are the translation and are left out, so velocities and offsets are
    // turned without being moved.
    const float* e = m->element;
    return {e[0] * v.x + e[1] * v.y + e[2] * v.z, e[4] * v.x + e[5] * v.y + e[6] * v.z,
            e[8] * v.x + e[9] * v.y + e[10] * v.z, 0.0f};
}

// `v` scaled to unit length; left as it is when it has none.
s_Vector3 Normalised(const s_Vector3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated test so that a NaN length also returns early instead of being divided
    // by.
    if (!(len > 0.0f)) return v;
    return {v.x / len, v.y / len, v.z / len, 0.0f};
}

void* PatWadLoad(const s_wad_header* header, void* data, uint32_t) {
    // One byte longer than the header's field, so a name that fills the whole field still ends in
    // a zero.
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return ParticleSystemAttrLoad(name, data, 0, header->size);
}

void PatWadFree(void* attr) { ParticleSystemAttrFree(static_cast<s_PARTSYS_ATTR*>(attr)); }

// The native set read from a checked chunk.
void ReadAttr(const ChunkView& c, s_PARTSYS_ATTR_DEFAULT* a) {
    using namespace pat;
    a->type = c.U32(TYPE);
    a->numElement = c.S32(NUM_ELEMENT);
    a->maxAge = c.F32(MAX_AGE);
    a->elemStartTime = c.F32(ELEM_START_TIME);
    a->elemMaxAge = c.F32(ELEM_MAX_AGE);
    a->flags = c.U32(FLAGS);
    a->updateRate = c.S32(UPDATE_RATE);
    a->spriteType = c.U32(SPRITE_TYPE);
    a->combineMode = c.U32(COMBINE_MODE);
    a->depthOffset = c.F32(DEPTH_OFFSET);
    a->priority = c.S32(PRIORITY);
    a->dataId = c.S32(DATA_ID);
    std::memcpy(a->spriteDef.name, c.base + SPRITE_NAME, NAME_LENGTH);
    a->spriteDef.name[NAME_LENGTH] = 0;
    a->spriteDef.spriteset = nullptr;
    for (uint32_t i = 0; i < USER_ARG_COUNT; ++i) a->userArgs[i] = c.F32(USER_ARGS + 4 * i);
    a->area = Vec(c, AREA);
    const s_Vector3 start = Vec(c, COLOR_START), mid = Vec(c, COLOR_MID), end = Vec(c, COLOR_END),
                    delta = Vec(c, COLOR_DELTA);
    a->colorStart = {start.x, start.y, start.z, start.w};
    a->colorMid = {mid.x, mid.y, mid.z, mid.w};
    a->colorEnd = {end.x, end.y, end.z, end.w};
    a->colorDelta = {delta.x, delta.y, delta.z, delta.w};
    a->elemMinVel = Vec(c, ELEM_MIN_VEL);
    a->elemMaxVel = Vec(c, ELEM_MAX_VEL);
    a->magnetPos = Vec(c, MAGNET_POS);
    a->magnetForce = c.F32(MAGNET_FORCE);
    // The default load computes this again from elemMaxAge, along with the color delta, so edits
    // to the stored values have no effect for the types in the table.
    a->elemMaxAgeRecip = c.F32(ELEM_MAX_AGE_RECIP);
    a->elemSpeed = c.F32(ELEM_SPEED);
    a->elemSpeedMultiplier = c.F32(ELEM_SPEED_MULTIPLIER);
    a->elemSize = c.F32(ELEM_SIZE);
    a->elemSizeMultiplier = c.F32(ELEM_SIZE_MULTIPLIER);
    a->midTime = c.F32(MID_TIME);
    a->midTimeRecip = c.F32(MID_TIME_RECIP);
    a->endTimeRecip = c.F32(END_TIME_RECIP);
    a->gravity = c.F32(GRAVITY);
    a->animCycles = c.F32(ANIM_CYCLES);
    a->clipRadius = c.F32(CLIP_RADIUS);
}

// Drops the set's reference to its sprite set. An archive torn down whole may have freed the sprite set
// already, so it is released only while the registry still holds it under the set's name.
void FreeSpriteSet(s_PARTSYS_ATTR* attr) {
    s_sprite_set* set = attr->spriteDef.spriteset;
    // The record is compared as well as the name, so a different sprite set now registered under
    // the same name is not released by mistake.
    s_DATA_ENTRY* e = set ? DataFindEntry(attr->spriteDef.name, "SPR") : nullptr;
    if (e && e->record == set) SpriteFree(set);
    attr->spriteDef.spriteset = nullptr;
}

// A set the system holds: a private copy (the one kind without a registry entry) is its own, with its
// sprite set when it loaded one; a registered one is released.
void ReleaseAttr(s_PARTSYS_ATTR* attr, uint32_t flags) {
    if (!attr) return;
    if (!attr->dataEntry) {
        if (flags & PARTSYS_Loaded_Data_Set) FreeSpriteSet(attr);
        QorFree(attr);
    } else {
        ParticleSystemAttrFree(attr);
    }
}

void Unlink(s_particle_system* ps) {
    // Either neighbour may be null: the last system has no next, and a system outside the list has
    // neither and passes through unchanged.
    if (ps->prev) ps->prev->next = ps->next;
    if (ps->next) ps->next->prev = ps->prev;
    ps->next = ps->prev = nullptr;
}

// Higher priorities first; a system goes after those of its own priority already there.
void Insert(s_particle_system* ps) {
    // The comparison is signed because priorities start as signed values in the set, so -1 sorts
    // after 0. With 10, 5, 5 in the list, a new 7 lands after the 10 and a new 5 lands at the end.
    s_particle_system* after = &ParticleSystemList;
    while (after->next && int32_t(after->next->priority) >= int32_t(ps->priority)) after = after->next;
    ps->prev = after;
    ps->next = after->next;
    if (after->next) after->next->prev = ps;
    after->next = ps;
}

void Transparent(void* sprite, uint32_t type) {
    // Elements keep their sprite slot for the system's whole life, so one that is waiting or
    // finished is blanked by color rather than removed.
    static const s_Vector4 zero{0, 0, 0, 0};
    if (sprite) SpriteGroupSetElementColor(sprite, type, &zero);
}

// Steps of one system's update once its time slice lets it run.
void Step(s_particle_system* ps) {
    s_PARTSYS_ATTR* attr = ps->attr;
    const float dt = DeltaTime;
    ps->age += dt;
    // Runs before the velocity is worked out, so a callback that moves the system has that move
    // counted in this step's emitterVelocity.
    if (ps->eventCallback) ps->eventCallback(ps, ps->eventCallbackParm, PARTSYS_EVENT_UPDATE);
    // A frame without time leaves the last velocity (nothing moved, and there is nothing to divide by).
    if (dt != 0.0f) {
        const float inv = 1.0f / dt;
        ps->emitterVelocity = {(ps->pos.x - ps->lastPos.x) * inv, (ps->pos.y - ps->lastPos.y) * inv,
                               (ps->pos.z - ps->lastPos.z) * inv, 0.0f};
    }
    ps->lastPos = ps->pos;

    const uint32_t type = attr->spriteType;
    int32_t active = 0;
    s_group_header* group = ps->spriteGroup;
    int32_t slot = 0;
    for (int32_t i = 0; i < ps->numElement; ++i) {
        s_partsys_elem* e = &ps->elements[i];
        void* sprite = SpriteGroupGetElement(group, slot);
        // An element's age is also its state: below zero it waits to be emitted, from zero to
        // elemMaxAge it lives, and above that it has expired. The previous age is kept to tell a
        // waiting element from a live one after dt is added.
        const float prevAge = e->age;
        e->age += dt;
        const bool stopping = ps->flags & PARTSYS_Stop_Me;
        // The first step and an expired life share this path, so elements are recycled in place
        // until the system is stopping. A stopping system leaves them expired and does not count
        // them as active.
        if ((ps->flags & PARTSYS_Init) || e->age > attr->elemMaxAge) {
            if (stopping) {
                Transparent(sprite, type);
            } else if (ps->flags & PARTSYS_Init_Same_Age) {
                // All elements are emitted at once and stay in step, instead of being spread out
                // over elemStartTime.
                e->age = 0.0f;
                active += ps->emitterFunc(ps, attr, e, sprite);
            } else {
                // Picks a random wait before birth: with elemStartTime 2 and a draw of 0.25 the
                // age becomes -0.50001, about half a second. The small constant keeps the age
                // below zero even when the draw is 0, so the next step sees a waiting element.
                e->age = -(Random() * attr->elemStartTime) - 0.00001f;
                Transparent(sprite, type);
            }
        } else if (prevAge < 0.0f) {
            if (stopping) {
                // Puts an element that was never emitted past its life, so later steps treat it as
                // expired and it cannot be born while the system stops.
                e->age = 1.0f + attr->elemMaxAge;
            } else if (e->age >= 0.0f) {
                e->age = 0.0f;
                active += ps->emitterFunc(ps, attr, e, sprite);
            }
        } else {
            active += ps->updateFunc(ps, attr, e, sprite);
        }
        // Sprites live in blocks chained through next, so the slot wraps and the group advances
        // every SPRITE_GROUP_BLOCK elements. Once the chain ends, group stays null for the rest of
        // the loop.
        if (++slot == SPRITE_GROUP_BLOCK) {
            slot = 0;
            group = group ? group->next : nullptr;
        }
    }

    // Taken before the matrix can move pos, so the next step's emitterVelocity measures how far
    // the matrix carried the system.
    ps->lastPos = ps->pos;
    if ((ps->flags & PARTSYS_Use_Matrix_Position) && ps->matrix)
        ps->pos = {ps->matrix->element[3], ps->matrix->element[7], ps->matrix->element[11], 0.0f};
    // Always-on systems ignore maxAge and run until ParticleSystemStop or ParticleSystemKill
    // clears that flag.
    if (!(ps->flags & PARTSYS_Always_On) && ps->age > attr->maxAge) {
        ps->flags |= PARTSYS_Stop_Me;
        if (ps->eventCallback) ps->eventCallback(ps, ps->eventCallbackParm, PARTSYS_EVENT_STOP);
    }
    // A stopped system lives on until its last element has expired, so visible particles finish
    // their lives. This only marks it; the release happens in a later ParticleSystemUpdate walk.
    if ((ps->flags & PARTSYS_Stop_Me) && active == 0 && !(ps->flags & PARTSYS_Dont_Free)) ps->flags |= PARTSYS_Kill_Me;
    // Cleared only at the end of a real step, so a system whose time slice has not let it run yet
    // still gets its first pass.
    ps->flags &= ~PARTSYS_Init;
}

// One system's update without the list walk, then its children.
void UpdateOne(s_particle_system* ps) {
    // A clone simulates nothing of its own: the render thread draws its parent's sprite groups at
    // the clone's position.
    if (ps->flags & PARTSYS_Clone) return;
    if ((ps->flags & PARTSYS_Cutscene_Suspend) && GameInCutscene()) return;
    if (ps->flags & PARTSYS_Use_Clip_Radius) {
        // A clipped system is frozen, not just hidden: its age, its elements and its children
        // stand still until the sphere is back in view.
        if (DrawClipSphere(&ps->pos, Default(ps->attr)->clipRadius)) {
            ps->flags |= PARTSYS_No_Draw;
            return;
        }
        ps->flags &= ~PARTSYS_No_Draw;
    }
    if (TimeSliceStart(&ps->timeSlice)) {
        Step(ps);
        TimeSliceEnd();
    }
    // Children are released with their parent, never on their own.
    for (s_particle_system* c = ps->child; c; c = c->child)
        if (!(c->flags & PARTSYS_Kill_Me)) UpdateOne(c);
}

void DrawGroups(s_group_header* first, uint32_t flags, const s_Vector3* pos, const s_Matrix4* matrix) {
    // The emitter adds the system position to each element only when PARTSYS_Stationary is clear.
    // Adding it here only when the flag is set means it is applied exactly once.
    const s_Vector3 offset = (flags & PARTSYS_Stationary) ? *pos : s_Vector3{0, 0, 0, 0};
    for (s_group_header* g = first; g; g = g->next) {
        // The sort queue takes precedence over the matrix, which is not passed on while the queue
        // is in use.
        if (DrawSortQueueData())
            SpriteGroupSortInsert(g, &offset, pos);
        else if (matrix)
            SpriteGroupDrawWithMatrix(g, &offset, matrix);
        else
            SpriteGroupDraw(g, &offset);
    }
}

}  // namespace

long ParticleSystemWarmReset() {
    // Drops every linked system without freeing it or sending events, unlike ParticleSystemFree.
    std::memset(&ParticleSystemList, 0, sizeof ParticleSystemList);
    ParticleSystemList.priority = LIST_HEAD_PRIORITY;
    ThreadInsertPriorityDebug("ParticleSystemUpdateThread", nullptr, nullptr, ParticleSystemUpdateThread, nullptr, 6100);
    ThreadInsertPriorityDebug("ParticleSystemRenderThread", nullptr, nullptr, ParticleSystemRenderThread, nullptr, 6099);
    WadRegisterType(FourCC("PAT"), PatWadLoad, PatWadFree);
    return 0;
}

// ---- Attribute sets ----
s_PARTSYS_ATTR* ParticleSystemAttrLoad(const char* name, void* data, uint32_t flags, uint32_t size) {
    // From the call on, data belongs to this function: a failing or reusing path frees it, and a
    // successful load hands it to the registry through DataLoad.
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    if (flags & PARTSYS_Instance_Attr) {
        QorFree(data);
        s_PARTSYS_ATTR* src = ParticleSystemAttrFind(name);
        if (!src) return nullptr;
        // The struct copy carries over the sprite set pointer without another SpriteLoad. That is
        // why ReleaseAttr frees the sprite set of a private copy only when PARTSYS_Loaded_Data_Set
        // says one was loaded for it.
        auto* copy = static_cast<s_PARTSYS_ATTR_DEFAULT*>(
            QorMalloc(uint32_t(sizeof(s_PARTSYS_ATTR_DEFAULT)), "Malloc", "ParticleSystem", __LINE__));
        if (!copy) return nullptr;
        *copy = *Default(src);
        copy->dataEntry = nullptr;  // its own: no registry entry to release
        return copy;
    }
    if (s_DATA_ENTRY* e = DataFindEntry(name, "PAT")) {
        QorFree(data);
        // The entry can exist without a record; no reference is taken then, so the caller has
        // nothing to release.
        if (!e->record) return nullptr;
        // Each successful load of a registered set needs its own ParticleSystemAttrFree.
        ++e->refCount;
        return static_cast<s_PARTSYS_ATTR*>(e->record);
    }
    if (!data) return nullptr;
    const ChunkView chunk(data, size);
    const char* why = nullptr;
    // Checked before anything is allocated or registered, so a damaged chunk only costs its data
    // block.
    if (!PatCheck(chunk, &why)) {
        DEBUG_PRINT("ParticleSystemAttrLoad: Damaged attribute set %.16s (%s)!\n", name, why);
        QorFree(data);
        return nullptr;
    }
    auto* a = static_cast<s_PARTSYS_ATTR_DEFAULT*>(
        QorCalloc(1, uint32_t(sizeof(s_PARTSYS_ATTR_DEFAULT)), "Calloc", "ParticleSystem", __LINE__));
    if (!a) {
        QorFree(data);
        return nullptr;
    }
    s_DATA_ENTRY* entry = DataLoad(name, "PAT", data, -1);
    if (!entry) {
        QorFree(a);
        QorFree(data);
        return nullptr;
    }
    ReadAttr(chunk, a);
    // The link goes both ways: the set finds its entry when it is released, and later loads find
    // the set through the entry. A null dataEntry is what marks a private copy.
    a->dataEntry = entry;
    entry->record = a;
    // A sprite set that fails to load does not fail this call; ParticleSystemAlloc refuses the
    // attribute set later because the pointer is null.
    if (a->spriteType >= SPRITE_TYPE_PARTICLE) a->spriteDef.spriteset = SpriteLoad(a->spriteDef.name, nullptr);
    // Has to follow ReadAttr, because the load function derives its values from the fields just
    // read.
    ParticleSystemTypes[a->type].load(a);
    return a;
}

s_PARTSYS_ATTR* ParticleSystemAttrFind(const char* name) {
    // Takes no reference, so the result lasts only as long as someone else's load does.
    s_DATA_ENTRY* e = name ? DataFindEntry(name, "PAT") : nullptr;
    return e ? static_cast<s_PARTSYS_ATTR*>(e->record) : nullptr;
}

void ParticleSystemAttrFree(s_PARTSYS_ATTR* attr) {
    if (!attr) return;
    s_DATA_ENTRY* entry = attr->dataEntry;
    if (!entry) {  // a private copy
        QorFree(attr);
        return;
    }
    // The record is torn down while the entry still exists, because entry->record is written here.
    // DataRemove comes last and also runs when other users remain.
    if (DataRemoveCheck(entry)) {
        ParticleSystemTypes[attr->type].free(attr);
        if (attr->spriteType != SPRITE_TYPE_NONE) FreeSpriteSet(attr);
        entry->record = nullptr;
        QorFree(attr);
    }
    DataRemove(entry);
}

const char* ParticleSystemGetName(int32_t id) {
    // -1 has the top bit set too, so it must be turned away before the symbol lookup. An id such
    // as 0x80000005 looks up symbol 5, and the range check then covers both direct and translated
    // ids.
    if (id == 0 || id == -1) return nullptr;
    if (uint32_t(id) & 0x80000000u) id = SymbolTransLookup(uint32_t(id) & 0x7FFFFFFFu);
    if (id < 0 || id >= MAX_DATA_ID) return nullptr;
    return DataGetNameById(id);
}

void DefaultParticleSystemLoad(s_PARTSYS_ATTR* attr) {
    s_PARTSYS_ATTR_DEFAULT* a = Default(attr);
    // A life of zero or less gets a factor of 1, which avoids the division.
    a->elemMaxAgeRecip = a->elemMaxAge > 0.0f ? 1.0f / a->elemMaxAge : 1.0f;
    a->flags |= PARTSYS_Update_Color;
    // The stored stationary bit is discarded and derived from the local-position bit alone.
    a->flags = (a->flags & ~PARTSYS_Stationary) | ((a->flags & PARTSYS_Use_Local_Position) ? PARTSYS_Stationary : 0);
    if (a->animCycles != 0.0f) a->flags |= PARTSYS_Update_Data;
    // The stored midTime is a fraction of the element's life. Keeping it below 1 leaves a nonzero
    // span for the division that gives endTimeRecip.
    if (a->midTime >= 1.0f) a->midTime = 0.99f;
    const s_Vector4 &s = a->colorStart, &m = a->colorMid, &e = a->colorEnd;
    if (a->midTime > 0.0f) {
        // Turns the fraction into seconds: with elemMaxAge 2 and midTime 0.25 it becomes 0.5,
        // midTimeRecip 2 and endTimeRecip about 0.667. Run this once per set, since a second run
        // would scale midTime again.
        a->midTime *= a->elemMaxAge;
        a->midTimeRecip = 1.0f / a->midTime;
        a->endTimeRecip = 1.0f / (a->elemMaxAge - a->midTime);
        a->colorDelta = {m.x - s.x, m.y - s.y, m.z - s.z, m.w - s.w};
    } else {
        a->colorDelta = {e.x - s.x, e.y - s.y, e.z - s.z, e.w - s.w};
    }
}

// The default load allocates nothing, so the default free has nothing to release.
void DefaultParticleSystemFree(s_PARTSYS_ATTR*) {}

// ---- Systems ----
s_particle_system* ParticleSystemLoad(const char* name, const s_Vector3* pos, int32_t numElement, uint32_t flags) {
    // No data is passed, so this only finds sets that are already registered, for example by the
    // wad loader.
    s_PARTSYS_ATTR* attr = ParticleSystemAttrLoad(name, nullptr, flags);
    if (!attr) return nullptr;
    s_particle_system* ps = ParticleSystemAlloc(attr, pos, numElement, flags);
    // On success the new system keeps the reference taken above; on failure it has to be given
    // back here.
    if (!ps) {
        DEBUG_PRINT(" %s not loaded\n", attr->spriteDef.name);
        ReleaseAttr(attr, flags);
    }
    return ps;
}

s_particle_system* ParticleSystemAlloc(s_PARTSYS_ATTR* attr, const s_Vector3* pos, int32_t numElement, uint32_t flags) {
    // On every failure the attribute set stays with the caller. On success the system holds it,
    // and ParticleSystemFreeResources releases it.
    if (!attr || attr->spriteType == SPRITE_TYPE_NONE || attr->spriteType >= SPRITE_TYPE_COUNT) return nullptr;
    if (attr->spriteType >= SPRITE_TYPE_PARTICLE && !attr->spriteDef.spriteset) return nullptr;
    // Zero asks for the count stored in the set.
    const int32_t n = numElement ? numElement : attr->numElement;
    if (n < 0) return nullptr;
    // Worked out in 64 bits so that a large count cannot wrap around before the limit is tested.
    const uint64_t bytes = sizeof(s_particle_system) + uint64_t(n) * sizeof(s_partsys_elem);
    if (bytes > 0x7FFFFFFFu) return nullptr;
    auto* ps = static_cast<s_particle_system*>(QorAlignedMalloc(uint32_t(bytes), 32, "Malloc", "ParticleSystem", __LINE__));
    if (!ps) return nullptr;
    std::memset(static_cast<void*>(ps), 0, size_t(bytes));
    const s_PARTSYS_ATTR_DEFAULT* a = Default(attr);
    const s_partsys_funcs& f = ParticleSystemTypes[attr->type < PARTSYS_TYPE_COUNT ? attr->type : 0];
    ps->attr = attr;
    // PARTSYS_Init makes the first step give every element its starting age, so the zeroed ages
    // are never taken for live particles.
    ps->flags = flags | (attr->flags & ~CREATOR_ONLY_FLAGS) | PARTSYS_Init;
    ps->priority = uint32_t(attr->priority);
    ps->magnetForce = a->magnetForce;
    ps->magnetPos = a->magnetPos;
    ps->emitterFunc = f.emitter;
    ps->updateFunc = f.update;
    ps->renderFunc = f.render;
    ps->pos = ps->lastPos = *pos;
    ps->color = {1.0f, 1.0f, 1.0f, 1.0f};
    ps->numElement = n;
    // The elements sit right behind the system in the same block, so a single QorFree releases
    // both.
    ps->elements = reinterpret_cast<s_partsys_elem*>(ps + 1);
    TimeSliceAlloc(&ps->timeSlice, 1.0f, attr->updateRate);

    ps->spriteGroup = SpriteGroupAlloc(attr->spriteType, n);
    if (!ps->spriteGroup) {
        DEBUG_PRINT("ParticleSystemLoad: Unable to alloc sprite groups!");
        TimeSliceFree(&ps->timeSlice);
        QorFree(ps);
        return nullptr;
    }
    ps->spriteLink.pos = ps->pos;
    ps->spriteLink.renderFunc = nullptr;
    const s_sprite_set* set = attr->spriteDef.spriteset;
    int32_t left = n;
    // Shares the elements out among the blocks. If a block held 32, a system of 70 would get
    // counts of 32, 32 and 6.
    for (s_group_header* g = ps->spriteGroup; g; g = g->next, left -= SPRITE_GROUP_BLOCK) {
        // Every kind's header has its element count right after the base position.
        reinterpret_cast<s_point_group*>(g)->header.count = left < SPRITE_GROUP_BLOCK ? (left > 0 ? left : 0) : SPRITE_GROUP_BLOCK;
        // The groups point into the system's own memory, so they have to be freed before it, as
        // ParticleSystemFreeResources does.
        g->psysPtr = &ps->spriteLink;
        if (set) SpriteInitGroup(g, set, attr->dataId);
        g->flags |= 0x10;
        if (!(ps->flags & PARTSYS_Frame_Distort_Off)) {
            // Warp wins when both warp and scale are set; it includes the scale bit 0x20 and adds
            // 0x80.
            if (ps->flags & PARTSYS_Frame_Distort_Warp)
                g->flags |= 0x80 | 0x20;
            else if (ps->flags & PARTSYS_Frame_Distort_Scale)
                g->flags |= 0x20;
            if (ps->flags & PARTSYS_Frame_Distort_Back) g->flags |= 0x40;
        }
        if (ps->flags & PARTSYS_Glow) g->flags |= 0x100;
        SpriteGroupSetCombineMode(g, attr->combineMode);
        SpriteGroupSetDepthOffset(g, attr->depthOffset);
    }
    // Linked in last, so the update and render walks never meet a half-built system.
    Insert(ps);
    return ps;
}

void ParticleSystemFree(s_particle_system* psys) {
    if (!psys) return;
    // Both callbacks run while the system, its children and its sprites are still intact. The
    // children are then freed without events of their own.
    if (psys->eventCallback) psys->eventCallback(psys, psys->eventCallbackParm, PARTSYS_EVENT_FREE);
    if (psys->eventSysCallback) psys->eventSysCallback(psys, psys->eventSysCallbackParm, PARTSYS_EVENT_FREE);
    for (s_particle_system* c = psys->child; c;) {
        // Read before the release, because the child's memory is gone afterwards.
        s_particle_system* next = c->child;
        ParticleSystemFreeResources(c);
        c = next;
    }
    ParticleSystemFreeResources(psys);
}

void ParticleSystemFreeResources(s_particle_system* psys) {
    // A clone only borrows the sprite groups, so for it nothing but the list link and its own
    // block is released.
    if (!(psys->flags & PARTSYS_Clone)) {
        SpriteGroupFree(psys->spriteGroup);
        TimeSliceFree(&psys->timeSlice);
        ReleaseAttr(psys->attr, psys->flags);
    }
    Unlink(psys);
    QorFree(psys);
}

void ParticleSystemStop(s_particle_system* psys) {
    if (!psys) return;
    // Ends emission but lets live elements finish. The always-on flag is cleared as well, so that
    // it no longer holds off the age limit.
    psys->flags = (psys->flags & ~PARTSYS_Always_On) | PARTSYS_Stop_Me;
}

void ParticleSystemKill(s_particle_system* psys) {
    if (!psys) return;
    // Unlike a stop, this hides the system from the render thread at once, and the next update
    // walk frees it without waiting for its elements.
    psys->flags = (psys->flags & ~PARTSYS_Always_On) | PARTSYS_Kill_Me;
}

void ParticleSystemSetSysCallback(s_particle_system* psys, PartSysEventFunc callback, void* parm) {
    if (!psys) return;
    psys->eventSysCallback = callback;
    psys->eventSysCallbackParm = parm;
}

void ParticleSystemSetPosition(s_particle_system* psys, const s_Vector3* pos) {
    if (!psys) return;
    // Keeps the old position so the next step can turn the move into emitterVelocity.
    psys->lastPos = psys->pos;
    psys->pos = *pos;
    psys->spriteLink.pos = *pos;
}

// ---- Update ----
void ParticleSystemUpdate(s_particle_system* psys) {
    for (s_particle_system* ps = psys; ps;) {
        // Saved first because ParticleSystemFree releases ps.
        s_particle_system* next = ps->next;
        if (ps->flags & PARTSYS_Kill_Me)
            ParticleSystemFree(ps);
        else
            UpdateOne(ps);
        ps = next;
    }
}

void ParticleSystemUpdateThread(s_thread*, void*) {
    // Killed systems are freed in this same walk, so during a pause they stay allocated, though
    // undrawn.
    if (GamePaused()) return;
    ParticleSystemUpdate(ParticleSystemList.next);
}

int32_t DefaultParticleEmitter(s_particle_system* psys, s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite) {
    const s_PARTSYS_ATTR_DEFAULT* a = Default(attr);
    elem->size = a->elemSize;
    const s_Vector3 &lo = a->elemMinVel, &hi = a->elemMaxVel;
    s_Vector3 v;
    v.x = lo.x + (hi.x - lo.x) * Random();
    v.y = lo.y + (hi.y - lo.y) * Random();
    v.z = lo.z + (hi.z - lo.z) * Random();
    v.w = 0.0f;
    // Varies the speed by an eighth either way: an elemSpeed of 8 gives 7 up to just under 9.
    const float speed = a->elemSpeed * (0.875f + 0.25f * Random());
    v = {v.x * speed, v.y * speed, v.z * speed, 0.0f};
    // The turn comes before the external force is added, so that force acts along world axes
    // whatever the matrix.
    if (psys->matrix) v = Turn(psys->matrix, v);
    v.x += psys->externalForce.x * Random();
    v.y += psys->externalForce.y * Random();
    v.z += psys->externalForce.z * Random();
    elem->velocity = v;
    s_Vector3 offset;
    // The area holds half extents: an x of 3 spreads births from -3 up to just under 3.
    offset.x = a->area.x * (2.0f * Random() - 1.0f);
    offset.y = a->area.y * (2.0f * Random() - 1.0f);
    offset.z = a->area.z * (2.0f * Random() - 1.0f);
    offset.w = 0.0f;
    if (psys->matrix) offset = Turn(psys->matrix, offset);
    if (!(psys->flags & PARTSYS_Stationary))
        offset = {offset.x + psys->pos.x, offset.y + psys->pos.y, offset.z + psys->pos.z, 0.0f};
    elem->pos = elem->lastPos = offset;
    if (sprite) {
        const uint32_t type = attr->spriteType;
        // Lines take two end points, so both start at the birth position and a new line has no
        // length.
        const s_Vector3 ends[2] = {elem->pos, elem->pos};
        SpriteGroupSetElementPos(sprite, type, ends);
        const s_Vector2 size{elem->size, elem->size};
        SpriteGroupSetElementSize(sprite, type, &size);
        DefaultParticleUpdateColor(psys, attr, elem, sprite);
        SpriteGroupSetElementSprite(sprite, type, attr->spriteDef.spriteset, attr->dataId);
    }
    return 1;
}

int32_t DefaultParticleUpdate(s_particle_system* psys, s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite) {
    const s_PARTSYS_ATTR_DEFAULT* a = Default(attr);
    const float dt = DeltaTime;
    s_Vector3& p = elem->pos;
    s_Vector3& v = elem->velocity;
    elem->lastPos = p;
    // Moves with the velocity from the previous step; drag, gravity and magnet below only show in
    // the next position.
    p = {p.x + v.x * dt, p.y + v.y * dt, p.z + v.z * dt, 0.0f};
    // The multiplier is a rate per second, applied linearly. With 0.5 and a dt of 0.1, s is -0.05
    // and the velocity loses 5 percent; 1 leaves it unchanged.
    const float s = (a->elemSpeedMultiplier - 1.0f) * dt;
    v = {v.x + v.x * s, v.y + v.y * s + a->gravity * dt, v.z + v.z * s, 0.0f};
    if (psys->magnetForce != 0.0f) {
        s_Vector3 target = psys->magnetPos;
        // The magnet is placed relative to the system, so it needs the same shift as the elements
        // unless they are in local space too.
        if (!(psys->flags & PARTSYS_Stationary))
            target = {target.x + psys->pos.x, target.y + psys->pos.y, target.z + psys->pos.z, 0.0f};
        // Only the direction is used, so the pull is equally strong at any distance and vanishes
        // when the element sits exactly on the target.
        const s_Vector3 d = Normalised({target.x - p.x, target.y - p.y, target.z - p.z, 0.0f});
        const float k = psys->magnetForce * dt;
        v = {v.x + d.x * k, v.y + d.y * k, v.z + d.z * k, 0.0f};
    }
    elem->size += elem->size * (a->elemSizeMultiplier - 1.0f) * dt;
    // Motion and size go on without a sprite, and the element still counts as active.
    if (!sprite) return 1;
    const uint32_t type = attr->spriteType;
    if (psys->flags & PARTSYS_Update_Color) DefaultParticleUpdateColor(psys, attr, elem, sprite);
    if (type == SPRITE_TYPE_LINE) {
        s_Vector3 ends[2] = {p, p};
        const s_Vector3 moved{p.x - elem->lastPos.x, p.y - elem->lastPos.y, p.z - elem->lastPos.z, 0.0f};
        const float dist = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
        // A line of almost no size stretches back to the last position as a trail. Otherwise it
        // reaches elem->size ahead along the movement, and an element that did not move keeps both
        // ends together.
        if (elem->size <= 0.0001f) {
            ends[1] = elem->lastPos;
        } else if (dist > 0.0001f) {
            const s_Vector3 d = Normalised(moved);
            ends[1] = {p.x + d.x * elem->size, p.y + d.y * elem->size, p.z + d.z * elem->size, 0.0f};
        }
        SpriteGroupSetElementPos(sprite, type, ends);
    } else {
        if (type >= SPRITE_TYPE_PARTICLE && (psys->flags & PARTSYS_Update_Data)) DefaultParticleUpdateSprite(attr, elem, sprite);
        SpriteGroupSetElementPos(sprite, type, &p);
        const s_Vector2 size{elem->size, elem->size};
        SpriteGroupSetElementSize(sprite, type, &size);
    }
    return 1;
}

void DefaultParticleUpdateColor(s_particle_system* psys, s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite) {
    const s_PARTSYS_ATTR_DEFAULT* a = Default(attr);
    s_Vector4 from, delta;
    float t;
    // The midpoint is in seconds here. With a life of 2 and a midpoint of 0.5, an age of 1.25
    // gives t = 0.75 * 0.667, halfway from the middle color to the end color.
    if (a->midTime <= 0.0f) {
        from = a->colorStart;
        delta = a->colorDelta;
        t = elem->age * a->elemMaxAgeRecip;
    } else if (elem->age < a->midTime) {
        from = a->colorStart;
        delta = {a->colorMid.x - from.x, a->colorMid.y - from.y, a->colorMid.z - from.z, a->colorMid.w - from.w};
        t = elem->age * a->midTimeRecip;
    } else {
        from = a->colorMid;
        delta = {a->colorEnd.x - from.x, a->colorEnd.y - from.y, a->colorEnd.z - from.z, a->colorEnd.w - from.w};
        t = (elem->age - a->midTime) * a->endTimeRecip;
    }
    // The system's own color scales every channel, so a creator can tint or fade one system
    // without touching the shared set.
    const s_Vector4& c = psys->color;
    const s_Vector4 color{(from.x + delta.x * t) * c.x, (from.y + delta.y * t) * c.y, (from.z + delta.z * t) * c.z,
                          (from.w + delta.w * t) * c.w};
    SpriteGroupSetElementColor(sprite, attr->spriteType, &color);
}

void DefaultParticleUpdateSprite(s_PARTSYS_ATTR* attr, s_partsys_elem* elem, void* sprite) {
    const s_PARTSYS_ATTR_DEFAULT* a = Default(attr);
    const s_sprite_set* set = attr->spriteDef.spriteset;
    if (!set) return;
    int32_t count;
    if (attr->spriteType == SPRITE_TYPE_SPRITE4) {
        if (set->numAnimation < 1) return;
        count = set->animations[0]->numFrame;
    } else {
        count = set->numSprite;
    }
    if (count <= 0) return;  // no frames to choose from
    // Scales the share of life passed by cycles and frame count. With 2 cycles, a life of 4 and 8
    // frames, age 1 gives 4, and age 3 gives 12, which wraps to frame 4.
    const double f = double(a->animCycles) * double(a->elemMaxAgeRecip) * double(elem->age) * double(count);
    // Converting an infinite or NaN value to an integer is undefined, so the current frame is kept
    // instead.
    if (!std::isfinite(f)) return;
    int32_t frame = int32_t(std::fmod(f, double(count)));
    if (frame > count - 1) frame = count - 1;
    SpriteGroupSetElementSprite(sprite, attr->spriteType, set, frame);
}

// ---- Drawing ----
void ParticleSystemRender(s_particle_system* psys, const s_Vector3* pos, const s_Matrix4* matrix) {
    DrawGroups(psys->spriteGroup, psys->flags, pos, matrix);
    for (s_particle_system* c = psys->child; c; c = c->child) {
        // Child positions are relative to the parent, so they are added to the position being
        // drawn.
        const s_Vector3 at{pos->x + c->pos.x, pos->y + c->pos.y, pos->z + c->pos.z, 0.0f};
        DrawGroups(c->spriteGroup, c->flags, &at, matrix);
    }
}

void ParticleSystemRenderThread(s_thread*, void*) {
    // Turns off drawing only; the update thread keeps the systems running.
    if (ParticleSystemRenderDisable) return;
    const bool cutscene = GameInCutscene();
    for (s_particle_system* ps = ParticleSystemList.next; ps; ps = ps->next) {
        if ((ps->flags & PARTSYS_Cutscene_Suspend) && cutscene) continue;
        if (ps->flags & (PARTSYS_Kill_Me | PARTSYS_No_Draw)) continue;
        if (ps->flags & PARTSYS_Clone) {
            // The groups come from the parent, but flags and position are the clone's own, so its
            // stationary flag decides whether its position shifts the drawing.
            if (ps->parent) DrawGroups(ps->parent->spriteGroup, ps->flags, &ps->pos, nullptr);
        } else {
            ParticleSystemRender(ps, &ps->pos, nullptr);
        }
    }
}

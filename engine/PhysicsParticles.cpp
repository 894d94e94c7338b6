// Physics particles: the group list, group creation and release, and the update and render tasks.
// Each element asks for one trajectory query per bounce: the time of its next impact is predicted and
// counted down, and impacts are processed only on the element's third of the frames.
#include "engine/PhysicsParticles.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/PolyCollide.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Sfx.h"
#include "engine/SoundTag.h"
#include "engine/SpatialSfx.h"

// Head of a doubly linked list in creation order; the first group's prev is null.
s_physics_particles_group* PhysicsParticlesGroups = nullptr;
// Cycles 0, 1, 2; an element may bounce only in frames where this equals its updateGroup.
int32_t PhysicsParticlesFrameIndex = 0;

namespace {

s_thread* UpdateThreadPtr = nullptr;
s_thread* RenderThreadPtr = nullptr;

// A draw of 1073741824 gives 0.5; one just below 2^31 rounds up to 1.0 when narrowed to float.
float Random() { return float(double(QorRand()) / 2147483648.0); }

// a + b s
s_Vector3 Madd(const s_Vector3& a, const s_Vector3& b, float s) {
    // The w of a is carried over, not summed.
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w};
}

// The next impact along the element's parabola, or none.
void PredictImpact(const s_physics_particles_group* group, s_physics_particles_elem* e) {
    // Works from the element's current position, velocity and acceleration, so callers must set
    // all three first.
    PolyCollideStart(nullptr);
    const s_collision_list* list = PolyCollideCheckTrajectory(group->cache, &e->position, &e->velocity,
                                                              &e->acceleration, 0, PHYSICS_PARTICLES_COLLIDE_MASK);
    if (!list || list->count < 1 || !list->result[0].cachePoly) {
        // With no impact ahead the element flies on unchecked until its age runs out, as nothing
        // asks again before a restart.
        e->flags &= ~PHYSICS_PARTICLES_ELEM_CollisionValid;
        return;
    }
    const s_collision_result& hit = list->result[0];
    e->collisionPoint = hit.movement;
    e->collisionNormal = hit.cachePoly->normal;
    // For a trajectory this distance is a time: UpdateElem takes dt off it each frame.
    e->collisionTime = hit.distance;
    e->flags |= PHYSICS_PARTICLES_ELEM_CollisionValid;
    // Both branches are needed, as the flag may be left from the previous impact.
    if (hit.cachePoly->flags & COLLISION_Axis_Y)
        e->flags |= PHYSICS_PARTICLES_ELEM_CollisionHorizontal;
    else
        e->flags &= ~PHYSICS_PARTICLES_ELEM_CollisionHorizontal;
}

void PlayBounce(s_SOUND_TAG* tag, s_physics_particles_elem* e) {
    // Halved before playing, so a start volume of 0.8 sounds at 0.4, then 0.2.
    e->maxVol *= 0.5f;
    const int32_t channel = SoundTagStart(tag, -1, &e->position);
    if (channel < 0 || channel >= AUDIO_CHANNEL_COUNT) return;
    if (s_spatial_sfx* sfx = SpatialSfxGet(channel)) {
        // Hands over the address of the element's position so the sound follows it;
        // PhysicsParticlesGroupFree must therefore clear such pointers.
        SpatialSfxSetUpdatePosition(sfx, &e->position);
        sfx->maxVol = e->maxVol;
    }
    if (!(tag->flags.flags & AUDIO_PLAY_DISABLE_PITCH_OFFSET))
        SfxSetPitch(uint32_t(channel), SfxGetPitch(uint32_t(channel)) + SfxPitchOffset);
}

void Bounce(s_physics_particles_group* group, s_physics_particles_elem* e) {
    const s_Vector3 n = e->collisionNormal;
    // Starts the next flight 0.01 off the surface, so the new query does not begin on the polygon
    // just hit.
    e->position = Madd(e->collisionPoint, n, 0.01f);
    // Reflect about the polygon and halve.
    const float d = e->velocity.x * n.x + e->velocity.y * n.y + e->velocity.z * n.z;
    // Taking the normal part away once leaves the slide along the surface, twice mirrors it.
    // Velocity (2, -6, 0) on normal (0, 1, 0) has d = -6, becomes (2, 0, 0), then (2, 6, 0), and
    // is halved to (1, 3, 0).
    const s_Vector3 r = Madd(Madd(e->velocity, n, -d), n, -d);
    e->velocity = {r.x * 0.5f, r.y * 0.5f, r.z * 0.5f, r.w};
    // Tested on the halved velocity, and only on polygons marked Axis_Y, so a slow hit on any
    // other polygon does not bring the element to rest.
    if ((e->flags & PHYSICS_PARTICLES_ELEM_CollisionHorizontal) && e->velocity.y < MIN_VELOCITY_Y) {
        // At rest for good: no further impact is looked for, so it never bounces (or sounds) again.
        e->flags |= PHYSICS_PARTICLES_ELEM_NotMoving;
        e->flags &= ~PHYSICS_PARTICLES_ELEM_CollisionValid;
        // A resting element lies on the impact point itself, without the 0.01 lift.
        e->position = e->collisionPoint;
    } else {
        PredictImpact(group, e);
    }
    if (group->collideSoundTag) PlayBounce(group->collideSoundTag, e);
    // Picks a new rate of 1 to 60 animation frames per second.
    e->animSpeed = 1.0f + 59.0f * Random();
}

void ShowFrame(const s_physics_particles_group* group, s_sprite* sprite, const s_physics_particles_elem& e) {
    SpriteGroupSetElementPos(sprite, SPRITE_TYPE_SPRITE, &e.position);
    // A sprite set without sprites has no frame to show.
    const s_sprite_set* set = group->spriteSet;
    if (!set || set->numSprite <= 0) return;
    // At age 0.5 with a rate of 30 and 8 sprites, frame 15 wraps to 7.
    const int32_t frame = int32_t(e.age * e.animSpeed) % set->numSprite;
    SpriteGroupSetElementSprite(sprite, SPRITE_TYPE_SPRITE, set, frame);
}

// Returns whether the element is still alive after this frame.
bool UpdateElem(s_physics_particles_group* group, int32_t index, float dt) {
    s_physics_particles_elem& e = group->elements[index];
    // Expired or never started elements leave here, before their sprite is touched.
    if (!(e.age < group->elemMaxAge)) return false;
    s_sprite* sprite = PhysicsParticlesElemSprite(group, index);
    // Read before Bounce can set the flag, so in the frame an element comes to rest its sprite is
    // still moved to the final position. Later frames only age and fade it.
    const bool resting = (e.flags & PHYSICS_PARTICLES_ELEM_NotMoving) != 0;
    e.age += dt;
    // Clamped so that the fade below ends at exactly zero instead of going negative.
    if (e.age > group->elemMaxAge) e.age = group->elemMaxAge;
    // Fades linearly over the life: alpha 0.8 at age 1 of 4 gives 0.6.
    if (sprite) sprite->rgba.w = e.alpha * (1.0f - e.age / group->elemMaxAge);
    if (!resting) {
        e.velocity = Madd(e.velocity, e.acceleration, dt);
        e.position = Madd(e.position, e.velocity, dt);
    }
    if (e.flags & PHYSICS_PARTICLES_ELEM_CollisionValid) {
        e.collisionTime -= dt;
        // The impact may wait up to two frames for the element's turn. It flies past the surface
        // meanwhile, and Bounce puts it back at the predicted point.
        if (e.collisionTime <= 0.0f && e.updateGroup == PhysicsParticlesFrameIndex) Bounce(group, &e);
    }
    if (!resting && sprite) ShowFrame(group, sprite, e);
    return e.age < group->elemMaxAge;
}

void Unlink(s_physics_particles_group* group) {
    // A group that has no prev and is not the head was never linked, so the head stays untouched.
    if (group->prev)
        group->prev->next = group->next;
    else if (PhysicsParticlesGroups == group)
        PhysicsParticlesGroups = group->next;
    if (group->next) group->next->prev = group->prev;
    group->next = group->prev = nullptr;
}

}  // namespace

// Forgets the groups without freeing them and inserts both tasks anew, so it suits only a state
// where the old ones are gone.
long PhysicsParticlesWarmReset() {
    PhysicsParticlesGroups = nullptr;
    PhysicsParticlesFrameIndex = 0;
    UpdateThreadPtr = ThreadInsertPriorityDebug("PhysicsParticlesUpdateThread", nullptr, nullptr,
                                                PhysicsParticlesUpdateThread, nullptr, 6100);
    RenderThreadPtr = ThreadInsertPriorityDebug("PhysicsParticlesRenderThread", nullptr, nullptr,
                                                PhysicsParticlesRenderThread, nullptr, 6099);
    return 1;
}

s_physics_particles_group* PhysicsParticlesGroupAlloc(int32_t numElement, s_sprite_set* spriteSet,
                                                      s_collision_cache* cache, float elemMaxAge,
                                                      s_SOUND_TAG* collideSoundTag) {
    if (numElement <= 0) return nullptr;
    // Group and elements share one block, released by a single QorFree. The size is worked out in
    // 64 bits so that a huge count is refused instead of wrapping.
    const uint64_t bytes = sizeof(s_physics_particles_group) + uint64_t(numElement) * sizeof(s_physics_particles_elem);
    if (bytes > 0x7FFFFFFFu) return nullptr;
    auto* group = static_cast<s_physics_particles_group*>(
        QorCalloc(1, uint32_t(bytes), "Calloc", "PhysicsParticles", __LINE__));
    if (!group) return nullptr;
    group->spriteGroup = reinterpret_cast<s_sprite_group*>(SpriteGroupAlloc(SPRITE_TYPE_SPRITE, numElement));
    if (!group->spriteGroup) {
        DEBUG_PRINT("PhysicsParticlesGroupAlloc: Unable to alloc sprite groups!\n");
        QorFree(group);
        return nullptr;
    }
    group->numElement = numElement;
    group->color = {1.0f, 1.0f, 1.0f, 1.0f};
    group->elemMaxAge = elemMaxAge;
    group->cache = cache;
    group->spriteSet = spriteSet;
    group->collideSoundTag = collideSoundTag;
    group->elements = reinterpret_cast<s_physics_particles_elem*>(group + 1);
    // Every element starts expired: nothing moves or shows until it is started.
    for (int32_t i = 0; i < numElement; ++i) {
        group->elements[i].age = elemMaxAge;
        // Spreads the bounce work evenly: elements 0, 3, 6 share one frame, 1, 4, 7 the next.
        group->elements[i].updateGroup = uint8_t(i % 3);
    }
    int32_t left = numElement;
    for (s_group_header* g = &group->spriteGroup->group; g; g = g->next, left -= SPRITE_GROUP_BLOCK) {
        // Each block in the chain is full except perhaps the last: if a block held 64, 150
        // elements would give 64, 64 and 22.
        reinterpret_cast<s_sprite_group*>(g)->header.count = left < SPRITE_GROUP_BLOCK ? left : SPRITE_GROUP_BLOCK;
        g->flags |= SPRITE_GROUP_ALPHA;
        if (spriteSet) SpriteInitGroup(g, spriteSet, 0);
        // Clears the alpha of every slot, including those past the count.
        for (int32_t k = 0; k < SPRITE_GROUP_BLOCK; ++k) reinterpret_cast<s_sprite_group*>(g)->elements[k].rgba.w = 0.0f;
    }
    group->prev = nullptr;
    group->next = nullptr;
    if (!PhysicsParticlesGroups) {
        PhysicsParticlesGroups = group;
    } else {
        s_physics_particles_group* last = PhysicsParticlesGroups;
        while (last->next) last = last->next;
        last->next = group;
        group->prev = last;
    }
    return group;
}

// May also be called on a live element, which then begins a new life. Bad arguments are ignored.
void PhysicsParticlesElemStart(s_physics_particles_group* group, int32_t index, const s_physics_particles_elem_start* start) {
    if (!group || !start || index < 0 || index >= group->numElement) return;
    s_physics_particles_elem& e = group->elements[index];
    e.position = start->position;
    e.velocity = start->velocity;
    e.acceleration = start->acceleration;
    e.radius = start->radius;
    e.alpha = start->alpha;
    e.maxVol = start->maxVol;
    e.age = 0.0f;
    // Drops a NotMoving mark from an earlier life, which would otherwise hold the element still.
    e.flags = 0;
    e.animSpeed = 1.0f + 59.0f * Random();
    e.updateGroup = uint8_t(index % 3);
    PredictImpact(group, &e);
    if (s_sprite* sprite = PhysicsParticlesElemSprite(group, index)) {
        // The sprite spans the diameter: radius 0.25 gives a side of 0.5.
        const s_Vector2 size = {2.0f * e.radius, 2.0f * e.radius};
        const s_Vector4 color = {group->color.x, group->color.y, group->color.z, e.alpha};
        SpriteGroupSetElementSize(sprite, SPRITE_TYPE_SPRITE, &size);
        SpriteGroupSetElementColor(sprite, SPRITE_TYPE_SPRITE, &color);
        ShowFrame(group, sprite, e);
    }
}

s_sprite* PhysicsParticlesElemSprite(s_physics_particles_group* group, int32_t index) {
    if (!group || index < 0 || index >= group->numElement) return nullptr;
    s_group_header* block = group->spriteGroup ? &group->spriteGroup->group : nullptr;
    // Steps along the chain to the element's block: with 64 per block, index 70 is slot 6 of the
    // second.
    for (int32_t b = index / SPRITE_GROUP_BLOCK; block && b > 0; --b) block = block->next;
    return static_cast<s_sprite*>(SpriteGroupGetElement(block, index % SPRITE_GROUP_BLOCK));
}

void PhysicsParticlesGroupFree(s_physics_particles_group* group) {
    if (!group) return;
    // A bounce sound still following one of the elements keeps its last position instead.
    const auto* first = reinterpret_cast<const uint8_t*>(group->elements);
    // One past the last element; a pointer anywhere in this range belongs to the group.
    const auto* end = first + size_t(group->numElement) * sizeof(s_physics_particles_elem);
    for (int32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel) {
        s_spatial_sfx* sfx = SpatialSfxGet(channel);
        const auto* follows = reinterpret_cast<const uint8_t*>(sfx ? sfx->updatePos : nullptr);
        if (follows && follows >= first && follows < end) sfx->updatePos = nullptr;
    }
    if (group->spriteGroup) SpriteGroupFree(&group->spriteGroup->group);
    // Must precede the free, as it reads the group's links and takes it out of the list both tasks
    // walk.
    Unlink(group);
    QorFree(group);
}

void PhysicsParticlesUpdateThread(s_thread*, void*) {
    // While paused nothing ages and the frame index stands still; the render task has no such test
    // and keeps drawing.
    if (GamePaused()) return;
    PhysicsParticlesFrameIndex = (PhysicsParticlesFrameIndex + 1) % 3;
    const float dt = DeltaTime;
    for (s_physics_particles_group* group = PhysicsParticlesGroups; group;) {
        // Fetched first because the group may be freed below.
        s_physics_particles_group* next = group->next;
        bool alive = false;
        for (int32_t i = 0; i < group->numElement; ++i)
            if (UpdateElem(group, i, dt)) alive = true;
        // Without StopMe a group stays after its last element expires, ready for new starts.
        if (!alive && (group->flags & PHYSICS_PARTICLES_StopMe)) PhysicsParticlesGroupFree(group);
        group = next;
    }
}

void PhysicsParticlesRenderThread(s_thread*, void*) {
    // The sprites already hold the elements' own positions, so the groups are drawn with no
    // offset.
    static const s_Vector3 origin = {0.0f, 0.0f, 0.0f, 0.0f};
    for (s_physics_particles_group* group = PhysicsParticlesGroups; group; group = group->next)
        for (s_group_header* g = group->spriteGroup ? &group->spriteGroup->group : nullptr; g; g = g->next)
            SpriteGroupDraw(g, &origin);
}

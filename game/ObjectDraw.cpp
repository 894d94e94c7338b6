// Scene object drawing: visibility, off-screen time and Screen events, the draw sort, fades, highlight,
// lights, shadows and the debug views.
#include <cmath>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "engine/Collision.h"
#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/DrawSort.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/ModelGroup.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/PolyCollide.h"
#include "engine/SceneLights.h"
#include "engine/Shadow.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/InstanceSceneLight.h"
#include "game/Object.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/Physics.h"

// Walks the object list once a frame, works out where each object lies on screen and whether it is
// visible, then draws it or queues it for the sorted pass. A queued object comes back through the
// sort callback into the same draw routine, which sets up fade, colour, fog and lights, draws the
// model or sprite, and puts the shared draw state back. The light list and its count are shared by
// all objects and refilled while one is drawn, so they describe only the latest object that
// gathered lights. Shadows are created on first need, kept on the object, and released once it is
// too far from the camera.
scene_light* ObjectSceneLightList[OBJECT_MAX_SCENE_LIGHTS] = {};
long NumObjectSceneLight = 0;

namespace {

constexpr uint32_t kNameBoxColor = 0x000040FF;
constexpr uint32_t kBoundsFillColor = 0x0000FF64;
constexpr uint32_t kBoundsLineColor = 0xFFFF00FF;
constexpr uint32_t kCacheBoxColor = 0xC0C0C0FF;
constexpr uint32_t kCollisionRadiusColor = 0x00FF00FF;
constexpr uint32_t kBlobBones[3] = {1, 29, 33};

// Null unless the current data slot holds an animated model, so callers must test the result.
// currentData is used as an index unchecked and has to stay below MAX_DATA.
s_hmodel* CurrentHModel(const s_object* object) {
    const s_object_data& d = object->data[object->currentData];
    return d.type == DATA_TYPE_HMODEL ? static_cast<s_hmodel*>(d.ptr) : nullptr;
}

// The object's own debug bits and the global ones add up: a view shows if either asks for it.
uint32_t DebugFlags(const s_object* object) { return object->debugFlags | ObjectDebugFlags; }

// The matrix holds its translation in the last column of each row, hence elements 3, 7 and 11.
s_Vector3 Translation(const s_object* object) {
    return {object->matrix.element[3], object->matrix.element[7], object->matrix.element[11], 0.0f};
}

void DrawSphereViews(const s_object* object, uint32_t flags) {
    if (flags & ODF_Show_Bounds_Radius) {
        DebugDrawFillSphere(&object->centerPos, object->radius, kBoundsFillColor);
        DebugDrawSphere(&object->centerPos, object->radius, kBoundsLineColor, 8, 8);
    }
    if ((flags & ODF_Show_Collision_Radius) && object->physics) {
        const s_physics* p = object->physics;
        // The collision sphere does not sit on the object's position but is shifted along its up
        // axis: with up (0, 1, 0) and an offset of 0.5 it is drawn half a unit higher.
        s_Vector3 at = object->position;
        at.x += object->coordSys.up.x * p->collisionOffset;
        at.y += object->coordSys.up.y * p->collisionOffset;
        at.z += object->coordSys.up.z * p->collisionOffset;
        DebugDrawSphere(&at, p->radius, kCollisionRadiusColor, 8, 8);
    }
}

void DrawCacheViews(const s_object* object, uint32_t flags) {
    const s_physics* p = object->physics;
    if ((flags & ODF_Show_Collision_Cache) && p) {
        const uint32_t old = DrawSetFlatColor(kCacheBoxColor);
        for (const s_collision_cache* c : {p->cache, p->objectCache}) {
            if (!c) continue;
            PolyCollideDebugDrawCache(c, 0);
            // Cache bounds are relative to the cache's position, so both corners are moved into
            // the world before the box is drawn.
            s_Vector3 lo = c->position, hi = c->position;
            lo.x += c->bounds[0].x, lo.y += c->bounds[0].y, lo.z += c->bounds[0].z;
            hi.x += c->bounds[1].x, hi.y += c->bounds[1].y, hi.z += c->bounds[1].z;
            DrawBox(&lo, &hi);
        }
        DrawSetFlatColor(old);
    }
    // These lists are global rather than the object's own, so they are drawn even for an object
    // without physics.
    if (flags & (ODF_Show_Collision_Cache | ODF_Show_Collision_Cache_Touched))
        PolyCollideDebugDrawList(&ObjectPolyCollideList);
    if (flags & ODF_Show_Los_Polys) PolyCollideDebugDrawList(&ObjectLineOfSightCollideList);
}

}  // namespace

int ObjectRenderEnable(int enable) {
    const int old = ObjectRender;
    ObjectRender = enable;
    return old;
}

// A projected radius in whole pixels. Close to the camera's plane the projection's scale grows without
// bound (to infinity, or not a number for a zero radius): the radius is held to the largest whole number
// a float gives below 2^31, or 0.
static int32_t ScreenRadius(float radius) {
    // This test has to come first: fmax ignores a NaN operand and would turn it into -kLargest
    // instead of 0.
    if (std::isnan(radius)) return 0;
    constexpr float kLargest = 2147483520.0f;  // the largest float below 2^31
    // Converting a float outside the int32_t range is undefined, so an infinite radius is clamped
    // to 2147483520 before the cast.
    return int32_t(std::fmin(std::fmax(radius, -kLargest), kLargest));
}

void ObjectDrawThread(s_thread*, void*) {
    if (!ObjectRender) return;
    const bool paused = GamePaused() != 0, cutscene = GameInCutscene() != 0;
    const s_viewport* viewport = DrawContext.viewport;
    // The next link is read after the body has run, so the object must still be in the list when
    // its Screen event and its drawing are done.
    for (s_object* o = ObjectFirst(); o; o = static_cast<s_object*>(o->next)) {
        if (o->sysFlags & OSF_Auto_Remove) continue;
        if (o->debugFlags & ODF_Break_On_Draw) {
            // Cleared before the signal is raised, so the break happens once per request and not
            // every frame.
            o->debugFlags &= ~ODF_Break_On_Draw;
            DEBUG_PRINT("Break on draw: %s\n", o->name);
            std::raise(SIGTRAP);
        }
        // Objects skipped here keep their off-screen flag, timer and screen position from earlier
        // frames, and get no Screen event.
        if ((o->sysFlags & OSF_Minimal_Process) || (cutscene && (o->sysFlags & OSF_Cutscene_Suspend))) continue;
        if (o->sysFlags & OSF_Draw_2d) {
            DrawSetProjection(DC_PROJ_ORTHO);
            // A 2D object's matrix already holds screen coordinates, so position and radius are
            // taken over without projection.
            o->screenPos = Translation(o);
            o->screenRadius = int32_t(o->radius);
        } else {
            DrawSetProjection(DC_PROJ_3D);
            const float scale = DrawWorld2Screen(&o->screenPos, &o->centerPos);
            o->screenRadius = ScreenRadius(o->radius * scale);
        }
        if (viewport) {
            const s_Vector3 t = Translation(o);
            const float dx = t.x - viewport->cameraPosition.x, dy = t.y - viewport->cameraPosition.y,
                        dz = t.z - viewport->cameraPosition.z;
            // Kept squared to avoid a root; the off-screen test below and ObjectDrawShadow compare
            // it with squared distances.
            o->cameraDistSq = dx * dx + dy * dy + dz * dz;
        }
        bool clipped = DrawClipSphere(&o->centerPos, o->radius) != 0;
        if (!clipped && (DrawClipSphereInsideVeils(&o->centerPos, o->radius) & 0x100)) clipped = true;
        bool screenEvent = false;
        if (!clipped) {
            // The old flag is read before it is cleared, so the event fires only on the change
            // from hidden to visible. Becoming visible also wakes an idle object, cancels a
            // pending group removal and restarts the timer from zero.
            screenEvent = (o->sysFlags & OSF_Off_Screen) != 0;
            o->sysFlags &= ~(OSF_Off_Screen | OSF_Idle | OSF_Group_Member_Remove);
            o->offScreenTimer = 0.0f;
        } else if (!paused) {
            screenEvent = !(o->sysFlags & OSF_Off_Screen);
            o->sysFlags |= OSF_Off_Screen;
            // The timer runs only beyond the object's own distance: a limit of 2500 means more
            // than 50 units from the camera. Coming closer while still hidden stops the timer but
            // does not reset it; only becoming visible does.
            if (o->cameraDistSq > o->offScreenCameraDistSq && (o->sysFlags & (OSF_Idle_Off_Screen | OSF_Remove_Off_Screen))) {
                o->offScreenTimer += RealDeltaTime;
                if (o->offScreenTimer > OBJECT_OFF_SCREEN_TIME) {
                    // Removal takes precedence over idling when both bits are set. A group member
                    // is only marked, and the mark is dropped if it is seen again, while a lone
                    // object gets Auto_Remove and is skipped by this loop from the next frame on.
                    if (o->sysFlags & OSF_Remove_Off_Screen)
                        o->sysFlags |= (o->sysFlags & OSF_Group_Member) ? OSF_Group_Member_Remove : OSF_Auto_Remove;
                    else
                        o->sysFlags |= OSF_Idle;
                }
            }
        }
        // Both directions send the same subtype, so a handler has to read OSF_Off_Screen, already
        // updated here, to tell which one happened. The draw test follows the event, so flags
        // changed by the handler count in this frame.
        if (screenEvent) ObjectSendEvent(o, nullptr, OBJECT_EVENT_Screen, 0, nullptr);
        if (!(o->sysFlags & OSF_No_Draw) && (!clipped || (o->sysFlags & OSF_Always_Draw))) ObjectDraw(o);
    }
    GameObjectsDraw();
    DrawEnableLight(0);
    DrawLightsOff();
}

// Returns 0 when the object was only queued and 1 when it was processed at once, even if hidden.
// The queued object re-enters through ObjectDrawSort, and DrawSortQueueData() must be zero by
// then, or it would be queued again instead of drawn.
int32_t ObjectDraw(s_object* object) {
    if (insertObjectGeom && DrawSortQueueData()) {
        ObjectFullSortInsert(object);
        return 0;
    }
    const uint32_t flags = DebugFlags(object);
    const bool hidden = (flags & ODF_Hide_Object) || (object->sysFlags & OSF_No_Draw);
    if (!hidden) {
        DrawSetAmbientLight(GetSceneLightAmbient(DrawContext.ambientColor));
        bool locked = false;
        uint32_t oldCombine = 0;
        if (object->fadeParms.alpha == 1.0f) {
            DrawSetFlatColorV(&object->color);
        } else {
            s_Vector4 c = object->color;
            // The fade scales the object's own alpha: a colour alpha of 0.8 at fade 0.5 draws at
            // 0.4. Depth writes go off so a half-faded object does not hide what is drawn behind
            // it later, and the combine mode is locked to hold through the model's drawing.
            c.w *= object->fadeParms.alpha;
            DrawSetFlatColorV(&c);
            DrawSetZBufferWrite(0);
            oldCombine = DrawSetCombineMode(1);
            DrawLockCombineMode();
            locked = true;
        }
        // A draw handler that returns 0 replaces the standard drawing; any other result lets it go
        // on. Without a handler the standard drawing always runs.
        const bool drawData = !object->drawHandler || object->drawHandler(object, &IDMatrix4, 0) != 0;
        if (drawData) {
            s_object_data& d = object->data[object->currentData];
            if (d.type == DATA_TYPE_SPRITE && d.ptr)
                SpriteDrawSprite(static_cast<s_sprite_set*>(d.ptr), d.id, &object->position, object->scale.y);
            else if (d.type == DATA_TYPE_HMODEL && d.ptr)
                ObjectFullDrawStdHModel(object);
        }
        if (locked) {
            // The lock is released before the saved combine mode is put back.
            DrawUnlockCombineMode();
            DrawSetCombineMode(oldCombine);
        }
        // Turned on without saving the old state, which undoes both the fade above and
        // OSF_No_Zbuffer_Write in ObjectFullDrawStdHModel.
        DrawSetZBufferWrite(1);
    }
    // Outside the hidden test, so a hidden object can still show its debug views.
    ObjectDebug(object, &object->data[object->currentData]);
    return 1;
}

void ObjectDrawSort(void* object) { ObjectDraw(static_cast<s_object*>(object)); }

// Queues the object by its centre, with flags taken from the model's materials; sprites and
// particles always count as having alpha. An empty slot, or an animated model without a model, is
// not queued, so nothing of it is drawn in that pass.
void ObjectFullSortInsert(s_object* object) {
    const s_object_data& d = object->data[object->currentData];
    if (d.type == DATA_TYPE_HMODEL) {
        const s_hmodel* h = static_cast<const s_hmodel*>(d.ptr);
        if (!h || !h->model) return;
        s_draw_sort_flags sort = 0;
        if (h->model->materialFlags & MF_Has_Alpha) sort |= DSF_Has_Alpha;
        if (h->model->materialFlags & MF_Has_Emmisive) sort |= DSF_Has_Emmisive;
        DrawSortAddDataOffset(object, ObjectDrawSort, &object->centerPos, &sort, 0, h->model->radius);
    } else if (d.type == DATA_TYPE_SPRITE || d.type == DATA_TYPE_PARTICLE_SYS || d.type == DATA_TYPE_Particle) {
        const s_draw_sort_flags sort = DSF_Has_Alpha;
        DrawSortAddDataPos(object, ObjectDrawSort, &object->centerPos, &sort, 0);
    }
}

void ObjectFullDrawStdHModel(s_object* object) {
    s_hmodel* h = CurrentHModel(object);
    if (!h) return;
    if (object->flags & BOF_Draw_Hilight) ObjectDrawHighlight(object);
    ObjectSetLights(object);
    const bool noFog = (object->sysFlags & OSF_No_Fog) != 0;
    // Fog is saved up front because the no-fog case replaces it for this model only. Putting both
    // near and far at the viewport's far plane keeps fog off everything in front of it.
    const uint32_t fogColor = DrawContext.fogColor;
    const float fogNear = DrawContext.fogNearZ, fogFar = DrawContext.fogFarZ;
    if (noFog) {
        const float farZ = DrawContext.viewport ? DrawContext.viewport->farZ : fogFar;
        DrawSetFog(0xFFFFFFFF, farZ, farZ);
    }
    if (object->sysFlags & OSF_No_Zbuffer_Write) DrawSetZBufferWrite(0);
    // A shadow-only object skips its model but still reaches the shadow step, which needs
    // BOF_Cast_Shadow as well.
    if (!(object->flags & BOF_Draw_Shadow_Only)) {
        ObjectSetAlternateMaterial(object);
        HModelDraw(h);
        ObjectUnSetAlternateMaterial(object);
    }
    if (noFog) DrawSetFog(fogColor, fogNear, fogFar);
    // Lights go off before the shadow is drawn, so the object's lighting does not carry over into
    // it or into the next object.
    DrawEnableLight(0);
    DrawLightsOff();
    if (object->flags & BOF_Cast_Shadow) ObjectDrawShadow(object);
}

void ObjectDrawHighlight(s_object* object) {
    // An object without a pulse time has nothing to pulse (and half of it would divide by zero).
    if (!(object->highlightMaxTime > 0.0f)) return;
    // The colour is packed with its first component in the top byte: 0xFF000080 gives 1, 0, 0 and
    // about 0.5.
    const uint32_t c = object->highlightColor;
    const float h[4] = {float((c >> 24) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
                        float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f};
    const float half = object->highlightMaxTime / 2.0f;
    // A triangle wave from 0 up to 1 and back. With a pulse time of 2, half is 1, so times 0.5 and
    // 1.5 both give f = 0.5, an even mix of the highlight and the object's colour.
    const float f = object->highlightTime < half ? object->highlightTime / half
                                                 : (object->highlightMaxTime - object->highlightTime) / half;
    const s_Vector4 mixed = {f * h[0] + (1.0f - f) * object->color.x, f * h[1] + (1.0f - f) * object->color.y,
                             f * h[2] + (1.0f - f) * object->color.z, f * h[3] + (1.0f - f) * object->color.w};
    DrawSetFlatColorV(&mixed);
    // The pulse advances when the object is drawn, not when it is updated, so it stands still
    // while the object is out of view. It restarts at f = 0, where the wave also ends, so the
    // colour does not jump.
    object->highlightTime += DeltaTime;
    if (object->highlightTime > object->highlightMaxTime) object->highlightTime = 0.0f;
}

void ObjectSetLights(s_object* object) {
    if (object->sysFlags & OSF_No_Run_Time_Lighting) {
        DrawEnableLight(0);
        DrawLightsOff();
        NumObjectSceneLight = 0;
        return;
    }
    DrawEnableLight(1);
    if (object->sysFlags & OSF_Default_Light) {
        DrawSetDefaultLights();
    } else {
        NumObjectSceneLight = SceneLightsGetLocal(ObjectSceneLightList, &object->centerPos,
                                                  SCENE_LIGHT_DIR | SCENE_LIGHT_POINT | SCENE_LIGHT_SPOT |
                                                      SCENE_LIGHT_PSEUDO_POINT | SCENE_LIGHT_BAR,
                                                  OBJECT_MAX_SCENE_LIGHTS);
        SceneLightsSetDrawLights(ObjectSceneLightList, NumObjectSceneLight, 0x80);
    }
    DrawLightsOn();
}

// Builds the shadow for the current animated model, and returns null if there is none or the
// allocation fails. The first model of the normal slot's model group is preferred over the current
// model when it exists. The object owns the result through projParms until ObjectFreeShadowParms.
s_shadow* ObjectAllocShadowParms(s_object* object, void (*shadowDrawFunc)(s_shadow*)) {
    s_hmodel* h = CurrentHModel(object);
    if (!h) return nullptr;
    s_model* model = h->model;
    const s_object_data& normal = object->data[DATA_INDEX_NORMAL];
    if (normal.type == DATA_TYPE_HMODEL && normal.ptr) {
        const s_hmodel* n = static_cast<const s_hmodel*>(normal.ptr);
        if (n->modelGroup && n->modelGroup->models[0].model) model = n->modelGroup->models[0].model;
    }
    // An older shadow is released first, which also nulls projParms, so a failed allocation below
    // leaves no stale pointer.
    if (object->projParms) ObjectFreeShadowParms(object);
    s_shadow* s = ShadowAlloc(&object->centerPos, object->shadowRadius, h, model,
                              object->physics ? object->physics->cache : nullptr);
    if (!s) return nullptr;
    object->projParms = s;
    if (object->physics && object->physics->objectCache) ShadowAddCache(s, object->physics->objectCache, 1);
    s->drawFunc = shadowDrawFunc;
    // The extra argument is a small number cast to a pointer, not an address: 0 after creation, 1
    // before each render, 2 before release. A handler must not dereference it. projParms is
    // already set, so the handler can reach the new shadow.
    ObjectSendEvent(object, nullptr, OBJECT_EVENT_Projection, 0, reinterpret_cast<void*>(uintptr_t(0)));
    s->blobShadowTexture = TextureLoad("PAR_CIRCLE01", nullptr);
    s->blobBonesCount = 3;
    for (int32_t i = 0; i < 3; ++i) s->blobBoneIds[i] = kBlobBones[i];
    return s;
}

// Does nothing without a shadow, so it can be called repeatedly. The event goes out while the
// shadow and its texture still exist, giving the owner a last chance to use them.
void ObjectFreeShadowParms(s_object* object) {
    s_shadow* s = object->projParms;
    if (!s) return;
    ObjectSendEvent(object, nullptr, OBJECT_EVENT_Projection, 0, reinterpret_cast<void*>(uintptr_t(2)));
    if (s->blobShadowTexture) TextureFree(s->blobShadowTexture);
    s->blobShadowTexture = nullptr;
    ShadowFree(s);
    object->projParms = nullptr;
}

void ObjectDrawShadow(s_object* object) {
    // The limit is squared: 1600 means 40 units, so at 39 units (1521) the shadow is drawn and at
    // exactly 40 it is released. Written as a negated less-than, it also sends a NaN distance to
    // the release path.
    if (!(object->cameraDistSq < OBJECT_SHADOW_DIST_SQ)) {
        ObjectFreeShadowParms(object);
        return;
    }
    // Created on the first draw within range; if that fails, the next draw tries again.
    if (!object->projParms && !ObjectAllocShadowParms(object, nullptr)) return;
    // Copied on each draw, so a changed shadowRadius takes effect without rebuilding the shadow.
    object->projParms->radius = object->shadowRadius;
    ObjectSendEvent(object, nullptr, OBJECT_EVENT_Projection, 0, reinterpret_cast<void*>(uintptr_t(1)));
    ShadowRenderMulti(object->projParms, DrawContext.lights, DrawContext.numLights);
}

// Objects have no alternate material in this game.
void ObjectSetAlternateMaterial(s_object*) {}
void ObjectUnSetAlternateMaterial(s_object*) {}

// After every object: each of the match's weapons.
void GameObjectsDraw() {
    for (AGameWeapon* Weapon : g_GameWeapons)
        if (Weapon != nullptr) Weapon->Render();
}

void ObjectDebug(s_object* object, s_object_data* data) {
    const uint32_t flags = DebugFlags(object);
    if (!flags) return;
    if (flags & ODF_Show_Axis) DebugDrawCoord(&object->centerPos, &object->coordSys, object->radius);
    DrawSphereViews(object, flags);
    if (flags & ODF_Show_Name) ObjectDebugDrawName(object);
    if (data->type == DATA_TYPE_HMODEL && data->ptr) {
        s_hmodel* h = static_cast<s_hmodel*>(data->ptr);
        if ((flags & ODF_Show_Bounds_Rect) && h->model) {
            const s_Vector3 box[2] = {{h->model->minBounds.x, h->model->minBounds.y, h->model->minBounds.z, 0.0f},
                                      {h->model->maxBounds.x, h->model->maxBounds.y, h->model->maxBounds.z, 0.0f}};
            s_Vector3 world[2];
            Matrix4MultPoints(&object->matrix, world, box, 2);
            const uint32_t old = DrawSetFlatColor(0xFFFFFFFF);
            DrawBox(&world[0], &world[1]);
            DrawSetFlatColor(old);
        }
        if ((flags & ODF_Show_Collision_Spheres) && h->collisionInfo) CollisionDebugDraw(h->collisionInfo, 1);
        if ((flags & ODF_Show_Link_Points) && h->linkInfo) LinkPointsDebugDraw(h->linkInfo);
        if (flags & ODF_Show_Bones) HModelDebugDrawBones(h);
        if (flags & ODF_Show_Normals) HModelDebugDrawNormals(h);
    }
    DrawCacheViews(object, flags);
}

void ObjectDebugDrawName(s_object* object) {
    // A dark-blue label box just above the object's projected centre.
    if (object->screenPos.z <= 0.0f) return;
    const uint32_t oldProjection = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t old = DrawSetFlatColor(kNameBoxColor);
    // Four units per character to each side, with one character of padding: a four-letter name
    // gives half = 20, a box 40 wide.
    const float half = 4.0f * float(std::strlen(object->name) + 1);
    // Screen y grows downwards: with the centre at 200 and a radius of 30 the box runs from 158 to
    // 168, leaving a gap of 2 above the object's circle.
    const float top = object->screenPos.y - float(object->screenRadius) - 12.0f;
    const s_Vector3 a = {object->screenPos.x - half, top, 0.0f, 0.0f}, b = {object->screenPos.x + half, top + 10.0f, 0.0f, 0.0f};
    DrawFilledRect(&a, &b);
    DrawSetFlatColor(old);
    DrawSetProjection(oldProjection);
}

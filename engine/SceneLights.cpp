// Scene lights: a pool, a list kept in priority order (highest first), the local query and the
// conversion to draw lights.
#include "engine/SceneLights.h"

#include <cstring>
#include <initializer_list>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"
#include "engine/Texture.h"

namespace {

// Keeps scene lights in a pool and in one list sorted by priority, finds those that reach a
// position and hands them to the draw layer. SceneLightsGetLocal stores its results in the lights
// themselves: distance, direction and, for bars, barPosRatio. SceneLightsSetDrawLights reads these
// back, so it has to run before a query for another position overwrites them. SceneLightsWarmReset
// must have made a pool first; without one, adding a light gives null.
s_stdrec* SceneLightList = nullptr;  // the pool
scene_light* SceneLightHead = nullptr;
long NumSceneLights = 0;
scene_light* GlobalSceneLight = nullptr;
long MaxSceneLights = 0;

constexpr float FAR_DISTANCE = 1000000.0f;

// A bar light's texture without a texel to read has been reported (once until the next warm reset).
bool BarTexelReported = false;

// The bar light's colours times its texture's texel at (0, barPosRatio); a texture without a readable
// texel leaves them as they are.
void TintByBarTexture(const scene_light* l, s_draw_light& d) {
    uint32_t rgba = 0;
    if (!TextureGetTexel(l->texture, 0.0f, l->barPosRatio, &rgba)) {
        if (!BarTexelReported) {
            BarTexelReported = true;
            DEBUG_PRINT("SceneLights: bar light texture %s has no texel to read; the light keeps its own colour\n",
                        l->texture->dataEntry ? l->texture->dataEntry->name : "(created)");
        }
        return;
    }
    // The texel is packed with red in the top byte and alpha in the lowest: 0xFF800000 gives 1.0,
    // about 0.5, 0 and 0, so red stays, green is halved and blue and alpha vanish.
    const float texel[4] = {float(rgba >> 24) / 255.0f, float((rgba >> 16) & 0xFF) / 255.0f,
                            float((rgba >> 8) & 0xFF) / 255.0f, float(rgba & 0xFF) / 255.0f};
    float* diffuse[4] = {&d.diffuse.x, &d.diffuse.y, &d.diffuse.z, &d.diffuse.w};
    float* specular[4] = {&d.specular.x, &d.specular.y, &d.specular.z, &d.specular.w};
    for (int c = 0; c < 4; ++c) {
        *diffuse[c] *= texel[c];
        *specular[c] *= texel[c];
    }
}

float Length(const s_Vector3& v) { return QorSqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void Unlink(scene_light* l) {
    if (l->prev) l->prev->next = l->next;
    else SceneLightHead = l->next;
    if (l->next) l->next->prev = l->prev;
    l->next = l->prev = nullptr;
}

scene_light* AddLight(uint32_t type, const s_Vector4* color, float radius, float attenuation, int32_t priority) {
    if (!SceneLightList) return nullptr;
    scene_light* l = static_cast<scene_light*>(RecordAlloc(SceneLightList));
    if (!l) return nullptr;
    // A reused slot still holds the previous light's data, so everything not set below has to
    // start at zero: flags, textures, position, distance.
    std::memset(l, 0, sizeof *l);
    l->type = type;
    l->diffuse = l->specular = *color;
    l->intensity = 1.0f;
    l->radius = radius;
    l->attenuation = attenuation;
    l->priority = priority;
    scene_light* after = nullptr;
    // Passes lights of equal priority too, so equals stay in the order they were added: a new 5 in
    // 9, 5, 2 goes between the old 5 and the 2.
    for (scene_light* n = SceneLightHead; n && n->priority >= priority; n = n->next) after = n;
    l->prev = after;
    l->next = after ? after->next : SceneLightHead;
    if (l->next) l->next->prev = l;
    if (after) after->next = l;
    else SceneLightHead = l;
    ++NumSceneLights;
    return l;
}

// The offset from the light's nearest point to pos, with distance 0.1 and a straight-down direction for
// a position exactly on it.
float MeasureTowards(scene_light* l, const s_Vector3& from, const s_Vector3& pos) {
    const s_Vector3 offset = {pos.x - from.x, pos.y - from.y, pos.z - from.z, 0.0f};
    const float dist = Length(offset);
    if (dist == 0.0f) {
        l->direction.y = -1.0f;
        return 0.1f;
    }
    l->direction = {offset.x / dist, offset.y / dist, offset.z / dist, 0.0f};
    return dist;
}

s_Vector3 BarNearest(scene_light* l, const s_Vector3& pos) {
    const s_Vector3 d = {pos.x - l->position.x, pos.y - l->position.y, pos.z - l->position.z, 0.0f};
    // barDir has unit length, so t is the distance along the bar. For a bar from (0,0,0) to
    // (10,0,0) and a position at (4,3,0), t is 4, the ratio 0.4 and the nearest point (4,0,0);
    // MeasureTowards then finds a distance of 3.
    const float t = d.x * l->barDir.x + d.y * l->barDir.y + d.z * l->barDir.z;
    if (t < 0.0f) {
        l->barPosRatio = 0.0f;
        return l->position;
    }
    if (t >= l->barLength) {
        l->barPosRatio = 1.0f;
        return l->barEndPosition;
    }
    l->barPosRatio = l->barLength > 0.0f ? t / l->barLength : 0.0f;
    return {l->position.x + t * l->barDir.x, l->position.y + t * l->barDir.y, l->position.z + t * l->barDir.z, 0.0f};
}

// Falloff of pseudo-point and bar lights: full strength up to `attenuation`, none at `radius`. A light whose
// radius does not exceed its attenuation stays at full strength (no division by zero).
float Falloff(const scene_light* l) {
    if (l->distance < l->attenuation || l->radius <= l->attenuation) return l->intensity;
    // With intensity 1, attenuation 10 and radius 30, a distance of 20 gives 1 - 10/20 = 0.5.
    return l->intensity * (1.0f - (l->distance - l->attenuation) / (l->radius - l->attenuation));
}

}  // namespace

long SceneLightsWarmReset(long maxSceneLight) {
    // Zero or a negative number makes no pool and keeps the current one with its lights, but still
    // replaces MaxSceneLights. The result tells whether a pool exists.
    if (maxSceneLight > 0) {
        SceneLightList = RecordCreate(uint32_t(maxSceneLight), sizeof(scene_light));
        SceneLightHead = nullptr;
        NumSceneLights = 0;
        GlobalSceneLight = nullptr;
    }
    MaxSceneLights = maxSceneLight;
    BarTexelReported = false;
    return SceneLightList ? 1 : 0;
}

void SceneLightsReset() {
    while (SceneLightHead) SceneLightsFree(SceneLightHead);
    NumSceneLights = 0;
    GlobalSceneLight = nullptr;
}

void SceneLightsShutdown() {
    // The lights go back to the pool one by one, so this has to come before its memory is freed.
    SceneLightsReset();
    if (SceneLightList) QorMallocFree(SceneLightList);
    SceneLightList = nullptr;
    MaxSceneLights = 0;
}

scene_light* SceneLightsAddDir(const s_Vector3* dir, const s_Vector4* color, float radius, float attenuation) {
    // The fixed priority puts directional lights in front of every light with a lower one. No
    // position is set, so it stays at the origin, and SceneLightsGetLocal measures from there.
    scene_light* l = AddLight(SCENE_LIGHT_DIR, color, radius, attenuation, 32797);
    if (l) {
        l->direction = *dir;
        Vect3Normal(&l->direction, dir);
    }
    return l;
}

scene_light* SceneLightsAddPoint(const s_Vector3* pos, const s_Vector4* color, float radius, float attenuation,
                                 int32_t priority) {
    scene_light* l = AddLight(SCENE_LIGHT_POINT, color, radius, attenuation, priority);
    if (l) l->position = *pos;
    return l;
}

scene_light* SceneLightsAddPseudoPoint(const s_Vector3* pos, const s_Vector4* color, float radius,
                                       float attenuation, int32_t priority) {
    scene_light* l = AddLight(SCENE_LIGHT_PSEUDO_POINT, color, radius, attenuation, priority);
    if (l) l->position = *pos;
    return l;
}

scene_light* SceneLightsAddBar(const s_Vector3* pos, const s_Vector3* endPos, const s_Vector4* color, float radius,
                               float attenuation, int32_t priority) {
    scene_light* l = AddLight(SCENE_LIGHT_BAR, color, radius, attenuation, priority);
    if (!l) return nullptr;
    l->position = *pos;
    l->barEndPosition = *endPos;
    const s_Vector3 d = {endPos->x - pos->x, endPos->y - pos->y, endPos->z - pos->z, 0.0f};
    l->barLength = Length(d);
    Vect3Normal(&l->barDir, &d);
    return l;
}

scene_light* SceneLightsAddGlobal(const s_Vector3* dir, const s_Vector4* color) {
    // Freed first, so that a slot is available even when the pool is full. The pool hands that
    // same slot out next and AddLight zeroes it, so dir and color must not point into the old
    // global light.
    if (GlobalSceneLight) SceneLightsFree(GlobalSceneLight);
    scene_light* l = SceneLightsAddDir(dir, color, 1000000.0f, 1.0f);
    if (l) {
        l->flags |= SLF_Global;
        GlobalSceneLight = l;
    }
    return l;
}

void SceneLightsFree(scene_light* light) {
    if (!light) return;
    if (GlobalSceneLight == light) GlobalSceneLight = nullptr;
    --NumSceneLights;
    Unlink(light);
    RecordFree(SceneLightList, light);
}

long SceneLightsGetLocal(scene_light** slights, const s_Vector3* pos, unsigned long flags, long capacity) {
    if (capacity > SCENE_LIGHTS_MAX_LOCAL) capacity = SCENE_LIGHTS_MAX_LOCAL;
    if (capacity <= 0) return 0;
    // The low five bits are the e_scene_light_type values: 0x0A asks for point and pseudo-point
    // lights. A light whose own flags share a bit with `exclude` is skipped.
    const uint32_t types = uint32_t(flags & 0x1F), exclude = uint32_t(flags & 0x600);
    long count = 0;
    // Goes in unmeasured. Nothing here changes the zero distance AddLight gave it, so the
    // insertion below, which passes equal distances, keeps it in first place and does not push it
    // out.
    if (GlobalSceneLight && (GlobalSceneLight->type & types)) slights[count++] = GlobalSceneLight;
    int pointsMeasured = 0, spotsMeasured = 0;
    for (scene_light* l = SceneLightHead; l; l = l->next) {
        if (l == GlobalSceneLight || !(l->type & types) || (l->flags & exclude)) continue;
        float dist = FAR_DISTANCE;
        switch (l->type) {
        case SCENE_LIGHT_DIR: {
            const s_Vector3 o = {pos->x - l->position.x, pos->y - l->position.y, pos->z - l->position.z, 0.0f};
            dist = Length(o);
            break;
        }
        case SCENE_LIGHT_POINT:
            // Only the first two matching point lights in priority order are measured, and one out
            // of reach uses up a turn as well. Later ones keep FAR_DISTANCE and fail the radius
            // test unless their radius is at least that large.
            if (pointsMeasured < 2) {
                ++pointsMeasured;
                dist = MeasureTowards(l, l->position, *pos);
            }
            break;
        case SCENE_LIGHT_SPOT:
            if (spotsMeasured < 1) {
                ++spotsMeasured;
                const s_Vector3 o = {pos->x - l->position.x, pos->y - l->position.y, pos->z - l->position.z, 0.0f};
                dist = Length(o);
            }
            break;
        case SCENE_LIGHT_PSEUDO_POINT: dist = MeasureTowards(l, l->position, *pos); break;
        case SCENE_LIGHT_BAR: dist = MeasureTowards(l, BarNearest(l, *pos), *pos); break;
        default: break;
        }
        if (dist > l->radius) continue;
        l->distance = dist;
        long at = 0;
        while (at < count && slights[at]->distance <= dist) ++at;
        if (at >= capacity) continue;  // farther than every held light
        // With capacity 2 and distances 3 and 8 held, a light at 5 gets index 1: the 8 is dropped
        // here and the count returns to 2.
        if (count == capacity) --count;  // the last one drops out
        for (long k = count; k > at; --k) slights[k] = slights[k - 1];
        slights[at] = l;
        ++count;
    }
    return count;
}

void SceneLightsSetDrawLights(scene_light** slights, long count, unsigned long flags) {
    DrawResetLights();
    for (long i = 0; i < count; ++i) {
        const scene_light* l = slights[i];
        s_draw_light d = {};
        d.diffuse = l->diffuse;
        d.specular = l->specular;
        if (l->flags & SLF_Attenuate) {
            for (float* c : {&d.diffuse.x, &d.diffuse.y, &d.diffuse.z, &d.diffuse.w, &d.specular.x, &d.specular.y,
                             &d.specular.z, &d.specular.w})
                *c *= l->intensity;
        }
        d.intensity = l->intensity;
        d.shadowFlags = l->shadowFlags;
        d.shadowIntensity = l->shadowIntensity;
        const s_Vector4 dir = {l->direction.x, l->direction.y, l->direction.z, 0.0f};
        switch (l->type) {
        case SCENE_LIGHT_DIR:
            d.direction = dir;
            d.flags = LF_light_directional | LF_light_diffuse | LF_light_specular;
            break;
        case SCENE_LIGHT_POINT:
            // Bit 0x80 draws point lights as directional ones shining towards the measured
            // position. The colour is divided by distance times attenuation, so distance 10 and
            // attenuation 0.2 halve it, while alpha is left alone. A zero in either leaves the
            // colour undivided.
            if (flags & 0x80) {
                if (l->distance != 0.0f && l->attenuation != 0.0f) {
                    const float k = l->distance * l->attenuation;
                    d.diffuse.x /= k;
                    d.diffuse.y /= k;
                    d.diffuse.z /= k;
                }
                d.direction = dir;
                d.flags = LF_light_directional | LF_light_diffuse;
            } else {
                d.position = {l->position.x, l->position.y, l->position.z, 1.0f};
                // Replaces the intensity set above: a positional light passes its attenuation in
                // this field.
                d.intensity = l->attenuation;
                d.flags = LF_light_positional | LF_light_diffuse;
            }
            break;
        case SCENE_LIGHT_PSEUDO_POINT:
        case SCENE_LIGHT_BAR: {
            d.direction = dir;
            d.flags = LF_light_directional | LF_light_diffuse;
            if (l->type == SCENE_LIGHT_PSEUDO_POINT && l->specular.x + l->specular.y + l->specular.z != 0.0f)
                d.flags |= LF_light_specular;
            if (l->type == SCENE_LIGHT_BAR && l->texture) TintByBarTexture(l, d);
            const float s = Falloff(l);
            d.intensity = s;
            d.diffuse.x = d.diffuse.x * s;
            d.diffuse.y = d.diffuse.y * s;
            d.diffuse.z = d.diffuse.z * s;
            // Keeps bars shining steeply downwards: a y of -0.3 becomes -0.866, while -0.95 stays.
            // x and z remain as measured.
            if (l->type == SCENE_LIGHT_BAR && d.direction.y > -0.866f) d.direction.y = -0.866f;
            break;
        }
        default: break;
        }
        DrawAddLight(&d);
    }
}

scene_light* SceneLightsGetGlobalSceneLight() { return GlobalSceneLight; }

// The list order makes this the specular light of highest priority. AddLight copies the colour to
// specular, so a light of any type qualifies unless its specular is black.
scene_light* SceneLightsGetFirstSpecularLight() {
    if (!SceneLightList) return nullptr;
    for (scene_light* l = SceneLightHead; l; l = l->next)
        if (l->specular.x + l->specular.y + l->specular.z != 0.0f) return l;
    return nullptr;
}

long SceneLightsCount() { return NumSceneLights; }

// Gives the number asked for. RecordCreate rounds up to a multiple of four, so a pool asked for 5
// lights has room for 8.
long SceneLightsGetMax() { return SceneLightList ? MaxSceneLights : 0; }

// Shadows: the pool, projected shadows through texture projection, blob shadows under bones, and the
// smoothed light of single shadows.
#include "engine/Shadow.h"

#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_QorMaterial.h"
#include "engine/PolyCollide.h"
#include "engine/Record.h"
#include "engine/SceneLights.h"
#include "engine/TextureProject.h"
#include "platform/os/os.h"

// Draws the shadows of pooled casters in one of two ways: the caster is rendered into a texture
// that is then projected onto cached ground polygons, or textured quads are laid on the ground
// below chosen bones. ShadowWarmReset must run first, since it makes the pool and the shared
// defaults; a shadow is then allocated with its ground cache and rendered. ShadowRender draws a
// projected shadow from one light smoothed over successive calls, while ShadowRenderMulti draws up
// to two flagged lights as they are. Both do their drawing between TextureProjectStart and
// TextureProjectEnd.
int ShadowDebugDrawBuffer = 0;
s_QOR_MATERIAL MaterialShadow;
s_draw_light DefaultShadowLight;

namespace {

s_stdrec* ShadowRecords = nullptr;
// The share of the remaining gap to the chosen light that ShadowProcess closes per call, so the
// smoothing depends on how often a shadow is rendered, not on time. From 0 towards 1 at 0.3 a
// value goes 0.3, 0.51, 0.657.
float ShadowInterpSpeed = 0.3f;
uint32_t ProjectedDrawn = 0, BlobQuads = 0;

// Half the width of a blob quad by bone slot, paired with shadowLenght for the other direction:
// slot 3 has 0.2 and 0.3, a quad 0.4 wide and 0.6 long.
const float shadowRadius[SHADOW_MAX_BLOB_BONES] = {0.5f, 0.3f, 0.3f, 0.2f, 0.2f};
const float shadowLenght[SHADOW_MAX_BLOB_BONES] = {0.5f, 0.3f, 0.3f, 0.3f, 0.3f};
const s_Vector3 yoffset = {0.0f, 0.05f, 0.0f, 0.0f};

// Builds both globals up from zero, so a warm reset also undoes what ShadowProcess wrote into
// DefaultShadowLight, such as its intensity of 1.
void MakeDefaults() {
    MaterialShadow = {};
    MaterialShadow.matrix = IDMatrix4;
    MaterialShadow.ambient = MaterialShadow.diffuse = MaterialShadow.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    MaterialShadow.drawModes = {DC_COMBINE_OVERWRITE, DC_CULL_BACK, DC_ZMODE_ALWAYS, 0, DC_TEXTURE_WRAP_CLAMP,
                                DC_STENCIL_OFF, 0, 0};
    MaterialShadow.flags = MF_Has_Opaque;
    MaterialShadow.setupFunc = MATERIAL_SETUP_STANDARD;
    MaterialShadow.mode = MATERIAL_MODE_CUSTOM;
    DefaultShadowLight = {};
    DefaultShadowLight.diffuse = {0.8f, 0.8f, 0.8f, 0.0f};
    DefaultShadowLight.direction = {0.0f, -1.0f, 0.0f, 0.0f};
    DefaultShadowLight.intensity = 0.5f;
}

// Adds up both cache slots and passes over empty ones; a sum of 0 means there is no ground to draw
// on, and both draw functions then return early.
int32_t CachePolygons(const s_shadow* s) {
    int32_t n = 0;
    for (const s_collision_cache* c : s->cacheList)
        if (c) n += c->count;
    return n;
}

void ShadowDraw(s_textproj_parms* parms, s_shadow* shadow, const s_draw_light* light) {
    DrawContext.flags &= ~(DF_ZbufferWriteLocked | DF_Combine_Mode_Locked);
    if (CachePolygons(shadow) == 0) return;
    float oldDist = 0.0f, oldMax = 0.0f;
    const bool own = (shadow->flags & SHADOW_Light_Distance_Valid) != 0;
    // The shadow's own light distances replace the global ones just for the projection set-up; the
    // old values go back at once so that the next shadow does not inherit them.
    if (own) {
        oldDist = TextureProjectSetLightDist(shadow->lightDistance);
        oldMax = TextureProjectSetLightMaxDist(shadow->lightMaxDistance);
    }
    s_Matrix4 deviceProj;
    const s_Vector3 target = shadow->position ? *shadow->position : s_Vector3{};
    TextureProjectInitDirectLightForDevice(parms, &deviceProj, light, &target, shadow->radius, -shadow->radius);
    if (own) {
        TextureProjectSetLightDist(oldDist);
        TextureProjectSetLightMaxDist(oldMax);
    }
    ++ProjectedDrawn;

    // Caster pass: the silhouette in grey into the projection texture.
    const uint32_t g = 255u - uint32_t(255.0f * parms->intensity * light->shadowIntensity);
    const uint32_t flat = DrawSetFlatColor(g << 24 | g << 16 | g << 8 | 0xFF);
    const int lighting = DrawEnableLight(0);
    QorMaterial.Lock(MaterialShadow);
    if (DrawStartRenderToTexture(parms->texture, parms->viewport)) {
        DrawSetConstantZ(0.0f);
        DrawSetZBufferMode(DC_ZMODE_ALWAYS);
        DrawSetProjectionFromMatrix(&deviceProj, &parms->inverseProjectionMatrix);
        DrawSetCamera(&parms->cameraMatrix, &parms->position, &target);
        // A drawFunc takes over the whole caster drawing, and the model list is then not looked
        // at.
        if (shadow->drawFunc) {
            shadow->drawFunc(shadow);
        } else {
            DrawSetProjection(DC_PROJ_3D);
            const uint32_t poly = DrawSetPolygonMode(DC_POLY_DRAW_FILL);
            for (s_shadow_model_list& m : shadow->modelList)
                if (m.hmodel) HModelReDraw(m.hmodel, &IDMatrix4);
            DrawSetPolygonMode(poly);
        }
        DrawEndRenderToTexture(0, 0, 1.0f);
    }
    QorMaterial.Unlock();
    QorMaterial.RestoreDrawContext();

    // Receiver pass: the texture projected onto the ground and subtracted.
    DrawSetRgbaMask(0xFF);
    DrawSetFlatColor(0xFFFFFFFF);
    const uint32_t combine = DrawSetCombineMode(DC_COMBINE_SUBTRACT);
    for (s_collision_cache* c : shadow->cacheList)
        if (c) TextureProjectRenderCache(parms, c, parms->texture);
    DrawEnableLight(lighting);
    DrawSetCombineMode(combine);
    DrawSetFlatColor(flat);

    if (ShadowDebugDrawBuffer) {
        const uint32_t z = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
        const uint32_t wrap = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
        const uint32_t c2 = DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        const uint32_t f2 = DrawSetFlatColor(0xFFFFFFFF);
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetTexture(parms->texture, 0);
        DrawSetUV(0.0f, 0.0f, 1.0f, 1.0f);
        const s_Irect16 r = {364, 192, 256, 256};
        DrawFilledIrect(&r);
        DrawSetTexture(nullptr, 0);
        DrawSetFlatColor(f2);
        DrawSetCombineMode(c2);
        DrawSetTextureWrapMode(wrap);
        DrawSetZBufferMode(z);
    }
}

void ShadowDrawBlob(s_textproj_parms* parms, s_shadow* shadow, const s_draw_light* light) {
    const int lighting = DrawEnableLight(0);
    DrawLightsOff();
    DrawLightsOn();
    s_hmodel* hmodel = nullptr;
    for (s_shadow_model_list& m : shadow->modelList)
        if (m.hmodel) {
            hmodel = m.hmodel;
            break;
        }
    if (CachePolygons(shadow) == 0 || !hmodel) {
        DrawEnableLight(lighting);
        return;
    }
    const s_Vector4& d = light->diffuse;
    // The weights add up to 1, so white light at a shadowIntensity of 0.5 gives 0.5 and an alpha
    // of 127. Used alone as the flat colour, that is black with the alpha in the low byte.
    parms->intensity = light->shadowIntensity * (0.3f * d.x + 0.5f * d.y + 0.2f * d.z);
    const uint32_t a = uint32_t(255.0f * parms->intensity) & 0xFF;
    DrawSetTexture(shadow->blobShadowTexture, 0);
    const int zwrite = DrawSetZBufferWrite(0);
    const uint32_t cull = DrawSetCullMode(DC_CULL_NONE);
    // The quads lie in the plane of the ground they cover, so a depth offset keeps the two from
    // flickering through each other.
    DrawSetDepthOffset(-2.0f, -1.5f);
    const uint32_t combine = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const s_Vector3 D = {light->direction.x, light->direction.y, light->direction.z, 0.0f};
    const int32_t count = shadow->blobBonesCount < SHADOW_MAX_BLOB_BONES ? shadow->blobBonesCount
                                                                         : SHADOW_MAX_BLOB_BONES;
    for (int32_t i = 0; i < count; ++i) {
        s_Vector3 P;
        HModelGetBonePosition(hmodel, shadow->blobBoneIds[i], &P);
        P = {P.x + yoffset.x, P.y + yoffset.y, P.z + yoffset.z, 0.0f};
        PolyCollideStart(nullptr);
        const s_Vector3 down[2] = {P, {P.x, P.y - 5.0f, P.z, 0.0f}};
        // Probes from just above the bone to 5 units further down, in cache slot 0 only, so the
        // ground for blobs belongs in that slot. A bone with nothing below it gets no quad.
        s_collision_list* hit = PolyCollideCheckLine(shadow->cacheList[0], &P, down, 0, COLLISION_Shadow_Obs);
        if (hit->count == 0) continue;
        DrawSetFlatColor(a);
        const s_Vector3& N = hit->result[0].cachePoly->normal;
        s_Vector3 Su, S, F;
        // Su lies in the ground plane across the light and F in the same plane along it, which
        // turns the quad to the light. On flat ground with D = (1, -1, 0), Su is (0, 0, 1) and F
        // is (1, 0, 0) before scaling.
        Vect3Cross(&Su, &D, &N);
        Vect3Normal(&Su, &Su);
        S = {Su.x * shadowRadius[i], Su.y * shadowRadius[i], Su.z * shadowRadius[i], 0.0f};
        Vect3Cross(&F, &N, &Su);
        F = {F.x * shadowLenght[i], F.y * shadowLenght[i], F.z * shadowLenght[i], 0.0f};
        const s_Vector3& H = hit->pos;
        const float corner[4][5] = {{-1, -1, 0, 0, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {1, -1, 0, 1, 0}};
        DrawBegin(PRIM_QUAD);
        for (const auto& c : corner) {
            s_draw_vertex v;
            DrawInitVertex(&v);
            v.coord = {H.x + c[0] * S.x + c[1] * F.x, H.y + c[0] * S.y + c[1] * F.y, H.z + c[0] * S.z + c[1] * F.z,
                       1.0f};
            v.u = c[3];
            v.v = c[4];
            DrawVertex(&v);
        }
        DrawEnd();
        ++BlobQuads;
    }
    DrawSetZBufferWrite(zwrite);
    DrawSetCullMode(cull);
    DrawEnableLight(lighting);
    DrawSetDepthOffset(0.0f, 0.0f);
    DrawSetCombineMode(combine);
}

void ShadowProcess(s_shadow* p, s_draw_light* lights, long count) {
    s_draw_light* L = &DefaultShadowLight;
    for (long i = 0; i < count; ++i)
        if (!(lights[i].flags & LF_light_positional)) {
            L = &lights[i];
            break;
        }
    // Keeps the light steep so that shadows stay short: a y of -0.5 becomes -0.866, while -1
    // stays. L points into the caller's array or at the default light, so this and the intensity
    // below change the light itself.
    if (L->direction.y > -0.866f) L->direction.y = -0.866f;
    L->intensity = 1.0f;
    const float s = ShadowInterpSpeed;
    const s_Vector3 dir = {L->direction.x, L->direction.y, L->direction.z, 0.0f};
    Vect3Interpolate(&p->lightDirection, &p->lightDirection, &dir, s);
    Vect4Interpolate(&p->lightDiffuse, &p->lightDiffuse, &L->diffuse, s);
    Float32Interpolate(&p->lightIntensity, L->intensity, s);
    s_draw_light smooth = {};
    smooth.flags = LF_light_directional | LF_light_diffuse;
    smooth.direction = {p->lightDirection.x, p->lightDirection.y, p->lightDirection.z, 0.0f};
    smooth.diffuse = p->lightDiffuse;
    smooth.intensity = p->lightIntensity;
    smooth.shadowIntensity = L->shadowIntensity;
    s_textproj_parms* parms = TextureProjectStart(0);
    ShadowDraw(parms, p, &smooth);
    TextureProjectEnd();
}

}  // namespace

// A count of 0 leaves no pool and returns 0. Shadows from an earlier reset must not be freed
// afterwards, since ShadowFree hands them to the current pool.
long ShadowWarmReset(uint32_t count) {
    MakeDefaults();
    ShadowRecords = count ? RecordCreate(count, sizeof(s_shadow)) : nullptr;
    ShadowInterpSpeed = 0.3f;
    ProjectedDrawn = BlobQuads = 0;
    return ShadowRecords ? 1 : 0;
}

s_shadow* ShadowAlloc(s_Vector3* pos, float radius, s_hmodel* hmodel, s_model* model, s_collision_cache* cache) {
    s_shadow* s = ShadowRecords ? static_cast<s_shadow*>(RecordAlloc(ShadowRecords)) : nullptr;
    if (!s) {
        OSReport("ShadowAlloc: Out of projection records!\n");
        return nullptr;
    }
    *s = {};
    // Kept as a pointer and read at each projected draw, so the position must outlive the shadow;
    // with NULL, ShadowDraw aims at the origin.
    s->position = pos;
    s->radius = radius;
    s->modelList[0] = {model, hmodel};
    s->cacheList[0] = cache;
    return s;
}

void ShadowFree(s_shadow* shadow) {
    if (shadow) RecordFree(ShadowRecords, shadow);
}

void ShadowAddCache(s_shadow* p, s_collision_cache* cache, long index) {
    QOR_ASSERT_MSG(p != nullptr, "(p != NULL)", "Shadow", __LINE__, "ShadowAddCache: Bad SHADOW ptr!\n");
    // Only the two cache slots exist; another index is refused.
    if (index < 0 || index > 1) return;
    p->cacheList[index] = cache;
}

float ShadowSetInterpSpeed(float speed) {
    const float old = ShadowInterpSpeed;
    ShadowInterpSpeed = speed;
    return old;
}

float ShadowGetInterpSpeed() { return ShadowInterpSpeed; }

void ShadowRenderMulti(s_shadow* p, s_draw_light* lights, long lightcount) {
    if (!p) return;
    const long limit = lightcount < 2 ? lightcount : 2;
    s_textproj_parms* parms = TextureProjectStart(0);
    long drawn = 0;
    for (long i = 0; i < lightcount && drawn < limit; ++i) {
        // A light with both flags gets the projected kind. Lights with neither do not count
        // towards the limit of two: with just lights 1, 3 and 4 flagged, 1 and 3 are drawn.
        if (lights[i].shadowFlags & DSF_projected_shadow) {
            ShadowDraw(parms, p, &lights[i]);
            ++drawn;
        } else if (lights[i].shadowFlags & DSF_blob_shadow) {
            ShadowDrawBlob(parms, p, &lights[i]);
            ++drawn;
        }
    }
    TextureProjectEnd();
}

void ShadowRender(s_shadow* p, s_draw_light* lights, long lightcount) {
    if (p) ShadowProcess(p, lights, lightcount);
}

uint32_t ShadowProjectedCount() { return ProjectedDrawn; }
uint32_t ShadowBlobQuadCount() { return BlobQuads; }

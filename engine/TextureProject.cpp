// Texture projection: light cameras and the drawing of receiving polygons with projected coordinates.
#include "engine/TextureProject.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_QorMaterial.h"
#include "engine/PolyCollide.h"

// Sets up a camera at a light and draws a texture from it onto the polygons of a collision cache.
// One of the two light set-ups fills the matrices of a parameter block; TextureProjectRenderCache
// then takes each receiver into the light's clip space, clips it, derives texture coordinates
// there and draws it back at its world position. TextureProjectStart hands out the single shared
// block, so a new set-up replaces the previous light. The warm reset must come first, as it clears
// that block and adds its viewport.
s_textproj_parms TextureProjectParms;
int DrawTextureProject = 1;

namespace {

float LightParmDist = 30.0f;
float LightParmMaxDist = 50.0f;
const float zscale = -2.0f, zoff = -1.5f;
constexpr int MAX_CLIP_PNTS = 16;
uint32_t TrianglesDrawn = 0;

// Within about 5 degrees of vertical (a y of 0.996194 or more either way) the y axis is nearly
// parallel to the view, so z serves as the up vector instead. The test presumes a direction of
// unit length.
void LookFromLight(s_textproj_parms* p, const s_Vector3& target) {
    const float dy = p->direction.y < 0.0f ? -p->direction.y : p->direction.y;
    const s_Vector3 up = dy < 0.996194f ? s_Vector3{0.0f, 1.0f, 0.0f, 0.0f} : s_Vector3{0.0f, 0.0f, 1.0f, 0.0f};
    Matrix4LookUp(&p->cameraMatrix, &p->position, &target, &up);
}

// Needs the camera and both projection matrices filled in first. The inverse applies the two
// inverses in the opposite order, which lets DrawClippedFan take clipped points back to the world.
void FinishMatrices(s_textproj_parms* p) {
    Matrix4MultMatrix4x4(&p->screenMatrix, &p->cameraMatrix, &p->projectionMatrix);
    s_Matrix4 invRot;
    Matrix4InvertRot(&invRot, &p->cameraMatrix);
    Matrix4MultMatrix4x4(&p->inverseScreenMatrix, &p->inverseProjectionMatrix, &invRot);
}

// Works in place: each point comes in with clip coordinates and leaves with texture coordinates
// and a world position, ready for the 3D projection.
void DrawClippedFan(s_textproj_parms* parms, s_draw_vertex* pts, int n) {
    for (int k = 0; k < n; ++k) {
        s_Vector4& c = pts[k].coord;
        const float q = c.w != 0.0f ? 1.0f / c.w : 0.0f;
        s_Vector4 world;
        Matrix4MultVector4(&parms->inverseScreenMatrix, &world, &c);
        // Maps -1..1 to 0..1 with v flipped: x/w = 0.5 gives u = 0.75, and y/w = 0.5 gives v =
        // 0.25.
        pts[k].u = 0.5f * (1.0f + q * c.x);
        pts[k].v = 1.0f - 0.5f * (1.0f + q * c.y);
        if ((parms->flags & TEXTPROJ_FLAG_TRACK_BOUNDS) && parms->minBox && parms->maxBox) {
            s_Vector3& mn = *parms->minBox;
            s_Vector3& mx = *parms->maxBox;
            mn = {std::fmin(mn.x, world.x), std::fmin(mn.y, world.y), std::fmin(mn.z, world.z), mn.w};
            mx = {std::fmax(mx.x, world.x), std::fmax(mx.y, world.y), std::fmax(mx.z, world.z), mx.w};
        }
        const float iw = world.w != 0.0f ? 1.0f / world.w : 1.0f;
        pts[k].coord = {world.x * iw, world.y * iw, world.z * iw, 1.0f};
    }
    // A fan around point 0 gives n - 2 triangles, so five clipped points make three; fewer than
    // three points draw nothing.
    for (int k = 1; k + 1 < n; ++k) {
        DrawBegin(PRIM_TRIANGLE);
        DrawVertex(&pts[0]);
        DrawVertex(&pts[k]);
        DrawVertex(&pts[k + 1]);
        DrawEnd();
        ++TrianglesDrawn;
    }
}

}  // namespace

long TextureProjectWarmReset(int useTextureProjectShadows) {
    const s_Irect16 rect = {0, 0, 256, 256};
    TextureProjectParms = {};
    const uint32_t projection = DrawContext.projectionMode;
    TextureProjectParms.viewport = DrawAddViewport(&rect, 60.0f, 0.5f, 150.0f, 0.0f, DrawContext.maxDepth);
    // Defining a viewport forgets the loaded projection; the current viewport's is loaded again.
    if (projection != DC_PROJ_INVALID) DrawSetProjection(projection);
    // Without shadows the texture stays null from the clearing above.
    if (useTextureProjectShadows) TextureProjectParms.texture = TextureAlloc(256, 256, 32);
    LightParmDist = 30.0f;
    LightParmMaxDist = 50.0f;
    DrawTextureProject = 1;
    TrianglesDrawn = 0;
    return 1;
}

s_textproj_parms* TextureProjectStart(int createDL) {
    // Replaces the whole flag word, so TEXTPROJ_FLAG_TRACK_BOUNDS has to be set after this call.
    TextureProjectParms.flags = createDL ? TEXTPROJ_FLAG_DISPLAY_LIST : 0;
    return &TextureProjectParms;
}

void TextureProjectEnd() { TextureProjectParms.lastTexture = TextureProjectParms.texture; }

float TextureProjectSetLightDist(float dist) {
    // The new distance counts from the next directional set-up; matrices already built keep the
    // old one. Returning the old value lets a caller put it back.
    const float old = LightParmDist;
    LightParmDist = dist;
    return old;
}

float TextureProjectSetLightMaxDist(float dist) {
    const float old = LightParmMaxDist;
    LightParmMaxDist = dist;
    return old;
}

void TextureProjectInitDirectLightForDevice(s_textproj_parms* p, s_Matrix4* deviceProjMatrix,
                                            const s_draw_light* light, const s_Vector3* target, float radius,
                                            float nearPlaneOffset) {
    const s_Vector4& d = light->diffuse;
    // The weights add up to 1, so white keeps intensity 1; a diffuse of (1, 0.5, 0) gives 0.55.
    p->intensity = 0.3f * d.x + 0.5f * d.y + 0.2f * d.z;
    p->color = d;
    const s_Vector3 dir = {light->direction.x, light->direction.y, light->direction.z, 0.0f};
    p->direction = dir;
    Vect3Normal(&p->direction, &dir);
    p->distance = LightParmDist;
    p->maxDistance = LightParmMaxDist;
    // Steps back from the target against the light: direction (0, -1, 0), distance 30 and a target
    // at the origin put the camera at (0, 30, 0).
    p->position = {target->x - p->direction.x * p->distance, target->y - p->direction.y * p->distance,
                   target->z - p->direction.z * p->distance, 0.0f};
    LookFromLight(p, *target);
    // Both calls write inverseProjectionMatrix, so the device's matrix is made first;
    // FinishMatrices needs the inverse that belongs to projectionMatrix.
    if (deviceProjMatrix)
        Matrix4CreateProjection(deviceProjMatrix, &p->inverseProjectionMatrix, -radius, radius, -radius, radius,
                                p->distance + nearPlaneOffset, p->maxDistance, 1.0f, 1.0f);
    Matrix4CreateProjection(&p->projectionMatrix, &p->inverseProjectionMatrix, -radius, radius, -radius, radius,
                            p->distance, p->maxDistance, 1.0f, 1.0f);
    FinishMatrices(p);
}

void TextureProjectInitSpotLight(s_textproj_parms* p, const s_draw_light* light, float nearPlane) {
    const s_Vector4& d = light->diffuse;
    p->intensity = (d.x + d.y + d.z) / 3.0f * light->intensity;
    p->color = d;
    p->direction = {light->direction.x, light->direction.y, light->direction.z, 0.0f};
    p->distance = nearPlane;
    // Fixed here: the distances set through the two setters affect directional lights only.
    p->maxDistance = 50.0f;
    p->position = {light->position.x, light->position.y, light->position.z, 0.0f};
    const s_Vector3 target = {p->position.x + p->direction.x * 10.0f, p->position.y + p->direction.y * 10.0f,
                              p->position.z + p->direction.z * 10.0f, 0.0f};
    LookFromLight(p, target);
    // The angle is in degrees and spans from the axis to one side: 45 gives t = 1 and a window
    // from -1 to 1.
    const float t = std::tan(light->angle * 3.14159265f / 180.0f);
    Matrix4CreateProjection(&p->projectionMatrix, &p->inverseProjectionMatrix, -t, t, -t, t, p->distance,
                            p->maxDistance, 1.0f, 1.0f);
    FinishMatrices(p);
}

// Receivers face the light and carry the shadow-receiving flag. This console cannot record a display list,
// so a recording projection draws directly with the same set-up and keeps no list.
void TextureProjectRenderCache(s_textproj_parms* parms, const s_collision_cache* cache, s_texture* texture) {
    if (!DrawTextureProject || !cache || cache->count <= 0) return;
    DrawSetProjection(DC_PROJ_3D);
    DrawEnableLight(0);
    DrawSetTexture(texture, 0);
    DrawSetDepthOffset(zscale, zoff);
    // The projected layer is tested against the existing depth but must not change it for later
    // drawing.
    DrawSetZBufferWrite(0);
    for (int32_t i = 0; i < cache->count; ++i) {
        const s_cache_poly& poly = cache->polygons[i];
        if (!(poly.flags & COLLISION_Shadow_Obs)) continue;
        const float facing = poly.normal.x * parms->direction.x + poly.normal.y * parms->direction.y +
                             poly.normal.z * parms->direction.z;
        // The dot product is -1 for a polygon squarely facing the light and 0 for one edge-on, so
        // this drops back faces and nearly grazing ones.
        if (facing > -0.05f) continue;
        const int n = poly.vertCount == 4 ? 4 : 3;
        s_draw_vertex corners[4];
        for (int k = 0; k < n; ++k) {
            DrawInitVertex(&corners[k]);
            Matrix4MultPointH(&parms->screenMatrix, &corners[k].coord, &poly.coord[k]);
            corners[k].color = 0xFFFFFFFF;
        }
        // The clipper takes triangles: a quad is clipped as its two halves.
        for (int half = 0; half < n - 2; ++half) {
            // A quad gives corners 0, 1, 2 and then 0, 2, 3; a triangle makes a single pass.
            const s_draw_vertex tri[3] = {corners[0], corners[half + 1], corners[half + 2]};
            s_draw_vertex out[MAX_CLIP_PNTS + 4];
            const int vcount = DrawClipPoly(out, tri, 3);
            QOR_ASSERT_MSG(vcount < MAX_CLIP_PNTS, "(vcount < MAX_CLIP_PNTS)", "TextureProject", __LINE__,
                           "TextureProjectRender: Clip Generated too many verts!!\n");
            if (vcount > 0) DrawClippedFan(parms, out, vcount);
        }
    }
    // Only depth writing and depth offset are put back; the projection, light setting and texture
    // stay as set above.
    DrawSetZBufferWrite(1);
    DrawSetDepthOffset(0.0f, 0.0f);
    if (parms->flags & TEXTPROJ_FLAG_DISPLAY_LIST) {
        parms->flags &= ~TEXTPROJ_FLAG_DISPLAY_LIST;
        parms->displayList = 0;
    }
}

uint32_t TextureProjectTrianglesDrawn() { return TrianglesDrawn; }

// The draw layer's portable half: the draw context's defaults, viewports and the camera, clip planes and
// the sphere and polygon clip tests, world to screen, the 2D and 3D primitives, and the frame task's
// bookkeeping (frame time, the frame counters). Everything that talks to the graphics processor or the
// video output is in NGC/Wii_Draw.
#include "engine/Draw.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/Debug.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Draw.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/Texture.h"

// Holds one global draw context and routes drawing through its current viewport. A warm reset
// builds the viewport pool and opens the first frame; from then on DrawThread closes one frame and
// opens the next. Camera and field of view changes flow into the view matrix, the screen matrix
// and the world-space clip planes that the sphere tests read. Primitives send their corners
// through one scratch vertex in the context, so depth and texture coordinates carry over between
// calls. Many setters return the old value for the caller to restore.
s_draw_context DrawContext;
const s_Vector4 DefaultAmbient = {0.2f, 0.2f, 0.2f, 1.0f};
int DebugVeilDisable = 0;

uint32_t PassCount = 0;
uint32_t VblCount = 0;
uint32_t LastVblCount = 0;
uint32_t VblTickCount = 0;
uint32_t VBlankCount = 0;
uint32_t MinVblCount = 1;
uint32_t FrameCount = 0;
int32_t FlipOnIRQ = 0;
uint32_t BlackFrameCount = 0;
float ScreenFrameRate = 60.0f;
float FrameDuration = 1.0f / 60.0f;
// Two retraces at 60 Hz; DrawMeasureFrame cuts longer frames to this so that one slow frame does
// not make a large time step.
const float MAX_FRAME_DURATION = 1.0f / 30.0f;
float RealDeltaTime = 1.0f / 60.0f;
float DeltaTime = 1.0f / 60.0f;
float DeltaTimeScale = 1.0f;
float GameTime = 0.0f;
float Time = 0.0f;
float CPUTime = 0.0f, GPUTime = 0.0f, MSHTime = 0.0f, TestTime = 0.0f;
uint32_t DebugTimer = 0;
uint32_t DebugPolyCount = 0, DebugVertCount = 0, DebugFrameCount = 0;
float DebugMeshTime = 0.0f;
uint32_t DebugPolyCountPerSec = 0, DebugVertCountPerSec = 0, DebugFrameCountPerSec = 0;
int DebugDrawStrips = 0;
float DebugMeshTimePerSec = 0.0f;
s_thread* DrawThreadPtr = nullptr;
int FadeShow = 1;

namespace {

int DoNothingCallback(int) { return 0; }

s_stdrec* DrawViewportRecords = nullptr;
// The default viewport takes one of these records, and rendering to a texture without a viewport
// of its own borrows another until it ends.
constexpr uint32_t DRAW_VIEWPORT_COUNT = 8;
const float PI = 3.14159265358979f;

s_viewport* Current() { return DrawContext.viewport; }
int DrawTimingRegistered = 0;  // the timing display is registered once per power-on

// The default viewport over the whole screen, made current.
void DrawDefineDefaultViewport() {
    s_Irect16 rect = {0, 0, int16_t(DrawContext.screenSize.x), int16_t(DrawContext.screenSize.y)};
    s_viewport* vp = DrawAddViewport(&rect, 60.0f, 0.5f, 150.0f, 0.0f, DrawContext.maxDepth);
    // DrawSetViewport ignores a viewport that is already current. Clearing it first forces a load
    // even if the pool hands out the same record again.
    DrawContext.viewport = nullptr;
    DrawSetViewport(vp);
}

}  // namespace

DrawIdleCallback AppIdleCallback = DoNothingCallback;
void (*GpuVBlankHandler)() = nullptr;

// ---- Resets ----

long DrawColdReset(u_video_mode) {
    // Leaves no current viewport, so until the warm reset DrawSetProjection changes nothing and
    // DrawSetClearColor returns 0.
    std::memset(&DrawContext, 0, sizeof DrawContext);
    ScreenFrameRate = 60.0f;
    FrameDuration = 1.0f / ScreenFrameRate;
    FrameCount = 0;
    DeltaTimeScale = 1.0f;
    TestTime = 0.0f;
    AppIdleCallback = DoNothingCallback;
    // Lets the next warm reset register the timing display again.
    DrawTimingRegistered = 0;
    PassCount = 0;
    FlipOnIRQ = 0;
    Time = 0.0f;
    ClockResetTimer(0);
    GpuVBlankHandler = nullptr;
    // The tasks of an earlier start went with the task list it ran, the screen picture's textures with its
    // memory.
    DrawThreadPtr = FadeThreadPtr = ClearColorFadeThreadPtr = nullptr;
    DrawScreenParms = {};
    DrawHardwareColdReset();
    return RET_NO_ERROR;
}

// Render-state defaults, through the setters so that each reaches the hardware.
static void DrawContextDefaults() {
    s_draw_context& dc = DrawContext;
    dc.flags = DF_TextureEnabled | DF_DrawEnabled;
    // Invalid values match no real mode, so a setter that returns early on an unchanged mode, as
    // DrawSetProjection does, still applies the first one it is given.
    dc.projectionMode = DC_PROJ_INVALID;
    dc.zBufferMode = DC_ZMODE_INVALID;
    dc.combineMode = DC_COMBINE_INVALID;
    for (s_sampler_state& s : dc.samplerStateList) {
        s.wrapMode[0] = s.wrapMode[1] = s.wrapMode[2] = DC_TEXTURE_WRAP_INVALID;
        s.filterMode = DC_TEXTURE_FILTER_INVALID;
    }
    // The context was zeroed before this. With a count of 0 the sphere tests would look at no
    // plane and clip nothing.
    dc.numClipPlanes = 6;
    dc.rgbaMask = 0;
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_LINEAR);
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_TILE);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    dc.cullMode = DC_CULL_INVALID;
    DrawSetCullMode(DC_CULL_BACK);
    dc.zBufferWriteEnable = 1;
    DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    dc.polygonMode = DC_POLY_DRAW_INVALID;
    DrawSetPolygonMode(DC_POLY_DRAW_FILL);
    DrawSetTextureMatrix(nullptr);
    DrawSetScissor(63);
    DrawSetDepthOffset(0.0f, 0.0f);
    DrawSetAmbientLightV(&DefaultAmbient);
    DrawResetLights();
    DrawSetFog(0x000000FF, 150.0f, 150.0f);
}

long DrawWarmReset(u_video_mode videomode) {
    // A pool an earlier reset made on the host (there were no heaps) is given back.
    QorMallocFreeHostBlock(DrawViewportRecords);
    DrawViewportRecords = RecordCreate(DRAW_VIEWPORT_COUNT, sizeof(s_viewport));
    // Also forgets the current viewport, which belonged to the pool just replaced.
    std::memset(&DrawContext, 0, sizeof DrawContext);
    DrawHardwareWarmReset();
    // Screen size and depth range were zeroed above and must be valid again before the default
    // viewport is built: its rectangle comes from them, and its aspect ratio divides by the
    // height.
    DrawSetVideoMode(videomode);
    DrawContextDefaults();
    DrawDefineDefaultViewport();
    DrawSetClearColor(0x000000FF);
    // Needs the default viewport in place, since DrawSetProjection returns without doing anything
    // when there is none.
    DrawSetProjection(DC_PROJ_3D);
    FadeColor = 0;
    FadeThreadPtr = ClearColorFadeThreadPtr = nullptr;
    // Opens the first frame here because DrawThread begins by ending one.
    DrawStartDraw();
    DrawThreadPtr = ThreadInsertPriorityDebug("DrawThread", nullptr, nullptr, DrawThread, nullptr, 3200);
    // A second registration would run DrawDrawTiming twice a frame and double its counts.
    if (!DrawTimingRegistered) DebugTimingAddFunc(DrawDrawTiming);
    DrawTimingRegistered = 1;
    DebugTimer = ClockGetTime();
    DebugPolyCount = DebugVertCount = DebugFrameCount = 0;
    DebugPolyCountPerSec = DebugVertCountPerSec = DebugFrameCountPerSec = 0;
    DebugMeshTime = DebugMeshTimePerSec = 0.0f;
    return RET_NO_ERROR;
}

void DrawWarmResetRelease() {
    // The tasks go before the pool, as DrawThread works on a viewport that lives in it. Going
    // through the addresses of the globals lets the loop clear them as well.
    for (s_thread** task : {&DrawThreadPtr, &FadeThreadPtr, &ClearColorFadeThreadPtr}) {
        if (*task) ThreadKill(*task);
        *task = nullptr;
    }
    if (DrawViewportRecords) QorFree(DrawViewportRecords);
    DrawViewportRecords = nullptr;
    // The current viewport was a record of the pool just freed.
    DrawContext.viewport = nullptr;
}

// Nothing to start or stop on this console: the draw context is set up by the warm reset.
void DrawStartup(int) {}
void DrawExit() {}
int GpuCheckForOverflow() { return 0; }
// Nothing to prepare or restore around a frame's drawing on this console.
void GpuStartRender() {}
void DrawRestoreDrawEnv() {}

// ---- The frame ----

void DrawStartDraw() {
    s_draw_context& dc = DrawContext;
    dc.lastFramePolyCount = 0;
    // Entries 0 to 6 add up to the polygon count and entry 9 holds the vertices. They are saved
    // before being zeroed, so the timing display shows the finished frame.
    for (int i = 0; i <= 6; ++i) dc.lastFramePolyCount += dc.stats[i];
    dc.lastFrameVertCount = dc.stats[9];
    for (int i : {0, 1, 2, 3, 4, 5, 6, 9}) dc.stats[i] = 0;
    DrawStartFrame();
    DrawLoadViewport();
    // Runs after DrawLoadViewport, so the clear happens with the current viewport loaded.
    if (Current() && (Current()->flags & VF_AutoClear)) DrawClearFrameBuffer(Current());
}

void DrawEndDraw() {
    s_viewport* vp = Current();
    // A fade colour of 0 means no overlay. Otherwise a rectangle over the viewport is drawn last,
    // on top of what the frame already holds.
    if (vp && vp->fadeColor && FadeShow) {
        DrawSetProjection(DC_PROJ_ORTHO);
        // A task may have left culling on under an orthographic projection; the overlay always shows.
        const uint32_t cull = DrawSetCullMode(DC_CULL_NONE);
        DrawSetFlatColor(vp->fadeColor);
        DrawSetCombineMode(DC_COMBINE_ALPHA);
        // DrawFilledIrect takes its depth from the scratch vertex, which still holds whatever the
        // last primitive left there.
        DrawSetConstantZ(0.0f);
        DrawSetTexture(nullptr, 0);
        DrawFilledIrect(&vp->rect);
        // Restores the cull mode alone; projection, flat colour, combine mode and texture stay as
        // the overlay set them.
        DrawSetCullMode(cull);
    }
    DrawEndFrame();
}

void DrawThread(s_thread*, void*) {
    // Closes the frame that the previous run, or the warm reset, opened. What other tasks draw
    // between two runs of this one therefore lands in a single frame.
    DrawEndDraw();
    DrawSetRgbaMask(0);
    ++FrameCount;
    DrawStartDraw();
    DrawSetRgbaMask(255);
}

namespace {
s_timing_list DrawTimingList[4] = {{"Cpu", &CPUTime, 0xFF0000FF},
                                   {"Gpu", &GPUTime, 0x00FF00FF},
                                   {"Mesh", &MSHTime, 0x0000FFFF},
                                   {"Test", &TestTime, 0xFFFF00FF}};
}  // namespace

void DrawDrawTiming() {
    const s_draw_context& dc = DrawContext;
    // Every frame shown counts, the one that closes a second included.
    DebugPolyCount += dc.lastFramePolyCount;
    DebugVertCount += dc.lastFrameVertCount;
    // Sums GPU time, so the rates printed below are per second of GPU work and not per second of
    // real time.
    DebugMeshTime += GPUTime;
    ++DebugFrameCount;
    const uint32_t now = ClockGetTime();
    // Unsigned subtraction stays right when the clock wraps: now 10 and a start of 0xFFFFFFF0 give
    // 26.
    if (now - DebugTimer >= 1000) {
        DebugPolyCountPerSec = DebugPolyCount;
        DebugVertCountPerSec = DebugVertCount;
        DebugFrameCountPerSec = DebugFrameCount;
        DebugMeshTimePerSec = DebugMeshTime;
        DebugPolyCount = DebugVertCount = DebugFrameCount = 0;
        DebugMeshTime = 0.0f;
        DebugTimer = now;
    }
    // The font scale and justification are saved here and put back at the end, so this display
    // does not disturb text drawn by others.
    float scaleX = 1.0f, scaleY = 1.0f;
    FontGetScale(&scaleX, &scaleY);
    const int32_t justification = FontJustification;
    s_Irect16 rect;
    // Fills in rect, which places the two text items below, so it has to come first.
    DebugDrawTiming(&rect, DrawTimingList, 4);

    FontSetJustification(FONT_JUSTIFY_LEFT);
    const float y = float(rect.y) + FontCharHeight();
    // Until the first second closes the sum is 0; the tiny value avoids a division by zero.
    const float gpuTime = DebugMeshTimePerSec != 0.0f ? DebugMeshTimePerSec : 1e-7f;
    DrawSetFlatColor(0xFFFF00FF);
    FontPrintf(float(rect.x + 4), y, "%dHz", int(DebugFrameCountPerSec));
    FontSetJustification(FONT_JUSTIFY_RIGHT);
    // Totals over GPU time, in millions: 600,000 vertices in 0.5 seconds print as 1.20M/S.
    FontPrintf(float(rect.x + rect.w), y, "%d vert (%0.2fM/S) %d poly (%0.2fM/S)", int(dc.lastFrameVertCount),
               double(float(DebugVertCountPerSec) / gpuTime / 1000000.0f), int(dc.lastFramePolyCount),
               double(float(DebugPolyCountPerSec) / gpuTime / 1000000.0f));
    FontSetScale(scaleX, scaleY);
    FontSetJustification(justification);
}

// The frame time in whole retraces, clamped to MAX_FRAME_DURATION unless the minimum itself is longer.
void DrawMeasureFrame() {
    RealDeltaTime = float(VblCount) * FrameDuration;
    // At 60 Hz, 5 retraces (0.083 s) with a minimum of 1 are cut to 0.033 s, while 3 retraces with
    // a minimum of 3 stay at 0.05 s.
    if (RealDeltaTime > MAX_FRAME_DURATION && RealDeltaTime > float(MinVblCount) * FrameDuration)
        RealDeltaTime = MAX_FRAME_DURATION;
    DeltaTime = RealDeltaTime * DeltaTimeScale;
    // Both clocks advance by the unscaled time; DeltaTimeScale affects DeltaTime alone.
    GameTime += RealDeltaTime;
    Time += RealDeltaTime;
}

uint32_t DrawSetClearColor(uint32_t color) {
    s_viewport* vp = Current();
    if (!vp) return 0;
    uint32_t old = vp->clearColor;
    vp->clearColor = color;
    // Red sits in the top byte and alpha in the lowest: 0xFF8000FF becomes 1.0, 0.502, 0.0, 1.0.
    vp->clearColorVect = {float(color >> 24) / 255.0f, float((color >> 16) & 0xFF) / 255.0f,
                          float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f};
    return old;
}

// ---- Viewports ----

s_viewport* DrawAddViewport(const s_Irect16* rect, float fov, float nearZ, float farZ, float nearDepth,
                            float farDepth) {
    // There is no pool before the first warm reset or after DrawWarmResetRelease.
    if (!DrawViewportRecords) return nullptr;
    s_viewport* vp = static_cast<s_viewport*>(RecordAlloc(DrawViewportRecords));
    if (!vp) return nullptr;
    DrawDefineViewport(vp, rect, fov, nearZ, farZ, nearDepth, farDepth);
    return vp;
}

void DrawFreeViewport(s_viewport* viewport) {
    // The current viewport pointer is not changed here, so make another viewport current before
    // freeing the one in use.
    if (viewport && DrawViewportRecords) RecordFree(DrawViewportRecords, viewport);
}

void DrawDefineViewport(s_viewport* vp, const s_Irect16* rect, float fov, float nearZ, float farZ, float nearDepth,
                        float farDepth) {
    // A null viewport redefines the current one in place.
    if (!vp) vp = Current();
    if (!vp) return;
    // Wipes the veil planes and camera vectors too, so a redefined viewport needs its camera and
    // veils set again.
    std::memset(vp, 0, sizeof *vp);
    vp->rect = *rect;
    vp->scissorRect = *rect;
    vp->clearColor = 0x000000FF;
    vp->clearColorVect = {0.0f, 0.0f, 0.0f, 1.0f};
    vp->fadeColor = 0;
    vp->nearZ = nearZ;
    vp->farZ = farZ;
    vp->nearDepth = nearDepth;
    vp->farDepth = farDepth;
    vp->flags = VF_AutoClear;
    const float w = rect->w, h = rect->h;
    // Maps the -1 to 1 range onto pixels with y turned over. For a 640 by 480 rectangle, x -1 goes
    // to 0 and 1 to 640, while y 1 goes to 0 and -1 to 480.
    vp->scale = {w / 2.0f, -h / 2.0f, -farDepth, 1.0f};
    vp->offset = {w / 2.0f, h / 2.0f, farDepth - nearDepth, 1.0f};
    vp->cameraMatrix = IDMatrix4;
    vp->cameraMatrixInv = IDMatrix4;
    // Covers the rectangle's own pixel range with y growing downwards, so orthographic drawing can
    // use pixel coordinates directly.
    Matrix4CreateOrtho(&vp->orthoMatrix, rect->x, float(rect->x) + w, float(rect->y) + h, rect->y, 0.0f, 1.0f);
    // Comes last because it reads the clip distances, camera, scale and offset set above to build
    // the projection, clip planes and screen matrix.
    DrawViewSetFOV(vp, fov);
}

s_viewport* DrawSetViewport(s_viewport* viewport) {
    s_viewport* old = Current();
    if (viewport != old) {
        DrawContext.viewport = viewport;
        // Makes the next DrawSetProjection load this viewport's matrices even when the mode asked
        // for is the one already in use.
        DrawContext.projectionMode = DC_PROJ_INVALID;
        DrawLoadViewport();
    }
    return old;
}

void DrawViewSetFOV(s_viewport* vp, float fov) {
    vp->fov = fov;
    // A zero here marks the viewport as using the vertical angle; DrawRebuildProjection relies on
    // that to choose.
    vp->hfov = 0.0f;
    const float ax = (float(DrawContext.screenSize.x) / float(DrawContext.screenSize.y)) / 1.11f;
    // Half the height of the near plane, from half the angle in degrees: 60 degrees at a near
    // distance of 0.5 gives 0.5 * tan(30) = 0.289.
    const float t = vp->nearZ * std::tan(fov * PI / 360.0f);
    DrawViewSetProjectionMatrix(vp, vp->nearZ, vp->farZ, t, -t, t, -t, ax, 1.0f);
}

void DrawViewSetHFOV(s_viewport* vp, float hfov) {
    vp->hfov = hfov;
    vp->fov = 0.0f;
    // The inverse of the ratio in DrawViewSetFOV: here the width is fixed by the angle and the
    // height is scaled. A 640 by 480 screen gives 0.83 for y, against 1.2 for x there.
    const float ay = (float(DrawContext.screenSize.y) / float(DrawContext.screenSize.x)) * 1.11f;
    const float t = vp->nearZ * std::tan(hfov * PI / 360.0f);
    DrawViewSetProjectionMatrix(vp, vp->nearZ, vp->farZ, t, -t, t, -t, 1.0f, ay);
}

void DrawViewSetProjectionMatrix(s_viewport* vp, float nearZ, float farZ, float top, float bottom, float right,
                                 float left, float aspectX, float aspectY) {
    // The matrices already loaded are about to go stale, so the next DrawSetProjection must load
    // them again.
    DrawContext.projectionMode = DC_PROJ_INVALID;
    // Widens the view by a third on a 16:9 screen. This precedes the projection and the clip
    // planes so that culling follows the wider view.
    if (DrawContext.screenAspectMode == DC_SCREEN_ASPECT_16x9) aspectX *= 1.77778f / 1.33333f;
    Matrix4CreateProjection(&vp->projectionMatrix, &vp->projectionMatrixInv, left, right, bottom, top, nearZ, farZ,
                            aspectX, aspectY);
    DrawSetViewportClipPlanes(vp->clipPlanes, nearZ, top * aspectY, right * aspectX);
    // The planes were just set in view space; this turns them into world space with the camera the
    // viewport already has.
    DrawUpdateClipPlanes(&vp->cameraMatrix, &vp->cameraPosition, vp->clipPlanes, 6, vp->farZ);
    DrawUpdateScreenMatrix(vp);
    vp->aspectRatio = {aspectX, aspectY};
}

// Rebuilds the current viewport's projection from whichever field of view it uses (a viewport that
// uses a horizontal one has no vertical one to rebuild from).
static void DrawRebuildProjection(s_viewport* vp) {
    if (vp->fov == 0.0f && vp->hfov != 0.0f) DrawViewSetHFOV(vp, vp->hfov);
    else DrawViewSetFOV(vp, vp->fov);
}

float DrawSetFOV(float fov) {
    s_viewport* vp = Current();
    float old = vp->fov;
    // A viewport with a horizontal angle has fov 0, so a nonzero value here rebuilds it and
    // switches it to the vertical angle.
    if (fov != old) DrawViewSetFOV(vp, fov);
    return old;
}

float DrawSetHorizontalFOV(float hfov) {
    s_viewport* vp = Current();
    float old = vp->hfov;
    if (hfov != old) DrawViewSetHFOV(vp, hfov);
    return old;
}

// Sets one of the current viewport's clip distances and rebuilds its projection when it changed.
static float DrawSetClipDistance(float s_viewport::*field, float value) {
    s_viewport* vp = Current();
    float old = vp->*field;
    if (value != old) {
        // Stored before the rebuild, which reads both distances from the viewport; the near
        // distance also sets the size of the near plane.
        vp->*field = value;
        DrawRebuildProjection(vp);
    }
    return old;
}

float DrawSetFarZ(float farZ) { return DrawSetClipDistance(&s_viewport::farZ, farZ); }
float DrawSetNearZ(float nearZ) { return DrawSetClipDistance(&s_viewport::nearZ, nearZ); }

uint32_t DrawSetScreenAspectMode(uint32_t mode) {
    uint32_t old = DrawContext.screenAspectMode;
    if (mode != old) {
        // Must be set before the rebuild, which reads it. Just the current viewport is rebuilt;
        // others keep their old aspect until their own projection is next set.
        DrawContext.screenAspectMode = mode;
        if (Current()) DrawRebuildProjection(Current());
    }
    return old;
}

void DrawSetProjectionFromMatrix(const s_Matrix4* projection, const s_Matrix4* inverse) {
    s_viewport* vp = Current();
    // Replaces the matrices and nothing derived from them. A following DrawSetCamera works them
    // into the view and screen matrices and loads them; the side clip planes still come from the
    // last field of view.
    vp->projectionMatrix = *projection;
    vp->projectionMatrixInv = *inverse;
}

// ---- Camera ----

void DrawSetCamera(const s_Matrix4* camera, const s_Vector3* position, const s_Vector3* target) {
    s_viewport* vp = Current();
    const float* e = camera->element;
    // An all-zero first row cannot be a rotation. It is reported, but the matrix is still used.
    if (e[0] == 0.0f && e[1] == 0.0f && e[2] == 0.0f && e[3] == 0.0f)
        DEBUG_PRINT("DrawSetCamera: Invalid camera matrix specified.\n");
    vp->cameraMatrix = *camera;
    vp->cameraPosition = *position;
    // The camera looks along its negative z axis, so forward is the negated third row; an identity
    // matrix gives (0, 0, -1).
    vp->cameraForward = {-e[8], -e[9], -e[10], 0.0f};
    if (target) {
        vp->cameraTarget = *target;
    } else {
        // Without a target, a point 10 units straight ahead stands in for it.
        vp->cameraTarget = {position->x + 10.0f * vp->cameraForward.x, position->y + 10.0f * vp->cameraForward.y,
                            position->z + 10.0f * vp->cameraForward.z, 0.0f};
    }
    DrawUpdateScreenMatrix(vp);
    DrawUpdateClipPlanes(camera, position, vp->clipPlanes, DrawContext.numClipPlanes, vp->farZ);
    Matrix4TrueTranspose(&vp->cameraMatrixInv, &vp->cameraMatrix);
    // The mode may already be 3D, in which case DrawSetProjection would return early and leave the
    // old camera matrix loaded.
    DrawContext.projectionMode = DC_PROJ_INVALID;
    DrawSetProjection(DC_PROJ_3D);
}

void DrawGetCamera(s_Matrix4* camera, s_Vector3* position) {
    // Either output may be null, but a viewport must be current.
    if (camera) *camera = Current()->cameraMatrix;
    if (position) *position = Current()->cameraPosition;
}

s_Vector3* DrawGetCameraTarget(s_Vector3* out) {
    if (!out) return nullptr;
    *out = Current()->cameraTarget;
    return out;
}

s_Vector3* DrawGetCameraForward(s_Vector3* out) {
    if (!out) return nullptr;
    *out = Current()->cameraForward;
    return out;
}

void DrawUpdateScreenMatrix(s_viewport* vp) {
    // Camera first, then projection: the product takes a world point to clip space, as
    // DrawWorld2Screen uses it.
    Matrix4MultMatrix4x4(&vp->viewMatrix, &vp->cameraMatrix, &vp->projectionMatrix);
    s_Matrix4 s = IDMatrix4;
    s.element[0] = vp->scale.x;
    s.element[5] = vp->scale.y;
    s.element[10] = vp->scale.z;
    // Matrices are stored row by row, so the translation sits in elements 3, 7 and 11.
    s.element[3] = vp->offset.x;
    s.element[7] = vp->offset.y;
    s.element[11] = vp->offset.z;
    Matrix4MultMatrix4x4(&vp->screenMatrix, &vp->viewMatrix, &s);
    if (DrawContext.projectionMode == DC_PROJ_3D) {
        DrawResetMatrixStack();
        DrawPushMatrix(&vp->viewMatrix);
    }
}

// ---- Clip planes ----

void DrawSetClipPlanes(s_draw_clip_plane* planes, float n, float th, float tw) {
    // View-space planes with unit normals pointing inwards: right, left, top, bottom, far, near.
    // With n and tw both 1, plane 0 has normal (-0.707, 0, -0.707): the point (0, 0, -5) scores
    // 3.54 and is inside, (10, 0, -5) scores -3.54 and is outside.
    const float lw = QorSqrt(n * n + tw * tw), lh = QorSqrt(n * n + th * th);
    planes[0].normal = {-n / lw, 0.0f, -tw / lw, 0.0f};
    planes[1].normal = {n / lw, 0.0f, -tw / lw, 0.0f};
    planes[2].normal = {0.0f, -n / lh, -th / lh, 0.0f};
    planes[3].normal = {0.0f, n / lh, -th / lh, 0.0f};
    planes[4].normal = {0.0f, 0.0f, 1.0f, 0.0f};
    planes[5].normal = {0.0f, 0.0f, -1.0f, 0.0f};
}

void DrawSetViewportClipPlanes(s_draw_clip_plane* planes, float nearZ, float halfHeight, float halfWidth) {
    DrawSetClipPlanes(planes, nearZ, halfHeight, halfWidth);
}

void DrawUpdateClipPlanes(const s_Matrix4* camera, const s_Vector3* position, s_draw_clip_plane* planes, int count,
                          float farZ) {
    for (int i = 0; i < count; ++i) {
        s_draw_clip_plane& p = planes[i];
        s_Vector3 n;
        Matrix4BackRotPoint(camera, &n, &p.normal);
        // The world normal goes into x, y and z while the view-space one stays in normal, so the
        // planes can be worked out afresh from any later camera.
        p.x = n.x, p.y = n.y, p.z = n.z;
        s_Vector3 at = *position;
        // The far plane lies farZ ahead of the camera; the other five pass through the camera
        // itself, the near one included. With the camera at the origin looking down -z and farZ
        // 150, distance is 150, so a point at z -100 scores 50 and one at -200 scores -50.
        if (i == 4) at = {position->x - n.x * farZ, position->y - n.y * farZ, position->z - n.z * farZ, 0.0f};
        p.distance = -(n.x * at.x + n.y * at.y + n.z * at.z);
    }
}

void DrawUpdateViewportClipPlanes(const s_Matrix4* camera, const s_Vector3* position) {
    s_viewport* vp = Current();
    // Moves the planes without changing the viewport's stored camera, so the clip tests can use a
    // different view from the one drawn, until the next DrawSetCamera.
    DrawUpdateClipPlanes(camera, position, vp->clipPlanes, DrawContext.numClipPlanes, vp->farZ);
}

void DrawUpdateFarClipPlane(float distance) {
    s_viewport* vp = Current();
    s_draw_clip_plane& p = vp->clipPlanes[4];
    const s_Vector3& c = vp->cameraPosition;
    // Works from the world normal already computed. farZ and the projection keep their values, so
    // the next DrawUpdateClipPlanes puts the plane back at farZ.
    const s_Vector3 at = {c.x - p.x * distance, c.y - p.y * distance, c.z - p.z * distance, 0.0f};
    p.distance = -(p.x * at.x + p.y * at.y + p.z * at.z);
}

void DrawSetVeilPlanes(s_viewport* viewport, int32_t count, s_draw_clip_plane* planes) {
    viewport->veilCount = count;
    // Keeps the pointer and not a copy: the array must hold five planes per veil and outlive its
    // use by the viewport.
    viewport->veilClipPlanes = planes;
}

// ---- Sphere and polygon tests ----

static float PlaneDistance(const s_draw_clip_plane& p, const s_Vector3* c) {
    // Positive on the inner side; with unit normals this is a true distance that can be compared
    // with a radius.
    return p.x * c->x + p.y * c->y + p.z * c->z + p.distance;
}

// Returns the bit of the first plane that has the whole sphere behind it, such as 16 for plane 4,
// or 0 when there is none. A result of 0 does not prove the sphere visible: near a corner it can
// lie outside the view without being fully behind one plane.
uint32_t DrawClipSphereUsePlanes(const s_Vector3* centre, float radius, const s_draw_clip_plane* planes, int count) {
    for (int i = 0; i < count; ++i)
        if (PlaneDistance(planes[i], centre) + radius < 0.0f) return 1u << i;
    return 0;
}

uint32_t DrawClipSphere(const s_Vector3* centre, float radius) {
    return DrawClipSphereUsePlanes(centre, radius, Current()->clipPlanes, DrawContext.numClipPlanes);
}

uint32_t DrawClipSphereInside(const s_Vector3* centre, float radius) {
    const s_draw_clip_plane* planes = Current()->clipPlanes;
    bool inside = true;
    for (int i = 0; i < DrawContext.numClipPlanes; ++i) {
        const float d = PlaneDistance(planes[i], centre);
        if (d + radius < 0.0f) return 1u << i;
        // The sphere crosses this plane, but a later one may still reject it, so the loop goes on.
        // With radius 2, distance -3 rejects, 1 crosses and 5 is inside.
        if (d < radius) inside = false;
    }
    return inside ? DC_CLIP_COMPLETELY_INSIDE : 0;
}

uint32_t DrawClipSphereWFar(const s_Vector3* centre, float radius, float* nearDistance) {
    const s_draw_clip_plane* planes = Current()->clipPlanes;
    // The near plane runs through the camera position, so this is the depth of the centre in front
    // of the camera. It is written even when the sphere is then clipped.
    if (nearDistance) *nearDistance = PlaneDistance(planes[5], centre);
    return DrawClipSphere(centre, radius);
}

uint32_t DrawClipSphereInsideVeils(const s_Vector3* centre, float radius) {
    const s_viewport* vp = Current();
    if (DebugVeilDisable || vp->veilCount <= 0 || !vp->veilClipPlanes) return 0;
    uint32_t result = 0;
    for (int32_t g = 0; g < vp->veilCount; ++g) {
        // A veil is five consecutive planes, and a sphere is hidden by it when it lies inside all
        // five.
        const s_draw_clip_plane* group = vp->veilClipPlanes + 5 * g;
        bool inside = true;
        for (int i = 0; i < 5; ++i) {
            const float d = PlaneDistance(group[i], centre);
            if (d < -radius) {
                inside = false;
                break;
            }
            // Crossing a plane rules out full cover by this veil. The flag is kept while the
            // remaining planes and veils are tested.
            if (d > -radius && d < radius) {
                inside = false;
                result |= DC_CLIP_VEIL;
            }
        }
        // One veil that hides the sphere completely settles the matter, so the others are skipped.
        if (inside) return result | DC_CLIP_COMPLETELY_INSIDE_VEIL;
    }
    return result;
}

// Gives two bits per axis, for below -w and above w. With w 2, an x of -3 sets 0x1 and an x of 3
// sets 0x2; a vertex inside the volume gives 0.
static uint32_t OutCode(const s_Vector4& c) {
    uint32_t code = 0;
    if (c.x < -c.w) code |= 0x1;
    if (c.x > c.w) code |= 0x2;
    if (c.y < -c.w) code |= 0x4;
    if (c.y > c.w) code |= 0x8;
    if (c.z < -c.w) code |= 0x10;
    if (c.z > c.w) code |= 0x20;
    return code;
}

void DrawClipVertex(s_draw_vertex* out, const s_draw_vertex* a, const s_draw_vertex* b, float t) {
    // Built in a local copy, so out may be the same vertex as a or b.
    s_draw_vertex v = *a;
    v.coord.x = a->coord.x + (b->coord.x - a->coord.x) * t;
    v.coord.y = a->coord.y + (b->coord.y - a->coord.y) * t;
    v.coord.z = a->coord.z + (b->coord.z - a->coord.z) * t;
    v.coord.w = a->coord.w + (b->coord.w - a->coord.w) * t;
    v.u = a->u + (b->u - a->u) * t;
    v.v = a->v + (b->v - a->v) * t;
    v.color = 0;
    // The colour is blended one byte at a time, because blending the packed word would carry
    // between channels. Halfway from 0x00 to 0xFF gives 127, as the fraction is dropped.
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a->color >> shift) & 0xFF), cb = float((b->color >> shift) & 0xFF);
        v.color |= uint32_t(ca + (cb - ca) * t) << shift;
    }
    *out = v;
}

// Clips against the plane sign * coord[axis] <= w; returns the vertex count.
int DrawClipPlane(s_draw_vertex* out, const s_draw_vertex* in, int count, int axis, float sign) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const s_draw_vertex& a = in[i];
        // The index wraps so that the edge from the last vertex back to the first is clipped too.
        const s_draw_vertex& b = in[(i + 1) % count];
        const float ca = (&a.coord.x)[axis], cb = (&b.coord.x)[axis];
        const float da = a.coord.w - sign * ca, db = b.coord.w - sign * cb;
        if (da >= 0.0f) out[n++] = a;
        // An edge whose ends lie on different sides adds the crossing point. The signs differ, so
        // the divisor cannot be zero: da 3 and db -1 put it at t = 0.75.
        if ((da >= 0.0f) != (db >= 0.0f)) DrawClipVertex(&out[n++], &a, &b, da / (da - db));
    }
    return n;
}

int DrawClipPoly(s_draw_vertex* out, const s_draw_vertex* in, int count) {
    // Each pair of planes adds at most two vertices; the intermediate buffers hold a clipped triangle.
    constexpr int kMaxIn = 3;
    QOR_ASSERT(count <= kMaxIn, "count <= 3", "Draw", __LINE__);
    uint32_t all = 0xFF, any = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t code = OutCode(in[i].coord);
        all &= code;
        any |= code;
    }
    // A bit left in all means that the vertices are beyond one and the same plane, so nothing can
    // remain. An empty polygon keeps 0xFF and leaves here as well.
    if (all || count <= 0) return 0;
    s_draw_vertex a[kMaxIn + 6], b[kMaxIn + 6];
    int n = count;
    std::memcpy(a, in, sizeof(s_draw_vertex) * count);
    // Axes that no vertex exceeds are skipped. The passes run in pairs, a to b and back to a, so
    // the result is in a whichever pairs ran.
    if (any & 0x30) {
        n = DrawClipPlane(b, a, n, 2, -1.0f);
        n = DrawClipPlane(a, b, n, 2, 1.0f);
    }
    if (any & 0x03) {
        n = DrawClipPlane(b, a, n, 0, -1.0f);
        n = DrawClipPlane(a, b, n, 0, 1.0f);
    }
    if (any & 0x0C) {
        n = DrawClipPlane(b, a, n, 1, -1.0f);
        n = DrawClipPlane(a, b, n, 1, 1.0f);
    }
    // The caller's buffer needs room for up to nine vertices. The input was copied at the start,
    // so out may be the same array as in.
    std::memcpy(out, a, sizeof(s_draw_vertex) * n);
    return n;
}

float DrawWorld2Screen(s_Vector3* screen, const s_Vector3* world) {
    const s_viewport* vp = Current();
    const float* m = vp->viewMatrix.element;
    float v[4];
    for (int r = 0; r < 4; ++r) v[r] = m[4 * r] * world->x + m[4 * r + 1] * world->y + m[4 * r + 2] * world->z + m[4 * r + 3];
    // A point level with the camera has w 0; a large factor replaces the division.
    const float k = v[3] == 0.0f ? 10000.0f : 1.0f / v[3];
    v[0] *= k, v[1] *= k, v[2] *= k;
    screen->x = v[0] * vp->scale.x + vp->offset.x;
    screen->y = v[1] * vp->scale.y + vp->offset.y;
    screen->z = -(1.0f + v[2]);
    // Pixels per world unit at that depth: scale.x 320, projection element 1.5 and w 10 give 48.
    // Depth alone is tested, so a point off the side of the screen still gets a nonzero result,
    // while one outside the depth range gets 0.
    if (v[2] >= -1.0f && v[2] <= 0.0f) return k * vp->scale.x * vp->projectionMatrix.element[0];
    return 0.0f;
}

// ---- Primitives ----

namespace {

// Puts one corner through the scratch vertex; `corner` picks the texture coordinates of DrawSetUV.
void PutVertex(float x, float y, float z, int corner) {
    s_draw_vertex& v = DrawContext.vertex;
    // The position stays in the scratch vertex afterwards, so its z becomes the depth for later
    // calls that take theirs from there, such as DrawFilledIrect.
    v.coord.x = x, v.coord.y = y, v.coord.z = z;
    // A corner of -1 leaves the texture coordinates as they are, for lines and untextured shapes.
    if (corner >= 0 && (DrawContext.flags & DF_TextureOn)) {
        v.u = DrawContext.verts[corner].u;
        v.v = DrawContext.verts[corner].v;
    }
    DrawVertex(&v);
}

void PutPoint(const s_Vector3* p, int corner) { PutVertex(p->x, p->y, p->z, corner); }

// The four corners of the rectangle a-b at a's depth, as a closed line strip or a quad.
void RectCorners(float ax, float ay, float bx, float by, float z, bool filled) {
    DrawBegin(filled ? PRIM_QUAD : PRIM_LINE_STRIP);
    PutVertex(ax, ay, z, 0);
    PutVertex(bx, ay, z, 1);
    PutVertex(bx, by, z, 2);
    PutVertex(ax, by, z, 3);
    // A strip does not close itself, so the first corner is sent again.
    if (!filled) PutVertex(ax, ay, z, 0);
    DrawEnd();
}

}  // namespace

void DrawLine(const s_Vector3* a, const s_Vector3* b) {
    DrawBegin(PRIM_LINE_STRIP);
    DrawContext.vertex.color = DrawContext.color;
    PutPoint(a, -1);
    PutPoint(b, -1);
    DrawEnd();
}

void DrawTriangle(const s_Vector3* a, const s_Vector3* b, const s_Vector3* c) {
    DrawBegin(PRIM_TRIANGLE);
    PutPoint(a, 0);
    PutPoint(b, 1);
    PutPoint(c, 2);
    DrawEnd();
}

void DrawQuad(const s_Vector3* a, const s_Vector3* b, const s_Vector3* c, const s_Vector3* d) {
    DrawBegin(PRIM_QUAD);
    PutPoint(a, 0);
    PutPoint(b, 1);
    PutPoint(c, 2);
    PutPoint(d, 3);
    DrawEnd();
}

void DrawCrossHair(const s_Vector3* p, float size) {
    DrawBegin(PRIM_LINE);
    PutVertex(p->x - size, p->y, p->z, -1);
    PutVertex(p->x + size, p->y, p->z, -1);
    PutVertex(p->x, p->y - size, p->z, -1);
    PutVertex(p->x, p->y + size, p->z, -1);
    DrawEnd();
}

void DrawRect(const s_Vector3* a, const s_Vector3* b) { RectCorners(a->x, a->y, b->x, b->y, a->z, false); }
void DrawFilledRect(const s_Vector3* a, const s_Vector3* b) { RectCorners(a->x, a->y, b->x, b->y, a->z, true); }

void DrawSquare(const s_Vector3* c, float size) {
    const float h = size / 2.0f;
    RectCorners(c->x - h, c->y - h, c->x + h, c->y + h, c->z, false);
}

void DrawFilledSquare(const s_Vector3* c, float size) {
    const float h = size / 2.0f;
    RectCorners(c->x - h, c->y - h, c->x + h, c->y + h, c->z, true);
}

void DrawFilledRectRot(s_texture* texture, uint32_t color, const s_Vector3* centre, const s_Vector2* size, float angle,
                       float uMin, float vMin, float uMax, float vMax) {
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    DrawSetTexture(texture, 0);
    DrawSetFlatColor(color);
    DrawSetUV(uMin, vMin, uMax, vMax);
    // The angle is in radians: a full turn of 6.2832 times 2607.59 comes to about 16384 table
    // steps.
    const int32_t index = MathTableIndex(angle * 2607.59f);
    const float c = MathTableCos(index), s = MathTableSin(index);
    const float hw = size->x / 2.0f, hh = size->y / 2.0f;
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    DrawBegin(PRIM_QUAD);
    DrawContext.vertex.color = color;
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        // At a quarter turn cos is 0 and sin 1, so the corner offset (10, 0) lands at (0, -10)
        // from the centre.
        PutVertex(x * c + y * s + centre->x, -x * s + y * c + centre->y, centre->z, texture ? i : -1);
    }
    DrawEnd();
    // The cull mode alone is restored; the texture, flat colour and texture coordinates set above
    // stay in force.
    DrawSetCullMode(oldCull);
}

void DrawTexture(float x, float y, float scaleX, float scaleY, float angle) {
    const s_texture* texture = DrawContext.texture;
    if (!texture || !texture->file.maps) return;
    const s_texture_map& map = texture->file.maps[0];
    // The first map's size times the scale, halved, because x and y give the centre. Depth is
    // whatever the scratch vertex holds.
    const float hw = float(map.width) * scaleX / 2.0f, hh = float(map.height) * scaleY / 2.0f;
    // Takes degrees, unlike DrawFilledRectRot, so the angle is turned into radians before the same
    // table factor.
    const int32_t index = MathTableIndex(angle * (PI / 180.0f) * 2607.59f);
    const float c = MathTableCos(index), s = MathTableSin(index);
    // Each row holds the signs for x and y, then u and v, so the whole texture is shown whatever
    // DrawSetUV last set.
    static const float kCorners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    s_draw_vertex& v = DrawContext.vertex;
    DrawBegin(PRIM_QUAD);
    for (const auto& k : kCorners) {
        const float cx = k[0] * hw, cy = k[1] * hh;
        v.coord.x = x + cx * c + cy * s;
        v.coord.y = y - cx * s + cy * c;
        v.u = k[2];
        v.v = k[3];
        DrawVertex(&v);
    }
    DrawEnd();
}

int DrawClearTexture(s_texture* texture, uint32_t color) {
    if (!texture || !texture->file.maps) return 0;
    // The texture supplies just the size of the rectangle. The drawing goes to the current render
    // target, so rendering into this texture must already have started.
    const s_texture_map& map = texture->file.maps[0];
    const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetTexture(nullptr, 0);
    const uint32_t oldColor = DrawSetFlatColor(color);
    // Overwriting makes the colour's alpha land in the target instead of blending with what is
    // there.
    const uint32_t combine = DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    const s_Irect16 rect = {0, 0, int16_t(map.width), int16_t(map.height)};
    DrawFilledIrect(&rect);
    DrawSetFlatColor(oldColor);
    DrawSetCombineMode(combine);
    DrawSetProjection(projection);
    return 1;
}

void DrawLetterbox(uint32_t color, float height) {
    s_texture* oldTexture = DrawSetTexture(nullptr, 0);
    const uint32_t oldColor = DrawSetFlatColor(color);
    const float w = float(DrawContext.screenSize.x), h = float(DrawContext.screenSize.y);
    const float z = DrawContext.vertex.coord.z;
    RectCorners(0.0f, 0.0f, w, height, z, true);
    RectCorners(0.0f, h - height, w, h, z, true);
    DrawSetTexture(oldTexture, 0);
    DrawSetFlatColor(oldColor);
}

void DrawCircle(const s_Vector3* c, float r) {
    DrawBegin(PRIM_LINE);
    const float quarter = PI / 2.0f;
    // Works out one quarter in 8 steps and mirrors each step into the other three, giving 32
    // segments that meet at their ends.
    for (int k = 1; k <= 8; ++k) {
        const float a0 = quarter * float(k - 1) / 8.0f, a1 = quarter * float(k) / 8.0f;
        const float x0 = r * MathCos(a0), y0 = r * MathSin(a0), x1 = r * MathCos(a1), y1 = r * MathSin(a1);
        const float sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
        for (int q = 0; q < 4; ++q) {
            PutVertex(c->x + sx[q] * x0, c->y + sy[q] * y0, c->z, -1);
            PutVertex(c->x + sx[q] * x1, c->y + sy[q] * y1, c->z, -1);
        }
    }
    DrawEnd();
}

void DrawBox(const s_Vector3* mn, const s_Vector3* mx) {
    // Ends of the 12 edges: bit 2 picks x, bit 1 y, bit 0 z (0 the minimum, 1 the maximum).
    static const uint8_t kEdges[12][2] = {{0, 1}, {0, 2}, {0, 4}, {2, 3}, {2, 6}, {3, 7},
                                          {7, 6}, {3, 1}, {7, 5}, {6, 4}, {1, 5}, {5, 4}};
    DrawBegin(PRIM_LINE);
    for (const auto& e : kEdges)
        for (uint8_t c : e) PutVertex((c & 4) ? mx->x : mn->x, (c & 2) ? mx->y : mn->y, (c & 1) ? mx->z : mn->z, -1);
    DrawEnd();
}

void DrawFilledBox(const s_Vector3* mn, const s_Vector3* mx) {
    // Corners are numbered as in DrawBox: 6 is binary 110, so maximum x and y with minimum z. A
    // row goes round one face in order, {0, 2, 6, 4} being the face at minimum z; reordering it
    // would change the winding that culling goes by.
    static const uint8_t kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    DrawBegin(PRIM_QUAD);
    for (const auto& f : kFaces)
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = f[i];
            PutVertex((c & 4) ? mx->x : mn->x, (c & 2) ? mx->y : mn->y, (c & 1) ? mx->z : mn->z, -1);
        }
    DrawEnd();
}

void DrawIrect(const s_Irect16* r) {
    const float z = DrawContext.vertex.coord.z;
    RectCorners(r->x, r->y, float(r->x) + r->w, float(r->y) + r->h, z, false);
}

void DrawFilledIrect(const s_Irect16* r) {
    const float z = DrawContext.vertex.coord.z;
    RectCorners(r->x, r->y, float(r->x) + r->w, float(r->y) + r->h, z, true);
}

void DrawBeveledIrect(const s_Irect16* r, uint32_t light, uint32_t dark) {
    const float z = DrawContext.vertex.coord.z;
    const float x0 = r->x, y0 = r->y, x1 = float(r->x) + r->w, y1 = float(r->y) + r->h;
    // Filled with the flat colour in force on entry, before the edge colours replace it. The light
    // strip then runs along the left and top edges and the dark one along the right and bottom.
    DrawFilledIrect(r);
    const uint32_t old = DrawSetFlatColor(light);
    DrawBegin(PRIM_LINE_STRIP);
    PutVertex(x0, y1, z, -1);
    PutVertex(x0, y0, z, -1);
    PutVertex(x1, y0, z, -1);
    DrawEnd();
    DrawSetFlatColor(dark);
    DrawBegin(PRIM_LINE_STRIP);
    PutVertex(x1, y0, z, -1);
    PutVertex(x1, y1, z, -1);
    PutVertex(x0, y1, z, -1);
    DrawEnd();
    DrawSetFlatColor(old);
}

void DrawGetSpriteScale(float* x, float* y) {
    if (x) *x = 1.0f;
    if (y) *y = 1.0f;
}

// ---- Render state kept here without hardware effect ----

float DrawSetConstantZ(float z) {
    // Shares the scratch vertex with the primitives, so one drawn with its own z replaces this
    // depth.
    float old = DrawContext.vertex.coord.z;
    DrawContext.vertex.coord.z = z;
    return old;
}

void DrawSetUV(float uMin, float vMin, float uMax, float vMax) {
    s_draw_vertex* v = DrawContext.verts;
    // The order matches the corners sent by RectCorners, so index 0 pairs with the first corner
    // and 2 with the opposite one.
    v[0].u = uMin, v[0].v = vMin;
    v[1].u = uMax, v[1].v = vMin;
    v[2].u = uMax, v[2].v = vMax;
    v[3].u = uMin, v[3].v = vMax;
}

uint32_t DrawSetPolygonMode(uint32_t mode) {
    uint32_t old = DrawContext.polygonMode;
    DrawContext.polygonMode = mode;
    return old;
}

uint32_t DrawSetScissor(uint32_t mask) {
    uint32_t old = DrawContext.scissorMask;
    DrawContext.scissorMask = mask;
    return old;
}

uint32_t DrawSetTextureFilterMode(uint32_t mode) {
    uint32_t old = DrawContext.samplerStateList[0].filterMode;
    DrawContext.samplerStateList[0].filterMode = mode;
    return old;
}

uint32_t DrawSetTextureWrapMode(uint32_t mode) {
    uint32_t old = DrawContext.samplerStateList[0].wrapMode[0];
    DrawContext.samplerStateList[0].wrapMode[0] = mode;
    return old;
}

int DrawEnableTexture(int on) {
    int old = (DrawContext.flags & DF_TextureEnabled) ? 1 : 0;
    if (on) DrawContext.flags |= DF_TextureEnabled;
    else DrawContext.flags &= ~DF_TextureEnabled;
    return old;
}

void DrawLockCombineMode() { DrawContext.flags |= DF_Combine_Mode_Locked; }
void DrawUnlockCombineMode() { DrawContext.flags &= ~DF_Combine_Mode_Locked; }

void DrawFrameFilterEnable(int flag) { DrawSetStencilMode(flag ? DC_STENCIL_OFF : DC_STENCIL_ON); }

// No offset is kept, so the result is a fixed 0 and not an earlier value.
float DrawSetDepthOffset(float, float) { return 0.0f; }
int DrawEnableFog(int) { return 0; }
uint32_t DrawSetCombineMode2(uint32_t mode) { return mode; }
int DrawEnableMultiSample(int) { return DrawContext.multiSampleEnable; }

// Display lists are not recorded on this console: drawing goes straight to the hardware.
void DrawDisplayListBegin() {}
uint32_t DrawDisplayListEnd() { return 0; }
// Nothing was recorded, so there is nothing to free or play back.
void DrawDisplayListFree(uint32_t) {}
void DrawDisplayList(uint32_t) {}

uint32_t DrawSetFlatColorV(const s_Vector4* c) {
    // Components must lie from 0 to 1, since a larger value does not fit the byte. The fraction is
    // dropped: 0.5 becomes 127.
    const uint32_t word = (uint32_t(uint8_t(c->x * 255.0f)) << 24) | (uint32_t(uint8_t(c->y * 255.0f)) << 16) |
                          (uint32_t(uint8_t(c->z * 255.0f)) << 8) | uint32_t(uint8_t(c->w * 255.0f));
    return DrawSetFlatColor(word);
}

uint32_t DrawSetAlpha(uint32_t color, uint8_t alpha) { return DrawSetFlatColor((color & 0xFFFFFF00u) | alpha); }

// ---- Matrix stacks ----

e_matrix_stack DrawMatrixStack[2];
// Selects the stack that push, pop, reset and get work on. DrawSetProjection switches it briefly
// and leaves it on NGC_MODELVIEW.
e_stack_type DrawMatrixMode = NGC_MODELVIEW;

// Loads nothing by itself; the next push is taken as it is instead of being multiplied.
void DrawResetMatrixStack() { DrawMatrixStack[DrawMatrixMode].depth = 0; }

void DrawPushMatrix(const s_Matrix4* matrix) {
    e_matrix_stack& s = DrawMatrixStack[DrawMatrixMode];
    QOR_ASSERT(s.depth < DRAW_MATRIX_STACK_SIZE, "depth < 32", "Draw", __LINE__);
    // Entries hold finished products: a new matrix is applied first and then the one below it, so
    // a pop just has to load the entry underneath.
    if (s.depth == 0) s.matrices[0] = *matrix;
    else Matrix4MultMatrix4x4(&s.matrices[s.depth], matrix, &s.matrices[s.depth - 1]);
    NGCLoadMatrix(&s.matrices[s.depth]);
    ++s.depth;
}

void DrawPopMatrix() {
    e_matrix_stack& s = DrawMatrixStack[DrawMatrixMode];
    // A pop on an empty stack is ignored, and popping the last entry loads the identity matrix.
    if (s.depth == 0) return;
    --s.depth;
    NGCLoadMatrix(s.depth ? &s.matrices[s.depth - 1] : &IDMatrix4);
}

s_Matrix4* DrawGetMatrix() {
    e_matrix_stack& s = DrawMatrixStack[DrawMatrixMode];
    // Points into the stack itself, so a later pop and push can change what the caller sees.
    return s.depth ? &s.matrices[s.depth - 1] : nullptr;
}

uint32_t DrawSetProjection(uint32_t mode) {
    s_draw_context& dc = DrawContext;
    uint32_t old = dc.projectionMode;
    if (mode == old || !dc.viewport) return old;
    dc.projectionMode = mode;
    const bool ortho = mode == DC_PROJ_ORTHO;
    DrawMatrixMode = NGC_PROJECTION;
    DrawResetMatrixStack();
    // Resetting first makes this push replace the old projection instead of multiplying with it.
    DrawPushMatrix(ortho ? &dc.viewport->orthoMatrix : &dc.viewport->projectionMatrix);
    DrawMatrixMode = NGC_MODELVIEW;
    DrawResetMatrixStack();
    // Identity under the orthographic projection lets vertices be given in pixels; otherwise the
    // camera matrix lies at the bottom of the stack for model matrices to build on.
    DrawPushMatrix(ortho ? &IDMatrix4 : &dc.viewport->cameraMatrix);
    // A change of projection overrides the cull mode, so a caller wanting another one must set it
    // afterwards.
    DrawSetCullMode(ortho ? DC_CULL_NONE : DC_CULL_BACK);
    return old;
}

// ---- Render to texture ----

namespace {
// There is one set of saved values, so a render to texture must end before another starts.
s_viewport* s_RenderOldViewport = nullptr;
s_viewport* s_RenderTempViewport = nullptr;
uint32_t s_RenderOldZMode = DC_ZMODE_INVALID;
int s_RenderOldZWrite = 0;
}  // namespace

// Draws the following into `texture`: inside `viewport`, or without one inside a temporary viewport over
// the texture's first map. 0 when no temporary viewport can be had.
int DrawStartRenderToTexture(s_texture* texture, s_viewport* viewport) {
    int32_t width = 0, height = 0;
    if (viewport) {
        width = viewport->rect.w;
        height = viewport->rect.h;
        s_RenderTempViewport = nullptr;
    } else {
        const s_texture_map& map = texture->file.maps[0];
        const s_Irect16 rect = {0, 0, int16_t(map.width), int16_t(map.height)};
        s_RenderTempViewport = DrawAddViewport(&rect, 60.0f, 0.5f, 150.0f, 0.0f, DrawContext.maxDepth);
        // Leaves before any state is changed, so DrawEndRenderToTexture must not be called after a
        // 0.
        if (!s_RenderTempViewport) return 0;
        viewport = s_RenderTempViewport;
    }
    TextureRenderStart(texture, width, height);
    s_RenderOldViewport = DrawSetViewport(viewport);
    // With depth writes off and the test always passing, drawing order alone decides what shows in
    // the picture.
    s_RenderOldZWrite = DrawSetZBufferWrite(0);
    s_RenderOldZMode = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    return 1;
}

// Ends drawing into the texture: restores the depth state and the viewport, then lets the texture module
// copy the picture (and, with a positive scale, put the saved frame back).
void DrawEndRenderToTexture(int32_t width, int32_t height, float scale) {
    const uint32_t mask = DrawSetRgbaMask(0);
    DrawSetZBufferMode(s_RenderOldZMode);
    DrawSetZBufferWrite(s_RenderOldZWrite);
    // The temporary viewport is current until this call, so it has to be replaced before its
    // record is freed below.
    DrawSetViewport(s_RenderOldViewport);
    if (s_RenderTempViewport) DrawFreeViewport(s_RenderTempViewport);
    s_RenderTempViewport = nullptr;
    TextureRenderEnd(scale, width, height);
    DrawSetRgbaMask(mask);
}

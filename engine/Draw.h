// The draw layer: one record of render state (DrawContext) changed only through setters that filter
// redundant changes, two matrix stacks, the immediate vertex buffer, viewports with their camera and clip
// planes, the 2D and 3D primitives, the draw lights, and the frame: video set-up, the frame task
// "DrawThread" that closes each frame, paces it to the retrace and opens the next, and the frame counters
// and times every module reads. The console half (everything that talks to GX and VI) is NGC/Wii_Draw.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/QorTypes.h"

struct s_thread;
struct s_texture;

// ---- Small records ----
struct s_S32Vector2 {
    int32_t x, y;
};
struct s_Irect16 {
    int16_t x, y, w, h;
};

// ---- Enumerations (values as stored) ----
enum e_PROJ_MODE { DC_PROJ_ORTHO = 0, DC_PROJ_3D = 1, DC_PROJ_COUNT, DC_PROJ_INVALID = 0x7FFFFFFF };
enum e_CULL_MODE { DC_CULL_FRONT = 0, DC_CULL_BACK = 1, DC_CULL_NONE = 2, DC_CULL_COUNT, DC_CULL_INVALID = 0x7FFFFFFF };
enum e_ZBUF_MODE {
    DC_ZMODE_ALWAYS = 0, DC_ZMODE_LESS = 1, DC_ZMODE_LESS_EQUAL = 2, DC_ZMODE_COUNT, DC_ZMODE_INVALID = 0x7FFFFFFF
};
enum e_COMBINE_MODE {
    DC_COMBINE_OVERWRITE = 0, DC_COMBINE_ALPHA, DC_COMBINE_ALPHA_ADD, DC_COMBINE_ADD, DC_COMBINE_NO_WRITE,
    DC_COMBINE_SUBTRACT, DC_COMBINE_ALPHA_SUBTRACT, DC_COMBINE_STENCIL, DC_COMBINE_ALPHA_STENCIL,
    DC_COMBINE_ALPHA_ADD_STENCIL, DC_COMBINE_HAIR_PASS1, DC_COMBINE_HAIR_PASS2, DC_COMBINE_ALPHA_CUTOUT,
    DC_COMBINE_COUNT, DC_COMBINE_INVALID = 0x7FFFFFFF
};
enum e_STENCIL_MODE { DC_STENCIL_ON = 0, DC_STENCIL_OFF = 255, DC_STENCIL_COUNT, DC_STENCIL_INVALID = 0x7FFFFFFF };
enum e_POLYGON_MODE {
    DC_POLY_DRAW_POINT = 0, DC_POLY_DRAW_LINE, DC_POLY_DRAW_FILL, DC_POLY_DRAW_FAST, DC_POLY_DRAW_PROJECT,
    DC_POLY_DRAW_COUNT, DC_POLY_DRAW_INVALID = 0x7FFFFFFF
};
enum e_TEXTURE_WRAP_MODE {
    DC_TEXTURE_WRAP_TILE = 0, DC_TEXTURE_WRAP_MIRROR, DC_TEXTURE_WRAP_CLAMP, DC_TEXTURE_WRAP_BORDER,
    DC_TEXTURE_WRAP_MIRRORONCE, DC_TEXTURE_WRAP_COUNT, DC_TEXTURE_WRAP_INVALID = 0x7FFFFFFF
};
enum e_TEXTURE_FILTER_MODE {
    DC_TEXTURE_FILTER_NONE = 0, DC_TEXTURE_FILTER_POINT, DC_TEXTURE_FILTER_LINEAR, DC_TEXTURE_FILTER_ANISOTROPIC,
    DC_TEXTURE_FILTER_PYRAMIDALQUAD, DC_TEXTURE_FILTER_GAUSSIANQUAD, DC_TEXTURE_FILTER_COUNT,
    DC_TEXTURE_FILTER_INVALID = 0x7FFFFFFF
};
enum e_prim_type {
    PRIM_POINT = 0, PRIM_LINE, PRIM_TRIANGLE, PRIM_QUAD, PRIM_LINE_STRIP, PRIM_TRIANGLE_STRIP, PRIM_TRIANGLE_FAN,
    PRIM_SPRITE, PRIM_BPATCH, PRIM_VERTEX, PRIM_COUNT, PRIM_INVALID = 0x7FFFFFFF
};
enum e_clip_mode {
    DC_CLIP_NONE = 0, DC_CLIP_RIGHT = 0x1, DC_CLIP_LEFT = 0x2, DC_CLIP_TOP = 0x4, DC_CLIP_BOTTOM = 0x8,
    DC_CLIP_FAR = 0x10, DC_CLIP_NEAR = 0x20, DC_CLIP_COMPLETELY_INSIDE = 0x40, DC_CLIP_VEIL = 0x80,
    DC_CLIP_COMPLETELY_INSIDE_VEIL = 0x100
};
enum e_screen_aspect { DC_SCREEN_ASPECT_4x3 = 0, DC_SCREEN_ASPECT_16x9 = 1, DC_SCREEN_ASPECT_16x10 = 2 };
enum e_stack_type { NGC_PROJECTION = 0, NGC_MODELVIEW = 1 };
enum e_FADE_TYPE { FADE_IN = 0, FADE_OUT = 1 };

// ---- Flag words: bits counted from the most significant ----
typedef uint32_t u_draw_flags;
constexpr uint32_t DF_TextureEnabled = 1u << 31;
constexpr uint32_t DF_LightEnabled = 1u << 30;
constexpr uint32_t DF_FogEnabled = 1u << 29;
constexpr uint32_t DF_DrawEnabled = 1u << 28;
constexpr uint32_t DF_TextureOn = 1u << 27;
constexpr uint32_t DF_LightOn = 1u << 26;
constexpr uint32_t DF_TextureMatrixEnabled = 1u << 25;
constexpr uint32_t DF_ZbufferWriteLocked = 1u << 24;
constexpr uint32_t DF_MaterialLocked = 1u << 23;
constexpr uint32_t DF_Combine_Mode_Locked = 1u << 22;
constexpr uint32_t DF_Cull_Mode_Locked = 1u << 21;
constexpr uint32_t DF_ZBuffer_Mode_Locked = 1u << 20;
constexpr uint32_t DF_ZBuffer_Write_Mode_Locked = 1u << 19;
constexpr uint32_t DF_Stencil_Mode_Locked = 1u << 18;
constexpr uint32_t DF_Lighting_Mode_Locked = 1u << 17;
constexpr uint32_t DF_Polygon_Mode_Locked = 1u << 16;
constexpr uint32_t DF_Texture_Locked = 1u << 15;
constexpr uint32_t DF_Depth_Offset_Mode_Locked = 1u << 14;
constexpr uint32_t DF_TextureMatrixIsIdendity = 1u << 13;

typedef uint32_t u_draw_mode;  // Light, Gouraud, Texture, Fog, Cull, Fast from the most significant bit

typedef uint32_t u_light_flags;
constexpr uint32_t LF_light_in_use = 1u << 31;
constexpr uint32_t LF_light_ambient = 1u << 30;
constexpr uint32_t LF_light_diffuse = 1u << 29;
constexpr uint32_t LF_light_specular = 1u << 28;
constexpr uint32_t LF_light_directional = 1u << 27;
constexpr uint32_t LF_light_positional = 1u << 26;
constexpr uint32_t LF_light_cast_shadow = 1u << 25;
constexpr uint32_t LF_light_attenuate = 1u << 24;
constexpr uint32_t LF_light_extra = 1u << 23;
constexpr uint32_t LF_light_spotlight = 1u << 22;

typedef uint32_t u_viewport_flags;
constexpr uint32_t VF_AutoClear = 1u << 31;
constexpr uint32_t VF_AutoClearHW = 1u << 30;

// The video-mode word's fields (from the most significant bit: width 7, height 7, depth 3, zdepth 3,
// interlaceMode 2, gammaMode 2, stencil, dither, variableRate, palRefreshRate, landscape).
inline uint32_t VideoModeWidth(u_video_mode m) { return (m >> 25) & 0x7F; }   // units of 16 pixels
inline uint32_t VideoModeHeight(u_video_mode m) { return (m >> 18) & 0x7F; }  // units of 16 lines
inline uint32_t VideoModeDepth(u_video_mode m) { return (m >> 15) & 0x7; }    // units of 8 bits
inline uint32_t VideoModeZDepth(u_video_mode m) { return (m >> 12) & 0x7; }
inline uint32_t VideoModeInterlace(u_video_mode m) { return (m >> 10) & 0x3; }
inline uint32_t VideoModeGamma(u_video_mode m) { return (m >> 8) & 0x3; }

// ---- Records ----
struct s_draw_vertex {
    s_Vector4 coord;
    s_Vector3 normal;
    uint32_t index;
    uint32_t color;  // packed RGBA, red in the most significant byte
    float u, v;
};

struct s_draw_light {
    s_Vector4 diffuse;
    s_Vector4 specular;
    s_Vector4 position;
    s_Vector4 direction;
    u_light_flags flags;
    float distance;
    float intensity;
    float angle;  // spot cut-off, degrees
    uint32_t shadowFlags;
    float shadowIntensity;
};

// A material's colours as the lighting set-up takes them.
struct s_draw_material {
    s_Vector4 ambient;
    s_Vector4 diffuse;
    s_Vector4 specular;
    float shininess;
};

struct s_sampler_state {
    s_texture* texture;
    uint32_t wrapMode[3];
    uint32_t filterMode;
};

struct s_draw_clip_plane {
    s_Vector3 normal;  // inward, view space
    float x, y, z;     // inward, world space
    float distance;
};

struct s_viewport {
    s_Matrix4 orthoMatrix;
    s_Matrix4 projectionMatrix;
    s_Matrix4 projectionMatrixInv;
    s_Matrix4 cameraMatrix;
    s_Matrix4 cameraMatrixInv;
    s_Matrix4 viewMatrix;
    s_Matrix4 screenMatrix;
    s_draw_clip_plane clipPlanes[6];  // right, left, top, bottom, far, near
    s_Vector4 scale;
    s_Vector4 offset;
    s_Vector3 cameraPosition;
    s_Vector3 cameraTarget;
    s_Vector3 cameraForward;
    s_Vector2 aspectRatio;
    s_Irect16 rect;
    s_Irect16 scissorRect;
    float fov, hfov;
    u_viewport_flags flags;
    s_Vector4 clearColorVect;
    uint32_t clearColor;
    uint32_t fadeColor;
    float nearZ, farZ;
    float nearDepth, farDepth;
    float depthOffset;
    int32_t veilCount;
    s_draw_clip_plane* veilClipPlanes;  // veilCount groups of 5
    int useDebugCamera;
    s_Matrix4 debugProjectionMatrix;
    s_Matrix4 debugProjectionMatrixInv;
    s_Matrix4 debugCameraMatrix;
    s_Matrix4 debugCameraMatrixInv;
    s_Matrix4 debugViewMatrix;
    s_Vector3 debugCameraPosition;
};

constexpr int DRAW_MAX_LIGHTS = 8;

struct s_draw_context {
    s_Matrix4 textureMatrix;
    s_Vector4 ambientColorVect;
    s_Vector4 colorVect;
    s_draw_light lights[DRAW_MAX_LIGHTS];
    s_draw_vertex verts[4];
    s_draw_vertex vertex;
    s_S32Vector2 currentScreenSize;
    s_S32Vector2 screenSize;
    s_S32Vector2 screenCenter;
    s_Vector2 screenAspectRatio;
    s_S32Vector2 screenTitleSafe;
    s_viewport* viewport;
    uint32_t frameBufferCount;
    u_video_mode videoMode;
    u_draw_flags flags;
    u_draw_mode drawMode;
    uint32_t polygonMode;
    uint32_t projectionMode;
    uint32_t cullMode;
    uint32_t zBufferMode;
    uint32_t combineMode;
    uint32_t stencilMode;
    uint32_t clipMode;
    uint32_t screenAspectMode;
    int zBufferWriteEnable;
    uint32_t scissorMask;
    uint32_t rgbaMask;
    uint32_t primType;
    s_texture* texture;
    s_sampler_state samplerStateList[8];
    uint32_t color;
    uint32_t ambientColor;
    uint32_t fogColor;
    float fogNearZ, fogFarZ;
    uint32_t matrixStackDepth;
    s_draw_material* materialList;
    int32_t numClipPlanes;
    int32_t numLights;
    float FSAAPercent;
    int multiSampleEnable;
    uint32_t vramLoMem, vramHiMem;
    float maxDepth;
    uint32_t stats[10];
    uint32_t lastFramePolyCount;
    uint32_t lastFrameVertCount;
};

extern s_draw_context DrawContext;

// ---- Matrix stacks and the immediate vertex buffer ----
constexpr uint32_t DRAW_MATRIX_STACK_SIZE = 32;
constexpr uint32_t DRAW_VERTEX_BUFFER_SIZE = 8192;
struct e_matrix_stack {
    s_Matrix4 matrices[DRAW_MATRIX_STACK_SIZE];
    uint32_t depth;
};
extern e_matrix_stack DrawMatrixStack[2];
extern e_stack_type DrawMatrixMode;
extern s_draw_vertex DrawVertexBuffer[DRAW_VERTEX_BUFFER_SIZE];
extern uint32_t DrawVertexCount;
extern int Drawing;

extern const s_Vector4 DefaultAmbient;
extern s_draw_light ObjectDefaultLight;

// ---- Render state (each setter returns the previous value) ----
uint32_t DrawSetFlatColor(uint32_t color);
uint32_t DrawSetFlatColorV(const s_Vector4* color);
uint32_t DrawSetAlpha(uint32_t color, uint8_t alpha);
uint32_t DrawSetCombineMode(uint32_t mode);
void DrawLockCombineMode();
void DrawUnlockCombineMode();
uint32_t DrawSetCullMode(uint32_t mode);
uint32_t DrawSetZBufferMode(uint32_t mode);
int DrawSetZBufferWrite(int enable);
void DrawLockZBufferWrite(int flag);
uint32_t DrawSetStencilMode(uint32_t mode);
void DrawFrameFilterEnable(int flag);
uint32_t DrawSetRgbaMask(uint32_t mask);
// Render to texture: what is drawn between the two goes into the texture (the texture module copies it
// and, for a positive scale, puts the frame back).
int DrawStartRenderToTexture(s_texture* texture, s_viewport* viewport);
void DrawEndRenderToTexture(int32_t width, int32_t height, float scale);
s_texture* DrawSetTexture(s_texture* texture, int pass);
// Sets the texture stages up again as binding the current texture (or none) made them.
void DrawResetTextureStages();
int DrawEnableTexture(int on);
int DrawSetTextureMatrix(const s_Matrix4* matrix);
uint32_t DrawSetTextureFilterMode(uint32_t mode);
uint32_t DrawSetTextureWrapMode(uint32_t mode);
uint32_t DrawSetPolygonMode(uint32_t mode);
uint32_t DrawSetScissor(uint32_t mask);
void DrawSetFog(uint32_t color, float nearZ, float farZ);
float DrawSetConstantZ(float z);
void DrawSetUV(float uMin, float vMin, float uMax, float vMax);
uint32_t DrawSetProjection(uint32_t mode);
float DrawSetDepthOffset(float offset, float materialOffset);
int DrawEnableFog(int on);
uint32_t DrawSetCombineMode2(uint32_t mode);
int DrawEnableMultiSample(int on);

// ---- Matrix stacks ----
void DrawResetMatrixStack();
void DrawPushMatrix(const s_Matrix4* matrix);
void DrawPopMatrix();
s_Matrix4* DrawGetMatrix();
void NGCLoadMatrix(const s_Matrix4* matrix);

// ---- Immediate drawing ----
void DrawBegin(uint32_t type);
void DrawVertex(const s_draw_vertex* vertex);
void DrawSetVertexArray(const s_draw_vertex* array);
void DrawVertexArray(uint32_t index);
void DrawEnd();
void DrawFlush();
void DrawInitVertex(s_draw_vertex* vertex);
void DrawSetupDefaultVertFormat();
void DrawDisplayListBegin();
uint32_t DrawDisplayListEnd();
void DrawDisplayListFree(uint32_t list);
void DrawDisplayList(uint32_t list);

// ---- Viewports and the camera ----
s_viewport* DrawAddViewport(const s_Irect16* rect, float fov, float nearZ, float farZ, float nearDepth, float farDepth);
void DrawFreeViewport(s_viewport* viewport);
void DrawDefineViewport(s_viewport* viewport, const s_Irect16* rect, float fov, float nearZ, float farZ,
                        float nearDepth, float farDepth);
s_viewport* DrawSetViewport(s_viewport* viewport);
void DrawLoadViewport();
float DrawSetFOV(float fov);
float DrawSetHorizontalFOV(float hfov);
float DrawSetFarZ(float farZ);
float DrawSetNearZ(float nearZ);
uint32_t DrawSetScreenAspectMode(uint32_t mode);
void DrawViewSetFOV(s_viewport* viewport, float fov);
void DrawViewSetHFOV(s_viewport* viewport, float hfov);
void DrawViewSetProjectionMatrix(s_viewport* viewport, float nearZ, float farZ, float top, float bottom, float right,
                                 float left, float aspectX, float aspectY);
void DrawSetProjectionFromMatrix(const s_Matrix4* projection, const s_Matrix4* inverse);
void DrawSetCamera(const s_Matrix4* camera, const s_Vector3* position, const s_Vector3* target);
void DrawGetCamera(s_Matrix4* camera, s_Vector3* position);
s_Vector3* DrawGetCameraTarget(s_Vector3* out);
s_Vector3* DrawGetCameraForward(s_Vector3* out);
void DrawUpdateScreenMatrix(s_viewport* viewport);
void DrawUpdateClipPlanes(const s_Matrix4* camera, const s_Vector3* position, s_draw_clip_plane* planes, int count,
                          float farZ);
void DrawUpdateViewportClipPlanes(const s_Matrix4* camera, const s_Vector3* position);
void DrawSetClipPlanes(s_draw_clip_plane* planes, float nearZ, float halfHeight, float halfWidth);
void DrawSetViewportClipPlanes(s_draw_clip_plane* planes, float nearZ, float halfHeight, float halfWidth);
void DrawUpdateFarClipPlane(float distance);
void DrawSetVeilPlanes(s_viewport* viewport, int32_t count, s_draw_clip_plane* planes);

// ---- Clipping and projection to the screen ----
extern int DebugVeilDisable;
uint32_t DrawClipSphere(const s_Vector3* centre, float radius);
uint32_t DrawClipSphereUsePlanes(const s_Vector3* centre, float radius, const s_draw_clip_plane* planes, int count);
uint32_t DrawClipSphereInside(const s_Vector3* centre, float radius);
uint32_t DrawClipSphereWFar(const s_Vector3* centre, float radius, float* nearDistance);
uint32_t DrawClipSphereInsideVeils(const s_Vector3* centre, float radius);
int DrawClipPoly(s_draw_vertex* out, const s_draw_vertex* in, int count);
int DrawClipPlane(s_draw_vertex* out, const s_draw_vertex* in, int count, int axis, float sign);
void DrawClipVertex(s_draw_vertex* out, const s_draw_vertex* a, const s_draw_vertex* b, float t);
float DrawWorld2Screen(s_Vector3* screen, const s_Vector3* world);

// ---- Primitives ----
void DrawLine(const s_Vector3* a, const s_Vector3* b);
void DrawTriangle(const s_Vector3* a, const s_Vector3* b, const s_Vector3* c);
void DrawQuad(const s_Vector3* a, const s_Vector3* b, const s_Vector3* c, const s_Vector3* d);
void DrawCrossHair(const s_Vector3* point, float size);
void DrawRect(const s_Vector3* a, const s_Vector3* b);
void DrawFilledRect(const s_Vector3* a, const s_Vector3* b);
void DrawSquare(const s_Vector3* centre, float size);
void DrawFilledSquare(const s_Vector3* centre, float size);
void DrawFilledRectRot(s_texture* texture, uint32_t color, const s_Vector3* centre, const s_Vector2* size, float angle,
                       float uMin, float vMin, float uMax, float vMax);
void DrawLetterbox(uint32_t color, float height);
void DrawCircle(const s_Vector3* centre, float radius);
void DrawBox(const s_Vector3* min, const s_Vector3* max);
void DrawFilledBox(const s_Vector3* min, const s_Vector3* max);
void DrawIrect(const s_Irect16* rect);
void DrawFilledIrect(const s_Irect16* rect);
void DrawBeveledIrect(const s_Irect16* rect, uint32_t light, uint32_t dark);
void DrawGetSpriteScale(float* x, float* y);
// The bound texture's first map, scaled, centred on (x, y) and turned by `angle` degrees.
void DrawTexture(float x, float y, float scaleX, float scaleY, float angle);
// Fills the texture's first map (drawn at the frame's top left, for a render to that texture) in one
// colour; 0 for no texture.
int DrawClearTexture(s_texture* texture, uint32_t color);

// ---- Lights ----
void DrawResetLights();
int32_t DrawSetLight(const s_draw_light* light, int32_t index);
int32_t DrawAddLight(const s_draw_light* light);
void DrawSetLights(const s_draw_light* lights, int32_t count);
void DrawSetDefaultLights();
int DrawEnableLight(int on);
int DrawLightsOn();
int DrawLightsOff();
uint32_t DrawSetAmbientLight(uint32_t color);
uint32_t DrawSetAmbientLightV(const s_Vector4* color);
void DrawLoadAmbientLight();
void NGCHardwareLighting(s_draw_material* material);
void NGCNoHardwareLighting(s_draw_material* material);

// ---- The frame ----
extern uint32_t PassCount;     // frames finished
extern uint32_t VblCount;      // retraces since the last frame end
extern uint32_t LastVblCount;  // VblCount at the last frame end
extern uint32_t VblTickCount;
extern uint32_t VBlankCount;   // retraces since start
extern uint32_t MinVblCount;   // least retraces per frame
extern uint32_t FrameCount;    // frames begun
extern int32_t FlipOnIRQ;
extern uint32_t BlackFrameCount;
extern float ScreenFrameRate;
extern float FrameDuration;
extern const float MAX_FRAME_DURATION;
extern float RealDeltaTime;
extern float DeltaTime;
extern float DeltaTimeScale;
extern float GameTime;
extern float Time;
extern float CPUTime, GPUTime, MSHTime, TestTime;
// The timing overlay's counts: accumulated over the current second, and those of the last whole second.
extern uint32_t DebugTimer;  // timer 0 (milliseconds, exact in whole frames) when the current second began
extern uint32_t DebugPolyCount, DebugVertCount, DebugFrameCount;
extern float DebugMeshTime;  // graphics time
extern uint32_t DebugPolyCountPerSec, DebugVertCountPerSec, DebugFrameCountPerSec;
extern float DebugMeshTimePerSec;
extern int DebugDrawStrips;  // set: the model drawing colours each triangle strip
extern s_thread* DrawThreadPtr;
extern int FadeShow;
typedef int (*DrawIdleCallback)(int waiting);
extern DrawIdleCallback AppIdleCallback;
extern void (*GpuVBlankHandler)();

extern int CaptureFrameBuffer;  // set: the frame end first reads the frame into the frame-buffer texture

long DrawColdReset(u_video_mode videomode);
long DrawWarmReset(u_video_mode videomode);
void DrawStartup(int enable);
void DrawExit();
u_video_mode DrawSetVideoMode(u_video_mode mode);
// Re-creates the graphics command buffers (the second one `size` bytes) and starts the draw layer again
// over them: a new frame task, viewport pool and default viewport in the current video mode.
void DrawAllocPacketBuffers(uint32_t size);
void DrawWait();
void DrawThread(s_thread* thread, void* record);
// The frame-timing display (registered with the debug display slot): CPU, graphics, mesh and test time
// bars, frames per second, and vertex and polygon counts with their rates.
void DrawDrawTiming();
void DrawStartDraw();
void DrawEndDraw();
// A frame whose whole picture a later draw of its own covers. DrawHideFrame: from here on nothing
// reaches the frame buffer or the textures copied from it (every draw, copy, draw sync and callback
// still runs, with the same state, allocations and results; only pixels are left unwritten).
// DrawShowFrame, called before the covering draw, draws as before; the frame's end shows it in any case.
// Only a caller that has proved that the cover hides whatever was drawn in between, and that nothing
// reads it before the cover or in a later frame, may hide a frame.
void DrawHideFrame();
void DrawShowFrame();
// Whether the frame is hidden (between DrawHideFrame and DrawShowFrame).
int DrawFrameHidden();
void DrawStartFrame();
void DrawEndFrame();
void DrawClearFrameBuffer(s_viewport* viewport);
void DrawEnableTextureFiltering();
void DrawDisableTextureFiltering();
int GpuCheckForOverflow();
void GpuStartRender();
void DrawRestoreDrawEnv();

// The fade colour and the clear colour of the current viewport (the fades themselves come later).
uint32_t DrawSetClearColor(uint32_t color);
s_thread* DrawFade(e_FADE_TYPE type, float time, uint32_t color, uint8_t useColorAlpha);

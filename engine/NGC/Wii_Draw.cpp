// The draw layer on the console: video modes and frame buffers, the frame end (copy, draw sync, retrace
// pacing, flip) and start, the retrace callback, the hardware side of every render-state setter, matrix
// loads, immediate vertices and the hardware lights.
#include "engine/NGC/Wii_Draw.h"

#include <cstring>
#include <initializer_list>

#include "engine/Model.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_Movie.h"
#include "engine/NGC/Wii_Screenshot.h"
#include "engine/QorMalloc.h"
#include "engine/Texture.h"
#include "platform/mtx/mtx.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

// The two display buffers that the finished picture is copied into. ActiveBuffer, the parity of
// PassCount, picks the one for the frame being drawn, and ActiveBuffer ^ 1 is the one on display.
// Both are null between the cold reset and the first real mode change.
uint8_t* FrameBuffer[2] = {nullptr, nullptr};
uint32_t XfbFrameBufferSize = 0;
uint32_t ActiveBuffer = 0;
uint8_t* GpuBufferPtr = nullptr;
uint32_t GpuCurrentDrawEnv = 0;
GXRenderModeObj* GpuRenderModePtr = nullptr;
GXRenderModeObj LocalRenderModeBuffer;
uint8_t* ScreenShotWorkingBuffer = nullptr;

// Filled from the front by TakeHardwareLight; numGXLights counts the entries in use. One draw
// light can take two entries, one for its diffuse and one for its specular part, so an index here
// is not an index into DrawContext.lights; the entry's own index field leads back to it.
s_hardware_light GXLights[DRAW_MAX_LIGHTS];
int32_t numGXLights = 0;
// Bit masks of hardware light ids. DrawLightsOn rebuilds them from zero and NGCHardwareLighting
// hands them to the colour channels, so the lights have to be turned on before a lit material is
// set up.
uint8_t LightEnableColorChan0 = 0, LightEnableAlphaChan0 = 0, LightEnableColorChan1 = 0, LightEnableAlphaChan1 = 0;
// 1 while the second colour channel carries a highlight, otherwise 0. It doubles as a number in
// the stage set-ups, which add it to their stage counts and indices. Changing it sends nothing by
// itself; the stages follow when one of the set-ups next runs.
int specularStage = 0;
int isFlatColor = 0;

s_draw_vertex DrawVertexBuffer[DRAW_VERTEX_BUFFER_SIZE];
uint32_t DrawVertexCount = 0;
int Drawing = 0;

s_draw_light ObjectDefaultLight = {
    {0.8f, 0.8f, 0.8f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, -2.0f, -1.0f, 0.0f},
    LF_light_diffuse | LF_light_specular | LF_light_directional, 0.0f, 1.0f, 0.0f, 0, 0.0f};

int CaptureFrameBuffer = 0;

namespace {

constexpr uint32_t FIFO1_SIZE = 64 * 1024;
constexpr uint32_t FIFO2_SIZE = 1024 * 1024;
// The frame start writes a token that differs from the end token. Without it, the wait in
// DrawEndFrame could be satisfied by the end token of the previous frame and go on before the copy
// is done.
constexpr uint16_t TOKEN_FRAME_START = 0xB00B;
constexpr uint16_t TOKEN_FRAME_END = 0xBEEF;

void* Fifo1 = nullptr;
void* Fifo2 = nullptr;
GXFifoObj FifoObj[2];
int GpuFirstTime = 1;
float MaxZBufferDepth = 1.0f;

int ZBufferLocked = 0;
int bAlphaUpdate = 0;
GXPrimitive DrawPrimType = GX_TRIANGLES;
const s_draw_vertex* DrawVertexArrayPtr = nullptr;

// Lights.
constexpr float shininess = 4.0f;
int disableSpecular = 0;
// While set, DrawLightsOn transforms positions and directions by the camera matrix again.
// DrawResetLights sets it and DrawLightsOn clears it; in between, the light objects keep their
// earlier camera-space values.
int UpdateLights = 1;
s_Vector3 DrawSpecularDir;
s_viewport* Viewport() { return DrawContext.viewport; }

// Unpacks a word with red in the top byte and alpha in the lowest: 0x11223344 gives r 0x11, g
// 0x22, b 0x33 and a 0x44.
GXColor Rgba(uint32_t word) {
    return GXColor{uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
}
// Clamps each component to 0..1 before scaling, because converting an out-of-range float to a byte
// is undefined. The fraction is cut off, not rounded: 0.5 becomes 127, and 1.0 or more becomes
// 255.
GXColor Vec255(const s_Vector4& v) {
    auto c = [](float f) { return uint8_t(f <= 0.0f ? 0.0f : f >= 1.0f ? 255.0f : f * 255.0f); };
    return GXColor{c(v.x), c(v.y), c(v.z), c(v.w)};
}
// Copies the first three rows of four floats and drops the fourth row. This fits because the
// translation sits in elements 3, 7 and 11, at the end of each copied row.
void ToMtx(const s_Matrix4* m, Mtx out) { std::memcpy(out, m->element, sizeof(Mtx)); }


// The untextured stage set-up: the rasterised colour, plus the specular channel when it is in use.
void DrawUntexturedStages() {
    GXSetNumTexGens(0);
    GXSetNumTevStages(uint8_t(specularStage + 1));
    GXSetTevOrder(GXTevStageID(0), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GXTevStageID(0), GX_PASSCLR);
    if (specularStage == 1) {
        const GXTevStageID s = GXTevStageID(1);
        GXSetTevOrder(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
        // A stage computes d + (1 - c) * a + c * b. With c zero this is the previous colour plus
        // the second channel's colour, so the highlight is added on top, clamped, while the alpha
        // passes through unchanged.
        GXSetTevColorIn(s, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
}

// The stage set-up of a bound texture. Without a palette: map 0 times the rasterised colour. With one,
// the index image is read twice through the two palette planes (map 0: red in the intensity, green in the
// alpha; map 1: blue in the intensity, alpha in the alpha), the planes are masked and tinted by registers
// 0 and 1 (the flat colour's red and green, and its blue and alpha) and put together, then multiplied by
// the rasterised colour. The stencil layer (map 7 through swap table 3) comes in an extra stage without
// a palette and in the last stage with one.
void DrawTexturedStages(const s_texture* texture) {
    const bool stencil = DrawContext.stencilMode != DC_STENCIL_OFF;
    // The first map alone decides the path: a texture without maps, or whose first map has no
    // palette entries, takes the plain one.
    const bool paletted = texture->file.maps && texture->file.maps[0].paletteSize != 0;
    GXSetNumTexGens(stencil ? 2 : 1);
    // A texture translation keeps its own coordinate generator.
    if (!(DrawContext.flags & DF_TextureMatrixEnabled))
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    // The stencil layer has no coordinates in the vertices. They are made from the vertex position
    // through texture matrix 9, which must be loaded before drawing.
    if (stencil) GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX9);
    if (!paletted) {
        // Puts tables 1 and 2 back to the identity order, since the paletted path below leaves
        // them rearranged.
        GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
        GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
        // The stencil stage is always the last one. With specularStage 0 there are two stages and
        // it is stage 1; with specularStage 1 there are three and it is stage 2.
        GXSetNumTevStages(uint8_t(stencil ? specularStage + 2 : 1));
        GXSetTevOrder(GXTevStageID(0), GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevSwapMode(GXTevStageID(0), GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevOp(GXTevStageID(0), GX_MODULATE);
        if (stencil) {
            const GXTevStageID s = GXTevStageID(specularStage + 1);
            GXSetTevOrder(s, GX_TEXCOORD1, GX_TEXMAP7, GX_COLOR_NULL);
            GXSetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP3);
            // With a and d zero, the stage formula leaves b * c: the previous colour times the
            // stencil texel. The alpha line below does the same with the alphas.
            GXSetTevColorIn(s, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
            GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
            GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        }
        return;
    }
    // Table 1 turns a texel of plane 0 into (red, green, green) and table 2 turns one of plane 1
    // into (blue, blue, blue) with its alpha kept. Register 0 is zero in blue and register 1 is
    // zero in red and green, so the two products fill separate components and can simply be added.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetNumTevStages(3);
    // Stage 0: plane 0 times register 0.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
    // Register 0 has alpha zero, so this stage's alpha comes out as zero. Nothing is lost: stage 1
    // builds its alpha without reading the previous one.
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    // Stage 1: plus plane 1 times register 1; alpha from plane 1 times the rasterised alpha.
    GXSetTevOrder(GXTevStageID(1), GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevSwapMode(GXTevStageID(1), GX_TEV_SWAP0, GX_TEV_SWAP2);
    GXSetTevColorIn(GXTevStageID(1), GX_CC_ZERO, GX_CC_TEXC, GX_CC_C1, GX_CC_CPREV);
    GXSetTevAlphaIn(GXTevStageID(1), GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevColorOp(GXTevStageID(1), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GXTevStageID(1), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Stage 2: times the rasterised colour; alpha times the konstant alpha, or the stencil layer's.
    if (stencil) {
        GXSetTevOrder(GXTevStageID(2), GX_TEXCOORD1, GX_TEXMAP7, GX_COLOR0A0);
        GXSetTevSwapMode(GXTevStageID(2), GX_TEV_SWAP0, GX_TEV_SWAP3);
        GXSetTevAlphaIn(GXTevStageID(2), GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
    } else {
        GXSetTevOrder(GXTevStageID(2), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevSwapMode(GXTevStageID(2), GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevAlphaIn(GXTevStageID(2), GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO);
    }
    GXSetTevColorIn(GXTevStageID(2), GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevColorOp(GXTevStageID(2), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GXTevStageID(2), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// With lighting disabled a channel outputs its material colour, and here that source is the
// vertex, so vertex colours pass through untouched.
void ChannelsUnlitFromVertex() {
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}

// Channel 0 as vertex colour times the material register; channel 1 off.
void ChannelsVertexTimesRegister() {
    GXSetNumChans(1);
    // Lighting is enabled with an empty light mask, which makes the channel's output ambient times
    // material. Taking the ambient from the vertex and the material from the register gives the
    // product of the two without any light.
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    specularStage = 0;
}

// Stores `value` in a render-state field unless its lock bit is set or it is unchanged; true when the
// hardware must follow. `old` gets the previous value either way.
bool TakeState(uint32_t& field, uint32_t value, uint32_t lockBit, uint32_t* old) {
    *old = field;
    // A field equal to the new value is taken to mean that the hardware already has it, so nothing
    // is sent again.
    if ((DrawContext.flags & lockBit) || value == field) return false;
    field = value;
    return true;
}

// Takes the next hardware light for draw light `index`.
s_hardware_light& TakeHardwareLight(int32_t index, uint32_t flags) {
    // There is no bounds check here: the caller must have made sure that numGXLights is below
    // DRAW_MAX_LIGHTS. The id is a single bit, so the third light taken gets 1 << 2 = 4, ready to
    // be combined into the channel masks.
    s_hardware_light& hw = GXLights[numGXLights];
    hw.lightId = 1u << numGXLights;
    hw.index = index;
    hw.flags = flags;
    ++numGXLights;
    return hw;
}

GXCompare ZCompare(uint32_t mode) {
    if (mode == DC_ZMODE_LESS) return GX_LESS;
    if (mode == DC_ZMODE_ALWAYS) return GX_ALWAYS;
    return GX_LEQUAL;
}

void AllocFrameBuffers(uint32_t size) {
    // The push and the pop must stay paired, because the pushed heap serves every allocation made
    // in between.
    QorHeapPush(SystemExtraHeap);
    for (uint8_t*& fb : FrameBuffer) {
        if (fb) QorFree(fb);
        // The graphics processor's copy needs a destination on a 32-byte boundary. The old buffer
        // is freed before the new one is taken, so both need not fit in the heap at once.
        fb = static_cast<uint8_t*>(QorAlignedMalloc(size, 32, "FrameBuf", "Wii_Draw", __LINE__));
        if (fb) std::memset(fb, 0, size);
    }
    QorHeapPop();
    XfbFrameBufferSize = size;
}

}  // namespace

// ---- Power-on and resets ----

void DrawHardwareColdReset() {
    VISetPostRetraceCallback(GpuVblankIRQ);
    VblTickCount = 0;
    // An earlier start of the engine gives its frame buffers back now, while the heap that holds them is
    // still whole: the warm reset lays the heaps out afresh before it takes new ones.
    for (uint8_t*& fb : FrameBuffer) {
        QorFree(fb);
        fb = nullptr;
    }
    XfbFrameBufferSize = 0;
    GpuBufferPtr = nullptr;
    // The command buffers and the screenshot's buffer are taken again by the first warm reset; ones the
    // host made (there were no heaps) are given back.
    for (void* block : {Fifo1, Fifo2, static_cast<void*>(ScreenShotWorkingBuffer)}) QorMallocFreeHostBlock(block);
    Fifo1 = Fifo2 = nullptr;
    // Makes the next GpuWarmReset create the command buffers and the screenshot buffer again, now
    // that their pointers have been dropped.
    GpuFirstTime = 1;
    ScreenShotWorkingBuffer = nullptr;
    SCREENSHOTColdReset();
    DEBUG_PRINT("Setting Warning Level to ALL\n");
    VIEnableDimming(1);
}

// Both command buffers (the second `size` bytes), cleared, with the graphics library started over them:
// the first as its own, the second as the CPU's and the processor's FIFO; the frame-end token and the
// draw-done callback installed.
static void GpuCreateFifos(uint32_t size) {
    Fifo1 = QorAlignedMalloc(FIFO1_SIZE, 32, "Fifo", "Wii_Draw", __LINE__);
    Fifo2 = QorAlignedMalloc(size, 32, "Fifo", "Wii_Draw", __LINE__);
    if (Fifo1) std::memset(Fifo1, 0, FIFO1_SIZE);
    if (Fifo2) std::memset(Fifo2, 0, size);
    // The library has to be started before any other GX call, and it needs a FIFO for that. The
    // larger second buffer then takes over for both writing and reading, so commands reach the
    // graphics processor while the CPU is still adding more.
    GXInit(Fifo1, FIFO1_SIZE);
    GXInitFifoBase(&FifoObj[0], Fifo2, size);
    GXSetCPUFifo(&FifoObj[0]);
    GXSetGPFifo(&FifoObj[0]);
    GXSetDrawSync(TOKEN_FRAME_END);
    GXSetDrawDoneCallback(GpuDrawDone);
}

// Replaces the command buffers with a second one of the given size and rebuilds what depended on
// them. GXDrawDone comes first, so that the processor is no longer reading memory that is about to
// be freed. The mode is saved before the release so that the warm reset can start with it again.
// Palettes and the texture cache are set up afresh last, after the library's restart.
void DrawAllocPacketBuffers(uint32_t size) {
    const u_video_mode mode = DrawContext.videoMode;
    GXDrawDone();
    QorFree(Fifo1);
    QorFree(Fifo2);
    GpuCreateFifos(size);
    DrawWarmResetRelease();
    DrawWarmReset(mode);
    TextureHardwareInitTLUTs(0);
    TextureReallocTLUTs();
    GXInvalidateTexAll();
}

void GpuWarmReset() {
    // Runs once per cold reset. Later warm resets keep the buffers, so a size chosen through
    // DrawAllocPacketBuffers is not replaced by the default.
    if (GpuFirstTime) {
        GpuFirstTime = 0;
        GpuCreateFifos(FIFO2_SIZE);
        GXSetDrawDone();
        ScreenShotWorkingBuffer = static_cast<uint8_t*>(
            QorAlignedMalloc(SCREENSHOT_WORKING_BUFFER_SIZE, 32, "ScreenShot", "Wii_Draw", __LINE__));
    }
    // The output stays black until DrawEndFrame has counted eight frames down to zero, which hides
    // the first pictures after a reset.
    BlackFrameCount = 8;
    VISetBlack(1);
    ActiveBuffer = PassCount & 1;
    GpuBufferPtr = FrameBuffer[ActiveBuffer];
    ClockResetTimer(1);
    GameTime = 0.0f;
}

void DrawHardwareWarmReset() {
    // Cleared first, so that the retrace callback does not flip buffers while the reset is under
    // way.
    FlipOnIRQ = 0;
    GpuWarmReset();
    DrawSetupDefaultVertFormat();
    // Alpha at least 0 and at most 255 is true for every pixel, so the test starts out passing
    // everything.
    GXSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_LEQUAL, 255);
    // Moves the depth test behind texturing. Otherwise a pixel thrown away by the alpha test would
    // already have written its depth and would hide what is drawn behind it later.
    GXSetZCompLoc(GX_FALSE);
    DrawMatrixMode = NGC_MODELVIEW;
    DrawResetMatrixStack();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    DrawInitVertex(&DrawContext.vertex);
    ChannelsUnlitFromVertex();
    GXSetAlphaUpdate(GX_FALSE);
    GXSetDstAlpha(GX_FALSE, 0);
    bAlphaUpdate = 0;
    ZBufferLocked = 0;
    numGXLights = 0;
    DrawUntexturedStages();
    MinVblCount = 1;
}

// ---- Video modes ----

void GpuSetTvMode(uint32_t tvFormat, u_video_mode mode) {
    // Progressive output needs both the user's setting and a cable that can carry it; if either is
    // missing, the interlaced mode is the base.
    const bool progressive = SCGetProgressiveMode() == 1 && VIGetDTVStatus() == 1;
    GXRenderModeObj base = progressive ? GXNtsc480Prog : GXNtsc480IntDf;
    // The mode stores its width and height in units of 16 pixels: a stored width of 40 gives 640.
    base.fbWidth = uint16_t(VideoModeWidth(mode) * 16);
    base.efbHeight = uint16_t(VideoModeHeight(mode) * 16);
    GXRenderModeObj& m = LocalRenderModeBuffer;
    GXAdjustForOverscan(&base, &m, 0, 16);
    // The low two bits hold the scan type. They are kept while the television format around them
    // is replaced with the one asked for.
    const uint32_t scan = m.viTVmode & 3;
    m.viTVmode = VI_TVMODE(tvFormat, scan);
    if (tvFormat == VI_PAL) {
        // PAL shows 528 lines from a 448-line drawing buffer, so the copy has to stretch the
        // picture. The origins centre it: (574 - 528) / 2 leaves 23 lines above.
        m.xfbHeight = m.viHeight = 528;
        m.efbHeight = 448;
        m.viXOrigin = uint16_t((720 - m.viWidth) / 2);
        m.viYOrigin = uint16_t((574 - m.viHeight) / 2);
    } else if (tvFormat == VI_MPAL) {
        m.viXOrigin = uint16_t((720 - m.viWidth) / 2);
        m.viYOrigin = uint16_t((480 - m.viHeight) / 2);
    }
    switch (VideoModeDepth(mode) * 8) {
        case 16: GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR); break;
        case 32: GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR); break;
        default: GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR); break;
    }
    GXSetViewport(0.0f, 0.0f, m.fbWidth, m.xfbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, m.fbWidth, m.efbHeight);
    GXSetDispCopySrc(0, 0, m.fbWidth, m.efbHeight);
    GXSetDispCopyDst(m.fbWidth, m.efbHeight);
    // Ratio of display lines to drawn lines: for PAL 528 / 448, about 1.18; with equal heights it
    // is 1.
    GXSetDispCopyYScale(GXGetYScaleFactor(m.efbHeight, m.xfbHeight));
    GXSetCopyFilter(m.aa, m.sample_pattern, GX_TRUE, m.vfilter);
    GXSetDispCopyGamma(VideoModeGamma(mode) == 0 ? GX_GM_1_0 : GX_GM_2_2);
    VIConfigure(&m);
    VIFlush();
    // Flushed video settings take effect only at a retrace. Waiting for two lets both fields of an
    // interlaced picture pass before going on.
    VIWaitForRetrace();
    VIWaitForRetrace();
    DrawContext.screenSize = {m.fbWidth, m.efbHeight};
    DrawContext.currentScreenSize = DrawContext.screenSize;
    DrawContext.screenCenter = {m.fbWidth / 2, m.efbHeight / 2};
    DrawContext.screenAspectRatio = {float(m.fbWidth) / float(m.efbHeight), float(m.efbHeight) / float(m.fbWidth)};
    DrawContext.screenTitleSafe = {24, 20};
    GpuRenderModePtr = &m;
    SCREENSHOTSetRenderModeObj(&m, 1);
}

// Returns the previous mode, so a caller can put it back. The order matters: the output goes
// black, the television mode fills LocalRenderModeBuffer, and only then can the buffers be sized
// from it. The output is left black at the end; DrawEndFrame shows it again when BlackFrameCount
// runs out.
u_video_mode DrawSetVideoMode(u_video_mode mode) {
    const u_video_mode old = DrawContext.videoMode;
    // The output is blanked only for a real change: an unchanged mode keeps the picture on screen.
    if (mode == old) {
        VIFlush();
        return old;
    }
    VISetBlack(1);
    VIFlush();
    DrawContext.videoMode = mode;
    DrawContext.frameBufferCount = 2;
    DrawContext.maxDepth = 1.0f;
    const uint32_t format = VIGetTvFormat();
    if (format == VI_NTSC) GpuSetTvMode(VI_NTSC, mode);
    else if (format == VI_PAL || format == VI_EURGB60) GpuSetTvMode(VI_PAL, mode);
    else if (format == VI_MPAL) GpuSetTvMode(VI_MPAL, mode);
    const GXRenderModeObj& m = LocalRenderModeBuffer;
    // The width is rounded up to a multiple of 16 and each pixel takes two bytes: 640 x 448 gives
    // 573,440 bytes per buffer.
    AllocFrameBuffers(uint32_t((m.fbWidth + 15u) & ~15u) * m.xfbHeight * 2u);
    GpuBufferPtr = FrameBuffer[ActiveBuffer];
    GXCopyDisp(GpuBufferPtr, GX_TRUE);
    VISetNextFrameBuffer(FrameBuffer[ActiveBuffer ^ 1]);
    VISetBlack(1);
    VIFlush();
    VIWaitForRetrace();
    if ((m.viTVmode & 3) != VI_INTERLACE) VIWaitForRetrace();
    MaxZBufferDepth = 1.0f;
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    DrawEnableTextureFiltering();
    GXFlush();
    return old;
}

// This acts on the copy from the drawing buffer to the display buffer, where the vertical filter
// blends neighbouring lines. The filters of the textures themselves are not touched.
void DrawEnableTextureFiltering() {
    const GXRenderModeObj& m = LocalRenderModeBuffer;
    GXSetCopyFilter(m.aa, m.sample_pattern, GX_TRUE, m.vfilter);
}

void DrawDisableTextureFiltering() { GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr); }

// Clears nothing at once. It sets the colour and the farthest 24-bit depth that the next clearing
// copy leaves behind, then puts the alpha writing back to the state kept in bAlphaUpdate.
void DrawClearFrameBuffer(s_viewport* viewport) {
    GXSetAlphaUpdate(GX_TRUE);
    GXSetCopyClear(Rgba(viewport->clearColor), 0xFFFFFF);
    GXSetAlphaUpdate(bAlphaUpdate ? GX_TRUE : GX_FALSE);
}

// Without a current viewport the hardware keeps its last one. The scissor follows the same
// rectangle, so drawing cannot spill outside it.
void DrawLoadViewport() {
    const s_viewport* vp = Viewport();
    if (!vp) return;
    const s_Irect16& r = vp->rect;
    GXSetViewport(r.x, r.y, r.w, r.h, vp->nearDepth, vp->farDepth);
    GXSetScissor(uint32_t(r.x), uint32_t(r.y), uint32_t(r.w), uint32_t(r.h));
}

// ---- The frame ----

void DrawWait() { VIWaitForRetrace(); }

// Called when the graphics processor reaches the draw-done command. The timer was restarted at the
// end of the previous frame, so GPUTime and CPUTime count from the same moment and can be
// compared.
void GpuDrawDone() { GPUTime = ClockGetHiresTimer(1); }

// Runs at every retrace, outside the main flow. VblCount counts the retraces since the last frame
// end and is what DrawEndFrame waits on. The flip happens only when that function has armed
// FlipOnIRQ, which it does once the picture is complete; clearing the flag here keeps it to one
// flip per frame.
void GpuVblankIRQ(uint32_t) {
    ++VblCount;
    ++VblTickCount;
    ++VBlankCount;
    if (GpuVBlankHandler) GpuVBlankHandler();
    if (FlipOnIRQ && VblCount >= MinVblCount) {
        FlipOnIRQ = 0;
        VISetNextFrameBuffer(FrameBuffer[ActiveBuffer]);
        VIFlush();
    }
}

// A hidden frame keeps the graphics processor's pixels off (the host's choice for the frame is put back
// when it is shown again).
namespace {
bool FrameHidden = false;
GXBool PixelsBeforeHiding = GX_TRUE;
}  // namespace

void DrawHideFrame() {
    // A second call must not save again: it would store the switched-off state as the host's
    // choice, and the pixels would then stay off after DrawShowFrame.
    if (FrameHidden) return;
    PixelsBeforeHiding = GXHostPixelsEnabled();
    FrameHidden = true;
    GXHostEnablePixels(GX_FALSE);
}

void DrawShowFrame() {
    if (!FrameHidden) return;
    FrameHidden = false;
    GXHostEnablePixels(PixelsBeforeHiding);
}

int DrawFrameHidden() { return FrameHidden ? 1 : 0; }

// Ends the frame in a fixed order: captures that need the drawing buffer, the clearing copy, a
// wait until the processor has finished, captures of the result, the flip in step with the
// retrace, and finally the switch to the other buffer and the timer restart.
void DrawEndFrame() {
    const GXRenderModeObj& m = LocalRenderModeBuffer;
    DrawShowFrame();
    CPUTime = ClockGetHiresTimer(1);
    // Has to come before GXCopyDisp, which clears the drawing buffer as it copies.
    if (CaptureFrameBuffer) TextureReadFB();
    // The clear that goes with the copy obeys the write masks. Depth, colour and, further down,
    // alpha writing are switched on so that a mask left by the last draw does not keep old
    // contents for the next frame.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
    GXSetDispCopySrc(0, 0, m.fbWidth, m.efbHeight);
    GXSetDispCopyDst(m.fbWidth, m.xfbHeight);
    GXSetAlphaUpdate(GX_TRUE);
    SCREENSHOTService();
    SCREENSHOTCaptureEFB(ScreenShotWorkingBuffer, SCREENSHOT_WORKING_BUFFER_SIZE);
    GXCopyDisp(FrameBuffer[ActiveBuffer], GX_TRUE);
    GXSetAlphaUpdate(GX_FALSE);
    GXSetColorUpdate(GX_TRUE);
    GXSetDrawDone();
    if (GpuCheckForOverflow()) OSPanic("Wii_Draw", __LINE__, "Error, FIFO overflowed");
    GXSetDrawSync(TOKEN_FRAME_END);
    GXFlush();
    // Spins until the processor has passed the end token, which was queued after the copy. Only
    // then is the display buffer complete and fit to be captured or shown.
    while (GXReadDrawSync() != TOKEN_FRAME_END) {
    }
    SCREENSHOTCaptureXFB(FrameBuffer[ActiveBuffer]);
    // The disc-error screen draws into the buffer on display; its message task runs while one is up.
    HardwareErrorDrawBuffer(FrameBuffer[ActiveBuffer ^ 1]);
    if (IsHardwareErrorMsgOn()) HardwareErrorMessageThread(nullptr, nullptr);
    // The first test keeps the counter from going below zero, and the picture is switched on
    // exactly once, when it reaches zero.
    if (BlackFrameCount && --BlackFrameCount == 0) VISetBlack(0);
    if (MovieIsPlaying()) MovieDrawDone();
    // Pacing: at most one frame per retrace; a frame that missed its retrace is shown at the next one.
    FlipOnIRQ = 0;
    // With MinVblCount 1, a frame done before any retrace finds VblCount 0, arms the flag and
    // waits; the callback raises the count to 1 and flips. A frame that took longer finds the
    // count already at 1 or more and queues the flip itself after the next retrace.
    if (VblCount < MinVblCount) {
        FlipOnIRQ = 1;
        while (VblCount < MinVblCount)
            if (AppIdleCallback(1) == 0) VIWaitForRetrace();
    } else {
        VIWaitForRetrace();
        VISetNextFrameBuffer(FrameBuffer[ActiveBuffer]);
        VIFlush();
    }
    // Taken before PassCount moves on, so it names the buffer of the frame just finished. The
    // measuring call likewise comes before VblCount is reset.
    GpuCurrentDrawEnv = PassCount & 1;
    DrawMeasureFrame();
    LastVblCount = VblCount;
    VblCount = 0;
    ++PassCount;
    ActiveBuffer = PassCount & 1;
    GpuBufferPtr = FrameBuffer[ActiveBuffer];
    ClockResetTimer(1);
}

void DrawStartFrame() {
    const GXRenderModeObj& m = LocalRenderModeBuffer;
    MSHTime = 0.0f;
    SkinningFrame ^= 1;
    OutVertsSkinnedOffset = 0;
    // With field rendering the viewport is shifted slightly depending on the coming field, so that
    // each field samples its own lines.
    if (m.field_rendering) GXSetViewportJitter(0.0f, 0.0f, m.fbWidth, m.xfbHeight, 0.0f, 1.0f, VIGetNextField());
    else GXSetViewport(0.0f, 0.0f, m.fbWidth, m.xfbHeight, 0.0f, 1.0f);
    // Vertex arrays may have been rewritten since the last frame, and stale cached vertices would
    // otherwise be drawn.
    GXInvalidateVtxCache();
    void* readPtr = nullptr;
    void* writePtr = nullptr;
    GXGetFifoPtrs(GXGetCPUFifo(), &readPtr, &writePtr);
    GXEnableBreakPt(writePtr);
    GXSetDrawSync(TOKEN_FRAME_START);
}

// ---- Render state ----

uint32_t DrawSetFlatColor(uint32_t color) {
    s_draw_context& dc = DrawContext;
    const uint32_t old = dc.color;
    if (color == old) return old;
    dc.color = color;
    const GXColor c = Rgba(color);
    dc.colorVect = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    isFlatColor = color != 0xFFFFFFFF;
    GXSetTevColor(GX_TEVREG0, GXColor{c.r, c.g, 0, 0});
    GXSetTevColor(GX_TEVREG1, GXColor{0, 0, c.b, c.a});
    GXSetChanMatColor(GX_COLOR0A0, c);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    ChannelsVertexTimesRegister();
    return old;
}

uint32_t DrawSetCombineMode(uint32_t mode) {
    s_draw_context& dc = DrawContext;
    uint32_t old;
    if (!TakeState(dc.combineMode, mode, DF_Combine_Mode_Locked, &old)) return old;
    struct Blend {
        GXBlendMode type;
        GXBlendFactor src, dst;
    };
    static const Blend kBlend[] = {
        {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO},            // overwrite
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA}, // alpha
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE},       // alpha add
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE},            // add
        {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO},            // no write: nothing is sent
        {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO},        // subtract (a multiply)
        {GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCALPHA},   // alpha subtract
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO},           // stencil
    };
    // The mode is already stored at this point, so the getter side sees it, but the hardware keeps
    // its last blend. The upper bound also keeps the index inside the table.
    if (mode == DC_COMBINE_NO_WRITE || mode > DC_COMBINE_STENCIL) return old;
    const Blend& b = kBlend[mode];
    GXSetBlendMode(b.type, b.src, b.dst, GX_LO_CLEAR);
    if (!(dc.flags & DF_Stencil_Mode_Locked))
        GXSetAlphaCompare(GX_GEQUAL, mode == DC_COMBINE_STENCIL ? 1 : 0, GX_AOP_AND, GX_LEQUAL, 255);
    return old;
}

uint32_t DrawSetCullMode(uint32_t mode) {
    s_draw_context& dc = DrawContext;
    uint32_t old;
    if (!TakeState(dc.cullMode, mode, DF_Cull_Mode_Locked, &old)) return old;
    // The engine's winding is the opposite of the library's.
    if (mode == DC_CULL_BACK) GXSetCullMode(GX_CULL_FRONT);
    else if (mode == DC_CULL_FRONT) GXSetCullMode(GX_CULL_BACK);
    else GXSetCullMode(GX_CULL_NONE);
    return old;
}

uint32_t DrawSetZBufferMode(uint32_t mode) {
    s_draw_context& dc = DrawContext;
    uint32_t old;
    if (!TakeState(dc.zBufferMode, mode, DF_ZBuffer_Mode_Locked, &old)) return old;
    // One call sets the compare and the write switch together, so the stored write state has to be
    // sent along. A mode beyond the last known one is stored but not sent.
    if (mode <= DC_ZMODE_LESS_EQUAL) GXSetZMode(GX_TRUE, ZCompare(mode), dc.zBufferWriteEnable ? GX_TRUE : GX_FALSE);
    return old;
}

// Two separate locks can hold the state: the context's flag and ZBufferLocked. The old value is
// returned in either case, so a caller can pass it back later without knowing about the locks.
int DrawSetZBufferWrite(int enable) {
    s_draw_context& dc = DrawContext;
    const int old = dc.zBufferWriteEnable;
    if ((dc.flags & DF_ZbufferWriteLocked) || ZBufferLocked || enable == old) return old;
    dc.zBufferWriteEnable = enable;
    GXSetZMode(GX_TRUE, ZCompare(dc.zBufferMode), enable ? GX_TRUE : GX_FALSE);
    return old;
}

// Only blocks later changes through DrawSetZBufferWrite; the current write state stays in force.
void DrawLockZBufferWrite(int flag) { ZBufferLocked = flag ? 1 : 0; }

uint32_t DrawSetStencilMode(uint32_t mode) {
    s_draw_context& dc = DrawContext;
    uint32_t old;
    if (!TakeState(dc.stencilMode, mode, DF_Stencil_Mode_Locked, &old)) return old;
    DrawSetRgbaMask(mode);
    return old;
}

uint32_t DrawSetRgbaMask(uint32_t mask) {
    s_draw_context& dc = DrawContext;
    const uint32_t old = dc.rgbaMask;
    if (mask == old) return old;
    dc.rgbaMask = mask;
    // Only the lowest byte reaches the hardware, and it works as an inverted switch: 0xFF turns
    // alpha writing off, while any other value, such as 0x00, turns it on. The rest of the mask is
    // just stored.
    if ((mask & 0xFF) == 0xFF) {
        bAlphaUpdate = 0;
        GXSetAlphaUpdate(GX_FALSE);
    } else {
        bAlphaUpdate = 1;
        GXSetAlphaUpdate(GX_TRUE);
        GXSetDstAlpha(GX_FALSE, 0);
    }
    return old;
}

// Binding the texture's maps belongs to the texture module; here the draw layer sets up the stages.
s_texture* DrawSetTexture(s_texture* texture, int) {
    s_draw_context& dc = DrawContext;
    if (!(dc.flags & DF_TextureEnabled)) texture = nullptr;
    s_texture* old = dc.texture;
    if (texture == old) return old;
    // Sends the buffered vertices while the old texture and its flag still hold. DrawEnd reads
    // DF_TextureOn to choose the vertex layout, so this must come before either changes.
    DrawFlush();
    dc.texture = texture;
    if (texture) {
        TextureBind(texture);
        dc.flags |= DF_TextureOn;
        DrawTexturedStages(texture);
    } else {
        dc.flags &= ~DF_TextureOn;
        DrawUntexturedStages();
    }
    return old;
}

// Sends the stages again for whatever is bound. DrawSetTexture returns early for an unchanged
// texture, so this is the way to make a new specularStage or stencil mode take effect.
void DrawResetTextureStages() {
    if (DrawContext.texture) DrawTexturedStages(DrawContext.texture);
    else DrawUntexturedStages();
}

// Uses only the translation of the matrix and makes the coordinates from the vertex position plus
// that offset. The flag stops DrawTexturedStages from replacing this generator when a texture is
// bound. Null goes back to the vertices' own coordinates; the result tells whether a matrix is now
// active.
int DrawSetTextureMatrix(const s_Matrix4* matrix) {
    s_draw_context& dc = DrawContext;
    if (matrix) {
        Mtx t;
        PSMTXTrans(t, matrix->element[3], matrix->element[7], matrix->element[11]);
        GXLoadTexMtxImm(t, GX_TEXMTX0, GX_MTX3x4);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX0);
        dc.flags |= DF_TextureMatrixEnabled;
        return 1;
    }
    if (dc.flags & DF_TextureMatrixEnabled) {
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        dc.flags &= ~DF_TextureMatrixEnabled;
    }
    return 0;
}

void DrawSetFog(uint32_t color, float nearZ, float farZ) {
    s_draw_context& dc = DrawContext;
    dc.fogColor = color;
    dc.fogNearZ = nearZ;
    dc.fogFarZ = farZ;
    const s_viewport* vp = Viewport();
    // The fog hardware works from stored depth, so it needs the near and far planes of the
    // projection to recover distances. Without a viewport, 0.5 and 150 stand in.
    const float vpNear = vp ? vp->nearZ : 0.5f, vpFar = vp ? vp->farZ : 150.0f;
    GXSetFog(GX_FOG_PERSP_LIN, nearZ, farZ, vpNear, vpFar, Rgba(color));
}

// ---- Matrices ----

void NGCLoadMatrix(const s_Matrix4* matrix) {
    if (DrawMatrixMode == NGC_PROJECTION) {
        Mtx44 p;
        std::memcpy(p, matrix->element, sizeof p);
        GXSetProjection(p, DrawContext.projectionMode == DC_PROJ_ORTHO ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE);
        return;
    }
    Mtx m;
    ToMtx(matrix, m);
    GXLoadPosMtxImm(m, GX_PNMTX0);
    // Normals are needed only for lighting, so the normal matrix is loaded only while the lights
    // are on; turn them on before loading the matrix. The transposed inverse keeps normals at
    // right angles to surfaces under uneven scaling. A matrix without an inverse leaves the
    // earlier normal matrix in place.
    if (DrawContext.flags & DF_LightOn) {
        Mtx inv, nrm;
        if (PSMTXInverse(m, inv)) {
            PSMTXTranspose(inv, nrm);
            GXLoadNrmMtxImm(nrm, GX_PNMTX0);
        }
    }
}

// ---- Immediate drawing ----

void DrawSetupDefaultVertFormat() {
    struct Slot {
        GXCompType pos;
        uint8_t posFrac;
        GXCompType nrm;
        uint8_t nrmFrac;
        GXCompType tex;
        uint8_t texFrac;
    };
    // The second number of each pair is the count of fraction bits: a 16-bit coordinate with 10
    // bits stores 1.0 as 1024, an 8-bit normal with 6 stores it as 64, and a 16-bit position with
    // 15 reaches from -1 to just under 1. Format 0 is all floats and is the one DrawEnd uses.
    static const Slot kSlots[5] = {
        {GX_F32, 0, GX_F32, 0, GX_F32, 0},  {GX_F32, 0, GX_S8, 6, GX_S16, 10},   {GX_F32, 0, GX_F32, 0, GX_S16, 10},
        {GX_F32, 0, GX_F32, 0, GX_S16, 10}, {GX_S16, 15, GX_S8, 6, GX_S16, 10},
    };
    for (int i = 0; i < 5; ++i) {
        const GXVtxFmt f = GXVtxFmt(i);
        GXSetVtxAttrFmt(f, GX_VA_POS, GX_POS_XYZ, kSlots[i].pos, kSlots[i].posFrac);
        GXSetVtxAttrFmt(f, GX_VA_NRM, GX_NRM_XYZ, kSlots[i].nrm, kSlots[i].nrmFrac);
        GXSetVtxAttrFmt(f, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(f, GX_VA_TEX0, GX_TEX_ST, kSlots[i].tex, kSlots[i].texFrac);
    }
}

void DrawInitVertex(s_draw_vertex* vertex) {
    std::memset(vertex, 0, sizeof *vertex);
    vertex->color = 0xFFFFFFFF;
    vertex->normal = {0.0f, 0.0f, 1.0f, 0.0f};
}

// Starts a new batch; vertices left from one that was never ended are dropped. The table follows
// the order of the PRIM_ values below PRIM_SPRITE, so both must change together.
void DrawBegin(uint32_t type) {
    static const GXPrimitive kPrims[] = {GX_POINTS, GX_LINES, GX_TRIANGLES, GX_QUADS, GX_LINESTRIP,
                                         GX_TRIANGLESTRIP, GX_TRIANGLEFAN};
    DrawContext.vertex.color = 0xFFFFFFFF;
    if (type == PRIM_SPRITE) OSPanic("Wii_Draw", __LINE__, "");
    if (type < PRIM_SPRITE) DrawPrimType = kPrims[type];
    DrawContext.primType = type;
    DrawVertexCount = 0;
    Drawing = 1;
}

// Hands out the next entry to be filled in place. The pointer is good only until the batch is
// sent, because the next one starts again at the front of the buffer.
s_draw_vertex* DrawVertexSlot() {
    if (DrawVertexCount >= DRAW_VERTEX_BUFFER_SIZE) {
        DEBUG_PRINT("DrawVertexBuffer Overflow!\n");
        OSPanic("Wii_Draw", __LINE__, "");
    }
    return &DrawVertexBuffer[DrawVertexCount++];
}

void DrawVertex(const s_draw_vertex* vertex) { *DrawVertexSlot() = *vertex; }

// Only the pointer is kept, so the array must outlive the DrawVertexArray calls that follow, and
// their index is not checked.
void DrawSetVertexArray(const s_draw_vertex* array) { DrawVertexArrayPtr = array; }
void DrawVertexArray(uint32_t index) { DrawVertex(&DrawVertexArrayPtr[index]); }

void DrawEnd() {
    if (DrawVertexCount) {
        // Read once, so that the description and the data agree on texture coordinates. The values
        // of each vertex must go out in the described order, position, normal, colour, texture, or
        // the processor would misread the rest of the stream.
        const bool textured = DrawContext.flags & DF_TextureOn;
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        if (textured) GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXBegin(DrawPrimType, GX_VTXFMT0, uint16_t(DrawVertexCount));
        for (uint32_t i = 0; i < DrawVertexCount; ++i) {
            const s_draw_vertex& v = DrawVertexBuffer[i];
            GXPosition3f32(v.coord.x, v.coord.y, v.coord.z);
            GXNormal3f32(v.normal.x, v.normal.y, v.normal.z);
            GXColor1u32(v.color);
            if (textured) GXTexCoord2f32(v.u, v.v);
        }
        GXEnd();
    }
    DrawVertexCount = 0;
    Drawing = 0;
}

void DrawFlush() { DrawEnd(); }

// ---- Lights ----

void DrawResetLights() {
    numGXLights = 0;
    DrawContext.numLights = 0;
    DrawLightsOff();
    for (s_draw_light& l : DrawContext.lights) l.flags = 0;
    UpdateLights = 1;
}

namespace {

// How many draw-light slots the last DrawSetLight filled (a point light split in two fills two).
int32_t s_LastLightSlots = 1;

// Copies the light into its slot and takes up to two hardware lights for it. The result is no
// clear sign of success, since 0 is both the failure value and the first slot; DrawAddLight
// therefore compares numGXLights before and after.
int32_t SetLight(const s_draw_light* light, int32_t index) {
    s_LastLightSlots = 1;
    if (numGXLights >= DRAW_MAX_LIGHTS || index < 0 || index >= DRAW_MAX_LIGHTS) return 0;
    s_draw_light& l = DrawContext.lights[index];
    l = *light;
    l.flags |= LF_light_in_use;
    if (l.flags & LF_light_diffuse) {
        s_hardware_light& hw = TakeHardwareLight(index, LF_light_diffuse);
        if (l.flags & LF_light_positional) {
            if (l.flags & LF_light_directional) {
                Vect4Normal(&l.direction, &l.direction);
                hw.flags |= LF_light_directional | LF_light_positional;
            } else {
                hw.flags |= LF_light_positional;
                // A point light lights both hemispheres: a mirrored copy takes the next slot, if there is one.
                if (!(l.flags & LF_light_spotlight) && numGXLights < DRAW_MAX_LIGHTS && index + 1 < DRAW_MAX_LIGHTS) {
                    s_draw_light mirror = l;
                    // The flag stops the nested call from splitting the mirror again. That call
                    // also sets s_LastLightSlots to 1, which is why 2 is stored only after it
                    // returns. A point light put in slot 0 thus ends with direction +x there and
                    // -x in slot 1.
                    mirror.flags |= LF_light_spotlight;
                    mirror.direction = {-1.0f, 0.0f, 0.0f, 0.0f};
                    SetLight(&mirror, index + 1);
                    s_LastLightSlots = 2;
                    l.direction = {1.0f, 0.0f, 0.0f, 0.0f};
                } else {
                    l.direction = {-1.0f, 0.0f, 0.0f, 0.0f};
                }
            }
        } else if (l.flags & LF_light_directional) {
            // A purely directional light becomes a position a million times its direction away, on
            // the opposite side: direction (0, -1, 0) gives (0, 1000000, 0). At that distance its
            // rays are practically parallel.
            l.position = {l.direction.x * -1000000.0f, l.direction.y * -1000000.0f, l.direction.z * -1000000.0f,
                          l.direction.w * -1000000.0f};
        }
    }
    // The diffuse part may have used the last hardware light. It stays in use, and only the
    // highlight is left out.
    if (numGXLights >= DRAW_MAX_LIGHTS) return 0;
    const bool hasDir = l.direction.x != 0.0f || l.direction.y != 0.0f || l.direction.z != 0.0f;
    if ((l.flags & LF_light_specular) && (l.flags & LF_light_directional) && hasDir) {
        TakeHardwareLight(index, LF_light_specular);
        // A black highlight colour is replaced with white in the stored copy; the caller's light
        // is not changed.
        if (l.specular.x == 0.0f && l.specular.y == 0.0f && l.specular.z == 0.0f) l.specular = {1, 1, 1, 1};
    }
    return index;
}

}  // namespace

int32_t DrawSetLight(const s_draw_light* light, int32_t index) { return SetLight(light, index); }

int32_t DrawAddLight(const s_draw_light* light) {
    s_draw_context& dc = DrawContext;
    if (dc.numLights >= DRAW_MAX_LIGHTS) return 0;
    const int32_t before = numGXLights;
    SetLight(light, dc.numLights);
    // A light that got no hardware light is not counted; a split point light takes both its slots.
    if (numGXLights == before) return 0;
    dc.numLights += s_LastLightSlots;
    return 1;
}

// Only adds hardware lights and never gives any back, so DrawResetLights belongs before a new set.
// The stored count is in slots: two point lights that are both split make it 4, not 2. A count of
// zero or less leaves it at 0.
void DrawSetLights(const s_draw_light* lights, int32_t count) {
    if (count > DRAW_MAX_LIGHTS) count = DRAW_MAX_LIGHTS;
    // Each light goes to the next free slot, so a split point light's mirror is not overwritten.
    int32_t slot = 0;
    for (int32_t i = 0; i < count && slot < DRAW_MAX_LIGHTS; ++i) {
        SetLight(&lights[i], slot);
        slot += s_LastLightSlots;
    }
    DrawContext.numLights = slot;
}

void DrawSetDefaultLights() { DrawSetLights(&ObjectDefaultLight, 1); }

int DrawEnableLight(int on) {
    s_draw_context& dc = DrawContext;
    const int old = (dc.flags & DF_LightEnabled) ? 1 : 0;
    if ((on ? 1 : 0) == old) return old;
    if (!on) {
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, LightEnableColorChan0, GX_DF_NONE, GX_AF_NONE);
        dc.flags &= ~DF_LightEnabled;
    } else {
        // Enabled with an empty light mask: the actual lights join only when NGCHardwareLighting
        // sends the masks. DF_LightEnabled set here is what lets DrawLightsOn and DrawLightsOff do
        // anything.
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
        specularStage = 0;
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        dc.flags |= DF_LightEnabled;
    }
    return old;
}

// Turns the stored lights into hardware light objects, loads them and collects their ids in the
// channel masks. Returns whether the lights were on before, and does nothing else while lighting
// is disabled.
int DrawLightsOn() {
    s_draw_context& dc = DrawContext;
    const int old = (dc.flags & DF_LightOn) ? 1 : 0;
    if (!(dc.flags & DF_LightEnabled)) return old;
    dc.flags |= DF_LightOn;
    LightEnableColorChan0 = LightEnableAlphaChan0 = LightEnableColorChan1 = LightEnableAlphaChan1 = 0;
    const s_viewport* vp = Viewport();
    for (int32_t i = numGXLights - 1; i >= 0; --i) {
        s_hardware_light& hw = GXLights[i];
        s_draw_light& l = dc.lights[hw.index];
        if (i == 0 && vp) {
            s_Vector3 sum = {dc.lights[0].direction.x + vp->cameraForward.x, dc.lights[0].direction.y + vp->cameraForward.y,
                             dc.lights[0].direction.z + vp->cameraForward.z, 0.0f};
            Vect3Normal(&DrawSpecularDir, &sum);
        }
        if (hw.flags & LF_light_specular) {
            if (disableSpecular) continue;
            GXInitLightColor(&hw.lightObj, Vec255(l.specular));
            if (UpdateLights && vp) {
                s_Vector3 d = {l.direction.x, l.direction.y, l.direction.z, 0.0f};
                Matrix4BackRotPoint(&vp->cameraMatrix, &d, &d);
                Vect3Normal(&d, &d);
                d.x = -d.x;
                d.z = -d.z;
                GXInitSpecularDirHA(&hw.lightObj, d.x, d.y, d.z, -d.x, -d.y, -d.z);
            }
            // With shininess 4 the constants are 2, 0 and -1, so the highlight is x * x / (2 - x *
            // x) for the cosine x: 1 when facing it exactly, but only about 0.14 at x = 0.5.
            GXInitLightAttn(&hw.lightObj, 0.0f, 0.0f, 1.0f, shininess / 2.0f, 0.0f, 1.0f - shininess / 2.0f);
            GXLoadLightObjImm(&hw.lightObj, GXLightID(hw.lightId));
            LightEnableColorChan1 |= uint8_t(hw.lightId);
            continue;
        }
        // The light adds no alpha of its own; the zero stays in the stored light.
        l.diffuse.w = 0.0f;
        GXInitLightColor(&hw.lightObj, Vec255(l.diffuse));
        if (UpdateLights && vp) {
            s_Vector3 p = {l.position.x, l.position.y, l.position.z, 0.0f};
            s_Vector3 d = {l.direction.x, l.direction.y, l.direction.z, 0.0f};
            // The hardware lights vertices in camera space, so the position gets the full camera
            // matrix while the direction is only rotated, since moving the camera must not bend
            // it.
            Matrix4MultPoints(&vp->cameraMatrix, &p, &p, 1);
            Matrix4RotPoints(&vp->cameraMatrix, &d, &d, 1);
            GXInitLightPos(&hw.lightObj, p.x, p.y, p.z);
            GXInitLightDir(&hw.lightObj, d.x, d.y, d.z);
        }
        // Cut-off and attenuation follow the light's current kind, intensity and angle every time.
        const bool positional = hw.flags & LF_light_positional, directional = hw.flags & LF_light_directional;
        if (positional && !directional) {
            // A cut-off above 90 degrees makes the library turn the cone off, so the light has no
            // edge. With only the linear term set, brightness is 1 / (intensity * distance): a
            // larger intensity value makes the light fade sooner.
            GXInitLightSpot(&hw.lightObj, 90.5f, GX_SP_FLAT);
            GXInitLightAttnK(&hw.lightObj, 0.0f, l.intensity, 0.0f);
        } else if (positional) {
            GXInitLightSpot(&hw.lightObj, l.angle, GX_SP_COS);
            GXInitLightAttnK(&hw.lightObj, 0.0f, l.intensity, 0.0f);
        } else {
            GXInitLightSpot(&hw.lightObj, 90.5f, GX_SP_FLAT);
            // A constant term of 1 and nothing else means no falloff, so the made-up distance of a
            // directional light does not darken it.
            GXInitLightAttnK(&hw.lightObj, 1.0f, 0.0f, 0.0f);
        }
        GXLoadLightObjImm(&hw.lightObj, GXLightID(hw.lightId));
        LightEnableColorChan0 |= uint8_t(hw.lightId);
        LightEnableAlphaChan0 |= uint8_t(hw.lightId);
    }
    UpdateLights = 0;
    return old;
}

int DrawLightsOff() {
    s_draw_context& dc = DrawContext;
    const int old = (dc.flags & DF_LightOn) ? 1 : 0;
    if (dc.flags & DF_LightEnabled) {
        dc.flags &= ~DF_LightOn;
        // Unlit drawing is the vertex colour times the flat colour, as DrawSetFlatColor set it up.
        ChannelsVertexTimesRegister();
    }
    return old;
}

// Only stores the colour, as a word and as floats. It reaches the hardware when the next material
// is set up, so objects already drawn keep the old one.
uint32_t DrawSetAmbientLight(uint32_t color) {
    s_draw_context& dc = DrawContext;
    const uint32_t old = dc.ambientColor;
    if (color == old) return old;
    dc.ambientColor = color;
    const GXColor c = Rgba(color);
    dc.ambientColorVect = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    return old;
}

uint32_t DrawSetAmbientLightV(const s_Vector4* color) {
    const GXColor c = Vec255(*color);
    const uint32_t word = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
    s_draw_context& dc = DrawContext;
    const uint32_t old = dc.ambientColor;
    // The packed word alone is not enough: 1.0 and 2.0 both pack to 255, yet they give different
    // products with a material, so the floats are compared as well.
    if (word == old && dc.ambientColorVect.x == color->x && dc.ambientColorVect.y == color->y &&
        dc.ambientColorVect.z == color->z && dc.ambientColorVect.w == color->w)
        return old;
    dc.ambientColor = word;
    dc.ambientColorVect = *color;
    return old;
}

// Nothing to load on this console: the material setup sends the stored ambient colour with each material.
void DrawLoadAmbientLight() {}

namespace {
GXColor Product255(const s_Vector4& a, const s_Vector4& b) {
    return Vec255(s_Vector4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w});
}
}  // namespace

// Loads the two colour channels for a lit material, using the masks that DrawLightsOn built. The
// first carries ambient and diffuse light, the second the highlight if the material has any
// shininess.
void NGCHardwareLighting(s_draw_material* material) {
    s_draw_context& dc = DrawContext;
    // A black ambient is overwritten with white in the caller's material, so the scene's ambient
    // light shows at full strength.
    if (material->ambient.x == 0.0f && material->ambient.y == 0.0f && material->ambient.z == 0.0f)
        material->ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    GXSetChanAmbColor(GX_COLOR0A0, Product255(material->ambient, dc.ambientColorVect));
    GXSetChanMatColor(GX_COLOR0A0, Product255(material->diffuse, dc.colorVect));
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, LightEnableColorChan0, GX_DF_CLAMP, GX_AF_SPOT);
    if (dc.colorVect.w < 1.0f) {
        // A faded draw (the flat colour's alpha below one): the vertex alpha times the material register's,
        // which holds the fade; the vertex alpha alone would draw the object whole.
        GXSetChanCtrl(GX_ALPHA0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    } else {
        GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, LightEnableAlphaChan0, GX_DF_CLAMP, GX_AF_SPOT);
    }
    // Black ambient on the second channel, so that only the specular lights contribute to what is
    // added as a highlight.
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 255});
    if (material->shininess > 0.0f) {
        GXSetNumChans(2);
        specularStage = 1;
        GXSetChanMatColor(GX_COLOR1A1, Vec255(material->specular));
        GXSetChanCtrl(GX_COLOR1, GX_TRUE, GX_SRC_REG, GX_SRC_REG, LightEnableColorChan1, GX_DF_NONE, GX_AF_SPEC);
    } else {
        GXSetNumChans(1);
        specularStage = 0;
        GXSetChanMatColor(GX_COLOR1A1, GXColor{0, 0, 0, 255});
        GXSetChanCtrl(GX_COLOR1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    }
    GXSetChanCtrl(GX_ALPHA1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
}

void NGCNoHardwareLighting(s_draw_material* material) {
    s_draw_context& dc = DrawContext;
    // Only a flat colour other than white reloads the registers with the material's own colours;
    // with white they keep what was last loaded. Either way the specular stage is switched off.
    if (isFlatColor) {
        GXSetChanAmbColor(GX_COLOR0A0, Product255(material->ambient, dc.ambientColorVect));
        GXSetChanMatColor(GX_COLOR0A0, Product255(material->diffuse, dc.colorVect));
    }
    ChannelsVertexTimesRegister();
}

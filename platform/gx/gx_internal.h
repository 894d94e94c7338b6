// The graphics processor stand-in's state ("registers") and the pieces its source files share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gx/gx.h"

namespace gx {

constexpr int kEfbWidth = 640;
constexpr int kEfbHeight = 528;
constexpr uint32_t kTmemSize = 1u << 20;
constexpr int kMaxVertexBytes = 256;
// The depth buffer's coarse bound works on tiles of this many pixels a side (rows of tiles lie inside the
// pool's bands of 16 rows, so a band's thread alone reads and writes its tiles).
constexpr int kDepthTile = 8;
constexpr int kDepthTilesX = kEfbWidth / kDepthTile, kDepthTilesY = kEfbHeight / kDepthTile;
enum : uint8_t { kDepthTileExact, kDepthTileLoose, kDepthTileStale };

// Stops the program with a message naming the call.
[[noreturn]] void Fail(const char* call, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

struct AttrFmt {
    uint8_t cnt = 0, type = 0, frac = 0;
};

struct Chan {
    bool enable = false;
    uint8_t ambSrc = GX_SRC_VTX, matSrc = GX_SRC_VTX;
    uint8_t lightMask = 0;
    uint8_t diffFn = GX_DF_NONE, attnFn = GX_AF_NONE;
};

struct TexGen {
    uint8_t type = GX_TG_MTX2x4, src = GX_TG_TEX0;
    uint32_t mtx = GX_IDENTITY;
    bool normalize = false;
    uint32_t postMtx = GX_PTIDENTITY;
};

struct TevStage {
    uint8_t texCoord = GX_TEXCOORD_NULL, texMap = GX_TEXMAP_NULL, chan = GX_COLOR_NULL;
    uint8_t ca = GX_CC_ZERO, cb = GX_CC_ZERO, cc = GX_CC_ZERO, cd = GX_CC_ZERO;
    uint8_t aa = GX_CA_ZERO, ab = GX_CA_ZERO, ac = GX_CA_ZERO, ad = GX_CA_ZERO;
    uint8_t cop = 0, cbias = 0, cscale = 0, cclamp = 1, cout = 0;
    uint8_t aop = 0, abias = 0, ascale = 0, aclamp = 1, aout = 0;
    uint8_t kcsel = GX_TEV_KCSEL_1, kasel = GX_TEV_KASEL_1;
    uint8_t rasSwap = 0, texSwap = 0;
};

// A texture map as loaded: the object plus where its palette lives in texture memory.
struct TexMap {
    bool loaded = false;
    GXTexObj obj{};
    uint32_t tlutTmem = 0;
    uint32_t tlutEntries = 0;
    uint8_t tlutFormat = 0;
};

struct State {
    // Synchronisation.
    uint16_t drawSync = 0;
    bool drawDonePending = false;
    GXDrawDoneCallback drawDoneCallback = nullptr;
    GXFifoObj* cpuFifo = nullptr;
    GXFifoObj* gpFifo = nullptr;

    // Vertex input.
    uint8_t vtxDesc[GX_VA_MAX_ATTR] = {};
    AttrFmt vtxFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    const uint8_t* arrayBase[GX_VA_MAX_ATTR] = {};
    uint8_t arrayStride[GX_VA_MAX_ATTR] = {};
    uint8_t lineWidth = 6, pointSize = 6;  // sixths of a pixel

    // Transformation.
    float posMtx[10][3][4];
    float nrmMtx[10][3][3];
    float texMtx[10][3][4];
    float postMtx[20][3][4];
    uint32_t currentMtx = GX_PNMTX0;
    float proj[4][4];
    bool projOrtho = false;
    float vpX = 0, vpY = 0, vpW = 640, vpH = 480, vpNear = 0, vpFar = 1;
    int scX0 = 0, scY0 = 0, scX1 = 640, scY1 = 480;  // scissor, end exclusive
    uint8_t cullMode = GX_CULL_BACK;

    // Texture coordinate generation and channels.
    uint8_t numTexGens = 1;
    TexGen texGen[8];
    uint8_t numChans = 1;
    Chan chan[4];  // COLOR0, COLOR1, ALPHA0, ALPHA1
    GXColor ambColor[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    GXColor matColor[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
    GXLightObj lights[8];

    // Texture environment.
    uint8_t numTevStages = 1;
    TevStage tev[16];
    int16_t tevReg[4][4] = {};  // PREV, REG0..2 as r, g, b, a
    GXColor kColor[4] = {};
    uint8_t swapTable[4][4];

    // Textures.
    TexMap texMap[8];
    uint8_t tmem[kTmemSize];
    GXTexRegionCallback texRegionCallback = nullptr;
    GXTlutRegionCallback tlutRegionCallback = nullptr;
    GXTlutRegion defaultTlutRegion[20];

    // Pixel pipeline.
    uint8_t blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
    uint8_t alphaComp0 = GX_ALWAYS, alphaRef0 = 0, alphaOp = GX_AOP_AND, alphaComp1 = GX_ALWAYS, alphaRef1 = 0;
    bool zEnable = true, zUpdate = true, zBeforeTex = true;
    uint8_t zFunc = GX_LEQUAL;
    bool colorUpdate = true, alphaUpdate = true;
    bool dstAlphaEnable = false;
    uint8_t dstAlpha = 0;
    uint8_t fogType = GX_FOG_NONE;
    float fogStart = 0, fogEnd = 0, fogNear = 0, fogFar = 1;
    GXColor fogColor = {0, 0, 0, 0};
    uint8_t pixelFmt = GX_PF_RGB8_Z24;

    // Copies.
    uint16_t dispSrc[4] = {0, 0, 640, 480};
    uint16_t dispDstWidth = 640, dispDstHeight = 480;
    float dispYScale = 1.0f;
    uint16_t texSrc[4] = {0, 0, 0, 0};
    uint16_t texDstWidth = 0, texDstHeight = 0;
    uint8_t texDstFormat = GX_TF_RGBA8;
    bool texDstHalf = false;
    GXColor clearColor = {0, 0, 0, 0};
    uint32_t clearDepth = 0xFFFFFF;

    // The embedded frame buffer: colour as 0xRRGGBBAA words, depth as 24-bit values in 32-bit words.
    uint32_t efbColor[kEfbWidth * kEfbHeight];
    // Every colour word's alpha byte is 255: only the pixel format with alpha (GX_PF_RGBA6_Z24) stores
    // another, so this holds from the power-on state until that format is set.
    bool efbAlphaOpaque = true;
    uint32_t efbDepth[kEfbWidth * kEfbHeight];
    // For each depth tile (rows of kDepthTilesX), a bound of the depths stored in it: the nearest and the
    // farthest (kDepthTileExact), or depths at most as near and at least as far (kDepthTileLoose), or nothing
    // known (kDepthTileStale). Every writer of efbDepth marks the tiles it writes stale (MarkDepthWritten) or
    // keeps their bound; a stale bound, or a loose one that does not settle a question, is worked out again
    // from the buffer when it is next read.
    uint32_t depthTileMin[kDepthTilesX * kDepthTilesY];
    uint32_t depthTileMax[kDepthTilesX * kDepthTilesY];
    uint8_t depthTileState[kDepthTilesX * kDepthTilesY];
    // For each tile of the same grid, whether every colour word in it is colorTileValue[t]: set where a clear
    // covers the tile whole, lost where a triangle's box (which bounds every pixel it may write) meets it.
    // A clear leaves the tiles that already hold what it would write as they are.
    uint8_t colorTileUniform[kDepthTilesX * kDepthTilesY];
    uint32_t colorTileValue[kDepthTilesX * kDepthTilesY];
};

extern State* g;
// The registers the pixels being drawn read: on a thread drawing a batch of queued primitives, the state the
// batch was recorded under (the graphics thread may have changed the live registers since); else the live ones.
extern __thread const State* t_BatchRegs;
inline const State& Regs() { return t_BatchRegs ? *t_BatchRegs : *g; }

// Sets every register to its power-on value (GXInit).
void ResetState();

// Marks the depth tiles of columns x0..x1 of row y stale: their depths may have been written.
inline void MarkDepthWritten(int y, int x0, int x1) {
    uint8_t* const state = g->depthTileState + (y / kDepthTile) * kDepthTilesX;
    for (int t = x0 / kDepthTile; t <= x1 / kDepthTile; ++t) state[t] = kDepthTileStale;
}
// The colour tiles that columns x0..x1 of rows y0..y1 meet may have been written: they are no longer known
// to hold one value.
inline void MarkColorDrawn(int x0, int y0, int x1, int y1) {
    for (int ty = y0 / kDepthTile; ty <= y1 / kDepthTile; ++ty) {
        uint8_t* const row = g->colorTileUniform + ty * kDepthTilesX;
        std::fill(row + x0 / kDepthTile, row + x1 / kDepthTile + 1, uint8_t(0));
    }
}
// After the rectangle (left, top, width, height) of the depth buffer was set to `depth`: the tiles it covers
// whole hold that depth alone, those it covers in part are stale.
void DepthTilesFilled(const uint16_t* rect, uint32_t depth);

// A decoded vertex, in model space as the vertex data gave it.
struct Vertex {
    float pos[3];
    float nrm[3];
    uint8_t clr[2][4];
    float tex[8][2];
    uint8_t mtxIdx;
};

// Draws a primitive of decoded vertices with the current state (pixels on; with pixels off a primitive is only
// checked, in gx_vertex.cpp).
void DrawPrimitive(uint8_t prim, const Vertex* v, int count);
// The position/normal matrix slot a vertex's matrix index `mi` names; the program stops where it names none.
inline uint32_t MatrixSlotOf(uint32_t mi) {
    if (mi % 3 || mi > GX_PNMTX9) Fail("GXBegin", "matrix index %u\n", mi);
    return mi / 3;
}
// Stops the program where a stage reads a texture map through a texture coordinate the generators do not
// make (checked for every primitive drawn).
void CheckStageCoords();
// Whether draws and copies write pixels (GXHostEnablePixels; on by default).
bool PixelsOn();
// Draws the primitives still queued for the workers. Everything that reads or writes the frame buffer or
// texture memory, or that the game takes as a sign that drawing is done, calls it first.
void FlushDraws();
// Fast paths on (the default) or off (every pixel through the reference pipeline).
void SetFastPaths(bool enable);
// The AVX2 build of the fast paths' loops on (the default, where the host has AVX2) or off (the portable build).
void SetSimd(bool enable);
// Whether the AVX2 builds of the pixel loops are taken: the host has AVX2 and SetSimd has not turned them off.
// Both builds give the same bytes.
bool UseAvx2();

// The AVX2 builds of the pixel loops sit between these. clang (the sanitizer and fuzz builds) does not take
// GCC's target pragmas: there the loops between them are built for the baseline, which gives the same bytes,
// and a function that uses AVX2 intrinsics itself also carries __attribute__((target("avx2"))).
#if defined(__clang__)
#define GX_AVX2_BEGIN                                                                                         \
    _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wunknown-pragmas\"")               \
        _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define GX_AVX2_END _Pragma("GCC pop_options") _Pragma("clang diagnostic pop")
#else
#define GX_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define GX_AVX2_END _Pragma("GCC pop_options")
#endif

// Texture sampling: the texel of map `map` at (s, t) in texture-coordinate units, level of detail `lod`.
void SampleTexture(int map, float s, float t, float lod, uint8_t out[4]);
// One texel of a level (x, y already wrapped into range).
void FetchTexel(const TexMap& m, const uint8_t* image, int w, int h, int x, int y, uint8_t out[4]);
// Start of mip level `level` inside an image of the given format and size.
uint32_t LevelOffset(uint32_t format, int width, int height, int level);

}  // namespace gx

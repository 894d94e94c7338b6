// Graphics processor stand-in: a deterministic software implementation of the GX calls the engine makes.
//
// Every command takes effect when it is called (there is no command FIFO between the CPU and the
// rasteriser), so draw syncs and draw-done waits are already complete when they return. The numbering of
// every enumeration below is this library's own; the values that the engine stores in its data (matrix
// ids, texture and palette formats, channel ids, primitive codes) are fixed and must not change.
// Every enumeration is an int underneath: a caller may pass any number, and the calls check the value
// themselves (an unknown one stops the program naming the call).
//
// Conventions, decided once and pinned by the tests:
// - Clip space: x and y in [-w, w], z in [-w, 0] (z/w = -1 at the near plane, 0 at the far plane).
// - Window: x right, y down; pixel (px, py) is sampled at its centre; vertex positions snap to 1/16 pixel.
// - Fill rule: top-left (a centre exactly on a top or left edge is inside, on a bottom or right edge outside).
// - Winding: a triangle whose vertices run clockwise as seen on the screen is a front face.
//   GX_CULL_FRONT removes those, GX_CULL_BACK removes counter-clockwise ones.
// - All data the processor reads from memory (vertex arrays, display lists, textures, palettes) is
//   big-endian, as on the console.
#pragma once

#include <cstdint>

#include "platform/mtx/mtx.h"
#include "platform/vi/vi.h"

typedef uint8_t GXBool;
#define GX_TRUE 1
#define GX_FALSE 0
#define GX_ENABLE 1
#define GX_DISABLE 0

struct GXColor {
    uint8_t r, g, b, a;
};
struct GXColorS10 {
    int16_t r, g, b, a;
};

// ---- FIFO and synchronisation ------------------------------------------------------------------------------
struct GXFifoObj {
    void* base;
    uint32_t size;
    uint32_t pad[5];
};
typedef void (*GXDrawDoneCallback)();

GXFifoObj* GXInit(void* base, uint32_t size);
void GXInitFifoBase(GXFifoObj* fifo, void* base, uint32_t size);
void GXSetCPUFifo(GXFifoObj* fifo);
void GXSetGPFifo(GXFifoObj* fifo);
GXFifoObj* GXGetCPUFifo();
void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr);
void GXEnableBreakPt(void* writePtr);
void GXDisableBreakPt();
void GXSetDrawSync(uint16_t token);
uint16_t GXReadDrawSync();
void GXSetDrawDone();
void GXDrawDone();
void GXWaitDrawDone();
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback);
void GXFlush();
void GXGetGPStatus(GXBool* overhi, GXBool* underlow, GXBool* readIdle, GXBool* cmdIdle, GXBool* brkpt);
void GXInvalidateVtxCache();
void GXInvalidateTexAll();
void GXPixModeSync();

// ---- Vertex input --------------------------------------------------------------------------------------------
enum GXAttr : int {
    GX_VA_PNMTXIDX = 0,
    GX_VA_POS = 9,
    GX_VA_NRM = 10,
    GX_VA_CLR0 = 11,
    GX_VA_CLR1 = 12,
    GX_VA_TEX0 = 13,
    GX_VA_TEX1,
    GX_VA_TEX2,
    GX_VA_TEX3,
    GX_VA_TEX4,
    GX_VA_TEX5,
    GX_VA_TEX6,
    GX_VA_TEX7,
    GX_VA_MAX_ATTR,
    GX_VA_NULL = 0xFF
};
enum GXAttrType : int { GX_NONE = 0, GX_DIRECT, GX_INDEX8, GX_INDEX16 };
enum GXVtxFmt : int { GX_VTXFMT0 = 0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6, GX_VTXFMT7,
                GX_MAX_VTXFMT };
enum GXCompCnt : int {
    GX_POS_XY = 0,
    GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0,
    GX_CLR_RGB = 0,
    GX_CLR_RGBA = 1,
    GX_TEX_S = 0,
    GX_TEX_ST = 1
};
enum GXCompType : int {
    GX_U8 = 0,
    GX_S8 = 1,
    GX_U16 = 2,
    GX_S16 = 3,
    GX_F32 = 4,
    GX_RGB565 = 0,
    GX_RGB8 = 1,
    GX_RGBX8 = 2,
    GX_RGBA4 = 3,
    GX_RGBA6 = 4,
    GX_RGBA8 = 5
};
// Primitive codes, as they appear in display lists (the low three bits carry the vertex format slot).
enum GXPrimitive : int {
    GX_QUADS = 0x80,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8,
    GX_LINESTRIP = 0xB0,
    GX_POINTS = 0xB8
};

void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac);
void GXSetArray(GXAttr attr, const void* base, uint8_t stride);
void GXBegin(GXPrimitive prim, GXVtxFmt fmt, uint16_t count);
void GXEnd();
void GXCallDisplayList(const void* list, uint32_t nbytes);
void GXSetLineWidth(uint8_t width, uint32_t texOffsets);  // width in sixths of a pixel
void GXSetPointSize(uint8_t size, uint32_t texOffsets);

// Immediate vertex data, written in attribute order after GXBegin (stored big-endian, as the processor reads).
void GXPosition3f32(float x, float y, float z);
void GXPosition2f32(float x, float y);
void GXPosition3s16(int16_t x, int16_t y, int16_t z);
void GXPosition3u16(uint16_t x, uint16_t y, uint16_t z);
void GXPosition3s8(int8_t x, int8_t y, int8_t z);
void GXPosition2s16(int16_t x, int16_t y);
void GXPosition1x16(uint16_t index);
void GXPosition1x8(uint8_t index);
void GXNormal3f32(float x, float y, float z);
void GXNormal3s16(int16_t x, int16_t y, int16_t z);
void GXNormal3s8(int8_t x, int8_t y, int8_t z);
void GXNormal1x16(uint16_t index);
void GXNormal1x8(uint8_t index);
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void GXColor3u8(uint8_t r, uint8_t g, uint8_t b);
void GXColor1u32(uint32_t rgba);
void GXColor1u16(uint16_t c);
void GXColor1x16(uint16_t index);
void GXColor1x8(uint8_t index);
void GXTexCoord2f32(float s, float t);
void GXTexCoord2s16(int16_t s, int16_t t);
void GXTexCoord2u16(uint16_t s, uint16_t t);
void GXTexCoord2s8(int8_t s, int8_t t);
void GXTexCoord2u8(uint8_t s, uint8_t t);
void GXTexCoord1f32(float s);
void GXTexCoord1x16(uint16_t index);
void GXTexCoord1x8(uint8_t index);
void GXMatrixIndex1x8(uint8_t index);

// ---- Transformation ------------------------------------------------------------------------------------------
// Matrix ids: position/normal matrices 0, 3, ..., 27; texture matrices 30, 33, ..., 57 and the identity 60;
// post-transform matrices 64, 67, ..., 121 and their identity 125.
enum GXPosNrmMtx : int {
    GX_PNMTX0 = 0, GX_PNMTX1 = 3, GX_PNMTX2 = 6, GX_PNMTX3 = 9, GX_PNMTX4 = 12,
    GX_PNMTX5 = 15, GX_PNMTX6 = 18, GX_PNMTX7 = 21, GX_PNMTX8 = 24, GX_PNMTX9 = 27
};
enum GXTexMtx : int {
    GX_TEXMTX0 = 30, GX_TEXMTX1 = 33, GX_TEXMTX2 = 36, GX_TEXMTX3 = 39, GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45, GX_TEXMTX6 = 48, GX_TEXMTX7 = 51, GX_TEXMTX8 = 54, GX_TEXMTX9 = 57,
    GX_IDENTITY = 60
};
enum GXPTTexMtx : int { GX_PTTEXMTX0 = 64, GX_PTIDENTITY = 125 };
enum GXTexMtxType : int { GX_MTX3x4 = 0, GX_MTX2x4 };
enum GXProjectionType : int { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC };
enum GXCullMode : int { GX_CULL_NONE = 0, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_ALL };

void GXSetProjection(const Mtx44 m, GXProjectionType type);
void GXLoadPosMtxImm(const Mtx m, uint32_t id);
void GXLoadNrmMtxImm(const Mtx m, uint32_t id);
void GXLoadTexMtxImm(const Mtx m, uint32_t id, GXTexMtxType type);
void GXSetCurrentMtx(uint32_t id);
void GXSetViewport(float x, float y, float w, float h, float nearZ, float farZ);
void GXSetViewportJitter(float x, float y, float w, float h, float nearZ, float farZ, uint32_t field);
void GXSetScissor(uint32_t x, uint32_t y, uint32_t w, uint32_t h);
void GXSetCullMode(GXCullMode mode);

// ---- Texture coordinate generation ---------------------------------------------------------------------------
enum GXTexCoordID : int {
    GX_TEXCOORD0 = 0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3, GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6,
    GX_TEXCOORD7, GX_MAX_TEXCOORD, GX_TEXCOORD_NULL = 0xFF
};
enum GXTexGenType : int { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 };
enum GXTexGenSrc : int {
    GX_TG_POS = 0, GX_TG_NRM, GX_TG_BINRM, GX_TG_TANGENT,
    GX_TG_TEX0, GX_TG_TEX1, GX_TG_TEX2, GX_TG_TEX3, GX_TG_TEX4, GX_TG_TEX5, GX_TG_TEX6, GX_TG_TEX7
};
void GXSetNumTexGens(uint8_t n);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, uint32_t mtx, GXBool normalize,
                       uint32_t postMtx);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, uint32_t mtx);

// ---- Colour channels and lights ------------------------------------------------------------------------------
enum GXChannelID : int {
    GX_COLOR0 = 0, GX_COLOR1, GX_ALPHA0, GX_ALPHA1, GX_COLOR0A0 = 4, GX_COLOR1A1, GX_COLOR_ZERO,
    GX_COLOR_NULL = 0xFF
};
enum GXColorSrc : int { GX_SRC_REG = 0, GX_SRC_VTX };
enum GXLightID : int {
    GX_LIGHT0 = 0x01, GX_LIGHT1 = 0x02, GX_LIGHT2 = 0x04, GX_LIGHT3 = 0x08,
    GX_LIGHT4 = 0x10, GX_LIGHT5 = 0x20, GX_LIGHT6 = 0x40, GX_LIGHT7 = 0x80, GX_LIGHT_NULL = 0
};
enum GXDiffuseFn : int { GX_DF_NONE = 0, GX_DF_SIGN, GX_DF_CLAMP };
enum GXAttnFn : int { GX_AF_SPEC = 0, GX_AF_SPOT, GX_AF_NONE };
enum GXSpotFn : int { GX_SP_OFF = 0, GX_SP_FLAT, GX_SP_COS, GX_SP_COS2, GX_SP_SHARP, GX_SP_RING1, GX_SP_RING2 };

struct GXLightObj {
    float pos[3];
    float dir[3];
    float a[3];  // angular attenuation: a0 + a1 cos + a2 cos^2
    float k[3];  // distance attenuation: k0 + k1 d + k2 d^2
    GXColor color;
    uint32_t pad[2];
};

void GXSetNumChans(uint8_t n);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXInitLightColor(GXLightObj* light, GXColor color);
void GXInitLightPos(GXLightObj* light, float x, float y, float z);
void GXInitLightDir(GXLightObj* light, float nx, float ny, float nz);
void GXInitLightSpot(GXLightObj* light, float cutoff, GXSpotFn fn);
void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2);
void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2);
void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2);
void GXInitSpecularDirHA(GXLightObj* light, float nx, float ny, float nz, float hx, float hy, float hz);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);

// ---- Texture environment -------------------------------------------------------------------------------------
enum GXTevStageID : int { GX_TEVSTAGE0 = 0, GX_MAX_TEVSTAGE = 16 };
enum GXTexMapID : int {
    GX_TEXMAP0 = 0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7,
    GX_MAX_TEXMAP, GX_TEXMAP_NULL = 0xFF
};
enum GXTevMode : int { GX_MODULATE = 0, GX_DECAL, GX_BLEND, GX_REPLACE, GX_PASSCLR };
enum GXTevColorArg : int {
    GX_CC_CPREV = 0, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2,
    GX_CC_TEXC, GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO
};
enum GXTevAlphaArg : int {
    GX_CA_APREV = 0, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO
};
enum GXTevOp : int { GX_TEV_ADD = 0, GX_TEV_SUB };
enum GXTevBias : int { GX_TB_ZERO = 0, GX_TB_ADDHALF, GX_TB_SUBHALF };
enum GXTevScale : int { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2, GX_CS_SCALE_4, GX_CS_DIVIDE_2 };
enum GXTevRegID : int { GX_TEVPREV = 0, GX_TEVREG0, GX_TEVREG1, GX_TEVREG2 };
enum GXTevKColorID : int { GX_KCOLOR0 = 0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
// Konst selections: 0..7 are the constants 8/8, 7/8, ..., 1/8; then the registers' components.
enum GXTevKColorSel : int {
    GX_TEV_KCSEL_1 = 0, GX_TEV_KCSEL_7_8, GX_TEV_KCSEL_3_4, GX_TEV_KCSEL_5_8, GX_TEV_KCSEL_1_2,
    GX_TEV_KCSEL_3_8, GX_TEV_KCSEL_1_4, GX_TEV_KCSEL_1_8,
    GX_TEV_KCSEL_K0 = 12, GX_TEV_KCSEL_K1, GX_TEV_KCSEL_K2, GX_TEV_KCSEL_K3,
    GX_TEV_KCSEL_K0_R, GX_TEV_KCSEL_K1_R, GX_TEV_KCSEL_K2_R, GX_TEV_KCSEL_K3_R,
    GX_TEV_KCSEL_K0_G, GX_TEV_KCSEL_K1_G, GX_TEV_KCSEL_K2_G, GX_TEV_KCSEL_K3_G,
    GX_TEV_KCSEL_K0_B, GX_TEV_KCSEL_K1_B, GX_TEV_KCSEL_K2_B, GX_TEV_KCSEL_K3_B,
    GX_TEV_KCSEL_K0_A, GX_TEV_KCSEL_K1_A, GX_TEV_KCSEL_K2_A, GX_TEV_KCSEL_K3_A
};
enum GXTevKAlphaSel : int {
    GX_TEV_KASEL_1 = 0, GX_TEV_KASEL_7_8, GX_TEV_KASEL_3_4, GX_TEV_KASEL_5_8, GX_TEV_KASEL_1_2,
    GX_TEV_KASEL_3_8, GX_TEV_KASEL_1_4, GX_TEV_KASEL_1_8,
    GX_TEV_KASEL_K0_R = 16, GX_TEV_KASEL_K1_R, GX_TEV_KASEL_K2_R, GX_TEV_KASEL_K3_R,
    GX_TEV_KASEL_K0_G, GX_TEV_KASEL_K1_G, GX_TEV_KASEL_K2_G, GX_TEV_KASEL_K3_G,
    GX_TEV_KASEL_K0_B, GX_TEV_KASEL_K1_B, GX_TEV_KASEL_K2_B, GX_TEV_KASEL_K3_B,
    GX_TEV_KASEL_K0_A, GX_TEV_KASEL_K1_A, GX_TEV_KASEL_K2_A, GX_TEV_KASEL_K3_A
};
enum GXTevSwapSel : int { GX_TEV_SWAP0 = 0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 };
enum GXTevColorChan : int { GX_CH_RED = 0, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA };

void GXSetNumTevStages(uint8_t n);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID chan);
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel ras, GXTevSwapSel tex);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b,
                           GXTevColorChan a);
void GXSetNumIndStages(uint8_t n);
void GXSetTevDirect(GXTevStageID stage);

// ---- Textures ------------------------------------------------------------------------------------------------
// Format codes are those of the stored texture data.
enum GXTexFmt : int {
    GX_TF_I4 = 0, GX_TF_I8 = 1, GX_TF_IA4 = 2, GX_TF_IA8 = 3, GX_TF_RGB565 = 4, GX_TF_RGB5A3 = 5,
    GX_TF_RGBA8 = 6, GX_TF_C4 = 8, GX_TF_C8 = 9, GX_TF_C14X2 = 10, GX_TF_CMPR = 14
};
enum GXTlutFmt : int { GX_TL_IA8 = 0, GX_TL_RGB565 = 1, GX_TL_RGB5A3 = 2 };
enum GXTexWrapMode : int { GX_CLAMP = 0, GX_REPEAT, GX_MIRROR };
enum GXTexFilter : int { GX_NEAR = 0, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR, GX_NEAR_MIP_LIN, GX_LIN_MIP_LIN };
enum GXAnisotropy : int { GX_ANISO_1 = 0, GX_ANISO_2, GX_ANISO_4 };
enum GXTlut : int { GX_TLUT0 = 0, GX_BIGTLUT0 = 16 };

// 32 bytes, so that records holding texture objects keep their size.
struct GXTexObj {
    const void* image;
    uint16_t width, height;
    uint8_t format, wrapS, wrapT, mipmap;
    uint8_t minFilter, magFilter, biasClamp, edgeLod;
    uint32_t tlut;
    int16_t minLod, maxLod, lodBias;  // in 1/32 of a level
    uint8_t flags;  // bit 0: colour-index format
    uint8_t aniso;
};
static_assert(sizeof(GXTexObj) == 32, "GXTexObj is 32 bytes");

// 12 bytes (4-byte aligned, as records holding it expect).
struct __attribute__((packed, aligned(4))) GXTlutObj {
    const void* lut;
    uint8_t format;
    uint8_t pad;
    uint16_t entries;
};
static_assert(sizeof(GXTlutObj) == 12, "GXTlutObj is 12 bytes");

struct GXTexRegion {
    uint32_t tmemEven, tmemOdd;
    uint32_t sizeEven, sizeOdd;
};
struct GXTlutRegion {
    uint32_t tmem;
    uint32_t entries;
    uint32_t pad[2];
};
typedef GXTexRegion* (*GXTexRegionCallback)(const GXTexObj* obj, uint32_t map);
typedef GXTlutRegion* (*GXTlutRegionCallback)(uint32_t name);

void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, uint32_t tlut);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy aniso);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT);
void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlut);
void GXInitTexObjData(GXTexObj* obj, const void* image);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, uint16_t entries);
void GXLoadTlut(const GXTlutObj* obj, uint32_t name);
void GXInitTexCacheRegion(GXTexRegion* region, GXBool is32bMipmap, uint32_t tmemEven, uint32_t sizeEven,
                          uint32_t tmemOdd, uint32_t sizeOdd);
void GXInitTlutRegion(GXTlutRegion* region, uint32_t tmem, uint32_t entries);
GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback callback);
GXTlutRegionCallback GXSetTlutRegionCallback(GXTlutRegionCallback callback);
void GXInvalidateTexRegion(const GXTexRegion* region);
// Bytes of an image of this size and format; with `mipmap`, of its first `maxLod` levels.
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap, uint8_t maxLod);

// ---- Pixel pipeline ------------------------------------------------------------------------------------------
enum GXBlendMode : int { GX_BM_NONE = 0, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT };
enum GXBlendFactor : int {
    GX_BL_ZERO = 0, GX_BL_ONE, GX_BL_SRCCLR, GX_BL_INVSRCCLR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA,
    GX_BL_DSTALPHA, GX_BL_INVDSTALPHA,
    GX_BL_DSTCLR = GX_BL_SRCCLR, GX_BL_INVDSTCLR = GX_BL_INVSRCCLR
};
enum GXLogicOp : int {
    GX_LO_CLEAR = 0, GX_LO_AND, GX_LO_REVAND, GX_LO_COPY, GX_LO_INVAND, GX_LO_NOOP, GX_LO_XOR, GX_LO_OR,
    GX_LO_NOR, GX_LO_EQUIV, GX_LO_INV, GX_LO_REVOR, GX_LO_INVCOPY, GX_LO_INVOR, GX_LO_NAND, GX_LO_SET
};
enum GXCompare : int { GX_NEVER = 0, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS };
enum GXAlphaOp : int { GX_AOP_AND = 0, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR };
enum GXFogType : int {
    GX_FOG_NONE = 0,
    GX_FOG_PERSP_LIN = 2, GX_FOG_PERSP_EXP = 4, GX_FOG_PERSP_EXP2 = 5, GX_FOG_PERSP_REVEXP = 6,
    GX_FOG_PERSP_REVEXP2 = 7,
    GX_FOG_ORTHO_LIN = 10, GX_FOG_ORTHO_EXP = 12, GX_FOG_ORTHO_EXP2 = 13, GX_FOG_ORTHO_REVEXP = 14,
    GX_FOG_ORTHO_REVEXP2 = 15,
    GX_FOG_LIN = GX_FOG_PERSP_LIN
};
enum GXPixelFmt : int { GX_PF_RGB8_Z24 = 0, GX_PF_RGBA6_Z24, GX_PF_RGB565_Z16 };
enum GXZFmt16 : int { GX_ZC_LINEAR = 0, GX_ZC_NEAR, GX_ZC_MID, GX_ZC_FAR };

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1);
void GXSetZMode(GXBool enable, GXCompare func, GXBool update);
void GXSetZCompLoc(GXBool beforeTex);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetDstAlpha(GXBool enable, uint8_t alpha);
void GXSetDither(GXBool enable);
void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color);
void GXSetPixelFmt(GXPixelFmt pixelFmt, GXZFmt16 zFmt);

// ---- Copies and frame-buffer reads ---------------------------------------------------------------------------
enum GXGamma : int { GX_GM_1_0 = 0, GX_GM_1_7, GX_GM_2_2 };
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetDispCopyDst(uint16_t width, uint16_t height);
float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight);
uint32_t GXSetDispCopyYScale(float scale);  // returns the lines the copy writes
void GXSetCopyFilter(GXBool aa, const uint8_t samplePattern[12][2], GXBool vf, const uint8_t vfilter[7]);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetCopyClear(GXColor color, uint32_t depth);
void GXCopyDisp(void* dest, GXBool clear);
void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetTexCopyDst(uint16_t width, uint16_t height, GXTexFmt format, GXBool halfSize);
void GXCopyTex(void* dest, GXBool clear);
void GXPeekARGB(uint16_t x, uint16_t y, uint32_t* argb);
void GXPeekZ(uint16_t x, uint16_t y, uint32_t* z);

// Host (tests): GX_FALSE sends every pixel through the general pipeline, the reference that the
// specialised pixel loops are checked against; GX_TRUE (the default) lets those loops run. They cover:
// - untextured: one stage passing the vertex colour (channel 0);
// - textured: one stage modulating a texture by the vertex colour, any format and wrap, one filter for
//   both minification and magnification, no mip-maps (3D scenes' plain materials, the frame benchmark);
// - sprites, text and UI: either of the above followed by stages that multiply by a constant (the stencil
//   stage with no stencil map loaded, konstants, registers), fog at one depth per triangle;
// all with no blending or source-alpha blending, any depth and alpha compare, a frame buffer without alpha.
void GXHostEnableFastPaths(GXBool enable);
// Host: GX_TRUE (the default) runs the fast paths' loops and the display copy's line loop in their AVX2 build
// where the host has AVX2; GX_FALSE keeps the portable build. The pixels are the same either way.
void GXHostEnableSimd(GXBool enable);
// Host: the rasteriser's worker threads (0: one per host core, the default; 1: the graphics thread alone).
// The pixels are the same at any count.
void GXHostSetThreads(int threads);
// Host: GX_TRUE (the default) draws; GX_FALSE writes no pixel: primitives are decoded and checked but not
// rasterised, and the display and texture copies are checked but neither write their destination nor
// clear the frame buffer. Every check, draw sync, draw-done callback and allocation stays as with pixels
// on; only the frame buffer, the copied textures and the external frame buffers keep what they held.
// Turned on again, the frame buffer holds what it held when pixels went off until a copy clears it.
void GXHostEnablePixels(GXBool enable);
// Host: whether draws and copies write pixels (what GXHostEnablePixels set last).
GXBool GXHostPixelsEnabled(void);
// Host: texel (x, y) of level 0 of `obj`'s image as the sampler decodes it (coordinates past the edge read
// the last row or column); an indexed format looks its entry up in `tlut`'s palette in memory. GX_FALSE,
// with `out` untouched, for no image, a format without texels, an indexed format without a palette or an
// index past the palette's entries.
GXBool GXHostReadTexel(const GXTexObj* obj, const GXTlutObj* tlut, uint16_t x, uint16_t y, GXColor* out);

// ---- Render modes ----------------------------------------------------------------------------------------------
extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480Prog;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXMpal480IntDf;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
// Shrinks a mode by `hor` pixels on the left and right and `ver` lines at the top and bottom.
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t hor, uint16_t ver);

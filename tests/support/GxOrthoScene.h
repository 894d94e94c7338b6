// Graphics set-up shared by the graphics tests and benchmark: a 640 x 448 orthographic view in pixel
// coordinates (x right, y down, eye z = -depth with depth 0..1), vertex format 0 with float position,
// RGBA8 colour and float texture coordinates, one unlit channel from the vertex colour, no culling.
#pragma once

#include "platform/gx/gx.h"

inline void GxSetUpOrthoScene(void* fifo, uint32_t fifoSize) {
    GXInit(fifo, fifoSize);
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0.0f, 448.0f, 0.0f, 640.0f, 0.0f, 1.0f);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    Mtx id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXLoadNrmMtxImm(id, GX_PNMTX0);
    GXSetViewport(0, 0, 640, 448, 0, 1);
    GXSetScissor(0, 0, 640, 448);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
}

// Map 0 from `image` (w x h texels of `fmt`, filtered both ways, wrapping by `wrap` both ways; `obj` describes
// it while it is drawn) and stage 0 modulating it by the rasterised colour of channel 0.
inline void GxModulateMap(GXTexObj* obj, void* image, uint16_t w, uint16_t h, GXTexFmt fmt, GXTexWrapMode wrap) {
    GXInitTexObj(obj, image, w, h, fmt, wrap, wrap, GX_FALSE);
    GXInitTexObjLOD(obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

// One vertex of format 0 at pixel (x, y).
inline void GxOrthoVertex(float x, float y, float depth, uint32_t rgba, float u, float v) {
    GXPosition3f32(x, y, -depth);
    GXColor1u32(rgba);
    GXTexCoord2f32(u, v);
}

// The glow's blur stages: stage s adds a konstant weight x the texel at coordinate s, texture coordinate 0
// shifted by offsets[s] across (or down); only the last clamps. The weights are konstant colours' channels:
// stage s reads channel s % 4 of colour 2 half + s / 4 (half 0 or 1, the first or the second eight taps).
inline void GxSetBlurStages(const float offsets[8], bool down, int half) {
    for (int s = 0; s < 8; ++s) {
        const GXTevStageID st = GXTevStageID(s);
        GXSetTevOrder(st, GXTexCoordID(s), GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, s == 0 ? GX_CC_ZERO : GX_CC_CPREV);
        GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, s == 7 ? GX_TRUE : GX_FALSE, GX_TEVPREV);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_TEXA, s == 0 ? GX_CA_RASA : GX_CA_APREV, GX_CA_ZERO);
        GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevKColorSel(st, GXTevKColorSel(GX_TEV_KCSEL_K0_R + (s % 4) * 4 + half * 2 + s / 4));
        Mtx m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        m[down ? 1 : 0][3] = offsets[s];
        GXLoadTexMtxImm(m, GX_TEXMTX0 + 3 * uint32_t(s), GX_MTX2x4);
        GXSetTexCoordGen(GXTexCoordID(s), GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0 + 3 * uint32_t(s));
    }
    GXSetNumTevStages(8);
    GXSetNumTexGens(8);
}

// A small scene for pixel tests: a 640 x 448 orthographic set-up in pixel coordinates (x right, y down,
// z = -depth with depth 0..1), unlit vertex colours, one untextured stage, no culling, no blending.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gx/gx.h"
#include "tests/support/GxOrthoScene.h"

class GxScene : public ::testing::Test {
public:
    void SetUp() override {
        GxSetUpOrthoScene(m_Fifo, sizeof(m_Fifo));
        Untextured();
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        Clear({0, 0, 0, 255}, 0xFFFFFF);
    }

    // One stage passing the rasterised colour.
    static void Untextured() {
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    }

    // Clears the whole frame buffer (colour, alpha and depth) through a display copy with clear; leaves
    // depth compare less-or-equal with writes on, and colour and alpha writes on.
    void Clear(GXColor colour, uint32_t depth) {
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetColorUpdate(GX_TRUE);
        GXSetAlphaUpdate(GX_TRUE);
        GXSetCopyClear(colour, depth);
        GXSetDispCopySrc(0, 0, 640, 448);
        GXSetDispCopyDst(640, 448);
        GXSetDispCopyYScale(1.0f);
        m_Xfb.assign(640 * 448 * 2, 0);
        GXCopyDisp(m_Xfb.data(), GX_TRUE);
    }

    // An axis-aligned quad, corners running clockwise on the screen.
    static void Quad(float x0, float y0, float x1, float y1, float depth, uint32_t rgba, float u0 = 0, float v0 = 0,
                     float u1 = 1, float v1 = 1) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Vertex(x0, y0, depth, rgba, u0, v0);
        Vertex(x1, y0, depth, rgba, u1, v0);
        Vertex(x1, y1, depth, rgba, u1, v1);
        Vertex(x0, y1, depth, rgba, u0, v1);
        GXEnd();
    }

    // Renders each seed 1 .. seeds with the general pipeline, then with the fast paths in the portable and the
    // AVX2 build of the pixel loops, and checks that every value matches. `render(fast, simd, seed)` gives the
    // values: `width` pixels a row, `perPixel` values a pixel (the colour, and the depth after it when 2).
    template <class Render>
    static void ExpectFastPathsMatchGeneral(uint32_t seeds, size_t width, size_t perPixel, Render render) {
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
            const std::vector<uint32_t> general = render(false, true, seed);
            for (const bool simd : {false, true}) {
                const std::vector<uint32_t> fast = render(true, simd, seed);
                ASSERT_EQ(fast.size(), general.size());
                for (size_t i = 0; i < fast.size(); ++i) {
                    const size_t pixel = i / perPixel;
                    ASSERT_EQ(fast[i], general[i])
                        << (simd ? "AVX2" : "portable") << " build, seed " << seed << ", pixel " << pixel % width << ", "
                        << pixel / width << (perPixel == 1 ? "" : (i % perPixel ? " depth" : " colour"));
                }
            }
        }
    }

    // Fills `bytes` with random texels for a w x h map and loads it, without mipmaps, into `map`.
    static void LoadRandomMap(std::vector<uint8_t>& bytes, std::mt19937& r, uint16_t w, uint16_t h, GXTexFmt format,
                              GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXTexFilter filter,
                              GXTexMapID map = GX_TEXMAP0) {
        bytes.resize(GXGetTexBufferSize(w, h, format, GX_FALSE, 0));
        for (auto& b : bytes) b = uint8_t(r());
        GXTexObj obj;
        GXInitTexObj(&obj, bytes.data(), w, h, format, wrapS, wrapT, GX_FALSE);
        GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, map);
    }

    static void Triangle(const float (&xy)[3][2], float depth, uint32_t rgba) {
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (auto& p : xy) Vertex(p[0], p[1], depth, rgba, 0, 0);
        GXEnd();
    }

    static void Vertex(float x, float y, float depth, uint32_t rgba, float u, float v) {
        GxOrthoVertex(x, y, depth, rgba, u, v);
    }

    static uint32_t Peek(int x, int y) {
        uint32_t argb = 0;
        GXPeekARGB(uint16_t(x), uint16_t(y), &argb);
        return argb;
    }
    static uint32_t PeekZ(int x, int y) {
        uint32_t z = 0;
        GXPeekZ(uint16_t(x), uint16_t(y), &z);
        return z;
    }

    alignas(32) uint8_t m_Fifo[64 * 1024];
    std::vector<uint8_t> m_Xfb;
};

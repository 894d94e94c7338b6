// The rasteriser's workers: every scene gives the same frame buffer (colour and depth through the peeks),
// the same display copies, the same texture copies, the same clear and the same draw-sync token at 1, 2, 4
// and 8 workers, on the specialised pixel loops and on the general pipeline; the workers' queue holds
// primitives drawn under one state until the state or the maps change, and the workers draw such batches,
// several queued in order, while the next is recorded.
#include <random>
#include <string>

#include "tests/platform/gx/GxScene.h"

namespace {

struct Output {
    std::vector<uint32_t> peeks;  // colour then depth of every pixel
    std::vector<uint8_t> xfb;
    std::vector<uint8_t> copies;  // texture copies made while drawing
    std::vector<uint32_t> cleared;  // colour and depth of every pixel after a display copy that clears
    uint16_t token = 0;
};

class GxThreads;
struct ThreadScene {
    std::string name;
    void (*draw)(GxThreads& t, Output* out);
};
void PrintTo(const ThreadScene& s, std::ostream* os) { *os << s.name; }

class GxThreads : public GxScene, public ::testing::WithParamInterface<ThreadScene> {
public:
    void TearDown() override {
        GXHostSetThreads(0);
        GXHostEnableFastPaths(GX_TRUE);
    }

    Output Render(int threads, bool fast) {
        GXHostSetThreads(threads);
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GxSetUpOrthoScene(m_Fifo, sizeof(m_Fifo));
        Untextured();
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        Clear({20, 40, 60, 255}, 0xFFFFFF);
        Output out;
        GetParam().draw(*this, &out);
        GXSetDrawSync(0x1234);
        out.token = GXReadDrawSync();
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 640; ++x) out.peeks.push_back(Peek(x, y));
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 640; ++x) out.peeks.push_back(PeekZ(x, y));
        out.xfb.assign(640 * 448 * 2, 0);
        GXSetDispCopySrc(0, 0, 640, 448);
        GXSetDispCopyDst(640, 448);
        GXCopyDisp(out.xfb.data(), GX_FALSE);
        // A display copy of an odd width with lines repeated, then one that clears part of the frame: the
        // copies and the clear share their lines out over the workers too.
        std::vector<uint8_t> scaled(608 * 2 * 800, 0);
        GXSetDispCopySrc(3, 5, 601, 400);
        GXSetDispCopyDst(601, 800);
        GXSetDispCopyYScale(2.0f);
        GXCopyDisp(scaled.data(), GX_FALSE);
        out.xfb.insert(out.xfb.end(), scaled.begin(), scaled.end());
        GXSetCopyClear(GXColor{9, 8, 7, 6}, 0x123456);
        GXSetDispCopyYScale(1.0f);
        GXCopyDisp(scaled.data(), GX_TRUE);
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 640; ++x) out.cleared.push_back(Peek(x, y)), out.cleared.push_back(PeekZ(x, y));
        return out;
    }

    // A 32 x 32 map of random texels in `format` (palette formats are not used here).
    void LoadRandomTexture(GXTexFmt format, uint16_t size, GXTexFilter filter, bool mipmap) {
        std::mt19937 r(11);
        m_Texture.resize(GXGetTexBufferSize(size, size, format, mipmap ? GX_TRUE : GX_FALSE, 11));
        for (auto& b : m_Texture) b = uint8_t(r());
        GXTexObj obj;
        GXInitTexObj(&obj, m_Texture.data(), size, size, format, GX_REPEAT, GX_MIRROR, mipmap ? GX_TRUE : GX_FALSE);
        GXInitTexObjLOD(&obj, filter, filter == GX_NEAR ? GX_NEAR : GX_LINEAR, 0, mipmap ? 10.0f : 0.0f, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    }

    // Primitives of `perPrim` random triangles over the whole screen, depth mode changing between them.
    static void RandomTriangles(uint32_t seed, int prims, int perPrim, bool randomDepthMode) {
        std::mt19937 r(seed);
        std::uniform_real_distribution<float> x(-40.0f, 680.0f), y(-40.0f, 490.0f), d(0.0f, 1.0f), uv(-2.0f, 3.0f);
        for (int p = 0; p < prims; ++p) {
            if (randomDepthMode) GXSetZMode(GX_TRUE, GXCompare(r() % 8), (r() & 1) ? GX_TRUE : GX_FALSE);
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, uint16_t(perPrim * 3));
            for (int v = 0; v < perPrim * 3; ++v) Vertex(x(r), y(r), d(r), uint32_t(r()), uv(r), uv(r));
            GXEnd();
        }
    }

    // A size x size map of random texels in `format`, kept in `bytes`, loaded into `map`.
    static void LoadMap(std::vector<uint8_t>& bytes, std::mt19937& r, uint16_t size, GXTexFmt format,
                        GXTexFilter filter, GXTexMapID map) {
        LoadRandomMap(bytes, r, size, size, format, GX_REPEAT, GX_REPEAT, filter, map);
    }

    // A small triangle, then primitives over the whole screen under the same state: one batch, large enough
    // for the workers, whose maps are sampled as the small first primitive chose (a large map read in place).
    static void Batch(uint32_t seed) {
        SmallTriangle();
        RandomTriangles(seed, 3, 4, false);
    }
    static void SmallTriangle() {
        const float small[3][2] = {{300, 200}, {340, 200}, {300, 230}};
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (auto& p : small) Vertex(p[0], p[1], 0.0f, 0xFFFFFFFFu, p[0] / 7, p[1] / 5);
        GXEnd();
    }

    std::vector<uint8_t> m_Texture, m_Target, m_Palette, m_Maps[10];
};

TEST_P(GxThreads, EveryWorkerCountGivesTheSameBytes) {
    for (const bool fast : {true, false}) {
        const Output one = Render(1, fast);
        for (const int threads : {2, 4, 8}) {
            const Output many = Render(threads, fast);
            const char* path = fast ? "fast" : "general";
            EXPECT_EQ(one.token, many.token);
            ASSERT_EQ(one.peeks.size(), many.peeks.size());
            for (size_t i = 0; i < one.peeks.size(); ++i)
                ASSERT_EQ(one.peeks[i], many.peeks[i])
                    << threads << " workers, " << path << ": " << (i < one.peeks.size() / 2 ? "colour" : "depth")
                    << " at " << (i / 640) % 448 << ", " << i % 640;
            EXPECT_TRUE(one.xfb == many.xfb) << threads << " workers, " << path << ": display copy";
            EXPECT_TRUE(one.copies == many.copies) << threads << " workers, " << path << ": texture copies";
            EXPECT_TRUE(one.cleared == many.cleared) << threads << " workers, " << path << ": cleared frame";
        }
    }
}

std::vector<ThreadScene> Scenes() {
    return {
        {"GouraudDepthModes", [](GxThreads&, Output*) { GxThreads::RandomTriangles(1, 12, 16, true); }},
        {"TexturedBlendedAlphaTested",
         [](GxThreads& t, Output*) {
             t.LoadRandomTexture(GX_TF_RGBA8, 64, GX_LINEAR, false);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
             GXSetAlphaCompare(GX_GEQUAL, 60, GX_AOP_AND, GX_ALWAYS, 0);
             GxThreads::RandomTriangles(2, 10, 12, true);
         }},
        {"SmallMapDecodedNear",
         [](GxThreads& t, Output*) {
             t.LoadRandomTexture(GX_TF_RGB5A3, 8, GX_NEAR, false);
             GxThreads::RandomTriangles(3, 6, 20, false);
         }},
        {"CompressedMipMapped",
         [](GxThreads& t, Output*) {
             t.LoadRandomTexture(GX_TF_CMPR, 32, GX_LIN_MIP_LIN, true);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_COPY);
             GxThreads::RandomTriangles(4, 6, 10, true);
         }},
        {"PerspectiveFogged",
         [](GxThreads& t, Output*) {
             Mtx44 p;
             C_MTXFrustum(p, 1, -1, -1, 1, 1, 10);
             GXSetProjection(p, GX_PERSPECTIVE);
             t.LoadRandomTexture(GX_TF_I8, 32, GX_LINEAR, false);
             GXSetFog(GX_FOG_PERSP_EXP, 2.0f, 8.0f, 1.0f, 10.0f, GXColor{200, 100, 50, 255});
             std::mt19937 r(5);
             std::uniform_real_distribution<float> xy(-1.5f, 1.5f), d(1.2f, 9.0f), uv(-2.0f, 3.0f);
             for (int p = 0; p < 6; ++p) {
                 GXBegin(GX_TRIANGLES, GX_VTXFMT0, 30);
                 for (int v = 0; v < 30; ++v) {
                     const float z = d(r);
                     GXPosition3f32(xy(r) * z, xy(r) * z, -z);
                     GXColor1u32(uint32_t(r()));
                     GXTexCoord2f32(uv(r), uv(r));
                 }
                 GXEnd();
             }
         }},
        {"ScissoredLinesAndPoints",
         [](GxThreads&, Output*) {
             GXSetScissor(37, 21, 500, 391);
             GxThreads::RandomTriangles(6, 4, 10, false);
             GXSetLineWidth(18, 0);
             GXSetPointSize(30, 0);
             std::mt19937 r(6);
             std::uniform_real_distribution<float> x(0.0f, 640.0f), y(0.0f, 448.0f);
             for (const GXPrimitive prim : {GX_LINES, GX_LINESTRIP, GX_POINTS}) {
                 GXBegin(prim, GX_VTXFMT0, 60);
                 for (int v = 0; v < 60; ++v) GxThreads::Vertex(x(r), y(r), 0.3f, uint32_t(r()), 0, 0);
                 GXEnd();
             }
         }},
        {"RenderToTexture",
         [](GxThreads& t, Output* out) {
             // Draw, copy a region into a texture with clear, then draw with that texture over the frame.
             GxThreads::RandomTriangles(7, 4, 16, false);
             GXSetTexCopySrc(64, 40, 128, 128);
             GXSetTexCopyDst(64, 64, GX_TF_RGBA8, GX_TRUE);
             t.m_Target.assign(GXGetTexBufferSize(64, 64, GX_TF_RGBA8, GX_FALSE, 0), 0);
             GXCopyTex(t.m_Target.data(), GX_TRUE);
             out->copies.insert(out->copies.end(), t.m_Target.begin(), t.m_Target.end());
             GXTexObj obj;
             GXInitTexObj(&obj, t.m_Target.data(), 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
             GXLoadTexObj(&obj, GX_TEXMAP0);
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
             GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
             GxThreads::RandomTriangles(8, 4, 16, false);
             GXSetTexCopySrc(0, 0, 640, 448);
             GXSetTexCopyDst(320, 224, GX_TF_RGBA8, GX_TRUE);
             std::vector<uint8_t> whole(GXGetTexBufferSize(320, 224, GX_TF_RGBA8, GX_FALSE, 0), 0);
             GXCopyTex(whole.data(), GX_FALSE);
             out->copies.insert(out->copies.end(), whole.begin(), whole.end());
         }},
        {"StateChangesBetweenPrimitives",
         [](GxThreads& t, Output*) {
             // Primitives under one state wait for the workers together; each change reaches only the
             // primitives drawn after it (the overlapping triangles show any drawn under the wrong state).
             t.LoadRandomTexture(GX_TF_RGBA8, 32, GX_LINEAR, false);
             for (int step = 0; step < 11; ++step) {
                 GxThreads::RandomTriangles(100 + step, 3, 3, false);
                 switch (step) {
                     case 0: GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE); break;
                     case 1: GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE); break;
                     case 2: GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY); break;
                     case 3: GXSetZMode(GX_TRUE, GX_GREATER, GX_TRUE); break;
                     case 4: GXSetFog(GX_FOG_LIN, 0.2f, 0.8f, 0.0f, 1.0f, GXColor{10, 200, 30, 255}); break;
                     case 5: GXSetAlphaCompare(GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0); break;
                     case 6:
                         // The new map in memory of its own: the primitives sent before still read the old one
                         // (as on the console, memory a map was drawn from is written again only once the
                         // texture cache is invalidated, which waits for them).
                         t.m_Maps[0].swap(t.m_Texture);
                         t.LoadRandomTexture(GX_TF_RGB565, 16, GX_NEAR, false);
                         break;
                     case 7: {
                         const GXTevStageID second = GXTevStageID(1);
                         GXSetNumTevStages(2);
                         GXSetTevOrder(second, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
                         GXSetTevColorIn(second, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
                         GXSetTevAlphaIn(second, GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO);
                         GXSetTevKColorSel(second, GX_TEV_KCSEL_K0);
                         GXSetTevKAlphaSel(second, GX_TEV_KASEL_K0_A);
                         GXSetTevKColor(GX_KCOLOR0, GXColor{255, 128, 64, 200});
                         break;
                     }
                     case 8: GXSetTevKColor(GX_KCOLOR0, GXColor{64, 255, 128, 100}); break;
                     case 9:
                         GXSetNumTevStages(1);
                         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
                         break;
                     default: break;
                 }
             }
             GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
         }},
        {"LongRunOfOneState",
         [](GxThreads& t, Output*) {
             // More triangles under one state than the workers' queue holds: it is drawn in parts, in order.
             t.LoadRandomTexture(GX_TF_RGBA8, 32, GX_NEAR, false);
             std::mt19937 r(13);
             std::uniform_real_distribution<float> x(0.0f, 630.0f), y(0.0f, 440.0f), d(0.0f, 1.0f);
             for (int p = 0; p < 40; ++p) {
                 GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * 256);
                 for (int i = 0; i < 256; ++i) {
                     const float x0 = x(r), y0 = y(r), z = d(r);
                     const uint32_t c = uint32_t(r());
                     GxThreads::Vertex(x0, y0, z, c, 0, 0);
                     GxThreads::Vertex(x0 + 9, y0, z, c, 1, 0);
                     GxThreads::Vertex(x0, y0 + 7, z, c, 0, 1);
                 }
                 GXEnd();
             }
         }},
        {"BatchesDrawnWhileTheNextIsRecorded",
         [](GxThreads& t, Output* out) {
             // The workers draw a batch while the graphics thread records the next: every primitive reads the
             // registers, the maps (the map registers, the maps decoded for it) and the frame as they were when
             // it was sent, never those of a later one. Each change below ends a batch. Every map has memory of
             // its own: as on the console, a map's memory is written again only once the texture cache is
             // invalidated, which waits for the primitives sent before.
             std::mt19937 r(21);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
             GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
             // Large maps read in place, of another format in the same map register each time.
             GxThreads::LoadMap(t.m_Maps[0], r, 128, GX_TF_RGB5A3, GX_LINEAR, GX_TEXMAP0);
             GxThreads::Batch(300);
             GxThreads::LoadMap(t.m_Maps[1], r, 128, GX_TF_I8, GX_NEAR, GX_TEXMAP0);
             GxThreads::Batch(301);
             // A batch too small for the workers, which the graphics thread draws once the map register holds
             // a map of another format.
             GxThreads::LoadMap(t.m_Maps[8], r, 128, GX_TF_RGB5A3, GX_LINEAR, GX_TEXMAP0);
             GxThreads::SmallTriangle();
             GxThreads::LoadMap(t.m_Maps[9], r, 128, GX_TF_I8, GX_NEAR, GX_TEXMAP0);
             GxThreads::SmallTriangle();
             // Small maps decoded for their primitives, in turn.
             for (int i = 0; i < 4; ++i) {
                 GxThreads::LoadMap(t.m_Maps[2 + i], r, 8, i % 2 ? GX_TF_RGB565 : GX_TF_RGBA8, GX_LINEAR, GX_TEXMAP0);
                 GxThreads::RandomTriangles(302 + i, 2, 4, false);
             }
             // Two stages (a chain): the second's map read through a swap table, its register and the
             // konstant colour changing between batches.
             GxThreads::LoadMap(t.m_Maps[6], r, 32, GX_TF_IA8, GX_LINEAR, GX_TEXMAP1);
             GXSetNumTevStages(2);
             GXSetTevOrder(GXTevStageID(1), GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
             GXSetTevColorIn(GXTevStageID(1), GX_CC_CPREV, GX_CC_TEXC, GX_CC_C0, GX_CC_KONST);
             GXSetTevAlphaIn(GXTevStageID(1), GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
             GXSetTevKColorSel(GXTevStageID(1), GX_TEV_KCSEL_K1);
             GXSetTevSwapMode(GXTevStageID(1), GX_TEV_SWAP0, GX_TEV_SWAP2);
             for (int i = 0; i < 3; ++i) {
                 GXSetTevSwapModeTable(GX_TEV_SWAP2, GXTevColorChan(i), GX_CH_BLUE, GXTevColorChan(2 - i), GX_CH_ALPHA);
                 GXSetTevColor(GX_TEVREG0, GXColor{uint8_t(40 * i), 90, uint8_t(200 - 50 * i), 255});
                 GXSetTevKColor(GX_KCOLOR1, GXColor{10, uint8_t(30 * i), 60, 128});
                 GxThreads::RandomTriangles(310 + i, 2, 4, true);
             }
             GXSetNumTevStages(1);
             // A map's texels rewritten in place once the texture cache is invalidated.
             GxThreads::LoadMap(t.m_Maps[7], r, 8, GX_TF_RGBA8, GX_LINEAR, GX_TEXMAP0);
             GxThreads::RandomTriangles(320, 2, 4, false);
             GXInvalidateTexAll();
             for (auto& b : t.m_Maps[7]) b = uint8_t(r());
             GxThreads::RandomTriangles(321, 2, 4, false);
             // The frame copied into a map and drawn with at once; then a copy that clears part of the frame
             // (colour and depth) between primitives.
             GXSetTexCopySrc(100, 60, 256, 256);
             GXSetTexCopyDst(128, 128, GX_TF_RGBA8, GX_TRUE);
             t.m_Target.assign(GXGetTexBufferSize(128, 128, GX_TF_RGBA8, GX_FALSE, 0), 0);
             GXCopyTex(t.m_Target.data(), GX_FALSE);
             GXTexObj copied;
             GXInitTexObj(&copied, t.m_Target.data(), 128, 128, GX_TF_RGBA8, GX_MIRROR, GX_REPEAT, GX_FALSE);
             GXLoadTexObj(&copied, GX_TEXMAP0);
             GxThreads::RandomTriangles(322, 3, 4, false);
             GXSetCopyClear(GXColor{200, 10, 90, 255}, 0x400000);
             std::vector<uint8_t> cleared(GXGetTexBufferSize(64, 64, GX_TF_RGB565, GX_FALSE, 0), 0);
             GXSetTexCopySrc(320, 200, 64, 64);
             GXSetTexCopyDst(64, 64, GX_TF_RGB565, GX_FALSE);
             GXCopyTex(cleared.data(), GX_TRUE);
             GxThreads::RandomTriangles(323, 3, 4, true);
             out->copies = t.m_Target;
             out->copies.insert(out->copies.end(), cleared.begin(), cleared.end());
         }},
        {"ManyBatchesQueuedForTheWorkers",
         [](GxThreads& t, Output*) {
             // More batches than the workers queue, large ones over the same rectangles and small ones between
             // them, each under a state of its own and blended over what is below: the workers draw each band of
             // every batch in the order the batches were sent, small ones included, while the graphics thread
             // records those after.
             std::mt19937 r(31);
             GxThreads::LoadMap(t.m_Maps[0], r, 16, GX_TF_RGBA8, GX_LINEAR, GX_TEXMAP0);
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
             std::uniform_real_distribution<float> d(0.0f, 1.0f);
             for (int step = 0; step < 30; ++step) {
                 switch (step % 3) {
                     case 0: GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY); break;
                     case 1: GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY); break;
                     default: GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY); break;
                 }
                 GXSetTevOp(GX_TEVSTAGE0, step % 2 ? GX_MODULATE : GX_PASSCLR);
                 GXSetZMode(GX_TRUE, step % 4 ? GX_LEQUAL : GX_ALWAYS, step % 5 ? GX_TRUE : GX_FALSE);
                 // A large quad over a band of rows that moves a little each time, or a small triangle.
                 const bool small = step % 4 == 3;
                 const float x0 = small ? 290.0f + step : 20.0f + 7 * step, y0 = small ? 180.0f : 15.0f * (step % 6);
                 const float w = small ? 30.0f : 420.0f, h = small ? 25.0f : 260.0f;
                 GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                 const float z = d(r);
                 GxThreads::Vertex(x0, y0, z, uint32_t(r()), 0, 0);
                 GxThreads::Vertex(x0 + w, y0, z, uint32_t(r()), 2, 0);
                 GxThreads::Vertex(x0 + w, y0 + h, d(r), uint32_t(r()), 2, 2);
                 GxThreads::Vertex(x0, y0 + h, d(r), uint32_t(r()), 0, 2);
                 GXEnd();
             }
         }},
        {"MapsChangedInMemoryBetweenPrimitives",
         [](GxThreads& t, Output*) {
             // The same state throughout: a new palette loaded into the map's region, or texels written after
             // the texture cache is invalidated, reach only the primitives drawn after.
             std::mt19937 r(12);
             t.m_Texture.resize(GXGetTexBufferSize(32, 32, GX_TF_C8, GX_FALSE, 0));
             for (auto& b : t.m_Texture) b = uint8_t(r());
             t.m_Palette.resize(256 * 2);
             for (auto& b : t.m_Palette) b = uint8_t(r());
             GXTlutObj tlut;
             GXInitTlutObj(&tlut, t.m_Palette.data(), GX_TL_RGB565, 256);
             GXLoadTlut(&tlut, GX_TLUT0);
             GXTexObj obj;
             GXInitTexObjCI(&obj, t.m_Texture.data(), 32, 32, GX_TF_C8, GX_REPEAT, GX_REPEAT, GX_FALSE, GX_TLUT0);
             GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
             GXLoadTexObj(&obj, GX_TEXMAP0);
             GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
             GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
             GxThreads::RandomTriangles(200, 3, 3, false);
             for (auto& b : t.m_Palette) b = uint8_t(r());
             GXLoadTlut(&tlut, GX_TLUT0);
             GxThreads::RandomTriangles(201, 3, 3, false);
             GXInvalidateTexAll();
             for (auto& b : t.m_Texture) b = uint8_t(r());
             GxThreads::RandomTriangles(202, 3, 3, false);
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Scenes, GxThreads, ::testing::ValuesIn(Scenes()),
                         [](const ::testing::TestParamInfo<ThreadScene>& i) { return i.param.name; });

}  // namespace

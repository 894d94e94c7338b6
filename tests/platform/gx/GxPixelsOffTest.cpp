// With pixels off the processor takes every command as with pixels on (checks, draw syncs, draw-done
// callbacks) and writes no pixel: not into the frame buffer, a copied texture or an external frame buffer.
#include <functional>

#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "tests/platform/gx/GxScene.h"

namespace {

class GxPixelsOff : public GxScene {
public:
    void TearDown() override { GXHostEnablePixels(GX_TRUE); }
};

int s_DrawDoneCalls = 0;
void CountDrawDone() { ++s_DrawDoneCalls; }

// What a short frame leaves behind: the frame buffer where a quad was drawn, where a texture copy then
// cleared it and where nothing was drawn; the copied texture, the display copy, the draw sync token and
// the draw-done callbacks.
struct FrameResult {
    uint32_t drawn = 0, drawnZ = 0, cleared = 0, clearedZ = 0, undrawn = 0;
    std::vector<uint8_t> texture, xfb;
    uint16_t token = 0;
    int drawDones = 0;
};

TEST_F(GxPixelsOff, DrawsAndCopiesWriteNothingWhileSyncsAndDrawDonesRunAsWithPixelsOn) {
    VIInit();
    GXSetDrawDoneCallback(CountDrawDone);
    FrameResult results[2];
    for (const bool pixels : {true, false}) {
        FrameResult& r = results[pixels ? 0 : 1];
        GXHostEnablePixels(GX_TRUE);
        Clear({40, 40, 40, 255}, 0xFFFFFF);
        GXHostEnablePixels(pixels ? GX_TRUE : GX_FALSE);
        s_DrawDoneCalls = 0;
        Quad(0, 0, 64, 64, 0.25f, 0xFF0000FF);
        GXSetDrawSync(pixels ? 0x1111 : 0x2222);
        // The texture copy clears its rectangle; the display copy clears the whole frame.
        GXSetCopyClear(GXColor{0, 0, 255, 255}, 0x123456);
        GXSetTexCopySrc(0, 0, 8, 8);
        GXSetTexCopyDst(8, 8, GX_TF_RGBA8, GX_FALSE);
        r.texture.assign(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 0), 0x55);
        GXCopyTex(r.texture.data(), GX_TRUE);
        r.drawn = Peek(32, 32), r.drawnZ = PeekZ(32, 32), r.undrawn = Peek(100, 100);
        r.cleared = Peek(2, 2), r.clearedZ = PeekZ(2, 2);
        GXSetDrawDone();
        GXFlush();
        r.xfb.assign(640 * 448 * 2, 0x11);
        GXCopyDisp(r.xfb.data(), GX_TRUE);
        GXSetDrawDone();
        VIWaitForRetrace();
        r.token = GXReadDrawSync();
        r.drawDones = s_DrawDoneCalls;
        if (pixels) {
            EXPECT_EQ(Peek(32, 32), 0xFF0000FFu) << "the display copy clears the frame";
        } else {
            EXPECT_EQ(Peek(32, 32), 0xFF282828u) << "no clear reached the frame";
            EXPECT_EQ(PeekZ(32, 32), 0xFFFFFFu);
        }
    }
    const FrameResult& on = results[0];
    const FrameResult& off = results[1];
    EXPECT_EQ(on.drawn, 0xFFFF0000u);
    EXPECT_EQ(on.drawnZ, 0x400000u);
    EXPECT_EQ(on.cleared, 0xFF0000FFu);
    EXPECT_EQ(on.clearedZ, 0x123456u);
    EXPECT_EQ(on.undrawn, 0xFF282828u);
    EXPECT_EQ(on.texture[0], 0xFF);
    EXPECT_EQ(on.texture[1], 0xFF) << "the red quad copied";
    EXPECT_EQ(on.xfb[size_t(10) * 1280], 77) << "the luma of the red quad";

    for (const uint32_t argb : {off.drawn, off.cleared, off.undrawn}) EXPECT_EQ(argb, 0xFF282828u);
    EXPECT_EQ(off.drawnZ, 0xFFFFFFu);
    EXPECT_EQ(off.clearedZ, 0xFFFFFFu);
    EXPECT_EQ(off.texture, std::vector<uint8_t>(off.texture.size(), 0x55));
    EXPECT_EQ(off.xfb, std::vector<uint8_t>(640 * 448 * 2, 0x11));

    EXPECT_EQ(on.token, 0x1111);
    EXPECT_EQ(off.token, 0x2222);
    EXPECT_EQ(on.drawDones, 2);
    EXPECT_EQ(off.drawDones, on.drawDones);
}

TEST_F(GxPixelsOff, PixelsOnAgainDrawIntoTheFrameBufferAsItWasLeft) {
    Quad(0, 0, 8, 8, 0.5f, 0x00FF00FF);
    GXHostEnablePixels(GX_FALSE);
    Quad(0, 0, 8, 8, 0.25f, 0xFF0000FF);
    GXHostEnablePixels(GX_TRUE);
    EXPECT_EQ(Peek(2, 2), 0xFF00FF00u);
    EXPECT_EQ(PeekZ(2, 2), 0x800000u);
    Quad(4, 0, 8, 8, 0.25f, 0x0000FFFF);
    EXPECT_EQ(Peek(2, 2), 0xFF00FF00u);
    EXPECT_EQ(Peek(6, 2), 0xFF0000FFu);
}

// Commands that stop the program with pixels on stop it with pixels off too, the draws' own checks included.
struct StoppingCall {
    const char* name;
    std::function<void()> call;
    const char* message;
};
void PrintTo(const StoppingCall& c, std::ostream* os) { *os << c.name; }

class GxPixelsOffChecks : public GxPixelsOff, public ::testing::WithParamInterface<StoppingCall> {};

TEST_P(GxPixelsOffChecks, StillStopTheProgram) {
    GXHostEnablePixels(GX_FALSE);
    EXPECT_DEATH(GetParam().call(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GxPixelsOffChecks,
    ::testing::Values(
        StoppingCall{"MatrixIndex",
                     [] {
                         GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
                         GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                         for (int i = 0; i < 3; ++i) {
                             GXMatrixIndex1x8(i == 2 ? 4 : 0);
                             GxOrthoVertex(float(i), 0, 0.5f, 0xFFFFFFFF, 0, 0);
                         }
                         GXEnd();
                     },
                     "GXBegin: matrix index 4"},
        StoppingCall{"StageReadsMissingCoordinate",
                     [] {
                         GXSetNumTexGens(0);
                         GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                         GxScene::Quad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF);
                     },
                     "stage 0 reads texture coordinate 0 of 0"},
        StoppingCall{"ShortVertexData",
                     [] {
                         GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                         GXPosition3f32(0, 0, 0);
                         GXEnd();
                     },
                     "GXEnd: 12 bytes of vertex data for 3 vertices"},
        StoppingCall{"TextureCopyWithoutDestination", [] { GXCopyTex(nullptr, GX_TRUE); },
                     "GXCopyTex: no destination"},
        StoppingCall{"TextureCopyWithoutSource",
                     [] {
                         static uint8_t texture[256];
                         GXCopyTex(texture, GX_FALSE);
                     },
                     "GXCopyTex: no copy source or destination set"},
        StoppingCall{"DisplayCopyWithoutDestination", [] { GXCopyDisp(nullptr, GX_TRUE); },
                     "GXCopyDisp: no destination"}),
    [](const ::testing::TestParamInfo<StoppingCall>& i) { return std::string(i.param.name); });

}  // namespace

// Synchronisation, sizes, render modes and the checks on bad state values.
#include <functional>

#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "tests/platform/gx/GxScene.h"

namespace {

// Checks GX by what callers can observe: sync tokens, callback counts, computed sizes, a render
// mode and pixels read back after drawing. Bad arguments go through a table instead: a BadCall row
// pairs a closure with the text it must print, and GxBadInput runs that closure inside a death
// test, so the state it changes is lost with the child process. The draw-done test counts through
// a file-level variable, which it has to zero before use.
class GxState : public GxScene {};

TEST_F(GxState, DrawSyncReadsBackTheLastToken) {
    GXSetDrawSync(0xBEEF);
    EXPECT_EQ(GXReadDrawSync(), 0xBEEF);
    GXSetDrawSync(0xB00B);
    EXPECT_EQ(GXReadDrawSync(), 0xB00B);
}

// The callback is a plain function without arguments, so its count has to live outside the
// fixture.
int s_DrawDoneCalls = 0;
void CountDrawDone() { ++s_DrawDoneCalls; }

TEST_F(GxState, DrawDoneCallbackRunsWhenTheTokenIsFlushedOrAtTheNextRetrace) {
    VIInit();
    s_DrawDoneCalls = 0;
    // The setter returns the callback it replaces; null means none was registered before this
    // test.
    EXPECT_EQ(GXSetDrawDoneCallback(CountDrawDone), nullptr);
    GXSetDrawDone();
    EXPECT_EQ(s_DrawDoneCalls, 0);
    VIWaitForRetrace();
    EXPECT_EQ(s_DrawDoneCalls, 1);
    // A second retrace finds no pending token, so the count must stay at 1.
    VIWaitForRetrace();
    EXPECT_EQ(s_DrawDoneCalls, 1);

    GXSetDrawDone();
    GXFlush();
    EXPECT_EQ(s_DrawDoneCalls, 2);
    GXFlush();
    EXPECT_EQ(s_DrawDoneCalls, 2) << "one token, one interrupt";

    // With interrupts off the flushed token waits until they are on again.
    const BOOL level = OSDisableInterrupts();
    // The count staying at 2 shows that the call returns without running the callback; restoring
    // the saved level then delivers it.
    GXDrawDone();
    EXPECT_EQ(s_DrawDoneCalls, 2);
    OSRestoreInterrupts(level);
    EXPECT_EQ(s_DrawDoneCalls, 3);
}

TEST_F(GxState, TextureBufferSizesCountWholeTiles) {
    // An RGBA8 tile is 4 x 4 texels in 64 bytes, so 8 x 8 takes four tiles, and 5 x 5 rounds up to
    // the same four.
    EXPECT_EQ(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 0), 256u);
    EXPECT_EQ(GXGetTexBufferSize(5, 5, GX_TF_RGBA8, GX_FALSE, 0), 256u);
    EXPECT_EQ(GXGetTexBufferSize(8, 8, GX_TF_CMPR, GX_FALSE, 0), 32u);
    // C8 tiles are 8 x 4 texels in 32 bytes: 16 x 4 is two of them.
    EXPECT_EQ(GXGetTexBufferSize(16, 4, GX_TF_C8, GX_FALSE, 0), 64u);
    EXPECT_EQ(GXGetTexBufferSize(640, 448, GX_TF_RGB565, GX_FALSE, 0), 640u * 448u * 2u);
    // Levels 8 x 8, 4 x 4, 2 x 2 and 1 x 1 of RGBA8: 256 + 64 + 64 + 64.
    EXPECT_EQ(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_TRUE, 4), 448u);
}

TEST_F(GxState, OverscanAdjustmentGives640By448) {
    GXRenderModeObj mode;
    // Sixteen lines go from the top and sixteen from the bottom, so 480 becomes 448 while the
    // origin moves down by 16.
    GXAdjustForOverscan(&GXNtsc480IntDf, &mode, 0, 16);
    EXPECT_EQ(mode.fbWidth, 640);
    EXPECT_EQ(mode.efbHeight, 448);
    EXPECT_EQ(mode.xfbHeight, 448);
    EXPECT_EQ(mode.viHeight, 448);
    EXPECT_EQ(mode.viWidth, 640);
    EXPECT_EQ(mode.viYOrigin, GXNtsc480IntDf.viYOrigin + 16);
    EXPECT_EQ(mode.viTVmode, GXNtsc480IntDf.viTVmode);
}

TEST_F(GxState, ImmediateAndDisplayListDataDrawTheSame) {
    Quad(2, 2, 6, 6, 0.5f, 0x336699FF);
    const uint32_t immediate = Peek(3, 3);
    // Wipes the first quad, so the second Peek can't pass on pixels left from it.
    Clear({0, 0, 0, 255}, 0xFFFFFF);
    // One opcode byte, a two-byte vertex count and four vertices of 24 bytes make 99. A vertex has
    // 12 bytes of position and 4 of colour; its last 8 stay zero.
    std::vector<uint8_t> list(3 + 4 * 24, 0);
    // The opcode for quads, with vertex format 0 in the low three bits.
    list[0] = 0x80;
    BeWrite16(&list[1], 4);
    const float xy[4][2] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    for (int v = 0; v < 4; ++v) {
        uint8_t* p = &list[3 + v * 24];
        BeWriteF32(p, xy[v][0]), BeWriteF32(p + 4, xy[v][1]), BeWriteF32(p + 8, -0.5f);
        BeWrite32(p + 12, 0x336699FF);
    }
    GXCallDisplayList(list.data(), uint32_t(list.size()));
    EXPECT_EQ(Peek(3, 3), immediate);
    // Pins the absolute value, in ARGB order, so two draws that both left nothing can't pass by
    // being equal.
    EXPECT_EQ(immediate, 0xFF336699u);
}

struct BadCall {
    // Becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void()> call;
    // Matched as a regular expression anywhere in the dying process's error output, so a prefix of
    // the message is enough.
    const char* message;
};
void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class GxBadInput : public GxScene, public ::testing::WithParamInterface<BadCall> {};

TEST_P(GxBadInput, StopsWithAMessageNamingTheCall) {
    EXPECT_DEATH(GetParam().call(), GetParam().message);
}

// Casts such as GXTevStageID(16) put values outside the enum past the compiler, leaving the
// run-time check to stop them.
INSTANTIATE_TEST_SUITE_P(
    Calls, GxBadInput,
    ::testing::Values(
        BadCall{"TevStage", [] { GXSetTevOrder(GXTevStageID(16), GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0); },
                "GXSetTevOrder: stage 16"},
        BadCall{"TevStageCount", [] { GXSetNumTevStages(0); }, "GXSetNumTevStages: 0 stages"},
        BadCall{"BlendType", [] { GXSetBlendMode(GXBlendMode(9), GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY); },
                "GXSetBlendMode: "},
        BadCall{"DepthFunction", [] { GXSetZMode(GX_TRUE, GXCompare(8), GX_TRUE); }, "GXSetZMode: compare"},
        BadCall{"Primitive", [] { GXBegin(GXPrimitive(0x88), GX_VTXFMT0, 3); }, "GXBegin: primitive 0x88"},
        BadCall{"ShortVertexData",
                [] {
                    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                    // One position of three floats is 12 bytes, where GXBegin announced three
                    // vertices.
                    GXPosition3f32(0, 0, 0);
                    GXEnd();
                },
                "GXEnd: 12 bytes of vertex data for 3 vertices"},
        BadCall{"NormalType", [] { GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_U8, 0); },
                "GXSetVtxAttrFmt: "},
        BadCall{"MatrixId", [] { Mtx m; PSMTXIdentity(m); GXLoadPosMtxImm(m, 4); }, "GXLoadPosMtxImm: matrix id 4"},
        BadCall{"TextureFormat",
                [] {
                    static uint8_t image[32];
                    GXTexObj o;
                    GXInitTexObj(&o, image, 4, 4, GXTexFmt(7), GX_CLAMP, GX_CLAMP, GX_FALSE);
                },
                "GXInitTexObj: format 7"},
        BadCall{"TextureSize",
                [] {
                    static uint8_t image[32];
                    GXTexObj o;
                    GXInitTexObj(&o, image, 2048, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
                },
                "GXInitTexObj: size 2048 x 4"},
        BadCall{"TextureMapBeyondSeven",
                [] {
                    // 64 bytes hold the whole 4 x 4 RGBA8 tile, so the object is valid and the map
                    // number is the sole error.
                    static uint8_t image[64];
                    GXTexObj o;
                    GXInitTexObj(&o, image, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
                    GXLoadTexObj(&o, GXTexMapID(8));
                },
                "GXLoadTexObj: texture map 8"},
        BadCall{"Viewport", [] { GXSetViewport(0, 0, 0, 448, 0, 1); }, "GXSetViewport: "},
        BadCall{"CopyFormat", [] { GXSetTexCopyDst(8, 8, GX_TF_CMPR, GX_FALSE); },
                "GXSetTexCopyDst: format 14 cannot be copied to"},
        BadCall{"CopySource", [] { GXSetDispCopySrc(0, 0, 640, 600); }, "GXSetDispCopySrc: rectangle"},
        BadCall{"PaletteBeyondRegion",
                [] {
                    // Room for 512 entries of two bytes: the palette itself is complete, and the
                    // region is what it exceeds.
                    static uint8_t lut[1024];
                    GXTlutObj t;
                    GXInitTlutObj(&t, lut, GX_TL_IA8, 512);
                    GXLoadTlut(&t, 0);
                },
                "GXLoadTlut: 512 entries for a region of 256"},
        BadCall{"StageReadsMissingCoordinate",
                [] {
                    GXSetNumTexGens(0);
                    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                    // The stage and the generator count are set separately, so their mismatch
                    // shows when something is drawn.
                    GxScene::Quad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF);
                },
                "stage 0 reads texture coordinate 0 of 0"},
        BadCall{"IndexWithoutArray",
                [] {
                    // Leaves position as the one attribute, so the single index byte is a complete
                    // vertex and the missing array is what GXEnd reports.
                    GXClearVtxDesc();
                    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
                    GXSetArray(GX_VA_POS, nullptr, 12);
                    GXBegin(GX_POINTS, GX_VTXFMT0, 1);
                    GXPosition1x8(0);
                    GXEnd();
                },
                "GXEnd: no array set for attribute 9"}),
    [](const ::testing::TestParamInfo<BadCall>& i) { return std::string(i.param.name); });

}  // namespace

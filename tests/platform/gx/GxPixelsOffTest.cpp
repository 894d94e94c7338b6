// With pixels off the processor takes every command as with pixels on (checks, draw syncs, draw-done
// callbacks) and writes no pixel: not into the frame buffer, a copied texture or an external frame buffer.
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "tests/platform/gx/GxScene.h"

namespace {

// Runs the same commands with pixel output on and off and compares what they leave behind. One
// test records a whole frame both ways, from draw and copies to syncs and callbacks; another
// checks that the frame buffer keeps its contents across the switch. The rest are death tests:
// wrong commands must stop the program either way, and sequences must stop at the same primitive
// with the same text. The switch outlives a test, so the fixture turns pixels back on after each
// one.
class GxPixelsOff : public GxScene {
public:
    void TearDown() override { GXHostEnablePixels(GX_TRUE); }
};

// Kept outside the test because the callback takes no argument through which it could reach the
// results.
int s_PixelsOffDrawDones = 0;
void CountPixelsOffDrawDone() { ++s_PixelsOffDrawDones; }

// What a short frame leaves behind: the frame buffer where a quad was drawn, where a texture copy then
// cleared it and where nothing was drawn; the copied texture, the display copy, the draw sync token and
// the draw-done callbacks.
struct FrameResult {
    uint32_t drawn = 0, drawnZ = 0, cleared = 0, clearedZ = 0, undrawn = 0;
    std::vector<uint8_t> texture, xfb;
    uint16_t token = 0;
    int drawDones = 0;
};

// Runs one frame twice, first with pixels on as the reference, then off, and checks the two
// records at the end.
TEST_F(GxPixelsOff, DrawsAndCopiesWriteNothingWhileSyncsAndDrawDonesRunAsWithPixelsOn) {
    VIInit();
    GXSetDrawDoneCallback(CountPixelsOffDrawDone);
    FrameResult results[2];
    for (const bool pixels : {true, false}) {
        FrameResult& r = results[pixels ? 0 : 1];
        // Pixels go on for the starting clear in both rounds. Otherwise the second round would
        // begin with what the first left, and an untouched frame couldn't be told from a wrong
        // one.
        GXHostEnablePixels(GX_TRUE);
        Clear({40, 40, 40, 255}, 0xFFFFFF);
        GXHostEnablePixels(pixels ? GX_TRUE : GX_FALSE);
        s_PixelsOffDrawDones = 0;
        Quad(0, 0, 64, 64, 0.25f, 0xFF0000FF);
        // A different token in each round, so that the second can't pass on a value left from the
        // first.
        GXSetDrawSync(pixels ? 0x1111 : 0x2222);
        // The texture copy clears its rectangle; the display copy clears the whole frame.
        GXSetCopyClear(GXColor{0, 0, 255, 255}, 0x123456);
        GXSetTexCopySrc(0, 0, 8, 8);
        GXSetTexCopyDst(8, 8, GX_TF_RGBA8, GX_FALSE);
        // Filled with a known byte so that any write shows; the display copy's buffer below gets
        // 0x11 for the same reason.
        r.texture.assign(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 0), 0x55);
        GXCopyTex(r.texture.data(), GX_TRUE);
        // Read before the display copy, which clears the whole frame. (32, 32) is in the quad but
        // outside the copied corner, (100, 100) is outside the quad, and (2, 2) is in the corner
        // the texture copy cleared.
        r.drawn = Peek(32, 32), r.drawnZ = PeekZ(32, 32), r.undrawn = Peek(100, 100);
        r.cleared = Peek(2, 2), r.clearedZ = PeekZ(2, 2);
        GXSetDrawDone();
        GXFlush();
        // Two bytes a pixel, so a row of 640 takes 1280 bytes.
        r.xfb.assign(640 * 448 * 2, 0x11);
        GXCopyDisp(r.xfb.data(), GX_TRUE);
        GXSetDrawDone();
        VIWaitForRetrace();
        // Token and count are read after the retrace wait, with both draw-dones sent.
        r.token = GXReadDrawSync();
        r.drawDones = s_PixelsOffDrawDones;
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
    // An RGBA8 texture stores alpha and red pairs first in each tile, so bytes 0 and 1 are the
    // alpha and red of the first pixel.
    EXPECT_EQ(on.texture[0], 0xFF);
    EXPECT_EQ(on.texture[1], 0xFF) << "the red quad copied";
    // Row 10 is below the 8 x 8 corner already cleared to blue and still inside the quad.
    EXPECT_EQ(on.xfb[size_t(10) * 1280], 77) << "the luma of the red quad";

    // 0x28 is the starting grey, 40: neither the quad nor the copies' clears arrived.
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

// The red quad is nearer and would win if it were drawn, so green at depth 0x800000 shows that it
// changed neither colour nor depth. The blue quad starts at x = 4 and leaves pixel 2 alone.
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
    // Held as a function so that it runs inside the death test's child process and not while the
    // table is built.
    std::function<void()> call;
    // A pattern looked for in what the dying process prints, not the whole output.
    const char* message;
};
void PrintTo(const StoppingCall& c, std::ostream* os) { *os << c.name; }

class GxPixelsOffChecks : public GxPixelsOff, public ::testing::WithParamInterface<StoppingCall> {};

TEST_P(GxPixelsOffChecks, StillStopTheProgram) {
    GXHostEnablePixels(GX_FALSE);
    // The call runs in a child process, which inherits the switch set above; its stop doesn't end
    // the test run.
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
                             // GX position matrix indices go in steps of 3, from 0 to 27, so the
                             // last vertex's 4 names none. The index goes before the rest of each
                             // vertex.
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
                         // One position of 12 bytes where three whole vertices were announced.
                         GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                         GXPosition3f32(0, 0, 0);
                         GXEnd();
                     },
                     "GXEnd: 12 bytes of vertex data for 3 vertices"},
        StoppingCall{"TextureCopyWithoutDestination", [] { GXCopyTex(nullptr, GX_TRUE); },
                     "GXCopyTex: no destination"},
        StoppingCall{"TextureCopyWithoutSource",
                     [] {
                         // A real buffer, so that what stops the copy is the missing source and
                         // destination settings and not a null pointer.
                         static uint8_t texture[256];
                         GXCopyTex(texture, GX_FALSE);
                     },
                     "GXCopyTex: no copy source or destination set"},
        StoppingCall{"DisplayCopyWithoutDestination", [] { GXCopyDisp(nullptr, GX_TRUE); },
                     "GXCopyDisp: no destination"}),
    [](const ::testing::TestParamInfo<StoppingCall>& i) { return std::string(i.param.name); });

// A primitive that stops the program stops it at the same primitive, with the same text, with pixels on and
// off, also where only a vertex past the first, an attribute past the first or a state changed since the
// primitive before differs. Each sequence reports every primitive it has drawn ("drawn N"), and stops in its
// last primitive.
struct StoppingDraws {
    const char* name;
    std::function<void()> draws;
    const char* stop;  // what the report holds from the last "drawn" line on
};
void PrintTo(const StoppingDraws& d, std::ostream* os) { *os << d.name; }

// Marks progress in the report. Where an expected text opens with such a line, a stop at an
// earlier primitive lacks it and the match fails.
void Drawn(int n) { OSReport("drawn %d\n", n); }

// A strip of `count` vertices of format 0 with a matrix index before each: 0 but for the last, `last`.
void IndexedStrip(int count, uint8_t last) {
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, uint16_t(count));
    for (int i = 0; i < count; ++i) {
        // Just the last vertex can be wrong, so a check that looks at the first vertex alone would
        // miss it.
        GXMatrixIndex1x8(i == count - 1 ? last : 0);
        GxOrthoVertex(float(10 * i), float(10 * (i & 1)), 0.5f, 0xFFFFFFFF, 0, 0);
    }
    GXEnd();
}

// Vertex format 2 with a matrix index and a 16-bit position, as a display list holds it: 7 bytes a vertex.
void ListFormat() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}
// Appends a primitive of format 2 to `list`: its vertices' matrix indices, positions along a line.
void ListPrimitive(std::vector<uint8_t>& list, uint8_t prim, std::initializer_list<uint8_t> mtx) {
    // The opcode holds the primitive type with the vertex format in its low bits, followed by a
    // 16-bit count, high byte first. The high byte is fixed at 0, so a list may have at most 255
    // vertices. A triangle takes 3 + 3 x 7 = 24 bytes.
    list.push_back(uint8_t(prim | GX_VTXFMT2));
    list.push_back(0), list.push_back(uint8_t(mtx.size()));
    int i = 0;
    for (const uint8_t m : mtx) {
        const int16_t xyz[3] = {int16_t(8 * i), int16_t(4 * (i & 1)), -1};
        list.push_back(m);
        // High byte first, as the processor reads lists whatever the host's byte order: -1 becomes
        // 0xFF 0xFF.
        for (const int16_t c : xyz) list.push_back(uint8_t(uint16_t(c) >> 8)), list.push_back(uint8_t(c));
        ++i;
    }
}

// Positions by 8-bit index and colours by 16-bit index into arrays of four elements.
alignas(32) uint8_t s_Positions[4 * 12];
alignas(32) uint8_t s_Colours[4 * 4];
// Fills the arrays and selects indexed attributes. Elements 0 to 3 are the corners (0, 0), (20,
// 0), (0, 20) and (20, 20), written big-endian as the processor reads them; the strides are 12
// bytes for a position and 4 for a colour.
void IndexedFormat() {
    for (int i = 0; i < 4; ++i) {
        const float xyz[3] = {float(20 * (i & 1)), float(20 * (i >> 1)), -0.5f};
        for (int c = 0; c < 3; ++c) BeWriteF32(s_Positions + 12 * i + 4 * c, xyz[c]);
        BeWrite32(s_Colours + 4 * i, 0x20406080u);
    }
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetArray(GX_VA_POS, s_Positions, 12);
    GXSetArray(GX_VA_CLR0, s_Colours, 4);
}
void IndexedQuad() {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    // The order 0, 1, 3, 2 walks round the square; 0, 1, 2, 3 would cross over itself.
    for (const uint8_t i : {0, 1, 3, 2}) GXPosition1x8(i), GXColor1x16(i);
    GXEnd();
}

class GxPixelsOffStops : public GxPixelsOff, public ::testing::WithParamInterface<StoppingDraws> {};

// Both rounds expect the same text. Each runs the whole sequence in its own child process, so the
// second doesn't inherit state changed by the first.
TEST_P(GxPixelsOffStops, AtTheSamePrimitiveAsWithPixelsOn) {
    for (const bool pixels : {true, false}) {
        GXHostEnablePixels(pixels ? GX_TRUE : GX_FALSE);
        EXPECT_DEATH(GetParam().draws(), GetParam().stop) << (pixels ? "pixels on" : "pixels off");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Draws, GxPixelsOffStops,
    ::testing::Values(
        StoppingDraws{"MatrixIndexOfAStripsLastVertex",
                      [] {
                          GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
                          // 27 is the highest valid index and must pass; 30 is the first step
                          // beyond it.
                          IndexedStrip(5, 27);
                          Drawn(1);
                          IndexedStrip(5, 30);
                      },
                      "drawn 1\n.*GXBegin: matrix index 30\n"},
        StoppingDraws{"MatrixIndexOfAListsLastVertex",
                      [] {
                          ListFormat();
                          std::vector<uint8_t> list;
                          ListPrimitive(list, GX_TRIANGLES, {0, 3, 6});
                          // The 4 at the strip's end must be the one reported: the triangles
                          // before it are valid, and the point after it, with its own bad index 1,
                          // must not be reached.
                          ListPrimitive(list, GX_TRIANGLESTRIP, {9, 12, 15, 4});
                          ListPrimitive(list, GX_POINTS, {1});
                          GXCallDisplayList(list.data(), uint32_t(list.size()));
                      },
                      "GXBegin: matrix index 4\n"},
        StoppingDraws{"ArrayOfALaterAttributeTakenAway",
                      [] {
                          IndexedFormat();
                          IndexedQuad();
                          Drawn(1);
                          // Layout and positions stay as they were for the first quad. A check
                          // skipped because the layout hasn't changed would miss that the colour
                          // array is gone; 11 is GX_VA_CLR0.
                          GXSetArray(GX_VA_CLR0, nullptr, 4);
                          IndexedQuad();
                      },
                      "drawn 1\n.*GXEnd: no array set for attribute 11\n"},
        StoppingDraws{"ArrayOfAListsAttributeNeverSet",
                      [] {
                          ListFormat();
                          GXSetVtxDesc(GX_VA_NRM, GX_INDEX8);
                          GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
                          GXSetArray(GX_VA_NRM, nullptr, 3);
                          // One vertex of 8 bytes after the 3-byte header: matrix index 0,
                          // position (1, 2, 3) in 16 bits each, and the normal's index 0. The
                          // matrix index is valid, which leaves the null normal array as the
                          // reason to stop.
                          const uint8_t list[] = {0x80 | GX_VTXFMT2, 0, 1, 0, 0, 1, 0, 2, 0, 3, 0};
                          GXCallDisplayList(list, sizeof list);
                      },
                      "GXCallDisplayList: no array set for attribute 10\n"},
        StoppingDraws{"ArrayCheckedBeforeTheStagesAndTheMatrixIndex",
                      [] {
                          // Three reasons to stop at once: a stage reading a missing coordinate, a
                          // null position array and the matrix index 1. The array must be the one
                          // named.
                          GXSetNumTexGens(0);
                          GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                          GXClearVtxDesc();
                          GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
                          GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
                          GXSetArray(GX_VA_POS, nullptr, 12);
                          GXBegin(GX_POINTS, GX_VTXFMT0, 1);
                          GXMatrixIndex1x8(1);
                          GXPosition1x8(0);
                          GXEnd();
                      },
                      "GXEnd: no array set for attribute 9\n"},
        StoppingDraws{"StagesCheckedBeforeTheMatrixIndex",
                      [] {
                          GXSetNumTexGens(1);
                          GXSetNumTevStages(3);
                          // Stage 1 names no coordinate and must not stop the draw; stage 2 asks
                          // for coordinate 1 when just coordinate 0 exists. The strip's last
                          // index, 2, is wrong too but comes later in the order of checks.
                          GXSetTevOrder(GXTevStageID(1), GX_TEXCOORD_NULL, GX_TEXMAP1, GX_COLOR0A0);
                          GXSetTevOrder(GXTevStageID(2), GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
                          GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
                          IndexedStrip(3, 2);
                      },
                      "GXBegin: stage 2 reads texture coordinate 1 of 1\n"},
        StoppingDraws{"LayoutChangedBetweenPrimitives",
                      [] {
                          // With the matrix index gone a vertex's first byte is its position's (0x43: 200.0f);
                          // with 16-bit positions the vertices are 19 bytes long instead of 25.
                          GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
                          IndexedStrip(4, 3);
                          Drawn(1);
                          GXSetVtxDesc(GX_VA_PNMTXIDX, GX_NONE);
                          GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                          // Read with the earlier layout, the first byte 0x43 would be matrix
                          // index 67 and stop here; reaching "drawn 2" shows that the new layout
                          // was used.
                          for (int i = 0; i < 3; ++i) GxOrthoVertex(200, 200, 0.5f, 0xFFFFFFFF, 0, 0);
                          GXEnd();
                          Drawn(2);
                          GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
                          GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
                          GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
                          for (int i = 0; i < 4; ++i) {
                              // With 19 bytes a vertex the last index is at byte 57; a stride of
                              // 25 kept from before would look at byte 75 and miss the 33.
                              GXMatrixIndex1x8(i == 3 ? 33 : 6);
                              GXPosition3s16(int16_t(10 * i), int16_t(10 * (i & 1)), -1);
                              GXColor1u32(0xFFFFFFFF);
                              GXTexCoord2f32(0, 0);
                          }
                          GXEnd();
                      },
                      "drawn 2\n.*GXBegin: matrix index 33\n"},
        StoppingDraws{"EmptyPrimitivesCheckNothing",
                      [] {
                          // The missing coordinate and the null array are in place from the start,
                          // so any check made for an empty primitive would stop the program before
                          // "drawn 2".
                          GXSetNumTexGens(0);
                          GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                          GXClearVtxDesc();
                          GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
                          GXSetArray(GX_VA_POS, nullptr, 12);
                          // Two primitives in format 0, triangles and a strip, each with a count
                          // of 0 and therefore no vertex data.
                          const uint8_t list[] = {0x90, 0, 0, 0x98, 0, 0};
                          GXCallDisplayList(list, sizeof list);
                          Drawn(1);
                          GXBegin(GX_TRIANGLES, GX_VTXFMT0, 0);
                          GXEnd();
                          Drawn(2);
                          // The same state with a single vertex does stop, which shows that the
                          // faults were there all along.
                          GXBegin(GX_POINTS, GX_VTXFMT0, 1);
                          GXPosition1x8(0);
                          GXEnd();
                      },
                      "drawn 2\n.*GXEnd: no array set for attribute 9\n"}),
    [](const ::testing::TestParamInfo<StoppingDraws>& i) { return std::string(i.param.name); });

}  // namespace

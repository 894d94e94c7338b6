// A clear leaves out the tiles that already hold what it would write. Whatever was drawn or cleared before,
// every clear must leave the frame buffer as clearing every pixel of its rectangle does: each case runs a
// sequence of draws and copies that clear, and after each clear the whole picture (colour, alpha, depth) is
// checked against the clear applied to the picture read just before it.
#include <string>
#include <vector>

#include "tests/platform/gx/GxScene.h"

namespace {

constexpr int kWidth = 640, kHeight = 448;

enum class Op {
    Draw,       // a quad of `colour` at normalised depth `depth` under the depth function and write flag
    ClearDisp,  // a display copy that clears the rectangle
    ClearTex,   // a texture copy that clears the rectangle
    Format,     // the pixel format becomes `format`
};

struct Step {
    Op op;
    int x0 = 0, y0 = 0, x1 = kWidth, y1 = kHeight;  // the quad, or the copy's rectangle (end exclusive)
    uint32_t colour = 0;                            // RGBA of the quad or of the clear
    float depth = 0.5f;                             // the quad's depth
    uint32_t clearDepth = 0xFFFFFF;
    GXCompare func = GX_LEQUAL;
    bool zWrite = true, colourUpdate = true, alphaUpdate = true;
    GXPixelFmt format = GX_PF_RGB8_Z24;
};

Step Draw(int x0, int y0, int x1, int y1, uint32_t colour, float depth, GXCompare func = GX_LEQUAL, bool zWrite = true) {
    Step s{Op::Draw, x0, y0, x1, y1, colour, depth};
    s.func = func, s.zWrite = zWrite;
    return s;
}
Step Clear(Op op, int x0, int y0, int x1, int y1, uint32_t colour, uint32_t depth = 0xFFFFFF, bool zWrite = true,
           bool colourUpdate = true, bool alphaUpdate = true) {
    Step s{op, x0, y0, x1, y1, colour};
    s.clearDepth = depth, s.zWrite = zWrite, s.colourUpdate = colourUpdate, s.alphaUpdate = alphaUpdate;
    return s;
}
Step Whole(uint32_t colour, uint32_t depth = 0xFFFFFF) { return Clear(Op::ClearDisp, 0, 0, kWidth, kHeight, colour, depth); }
Step Format(GXPixelFmt format) {
    Step s{Op::Format};
    s.format = format;
    return s;
}

struct SkipCase {
    std::string name;
    std::vector<Step> steps;
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class GxSkippedClears : public GxScene, public ::testing::WithParamInterface<SkipCase> {
public:
    // The picture: the ARGB word then the depth of every pixel.
    static std::vector<uint32_t> Picture() {
        std::vector<uint32_t> out;
        out.reserve(size_t(kWidth) * kHeight * 2);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(Peek(x, y)), out.push_back(PeekZ(x, y));
        return out;
    }

    // What clearing every pixel of the step's rectangle makes of `before`.
    static std::vector<uint32_t> Cleared(std::vector<uint32_t> picture, const Step& s, GXPixelFmt format) {
        const uint32_t argb = (s.colour << 24) | (s.colour >> 8);
        const bool alpha = s.alphaUpdate && format == GX_PF_RGBA6_Z24;
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x) {
                uint32_t& word = picture[(size_t(y) * kWidth + x) * 2];
                if (s.colourUpdate) word = (word & 0xFF000000u) | (argb & 0xFFFFFFu);
                if (alpha) word = (word & 0xFFFFFFu) | (argb & 0xFF000000u);
                if (s.zWrite) picture[(size_t(y) * kWidth + x) * 2 + 1] = s.clearDepth;
            }
        return picture;
    }
};

TEST_P(GxSkippedClears, LeaveThePictureAsAClearOfEveryPixel) {
    GXPixelFmt format = GX_PF_RGB8_Z24;
    std::vector<uint8_t> copy;
    int clears = 0;
    for (const Step& s : GetParam().steps) {
        if (s.op == Op::Format) {
            GXSetPixelFmt(s.format, GX_ZC_LINEAR);
            format = s.format;
            continue;
        }
        if (s.op == Op::Draw) {
            GXSetZMode(GX_TRUE, s.func, s.zWrite ? GX_TRUE : GX_FALSE);
            Quad(float(s.x0), float(s.y0), float(s.x1), float(s.y1), s.depth, s.colour);
            continue;
        }
        const std::vector<uint32_t> expected = Cleared(Picture(), s, format);
        GXSetZMode(GX_TRUE, GX_LEQUAL, s.zWrite ? GX_TRUE : GX_FALSE);
        GXSetColorUpdate(s.colourUpdate ? GX_TRUE : GX_FALSE);
        GXSetAlphaUpdate(s.alphaUpdate ? GX_TRUE : GX_FALSE);
        GXSetCopyClear(GXColor{uint8_t(s.colour >> 24), uint8_t(s.colour >> 16), uint8_t(s.colour >> 8), uint8_t(s.colour)},
                       s.clearDepth);
        const uint16_t left = uint16_t(s.x0), top = uint16_t(s.y0), w = uint16_t(s.x1 - s.x0), h = uint16_t(s.y1 - s.y0);
        if (s.op == Op::ClearDisp) {
            GXSetDispCopySrc(left, top, w, h);
            GXSetDispCopyDst(w, h);
            copy.assign(size_t((w + 15) & ~15) * 2 * h, 0);
            GXCopyDisp(copy.data(), GX_TRUE);
        } else {
            GXSetTexCopySrc(left, top, w, h);
            GXSetTexCopyDst(w, h, GX_TF_RGBA8, GX_FALSE);
            copy.assign(GXGetTexBufferSize(w, h, GX_TF_RGBA8, GX_FALSE, 0), 0);
            GXCopyTex(copy.data(), GX_TRUE);
        }
        GXSetColorUpdate(GX_TRUE);
        GXSetAlphaUpdate(GX_TRUE);
        const std::vector<uint32_t> after = Picture();
        ++clears;
        for (size_t i = 0; i < after.size(); ++i) {
            const size_t pixel = i / 2;
            ASSERT_EQ(after[i], expected[i]) << "clear " << clears << ", pixel " << pixel % kWidth << ", "
                                             << pixel / kWidth << (i % 2 ? " depth" : " colour");
        }
    }
}

constexpr uint32_t kGrey = 0x404040FF, kRed = 0xC02010FF, kBlue = 0x1030C0FF;

std::vector<SkipCase> SkipCases() {
    return {
        // The second clear of the same colour over nothing drawn changes nothing; one over a draw must clear it.
        {"ClearTwiceThenOverADraw",
         {Whole(kGrey), Whole(kGrey), Draw(100, 50, 300, 200, kRed, 0.5f), Whole(kGrey), Whole(kGrey)}},
        // A draw that wrote the clear colour itself (but nearer depths) is cleared as any other.
        {"DrawOfTheClearColour", {Whole(kGrey), Draw(13, 7, 219, 141, kGrey, 0.25f), Whole(kGrey)}},
        // Rectangles whose edges cut tiles, over tiles known and not known to hold one colour.
        {"PartsCuttingTiles",
         {Whole(kBlue, 0x800000), Clear(Op::ClearTex, 21, 13, 111, 87, kRed, 0x400000),
          Clear(Op::ClearTex, 3, 5, 205, 99, kRed, 0x400000), Draw(60, 30, 70, 40, kBlue, 0.1f),
          Clear(Op::ClearDisp, 17, 9, 97, 61, kRed, 0x400000), Whole(kBlue, 0x800000)}},
        // Colour alone (depth writes off): the depths stay, whatever the colour tiles know.
        {"ClearOfColourOnly",
         {Whole(kGrey), Draw(40, 40, 400, 300, kRed, 0.3f), Clear(Op::ClearDisp, 0, 0, kWidth, kHeight, kGrey, 0, false),
          Clear(Op::ClearDisp, 0, 0, kWidth, kHeight, kGrey, 0, false), Whole(kGrey)}},
        // Depth alone (colour update off): the colours stay.
        {"ClearOfDepthOnly",
         {Whole(kGrey), Draw(40, 40, 400, 300, kGrey, 0.3f),
          Clear(Op::ClearTex, 0, 0, kWidth, kHeight, kRed, 0xFFFFFF, true, false, false),
          Clear(Op::ClearTex, 0, 0, kWidth, kHeight, kRed, 0xFFFFFF, true, false, false), Whole(kGrey)}},
        // A draw with depth writes off changes colours only; the depth tiles still hold the clear depth.
        {"DrawWithDepthWritesOff",
         {Whole(kGrey, 0x800000), Draw(33, 21, 333, 221, kRed, 0.25f, GX_LEQUAL, false), Whole(kGrey, 0x800000)}},
        // A draw under "greater" writes farther depths than the clear's.
        {"DepthModeGreater",
         {Whole(kGrey, 0x800000), Draw(50, 60, 350, 260, kGrey, 0.75f, GX_GREATER), Whole(kGrey, 0x800000),
          Draw(50, 60, 350, 260, kRed, 0.25f, GX_GREATER), Whole(kGrey, 0x800000)}},
        // A clear of another depth or another colour over tiles known to hold one value.
        {"OtherDepthThenOtherColour",
         {Whole(kGrey, 0x800000), Whole(kGrey, 0x400000), Whole(kRed, 0x400000), Whole(kRed, 0x400000)}},
        // With alpha kept: the alpha update and the colour update each on alone.
        {"AlphaFormat",
         {Format(GX_PF_RGBA6_Z24), Whole(0x20406080), Draw(10, 10, 300, 300, 0x102030C0, 0.5f),
          Clear(Op::ClearDisp, 0, 0, kWidth, kHeight, 0x20406080, 0xFFFFFF, true, false, true),
          Clear(Op::ClearDisp, 0, 0, kWidth, kHeight, 0x20406080, 0xFFFFFF, true, true, false),
          Clear(Op::ClearDisp, 0, 0, kWidth, kHeight, 0x204060FF, 0xFFFFFF, true, true, true), Whole(0x204060FF),
          Format(GX_PF_RGB8_Z24), Whole(0x204060FF)}},
    };
}

INSTANTIATE_TEST_SUITE_P(Sequences, GxSkippedClears, ::testing::ValuesIn(SkipCases()),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

}  // namespace

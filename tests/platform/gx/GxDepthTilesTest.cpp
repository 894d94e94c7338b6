// The tiles of a triangle that lie wholly behind the stored depths are skipped; what is drawn must be what
// the general pipeline draws (it compares every pixel), whatever wrote the stored depths and whatever the
// depth function: walls drawn with depth writes on and off, through the triangle loops, the row spans and the
// general pipeline, writes that move the stored depths farther (always, greater), clears of colour alone and
// copies that clear depth in the whole view or in part of it (tiles cut by the rectangle's edges). Small
// triangles mostly behind a near cover, each with a pixel or a few in tiles the cover leaves open (of one
// pixel, whose only pixel centre is a vertex, of one tile, around a tile's corner), must draw those pixels:
// a triangle is left whole only where every tile that holds one of its pixels is hidden.
#include <random>
#include <string>
#include <vector>

#include "tests/platform/gx/GxScene.h"

namespace {

constexpr int kWidth = 160, kHeight = 128;

enum class Step {
    Wall,         // a tilted quad over most of the view, under perspective
    Probe,        // a tilted triangle in part of the view, under perspective
    FlatWall,     // a quad of one depth (normalised `depth`) without perspective: the row spans
    GeneralWall,  // a wall through the general pipeline (a blend the fast loops leave to it)
    ClearColour,  // a display copy that clears colour, depth writes off (`clear` is not written)
    ClearDepth,   // a texture copy that clears colour and depth (to `clear`) over the whole view
    ClearPart,    // the same over a rectangle whose edges cut tiles
    Cover,        // a quad of one depth under perspective over the screen pixels (at[0]) .. (at[1])
    Small,        // a triangle under perspective over the screen pixels at[0..2], its depth tilted a little
    Smalls,       // 32 copies of that triangle, 3 rows apart, in one primitive (drawn in bands at 4 threads)
};

struct DrawStep {
    Step kind;
    GXCompare func = GX_LEQUAL;
    bool write = true;
    float depth = 3.0f;  // eye distance (1 .. 10), or the normalised depth of a flat wall
    uint32_t clear = 0xFFFFFF;
    float at[3][2] = {};  // screen pixels (x right, y down) of Cover's corners or Small's vertices
};

struct TilesCase {
    std::string name;
    std::vector<DrawStep> steps;
    int threads = 1;
};
void PrintTo(const TilesCase& c, std::ostream* os) { *os << c.name; }

DrawStep Wall(float depth, GXCompare func = GX_LEQUAL, bool write = true) { return {Step::Wall, func, write, depth}; }
DrawStep Probe(float depth, GXCompare func = GX_LEQUAL, bool write = true) { return {Step::Probe, func, write, depth}; }
DrawStep Cover(float x0, float y0, float x1, float y1, float depth, GXCompare func = GX_LEQUAL) {
    return {Step::Cover, func, true, depth, 0xFFFFFF, {{x0, y0}, {x1, y1}}};
}
DrawStep Small(const float (&at)[3][2], float depth, GXCompare func = GX_LEQUAL, bool write = true, Step kind = Step::Small) {
    return {kind, func, write, depth, 0xFFFFFF, {{at[0][0], at[0][1]}, {at[1][0], at[1][1]}, {at[2][0], at[2][1]}}};
}
// Small triangles around the cover (16, 16) .. (144, 112) of the view, each with its pixels past the cover in
// tiles it leaves open: a wedge whose one pixel there is at its tip, in column 15, row 40 (the tile in the middle
// of its extent is covered); a wedge whose tip is that pixel's centre itself (column 15, row 60: drawn by the
// top-left rule, the extent's first column); wedges with one pixel past the cover's right, bottom and top edges;
// a triangle around the cover's corner over four tiles; a triangle inside one covered tile and one inside an
// open tile.
const float kPastLeft[3][2] = {{15.2f, 40.5f}, {30.0f, 35.0f}, {30.0f, 46.0f}};
const float kTipOnCentre[3][2] = {{15.5f, 60.5f}, {25.0f, 57.0f}, {25.0f, 64.0f}};
const float kPastRight[3][2] = {{144.8f, 70.5f}, {130.0f, 76.0f}, {130.0f, 65.0f}};
const float kPastBottom[3][2] = {{60.5f, 112.6f}, {55.0f, 98.0f}, {66.0f, 98.0f}};
const float kPastTop[3][2] = {{100.5f, 15.4f}, {106.0f, 30.0f}, {95.0f, 30.0f}};
const float kCorner[3][2] = {{13.2f, 13.4f}, {29.7f, 16.1f}, {15.8f, 29.6f}};
const float kInCoveredTile[3][2] = {{40.3f, 40.2f}, {46.6f, 41.1f}, {41.2f, 46.7f}};
const float kInOpenTile[3][2] = {{3.3f, 100.2f}, {7.6f, 101.1f}, {4.2f, 106.7f}};
std::vector<DrawStep> Smalls(float depth, GXCompare func = GX_LEQUAL, bool write = true) {
    std::vector<DrawStep> out;
    for (const auto* t : {&kPastLeft, &kTipOnCentre, &kPastRight, &kPastBottom, &kPastTop, &kCorner, &kInCoveredTile, &kInOpenTile})
        out.push_back(Small(*t, depth, func, write));
    return out;
}
std::vector<DrawStep> Then(std::vector<DrawStep> a, const std::vector<DrawStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class GxDepthTiles : public GxScene, public ::testing::WithParamInterface<TilesCase> {
public:
    static void Perspective() {
        Mtx44 p;
        C_MTXFrustum(p, 1, -1, -1, 1, 1, 10);
        GXSetProjection(p, GX_PERSPECTIVE);
        GXSetViewport(0, 0, kWidth, kHeight, 0, 1);
    }
    // A point of the view at (x, y) in -1 .. 1 and eye distance d.
    static void At(float x, float y, float d, uint32_t rgba) {
        GXPosition3f32(x * d, y * d, -d);
        GXColor1u32(rgba);
        GXTexCoord2f32(0, 0);
    }

    void TearDown() override { GXHostSetThreads(1); }

    // The view's point under the screen pixel (x, y) at eye distance d.
    static void AtPixel(float x, float y, float d, uint32_t rgba) { At(x / (kWidth / 2) - 1, 1 - y / (kHeight / 2), d, rgba); }

    std::vector<uint32_t> Render(bool fast, bool simd, uint32_t seed) {
        GXHostSetThreads(fast ? GetParam().threads : 1);
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
        Clear({30, 60, 90, 255}, 0xFFFFFF);
        Perspective();
        std::mt19937 r(seed);
        std::uniform_real_distribution<float> jitter(-0.15f, 0.15f), tilt(0.9f, 1.3f);
        for (const DrawStep& st : GetParam().steps) {
            const uint32_t colour = uint32_t(r()) | 0xFFu;
            GXSetZMode(GX_TRUE, st.func, st.write ? GX_TRUE : GX_FALSE);
            switch (st.kind) {
                case Step::Wall:
                case Step::GeneralWall: {
                    if (st.kind == Step::GeneralWall) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCCLR, GX_BL_ZERO, GX_LO_COPY);
                    // The same seed gives the same wall at the same distance (an equal compare can pass).
                    std::mt19937 w(seed * 31u + uint32_t(st.depth * 100.0f));
                    std::uniform_real_distribution<float> edge(-0.95f, -0.6f), far(0.9f, 1.4f);
                    const float x0 = edge(w), y0 = edge(w), x1 = -edge(w), y1 = -edge(w), k = far(w);
                    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                    At(x0, y0, st.depth, colour);
                    At(x1, y0, st.depth * k, colour);
                    At(x1, y1, st.depth * k, colour);
                    At(x0, y1, st.depth, colour);
                    GXEnd();
                    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
                    break;
                }
                case Step::Probe:
                    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                    At(-0.7f + jitter(r), -0.5f + jitter(r), st.depth, colour);
                    At(0.8f + jitter(r), -0.2f + jitter(r), st.depth * tilt(r), colour);
                    At(-0.1f + jitter(r), 0.9f + jitter(r), st.depth * tilt(r), colour);
                    GXEnd();
                    break;
                case Step::FlatWall: {
                    Mtx44 ortho;
                    C_MTXOrtho(ortho, 0.0f, 448.0f, 0.0f, 640.0f, 0.0f, 1.0f);
                    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
                    GXSetViewport(0, 0, 640, 448, 0, 1);
                    Quad(13.0f + jitter(r) * 20.0f, 9.0f, 141.0f + jitter(r) * 20.0f, 117.0f, st.depth, colour);
                    Perspective();
                    break;
                }
                case Step::Cover:
                    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                    AtPixel(st.at[0][0], st.at[0][1], st.depth, colour);
                    AtPixel(st.at[1][0], st.at[0][1], st.depth, colour);
                    AtPixel(st.at[1][0], st.at[1][1], st.depth, colour);
                    AtPixel(st.at[0][0], st.at[1][1], st.depth, colour);
                    GXEnd();
                    break;
                case Step::Small:
                case Step::Smalls: {
                    const int copies = st.kind == Step::Smalls ? 32 : 1;
                    GXBegin(GX_TRIANGLES, GX_VTXFMT0, uint16_t(3 * copies));
                    for (int i = 0; i < copies; ++i)
                        for (int v = 0; v < 3; ++v)
                            AtPixel(st.at[v][0], st.at[v][1] + 3.0f * float(i), st.depth * (1.0f + 0.04f * float(v)), colour);
                    GXEnd();
                    break;
                }
                case Step::ClearColour:
                    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
                    GXSetCopyClear(GXColor{200, 10, 10, 255}, st.clear);
                    GXSetDispCopySrc(0, 0, kWidth, kHeight);
                    GXSetDispCopyDst(kWidth, kHeight);
                    m_Xfb.assign(size_t(kWidth) * kHeight * 2, 0);
                    GXCopyDisp(m_Xfb.data(), GX_TRUE);
                    break;
                case Step::ClearDepth:
                case Step::ClearPart: {
                    const bool part = st.kind == Step::ClearPart;
                    const uint16_t left = part ? 21 : 0, top = part ? 13 : 0;
                    const uint16_t w = part ? 90 : kWidth, h = part ? 74 : kHeight;
                    GXSetCopyClear(GXColor{10, 200, 10, 255}, st.clear);
                    GXSetTexCopySrc(left, top, w, h);
                    GXSetTexCopyDst(w, h, GX_TF_RGBA8, GX_FALSE);
                    m_Copy.assign(GXGetTexBufferSize(w, h, GX_TF_RGBA8, GX_FALSE, 0), 0);
                    GXCopyTex(m_Copy.data(), GX_TRUE);
                    break;
                }
            }
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(Peek(x, y)), out.push_back(PeekZ(x, y));
        return out;
    }
    std::vector<uint8_t> m_Copy;
};

TEST_P(GxDepthTiles, MatchTheGeneralPipeline) {
    ExpectFastPathsMatchGeneral(4, kWidth, 2, [this](bool fast, bool simd, uint32_t seed) { return Render(fast, simd, seed); });
}

std::vector<TilesCase> Cases() {
    return {
        {"LessAndLessOrEqualBehindAWall", {Wall(3), Probe(6, GX_LESS), Probe(7), Probe(2)}},
        {"WallWithDepthWritesOff", {Wall(3, GX_LEQUAL, false), Probe(6), Probe(8, GX_LESS, false)}},
        {"GreaterAndGreaterOrEqual", {Wall(3), Probe(6, GX_GREATER), Probe(2, GX_GEQUAL), Probe(5, GX_GREATER, false)}},
        {"EqualAndNotEqual", {Wall(3), Wall(3, GX_EQUAL), Probe(6, GX_EQUAL), Probe(6, GX_NEQUAL), Probe(2, GX_NEQUAL)}},
        {"NeverThenAlwaysFarther", {Wall(3), Probe(6), Probe(2, GX_NEVER), Probe(8, GX_ALWAYS), Probe(6), Probe(9)}},
        {"GreaterWritesFarther", {Wall(2), Probe(6), Wall(8, GX_GREATER), Probe(5), Probe(4, GX_GREATER)}},
        // A probe first settles the tiles' bounds on the wall's depths.
        {"ClearOfColourOnly", {Wall(3), Probe(6), {Step::ClearColour}, Probe(6, GX_GREATER), Probe(7), Probe(2)}},
        {"ClearOfColourOnlyNear",
         {Wall(3), Probe(6), {Step::ClearColour, GX_LEQUAL, true, 0, 0}, Probe(6), Probe(2, GX_GREATER)}},
        {"CopyThatClearsDepth", {Wall(3), Probe(6), {Step::ClearDepth}, Probe(6), Probe(6, GX_GREATER)}},
        {"CopyThatClearsDepthNear",
         {Wall(3), Probe(2), {Step::ClearDepth, GX_LEQUAL, true, 0, 0x200000}, Probe(6, GX_GREATER), Probe(2),
          Wall(4, GX_GEQUAL)}},
        {"CopyThatClearsPartOfDepth",
         {Wall(3), Probe(6), {Step::ClearPart, GX_LEQUAL, true, 0, 0x400000}, Probe(6), Probe(1.5f, GX_GREATER),
          Probe(9, GX_GREATER)}},
        {"FlatLayerWritesFarther", {Wall(2), Probe(6), {Step::FlatWall, GX_ALWAYS, true, 0.995f}, Probe(6), Probe(3, GX_LESS)}},
        {"FlatLayerWithoutWrites", {Wall(2), {Step::FlatWall, GX_ALWAYS, false, 0.995f}, Probe(6), Probe(1.5f)}},
        // Flat layers without writes over tiles whose bounds are exact (after a clear) or loose (after the
        // probes): where a tile's bound passes the compare the layer's depths go unread, elsewhere each pixel
        // is compared (the functions pass below, at, above or mixes of them).
        {"FlatLayersOverKnownBounds",
         {Wall(3), Probe(6, GX_LESS), {Step::FlatWall, GX_LEQUAL, false, 0.05f}, {Step::FlatWall, GX_GREATER, false, 0.9f},
          {Step::FlatWall, GX_LEQUAL, false, 0.9f}, {Step::FlatWall, GX_NEQUAL, false, 0.5f}, Probe(7)}},
        {"FlatLayersOverAClearedDepth",
         {{Step::ClearDepth, GX_LEQUAL, true, 0, 0x400000}, {Step::FlatWall, GX_GEQUAL, false, 0.2f},
          {Step::FlatWall, GX_LESS, false, 0.2f}, {Step::FlatWall, GX_LESS, false, 0.3f},
          {Step::ClearPart, GX_LEQUAL, true, 0, 0x100000}, {Step::FlatWall, GX_GREATER, false, 0.1f},
          {Step::FlatWall, GX_EQUAL, false, 0.2f}, {Step::FlatWall, GX_ALWAYS, true, 0.2f}, Probe(6, GX_LESS, false),
          {Step::FlatWall, GX_EQUAL, false, 0.2f}, {Step::FlatWall, GX_GEQUAL, false, 0.2f},
          {Step::FlatWall, GX_LESS, false, 0.2f}, {Step::FlatWall, GX_NEQUAL, false, 0.2f}}},
        // Flat layers with writes keep the tiles' bounds, widened to their depth: the layers after them (and
        // the probes' skipped tiles) go by the widened bounds.
        {"FlatLayersWriteIntoKnownBounds",
         {{Step::ClearDepth, GX_LEQUAL, true, 0, 0x400000}, {Step::FlatWall, GX_LEQUAL, true, 0.2f},
          {Step::FlatWall, GX_LESS, false, 0.22f}, {Step::FlatWall, GX_GREATER, false, 0.22f},
          {Step::FlatWall, GX_GEQUAL, true, 0.6f}, {Step::FlatWall, GX_LESS, true, 0.1f},
          {Step::FlatWall, GX_LEQUAL, false, 0.15f}, {Step::FlatWall, GX_GREATER, false, 0.5f}, Probe(6, GX_GREATER),
          Probe(1.2f)}},
        {"GeneralPipelineWritesFarther", {Wall(2), Probe(6), {Step::GeneralWall, GX_ALWAYS, true, 9}, Probe(6), Probe(9.5f)}},
        {"SmallTrianglesPastACover", Then({Cover(16, 16, 144, 112, 2)}, Then(Smalls(5, GX_LESS), Smalls(5)))},
        {"SmallTrianglesWithoutWrites", Then({Cover(16, 16, 144, 112, 2)}, Then(Smalls(5, GX_LEQUAL, false), Smalls(6)))},
        // Greater: the cover is what the triangles fail against, the cleared depth what they pass.
        {"SmallTrianglesGreater",
         Then({{Step::ClearDepth, GX_LEQUAL, true, 0, 0}, Cover(16, 16, 144, 112, 5, GX_ALWAYS)},
              Then(Smalls(3, GX_GREATER), Smalls(4, GX_GEQUAL, false)))},
        // Over a wall whose colour alone is cleared, and after a copy that clears the depth of a rectangle
        // whose edges cut tiles (its corner at (21, 13)), nearer than the triangles.
        {"SmallTrianglesAfterClears",
         Then({Cover(16, 16, 144, 112, 2), {Step::ClearColour}},
              Then(Smalls(5), Then({{Step::ClearPart, GX_LEQUAL, true, 0, 0x400000},
                                    Small({{19.3f, 11.2f}, {40.0f, 16.0f}, {24.0f, 35.0f}}, 6),
                                    Small({{110.6f, 80.3f}, {118.0f, 95.0f}, {100.0f, 92.0f}}, 6)},
                                   Smalls(6))))},
        // Many small triangles under one state, drawn by the workers in bands of rows: each band asks about the
        // tiles of its own rows.
        {"SmallTrianglesInBands",
         {Cover(16, 16, 144, 112, 2), Small(kPastLeft, 5, GX_LEQUAL, true, Step::Smalls),
          Small(kPastRight, 5, GX_LESS, true, Step::Smalls), Small(kCorner, 5, GX_LEQUAL, true, Step::Smalls),
          Small(kInOpenTile, 5, GX_LEQUAL, true, Step::Smalls)},
         4},
    };
}

INSTANTIATE_TEST_SUITE_P(Sequences, GxDepthTiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TilesCase>& info) { return info.param.name; });

}  // namespace

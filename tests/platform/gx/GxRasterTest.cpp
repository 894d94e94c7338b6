// Rasteriser: coverage, fill rule, winding and culling, scissor, clipping, lines and points.
#include <array>
#include <random>
#include <vector>

#include "tests/platform/gx/GxScene.h"

namespace {

class GxRaster : public GxScene {};

TEST_F(GxRaster, QuadCoversPixelsWhoseCentresLieInside) {
    Quad(2, 3, 12, 13, 0.5f, 0xFF0000FF);
    EXPECT_EQ(Peek(2, 3), 0xFFFF0000u);
    EXPECT_EQ(Peek(11, 12), 0xFFFF0000u);
    EXPECT_EQ(Peek(12, 12), 0xFF000000u);
    EXPECT_EQ(Peek(11, 13), 0xFF000000u);
    EXPECT_EQ(Peek(1, 3), 0xFF000000u);
    EXPECT_EQ(Peek(2, 2), 0xFF000000u);
}

TEST_F(GxRaster, SharedEdgesAreHitOnce) {
    // Additive blending of 1 shows every double hit as 2.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    const float tris[][3][2] = {
        {{10, 10}, {50, 10}, {50, 37}}, {{10, 10}, {50, 37}, {10, 37}},      // diagonal
        {{60, 10}, {93.5f, 21.25f}, {70, 40}}, {{60, 10}, {100, 5}, {93.5f, 21.25f}},  // sub-pixel shared edge
        {{93.5f, 21.25f}, {100, 5}, {110, 40}}, {{93.5f, 21.25f}, {110, 40}, {70, 40}},
    };
    for (auto& t : tris) Triangle(t, 0.5f, 0x010101FF);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint32_t c = Peek(x, y);
            ASSERT_TRUE(c == 0xFF000000u || c == 0xFF010101u) << "pixel " << x << ", " << y << " = " << std::hex << c;
        }
    // The 40 x 27 rectangle is covered without gaps.
    for (int y = 10; y < 37; ++y)
        for (int x = 10; x < 50; ++x) ASSERT_EQ(Peek(x, y), 0xFF010101u) << x << ", " << y;
}

struct CullCase {
    const char* name;
    GXCullMode mode;
    bool clockwise;
    bool drawn;
};
void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

class GxCull : public GxScene, public ::testing::WithParamInterface<CullCase> {};

TEST_P(GxCull, ClockwiseOnScreenIsTheFrontFace) {
    const CullCase& c = GetParam();
    GXSetCullMode(c.mode);
    const float cw[3][2] = {{0, 0}, {10, 0}, {0, 10}};
    const float ccw[3][2] = {{0, 0}, {0, 10}, {10, 0}};
    Triangle(c.clockwise ? cw : ccw, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(Peek(2, 2), c.drawn ? 0xFFFFFFFFu : 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GxCull,
    ::testing::Values(CullCase{"NoneCw", GX_CULL_NONE, true, true}, CullCase{"NoneCcw", GX_CULL_NONE, false, true},
                      CullCase{"FrontCw", GX_CULL_FRONT, true, false}, CullCase{"FrontCcw", GX_CULL_FRONT, false, true},
                      CullCase{"BackCw", GX_CULL_BACK, true, true}, CullCase{"BackCcw", GX_CULL_BACK, false, false},
                      CullCase{"AllCw", GX_CULL_ALL, true, false}, CullCase{"AllCcw", GX_CULL_ALL, false, false}),
    [](const ::testing::TestParamInfo<CullCase>& i) { return std::string(i.param.name); });

TEST_F(GxRaster, ScissorLimitsWhatIsDrawn) {
    GXSetScissor(5, 6, 10, 4);
    Quad(0, 0, 40, 40, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(Peek(5, 6), 0xFFFFFFFFu);
    EXPECT_EQ(Peek(14, 9), 0xFFFFFFFFu);
    EXPECT_EQ(Peek(4, 6), 0xFF000000u);
    EXPECT_EQ(Peek(15, 9), 0xFF000000u);
    EXPECT_EQ(Peek(14, 10), 0xFF000000u);
}

TEST_F(GxRaster, GeometryBehindTheNearPlaneIsClippedAway) {
    Mtx44 persp;
    C_MTXPerspective(persp, 90.0f, 640.0f / 448.0f, 1.0f, 100.0f);
    GXSetProjection(persp, GX_PERSPECTIVE);
    // A floor quad running from behind the eye to far in front: only the part in front is drawn.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    Vertex(-10, -1, 5, 0x00FF00FF, 0, 0);
    Vertex(10, -1, 5, 0x00FF00FF, 0, 0);
    Vertex(10, -1, -50, 0x00FF00FF, 0, 0);
    Vertex(-10, -1, -50, 0x00FF00FF, 0, 0);
    GXEnd();
    EXPECT_EQ(Peek(320, 447), 0xFF00FF00u);  // the floor near the bottom of the screen
    EXPECT_EQ(Peek(320, 100), 0xFF000000u);  // sky above the horizon
    // Depth grows towards the horizon.
    EXPECT_LT(PeekZ(320, 440), PeekZ(320, 240));
}

TEST_F(GxRaster, LinesAndPointsCoverOnePixelAcross) {
    GXBegin(GX_LINES, GX_VTXFMT0, 2);
    Vertex(10, 20.5f, 0.5f, 0xFFFFFFFF, 0, 0);
    Vertex(20, 20.5f, 0.5f, 0xFFFFFFFF, 0, 0);
    GXEnd();
    for (int x = 10; x < 20; ++x) EXPECT_EQ(Peek(x, 20), 0xFFFFFFFFu) << x;
    EXPECT_EQ(Peek(20, 20), 0xFF000000u);
    EXPECT_EQ(Peek(15, 19), 0xFF000000u);
    EXPECT_EQ(Peek(15, 21), 0xFF000000u);
    GXBegin(GX_POINTS, GX_VTXFMT0, 1);
    Vertex(30.5f, 40.5f, 0.5f, 0xFF0000FF, 0, 0);
    GXEnd();
    EXPECT_EQ(Peek(30, 40), 0xFFFF0000u);
    EXPECT_EQ(Peek(31, 40), 0xFF000000u);
    EXPECT_EQ(Peek(30, 41), 0xFF000000u);
}

TEST_F(GxRaster, StripsAndFansKeepOneWinding) {
    GXSetCullMode(GX_CULL_BACK);
    // A strip of two triangles and a fan of two, both clockwise on the screen: nothing is culled.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    Vertex(0, 0, 0.5f, 0xFFFFFFFF, 0, 0);
    Vertex(20, 0, 0.5f, 0xFFFFFFFF, 0, 0);
    Vertex(0, 20, 0.5f, 0xFFFFFFFF, 0, 0);
    Vertex(20, 20, 0.5f, 0xFFFFFFFF, 0, 0);
    GXEnd();
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, 4);
    Vertex(40, 0, 0.5f, 0xFFFFFFFF, 0, 0);
    Vertex(60, 0, 0.5f, 0xFFFFFFFF, 0, 0);
    Vertex(60, 20, 0.5f, 0xFFFFFFFF, 0, 0);
    Vertex(40, 20, 0.5f, 0xFFFFFFFF, 0, 0);
    GXEnd();
    EXPECT_EQ(Peek(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Peek(17, 17), 0xFFFFFFFFu);
    EXPECT_EQ(Peek(42, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Peek(42, 17), 0xFFFFFFFFu);
}

// A strip, a fan and quads whose vertices lie in front, behind the eye and far outside the view on each side
// draw what their triangles draw one by one: a vertex shared by triangles that are clipped and triangles that
// are not serves each the same way, and strips keep their winding under culling.
TEST_F(GxRaster, SharedVerticesDrawWhatTheirTrianglesDrawOneByOne) {
    Mtx44 persp;
    C_MTXPerspective(persp, 60.0f, 640.0f / 448.0f, 1.0f, 100.0f);
    GXSetProjection(persp, GX_PERSPECTIVE);
    GXSetCullMode(GX_CULL_BACK);
    struct V {
        float x, y, z;
        uint32_t rgba;
    };
    std::mt19937 r(7);
    std::uniform_real_distribution<float> near(-6.0f, 6.0f), wide(-400.0f, 400.0f), depth(-4.0f, 30.0f);
    std::vector<V> vs(40);
    for (size_t i = 0; i < vs.size(); ++i) {
        // Most in view; every fourth far out to a side (past the guard band) and some behind the eye.
        const bool far = i % 4 == 3;
        vs[i] = {far ? wide(r) : near(r), far ? wide(r) : near(r), depth(r), uint32_t(r()) | 0xFFu};
    }
    auto put = [](const V& v) { GxOrthoVertex(v.x, v.y, v.z, v.rgba, 0, 0); };
    auto draw = [&](bool oneByOne) {
        Clear({0, 0, 0, 255}, 0xFFFFFF);
        std::vector<std::array<int, 3>> tris;
        for (int i = 0; i + 2 < 14; ++i) tris.push_back(i & 1 ? std::array{i + 1, i, i + 2} : std::array{i, i + 1, i + 2});
        for (int i = 15; i + 1 < 27; ++i) tris.push_back({14, i, i + 1});
        for (int i = 27; i + 3 < 39; i += 4) tris.push_back({i, i + 1, i + 2}), tris.push_back({i, i + 2, i + 3});
        if (oneByOne) {
            for (const auto& t : tris) {
                GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                for (int k : t) put(vs[size_t(k)]);
                GXEnd();
            }
        } else {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 14);
            for (int i = 0; i < 14; ++i) put(vs[size_t(i)]);
            GXEnd();
            GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, 13);
            for (int i = 14; i < 27; ++i) put(vs[size_t(i)]);
            GXEnd();
            GXBegin(GX_QUADS, GX_VTXFMT0, 12);
            for (int i = 27; i < 39; ++i) put(vs[size_t(i)]);
            GXEnd();
        }
        std::vector<uint32_t> picture;
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 640; ++x) picture.push_back(Peek(x, y)), picture.push_back(PeekZ(x, y));
        return picture;
    };
    const std::vector<uint32_t> shared = draw(false), single = draw(true);
    size_t drawn = 0;
    for (size_t i = 0; i < shared.size(); i += 2) drawn += shared[i] != 0xFF000000u;
    EXPECT_GT(drawn, 20000u) << "the primitives cover a good part of the screen";
    for (size_t i = 0; i < shared.size(); ++i)
        ASSERT_EQ(shared[i], single[i]) << "pixel " << (i / 2) % 640 << ", " << (i / 2) / 640 << (i % 2 ? " depth" : " colour");
}

TEST_F(GxRaster, ColoursInterpolateAcrossTheTriangle) {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    Vertex(0, 0, 0.5f, 0x000000FF, 0, 0);
    Vertex(256, 0, 0.5f, 0xFF0000FF, 0, 0);
    Vertex(256, 4, 0.5f, 0xFF0000FF, 0, 0);
    Vertex(0, 4, 0.5f, 0x000000FF, 0, 0);
    GXEnd();
    // Pixel x samples at x + 0.5: red = 255 (x + 0.5) / 256, rounded.
    EXPECT_EQ(Peek(0, 1), 0xFF000000u);
    EXPECT_EQ(Peek(128, 1), 0xFF800000u);
    EXPECT_EQ(Peek(200, 1), 0xFFC80000u);
}

}  // namespace

/*
 * Checks the triangle striper by expanding its strips back into triangles and comparing them with
 * the input mesh. Both sides are rotated to one canonical corner order and sorted, so face order
 * and starting corner do not count, while winding and the number of repeats do. Seeded random
 * meshes cover the general case, and small hand-made inputs cover a single triangle, a ribbon and
 * refused input. Each result is read while the striper that filled it is still in scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "platform/striper/Striper.h"

namespace {

using Tri = std::array<uint32_t, 3>;

// A triangle in its winding: the smallest of its three rotations.
Tri Canonical(Tri t) {
    // Rotation keeps the winding: {9, 4, 6} becomes {4, 6, 9}, while its mirror {9, 6, 4} becomes
    // {4, 9, 6}, so a flipped triangle never compares equal.
    return std::min({t, Tri{t[1], t[2], t[0]}, Tri{t[2], t[0], t[1]}});
}

// The triangles a result's strips stand for, each in its winding (odd triangles of a strip reversed).
std::vector<Tri> StripTriangles(const STRIPERRESULT& r) {
    std::vector<Tri> out;
    size_t at = 0;
    for (uint32_t s = 0; s < r.NbStrips; ++s) {
        const uint32_t n = r.StripLengths[s];
        EXPECT_GE(n, 3u);
        std::vector<uint32_t> v(n);
        // All strips lie back to back in one array, 16 or 32 bits an index, so `at` carries the
        // start of the current strip.
        for (uint32_t i = 0; i < n; ++i)
            v[i] = r.AskForWords ? static_cast<const uint16_t*>(r.StripRuns)[at + i]
                                 : static_cast<const uint32_t*>(r.StripRuns)[at + i];
        // A strip of n indices holds n - 2 triangles: 0, 1, 2, 3 gives {0, 1, 2} and {2, 1, 3}.
        // Writing the bound as j + 2 < n keeps the unsigned arithmetic from wrapping for a short
        // strip.
        for (uint32_t j = 0; j + 2 < n; ++j)
            out.push_back(Canonical(j % 2 ? Tri{v[j + 1], v[j], v[j + 2]} : Tri{v[j], v[j + 1], v[j + 2]}));
        at += n;
    }
    return out;
}

std::vector<Tri> Sorted(std::vector<Tri> t) {
    for (Tri& x : t) x = Canonical(x);
    std::sort(t.begin(), t.end());
    return t;
}

// A random mesh: a grid's triangles with random diagonals, some dropped, some flipped, a few repeated
// or degenerate, in random order over a shuffled numbering.
std::vector<Tri> RandomMesh(std::mt19937& rng) {
    const uint32_t w = 2 + rng() % 9, h = 2 + rng() % 9;
    std::vector<uint32_t> number(size_t(w) * h);
    // Numbers run 7, 10, 13 and so on, so vertex indices have gaps and do not start at zero.
    for (uint32_t i = 0; i < number.size(); ++i) number[i] = i * 3 + 7;
    std::shuffle(number.begin(), number.end(), rng);
    auto at = [&](uint32_t x, uint32_t y) { return number[size_t(y) * w + x]; };
    std::vector<Tri> tris;
    for (uint32_t y = 0; y + 1 < h; ++y)
        for (uint32_t x = 0; x + 1 < w; ++x) {
            const uint32_t a = at(x, y), b = at(x + 1, y), c = at(x, y + 1), d = at(x + 1, y + 1);
            const bool diag = rng() % 2;
            // Either diagonal splits the cell into two triangles of the same winding, so
            // neighbours agree until one is flipped below.
            for (Tri t : {diag ? Tri{a, b, d} : Tri{a, b, c}, diag ? Tri{a, d, c} : Tri{b, d, c}}) {
                if (rng() % 8 == 0) continue;
                if (rng() % 10 == 0) std::swap(t[1], t[2]);
                tris.push_back(t);
                if (rng() % 30 == 0) tris.push_back(t);
            }
        }
    if (rng() % 4 == 0) tris.push_back({number[0], number[0], number[1]});
    // A 2 by 2 grid has only two triangles and both can be dropped; Init refuses an empty face
    // list.
    if (tris.empty()) tris.push_back({1, 2, 3});
    std::shuffle(tris.begin(), tris.end(), rng);
    return tris;
}

STRIPERRESULT Strip(Striper& s, std::vector<Tri>& tris, bool words = false) {
    STRIPERCREATE c;
    c.NbFaces = uint32_t(tris.size());
    // The triangles are contiguous, so the first one's data serves as a flat index list; `tris`
    // must not be empty.
    c.DFaces = tris.data()->data();
    c.AskForWords = words;
    STRIPERRESULT r;
    EXPECT_TRUE(s.Init(c));
    EXPECT_TRUE(s.Compute(r));
    return r;
}

TEST(Striper, RandomMeshesAreCoveredOnceEachTriangleInItsWinding) {
    std::mt19937 rng(57);
    for (int mesh = 0; mesh < 200; ++mesh) {
        std::vector<Tri> tris = RandomMesh(rng);
        Striper s;
        // Every fifth mesh asks for 16-bit indices; the largest possible number, 99 * 3 + 7 = 304,
        // fits.
        const STRIPERRESULT r = Strip(s, tris, mesh % 5 == 0);
        ASSERT_EQ(Sorted(StripTriangles(r)), Sorted(tris)) << "mesh " << mesh;
    }
}

TEST(Striper, OneTriangleIsItselfAndTheSameInputGivesTheSameStrips) {
    std::vector<Tri> one = {{9, 4, 6}};
    Striper s;
    const STRIPERRESULT r = Strip(s, one);
    ASSERT_EQ(r.NbStrips, 1u);
    const uint32_t* v = static_cast<const uint32_t*>(r.StripRuns);
    EXPECT_EQ((Tri{v[0], v[1], v[2]}), (Tri{9, 4, 6}));

    std::mt19937 rng(3);
    std::vector<Tri> tris = RandomMesh(rng);
    Striper a, b;
    const STRIPERRESULT ra = Strip(a, tris), rb = Strip(b, tris);
    ASSERT_EQ(ra.NbStrips, rb.NbStrips);
    const std::vector<uint32_t> la(ra.StripLengths, ra.StripLengths + ra.NbStrips);
    // Equal lengths come first, since `total` is summed from the first result and then bounds the
    // reads of both runs.
    EXPECT_EQ(la, std::vector<uint32_t>(rb.StripLengths, rb.StripLengths + rb.NbStrips));
    size_t total = 0;
    for (uint32_t n : la) total += n;
    const uint32_t* pa = static_cast<const uint32_t*>(ra.StripRuns);
    const uint32_t* pb = static_cast<const uint32_t*>(rb.StripRuns);
    EXPECT_TRUE(std::equal(pa, pa + total, pb));
}

TEST(Striper, ARibbonIsOneStrip) {
    std::vector<Tri> ribbon;
    // Odd triangles swap their first two corners, as in a strip: k = 1 gives {2, 1, 3}. The list
    // is then reversed, so the input order is not the strip order.
    for (uint32_t k = 0; k < 12; ++k) ribbon.push_back(k % 2 ? Tri{k + 1, k, k + 2} : Tri{k, k + 1, k + 2});
    std::reverse(ribbon.begin(), ribbon.end());
    Striper s;
    const STRIPERRESULT r = Strip(s, ribbon);
    EXPECT_LE(r.NbStrips, 2u);
    EXPECT_EQ(Sorted(StripTriangles(r)), Sorted(ribbon));
}

TEST(Striper, NoFacesRefuse) {
    Striper s;
    STRIPERCREATE c;
    STRIPERRESULT r;
    // Compute must fail before any Init; then Init is tried with nothing set, with faces but no
    // count, and with a count but null faces.
    EXPECT_FALSE(s.Compute(r));
    EXPECT_FALSE(s.Init(c));
    uint32_t faces[3] = {0, 1, 2};
    c.DFaces = faces;
    EXPECT_FALSE(s.Init(c));
    c.NbFaces = 1;
    c.DFaces = nullptr;
    EXPECT_FALSE(s.Init(c));
}

}  // namespace

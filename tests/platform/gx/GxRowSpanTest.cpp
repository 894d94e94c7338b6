// The columns a triangle's row covers, found from its edge values at the row's left column with one divide
// for each edge that bounds them, must be exactly the columns whose three edge values are not negative:
// quotients that land exactly on a whole number or just either side of one, steps of 0, of 1 and of the
// largest a triangle has, edge values far beyond the box, falling and rising edges, rows the triangle misses.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gx/gx_row_span.h"

namespace {

// The largest step a triangle has: 16 times a difference of two 32-bit positions.
constexpr int64_t kLargestStep = int64_t(1) << 36;

// Whether every edge holds at column k.
bool Covers(const int64_t e[3], const int64_t step[3], int64_t k) {
    for (int i = 0; i < 3; ++i)
        if (e[i] + k * step[i] < 0) return false;
    return true;
}

// RowColumns against testing every column of the box: the span is the covered columns, and they are
// contiguous (the edge values are linear along the row).
void ExpectColumns(const int64_t e[3], const int64_t step[3], int64_t box) {
    int k0 = -1, k1 = -1;
    const bool any = gx::RowColumns(e, step, box, &k0, &k1);
    int64_t first = -1, last = -1;
    for (int64_t k = 0; k <= box; ++k) {
        if (!Covers(e, step, k)) continue;
        if (first < 0) first = k;
        last = k;
    }
    ASSERT_EQ(any, first >= 0) << "e " << e[0] << " " << e[1] << " " << e[2] << " steps " << step[0] << " "
                               << step[1] << " " << step[2] << " box " << box;
    if (!any) return;
    ASSERT_TRUE(k0 == first && k1 == last)
        << "columns " << k0 << ".." << k1 << " against " << first << ".." << last << " e " << e[0] << " " << e[1]
        << " " << e[2] << " steps " << step[0] << " " << step[1] << " " << step[2] << " box " << box;
}

struct RowCase {
    std::string name;
    int64_t e[3], step[3], box;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class GxRowSpanColumns : public ::testing::TestWithParam<RowCase> {};

TEST_P(GxRowSpanColumns, MatchesEveryColumnTested) {
    const RowCase& c = GetParam();
    ExpectColumns(c.e, c.step, c.box);
}

constexpr int64_t L = kLargestStep;
INSTANTIATE_TEST_SUITE_P(
    Cases, GxRowSpanColumns,
    ::testing::Values(
        RowCase{"FlatEdgesHold", {0, 5, 9}, {0, 0, 0}, 20}, RowCase{"FlatEdgeMisses", {0, -1, 9}, {0, 0, 0}, 20},
        RowCase{"StepOneRising", {-7, 3, 3}, {1, 0, 0}, 20}, RowCase{"StepOneFalling", {7, 3, 3}, {-1, 0, 0}, 20},
        RowCase{"RisingPastTheBox", {-21, 0, 0}, {1, 0, 0}, 20},
        RowCase{"RisingOnTheLastColumn", {-20, 0, 0}, {1, 0, 0}, 20},
        RowCase{"FallingNegativeAtTheLeft", {-1, 0, 0}, {-1, 0, 0}, 20},
        RowCase{"FallingOnTheFirstColumnOnly", {15, 0, 0}, {-16, 0, 0}, 20},
        RowCase{"RisingAndFallingMeet", {-32, 32, 0}, {16, -16, 0}, 20},
        RowCase{"RisingAndFallingCross", {-33, 31, 0}, {16, -16, 0}, 20},
        RowCase{"LargestStepsExactMultiples", {-5 * L, 9 * L, 0}, {L, -L, 0}, 639},
        RowCase{"LargestStepsOneShort", {-5 * L + 1, 9 * L - 1, 0}, {L, -L, 0}, 639},
        RowCase{"FarOutside", {-(int64_t(1) << 60), 0, 0}, {48, 0, 0}, 639},
        RowCase{"FarInside", {int64_t(1) << 60, int64_t(1) << 60, 1}, {-48, -3, 0}, 639},
        RowCase{"SingleColumnBox", {-3, 3, 0}, {3, -3, 0}, 0}),
    [](const ::testing::TestParamInfo<RowCase>& i) { return i.param.name; });

// One edge rising or falling across the row, its zero crossing on every column of the box, a little before
// it or a little after it, at steps from 1 to the largest; the other two edges hold over the whole row.
TEST(GxRowSpan, EdgeCrossingEveryColumnMatchesEveryColumnTested) {
    for (const int64_t d : {int64_t(1), int64_t(3), int64_t(16), int64_t(48), int64_t(4093) * 16, kLargestStep - 16,
                            kLargestStep}) {
        for (const int64_t box : {int64_t(0), int64_t(1), int64_t(37), int64_t(639)}) {
            for (int64_t c = -1; c <= box + 2; ++c) {
                for (const int64_t off : {int64_t(-1), int64_t(0), int64_t(1), d / 2, d - 1}) {
                    const int64_t rising[3] = {-c * d + off, 0, 1}, up[3] = {d, 0, 0};
                    ExpectColumns(rising, up, box);
                    const int64_t falling[3] = {1, c * d + off, 0}, down[3] = {0, -d, 0};
                    ExpectColumns(falling, down, box);
                }
            }
        }
    }
}

// Rows of triangles of every size and slope: the edge values at a row's left column are those of lines
// through whole 1/16-pixel positions sampled at pixel centres, as a triangle's set-up makes them.
TEST(GxRowSpan, ColumnsOfRandomRowsMatchEveryColumnTested) {
    std::mt19937_64 rng(20261220);
    for (int n = 0; n < 20000; ++n) {
        const int64_t box = int64_t(rng() % 640);
        const int scale = int(rng() % 4);
        const int64_t range = scale == 0 ? 4 : scale == 1 ? 64 : scale == 2 ? 4096 : int64_t(1) << 31;
        int64_t e[3], step[3];
        for (int i = 0; i < 3; ++i) {
            const int64_t dy = int64_t(rng() % uint64_t(2 * range + 1)) - range;
            step[i] = dy * 16;
            // Somewhere along the row the edge crosses zero, mostly inside the box, sometimes either side.
            const int64_t cross = int64_t(rng() % uint64_t(box + 41)) - 20;
            e[i] = -cross * step[i] + int64_t(rng() % 33) - 16;
        }
        ExpectColumns(e, step, box);
    }
}

}  // namespace

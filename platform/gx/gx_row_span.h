// The columns of a triangle's row that it covers, from the row's edge values.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gx {

// The columns [*k0, *k1] of 0 .. box whose three edge values e[i] + k step[i] are not negative; false where
// there is none. An edge rising along the row first holds at column ceil(-e / step), one falling last holds
// at floor(e / -step), a flat one holds everywhere or nowhere. Exact wherever -e + step - 1 stays an int64
// (a triangle's steps are 16 times a difference of two 32-bit positions).
inline bool RowColumns(const int64_t e[3], const int64_t step[3], int64_t box, int* k0, int* k1) {
    int64_t lo = 0, hi = box;
    for (int i = 0; i < 3; ++i) {
        const int64_t v = e[i], d = step[i];
        if (d > 0) {
            if (v < 0) lo = std::max(lo, (-v + d - 1) / d);
        } else if (d < 0) {
            if (v < 0) return false;
            hi = std::min(hi, v / -d);
        } else if (v < 0) {
            return false;
        }
    }
    if (lo > hi) return false;
    *k0 = int(lo), *k1 = int(hi);
    return true;
}

}  // namespace gx

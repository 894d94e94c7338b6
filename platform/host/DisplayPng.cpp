// Host display backend: shown frames as PNG files.
#include "platform/host/DisplayPng.h"

#include <png.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <sys/stat.h>

#include <climits>

#include <cstdio>
#include <vector>

#include "platform/host/HostOutputs.h"
#include "platform/os/os.h"

namespace {

std::string s_Dir;
// The buffer keeps its capacity between retraces. HostDisplayPngStart reserves the largest
// picture, so HostShownPicture's assign and resize take no new memory for pictures up to that
// size.
std::vector<uint8_t> s_Rgb;
std::vector<HostRetraceRange> s_Only;  // empty: every retrace

inline uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The retrace list is checked first, so an unlisted retrace costs no conversion. When
// HostShownPicture returns false, s_Rgb may still hold an earlier picture, so nothing may be
// written from it.
void Display(uint32_t retraceCount, const void* xfb, uint32_t width, uint32_t height, BOOL black, void*) {
    if (!s_Only.empty() && !HostRetraceListed(s_Only, retraceCount)) return;
    if (!HostShownPicture(xfb, width, height, black, &s_Rgb)) return;
    char path[PATH_MAX];
    // Six digits is a minimum width: retrace 120 gives frame_000120.png, and numbers above 999999
    // simply make longer names.
    std::snprintf(path, sizeof(path), "%s/frame_%06u.png", s_Dir.c_str(), retraceCount);
    if (!HostWritePng(path, s_Rgb.data(), width, height))
        OSPanic("DisplayPng.cpp", __LINE__, "cannot write the screenshot '%s'\n", path);
}

}  // namespace

bool HostDisplayPngStart(const std::string& dir, std::string* error) {
    struct stat st;
    if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = "the screenshot folder '" + dir + "' does not exist";
        return false;
    }
    // The folder is stored only after the check, so a failed start changes no state and adds no
    // display.
    s_Dir = dir;
    s_Rgb.reserve(HOST_PICTURE_MAX_RGB_BYTES);
    HostAddDisplay(Display, nullptr);
    return true;
}

void HostDisplayPngOnly(const std::vector<HostRetraceRange>& retraces) { s_Only = retraces; }

// s_Only stays set, so a later start keeps the old list until HostDisplayPngOnly is called again.
void HostDisplayPngStop() { HostRemoveDisplay(Display, nullptr); }

bool HostShownPicture(const void* xfb, uint32_t width, uint32_t height, BOOL black, std::vector<uint8_t>* rgb) {
    if (!xfb || width == 0 || height == 0) return false;
    // Blanking is tested after the null check, so a blanked output without a frame buffer still
    // returns false rather than a black picture.
    if (black) {
        rgb->assign(size_t(width) * height * 3, 0);
    } else {
        rgb->resize(size_t(width) * height * 3);  // every byte is written
        HostYuyvToRgb(xfb, width, height, rgb->data());
    }
    return true;
}

namespace {

// A pair of pixels' chroma as the offsets its three channels add to each luma.
struct ChromaOffsets {
    // dg is subtracted from the luma, while dr and db are added.
    int dr, dg, db;
};
// The factors are scaled by 256, and the added 128 rounds to nearest. With Cb 128 and Cr 228, cr
// is 100, so dr = 36028 >> 8 = 140, dg = 18428 >> 8 = 71 and db = 0; a luma of 200 then gives R
// 340, clamped to 255, G 129 and B 200.
inline ChromaOffsets PairOffsets(const uint8_t* pair) {
    const int cb = pair[1] - 128, cr = pair[3] - 128;
    return {(359 * cr + 128) >> 8, (88 * cb + 183 * cr + 128) >> 8, (454 * cb + 128) >> 8};
}

// The pixels of a row from pixel `from` (even) on, each handed to `store(p, r, g, b)`. A pair of pixels
// shares its chroma: its three offsets are worked out once.
template <typename Store>
inline void YuyvRowPixels(const uint8_t* row, uint32_t from, uint32_t width, Store store) {
    // `from` must be even, because x * 2 is the start of a four-byte pair only for even x; an odd
    // start would take the chroma bytes from the wrong places.
    for (uint32_t x = from; x < width; x += 2) {
        const uint8_t* pair = row + x * 2;
        const ChromaOffsets o = PairOffsets(pair);
        for (uint32_t p = x; p < x + 2 && p < width; ++p) {
            // An even pixel takes byte 0 of the pair and an odd one byte 2.
            const int Y = pair[(p & 1) * 2];
            store(p, Clamp255(Y + o.dr), Clamp255(Y - o.dg), Clamp255(Y + o.db));
        }
    }
}

void YuyvRowToXrgb(const uint8_t* row, uint32_t from, uint32_t width, uint32_t* out) {
    YuyvRowPixels(row, from, width, [out](uint32_t p, uint8_t r, uint8_t g, uint8_t b) {
        out[p] = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    });
}

#if defined(__x86_64__)
// Lumas and their pairs' offsets to 0x00RRGGBB words, each channel clamped to 0..255.
__attribute__((target("avx2"), always_inline)) inline __m256i XrgbLanes(__m256i y, __m256i dr, __m256i dg,
                                                                         __m256i db) {
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(255);
    // The comparisons are signed, so a negative sum becomes 0 instead of a huge value. After
    // clamping each channel fits in 8 bits, so the shifted channels cannot overlap in the OR
    // below.
    const __m256i r = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, dr), zero), top);
    const __m256i g = _mm256_min_epi32(_mm256_max_epi32(_mm256_sub_epi32(y, dg), zero), top);
    const __m256i b = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, db), zero), top);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
}

// Sixteen pixels (eight pairs, one 32-bit lane each) a step with the scalar arithmetic in 32-bit lanes;
// the rest of the row is left to the scalar loop. Returns the pixels done.
__attribute__((target("avx2"))) uint32_t YuyvRowToXrgbAvx2(const uint8_t* row, uint32_t width, uint32_t* out) {
    const __m256i byte = _mm256_set1_epi32(0xFF), half = _mm256_set1_epi32(128);
    uint32_t x = 0;
    // A step runs only if all sixteen pixels lie in the row: a width of 650 stops at 640 and
    // leaves 10. The result is a multiple of 16, so it meets the scalar loop's need for an even
    // start.
    for (; x + 16 <= width; x += 16) {
        // Each little-endian lane holds Y0 in its low byte, then Cb, Y1 and Cr in the top byte.
        // The unaligned load is needed because a row may start at any address.
        const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x * 2));
        const __m256i y0 = _mm256_and_si256(pairs, byte);
        const __m256i y1 = _mm256_and_si256(_mm256_srli_epi32(pairs, 16), byte);
        const __m256i cb = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(pairs, 8), byte), half);
        const __m256i cr = _mm256_sub_epi32(_mm256_srli_epi32(pairs, 24), half);
        // The arithmetic shift keeps the sign of negative offsets, as the scalar code does, so
        // both paths give the same pixels.
        const __m256i dr = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cr, _mm256_set1_epi32(359)), half), 8);
        const __m256i dg = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cb, _mm256_set1_epi32(88)),
                                              _mm256_mullo_epi32(cr, _mm256_set1_epi32(183))),
                             half),
            8);
        const __m256i db = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cb, _mm256_set1_epi32(454)), half), 8);
        const __m256i first = XrgbLanes(y0, dr, dg, db), second = XrgbLanes(y1, dr, dg, db);
        // Unpacking works within 128-bit halves: pairs 0, 1 | 4, 5 and 2, 3 | 6, 7.
        const __m256i lo = _mm256_unpacklo_epi32(first, second), hi = _mm256_unpackhi_epi32(first, second);
        // 0x20 joins the low halves of lo and hi, which are pixels 0 to 7; 0x31 joins the high
        // halves, pixels 8 to 15.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return x;
}
#endif

}  // namespace

void HostYuyvToRgb(const void* yuyv, uint32_t width, uint32_t height, uint8_t* rgb) {
    const uint8_t* in = static_cast<const uint8_t*>(yuyv);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = in + size_t(y) * width * 2;
        uint8_t* out = rgb + size_t(y) * width * 3;
        YuyvRowPixels(row, 0, width, [out](uint32_t p, uint8_t r, uint8_t g, uint8_t b) {
            out[p * 3] = r;
            out[p * 3 + 1] = g;
            out[p * 3 + 2] = b;
        });
    }
}

void HostYuyvToXrgb(const void* yuyv, uint32_t width, uint32_t height, uint32_t* xrgb, size_t pitch) {
#if defined(__x86_64__)
    // The AVX2 function may run only on a processor that has those instructions, so the choice is
    // made at run time, once.
    static const bool s_Avx2 = __builtin_cpu_supports("avx2");
#endif
    const uint8_t* in = static_cast<const uint8_t*>(yuyv);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = in + size_t(y) * width * 2;
        uint32_t* out = xrgb + size_t(y) * pitch;
        uint32_t done = 0;
#if defined(__x86_64__)
        if (s_Avx2) done = YuyvRowToXrgbAvx2(row, width, out);
#endif
        // This finishes what the AVX2 step left, or converts the whole row when `done` is 0.
        YuyvRowToXrgb(row, done, width, out);
    }
}

bool HostWritePng(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp comes last because it needs a valid png. A libpng error in the calls below jumps back
    // here with a nonzero value, so this branch also cleans up after failed writes.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, const_cast<uint8_t*>(rgb + size_t(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at fclose, so its result decides whether the file was
    // written.
    return std::fclose(f) == 0;
}

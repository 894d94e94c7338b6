// Host display backend: shown frames as PNG files.
#include "platform/host/DisplayPng.h"

#include <png.h>
#include <sys/stat.h>

#include <climits>

#include <cstdio>
#include <vector>

#include "platform/host/HostOutputs.h"
#include "platform/os/os.h"

namespace {

std::string s_Dir;
std::vector<uint8_t> s_Rgb;
std::vector<HostRetraceRange> s_Only;  // empty: every retrace

inline uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

void Display(uint32_t retraceCount, const void* xfb, uint32_t width, uint32_t height, BOOL black, void*) {
    if (!s_Only.empty() && !HostRetraceListed(s_Only, retraceCount)) return;
    if (!HostShownPicture(xfb, width, height, black, &s_Rgb)) return;
    char path[PATH_MAX];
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
    s_Dir = dir;
    s_Rgb.reserve(HOST_PICTURE_MAX_RGB_BYTES);
    HostAddDisplay(Display, nullptr);
    return true;
}

void HostDisplayPngOnly(const std::vector<HostRetraceRange>& retraces) { s_Only = retraces; }

void HostDisplayPngStop() { HostRemoveDisplay(Display, nullptr); }

bool HostShownPicture(const void* xfb, uint32_t width, uint32_t height, BOOL black, std::vector<uint8_t>* rgb) {
    if (!xfb || width == 0 || height == 0) return false;
    if (black) {
        rgb->assign(size_t(width) * height * 3, 0);
    } else {
        rgb->resize(size_t(width) * height * 3);  // every byte is written
        HostYuyvToRgb(xfb, width, height, rgb->data());
    }
    return true;
}

void HostYuyvToRgb(const void* yuyv, uint32_t width, uint32_t height, uint8_t* rgb) {
    const uint8_t* in = static_cast<const uint8_t*>(yuyv);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = in + size_t(y) * width * 2;
        uint8_t* out = rgb + size_t(y) * width * 3;
        // A pair of pixels shares its chroma: its three offsets are worked out once.
        for (uint32_t x = 0; x < width; x += 2) {
            const uint8_t* pair = row + x * 2;
            const int cb = pair[1] - 128, cr = pair[3] - 128;
            const int dr = (359 * cr + 128) >> 8, dg = (88 * cb + 183 * cr + 128) >> 8, db = (454 * cb + 128) >> 8;
            for (uint32_t p = x; p < x + 2 && p < width; ++p) {
                const int Y = pair[(p & 1) * 2];
                out[p * 3] = Clamp255(Y + dr);
                out[p * 3 + 1] = Clamp255(Y - dg);
                out[p * 3 + 2] = Clamp255(Y + db);
            }
        }
    }
}

bool HostWritePng(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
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
    return std::fclose(f) == 0;
}

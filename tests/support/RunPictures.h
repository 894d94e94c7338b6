// What a torvane run left behind, read by process tests: the retraces its trace lines name and the
// pictures it wrote, looked at region by region.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

// The retrace a trace line starting with `head` names ("<head><retrace>: <rest>..."), the first such
// line at or after `*from`; -1 when there is none. `*from` moves past the line found, so that a run of
// calls finds lines in the order they were printed.
inline int NextRetrace(const std::string& out, const std::string& head, const std::string& rest, size_t* from) {
    for (size_t at = out.find(head, *from); at != std::string::npos; at = out.find(head, at + 1)) {
        unsigned retrace = 0;
        int used = 0;
        if (std::sscanf(out.c_str() + at + head.size(), "%u: %n", &retrace, &used) == 1 &&
            out.compare(at + head.size() + size_t(used), rest.size(), rest) == 0) {
            *from = at + head.size();
            return int(retrace);
        }
    }
    return -1;
}

// As NextRetrace, from `from` without moving it.
inline int RetraceOf(const std::string& out, const std::string& head, const std::string& rest, size_t from = 0) {
    return NextRetrace(out, head, rest, &from);
}

// How often `text` occurs in `out`.
inline size_t Count(const std::string& out, const std::string& text) {
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
}

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;

    bool Empty() const { return rgb.empty(); }
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + size_t(x)) * 3]; }
    // The pixels of the box [x0, x1) x [y0, y1) for which `test` holds.
    template <class Test>
    int CountIn(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
    bool SameIn(const Picture& other, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (std::memcmp(At(x, y), other.At(x, y), 3) != 0) return false;
        return true;
    }
    // The box's pixels within `tolerance` of the other picture's in every channel (an effect added faintly
    // over the backdrop moves them by a level or two).
    bool NearIn(const Picture& other, int x0, int y0, int x1, int y1, int tolerance) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(At(x, y)[c]) - int(other.At(x, y)[c])) > tolerance) return false;
        return true;
    }
};

// The picture of `retrace` a run wrote into `dir` (empty when it wrote none).
inline Picture ReadPicture(const std::filesystem::path& dir, int retrace) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", retrace);
    Picture p;
    p.rgb = ReadPngRgb((dir / name).string(), &p.width, &p.height);
    return p;
}

// A pixel within `tolerance` of the colour 0xRRGGBB in each channel.
inline bool Near(const uint8_t* p, uint32_t rgb, int tolerance) {
    return std::abs(p[0] - int(rgb >> 16 & 0xFF)) <= tolerance && std::abs(p[1] - int(rgb >> 8 & 0xFF)) <= tolerance &&
           std::abs(p[2] - int(rgb & 0xFF)) <= tolerance;
}

// The interface's gold (0xFFCC00, anti-aliased and shaded) and white.
inline bool Gold(const uint8_t* p) {
    return p[0] >= 120 && p[1] >= 90 && p[2] <= 100 && p[0] > p[1] + 10 && p[1] > p[2] + 40;
}
inline bool White(const uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }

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

// What a run printed while its level was reloaded: from the teardown's heap line at or after `from` to
// the line `again` (the match flow entering its match once more); empty when either is missing.
inline std::string ReloadLines(const std::string& out, size_t from, const std::string& again) {
    const size_t exitLevel = out.find("Heap LevelFlow: Exit Level", from);
    if (exitLevel == std::string::npos) return "";
    const size_t end = out.find(again, exitLevel);
    return end == std::string::npos ? "" : out.substr(exitLevel, end - exitLevel);
}

// True when `lines` show one loading screen: one start, then one end, and no other loading-screen line.
inline bool OneLoadingScreen(const std::string& lines) {
    size_t at = 0;
    const int start = NextRetrace(lines, "LoadingScreen at ", "start ", &at);
    const int end = NextRetrace(lines, "LoadingScreen at ", "end\n", &at);
    return Count(lines, "LoadingScreen at ") == 2 && start > 0 && end > start;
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

// Pixels of the clear colour (0, 0, 0) in a picture: where nothing was drawn.
inline int ClearColourPixels(const Picture& P) {
    return P.CountIn(0, 0, int(P.width), int(P.height), [](const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; });
}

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

// ---- The wrestlers' costumes in a match picture ----

// Costume A's red and costume B's blue, lit or shaded; the HUD's blue sits above kBelowHud.
inline bool CostumeA(const uint8_t* p) { return p[0] > 50 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }
inline bool CostumeB(const uint8_t* p) { return p[2] > 50 && p[2] > 2 * p[0] && 2 * p[2] > 3 * p[1]; }
// The mannequin's skin: brown, red above green above blue (neither the mat's pale blue nor the dark wall).
inline bool Skin(const uint8_t* p) { return p[0] > 50 && p[0] < 170 && p[1] < p[0] && p[2] < p[1] && p[0] - p[2] > 20; }
constexpr int kBelowHud = 80;

// Where a costume shows in a picture below the HUD's panels: the wearer's costume is its largest
// connected patch (the crowd in the stands wears the same colours in small patches, one per person):
// its pixels, their box, and the height of the wrestler wearing it (the patch and the skin within its
// columns, from at most half the patch's height above it: his head, not the stands behind it).
struct FCostumeSeen {
    int Pixels = 0, Left = 0, Right = 0, Top = 0, Bottom = 0, Height = 0;
};

template <class Test>
FCostumeSeen SeeCostume(const Picture& P, Test Costume) {
    const int W = int(P.width), H = int(P.height);
    std::vector<uint8_t> Seen(size_t(W) * size_t(H), 0);
    std::vector<std::pair<int, int>> Stack;
    FCostumeSeen Best;
    for (int y0 = kBelowHud; y0 < H; ++y0)
        for (int x0 = 0; x0 < W; ++x0) {
            if (Seen[size_t(y0) * W + x0] || !Costume(P.At(x0, y0))) continue;
            FCostumeSeen C;
            C.Left = C.Right = x0, C.Top = C.Bottom = y0;
            Seen[size_t(y0) * W + x0] = 1;
            Stack.assign(1, {x0, y0});
            while (!Stack.empty()) {
                const auto [x, y] = Stack.back();
                Stack.pop_back();
                ++C.Pixels;
                C.Left = std::min(C.Left, x), C.Right = std::max(C.Right, x);
                C.Top = std::min(C.Top, y), C.Bottom = std::max(C.Bottom, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || nx >= W || ny < kBelowHud || ny >= H) continue;
                        uint8_t& Mark = Seen[size_t(ny) * W + nx];
                        if (Mark || !Costume(P.At(nx, ny))) continue;
                        Mark = 1;
                        Stack.push_back({nx, ny});
                    }
            }
            if (C.Pixels > Best.Pixels) Best = C;
        }
    if (Best.Pixels == 0) return Best;
    int Top = Best.Top, Bottom = Best.Bottom;
    const int From = std::max(kBelowHud, Best.Top - (Best.Bottom - Best.Top + 1) / 2);
    for (int y = From; y < H; ++y)
        for (int x = Best.Left; x <= Best.Right; ++x)
            if (Skin(P.At(x, y))) Top = std::min(Top, y), Bottom = std::max(Bottom, y);
    Best.Height = Bottom - Top + 1;
    return Best;
}

// The pixels of the costume's box washed out to white (every channel 240 or more), and whether they are
// at most 1% of the box: a lit costume keeps its colour, the sides turned to the light included.
inline int WashedOut(const Picture& P, const FCostumeSeen& C) {
    return P.CountIn(C.Left, C.Top, C.Right + 1, C.Bottom + 1,
                     [](const uint8_t* p) { return p[0] >= 240 && p[1] >= 240 && p[2] >= 240; });
}
inline bool KeepsItsColour(const Picture& P, const FCostumeSeen& C) {
    return 100 * WashedOut(P, C) <= (C.Right - C.Left + 1) * (C.Bottom - C.Top + 1);
}

inline std::string Describe(const FCostumeSeen& C) {
    return std::to_string(C.Pixels) + " pixels in x " + std::to_string(C.Left) + "-" + std::to_string(C.Right) +
           ", y " + std::to_string(C.Top) + "-" + std::to_string(C.Bottom) + ", wearer " + std::to_string(C.Height) +
           " tall";
}

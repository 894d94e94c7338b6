// End to end as the torvane program: a tornado tag match from the debug selector, the roster's first four
// wrestlers in their first attires, all four the computer's. As they wait in their corners for the bell,
// the picture shows each wrestler's own costume colour (from the roster) on his torso, four patches in
// four places, the four colours plainly apart from one another.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"
#include "tools/lib/GameManifest.h"

namespace {

namespace fs = std::filesystem;

// The selector's answers from frame 100: "Tornado Tag"; then for each of the four seats roster wrestler
// seat + 1, model A, controller seat + 1, AI on; the first arena.
std::string TornadoScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    int frame = 100;
    auto press = [&](const char* button) {
        PressRemote(s, frame, 0, button);
        frame += 8;
    };
    std::vector<int> rows = {1};
    for (int seat = 0; seat < 4; ++seat) rows.insert(rows.end(), {seat, 0, seat, 1});
    rows.push_back(0);
    for (const int down : rows) {
        for (int i = 0; i < down; ++i) press("down");
        press("a");
        frame += 6;
    }
    return s.str();
}

// The four wrestlers stand in their corners from the match's first frame (656) until they walk out at
// the bell (779); by this frame the picture has faded in.
constexpr int kInCorners = 770;
// The bottom HUD's panels (names, meters, portraits) start below this row.
constexpr int kAboveBottomHud = 350;

// The hue (degrees) and saturation of a colour.
void HueOf(float r, float g, float b, float* hue, float* saturation) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    *saturation = hi > 0.0f ? (hi - lo) / hi : 0.0f;
    if (hi == lo) *hue = 0.0f;
    else if (hi == r) *hue = 60.0f * std::fmod((g - b) / (hi - lo) + 6.0f, 6.0f);
    else if (hi == g) *hue = 60.0f * ((b - r) / (hi - lo) + 2.0f);
    else *hue = 60.0f * ((r - g) / (hi - lo) + 4.0f);
}

float HueApart(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

// A costume colour lit, shaded or fogged: its hue within 15 degrees, plainly coloured, not dark.
struct ShadeOf {
    float hue = 0.0f, saturation = 0.0f;
    explicit ShadeOf(uint32_t rgb) { HueOf(float(rgb >> 16 & 0xFF), float(rgb >> 8 & 0xFF), float(rgb & 0xFF), &hue, &saturation); }
    bool operator()(const uint8_t* p) const {
        float h = 0.0f, s = 0.0f;
        HueOf(p[0], p[1], p[2], &h, &s);
        return std::max({p[0], p[1], p[2]}) >= 40 && s >= 0.3f && HueApart(h, hue) <= 15.0f;
    }
};

TEST(TornadoTagCostumesRun, TheFourWrestlersWearTheirOwnColoursPlainlyApart) {
    GameManifest manifest;
    std::string error;
    ASSERT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &manifest, &error)) << error;
    ASSERT_GE(manifest.wrestlers.size(), 4u);
    char pattern[] = "/tmp/torvane-tornado-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "tornado.txt") << TornadoScript();
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(kInCorners + 2) +
                                      " --input " + (dir / "tornado.txt").string() +
                                      ScreenshotArgs(dir.string(), std::to_string(kInCorners)));
    Picture shown = ReadPicture(dir, kInCorners);
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_NE(run.out.find("LevelFlow: type 2, mode 1, 4 players"), std::string::npos) << run.out;
    // Still in their corners: nobody has walked yet.
    EXPECT_EQ(run.out.find(": state Walk,"), std::string::npos) << run.out;
    ASSERT_FALSE(shown.Empty());
    // The bottom HUD's panels wear the same colours: only the ring is looked at.
    for (uint32_t y = kAboveBottomHud; y < shown.height; ++y)
        std::fill_n(shown.rgb.begin() + ptrdiff_t(size_t(y) * shown.width * 3), size_t(shown.width) * 3, uint8_t(0));

    FCostumeSeen seen[4];
    float hue[4] = {};
    for (int w = 0; w < 4; ++w) {
        const uint32_t colour = manifest.wrestlers[w].colours[0];
        const ShadeOf shade(colour);
        seen[w] = SeeCostume(shown, shade);
        const std::string who = manifest.wrestlers[w].displayName + ": " + Describe(seen[w]);
        // A torso's worth of his colour, as tall as a torso (the crowd's shirts are small).
        EXPECT_GT(seen[w].Pixels, 300) << who;
        EXPECT_GT(seen[w].Bottom - seen[w].Top, 25) << who;
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = seen[w].Top; y <= seen[w].Bottom; ++y)
            for (int x = seen[w].Left; x <= seen[w].Right; ++x)
                if (shade(shown.At(x, y))) {
                    const uint8_t* p = shown.At(x, y);
                    r += p[0], g += p[1], b += p[2], ++n;
                }
        ASSERT_GT(n, 0) << who;
        float saturation = 0.0f;
        HueOf(r / float(n), g / float(n), b / float(n), &hue[w], &saturation);
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const std::string pair = manifest.wrestlers[a].displayName + " and " + manifest.wrestlers[b].displayName;
            // Four places: no two patches share their box.
            const bool apartX = seen[a].Right < seen[b].Left || seen[b].Right < seen[a].Left;
            const bool apartY = seen[a].Bottom < seen[b].Top || seen[b].Bottom < seen[a].Top;
            EXPECT_TRUE(apartX || apartY) << pair << ": " << Describe(seen[a]) << " / " << Describe(seen[b]);
            // And the colours seen plainly apart.
            EXPECT_GT(HueApart(hue[a], hue[b]), 40.0f) << pair << ": hues " << hue[a] << " and " << hue[b];
        }
}

}  // namespace

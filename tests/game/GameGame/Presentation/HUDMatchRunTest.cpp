// End to end as the torvane program, on the repository's sample match (wrestler 1 walks up, kicks
// wrestler 2 down and pins him; wrestler 2 does not shake): the loading screen with its tip between the
// level's start and its systems starting up, the two HUD panels in place once it ends, the pin count's
// "1", "2", "3" and the big shake meter during the pin, the kick-out hint's window in its corner, and
// nothing of the pin on screen once the count has ended. A first run with the presentation trace gives
// the retraces of those moments; a second run, which must print the same, writes their pictures; a third,
// shorter one prints the same up to the panels and writes the same first two pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"

namespace fs = std::filesystem;

namespace {

const std::string kSampleMatchScript = std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/match.txt";

// Enough frames for the whole match, its victory and the way back to the selector; a run that hangs
// never prints the level's exit.
constexpr int kRunFrames = 1760;

struct Moments {
    int loadingStart, loadingEnd, pinCountOn, shakeOn, hint, pinCountOff;
    std::string picture;
};

TEST(HUDMatchRun, TheLoadingScreenPanelsPinCountShakeMeterAndHintShowWhereAndWhenTheyShould) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const fs::path dir = ScriptFolder("match.txt", Bytes(kSampleMatchScript));
    ASSERT_FALSE(dir.empty());
    const std::string command = TorvaneCommand() + " --trace-hud --frames " + std::to_string(kRunFrames) +
                                " --input " + (dir / "match.txt").string();
    const ProgramRun traced = RunCommand(command);
    ASSERT_EQ(traced.status, 0) << traced.out;
    const std::string& out = traced.out;

    // One loading screen, a tip on one of the two tip pictures, between the level's start and its systems
    // starting up; the match runs to its end and the level is left.
    const size_t start = out.find("Heap LevelFlow: Start: ");
    const size_t started = out.find("Heap LevelFlow: Systems Started Up: ");
    ASSERT_NE(start, std::string::npos) << out;
    ASSERT_NE(started, std::string::npos) << out;
    EXPECT_EQ(Count(out, ": start type "), 1u) << out;
    EXPECT_EQ(Count(out, "LoadingScreen at "), 2u) << out;
    Moments m;
    m.loadingStart = RetraceOf(out, "LoadingScreen at ", "start type 1, tip ", start);
    m.loadingEnd = RetraceOf(out, "LoadingScreen at ", "end", start);
    ASSERT_GT(m.loadingStart, 0) << out;
    ASSERT_GT(m.loadingEnd, m.loadingStart) << out;
    EXPECT_LT(out.find("LoadingScreen at "), started);
    EXPECT_LT(out.find(": end\n", out.find("LoadingScreen at ")), started);
    const size_t tipLine = out.find(": start type 1, tip ");
    const std::string tip = out.substr(tipLine, out.find('\n', tipLine) - tipLine);
    m.picture = tip.substr(tip.find("picture ") + 8);
    EXPECT_TRUE(m.picture == "COACHTIPS00_" || m.picture == "COACHTIPS01_") << tip;

    // Wrestler 2 (player 1) is pinned: his count and his big shake meter go on, the kick-out hint shows
    // once his pin has lasted a second, the meter goes off, the pin wins and the count ends.
    m.pinCountOn = RetraceOf(out, "HUD at ", "player 1 pin count on");
    m.shakeOn = RetraceOf(out, "HUD at ", "player 1 shake meter on full");
    m.hint = RetraceOf(out, "Help at ", "player 1 hint 17");
    const int shakeOff = RetraceOf(out, "HUD at ", "player 1 shake meter off");
    m.pinCountOff = RetraceOf(out, "HUD at ", "player 1 pin count off");
    ASSERT_GT(m.pinCountOn, m.loadingEnd) << out;
    EXPECT_EQ(m.shakeOn, m.pinCountOn) << out;
    EXPECT_GE(m.hint, m.pinCountOn + 60) << out;
    EXPECT_LT(m.hint, m.pinCountOn + 75) << out;
    EXPECT_GT(shakeOff, m.hint) << out;
    EXPECT_GT(m.pinCountOff, shakeOff) << out;
    EXPECT_LT(out.find("UGameMatchManager::AttemptKillPin"), out.rfind("pin count off")) << out;
    EXPECT_EQ(Count(out, "Help at "), 1u) << out;
    for (const char* other : {"player 0 pin count", "player 0 shake meter", "Popup at "})
        EXPECT_EQ(Count(out, other), 0u) << other << "\n" << out;
    EXPECT_NE(out.find("Heap LevelFlow: Exit Level: "), std::string::npos) << out;

    // The pictures of those moments, written by a second run that prints what the first printed.
    const int loading = m.loadingStart + 70;          // faded in, before the fade out
    const int panels = m.loadingEnd + 75;             // slid in, the scene faded in
    // Each number well in, past its first frames in which it fades up over the arena behind it.
    const int counts[3] = {m.pinCountOn + 40, m.pinCountOn + 100, m.pinCountOn + 160};
    const int window = m.hint + 60;                   // faded in
    const int after = m.pinCountOff + 30;
    std::string frames;
    for (int f : {loading, panels, counts[0], counts[1], counts[2], window, after})
        frames += (frames.empty() ? "" : ",") + std::to_string(f);
    fs::create_directory(dir / "0");
    const ProgramRun shot = RunCommand(command + ScreenshotArgs((dir / "0").string(), frames));
    ASSERT_EQ(shot.status, 0) << shot.out;
    EXPECT_TRUE(shot.out == out) << "a run with pictures printed differently";
    const fs::path pics = dir / "0";

    // The tip picture fills the screen in its own colour, the tip's title is drawn in gold inside the dark
    // panel under the tip, and the spinner and the word sit at the bottom right.
    const Picture load = ReadPicture(pics, loading);
    ASSERT_FALSE(load.Empty());
    const uint32_t background = m.picture == "COACHTIPS00_" ? 0x1C3A70 : 0x6E1C2A;
    const int panelTop = m.picture == "COACHTIPS00_" ? 265 : 282;
    const int w = int(load.width), h = int(load.height);
    EXPECT_GT(load.CountIn(0, 0, w, h, [&](const uint8_t* p) { return Near(p, background, 3); }), w * h / 4);
    EXPECT_GT(load.CountIn(100, panelTop + 8, w - 100, panelTop + 50, Gold), 40);
    EXPECT_GT(load.CountIn(w - 150, h - 50, w, h, White), 20);
    EXPECT_GT(load.CountIn(w - 150, h - 50, w, h, Gold), 5);

    // The panels have slid in: the portraits stand where they stand during the pin (their squares above
    // the arena's wall, which the camera shows higher or lower as it frames the wrestlers). The
    // knock-down's shock ring, fading out as the pin starts, still lightens the backdrop below the right
    // one by a level.
    const Picture in = ReadPicture(pics, panels), pin = ReadPicture(pics, counts[0]);
    ASSERT_FALSE(in.Empty());
    ASSERT_FALSE(pin.Empty());
    // (Inside the portraits: around them the crowd moves.)
    EXPECT_TRUE(in.SameIn(pin, 24, 16, 72, 66));
    EXPECT_TRUE(in.NearIn(pin, w - 72, 16, w - 24, 66, 2));

    // "1", "2", "3" at the count's place, one a second, each its own picture; the big meter's dark dial at
    // (0.71 W, 0.55 H).
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        const Picture p = ReadPicture(pics, counts[i]);
        ASSERT_FALSE(p.Empty());
        numbers[i] = p.CountIn(415, 120, 490, 215, White);
        EXPECT_GT(numbers[i], 30) << "second " << i + 1;
        const uint8_t* dial = p.At(int(0.71f * float(w)), int(0.55f * float(h)));
        EXPECT_LT(dial[0] + dial[1] + dial[2], 240) << "second " << i + 1;
    }
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_NE(numbers[1], numbers[2]);

    // The hint's window, its gold frame centred at (W - 110, 111): its sides found on rows clear of the pin
    // count's box below it, its top and bottom on columns right of that box and inside the frame's right
    // side; both left of the picture's last 24 columns, past the frame's right side, where the ring's gold
    // corner post stands in the pin's picture (where the pin lies, the post can stand against the frame's
    // right side: its gold below the frame is no part of it).
    const Picture hint = ReadPicture(pics, window);
    ASSERT_FALSE(hint.Empty());
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 80; y < 140; ++y)
        for (int x = w / 2; x < w - 24; ++x)
            if (Gold(hint.At(x, y))) x0 = std::min(x0, x), x1 = std::max(x1, x);
    for (int y = 40; y < 180; ++y)
        for (int x = w - 150; x < std::min(x1 - 6, w - 24); ++x)
            if (Gold(hint.At(x, y))) y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_NEAR((x0 + x1) / 2.0, w - 110, 2.0) << x0 << "-" << x1;
    EXPECT_NEAR((y0 + y1) / 2.0, 111, 2.0) << y0 << "-" << y1;

    // Once the count has ended neither widget is left on screen.
    const Picture end = ReadPicture(pics, after);
    ASSERT_FALSE(end.Empty());
    EXPECT_EQ(end.CountIn(415, 120, 490, 215, White), 0);
    const uint8_t* floor = end.At(int(0.71f * float(w)), int(0.55f * float(h)));
    EXPECT_GT(floor[0] + floor[1] + floor[2], 400);

    // A third run, up to the panels' picture, prints and draws the same.
    if (kRepeatRuns) {
        fs::create_directory(dir / "1");
        const ProgramRun again =
            RunCommand(TorvaneCommand() + " --trace-hud --frames " + std::to_string(panels) + " --input " +
                       (dir / "match.txt").string() +
                       ScreenshotArgs((dir / "1").string(), std::to_string(loading) + "," + std::to_string(panels)));
        ASSERT_EQ(again.status, 0) << again.out;
        EXPECT_TRUE(PrintsTheStartOf(again, traced)) << again.out;
        for (int f : {loading, panels})
            EXPECT_TRUE(PngFrame(dir / "1", unsigned(f)) == PngFrame(pics, unsigned(f))) << "frame " << f;
    }
    fs::remove_all(dir);
}

// The README's kick (frame 717 of the sample match): each panel's name starts 28 pixels from the
// portrait's centre, in the portrait's last columns, and the portraits leave those columns clear: none of
// their colours there, while the rest of each portrait shows them.
TEST(HUDMatchRun, ThePanelsNamesStandBesideThePortraitsNotOnThem) {
    const fs::path dir = ScriptFolder("match.txt", Bytes(kSampleMatchScript));
    ASSERT_FALSE(dir.empty());
    fs::create_directory(dir / "0");
    const ProgramRun run = RunCommand(TorvaneCommand() + " --frames 720 --input " + (dir / "match.txt").string() +
                                      ScreenshotArgs((dir / "0").string(), "717"));
    ASSERT_EQ(run.status, 0) << run.out;
    const Picture p = ReadPicture(dir / "0", 717);
    ASSERT_FALSE(p.Empty());
    // data/ui/portraits.yaml: the backgrounds, the neck, the face and the hair (the dark shirt is the
    // plate's own colour).
    const uint32_t colours[] = {0x284878, 0x782830, 0x2C6A40, 0x6A5020, 0xC89870, 0xE0B090, 0x30241C};
    const auto portrait = [&](const uint8_t* px) {
        for (uint32_t c : colours)
            if (Near(px, c, 3)) return true;
        return false;
    };
    // The portraits' squares: 64 pixels round (48, 40) and (W - 48, 40); the names' columns are the last
    // six of the left square and the first six of the mirrored right one.
    const int w = int(p.width);
    EXPECT_EQ(p.CountIn(74, 8, 80, 72, portrait), 0);
    EXPECT_EQ(p.CountIn(w - 80, 8, w - 74, 72, portrait), 0);
    EXPECT_GT(p.CountIn(16, 8, 74, 72, portrait), 2000);
    EXPECT_GT(p.CountIn(w - 74, 8, w - 16, 72, portrait), 2000);
    fs::remove_all(dir);
}

}  // namespace

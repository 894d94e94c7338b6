// The broad phase's shapes on the pawn overlay, as the torvane program shows them: in a singles match of two
// human wrestlers, minus shows the tool kit, a second minus gives the bar the pad, "View" (right twice)
// and its sixth item "Capsule Collision" are chosen with A, and a third minus puts the kit away. Wrestler 1
// then walks up to wrestler 2 and kicks him down. With the option on, the standing wrestlers' capsules show
// as green wire spheres at their ends and the fallen one's as three yellow ones. The same run choosing the
// view mode already in use instead (the match takes the A too: both runs punch alike) draws the same
// frames without a wire. With "Sphere Collision" chosen instead, the move's sphere shows red while
// wrestler 1 leans into the ropes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKitOn = 600 + kLoadingScreenFrames, kBar = kKitOn + 8, kView = kBar + 8, kItems = kView + 24;
constexpr int kChoose = kItems + 6 * 6, kKitOff = kChoose + 24;
constexpr int kStandingShown = kKitOff + 70, kWalkFrom = kStandingShown + 40, kKick = kWalkFrom + 60;
constexpr int kLyingShown = kKick + 70;
// The sphere's run: wrestler 1 walks into the +X ropes and is shown pressing against them.
constexpr int kPressShown = kWalkFrom + 140;

// Kit and bar up, the "View" menu's item `downs` below its first chosen with A, the kit put away.
void ChooseViewItem(std::ostringstream& s, int downs) {
    PressRemote(s, kKitOn, 0, "minus");
    PressRemote(s, kBar, 0, "minus");
    PressInTurn(s, kView, {"right", "right"});
    for (int i = 0; i < downs; ++i) PressRemote(s, kItems + 6 * i, 0, "down");
    PressRemote(s, kChoose, 0, "a");
    PressRemote(s, kKitOff, 0, "minus");
}

// The run's script: "Capsule Collision" chosen (`on`), or instead the first item, "Polygons", the view
// mode the match already draws in. The pad's down presses do nothing in the match. Then the walk-up and
// the kick.
std::string ShapesScript(bool on) {
    std::ostringstream s;
    s << "1 remote 0 connect nunchuk\n";
    SelectorSinglesAnswers(s, 100, false);
    ChooseViewItem(s, on ? 5 : 0);
    s << kWalkFrom << " remote 0 stick " << SinglesWalkStick() << "\n"
      << kWalkFrom + 20 << " remote 0 stick 0 0\n"
      << kKick - 20 << " remote 0 connect classic\n"
      << kKick << " remote 0 classic x\n"
      << kKick + 4 << " remote 0 classic\n";
    return s.str();
}

bool Green(const uint8_t* p) { return Near(p, 0x00FF00, 2); }
bool Yellow(const uint8_t* p) { return Near(p, 0xFFFF00, 2); }
// Whether the pixel `on` is tinted toward the wire's green or yellow from `off` (the lines' edges blend
// with what lies below them).
bool WireTinted(const uint8_t* on, const uint8_t* off) {
    auto green = [](const uint8_t* p) { return int(p[1]) - std::max(int(p[0]), int(p[2])); };
    auto yellow = [](const uint8_t* p) { return std::min(int(p[0]), int(p[1])) - int(p[2]); };
    return green(on) > green(off) || yellow(on) > yellow(off);
}

// Wrestler 1 leans into the +X ropes from kWalkFrom on, "Sphere Collision" chosen (`on`) or "Polygons".
std::string SphereScript(bool on) {
    std::ostringstream s;
    s << "1 remote 0 connect nunchuk\n";
    SelectorSinglesAnswers(s, 100, false);
    ChooseViewItem(s, on ? 6 : 0);
    const FViewStick Stick = StickThroughMatchView(1.0f, 0.0f, 1.0f);
    s << kWalkFrom << " remote 0 stick " << Stick.x << " " << Stick.y << "\n";
    return s.str();
}

struct ShapesRun {
    ProgramRun Run;
    std::vector<Picture> Shown;
};

// Runs `script`, keeping the pictures of the retraces `frames` (in order).
ShapesRun RunShapes(const std::string& script, std::initializer_list<int> frames) {
    ShapesRun R;
    const fs::path Dir = ScriptFolder("shapes.txt", script);
    if (Dir.empty()) return R;
    std::string list;
    for (const int f : frames) list += (list.empty() ? "" : ",") + std::to_string(f);
    R.Run = RunCommand(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(std::max(frames) + 1) +
                       " --input " + (Dir / "shapes.txt").string() + ScreenshotArgs(Dir.string(), list));
    for (const int f : frames) R.Shown.push_back(ReadPicture(Dir, f));
    if (!std::getenv("TORVANE_KEEP_SHAPES_FRAMES")) fs::remove_all(Dir);
    else std::printf("frames kept in %s\n", Dir.c_str());
    return R;
}

// The pixels of `on` that differ from `off` other than by the wire's tint.
int OtherThanTheWire(const Picture& on, const Picture& off) {
    int Other = 0;
    for (int y = 0; y < int(on.height); ++y)
        for (int x = 0; x < int(on.width); ++x) {
            const uint8_t *p = on.At(x, y), *q = off.At(x, y);
            if (std::memcmp(p, q, 3) != 0 && !WireTinted(p, q)) ++Other;
        }
    return Other;
}

TEST(BroadPhaseShapesRun, TheCapsuleOptionDrawsEachWrestlersCapsuleAndOffTheFramesHaveNone) {
    const ShapesRun On = RunShapes(ShapesScript(true), {kStandingShown, kLyingShown});
    const ShapesRun Off = RunShapes(ShapesScript(false), {kStandingShown, kLyingShown});
    ASSERT_EQ(On.Run.status, 0) << On.Run.out;
    ASSERT_EQ(Off.Run.status, 0) << Off.Run.out;
    for (const ShapesRun* R : {&On, &Off})
        for (const Picture& P : R->Shown) ASSERT_FALSE(P.Empty());
    // Wrestler 2 lies on the mat when the second pictures are taken, in both runs.
    const size_t Down = On.Run.out.find("Pawn 1 at ");
    ASSERT_NE(On.Run.out.find("state KnockedDown", Down), std::string::npos) << On.Run.out;
    EXPECT_EQ(PawnTraceLines(On.Run.out), PawnTraceLines(Off.Run.out)) << "the option changes nothing in the match";
    const Picture &Standing = On.Shown[0], &Lying = On.Shown[1];
    const int W = int(Standing.width), H = int(Standing.height);
    // Standing: two green capsules, one in each half; nothing yellow.
    EXPECT_GT(Standing.CountIn(0, 0, W / 2, H, Green), 200);
    EXPECT_GT(Standing.CountIn(W / 2, 0, W, H, Green), 200);
    EXPECT_EQ(Standing.CountIn(0, 0, W, H, Yellow), 0);
    // Lying: his capsule yellow, the standing kicker's green.
    EXPECT_GT(Lying.CountIn(0, 0, W, H, Yellow), 200);
    EXPECT_GT(Lying.CountIn(0, 0, W, H, Green), 200);
    // Off: no wire, and every pixel as with the option on but where the wire tints it.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Off.Shown[i].CountIn(0, 0, W, H, Green) + Off.Shown[i].CountIn(0, 0, W, H, Yellow), 0) << i;
        EXPECT_EQ(OtherThanTheWire(On.Shown[i], Off.Shown[i]), 0) << i;
    }
}

bool Red(const uint8_t* p) { return Near(p, 0xFF0000, 2); }

TEST(BroadPhaseShapesRun, TheSphereOptionDrawsTheMovesSphereRedWhereItMeetsTheRopes) {
    const ShapesRun On = RunShapes(SphereScript(true), {kPressShown});
    const ShapesRun Off = RunShapes(SphereScript(false), {kPressShown});
    ASSERT_EQ(On.Run.status, 0) << On.Run.out;
    ASSERT_EQ(Off.Run.status, 0) << Off.Run.out;
    ASSERT_FALSE(On.Shown[0].Empty() || Off.Shown[0].Empty());
    const int W = int(On.Shown[0].width), H = int(On.Shown[0].height);
    EXPECT_GT(On.Shown[0].CountIn(0, 0, W, H, Red), 100);
    EXPECT_EQ(Off.Shown[0].CountIn(0, 0, W, H, Red), 0);
}

}  // namespace

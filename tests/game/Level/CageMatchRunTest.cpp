// The steel cage as a player sees it, as a torvane process: the selector's steel-cage match (wrestler 1 in
// costume A on remote 0, wrestler 2 in costume B standing), wrestler 1 walking from the centre toward the
// camera up to the near wall. The cage's chain-link shows across the ring, and both costumes show through
// the near wall, which the camera line crosses all along and so stays half transparent. The stands show
// through every wall: at most 2% of each picture is the clear colour, also while the two side walls draw
// one right after the other (as wrestler 1 nears the near wall), where the second once left its holes
// black.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSteelCageRow = 2;  // "Steel Cage" in the selector's match list
// Wrestler 1 walks toward the camera (the stick pulled back) for kWalkFrames frames from kWalkFrom.
constexpr int kWalkFrom = 700, kWalkFrames = 45;
// The pictures: both wrestlers standing where the match put them, wrestler 1 nearing the near wall, and
// come up to it.
constexpr int kStartShown = 690, kNearingShown = 780, kByTheWallShown = 850, kCageRunFrames = 860;

std::string CageMatchScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false, false, kSteelCageRow);
    s << kWalkFrom - 50 << " remote 0 connect nunchuk\n"
      << kWalkFrom << " remote 0 stick 0 -1\n"
      << kWalkFrom + kWalkFrames << " remote 0 stick 0 0\n";
    return s.str();
}

// The depth (the third coordinate of "location") of the last line "Pawn 0 at <retrace>: ... location x y
// z" printed at or before `retrace`; 0 when there is none.
float LocationZAt(const std::string& out, int retrace) {
    float z = 0.0f;
    size_t from = 0;
    for (int at = NextRetrace(out, "Pawn 0 at ", "state ", &from); at >= 0 && at <= retrace;
         at = NextRetrace(out, "Pawn 0 at ", "state ", &from)) {
        const size_t loc = out.find("location ", from);
        float x = 0.0f, y = 0.0f;
        if (loc != std::string::npos) std::sscanf(out.c_str() + loc, "location %f %f %f", &x, &y, &z);
    }
    return z;
}

// Chain-link crossing the mat: the mat's pale blue, and its pixels darkened toward grey by a wire.
bool Mat(const uint8_t* p) { return p[2] > 200 && p[2] > p[0] + 25; }
bool WireOverMat(const uint8_t* p) { return p[2] > 60 && p[2] < 200 && p[2] < p[0] + 40 && p[2] >= p[0]; }

TEST(CageMatchProgramRun, TheCageShowsAndBothCostumesShowThroughTheFadedNearWall) {
    const fs::path Dir = ScriptFolder("script.txt", CageMatchScript());
    ASSERT_FALSE(Dir.empty());
    const ProgramRun Run = RunCommand(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(kCageRunFrames) +
                                      " --input " + (Dir / "script.txt").string() +
                                      ScreenshotArgs(Dir.string(), std::to_string(kStartShown) + "," +
                                                                       std::to_string(kNearingShown) + "," +
                                                                       std::to_string(kByTheWallShown)));
    const Picture Pictures[3] = {ReadPicture(Dir, kStartShown), ReadPicture(Dir, kNearingShown),
                                 ReadPicture(Dir, kByTheWallShown)};
    fs::remove_all(Dir);
    const std::string& Out = Run.out;
    ASSERT_EQ(Run.status, 0) << Out;
    EXPECT_NE(Out.find("Wad Load: STLCAGE"), std::string::npos) << Out;
    // Wrestler 1 starts in the middle and ends up by the near wall (4 m out), still inside the cage.
    EXPECT_GT(LocationZAt(Out, kStartShown - 2), -50.0f) << Out;
    const float ByTheWall = LocationZAt(Out, kByTheWallShown - 2);
    EXPECT_LT(ByTheWall, -200.0f) << Out;
    EXPECT_GT(ByTheWall, -400.0f) << Out;

    const char* Moment[3] = {"at the start", "nearing the near wall", "by the near wall"};
    for (int i = 0; i < 3; ++i) {
        const Picture& P = Pictures[i];
        ASSERT_FALSE(P.Empty()) << Moment[i];
        const int W = int(P.width), H = int(P.height);
        // Both costumes, whole patches of them, through the near wall's wire.
        const FCostumeSeen A = SeeCostume(P, CostumeA), B = SeeCostume(P, CostumeB);
        EXPECT_GT(A.Pixels, 1000) << Moment[i] << ": costume A " << Describe(A);
        EXPECT_GT(B.Pixels, 1000) << Moment[i] << ": costume B " << Describe(B);
        EXPECT_GE(A.Height, H / 4) << Moment[i] << ": costume A " << Describe(A);
        // The near wall's chain-link crosses the mat in the picture's lower part, the mat showing between.
        const int Mats = P.CountIn(0, H * 3 / 4, W, H, Mat), Wires = P.CountIn(0, H * 3 / 4, W, H, WireOverMat);
        EXPECT_GT(Mats, W * H / 16) << Moment[i];
        EXPECT_GT(Wires, W * H / 100) << Moment[i];
        // No void: the stands, the hall and the crowd fill what the walls let through.
        EXPECT_LE(ClearColourPixels(P) * 50, W * H) << Moment[i];
    }
}

}  // namespace

// The pins' scripted zoom (the pinned wrestler's scripts in data/ans/scripts/pin.yaml, the pin's and the
// older pin's) as the match camera plays it, with the pinning pair lying at spots round the ring: the lens never comes so near a rope that
// the rope, within 150 units of it, crosses the middle third of the picture (the band between a third and
// two thirds of its height, where the pair lies). The spots run across the ring in steps of 20 units: a
// zoom toward a pair lying between the centre and the near side stops the lens just short of the near
// ropes, with the top rope across the middle of the picture, and a sparse table misses that.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/GameCamera/GameRailCamera.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/Rope/Rope.h"
#include "tests/game/GameCamera/CameraFixture.h"

namespace {

constexpr float kZoomStep = 0.0166666675f;
constexpr float kNearRope = 150.0f;

struct FPinZoom {
    bool found = false;    // the script is in the file
    bool present = false;  // it zooms
    bool readable = true;  // its zoom line gives the command's four numbers
    float destination = 0, in = 0, out = 0, duration = 0;
};

// The ZoomGameCamera command of a pinned wrestler's script, as the source gives it.
FPinZoom PinnedZoom(const std::string& Script = "Pinned_01") {
    std::ifstream in(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts/pin.yaml");
    std::string line;
    bool inPinned = false;
    FPinZoom zoom;
    while (std::getline(in, line)) {
        if (line.find("script:") != std::string::npos) {
            inPinned = line.find("script: " + Script) != std::string::npos;
            zoom.found = zoom.found || inPinned;
        }
        const size_t at = line.find("ZoomGameCamera,");
        if (inPinned && at != std::string::npos) {
            zoom.present = true;
            zoom.readable = std::sscanf(line.c_str() + at, "ZoomGameCamera, %f, %f, %f, %f", &zoom.destination,
                                        &zoom.in, &zoom.out, &zoom.duration) == 4;
            break;
        }
    }
    return zoom;
}

// The drawn rope is a ribbon from its line up by its width (6 units).
constexpr float kRopeRibbon = 6.0f;

// A rope point of the camera's frame (Z up, game units) from the ropes' corners (Y up, metres), `up`
// units above the rope's line.
FVector RopePoint(long level, long side, float t, float up) {
    const s_Vector3& a = TurnbucklePoints[level][side];
    const s_Vector3& b = TurnbucklePoints[level][(side + 1) % ROPE_SIDES];
    return FVector(100.0f * (a.x + (b.x - a.x) * t), 100.0f * (a.z + (b.z - a.z) * t),
                   100.0f * (a.y + (b.y - a.y) * t) + up);
}

class PinZoom : public CameraTest {
protected:
    // Wrestler i lying: his spine at P, his head 60 units along x from it, a little lower.
    void LieAt(int i, const FVector& P, float headWay) {
        m_Model[i].Place("Spine", P);
        m_Model[i].Place("Head", FVector(P.x + 60.0f * headWay, P.y, P.z - 5.0f));
    }
    // The frames of the zoom's in, hold and out, and the ropes' worst showing: the description of the
    // first rope point within kNearRope of the lens inside the middle third of the picture ("" for none),
    // and the nearest any rope point in front of the lens came.
    std::string PlayZoom(const FPinZoom& Zoom, float* Nearest) {
        StartCamera();
        for (int f = 0; f < 120; ++f) m_Cam.UpdateProgrammaticCamera(kZoomStep);
        if (Zoom.present && Zoom.readable && Zoom.in != 0.0f && Zoom.out != 0.0f) {
            m_Cam.mZoomInterpDestination = Zoom.destination;
            m_Cam.mZoomInInterp = Zoom.in * Zoom.destination;
            m_Cam.mZoomOutInterp = Zoom.out * Zoom.destination;
            m_Cam.mZoomDuration = Zoom.duration;
            m_Cam.mCurrentZoomInterpAmount = 0.0f;
        }
        *Nearest = 1e9f;
        // The zoom's in, hold and out and some frames after; without a zoom the camera's own settling.
        const int Frames = m_Cam.mZoomInterpDestination > 0.0f ? 300 : 60;
        for (int f = 0; f < Frames; ++f) {
            m_Cam.UpdateProgrammaticCamera(kZoomStep);
            ProgrammaticCameraComputeViewProjection();
            const FVector Lens = gCameraCurrentLocation;
            for (long level = 0; level < ROPE_LEVELS; ++level)
                for (long side = 0; side < ROPE_SIDES; ++side)
                    for (int k = 0; k <= 400; ++k) {
                        const FVector R = RopePoint(level, side, float(k / 2) / 200.0f, k % 2 ? kRopeRibbon : 0.0f);
                        const float d = (R - Lens).Size();
                        const s_Vector4 C = Clip(R);
                        if (C.w <= 0.0f) continue;
                        if (d < *Nearest) *Nearest = d;
                        if (d > kNearRope) continue;
                        if (std::fabs(C.x / C.w) <= 1.0f && std::fabs(C.y / C.w) <= 1.0f / 3.0f) {
                            std::ostringstream s;
                            s << "frame " << f << ": rope " << level << " side " << side << " at " << d
                              << " units from the lens crosses the middle third (" << C.x / C.w << ", " << C.y / C.w << ")";
                            return s.str();
                        }
                    }
        }
        return "";
    }
};

TEST_F(PinZoom, NoRopeNearTheLensCrossesTheMiddleThirdWhereverThePinHappens) {
    // Lines of spots across the ring, a spot every 20 units from one end to the other; the camera looks
    // from -y, so the near side is at -y. The sample match's pin lies about 50 units toward the near side.
    struct Line {
        const char* name;
        float x0, y0, x1, y1;
    };
    const Line Lines[] = {{"centre, near to far side", 0, -260, 0, 260},
                          {"left half, near to far side", -150, -260, -150, 260},
                          {"right half, near to far side", 150, -260, 150, 260},
                          {"left to right side", -260, 0, 260, 0},
                          {"near corner to far corner", 250, -250, -250, 250}};
    FPinZoom Played[2];
    int NumPlayed = 0;
    for (const char* Script : {"Pinned_01", "PinnedOld_01"}) {
        const FPinZoom Zoom = PinnedZoom(Script);
        ASSERT_TRUE(Zoom.found) << Script;
        ASSERT_TRUE(Zoom.readable) << Script << "'s ZoomGameCamera line";
        // A zoom the same as one already played shows the same pictures.
        bool Seen = false;
        for (int i = 0; i < NumPlayed; ++i)
            Seen = Seen || (Played[i].present == Zoom.present &&
                            (!Zoom.present || (Played[i].destination == Zoom.destination && Played[i].in == Zoom.in &&
                                               Played[i].out == Zoom.out && Played[i].duration == Zoom.duration)));
        if (Seen) continue;
        Played[NumPlayed++] = Zoom;
        for (const Line& L : Lines) {
            const int Steps = int(std::hypot(L.x1 - L.x0, L.y1 - L.y0) / 20.0f);
            for (int i = 0; i <= Steps; ++i) {
                const float t = float(i) / float(Steps);
                const float x = L.x0 + (L.x1 - L.x0) * t, y = L.y0 + (L.y1 - L.y0) * t;
                for (const float Way : {-1.0f, 1.0f}) {
                    // The pinned wrestler on the mat (its top at 100 units), the pinner lying across him.
                    LieAt(1, FVector(x, y, 115.0f), Way);
                    LieAt(0, FVector(x + 10.0f * Way, y + 15.0f, 140.0f), -Way);
                    float Nearest = 0.0f;
                    EXPECT_EQ(PlayZoom(Zoom, &Nearest), "")
                        << Script << ", " << L.name << " at (" << x << ", " << y << "), heads to " << Way
                        << "; zoom " << (Zoom.present ? Zoom.destination : 0.0f);
                }
            }
        }
    }
}

// The check sees what it is meant to: the zoom the sample pin once had (150 units in over 20 ticks, held
// 180), toward a pair lying where the sample match's pin happens, stops the lens short of the near ropes
// with the top rope across the middle of the picture; and a zoom twice as deep toward a pair by the near
// ropes brings the lens within 150 units of them.
TEST_F(PinZoom, AZoomTowardAPairNearerThanTheCentreCrossesTheTopRope) {
    FPinZoom Old;
    Old.found = Old.present = true;
    Old.destination = 150.0f;
    Old.in = Old.out = 0.05f;
    Old.duration = 180.0f;
    LieAt(1, FVector(-40.0f, -50.0f, 115.0f), 1.0f);
    LieAt(0, FVector(-30.0f, -35.0f, 140.0f), -1.0f);
    float Nearest = 0.0f;
    const std::string Crossing = PlayZoom(Old, &Nearest);
    EXPECT_NE(Crossing.find("rope 0 side 1"), std::string::npos) << Crossing;
    EXPECT_LT(Nearest, kNearRope);
}

TEST_F(PinZoom, ADeeperZoomBringsTheLensToTheNearRopes) {
    LieAt(1, FVector(0.0f, -250.0f, 115.0f), 1.0f);
    LieAt(0, FVector(10.0f, -235.0f, 140.0f), -1.0f);
    FPinZoom Deep;
    Deep.found = Deep.present = true;
    Deep.destination = 400.0f;
    Deep.in = Deep.out = 0.05f;
    Deep.duration = 180.0f;
    float Nearest = 0.0f;
    PlayZoom(Deep, &Nearest);
    EXPECT_LT(Nearest, kNearRope);
}

}  // namespace

// The pins' scripted zoom (the pinned wrestler's scripts in data/ans/scripts/pin.yaml, the pin's and the
// older pin's) as the match camera plays it, with the pinning pair lying at spots round the ring: the lens never comes so near a rope that
// the rope, within 150 units of it, crosses the middle third of the picture (the band between a third and
// two thirds of its height, where the pair lies).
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

constexpr float kStep = 0.0166666675f;
constexpr float kNearRope = 150.0f;

struct FPinZoom {
    bool present = false;
    float destination = 0, in = 0, out = 0, duration = 0;
};

// The ZoomGameCamera command of a pinned wrestler's script, as the source gives it.
FPinZoom PinnedZoom(const std::string& Script = "Pinned_01") {
    std::ifstream in(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts/pin.yaml");
    std::string line;
    bool inPinned = false;
    FPinZoom zoom;
    while (std::getline(in, line)) {
        if (line.find("script:") != std::string::npos) inPinned = line.find("script: " + Script) != std::string::npos;
        const size_t at = line.find("ZoomGameCamera,");
        if (inPinned && at != std::string::npos) {
            zoom.present = std::sscanf(line.c_str() + at, "ZoomGameCamera, %f, %f, %f, %f", &zoom.destination, &zoom.in,
                                       &zoom.out, &zoom.duration) == 4;
            break;
        }
    }
    return zoom;
}

// A rope point of the camera's frame (Z up, game units) from the ropes' corners (Y up, metres).
FVector RopePoint(long level, long side, float t) {
    const s_Vector3& a = TurnbucklePoints[level][side];
    const s_Vector3& b = TurnbucklePoints[level][(side + 1) % ROPE_SIDES];
    return FVector(100.0f * (a.x + (b.x - a.x) * t), 100.0f * (a.z + (b.z - a.z) * t), 100.0f * (a.y + (b.y - a.y) * t));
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
        for (int f = 0; f < 120; ++f) m_Cam.UpdateProgrammaticCamera(kStep);
        if (Zoom.present && Zoom.in != 0.0f && Zoom.out != 0.0f) {
            m_Cam.mZoomInterpDestination = Zoom.destination;
            m_Cam.mZoomInInterp = Zoom.in * Zoom.destination;
            m_Cam.mZoomOutInterp = Zoom.out * Zoom.destination;
            m_Cam.mZoomDuration = Zoom.duration;
            m_Cam.mCurrentZoomInterpAmount = 0.0f;
        }
        *Nearest = 1e9f;
        for (int f = 0; f < 300; ++f) {
            m_Cam.UpdateProgrammaticCamera(kStep);
            ProgrammaticCameraComputeViewProjection();
            const FVector Lens = gCameraCurrentLocation;
            for (long level = 0; level < ROPE_LEVELS; ++level)
                for (long side = 0; side < ROPE_SIDES; ++side)
                    for (int k = 0; k <= 200; ++k) {
                        const FVector R = RopePoint(level, side, float(k) / 200.0f);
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
    struct Spot {
        const char* name;
        float x, y;
    };
    // The camera looks from -y: the near side is at -y.
    const Spot Spots[] = {{"centre", 0, 0},       {"near side", 0, -260},    {"far side", 0, 260},
                          {"left side", -260, 0}, {"near corner", 250, -250}, {"far corner", -250, 250}};
    for (const char* Script : {"Pinned_01", "PinnedOld_01"}) {
        const FPinZoom Zoom = PinnedZoom(Script);
        ASSERT_TRUE(Zoom.present) << Script;
        for (const Spot& S : Spots) {
            for (const float Way : {-1.0f, 1.0f}) {
                // The pinned wrestler on the mat (its top at 100 units), the pinner lying across him.
                LieAt(1, FVector(S.x, S.y, 115.0f), Way);
                LieAt(0, FVector(S.x + 10.0f * Way, S.y + 15.0f, 140.0f), -Way);
                float Nearest = 0.0f;
                EXPECT_EQ(PlayZoom(Zoom, &Nearest), "")
                    << Script << ", " << S.name << ", heads to " << Way << "; zoom " << Zoom.destination;
            }
        }
    }
}

// The check measures what it is meant to: a zoom twice as deep toward a pair lying by the near ropes
// brings the lens within 150 units of them.
TEST_F(PinZoom, ADeeperZoomBringsTheLensToTheNearRopes) {
    LieAt(1, FVector(0.0f, -250.0f, 115.0f), 1.0f);
    LieAt(0, FVector(10.0f, -235.0f, 140.0f), -1.0f);
    FPinZoom Deep = PinnedZoom();
    ASSERT_TRUE(Deep.present);
    Deep.destination *= 2.0f;
    float Nearest = 0.0f;
    PlayZoom(Deep, &Nearest);
    EXPECT_LT(Nearest, kNearRope);
}

}  // namespace

// The pin's pair lie together without passing through each other: in a running singles match wrestler 1
// kicks wrestler 2 down and pins him, facing him along one of four headings, and the mannequin's body
// boxes on the two wrestlers' posed bones are measured every frame of the pin once the glides that bring
// them together are over: no box of one reaches more than 2 units into a box of the other.
#include <cmath>
#include <string>

#include "tests/game/GamePawn/BodyBoxes.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

// How deep a box of one wrestler may reach into the other's.
constexpr float kMostDepth = 2.0f;

class BodiesTouchTest : public PadMatchTest, public testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        PadMatchTest::SetUp();
        ASSERT_TRUE(m_Boxes.Load());
    }

    BodyBoxes m_Boxes;
};

std::string HeadingName(const testing::TestParamInfo<float>& Info) {
    return "heading_" + std::to_string(int(Info.param));
}

TEST_P(BodiesTouchTest, ThePinsPairLiesTogetherWithoutPassingThroughEachOther) {
    const float Heading = GetParam();
    constexpr int kPlaced = 5, kKick = 30;
    int GroundedAt = -1, PinAt = -1, PinEnd = -1, Held = 0;
    float Deepest = 0.0f;
    std::string DeepestAt;
    std::vector<std::string> Mine, His;
    RunMatchToItsEnd(2400, [&](int Frame, ControllerHostRemote& Remote) {
        AGamePawn* A = g_Pawns[0];
        AGamePawn* B = g_Pawns[1];
        ASSERT_NE(A, nullptr);
        ASSERT_NE(B, nullptr);
        if (Frame == kPlaced) FaceOff(70.0f, Heading);
        Note(Mine, A);
        Note(His, B);
        // KICK floors him; ACTION a third of a second after he lies on the ground pins him.
        if (Frame == kKick) HoldClassic(Remote, WPAD_CL_BUTTON_X);
        if (Frame == kKick + 4) HoldClassic(Remote, 0);
        if (GroundedAt < 0 && StateOf(B) == "Grounded") GroundedAt = Frame;
        if (GroundedAt >= 0 && Frame == GroundedAt + 20) HoldClassic(Remote, WPAD_CL_BUTTON_A);
        if (GroundedAt >= 0 && Frame == GroundedAt + 24) HoldClassic(Remote, 0);

        // What the frame just run left: the pair, once both glides that bring them together are over.
        const std::string Now = StateOf(A);
        if (PinAt < 0 && Now == "Pin") PinAt = Frame;
        if (PinAt >= 0 && PinEnd < 0 && Now != "Pin") PinEnd = Frame;
        if (Now != "Pin" || A->bMasterInterpToSlave || B->SlaveInterpFrames > 0.0f || Frame <= PinAt + 1) return;
        ++Held;
        const BodyBoxes::FDeepest D = m_Boxes.Deepest(m_Boxes.Of(A), m_Boxes.Of(B));
        if (D.Depth > Deepest) {
            Deepest = D.Depth;
            DeepestAt = "pin frame " + std::to_string(Frame - PinAt) + ": " + D.Parts;
        }
    });
    const std::string Seen = testing::PrintToString(Mine) + " / " + testing::PrintToString(His);
    ASSERT_GE(PinAt, 0) << Seen;
    ASSERT_GT(PinEnd, PinAt + 120) << "the pin ended before its count: " << Seen;
    EXPECT_TRUE(Has(Mine, "VictoryWait") && Has(His, "Dejected")) << Seen;
    EXPECT_GT(Held, 150);
    EXPECT_LE(Deepest, kMostDepth) << DeepestAt;
}

INSTANTIATE_TEST_SUITE_P(FourHeadings, BodiesTouchTest, testing::Values(0.0f, 90.0f, 180.0f, 270.0f), HeadingName);

}  // namespace

// End to end in the test process: the sample arena holds the wrestlers of a singles match. Squeezed
// against the ropes by the other wrestler's push, knocked back into the ropes, the railing or the barrier
// across its opening, a wrestler ends in front of the face that holds him; one caught inside the ropes'
// reach as they hold again (passing them when a hit lands) ends on one side of them, never within them.
// With the ropes' group off he walks out over the apron, unless a steel cage stands there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

// The ropes' faces stand 3.85 m out (0.2 m beyond the rope line) and the railing's inner face 8.7 m out;
// a wrestler's sphere is 37.5 units across the middle in the ring and three quarters of that outside it.
// Moves are kept to the thousandth.
constexpr float kRopeFace = 385.0f, kRailFace = 870.0f, kRadius = 37.5f, kOutRadius = 37.5f * 0.75f;
constexpr float kRopeHold = kRopeFace - kRadius + 0.01f, kRailHold = kRailFace - kOutRadius + 0.01f;

float Out(const AGamePawn* P) { return std::max(std::fabs(P->Location.x), std::fabs(P->Location.z)); }

// Puts the pawn down on the floor (feet at 0) at (x, z), wherever he stood.
void SetDownOnTheFloor(AGamePawn* P, float x, float z) {
    P->Location = FVector(x, P->Mesh->SkeletalMesh->Origin.y + 1.0f, z);
    P->Move(FVector(0.0f, -1.0f, 0.0f));
}

class RingHoldMatch : public PadMatchTest {
protected:
    // Wrestler 1's stick held toward +X for 300 frames with his ropes' group kept off: the farthest out he
    // comes.
    float WalkOutWithTheRopesOff() {
        float Farthest = 0.0f;
        RunMatch(300, [&](int, ControllerHostRemote& First) {
            AGamePawn* P = g_Pawns[0];
            P->PhysicsGroupsActive.Group_1 = 0;
            Farthest = std::max(Farthest, P->Location.x);
            const FViewStick Stick = StickThroughCurrentView(1.0f, 0.0f, 1.0f);
            First.stickX = Stick.x;
            First.stickY = Stick.y;
        });
        return Farthest;
    }
};

TEST_F(RingHoldMatch, SqueezedIntoTheRopesByTheOtherWrestlerBothStayInFrontOfThem) {
    float Reached = 0.0f, Farthest = 0.0f;
    RunMatchWithBothRemotes(400, [&](int Frame, ControllerHostRemote& First, ControllerHostRemote& Second) {
        AGamePawn* P = g_Pawns[0];
        AGamePawn* Q = g_Pawns[1];
        for (const AGamePawn* W : {P, Q}) Farthest = std::max(Farthest, Out(W));
        Reached = std::max(Reached, P->Location.x);
        // Wrestler 1 walks to the +X ropes and on into them; wrestler 2 walks into his back.
        const FViewStick Stick = StickThroughCurrentView(1.0f, 0.0f, 1.0f);
        First.stickX = Stick.x;
        First.stickY = Stick.y;
        const FViewStick Push = Frame >= 60 ? StickToward(Q, P, 1.0f) : FViewStick{};
        Second.stickX = Push.x;
        Second.stickY = Push.y;
    });
    EXPECT_GT(Reached, kRopeHold - 5.0f) << "he came up against the ropes";
    EXPECT_LE(Farthest, kRopeHold);
}

TEST_F(RingHoldMatch, AKnockBackEndsBeforeTheRopesTheRailingAndTheBarrier) {
    // Twenty units a frame into the +X ropes, then forty a frame from the floor at the railing (+X) and at
    // the barrier (+Z): far harder than any move's push, each for a second.
    struct Phase {
        float x, z, vx, vz;
        bool floor;
        float hold;
    } phases[] = {{0, 0, 20, 0, false, kRopeHold}, {600, 0, 40, 0, true, kRailHold}, {0, 600, 0, 40, true, kRailHold}};
    float Farthest[3] = {}, Reached[3] = {};
    RunMatch(3 * 70, [&](int Frame, ControllerHostRemote&) {
        AGamePawn* P = g_Pawns[0];
        const int Index = Frame / 70, At = Frame % 70;
        const Phase& Ph = phases[Index];
        if (At == 0 && Ph.floor) SetDownOnTheFloor(P, Ph.x, Ph.z);
        if (At < 60) P->ZQ_Velocity = FVector(Ph.vx, 0.0f, Ph.vz);
        if (At == 60) P->ZQ_Velocity = FVector(0.0f, 0.0f, 0.0f);
        if (At > 0) {
            Farthest[Index] = std::max(Farthest[Index], Out(P));
            Reached[Index] = std::max(Reached[Index], Ph.vx > 0 ? P->Location.x : P->Location.z);
        }
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(Reached[i], phases[i].hold - 5.0f) << i;
        EXPECT_LE(Farthest[i], phases[i].hold) << i;
    }
}

TEST_F(RingHoldMatch, AWrestlerWithinTheRopesWhenTheyHoldAgainIsHitOutOfThemToOneSide) {
    // Passing the ropes (their group off) he stands on the apron within the faces' reach; the group comes
    // back on and a hit moves him a little, in or out.
    const float Starts[] = {366.0f, 375.0f, 384.0f};
    const float Hits[] = {-3.0f, 3.0f};
    int Case = 0;
    float Ends[6] = {};
    RunMatch(6 * 30, [&](int Frame, ControllerHostRemote&) {
        AGamePawn* P = g_Pawns[0];
        Case = Frame / 30;
        const int At = Frame % 30;
        if (At == 0) {
            P->PhysicsGroupsActive.Group_1 = 0;
            P->Location = FVector(Starts[Case / 2], P->Location.y, 0.0f);
            P->Move(FVector(0.0f, 0.0f, 0.01f));
            P->PhysicsGroupsActive.Group_1 = 1;
        }
        P->ZQ_Velocity = At < 10 ? FVector(Hits[Case % 2], 0.0f, 0.0f) : FVector(0.0f, 0.0f, 0.0f);
        if (At == 29) Ends[Case] = P->Location.x;
    });
    for (int i = 0; i < 6; ++i) {
        const bool Inside = Ends[i] <= kRopeHold, Outside = Ends[i] >= kRopeFace + kOutRadius - 0.01f;
        EXPECT_TRUE(Inside || Outside) << "from " << Starts[i / 2] << " hit by " << Hits[i % 2] << ": " << Ends[i];
    }
}

TEST_F(RingHoldMatch, WithTheRopesGroupOffHeWalksOutOverTheApron) {
    EXPECT_GT(WalkOutWithTheRopesOff(), 434.0f) << "past the platform's edge";
}

class RingHoldCageMatch : public RingHoldMatch {
protected:
    void SetUp() override {
        RingHoldMatch::SetUp();
        UGameMatchManager::Singleton()->SetMatchType(EMatchType_SteelCage);
    }
};

TEST_F(RingHoldCageMatch, WithTheRopesGroupOffTheCageWallHoldsHim) {
    // The wall's face stands 3.97 m out; on the apron he is out of the ring.
    const float Farthest = WalkOutWithTheRopesOff();
    EXPECT_GT(Farthest, kRopeHold) << "past the ropes' faces";
    EXPECT_LE(Farthest, 397.0f - kOutRadius + 0.01f);
}

}  // namespace

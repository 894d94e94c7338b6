// The corner, running and charged moves in the test process: the held strike and grab signals choose the
// charged moves (the grab only held walking up to the opponent within reach); ACTION in a corner climbs the turnbuckle
// and PUNCH from there dives onto the opponent; perched he stands out of the opponent's way until he comes
// down; a blow while he climbs or perches throws him down onto
// the mat inside the ring, clear of the corner's post and the ropes' faces, whenever it comes; and a
// computer wrestler runs at an opponent far across the ring and ends the run with the running strike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GameSettings.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

// A wrestler's location perched on the turnbuckle (60 above the mat).
constexpr float kPerched = kOnMat + 60.0f;
// The ropes' collision faces stand this far out from the ring's centre; a wrestler's body reaches
// about 28 from his location.
constexpr float kRopeFaces = 385.0f, kBodyRadius = 28.0f;

class CornerRunChargeMatch : public PadMatchTest {
protected:
    // Whether a wrestler's location `L` stands on the mat inside the ropes, his body clear of their faces
    // and of the corner's post.
    static bool ClearOnTheMat(const FVector& L) {
        return std::fabs(L.y - kOnMat) < 1.0f && std::fabs(L.x) + kBodyRadius < kRopeFaces &&
               std::fabs(L.z) + kBodyRadius < kRopeFaces;
    }
};

struct FChargeCase {
    const char* Name;
    uint32_t Held;        // the classic controller's button held, then let go
    float Apart;          // how far apart the two stand
    bool Walking;         // the stick walks him toward the opponent as the button goes down
    const char* Charging; // the wind-up he holds ("" for none)
    const char* Move;     // the move the release lets go ("" for none)
};

class ChargeSignals : public CornerRunChargeMatch, public testing::WithParamInterface<FChargeCase> {};

TEST_P(ChargeSignals, TheHeldSignalWindsUpAndItsReleaseChoosesTheChargedMove) {
    const FChargeCase& C = GetParam();
    constexpr int kPlaced = 5, kHold = 20, kRelease = 60, kLast = 200;
    std::vector<std::string> mine, his;
    bool downed = false;
    RunMatch(kLast, [&](int frame, ControllerHostRemote& Remote) {
        if (frame == kPlaced) FaceOff(C.Apart);
        if (C.Walking && frame == kHold - 6) PlugIn(Remote, WPAD_DEV_CLASSIC);
        if (C.Walking && frame >= kHold - 6 && frame < kHold + 6) {
            const FViewStick Stick = StickToward(g_Pawns[0], g_Pawns[1], kWalkStick);
            Remote.lstickX = Stick.x;
            Remote.lstickY = Stick.y;
        }
        if (frame == kHold + 6) Remote.lstickX = Remote.lstickY = 0.0f;
        if (frame == kHold) HoldClassic(Remote, C.Held);
        if (frame == kRelease) HoldClassic(Remote, 0);
        if (frame < kHold - 8) return;
        Note(mine, g_Pawns[0]);
        Note(his, g_Pawns[1]);
        downed = downed || StateOf(g_Pawns[1]) == "KnockedDown";
    });
    if (C.Charging[0] == '\0') {
        EXPECT_FALSE(Has(mine, "ChargeGrab")) << testing::PrintToString(mine);
        EXPECT_FALSE(Has(mine, "ChargedGrab")) << testing::PrintToString(mine);
        EXPECT_FALSE(downed);
        return;
    }
    // Standing or walking as the button goes down, then the wind-up and the move.
    size_t charging = 0;
    while (charging < mine.size() && mine[charging] != C.Charging) ++charging;
    ASSERT_LT(charging + 1, mine.size()) << testing::PrintToString(mine);
    ASSERT_GE(charging, 1u) << testing::PrintToString(mine);
    EXPECT_EQ(mine[charging - 1], C.Walking ? "Walk" : "Idle") << testing::PrintToString(mine);
    EXPECT_EQ(mine[charging + 1], C.Move) << testing::PrintToString(mine);
    EXPECT_TRUE(downed) << testing::PrintToString(his);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ChargeSignals,
    testing::Values(FChargeCase{"StrikeOnL", WPAD_CL_TRIGGER_L, 70.0f, false, "ChargeStrike", "ChargedStrike"},
                    FChargeCase{"GrabOnBWalkingWithinReach", WPAD_CL_BUTTON_B, 110.0f, true, "ChargeGrab", "ChargedGrab"},
                    FChargeCase{"NoGrabOnBWalkingOutOfReach", WPAD_CL_BUTTON_B, 300.0f, true, "", ""},
                    FChargeCase{"NoGrabOnBStanding", WPAD_CL_BUTTON_B, 70.0f, false, "", ""}),
    [](const testing::TestParamInfo<FChargeCase>& info) { return std::string(info.param.Name); });

// A corner of the ring (+X, +Z) and a spot inside its turnbuckle volume.
const FVector kInCorner(300.0f, kOnMat, 300.0f);

TEST_F(CornerRunChargeMatch, ActionInACornerClimbsAndPunchDivesOntoTheOpponent) {
    constexpr int kPlaced = 5, kClimb = 20, kDive = 140, kLast = 300;
    std::vector<std::string> mine;
    float perchedHeight = 0.0f;
    bool downed = false, turnbuckleFlag = false;
    FVector last(0.0f, 0.0f, 0.0f);
    RunMatch(kLast, [&](int frame, ControllerHostRemote& Remote) {
        if (frame == kPlaced) {
            PutDown(g_Pawns[0], kInCorner);
            PutDown(g_Pawns[1], FVector(160.0f, kOnMat, 160.0f));
        }
        if (frame == kClimb) HoldClassic(Remote, WPAD_CL_BUTTON_A);
        if (frame == kClimb + 4 || frame == kDive + 4) HoldClassic(Remote, 0);
        if (frame == kDive) HoldClassic(Remote, WPAD_CL_BUTTON_Y);
        if (frame < kClimb) return;
        Note(mine, g_Pawns[0]);
        if (StateOf(g_Pawns[0]) == "TBIdle") {
            perchedHeight = g_Pawns[0]->Location.y;
            turnbuckleFlag = g_Pawns[0]->bIsUsingTurnbuckle != 0;
        }
        downed = downed || StateOf(g_Pawns[1]) == "KnockedDown";
        last = g_Pawns[0]->Location;
    });
    const std::vector<std::string> order = {"Idle", "TBClimb", "TBIdle", "TBDive", "Idle"};
    EXPECT_EQ(mine, order) << testing::PrintToString(mine);
    EXPECT_NEAR(perchedHeight, kPerched, 1.0f);
    EXPECT_TRUE(turnbuckleFlag);
    EXPECT_TRUE(downed);
    EXPECT_TRUE(ClearOnTheMat(last)) << last.x << " " << last.y << " " << last.z;
}

// Whether the physics world lets the two wrestlers collide with each other.
bool PawnsCollide() {
    const GamePhysicsWorld& World = GetGamePhysicsWorldSingleton();
    int a = -1, b = -1;
    for (int i = 0; i < World.numPawns; ++i) {
        if (World.m_GamePawnArray[i].pGamePawn == g_Pawns[0]) a = i;
        if (World.m_GamePawnArray[i].pGamePawn == g_Pawns[1]) b = i;
    }
    return a >= 0 && b >= 0 && World.PawnCollisionTable[a][b] && World.PawnCollisionTable[b][a];
}

// Wrestler 2 (on the second remote) climbs the corner and wrestler 1 walks in under him and stops there:
// the perched one stays where he stands, and once he has climbed down the two collide again.
TEST_F(CornerRunChargeMatch, APerchedWrestlerIsNotShovedAndCollidesAgainOnceDown) {
    constexpr int kPlaced = 5, kClimb = 20, kWalk = 100, kStop = 200, kDown = 260, kLast = 360;
    std::vector<std::string> his;
    bool collidedPerched = false, collideBefore = false, collideAfter = false;
    float nearest = 1e9f, moved = 0.0f;
    FVector perchedAt(0.0f, 0.0f, 0.0f);
    bool perched = false;
    RunMatchWithBothRemotes(kLast, [&](int frame, ControllerHostRemote& First, ControllerHostRemote& Second) {
        if (frame == kPlaced) {
            PutDown(g_Pawns[1], kInCorner);
            PutDown(g_Pawns[0], FVector(140.0f, kOnMat, 140.0f));
        }
        if (frame == kClimb) collideBefore = PawnsCollide();
        if (frame == kClimb || frame == kDown) HoldClassic(Second, WPAD_CL_BUTTON_A);
        if (frame == kClimb + 4 || frame == kDown + 4) HoldClassic(Second, 0);
        // Wrestler 1 walks on at the corner, his stick pointed at the perched wrestler, and stops.
        if (frame >= kWalk && frame < kStop) {
            const FViewStick Stick = StickToward(g_Pawns[0], g_Pawns[1], kWalkStick);
            First.stickX = Stick.x;
            First.stickY = Stick.y;
        }
        if (frame == kStop) First.stickX = First.stickY = 0.0f;
        if (frame < kClimb) return;
        Note(his, g_Pawns[1]);
        if (StateOf(g_Pawns[1]) == "TBIdle") {
            if (!perched) perchedAt = g_Pawns[1]->Location, perched = true;
            moved = std::max(moved, std::hypot(g_Pawns[1]->Location.x - perchedAt.x,
                                               g_Pawns[1]->Location.z - perchedAt.z));
            collidedPerched = collidedPerched || PawnsCollide();
            nearest = std::min(nearest, ApartOnFloor(g_Pawns[0], g_Pawns[1]));
        }
        if (frame == kLast - 1) collideAfter = PawnsCollide();
    });
    const std::vector<std::string> order = {"Idle", "TBClimb", "TBIdle", "TBClimbDown", "Idle"};
    ASSERT_EQ(his, order) << testing::PrintToString(his);
    // Wrestler 1 came right in under him, closer than two bodies could stand.
    EXPECT_LT(nearest, 2.0f * kBodyRadius);
    EXPECT_LT(moved, 0.5f);
    EXPECT_TRUE(collideBefore);
    EXPECT_FALSE(collidedPerched);
    EXPECT_TRUE(collideAfter);
}

class StruckOffTheCorner : public CornerRunChargeMatch, public testing::WithParamInterface<int> {};

TEST_P(StruckOffTheCorner, HeLandsOnTheMatInsideTheRingClearOfThePostAndTheRopes) {
    const int struckAfter = GetParam();
    constexpr int kPlaced = 5, kClimb = 20, kLast = 400;
    std::vector<std::string> mine;
    int climbedAt = -1;
    FVector last(0.0f, 0.0f, 0.0f);
    bool flagLeft = false;
    RunMatch(kLast, [&](int frame, ControllerHostRemote& Remote) {
        if (frame == kPlaced) PutDown(g_Pawns[0], kInCorner);
        if (frame == kClimb) HoldClassic(Remote, WPAD_CL_BUTTON_A);
        if (frame == kClimb + 4) HoldClassic(Remote, 0);
        if (frame < kClimb) return;
        Note(mine, g_Pawns[0]);
        if (climbedAt < 0 && StateOf(g_Pawns[0]) == "TBClimb") climbedAt = frame;
        if (climbedAt >= 0 && frame == climbedAt + struckAfter)
            g_Pawns[0]->AnimFSM->ProcessTriggerName(FName("KNOCKDOWN_KICK_HIGH"), -1.0f, g_Pawns[0]);
        last = g_Pawns[0]->Location;
        flagLeft = g_Pawns[0]->bIsUsingTurnbuckle != 0;
    });
    ASSERT_TRUE(Has(mine, "TBFall")) << testing::PrintToString(mine);
    EXPECT_TRUE(Has(mine, "Grounded")) << testing::PrintToString(mine);
    EXPECT_TRUE(ClearOnTheMat(last)) << last.x << " " << last.y << " " << last.z;
    // Thrown out of the corner: his body well clear of its post at (365, 365).
    EXPECT_GT(std::hypot(365.0f - last.x, 365.0f - last.z), 100.0f) << last.x << " " << last.z;
    EXPECT_FALSE(flagLeft);
}

// Just after he starts up, half way up, and perched.
INSTANTIATE_TEST_SUITE_P(Moments, StruckOffTheCorner, testing::Values(3, 30, 90));

// A computer wrestler coming up to an opponent who climbs the turnbuckle: on easy it lets him be and he
// stays up until he climbs down by himself; on medium and hard it strikes him off, on the way up or
// perched.
struct FClimberCase {
    const char* Name;
    ECharacterAIDifficulty Difficulty;
    bool StruckOff;
};

class AComputerWrestlerAndAClimber : public CornerRunChargeMatch, public testing::WithParamInterface<FClimberCase> {};

TEST_P(AComputerWrestlerAndAClimber, StrikesHimOffTheCornerAboveEasy) {
    const FClimberCase& c = GetParam();
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    g_GameSettings.m_Current.difficulty = c.Difficulty;
    constexpr int kPlaced = 5, kClimb = 20, kLast = 500;
    std::vector<std::string> mine;
    float nearest = 1e9f;
    RunMatch(kLast, [&](int frame, ControllerHostRemote& Remote) {
        if (frame == kPlaced) {
            PutDown(g_Pawns[0], kInCorner);
            PutDown(g_Pawns[1], FVector(160.0f, kOnMat, 160.0f));
        }
        if (frame == kClimb) HoldClassic(Remote, WPAD_CL_BUTTON_A);
        if (frame == kClimb + 4) HoldClassic(Remote, 0);
        if (frame < kClimb) return;
        Note(mine, g_Pawns[0]);
        const std::string me = StateOf(g_Pawns[0]);
        if (me == "TBClimb" || me == "TBIdle") nearest = std::min(nearest, ApartOnFloor(g_Pawns[0], g_Pawns[1]));
    });
    ASSERT_TRUE(Has(mine, "TBClimb")) << testing::PrintToString(mine);
    // The computer wrestler came up to the corner while he was up there, either way.
    EXPECT_LT(nearest, 120.0f);
    EXPECT_EQ(Has(mine, "TBFall"), c.StruckOff) << testing::PrintToString(mine);
    if (!c.StruckOff) {
        EXPECT_TRUE(Has(mine, "TBIdle")) << testing::PrintToString(mine);
        EXPECT_TRUE(Has(mine, "TBClimbDown")) << testing::PrintToString(mine);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AComputerWrestlerAndAClimber,
                         testing::Values(FClimberCase{"Easy", eCAID_Easy, false},
                                         FClimberCase{"Medium", eCAID_Medium, true},
                                         FClimberCase{"Hard", eCAID_Hard, true}),
                         [](const testing::TestParamInfo<FClimberCase>& info) { return std::string(info.param.Name); });

TEST_F(CornerRunChargeMatch, AComputerWrestlerRunsAtAFarOpponentAndEndsWithTheRunningStrike) {
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    constexpr int kPlaced = 5, kLast = 600;
    std::vector<std::string> theirs;
    RunMatch(kLast, [&](int frame, ControllerHostRemote&) {
        if (frame == kPlaced) {
            PutDown(g_Pawns[0], FVector(-250.0f, kOnMat, -250.0f));
            PutDown(g_Pawns[1], FVector(250.0f, kOnMat, 250.0f));
        }
        if (frame > kPlaced) Note(theirs, g_Pawns[1]);
    });
    ASSERT_TRUE(Has(theirs, "Run")) << testing::PrintToString(theirs);
    EXPECT_TRUE(Has(theirs, "RunStrike")) << testing::PrintToString(theirs);
}

}  // namespace

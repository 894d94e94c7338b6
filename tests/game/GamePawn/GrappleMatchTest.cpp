// The grapple in a singles match of the sample disc, in the test process. GRAB (B on the nunchuk remote)
// from standing with the opponent on his feet within reach locks the two up: wrestler 1 leads in
// "NeutralLockupMasterIdle", wrestler 2 is held in "NeutralLockupSlaveIdle" before him, and the
// button-mash duel starts. The duel decides: wrestler 1 mashing wins the slam, nobody mashing runs out
// into the throw, wrestler 2 mashing breaks the hold (as a held computer wrestler does by itself). The
// remote shaken in the lock-up is the extreme move with its shot, only with a full energy meter, which it
// empties; below that the shake does nothing. Wrestler 2's REVERSAL inside his window turns the hold.
// Two computer wrestlers grapple each other on hard and medium; against a fresh human the computer grapples
// on every level, least often on easy and most often on hard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameSettings.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/LevelMgr.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/PawnTrace.h"

namespace {

class GrappleMatch : public PadMatchTest {
protected:
    // A remote's nunchuk buttons: B (GRAB), A (PUNCH), C held with A (REVERSAL).
    static void Press(ControllerHostRemote& Remote, uint32_t Buttons) {
        if (!Remote.connected) PlugIn(Remote, WPAD_DEV_NUNCHUK);
        Remote.buttons = Buttons;
    }
    // A mashed A: down two frames in every four.
    static uint32_t Mash(int Frame) { return (Frame % 4) < 2 ? WPAD_BUTTON_A : 0u; }
};

// What one grapple shows: each wrestler's states, the lock-up's placement, health and energy.
struct FGrapple {
    std::vector<std::string> Mine, His;
    int LockedAt = -1;
    bool Linked = false;
    float Ahead = 0.0f, Apart = 0.0f;  // the held one's place before the leader, along his facing and in all
    int HisBodyBefore = -1, HisBodyAfter = -1;
    float EnergyBefore = -1.0f, EnergyMid = -1.0f, EnergyAfter = -1.0f;  // at the lock-up, 40 frames in, at the end
    bool Shot = false;  // the special-move camera played a shot after the lock-up
};

enum class EMasher { Nobody, Leader, Held };

struct FDuelCase {
    const char* Name;
    EMasher Masher;
    const char* LeaderMove;  // the leader's state after the lock-up
    const char* HeldMove;    // the held one's
    bool Damages;
};

class GrappleDuel : public GrappleMatch {
protected:
    // Wrestler 1 grabs at frame kGrab from `Apart` away; `During` plays both remotes while they are
    // locked up (frames counted from the lock-up).
    FGrapple Play(float Apart, int Frames, const std::function<void(int, ControllerHostRemote&, ControllerHostRemote&)>& During,
                  float Energy = 0.0f) {
        constexpr int kPlaced = 5, kGrab = 20;
        FGrapple G;
        RunMatchWithBothRemotes(Frames, [&](int Frame, ControllerHostRemote& First, ControllerHostRemote& Second) {
            if (Frame == kPlaced) {
                FaceOff(Apart);
                if (Energy > 0.0f) g_Pawns[0]->StatTracker->AddEnergy(Energy);
            }
            Press(First, Frame == kGrab || Frame == kGrab + 1 ? WPAD_BUTTON_B : 0u);
            Second.buttons = 0;
            First.accX = 0.0f;
            if (Frame < kGrab) return;
            Note(G.Mine, g_Pawns[0]);
            Note(G.His, g_Pawns[1]);
            if (G.LockedAt < 0 && StateOf(g_Pawns[0]) == "NeutralLockupMasterIdle") {
                G.LockedAt = Frame;
                G.HisBodyBefore = g_Pawns[1]->GetHealth(0);
                G.EnergyBefore = g_Pawns[0]->StatTracker->GetEnergyLevel();
            }
            if (G.LockedAt >= 0 && Frame == G.LockedAt + 20) {
                G.Linked = g_Pawns[0]->bIsPuppetMaster && g_Pawns[1]->OwningPuppetMaster == g_Pawns[0];
                const FVector D = g_Pawns[1]->Location - g_Pawns[0]->Location;
                const FVector Facing = g_Pawns[0]->Rotation.Vector();
                G.Ahead = D.x * Facing.x + D.z * Facing.z;
                G.Apart = ApartOnFloor(g_Pawns[0], g_Pawns[1]);
            }
            if (G.LockedAt >= 0) During(Frame - G.LockedAt, First, Second);
            if (G.LockedAt >= 0 && GameLevelMgr && GameLevelMgr->m_SpecialMoveMode && GameLevelMgr->m_SpecialCam &&
                GameLevelMgr->m_SpecialCam->m_animating)
                G.Shot = true;
            if (G.LockedAt >= 0 && Frame == G.LockedAt + 40) G.EnergyMid = g_Pawns[0]->StatTracker->GetEnergyLevel();
            G.HisBodyAfter = g_Pawns[1]->GetHealth(0);
            G.EnergyAfter = g_Pawns[0]->StatTracker->GetEnergyLevel();
        });
        return G;
    }
};

TEST_F(GrappleDuel, GrabInReachLocksTheTwoUpFaceToFace) {
    const FGrapple Near = Play(70.0f, 120, [](int, ControllerHostRemote&, ControllerHostRemote&) {});
    ASSERT_GE(Near.LockedAt, 0) << testing::PrintToString(Near.Mine);
    EXPECT_EQ(Near.Mine.front(), "Idle");
    EXPECT_TRUE(Has(Near.His, "NeutralLockupSlaveIdle")) << testing::PrintToString(Near.His);
    EXPECT_TRUE(Near.Linked);
    // The held one stands before the leader, the lock-up's width apart.
    EXPECT_NEAR(Near.Ahead, 50.0f, 8.0f);
    EXPECT_NEAR(Near.Apart, 50.0f, 8.0f);
}

TEST_F(GrappleDuel, GrabOutOfReachDoesNothing) {
    const FGrapple Far = Play(250.0f, 80, [](int, ControllerHostRemote&, ControllerHostRemote&) {});
    EXPECT_LT(Far.LockedAt, 0) << testing::PrintToString(Far.Mine);
    EXPECT_FALSE(Has(Far.His, "NeutralLockupSlaveIdle")) << testing::PrintToString(Far.His);
}

class DuelOutcome : public GrappleDuel, public testing::WithParamInterface<FDuelCase> {};

TEST_P(DuelOutcome, TheDuelDecidesTheMove) {
    const FDuelCase& C = GetParam();
    const FGrapple G = Play(70.0f, 520, [&](int Since, ControllerHostRemote& First, ControllerHostRemote& Second) {
        if (C.Masher == EMasher::Leader) Press(First, Mash(Since));
        if (C.Masher == EMasher::Held) Second.buttons = Mash(Since);
    });
    ASSERT_GE(G.LockedAt, 0) << testing::PrintToString(G.Mine);
    // He leads the move and stands again after it (a broken hold stands him at once).
    std::vector<std::string> Leader = {"NeutralLockupMasterIdle", C.LeaderMove};
    if (Leader.back() != "Idle") Leader.push_back("Idle");
    EXPECT_TRUE(InOrder(G.Mine, Leader)) << testing::PrintToString(G.Mine);
    EXPECT_TRUE(InOrder(G.His, {"NeutralLockupSlaveIdle", C.HeldMove})) << testing::PrintToString(G.His);
    if (C.Damages) {
        EXPECT_TRUE(InOrder(G.His, {C.HeldMove, "GrappleLanded", "Grounded"})) << testing::PrintToString(G.His);
        EXPECT_LT(G.HisBodyAfter, G.HisBodyBefore);
    } else {
        EXPECT_FALSE(Has(G.His, "GrappleLanded")) << testing::PrintToString(G.His);
        EXPECT_EQ(G.HisBodyAfter, G.HisBodyBefore);
    }
    // None of these moves costs energy (a landed one earns some).
    EXPECT_GE(G.EnergyAfter, G.EnergyBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Mashers, DuelOutcome,
    testing::Values(FDuelCase{"LeaderWinsTheSlam", EMasher::Leader, "GrappleSlam", "GrappleSlamVictim", true},
                    FDuelCase{"UndecidedIsTheThrow", EMasher::Nobody, "GrappleThrow", "GrappleThrowVictim", true},
                    FDuelCase{"HeldOneBreaksFree", EMasher::Held, "Idle", "Idle", false}),
    [](const testing::TestParamInfo<FDuelCase>& info) { return std::string(info.param.Name); });

// Held by the human, a fresh computer wrestler mashes the duel (as it shakes a stick game) and wins it
// against a human who presses nothing: the hold breaks, nobody is thrown.
TEST_F(GrappleDuel, AHeldComputerWrestlerMashesItselfFree) {
    const ECharacterAIDifficulty Was = g_GameSettings.m_Current.difficulty;
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    g_GameSettings.m_Current.difficulty = eCAID_Medium;
    const FGrapple G = Play(70.0f, 420, [](int, ControllerHostRemote&, ControllerHostRemote&) {});
    g_GameSettings.m_Current.difficulty = Was;
    ASSERT_GE(G.LockedAt, 0) << testing::PrintToString(G.Mine);
    EXPECT_TRUE(InOrder(G.His, {"NeutralLockupSlaveIdle", "Idle"})) << testing::PrintToString(G.His);
    EXPECT_FALSE(Has(G.His, "GrappleThrowVictim")) << testing::PrintToString(G.His);
    EXPECT_FALSE(Has(G.His, "GrappleSlamVictim")) << testing::PrintToString(G.His);
}

struct FExtremeCase {
    const char* Name;
    float Energy;
    bool Extreme;
};

class ExtremeMove : public GrappleDuel, public testing::WithParamInterface<FExtremeCase> {};

TEST_P(ExtremeMove, TheShakeNeedsAFullMeterAndEmptiesIt) {
    const FExtremeCase& C = GetParam();
    const FGrapple G = Play(70.0f, 420, [](int Since, ControllerHostRemote& First, ControllerHostRemote&) {
        if (Since >= 30 && Since < 33) First.accX = 6.0f;
    }, C.Energy);
    ASSERT_GE(G.LockedAt, 0) << testing::PrintToString(G.Mine);
    EXPECT_FLOAT_EQ(G.EnergyBefore, C.Energy);
    if (C.Extreme) {
        EXPECT_TRUE(InOrder(G.Mine, {"NeutralLockupMasterIdle", "GrappleExtreme", "Idle"})) << testing::PrintToString(G.Mine);
        EXPECT_TRUE(InOrder(G.His, {"GrappleExtremeVictim", "GrappleLanded", "Grounded"})) << testing::PrintToString(G.His);
        EXPECT_FLOAT_EQ(G.EnergyMid, 0.0f);
        EXPECT_TRUE(G.Shot);
        // The extreme's damage, well beyond the slam's.
        EXPECT_LE(G.HisBodyAfter, G.HisBodyBefore - 100);
    } else {
        EXPECT_FALSE(Has(G.Mine, "GrappleExtreme")) << testing::PrintToString(G.Mine);
        EXPECT_TRUE(Has(G.Mine, "GrappleThrow")) << testing::PrintToString(G.Mine);
        EXPECT_FLOAT_EQ(G.EnergyMid, C.Energy);
        EXPECT_FALSE(G.Shot);
    }
}

INSTANTIATE_TEST_SUITE_P(Meters, ExtremeMove,
                         testing::Values(FExtremeCase{"Full", 1000.0f, true}, FExtremeCase{"OneShort", 999.0f, false}),
                         [](const testing::TestParamInfo<FExtremeCase>& info) { return std::string(info.param.Name); });

struct FReversalCase {
    const char* Name;
    int PressAt;  // frames into the hold
    bool Reverses;
};

class GrappleReversal : public GrappleDuel, public testing::WithParamInterface<FReversalCase> {};

TEST_P(GrappleReversal, ReversalInsideTheWindowTurnsTheHold) {
    const FReversalCase& C = GetParam();
    bool Icon = false;
    const FGrapple G = Play(70.0f, 300, [&](int Since, ControllerHostRemote&, ControllerHostRemote& Second) {
        Icon = Icon || HUD.Panel(g_Pawns[1]->PlayerNumber).m_ReversalStartTime >= 0.0f;
        if (Since >= C.PressAt && Since < C.PressAt + 3)
            Second.buttons = WPAD_BUTTON_C | (Since > C.PressAt ? WPAD_BUTTON_A : 0u);
    });
    ASSERT_GE(G.LockedAt, 0) << testing::PrintToString(G.Mine);
    EXPECT_TRUE(Icon);
    if (C.Reverses) {
        EXPECT_TRUE(InOrder(G.His, {"NeutralLockupSlaveIdle", "GrappleReversal", "Idle"})) << testing::PrintToString(G.His);
        EXPECT_TRUE(InOrder(G.Mine, {"NeutralLockupMasterIdle", "HitReact"})) << testing::PrintToString(G.Mine);
    } else {
        EXPECT_FALSE(Has(G.His, "GrappleReversal")) << testing::PrintToString(G.His);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, GrappleReversal,
                         testing::Values(FReversalCase{"InsideTheWindow", 50, true},
                                         FReversalCase{"BeforeTheWindow", 10, false}),
                         [](const testing::TestParamInfo<FReversalCase>& info) { return std::string(info.param.Name); });

struct FComputerCase {
    const char* Name;
    ECharacterAIDifficulty Difficulty;
    bool Grapples;
};

class ComputerGrapple : public GrappleMatch, public testing::WithParamInterface<FComputerCase> {};

// Two computer wrestlers grapple each other on hard, and on medium in a match's first exchanges, while
// the target is barely touched.
TEST_P(ComputerGrapple, TwoComputerWrestlersGrappleEachOther) {
    const FComputerCase& C = GetParam();
    const ECharacterAIDifficulty Was = g_GameSettings.m_Current.difficulty;
    g_GameSettings.m_Current.playerIsAI[0] = 1;
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    g_GameSettings.m_Current.difficulty = C.Difficulty;
    std::vector<std::string> Seen[2];
    RunMatch(3000, [&](int, ControllerHostRemote&) {
        Note(Seen[0], g_Pawns[0]);
        Note(Seen[1], g_Pawns[1]);
    });
    g_GameSettings.m_Current.difficulty = Was;
    bool Locked = false;
    for (int Slot : {0, 1}) {
        if (!Has(Seen[Slot], "NeutralLockupMasterIdle")) continue;
        Locked = true;
        EXPECT_TRUE(Has(Seen[1 - Slot], "NeutralLockupSlaveIdle")) << testing::PrintToString(Seen[1 - Slot]);
    }
    EXPECT_EQ(Locked, C.Grapples) << testing::PrintToString(Seen[0]) << testing::PrintToString(Seen[1]);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, ComputerGrapple,
                         testing::Values(FComputerCase{"Hard", eCAID_Hard, true},
                                         FComputerCase{"Medium", eCAID_Medium, true}),
                         [](const testing::TestParamInfo<FComputerCase>& info) { return std::string(info.param.Name); });

// Against a fresh human who only mashes himself free of its holds, the computer wrestler grapples now and
// then instead of striking: least often on easy, more on medium, most on hard. (His health is kept full, so it
// never kicks him down: every blow it throws is a punch or a grapple.)
class ComputerGrappleShare : public GrappleMatch {
protected:
    struct FShare {
        int Punches = 0, Grapples = 0;
        float Of() const { return Punches + Grapples ? float(Grapples) / float(Punches + Grapples) : 0.0f; }
    };
    FShare Play(ECharacterAIDifficulty Difficulty) {
        g_GameSettings.m_Current.playerIsAI[1] = 1;
        g_GameSettings.m_Current.difficulty = Difficulty;
        FShare Share;
        std::string Was;
        int Full = 0;
        RunMatch(kFrames, [&](int Frame, ControllerHostRemote& Remote) {
            if (Frame == 0) Full = g_Pawns[0]->GetHealth(0);
            g_Pawns[0]->SetHealth(0, Full);
            const std::string It = StateOf(g_Pawns[1]);
            if (It != Was && It == "Punch") ++Share.Punches;
            if (It != Was && It == "NeutralLockupMasterIdle") ++Share.Grapples;
            Was = It;
            Press(Remote, StateOf(g_Pawns[0]) == "NeutralLockupSlaveIdle" ? Mash(Frame) : 0u);
        });
        return Share;
    }
    static constexpr int kFrames = 9000;
};

struct FShareCase {
    const char* Name;
    ECharacterAIDifficulty Difficulty;
    float Least, Most;  // the share of its blows that are grapples
};

class ComputerGrappleShareAt : public ComputerGrappleShare, public testing::WithParamInterface<FShareCase> {};

TEST_P(ComputerGrappleShareAt, GrapplesAFreshHumanNowAndThen) {
    const FShareCase& C = GetParam();
    const ECharacterAIDifficulty Was = g_GameSettings.m_Current.difficulty;
    const FShare Share = Play(C.Difficulty);
    g_GameSettings.m_Current.difficulty = Was;
    printf("%s: punches %d, grapples %d\n", C.Name, Share.Punches, Share.Grapples);
    EXPECT_GE(Share.Punches + Share.Grapples, 30);
    if (C.Most > 0.0f) {
        EXPECT_GE(Share.Grapples, 1);
    }
    EXPECT_GE(Share.Of(), C.Least) << Share.Grapples << " of " << Share.Punches + Share.Grapples;
    EXPECT_LE(Share.Of(), C.Most) << Share.Grapples << " of " << Share.Punches + Share.Grapples;
}

INSTANTIATE_TEST_SUITE_P(Difficulties, ComputerGrappleShareAt,
                         testing::Values(FShareCase{"Easy", eCAID_Easy, 0.0f, 0.12f},
                                         FShareCase{"Medium", eCAID_Medium, 0.03f, 0.16f},
                                         FShareCase{"Hard", eCAID_Hard, 0.06f, 0.35f}),
                         [](const testing::TestParamInfo<FShareCase>& info) { return std::string(info.param.Name); });

// A fresh human who never mashes is grappled, loses the duel and is floored by the slam or the throw.
// On easy the computer wrestler leaves him to get up (he is not worn), and on medium it lets whomever it
// grappled up again; on hard it pins him.
struct FFlooredCase {
    const char* Name;
    ECharacterAIDifficulty Difficulty;
    bool Pins;
};

class FlooredByTheGrapple : public GrappleMatch, public testing::WithParamInterface<FFlooredCase> {};

TEST_P(FlooredByTheGrapple, TheEasyComputerLeavesAFreshOpponentToGetUp) {
    const FFlooredCase& C = GetParam();
    const ECharacterAIDifficulty Was = g_GameSettings.m_Current.difficulty;
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    g_GameSettings.m_Current.difficulty = C.Difficulty;
    std::vector<std::string> Mine;
    int Full = 0, LandedAt = -1;
    const bool Seen = RunMatchUntil(12000, [&](int Frame, ControllerHostRemote& Remote) {
        if (Frame == 0) Full = g_Pawns[0]->GetHealth(0);
        Press(Remote, 0u);
        Note(Mine, g_Pawns[0]);
        const bool Victim = Has(Mine, "GrappleSlamVictim") || Has(Mine, "GrappleThrowVictim");
        // Fresh until the grapple floors him: what the slam or the throw takes is his own.
        if (!Victim) g_Pawns[0]->SetHealth(0, Full);
        if (Victim && LandedAt < 0 && StateOf(g_Pawns[0]) == "Grounded") LandedAt = Frame;
        return Mine.back() == "Pinned" || (LandedAt >= 0 && Frame > LandedAt + 400);
    });
    g_GameSettings.m_Current.difficulty = Was;
    ASSERT_TRUE(Seen) << testing::PrintToString(Mine);
    ASSERT_GE(LandedAt, 0) << testing::PrintToString(Mine);
    EXPECT_EQ(Has(Mine, "Pinned"), C.Pins) << testing::PrintToString(Mine);
    if (!C.Pins) {
        EXPECT_TRUE(Has(Mine, "GetUp")) << testing::PrintToString(Mine);
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, FlooredByTheGrapple,
                         testing::Values(FFlooredCase{"Easy", eCAID_Easy, false},
                                         FFlooredCase{"Medium", eCAID_Medium, false},
                                         FFlooredCase{"Hard", eCAID_Hard, true}),
                         [](const testing::TestParamInfo<FFlooredCase>& info) { return std::string(info.param.Name); });

}  // namespace

// The wrestlers' developer trace: its state lines, when a wrestler appears and when his state, target or
// master changes, and the next match's wrestlers from their first frame even where they lie where the
// last ones lay; the coupled wrestler's anchor line from the frame after the coupling, again only when the
// distance shown changes, gone with the link.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/AnimFSM/AnimFSM.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GameGame/Presentation/GamePlayerMessaging.h"
#include "game/GamePawn/GamePawnTrace.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GameSettings.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

class GamePawnTraceTest : public PawnTest {
protected:
    void SetUp() override {
        PawnTest::SetUp();
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;
        m_Pawn.PlayerNumber = 0;
        m_Other.PlayerNumber = 1;
        m_Pawn.Location = FVector(10.0f, 100.0f, 20.0f);
        m_Other.Location = FVector(-30.0f, 100.0f, 20.0f);
        g_Pawns[0] = &m_Pawn;
        g_Pawns[1] = &m_Other;
        g_HostTracePawns = true;
        GamePawnTraceForget();
    }
    void TearDown() override {
        g_HostTracePawns = false;
        g_Pawns[0] = g_Pawns[1] = nullptr;
        GamePawnTraceForget();
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        PawnTest::TearDown();
    }

    // The lines one traced frame prints, each with its " at <retrace>" (this frame's) taken out.
    std::vector<std::string> Frame() {
        ReportCapture Report;
        GamePawnTraceFrame();
        const std::string Retrace = " at " + std::to_string(VIGetRetraceCount()) + ": ";
        std::vector<std::string> Lines;
        std::istringstream In(Report.Text());
        for (std::string Line; std::getline(In, Line);) {
            const size_t At = Line.find(Retrace);
            EXPECT_EQ(At, 6u) << Line;
            if (At != std::string::npos) Line.erase(At, Retrace.size() - 2);
            Lines.push_back(Line);
        }
        return Lines;
    }

    int32_t m_Players = 0;
};

using Lines = std::vector<std::string>;

TEST_F(GamePawnTraceTest, ACoupledWrestlersAnchorLineFollowsTheCouplingAndItsChanges) {
    EXPECT_EQ(Frame(), (Lines{"Pawn 0: state None, target -1, master -1, location 10.0 100.0 20.0",
                              "Pawn 1: state None, target -1, master -1, location -30.0 100.0 20.0"}));
    EXPECT_EQ(Frame(), Lines{});
    // The frame that couples: the state line only, the anchors not yet brought together.
    m_Other.OwningPuppetMaster = &m_Pawn;
    EXPECT_EQ(Frame(), Lines{"Pawn 1: state None, target -1, master 0, location -30.0 100.0 20.0"});
    EXPECT_EQ(Frame(), Lines{"Pawn 1: anchor 40.0 from master 0"});
    EXPECT_EQ(Frame(), Lines{});
    // The anchor is the location less the position locator's offset: here they lie on each other while
    // the locations stay 30 apart.
    m_Other.PositionLocatorOffset = FVector(0.0f, 0.0f, 30.0f);
    m_Other.Location = FVector(10.0f, 100.0f, 50.0f);
    EXPECT_EQ(Frame(), Lines{"Pawn 1: anchor 0.0 from master 0"});
    // Less than the figure shown: nothing new.
    m_Other.Location.x += 0.04f;
    EXPECT_EQ(Frame(), Lines{});
    m_Other.Location.y += 2.5f;
    EXPECT_EQ(Frame(), Lines{"Pawn 1: anchor 2.5 from master 0"});
    // Unlinked: the state line, and no anchor line from then on.
    m_Other.OwningPuppetMaster = nullptr;
    EXPECT_EQ(Frame(), Lines{"Pawn 1: state None, target -1, master -1, location 10.0 102.5 50.0"});
    m_Other.Location.x += 20.0f;
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(GamePawnTraceTest, TheTraceOffPrintsNothingEvenForACoupledWrestler) {
    g_HostTracePawns = false;
    m_Other.OwningPuppetMaster = &m_Pawn;
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(GamePawnTraceTest, ATargetChangeIsTracedAndAFrameWithoutChangeIsNot) {
    Frame();
    m_Other.TargetPawn = &m_Pawn;
    EXPECT_EQ(Frame(), Lines{"Pawn 1: state None, target 0, master -1, location -30.0 100.0 20.0"});
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(GamePawnTraceTest, TheNextMatchsWrestlersAreTracedFromTheirFirstFrameWhereverTheyLie) {
    ASSERT_EQ(Frame().size(), 2u);
    // The match ends; the next one's wrestlers come to lie where these lay, in the same states.
    g_Pawns[0] = g_Pawns[1] = nullptr;
    GamePawnShutdown();
    g_Pawns[0] = &m_Pawn;
    g_Pawns[1] = &m_Other;
    EXPECT_EQ(Frame(), (Lines{"Pawn 0: state None, target -1, master -1, location 10.0 100.0 20.0",
                              "Pawn 1: state None, target -1, master -1, location -30.0 100.0 20.0"}));
}

TEST_F(GamePawnTraceTest, ScriptSettingsPrintWhenTheyChangeAndStylePointsWhenShown) {
    GameCustomFlagManager::Singleton()->AllocateFlags(m_Pawn.StateCustomFlags);
    Frame();
    m_Pawn.SetRopeLockBone(4, FVector(1.0f, 0.0f, 0.0f));
    m_Pawn.LockBoneToRope(7, 2.0f);
    m_Pawn.SetCustomFlag(FName("TestCustomFlag_NoReset"), 1);
    m_Pawn.SetCustomFlag(FName("NoPin"), 1);
    m_Pawn.nOverrideStylePointsValue = 25;
    m_Pawn.bOverrideStylePoints = 1;
    EXPECT_EQ(Frame(), (Lines{"Pawn 0: rope points 4 -1 -1 -1, rope bones 7 0", "Pawn 0: custom flags NoPin TestCustomFlag_NoReset",
                              "Pawn 0: style-point override 25"}));
    EXPECT_EQ(Frame(), Lines{});
    m_Pawn.ResetLockedBones();
    m_Pawn.UnlockBoneFromRope(-1);
    m_Pawn.SetCustomFlag(FName("NoPin"), 0);
    m_Pawn.SetCustomFlag(FName("TestCustomFlag_NoReset"), 0);
    m_Pawn.bOverrideStylePoints = 0;
    EXPECT_EQ(Frame(), (Lines{"Pawn 0: rope points -1 -1 -1 -1, rope bones 0 0", "Pawn 0: custom flags none",
                              "Pawn 0: style-point override off"}));
    ReportCapture Report;
    GamePlayerMessaging::DisplayStylePoints(1, 10);
    EXPECT_EQ(Report.Text(), "Pawn 1 at " + std::to_string(VIGetRetraceCount()) + ": style points 10\n");
}

// Makes `State` one with one script, stamped as an overlay stamps its variants.
void Stamp(AnimFSMState& State, const char* Name, const char* Script, uint32_t Style, uint32_t Type) {
    // The name table keeps the text a name is first made from: the caller's lasting text, not the field
    // on this stack, as the loader's names come from its name pool.
    const FName Lasting(Script);
    char Field[64] = {};
    std::strncpy(Field, Script, sizeof Field - 1);
    State.NumAnimTrees = 1;
    State.Construct(Name, Field, "None");
    State.templateStyle = Style;
    State.templateCharType = Type;
}

// Overlay states carry the base state's name: a created player's (style 0x80000000) gets the second line
// with its finisher set and script, on the frame he enters it only; the base state, a fighting style's
// and a match type's do not.
TEST_F(GamePawnTraceTest, ACreatedPlayersOverlayStateGetsItsOwnLine) {
    struct Case {
        const char* what;
        uint32_t style, type;
        Lines lines;
    };
    const Case cases[] = {
        {"base", 0, 0, {"Pawn 0: state Finisher, target -1, master -1, location 10.0 100.0 20.0"}},
        {"fighting style", 0x20, 0, {"Pawn 0: state Finisher, target -1, master -1, location 10.0 100.0 20.0"}},
        {"wrestler", 0, 0x4, {"Pawn 0: state Finisher, target -1, master -1, location 10.0 100.0 20.0"}},
        {"match type", 0xFFFFFFFFu, 0, {"Pawn 0: state Finisher, target -1, master -1, location 10.0 100.0 20.0"}},
        {"created player", 0x80000000u, 7,
         {"Pawn 0: state Finisher, target -1, master -1, location 10.0 100.0 20.0",
          "Pawn 0: created player's state Finisher, finisher set 7, script CapFinisher_01"}},
    };
    AnimFSMMachineInstance Machine;
    m_Pawn.AnimFSM = &Machine;
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimFSMState State;
        Stamp(State, "Finisher", "CapFinisher_01", c.style, c.type);
        Machine.CurrentState = &State;
        EXPECT_EQ(Frame(), c.lines);
        EXPECT_EQ(Frame(), Lines{});
        Machine.CurrentState = nullptr;
        EXPECT_EQ(Frame(), Lines{"Pawn 0: state None, target -1, master -1, location 10.0 100.0 20.0"});
    }
    m_Pawn.AnimFSM = nullptr;
}

}  // namespace

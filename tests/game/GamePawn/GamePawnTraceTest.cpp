// The wrestlers' developer trace: a line for a wrestler when he first appears and whenever his target
// changes, none for a frame without change, and after the match's end the next match's wrestlers are
// traced from their first frame even when they lie where the last ones lay.
#include "game/GamePawn/GamePawnTrace.h"

#include <gtest/gtest.h>

#include <string>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GameSettings.h"
#include "platform/host/HostTrace.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

class PawnTraceTest : public PawnTest {
protected:
    void SetUp() override {
        PawnTest::SetUp();
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;
        g_HostTracePawns = true;
        m_Pawn.PlayerNumber = 0;
        m_Other.PlayerNumber = 1;
        Place();
    }
    void TearDown() override {
        Clear();
        GamePawnShutdown();
        g_HostTracePawns = false;
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        PawnTest::TearDown();
    }
    // The two wrestlers in the match's slots, each targeting the other.
    void Place() {
        g_Pawns[0] = &m_Pawn;
        g_Pawns[1] = &m_Other;
        m_Pawn.TargetPawn = &m_Other;
        m_Other.TargetPawn = &m_Pawn;
    }
    static void Clear() {
        for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
    }
    // What one traced frame prints.
    static std::string Frame() {
        ReportCapture Report;
        GamePawnTraceFrame();
        return Report.Text();
    }

    int32_t m_Players = 0;
};

TEST_F(PawnTraceTest, AWrestlerIsTracedWhenHeAppearsAndWhenHisTargetChanges) {
    const std::string First = Frame();
    EXPECT_NE(First.find("Pawn 0 at "), std::string::npos) << First;
    EXPECT_NE(First.find("state None, target 1, master -1, location 0.0 100.0 0.0"), std::string::npos) << First;
    EXPECT_NE(First.find("Pawn 1 at "), std::string::npos) << First;
    EXPECT_EQ(Frame(), "");
    m_Other.TargetPawn = nullptr;
    const std::string Changed = Frame();
    EXPECT_EQ(Changed.find("Pawn 0 "), std::string::npos) << Changed;
    EXPECT_NE(Changed.find("state None, target -1, master -1"), std::string::npos) << Changed;
}

TEST_F(PawnTraceTest, TheNextMatchsWrestlersAreTracedFromTheirFirstFrameWhereverTheyLie) {
    ASSERT_NE(Frame(), "");
    // The match ends; the next one's wrestlers come to lie where these lay, with the same states.
    Clear();
    GamePawnShutdown();
    Place();
    const std::string Next = Frame();
    EXPECT_NE(Next.find("Pawn 0 at "), std::string::npos) << Next;
    EXPECT_NE(Next.find("Pawn 1 at "), std::string::npos) << Next;
}

}  // namespace

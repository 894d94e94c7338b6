// The warning messages on the sample disc: once the in-game archive is in, a first offence shows
// "WARNING!" in yellow on the offender's HUD and a disqualification shows "DISQUALIFIED!" in red, both
// through the symbol table and the English string table the disc carries.
#include <gtest/gtest.h>

#include <string>

#include "engine/NGC/NGC_Main.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/StateMgrs/MainFlow.h"
#include "tests/game/StateMgrs/FlowFixture.h"

namespace {

// Boots the sample disc through the main flow, then calls the match manager's warning checks
// directly on one pawn and reads the result from the global HUD. The manager, HUD and game
// settings are shared globals, so SetUp puts them in a known state and TearDown resets the rules
// and player count.
class MatchWarningTextTest : public FlowTest {
protected:
    void SetUp() override {
        Boot();
        // Each pass runs the flow once, then waits one event so that loading can advance. The cap
        // of 11 passes turns a load that never finishes into a failed assertion instead of a hang.
        for (int i = 0; i < 11 && g_MainFlow.igCommonWad == nullptr; ++i) {
            g_MainFlow.run();
            EventWait(1);
        }
        ASSERT_NE(g_MainFlow.igCommonWad, nullptr);
        // A fresh HUD has empty message texts, which the tests rely on when they expect "".
        HUD = InGameHUD();
        M = UGameMatchManager::Singleton();
        M->CleanupMatchManager();
        M->SetMatchType(EMatchType_Standard);
        M->ResetMatchRules();
        M->SetMatchRule(EMatchRule_Disqualification, 1);
        g_GameSettings.m_Current.iNumPlayers = 2;
        m_Pawn.PlayerNumber = 1;
        // Placement new appends one zeroed counter per warning type, so indexing the array by type
        // is in range.
        for (int w = 0; w < EWarningType_MAX; ++w) new (m_Pawn.aWarnings) int32_t(0);
        m_Pawn.fWarningCooldownTime = 2.0f;
        GameCustomFlagManager::Singleton()->AllocateFlags(m_Pawn.StateCustomFlags);
    }
    void TearDown() override {
        m_Pawn.aWarnings.Empty();
        M->CleanupMatchManager();
        M->ResetMatchRules();
        g_GameSettings.m_Current.iNumPlayers = 0;
        FlowTest::TearDown();
    }

    UGameMatchManager* M = nullptr;
    AGamePawn m_Pawn;
    AGamePawn m_Winner;
};

TEST_F(MatchWarningTextTest, AFirstOffenceWarnsInYellowOnTheOffendersHud) {
    M->CheckForDisqualification(&m_Pawn, EWarningType_Weapon);
    const MessagingWidget& Message = HUD.m_PlayerHUD[1].m_Messaging;
    EXPECT_STREQ(Message.m_Message.m_Text, "WARNING!");
    EXPECT_EQ(Message.m_fTime, MessagingWidget::kAgeStep);  // just started
    // Read as RGBA: red FF, green FF, blue 00, alpha FF gives yellow.
    EXPECT_EQ(Message.m_RenderColor, 0xFFFF00FFu);
    EXPECT_STREQ(HUD.m_PlayerHUD[0].m_Messaging.m_Message.m_Text, "");
}

TEST_F(MatchWarningTextTest, ADisqualificationTheMatchRefusesStillShowsTheRedMessage) {
    M->nWarningThreshold = 0;
    M->nWarningFrequency = 0;  // every draw disqualifies
    M->MatchWinner = &m_Winner;  // decided already: the kill attempt is refused
    M->CheckForDisqualification(&m_Pawn, EWarningType_Weapon);
    // The pawn's flag stays clear although the red text appears, so the message does not depend on
    // the disqualification succeeding.
    EXPECT_EQ(m_Pawn.bDisqualified, 0);
    const MessagingWidget& Message = HUD.m_PlayerHUD[1].m_Messaging;
    EXPECT_STREQ(Message.m_Message.m_Text, "DISQUALIFIED!");
    EXPECT_EQ(Message.m_RenderColor, 0xFF0000FFu);
    // The manager is a singleton that outlives this fixture, so it must not keep a pointer to
    // m_Winner.
    M->MatchWinner = nullptr;
}

TEST_F(MatchWarningTextTest, TheIllegalManAndInRingNoticesCountAndShowNothing) {
    M->UpdatePawnIllegalManStrikeWarning(&m_Pawn);
    M->UpdatePawnTagTeamInRingWarning(&m_Pawn);
    for (int w = 0; w < EWarningType_MAX; ++w) EXPECT_EQ(m_Pawn.aWarnings(w), 0) << w;
    EXPECT_EQ(m_Pawn.bWarningCooldown, 0);
    EXPECT_EQ(m_Pawn.bDisqualified, 0);
    for (int p = 0; p < 2; ++p) EXPECT_STREQ(HUD.m_PlayerHUD[p].m_Messaging.m_Message.m_Text, "") << p;
}

}  // namespace

// The match's end: kill attempts and the winner search, eliminations, the script's match end, the two
// ten counts, weapon warnings, the victory table and its playback; the scene events and the match
// control commands that play a part in it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/Marquee.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/LevelMgr.h"
#include "game/StateMgrs/LevelFlow.h"
#include "tests/game/GameGame/Match/MatchWinFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// The check for an existing winner comes first: no cue is sent, nothing is printed and the loser
// is not marked dead. The count-out of several wrestlers in one update depends on this.
TEST_F(MatchWinTest, AKillAttemptWithAWinnerSetDoesNothing) {
    Match(EMatchType_Standard, 2);
    M->MatchWinner = &Pawn(0);
    ReportCapture Report;
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Knockout), 0);
    EXPECT_EQ(Report.Text(), "");
    EXPECT_EQ(Pawn(1).bDead, 0);
}

// The end cue and the pin's trace line go out before the ring check, so a refused pin has already
// been heard. The loser is not marked dead, and the match goes on.
TEST_F(MatchWinTest, APinOutsideTheRingWithoutFallsAnywhereIsRefusedAfterItsCue) {
    Match(EMatchType_Standard, 2);
    M->SetMatchRule(EMatchRule_FallsCountAnywhere, 0);
    Hit(0, 1);
    InRing(1, false);
    Pawn(1).bOutOfRing = 0;  // the ring query decides, not the count-out flag
    ReportCapture Report;
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Pin), 0);
    EXPECT_EQ(Report.Text(), Unknown("SFX_UI_MatchEnd") + "_+_+_+_ UGameMatchManager::AttemptKillPin\n");
    EXPECT_EQ(Pawn(1).bDead, 0);
    EXPECT_EQ(M->MatchWinner, nullptr);
}

// The same pin with the ring query answering yes. The flag is set the other way round than in the
// refused case, so a check that used the flag would fail both tests.
TEST_F(MatchWinTest, APinOnTheRingsPlatformIsAcceptedForTheAttacker) {
    Match(EMatchType_Standard, 2);
    M->SetMatchRule(EMatchRule_FallsCountAnywhere, 0);
    Hit(0, 1);
    InRing(1, true);
    Pawn(1).bOutOfRing = 1;  // the ring query decides, not the count-out flag
    ReportCapture Report;
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Pin), 1);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves open what is printed after the win type's cue.
    EXPECT_EQ(Report.Text().rfind(Unknown("SFX_UI_MatchEnd") + "_+_+_+_ UGameMatchManager::AttemptKillPin\n" +
                                      Unknown("PLAY_WINTYPEPIN"),
                                  0),
              0u)
        << Report.Text();
    EXPECT_EQ(Pawn(1).bDead, 1);
    EXPECT_EQ(M->MatchWinner, &Pawn(0));
    EXPECT_EQ(M->WinType, EMatchWinTypes_Pin);
}

// A submission needs a body part of the loser in the lowest band of its damage status (5 % or less).
struct SubmissionCase {
    const char* Name;
    unsigned char Part;
    int Current;
    int Result;
};
// Result is at once the expected return value, the loser's death flag and whether a winner is set.
class Submission : public MatchWinTest, public testing::WithParamInterface<SubmissionCase> {};

// All four parts start at 100 and one is then lowered, so that part alone decides. At 5 the
// attempt succeeds and at 6 it is refused.
TEST_P(Submission, OnlyABodyPartInTheLowestBandEndsTheMatch) {
    Match(EMatchType_Standard, 2);
    Hit(0, 1);
    for (unsigned char Part = 0; Part < 4; ++Part) Health(1, Part, 100);
    Health(1, GetParam().Part, GetParam().Current);
    ReportCapture Report;
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Submission), GetParam().Result) << GetParam().Name;
    EXPECT_EQ(Pawn(1).bDead, GetParam().Result) << GetParam().Name;
    EXPECT_EQ(M->MatchWinner, GetParam().Result ? &Pawn(0) : nullptr) << GetParam().Name;
    EXPECT_EQ(Report.Text().find(Unknown("PLAY_WINTYPESUBMISSION")) != std::string::npos, GetParam().Result == 1)
        << GetParam().Name;
}
INSTANTIATE_TEST_SUITE_P(Parts, Submission,
                         testing::Values(SubmissionCase{"legs at 5 %", 3, 5, 1}, SubmissionCase{"head empty", 1, 0, 1},
                                         SubmissionCase{"arms at 6 %, a gap between bands", 2, 6, 0},
                                         SubmissionCase{"body at 20 %", 0, 20, 0}),
                         [](const testing::TestParamInfo<SubmissionCase>& Info) {
                             // Test names may not contain spaces or signs, so only letters and
                             // digits are kept: "legs at 5 %" becomes "legsat5".
                             std::string Name;
                             for (const char* c = Info.param.Name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) Name += *c;
                             return Name;
                         });

// Follows the whole accepted path: the loser is marked, the attacker becomes the winner, the
// banner and the announcer are set up, and the first victory stage starts. The stage is played by
// later updates, so bMatchOver is still 0 when AttemptKill returns.
TEST_F(MatchWinTest, AKnockoutInStandardSinglesEndsTheMatchAndStartsTheVictory) {
    Match(EMatchType_Standard, 2);
    Hit(0, 1);
    ReportCapture Report;
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Knockout), 1);
    EXPECT_EQ(Report.Text(), Unknown("SFX_UI_MatchEnd") + Unknown("Play_Knockout"));
    EXPECT_EQ(M->WinType, EMatchWinTypes_Knockout);
    EXPECT_EQ(M->MatchWinner, &Pawn(0));
    EXPECT_EQ(M->WinningTeam, 0);
    EXPECT_EQ(Pawn(0).bWinner, 1);
    EXPECT_EQ(Pawn(1).bWinner, 0);
    EXPECT_EQ(Pawn(1).bDead, 1);
    EXPECT_EQ(Pawn(1).DeathType, EMatchWinTypes_Knockout);
    EXPECT_EQ(Pawn(1).pAttemptedKiller, &Pawn(0));
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_bKOed, 1);
    EXPECT_EQ(M->bMatchOver, 0);
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_StartMatchEnd);
    // The stacks have no entry for EMatchWinTypes_NONE, so a win type's index is its value less
    // one.
    EXPECT_EQ(M->nCurrentStackIndex, EMatchWinTypes_Knockout - 1);
    EXPECT_EQ(PauseMenu.m_PauseEnabled, 0);
    EXPECT_EQ(g_Marquee.m_TextElement[0].m_Color, 0xFFCC0000u);
    EXPECT_EQ(g_Marquee.m_TextElement[1].m_Color, 0xFFCC0000u);
    EXPECT_EQ(g_Marquee.m_StartDelayTime, 3.0f);
    EXPECT_EQ(g_Marquee.m_MaxIdleAnimTime, 2.5f);
    EXPECT_EQ(g_Marquee.m_State, MARQUEE_PLAYING_DELAYED);
    EXPECT_EQ(g_Marquee.m_ShowWinnerLogo, 1);
    EXPECT_EQ(uint32_t(g_Marquee.m_TextElement[0].m_StringID), PlayerNameStringId[10]);
    EXPECT_EQ(g_Marquee.m_TextElement[1].m_StringID, MarqueeMatchWinTypeStringID[EMatchWinTypes_Knockout]);
    // The announcer is asked for the one winner: the winner phrase spoken first, then his name.
    ASSERT_NE(gAnnQueueTop, nullptr);
    EXPECT_EQ(gAnnQueueTop->group, &WinnerAnnouncerGroups);
    ASSERT_NE(gAnnQueueTop->next, nullptr);
    EXPECT_EQ(gAnnQueueTop->next->group, &WinnerStartAnnouncerGroups[g_AnnNameGroupOfSlot[Pawn(0).PlayerIdx]]);
    EXPECT_EQ(gAnnQueueTop->next->next, nullptr);
}

// The loser is marked dead before the winner is looked for, and a failed search does not undo
// that. A return of 0 therefore does not mean that the pawn is unchanged.
TEST_F(MatchWinTest, WithoutAnAttackerNoWinnerIsFoundAndTheLoserStaysDead) {
    Match(EMatchType_Standard, 2);
    ReportCapture Report;
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Knockout), 0);
    EXPECT_NE(Report.Text().find("UGameMatchManager::FindMatchWinner(): Winner not found!"), std::string::npos);
    EXPECT_EQ(Pawn(1).bDead, 1);
    EXPECT_EQ(Pawn(1).pAttemptedKiller, nullptr);
    EXPECT_EQ(M->MatchWinner, nullptr);
}

// The attacker is pawn 2 and the target pawn 0, so the two possible winners can be told apart. For
// a disqualification the win goes to the wrestler the loser was targeting.
TEST_F(MatchWinTest, ADisqualifiedLoserLosesToHisTargetNotToHisAttacker) {
    Match(EMatchType_Standard, 3);
    Hit(2, 1);
    Pawn(1).TargetPawn = &Pawn(0);
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Disqualification), 1);
    EXPECT_EQ(Pawn(1).bDisqualified, 1);
    EXPECT_EQ(M->MatchWinner, &Pawn(0));
    EXPECT_EQ(M->WinType, EMatchWinTypes_Disqualification);
}

// Under the elimination rule the knockout is recorded as an elimination, on the pawn and on the
// HUD. With only computer players left the match is decided although two are standing, but the
// winner is held back until the delay has passed.
TEST_F(MatchWinTest, AFreeForAllLeftToTheComputerEndsAfterTheDelayWithoutABanner) {
    Match(EMatchType_TripleThreat, 3);
    M->SetMatchRule(EMatchRule_Elimination, 1);
    for (int i = 0; i < 3; ++i) AI(i);
    Hit(0, 1);
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Knockout), 1);
    EXPECT_EQ(Pawn(1).DeathType, EMatchWinTypes_Elimination);
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_bEliminated, 1);
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_bKOed, 0);
    EXPECT_EQ(M->MatchWinner, nullptr);
    EXPECT_EQ(M->m_bEliminationDelayMatchEnd, 1);
    ReportCapture Report;
    int Frames = 0;
    // The delay ends on the first frame past three seconds, so more than 180 frames are needed.
    // The limit of 1000 keeps a missed end from looping on.
    while (!M->MatchWinner && Frames < 1000) {
        M->TickUpdate(1.0f / 60.0f);
        ++Frames;
    }
    EXPECT_GT(Frames, 180);
    EXPECT_EQ(M->MatchWinner, &Pawn(0));
    EXPECT_EQ(M->WinType, EMatchWinTypes_Elimination);
    // This ending starts no victory stage and no banner, and the pause menu stays enabled; the
    // match end is sent directly.
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_NONE);
    EXPECT_EQ(g_Marquee.m_State, MARQUEE_NOT_PLAYING);
    EXPECT_EQ(PauseMenu.m_PauseEnabled, 1);
    EXPECT_EQ(g_LevelFlow.m_bGameOver, 1) << "\"MatchEnd\" reached the winner";
}

// Pawns 0 and 3 were targeting the eliminated pawn 1. From 0, pawn 2 is 100 away and pawn 3 is
// 500; from 3, pawn 2 is 400 away and pawn 0 is 500, so both turn to pawn 2. The attempt returns 0
// because the match goes on, although the elimination took place.
TEST_F(MatchWinTest, AnEliminationThatLeavesTheMatchOpenTurnsHisHuntersToTheNearestOpponent) {
    Match(EMatchType_FatalFourWay, 4);
    M->SetMatchRule(EMatchRule_Elimination, 1);
    for (int i = 0; i < 4; ++i) Pawn(i).bTargetable = 1;
    Pawn(0).Location = FVector(0.0f, 0.0f, 0.0f);
    Pawn(2).Location = FVector(100.0f, 0.0f, 0.0f);
    Pawn(3).Location = FVector(500.0f, 0.0f, 0.0f);
    Pawn(0).TargetPawn = &Pawn(1);
    Pawn(3).TargetPawn = &Pawn(1);
    Pawn(2).TargetPawn = &Pawn(0);
    Hit(0, 1);
    EXPECT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Knockout), 0);
    EXPECT_EQ(M->MatchWinner, nullptr);
    EXPECT_EQ(Pawn(1).bTargetable, 0);
    EXPECT_EQ(Pawn(0).BestTarget.TargetPawn, &Pawn(2));
    EXPECT_EQ(Pawn(3).BestTarget.TargetPawn, &Pawn(2));
    EXPECT_EQ(Pawn(2).BestTarget.TargetPawn, nullptr) << "not hunting the eliminated one";
}

// A call to AttemptMatchEnd takes the result from the marks on the pawns. For a disqualified one
// it sets the win type, the team and bMatchOver but no MatchWinner, so code that runs afterwards
// must allow for a null winner.
TEST_F(MatchWinTest, TheScriptEndOfADisqualifiedWrestlerLeavesTheWinnerUnset) {
    Match(EMatchType_Standard, 2);
    Pawn(1).bDisqualified = 1;
    Pawn(1).pAttemptedKiller = &Pawn(0);
    EXPECT_EQ(M->AttemptMatchEnd(), 1);
    EXPECT_EQ(M->WinType, EMatchWinTypes_Disqualification);
    EXPECT_EQ(M->WinningTeam, 0);
    EXPECT_EQ(M->bMatchOver, 1);
    EXPECT_EQ(M->MatchWinner, nullptr);
}

// The loser's buff is only marked with bDeleteMe and stays in his list, while the winner's buff is
// not touched. The win type is taken from the loser's DeathType.
TEST_F(MatchWinTest, TheScriptEndMarksTheOthersBuffsForTheirOwnRemoval) {
    Match(EMatchType_Standard, 2);
    UGamePlayerBuff WinnerBuff, LoserBuff;
    new (Pawn(0).CurrentBuffs) UGamePlayerBuff*(&WinnerBuff);
    new (Pawn(1).CurrentBuffs) UGamePlayerBuff*(&LoserBuff);
    Pawn(1).bDead = 1;
    Pawn(1).DeathType = EMatchWinTypes_Submission;
    Pawn(1).pAttemptedKiller = &Pawn(0);
    EXPECT_EQ(M->AttemptMatchEnd(), 1);
    EXPECT_EQ(M->MatchWinner, &Pawn(0));
    EXPECT_EQ(M->WinType, EMatchWinTypes_Submission);
    EXPECT_EQ(g_LevelFlow.m_bGameOver, 1);
    EXPECT_EQ(WinnerBuff.bDeleteMe, 0);
    EXPECT_EQ(LoserBuff.bDeleteMe, 1);
    // The buffs are locals of this test while the pawns last until the fixture is torn down, so
    // the lists must let go of them before the test ends.
    Pawn(0).CurrentBuffs.Empty();
    Pawn(1).CurrentBuffs.Empty();
}

// A dead pawn with no pAttemptedKiller gives nobody the win. The line is printed, the pawn is
// passed over and the match stays open with a return of 0.
TEST_F(MatchWinTest, AScriptBeatenWrestlerWithoutAKillerIsReportedAndSkipped) {
    Match(EMatchType_Standard, 2);
    Pawn(1).bDead = 1;
    ReportCapture Report;
    EXPECT_EQ(M->AttemptMatchEnd(), 0);
    EXPECT_NE(Report.Text().find("UGameMatchManager::AttemptMatchEnd(): no killer\n"), std::string::npos);
    EXPECT_EQ(M->bMatchOver, 0);
}

// One list and one count serve everyone outside the ring, and the newest to leave owns the count.
// Each update of one second adds 1, so five updates reach 5 before pawn 1 joins and sets it back
// to 0.
TEST_F(MatchWinTest, TwoWrestlersOutAreCountedOutTogetherNewestFirst) {
    Match(EMatchType_Standard, 3);
    M->SetMatchRule(EMatchRule_CountOut, 1);
    Pawn(0).bOutOfRing = Pawn(1).bOutOfRing = 1;
    Pawn(1).TargetPawn = &Pawn(2);
    Pawn(0).TargetPawn = &Pawn(2);
    PawnMatchChecks(&Pawn(0), 0.0f);
    for (int f = 0; f < 5; ++f) M->TickUpdate(1.0f);
    EXPECT_EQ(M->nTenCountStatus, 5);
    PawnMatchChecks(&Pawn(1), 0.0f);
    EXPECT_EQ(M->nTenCountStatus, 0) << "the second one restarts the count";
    EXPECT_EQ(Pawn(0).bCountOutOwner, 0);
    EXPECT_EQ(Pawn(1).bCountOutOwner, 1);
    // Nine counts leave both in the list; the tenth, below, empties it. Pawn 1 is then
    // disqualified first and his target, pawn 2, wins, so the attempt on pawn 0 meets a match that
    // already has its winner.
    for (int f = 0; f < 9; ++f) M->TickUpdate(1.0f);
    EXPECT_EQ(M->OutOfRingPawns.Num(), 2);
    ReportCapture Report;
    M->TickUpdate(1.0f);
    EXPECT_EQ(M->OutOfRingPawns.Num(), 0);
    EXPECT_EQ(Pawn(1).bDisqualified, 1);
    EXPECT_EQ(Pawn(1).bDead, 1);
    EXPECT_EQ(M->MatchWinner, &Pawn(2)) << "the newest is counted out first and decides the match";
    EXPECT_EQ(Pawn(0).bDisqualified, 0) << "the second attempt finds the match decided";
}

// Pawn 1 left last and owns the count. When he returns, ownership passes back to pawn 0 and the
// count stays at 3; only someone joining restarts it.
TEST_F(MatchWinTest, ASecondWrestlerComingBackLeavesTheCountRunning) {
    Match(EMatchType_Standard, 2);
    M->SetMatchRule(EMatchRule_CountOut, 1);
    Pawn(0).bOutOfRing = Pawn(1).bOutOfRing = 1;
    PawnMatchChecks(&Pawn(0), 0.0f);
    PawnMatchChecks(&Pawn(1), 0.0f);
    for (int f = 0; f < 3; ++f) M->TickUpdate(1.0f);
    Pawn(1).bOutOfRing = 0;
    PawnMatchChecks(&Pawn(1), 0.0f);
    EXPECT_EQ(M->nTenCountStatus, 3);
    ASSERT_EQ(M->OutOfRingPawns.Num(), 1);
    EXPECT_EQ(Pawn(0).bCountOutOwner, 1);
    EXPECT_EQ(Pawn(1).bCountOutOwner, 0);
}

// A partner with tag status 1 inside the ring is counted. Pawn 3 comes second, so he restarts the
// count and owns it; after ten updates he alone is taken off and pawn 1 becomes the owner again.
TEST_F(MatchWinTest, TheIllegalManCountTakesTheNewestOffAndHeRejoinsThatFrame) {
    Match(EMatchType_TagTeam, 4);
    Pawn(0).TeamNumber = Pawn(1).TeamNumber = 1;
    Pawn(2).TeamNumber = Pawn(3).TeamNumber = 2;
    Pawn(1).TagStatus = Pawn(3).TagStatus = 1;
    InRing(1, true);
    InRing(3, true);
    PawnMatchChecks(&Pawn(1), 0.0f);
    M->TickUpdate(1.0f);
    PawnMatchChecks(&Pawn(3), 0.0f);
    EXPECT_EQ(M->nTagTeamIllegalManTenCountStatus, 0);
    for (int f = 0; f < 10; ++f) M->TickUpdate(1.0f);
    ASSERT_EQ(M->TagTeamIllegalManPawns.Num(), 1);
    EXPECT_EQ(M->TagTeamIllegalManPawns(0), &Pawn(1));
    EXPECT_EQ(Pawn(1).bCountOutOwnerTagTeamIllegalMan, 1);
    // He is still in the ring with the same status, so his next check puts him back in the list
    // and the count starts from 0 again.
    PawnMatchChecks(&Pawn(3), 0.0f);
    EXPECT_EQ(M->TagTeamIllegalManPawns.Num(), 2);
    EXPECT_EQ(M->nTagTeamIllegalManTenCountStatus, 0);
}

// With disqualification off, an offence leaves no warning and starts no cooldown. With it on, the
// first offence does both, and further ones are ignored until the cooldown has run out.
TEST_F(MatchWinTest, WeaponOffencesWarnThenWaitForTheCooldown) {
    Match(EMatchType_Standard, 2);
    M->SetMatchRule(EMatchRule_Disqualification, 0);
    M->UpdatePawnWeaponWarning(&Pawn(0));
    EXPECT_EQ(Pawn(0).aWarnings(EWarningType_Weapon), 0);
    EXPECT_EQ(Pawn(0).bWarningCooldown, 0);

    M->SetMatchRule(EMatchRule_Disqualification, 1);
    M->UpdatePawnWeaponWarning(&Pawn(0));
    EXPECT_EQ(Pawn(0).aWarnings(EWarningType_Weapon), 1);
    EXPECT_EQ(Pawn(0).bWarningCooldown, 1);
    M->UpdatePawnWeaponWarning(&Pawn(0));
    EXPECT_EQ(Pawn(0).aWarnings(EWarningType_Weapon), 1) << "not counted inside the cooldown";

    int Updates = 0;
    while (Pawn(0).bWarningCooldown && Updates < 1000) {
        UpdateWarningCooldownTimer(&Pawn(0), 1.0f / 60.0f);
        ++Updates;
    }
    // 120 steps of 1/60 s come to about two seconds, and the flag clears on the step after that.
    EXPECT_EQ(Updates, 121);
    M->UpdatePawnWeaponWarning(&Pawn(0));
    EXPECT_EQ(Pawn(0).aWarnings(EWarningType_Weapon), 2);
}

// The missing text only keeps the message off the HUD; the warning is counted both times.
TEST_F(MatchWinTest, AMissingSymbolIsReportedOnceAndTheOffenceStillCounts) {
    Match(EMatchType_Standard, 2);
    ReportCapture Report;
    M->CheckForDisqualification(&Pawn(0), EWarningType_Weapon);
    // The cooldown is cleared by hand, since otherwise the second offence would not be counted and
    // would say nothing about the repeated report.
    Pawn(0).bWarningCooldown = 0;
    M->CheckForDisqualification(&Pawn(0), EWarningType_Weapon);
    EXPECT_EQ(Pawn(0).aWarnings(EWarningType_Weapon), 2);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_Messaging.m_fTime, 0.0f);  // nothing shown
    const std::string Line = "UGameMatchManager: symbol 53210 missing\n";
    const size_t First = Report.Text().find(Line);
    ASSERT_NE(First, std::string::npos);
    // The second search starts one character after the first hit, so finding nothing proves that
    // the line was printed once.
    EXPECT_EQ(Report.Text().find(Line, First + 1), std::string::npos);
}

// The victory playback: when the start stage's one event of group B (delay 38) goes out.
struct DelayCase {
    float Rate;
    int Update;
};
class VictoryDelay : public MatchWinTest, public testing::WithParamInterface<DelayCase> {};

// An update of 1/30 s is worth two frames at rate 1 and one frame at rate 0.5. The delay of 38 is
// therefore reached after 19 or 38 updates.
TEST_P(VictoryDelay, TheWaitRunsInTheWinnersAnimationFrames) {
    Match(EMatchType_Standard, 2);
    m_Rigs[0]->anim.Rate = GetParam().Rate;
    // The stage is started directly, without a kill. The win type selects the event list and the
    // winner supplies the animation rate, so both are set before the start.
    M->WinType = EMatchWinTypes_Knockout;
    M->MatchWinner = &Pawn(0);
    M->StartMatchEndSequence(EVSS_StartMatchEnd, 0);
    int Updates = 0;
    while (M->CurrentSequenceStage != EVSS_NONE && Updates < 100) {
        M->TickUpdate(1.0f / 30.0f);
        ++Updates;
    }
    EXPECT_EQ(Updates, GetParam().Update);
}
INSTANTIATE_TEST_SUITE_P(Rates, VictoryDelay, testing::Values(DelayCase{1.0f, 19}, DelayCase{0.5f, 38}));

// Without a script player the play rate falls back to 1. The event has a delay of 0, so it is due
// at once, even in an update of no length, and the stage ends in that same update.
TEST_F(MatchWinTest, AZeroDelayGoesOutInTheFirstUpdateEvenAtNoTime) {
    Match(EMatchType_Standard, 2);
    Pawn(0).ScriptPlayer = nullptr;
    M->WinType = EMatchWinTypes_Pin;
    M->MatchWinner = &Pawn(0);
    EXPECT_EQ(M->GetAnimPlayRate(), 1.0f);
    M->StartMatchEndSequence(EVSS_FinishMatchEndIn, 0);
    M->TickUpdate(0.0f);
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_NONE);
}

// For a pin, the second event of the start stage waits 192 frames, so after 40 updates only the
// first has gone out. Starting the next stage replaces what is left, and the only text reported is
// the new stage's own cue.
TEST_F(MatchWinTest, ANewStageDropsTheEventsTheOldOneHadLeft) {
    Match(EMatchType_Standard, 2);
    M->WinType = EMatchWinTypes_Pin;
    M->MatchWinner = &Pawn(0);
    M->StartMatchEndSequence(EVSS_StartMatchEnd, 0);
    ReportCapture Report;
    for (int f = 0; f < 40; ++f) M->TickUpdate(1.0f / 60.0f);
    EXPECT_EQ(M->nCurrentSequenceIndex, 1) << "the music went out, the camera skip waits";
    M->StartMatchEndSequence(EVSS_FinishMatchEndIn, 0);
    M->TickUpdate(1.0f / 60.0f);
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_NONE);
    EXPECT_EQ(Report.Text(), Unknown("TB_Win_02_Cinema_Play"));
}

// After the start stage has run out, the playback waits for the winner's animation state. Entering
// it starts the second stage and switches off his win check; leaving it starts the third, whose
// event ends the game.
TEST_F(MatchWinTest, TheWinnersVictoryStateStartsTheLastTwoStagesAndTheLastEndsTheMatch) {
    Match(EMatchType_Standard, 2);
    Hit(0, 1);
    ASSERT_EQ(M->AttemptKill(&Pawn(1), EMatchWinTypes_Knockout), 1);
    // The knockout's single event waits 38 frames, so 40 updates of 1/60 s are enough to finish
    // the start stage.
    for (int f = 0; f < 40 && M->CurrentSequenceStage != EVSS_NONE; ++f) M->TickUpdate(1.0f / 60.0f);
    ASSERT_EQ(M->CurrentSequenceStage, EVSS_NONE);

    AnimFSMState Victory;
    // Type 14 is the state whose entry and exit drive the last two stages. The same object is
    // entered for both wrestlers to show that only the winner has an effect.
    Victory.StateType = 14;
    Victory.Enter(&Pawn(1));
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_NONE) << "the loser starts nothing";
    Victory.Enter(&Pawn(0));
    EXPECT_EQ(M->GetIsWinStatusCheckingEnabled(0), 0);
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_FinishMatchEndIn);
    ReportCapture Report;
    M->TickUpdate(1.0f / 60.0f);
    Victory.Exit(&Pawn(0), nullptr);
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_FinishMatchEndOut);
    EXPECT_EQ(g_LevelFlow.m_bGameOver, 0);
    M->TickUpdate(1.0f / 60.0f);
    EXPECT_EQ(Report.Text(), Unknown("TB_Win_02_Cinema_Play"));
    EXPECT_EQ(g_LevelFlow.m_bGameOver, 1);
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_NONE);
}

TEST_F(MatchWinTest, EachStackHoldsThirteenEntriesKeyedByTheNameTable) {
    const TArrayNoInit<FtVictoryEventSequenceArray>* Stacks[3] = {&M->StartMatchEndStack, &M->FinishMatchEndInStack,
                                                                 &M->FinishMatchEndOutStack};
    // Events for each win type in the start, in and out stacks, for the two groups of win types.
    const int CountA[3] = {4, 1, 2}, CountB[3] = {1, 1, 1};
    int Total = 0;
    for (int s = 0; s < 3; ++s) {
        auto& Stack = const_cast<TArrayNoInit<FtVictoryEventSequenceArray>&>(*Stacks[s]);
        ASSERT_EQ(Stack.Num(), 13);
        for (int i = 0; i < 13; ++i) {
            ASSERT_EQ(Stack(i).Sequences.Num(), 1);
            FtVictoryEventSequence& Seq = Stack(i).Sequences(0);
            EXPECT_EQ(Seq.MatchWinType, UGameMatchManager::GetWinTypeName(i + 1)) << s << " " << i;
            // Win types 5 and 10 to 13 form group B, five in all, and the other eight form group
            // A. That gives 8*4+5 = 37, 8+5 = 13 and 8*2+5 = 21 events, together the 71 checked
            // below.
            const bool B = i + 1 == 5 || i + 1 >= 10;
            EXPECT_EQ(Seq.Sequence.Num(), B ? CountB[s] : CountA[s]) << s << " " << i;
            Total += Seq.Sequence.Num();
        }
    }
    EXPECT_EQ(Total, 71);
    FtVictoryEventSequence& Pin = M->StartMatchEndStack(0).Sequences(0);
    EXPECT_STREQ(Pin.Sequence(2).AnimScriptEvent->GetName(), "Trigger_Vicotry_Fade_Out");
    // Each win type has event objects of its own, so changing one type's event does not change
    // another's.
    EXPECT_NE(Pin.Sequence(0).AnimScriptEvent, M->StartMatchEndStack(1).Sequences(0).Sequence(0).AnimScriptEvent);
    EXPECT_EQ(Pin.Sequence(1).nFrameDelay, 192);
}

// If no winner is recorded when the event arrives, the pawn marked bWinner is taken and his team
// is copied, here 7. The banner is started first so that its removal can be seen.
TEST_F(MatchWinTest, MatchEndWithoutAWinnerTakesTheMarkedWrestler) {
    Match(EMatchType_Standard, 2);
    UGameMatchManager* S = M;
    S->MatchWinner = nullptr;
    Pawn(1).bWinner = 1;
    Pawn(1).TeamNumber = 7;
    g_Marquee.Init();
    ASSERT_NE(g_Marquee.m_MarqueeThread, nullptr);
    ZQ_UtilitySendZQ_AnimScriptEvent(FName("MatchEnd"), nullptr);
    EXPECT_EQ(S->MatchWinner, &Pawn(1));
    EXPECT_EQ(S->WinningTeam, 7);
    EXPECT_EQ(g_LevelFlow.m_bGameOver, 1);
    EXPECT_EQ(g_LevelFlow.m_bQuitOut, 0);
    EXPECT_EQ(g_Marquee.m_MarqueeThread, nullptr) << "the banner's task is gone";
}

// A name that is known but has nothing to do here stays silent. A name that is not known is
// reported with its text, which the other tests use to see the cues go out.
TEST_F(MatchWinTest, KnownQuietEventsPrintNothingAndUnknownOnesAreNamed) {
    Match(EMatchType_Standard, 1);
    ReportCapture Report;
    ZQ_UtilitySendZQ_AnimScriptEvent(FName("TimeScale_Cancel"), nullptr);
    ZQ_UtilitySendZQ_AnimScriptEvent(FName("TB_Win_02_CinemaSkip"), nullptr);
    EXPECT_EQ(Report.Text(), "");
    ZQ_UtilitySendZQ_AnimScriptEvent(FName("PLAY_WINTYPEPIN"), nullptr);
    EXPECT_EQ(Report.Text(), Unknown("PLAY_WINTYPEPIN"));
}

// Had each event taken even a little from the pool, ten thousand of them would have moved its
// size. Events sent from code can thus be repeated for a whole match without using up script
// memory.
TEST_F(MatchWinTest, CodeSentEventsTakeNothingFromTheScriptPool) {
    Match(EMatchType_Standard, 1);
    const uint32_t Before = AnimScriptMemoryPoolSize;
    ReportCapture Report;
    for (int i = 0; i < 10000; ++i) ZQ_UtilitySendZQ_AnimScriptEvent(FName("TimeScale_Cancel"), nullptr);
    EXPECT_EQ(AnimScriptMemoryPoolSize, Before);
}

// The camera is required even for an event sent without a pawn. Its pointer is nulled after the
// delete because the assertion tests the pointer itself.
TEST_F(MatchWinTest, SceneEventsNeedTheSpecialCamera) {
    Match(EMatchType_Standard, 1);
    delete GameLevelMgr->m_SpecialCam;
    GameLevelMgr->m_SpecialCam = nullptr;
    EXPECT_DEATH(ZQ_UtilitySendZQ_AnimScriptEvent(FName("MatchEnd"), nullptr),
                 BareAssert("SpecialMoveCam != NULL", "ZQ_AnimScriptGameCommandsMatch",
                            "Why isn't the Special Cam available?"));
}

// The command sets the pawn's own status and a matching one for his team-mate. Status 1 gives the
// mate 0, status 0 gives him 1, and status 2 gives him -1. The time is stamped on whoever ends up
// with 0, so status 2 stamps nobody.
TEST_F(MatchWinTest, TheTagStatusCommandStampsOnlyTheWrestlerTaggedIn) {
    Match(EMatchType_TagTeam, 2);
    Pawn(0).TeamNumber = Pawn(1).TeamNumber = 1;
    struct Case {
        int32_t Status;
        int32_t Self, Mate;
        bool SelfStamped, MateStamped;
    };
    for (const Case& C : {Case{1, 1, 0, false, true}, Case{2, 2, -1, false, false}, Case{0, 0, 1, true, false}}) {
        // The value -5 serves as a mark that must change if the time is stamped; it is set again
        // for each case.
        Pawn(0).LastTimeTaggedIn = Pawn(1).LastTimeTaggedIn = -5.0f;
        ZQ_AnimScriptCmd_SetTagTeamStatus Cmd;
        Cmd.mStatus = C.Status;
        Cmd.Run(&m_Rigs[0]->player);
        EXPECT_EQ(Pawn(0).TagStatus, C.Self) << C.Status;
        EXPECT_EQ(Pawn(1).TagStatus, C.Mate) << C.Status;
        EXPECT_EQ(Pawn(0).LastTimeTaggedIn != -5.0f, C.SelfStamped) << C.Status;
        EXPECT_EQ(Pawn(1).LastTimeTaggedIn != -5.0f, C.MateStamped) << C.Status;
    }
}

// A command with no field set marks its pawn dead by submission and goes no further: no winner is
// looked for and the match is not over. Ending the match takes a separate step, such as
// AttemptMatchEnd.
TEST_F(MatchWinTest, TheDefaultForcedDeathIsASubmissionAndLeavesTheManagerAlone) {
    Match(EMatchType_Standard, 2);
    ZQ_AnimScriptCmd_ForceMatchManagerDeath Cmd;
    Cmd.Run(&m_Rigs[1]->player);
    EXPECT_EQ(Pawn(1).bDead, 1);
    EXPECT_EQ(Pawn(1).DeathType, EMatchWinTypes_Submission);
    EXPECT_EQ(UGameMatchManager::Singleton()->MatchWinner, nullptr);
    EXPECT_EQ(UGameMatchManager::Singleton()->bMatchOver, 0);
}

// Player slots run from 0 to 3. The getter and the setter word their checks differently, so each
// pattern has to follow its own function's expression.
TEST(MatchManagerDeath, WinStatusPlayerNumbersOutsideTheSlotsAreFatal) {
    UGameMatchManager M;
    EXPECT_DEATH(M.GetIsWinStatusCheckingEnabled(4), EscapeRegex("Assertion Failure: \"nPlayerID < 4\""));
    EXPECT_DEATH(M.GetIsWinStatusCheckingEnabled(-1), EscapeRegex("Assertion Failure: \"nPlayerID >= 0\""));
    EXPECT_DEATH(M.SetIsWinStatusCheckingEnabled(4, 0), EscapeRegex("Assertion Failure: \"PlayerID < MAX_NUM_PLAYERS\""));
}

}  // namespace

// The commentary runtime: the gate's conditions and effects, events of equal and higher priority, the
// tick's start delays, channels and pause, streaks from landed hits, and hits without an attacker or
// with more players than the match set up.
#include <gtest/gtest.h>

#include "engine/SymbolTrans.h"
#include "game/Animation/Src/ZQ_AnimScriptAudioCommands.h"
#include "platform/host/HostTrace.h"
#include "tests/game/Sound/GameCommentaryFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Checks when a commentary event gets a line, how a line moves from queue to channel, and which
// hits make a streak. A test describes its categories in m_Tables, calls Install(), then sends
// events or hits and reads the result from Queue() or m_System. Time passes only when a test
// changes GameTime, and a waiting line starts only in Tick(), so a test can stop between request,
// start and cut. The channels, the pause and the pawn list are globals that outlive the system, so
// tests that loop over cases put them back and release the system before the next case.
struct GateCase {
    const char* Rule;
    int8_t PlayPercentage;
    int8_t PlayMinRepeat;
    float LastTimePlayed;
    int HeadPriority;     // priority of a comment waiting in the queue, -1 for none
    int PlayingPriority;  // priority of the comment on a sounding channel, -1 for none
    bool Admitted;
};

// The gate is checked twice in each case: PassesAdmission gives the bare verdict and may be asked
// repeatedly, while ShouldCommentBeQueued also carries out the effects of an admission.
TEST_F(CommentaryRuntimeTest, TheGateAdmitsOnlyWhenQueueChannelRepeatTimeAndRollAllAllow) {
    // Each row departs from the first, admitting one in a single condition, so a failure points at
    // one rule. HIT keeps its default priority, which lies just above 4 and equals 5 in these
    // rows. The two repeat rows differ by 0.01 s: a last play at 5.0 is refused and one at 4.99 is
    // admitted, so the gap must be longer than the repeat time, not equal to it.
    const GateCase Cases[] = {
        {"always, when nothing waits or plays", 100, 0, 0.0f, -1, -1, true},
        {"never at a play percentage of 0", 0, 0, 0.0f, -1, -1, false},
        {"over a lower queued comment", 100, 0, 0.0f, 4, -1, true},
        {"not over an equal queued comment", 100, 0, 0.0f, 5, -1, false},
        {"over a lower comment still playing", 100, 0, 0.0f, -1, 4, true},
        {"not over an equal comment still playing", 100, 0, 0.0f, -1, 5, false},
        {"not before the repeat time has passed", 100, 5, 5.0f, -1, -1, false},
        {"once the repeat time has passed", 100, 5, 4.99f, -1, -1, true},
    };
    m_Tables->AddCategory("HIT");
    for (const GateCase& c : Cases) {
        Install();
        FCommentaryCategoryPlayData* Hit = Record("HIT");
        ASSERT_NE(Hit, nullptr);
        // Both category settings and the last play time are written in every pass, so no row
        // inherits them from the row before.
        Hit->Category->PlayPercentage = c.PlayPercentage;
        Hit->Category->PlayMinRepeat = c.PlayMinRepeat;
        Hit->SetLastTimePlayed(c.LastTimePlayed);
        if (c.HeadPriority >= 0) m_System->QueueComment(c.HeadPriority, 0, COMMENTTYPE_A, 1, 0.5f);
        if (c.PlayingPriority >= 0) {
            // A playing comment takes three things: a sounding channel, the pointer to that
            // channel, and the comment's data, from which its priority is read.
            Sound(0);
            m_System->PlayingCommentComponent = &gPlayingCommentComponent[0];
            m_System->PlayingComment.SetData(c.PlayingPriority, 0, COMMENTTYPE_A, 1, 0.0f);
        }
        // Every roll counts: the outcome holds for many seeds.
        for (uint32_t Seed = 1; Seed <= 50; ++Seed) {
            // The multiplier is odd, so the product modulo 2^32 differs for each of the 50 seeds;
            // the unsigned overflow is well defined.
            GSRandSeed = Seed * 2654435761u;
            const bool Admitted = m_System->PassesAdmission(Hit, GameTime);
            ASSERT_EQ(Admitted, c.Admitted) << c.Rule << ", seed " << Seed;
        }
        // Asked last because an admission empties the queue and drops the playing comment, which
        // would take away the condition that the seeds above are testing.
        EXPECT_EQ(m_System->ShouldCommentBeQueued(Hit, GameTime), c.Admitted) << c.Rule;
        if (c.Admitted) {
            EXPECT_EQ(m_System->CommentQueue.Num(), 0) << c.Rule << ": an admission flushes the queue";
            EXPECT_EQ(m_System->PlayingCommentComponent, nullptr) << c.Rule;
        } else {
            EXPECT_EQ(m_System->CommentQueue.Num(), c.HeadPriority >= 0 ? 1 : 0) << c.Rule << ": a refusal changes nothing";
        }
        // The channels are global and survive the release below. A stream left here would make the
        // next row start with a sounding channel.
        for (USoundCommponet& Channel : gPlayingCommentComponent) Channel.streamComm = nullptr;
        AGameCommentarySystem::Release();
    }
}

// No tick runs between the two events, so the first line is still waiting when the second asks.
// Comparing the whole queue also shows that the refusal did not replace or reorder the first line.
TEST_F(CommentaryRuntimeTest, OfTwoEventsOfEqualPriorityInOneFrameTheSecondIsRefused) {
    m_Tables->AddCategory("HIT");
    m_Tables->AddCategory("KICK");
    Install();
    Event("HIT", &m_A);
    const std::vector<std::string> First = Queue();
    ASSERT_EQ(First.size(), 1u);
    // rfind with position 0 can match only at the start of the string, so this is a prefix test.
    EXPECT_EQ(First[0].rfind("HIT_A", 0), 0u) << First[0];
    Event("KICK", &m_B);
    EXPECT_EQ(Queue(), First);
}

// A cut has two phases: the event only moves the channel from playing to stopping, and the next
// tick stops its stream.
TEST_F(CommentaryRuntimeTest, AHigherEventCutsThePlayingLineFlushesTheQueueAndTheCutChannelStopsNextTick) {
    FCommentaryTestSettings Low;
    // At 100 percent the answer does not depend on a roll, so the count of two queued lines is
    // certain.
    Low.ResponsePercentage = 100;
    FCommentaryTestLines WithAnswers;
    WithAnswers.B[0] = WithAnswers.B[1] = 2;
    m_Tables->AddCategory("HIT", Low, WithAnswers);
    FCommentaryTestSettings High;
    High.Priority = 8;
    m_Tables->AddCategory("PIN", High);
    Install();
    GameTime += 1.0f;  // past the back-to-back time the set-up starts from
    Event("HIT", &m_A);
    ASSERT_EQ(Queue().size(), 2u) << "an A line and its answer";
    GameTime += 0.6f;
    m_System->Tick();
    ASSERT_EQ(m_System->PlayingCommentComponent, &gPlayingCommentComponent[0]);
    // The cut needs a stream to act on, so channel 0 is made to sound once the tick has assigned
    // it.
    Sound(0);
    ASSERT_EQ(Queue().size(), 1u) << "the answer waits";

    // Priority 8 beats the playing HIT line, so the gate also flushes the waiting answer and
    // leaves the PIN line alone in the queue.
    Event("PIN", &m_B);
    EXPECT_EQ(m_System->PlayingCommentComponent, nullptr);
    EXPECT_EQ(m_System->StoppingCommentComponent, &gPlayingCommentComponent[0]);
    EXPECT_EQ(m_System->PlayingComment.Commentator, -1);
    // The cut counts as the end of the last comment, so the new line's delay runs from here: the
    // tick at this same time leaves it waiting, and the one 0.6 s later starts it.
    EXPECT_EQ(m_System->TimeLastCommentEnded, GameTime);
    const std::vector<std::string> Queued = Queue();
    ASSERT_EQ(Queued.size(), 1u);
    EXPECT_EQ(Queued[0].rfind("PIN_A", 0), 0u) << Queued[0];
    EXPECT_NE(gPlayingCommentComponent[0].streamComm, nullptr) << "the cut line sounds until the tick";

    m_System->Tick();
    EXPECT_EQ(m_System->StoppingCommentComponent, nullptr);
    EXPECT_EQ(gPlayingCommentComponent[0].streamComm, nullptr);
    EXPECT_EQ(Queue().size(), 1u) << "the new line waits for its start delay";
    GameTime += 0.6f;
    m_System->Tick();
    EXPECT_EQ(Queue().size(), 0u);
    EXPECT_EQ(m_System->PlayingComment.Priority, 8);
}

TEST_F(CommentaryRuntimeTest, TheTickStartsTheHeadAfterItsDelayOnAFinishedChannelAndNotWhilePaused) {
    m_Tables->AddCategory("HIT");
    Install();
    const float Ended = m_System->TimeLastCommentEnded;
    m_System->QueueComment(5, 1, COMMENTTYPE_B, int(0x80009000u), 2.0f);
    GameTime = Ended + 2.0f;  // the delay counts strictly from the end of the last comment
    m_System->Tick();
    EXPECT_EQ(m_System->CommentQueue.Num(), 1);
    GameTime = Ended + 2.01f;
    // The delay is already over at 2.01 s, so only the pause can hold the comment back.
    SetGamePause(1);
    m_System->Tick();
    EXPECT_EQ(m_System->CommentQueue.Num(), 1) << "paused: nothing starts";
    SetGamePause(0);
    Sound(0);  // channel 0 still sounds a cut line: channel 1 takes the comment
    m_System->Tick();
    EXPECT_EQ(m_System->CommentQueue.Num(), 0);
    EXPECT_EQ(m_System->PlayingCommentComponent, &gPlayingCommentComponent[1]);
    EXPECT_EQ(m_System->PlayingComment.Type, COMMENTTYPE_B);
    EXPECT_EQ(m_System->TimeLastBackToBackCommentWasUsed, GameTime) << "a B line marks the back-to-back time";

    // Both channels sounding: the next comment waits.
    Sound(1);
    // With no comment marked as playing and a delay of 0 that is 1 s past, the two busy channels
    // are the only reason left for the comment to wait.
    m_System->PlayingCommentComponent = nullptr;
    m_System->QueueComment(5, 0, COMMENTTYPE_A, int(0x80009001u), 0.0f);
    GameTime += 1.0f;
    m_System->Tick();
    EXPECT_EQ(m_System->CommentQueue.Num(), 1);
}

// One run of hits by the same attacker and the state expected after its last hit. The hit times
// are in seconds and in rising order, though a time may repeat.
struct StreakCase {
    const char* Rule;
    std::vector<float> Hits;
    bool Streak;
    float StreakStartTime;
    int32_t StreakHitCount;
};

TEST_F(CommentaryRuntimeTest, ThreeHitsWithinFourSecondsOfTheFirstMakeAWinningStreak) {
    // The third hit closes a run either way: the start time goes back to 0 and the count stays at
    // 3. Hits at 10, 13 and 15 make no streak because 15 is 5 s after the first. A hit at 16 then
    // finds a closed run and opens one with start 16 and count 1. In the last row the second hit
    // at 11 is not counted, so the count is 2 and the run from 10 stays open.
    const StreakCase Cases[] = {
        {"hits at 10, 11 and 12 s", {10.0f, 11.0f, 12.0f}, true, 0.0f, 3},
        {"hits at 10, 13 and 15 s", {10.0f, 13.0f, 15.0f}, false, 0.0f, 3},
        {"a fourth hit opens a new run", {10.0f, 13.0f, 15.0f, 16.0f}, false, 16.0f, 1},
        {"a second hit at the same time counts once", {10.0f, 11.0f, 11.0f}, false, 10.0f, 2},
    };
    for (const StreakCase& c : Cases) {
        Install();
        for (float T : c.Hits) {
            GameTime = T;
            m_System->RegisterSuccessfulHit(&m_A);
        }
        const FCollisionTrackingData& A = m_System->PlayerCollisions(0);
        EXPECT_EQ(A.bWinningStreak != 0, c.Streak) << c.Rule;
        EXPECT_EQ(A.StreakStartTime, c.StreakStartTime) << c.Rule;
        EXPECT_EQ(A.StreakHitCount, c.StreakHitCount) << c.Rule;
        EXPECT_EQ(m_System->TimeLastSlow1CommentEnded, c.Hits.back()) << c.Rule << ": a hit restarts the slow-match timer";
        EXPECT_EQ(m_System->TimeMatchStarted, c.Hits.back()) << c.Rule << ": and the banter timer";
        AGameCommentarySystem::Release();
    }
}

TEST_F(CommentaryRuntimeTest, TheTargetHittingBackEndsTheStreakAndTheFirstEventAboutTheVictimIsSpentOnIt) {
    m_Tables->AddCategory("HIT");
    m_Tables->Table.CategoryPriority1 = 10;  // the event goes the general way, past the streak check
    Install();
    for (float T : {10.0f, 11.0f, 12.0f}) {
        GameTime = T;
        m_System->RegisterSuccessfulHit(&m_A);
    }
    ASSERT_TRUE(m_System->PlayerCollisions(0).bWinningStreak);
    // m_A's streak takes this event: it sets bStreakCommented and queues nothing. The flag then
    // lets the second event through to the general path.
    Event("HIT", &m_B);
    EXPECT_TRUE(Queue().empty()) << "the streak hooks say nothing";
    EXPECT_TRUE(m_System->PlayerCollisions(0).bStreakCommented);
    Event("HIT", &m_B);
    EXPECT_EQ(Queue().size(), 1u) << "the next event speaks";

    GameTime = 13.0f;
    // One hit by m_B clears the whole streak state in m_A's entry, including the flag, so a later
    // streak can be commented on again.
    m_System->RegisterSuccessfulHit(&m_B);
    EXPECT_FALSE(m_System->PlayerCollisions(0).bWinningStreak);
    EXPECT_FALSE(m_System->PlayerCollisions(0).bStreakCommented);
    EXPECT_EQ(m_System->PlayerCollisions(0).StreakHitCount, 0);
}

TEST_F(CommentaryRuntimeTest, AHitWithoutAnAttackerIsIgnoredWithADebugLine) {
    Install();
    const float Slow1 = m_System->TimeLastSlow1CommentEnded;
    // Created after Install() so that the exact comparison below sees only what the hit itself
    // prints.
    ReportCapture Report;
    m_System->RegisterSuccessfulHit(nullptr);
    EXPECT_EQ(Report.Text(), "AGameCommentarySystem::RegisterSuccessfulHit: no attacker\n");
    EXPECT_EQ(m_System->TimeLastSlow1CommentEnded, Slow1);
}

// The match's player count may exceed the pawns the set-up saw: the per-pawn loops stop at the entries.
TEST_F(CommentaryRuntimeTest, MorePlayersThanPerPawnEntriesReadNothingPastTheEntries) {
    FCommentaryTestSettings Slot;
    UGameCommentaryCategoryData* Low = m_Tables->AddCategory("LOWHEALTH", Slot);
    m_Tables->Table.LowHealthCategory = Low;
    m_Tables->Table.LowHealthPercentage = 50.0f;
    Install();
    // These pawns join after Install(), so the system has entries for the first two only while the
    // player count says four. The hit, the event, the flush and the tick below then each run with
    // the larger count.
    AGamePawn Third, Fourth;
    g_Pawns[2] = &Third;
    g_Pawns[3] = &Fourth;
    Third.TargetPawn = &m_A;
    g_GameSettings.m_Current.iNumPlayers = 4;
    m_Mgr->m_bMatchInProgress = 1;
    m_System->RegisterSuccessfulHit(&Fourth);
    Event("LOWHEALTH", &m_A);
    m_System->FlushCommentQueue();
    m_System->Tick();
    EXPECT_TRUE(Queue().empty()) << "no low health among the pawns the set-up saw";
    // Third and Fourth are locals of this test, so the global list must let go of them before they
    // are destroyed.
    g_Pawns[2] = g_Pawns[3] = nullptr;
}

TEST_F(CommentaryRuntimeTest, EventsNeedATableTwoCommentatorsAndTheSwitchesOn) {
    m_Tables->AddCategory("HIT");
    // Lambdas without captures convert to plain function pointers, so each row can carry its own
    // change to the system, the table or the global pause.
    const struct {
        const char* Rule;
        void (*Change)(AGameCommentarySystem*, UGameCommentaryDataTable*);
    } Cases[] = {
        {"one commentator", [](AGameCommentarySystem*, UGameCommentaryDataTable* T) { T->NumCommentators = 1; }},
        {"scene switch off", [](AGameCommentarySystem* S, UGameCommentaryDataTable*) { S->SceneCommentarySwitch = 0; }},
        {"override switch off", [](AGameCommentarySystem* S, UGameCommentaryDataTable*) { S->OverRideCommentarySwitch = 0; }},
        {"announcer override", [](AGameCommentarySystem* S, UGameCommentaryDataTable*) { S->GameAnnouncerOverride = 1; }},
        {"game paused", [](AGameCommentarySystem*, UGameCommentaryDataTable*) { SetGamePause(1); }},
    };
    for (const auto& c : Cases) {
        Install();
        // Applied after Install(), to the system and table in use, so the set-up itself runs under
        // normal conditions.
        c.Change(m_System, m_System->CurrentTable());
        Event("HIT", &m_A);
        EXPECT_TRUE(Queue().empty()) << c.Rule;
        // The pause is global and not part of the system released below; left on, it would silence
        // the rows that follow.
        SetGamePause(0);
        AGameCommentarySystem::Release();
    }
    Install();
    Event("NOSUCHCATEGORY", &m_A);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(CommentaryRuntimeTest, TheScriptCommandAsksForItsCategoryAboutTheScriptsWrestlerOrNobody) {
    m_Tables->AddCategory("STRIKE");
    Install();
    ZQ_AnimScriptCmd_PlayCommentary Command;
    Command.Run(nullptr);  // the none name
    EXPECT_TRUE(Queue().empty());
    Command.m_CommentaryName = FName("STRIKE");
    // With a category set, the null argument still yields a line: the command does not need a
    // wrestler to ask for one.
    Command.Run(nullptr);
    const std::vector<std::string> Queued = Queue();
    ASSERT_EQ(Queued.size(), 1u);
    EXPECT_EQ(Queued[0].rfind("STRIKE_A", 0), 0u) << Queued[0];
}

TEST_F(CommentaryRuntimeTest, TheTraceNamesTheCommentatorTypeCategoryLineAndEntry) {
    m_Tables->AddCategory("HIT", {}, {});
    Install();
    g_HostTraceAudio = true;
    Event("HIT", &m_A);
    // Copied before the tick, which takes the comment off the queue when it starts it. The
    // commentator and line are picked by the game, so the expected text is built from the head and
    // not fixed here.
    const FCommentPlayData Head = m_System->CommentQueue(0);
    const std::string Line = m_Tables->NameOfSound(Head.Event);
    ReportCapture Report;
    GameTime += 1.0f;
    m_System->Tick();
    // The switch is global, so it goes off right after the tick, before a failing check can end
    // the test.
    g_HostTraceAudio = false;
    const std::string Expected = "comment " + std::to_string(Head.Commentator) + " type 0 category HIT line " + Line +
                                 " entry -1 started\n";
    EXPECT_NE(Report.Text().find(Expected), std::string::npos) << Report.Text();
}

}  // namespace

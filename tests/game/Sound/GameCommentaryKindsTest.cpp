// What the commentary says: A/B/C exchanges and their delays, match and time tracking, the low-health
// filler's one try per spell, the slow-match cycle and the two kinds of banter.
#include <gtest/gtest.h>

#include "game/GameGame/Match/GameMatchManager.h"
#include "tests/game/Sound/GameCommentaryFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Fills in-memory tables, fires events or ticks the system while moving GameTime by hand, and
// reads the resulting comment queue. Settings and lines go into the tables before Install, and the
// queue is flushed between events so that index 0 is the newest exchange's opening line. The kind
// of a line is read from its name: KindOf takes the letter after the first underscore, so
// "SLAM_M0_1/..." gives "M". That works just for category names without an underscore, and a name
// with none at all yields its first character, because npos + 1 wraps to 0.
std::string KindOf(const std::string& Entry) {
    // "<category>_<kind><commentator>_<n>/<type>/<commentator>" -> "<kind>"
    const size_t Underscore = Entry.find('_');
    return Entry.substr(Underscore + 1, 1);
}

TEST_F(CommentaryRuntimeTest, AnAPercentOf100OpensWithAnAAndOf0WithASingleBAndNoC) {
    const struct {
        const char* Rule;
        int8_t APercent;
        std::vector<std::string> Kinds;
    } Cases[] = {
        {"A percent 100", 100, {"A"}},
        {"A percent 0, B lines present", 0, {"B"}},
    };
    for (const auto& c : Cases) {
        FCommentaryTestSettings S;
        S.ACommentPlayPercent = c.APercent;
        S.CCommentPlayPercent = 100;  // a C would follow an A at once; never a B opening at A percent 0
        FCommentaryTestLines L;
        L.B[0] = L.B[1] = 2;
        L.C[0] = L.C[1] = 2;
        CommentaryTestTables Tables;
        Tables.AddCategory("HIT", S, L);
        m_System = Tables.Install({&m_A, &m_B});
        for (int i = 0; i < 8; ++i) {
            GameTime += 20.0f;
            FName Hit("HIT");
            m_System->PlayCommentary(Hit, &m_A);
            ASSERT_FALSE(m_System->CommentQueue.Num() == 0) << c.Rule;
            // The fixture's Queue() looks names up in m_Tables, so this case has to ask its own
            // local Tables instead.
            const std::string Head = Tables.NameOfSound(m_System->CommentQueue(0).Event);
            // "HIT_" takes up indexes 0 to 3, so the kind letter is at index 4.
            EXPECT_EQ(Head.substr(4, 1), c.Kinds[0]) << c.Rule << ": " << Head;
            // The queue length is checked just for the B opening, since an A may bring a C along
            // at 100 percent.
            if (c.APercent == 0) {
                EXPECT_EQ(m_System->CommentQueue.Num(), 1) << c.Rule;
            }
            m_System->FlushCommentQueue();
        }
    }
}

TEST_F(CommentaryRuntimeTest, AnAnswerWaitsOneToThreeSecondsAfterTheALineAndPushesTheRepeatTimeBack) {
    FCommentaryTestSettings S;
    S.ResponsePercentage = 100;
    S.ResponseMinDelay = 1;
    S.ResponseMaxDelay = 3;
    FCommentaryTestLines L;
    L.B[0] = L.B[1] = 3;
    m_Tables->AddCategory("HIT", S, L);
    Install();
    bool Low = false, High = false;
    // The delay is random, so 40 rounds give it room to land in both halves of the range; the
    // fixture's fixed seed keeps the quick roll repeatable.
    for (int i = 0; i < 40; ++i) {
        GameTime += 20.0f;
        const float T = GameTime;
        Event("HIT", &m_A);
        ASSERT_EQ(m_System->CommentQueue.Num(), 2);
        const FCommentPlayData& A = m_System->CommentQueue(0);
        const FCommentPlayData& B = m_System->CommentQueue(1);
        EXPECT_EQ(A.Type, COMMENTTYPE_A);
        EXPECT_EQ(A.StartDelay, 0.5f);
        EXPECT_EQ(B.Type, COMMENTTYPE_B);
        EXPECT_NE(B.Commentator, A.Commentator) << "the other commentator answers";
        EXPECT_GE(B.StartDelay, 1.0f);
        // The upper bound is exclusive: the delay lies in [1, 3).
        EXPECT_LT(B.StartDelay, 3.0f);
        Low |= B.StartDelay < 2.0f;
        High |= B.StartDelay >= 2.0f;
        // The repeat time counts from the start of the answer, not of the A line. In the first
        // round T is 30, so an answer delay of 2 gives 30 + 0.5 + 2 = 32.5.
        EXPECT_FLOAT_EQ(Record("HIT")->GetLastTimePlayed(), T + 0.5f + B.StartDelay);
        m_System->FlushCommentQueue();
    }
    EXPECT_TRUE(Low && High) << "the delay spreads over the range";
}

TEST_F(CommentaryRuntimeTest, NoAnswerWithinTheBackToBackTimeOfTheLastBOrCLine) {
    FCommentaryTestSettings S;
    S.ResponsePercentage = 100;
    S.CCommentPlayPercent = 100;
    FCommentaryTestLines L;
    L.B[0] = L.B[1] = 2;
    L.C[0] = L.C[1] = 2;
    m_Tables->AddCategory("HIT", S, L);
    m_Tables->Table.NumSecondsBetweenBackToBackComments = 30.0f;
    Install();
    // The last back-to-back line is put at 10 s. The first event comes at 30 s, 20 s later and
    // inside the 30 s limit, so the A line stays alone although both percentages are 100.
    m_System->TimeLastBackToBackCommentWasUsed = GameTime;
    GameTime += 20.0f;
    Event("HIT", &m_A);
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(KindOf(Queue()[0]), "A");
    Drain();
    // The event is now at 50 s. The A line queued at 30 s did not restart the wait, or just 20 s
    // would have passed and the answer would be held back again.
    Event("HIT", &m_A);  // 40 s after it: answer and follow-up
    const std::vector<std::string> Queued = Queue();
    ASSERT_EQ(Queued.size(), 3u);
    EXPECT_EQ(KindOf(Queued[1]), "B");
    EXPECT_EQ(KindOf(Queued[2]), "C");
}

TEST_F(CommentaryRuntimeTest, AnExchangeOpenedWithABIsFollowedByACOfTheOtherCommentator) {
    FCommentaryTestSettings S;
    // The value is 1 and not 0 because a percentage of 0 also shuts out the C line after a B
    // opening.
    S.ACommentPlayPercent = 1;  // the A roll almost always fails, and the C step stays open
    S.CCommentPlayPercent = 100;
    FCommentaryTestLines L;
    L.B[0] = L.B[1] = 2;
    L.C[0] = L.C[1] = 2;
    m_Tables->AddCategory("HIT", S, L);
    Install();
    int BOpenings = 0;
    for (int i = 0; i < 8; ++i) {
        Drain();
        Event("HIT", &m_A);
        const std::vector<std::string> Queued = Queue();
        ASSERT_FALSE(Queued.empty());
        // A round that happens to open with an A says nothing about this rule and is skipped.
        if (KindOf(Queued[0]) != "B") continue;
        ++BOpenings;
        ASSERT_EQ(Queued.size(), 2u) << Queued[0];
        EXPECT_EQ(KindOf(Queued[1]), "C");
        EXPECT_NE(m_System->CommentQueue(1).Commentator, m_System->CommentQueue(0).Commentator);
    }
    // Without this check the test would pass even if each round had been skipped.
    EXPECT_GT(BOpenings, 0);
}

TEST_F(CommentaryRuntimeTest, AMatchTrackingCategoryAsksForTrackingLinesFromTheThirdMoveOn) {
    FCommentaryTestSettings S;
    S.MatchTrackingMax = 3;
    FCommentaryTestLines L;
    L.MatchTracking[0] = L.MatchTracking[1] = 2;
    m_Tables->AddCategory("SLAM", S, L);
    Install();
    // The count includes the current move: moves 1 and 2 are below the maximum of 3, and moves 3,
    // 4 and 5 reach it. The count is not reset by a tracking line, so the M lines go on.
    const char* Expected[] = {"A", "A", "M", "M", "M"};
    for (const char* Kind : Expected) {
        Drain();
        Event("SLAM", &m_A);
        const std::vector<std::string> Queued = Queue();
        ASSERT_EQ(Queued.size(), 1u) << Kind;
        EXPECT_EQ(KindOf(Queued[0]), Kind) << Queued[0];
    }
    EXPECT_EQ(Record("SLAM")->GetMoveInfo(m_A).MoveCount, 5);
    EXPECT_EQ(Record("SLAM")->GetMoveInfo(m_B).MoveCount, 0) << "each wrestler counts his own";
}

TEST_F(CommentaryRuntimeTest, ThreePlaysWithinTheWindowGiveATimeTrackingLineAndClearTheTimes) {
    FCommentaryTestSettings S;
    S.TimeTrackingMax = 3;
    S.TimeTrackingSeconds = 10;
    FCommentaryTestLines L;
    L.TimeTracking[0] = L.TimeTracking[1] = 2;
    m_Tables->AddCategory("CHOP", S, L);
    Install();
    const struct {
        // From 10 s the plays fall at 11, 15, 19, 20, 26 and 32 s. The third closes a span of 19 -
        // 11 = 8 s, within the window of 10, and gives the T line. Had the times not been cleared,
        // 15, 19 and 20 would give another at once. The last three span 32 - 20 = 12 s, too long
        // for a tracking line.
        float Step;
        const char* Kind;
    } Plays[] = {{1.0f, "A"}, {4.0f, "A"}, {4.0f, "T"}, {1.0f, "A"}, {6.0f, "A"}, {6.0f, "A"}};
    for (const auto& P : Plays) {
        // Drain would also move the clock on by 20 s and push the earlier plays out of the window.
        m_System->FlushCommentQueue();
        GameTime += P.Step;
        Event("CHOP", &m_A);
        const std::vector<std::string> Queued = Queue();
        ASSERT_EQ(Queued.size(), 1u) << P.Kind;
        EXPECT_EQ(KindOf(Queued[0]), P.Kind) << Queued[0];
    }
}

TEST_F(CommentaryRuntimeTest, ATrackingLineMayBeFollowedByACLineOfTheOtherCommentator) {
    FCommentaryTestSettings S;
    // With a maximum of 1 the very first move already asks for a tracking line.
    S.MatchTrackingMax = 1;
    // The C line after a tracking line has its own percentage, separate from CCommentPlayPercent.
    S.CCommentMTPlayPercent = 100;
    FCommentaryTestLines L;
    L.MatchTracking[0] = L.MatchTracking[1] = 2;
    L.C[0] = L.C[1] = 2;
    m_Tables->AddCategory("SLAM", S, L);
    Install();
    GameTime += 5.0f;
    Event("SLAM", &m_A);
    ASSERT_EQ(m_System->CommentQueue.Num(), 2);
    EXPECT_EQ(m_System->CommentQueue(0).Type, COMMENTTYPE_TRACKING2);
    EXPECT_EQ(m_System->CommentQueue(1).Type, COMMENTTYPE_C);
    EXPECT_NE(m_System->CommentQueue(1).Commentator, m_System->CommentQueue(0).Commentator);
    // Just the 0.5 s start delay is added; unlike a B answer, the C line does not push the repeat
    // time back.
    EXPECT_EQ(Record("SLAM")->GetLastTimePlayed(), GameTime + 0.5f);
}

TEST_F(CommentaryRuntimeTest, ALowHealthSpellGetsOneTryEvenWhenItIsRefused) {
    FCommentaryTestSettings S;
    S.PlayPercentage = 0;
    UGameCommentaryCategoryData* Low = m_Tables->AddCategory("LOWHEALTH", S);
    m_Tables->Table.LowHealthCategory = Low;
    m_Tables->Table.LowHealthPercentage = 50.0f;
    Install();
    m_Mgr->m_bMatchInProgress = 1;
    // One weak part is enough: the head is at 400 of 1000, or 40 percent and below the limit of
    // 50, while the four parts together are still at 85 percent.
    m_B.m_Head.Current = 400;
    m_System->Tick();
    // Slot 1 is m_B, the second pawn given to Install. The time is stored on the try itself,
    // whether or not a line was queued.
    EXPECT_EQ(m_System->GetTimeLastLowHealthCommentPlayed(1), GameTime) << "tried, and refused";
    EXPECT_TRUE(Queue().empty());

    // The percentage can no longer refuse the line, so an empty queue after the next tick is due
    // to the stored time alone.
    Low->PlayPercentage = 100;
    GameTime += 5.0f;
    m_System->Tick();
    EXPECT_TRUE(Queue().empty()) << "no second try in the same spell";

    m_B.m_Head.Current = 1000;
    GameTime += 1.0f;
    m_System->Tick();
    EXPECT_EQ(m_System->GetTimeLastLowHealthCommentPlayed(1), 0.0f) << "healthy again: the latch opens";
    m_B.m_Head.Current = 100;
    GameTime += 1.0f;
    m_System->Tick();
    const std::vector<std::string> Queued = Queue();
    ASSERT_EQ(Queued.size(), 1u);
    // rfind with position 0 finds a match just at the start of the string, so this is a prefix
    // test.
    EXPECT_EQ(Queued[0].rfind("LOWHEALTH_A", 0), 0u) << Queued[0];
    EXPECT_EQ(m_System->LastCommentaryGroupPlayed, 2);
}

TEST_F(CommentaryRuntimeTest, ALowHealthSlotOutsideThePawnsIsFatal) {
    Install();
    const std::string Assert = QuotedAssert("Slot >= 0 && Slot < TimeLastLowHealthCommentPlayed.Num()", "GameCommentaryKinds");
    // Two pawns are installed, so the valid slots are 0 and 1; 2 is the first one past the end.
    // EXPECT_DEATH runs the call in a child process, and the test itself goes on.
    EXPECT_DEATH(m_System->SetTimeLastLowHealthCommentPlayed(2, 1.0f), Assert);
    EXPECT_DEATH(m_System->GetTimeLastLowHealthCommentPlayed(-1), Assert);
}

TEST_F(CommentaryRuntimeTest, AQuietMatchGetsOneFirstSlowDownTryThenSecondSlowDownsUntilAHit) {
    UGameCommentaryCategoryData* Slow1 = m_Tables->AddCategory("SLOW1");
    UGameCommentaryCategoryData* Slow2 = m_Tables->AddCategory("SLOW2");
    m_Tables->Table.MatchSlow1Category = Slow1;
    m_Tables->Table.MatchSlow2Category = Slow2;
    m_Tables->Table.NumSecondsBeforeMatchSlowDown1Comment = 5.0f;
    m_Tables->Table.NumSecondsBeforeMatchSlowDown2Comment = 8.0f;
    Install();
    m_Mgr->m_bMatchInProgress = 1;
    m_System->Tick();  // the match is in progress: the slow-match timer starts now
    const float Start = GameTime;
    EXPECT_EQ(m_System->TimeLastSlow1CommentEnded, Start);

    // Exactly 5 s is not enough: the time since the last mark has to exceed the limit, which 5.5 s
    // does.
    GameTime = Start + 5.0f;
    m_System->Tick();
    EXPECT_TRUE(Queue().empty()) << "not before the time has passed";
    GameTime = Start + 5.5f;
    m_System->Tick();
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue()[0].rfind("SLOW1_A", 0), 0u);
    // The value -1 marks the first slow-down as used up until a hit sets a real time again. The
    // second one's clock starts provisionally at Start.
    EXPECT_EQ(m_System->TimeLastSlow1CommentEnded, -1.0f);
    EXPECT_EQ(m_System->TimeLastSlow2CommentEnded, Start);

    // The first remark plays and ends: the second slow-down counts from its end.
    GameTime += 1.0f;
    // One second has passed since the line was queued, enough for its start delay to run out and
    // for it to begin playing.
    m_System->Tick();
    ASSERT_NE(m_System->PlayingCommentComponent, nullptr);
    GameTime += 2.0f;
    // No test stream was put on a channel with Sound(), so this tick finds the remark finished.
    m_System->Tick();
    const float Ended = GameTime;
    // Ended is Start + 8.5, so counted from Start the 8 s limit would already be over; moving the
    // mark gives the full wait after the remark.
    EXPECT_EQ(m_System->TimeLastSlow2CommentEnded, Ended);
    GameTime = Ended + 8.5f;
    m_System->Tick();
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue()[0].rfind("SLOW2_A", 0), 0u);

    // A hit starts the cycle again.
    m_System->FlushCommentQueue();
    m_System->RegisterSuccessfulHit(&m_A);
    // The first clock runs again from the hit, and the second goes back to 0, not running until
    // the next first slow-down.
    EXPECT_EQ(m_System->TimeLastSlow1CommentEnded, GameTime);
    EXPECT_EQ(m_System->TimeLastSlow2CommentEnded, 0.0f);
}

TEST_F(CommentaryRuntimeTest, BanterIsAboutTheMatchTypeOrAWrestlersHistoryByItsPercentage) {
    UGameCommentaryCategoryData* Type = m_Tables->AddCategory("MATCHTYPE");
    // The type is read from the match manager, so the entry fits whatever match type is set when
    // the test runs.
    m_Tables->AddMatchType(Type, {uint8_t(UGameMatchManager::Singleton()->MatchType)});
    m_Tables->AddCategory("CHR201_HISTORY");
    m_Tables->AddCharacter("CHR201", "CHR201_HISTORY");
    for (const auto& c : {std::pair<float, const char*>{100.0f, "MATCHTYPE_A"}, {0.0f, "CHR201_HISTORY_A"}}) {
        // Both pawns get the name CHR201, so the history line is the same whichever wrestler is
        // picked. At 100 percent the match type is chosen, at 0 the history.
        m_System = m_Tables->Install({&m_A, &m_B}, {"CHR201", "CHR201"});
        GameTime += 20.0f;
        m_System->PlayGeneralBanterCommentary(c.first, m_System->CurrentTable(), GameTime, -1, 1);
        const std::vector<std::string> Queued = Queue();
        ASSERT_EQ(Queued.size(), 1u) << c.second;
        // KindOf would return "H" for CHR201_HISTORY because of the extra underscore, so the full
        // prefix is compared.
        EXPECT_EQ(Queued[0].rfind(c.second, 0), 0u) << Queued[0];
        EXPECT_EQ(m_System->GBCommentCount, 1);
        EXPECT_EQ(m_System->TimeLastGenCommentEnded, GameTime);
        EXPECT_EQ(m_System->LastCommentaryGroupPlayed, 0);
        // The next round expects a banter count of 1 and a single queued line again, so the system
        // must start afresh.
        AGameCommentarySystem::Release();
    }
}

TEST_F(CommentaryRuntimeTest, TheFirstBanterIsDueItsDelayAndTimerAfterTheMatchStarts) {
    m_Tables->AddCategory("MATCHTYPE");
    m_Tables->AddMatchType(m_Tables->Table.CommentaryCategories(0), {uint8_t(UGameMatchManager::Singleton()->MatchType)});
    m_Tables->Table.GeneralBanterDelaySeconds = 3.0f;
    m_Tables->Table.GeneralBanter1Timer = 10.0f;
    m_Tables->Table.GeneralBanter1HVMPercentage = 100.0f;
    Install();
    // Set far enough back that the 10 s timer has long run out, which leaves the match not being
    // in progress as the reason for silence.
    m_System->TimeLastGenCommentEnded = -100.0f;
    m_System->Tick();
    EXPECT_EQ(m_System->TimeMatchStarted, 0.0f) << "no banter before the match is in progress";
    m_Mgr->m_bMatchInProgress = 1;
    m_System->Tick();
    const float Start = GameTime;
    // The start is stored with the 3 s delay already added, so it lies in the future at this
    // point.
    EXPECT_EQ(m_System->TimeMatchStarted, Start + 3.0f);
    // This is exactly the stored start plus the 10 s timer, 3 + 10 = 13, and still too early: the
    // timer has to be exceeded, as it is at 13.5.
    GameTime = Start + 13.0f;
    m_System->Tick();
    EXPECT_TRUE(Queue().empty());
    GameTime = Start + 13.5f;
    m_System->Tick();
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue()[0].rfind("MATCHTYPE_A", 0), 0u);
}

}  // namespace

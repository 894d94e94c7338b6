// Line bags and line choice: no line twice in a row, answers never the line answered, the next
// commentator's lists only, tracking lines and times, per-pawn move records, and the comment record.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/GamePawn/GamePawn.h"
#include "game/GameRand.h"
#include "game/Sound/CommentaryPlayData.h"

namespace {

// A category built in memory: lines named and numbered by the test (the sound of line k is 0x80000000 + k).
class LineChoiceTest : public testing::Test {
protected:
    void SetUp() override {
        FName::bExternalMemory = 0;
        GameRand.SetSeed(7);
    }

    // The line lives in m_Lines and the caller gets a bare pointer, which stays good as the vector
    // grows because only the unique_ptr moves, not the line. No line's sound is 0, so a draw of 0
    // can only mean that there was no line.
    FGameCommentaryLine* NewLine(const std::string& name) {
        auto line = std::make_unique<FGameCommentaryLine>();
        line->CommentaryLineName = FName(name.c_str());
        line->CommentaryLineSound = int32_t(0x80000000u | uint32_t(m_Lines.size() + 1));
        m_Lines.push_back(std::move(line));
        return m_Lines.back().get();
    }
    // The list must be empty on entry: AddZeroed appends the slots but the writes start at index
    // 0, so a second call on one list would overwrite its first pointers and leave null ones at
    // the end.
    static void Fill(FCommentaryLineList& list, const std::vector<FGameCommentaryLine*>& lines) {
        list.AddZeroed(int32_t(lines.size()), sizeof(FGameCommentaryLine*));
        for (size_t i = 0; i < lines.size(); ++i) list(int32_t(i)) = lines[i];
    }
    FCommentaryCategoryPlayData& Record(int commentators = 2) {
        m_Record.SetCategory(m_Category);
        m_Record.ResetAllEvents(commentators);
        return m_Record;
    }
    // Draws n opening lines of commentator 0 (the one after commentator 1).
    std::vector<int> DrawA(int n) {
        // Draws are kept as sound numbers, so equal values mean the same line. With no line to
        // give, who stays -1 and the check below fails.
        std::vector<int> got;
        for (int i = 0; i < n; ++i) {
            int who = -1;
            FName name;
            got.push_back(m_Record.GetInitialLine(1, who, name, 2));
            EXPECT_EQ(who, 0);
        }
        return got;
    }

    // Declared before the category so that it is destroyed after it: the category's lists hold
    // bare pointers to these lines.
    std::vector<std::unique_ptr<FGameCommentaryLine>> m_Lines;
    UGameCommentaryCategoryData m_Category{};
    FCommentaryCategoryPlayData m_Record;
};

TEST_F(LineChoiceTest, ThreeLinesComeOncePerPassAndNeverTwiceInARow) {
    Fill(m_Category.Commentators[0].CommentaryLinesA, {NewLine("L1"), NewLine("L2"), NewLine("L3")});
    Record();
    const std::vector<int> first = DrawA(3);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 3u);
    // If the first pass ended on L2, these two draws must be L1 and L3 in either order: the line
    // that closed the pass stays out until both others have been heard.
    const std::vector<int> next = DrawA(2);
    EXPECT_EQ(std::set<int>(next.begin(), next.end()).size(), 2u);
    EXPECT_EQ(std::count(next.begin(), next.end(), first[2]), 0);
    std::vector<int> all = first;
    for (int seed = 1; seed < 40; ++seed) {
        // Only the random state is set again; the bags carry on, so the step from one batch of ten
        // to the next is compared as well.
        GameRand.SetSeed(uint32_t(seed));
        const std::vector<int> more = DrawA(10);
        all.insert(all.end(), more.begin(), more.end());
    }
    for (size_t i = 1; i < all.size(); ++i) ASSERT_NE(all[i], all[i - 1]) << "draw " << i;
}

TEST_F(LineChoiceTest, OneLineIsSpokenEveryTimeAndTwoLinesAlternate) {
    Fill(m_Category.Commentators[0].CommentaryLinesA, {NewLine("ONLY")});
    Fill(m_Category.Commentators[0].CommentaryLinesB, {NewLine("B1"), NewLine("B2")});
    Record();
    // ONLY was the first line made, hence 0x80000001. With nothing else to say, the rule against
    // repeats has to give way.
    for (int v : DrawA(5)) EXPECT_EQ(v, int(0x80000001u));
    std::vector<int> b;
    for (int i = 0; i < 8; ++i) {
        int who = -1;
        b.push_back(m_Record.GetFollowupBLine(1, FName_NULLALINE_00, who, 2));
    }
    for (size_t i = 1; i < b.size(); ++i) EXPECT_NE(b[i], b[i - 1]);
    // With two lines, not repeating the last one leaves a single choice each time, for example B2,
    // B1, B2, so each draw equals the one two before it.
    for (size_t i = 2; i < b.size(); ++i) EXPECT_EQ(b[i], b[i - 2]);
}

TEST_F(LineChoiceTest, TheOpeningComesFromTheNextCommentatorOnly) {
    Fill(m_Category.Commentators[0].CommentaryLinesA, {NewLine("A0_1"), NewLine("A0_2")});
    Record();
    // 9 is no commentator's number, so finding it unchanged below shows that a failed draw does
    // not write who.
    int who = 9;
    FName name = FName_NONE;
    // After commentator 0 it is commentator 1's turn, and he has no opening lines.
    EXPECT_EQ(m_Record.GetInitialLine(0, who, name, 2), 0);
    EXPECT_EQ(who, 9);
    EXPECT_EQ(m_Record.CommentatorLines(0).LinesToPlayA.Num(), 2);
    EXPECT_NE(m_Record.GetInitialLine(5, who, name, 2), 0);
    EXPECT_EQ(who, 0);
    EXPECT_TRUE(name == FName("A0_1") || name == FName("A0_2"));
}

TEST_F(LineChoiceTest, AnAnswerIsNeverTheLineItAnswers) {
    FGameCommentaryLine* x = NewLine("X");
    FGameCommentaryLine* y = NewLine("Y");
    Fill(m_Category.Commentators[1].CommentaryLinesB, {x, y});
    Fill(m_Category.Commentators[0].CommentaryLinesC, {x});
    // A single seed could pick Y by luck, so the draw is tried under four.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        GameRand.SetSeed(seed);
        Record();
        int who = -1;
        EXPECT_EQ(m_Record.GetFollowupBLine(0, FName("X"), who, 2), y->CommentaryLineSound) << seed;
        EXPECT_EQ(who, 1);
        // X stays in the bag.
        const FLinesBag& bag = m_Record.CommentatorLines(1).LinesToPlayB;
        // A bag holds indices into the category's list, not sounds or pointers; index 0 is X, the
        // first line filled in.
        ASSERT_EQ(bag.Num(), 1);
        EXPECT_EQ(bag(0), 0);
        m_Record.CommentatorLines.Empty();
    }
    Record();
    // The only C line is the one to answer: no answer, the bag refilled with the line it holds.
    int who = -1;
    EXPECT_EQ(m_Record.GetFollowupCLine(1, FName("X"), who, 2), 0);
    EXPECT_EQ(m_Record.CommentatorLines(0).LinesToPlayC.Num(), 1);
}

TEST_F(LineChoiceTest, FollowUpsWithoutALineBefore) {
    Fill(m_Category.Commentators[0].CommentaryLinesB, {NewLine("B0")});
    Fill(m_Category.Commentators[1].CommentaryLinesB, {NewLine("B1")});
    Fill(m_Category.Commentators[0].CommentaryLinesC, {NewLine("C0")});
    Fill(m_Category.Commentators[1].CommentaryLinesC, {NewLine("C1")});
    Record();
    struct Case {
        const char* what;
        bool bLine;
        int last;
        FName name;
        bool answers;
    };
    // A B line may open a comment when the name says that no A line came first, and either
    // commentator may then speak it. A C line needs both a line before it and someone who spoke
    // it; without either the result is 0.
    const Case cases[] = {
        {"free B opener, nobody spoke", true, -1, FName_NULLALINE_00, true},
        {"B answer to a line, nobody spoke", true, -1, FName("SOMETHING"), false},
        {"C after no B line", false, 0, FName_NULLBLINE_00, false},
        {"C with nobody before", false, -1, FName("SOMETHING"), false},
        {"C answer to a line", false, 0, FName("SOMETHING"), true},
    };
    for (const Case& c : cases) {
        int who = -7;
        const int got = c.bLine ? m_Record.GetFollowupBLine(c.last, c.name, who, 2) : m_Record.GetFollowupCLine(c.last, c.name, who, 2);
        EXPECT_EQ(got != 0, c.answers) << c.what;
        if (c.answers) {
            EXPECT_TRUE(who == 0 || who == 1) << c.what;
        }
        if (!c.answers) {
            EXPECT_EQ(who, -7) << c.what;
        }
    }
}

TEST_F(LineChoiceTest, TrackingLinesOfACommentatorWithoutThemGiveNoLine) {
    Fill(m_Category.Commentators[0].MatchTrackingLines, {NewLine("T1"), NewLine("T2")});
    m_Category.MatchTrackingMax = 3;
    m_Category.TimeTrackingMax = -1;
    Record();
    EXPECT_TRUE(m_Record.IsMatchTracking());
    EXPECT_FALSE(m_Record.IsTimeTracking());
    EXPECT_TRUE(m_Record.HasMatchTrackingLines(2));
    EXPECT_FALSE(m_Record.HasTimeTrackingLines(2));
    // Unlike the opening and follow-up draws, the first argument here is the speaker himself, not
    // the one who spoke before him: 1 has no lines and gets 0, while 0 owns T1 and T2 and gets
    // one.
    EXPECT_EQ(m_Record.GetMatchTrackingLine(1, 2), 0);
    EXPECT_EQ(m_Record.GetTimeTrackingLine(0, 2), 0);
    EXPECT_NE(m_Record.GetMatchTrackingLine(0, 2), 0);
    // The answer lists are looked at in the category, not in the bags.
    EXPECT_FALSE(m_Record.HasFollowUpBLines(2));
    Fill(m_Category.Commentators[1].CommentaryLinesB, {NewLine("LATE")});
    EXPECT_TRUE(m_Record.HasFollowUpBLines(2));
}

TEST_F(LineChoiceTest, TimeTrackingHoldsTheNewestTimesAndComparesStrictly) {
    struct Case {
        std::vector<float> times;
        bool triggered;
    };
    // The span from the oldest held time to the newest must be under 10 over three plays: 9 - 1 =
    // 8 triggers, 11.5 - 1 = 10.5 does not, and two plays are too few. In the last row 0 is
    // dropped, so 22 - 20 = 2 triggers.
    const Case cases[] = {
        {{1.0f, 5.0f, 9.0f}, true},
        {{1.0f, 5.0f, 11.5f}, false},
        {{1.0f, 5.0f, 11.0f}, false},  // exactly the window: not less
        {{1.0f, 5.0f}, false},
        {{0.0f, 20.0f, 21.0f, 22.0f}, true},  // the oldest is dropped past three
    };
    for (const Case& c : cases) {
        FPlayerMoveInfo info;
        for (float t : c.times) info.AddPlayTime(t, 3);
        EXPECT_EQ(info.PlayedTrackingTimes.Num(), std::min<int32_t>(3, int32_t(c.times.size())));
        EXPECT_EQ(info.PlayedTrackingTimes(info.PlayedTrackingTimes.Num() - 1), c.times.back());
        EXPECT_EQ(info.HasTriggeredTimeTracking(3, 10.0f), c.triggered) << c.times.back();
        info.ClearTimeTracking();
        EXPECT_FALSE(info.HasTriggeredTimeTracking(3, 10.0f));
    }
}

TEST_F(LineChoiceTest, TimeTrackingOfFewerThanTwoPlaysStopsTheProgram) {
    FPlayerMoveInfo info;
    // EXPECT_DEATH runs the call in a child process, so the halt does not end the test run. The
    // record is empty, which shows that Max is checked before a lack of times can make the answer
    // false.
    EXPECT_DEATH(info.HasTriggeredTimeTracking(1, 10.0f), "Assertion Failure: \"Max >= 2\"");
}

TEST_F(LineChoiceTest, APawnGetsOneMoveRecord) {
    AGamePawn a, b;
    FPlayerMoveInfo& first = Record().GetMoveInfo(a);
    EXPECT_EQ(first.Pawn, &a);
    EXPECT_EQ(first.MoveCount, 0);
    EXPECT_EQ(first.PlayedTrackingTimes.Num(), 0);
    first.MoveCount = 2;
    EXPECT_EQ(m_Record.GetMoveInfo(b).MoveCount, 0);
    // Reading the count through a new lookup, not through first, shows that records are matched by
    // pawn; the total of 2 below shows that asking again adds none.
    EXPECT_EQ(m_Record.GetMoveInfo(a).MoveCount, 2);
    EXPECT_EQ(m_Record.MoveTracker.MoveTrackingInfo.Num(), 2);
}

TEST_F(LineChoiceTest, CommentRecordsCopyAsValidAndClearToNone) {
    FCommentPlayData invalid;
    invalid.ClearData();
    invalid.Priority = 4;
    invalid.bIsLoading = true;
    FCommentPlayData copy;
    copy.Announcer = 3;
    // SetData sets the two flags itself instead of copying them: the source is invalid and
    // loading, the copy comes out valid and not loading.
    copy.SetData(invalid);
    EXPECT_TRUE(copy.bIsValid);
    EXPECT_FALSE(copy.bIsLoading);
    EXPECT_EQ(copy.Priority, 4);
    EXPECT_EQ(copy.Commentator, -1);
    EXPECT_EQ(copy.Announcer, 3);  // not copied
    // bIsLoading says that a load was asked for, not that one is still running: for this cleared
    // record IsSoundDataLoaded is true at the same time.
    copy.LoadSoundData();
    EXPECT_TRUE(copy.bIsLoading);
    EXPECT_TRUE(copy.IsSoundDataLoaded());
    copy.ClearData();
    EXPECT_EQ(copy.Announcer, 0);
    EXPECT_EQ(copy.Type, COMMENTTYPE_NONE);
    EXPECT_FALSE(copy.bIsValid);
}

TEST_F(LineChoiceTest, TheNextCommentatorAlternatesAndNobodyDrawsAtRandom) {
    EXPECT_EQ(GetNextCommenter(0, 2), 1);
    EXPECT_EQ(GetNextCommenter(1, 2), 0);
    EXPECT_EQ(GetNextCommenter(7, 2), 0);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) seen.insert(GetNextCommenter(-1, 2));
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

}  // namespace

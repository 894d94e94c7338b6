// The commentary set-up for a match and its release: one play record per category name (the first
// loaded), bags per commentator, per-pawn records bound to the first table's character records, the
// clocks from the end of the set-up, and a release that leaves nothing for the next match.
#include <gtest/gtest.h>

#include "game/GamePawn/GamePawn.h"
#include "game/LevelMgrTables.h"
#include "tests/game/Sound/CommentaryFixture.h"

namespace {

// Writes commentary tables as files, lets PreBeginPlay on the commentary singleton load them, and
// then reads the system's arrays. Data goes from the table sources through WriteTable into
// CommentaryDataTable, and from there into the play records and the per-pawn entries. What the
// set-up reads, such as the files, g_Pawns, the player count and GameTime, has to be in place
// before PreBeginPlay runs. The system is a shared singleton, so a case that sets it up more than
// once calls Release in between.
class CommentarySetupTest : public CommentaryTest {
protected:
    void TearDown() override {
        // The pawns are locals of the test body and are gone by the time TearDown runs, so the
        // global slots must not keep pointing at them.
        for (AGamePawn*& p : g_Pawns) p = nullptr;
        CommentaryTest::TearDown();
    }
    // Two general tables that both hold a category X, the first with lines of row 0, the second row 1.
    void WriteTwoTablesWithX() {
        const int32_t first = m_Tables.Line("FIRST_X", 0), second = m_Tables.Line("SECOND_X", 1);
        CommSrcTable a = CommTables::Table("GEN1", {CommTables::Category("X", {{"Priority", 5}}, {CommSet({{"CommentaryLinesA", {first}}})}),
                                                    CommTables::Category("ONLY1", {})});
        CommSrcCharacter ch;
        ch.names = {"CHR201", "HIST", "", ""};
        CommSrcCharacter created;
        created.names = {"Player3", "", "", ""};
        a.characters = {ch, created};
        // The lower-case x counts as the same name as X, which makes this category the duplicate.
        // Its priority of 9 and its line of row 1 differ from the first table's, so a record shows
        // whose data it holds.
        CommSrcTable b = CommTables::Table("GEN2", {CommTables::Category("x", {{"Priority", 9}}, {CommSet({{"CommentaryLinesA", {second}}})}),
                                                    CommTables::Category("ONLY2", {})});
        WriteTable("COMM/CDTGen01.BIN", a);
        WriteTable("COMM/CDTGen02.BIN", b);
    }
};

TEST_F(CommentarySetupTest, TheFirstCategoryOfANameIsTheOneSpoken) {
    WriteTwoTablesWithX();
    AGameCommentarySystem* system = AGameCommentarySystem::Singleton();
    system->PreBeginPlay();
    ASSERT_EQ(system->CommentaryDataTable.Num(), 2);
    // Two tables of two categories make 4; the duplicate x gets no record, which leaves 3.
    EXPECT_EQ(system->CategoryPlayData.Num(), 3);
    FCommentaryCategoryPlayData* x = system->FindCategory(FName("X"));
    ASSERT_NE(x, nullptr);
    // Comparing pointers shows that the record refers to the first table's own category object,
    // not to a copy.
    EXPECT_EQ(x->GetCategory(), system->CommentaryDataTable(0)->CommentaryCategories(0));
    EXPECT_EQ(x->GetCategory()->Priority, 5);
    EXPECT_EQ(x->GetLastTimePlayed(), 0.0f);
    ASSERT_EQ(x->CommentatorLines.Num(), 2);
    // Lines of the two tables are not merged under the shared name, or there would be 2 here.
    EXPECT_EQ(x->CommentatorLines(0).LinesToPlayA.Num(), 1);
    EXPECT_TRUE(system->CheckDuplicates(system->CommentaryDataTable(1)->CommentaryCategories(0)));
    EXPECT_NE(system->FindCategory(FName("ONLY2")), nullptr);
    EXPECT_EQ(system->FindCategory(FName("NOT_THERE")), nullptr);
}

TEST_F(CommentarySetupTest, ReleaseTwiceThenSetUpAgainStartsFromNothing) {
    WriteTwoTablesWithX();
    AGameCommentarySystem::Singleton()->PreBeginPlay();
    const int32_t lines = NumFCommentaryLine;
    // SECOND_X is counted although its category gets no play record: skipping a duplicate does not
    // drop its loaded lines.
    EXPECT_EQ(lines, 2);
    AGameCommentarySystem::Release();
    EXPECT_EQ(NumFCommentaryLine, 0);
    EXPECT_EQ(FGameCommentaryLineRecPtr, nullptr);
    EXPECT_EQ(GameCommentaryCategoryDataRecPtr, nullptr);
    // This call finds the records already gone and has to cope with that.
    AGameCommentarySystem::Release();
    AGameCommentarySystem* system = AGameCommentarySystem::Singleton();
    EXPECT_EQ(system->CommentaryDataTable.Num(), 0);
    EXPECT_EQ(system->CategoryPlayData.Num(), 0);
    system->PreBeginPlay();
    // A counter that still held the first round's lines would read 4 here instead of 2.
    EXPECT_EQ(NumFCommentaryLine, lines);
    EXPECT_EQ(system->CommentaryDataTable.Num(), 2);
    EXPECT_NE(system->FindCategory(FName("X")), nullptr);
}

TEST_F(CommentarySetupTest, NoCommentatorsMeansNoCategories) {
    struct Case {
        const char* what;
        bool write;
        int32_t commentators;
    };
    // The case without a table has to stay first: nothing in the loop removes the file that the
    // later cases write.
    const Case cases[] = {{"no table", false, 2}, {"zero commentators", true, 0}, {"negative", true, -3}};
    for (const Case& c : cases) {
        CommSrcTable t = CommTables::Table("G", {CommTables::Category("C", {})});
        t.ints[0] = c.commentators;
        if (c.write) WriteTable("COMM/CDTGen01.BIN", t);
        AGameCommentarySystem* system = AGameCommentarySystem::Singleton();
        system->PreBeginPlay();
        EXPECT_EQ(system->CategoryPlayData.Num(), 0) << c.what;
        // A completed set-up leaves 3 in this field, so 0 tells the two outcomes apart.
        EXPECT_EQ(system->LastCommentaryGroupPlayed, 0) << c.what;  // the set-up stopped before the clocks
        AGameCommentarySystem::Release();
    }
}

TEST_F(CommentarySetupTest, PawnsGetTheirNamesCharacterRecordsAndCharacterTables) {
    WriteTwoTablesWithX();
    const int32_t h = m_Tables.Line("HISTORY_LINE", 2);
    // The wrestler of roster slot 1 has his own table.
    const std::string own = "COMM/CDTHR" + std::to_string(PlayerDataSet[0].wrestlerId) + ".BIN";
    WriteTable(own, CommTables::Table("OWN", {CommTables::Category("HIST", {}, {CommSet({{"CommentaryLinesA", {h}}})})}));
    AGamePawn wrestler, sameWrestler, created, badIndex;
    // PlayerIdx counts roster slots from 1 while PlayerDataSet is indexed from 0, so slot 1 is
    // PlayerDataSet[0], the wrestler whose table was written above.
    wrestler.PlayerIdx = 1;
    sameWrestler.PlayerIdx = 1;
    created.PlayerIdx = -1;
    created.SetCharID(-1, 3);
    badIndex.PlayerIdx = 0;  // not a roster slot: treated as a created player without a table
    badIndex.SetCharID(0, 5);
    g_Pawns[0] = &wrestler, g_Pawns[1] = &sameWrestler, g_Pawns[2] = &created, g_Pawns[3] = &badIndex;
    g_GameSettings.m_Current.iNumPlayers = 4;
    GameTime = 40.0f;
    AGameCommentarySystem* system = AGameCommentarySystem::Singleton();
    system->PreBeginPlay();
    // Six general file names tried (two there), then one table per roster pawn: the same one twice.
    ASSERT_EQ(system->CommentaryDataTable.Num(), 4);
    EXPECT_EQ(system->CommentaryDataTable(2)->EventPackageName, FName("OWN"));
    EXPECT_EQ(system->CommentaryDataTable(3)->EventPackageName, FName("OWN"));
    EXPECT_NE(system->FindCategory(FName("HIST")), nullptr);
    // The three arrays run in parallel with g_Pawns: index i means the same pawn in each.
    ASSERT_EQ(system->PlayerCollisions.Num(), 4);
    ASSERT_EQ(system->TimeLastLowHealthCommentPlayed.Num(), 4);
    ASSERT_EQ(system->TimeLastLowHealthCommentEnded.Num(), 4);
    const std::string chr = "CHR" + std::to_string(PlayerDataSet[0].wrestlerId);
    const UGameCommentaryCharacterInfo* first = system->CommentaryDataTable(0)->CharacterSettingsArray(0);
    const UGameCommentaryCharacterInfo* player3 = system->CommentaryDataTable(0)->CharacterSettingsArray(1);
    struct Expect {
        AGamePawn* pawn;
        std::string name;
        const UGameCommentaryCharacterInfo* info;
    };
    // Whether a record is bound depends on the roster data. With an id other than 201 in slot 1
    // the pawn is still named CHR plus that id, but no character record carries the name and the
    // pointer stays null.
    const Expect expect[] = {{&wrestler, chr, PlayerDataSet[0].wrestlerId == 201 ? first : nullptr},
                             {&sameWrestler, chr, PlayerDataSet[0].wrestlerId == 201 ? first : nullptr},
                             {&created, "Player3", player3},
                             {&badIndex, "Player-1", nullptr}};
    for (int i = 0; i < 4; ++i) {
        const FCollisionTrackingData& entry = system->PlayerCollisions(i);
        EXPECT_EQ(entry.Pawn, expect[i].pawn) << i;
        EXPECT_EQ(entry.CommentaryName, FName(expect[i].name.c_str())) << i;
        EXPECT_EQ(entry.CharacterInfo, expect[i].info) << i;
        EXPECT_EQ(entry.StreakHitCount, 0);
        EXPECT_EQ(system->TimeLastLowHealthCommentPlayed(i), 0.0f);
    }
    // The clocks start at the game time after the loading (each file lets a frame run).
    EXPECT_GE(GameTime, 40.0f);
    EXPECT_EQ(system->TimeLastBackToBackCommentWasUsed, GameTime);
    EXPECT_EQ(system->TimeLastCommentEnded, GameTime);
    // Zero stands for a match that has not started yet; the set-up does not start this clock with
    // the others.
    EXPECT_EQ(system->TimeMatchStarted, 0.0f);
    EXPECT_EQ(system->LastCommentaryGroupPlayed, 3);
    EXPECT_EQ(system->PlayingComment.Commentator, -1);
    EXPECT_FALSE(system->PlayingComment.bIsValid);
}

}  // namespace

// The commentary table loader: sizes and field order of the files, one line object per name, sound ids,
// presence words, and damaged tables dropped whole with their name printed.
#include <gtest/gtest.h>

#include "game/Sound/CommentaryFileFormat.h"
#include "platform/os/ByteOrder.h"
#include "tests/game/Sound/CommentaryFixture.h"

namespace {

using Set = CommSrcLineSet;

TEST_F(CommentaryTest, EmptyRecordsHaveTheSizesOfTheFormatAndLoad) {
    struct Case {
        const char* what;
        std::vector<CommSrcLineSet> sets;
        size_t bytes;
    };
    // The sizes add up from three parts: 220 bytes for a table with nothing in it, 80 for a
    // category and 24 for each line set with empty lists, so two sets give 80 + 2 * 24 = 128.
    const Case cases[] = {
        {"no category", {}, 220},
        {"a category without line sets", {}, 220 + 80},
        {"one empty line set", {Set{}}, 220 + 80 + 24},
        {"two empty line sets", {Set{}, Set{}}, 220 + 128},
    };
    MakePools();
    for (size_t i = 0; i < std::size(cases); ++i) {
        CommSrcTable t = CommTables::Table("T");
        if (i > 0) t.categories.push_back(CommTables::Category("C" + std::to_string(i), {}, cases[i].sets));
        const std::vector<uint8_t> bytes = m_Tables.Bytes(t);
        EXPECT_EQ(bytes.size(), cases[i].bytes) << cases[i].what;
        Write("COMM/T" + std::to_string(i) + ".BIN", bytes);
        LoadCommFile(("COMM/T" + std::to_string(i) + ".BIN").c_str());
        // Loaded tables are appended and stay, so file i is found at index i.
        ASSERT_EQ(Tables().Num(), int32_t(i + 1)) << cases[i].what;
        EXPECT_EQ(Tables()(int32_t(i))->CommentaryCategories.Num(), i > 0 ? 1 : 0) << cases[i].what;
    }
}

TEST_F(CommentaryTest, EveryFieldLandsWhereTheFieldTableSays) {
    CommSrcTable t = CommTables::Table("FIELDS");
    // Each value gives away its place in the file: float i holds i + 0.5, so 6.5 below is the
    // seventh float, and a swap of two checked fields shows up.
    for (int i = 0; i < COMM_TABLE_FLOAT_COUNT; ++i) t.floats[size_t(i)] = 0.5f + float(i);
    // Integer 0 is the number of commentators, which the loader cuts to 2, so it gets a valid 2
    // instead of a marker.
    for (int i = 0; i < COMM_TABLE_INT_COUNT; ++i) t.ints[size_t(i)] = i == 0 ? 2 : 100 + i;
    CommSrcCategory c = CommTables::Category("CAT", {});
    for (int i = 0; i < COMM_CATEGORY_BYTE_COUNT; ++i) c.bytes[size_t(i)] = int8_t(10 + i);
    t.categories = {c};
    WriteTable("COMM/F.BIN", t);
    MakePools();
    LoadCommFile("COMM/F.BIN");
    ASSERT_EQ(Tables().Num(), 1);
    const UGameCommentaryDataTable* table = Tables()(0);
    EXPECT_EQ(table->EventPackageName, FName("fields"));
    // The float order is not the declaration order: LowHealthMinRepeat is followed by GeneralBanter1Timer.
    EXPECT_EQ(table->LowHealthMinRepeat, 6.5f);
    EXPECT_EQ(table->GeneralBanter1Timer, 7.5f);
    EXPECT_EQ(table->WinningVLosingPercentage, 17.5f);
    EXPECT_EQ(table->NumCommentators, 2);
    EXPECT_EQ(table->LowHealthPriority, 101);
    EXPECT_EQ(table->WinningStreakMoveCount, 104);
    const UGameCommentaryCategoryData* cat = table->CommentaryCategories(0);
    EXPECT_EQ(cat->PlayPercentage, 10);
    EXPECT_EQ(cat->ResponseMaxDelay, 16);
    // File order: TimeTrackingSeconds and CCommentMTPlayPercent come before Priority.
    EXPECT_EQ(cat->TimeTrackingSeconds, 17);
    EXPECT_EQ(cat->CCommentMTPlayPercent, 18);
    EXPECT_EQ(cat->Priority, 19);
    EXPECT_EQ(cat->MatchTrackingMax, 20);
    EXPECT_EQ(cat->TimeTrackingMax, 21);
}

TEST_F(CommentaryTest, ALineNameMakesOneLineWhoseFirstSoundHolds) {
    const int32_t x = m_Tables.Line("X", 0);
    const int32_t xAgain = m_Tables.Line("x", 1);  // the same name, another key
    const int32_t lost = m_Tables.Line("LOST");     // a key with no row
    const int32_t y = m_Tables.Line("Y", 2);
    CommSrcTable a = CommTables::Table("A", {CommTables::Category("C1", {{"MatchTrackingMax", -1}, {"TimeTrackingMax", 0xFF}},
                                                                  {CommSet({{"CommentaryLinesA", {x, lost}}, {"CommentaryLinesB", {xAgain, y}}})})});
    CommSrcTable b = CommTables::Table("B", {CommTables::Category("C2", {}, {Set{}, CommSet({{"CommentaryLinesC", {xAgain}}})})});
    WriteTable("COMM/A.BIN", a);
    WriteTable("COMM/B.BIN", b);
    MakePools();
    // The order of loading matters: the first key met for X is the one for row 0, in the A list of
    // this file, and the line keeps that sound when the key for row 1 turns up later.
    LoadCommFile("COMM/A.BIN");
    LoadCommFile("COMM/B.BIN");
    ASSERT_EQ(Tables().Num(), 2);
    // Five list entries with four keys come down to three names: X, LOST and Y. The count runs
    // over both tables.
    EXPECT_EQ(NumFCommentaryLine, 3);
    const UGameCommentaryCategoryData* c1 = Tables()(0)->CommentaryCategories(0);
    const UGameCommentaryCategoryData* c2 = Tables()(1)->CommentaryCategories(0);
    FGameCommentaryLine* line = c1->Commentators[0].CommentaryLinesA(0);
    EXPECT_EQ(c1->Commentators[0].CommentaryLinesB(0), line);
    EXPECT_EQ(c2->Commentators[1].CommentaryLinesC(0), line);
    EXPECT_EQ(line->CommentaryLineSound, CommTables::SoundOfRow(0));
    // A key that no sound row has does not spoil the table: the line is still made, with sound -1.
    EXPECT_EQ(c1->Commentators[0].CommentaryLinesA(1)->CommentaryLineSound, -1);
    EXPECT_EQ(c1->Commentators[0].CommentaryLinesB(1)->CommentaryLineSound, CommTables::SoundOfRow(2));
    // The byte 0xFF is read as signed, so it becomes -1 like the MatchTrackingMax written beside
    // it.
    EXPECT_EQ(c1->TimeTrackingMax, -1);
    // A line set belongs to the commentator with its index: the empty first set leaves commentator
    // 0 without lines, and the second goes to commentator 1.
    EXPECT_EQ(c2->Commentators[0].CommentaryLinesA.Num(), 0);
}

TEST_F(CommentaryTest, FindSoundIdTakesTheFirstRowOfTheKey) {
    for (int32_t row : {0, 1, SrcSoundFilesCount - 1}) {
        EXPECT_EQ(FindSoundID(SrcSoundFiles[row].Key), int(SrcSoundFiles[row].SoundId));
        // The -1 of a failed search also has bit 31 set, so this check alone could not tell a hit
        // from a miss; the comparison above does.
        EXPECT_EQ(uint32_t(FindSoundID(SrcSoundFiles[row].Key)) & 0x80000000u, 0x80000000u);
    }
    EXPECT_EQ(FindSoundID(0x7FFFFFF0), -1);
}

TEST_F(CommentaryTest, AnyNonZeroPresenceWordMeansARecordFollows) {
    CommSrcTable t = CommTables::Table("P", {CommTables::Category("LOW", {{"Priority", 3}})});
    t.slots[COMMSLOT_LowHealthCategory] = 0;
    t.slots[COMMSLOT_MatchSlow1Category] = 0;
    std::vector<uint8_t> bytes = m_Tables.Bytes(t);
    // The first slot's presence word is at the start of the slots; patch it to -1 and then 7.
    const size_t at = COMM_FIXED_SLOTS_OFFSET;
    struct Case {
        uint32_t word;
        bool present;
    };
    MakePools();
    int loaded = 0;
    for (const Case c : {Case{0xFFFFFFFFu, true}, Case{7, true}}) {
        BeWrite32(&bytes[at], c.word);
        Write("COMM/P.BIN", bytes);
        LoadCommFile("COMM/P.BIN");
        ASSERT_EQ(Tables().Num(), ++loaded);
        const UGameCommentaryDataTable* table = Tables()(loaded - 1);
        EXPECT_NE(table->MatchSlow1Category, nullptr);
        // A word wrongly taken as absent would leave the record unread, and its bytes would then
        // be read as the next slots' presence words. This null slot, the priority of 3 further on
        // and the single category show that reading stayed in step.
        EXPECT_EQ(table->MatchSlow2Category, nullptr);
        ASSERT_NE(table->LowHealthCategory, nullptr);
        EXPECT_EQ(table->LowHealthCategory->Priority, 3);
        EXPECT_EQ(table->CommentaryCategories.Num(), 1);
    }
}

TEST_F(CommentaryTest, MatchTypeAndCharacterRecordsReadTheirListsAndNames) {
    CommSrcTable t = CommTables::Table("M", {CommTables::Category("BANTER", {})});
    CommSrcMatchType m;
    m.category = 0;
    // The three lists go to Modes, Rules and MatchTypes in that order. 200 does not fit a signed
    // byte, so it checks that these bytes are read as unsigned, unlike a category's, where 0xFF is
    // -1.
    m.lists = {std::vector<uint8_t>{1}, std::vector<uint8_t>{}, std::vector<uint8_t>{4, 200}};
    t.matchTypes = {m, CommSrcMatchType{}};
    CommSrcCharacter ch;
    ch.categories[1] = 0;
    // In order, the character, history, winning and losing names. The categories follow the same
    // order, so setting index 1 alone gives a losing category and leaves the winning one null.
    ch.names = {"CHR201", "CHR201_HISTORY", "", "LOSE"};
    t.characters = {ch};
    WriteTable("COMM/M.BIN", t);
    MakePools();
    LoadCommFile("COMM/M.BIN");
    ASSERT_EQ(Tables().Num(), 1);
    const UGameCommentaryDataTable* table = Tables()(0);
    ASSERT_EQ(table->MatchSettingsArray.Num(), 2);
    const UGameCommentaryMatchTypeInfo* info = table->MatchSettingsArray(0);
    ASSERT_NE(info->Category, nullptr);
    EXPECT_EQ(info->Category->CommentaryCategoryName, FName("BANTER"));
    EXPECT_EQ(info->Modes.Num(), 1);
    EXPECT_EQ(info->Rules.Num(), 0);
    ASSERT_EQ(info->MatchTypes.Num(), 2);
    EXPECT_EQ(info->MatchTypes(1), 200);
    EXPECT_EQ(table->MatchSettingsArray(1)->Category, nullptr);
    ASSERT_EQ(table->CharacterSettingsArray.Num(), 1);
    const UGameCommentaryCharacterInfo* c = table->CharacterSettingsArray(0);
    EXPECT_EQ(c->WinningCategory, nullptr);
    ASSERT_NE(c->LosingCategory, nullptr);
    EXPECT_EQ(c->CharacterName, FName("chr201"));
    EXPECT_EQ(c->HistoryCategoryName, FName("CHR201_HISTORY"));
    EXPECT_EQ(c->LosingCategoryName, FName("LOSE"));
}

// A table using every kind of record, for the damage tests.
CommSrcTable FullTable(CommTables& tables) {
    const int32_t a = tables.Line("FULL_A", 0), b = tables.Line("FULL_B", 1), c = tables.Line("FULL_C", 2);
    CommSrcTable t = CommTables::Table("FULL", {CommTables::Category("ONE", {{"Priority", 5}},
                                                                     {CommSet({{"CommentaryLinesA", {a, b}}}),
                                                                      CommSet({{"CommentaryLinesB", {c}}, {"TimeTrackingLines", {a}}})}),
                                                CommTables::Category("TWO", {}, {CommSet({{"CommentaryLinesC", {b, c}}})})});
    // The slot points at category TWO, whose record is thus in the file twice: once in the slot
    // and once among the categories.
    t.slots[COMMSLOT_LowHealthCategory] = 1;
    CommSrcMatchType m;
    m.category = 0;
    m.lists = {std::vector<uint8_t>{1, 2}, std::vector<uint8_t>{3}, std::vector<uint8_t>{4}};
    t.matchTypes = {m};
    CommSrcCharacter ch;
    ch.categories[0] = 1;
    ch.names = {"CHR201", "H", "W", "L"};
    t.characters = {ch};
    return t;
}

TEST_F(CommentaryTest, ATableCutAtAnyByteIsDroppedWholeWithItsName) {
    const std::vector<uint8_t> whole = m_Tables.Bytes(FullTable(m_Tables));
    MakePools();
    // The free records of each pool before any load. Each cut file has to bring the counts back to
    // these, or the records taken for a half-read table would be lost to later ones.
    const uint32_t freeCategories = GameCommentaryCategoryDataRecPtr->count;
    const uint32_t freeLines = FGameCommentaryLineRecPtr->count;
    const uint32_t freeMatchTypes = GameCommentaryMatchTypeInfoRecPtr->count;
    const uint32_t freeCharacters = GameCommentaryCharacterInfoRecPtr->count;
    // The cuts run from an empty file to one a single byte short, so the data runs out at every
    // possible place.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Write("COMM/CUT.BIN", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        ReportCapture report;
        LoadCommFile("COMM/CUT.BIN");
        ASSERT_EQ(report.Text(), "LoadCommFile: bad table COMM/CUT.BIN\n") << "cut at " << cut;
        ASSERT_EQ(Tables().Num(), 0) << "cut at " << cut;
        // Lines are shared between tables by name, so those that only the dropped table used must
        // be given back along with its records.
        ASSERT_EQ(NumFCommentaryLine, 0) << "cut at " << cut;
        ASSERT_EQ(GameCommentaryCategoryDataRecPtr->count, freeCategories) << "cut at " << cut;
        ASSERT_EQ(FGameCommentaryLineRecPtr->count, freeLines) << "cut at " << cut;
        ASSERT_EQ(GameCommentaryMatchTypeInfoRecPtr->count, freeMatchTypes) << "cut at " << cut;
        ASSERT_EQ(GameCommentaryCharacterInfoRecPtr->count, freeCharacters) << "cut at " << cut;
    }
    // The whole file loads, and trailing bytes after the character records are not read.
    std::vector<uint8_t> longer = whole;
    longer.resize(whole.size() + 9, 0xEE);
    Write("COMM/CUT.BIN", longer);
    ReportCapture report;
    LoadCommFile("COMM/CUT.BIN");
    EXPECT_EQ(report.Text(), "");
    ASSERT_EQ(Tables().Num(), 1);
    EXPECT_EQ(NumFCommentaryLine, 3);
}

TEST_F(CommentaryTest, ATableBreakingALimitIsDroppedAndTheNextStillLoads) {
    const CommSrcTable full = FullTable(m_Tables);
    const std::vector<uint8_t> whole = m_Tables.Bytes(full);
    // The low-health slot's category record follows the seven absent slots before it and its own
    // presence word; its line-set count follows its name and bytes.
    const size_t lowHealth = COMM_FIXED_SLOTS_OFFSET + COMMSLOT_LowHealthCategory * 4 + 4;
    // The 76 bytes before this count and its own 4 make up the 80 bytes of a category without line
    // sets.
    const size_t setCount = lowHealth + 76;
    auto patched = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = whole;
        BeWrite32(&b[at], uint32_t(v));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // This category has one line set and may have two, one for each commentator. The word after
    // the set count is the first list's count; 0x10000000 there means 268435456 entries, which the
    // file cannot hold.
    const Case cases[] = {
        {"three line sets", patched(setCount, 3)},
        {"a negative line-set count", patched(setCount, -1)},
        {"a negative list count", patched(setCount + 4, -2)},
        {"a list larger than the file", patched(setCount + 4, 0x10000000)},
    };
    MakePools();
    int32_t good = 0;
    for (const Case& c : cases) {
        Write("COMM/BAD.BIN", c.bytes);
        Write("COMM/GOOD.BIN", whole);
        ReportCapture report;
        LoadCommFile("COMM/BAD.BIN");
        LoadCommFile("COMM/GOOD.BIN");
        EXPECT_EQ(report.Text(), "LoadCommFile: bad table COMM/BAD.BIN\n") << c.what;
        ASSERT_EQ(Tables().Num(), ++good) << c.what;
        // The good tables pile up from round to round, but each names the same three lines, so the
        // number of lines does not grow.
        EXPECT_EQ(NumFCommentaryLine, 3) << c.what;
        EXPECT_EQ(Tables()(good - 1)->CommentaryCategories.Num(), 2) << c.what;
    }
}

TEST_F(CommentaryTest, NamesAreCutAtByte63AndCommentatorsReadAsTwoAtMost) {
    CommSrcTable t = CommTables::Table("N", {CommTables::Category("C", {})});
    // A category holds line sets for two commentators, so a count of 5 taken as it stands would
    // point past them.
    t.ints[0] = 5;
    std::vector<uint8_t> bytes = m_Tables.Bytes(t);
    // The name field is 64 bytes long. Filled to its last byte it has no end of its own, so the
    // loader keeps 63 characters; otherwise the name would run on into the fields behind it.
    std::fill(bytes.begin(), bytes.begin() + 64, uint8_t('Q'));  // the table's text, no NUL
    Write("COMM/N.BIN", bytes);
    MakePools();
    ReportCapture report;
    LoadCommFile("COMM/N.BIN");
    EXPECT_EQ(report.Text(), "");
    ASSERT_EQ(Tables().Num(), 1);
    EXPECT_EQ(Tables()(0)->EventPackageName, FName(std::string(63, 'Q').c_str()));
    EXPECT_EQ(Tables()(0)->NumCommentators, 2);
}

TEST_F(CommentaryTest, MoreRecordsThanAPoolHoldsDropTheTable) {
    struct Case {
        const char* what;
        int categories;
        int characters;
        bool loads;
    };
    // Each pool is tried at exactly its size, which must load, and at one more, which must drop
    // the whole table and not just the last record.
    const Case cases[] = {
        {"a full category pool", COMM_MAX_CATEGORIES, 0, true},
        {"one category too many", COMM_MAX_CATEGORIES + 1, 0, false},
        {"a full character pool", 0, COMM_MAX_CHARACTERS, true},
        {"one character too many", 0, COMM_MAX_CHARACTERS + 1, false},
    };
    for (const Case& c : cases) {
        CommSrcTable t = CommTables::Table("POOL");
        for (int i = 0; i < c.categories; ++i) t.categories.push_back(CommTables::Category("K" + std::to_string(i), {}));
        for (int i = 0; i < c.characters; ++i) {
            CommSrcCharacter ch;
            ch.names[0] = "P" + std::to_string(i);
            t.characters.push_back(ch);
        }
        WriteTable("COMM/POOL.BIN", t);
        // A table that fills a pool leaves no record for the next round, so each round ends with
        // Release and the pools are made again here.
        MakePools();
        ReportCapture report;
        LoadCommFile("COMM/POOL.BIN");
        EXPECT_EQ(Tables().Num(), c.loads ? 1 : 0) << c.what;
        EXPECT_EQ(report.Text(), c.loads ? "" : "LoadCommFile: bad table COMM/POOL.BIN\n") << c.what;
        AGameCommentarySystem::Release();
    }
}

TEST_F(CommentaryTest, LoadCommentaryLoadsTheGeneralTablesInOrderAndSkipsMissingOnes) {
    // No table 3 is written, so the loader has to step over the gap and still reach 4, 5 and 6.
    for (int n : {1, 2, 4, 5, 6}) WriteTable("COMM/CDTGen0" + std::to_string(n) + ".BIN", CommTables::Table("G" + std::to_string(n)));
    ReportCapture report;
    LoadCommentary();
    // The report may hold other text, so only a message from LoadCommFile counts: a table that is
    // not on the disc must be passed over without one.
    EXPECT_EQ(report.Text().find("LoadCommFile"), std::string::npos) << report.Text();
    ASSERT_EQ(Tables().Num(), 5);
    const char* names[] = {"G1", "G2", "G4", "G5", "G6"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Tables()(i)->EventPackageName, FName(names[i]));
    EXPECT_EQ(streamfileComm, nullptr);  // no speech stream on this disc
}

}  // namespace

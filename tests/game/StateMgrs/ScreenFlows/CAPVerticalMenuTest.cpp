// The create-a-player menu: the menu file and its checks, the save category it adds, windows, scrolling
// and slides, navigation between lists and categories, and when edits reach the record.
#include <gtest/gtest.h>

#include "game/CAP/CAPModelInfo.h"
#include "tests/game/StateMgrs/ScreenFlows/CAPScreenFixture.h"

namespace {

using CAPVerticalMenuTest = CAPScreenTest;

// Checks the create-a-player menu from the bytes of its file to the values it writes in
// g_GlobalCapModelInfo. Menu() opens the screen at a top-level category, Open() goes into an item,
// Tick() runs a frame with the given buttons and, where passed, a time, and Row() gives the
// highlighted row. The list and scrolling tests count on the fixture's basic list being items 4 to
// 10. Colours, sliders and grids store by different rules, so the editing tests compare the row
// with the record. The death tests rewrite the file before calling Menu(), because that is where a
// bad file is found.
TEST_F(CAPVerticalMenuTest, TheLoaderAddsTheSaveCategoryAfterTheCostumeRoot) {
    CAPVerticalMenu& menu = Menu();
    constexpr uint32_t n = kFixtureRecords;
    // The three added records follow the file's own: with n records in the file, the save root is
    // n and its two rows are n + 1 and n + 2. Indices used inside the file therefore keep their
    // meaning.
    ASSERT_EQ(menu.m_TotalMenuItems, n + 3);
    EXPECT_EQ(menu.m_TopLevelMenus[eCAPTopLevelMenu_Basic], kBasicRoot);
    EXPECT_EQ(menu.m_TopLevelMenus[eCAPTopLevelMenu_Costume], kCostumeRoot);
    EXPECT_EQ(menu.m_TopLevelMenus[eCAPTopLevelMenu_Save], int32_t(n));
    EXPECT_EQ(menu.m_MenuItems[kCostumeRoot].m_NextSibling, int32_t(n));
    const CAPMenuData& root = menu.m_MenuItems[n];
    EXPECT_EQ(root.m_PrevSibling, kCostumeRoot);
    EXPECT_EQ(root.m_Parent, -1);
    EXPECT_EQ(root.m_GridCurrentSelection, 255);
    EXPECT_EQ(menu.getMenuLength(root.m_FirstChild), 2u);
    struct Row {
        uint32_t index, label;
        uint8_t icon;
    };
    for (const Row& row : {Row{n + 1, kCAPSaveLabel, 71}, Row{n + 2, kCAPDontSaveLabel, 72}}) {
        SCOPED_TRACE(row.index);
        const CAPMenuData& r = menu.m_MenuItems[row.index];
        EXPECT_EQ(r.m_UIName, row.label);
        EXPECT_EQ(r.m_Parent, int32_t(n));
        EXPECT_EQ(r.m_GridCurrentSelection, row.icon);
        // Label and icon go together: 71 with text 44083, 72 with 44084. The top bit is set on the
        // result, so the save row gives 0x8000AC33. A label that is not known gives 0, as the
        // check after the loop shows.
        EXPECT_EQ(CAPVerticalMenu::GetUIName(r.m_UIName), 0x80000000u | (row.icon == 71 ? 44083u : 44084u));
    }
    EXPECT_EQ(CAPVerticalMenu::GetUIName(0x12345678), 0u);
}

TEST_F(CAPVerticalMenuTest, ListQueriesFollowTheSiblingChains) {
    CAPVerticalMenu& menu = Menu();
    // Items 4 to 10 form one list. Asked about item 8, the queries first go back to the head:
    // index 8 - 4 = 4, and length 7 for the whole list, not the three items from 8 on.
    EXPECT_EQ(menu.getPreviousMenuHead(8), 4u);
    EXPECT_EQ(menu.getMenuLength(8), 7u);
    EXPECT_EQ(menu.getIndex(8), 4u);
    // The offset counts from the head of the list, not from the item passed: 5 with offset 3 gives
    // 4 + 3 = 7 and not 8.
    EXPECT_EQ(menu.getMenuSubIndex(5, 3), 7u);
    EXPECT_EQ(menu.getMenuSubIndex(5, 50), 10u) << "stops at the last item";
    // An id past the records gives 0. Since 0 is also a real record, the head alone does not tell
    // the two apart; the length of 0 does.
    EXPECT_EQ(menu.getPreviousMenuHead(1000), 0u);
    EXPECT_EQ(menu.getMenuLength(1000), 0u);
}

TEST_F(CAPVerticalMenuTest, ALongListOpensWithItsTargetInTheWindowAndTheThumbWhereItBelongs) {
    struct Case {
        int32_t target;
        uint32_t top;
        float percent;
    };
    // Seven items: the window holds five, the thumb travels over two places.
    for (const Case& c : {Case{4, 4, 0.0f}, Case{6, 6, 1.0f}, Case{9, 6, 1.0f}}) {
        SCOPED_TRACE(c.target);
        // The last top that still fills five rows is 4 + 7 - 5 = 6. Target 9 is the sixth item, so
        // the top stops at 6, the target sits in row 9 - 6 = 3, and the thumb is at (6 - 4) / 2 =
        // 1.
        CAPVerticalMenu& menu = Menu(eCAPTopLevelMenu_Head);
        menu.setNextMenu(uint32_t(c.target), eVerticalMenuAnim_OffRight);
        // The arriving list is held in m_NextMenu with its own slide, the partner of the one
        // passed: OffRight for the list that leaves, OnRight for the one that comes. Its top and
        // thumb are settled before the slide has run.
        EXPECT_EQ(menu.m_NextAnim, eVerticalMenuAnim_OnRight);
        EXPECT_EQ(menu.m_NextMenu[0].m_MenuID, c.top);
        EXPECT_FLOAT_EQ(menu.m_NextPercent, c.percent);
        Settle();
        EXPECT_EQ(menu.m_CurrentAnim, eVerticalMenuAnim_None);
        EXPECT_EQ(int32_t(Row().m_MenuID), c.target);
        EXPECT_EQ(Row().m_CurrentAnim, eDynamicMenuItemAnim_Highlight);
        EXPECT_EQ(menu.m_NumCurrentItems, 7);
    }
}

TEST_F(CAPVerticalMenuTest, DownOnTheBottomRowScrollsTheWindowAndTheThumb) {
    CAPVerticalMenu& menu = Menu();
    EXPECT_FLOAT_EQ(menu.m_CurrentPercent, 0.0f);
    // Four presses walk the highlight from row 0 to row 4, which shows item 8. The window has not
    // moved, so row 0 still holds item 4.
    for (int i = 0; i < 4; ++i) Tick(PAD_DOWN);
    EXPECT_EQ(menu.m_Selection, 4);
    EXPECT_EQ(menu.m_CurrentMenu[0].m_MenuID, 4u);
    // Empties the recorded sounds so that the next check sees the fifth press alone.
    UISoundsPlayed();
    Tick(PAD_DOWN);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{1});
    EXPECT_EQ(menu.m_Selection, 4);
    // The selection stays at row 4 and the items move under it, from 4..8 to 5..9. Item 8 is now
    // in row 3, so that row has to play the lowlight. One of two scroll steps puts the thumb at
    // 0.5.
    EXPECT_EQ(menu.m_CurrentMenu[0].m_MenuID, 5u);
    EXPECT_EQ(menu.m_CurrentMenu[4].m_MenuID, 9u);
    EXPECT_EQ(menu.m_CurrentMenu[4].m_CurrentAnim, eDynamicMenuItemAnim_Highlight);
    EXPECT_EQ(menu.m_CurrentMenu[3].m_CurrentAnim, eDynamicMenuItemAnim_Lowlight);
    EXPECT_FLOAT_EQ(menu.m_CurrentPercent, 0.5f);
    Tick(PAD_DOWN);
    Tick(PAD_DOWN);
    EXPECT_EQ(menu.m_CurrentMenu[4].m_MenuID, 10u) << "no move past the last item";
    EXPECT_FLOAT_EQ(menu.m_CurrentPercent, 1.0f);
    // Four presses bring the highlight from row 4 to row 0 with the window still at 6..10. The
    // fifth scrolls it back to 5..9.
    for (int i = 0; i < 4; ++i) Tick(PAD_UP);
    Tick(PAD_UP);
    EXPECT_EQ(menu.m_CurrentMenu[0].m_MenuID, 5u);
    EXPECT_FLOAT_EQ(menu.m_CurrentPercent, 0.5f);
}

TEST_F(CAPVerticalMenuTest, BackLeavesACategoryForTheSaveCategoryWhoseRowsSaveOrLeave) {
    CAPVerticalMenu& menu = Menu(eCAPTopLevelMenu_Head);
    EXPECT_FALSE(menu.ShowBackButton());
    Tick(PAD_B);
    EXPECT_EQ(menu.m_TopLevelSelection, eCAPTopLevelMenu_Save);
    EXPECT_TRUE(menu.ShowBackButton());
    Tick(PAD_B);
    EXPECT_EQ(menu.m_TopLevelSelection, eCAPTopLevelMenu_Save) << "back inside the save category does nothing";
    EXPECT_EQ(menu.m_CurrentAnim, eVerticalMenuAnim_None);
    // The row that leaves without saving is tried first, so that m_SaveAndQuit is seen at 0 before
    // the other row sets it. The menu still takes input with m_QuitScreen already at 1.
    Tick(PAD_DOWN);
    Tick(PAD_A);
    EXPECT_EQ(menu.m_QuitScreen, 1);
    EXPECT_EQ(menu.m_SaveAndQuit, 0);
    Tick(PAD_UP);
    Tick(PAD_A);
    EXPECT_EQ(menu.m_SaveAndQuit, 1);
}

TEST_F(CAPVerticalMenuTest, AColourReachesTheRecordAfterASecondAtRestAndASliderAtOnce) {
    const uint32_t stored = g_GlobalCapModelInfo.hair_color_a;
    CAPVerticalMenu& menu = Menu(eCAPTopLevelMenu_Head);
    Open(kColorItem);
    ASSERT_EQ(Row().m_Type, eCAPMenuItemType_Color);
    EXPECT_EQ(Row().m_PreviousColor, stored);
    Tick(PAD_RIGHT);
    const uint32_t edited = Row().getColor();
    EXPECT_NE(edited, stored);
    Tick(0, 0.5f);
    EXPECT_EQ(g_GlobalCapModelInfo.hair_color_a, stored) << "half a second at rest";
    // Pressed 0.5 into the wait. Neither that time nor the 0.9 of this tick may count any more, or
    // the 0.9 at rest that follows would pass one second and store the colour.
    Tick(PAD_RIGHT, 0.9f);
    Tick(0, 0.9f);
    EXPECT_EQ(g_GlobalCapModelInfo.hair_color_a, stored) << "the second move restarted the wait";
    // Cleared so that the 1 below comes from this store. The next tick brings the rest to 0.9 +
    // 0.2 = 1.1, past the second.
    menu.m_TextureBakeRequired = 0;
    Tick(0, 0.2f);
    EXPECT_EQ(g_GlobalCapModelInfo.hair_color_a, Row().getColor());
    EXPECT_EQ(menu.m_TextureBakeRequired, 1);
    EXPECT_EQ(menu.m_InputStartTime, -1.0f);

    // A slider's step is stored in the same tick.
    CAPVerticalMenu& body = Menu(eCAPTopLevelMenu_Body);
    ASSERT_EQ(Row().m_Type, eCAPMenuItemType_Scalar);
    Tick(PAD_RIGHT);
    EXPECT_FLOAT_EQ(g_GlobalCapModelInfo.waist_width, 0.6f);
    (void)body;
}

TEST_F(CAPVerticalMenuTest, AGridPreviewsItsChoiceAfterASecondWithoutStoringIt) {
    CAPVerticalMenu& menu = Menu(eCAPTopLevelMenu_Head);
    Open(kHairItem);
    ASSERT_EQ(Row().m_Type, eCAPMenuItemType_GridSelection);
    EXPECT_EQ(menu.m_CurrentNumVisible, 1);
    UISoundsPlayed();
    Tick(PAD_RIGHT);
    EXPECT_EQ(Row().getSelection(), 1);
    menu.m_TextureBakeRequired = 0;
    Tick(0, 0.5f);
    EXPECT_EQ(menu.m_TextureBakeRequired, 0);
    Tick(0, 0.6f);
    EXPECT_EQ(menu.m_TextureBakeRequired, 1);
    EXPECT_EQ(g_GlobalCapModelInfo.hair, 0) << "stored on confirm only";
    Tick(PAD_A);
    EXPECT_EQ(g_GlobalCapModelInfo.hair, 1);
    // Confirming starts a slide back to the parent list, so the row is read after that has ended.
    Settle();
    EXPECT_EQ(Row().m_MenuID, uint32_t(kHairItem)) << "confirm goes back to the hair item";
}

TEST_F(CAPVerticalMenuTest, EnteringAListOfChoicesHighlightsTheStoredOne) {
    // Set before the list is opened, since the row to highlight is picked on entering. Choice 6 is
    // far enough down for the window to open at its end, hence the thumb at 1.
    g_GlobalCapModelInfo.introcinema = 6;
    CAPVerticalMenu& menu = Menu();
    Open(kFirstBasic);
    EXPECT_EQ(Row().m_MenuID, uint32_t(kFirstEntrance + 6));
    EXPECT_EQ(Row().m_ItemID, 6);
    EXPECT_FLOAT_EQ(menu.m_CurrentPercent, 1.0f);
}

using CAPVerticalMenuDeathTest = CAPScreenTest;

TEST_F(CAPVerticalMenuDeathTest, AMenuFileThatDoesNotHoldTogetherStopsTheProgram) {
    struct Case {
        const char* name;
        void (*spoil)(std::vector<CAPMenuData>&);
        size_t extraBytes;
    };
    // Each case breaks one rule. -1 is a legal link, so the link that is too low uses -2; and the
    // number of parentless records is fixed, so one root more and one root fewer are both refused.
    const Case cases[] = {
        {"a record past its place", [](std::vector<CAPMenuData>& r) { r[5].m_MenuID = 6; }, 0},
        {"a link past the records", [](std::vector<CAPMenuData>& r) { r[10].m_NextSibling = kFixtureRecords; }, 0},
        {"a link below -1", [](std::vector<CAPMenuData>& r) { r[10].m_FirstChild = -2; }, 0},
        {"siblings that disagree", [](std::vector<CAPMenuData>& r) { r[6].m_PrevSibling = 4; }, 0},
        {"a sibling loop",
         [](std::vector<CAPMenuData>& r) {
             // These two links name each other, so a check that neighbours agree would pass them.
             // The loop has to be noticed for itself.
             r[kHairItem].m_PrevSibling = kColorItem;
             r[kColorItem].m_NextSibling = kHairItem;
         },
         0},
        {"a fifth root", [](std::vector<CAPMenuData>& r) { r[kCostumeItem].m_Parent = -1; }, 0},
        {"three roots", [](std::vector<CAPMenuData>& r) { r[kCostumeRoot].m_Parent = 0; }, 0},
        {"an item kind the screen does not know", [](std::vector<CAPMenuData>& r) { r[kWaistItem].m_Type = 8; }, 0},
        {"bytes after the records", [](std::vector<CAPMenuData>&) {}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that a spoiled record does not carry over and hide what the
        // next case is about.
        std::vector<CAPMenuData> records = CAPFixtureMenu();
        c.spoil(records);
        std::vector<uint8_t> bytes = CapMenuBytes(records);
        bytes.resize(bytes.size() + c.extraBytes);
        WriteMenuBytes(bytes);
        // EXPECT_DEATH runs Menu() in a child process, so the stop does not end this test and the
        // loop can go on.
        EXPECT_DEATH(Menu(), "LoadCAPMenu: bad menu file SHELL/CAPFIXT.BIN");
    }
    // A count that promises more records than the file holds, a header cut short, no file at all.
    std::vector<uint8_t> bytes = CapMenuBytes(CAPFixtureMenu());
    bytes[0] = 0x7F;
    WriteMenuBytes(bytes);
    EXPECT_DEATH(Menu(), "LoadCAPMenu: bad menu file");
    WriteMenuBytes({0, 0, 0});
    EXPECT_DEATH(Menu(), "LoadCAPMenu: bad menu file");
    std::filesystem::remove(m_Disc + "/DATA/" + kFixtureMenu);
    EXPECT_DEATH(Menu(), "LoadCAPMenu: bad menu file");
}

}  // namespace

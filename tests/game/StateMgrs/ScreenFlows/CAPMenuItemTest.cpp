// The create-a-player menu's rows: the colour grid both ways, sliders, part grids and their choice
// numbers, cancelling a colour, locked entrances, the entrance and finisher preview movies and the height
// text.
#include <gtest/gtest.h>

#include "engine/QorBink.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "GameTables.h"
#include "tests/game/StateMgrs/ScreenFlows/CAPScreenFixture.h"

namespace {

using CAPMenuItemTest = CAPScreenTest;

// Each case writes the cursor straight into the item, so nothing changes until updateColorFromGrid
// recomputes both colours. x goes round the hue, and y darkens it by sixteenths: y 8 leaves 0x7F
// of 0xFF, y 15 leaves 0x0F. m_SaturationColor is the result before v is applied, m_ItemColor the
// result after.
TEST_F(CAPMenuItemTest, TheColourCursorGivesItsColour) {
    struct Case {
        int x, y, v;
        uint32_t color, saturation;
    };
    // The expected values fit v acting as a floor under each channel, 25 being full white. In the
    // last case v 12 gives 12/25 of 255, which is 122 or 0x7A: the 0x44 and 0x00 of 0x44007F both
    // rise to 0x7A, while 0x7F is already above it and stays.
    const Case cases[] = {
        {0, 0, 0, 0xFF0000FF, 0xFF0000FF},   {8, 0, 0, 0x7CFF00FF, 0x7CFF00FF},
        {16, 0, 0, 0x00F7FFFF, 0x00F7FFFF},  {0, 15, 0, 0x0F0000FF, 0x0F0000FF},
        {0, 0, 25, 0xFFFFFFFF, 0xFF0000FF},  {31, 0, 0, 0xFF0023FF, 0xFF0023FF},
        {24, 8, 12, 0x7A7A7FFF, 0x44007FFF},
    };
    CAPMenuItem item;
    item.init(kColorRow, eCAPMenuItemType_Color, 0);
    EXPECT_EQ(item.getColor(), 0xFF0000FFu) << "a colour row starts at the first cursor";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.v);
        item.m_XColor = c.x, item.m_YColor = c.y, item.m_VColor = c.v;
        item.updateColorFromGrid();
        EXPECT_EQ(item.m_ItemColor, c.color);
        EXPECT_EQ(item.m_SaturationColor, c.saturation);
    }
}

// setColor places the cursor but leaves the stored colour untouched, so merely opening a row does
// not alter the record's colour to fit the grid.
TEST_F(CAPMenuItemTest, AStoredColourOpensAtTheNearestCursorAndTheFirstMoveRecomputesIt) {
    struct Case {
        uint32_t color;
        int x, y, v;
    };
    // Grey and black have no hue and open at x 0 on the darkest row, y 15, where v supplies the
    // level: 12 for 0x808080, 0 for black.
    for (const Case& c : {Case{0xFF0000FF, 31, 0, 0}, Case{0x808080FF, 0, 15, 12}, Case{0x000000FF, 0, 15, 0},
                          Case{0x00FF00FF, 10, 0, 0}, Case{0x0000FFFF, 21, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        CAPMenuItem item;
        item.init(kColorRow, eCAPMenuItemType_Color, 0);
        item.setColor(c.color);
        EXPECT_EQ(item.m_ItemColor, c.color) << "shown as stored until moved";
        EXPECT_EQ(item.m_PreviousColor, c.color);
        EXPECT_EQ(item.m_XColor, c.x);
        EXPECT_EQ(item.m_YColor, c.y);
        EXPECT_EQ(item.m_VColor, c.v);
    }
    Menu(eCAPTopLevelMenu_Head);
    g_GlobalCapModelInfo.hair_color_a = 0xFF0000FF;
    Open(kColorItem);
    // Red opens at x 31, so the press cannot move the cursor, yet it still replaces the stored
    // 0xFF0000FF with that cell's own 0xFF0023FF.
    Tick(PAD_RIGHT);
    EXPECT_EQ(Row().m_XColor, 31) << "already at the last hue";
    EXPECT_EQ(Row().getColor(), 0xFF0023FFu);
}

TEST_F(CAPMenuItemTest, CancellingAColourPutsBackTheOneStoredWhenTheRowWasShown) {
    const uint32_t stored = g_GlobalCapModelInfo.hair_color_a;
    CAPVerticalMenu& menu = Menu(eCAPTopLevelMenu_Head);
    Open(kColorItem);
    for (int i = 0; i < 3; ++i) Tick(PAD_DOWN);
    // The three presses only move the cursor; resting 1.5 seconds with no input lets the preview
    // write the edit into the record, so the cancel has something to undo.
    Tick(0, 1.5f);
    ASSERT_NE(g_GlobalCapModelInfo.hair_color_a, stored) << "the preview stored the edit";
    // Cleared here so that the 1 expected below can only come from the cancel, which needs a new
    // bake to take the previewed colour off the model.
    menu.m_TextureBakeRequired = 0;
    // Drops the sounds of the earlier presses, leaving only the cancel's own to compare.
    UISoundsPlayed();
    Tick(PAD_B);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{4});
    EXPECT_EQ(g_GlobalCapModelInfo.hair_color_a, stored);
    EXPECT_EQ(menu.m_TextureBakeRequired, 1);
    Settle();
    EXPECT_EQ(Row().m_MenuID, uint32_t(kColorItem));
}

// A step past an end is clamped: 0.95 plus 0.1 gives 1.0, not 1.05. At 0.0 a left press changes no
// value but still plays its sound and starts the arrow's animation.
TEST_F(CAPMenuItemTest, ASliderStepsByATenthWithinItsEnds) {
    Menu(eCAPTopLevelMenu_Body);
    CAPMenuItem& slider = Row();
    ASSERT_EQ(slider.m_Type, eCAPMenuItemType_Scalar);
    slider.setValue(0.95f);
    Tick(PAD_RIGHT);
    EXPECT_FLOAT_EQ(slider.getScalar(), 1.0f);
    slider.setValue(0.0f);
    UISoundsPlayed();
    Tick(PAD_LEFT);
    EXPECT_FLOAT_EQ(slider.getScalar(), 0.0f);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{0});
    EXPECT_EQ(slider.m_ScalarLeftArrowStartTime, m_Screen->m_Time) << "the left arrow still kicks";
}

// Choice numbers run on through the rows, which hold 4 and 3 choices here: choice 5 is row 1,
// column 5 - 4 = 1. Moving left stays within the row, so it stops at choice 4 rather than wrapping
// to 3.
TEST_F(CAPMenuItemTest, AGridChoiceFindsItsRowAndColumn) {
    Menu(eCAPTopLevelMenu_Head);
    Open(kHairItem);
    CAPMenuItem& grid = Row();
    ASSERT_EQ(grid.m_Type, eCAPMenuItemType_GridSelection);
    grid.setItemID(5);
    EXPECT_EQ(grid.m_GridRow, 1);
    EXPECT_EQ(grid.getCurrentGridMenu()->m_GridCurrentSelection, 1);
    EXPECT_EQ(grid.getSelection(), 5);
    Tick(PAD_LEFT);
    Tick(PAD_LEFT);
    EXPECT_EQ(grid.getCurrentGridMenu()->m_GridCurrentSelection, 0) << "the column stops at 0";
    EXPECT_EQ(grid.getSelection(), 4);
    Tick(PAD_UP);
    EXPECT_EQ(grid.m_GridRow, 0);
    Tick(PAD_UP);
    EXPECT_EQ(grid.m_GridRow, 0) << "no row above the first";
    // A row remembers its column; a choice at a row's start still lands on its column 0.
    grid.getCurrentGridMenu()->m_GridCurrentSelection = 3;
    // With column 3 remembered in row 0 and column 2 in row 1, a setItemID that kept the old
    // column would read back 6 for choice 4 and 3 for choice 0.
    m_Screen->m_Menu.m_MenuItems[kGridRow1].m_GridCurrentSelection = 2;
    grid.setItemID(4);
    EXPECT_EQ(grid.m_GridRow, 1);
    EXPECT_EQ(grid.getSelection(), 4);
    grid.setItemID(0);
    EXPECT_EQ(grid.m_GridRow, 0);
    EXPECT_EQ(grid.getSelection(), 0);
}

TEST_F(CAPMenuItemTest, ALockedEntranceCannotBeChosenAndTheStoredOneOnlyGoesBack) {
    g_UnlockManager.SetDefaults();
    // Choices 0-5 are the generic entrances; 6 onwards the roster's, in alphabetical order.
    const long wrestler = CAPModelInfo::GetBasicPlayer(0);
    // Locks the first roster wrestler, whose entrance is choice 6, the first after the generic
    // ones.
    g_UnlockManager.m_unlockedItems.wrestlers[wrestler] = 0;
    // Set before the list opens, because the list comes up on the stored choice; four presses down
    // from 2 then reach 6.
    g_GlobalCapModelInfo.introcinema = 2;
    Menu();
    Open(kFirstBasic);
    ASSERT_EQ(Row().m_ItemID, 2);
    Tick(PAD_A);
    Settle();
    EXPECT_EQ(Row().m_MenuID, uint32_t(kFirstBasic)) << "the stored entrance goes back";
    Open(kFirstBasic);
    for (int i = 0; i < 4; ++i) Tick(PAD_DOWN);
    ASSERT_EQ(Row().m_ItemID, 6);
    Tick(PAD_A);
    Settle();
    EXPECT_EQ(Row().m_ItemID, 6) << "a locked entrance stays in the list";
    EXPECT_EQ(g_GlobalCapModelInfo.introcinema, 2);
    Tick(PAD_UP);
    Tick(PAD_A);
    EXPECT_EQ(g_GlobalCapModelInfo.introcinema, 5) << "a generic entrance is always open";
    // The unlock flags are global, so the defaults are put back for whatever test runs next.
    g_UnlockManager.SetDefaults();
}

// A highlighted entrance or finisher, once the input has rested a quarter of a second, plays its preview
// movie from the disc: a generic entrance its own, a wrestler's entrance and finisher his.
TEST_F(CAPMenuItemTest, AnEntranceOrFinisherAtRestPlaysItsPreviewMovie) {
    g_UnlockManager.UnlockAll();
    // Wrestler numbers start at 1 while PlayerDataSet is indexed from 0.
    const auto shortName = [](long wrestler) { return std::string(PlayerDataSet[wrestler - 1].shortName); };
    // A generic entrance's movie number is 501 plus its choice, so choice 5 plays ENT_506. Choice
    // 7 is past the six generic ones and goes through the remap to a wrestler's short name.
    const struct {
        uint32_t field;
        int choice;
        std::string movie;
    } cases[] = {
        {kEntranceField, 0, "MOVIES/CPENT/ENT_501"},
        {kEntranceField, 5, "MOVIES/CPENT/ENT_506"},
        {kEntranceField, 7, "MOVIES/CPENT/ENT_" + shortName(CAPModelInfo::GetEntranceRemap(7))},
        {kCAPFieldFinisher, 3, "MOVIES/CPFIN/FIN_" + shortName(CAPModelInfo::GetFinisherPlayer(3))},
    };
    for (const auto& c : cases) {
        std::vector<CAPMenuData> records = CAPFixtureMenu();
        // Pointing the same eight rows at another field turns the entrance list into a finisher
        // list, so both kinds run through one menu.
        for (int32_t e = kFirstEntrance; e < kFixtureRecords; ++e) records[e].m_NodeName = c.field;
        WriteMenu(records);
        // Both fields start at 0 so that either list opens on its first row and c.choice presses
        // down land on the wanted one.
        g_GlobalCapModelInfo.introcinema = g_GlobalCapModelInfo.fin_finisher = 0;
        Menu();
        Open(kFirstBasic);
        for (int i = 0; i < c.choice; ++i) Tick(PAD_DOWN);
        ASSERT_EQ(Row().m_ItemID, c.choice) << c.movie;
        // 0.3 seconds is just over the quarter second of rest that starts a movie.
        Tick(0, 0.3f);
        EXPECT_TRUE(BinkIsPlayingFile(c.movie.c_str())) << c.movie;
        EXPECT_NE(BinkGetOffscreenTexture(), nullptr) << c.movie;
        // Back out of the list: the movie stops (its player lets go within a few frames).
        Tick(PAD_B);
        Settle();
        for (int frame = 0; frame < 10 && BinkIsPlaying(); ++frame) Frame();
        EXPECT_FALSE(BinkIsPlaying()) << c.movie;
    }
    g_UnlockManager.SetDefaults();
}

// The value is a position from 0 to 1, not a height: 0 is the shortest, 5'6" or 1.69m, and 1 the
// tallest, 6'7" or 2.02m.
TEST_F(CAPMenuItemTest, TheHeightShowsInFeetAndInchesForAmericanEnglishElseInMetres) {
    struct Case {
        float value;
        bool american;
        const char* text;
    };
    for (const Case& c : {Case{0.0f, true, "5'6\""}, Case{1.0f, true, "6'7\""}, Case{0.0f, false, "1.69m"},
                          Case{1.0f, false, "2.02m"}}) {
        char text[32];
        CAPHeightText(c.value, c.american, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace

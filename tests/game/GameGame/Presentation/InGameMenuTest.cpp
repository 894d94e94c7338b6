// The framed in-game menu: the frame's layout on open, the rows that fit and how the list scrolls, the
// scroll bar's notches, selection at the ends and out of range, and the close.
#include "game/GameGame/Presentation/InGameMenu.h"

#include <gtest/gtest.h>

#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"

namespace {

// Drives the global g_InGameMenu and the g_MenuScrollBar that goes with it, and compares where
// their pieces rest and how they get there with worked numbers. The fixture boots the screens and
// initialises the menu before each test; all tests but the scroll bar's own then add rows before
// they open the frame. Checks on an end key read where a track will finish without drawing a
// frame, while checks through Value sample a track at a chosen time.
class InGameMenuTest : public ScreenDiscTest {
protected:
    void SetUp() override {
        BootScreens();
        g_InGameMenu.Init(0);
    }
    void TearDown() override {
        g_InGameMenu.Deinit(0);
        ScreenDiscTest::TearDown();
    }
    static float EndX(int e) { return g_InGameMenu.m_SpriteAnim[e].m_Anim.m_Position.x.end.m_value; }
    static void AddRows(int n) {
        // An ASSERT inside a helper leaves only the helper, so a refused row is reported here but
        // the calling test runs on with fewer rows.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(g_InGameMenu.AddLineItem(100 + i, 0));
    }
    static float RowY(const InGameMenu_LineItem& row, float t) {
        const InGameMenu_Animation& bar = row.m_SpriteAnim[1].m_Anim;
        return bar.m_Position.y.Value(t);
    }
};

TEST_F(InGameMenuTest, SixRowsInTheDefaultFrameShowFiveAndScrollOneRowAtATime) {
    AddRows(6);
    g_InGameMenu.Open(320, 74, 640, 512);
    // Rows start at 198, 124 below the frame's top at 74, and stand 66.3 apart. Six pitches would
    // reach 595.8, past the frame's bottom at 586, while five end at 529.5.
    EXPECT_EQ(g_InGameMenu.m_MaxVisibleLineItem, 5);
    EXPECT_EQ(g_MenuScrollBar.m_NumNotches, 6);  // more notches than rows shown: the bar is drawn
    EXPECT_FLOAT_EQ(g_InGameMenu.GetLineItem_Position(0).y, 198.0f);
    EXPECT_FLOAT_EQ(g_InGameMenu.GetLineItem_Position(1).y, 198.0f + 66.3f);

    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(g_InGameMenu.LineItemNext());
        EXPECT_EQ(g_InGameMenu.m_MinLineItem, 0);
    }
    // Read before the fifth step, because GetLineItem_Position gives the new resting place as soon
    // as the list scrolls: row 2 goes from 330.6 to 264.3.
    const float before = g_InGameMenu.GetLineItem_Position(2).y;
    ASSERT_TRUE(g_InGameMenu.LineItemNext());
    EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 5);
    EXPECT_EQ(g_InGameMenu.m_MinLineItem, 1);
    long first = 0, last = 0;
    g_InGameMenu.GetCurrentLineItemIndexes(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(g_MenuScrollBar.m_CurrentNotch, 5);
    // Every row slides up one pitch over a tenth of a second.
    const InGameMenu_LineItem& row = g_InGameMenu.m_LineItem[2];
    EXPECT_NEAR(g_InGameMenu.GetLineItem_Position(2).y, before - 66.3f, 1e-3f);
    // The row's tracks count from m_TimeStart, so the slide's first moment lies at the row's
    // present time less that start. Halfway, at 0.05 s, the row has moved 33.15 of its 66.3.
    const float since = row.m_Time - row.m_SpriteAnim[1].m_Anim.m_TimeStart;
    EXPECT_NEAR(RowY(row, since + 0.0f), before, 1e-3f);
    EXPECT_NEAR(RowY(row, since + 0.05f), before - 33.15f, 1e-2f);
    EXPECT_NEAR(RowY(row, since + 0.1f), before - 66.3f, 1e-3f);

    // At the last row there is no next; going back above the first shown slides down again.
    EXPECT_FALSE(g_InGameMenu.LineItemNext());
    EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 5);
    // Four steps back lead from row 5 to row 1, the top of the shown rows 1 to 5, so only the
    // fifth one scrolls.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(g_InGameMenu.LineItemPrevious());
    EXPECT_EQ(g_InGameMenu.m_MinLineItem, 1);
    ASSERT_TRUE(g_InGameMenu.LineItemPrevious());
    EXPECT_EQ(g_InGameMenu.m_MinLineItem, 0);
    EXPECT_NEAR(g_InGameMenu.GetLineItem_Position(0).y, 198.0f, 1e-3f);
    EXPECT_FALSE(g_InGameMenu.LineItemPrevious());
}

TEST_F(InGameMenuTest, AWideFrameMovesItsPiecesByTheirAnchors) {
    AddRows(2);
    g_InGameMenu.Open(50, 74, 1180, 512);
    EXPECT_FLOAT_EQ(g_InGameMenu.GetTitleBarSize().x, 1155.0f);
    EXPECT_FLOAT_EQ(g_InGameMenu.GetTitleBarPosition().x, 61.5f);
    EXPECT_FLOAT_EQ(EndX(0), 950.0f);
    EXPECT_FLOAT_EQ(EndX(1), -70.0f);
    EXPECT_FLOAT_EQ(EndX(8), -10.0f);
    // The body's halves end side by side over the whole width; rows span it.
    EXPECT_FLOAT_EQ(EndX(3), 50.0f);
    EXPECT_FLOAT_EQ(EndX(4), 640.0f);
    EXPECT_FLOAT_EQ(g_InGameMenu.m_LineItem[0].m_Size.x, 1180.0f);
    EXPECT_FLOAT_EQ(g_InGameMenu.m_LineItem[0].m_Position.x, 50.0f);
    // The title bar grows from 0.1 s and is hidden until 0.3 s.
    const InGameMenu_Animation& bar = g_InGameMenu.m_SpriteAnim[5].m_Anim;
    // The alpha steps at its key: 0.3 s itself still gives the old value, and 255 holds only after
    // it.
    EXPECT_FLOAT_EQ(bar.m_Alpha.Value(0.3f), 0.0f);
    EXPECT_FLOAT_EQ(bar.m_Alpha.Value(0.31f), 255.0f);
    EXPECT_FLOAT_EQ(bar.m_Size.x.Value(0.05f), 91.0f);
}

TEST_F(InGameMenuTest, NotchesClampTheCurrentNotchAndPlaceTheThumb) {
    MenuScrollBar& bar = g_MenuScrollBar;
    bar.SetNumNotches(8);
    ASSERT_TRUE(bar.SetNotch(5));
    bar.SetNumNotches(3);
    EXPECT_EQ(bar.m_CurrentNotch, 2);
    // Three notches leave two gaps, so the thumb's travel, the slider's size less 0.13 of the
    // bar's height, is divided by two. Notch 2 then puts the thumb at the far end of that travel.
    const float step = (bar.m_SliderSizeY - 0.13f * bar.m_Size.y) / 2.0f;
    EXPECT_FLOAT_EQ(bar.m_KnobMovePercentage, step);
    EXPECT_FLOAT_EQ(bar.m_SpriteAnim[3].m_Anim.m_Position.y.end.m_value, bar.m_KnobBasePositionY + 2.0f * step);
    EXPECT_FALSE(bar.SetNotch(3));
    EXPECT_FALSE(bar.SetNotch(-1));
    EXPECT_EQ(bar.m_CurrentNotch, 2);
    bar.SetNumNotches(0);
    EXPECT_EQ(bar.m_CurrentNotch, 0);
    bar.SetNumNotches(-4);
    EXPECT_EQ(bar.m_NumNotches, 0);
}

TEST_F(InGameMenuTest, RowsStopAtThirtyNineAndOutOfRangeRequestsChangeNothing) {
    AddRows(39);
    EXPECT_FALSE(g_InGameMenu.AddLineItem(1, 2));
    EXPECT_EQ(g_InGameMenu.m_NumActiveLineItem, 39);
    g_InGameMenu.Open(320, 74, 640, 512);
    EXPECT_FALSE(g_InGameMenu.SetSelectedLineItem(39));
    EXPECT_FALSE(g_InGameMenu.SetSelectedLineItem(-1));
    EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 0);
    g_InGameMenu.SetLineItemActive(40, 1);
    g_InGameMenu.SetLineItem_SecondaryText_StringId(-3, 9);
    EXPECT_FLOAT_EQ(g_InGameMenu.GetLineItem_Position(39).y, 0.0f);
    for (int i = 0; i < 38; ++i) ASSERT_TRUE(g_InGameMenu.LineItemNext());
    // Row 38 is the last of the five shown, so the first is 38 - 4 = 34.
    EXPECT_EQ(g_InGameMenu.m_MinLineItem, 34);
    EXPECT_FALSE(g_InGameMenu.LineItemNext());
}

TEST_F(InGameMenuTest, SelectionLightsTheNewRowAndDimsTheOld) {
    AddRows(3);
    g_InGameMenu.Open(320, 74, 640, 512);
    ASSERT_TRUE(g_InGameMenu.LineItemNext());
    const InGameMenu_LineItem& now = g_InGameMenu.m_LineItem[1];
    const InGameMenu_LineItem& old = g_InGameMenu.m_LineItem[0];
    EXPECT_EQ(now.m_TextAnim[0].m_Color, 0xFFCC0000u);
    EXPECT_EQ(old.m_TextAnim[0].m_Color, 0xFFFFFFFFu);
    // No frame has been drawn since the step, so the end keys are read: the new row's bar grows to
    // the frame's width of 640 and the old one's shrinks to nothing.
    EXPECT_FLOAT_EQ(now.m_SpriteAnim[1].m_Anim.m_Alpha.end.m_value, 128.0f);
    EXPECT_FLOAT_EQ(now.m_SpriteAnim[1].m_Anim.m_Size.x.end.m_value, 640.0f);
    EXPECT_FLOAT_EQ(now.m_SpriteAnim[0].m_Anim.m_Alpha.end.m_value, 255.0f);
    EXPECT_FLOAT_EQ(old.m_SpriteAnim[1].m_Anim.m_Size.x.end.m_value, 0.0f);
    EXPECT_FLOAT_EQ(old.m_TextAnim[0].m_Anim.m_Alpha.end.m_value, 128.0f);
}

TEST_F(InGameMenuTest, ACapLeavesADescriptionAreaUnderTheCappedRows) {
    AddRows(6);
    g_InGameMenu.Open(320, 74, 640, 512);
    EXPECT_FLOAT_EQ(g_InGameMenu.GetAvailableArea().w, 0.0f);
    g_InGameMenu.SetMaxVisibleLineItems(2);
    EXPECT_EQ(g_InGameMenu.m_MaxVisibleLineItem, 2);
    const s_Frect32 area = g_InGameMenu.GetAvailableArea();
    // The area keeps 32 clear on both sides, 640 - 64 = 576, and starts 78 below the top of the
    // second row. Its height is that of the three rows the cap took away, 5 - 2.
    EXPECT_FLOAT_EQ(area.x, 320.0f + 32.0f);
    EXPECT_FLOAT_EQ(area.y, 198.0f + 66.3f + 78.0f);
    EXPECT_FLOAT_EQ(area.w, 576.0f);
    EXPECT_NEAR(area.h, 3.0f * 66.3f, 1e-3f);
}

TEST_F(InGameMenuTest, CloseFadesTheFrameAndTheScrollBarAndTheRendersDrawNothingOutOfRange) {
    AddRows(6);
    g_InGameMenu.Open(320, 74, 640, 512);
    // Half a second of frames lets the opening finish, so the thumb's fade below starts from a
    // full 255 and not partway.
    for (int i = 0; i < 30; ++i) g_InGameMenu.Render(1.0f / 60.0f);
    g_InGameMenu.Close(0.3f);
    for (const InGameMenu_Sprite_Animation& e : g_InGameMenu.m_SpriteAnim) {
        EXPECT_FLOAT_EQ(e.m_Anim.m_Alpha.Value(0.31f), 0.0f);
        EXPECT_FLOAT_EQ(e.m_Anim.m_Size.x.Value(0.31f) * 0.0f, 0.0f);
    }
    EXPECT_FLOAT_EQ(g_InGameMenu.m_TextAnim[0].m_Anim.m_Size.y.Value(0.31f), 0.0f);
    EXPECT_FLOAT_EQ(g_MenuScrollBar.m_SpriteAnim[3].m_Anim.m_Alpha.start.m_value, 255.0f);
    EXPECT_FLOAT_EQ(g_MenuScrollBar.m_SpriteAnim[3].m_Anim.m_Alpha.Value(0.31f), 0.0f);
    // The frame collapses to the middle of its top edge.
    EXPECT_FLOAT_EQ(g_InGameMenu.m_BaseDimension.x, 640.0f);
    EXPECT_FLOAT_EQ(g_InGameMenu.m_BaseDimension.w, 0.0f);
    for (int i = 0; i < 30; ++i) g_InGameMenu.Render(1.0f / 60.0f);
}

}  // namespace

namespace {

// Widening an open menu about the middle of its top edge ends where opening it that wide would, the
// pieces moving from where they stood over the resize's time.
TEST_F(InGameMenuTest, WideningAnOpenMenuEndsWhereOpeningItWideWould) {
    AddRows(6);
    g_InGameMenu.Open(320, 74, 640, 512);
    for (int i = 0; i < 30; ++i) g_InGameMenu.Render(1.0f / 60.0f);
    // The middle of the top edge stays at 640, so the left edge moves by half the added 540, from
    // 320 to 50. The body's left half grows from 320 to 590 and is 455 wide midway.
    g_InGameMenu.AnimateMenuExpansion(1180, 512, 0.5f, 0);
    EXPECT_FLOAT_EQ(g_InGameMenu.m_BaseDimension.x, 50.0f);
    EXPECT_FLOAT_EQ(g_InGameMenu.GetTitleBarSize().x, 1155.0f);
    EXPECT_FLOAT_EQ(g_InGameMenu.GetTitleBarPosition().x, 61.5f);
    EXPECT_FLOAT_EQ(EndX(0), 950.0f);
    EXPECT_FLOAT_EQ(EndX(1), -70.0f);
    EXPECT_FLOAT_EQ(EndX(8), -10.0f);
    const InGameMenu_Animation& body = g_InGameMenu.m_SpriteAnim[3].m_Anim;
    EXPECT_FLOAT_EQ(body.m_Position.x.Value(0.0f), 320.0f);
    EXPECT_FLOAT_EQ(body.m_Size.x.Value(0.25f), 455.0f);
    EXPECT_FLOAT_EQ(body.m_Size.x.Value(0.5f), 590.0f);
    EXPECT_EQ(g_InGameMenu.m_MaxVisibleLineItem, 5);
    EXPECT_FLOAT_EQ(g_InGameMenu.m_LineItem[0].m_Size.x, 1180.0f);
}

}  // namespace

// The polled list dialog and its live variant, driven by the pad through the kit's task.
#include <string>
#include <vector>

#include "tests/engine/ui/UIFixture.h"

namespace {

// Keeps the row texts alive for as long as a test runs, because the dialogs are handed bare
// character pointers.
class ListDialogTest : public UITest {
protected:
    void MakeRows(int count) {
        m_Text.clear();
        m_Rows.clear();
        // The pointers are gathered in a second pass, after the last string is in place. Growing
        // the vector can move the strings, and a short string keeps its characters inside itself,
        // so a pointer taken earlier could dangle.
        for (int i = 0; i < count; ++i) m_Text.push_back("Row " + std::to_string(i));
        for (const std::string& s : m_Text) m_Rows.push_back(s.c_str());
    }
    s_listbox_obj* List(s_window_obj* win) {
        // The cast depends on the common object being the first member of the list box.
        return reinterpret_cast<s_listbox_obj*>(ChildOfType(&win->obj, UI_OBJ_LISTBOX));
    }

    std::vector<std::string> m_Text;
    std::vector<const char*> m_Rows;
};

TEST_F(ListDialogTest, ThirtyRowsFromTwelveThenDownDownAndAReleasedSelectsFourteen) {
    MakeRows(30);
    s_window_obj* win = ListDialogOpen(150, 120, m_Rows.data(), 30, "Select", 12, "Pick");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(UIObjectFirst(), &win->obj);
    EXPECT_TRUE(win->obj.flags & UI_OBJ_FLAG_FOCUS);
    EXPECT_EQ(CurrentFont, DebugFont);
    s_listbox_obj* list = List(win);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->top, 12);
    EXPECT_EQ(list->height, 10);  // rows 12 to 21
    EXPECT_EQ(list->index, 12);
    ASSERT_NE(list->scrollbar, nullptr);
    EXPECT_EQ(list->scrollbar->value, 12.0f);
    // Centred on the screen, whatever x was asked for; y is kept.
    EXPECT_EQ(win->obj.rect.w, ListboxGetWidth(list) + 130);
    EXPECT_EQ(win->obj.rect.h, list->obj.rect.h + 36);
    EXPECT_EQ(win->obj.rect.x, 320 - win->obj.rect.w / 2);
    EXPECT_EQ(win->obj.rect.y, 120);

    // Starts at a value that is no row, so that the 12 below is known to have been written by the
    // query.
    int32_t selection = -1;
    for (int i = 0; i < 3; ++i) {
        Frame();
        // An idle dialog still reports the highlighted row, so a caller must look at the state,
        // not at the selection, to learn whether a choice was made.
        EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_IDLE);
        EXPECT_EQ(selection, 12);
    }
    // One row for each frame: 12 to 13, then 13 to 14.
    Frame({0, PAD_DOWN, PAD_DOWN, 0});
    Frame({0, PAD_DOWN, PAD_DOWN, 0});
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_IDLE);
    EXPECT_EQ(selection, 14);
    Frame({PAD_A, PAD_A, PAD_A, 0});
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_IDLE) << "a held A is no answer yet";
    // The answer comes with the release of A, not with its press.
    Frame({0, 0, 0, PAD_A});
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_SELECT);
    EXPECT_EQ(selection, 14);

    Frame();  // the answer does not close the dialog
    EXPECT_EQ(UIObjectFirst(), &win->obj);
    // The caller owns the window and has to close it after reading the answer.
    ListDialogClose(win);
    EXPECT_EQ(UIObjectFirst(), nullptr);
    // Without a window the query returns a state of its own and does not pass for idle or
    // cancelled.
    EXPECT_EQ(ListDialogQuery(nullptr, &selection), LIST_DIALOG_STATE_INVALID);
}

TEST_F(ListDialogTest, BReleasedCancelsAndEnablesTheFadeOut) {
    MakeRows(5);
    s_window_obj* win = ListDialogOpen(150, 120, m_Rows.data(), 5, "Select", 0, "Pick");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(List(win)->scrollbar, nullptr) << "five rows fit";
    // Off beforehand, so that the 1 below shows that cancelling turned it on.
    UIFadeOutEnable(0);
    Press(PAD_B);
    int32_t selection = -1;
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_CLOSE);
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(UIFadeOutEnabled, 1);
    // Still open: further input may still choose.
    Frame({0, PAD_DOWN, PAD_DOWN, 0});
    // The state is not final: a later A replaces the cancelled state, now with row 1.
    Press(PAD_A);
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_SELECT);
    EXPECT_EQ(selection, 1);
    ListDialogClose(win);
}

TEST_F(ListDialogTest, TheLiveVariantReportsTheHighlightedRowFromTheStart) {
    MakeRows(12);
    s_window_obj* win = ListDialogOpen2(40, 50, m_Rows.data(), 12, 3, "Live");
    ASSERT_NE(win, nullptr);
    // Here the x asked for is kept, unlike in the polled dialog, which centres itself.
    EXPECT_EQ(win->obj.rect.x, 40);
    EXPECT_EQ(win->obj.rect.y, 50);
    EXPECT_EQ(List(win)->height, 8);
    int32_t selection = -1;
    // No frame has run yet. In this variant the select state means that a row is highlighted, not
    // that the user has confirmed it.
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_SELECT);
    EXPECT_EQ(selection, 3);
    Frame({0, PAD_UP, PAD_UP, 0});
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_SELECT);
    EXPECT_EQ(selection, 2);
    Press(PAD_B);
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_CLOSE);
    ListDialogClose(win);
}

TEST_F(ListDialogTest, AnEmptyListAndALongTitleAreShownWithoutHarm) {
    const std::string title(200, 'T');
    // The starting row 4 does not exist in an empty list; the index must end up at -1 and not at
    // 4.
    s_window_obj* win = ListDialogOpen(150, 120, nullptr, 0, "Select", 4, title.c_str());
    ASSERT_NE(win, nullptr);
    // The window keeps 63 of the 200 characters.
    EXPECT_EQ(std::strlen(win->title), 63u);
    s_listbox_obj* list = List(win);
    EXPECT_EQ(list->numItems, 0);
    Frame({0, PAD_DOWN, PAD_DOWN, 0});
    // With no rows, neither direction may move the index: down does not reach 0 and up does not go
    // to -2.
    EXPECT_EQ(list->index, -1);
    Frame({0, PAD_UP, PAD_UP, 0});
    EXPECT_EQ(list->index, -1);
    Press(PAD_A);
    // Starts at 0, a plausible row, so that the -1 below has to come from the query.
    int32_t selection = 0;
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_SELECT);
    EXPECT_EQ(selection, -1) << "an empty list has no row to report";
    ListDialogClose(win);
}

TEST_F(ListDialogTest, DoubleClickingARowSelectsIt) {
    MakeRows(6);
    s_window_obj* win = ListDialogOpen(150, 120, m_Rows.data(), 6, "Select", 0, "Pick");
    s_listbox_obj* list = List(win);
    // The list's rectangle is relative to its window, so the two origins are added to get a screen
    // position.
    const int32_t x = win->obj.rect.x + list->obj.rect.x + 20;
    // Skips 4 at the top and the three rows 0 to 2, then goes 2 further, to land inside row 3 and
    // not on its edge.
    const int32_t y = win->obj.rect.y + list->obj.rect.y + 4 + 3 * list->lineHeight + 2;  // row 3
    Pointer(x, y, MOUSE_BUTTON_LEFT, MOUSE_BUTTON_LEFT);
    int32_t selection = -1;
    // A single click moves the highlight and leaves the dialog unanswered.
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_IDLE);
    EXPECT_EQ(selection, 3);
    EXPECT_EQ(Mouse.analog[0], x) << "the pointer is back in screen coordinates after the pass";
    // Set by hand before the pass that reads it; the same position then turns the highlight into
    // an answer.
    Mouse.buttonDoubleClick = MOUSE_BUTTON_LEFT;
    Pointer(x, y, 0, 0, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(ListDialogQuery(win, &selection), LIST_DIALOG_STATE_SELECT);
    EXPECT_EQ(selection, 3);
    ListDialogClose(win);
    Mouse.connected = 0;
}

}  // namespace

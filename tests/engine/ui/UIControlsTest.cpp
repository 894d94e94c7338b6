// The controls: list boxes with their scroll bar, scroll bars, line edits, check boxes and drop-downs.
#include <string>
#include <vector>

#include "tests/engine/ui/UIFixture.h"

namespace {

// These tests open controls, link them under a window and run single passes of the kit's task with
// made-up pad, pointer or key input, then read the controls' fields. The window matters because a
// control answers the pad through its window's focus. Frame, Press and Pointer clear the pad and
// mouse edges after a pass, but the keyboard words and the connected flags stay set until a test
// resets them. The item strings belong to the fixture, and the list controls show them through
// pointers.
class UIControlsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        FontSetDefaults(DebugFont);
        for (int i = 0; i < 20; ++i) m_Text.push_back("Item " + std::to_string(i));
        // The pointers are taken only once all twenty strings are in place. Adding to m_Text can
        // move the strings, and a short one may hold its characters inside the string object, so a
        // pointer taken earlier could dangle.
        for (const std::string& s : m_Text) m_Items.push_back(s.c_str());
    }
    // A window holding a list box of the first `count` items with `rows` visible rows.
    s_listbox_obj* ListInWindow(int count, int16_t rows) {
        const s_Irect16 r = {50, 50, 300, 300};
        m_Win = WindowOpen(&r, WIN_FLAG_FRAME, nullptr, nullptr);
        // The 7 comes back as the list's object id. The last value is the number of visible rows;
        // 0 makes the list as tall as its items.
        m_Def = {0, count, m_Items.data(), 7, 0, rows};
        s_listbox_obj* list = ListboxOpen(10, 10, &m_Def, nullptr);
        UIObjectLink(&m_Win->obj, &list->obj);
        return list;
    }

    std::vector<std::string> m_Text;
    std::vector<const char*> m_Items;
    s_listbox m_Def = {};
    s_window_obj* m_Win = nullptr;
};

TEST_F(UIControlsTest, TwentyItemsInTenRowsGetAScrollBarAndSelectingTenShowsTenToNineteen) {
    s_listbox_obj* list = ListInWindow(20, 10);
    ASSERT_NE(list->scrollbar, nullptr);
    EXPECT_TRUE(list->flags & LISTBOX_FLAG_SCROLLBAR);
    EXPECT_EQ(list->obj.id, 7);
    EXPECT_EQ(list->scrollbar->obj.parent, &list->obj);
    // The bar's range is the number of possible first rows after row 0: 20 items less 10 visible
    // rows.
    EXPECT_EQ(list->scrollbar->maxValue, 10.0f);
    // The bar is the list's child and is placed in the list's own coordinates, so this x puts it
    // directly at the right edge.
    EXPECT_EQ(list->scrollbar->obj.rect.x, list->obj.rect.w);
    EXPECT_EQ(ListboxGetWidth(list), list->obj.rect.w + 24 + 1);
    EXPECT_EQ(list->obj.rect.h, 10 * list->lineHeight + 8);

    ListboxSetSelection(list, 5);
    EXPECT_EQ(list->top, 0);
    ListboxSetSelection(list, 10);
    EXPECT_EQ(list->index, 10);
    // Setting a selection outside the visible rows puts it at the top of the page, unlike a pad
    // step, which scrolls only as far as needed.
    EXPECT_EQ(list->top, 10);  // rows 10 to 19
    EXPECT_EQ(list->scrollbar->value, 10.0f);
    ListboxSetSelection(list, 15);
    EXPECT_EQ(list->top, 10) << "the last page starts at 10";

    // Without a scroll bar when everything fits.
    s_listbox def = {0, 5, m_Items.data(), 0, 0, 0};
    s_listbox_obj* small = ListboxOpen(0, 0, &def, nullptr);
    EXPECT_EQ(small->scrollbar, nullptr);
    EXPECT_EQ(small->height, 5);
}

TEST_F(UIControlsTest, HoldingTwoStepsTenRowsAndStopsAtTheLast) {
    s_listbox_obj* list = ListInWindow(20, 10);
    // With the shoulder button held, one step covers ten rows: 0 to 10. The view scrolls just
    // enough to show row 10 at the bottom, so top becomes 1. The next step would reach 20 and
    // stops at 19, with top at 10.
    Frame({PAD_SHOULDER_R | PAD_DOWN, PAD_DOWN, PAD_DOWN, 0});
    EXPECT_EQ(list->index, 10);
    EXPECT_EQ(list->top, 1);
    Frame({PAD_SHOULDER_R | PAD_DOWN, PAD_DOWN, PAD_DOWN, 0});
    EXPECT_EQ(list->index, 19);
    EXPECT_EQ(list->top, 10);
    EXPECT_EQ(list->scrollbar->value, 10.0f);
    Frame({0, PAD_UP, PAD_UP, 0});
    EXPECT_EQ(list->index, 18);
    // From 18 the first large step up reaches 8, and the second would pass the start and stops at
    // 0.
    Frame({PAD_SHOULDER_R, PAD_UP, PAD_UP, 0});
    Frame({PAD_SHOULDER_R, PAD_UP, PAD_UP, 0});
    EXPECT_EQ(list->index, 0);
    EXPECT_EQ(list->top, 0);
}

TEST_F(UIControlsTest, TheListFollowsItsDraggedBarInTheNextFrame) {
    s_listbox_obj* list = ListInWindow(20, 10);
    s_scrollbar_obj* bar = list->scrollbar;
    // The pointer on the thumb, in screen coordinates.
    const int32_t x = 50 + 10 + bar->thumbRect.x + 2, y = 50 + 10 + bar->thumbRect.y + 2;
    Pointer(x, y, MOUSE_BUTTON_LEFT, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(bar->thumbState, BUTTON_DOWN);
    // Moved far past the end, the pointer following onto the thumb's last place.
    const int32_t endY = 50 + 10 + bar->thumbBasePos + bar->thumbTravel + 2;
    // Set before the call because Pointer fills in only the position and buttons; the movement is
    // cleared again after the pass, so the next call has none.
    Mouse.analog[5] = 10000;
    Pointer(x, endY, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(bar->thumbPos, bar->thumbBasePos + bar->thumbTravel);
    EXPECT_FLOAT_EQ(bar->value, bar->maxValue);
    EXPECT_EQ(list->top, 0) << "the list is visited before its bar";
    // The list reads its bar's value at the start of its own visit, so the value set in the
    // previous pass takes effect only in this one.
    Pointer(x, endY, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(list->top, 10);
    // A movement that leaves the pointer outside the thumb moves the thumb but not its drag origin.
    Mouse.analog[5] = -30;
    Pointer(x, endY + 500, MOUSE_BUTTON_LEFT);
    // thumbPos is the drag's origin and stays put while the pointer is off the thumb; thumbRect
    // and the value already show the 30 pixels of movement.
    EXPECT_EQ(bar->thumbPos, bar->thumbBasePos + bar->thumbTravel);
    EXPECT_EQ(bar->thumbRect.y, bar->thumbBasePos + bar->thumbTravel - 30);
    EXPECT_LT(bar->value, bar->maxValue);
    Pointer(x, endY);
    EXPECT_EQ(bar->thumbState, BUTTON_UP);
    // Pointer connects the mouse and nothing in the fixture disconnects it, so the test does.
    Mouse.connected = 0;
}

TEST_F(UIControlsTest, ScrollBarsWithAPageAsLargeAsTheTotalOrNothingAtAllStayFinite) {
    const s_Irect16 r = {0, 0, 200, 20};
    s_scrollbar_obj* full = ScrollbarOpen(&r, SCROLLBAR_FLAG_HORIZONTAL, 10, 8, 3);
    // A page of 10 in a total of 8 would leave a range of -2; the bar keeps the total as its
    // maximum instead. The thumb then fills the track of 200 - 40 - 4 = 156 pixels and has no way
    // to travel.
    EXPECT_EQ(full->maxValue, 8.0f);
    EXPECT_EQ(full->thumbRect.w, 200 - 2 * 20 - 4);
    EXPECT_EQ(full->thumbTravel, 0);
    s_scrollbar_obj* empty = ScrollbarOpen(&r, SCROLLBAR_FLAG_HORIZONTAL, 0, 0, 0);
    // NaN is the one value that differs from itself, so this comparison fails if the scale came
    // from dividing zero by zero.
    EXPECT_EQ(empty->thumbScale, empty->thumbScale) << "not a number";
    ScrollbarSetValue(empty, 5);
    EXPECT_EQ(empty->value, 0.0f);
    EXPECT_EQ(empty->thumbPos, empty->thumbBasePos);

    // The pad moves a bar that is not a list's, one step per repeat.
    const s_Irect16 w = {0, 100, 300, 100};
    s_window_obj* win = WindowOpen(&w, WIN_FLAG_FRAME, nullptr, nullptr);
    s_scrollbar_obj* slider = ScrollbarOpen(&r, SCROLLBAR_FLAG_HORIZONTAL, 1, 256, 100);
    UIObjectLink(&win->obj, &slider->obj);
    Frame({0, PAD_RIGHT, PAD_RIGHT, 0});
    EXPECT_EQ(slider->value, 101.0f);
    Frame({0, PAD_LEFT, PAD_LEFT, 0});
    Frame({0, PAD_LEFT, PAD_LEFT, 0});
    EXPECT_EQ(slider->value, 99.0f);
    // Adding 0.9 before the cast moves all but the smallest fractions up to the next pixel: 12.3
    // becomes 13, 12.05 stays 12.
    EXPECT_EQ(slider->thumbPos, int32_t(float(slider->thumbBasePos) + 99.0f * slider->thumbScale + 0.9f));
}

TEST_F(UIControlsTest, TextEditingKeepsWithinTheField) {
    char text[128] = "abcd";
    InsertCharacter(text, 'X', 3);
    EXPECT_STREQ(text, "abcXd");
    DeleteCharacter(text, 0);
    EXPECT_STREQ(text, "bcXd");
    DeleteCharacter(text, 9);  // past the end: nothing
    EXPECT_STREQ(text, "bcXd");

    const std::string longText(300, 'x');
    s_line_edit_obj* edit = LineEditOpen(0, 0, 100, longText.c_str(), nullptr, 0, nullptr);
    ASSERT_NE(edit, nullptr);
    // The text is cut to leave room for the terminator: 127 characters here, 63 in the check box
    // and the button below.
    EXPECT_EQ(std::strlen(edit->text), 127u);
    s_checkbox_obj* box = CheckBoxOpen(0, 0, longText.c_str(), 3, nullptr);
    EXPECT_EQ(std::strlen(box->text), 63u);
    s_button_obj* button = ButtonOpen(0, 0, longText.c_str(), nullptr);
    EXPECT_EQ(std::strlen(button->text), 63u);

    // A full line edit refuses another character; focus selects everything, typing replaces it.
    Keyboard.connected = 1;
    const s_Irect16 r = {0, 0, 400, 100};
    s_window_obj* win = WindowOpen(&r, WIN_FLAG_FRAME, nullptr, nullptr);
    UIObjectLink(&win->obj, &edit->obj);
    // Setting the flag directly gives focus without the focus event, so the text is not selected
    // and the cursor stays at 10. A key typed now would have to be inserted, and the full field
    // refuses it.
    edit->obj.flags |= UI_OBJ_FLAG_FOCUS;
    edit->cursorStart = edit->cursorEnd = 10;
    Mouse.connected = 1;
    Keyboard.keyRepeat = 'q';
    // The pointer is far outside the window, so this pass only delivers the key.
    Pointer(1000, 1000);
    EXPECT_EQ(std::strlen(edit->text), 127u);
    EXPECT_EQ(edit->cursorStart, 10);
    UIObjectEvent(&edit->obj, UI_OBJ_EVENT_FOCUS);
    // The event selected all 127 characters, so the next key replaces the whole text and fits.
    EXPECT_EQ(edit->cursorStart, 0);
    EXPECT_EQ(edit->cursorEnd, 127);
    Keyboard.keyRepeat = 'q';
    Pointer(1000, 1000);
    EXPECT_STREQ(edit->text, "q");
    Keyboard.keyRepeat = 8;  // backspace
    Pointer(1000, 1000);
    EXPECT_STREQ(edit->text, "");
    Keyboard.keyRepeat = 8;
    Pointer(1000, 1000);
    EXPECT_STREQ(edit->text, "") << "backspace at the start does nothing";
    Keyboard.keyRepeat = 0;
    Keyboard.connected = 0;
    Mouse.connected = 0;
}

TEST_F(UIControlsTest, ADisabledCheckBoxIgnoresThePadAndAnEnabledOneToggles) {
    const s_Irect16 r = {0, 0, 400, 100};
    s_window_obj* win = WindowOpen(&r, WIN_FLAG_FRAME, nullptr, nullptr);
    s_checkbox_obj* box = CheckBoxOpen(10, 10, "Option", 4, nullptr);
    box->padKey = PAD_X;
    UIObjectLink(&win->obj, &box->obj);
    // The id passed to CheckBoxOpen goes into the check box's own field and leaves the object's id
    // at 0, unlike a list box, whose id is the object's.
    EXPECT_EQ(box->id, 4);
    EXPECT_EQ(box->obj.id, 0);
    Press(PAD_X);
    EXPECT_EQ(CheckBoxGet(box), 1);
    box->flags &= ~CHECKBOX_FLAG_ENABLED;
    // The box is still checked from the first press, so a toggle would show as 0.
    Press(PAD_X);
    EXPECT_EQ(CheckBoxGet(box), 1);
    // Disabling stops input only; code can still set the state.
    CheckBoxSetCheck(box, 0);
    EXPECT_EQ(CheckBoxGet(box), 0);
}

TEST_F(UIControlsTest, TheDropButtonOpensAListAndAReleaseOverARowChoosesIt) {
    const s_Irect16 r = {20, 20, 400, 300};
    s_window_obj* win = WindowOpen(&r, WIN_FLAG_FRAME, nullptr, nullptr);
    s_multi_edit_obj* drop = MultiEditOpen(10, 10, m_Items.data(), 8, 2);
    UIObjectLink(&win->obj, &drop->obj);
    EXPECT_EQ(MultiEditGet(drop), 2u);
    // buttonRect is already relative to the window, so only the window's origin of 20 is added,
    // not the control's own 10.
    const int32_t bx = 20 + drop->buttonRect.x + 2, by = 20 + drop->buttonRect.y + 2;
    Pointer(bx, by, MOUSE_BUTTON_LEFT, MOUSE_BUTTON_LEFT);
    ASSERT_NE(drop->listbox, nullptr);
    s_listbox_obj* list = drop->listbox;
    // The list is linked to the window beside the drop-down rather than under it, and finds its
    // way back through extra.
    EXPECT_EQ(list->obj.parent, &win->obj);
    EXPECT_EQ(list->obj.extra, &drop->obj);
    EXPECT_EQ(list->height, 6);
    EXPECT_EQ(list->index, 2);
    Pointer(bx, by);
    // Row 4 of the list, released.
    const int32_t lx = 20 + list->obj.rect.x + 10, ly = 20 + list->obj.rect.y + 4 + 4 * list->lineHeight + 2;
    // The row's y is the list's top, 4 pixels of border and four line heights. The first call
    // holds the button over the row; the choice is made by the second, which carries the release.
    Pointer(lx, ly, MOUSE_BUTTON_LEFT);
    Pointer(lx, ly, 0, 0, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(MultiEditGet(drop), 4u);
    EXPECT_EQ(drop->listbox, nullptr);
    // The window and the drop-down are left: closing the list also removed the objects under it.
    EXPECT_EQ(CountObjects(UIObjectFirst()), 2);

    // Pressing the drop button twice opens and closes the list.
    Pointer(bx, by, MOUSE_BUTTON_LEFT, MOUSE_BUTTON_LEFT);
    Pointer(bx, by);
    EXPECT_NE(drop->listbox, nullptr);
    Pointer(bx, by, MOUSE_BUTTON_LEFT, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(drop->listbox, nullptr);
    EXPECT_EQ(CountObjects(UIObjectFirst()), 2);
    Mouse.connected = 0;
}

}  // namespace

// The message box and the colour dialogs.
#include "tests/engine/ui/UIFixture.h"

namespace {

using DialogTest = UITest;

// Copies the four slider globals into one static array on each call, in the order red, green,
// blue, alpha. It must be called after the dialog has opened, because the array holds whatever the
// globals held at the time of the call.
s_scrollbar_obj* const* SliderList() {
    static s_scrollbar_obj* list[4];
    list[0] = RedScrollbar, list[1] = GreenScrollbar, list[2] = BlueScrollbar, list[3] = AlphaScrollbar;
    return list;
}

TEST_F(DialogTest, AColourVectorStartsTheSlidersAtItsBytesAndOkayWritesTheValuesBack) {
    s_Vector4 colour = {1.0f, 0.5f, 0.0f, 1.0f};
    s_window_obj* win = RGBAVectorDialogOpen(320, 224, "Colour", &colour);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->obj.flags & UI_OBJ_FLAG_MODAL);
    EXPECT_EQ(win->obj.rect.w, 364);
    // The x passed in is the middle of the window, not its left edge: 364 / 2 = 182, so the window
    // starts at 138.
    EXPECT_EQ(win->obj.rect.x, 320 - 182);
    // A vector dialog leaves the packed destination null and sets the vector one, so the two forms
    // do not share a destination pointer.
    EXPECT_EQ(RGBADst, nullptr);
    EXPECT_EQ(RGBAVectorDst, &colour);
    // The component is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and the slider starts
    // at 127.
    const int expected[4] = {255, 127, 0, 255};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(SliderList()[i], nullptr);
        EXPECT_EQ(SliderList()[i]->value, float(expected[i])) << "slider " << i;
        EXPECT_EQ(SliderList()[i]->maxValue, 255.0f);
        EXPECT_EQ(SliderList()[i]->obj.parent, &win->obj);
    }
    Frame();
    EXPECT_EQ(colour.y, 0.5f) << "written only by Okay";
    Press(PAD_A);
    EXPECT_EQ(UIObjectFirst(), nullptr);
    EXPECT_EQ(colour.x, 1.0f);
    // The value has been through a byte, so it is 127 / 255 = 0.498039216 and not the 0.5 that
    // went in, although no slider was moved. The ends 0 and 1 come back exactly.
    EXPECT_FLOAT_EQ(colour.y, 0.498039216f);
    EXPECT_EQ(colour.z, 0.0f);
    EXPECT_EQ(colour.w, 1.0f);
}

TEST_F(DialogTest, CancelLeavesTheColourAndAPackedColourComesBackWhole) {
    s_Vector4 colour = {0.2f, 0.4f, 0.6f, 0.8f};
    ASSERT_NE(RGBAVectorDialogOpen(320, 224, "Colour", &colour), nullptr);
    Press(PAD_B);
    EXPECT_EQ(UIObjectFirst(), nullptr);
    EXPECT_EQ(colour.x, 0.2f);
    EXPECT_EQ(colour.w, 0.8f);

    // Red is the top byte and alpha the lowest, so the sliders start at 0x12, 0x34, 0x56 and 0x78.
    uint32_t packed = 0x12345678;
    ASSERT_NE(RGBADialogOpen(320, 224, "Packed", &packed), nullptr);
    EXPECT_EQ(RedScrollbar->value, float(0x12));
    EXPECT_EQ(AlphaScrollbar->value, float(0x78));
    // Just the green byte changes, from 0x34 to 0xAB; the other three must pass through the
    // sliders unaltered.
    ScrollbarSetValue(GreenScrollbar, 0xAB);
    Press(PAD_A);
    EXPECT_EQ(packed, 0x12AB5678u);

    // Components outside 0 to 1 are held at the ends of their byte.
    s_Vector4 bright = {2.0f, -1.0f, 0.5f, 1.0f};
    ASSERT_NE(RGBAVectorDialogOpen(320, 224, "Bright", &bright), nullptr);
    EXPECT_EQ(RedScrollbar->value, 255.0f);
    EXPECT_EQ(GreenScrollbar->value, 0.0f);
    EXPECT_EQ(BlueScrollbar->value, 127.0f);
    // The dialog still points at the local vector, so it is closed before the test returns and
    // that address goes stale.
    UIObjectCloseAll();
}

TEST_F(DialogTest, AMessageBoxDrawsItsFirstLineWhiteAndTheNextBlackAndAClosesIt) {
    const char* lines[] = {"WWWWWWWW", "WWWWWWWW"};
    // A scale other than 1 is set beforehand, so that the 1.0 read back below shows that opening
    // the box resets it.
    FontSetScale(2.0f, 2.0f);
    s_window_obj* box = DialogOpen(320, 224, lines, 2, "Note");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CurrentFont, DebugFont);
    float sx = 0, sy = 0;
    FontGetScale(&sx, &sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(NumDialogStrings, 2);
    EXPECT_EQ(ListDialogState, LIST_DIALOG_STATE_IDLE);
    // Measured after the open, with the font and scale the box has chosen, because the expected
    // height is built from it.
    const int line = int(FontCharHeight());
    // The height grows by one character height for each string, on top of a fixed 80.
    EXPECT_EQ(box->obj.rect.h, 2 * line + 80);
    EXPECT_EQ(box->obj.rect.x, 320 - box->obj.rect.w / 2);
    ASSERT_NE(box->closeButton, nullptr);

    Frame();
    // The lines are centred on the window; the first baseline is 50 below its top.
    const int cx = box->obj.rect.x + box->obj.rect.w / 2, top = box->obj.rect.y;
    bool white = false, black = false;
    // Scans a strip 20 pixels wide about the centre, one line high and ending at the first
    // baseline. One matching pixel is enough, and the mask drops the top byte so that alpha plays
    // no part.
    for (int y = top + 50 - line; y < top + 50; ++y)
        for (int x = cx - 10; x < cx + 10; ++x)
            if ((Peek(uint16_t(x), uint16_t(y)) & 0xFFFFFF) == 0xFFFFFFu) white = true;
    // The second baseline lies one line lower, so its strip starts where the first one ended.
    for (int y = top + 50; y < top + 50 + line; ++y)
        for (int x = cx - 10; x < cx + 10; ++x)
            if ((Peek(uint16_t(x), uint16_t(y)) & 0xFFFFFF) == 0x000000u) black = true;
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);

    // Switched off first, so that the 1 read after the press can only come from closing the box.
    UIFadeOutEnable(0);
    Press(PAD_A);
    EXPECT_EQ(UIObjectFirst(), nullptr);
    EXPECT_EQ(UIFadeOutEnabled, 1);
}

int s_Calls;
// Shared by the menu items below; the counter shows that a callback ran, not which item ran it.
void CountItem(s_menu_item*) { ++s_Calls; }

TEST_F(DialogTest, AMenuBarOpensItsFirstMenuOnFocusWrapsRightAndCallsAnItemOnARelease) {
    // The tables are written to as well as read: opening fills in the rectangles checked below,
    // and the flag calls at the end change them in place. The second item has a callback but no
    // enabled flag, so a wrong call on it would be counted.
    static s_menu_item file[] = {{MENU_ITEM_ENABLED, 1, "Open", {}, CountItem, 0, 0},
                                 {0, 2, "Locked", {}, CountItem, 0, 0},
                                 {MENU_ITEM_ENABLED, 3, "-", {}, nullptr, 0, 0}};
    static s_menu_item edit[] = {{MENU_ITEM_ENABLED, 10, "A", {}, CountItem, 0, 0},
                                 {MENU_ITEM_ENABLED, 11, "B", {}, CountItem, 0, 0}};
    static s_menu_item view[] = {{MENU_ITEM_ENABLED, 20, "One", {}, CountItem, 0, 0}};
    static s_menu menus[] = {{"File", {}, 3, file}, {"Edit", {}, 2, edit}, {"View", {}, 1, view}};
    s_menubar_obj* bar = MenubarOpen(3, menus, 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->obj.flags & UI_OBJ_FLAG_FOCUS);
    // The titles lie edge to edge: each menu rectangle begins where the one before it ends.
    EXPECT_EQ(menus[1].rect.x, menus[0].rect.x + menus[0].rect.w);
    EXPECT_EQ(bar->obj.rect.w, 640);

    Frame({PAD_SELECT, PAD_SELECT, PAD_SELECT, 0});  // the focus button gives the bar the focus
    EXPECT_TRUE(bar->obj.flags & UI_OBJ_FLAG_FOCUS);
    // The focus arrives in the frame above; the first menu is looked for after one more pass.
    Frame();
    ASSERT_NE(bar->menu, nullptr);
    EXPECT_EQ(bar->state, MENUBAR_OPEN);
    EXPECT_EQ(bar->menuIndex, 0);
    EXPECT_EQ(bar->menu->index, 0);
    EXPECT_EQ(file[1].rect.y, file[0].rect.y + file[0].rect.h);
    EXPECT_EQ(file[0].rect.w, file[2].rect.w) << "all items as wide as the widest";

    s_Calls = 0;
    // The fourth value carries the released buttons. A release alone is enough to call the
    // highlighted item, here row 0.
    Frame({0, 0, 0, PAD_A});
    EXPECT_EQ(s_Calls, 1);
    EXPECT_NE(bar->menu, nullptr) << "a pad choice leaves the menu open";
    // Moves to row 1, which has no enabled flag: the highlight can rest there, but a release
    // leaves the count at 1.
    Frame({0, PAD_DOWN, PAD_DOWN, 0});
    Frame({0, 0, 0, PAD_A});
    EXPECT_EQ(s_Calls, 1) << "a disabled item does nothing";
    // The first step goes from row 1 to the separator at row 2, and the second stays there because
    // it is the last row.
    Frame({0, PAD_DOWN, PAD_DOWN, 0});
    Frame({0, PAD_DOWN, PAD_DOWN, 0});
    EXPECT_EQ(bar->menu->index, 2) << "a separator row counts; no wrap";

    Frame({0, PAD_LEFT, PAD_LEFT, 0});
    EXPECT_EQ(bar->menuIndex, 2) << "left from the first wraps to the last";
    Frame({0, PAD_RIGHT, PAD_RIGHT, 0});
    EXPECT_EQ(bar->menuIndex, 0);
    // Three items again, not the single one of the last menu, so the open menu now shows the first
    // menu's table.
    EXPECT_EQ(bar->menu->numItems, 3);
    // Moving along the bar replaces the open menu, so three changes of menu do not leave older
    // ones behind.
    EXPECT_EQ(CountObjects(UIObjectFirst()), 2) << "the bar and one menu";

    // Ids 10 to 11 are the range and the last argument is the one to be checked, so 11 gains the
    // mark and 10 is without it.
    MenuSetSelected(&menus[1], 10, 11, 11);
    EXPECT_FALSE(edit[0].flags & MENU_ITEM_CHECKED);
    EXPECT_TRUE(edit[1].flags & MENU_ITEM_CHECKED);
    // An id of -1 matches no item literally, yet it reaches the item with id 1: it stands for the
    // whole menu.
    MenuClrFlagsById(&menus[0], -1, MENU_ITEM_ENABLED);
    EXPECT_EQ(file[0].flags & MENU_ITEM_ENABLED, 0u);
    MenuSetFlagsById(&menus[0], 2, MENU_ITEM_ENABLED);
    EXPECT_TRUE(file[1].flags & MENU_ITEM_ENABLED);

    // Losing the focus closes the open menu.
    UIObjectFocus(nullptr);
    // Checked with no frame in between: the menu closes within the focus call itself.
    EXPECT_EQ(bar->menu, nullptr);
    EXPECT_EQ(bar->state, MENUBAR_IDLE);
    EXPECT_EQ(CountObjects(UIObjectFirst()), 1);
}

TEST_F(DialogTest, AFadingMenuBarDisappearsAndTheFocusButtonBringsItBack) {
    static s_menu_item items[] = {{MENU_ITEM_ENABLED, 1, "Item", {}, nullptr, 0, 0}};
    static s_menu menus[] = {{"Menu", {}, 1, items}};
    s_menubar_obj* bar = MenubarOpen(1, menus, MENUBAR_FLAG_FADE);
    UIFadeOutEnable(1);
    // Time is fed in by hand: four frames of 1 s and one of 0.8 s make 4.8 s, which leaves 0.2 s
    // of a 5 s wait.
    DeltaTime = 1.0f;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(UIAlpha, 1.0f);
    DeltaTime = 0.8f;
    Frame();  // 0.2 s left
    // The bar stays opaque until the last half second and then fades in a straight line: 0.2 / 0.5
    // = 0.4.
    EXPECT_FLOAT_EQ(UIAlpha, 0.2f / 0.5f);
    Frame();
    EXPECT_EQ(UIAlpha, 0.0f);
    // The 0.8 s step is longer than the 0.2 s left, so the timer is held at 0 and does not run on
    // to -0.6.
    EXPECT_EQ(bar->fadeTimer, 0.0f);
    Frame({PAD_SELECT, PAD_SELECT, PAD_SELECT, 0});
    EXPECT_EQ(UIAlpha, 1.0f);
    EXPECT_TRUE(bar->obj.flags & UI_OBJ_FLAG_FOCUS);
    // The switch is global, so it is turned off again before the test ends.
    UIFadeOutEnable(0);
}

}  // namespace

// The kit's core: the pool and its exhaustion, focus and modal windows, closes during the pass,
// enabling, and what the draw pass puts into the frame.
#include <string>
#include <vector>

#include "engine/QorThread.h"
#include "engine/Record.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using UIObjectTest = UITest;

// These tests check the core through the kit's shared state: the record pool, the top-level object
// list and the focus flags. An open takes a record for each object it creates and puts a window at
// the head of the list with the focus, and the records return to the pool on closing. Most tests
// build a few windows and buttons, run single passes with made-up input, and then count objects,
// read flags or look at pixels in the frame. This helper opens a window without a user function,
// by default with a frame and a title bar.
s_window_obj* Window(int16_t x, int16_t y, int16_t w, int16_t h, uint32_t flags = WIN_FLAG_FRAME | WIN_FLAG_TITLE,
                     const char* title = "Tool") {
    const s_Irect16 r = {x, y, w, h};
    return WindowOpen(&r, flags, title, nullptr);
}

TEST_F(UIObjectTest, TheWarmResetMakesThePoolTheTaskAndEnablesTheKit) {
    ASSERT_NE(UIObjectRecords, nullptr);
    EXPECT_EQ(UIObjectRecords->capacity, 128u);
    // The count is of free records, so with nothing open it equals the capacity.
    EXPECT_EQ(UIObjectRecords->count, 128u);
    // Every kind of object is kept in a record of the same size, so a record must be large enough
    // for the line edit, which carries its text inside.
    EXPECT_GE(UIObjectRecords->size, sizeof(s_line_edit_obj));
    EXPECT_EQ(UIObjectFirst(), nullptr);
    bool found = false;
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (std::strncmp(t->name, "UIObjectThreadFunc", 32) == 0) found = t->priority == 4300;
    EXPECT_TRUE(found);
    UISetDisabled();
    UIAlpha = 0.5f;
    // The kit was disabled and faded just before, so the checks below show that the reset restores
    // both settings as well as building a pool of the new size.
    EXPECT_EQ(UIObjectWarmReset(16), 1);
    EXPECT_EQ(UIGetEnabled(), 1);
    EXPECT_EQ(UIAlpha, 1.0f);
    EXPECT_EQ(UIObjectRecords->capacity, 16u);
}

TEST_F(UIObjectTest, AnExhaustedPoolMakesEveryOpenReturnNullAndADialogTakesBackWhatItOpened) {
    std::vector<s_window_obj*> windows;
    while (s_window_obj* w = Window(0, 0, 10, 10, WIN_FLAG_FRAME)) windows.push_back(w);
    // A window with only a frame takes one record, so the pool gives exactly its capacity in
    // windows.
    EXPECT_EQ(windows.size(), 128u);
    EXPECT_EQ(ButtonOpen(0, 0, "x", nullptr), nullptr);
    EXPECT_EQ(MenuOpen(0, 0, 0, nullptr), nullptr);
    const char* rows[30];
    for (const char*& r : rows) r = "row";
    EXPECT_EQ(ListDialogOpen(0, 0, rows, 30, "Select", 0, "t"), nullptr);

    // With records for only some of a dialog's objects, the dialog gives them all back.
    for (int i = 0; i < 4; ++i) UIObjectClose(&windows[size_t(i)]->obj);
    ASSERT_EQ(UIObjectRecords->count, 4u);
    const int before = CountObjects(UIObjectFirst());
    // The dialog needs five records and only four are free, so it fails on the last one and must
    // return the four it took.
    EXPECT_EQ(ListDialogOpen(0, 0, rows, 30, "Select", 0, "t"), nullptr);  // window, list, bar, two buttons
    EXPECT_EQ(UIObjectRecords->count, 4u);
    // The object count is compared as well, because a window that gave its record back but stayed
    // in the list would not show in the pool's count.
    EXPECT_EQ(CountObjects(UIObjectFirst()), before);
    const char* lines[] = {"one"};
    // This one needs three of the four free records, which leaves one. The window with a close
    // button below needs two, so it fails and must put the one it took back.
    EXPECT_NE(DialogOpen(100, 100, lines, 1, "msg"), nullptr);  // window, close button, Okay
    EXPECT_EQ(UIObjectRecords->count, 1u);
    EXPECT_EQ(Window(0, 0, 50, 50, WIN_FLAG_FRAME | WIN_FLAG_CLOSE_BUTTON), nullptr) << "no record for its button";
    EXPECT_EQ(UIObjectRecords->count, 1u);
    s_Vector4 colour = {1, 1, 1, 1};
    EXPECT_EQ(RGBAVectorDialogOpen(100, 100, "c", &colour), nullptr);
    EXPECT_EQ(UIObjectRecords->count, 1u);

    for (int i = 0; i < 3; ++i) Frame();  // the passes cope with a full pool
    UIObjectCloseAll();
    EXPECT_EQ(UIObjectFirst(), nullptr);
    EXPECT_EQ(UIObjectRecords->count, 128u);
}

TEST_F(UIObjectTest, TheNewestWindowHasTheFocusTheFocusButtonMovesItAndClosingFocusesTheFirstLeft) {
    s_window_obj* a = Window(10, 10, 100, 100);
    s_window_obj* b = Window(50, 50, 100, 100);
    EXPECT_FALSE(a->obj.flags & UI_OBJ_FLAG_FOCUS);
    EXPECT_TRUE(b->obj.flags & UI_OBJ_FLAG_FOCUS);
    EXPECT_EQ(UIObjectFirst(), &b->obj);

    // The list is b then a. The button moves the focus to the next window after the focused one,
    // a; the second press finds nothing after a and starts again at b.
    Frame({PAD_SELECT, PAD_SELECT, PAD_SELECT, 0});
    EXPECT_TRUE(a->obj.flags & UI_OBJ_FLAG_FOCUS);
    EXPECT_FALSE(b->obj.flags & UI_OBJ_FLAG_FOCUS);
    Frame({PAD_SELECT, PAD_SELECT, PAD_SELECT, 0});
    EXPECT_TRUE(b->obj.flags & UI_OBJ_FLAG_FOCUS) << "the search wraps to the head of the list";

    UIObjectClose(&b->obj);
    // Closing b leaves a first in the list, and a gets the focus without any pass being run.
    EXPECT_EQ(UIObjectFirst(), &a->obj);
    EXPECT_TRUE(a->obj.flags & UI_OBJ_FLAG_FOCUS);

    // Only windows and menu bars take the focus from the button.
    UIObjectClose(&a->obj);
    s_button_obj* loose = ButtonOpen(0, 0, "b", nullptr);
    loose->obj.flags |= UI_OBJ_FLAG_FOCUS;
    Frame({PAD_SELECT, PAD_SELECT, PAD_SELECT, 0});
    EXPECT_FALSE(loose->obj.flags & UI_OBJ_FLAG_FOCUS);
}

// Shared by the click functions below and kept between tests, so each test sets it to 0 before it
// counts.
int s_Clicks;
int CountClick(s_ui_object*) { return ++s_Clicks; }

TEST_F(UIObjectTest, WhileAModalWindowIsOpenOnlyItGetsInputAndRequestedClosesWait) {
    s_window_obj* tool = Window(10, 10, 200, 200);
    s_button_obj* behind = ButtonOpen(10, 40, "Behind", CountClick);
    behind->padKey = PAD_A;
    UIObjectLink(&tool->obj, &behind->obj);
    s_window_obj* other = Window(300, 10, 50, 50, WIN_FLAG_FRAME);
    // Opening the other window took the focus, and the button answers the pad only while its own
    // window has it.
    UIObjectFocus(&tool->obj);
    s_Clicks = 0;
    Press(PAD_A);
    EXPECT_EQ(s_Clicks, 1);

    const char* lines[] = {"Saved", "All done"};
    s_window_obj* box = DialogOpen(320, 224, lines, 2, "Message");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->obj.flags & UI_OBJ_FLAG_MODAL);
    EXPECT_EQ(UIObjectFindModal(), &box->obj);
    // A request only sets a flag; the window itself is closed by a later pass, and not while a
    // modal window is open.
    UIObjectRequestClose(&other->obj);
    Mouse.connected = 1;
    Mouse.analog[0] = Mouse.analog[1] = 5000;  // the pointer far from everything
    Frame();
    // The pass turns the pointer off for the rest of the program while a modal window is open, and
    // on again once it is gone.
    EXPECT_EQ(UIDisableMouse, 1);
    EXPECT_EQ(s_Clicks, 1);
    EXPECT_EQ(UIObjectFirst(), &box->obj);
    EXPECT_NE(other->obj.flags & UI_OBJ_FLAG_CLOSE, 0u) << "the close waits for the modal window";

    Press(PAD_A);  // "Okay" closes the message box; the button behind gets nothing
    EXPECT_EQ(s_Clicks, 1);
    EXPECT_EQ(UIObjectFindModal(), nullptr);
    // A press is two passes, and the other window is still counted after both: its requested close
    // is left for the next pass.
    EXPECT_EQ(CountObjects(UIObjectFirst()), 3);  // tool, its button, the other window
    Frame();
    EXPECT_EQ(CountObjects(UIObjectFirst()), 2) << "the requested close ran in the next pass";
    EXPECT_EQ(UIDisableMouse, 0);
    Mouse.connected = 0;
}

// Ends the window from inside a call made for one of its own buttons, so the pass is still walking
// that window's children when they are closed. The click is counted before the close.
int CloseOwnWindow(s_ui_object* button) {
    ++s_Clicks;
    UIObjectClose(button->parent);
    return 1;
}

TEST_F(UIObjectTest, AButtonThatClosesItsWindowEndsItsControlsAndThePassGoesOn) {
    // New windows and newly linked children go to the head of their lists. This window is
    // therefore opened before the first one, and the closer is linked after "Later", to have the
    // pass reach the closer, then "Later", then this window's button.
    s_window_obj* next = Window(300, 10, 100, 100);  // older: after the first in the top-level list
    s_button_obj* nextButton = ButtonOpen(5, 30, "Next", CountClick);
    nextButton->padKey = PAD_A;
    UIObjectLink(&next->obj, &nextButton->obj);
    s_window_obj* first = Window(10, 10, 200, 200);
    s_button_obj* later = ButtonOpen(10, 80, "Later", CountClick);
    later->padKey = PAD_A;
    UIObjectLink(&first->obj, &later->obj);
    s_button_obj* closer = ButtonOpen(10, 40, "Close", CloseOwnWindow);
    closer->padKey = PAD_A;
    UIObjectLink(&first->obj, &closer->obj);  // visited before "Later"
    UIObjectFocus(&first->obj);
    // The second window's button answers through its parent's focus; give both windows the focus flag.
    next->obj.flags |= UI_OBJ_FLAG_FOCUS;
    s_Clicks = 0;
    Press(PAD_A);
    EXPECT_EQ(s_Clicks, 2) << "the closer and the next window's button; not the closed window's other button";
    EXPECT_EQ(CountObjects(UIObjectFirst()), 2);
    // Of 128 records, two are in use by the remaining window and its button; the three closed
    // objects have returned theirs.
    EXPECT_EQ(UIObjectRecords->count, 126u) << "the closed records are back in the pool after the pass";
}

TEST_F(UIObjectTest, ADisabledKitNeitherDrawsNorTakesInput) {
    s_window_obj* win = Window(100, 100, 200, 100);
    s_button_obj* b = ButtonOpen(10, 40, "Go", CountClick);
    b->padKey = PAD_A;
    UIObjectLink(&win->obj, &b->obj);
    UISetDisabled();
    s_Clicks = 0;
    Press(PAD_A);
    EXPECT_EQ(s_Clicks, 0);
    // The two passes of the press would have painted the window over this point, so black shows
    // that the disabled kit drew nothing. The mask drops the top byte and compares the colour
    // only.
    EXPECT_EQ(Peek(150, 170) & 0xFFFFFF, 0u);
    UISetEnabled();
    Frame();
    EXPECT_EQ(Peek(150, 170) & 0xFFFFFF, 0x505050u);
}

TEST_F(UIObjectTest, TheDrawPassPaintsTheWindowTitleBarAndControlsIntoTheFrame) {
    s_window_obj* back = Window(100, 100, 200, 120, WIN_FLAG_FRAME | WIN_FLAG_TITLE, "Back");
    s_window_obj* front = Window(150, 150, 200, 120, WIN_FLAG_FRAME | WIN_FLAG_TITLE, "Front");
    s_button_obj* b = ButtonOpen(20, 60, "Button", nullptr);
    UIObjectLink(&front->obj, &b->obj);
    const uint32_t oldZ = DrawContext.zBufferMode;
    Frame();
    // The pass must hand the depth mode back as it found it, since the same draw context serves
    // the rest of the frame.
    EXPECT_EQ(DrawContext.zBufferMode, oldZ);
    // The focused front window's title bar, the unfocused one's, and the background.
    EXPECT_EQ(Peek(150 + 100, 150 + 4) & 0xFFFFFF, 0x000040u);
    // This point and the next lie left of x = 150, where the front window does not cover the back
    // one.
    EXPECT_EQ(Peek(100 + 20, 100 + 4) & 0xFFFFFF, 0x202020u);
    EXPECT_EQ(Peek(100 + 20, 100 + 100) & 0xFFFFFF, 0x505050u);
    // The window frame's light edge (a vertical line lights the column at or left of its x), and black
    // text inside the button.
    EXPECT_TRUE((Peek(100, 100 + 60) & 0xFFFFFF) == 0x808080u || (Peek(99, 100 + 60) & 0xFFFFFF) == 0x808080u);
    bool text = false;
    // The scan leaves out 4 pixels at the left and right so that the button's edges are not taken
    // for text.
    for (int y = 150 + 60; y < 150 + 60 + b->obj.rect.h; ++y)
        for (int x = 150 + 20 + 4; x < 150 + 20 + b->obj.rect.w - 4; ++x)
            if ((Peek(uint16_t(x), uint16_t(y)) & 0xFFFFFF) < 0x202020u) text = true;
    EXPECT_TRUE(text);
    // Title text in grey on the focused bar.
    bool title = false;
    // The focused bar's own colour has a lowest byte of 0x40, so a value above 0x60 can only come
    // from the title's letters.
    for (int y = 150 + 2; y < 150 + 2 + front->titleBarRect.h; ++y)
        for (int x = 150 + 8; x < 150 + 60; ++x)
            if ((Peek(uint16_t(x), uint16_t(y)) & 0xFF) > 0x60) title = true;
    EXPECT_TRUE(title);
    (void)back;
}

TEST_F(UIObjectTest, AChildSeesThePointerRelativeToItsParentAndDraggingMovesAWindowByItsTitle) {
    s_window_obj* win = Window(100, 100, 200, 120);
    // Static so that the event function below can write them without capturing anything.
    static int32_t s_SeenX, s_SeenY;
    s_button_obj* b = ButtonOpen(20, 60, "B", nullptr);
    UIObjectLink(&win->obj, &b->obj);
    UIObjectSetEventFunc(&b->obj, [](s_ui_object*, e_ui_obj_event_type type) {
        if (type == UI_OBJ_EVENT_MOUSE_UI) s_SeenX = Mouse.analog[0], s_SeenY = Mouse.analog[1];
        return 0;
    });
    Frame();  // the title bar gets its width when drawn
    Pointer(130, 170);
    // The pointer at (130, 170) less the window's origin of (100, 100). The button's own position
    // of (20, 60) is not taken off, and the screen position is back in place after the pass.
    EXPECT_EQ(s_SeenX, 30);
    EXPECT_EQ(s_SeenY, 70);
    EXPECT_EQ(Mouse.analog[0], 130);

    // The movement is set before the call because Pointer does not touch it until it clears it
    // after the pass.
    Mouse.analog[4] = 7, Mouse.analog[5] = -3;
    Pointer(150, 105, MOUSE_BUTTON_LEFT, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(win->state, WIN_STATE_MOVE);
    // The press pass already moves the window by the pointer's movement: 100 + 7 and 100 - 3. The
    // next pass takes off 500, which gives 107 - 500 = -393, with no limit at the screen's edge.
    EXPECT_EQ(win->obj.rect.x, 107);
    EXPECT_EQ(win->obj.rect.y, 97);
    Mouse.analog[4] = -500, Mouse.analog[5] = 0;
    Pointer(150, 105, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(win->obj.rect.x, -393) << "a dragged window may leave the screen";
    Pointer(150, 105);
    EXPECT_EQ(win->state, WIN_STATE_IDLE);

    // A window without a title bar is not dragged.
    s_window_obj* plain = Window(300, 300, 50, 50, WIN_FLAG_FRAME);
    Mouse.analog[4] = 5;
    Pointer(310, 302, MOUSE_BUTTON_LEFT, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(plain->obj.rect.x, 300);
    Mouse.connected = 0;
}

int s_CloseEvents;
// A nonzero result tells the kit that the event has been dealt with, so the window stays open. For
// other events the comparison gives 0 and the kit carries on as usual.
int KeepOpen(s_ui_object*, e_ui_obj_event_type type) {
    if (type == UI_OBJ_EVENT_CLOSE) ++s_CloseEvents;
    return type == UI_OBJ_EVENT_CLOSE;
}

TEST_F(UIObjectTest, TheCloseButtonAsksTheUserFunctionFirst) {
    const s_Irect16 r = {10, 10, 100, 80};
    s_window_obj* kept = WindowOpen(&r, WIN_FLAG_FRAME | WIN_FLAG_CLOSE_BUTTON, "Kept", KeepOpen);
    ASSERT_NE(kept->closeButton, nullptr);
    EXPECT_EQ(kept->closeButton->obj.rect.x, 100 - 18);
    Frame();
    // The pass places the button again from the window's width, 2 pixels further left than the
    // open did.
    EXPECT_EQ(kept->closeButton->obj.rect.x, 100 - 20);
    s_CloseEvents = 0;
    // Turned off first, so that finding it on after the press shows that the close button switched
    // it on, even though the window was kept.
    UIFadeOutEnable(0);
    Press(PAD_B);
    EXPECT_EQ(s_CloseEvents, 1);
    EXPECT_EQ(UIObjectFirst(), &kept->obj);
    EXPECT_EQ(UIFadeOutEnabled, 1);
    // With no user function to answer the event, the same press now closes the window.
    UIObjectSetEventFunc(&kept->obj, nullptr);
    Press(PAD_B);
    EXPECT_EQ(UIObjectFirst(), nullptr);
}

}  // namespace

namespace {

// The kit's own task, run by the frame loop, draws the list dialog into every frame before its copy.
TEST_F(UIObjectTest, TheKitsTaskDrawsAnOpenListDialogIntoEachFrame) {
    const char* rows[] = {"Standard", "Triple Threat", "Handicap"};
    s_window_obj* win = ListDialogOpen(150, 120, rows, 3, "Select", 0, "Select Match Type");
    ASSERT_NE(win, nullptr);
    const s_Irect16 r = win->obj.rect;
    std::vector<uint32_t> bar, body;
    // The added task takes one sample per frame: a point in the title bar, and a point 3 pixels
    // above the bottom edge, below the rows. Three frames must therefore give three pairs.
    AddTask(3201, [&] {
        bar.push_back(Peek(uint16_t(r.x + r.w / 2), uint16_t(r.y + 4)) & 0xFFFFFF);
        body.push_back(Peek(uint16_t(r.x + r.w / 2), uint16_t(r.y + r.h - 3)) & 0xFFFFFF);
    });
    EventWait(3);
    ASSERT_EQ(bar.size(), 3u);
    for (size_t i = 0; i < bar.size(); ++i) {
        EXPECT_EQ(bar[i], 0x000040u) << "frame " << i;
        EXPECT_EQ(body[i], 0x505050u) << "frame " << i;
    }
    ListDialogClose(win);
    // The samples taken while the dialog was open are dropped, and only the last of the two new
    // frames is checked, so a final frame still showing the dialog does no harm.
    bar.clear();
    EventWait(2);
    EXPECT_EQ(bar.back(), 0x000000u);
}

}  // namespace

namespace {

// Tab walks the line edits of a window in id order, wrapping from the highest to the lowest; a left
// click focuses the line edit under the pointer.
TEST_F(UIObjectTest, TabMovesTheFocusThroughTheLineEditsByIdAndAClickTakesIt) {
    const s_Irect16 r = {0, 0, 400, 300};
    s_window_obj* win = WindowOpen(&r, WIN_FLAG_FRAME, nullptr, nullptr);
    s_line_edit_obj* edits[3];
    // The ids are out of step with the order of opening, so a walk in list order would give a
    // different result from a walk by id.
    const int32_t ids[3] = {5, 2, 9};
    for (int i = 0; i < 3; ++i) {
        edits[i] = LineEditOpen(10, 10 + 40 * i, 100, "text", nullptr, 0, nullptr);
        edits[i]->obj.id = ids[i];
        UIObjectLink(&win->obj, &edits[i]->obj);
    }
    EXPECT_EQ(UIObjectFindId(&win->obj, 9), &edits[2]->obj);
    EXPECT_EQ(UIObjectFindId(&win->obj, 4), nullptr);
    // Gives the id of the first line edit found with the focus, or -1 when none has it.
    auto focused = [&] {
        for (int i = 0; i < 3; ++i)
            if (edits[i]->obj.flags & UI_OBJ_FLAG_FOCUS) return ids[i];
        return -1;
    };
    std::vector<int32_t> order;
    Keyboard.connected = 1;
    for (int i = 0; i < 4; ++i) {
        // 9 is the code for Tab; it is set before each pass so that each pass sees one key press.
        Keyboard.keyRepeat = 9;
        Frame();
        order.push_back(focused());
    }
    // With nothing focused, the first Tab goes to the lowest id, 2. Then come 5 and 9, and the
    // fourth wraps back to 2.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 5, 9, 2}));
    EXPECT_EQ(edits[1]->cursorEnd, 4) << "the focus selects the whole text";
    Keyboard.keyRepeat = 0;
    Keyboard.connected = 0;

    // The window is at the origin, so this is 3 pixels inside the third line edit, which starts at
    // y = 90. The focus was on id 2, so finding 9 shows that the click moved it.
    Pointer(20, 10 + 40 * 2 + 3, MOUSE_BUTTON_LEFT, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(focused(), 9);
    Mouse.connected = 0;
}

}  // namespace

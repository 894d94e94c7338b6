// The structure editor: window measures, stepping, write-back on close, nesting and the bit window.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/StructEdit.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

// These tests run the structure editor on a small record described by a table of rows, and check
// what reaches the record and which events the owner gets. The fixture gives each test a fresh
// table and record, hands the table to the editor and opens windows on the record. The tests then
// call the editor's callbacks directly or type into the line edits' text buffers, and close
// windows through their close button. The editor finds fields by byte offset, so the record and
// the table must change together.
struct Record {
    float value;       // 0
    int8_t small;      // 4
    uint8_t count;     // 5
    uint16_t pad;      // 6
    float still;       // 8
    float position[3]; // 12
    float after;       // 24
    uint32_t bits;     // 28
    uint32_t choice;   // 32
    int32_t whole;     // 36
    uint32_t flag;     // 40
    float inner;       // 44: the nested record's only field
};

// Row 0: the record; rows 1-10 its members; rows 11-13 the bits; rows 14-15 the choices; row 16 the
// nested record, row 17 its member.
std::vector<s_struct_var> Table() {
    // The meaning of parm depends on the row type: a struct, bit array or enum row gives the first
    // row and the number of rows it covers, a bit's row gives its bit number, and a number row
    // gives its step as the third value. Bits with {11, 3}, for example, covers rows 11 to 13. The
    // tests use these row numbers too, so an inserted row shifts them all.
    return {
        {TYPE_STRUCT, 0, 0, "Record", {1, 10, 0}},
        {TYPE_FLOAT32, 0, offsetof(Record, value), "Value", {0, 0, 0.5f}},
        {TYPE_SINT8, 0, offsetof(Record, small), "Small", {0, 0, 0.5f}},
        {TYPE_UINT8, 0, offsetof(Record, count), "Count", {0, 0, 1.0f}},
        {TYPE_FLOAT32, 0, offsetof(Record, still), "Still", {0, 0, 0.0f}},
        {TYPE_VECTOR3, 0, offsetof(Record, position), "Position", {0, 0, 1.0f}},
        {TYPE_FLOAT32, 0, offsetof(Record, after), "After", {0, 0, 2.0f}},
        {TYPE_BIT_ARRAY, 0, offsetof(Record, bits), "Bits", {11, 3, 0}},
        {TYPE_ENUM, 0, offsetof(Record, choice), "Choice", {14, 2, 0}},
        {TYPE_SINT32, 0, offsetof(Record, whole), "Whole", {0, 0, 1.0f}},
        {TYPE_STRUCT, 0, 0, "Inner", {17, 1, 0}},
        {TYPE_CONSTANT, 0, 0, "Bit 0", {0, 0, 0}},
        {TYPE_CONSTANT, 0, 0, "Bit 3", {3, 0, 0}},
        {TYPE_CONSTANT, 0, 0, "Bit 7", {7, 0, 0}},
        {TYPE_CONSTANT, 0, 0, "First", {0, 0, 0}},
        {TYPE_CONSTANT, 0, 0, "Second", {0, 0, 0}},
        {TYPE_STRUCT, 0, 0, "unused", {0, 0, 0}},
        {TYPE_FLOAT32, 0, offsetof(Record, inner), "Inner value", {0, 0, 1.0f}},
    };
}

// The callback takes nothing but the event, so the record of calls has to live outside the
// fixture. SetUp empties it, and tests empty it again before a step whose events they count.
std::vector<e_struct_edit_event> g_Events;
void Notify(e_struct_edit_event e) { g_Events.push_back(e); }

class StructEditTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        StructEditWarmReset();
        g_Events.clear();
        m_Table = Table();
        // The editor goes on reading the caller's table after this call, so the table is a member
        // that lasts as long as the test.
        StructEditStartup(m_Table.data(), long(m_Table.size()));
    }
    void TearDown() override {
        // Windows go first, while the editor's stack and the record they point at still exist.
        UIObjectCloseAll();
        StructEditWarmReset();
        UITest::TearDown();
    }

    s_window_obj* Open() { return StructEditOpen(320, 240, 0, &m_Rec, Notify); }
    // The line edit of the table row `row`.
    static s_line_edit_obj* EditOfRow(s_window_obj* win, int32_t row) {
        // Looks at direct children only and returns the first match; for a vector row the tests
        // take that as the first component.
        for (s_ui_object* o = win->obj.childNext; o; o = o->next)
            if (o->type == UI_OBJ_LINE_EDIT && o->parm == row) return reinterpret_cast<s_line_edit_obj*>(o);
        return nullptr;
    }
    static s_ui_object* ButtonOfRow(s_window_obj* win, int32_t row) {
        for (s_ui_object* o = win->obj.childNext; o; o = o->next)
            if (o->type == UI_OBJ_BUTTON && o->parm == row) return o;
        return nullptr;
    }
    // Calls the close button's own handler, the path that writes the rows back and sends the okay
    // event.
    static void Close(s_window_obj* win) { WinCloseButtonFunc(&win->closeButton->obj); }

    std::vector<s_struct_var> m_Table;
    // The start values are chosen to show edge cases: 255 wraps on one step up, and 0xFFFF has
    // bits set that no checkbox stands for.
    Record m_Rec = {1.0f, 7, 255, 0, 2.5f, {1, 2, 3}, 4.0f, 0xFFFF, 1, -3, 0, 6.0f};
};

TEST_F(StructEditTest, StepsWriteAtOnceWrapAtTheFieldWidthAndNotifyTheOwner) {
    s_window_obj* win = Open();
    ASSERT_NE(win, nullptr);
    struct Case {
        int32_t row;
        e_line_edit_event event;
        const char* text;
    };
    const Case cases[] = {
        {1, LINE_EDIT_EVENT_VALUE_UP, "1.5000"},    // float, step 0.5
        {2, LINE_EDIT_EVENT_VALUE_UP, "7"},         // signed 8-bit, step 0.5: whole part 0
        {3, LINE_EDIT_EVENT_VALUE_UP, "0"},         // unsigned 8-bit at 255 wraps
        {4, LINE_EDIT_EVENT_VALUE_DOWN, "2.5000"},  // float, step 0: kept
        {6, LINE_EDIT_EVENT_VALUE_DOWN, "2.0000"},  // the float after a vector row is that row
        {9, LINE_EDIT_EVENT_VALUE_DOWN, "-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        s_line_edit_obj* e = EditOfRow(win, c.row);
        ASSERT_NE(e, nullptr);
        g_Events.clear();
        // Rows 2 and 4 keep their value, yet they too must send exactly one apply event.
        StructEditLineEditCallBack(e, c.event);
        EXPECT_STREQ(e->text, c.text);
        EXPECT_EQ(g_Events, std::vector<e_struct_edit_event>{STRUCT_EDIT_APPLY});
    }
    // The window is still open here, so these values came from the steps and not from the
    // write-back on close.
    EXPECT_EQ(m_Rec.value, 1.5f);
    EXPECT_EQ(m_Rec.small, 7);
    EXPECT_EQ(m_Rec.count, 0);
    EXPECT_EQ(m_Rec.still, 2.5f);
    EXPECT_EQ(m_Rec.after, 2.0f);
    EXPECT_EQ(m_Rec.whole, -4);

    // The arrows of a vector component change nothing and tell nobody.
    s_line_edit_obj* x = EditOfRow(win, 5);
    ASSERT_NE(x, nullptr);
    g_Events.clear();
    StructEditLineEditCallBack(x, LINE_EDIT_EVENT_VALUE_UP);
    EXPECT_EQ(m_Rec.position[0], 1.0f);
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(StructEditTest, ClosingWritesEveryRowBackAndKeepsFieldsWhoseTextIsNotANumber) {
    s_window_obj* win = Open();
    ASSERT_NE(win, nullptr);
    // Text put straight into the buffer raises no edit event, so only closing can carry it into
    // the record.
    std::snprintf(EditOfRow(win, 1)->text, 128, "%s", "3.25");
    std::snprintf(EditOfRow(win, 2)->text, 128, "%s", "300");  // cut to 8 bits: 44
    std::snprintf(EditOfRow(win, 6)->text, 128, "%s", "abc");
    // Empty text counts as no number, so the field keeps its -3.
    std::snprintf(EditOfRow(win, 9)->text, 128, "%s", "");
    // The vector's second component: the line edit with the id after the first one's.
    s_line_edit_obj* first = EditOfRow(win, 5);
    s_ui_object* second = UIObjectFindId(&win->obj, first->obj.id + 1);
    ASSERT_NE(second, nullptr);
    std::snprintf(reinterpret_cast<s_line_edit_obj*>(second)->text, 128, "%s", "-8.5");
    s_ui_object* third = UIObjectFindId(&win->obj, first->obj.id + 2);
    std::snprintf(reinterpret_cast<s_line_edit_obj*>(third)->text, 128, "%s", "z");

    Close(win);
    EXPECT_EQ(m_Rec.value, 3.25f);
    EXPECT_EQ(m_Rec.small, 44);
    EXPECT_EQ(m_Rec.after, 4.0f);
    EXPECT_EQ(m_Rec.whole, -3);
    EXPECT_EQ(m_Rec.position[0], 1.0f);
    EXPECT_EQ(m_Rec.position[1], -8.5f);
    EXPECT_EQ(m_Rec.position[2], 3.0f);
    EXPECT_EQ(m_Rec.choice, 1u);
    // One okay event covers the whole window, however many rows were written.
    EXPECT_EQ(g_Events, std::vector<e_struct_edit_event>{STRUCT_EDIT_OKAY});
    EXPECT_EQ(StructEditStackDepth, 0);
}

TEST_F(StructEditTest, NestedWindowsSendOkayOnceEachAndAFifthLevelIsRefused) {
    s_window_obj* win = Open();
    ASSERT_NE(win, nullptr);
    s_ui_object* button = ButtonOfRow(win, 10);
    ASSERT_NE(button, nullptr);
    StructEditButtonFunc(button);
    ASSERT_EQ(StructEditStackDepth, 2);
    s_window_obj* inner = StructEditStack[1].windowObj;
    EXPECT_STREQ(inner->title, "Inner");
    EXPECT_EQ(inner->obj.id, 1);
    std::snprintf(EditOfRow(inner, 17)->text, 128, "%s", "9");

    // With the outer and inner windows open, these two fill the stack's four levels, so the next
    // open must return null and leave the depth alone.
    EXPECT_NE(StructEditOpen(0, 0, 0, &m_Rec, Notify), nullptr);
    EXPECT_NE(StructEditOpen(0, 0, 0, &m_Rec, Notify), nullptr);
    EXPECT_EQ(StructEditStackDepth, 4);
    EXPECT_EQ(StructEditOpen(0, 0, 0, &m_Rec, Notify), nullptr);
    EXPECT_EQ(StructEditStackDepth, 4);
    // Closed from the top down, so that the inner window is the top level again; the events of
    // these two are then dropped.
    Close(StructEditStack[3].windowObj);
    Close(StructEditStack[2].windowObj);
    g_Events.clear();

    Close(inner);
    EXPECT_EQ(m_Rec.inner, 9.0f);
    EXPECT_EQ(g_Events, std::vector<e_struct_edit_event>{STRUCT_EDIT_OKAY});
    Close(win);
    // The outer window adds its own event only and does not repeat the inner one's.
    EXPECT_EQ(g_Events, (std::vector<e_struct_edit_event>{STRUCT_EDIT_OKAY, STRUCT_EDIT_OKAY}));
    EXPECT_EQ(StructEditStackDepth, 0);
}

TEST_F(StructEditTest, WindowsClosedAroundTheEditorGiveTheirLevelsBack) {
    for (int i = 0; i < 4; ++i) ASSERT_NE(Open(), nullptr);
    // This bypasses the close buttons. Were the four levels still taken, the next open would be
    // refused.
    UIObjectCloseAll();
    EXPECT_NE(Open(), nullptr);
    EXPECT_EQ(StructEditStackDepth, 1);
}

TEST_F(StructEditTest, TheBitWindowRebuildsTheFieldFromItsBoxesOnly) {
    s_window_obj* win = Open();
    ASSERT_NE(win, nullptr);
    s_ui_object* button = ButtonOfRow(win, 7);
    ASSERT_NE(button, nullptr);
    BitArrayButtonFunc(button);
    // The newly opened window is expected at the head of the object list.
    s_window_obj* bits = reinterpret_cast<s_window_obj*>(UIObjectFirst());
    ASSERT_EQ(bits->obj.type, UI_OBJ_WINDOW);
    EXPECT_EQ(bits->obj.id, 7);
    // Three boxes in two columns need two lines of 26, plus 30.
    EXPECT_EQ(bits->obj.rect.h, 26 * 2 + 30);
    int boxes = 0;
    for (s_ui_object* o = bits->obj.childNext; o; o = o->next) {
        if (o->type != UI_OBJ_CHECKBOX) continue;
        ++boxes;
        EXPECT_TRUE(CheckBoxGet(reinterpret_cast<s_checkbox_obj*>(o)));
        // Bits 0 and 3 in the first column, bit 7 starts the second.
        EXPECT_EQ(o->rect.x == 10, o->id != 7) << o->id;
    }
    EXPECT_EQ(boxes, 3);
    Close(bits);
    // Bits 0, 3 and 7 give 1 + 8 + 128 = 0x89; the other bits of 0xFFFF have no box and are lost.
    EXPECT_EQ(m_Rec.bits, 0x89u);
}

// 12 lines fit without a scroll bar; a 13th brings one and a fixed height; rows scrolled above the
// first line are hidden.
TEST_F(StructEditTest, MoreThanTwelveLinesScrollAndHideRowsAboveTheFirstLine) {
    std::vector<s_struct_var> rows = {{TYPE_STRUCT, 0, 0, "Many", {1, 13, 0}}};
    float values[13] = {};
    for (int i = 0; i < 13; ++i) rows.push_back({TYPE_FLOAT32, 0, uint16_t(4 * i), "Row", {0, 0, 1.0f}});
    StructEditStartup(rows.data(), long(rows.size()));

    // Changed after the startup call: the editor sees the new count because it reads this same
    // table.
    rows[0].parm[1] = 12;
    s_window_obj* twelve = StructEditOpen(320, 240, 0, values, nullptr);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->obj.rect.h, 26 * 12 + 30);
    EXPECT_EQ(StructEditStack[0].scrollbarObj, nullptr);
    const int16_t narrow = twelve->obj.rect.w;
    // Frees level 0, which the next window takes and the checks below read.
    Close(twelve);

    rows[0].parm[1] = 13;
    s_window_obj* win = StructEditOpen(320, 240, 0, values, nullptr);
    ASSERT_NE(win, nullptr);
    s_struct_edit& edit = StructEditStack[0];
    ASSERT_NE(edit.scrollbarObj, nullptr);
    // The same height as twelve lines, 26 * 12 + 30 = 342; only the width grows, by 24 for the
    // scroll bar.
    EXPECT_EQ(win->obj.rect.h, 342);
    EXPECT_EQ(win->obj.rect.w, narrow + 24);
    EXPECT_TRUE(edit.objects[0]->flags & UI_OBJ_FLAG_SHOWN);
    EXPECT_FALSE(edit.objects[12]->flags & UI_OBJ_FLAG_SHOWN);

    ScrollbarSetValue(edit.scrollbarObj, 1);
    // The new scroll value takes effect during a frame, which then moves row 1 to the first line
    // at y 26 and shows the thirteenth.
    Frame();
    EXPECT_EQ(edit.scrollbarValue, 1);
    EXPECT_FALSE(edit.objects[0]->flags & UI_OBJ_FLAG_SHOWN);
    EXPECT_EQ(edit.objects[1]->rect.y, 26);
    EXPECT_TRUE(edit.objects[12]->flags & UI_OBJ_FLAG_SHOWN);
}

TEST_F(StructEditTest, NoTableOpensNothing) {
    StructEditStartup(nullptr, 0);
    EXPECT_EQ(StructEditOpen(320, 240, 0, &m_Rec, Notify), nullptr);
    EXPECT_EQ(UIObjectFirst(), nullptr);
}

}  // namespace

/*
 * Builds editor windows from a flat table of field descriptions and writes the edited values into
 * the structure they describe. StructEditStartup supplies the table; StructEditOpen turns the rows
 * of one structure into controls and adds a level to StructEditStack, and a nested structure's
 * button opens another level over the same memory. Arrow steps write to memory at once, while the
 * other controls are copied back when the window closes. StructEditPtr is the level being worked
 * on, which callbacks select through their window before using it. A bit array's window is not a
 * level of its own: BitArrayVar remembers its row until it closes.
 */
#include "engine/StructEdit.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/QorMalloc.h"

// Rows refer to each other by index in this table. For a structure, enumeration or bit array,
// parm[0] is the first row and parm[1] the number of rows; a number row keeps its arrow step in
// parm[2], and a row naming a bit has the bit's number in parm[0].
s_struct_var* StructEditVars = nullptr;
long StructEditNumVars = 0;
s_struct_edit StructEditStack[STRUCT_EDIT_MAX_DEPTH];
long StructEditStackDepth = 0;
s_struct_edit* StructEditPtr = nullptr;
// One callback serves all levels; a nested window is opened with the one already set.
StructEditCallbackFunc StructEditCallback = nullptr;
s_struct_var* BitArrayVar = nullptr;

namespace {

constexpr int32_t kLine = STRUCT_EDIT_LINE;
constexpr int32_t kControlWidth = 140;
constexpr uint32_t kLabelColor = 0x000000FFu;
constexpr uint32_t kSwatchDark = 0x101010FFu, kSwatchLight = 0x808080FFu;

// Rectangles hold 16-bit coordinates. Clamping turns 40000 into 32767, where a plain cast would
// wrap to a negative position.
int16_t Short(long v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The whole part of a float, saturated to 32 bits (not-a-number gives 0).
int32_t Whole(float v) {
    // Converting a float outside the integer's range is undefined, so the range is tested first.
    // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. Not-a-number fails all three
    // comparisons and reaches the last line.
    if (v > -2147483648.0f && v < 2147483648.0f) return int32_t(v);
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return 0;
}

int32_t TextWidth(const char* text) { return Whole(FontStringWidth(text ? text : "")); }

// The offset counts from the structure of the current level, not from the outermost one, because
// StructEditOpen has already added the offsets of the enclosing entries.
void* Field(void* base, const s_struct_var* var) { return static_cast<char*>(base) + var->offset; }

// Copying bytes puts no demand on the field's alignment or on the type the memory was declared
// with.
template <typename T>
T Load(void* base, const s_struct_var* var) {
    T v;
    std::memcpy(&v, Field(base, var), sizeof v);
    return v;
}

template <typename T>
void Store(void* base, const s_struct_var* var, T v) {
    std::memcpy(Field(base, var), &v, sizeof v);
}

// A range test, so the enumeration must keep the number types together between these two.
bool IsNumber(e_struct_type t) { return t >= TYPE_FLOAT32 && t <= TYPE_UINT32; }
bool IsVector(e_struct_type t) { return t == TYPE_VECTOR3 || t == TYPE_VECTOR4; }
int VectorSize(e_struct_type t) { return t == TYPE_VECTOR4 ? 4 : 3; }

long FirstRow(const s_struct_var* var) { return Whole(var->parm[0]); }
long RowCount(const s_struct_var* var) {
    // A negative count becomes 0, so loops over the rows do nothing and sizes computed from it
    // stay valid.
    const long n = Whole(var->parm[1]);
    return n < 0 ? 0 : n;
}

// "%d": optional white space and sign, then at least one digit; the value is cut to 32 bits.
int ParseInt(const char* text, uint32_t* out) {
    errno = 0;
    char* end = nullptr;
    // Read as 64 bits so that the whole unsigned range fits: "4294967295" and "-1" both end up as
    // 0xFFFFFFFF.
    const long long v = std::strtoll(text, &end, 10);
    // No digits were found; the caller's value is left alone.
    if (end == text) return 0;
    *out = uint32_t(static_cast<unsigned long long>(v));
    return 1;
}

// The text of a number row's value as the window shows it.
void FormatRow(void* base, const s_struct_var* var, char* text, size_t size) {
    // The text is also what StructEditUpdateStruct parses when the window closes, so ParseInt must
    // undo the format. An unsigned 3000000000 shows as -1294967296 and reads back to the same 32
    // bits.
    switch (var->type) {
        case TYPE_FLOAT32: std::snprintf(text, size, "%0.4f", double(StructEditGetFloat32(base, var))); break;
        case TYPE_SINT8: std::snprintf(text, size, "%d", int(StructEditGetSint8(base, var))); break;
        case TYPE_SINT16: std::snprintf(text, size, "%d", int(StructEditGetSint16(base, var))); break;
        case TYPE_SINT32: std::snprintf(text, size, "%d", int(StructEditGetSint32(base, var))); break;
        case TYPE_UINT8: std::snprintf(text, size, "%d", int(StructEditGetUint8(base, var))); break;
        case TYPE_UINT16: std::snprintf(text, size, "%d", int(StructEditGetUint16(base, var))); break;
        // Shown as a signed number, so values above 2^31 - 1 read negative.
        case TYPE_UINT32: std::snprintf(text, size, "%d", int32_t(StructEditGetUint32(base, var))); break;
        default: text[0] = '\0'; break;
    }
}

// Writes an integer row's value, cut to the field's width.
void StoreInt(void* base, const s_struct_var* var, uint32_t v) {
    // The casts keep the low bits: 300 stored in a UINT8 becomes 44, and 200 in a SINT8 becomes
    // -56.
    switch (var->type) {
        case TYPE_SINT8: StructEditSetSint8(base, var, int8_t(uint8_t(v))); break;
        case TYPE_SINT16: StructEditSetSint16(base, var, int16_t(uint16_t(v))); break;
        case TYPE_SINT32: StructEditSetSint32(base, var, int32_t(v)); break;
        case TYPE_UINT8: StructEditSetUint8(base, var, uint8_t(v)); break;
        case TYPE_UINT16: StructEditSetUint16(base, var, uint16_t(v)); break;
        case TYPE_UINT32: StructEditSetUint32(base, var, v); break;
        default: break;
    }
}

// Signed fields are sign-extended, so that unsigned arithmetic steps them correctly: a SINT8 of -1
// loads as 0xFFFFFFFF, and adding 1 gives 0.
uint32_t LoadInt(void* base, const s_struct_var* var) {
    switch (var->type) {
        case TYPE_SINT8: return uint32_t(int32_t(StructEditGetSint8(base, var)));
        case TYPE_SINT16: return uint32_t(int32_t(StructEditGetSint16(base, var)));
        case TYPE_SINT32: return uint32_t(StructEditGetSint32(base, var));
        case TYPE_UINT8: return StructEditGetUint8(base, var);
        case TYPE_UINT16: return StructEditGetUint16(base, var);
        case TYPE_UINT32: return StructEditGetUint32(base, var);
        default: return 0;
    }
}

// Looks through the parent's direct children. The type is tested along with the id because the
// result is cast to a line edit.
s_line_edit_obj* FindLineEdit(s_ui_object* parent, int32_t id) {
    for (s_ui_object* o = parent ? parent->childNext : nullptr; o; o = o->next)
        if (o->type == UI_OBJ_LINE_EDIT && o->id == id) return reinterpret_cast<s_line_edit_obj*>(o);
    return nullptr;
}

// The components are found by consecutive ids, as StructEditOpen numbers them. A missing control
// or unreadable text leaves its element alone, so the caller fills the vector with the current
// values first.
void ParseVector(const s_line_edit_obj* first, float* vector, int n) {
    for (int k = 0; k < n; ++k) {
        const s_line_edit_obj* e = k == 0 ? first : FindLineEdit(first->obj.parent, first->obj.id + k);
        if (e) StructEditParseFloat32(e, &vector[k]);
    }
}

void FreeArrays(s_struct_edit* edit) {
    if (edit->strings) QorFree(edit->strings);
    if (edit->objects) QorFree(edit->objects);
    // Cleared so that freeing a level again does nothing; StructEditOpen does so before it reuses
    // one.
    edit->strings = nullptr;
    edit->objects = nullptr;
}

// Compares addresses and reads nothing through win, so the window may already be gone.
bool WindowIsOpen(const s_window_obj* win) {
    for (s_ui_object* o = UIObjectFirst(); o; o = o->next)
        if (o == &win->obj) return true;
    return false;
}

// Editor windows closed around the editor (the tool kit closing every window at once) give their
// levels back, so a later open neither leaks their arrays nor runs out of levels.
void DropClosedLevels() {
    // Goes down from the top and stops at the first window still open, since the levels below it
    // are still needed.
    while (StructEditStackDepth > 0) {
        s_struct_edit* top = &StructEditStack[StructEditStackDepth - 1];
        if (top->windowObj && WindowIsOpen(top->windowObj)) return;
        FreeArrays(top);
        top->windowObj = nullptr;
        --StructEditStackDepth;
    }
}

void ScreenCentre(long* x, long* y) {
    *x = DrawContext.screenCenter.x;
    *y = DrawContext.screenCenter.y;
}

// A control's extra parts keep positions of their own: the arrow rectangles of a line edit have to
// be shifted too, and a multi edit is placed anew at the rectangle just moved.
void MoveRowControl(s_ui_object* o, long offset) {
    o->rect.y = Short(o->rect.y + offset);
    if (o->type == UI_OBJ_LINE_EDIT) {
        s_line_edit_obj* e = reinterpret_cast<s_line_edit_obj*>(o);
        e->upRect.y = Short(e->upRect.y + offset);
        e->downRect.y = Short(e->downRect.y + offset);
    } else if (o->type == UI_OBJ_MULTI_EDIT) {
        s_multi_edit_obj* m = reinterpret_cast<s_multi_edit_obj*>(o);
        MultiEditSetPos(m, m->obj.rect.x, m->obj.rect.y);
    }
}

s_ui_object* EditButton(long rightMargin, long y, UIButtonFunc func) {
    s_button_obj* b = ButtonOpen(0, int32_t(y), "Edit", func);
    if (!b) return nullptr;
    // The button's width is known once it has been opened with its text, so it is created at 0 and
    // then aligned to the right margin.
    b->obj.rect.x = Short(rightMargin - b->obj.rect.w);
    b->obj.rect.h = Short(b->obj.rect.h - 2);
    return &b->obj;
}

}  // namespace

// ---- Field access ----

int8_t StructEditGetSint8(void* base, const s_struct_var* var) { return Load<int8_t>(base, var); }
void StructEditSetSint8(void* base, const s_struct_var* var, int8_t value) { Store(base, var, value); }
int16_t StructEditGetSint16(void* base, const s_struct_var* var) { return Load<int16_t>(base, var); }
void StructEditSetSint16(void* base, const s_struct_var* var, int16_t value) { Store(base, var, value); }
int32_t StructEditGetSint32(void* base, const s_struct_var* var) { return Load<int32_t>(base, var); }
void StructEditSetSint32(void* base, const s_struct_var* var, int32_t value) { Store(base, var, value); }
uint8_t StructEditGetUint8(void* base, const s_struct_var* var) { return Load<uint8_t>(base, var); }
void StructEditSetUint8(void* base, const s_struct_var* var, uint8_t value) { Store(base, var, value); }
uint16_t StructEditGetUint16(void* base, const s_struct_var* var) { return Load<uint16_t>(base, var); }
void StructEditSetUint16(void* base, const s_struct_var* var, uint16_t value) { Store(base, var, value); }
uint32_t StructEditGetUint32(void* base, const s_struct_var* var) { return Load<uint32_t>(base, var); }
void StructEditSetUint32(void* base, const s_struct_var* var, uint32_t value) { Store(base, var, value); }
float StructEditGetFloat32(void* base, const s_struct_var* var) { return Load<float>(base, var); }
void StructEditSetFloat32(void* base, const s_struct_var* var, float value) { Store(base, var, value); }
void StructEditGetVector3(void* base, const s_struct_var* var, float* vector) {
    std::memcpy(vector, Field(base, var), 3 * sizeof(float));
}
void StructEditSetVector3(void* base, const s_struct_var* var, const float* vector) {
    std::memcpy(Field(base, var), vector, 3 * sizeof(float));
}
void StructEditGetVector4(void* base, const s_struct_var* var, float* vector) {
    std::memcpy(vector, Field(base, var), 4 * sizeof(float));
}
void StructEditSetVector4(void* base, const s_struct_var* var, const float* vector) {
    std::memcpy(Field(base, var), vector, 4 * sizeof(float));
}

// ---- Parsing ----

int StructEditParseFloat32(const s_line_edit_obj* lineEdit, float* out) {
    char* end = nullptr;
    // Reads the leading number and ignores what follows, so "1.5x" gives 1.5. Without a number,
    // out keeps its value and 0 is returned.
    const float v = std::strtof(lineEdit->text, &end);
    if (end == lineEdit->text) return 0;
    *out = v;
    return 1;
}

int StructEditParseSint(const s_line_edit_obj* lineEdit, int32_t* out) {
    // Goes through the unsigned parser, so text beyond the signed range wraps: "4294967295" gives
    // -1.
    uint32_t v = 0;
    if (!ParseInt(lineEdit->text, &v)) return 0;
    *out = int32_t(v);
    return 1;
}

int StructEditParseUint(const s_line_edit_obj* lineEdit, uint32_t* out) { return ParseInt(lineEdit->text, out); }

void StructEditParseVector3(const s_line_edit_obj* lineEdit, float* vector) { ParseVector(lineEdit, vector, 3); }
void StructEditParseVector4(const s_line_edit_obj* lineEdit, float* vector) { ParseVector(lineEdit, vector, 4); }

// ---- Lifecycle ----

void StructEditWarmReset() {
    for (s_struct_edit& edit : StructEditStack) {
        // The arrays must go before the record is cleared, or their addresses would be lost.
        FreeArrays(&edit);
        edit = s_struct_edit{};
    }
    StructEditStackDepth = 0;
    StructEditPtr = nullptr;
    BitArrayVar = nullptr;
}

// Keeps the pointer and copies nothing, so the table must stay in place while editors use it.
// Until a table is set, StructEditOpen returns null.
void StructEditStartup(s_struct_var* vars, long numVars) {
    StructEditVars = vars;
    StructEditNumVars = numVars;
}

s_struct_edit* StructEditSetParent(s_ui_object* window) {
    if (!window || window->id < 0 || window->id >= STRUCT_EDIT_MAX_DEPTH) return nullptr;
    s_struct_edit* edit = &StructEditStack[window->id];
    // The id alone is not proof of a level: a bit array's window carries a row number as its id,
    // which may also be a small number. The window must be the one recorded for that level.
    if (edit->windowObj != reinterpret_cast<s_window_obj*>(window)) return nullptr;
    StructEditPtr = edit;
    return edit;
}

s_struct_edit* StructEditSetParentFromChild(s_ui_object* child) {
    return child ? StructEditSetParent(child->parent) : nullptr;
}

void StructEditAddObject(s_window_obj* win, s_ui_object* obj, long index, long id) {
    // A control that could not be opened is left out, and its slot in objects stays null, which
    // drawing and updating both check.
    if (!obj) return;
    s_struct_edit* edit = StructEditPtr;
    obj->flags |= UI_OBJ_FLAG_EDIT_ROW;
    obj->id = int32_t(id);
    // The row's number in the whole table, which the button and arrow callbacks use directly: with
    // baseIndex 40, row 3 gets 43. The later components of a vector are added with index -1 and
    // get 39, which lies outside the window's rows and so has no step.
    obj->parm = int32_t(edit->baseIndex + index);
    // Keeps a vector's later components out of the array; they are reached by id from the first
    // one.
    if (index >= 0 && index < edit->numVars) edit->objects[index] = obj;
    UIObjectLink(&win->obj, obj);
}

// A positive offset moves the rows down. Besides moving them it decides which ones show, so
// StructEditOpen calls it with 0 to set the first state.
void StructEditScroll(long offset) {
    s_struct_edit* edit = StructEditPtr;
    if (!edit || !edit->windowObj) return;
    const long height = edit->windowObj->obj.rect.h;
    for (s_ui_object* o = edit->windowObj->obj.childNext; o; o = o->next) {
        // The scroll bar is linked to the window without this flag and so stays where it is.
        if (!(o->flags & UI_OBJ_FLAG_EDIT_ROW)) continue;
        MoveRowControl(o, offset);
        // A row shows when it fits completely between the first line and the bottom edge; a partly
        // visible row is hidden.
        if (o->rect.y >= kLine && o->rect.y + o->rect.h < height) o->flags |= UI_OBJ_FLAG_SHOWN;
        else o->flags &= ~UI_OBJ_FLAG_SHOWN;
    }
}

s_window_obj* StructEditOpen(long x, long y, long index, void* variable, StructEditCallbackFunc callback) {
    if (!StructEditVars) return nullptr;
    // Comes before the depth check, so levels whose windows are gone do not count against the
    // limit.
    DropClosedLevels();
    if (StructEditStackDepth >= STRUCT_EDIT_MAX_DEPTH) return nullptr;
    StructEditCallback = callback;
    s_struct_edit* edit = &StructEditStack[StructEditStackDepth];
    FreeArrays(edit);
    // The index is not checked here: it must be a valid row whose first two parameters give the
    // rows of the structure.
    const s_struct_var* entry = &StructEditVars[index];
    edit->variable = static_cast<char*>(variable) + entry->offset;
    edit->baseIndex = FirstRow(entry);
    edit->numVars = RowCount(entry);
    edit->varList = &StructEditVars[edit->baseIndex];
    edit->scrollbarValue = 0;
    edit->scrollbarObj = nullptr;
    edit->windowObj = nullptr;
    // Zeroed, with at least one slot even for an empty structure. A slot stays null for a row
    // without a control.
    edit->objects = static_cast<s_ui_object**>(
        QorCalloc(uint32_t(edit->numVars > 0 ? edit->numVars : 1), sizeof(s_ui_object*), "Calloc", "StructEdit", __LINE__));

    // The widths measured below depend on the current font and scale, so both are set first.
    FontSet(DebugFont);
    FontSetScale(1.0f, 1.0f);

    // The first pass only measures: the widest text, the number of lines and the number of
    // enumeration names. The window and the name array need these before a control can be made.
    long labelWidth = 0, lines = 0, numStrings = 0;
    bool numbers = false;
    for (long i = 0; i < edit->numVars; ++i) {
        const s_struct_var* var = &edit->varList[i];
        long w = TextWidth(var->name);
        if (var->type == TYPE_ENUM) {
            numStrings += RowCount(var);
            for (long k = 0; k < RowCount(var); ++k) {
                // An enumeration must fit its widest choice as well as its label, with 20 added
                // for the control's own frame.
                const long cw = TextWidth(StructEditVars[FirstRow(var) + k].name) + 20;
                if (cw > w) w = cw;
            }
        }
        if (w > labelWidth) labelWidth = w;
        lines += var->type == TYPE_VECTOR3 ? 3 : var->type == TYPE_VECTOR4 ? 4 : 1;
        if (IsNumber(var->type) || IsVector(var->type)) numbers = true;
    }
    // One array holds the names of all enumeration rows, each row using its own stretch of it. The
    // controls are given pointers into it, so it is kept until the level closes.
    edit->strings = numStrings > 0 ? static_cast<const char**>(QorCalloc(uint32_t(numStrings), sizeof(const char*),
                                                                         "Calloc", "StructEdit", __LINE__))
                                   : nullptr;

    const long buttonWidth = numbers ? 24 : 0;
    // With number rows and a label width of 100, the width is 24 + 100 + 170 = 294 and the
    // controls start at 294 - 150 - 24 = 120. They end at 260, which leaves 24 up to the right
    // margin at 284.
    long width = buttonWidth + labelWidth + 170;
    const long controlX = width - 150 - buttonWidth;
    edit->rightMargin = width - 10;
    long height;
    const bool scrolls = lines > 12;
    if (scrolls) {
        // Widened after the control positions are fixed, so the scroll bar gets a strip of its
        // own: 294 becomes 318 and the bar runs from 292 to 316.
        width += 24;
        height = 342;
    } else {
        height = kLine * lines + 30;
    }

    // Centred on the given point: at x = 320, a width of 294 starts at 320 - 147 = 173.
    const s_Irect16 rect = {Short(x - width / 2), Short(y - height / 2), Short(width), Short(height)};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE | WIN_FLAG_CLOSE_BUTTON | WIN_FLAG_MODAL,
                                   entry->name, StructEditEventFunc);
    if (!win) {
        // The depth has not been raised yet, so freeing the arrays is enough to leave the level
        // unused.
        FreeArrays(edit);
        return nullptr;
    }
    // The id is the level's index, which StructEditSetParent uses to find the level again.
    win->obj.id = int32_t(StructEditStackDepth);
    edit->windowObj = win;
    // StructEditAddObject and StructEditScroll work on this level, so it must be selected before
    // the rows are added.
    StructEditPtr = edit;

    if (scrolls) {
        const s_Irect16 bar = {Short(width - 26), 30, 24, Short(height - 32)};
        edit->scrollbarObj = ScrollbarOpen(&bar, 0, 12, int32_t(lines), 0);
        if (edit->scrollbarObj) UIObjectLink(&win->obj, &edit->scrollbarObj->obj);
    }

    // The second pass makes the controls. The ids count up by one for each control, which
    // ParseVector relies on to find a vector's components.
    long rowY = kLine, id = 1, stringIndex = 0;
    for (long i = 0; i < edit->numVars; ++i) {
        const s_struct_var* var = &edit->varList[i];
        char text[64];
        switch (var->type) {
            case TYPE_STRUCT:
                StructEditAddObject(win, EditButton(edit->rightMargin, rowY, StructEditButtonFunc), i, id++);
                break;
            case TYPE_BIT_ARRAY:
                StructEditAddObject(win, EditButton(edit->rightMargin, rowY, BitArrayButtonFunc), i, id++);
                break;
            case TYPE_RGBA:
            case TYPE_RGBAVECTOR:
                StructEditAddObject(win, EditButton(edit->rightMargin, rowY, RGBAEditButtonFunc), i, id++);
                break;
            case TYPE_BOOLEAN: {
                s_checkbox_obj* c = CheckBoxOpen(8, int32_t(rowY), var->name, int32_t(id), nullptr);
                // A 32-bit field: any value but 0 shows as checked, and closing the window writes
                // 1 or 0.
                if (c) CheckBoxSetCheck(c, StructEditGetUint32(edit->variable, var) != 0);
                StructEditAddObject(win, c ? &c->obj : nullptr, i, id++);
                break;
            }
            case TYPE_FLOAT32:
            case TYPE_SINT8:
            case TYPE_SINT16:
            case TYPE_SINT32:
            case TYPE_UINT8:
            case TYPE_UINT16:
            case TYPE_UINT32: {
                FormatRow(edit->variable, var, text, sizeof text);
                // These rows also carry the apply flag, so an arrow step on them reports
                // STRUCT_EDIT_APPLY.
                s_line_edit_obj* e = LineEditOpen(int32_t(controlX), int32_t(rowY), kControlWidth, text, nullptr,
                                                  LINE_EDIT_FLAG_ARROWS | LINE_EDIT_FLAG_APPLY,
                                                  StructEditLineEditCallBack);
                StructEditAddObject(win, e ? &e->obj : nullptr, i, id++);
                break;
            }
            case TYPE_VECTOR3:
            case TYPE_VECTOR4: {
                float v[4] = {};
                const int n = VectorSize(var->type);
                if (n == 4) StructEditGetVector4(edit->variable, var, v);
                else StructEditGetVector3(edit->variable, var, v);
                for (int k = 0; k < n; ++k) {
                    std::snprintf(text, sizeof text, "%0.4f", double(v[k]));
                    s_line_edit_obj* e = LineEditOpen(int32_t(controlX), int32_t(rowY), kControlWidth, text, nullptr,
                                                      LINE_EDIT_FLAG_ARROWS, StructEditLineEditCallBack);
                    // The first component stands for the row, carrying its label and its place in
                    // objects; the others are just linked.
                    StructEditAddObject(win, e ? &e->obj : nullptr, k == 0 ? i : -1, id++);
                    // Advances between components only, because the line after the switch adds the
                    // last step: a vector of 3 takes 3 lines.
                    if (k + 1 < n) rowY += kLine;
                }
                break;
            }
            case TYPE_ENUM: {
                const long first = FirstRow(var), count = RowCount(var);
                const char** names = edit->strings + stringIndex;
                for (long k = 0; k < count; ++k) names[k] = StructEditVars[first + k].name;
                stringIndex += count;
                // Opened at 0 and then moved, since its width is known only afterwards. The field
                // holds the position of the choice in the list.
                s_multi_edit_obj* m = MultiEditOpen(0, int32_t(rowY), names, int32_t(count),
                                                    int32_t(StructEditGetUint32(edit->variable, var)));
                if (m) MultiEditSetPos(m, int32_t(edit->rightMargin - m->obj.rect.w), int32_t(rowY));
                StructEditAddObject(win, m ? &m->obj : nullptr, i, id++);
                break;
            }
            // Takes a line but has no control, and as labels are drawn for rows with a control,
            // the line stays empty.
            case TYPE_STRING: break;
            case TYPE_CONSTANT: continue;  // takes no line
        }
        rowY += kLine;
    }

    StructEditScroll(0);
    UIObjectFocusNextChild(&win->obj);
    // Raised last, when the level is complete.
    ++StructEditStackDepth;
    return win;
}

// ---- Drawing and events ----

void StructEditDraw(s_struct_edit* edit) {
    s_window_obj* win = edit->windowObj;
    if (edit->scrollbarObj) {
        const long value = Whole(edit->scrollbarObj->value);
        // Rows move by whole lines, so the bar's value is cut to an integer. Going from 2 to 5
        // gives (2 - 5) * kLine and moves the rows up three lines.
        if (value != edit->scrollbarValue) {
            StructEditPtr = edit;
            StructEditScroll((edit->scrollbarValue - value) * kLine);
            edit->scrollbarValue = value;
        }
    }
    float oldX = 1.0f, oldY = 1.0f;
    FontGetScale(&oldX, &oldY);
    float sx = 1.0f, sy = 1.0f;
    DrawGetSpriteScale(&sx, &sy);
    const float h = FontCharHeight() + 2.0f * sy;
    UISetFlatColor(kLabelColor);
    for (long i = 0; i < edit->numVars; ++i) {
        const s_ui_object* o = edit->objects[i];
        const s_struct_var* var = &edit->varList[i];
        // A checkbox was given the row's name when it was opened, so it needs no label here.
        if (!o || !(o->flags & UI_OBJ_FLAG_SHOWN) || var->type == TYPE_BOOLEAN) continue;
        char label[80];
        std::snprintf(label, sizeof label, "%s:", var->name ? var->name : "");
        const float labelY = float(o->rect.y) + h;
        UISetFlatColor(kLabelColor);
        UIFontDrawStringRelative(&win->obj.rect, 10.0f, labelY, label);
        if (var->type != TYPE_RGBA && var->type != TYPE_RGBAVECTOR) continue;
        uint32_t color;
        if (var->type == TYPE_RGBA) {
            // The swatch is drawn opaque whatever alpha the field holds; the field itself is not
            // changed.
            color = StructEditGetUint32(edit->variable, var) | 0xFFu;
        } else {
            float v[4];
            StructEditGetVector4(edit->variable, var, v);
            // Scales a component from 0..1 to 0..255, cutting the fraction: 0.5 gives 127 and 1.0
            // gives 255.
            auto byte = [](float c) { return uint32_t(uint8_t(Whole(c * 255.0f))); };
            color = byte(v[0]) << 24 | byte(v[1]) << 16 | byte(v[2]) << 8 | 0xFFu;
        }
        const s_Irect16 swatch = {Short(win->obj.rect.x + edit->rightMargin - 140),
                                  Short(win->obj.rect.y + Whole(labelY - h)), 84, 22};
        UISetFlatColor(color);
        UIDrawBeveledRect(&swatch, kSwatchDark, kSwatchLight);
    }
    // Restores the scale read before drawing, so later text is not affected by the labels.
    FontSetScale(oldX, oldY);
}

// Copies the controls back into memory, row by row. Structures, colours and bit arrays fall to the
// default case: their buttons open windows that work on the field itself.
void StructEditUpdateStruct(s_struct_edit* edit) {
    for (long i = 0; i < edit->numVars; ++i) {
        s_ui_object* o = edit->objects[i];
        const s_struct_var* var = &edit->varList[i];
        if (!o) continue;
        void* base = edit->variable;
        switch (var->type) {
            case TYPE_BOOLEAN:
                StructEditSetUint32(base, var, CheckBoxGet(reinterpret_cast<s_checkbox_obj*>(o)) ? 1u : 0u);
                break;
            case TYPE_FLOAT32: {
                float v = 0.0f;
                if (StructEditParseFloat32(reinterpret_cast<s_line_edit_obj*>(o), &v)) StructEditSetFloat32(base, var, v);
                break;
            }
            case TYPE_SINT8:
            case TYPE_SINT16:
            case TYPE_SINT32:
            case TYPE_UINT8:
            case TYPE_UINT16:
            case TYPE_UINT32: {
                uint32_t v = 0;
                // Text that is not a number leaves the field as it was.
                if (StructEditParseUint(reinterpret_cast<s_line_edit_obj*>(o), &v)) StoreInt(base, var, v);
                break;
            }
            // Stores the number of the choice, matching how StructEditOpen preselects it.
            case TYPE_ENUM: StructEditSetUint32(base, var, MultiEditGet(reinterpret_cast<s_multi_edit_obj*>(o))); break;
            case TYPE_VECTOR3:
            case TYPE_VECTOR4: {
                float v[4] = {};
                const s_line_edit_obj* e = reinterpret_cast<s_line_edit_obj*>(o);
                if (var->type == TYPE_VECTOR4) {
                    // Loaded first so that a component whose text is no number keeps its current
                    // value.
                    StructEditGetVector4(base, var, v);
                    StructEditParseVector4(e, v);
                    StructEditSetVector4(base, var, v);
                } else {
                    StructEditGetVector3(base, var, v);
                    StructEditParseVector3(e, v);
                    StructEditSetVector3(base, var, v);
                }
                break;
            }
            default: break;
        }
    }
}

int StructEditEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    // Selects the window's level and also filters: an event from a window that is not a recorded
    // level is ignored.
    s_struct_edit* edit = StructEditSetParent(obj);
    if (!edit) return 0;
    if (type == UI_OBJ_EVENT_DRAW) {
        StructEditDraw(edit);
    } else if (type == UI_OBJ_EVENT_CLOSE) {
        // The values must be read before the arrays are freed, since the controls are reached
        // through them.
        StructEditUpdateStruct(edit);
        FreeArrays(edit);
        edit->windowObj = nullptr;
        // Drops this level together with any above it. The callback runs after that, when the
        // level is free again and a new editor could use it.
        StructEditStackDepth = obj->id;
        if (StructEditCallback) StructEditCallback(STRUCT_EDIT_OKAY);
    }
    return 0;
}

void StructEditLineEditCallBack(s_line_edit_obj* lineEdit, e_line_edit_event event) {
    s_struct_edit* edit = StructEditSetParentFromChild(&lineEdit->obj);
    if (!edit) return;
    const long index = lineEdit->obj.parm;
    // Vector components (and rows outside this window) have no step.
    if (index < edit->baseIndex || index >= edit->baseIndex + edit->numVars) return;
    const s_struct_var* var = &StructEditVars[index];
    if (!IsNumber(var->type)) return;
    // An event other than a step up counts as a step down.
    const float sign = event == LINE_EDIT_EVENT_VALUE_UP ? 1.0f : -1.0f;
    if (var->type == TYPE_FLOAT32) {
        StructEditSetFloat32(edit->variable, var, StructEditGetFloat32(edit->variable, var) + sign * var->parm[2]);
    } else {
        // Integer rows use the whole part of the step, so 0.5 changes nothing. Stepping past a
        // field's range wraps: a UINT8 of 255 plus 1 is stored as 0.
        const uint32_t step = uint32_t(Whole(var->parm[2]));
        // The step starts from the value in memory, not from the text, which is then rewritten
        // from the new value.
        const uint32_t v = LoadInt(edit->variable, var);
        StoreInt(edit->variable, var, sign > 0.0f ? v + step : v - step);
    }
    FormatRow(edit->variable, var, lineEdit->text, sizeof lineEdit->text);
    if ((lineEdit->flags & LINE_EDIT_FLAG_APPLY) && StructEditCallback) StructEditCallback(STRUCT_EDIT_APPLY);
}

// ---- Buttons ----

int StructEditButtonFunc(s_ui_object* button) {
    s_struct_edit* edit = StructEditSetParentFromChild(button);
    if (!edit) return 1;
    long x, y;
    ScreenCentre(&x, &y);
    // The parent's memory is the base and the row number leads to the nested entry, so both
    // windows edit the same structure without a copy in between.
    StructEditOpen(x, y, button->parm, edit->variable, StructEditCallback);
    return 1;
}

int RGBAEditButtonFunc(s_ui_object* button) {
    s_struct_edit* edit = StructEditSetParentFromChild(button);
    if (!edit) return 1;
    const s_struct_var* var = &StructEditVars[button->parm];
    long x, y;
    ScreenCentre(&x, &y);
    // The dialogs are given the field's own address, so the structure must stay in place while
    // they are open.
    void* field = Field(edit->variable, var);
    if (var->type == TYPE_RGBA) RGBADialogOpen(int32_t(x), int32_t(y), var->name, static_cast<uint32_t*>(field));
    else RGBAVectorDialogOpen(int32_t(x), int32_t(y), var->name, static_cast<s_Vector4*>(field));
    return 1;
}

int BitArrayButtonFunc(s_ui_object* button) {
    s_struct_edit* edit = StructEditSetParentFromChild(button);
    if (!edit) return 1;
    BitArrayVar = &StructEditVars[button->parm];
    // These rows name the bits; their own offsets are not used.
    const long first = FirstRow(BitArrayVar), count = RowCount(BitArrayVar);
    FontSet(DebugFont);
    FontSetScale(1.0f, 1.0f);
    long column = 0;
    for (long k = 0; k < count; ++k) {
        const long w = TextWidth(StructEditVars[first + k].name);
        if (w > column) column = w;
    }
    column += 30;
    // Two columns, the left one taking the odd row: 7 bits give (7 + 1) / 2 = 4 on the left and 3
    // on the right.
    const long width = 2 * column + 30, half = (count + 1) / 2;
    const long height = kLine * half + 30;
    long x, y;
    ScreenCentre(&x, &y);
    const s_Irect16 rect = {Short(x - width / 2), Short(y - height / 2), Short(width), Short(height)};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE | WIN_FLAG_CLOSE_BUTTON | WIN_FLAG_MODAL,
                                   BitArrayVar->name, BitArrayEventFunc);
    if (!win) return 1;
    win->obj.id = button->parm;
    const uint32_t value = StructEditGetUint32(edit->variable, BitArrayVar);
    for (long k = 0; k < count; ++k) {
        const s_struct_var* bit = &StructEditVars[first + k];
        // The bit comes from the row's parameter and not from its place in the list, so bits may
        // be listed in any order.
        const int32_t number = Whole(bit->parm[0]);
        const bool second = k >= half;
        const long cx = second ? width / 2 + 10 : 10;
        const long cy = kLine + kLine * (second ? k - half : k);
        s_checkbox_obj* c = CheckBoxOpen(int32_t(cx), int32_t(cy), bit->name, number, nullptr);
        if (!c) continue;
        // Kept as the control's id, by which BitArrayEventFunc tells which bit a box stands for.
        c->obj.id = number;
        // The range is tested before the shift, because shifting a 32-bit value by 32 or more is
        // undefined. A number outside 0..31 shows unchecked.
        CheckBoxSetCheck(c, number >= 0 && number < 32 && (value >> number & 1u));
        UIObjectLink(&win->obj, &c->obj);
    }
    return 1;
}

int BitArrayEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    if (type != UI_OBJ_EVENT_CLOSE || !BitArrayVar || StructEditStackDepth <= 0) return 0;
    // The bit window adds no level, so the top one is the editor whose button opened it.
    s_struct_edit* edit = &StructEditStack[StructEditStackDepth - 1];
    // Built from 0, so a bit without a checkbox comes out cleared. Boxes numbered outside 0..31
    // match no pass of the loop.
    uint32_t value = 0;
    for (int32_t bit = 0; bit < 32; ++bit)
        for (s_ui_object* o = obj->childNext; o; o = o->next)
            if (o->type == UI_OBJ_CHECKBOX && o->id == bit && CheckBoxGet(reinterpret_cast<s_checkbox_obj*>(o)))
                value |= 1u << bit;
    StructEditSetUint32(edit->variable, BitArrayVar, value);
    // Marks the bit window as done, so a further close event changes nothing.
    BitArrayVar = nullptr;
    return 0;
}

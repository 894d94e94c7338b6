// The ready-made dialogs of the tool window kit: the polled list dialog and its live variant, the
// message box, and the colour dialogs over a packed colour or a colour vector. One of each kind can be
// open at a time: their state is the module's.
#include <cstdio>

#include "engine/Debug.h"
#include "engine/UIObject.h"
#include "engine/UIObject_local.h"

using namespace ui;

// Builds small dialogs from windows, lists, buttons and scrollbars, and hands back their outcome
// in two ways. The list dialogs only record what happened: button and list handlers write
// ListDialogState and ListDialogSelection, and the owner polls these with ListDialogQuery and
// takes the window down with ListDialogClose. The message box and the colour dialogs are modal and
// close themselves from their button handlers; Okay in a colour dialog first writes the result
// through RGBADst or RGBAVectorDst. The openers return NULL when a record for the window or a
// control cannot be had.
s_listbox ListDialogListBox = {0, 0, nullptr, 0, 220, 10};
s_listbox ListDialogListBox2 = {0, 0, nullptr, 0, 128, 8};
int32_t ListDialogSelection = 0;
int32_t ListDialogState = LIST_DIALOG_STATE_INVALID;
// Borrowed, not copied: DialogDraw reads the strings again at each draw, so the array passed to
// DialogOpen has to live as long as the message box.
const char* const* DialogStrings = nullptr;
int32_t NumDialogStrings = 0;
s_scrollbar_obj* RedScrollbar = nullptr;
s_scrollbar_obj* GreenScrollbar = nullptr;
s_scrollbar_obj* BlueScrollbar = nullptr;
s_scrollbar_obj* AlphaScrollbar = nullptr;
// After a successful open at most one of RGBADst and RGBAVectorDst is set, and OkayButtonFunc
// writes only through the one that is.
uint32_t* RGBADst = nullptr;
s_Vector4* RGBAVectorDst = nullptr;

namespace {

// A button linked into `win` with its pad key; false when no record was left for it.
bool AddButton(s_window_obj* win, int32_t x, int32_t y, const char* text, UIButtonFunc func, uint32_t padKey,
               s_button_obj** out = nullptr) {
    s_button_obj* b = ButtonOpen(x, y, text, func);
    if (!b) return false;
    b->padKey = padKey;
    // Once linked, the button is closed together with the window, so callers do not clean it up
    // themselves. `out` is written only on success.
    UIObjectLink(&win->obj, &b->obj);
    if (out) *out = b;
    return true;
}

// A dialog whose window or controls could not all be had is closed again, so no half-built dialog
// stays on screen and the caller gets NULL.
s_window_obj* Abandon(s_window_obj* win) {
    if (win) UIObjectClose(&win->obj);
    return nullptr;
}

// The debug font with default text state, as every dialog's window and controls take it.
void DialogFont() { FontSetDefaults(DebugFont); }

// Sizes a list dialog's window around its list and adds its buttons; false when a button could not be had.
typedef bool (*ListDialogLayout)(s_window_obj* win, s_listbox_obj* list, const Scale& s, const char* buttonName);

bool LayoutListDialog(s_window_obj* win, s_listbox_obj* list, const Scale& s, const char* buttonName) {
    // At scale 1 a list 220 wide and 100 high gives a window of 350 by 136, with both buttons at x
    // 266 and at y 72 and 104.
    const int32_t width = Whole(float(ListboxGetWidth(list)) + 130.0f * s.sx);
    const int32_t height = Whole(float(list->obj.rect.h) + 36.0f * s.sy);
    // The caller's x is replaced by one that centres the window on the screen; only y is kept. A
    // window too wide to fit starts at 0.
    int32_t x = DrawContext.screenCenter.x - width / 2;
    if (x < 0) x = 0;
    win->obj.rect = {Short(x), win->obj.rect.y, Short(width), Short(height)};
    const int32_t bx = Whole(float(width) - 84.0f * s.sx);
    return AddButton(win, bx, Whole(float(height) - 64.0f * s.sy), buttonName, SelectButtonFunc, KEY_A) &&
           AddButton(win, bx, Whole(float(height) - 32.0f * s.sy), "Cancel", CloseButtonFunc, KEY_B);
}

bool LayoutLiveListDialog(s_window_obj* win, s_listbox_obj* list, const Scale& s, const char*) {
    const int32_t width = Whole(float(ListboxGetWidth(list)) + 43.0f * s.sx);
    const int32_t height = Whole(float(list->obj.rect.h) + 66.0f * s.sy);
    // Unlike LayoutListDialog this sets only the size, so the window stays at the caller's x and
    // y.
    win->obj.rect.w = Short(width);
    win->obj.rect.h = Short(height);
    return AddButton(win, Whole(float(width) - 56.0f * s.sx), Whole(float(height) - 32.0f * s.sy), "Close",
                     CloseButtonFunc, KEY_B);
}

// What both list dialogs share: the debug font for the window and its controls (the caller's text
// scale comes back at the end), the window, the list showing `selection`, the layout, and the state.
s_window_obj* OpenListDialog(int32_t x, int32_t y, const char* const* strings, int32_t numStrings, s_listbox* def,
                             int32_t selection, const char* title, const char* buttonName, ListDialogLayout layout,
                             e_list_dialog_state state) {
    float oldX = 1.0f, oldY = 1.0f;
    FontGetScale(&oldX, &oldY);
    // WindowOpen stores the current font and scale in its record, so the debug font has to be set
    // before it, and the caller's scale saved before that.
    DialogFont();
    const Scale s = CurrentScale();
    def->items = strings;
    def->numItems = strings && numStrings > 0 ? numStrings : 0;
    const s_Irect16 rect = {Short(x), Short(y), 0, 0};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE, title, nullptr);
    s_listbox_obj* list = win ? ListboxOpen(Whole(10.0f * s.sx), Whole(28.0f * s.sy), def, ListboxFunc) : nullptr;
    if (list) {
        UIObjectLink(&win->obj, &list->obj);
        ListboxSetSelection(list, selection);
    }
    // The layout needs the list, because the window's size comes from the list's rectangle. A
    // failure at either step ends in a closed window and NULL.
    if (win && !(list && layout(win, list, s, buttonName))) win = Abandon(win);
    FontSetScale(oldX, oldY);
    if (!win) return nullptr;
    ListDialogSelection = selection;
    ListDialogState = state;
    return win;
}

}  // namespace

// ---- List dialogs ----

s_window_obj* ListDialogOpen(int32_t x, int32_t y, const char* const* strings, int32_t numStrings,
                             const char* buttonName, int32_t selection, const char* title) {
    return OpenListDialog(x, y, strings, numStrings, &ListDialogListBox, selection, title, buttonName,
                          LayoutListDialog, LIST_DIALOG_STATE_IDLE);
}

s_window_obj* ListDialogOpen2(int32_t x, int32_t y, const char* const* strings, int32_t numStrings, int32_t selection,
                              const char* title) {
    // Starts in the SELECT state, so a poller can take the current row from the first query on.
    // There is no button for selecting, only one for closing.
    return OpenListDialog(x, y, strings, numStrings, &ListDialogListBox2, selection, title, nullptr,
                          LayoutLiveListDialog, LIST_DIALOG_STATE_SELECT);
}

e_list_dialog_state ListDialogQuery(s_window_obj*, int32_t* selection) {
    // The answer comes from the module's state, not from the window passed in. `selection` may be
    // null, and asking does not reset the state.
    if (selection) *selection = ListDialogSelection;
    return e_list_dialog_state(ListDialogState);
}

void ListDialogClose(s_window_obj* win) {
    if (win) UIObjectClose(&win->obj);
    ListDialogState = LIST_DIALOG_STATE_INVALID;
}

int SelectButtonFunc(s_ui_object*) {
    ListDialogState = LIST_DIALOG_STATE_SELECT;
    return 1;
}

int CloseButtonFunc(s_ui_object*) {
    // The window stays open: the owner finds the CLOSE state at its next query and calls
    // ListDialogClose. The call below allows the menu bar's fade again.
    ListDialogState = LIST_DIALOG_STATE_CLOSE;
    UIFadeOutEnable(1);
    return 1;
}

int ListboxFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    // The index is copied at each event that arrives here, so the selection follows the list
    // before anything is confirmed. Returning 0 lets the list's own handler run as well.
    ListDialogSelection = reinterpret_cast<s_listbox_obj*>(obj)->index;
    if (type == UI_OBJ_EVENT_USER && (Mouse.buttonDoubleClick & MOUSE_EITHER)) ListDialogState = LIST_DIALOG_STATE_SELECT;
    return 0;
}

// ---- Message box ----

namespace {

void DialogDraw(s_window_obj* win) {
    const Scale s = CurrentScale();
    FontSetDefaults(DebugFont);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    const float x = float(win->obj.rect.w / 2);
    float y = float(Whole(50.0f * s.sy));
    const float line = FontCharHeight();
    for (int32_t i = 0; i < NumDialogStrings; ++i, y += line) {
        if (i == 0) DrawSetFlatColor(WHITE);
        else UISetFlatColor(TEXT);
        UIFontDrawString(x, y, DialogStrings[i]);
    }
    FontSetJustification(FONT_JUSTIFY_LEFT);
}

}  // namespace

s_window_obj* DialogOpen(int32_t x, int32_t y, const char* const* strings, int32_t numStrings, const char* title) {
    DialogStrings = strings;
    NumDialogStrings = strings && numStrings > 0 ? numStrings : 0;
    DialogFont();
    const Scale s = CurrentScale();
    int32_t widest = 0, lines = 0;
    for (int32_t i = 0; i < NumDialogStrings; ++i) {
        const int32_t w = TextWidth(strings[i]);
        if (w > widest) widest = w;
        lines += Whole(FontCharHeight());
    }
    const int32_t width = widest + Whole(20.0f * s.sx), height = lines + Whole(80.0f * s.sy);
    const s_Irect16 rect = {Short(x - width / 2), Short(y - height / 2), Short(width), Short(height)};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE | WIN_FLAG_CLOSE_BUTTON | WIN_FLAG_MODAL,
                                   title, DialogEventFunc);
    if (!win) return nullptr;
    if (!AddButton(win, Whole(float(width / 2) - 24.0f * s.sx), Whole(float(height) - 32.0f * s.sy), "Okay",
                   DialogCloseButtonFunc, KEY_A))
        return Abandon(win);
    ListDialogState = LIST_DIALOG_STATE_IDLE;
    return win;
}

int DialogCloseButtonFunc(s_ui_object* button) {
    if (button->parent) UIObjectClose(button->parent);
    UIFadeOutEnable(1);
    return 1;
}

int DialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    if (type == UI_OBJ_EVENT_DRAW) {
        s_window_obj* win = reinterpret_cast<s_window_obj*>(obj);
        UIStartDrawToWindow(win);
        DialogDraw(win);
        UIEndDrawToWindow();
    }
    // 0 leaves mouse and pad events to WindowEventFunc, and answers the title bar button's close
    // event so that the window may close.
    return 0;
}

// ---- Colour dialogs ----

namespace {

s_scrollbar_obj** const Sliders[4] = {&RedScrollbar, &GreenScrollbar, &BlueScrollbar, &AlphaScrollbar};

int32_t SliderValue(int i) { return *Sliders[i] ? Whole((*Sliders[i])->value) : 0; }

uint32_t SliderColor() {
    // Packed from the top byte down as red, green, blue, alpha: sliders at 0x33, 0x66, 0x99 and
    // 0xFF give 0x336699FF.
    return uint32_t(SliderValue(0)) << 24 | uint32_t(SliderValue(1)) << 16 | uint32_t(SliderValue(2)) << 8 |
           uint32_t(SliderValue(3));
}

// A colour component as a byte: 0 to 1 maps to 0 to 255; values outside are held at the ends, so they
// never spill into the neighbouring byte.
uint32_t ComponentByte(float c) {
    const int32_t v = Whole(255.0f * c);
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

s_window_obj* RGBADialogOpen(int32_t x, int32_t y, const char* title, uint32_t* color) {
    float oldX = 1.0f, oldY = 1.0f;
    FontGetScale(&oldX, &oldY);
    const Scale s = CurrentScale();
    const int32_t width = Whole(364.0f * s.sx), height = Whole(140.0f * s.sy);
    const s_Irect16 rect = {Short(x - width / 2), Short(y - height / 2), Short(width), Short(height)};
    s_window_obj* win =
        WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE | WIN_FLAG_MODAL, title, RGBADialogEventFunc);
    for (s_scrollbar_obj** slider : Sliders) *slider = nullptr;
    if (!win) return nullptr;
    const uint32_t c = color ? *color : 0;
    for (int i = 0; i < 4; ++i) {
        const s_Irect16 bar = {Short(Whole(30.0f * s.sx)), Short(Whole(26.0f * s.sy + float(i) * 28.0f * s.sy)),
                               Short(Whole(200.0f * s.sx)), Short(Whole(20.0f * s.sy))};
        // The shift picks the byte for slider i, 24 for red at i = 0 down to 0 for alpha at i = 3,
        // matching the order in SliderColor.
        s_scrollbar_obj* sb = ScrollbarOpen(&bar, SCROLLBAR_FLAG_HORIZONTAL, 1, 256, int32_t((c >> (24 - 8 * i)) & 0xFF));
        if (!sb) {
            // Cleared before the window goes: the scrollbars already linked are closed with it,
            // and SliderValue must not read their records.
            for (s_scrollbar_obj** slider : Sliders) *slider = nullptr;
            return Abandon(win);
        }
        UIObjectLink(&win->obj, &sb->obj);
        *Sliders[i] = sb;
    }
    s_button_obj* cancel = nullptr;
    s_button_obj* okay = nullptr;
    if (!AddButton(win, Whole(float(width) - 82.0f * s.sx), Whole(float(height) - 34.0f * s.sy), "Cancel",
                   CancelButtonFunc, KEY_B, &cancel) ||
        !AddButton(win, Whole(float(width) - 82.0f * s.sx), Whole(float(height) - 65.0f * s.sy), "Okay",
                   OkayButtonFunc, KEY_A, &okay)) {
        for (s_scrollbar_obj** slider : Sliders) *slider = nullptr;
        return Abandon(win);
    }
    okay->obj.rect.w = cancel->obj.rect.w;
    FontSetScale(oldX, oldY);
    RGBADst = color;
    RGBAVectorDst = nullptr;
    return win;
}

s_window_obj* RGBAVectorDialogOpen(int32_t x, int32_t y, const char* title, s_Vector4* vector) {
    uint32_t color = ComponentByte(vector->x) << 24 | ComponentByte(vector->y) << 16 | ComponentByte(vector->z) << 8 |
                     ComponentByte(vector->w);
    s_window_obj* win = RGBADialogOpen(x, y, title, &color);
    // RGBADialogOpen was given the address of the local `color`, which ends with this call, so
    // that target is dropped. Okay writes to the caller's vector instead, which must outlive the
    // dialog.
    RGBADst = nullptr;
    RGBAVectorDst = win ? vector : nullptr;
    return win;
}

int RGBADialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    if (type != UI_OBJ_EVENT_DRAW) return 0;
    s_window_obj* win = reinterpret_cast<s_window_obj*>(obj);
    const Scale s = CurrentScale();
    UIStartDrawToWindow(win);
    UISetFlatColor(TEXT);
    static const char* const labels[4] = {"R", "G", "B", "A"};
    const int32_t x0 = Whole(10.0f * s.fx);
    int32_t y = Whole(46.0f * s.fy);
    for (int i = 0; i < 4; ++i, y += Whole(28.0f * s.fy)) {
        UIFontDrawString(float(x0), float(y), labels[i]);
        char value[16];
        std::snprintf(value, sizeof value, "%d", int(SliderValue(i)));
        FontSetJustification(FONT_JUSTIFY_RIGHT);
        UIFontDrawString(float(x0) + 262.0f * s.sx, float(y), value);
        FontSetJustification(FONT_JUSTIFY_LEFT);
    }
    // The swatch lies outside the window, 10 units to the right of its frame, since coordinates
    // here count from the window's corner.
    const s_Irect16 swatch = {Short(Whole(float(win->obj.rect.w) + 10.0f * s.sx)), 0, Short(Whole(60.0f * s.sx)),
                              Short(Whole(60.0f * s.sy))};
    UISetFlatColor(SliderColor());
    UIDrawBeveledRect(&swatch, LIGHT, LIGHT);
    UIEndDrawToWindow();
    return 0;
}

int OkayButtonFunc(s_ui_object* button) {
    // The sliders are read before the window is closed, because closing it closes the scrollbars
    // they point to.
    if (RGBADst) *RGBADst = SliderColor();
    if (RGBAVectorDst) {
        RGBAVectorDst->x = float(SliderValue(0)) / 255.0f;
        RGBAVectorDst->y = float(SliderValue(1)) / 255.0f;
        RGBAVectorDst->z = float(SliderValue(2)) / 255.0f;
        RGBAVectorDst->w = float(SliderValue(3)) / 255.0f;
    }
    if (button->parent) UIObjectClose(button->parent);
    return 1;
}

int CancelButtonFunc(s_ui_object* button) {
    if (button->parent) UIObjectClose(button->parent);
    return 1;
}

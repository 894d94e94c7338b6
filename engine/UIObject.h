// The tool window kit: a retained-mode set of windows, menu bars, menus and controls that the developer
// tools build their screens from. Every object lives in one fixed pool and is visited once per frame by
// the kit's task, which runs a UI pass (pointer and pad events, focus, closes) and a draw pass (oldest
// object first, newest on top). On top of the widgets sit the ready-made dialogs: the polled list
// dialog, its live variant, the message box and the colour dialogs.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/MathUtil.h"

struct s_font;
struct s_thread;
struct s_debug_memory;
struct s_stdrec;

// ---- Objects ----

enum e_ui_obj_type {
    UI_OBJ_WINDOW = 0,
    UI_OBJ_BUTTON = 1,
    UI_OBJ_MENUBAR = 2,
    UI_OBJ_MENU = 3,
    UI_OBJ_LISTBOX = 4,
    UI_OBJ_CHECKBOX = 5,
    UI_OBJ_SCROLLBAR = 6,
    UI_OBJ_RADIO_BUTTON = 7,
    UI_OBJ_LINE_EDIT = 8,
    UI_OBJ_TEXT_EDIT = 9,
    UI_OBJ_MULTI_EDIT = 10
};

enum e_ui_obj_event_type {
    UI_OBJ_EVENT_IDLE = 0,
    UI_OBJ_EVENT_FOCUS = 1,
    UI_OBJ_EVENT_DEFOCUS = 2,
    UI_OBJ_EVENT_UI = 3,
    UI_OBJ_EVENT_MOUSE_UI = 4,
    UI_OBJ_EVENT_PAD_UI = 5,
    UI_OBJ_EVENT_KEYBOARD_UI = 6,
    UI_OBJ_EVENT_MOUSE_NEW = 7,
    UI_OBJ_EVENT_MOUSE_UP = 8,
    UI_OBJ_EVENT_MOUSE_DOWN = 9,
    UI_OBJ_EVENT_MOUSE_OVER = 10,
    UI_OBJ_EVENT_OPEN = 11,
    UI_OBJ_EVENT_CLOSE = 12,
    UI_OBJ_EVENT_DRAW = 13,
    UI_OBJ_EVENT_USER = 14
};

// Object flags. The kit uses these four and keeps bit 31 for itself; the other bits are the callers'.
constexpr uint32_t UI_OBJ_FLAG_SHOWN = 0x08;  // gets the UI pass and is drawn
constexpr uint32_t UI_OBJ_FLAG_CLOSE = 0x20;  // closed in the next UI pass
constexpr uint32_t UI_OBJ_FLAG_MODAL = 0x40;  // while one exists only it gets the UI pass
constexpr uint32_t UI_OBJ_FLAG_FOCUS = 0x80;  // has the pad focus among its siblings

struct s_ui_object;
// An event handler: non-zero when it handled the event.
typedef int (*UIEventFunc)(s_ui_object* obj, e_ui_obj_event_type type);

// The header every widget record begins with (field `obj`).
struct s_ui_object {
    s_ui_object* next;       // sibling links; the first top-level object and the first child have no prev
    s_ui_object* prev;
    s_ui_object* childNext;  // first child (newest first)
    s_ui_object* childPrev;  // not used by the kit
    s_ui_object* parent;     // owner; a menu's parent is its menu bar although the menu is top-level
    s_ui_object* extra;      // back pointer of an auxiliary object (a drop-down's list to its drop-down)
    UIEventFunc systemFunc;  // the widget's own handler
    UIEventFunc userFunc;    // the caller's handler, called first
    e_ui_obj_type type;
    int32_t id;
    int32_t parm;
    uint32_t flags;
    s_Irect16 rect;  // top-level: screen pixels; children: relative to the parent's origin
    s_font* font;    // the current font when the object was opened
    s_Vector2 scale; // the text scale when the object was opened
};

// ---- Windows, menu bars and menus ----

enum e_window_state { WIN_STATE_IDLE = 0, WIN_STATE_MOVE = 1 };

constexpr uint32_t WIN_FLAG_FRAME = 0x1;         // background and bevelled frame
constexpr uint32_t WIN_FLAG_TITLE = 0x2;         // title bar, dragged by the pointer
constexpr uint32_t WIN_FLAG_CLOSE_BUTTON = 0x4;  // a close button child
constexpr uint32_t WIN_FLAG_MODAL = 0x8;

struct s_button_obj;

struct s_window_obj {
    s_ui_object obj;
    s_ui_object* next;  // not used by the kit
    s_ui_object* prev;  // not used by the kit
    uint32_t flags;
    uint32_t bkgColor;
    char title[64];
    s_Irect16 titleBarRect;  // relative to the window
    s_button_obj* closeButton;
    UIEventFunc func;  // not used by the kit
    e_window_state state;
};

constexpr uint32_t MENU_ITEM_ENABLED = 0x1;
constexpr uint32_t MENU_ITEM_SEPARATOR = 0x2;
constexpr uint32_t MENU_ITEM_CHECKED = 0x4;

struct s_menu_item;
typedef void (*UIMenuItemFunc)(s_menu_item* item);

// A caller's menu entry; a name beginning with '-' is a separator row.
struct s_menu_item {
    uint32_t flags;
    uint32_t id;
    const char* name;
    s_Irect16 rect;  // screen coordinates, filled by MenuOpen
    UIMenuItemFunc func;
    uint16_t key, accelKey;  // not used by the kit
};

// A caller's menu bar entry.
struct s_menu {
    const char* name;
    s_Irect16 rect;  // the title, filled by MenubarOpen
    int32_t numItems;
    s_menu_item* itemList;
};

enum e_menubar_state { MENUBAR_IDLE = 0, MENUBAR_OPEN = 1 };
constexpr uint16_t MENUBAR_FLAG_FADE = 0x1;

struct s_menu_obj;

struct s_menubar_obj {
    s_ui_object obj;
    e_menubar_state state;
    int16_t menuIndex;      // the open or last opened menu, -1 none
    int16_t menuItemIndex;
    int16_t menuIdleIndex;  // the title under the pointer, -1 none
    int16_t flags;
    uint32_t bkgColor;
    uint32_t textColor;
    uint32_t hiliteColor;
    float fadeTimer;  // seconds
    int32_t numMenus;
    s_menu* menuList;
    s_menu_obj* menu;  // the open menu or NULL
};

struct s_menu_obj {
    s_ui_object obj;
    int32_t index;  // highlighted item, -1 none
    uint32_t bkgColor;
    uint32_t textColor;
    uint32_t hiliteColor;
    int32_t numItems;
    s_menu_item* itemList;  // the caller's table
};

// ---- Controls ----

enum e_button_state { BUTTON_UP = 0, BUTTON_DOWN = 1, BUTTON_DOWN_OUTSIDE = 2 };
enum e_ui_obj_button_type { UI_OBJ_BUTTON_TYPE_TEXT = 0, UI_OBJ_BUTTON_TYPE_CLOSE = 1, UI_OBJ_BUTTON_TYPE_ICON = 2 };

// Called when a button is clicked or a check box toggled.
typedef int (*UIButtonFunc)(s_ui_object* obj);

struct s_button_obj {
    s_ui_object obj;
    e_button_state state;
    e_ui_obj_button_type type;
    char text[64];
    uint32_t bkgColor;
    uint32_t textColor;
    uint32_t padKey;  // pad bits that press the button, 0 = none
    UIButtonFunc func;
};

constexpr uint32_t CHECKBOX_FLAG_ENABLED = 0x1;
constexpr uint32_t CHECKBOX_FLAG_CHECKED = 0x4;

struct s_checkbox_obj {
    s_ui_object obj;
    uint32_t flags;
    e_button_state state;
    char text[64];
    uint32_t bkgColor;
    uint32_t textColor;  // not used by the drawing
    UIButtonFunc func;
    uint32_t padKey;
    uint16_t id;
    int16_t pad;
};

constexpr uint32_t LISTBOX_FLAG_RAISED = 0x1;
constexpr uint32_t LISTBOX_FLAG_SCROLLBAR = 0x2;

// A caller's list box definition.
struct s_listbox {
    uint32_t flags;
    int32_t numItems;
    const char* const* items;
    uint32_t id;
    int16_t width;   // minimum text width, pixels
    int16_t height;  // visible rows, 0 = as many as items
};

struct s_scrollbar_obj;

struct s_listbox_obj {
    s_ui_object obj;
    uint32_t flags;
    int32_t index;  // selected row
    uint32_t bkgColor;
    uint32_t textColor;
    uint32_t hiliteColor;
    const char* const* items;
    int32_t numItems;
    int16_t height;  // visible rows
    int16_t lineHeight;
    int32_t top;  // first visible row
    s_scrollbar_obj* scrollbar;
};

constexpr uint32_t SCROLLBAR_FLAG_CHANGED = 0x1;
constexpr uint32_t SCROLLBAR_FLAG_HORIZONTAL = 0x2;

struct s_scrollbar_obj {
    s_ui_object obj;
    e_button_state upState, downState, pageUpState, pageDownState, thumbState;
    uint32_t flags;
    float value;
    float maxValue;
    float height;  // the page, in value units
    s_Irect16 upRect, downRect, thumbRect, pageUpRect, pageDownRect;
    float thumbScale;      // thumb pixels per value unit
    int32_t thumbTravel;   // pixels the thumb can move
    int32_t thumbPos;      // the thumb's leading edge
    int32_t thumbBasePos;  // the thumb's leading edge at value 0
    uint32_t bkgColor;
    uint32_t buttonColor;
    uint32_t textColor;
};

constexpr uint32_t LINE_EDIT_FLAG_ARROWS = 0x1;
enum e_line_edit_event { LINE_EDIT_EVENT_VALUE_UP = 0, LINE_EDIT_EVENT_VALUE_DOWN = 1 };

struct s_line_edit_obj;
typedef void (*UILineEditCallback)(s_line_edit_obj* lineEdit, e_line_edit_event event);

struct s_line_edit_obj {
    s_ui_object obj;
    uint32_t flags;
    char text[128];
    uint32_t bkgColor;
    uint32_t textColor;
    uint32_t buttonColor;
    e_button_state upState, downState;
    s_Irect16 upRect, downRect;
    uint16_t cursorStart, cursorEnd;  // the selection [start, end); equal: a caret
    UIEventFunc func;                 // kept for the caller
    UILineEditCallback callback;      // called by the arrows
};

struct s_multi_edit_obj {
    s_ui_object obj;
    uint32_t flags;
    int32_t value;  // the chosen item
    e_button_state buttonState;
    s_Irect16 buttonRect;
    uint32_t bkgColor;
    uint32_t textColor;
    uint32_t hiliteColor;
    const char* const* items;
    int32_t numItems;
    UIEventFunc func;
    s_listbox_obj* listbox;  // the open drop list, or NULL
};

// ---- Dialogs ----

enum e_list_dialog_state {
    LIST_DIALOG_STATE_INVALID = 0,  // no dialog, or closed
    LIST_DIALOG_STATE_IDLE = 1,     // open, no answer yet
    LIST_DIALOG_STATE_CLOSE = 2,    // cancelled
    LIST_DIALOG_STATE_SELECT = 3    // a row was chosen
};

// ---- Kit state ----

extern s_stdrec* UIObjectRecords;
extern s_debug_memory* UIObjectDebugMem;
extern s_thread* UIObjectThreadFuncPtr;
extern s_Vector2 UIObjectPos;      // drawing origin added by every drawing function
extern s_Vector2 UIObjectPosSave;
extern float UIAlpha;              // kit alpha, 1.0 opaque
extern int UIFadeOutEnabled;
extern int UIStatusEnabled;
extern int UIDisableMouse;         // the kit owns the pointer this frame
extern int UIQuitFlag;             // the tools' own frame loops end on it

// ---- Core ----

// Creates the pool of `count` objects, the kit's task and its tracking list, and enables the kit.
// 1 when the pool was created.
long UIObjectWarmReset(uint32_t count);
void UIObjectThreadFunc(s_thread* thread, void* record);
void* UIObjectRecordAlloc();
void UIObjectRecordInsertList(void* record);
void UIObjectCloseAll();
s_ui_object* UIObjectFirst();  // the head of the top-level list

void UIObjectLink(s_ui_object* parent, s_ui_object* child);
s_ui_object* UIObjectFindId(s_ui_object* parent, int32_t id);
UIEventFunc UIObjectSetEventFunc(s_ui_object* obj, UIEventFunc func);

void UIObjectClose(s_ui_object* obj);
void UIObjectRemove(s_ui_object* obj);
void UIObjectRemoveAll(s_ui_object* obj);
void UIObjectRequestClose(s_ui_object* obj);
void UIObjectRequestCloseAll(s_ui_object* obj);

int UIObjectEvent(s_ui_object* obj, e_ui_obj_event_type type);
void UIObjectFocus(s_ui_object* obj);
void UIObjectFocusChild(s_ui_object* parent, s_ui_object* obj);
void UIObjectFocusNextChild(s_ui_object* parent);
s_ui_object* UIObjectFindModal();
s_ui_object* UIObjectFindWindow();
void UIObjectUpdateFocus();
void UIObjectUpdateFocusChild(s_ui_object* parent);

void UISetEnabled();
void UISetDisabled();
int UIGetEnabled();
void UIFadeOutEnable(int value);

// Drawing, offset by UIObjectPos.
void UISetFlatColor(uint32_t color);
void UIDrawRect(const s_Irect16* rect);
void UIDrawRectRelative(const s_Irect16* parent, const s_Irect16* rect);
void UIDrawBeveledRect(const s_Irect16* rect, uint32_t color0, uint32_t color1);
void UIDrawLine(const s_Vector3* p0, const s_Vector3* p1, float width);
void UIFontDrawString(float x, float y, const char* str);
void UIFontDrawStringRelative(const s_Irect16* parent, float x, float y, const char* str);
void UIFontDrawChar(float x, float y, int32_t c);
void UIStartDrawToWindow(s_window_obj* win);
void UIEndDrawToWindow();

// Pointer hit tests; every range is half-open.
int UIMouseWithin(const s_Irect16* rect);
int UIMouseWithinRelative(const s_Irect16* parent, const s_Irect16* rect);
int UIMouseWithinHorz(const s_Irect16* rect);
int UIMouseWithinVert(const s_Irect16* rect);

// ---- Windows, menu bars and menus ----

s_window_obj* WindowOpen(const s_Irect16* rect, uint32_t flags, const char* title, UIEventFunc func);
int WinCloseButtonFunc(s_ui_object* button);
int WindowEventFunc(s_ui_object* obj, e_ui_obj_event_type type);

s_menubar_obj* MenubarOpen(int32_t numMenu, s_menu* menus, uint16_t flags);
int MenubarEventFunc(s_ui_object* obj, e_ui_obj_event_type type);
void MenubarOpenMenu(s_menubar_obj* menubar, int32_t index);
int32_t MenubarFindMenu(s_menubar_obj* menubar, int32_t x, int32_t y);
void MenubarCloseMenu(s_menubar_obj* menubar);

s_menu_obj* MenuOpen(int32_t x, int32_t y, int32_t numItems, s_menu_item* items);
void MenuClose(s_menu_obj* menu);
void MenuSetFlagsById(s_menu* menu, int32_t id, uint32_t flags);
void MenuClrFlagsById(s_menu* menu, int32_t id, uint32_t flags);
void MenuSetSelected(s_menu* menu, uint32_t firstId, uint32_t lastId, uint32_t selectedId);
int32_t MenuFindItem(s_menu_obj* menu, int32_t x, int32_t y);
int MenuEventFunc(s_ui_object* obj, e_ui_obj_event_type type);

// ---- Controls ----

s_button_obj* ButtonOpen(int32_t x, int32_t y, const char* text, UIButtonFunc func);
s_button_obj* ButtonOpenType(int32_t x, int32_t y, int32_t size, e_ui_obj_button_type type, UIButtonFunc func);

s_checkbox_obj* CheckBoxOpen(int32_t x, int32_t y, const char* text, int32_t id, UIButtonFunc func);
void CheckBoxSetCheck(s_checkbox_obj* cbox, int selected);
int CheckBoxGet(s_checkbox_obj* cbox);

s_listbox_obj* ListboxOpen(int32_t x, int32_t y, const s_listbox* def, UIEventFunc func);
void ListboxSetSelection(s_listbox_obj* listbox, int32_t index);
void ListboxAdjustValue(s_listbox_obj* listbox, int32_t delta);
int32_t ListboxGetWidth(s_listbox_obj* listbox);

s_scrollbar_obj* ScrollbarOpen(const s_Irect16* rect, uint32_t flags, int32_t height, int32_t max, int32_t value);
void ScrollbarSetValue(s_scrollbar_obj* scrollbar, int32_t value);
void ScrollbarSetThumbPos(s_scrollbar_obj* scrollbar);
void ScrollbarAdjustValue(s_scrollbar_obj* scrollbar, int32_t delta);
int ScrollbarButtonUI(e_button_state* state, const s_Irect16* rect);

s_line_edit_obj* LineEditOpen(int32_t x, int32_t y, int32_t width, const char* text, UIEventFunc func, uint32_t flags,
                              UILineEditCallback callback);
int LineEditEventFunc(s_ui_object* obj, e_ui_obj_event_type type);
void LineEditAdjustValue(s_line_edit_obj* lineEdit, int32_t delta);
// Removes the character at `pos`; inserts `c` at `pos` (the caller keeps the text within its field).
void DeleteCharacter(char* string, int32_t pos);
void InsertCharacter(char* string, char c, int32_t pos);

s_multi_edit_obj* MultiEditOpen(int32_t x, int32_t y, const char* const* items, int32_t numItems, int32_t value);
void MultiEditSetPos(s_multi_edit_obj* multiEdit, int32_t x, int32_t y);
uint32_t MultiEditGet(s_multi_edit_obj* multiEdit);
int MultiEditListboxFunc(s_ui_object* obj, e_ui_obj_event_type type);

// ---- Dialogs ----

// The polled list dialog: open it, query it each frame, close it once the answer is used.
s_window_obj* ListDialogOpen(int32_t x, int32_t y, const char* const* strings, int32_t numStrings,
                             const char* buttonName, int32_t selection, const char* title);
// The live variant: reports the highlighted row as chosen from the first frame.
s_window_obj* ListDialogOpen2(int32_t x, int32_t y, const char* const* strings, int32_t numStrings, int32_t selection,
                              const char* title);
e_list_dialog_state ListDialogQuery(s_window_obj* win, int32_t* selection);
void ListDialogClose(s_window_obj* win);
int SelectButtonFunc(s_ui_object* button);
int CloseButtonFunc(s_ui_object* button);
int ListboxFunc(s_ui_object* obj, e_ui_obj_event_type type);

// A modal message box of `numStrings` lines (kept, not copied) with an "Okay" button.
s_window_obj* DialogOpen(int32_t x, int32_t y, const char* const* strings, int32_t numStrings, const char* title);
int DialogCloseButtonFunc(s_ui_object* button);
int DialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type);

// Colour dialogs: four sliders over a packed 0xRRGGBBAA colour or a colour vector (x, y, z, w = r, g, b, a).
s_window_obj* RGBADialogOpen(int32_t x, int32_t y, const char* title, uint32_t* color);
s_window_obj* RGBAVectorDialogOpen(int32_t x, int32_t y, const char* title, s_Vector4* vector);
int RGBADialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type);
int OkayButtonFunc(s_ui_object* button);
int CancelButtonFunc(s_ui_object* button);

extern s_listbox ListDialogListBox;
extern s_listbox ListDialogListBox2;
extern int32_t ListDialogSelection;
extern int32_t ListDialogState;
extern const char* const* DialogStrings;
extern int32_t NumDialogStrings;
extern s_scrollbar_obj* RedScrollbar;
extern s_scrollbar_obj* GreenScrollbar;
extern s_scrollbar_obj* BlueScrollbar;
extern s_scrollbar_obj* AlphaScrollbar;
extern uint32_t* RGBADst;
extern s_Vector4* RGBAVectorDst;

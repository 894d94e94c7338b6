// The tool window kit's core: the pool and the object tree, the kit's task with its UI and draw passes,
// events, focus and modal objects, enabling and fading, the drawing and hit-test functions; and the
// top-level widgets: windows, the menu bar and its menus.
#include "engine/UIObject.h"

#include <cstring>

#include "engine/DebugMemory.h"
#include "engine/Keyboard.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/UIObject_local.h"

using namespace ui;

// Runs a tree of widget records that come from one pool of equal-sized blocks, so
// UIObjectWarmReset has to run before a widget can be opened. OpenObject puts a new record at the
// head of the top-level list, and UIObjectLink moves it under a parent. The task then makes two
// walks: the UI pass sends events from the newest object down, the draw pass paints from the
// oldest up. Handlers may close objects during a walk, so UIObjectRemove only marks such records,
// and FreeClosed returns them to the pool afterwards.
s_stdrec* UIObjectRecords = nullptr;
s_debug_memory* UIObjectDebugMem = nullptr;
s_thread* UIObjectThreadFuncPtr = nullptr;
// The screen position the drawing functions add to their coordinates. DrawPass sums the corners of
// the ancestors into it, and it is zero at the top level.
s_Vector2 UIObjectPos = {0.0f, 0.0f};
s_Vector2 UIObjectPosSave = {0.0f, 0.0f};
float UIAlpha = 1.0f;
int UIFadeOutEnabled = 1;
int UIStatusEnabled = 0;
// Cleared at the start of each enabled task run, then set when the pointer is over a shown object
// or a modal object took the events.
int UIDisableMouse = 0;
int UIQuitFlag = 0;

namespace {

s_ui_object* s_TopLevel = nullptr;  // the head of the top-level list
int s_PassDepth = 0;                 // inside the kit's passes, closed records wait for the pass to end
s_ui_object* s_Closed = nullptr;     // those records, chained through childPrev

// The largest widget record: every pool record has its size.
constexpr size_t RECORD_SIZE = [] {
    // A widget type missing from this list could be larger than the pool's blocks, and the memset
    // in OpenObject would then write past its record. The result is rounded up to a multiple of
    // 16: 200 becomes 208.
    size_t sizes[] = {sizeof(s_window_obj), sizeof(s_menubar_obj), sizeof(s_menu_obj), sizeof(s_button_obj),
                      sizeof(s_checkbox_obj), sizeof(s_listbox_obj), sizeof(s_scrollbar_obj),
                      sizeof(s_line_edit_obj), sizeof(s_multi_edit_obj)};
    size_t m = 0;
    for (size_t s : sizes) m = s > m ? s : m;
    return (m + 15) & ~size_t(15);
}();

// Takes `obj` out of whichever list holds it; its own links are left as they were.
void Unlink(s_ui_object* obj) {
    // An object without a `prev` heads a list. Both kinds of head are tested, since an open menu
    // has a parent yet lives in the top-level list.
    if (obj->prev) obj->prev->next = obj->next;
    else if (s_TopLevel == obj) s_TopLevel = obj->next;
    else if (obj->parent && obj->parent->childNext == obj) obj->parent->childNext = obj->next;
    if (obj->next) obj->next->prev = obj->prev;
}

void FreeClosed() {
    while (s_Closed) {
        s_ui_object* obj = s_Closed;
        s_Closed = obj->childPrev;
        if (UIObjectRecords) RecordFree(UIObjectRecords, obj);
    }
}

// Clears the pointers other objects keep to `obj`, so that closing an object by any path never
// leaves a menu bar or a drop-down holding a record that went back to the pool.
void ForgetReferences(s_ui_object* obj) {
    if (obj->type == UI_OBJ_MENU && obj->parent && !Dead(obj->parent) && obj->parent->type == UI_OBJ_MENUBAR) {
        s_menubar_obj* bar = reinterpret_cast<s_menubar_obj*>(obj->parent);
        // The bar may already hold a different menu, and that one must not be forgotten because an
        // older one closes.
        if (bar->menu == reinterpret_cast<s_menu_obj*>(obj)) {
            bar->menu = nullptr;
            bar->state = MENUBAR_IDLE;
        }
    }
    if (obj->type == UI_OBJ_LISTBOX && obj->extra && !Dead(obj->extra) && obj->extra->type == UI_OBJ_MULTI_EDIT) {
        s_multi_edit_obj* edit = reinterpret_cast<s_multi_edit_obj*>(obj->extra);
        if (edit->listbox == reinterpret_cast<s_listbox_obj*>(obj)) edit->listbox = nullptr;
    }
}

s_ui_object* FirstFocused(s_ui_object* list) {
    for (s_ui_object* o = list; o; o = o->next)
        if (o->flags & UI_OBJ_FLAG_FOCUS) return o;
    return nullptr;
}

void FocusIn(s_ui_object* list, s_ui_object* obj) {
    // Only the first focused object is cleared, so a list must not hold more than one. Flags
    // change before the events go out, so handlers see the new state. A null `obj` just takes the
    // focus away.
    if (s_ui_object* old = FirstFocused(list)) {
        old->flags &= ~UI_OBJ_FLAG_FOCUS;
        UIObjectEvent(old, UI_OBJ_EVENT_DEFOCUS);
    }
    if (obj) {
        obj->flags |= UI_OBJ_FLAG_FOCUS;
        UIObjectEvent(obj, UI_OBJ_EVENT_FOCUS);
    }
}

// The UI pass over a sibling list. An object closed by a handler keeps its links until the pass ends,
// so the walk steps from it to the object that followed it (for a closed ancestor, the ancestor's
// next sibling) without delivering it anything more.
void UIPass(s_ui_object* obj) {
    while (obj) {
        if (Dead(obj)) {
            obj = obj->next;
            continue;
        }
        // A close asked for with UIObjectRequestClose happens here, before the object gets an
        // event in this run. Its `next` stays usable because the record is parked until the pass
        // ends.
        if (obj->flags & UI_OBJ_FLAG_CLOSE) {
            UIObjectClose(obj);
            obj = obj->next;
            continue;
        }
        // Read before the handlers run: a modal object that closes itself still ends the walk, so
        // the click that closed it does not reach the objects below.
        const bool modal = (obj->flags & UI_OBJ_FLAG_MODAL) != 0;
        if (obj->flags & UI_OBJ_FLAG_SHOWN) {
            if (Mouse.connected) {
                if (UIMouseWithin(&obj->rect)) UIDisableMouse = 1;
                UIObjectEvent(obj, UI_OBJ_EVENT_MOUSE_UI);
            }
            // The mouse event may have closed the object, hence the second test. A focused window
            // shares pad events with its direct children, which is how its buttons hear their
            // keys.
            if (!Dead(obj) && ((obj->flags & UI_OBJ_FLAG_FOCUS) ||
                               (obj->parent && (obj->parent->flags & UI_OBJ_FLAG_FOCUS))))
                UIObjectEvent(obj, UI_OBJ_EVENT_PAD_UI);
        }
        if (!Dead(obj) && obj->childNext) {
            const int32_t mx = Mouse.analog[0], my = Mouse.analog[1];
            // Child rectangles are relative to the parent, so the pointer is shifted for the walk:
            // a window at 100, 50 turns a pointer at 130, 90 into 30, 40. It is put back from the
            // saved copy, as the window's rectangle may have changed by then.
            Mouse.analog[0] -= obj->rect.x;
            Mouse.analog[1] -= obj->rect.y;
            UIObjectUpdateFocusChild(obj);
            if (!Dead(obj)) UIPass(obj->childNext);
            Mouse.analog[0] = mx;
            Mouse.analog[1] = my;
        }
        if (modal) {
            UIDisableMouse = 1;
            return;
        }
        obj = obj->next;
    }
}

// The draw pass over a sibling list: oldest first, so the newest is on top; children over their parent.
void DrawPass(s_ui_object* first) {
    if (!first) return;
    // New objects go to the head, so the tail is the oldest. The count fixes how many are visited:
    // an object opened by a draw handler lands at the head and waits for the next run.
    long count = 1;
    s_ui_object* last = first;
    while (last->next) {
        last = last->next;
        ++count;
    }
    const float oldDepthOffset = DrawSetDepthOffset(0.0f, 0.0f);
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetTexture(nullptr, 0);
    // With the depth test always passing at one constant depth, paint order alone decides what is
    // on top. The nested calls for children save and restore the same modes.
    const uint32_t oldZ = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    DrawSetConstantZ(0.0f);
    const uint32_t oldPoly = DrawSetPolygonMode(DC_POLY_DRAW_FILL);
    const uint32_t oldCombine = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const int oldFog = DrawEnableFog(0);

    s_ui_object* obj = last;
    for (long i = 0; i < count && obj; ++i, obj = obj->prev) {
        if (Dead(obj)) continue;
        if (obj->flags & UI_OBJ_FLAG_SHOWN) {
            FontSetDefaults(obj->font);
            FontSetScale(obj->scale.x, obj->scale.y);
            // Unlike in UIObjectEvent, both handlers run whatever they return. The widget's own
            // comes first, so a dialog's text lands on top of its window's frame.
            if (obj->systemFunc) obj->systemFunc(obj, UI_OBJ_EVENT_DRAW);
            if (obj->userFunc && !Dead(obj)) obj->userFunc(obj, UI_OBJ_EVENT_DRAW);
        }
        if (obj->childNext && !Dead(obj)) {
            const s_Vector2 saved = UIObjectPos;
            UIObjectPos.x += obj->rect.x;
            UIObjectPos.y += obj->rect.y;
            DrawPass(obj->childNext);
            UIObjectPos = saved;
        }
    }

    DrawEnableFog(oldFog);
    DrawSetZBufferMode(oldZ);
    DrawSetPolygonMode(oldPoly);
    DrawSetDepthOffset(oldDepthOffset, 0.0f);
    DrawSetCombineMode(oldCombine);
}

s_Irect16 Offset(const s_Irect16* rect, float dx, float dy) {
    return {Short(Whole(float(rect->x) + dx)), Short(Whole(float(rect->y) + dy)), rect->w, rect->h};
}

// Untextured drawing: text drawn before leaves the font's texture set.
void NoTexture() { DrawSetTexture(nullptr, 0); }

uint32_t FadeAlpha(uint32_t color) {
    if (UIAlpha == 1.0f) return color;
    // Alpha is the low byte: with UIAlpha at 0.5, an alpha of 0x80 becomes 0x40, and the three
    // colour bytes stay as they are.
    return (color & 0xFFFFFF00u) | (uint32_t(Whole(float(color & 0xFF) * UIAlpha)) & 0xFF);
}

}  // namespace

// ---- The opener every widget shares ----

void* ui::OpenObject(size_t size, e_ui_obj_type type, UIEventFunc systemFunc) {
    void* record = UIObjectRecordAlloc();
    if (!record) return nullptr;
    // A reused record still holds its old links and the dead flag, so it has to be cleared first.
    // `size` must not exceed RECORD_SIZE.
    std::memset(record, 0, size);
    s_ui_object* obj = static_cast<s_ui_object*>(record);
    obj->type = type;
    obj->systemFunc = systemFunc;
    obj->flags = UI_OBJ_FLAG_SHOWN;
    // The font and scale of this moment come back at each later draw of the object, so callers set
    // them before opening a widget.
    obj->font = CurrentFont;
    FontGetScale(&obj->scale.x, &obj->scale.y);
    UIObjectRecordInsertList(obj);
    return record;
}

void ui::DrawBevel(const s_Irect16* rect, uint32_t fill, bool sunken) {
    UISetFlatColor(fill);
    if (sunken) UIDrawBeveledRect(rect, DARK, LIGHT);
    else UIDrawBeveledRect(rect, LIGHT, DARK);
}

// ---- Lifecycle and pool ----

long UIObjectWarmReset(uint32_t count) {
    UIAlpha = 1.0f;
    UIObjectPos = {0.0f, 0.0f};
    // The lists are emptied without closing anything, since their records belong to the earlier
    // pool. Pointers to widgets from before the reset are no longer valid.
    s_TopLevel = nullptr;
    s_Closed = nullptr;
    s_PassDepth = 0;
    // A pool and a list an earlier reset made on the host (there were no heaps) are given back.
    QorMallocFreeHostBlock(UIObjectRecords);
    DebugMemoryFreeHost(UIObjectDebugMem);
    // A count of 0 makes no pool, so each later open fails with NULL; the task is registered all
    // the same.
    UIObjectRecords = count ? RecordCreate(count, uint32_t(RECORD_SIZE)) : nullptr;
    UIObjectThreadFuncPtr =
        ThreadInsertPriorityDebug("UIObjectThreadFunc", nullptr, nullptr, UIObjectThreadFunc, nullptr, 4300);
    UIStatusEnabled = 1;
    EventWaitResetSelect();
    UIObjectDebugMem = DebugMemoryInit(int32_t(count ? count : 1), "UIObject");
    return UIObjectRecords ? 1 : 0;
}

void* UIObjectRecordAlloc() {
    if (!UIObjectRecords) return nullptr;
    void* record = RecordAlloc(UIObjectRecords);
    if (record && UIObjectDebugMem) DebugMemoryAddPtr(UIObjectDebugMem, record);
    return record;
}

void UIObjectRecordInsertList(void* record) {
    s_ui_object* obj = static_cast<s_ui_object*>(record);
    obj->prev = nullptr;
    obj->next = s_TopLevel;
    if (s_TopLevel) s_TopLevel->prev = obj;
    s_TopLevel = obj;
}

s_ui_object* UIObjectFirst() { return s_TopLevel; }

void UIObjectCloseAll() {
    if (s_TopLevel) UIObjectRemoveAll(s_TopLevel);
    UIAlpha = 1.0f;
}

// ---- Tree ----

void UIObjectLink(s_ui_object* parent, s_ui_object* child) {
    if (!parent || !child) return;
    // Unlink comes first, as it needs the child's old parent to find the list it is in. The child
    // then goes to the front, so it is drawn over its earlier siblings and gets events before
    // them.
    Unlink(child);
    child->parent = parent;
    child->prev = nullptr;
    child->next = parent->childNext;
    if (parent->childNext) parent->childNext->prev = child;
    parent->childNext = child;
}

s_ui_object* UIObjectFindId(s_ui_object* parent, int32_t id) {
    for (s_ui_object* o = parent ? parent->childNext : nullptr; o; o = o->next)
        if (o->id == id) return o;
    return nullptr;
}

UIEventFunc UIObjectSetEventFunc(s_ui_object* obj, UIEventFunc func) {
    UIEventFunc old = obj->userFunc;
    obj->userFunc = func;
    return old;
}

// ---- Closing ----

void UIObjectClose(s_ui_object* obj) {
    if (!obj || Dead(obj)) return;
    // The focus flag and the children are read first, because UIObjectRemove may hand the record
    // straight back to the pool. The focus then goes to the first window in the top-level list, or
    // to nothing when none is left.
    const bool focusedWindow = obj->type == UI_OBJ_WINDOW && (obj->flags & UI_OBJ_FLAG_FOCUS);
    s_ui_object* child = obj->childNext;
    UIObjectRemove(obj);
    if (child) UIObjectRemoveAll(child);
    if (focusedWindow) UIObjectFocus(UIObjectFindWindow());
}

void UIObjectRemove(s_ui_object* obj) {
    // Removes this one record and leaves its children alone; UIObjectClose is the call that takes
    // a whole subtree. A second call during the same pass returns here.
    if (!obj || Dead(obj)) return;
    if (UIObjectDebugMem) DebugMemoryRemovePtr(UIObjectDebugMem, obj, "UIObject", __LINE__);
    ForgetReferences(obj);
    Unlink(obj);
    obj->flags |= UI_OBJ_FLAG_DEAD;
    if (s_PassDepth > 0) {
        obj->childPrev = s_Closed;
        s_Closed = obj;
    } else if (UIObjectRecords) {
        RecordFree(UIObjectRecords, obj);
    }
}

void UIObjectRemoveAll(s_ui_object* obj) {
    while (obj) {
        // Both links are copied out before the removal, which may free the record. The siblings
        // after `obj` go with it, those before it do not.
        s_ui_object* next = obj->next;
        s_ui_object* child = obj->childNext;
        UIObjectRemove(obj);
        if (child) UIObjectRemoveAll(child);
        obj = next;
    }
}

void UIObjectRequestClose(s_ui_object* obj) {
    if (!obj) return;
    // Only a mark: UIPass does the closing when it next reaches the object. While a modal object
    // is open the walk covers just that one, so marked objects elsewhere wait until it is gone.
    obj->flags |= UI_OBJ_FLAG_CLOSE;
    if (obj->childNext) UIObjectRequestCloseAll(obj->childNext);
}

void UIObjectRequestCloseAll(s_ui_object* obj) {
    for (; obj; obj = obj->next) {
        obj->flags |= UI_OBJ_FLAG_CLOSE;
        if (obj->childNext) UIObjectRequestCloseAll(obj->childNext);
    }
}

// ---- Events and focus ----

int UIObjectEvent(s_ui_object* obj, e_ui_obj_event_type type) {
    // The user handler comes first, and a nonzero answer keeps the event from the widget's own
    // handler. The dead test below covers a user handler that closed the object.
    if (obj->userFunc && obj->userFunc(obj, type)) return 1;
    if (Dead(obj) || !obj->systemFunc) return 0;
    return obj->systemFunc(obj, type);
}

void UIObjectFocus(s_ui_object* obj) { FocusIn(s_TopLevel, obj); }

void UIObjectFocusChild(s_ui_object* parent, s_ui_object* obj) {
    if (parent) FocusIn(parent->childNext, obj);
}

void UIObjectFocusNextChild(s_ui_object* parent) {
    int32_t lowest = 32767, highest = -32768, focused = 0;
    bool any = false, hasFocus = false;
    for (s_ui_object* o = parent->childNext; o; o = o->next) {
        if (o->type != UI_OBJ_LINE_EDIT) continue;
        any = true;
        if (o->id < lowest) lowest = o->id;
        if (o->id > highest) highest = o->id;
        if (o->flags & UI_OBJ_FLAG_FOCUS) {
            hasFocus = true;
            focused = o->id;
        }
    }
    if (!any) return;
    // With ids 1, 2 and 5, focus on 2 asks for 3 and the search settles on 5, the lowest id not
    // below it. Focus on 5, the highest, wraps to 1.
    const int32_t nextId = (!hasFocus || focused == highest) ? lowest : focused + 1;
    s_ui_object* best = nullptr;
    for (s_ui_object* o = parent->childNext; o; o = o->next)
        if (o->type == UI_OBJ_LINE_EDIT && o->id >= nextId && o->id < 32767 && (!best || o->id < best->id)) best = o;
    if (best) UIObjectFocusChild(parent, best);
}

s_ui_object* UIObjectFindModal() {
    for (s_ui_object* o = s_TopLevel; o; o = o->next)
        if (o->flags & UI_OBJ_FLAG_MODAL) return o;
    return nullptr;
}

s_ui_object* UIObjectFindWindow() {
    for (s_ui_object* o = s_TopLevel; o; o = o->next)
        if (o->type == UI_OBJ_WINDOW) return o;
    return nullptr;
}

void UIObjectUpdateFocus() {
    if (!UIStatusEnabled || !s_TopLevel) return;
    const bool pressed = (ActivePad().bnew & KEY_FOCUS) != 0;
    if (!pressed && UIAlpha != 0.0f) return;
    if (pressed) UIAlpha = 1.0f;
    s_ui_object* lost = FirstFocused(s_TopLevel);
    if (lost) {
        lost->flags &= ~UI_OBJ_FLAG_FOCUS;
        UIObjectEvent(lost, UI_OBJ_EVENT_DEFOCUS);
    }
    // Counted after the defocus event, since that handler may close objects; a menu bar closes its
    // menu there. The count ends the search when nothing in the list can take the focus.
    long count = 0;
    for (s_ui_object* o = s_TopLevel; o; o = o->next) ++count;
    s_ui_object* o = (lost && !Dead(lost)) ? lost->next : s_TopLevel;
    for (long i = 0; i < count; ++i) {
        if (!o) o = s_TopLevel;
        // Back at the object that lost the focus, there is no other candidate and the focus stays
        // off. With a lone window the key therefore switches its focus off and, at the next press,
        // on again.
        if (o == lost) return;
        if (o->type == UI_OBJ_WINDOW || o->type == UI_OBJ_MENUBAR) {
            o->flags |= UI_OBJ_FLAG_FOCUS;
            UIObjectEvent(o, UI_OBJ_EVENT_FOCUS);
            return;
        }
        o = o->next;
    }
}

void UIObjectUpdateFocusChild(s_ui_object* parent) {
    if (Keyboard.connected && Keyboard.keyRepeat == 9) UIObjectFocusNextChild(parent);
    if (Mouse.connected && (Mouse.buttonNew & MOUSE_BUTTON_LEFT)) {
        // UIPass calls this with the pointer already shifted into the parent's coordinates, so it
        // compares directly with the child rectangles.
        for (s_ui_object* o = parent->childNext; o; o = o->next)
            if (o->type == UI_OBJ_LINE_EDIT && UIMouseWithin(&o->rect)) {
                UIObjectFocusChild(parent, o);
                break;
            }
    }
}

// ---- The task ----

void UIObjectThreadFunc(s_thread*, void*) {
    // While disabled the kit neither takes input nor draws, and requested closes wait too.
    if (!UIStatusEnabled) return;
    UIDisableMouse = 0;
    ++s_PassDepth;
    // A modal object takes all the events and the focus key is not looked at, but the draw pass
    // below still covers the whole list.
    if (s_ui_object* modal = UIObjectFindModal()) {
        UIPass(modal);
    } else {
        UIObjectUpdateFocus();
        UIPass(s_TopLevel);
    }
    DrawPass(s_TopLevel);
    if (--s_PassDepth == 0) FreeClosed();
}

// ---- Enable and fade ----

void UISetEnabled() { UIStatusEnabled = 1; }
void UISetDisabled() { UIStatusEnabled = 0; }
int UIGetEnabled() { return UIStatusEnabled; }

void UIFadeOutEnable(int value) {
    UIFadeOutEnabled = value;
    // A fade may be partly done, so the opacity is put back; otherwise the kit would stay half
    // transparent.
    if (value == 0) UIAlpha = 1.0f;
}

// ---- Drawing ----

void UISetFlatColor(uint32_t color) { DrawSetFlatColor(FadeAlpha(color)); }

void UIDrawRect(const s_Irect16* rect) {
    NoTexture();
    const s_Irect16 r = Offset(rect, UIObjectPos.x, UIObjectPos.y);
    DrawFilledIrect(&r);
}

void UIDrawRectRelative(const s_Irect16* parent, const s_Irect16* rect) {
    NoTexture();
    const s_Irect16 r = Offset(rect, UIObjectPos.x + float(parent->x), UIObjectPos.y + float(parent->y));
    DrawFilledIrect(&r);
}

void UIDrawBeveledRect(const s_Irect16* rect, uint32_t color0, uint32_t color1) {
    NoTexture();
    const s_Irect16 r = Offset(rect, UIObjectPos.x, UIObjectPos.y);
    DrawBeveledIrect(&r, FadeAlpha(color0), FadeAlpha(color1));
}

void UIDrawLine(const s_Vector3* p0, const s_Vector3* p1, float) {
    NoTexture();
    s_Vector3 a = *p0, b = *p1;
    a.x += UIObjectPos.x, a.y += UIObjectPos.y;
    b.x += UIObjectPos.x, b.y += UIObjectPos.y;
    DrawLine(&a, &b);
}

void UIFontDrawString(float x, float y, const char* str) {
    FontDrawString(x + UIObjectPos.x, y + UIObjectPos.y, str, 0);
}

void UIFontDrawStringRelative(const s_Irect16* parent, float x, float y, const char* str) {
    UIFontDrawString(x + float(parent->x), y + float(parent->y), str);
}

void UIFontDrawChar(float x, float y, int32_t c) {
    FontMoveTo(x + UIObjectPos.x, y + UIObjectPos.y);
    FontDrawChar(uint8_t(c));
}

void UIStartDrawToWindow(s_window_obj* win) {
    // There is one save slot, so calls come in pairs and cannot be nested. The window's corner
    // replaces the position instead of adding to it, which suits a top-level window.
    UIObjectPosSave = UIObjectPos;
    UIObjectPos = {float(win->obj.rect.x), float(win->obj.rect.y)};
}

void UIEndDrawToWindow() { UIObjectPos = UIObjectPosSave; }

// ---- Hit tests ----

int UIMouseWithin(const s_Irect16* r) {
    const int32_t x = Mouse.analog[0], y = Mouse.analog[1];
    // The right and lower edges count as outside, so rectangles that touch never both match.
    // Pointer and rectangle must share one coordinate system, which UIPass sees to for children.
    return x >= r->x && x < r->x + r->w && y >= r->y && y < r->y + r->h;
}

int UIMouseWithinRelative(const s_Irect16* parent, const s_Irect16* r) {
    const int32_t x = Mouse.analog[0] - parent->x, y = Mouse.analog[1] - parent->y;
    return x >= r->x && x < r->x + r->w && y >= r->y && y < r->y + r->h;
}

int UIMouseWithinHorz(const s_Irect16* r) {
    const int32_t x = Whole(float(Mouse.analog[0]) - UIObjectPos.x);
    return x >= r->x && x < r->x + r->w;
}

int UIMouseWithinVert(const s_Irect16* r) {
    const int32_t y = Whole(float(Mouse.analog[1]) - UIObjectPos.y);
    return y >= r->y && y < r->y + r->h;
}

// ---- Windows ----

namespace {

void WindowInput(s_window_obj* win, e_ui_obj_event_type type) {
    const Scale s = CurrentScale();
    if (win->closeButton) win->closeButton->obj.rect.x = Short(Whole(float(win->obj.rect.w) - 20.0f * s.sx));
    if (type != UI_OBJ_EVENT_MOUSE_UI || !Mouse.connected) return;
    // Once a drag has begun, only letting go of the button ends it; the pointer may leave the
    // title bar in between.
    if (win->state == WIN_STATE_MOVE) {
        if (Mouse.buttonDown & MOUSE_EITHER) {
            win->obj.rect.x = Short(win->obj.rect.x + Mouse.analog[4]);
            win->obj.rect.y = Short(win->obj.rect.y + Mouse.analog[5]);
        } else {
            win->state = WIN_STATE_IDLE;
        }
    } else if ((Mouse.buttonNew & MOUSE_EITHER) && UIMouseWithinRelative(&win->obj.rect, &win->titleBarRect)) {
        win->state = WIN_STATE_MOVE;
        win->obj.rect.x = Short(win->obj.rect.x + Mouse.analog[4]);
        win->obj.rect.y = Short(win->obj.rect.y + Mouse.analog[5]);
    }
}

void WindowDraw(s_window_obj* win) {
    if (!(win->flags & WIN_FLAG_FRAME)) return;
    const Scale s = CurrentScale();
    UISetFlatColor(win->bkgColor);
    const s_Irect16 r = Offset(&win->obj.rect, UIObjectPos.x, UIObjectPos.y);
    NoTexture();
    DrawBeveledIrect(&r, LIGHT, DARK);
    if (!(win->flags & WIN_FLAG_TITLE)) return;
    const bool focused = (win->obj.flags & UI_OBJ_FLAG_FOCUS) != 0;
    // WindowOpen leaves the title bar's width at 0 and it is filled in here, so a window can be
    // dragged only after it was drawn with both a frame and a title.
    win->titleBarRect.w = Short(Whole(float(win->obj.rect.w) - 8.0f * s.sx));
    UISetFlatColor(focused ? TITLE_FOCUSED : TITLE_UNFOCUSED);
    UIDrawRectRelative(&win->obj.rect, &win->titleBarRect);
    UISetFlatColor(focused ? TITLE_TEXT_FOCUSED : TITLE_TEXT_UNFOCUSED);
    UIFontDrawStringRelative(&win->obj.rect, float(win->titleBarRect.x) + 4.0f * s.sx,
                             float(win->titleBarRect.y + win->titleBarRect.h), win->title);
}

}  // namespace

s_window_obj* WindowOpen(const s_Irect16* rect, uint32_t flags, const char* title, UIEventFunc func) {
    s_window_obj* win = static_cast<s_window_obj*>(OpenObject(sizeof(s_window_obj), UI_OBJ_WINDOW, WindowEventFunc));
    if (!win) return nullptr;
    const Scale s = CurrentScale();
    win->obj.userFunc = func;
    win->obj.rect = *rect;
    win->bkgColor = BACKGROUND;
    win->flags = flags;
    win->state = WIN_STATE_IDLE;
    win->titleBarRect = {Short(Whole(4.0f * s.sx)), Short(Whole(2.0f * s.sy)), 0,
                         Short(Whole(FontCharHeight() + 3.0f * s.sy))};
    if (title) CopyText(win->title, sizeof win->title, title);
    if (flags & WIN_FLAG_CLOSE_BUTTON) {
        s_button_obj* close = ButtonOpenType(Whole(float(rect->w) - 18.0f * s.sx), Whole(6.0f * s.sy),
                                             Whole(12.0f * s.sx), UI_OBJ_BUTTON_TYPE_CLOSE, WinCloseButtonFunc);
        if (!close) {
            // Plain removal is enough at this point: no child is linked yet and the window has not
            // taken the focus.
            UIObjectRemove(&win->obj);
            return nullptr;
        }
        close->padKey = KEY_B;
        UIObjectLink(&win->obj, &close->obj);
        win->closeButton = close;
    }
    if (flags & WIN_FLAG_MODAL) win->obj.flags |= UI_OBJ_FLAG_MODAL;
    // Comes last, so a window that could not be completed never takes the focus. If the menu bar
    // had it, the bar's defocus event closes its open menu.
    UIObjectFocus(&win->obj);
    return win;
}

int WinCloseButtonFunc(s_ui_object* button) {
    s_ui_object* win = button->parent;
    // The window is asked first: a handler returning nonzero for the close event keeps it open.
    // WindowEventFunc returns 0 for it, so a window without a user handler closes.
    if (win && UIObjectEvent(win, UI_OBJ_EVENT_CLOSE) == 0) UIObjectClose(win);
    UIFadeOutEnable(1);
    return 1;
}

int WindowEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_window_obj* win = reinterpret_cast<s_window_obj*>(obj);
    switch (type) {
        case UI_OBJ_EVENT_MOUSE_UI:
        case UI_OBJ_EVENT_PAD_UI: WindowInput(win, type); return 1;
        case UI_OBJ_EVENT_DRAW: WindowDraw(win); return 1;
        default: return 0;
    }
}

// ---- Menu bars ----

namespace {

void MenubarDraw(s_menubar_obj* bar) {
    if (UIFadeOutEnabled && (bar->flags & MENUBAR_FLAG_FADE)) {
        // The timer starts at 5 and the opacity is lowered only below 0.5: with 0.25 left it is
        // 0.5. At 0 the bar is not drawn at all. UIAlpha is shared, so the other widgets fade
        // along.
        bar->fadeTimer -= DeltaTime;
        if (bar->fadeTimer <= 0.0f) {
            UIAlpha = 0.0f;
            bar->fadeTimer = 0.0f;
            return;
        }
        if (bar->fadeTimer < 0.5f) UIAlpha = bar->fadeTimer / 0.5f;
    }
    const Scale s = CurrentScale();
    DrawBevel(&bar->obj.rect, bar->bkgColor, false);
    for (int32_t i = 0; i < bar->numMenus; ++i) {
        const s_Irect16& r = bar->menuList[i].rect;
        if (bar->state == MENUBAR_IDLE && i == bar->menuIdleIndex) DrawBevel(&r, bar->bkgColor, false);
        else if (bar->state == MENUBAR_OPEN && i == bar->menuIndex) DrawBevel(&r, bar->bkgColor, true);
        UISetFlatColor(bar->textColor);
        UIFontDrawString(float(r.x) + 10.0f * s.sx, float(r.y + r.h), bar->menuList[i].name);
    }
}

void MenubarMouse(s_menubar_obj* bar) {
    if (!Mouse.connected) return;
    const int32_t under = MenubarFindMenu(bar, Mouse.analog[0], Mouse.analog[1]);
    // An idle bar needs a click to open a menu; with one open, moving to another title is enough
    // to switch. MenubarOpenMenu ignores the title that is already open.
    if (bar->state == MENUBAR_IDLE) {
        bar->menuIdleIndex = int16_t(under);
        if (under >= 0) {
            bar->fadeTimer = 5.0f;
            if (Mouse.buttonNew & MOUSE_EITHER) MenubarOpenMenu(bar, under);
        }
    } else {
        bar->fadeTimer = 5.0f;
        bar->menuIdleIndex = int16_t(under);
        if (under >= 0) MenubarOpenMenu(bar, under);
    }
}

void MenubarReopen(s_menubar_obj* bar) {
    MenubarOpenMenu(bar, bar->menuIndex);
    if (bar->menu) bar->menu->index = 0;
}

void MenubarPad(s_menubar_obj* bar) {
    if (bar->numMenus <= 0) return;
    if (bar->state == MENUBAR_IDLE) {
        // The bar gets pad events only while focused, so gaining the focus opens a menu without a
        // further key. -1 means that no menu was used yet.
        if (bar->menuIndex == -1) bar->menuIndex = 0;
        if (bar->menuItemIndex == -1) bar->menuItemIndex = 0;
        MenubarReopen(bar);
        return;
    }
    const uint32_t rep = ActivePad().brepeat;
    int32_t index = bar->menuIndex;
    // Wraps at both ends: with four menus, right from 3 goes to 0 and left from 0 goes to 3.
    if (rep & KEY_RIGHT) index = index + 1 >= bar->numMenus ? 0 : index + 1;
    else if (rep & KEY_LEFT) index = index - 1 < 0 ? bar->numMenus - 1 : index - 1;
    else return;
    bar->menuIndex = int16_t(index);
    bar->menuItemIndex = 0;
    // MenubarOpenMenu returns early when the bar is open at the same index, and `menuIndex`
    // already holds the new one. Without the idle state the new menu would not open.
    bar->state = MENUBAR_IDLE;
    MenubarReopen(bar);
}

}  // namespace

s_menubar_obj* MenubarOpen(int32_t numMenu, s_menu* menus, uint16_t flags) {
    s_menubar_obj* bar =
        static_cast<s_menubar_obj*>(OpenObject(sizeof(s_menubar_obj), UI_OBJ_MENUBAR, MenubarEventFunc));
    if (!bar) return nullptr;
    const int32_t line = LineHeight();
    const s_S32Vector2 safe = DrawContext.screenTitleSafe;
    bar->obj.rect = {0, 0, Short(DrawContext.screenSize.x), Short(line + safe.y + 8)};
    int32_t x = safe.x + 2;
    for (int32_t i = 0; i < numMenu; ++i) {
        const int32_t w = TextWidth(menus[i].name) + 20;
        // The rectangles are written into the caller's array, which the bar goes on using, so it
        // must outlive the bar. With safe.x at 16, a first title 40 wide starts at 18 and the next
        // at 78.
        menus[i].rect = {Short(x), Short(safe.y + 2), Short(w), Short(line + 4)};
        x += w;
    }
    bar->state = MENUBAR_IDLE;
    bar->menuIndex = -1;
    bar->menuIdleIndex = -1;
    bar->flags = int16_t(flags);
    bar->bkgColor = BACKGROUND;
    bar->textColor = TEXT;
    bar->hiliteColor = HILITE;
    bar->fadeTimer = 5.0f;
    bar->numMenus = numMenu;
    bar->menuList = menus;
    return bar;
}

int MenubarEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_menubar_obj* bar = reinterpret_cast<s_menubar_obj*>(obj);
    switch (type) {
        case UI_OBJ_EVENT_MOUSE_UI: MenubarMouse(bar); return 1;
        case UI_OBJ_EVENT_PAD_UI: MenubarPad(bar); return 1;
        case UI_OBJ_EVENT_DRAW: MenubarDraw(bar); return 1;
        case UI_OBJ_EVENT_DEFOCUS:
            if (bar->menu) MenuClose(bar->menu);
            bar->state = MENUBAR_IDLE;
            return 1;
        default: return 0;
    }
}

void MenubarOpenMenu(s_menubar_obj* bar, int32_t index) {
    if (index < 0 || index >= bar->numMenus) return;
    if (bar->state == MENUBAR_OPEN && index == bar->menuIndex) return;
    bar->menuIndex = int16_t(index);
    if (bar->menu) MenuClose(bar->menu);
    // The UI pass does not set an object's font, while MenuOpen measures its items with the
    // current one and stores it, so the bar's own is set first.
    FontSetDefaults(bar->obj.font);
    FontSetScale(bar->obj.scale.x, bar->obj.scale.y);
    s_menu& entry = bar->menuList[index];
    s_menu_obj* menu = MenuOpen(entry.rect.x, entry.rect.y + entry.rect.h, entry.numItems, entry.itemList);
    if (!menu) {  // no record left: the bar stays idle with no menu
        bar->state = MENUBAR_IDLE;
        return;
    }
    // Only the parent pointer is set, without UIObjectLink: the menu stays in the top-level list
    // with screen coordinates. The pointer brings it pad events while the bar is focused, and lets
    // MenuClose find the bar.
    menu->obj.parent = &bar->obj;
    bar->menu = menu;
    bar->state = MENUBAR_OPEN;
    bar->fadeTimer = 5.0f;
}

int32_t MenubarFindMenu(s_menubar_obj* bar, int32_t x, int32_t y) {
    for (int32_t i = 0; i < bar->numMenus; ++i) {
        const s_Irect16& r = bar->menuList[i].rect;
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return i;
    }
    return -1;
}

void MenubarCloseMenu(s_menubar_obj* bar) {
    // Only forgets the menu; MenuClose, which calls this, closes the record itself.
    bar->menu = nullptr;
    bar->state = MENUBAR_IDLE;
}

// ---- Menus ----

namespace {

void MenuDraw(s_menu_obj* menu) {
    DrawBevel(&menu->obj.rect, menu->bkgColor, false);
    for (int32_t i = 0; i < menu->numItems; ++i) {
        const s_menu_item& item = menu->itemList[i];
        const s_Irect16& r = item.rect;
        // The flag adds a line along the bottom of an ordinary item, while a name starting with
        // '-' is replaced by a line through the middle.
        if (item.flags & MENU_ITEM_SEPARATOR) {
            UISetFlatColor(FadeAlpha(0x202020ff));
            const s_Vector3 a = {float(r.x), float(r.y + r.h - 1), 0, 0}, b = {float(r.x + r.w), float(r.y + r.h - 1), 0, 0};
            UIDrawLine(&a, &b, 1.0f);
        }
        if (item.name && item.name[0] == '-') {
            UISetFlatColor(FadeAlpha(0x202020ff));
            const s_Vector3 a = {float(r.x), float(r.y + r.h / 2), 0, 0}, b = {float(r.x + r.w), float(r.y + r.h / 2), 0, 0};
            UIDrawLine(&a, &b, 1.0f);
            continue;
        }
        const bool enabled = (item.flags & MENU_ITEM_ENABLED) != 0;
        uint32_t color = menu->textColor;
        if (i == menu->index && enabled) {
            UISetFlatColor(menu->hiliteColor);
            UIDrawRect(&r);
            color = LIGHT;
        }
        UISetFlatColor(FadeAlpha(enabled ? color : 0x3c3c3cff));
        if (item.flags & MENU_ITEM_CHECKED) UIFontDrawString(float(r.x + 8), float(r.y + r.h - 2), "*");
        UIFontDrawString(float(r.x + 22), float(r.y + r.h - 2), item.name);
    }
}

void MenuChoose(s_menu_item* item) {
    if (item->func && (item->flags & MENU_ITEM_ENABLED)) item->func(item);
}

void MenuMouse(s_menu_obj* menu) {
    menu->index = MenuFindItem(menu, Mouse.analog[0], Mouse.analog[1]);
    if (menu->index >= 0) {
        // Choosing happens on release, so one press can open the menu, slide to an item and let
        // go. The menu closes even if the item is disabled, unless the item's function closed it
        // already.
        if (Mouse.buttonReleased & MOUSE_EITHER) {
            MenuChoose(&menu->itemList[menu->index]);
            if (!Dead(&menu->obj)) MenuClose(menu);
        }
    } else if (Mouse.buttonNew & MOUSE_EITHER) {
        MenuClose(menu);
    }
}

void MenuPad(s_menu_obj* menu) {
    s_pad& pad = ActivePad();
    if (pad.brepeat & KEY_UP) {
        // No wrapping here: the index stops at both ends. From -1, down goes to row 0 and up does
        // nothing.
        if (menu->index > 0) --menu->index;
    } else if (pad.brepeat & KEY_DOWN) {
        if (menu->index + 1 < menu->numItems) ++menu->index;
    }
    if (pad.breleased & KEY_A) {
        if (menu->index >= 0 && menu->index < menu->numItems) MenuChoose(&menu->itemList[menu->index]);
        // Clears the pad's key state, so objects visited later in the pass do not act on the same
        // press.
        pad.bnew = pad.brepeat = pad.breleased = 0;
    }
}

}  // namespace

s_menu_obj* MenuOpen(int32_t x, int32_t y, int32_t numItems, s_menu_item* items) {
    s_menu_obj* menu = static_cast<s_menu_obj*>(OpenObject(sizeof(s_menu_obj), UI_OBJ_MENU, MenuEventFunc));
    if (!menu) return nullptr;
    menu->index = -1;
    menu->bkgColor = BACKGROUND;
    menu->textColor = TEXT;
    menu->hiliteColor = HILITE;
    menu->numItems = numItems < 0 ? 0 : numItems;
    menu->itemList = items;
    const int32_t line = LineHeight();
    int32_t widest = 0, yy = y + 2;
    for (int32_t i = 0; i < menu->numItems; ++i) {
        const int32_t w = TextWidth(items[i].name) + 30;
        // Rows are line height plus 4 apart, from y + 2: for a line of 12 and y 100 they start at
        // 102, 118 and 134. The rectangles go into the caller's items, which must stay alive while
        // the menu is open.
        items[i].rect = {Short(x), Short(yy), Short(w), Short(line + 4)};
        yy += line + 4;
        if (w > widest) widest = w;
    }
    // Each row gets the widest width, so the highlight and the hit test span the whole menu.
    for (int32_t i = 0; i < menu->numItems; ++i) items[i].rect.w = Short(widest);
    menu->obj.rect = {Short(x), Short(y), Short(widest), Short(yy - y)};
    return menu;
}

void MenuClose(s_menu_obj* menu) {
    if (!menu || Dead(&menu->obj)) return;
    s_ui_object* parent = menu->obj.parent;
    if (parent && !Dead(parent) && parent->type == UI_OBJ_MENUBAR)
        MenubarCloseMenu(reinterpret_cast<s_menubar_obj*>(parent));
    UIObjectClose(&menu->obj);
}

void MenuSetFlagsById(s_menu* menu, int32_t id, uint32_t flags) {
    // An id of -1 matches each item of the menu; flags that were already set stay set.
    for (int32_t i = 0; i < menu->numItems; ++i)
        if (id == -1 || menu->itemList[i].id == uint32_t(id)) menu->itemList[i].flags |= flags;
}

void MenuClrFlagsById(s_menu* menu, int32_t id, uint32_t flags) {
    for (int32_t i = 0; i < menu->numItems; ++i)
        if (id == -1 || menu->itemList[i].id == uint32_t(id)) menu->itemList[i].flags &= ~flags;
}

void MenuSetSelected(s_menu* menu, uint32_t firstId, uint32_t lastId, uint32_t selectedId) {
    for (int32_t i = 0; i < menu->numItems; ++i) {
        s_menu_item& item = menu->itemList[i];
        // Both ends belong to the group: for ids 10 to 12 with 11 selected, 10 and 12 lose the
        // mark, 11 gets it, and 9 and 13 are untouched. A `selectedId` outside the range unmarks
        // the whole group.
        if (item.id < firstId || item.id > lastId) continue;
        if (item.id == selectedId) item.flags |= MENU_ITEM_CHECKED;
        else item.flags &= ~MENU_ITEM_CHECKED;
    }
}

int32_t MenuFindItem(s_menu_obj* menu, int32_t x, int32_t y) {
    for (int32_t i = 0; i < menu->numItems; ++i) {
        const s_Irect16& r = menu->itemList[i].rect;
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return i;
    }
    return -1;
}

int MenuEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_menu_obj* menu = reinterpret_cast<s_menu_obj*>(obj);
    switch (type) {
        case UI_OBJ_EVENT_MOUSE_UI: MenuMouse(menu); return 1;
        case UI_OBJ_EVENT_PAD_UI: MenuPad(menu); return 1;
        case UI_OBJ_EVENT_DRAW: MenuDraw(menu); return 1;
        default: return 0;
    }
}

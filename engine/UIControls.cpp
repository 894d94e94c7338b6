// The controls of the tool window kit: push buttons, check boxes, list boxes with their scroll bar,
// scroll bars, line edits with value arrows, and drop-down choosers.
#include <cstring>

#include "engine/Debug.h"
#include "engine/Keyboard.h"
#include "engine/UIObject.h"
#include "engine/UIObject_local.h"

using namespace ui;

namespace {


void DrawLine2(float x0, float y0, float x1, float y1) {
    const s_Vector3 a = {x0, y0, 0.0f, 0.0f}, b = {x1, y1, 0.0f, 0.0f};
    UIDrawLine(&a, &b, 1.0f);
}

// The icon font at three quarters of its size, for the arrows of scroll bars and line edits.
void IconGlyph(float x, float y, char glyph, uint32_t color) {
    // Leaves the icon font and the 0.75 scale selected. A caller that draws text afterwards has to
    // put its own font and scale back, as LineEditDraw does.
    FontSet(DebugIconFont);
    FontSetScale(0.75f, 0.75f);
    UISetFlatColor(color);
    UIFontDrawChar(x, y, glyph);
}

}  // namespace

// ---- Buttons ----

namespace {

// A click counts only if it is pressed and released inside the rectangle. Leaving the rectangle
// drops the state to BUTTON_UP, so coming back with the mouse button still held does not arm the
// control again; that takes a new press.
void ButtonMouse(s_button_obj* b) {
    if (!UIMouseWithin(&b->obj.rect)) {
        b->state = BUTTON_UP;
    } else if (Mouse.buttonNew & MOUSE_EITHER) {
        b->state = BUTTON_DOWN;
    } else if (b->state == BUTTON_DOWN && (Mouse.buttonReleased & MOUSE_EITHER)) {
        // The state is reset before the callback and the button is not touched after it, so the
        // callback finds the button already up.
        b->state = BUTTON_UP;
        if (b->func) b->func(&b->obj);
    }
}

void ButtonPad(s_button_obj* b) {
    // padKey is a bit mask. Zero means that the button answers to no pad key, and with several
    // bits set any one of them works it.
    if (!b->padKey) return;
    const s_pad& pad = ActivePad();
    if (pad.bdown & b->padKey) {
        b->state = BUTTON_DOWN;
    } else if (pad.breleased & b->padKey) {
        b->state = BUTTON_UP;
        if (b->func) b->func(&b->obj);
    }
}

// Returns 1 for the events a button handles and 0 for the rest. The cast needs obj to sit at the
// start of s_button_obj; the other controls rely on the same layout.
int ButtonEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_button_obj* b = reinterpret_cast<s_button_obj*>(obj);
    switch (type) {
        case UI_OBJ_EVENT_MOUSE_UI: ButtonMouse(b); return 1;
        case UI_OBJ_EVENT_PAD_UI: ButtonPad(b); return 1;
        case UI_OBJ_EVENT_DRAW: ButtonDraw(b); return 1;
        default: return 0;
    }
}

// Shared by both open functions. It returns null when no record can be had, and the text is left
// to the caller, since only text buttons draw one.
s_button_obj* NewButton(const s_Irect16& rect, e_ui_obj_button_type type, UIButtonFunc func) {
    s_button_obj* b = static_cast<s_button_obj*>(OpenObject(sizeof(s_button_obj), UI_OBJ_BUTTON, ButtonEventFunc));
    if (!b) return nullptr;
    b->obj.rect = rect;
    b->state = BUTTON_UP;
    b->type = type;
    b->bkgColor = BACKGROUND;
    b->textColor = TEXT;
    b->func = func;
    return b;
}

}  // namespace

void ui::ButtonDraw(s_button_obj* b) {
    const s_Irect16& r = b->obj.rect;
    DrawBevel(&r, b->bkgColor, b->state != BUTTON_UP);
    if (b->type == UI_OBJ_BUTTON_TYPE_TEXT) {
        UISetFlatColor(b->textColor);
        FontSetJustification(FONT_JUSTIFY_CENTER);
        UIFontDrawString(float(r.x + r.w / 2 + 2), float(r.y + r.h - 3), b->text);
        // Centring is switched on for this one string. The other controls pass a left edge as x,
        // so left justification has to be restored.
        FontSetJustification(FONT_JUSTIFY_LEFT);
    } else if (b->type == UI_OBJ_BUTTON_TYPE_CLOSE) {
        UISetFlatColor(b->textColor);
        DrawLine2(float(r.x + 1), float(r.y + 1), float(r.x + r.w - 1), float(r.y + r.h - 1));
        DrawLine2(float(r.x + r.w - 1), float(r.y + 1), float(r.x + 1), float(r.y + r.h - 1));
    }
}

// The size is derived from the text in the font selected at the time of the call, so select the
// font first. With scales of 1, a text 40 wide and a line height of 12 give a button of 56 by 20.
s_button_obj* ButtonOpen(int32_t x, int32_t y, const char* text, UIButtonFunc func) {
    const Scale s = CurrentScale();
    const s_Irect16 rect = {Short(x), Short(y), Short(Whole(float(TextWidth(text)) + 16.0f * s.fx)),
                            Short(Whole(float(LineHeight()) + 8.0f * s.fy))};
    s_button_obj* b = NewButton(rect, UI_OBJ_BUTTON_TYPE_TEXT, func);
    if (b) CopyText(b->text, sizeof b->text, text);
    return b;
}

// A square button that is given no text, meant for types such as the close cross that draw their
// own sign.
s_button_obj* ButtonOpenType(int32_t x, int32_t y, int32_t size, e_ui_obj_button_type type, UIButtonFunc func) {
    return NewButton({Short(x), Short(y), Short(size), Short(size)}, type, func);
}

// ---- Check boxes ----

namespace {

// The flag is flipped before the callback runs, so CheckBoxGet called from inside it already
// returns the new setting.
void CheckBoxToggle(s_checkbox_obj* c) {
    c->state = BUTTON_UP;
    c->flags ^= CHECKBOX_FLAG_CHECKED;
    if (c->func) c->func(&c->obj);
}

int CheckBoxEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_checkbox_obj* c = reinterpret_cast<s_checkbox_obj*>(obj);
    const bool enabled = (c->flags & CHECKBOX_FLAG_ENABLED) != 0;
    switch (type) {
        case UI_OBJ_EVENT_MOUSE_UI:
            // A disabled box still reports the event as handled, but neither its state nor its
            // check mark changes.
            if (!enabled) return 1;
            if (!UIMouseWithin(&obj->rect)) c->state = BUTTON_UP;
            else if (Mouse.buttonNew & MOUSE_EITHER) c->state = BUTTON_DOWN;
            else if (c->state == BUTTON_DOWN && (Mouse.buttonReleased & MOUSE_EITHER)) CheckBoxToggle(c);
            return 1;
        case UI_OBJ_EVENT_PAD_UI: {
            if (!enabled) return 1;
            const s_pad& pad = ActivePad();
            if (pad.bdown & c->padKey) c->state = BUTTON_DOWN;
            else if (pad.breleased & c->padKey) CheckBoxToggle(c);
            return 1;
        }
        case UI_OBJ_EVENT_DRAW: {
            const s_Irect16& r = obj->rect;
            // The box is a square of side h - 4 inset by 2. For a row 16 high it is 12 wide, and
            // the label begins at r.x + 20.
            const s_Irect16 box = {Short(r.x + 2), Short(r.y + 2), Short(r.h - 4), Short(r.h - 4)};
            // The two displays are independent: the fill colour tells whether the box is checked,
            // the bevel whether it is being pressed.
            DrawBevel(&box, (c->flags & CHECKBOX_FLAG_CHECKED) ? 0x288028ff : BACKGROUND, c->state != BUTTON_UP);
            UISetFlatColor(enabled ? TEXT : 0x1e1e1eff);
            UIFontDrawString(float(r.x + box.w + 8), float(r.y + r.h + 2), c->text);
            return 1;
        }
        default: return 0;
    }
}

}  // namespace

s_checkbox_obj* CheckBoxOpen(int32_t x, int32_t y, const char* text, int32_t id, UIButtonFunc func) {
    s_checkbox_obj* c =
        static_cast<s_checkbox_obj*>(OpenObject(sizeof(s_checkbox_obj), UI_OBJ_CHECKBOX, CheckBoxEventFunc));
    if (!c) return nullptr;
    const int32_t line = LineHeight();
    // The clickable area covers the label as well as the box. The label starts line + 4 from the
    // left edge, so the extra 8 leaves 4 free on its right.
    c->obj.rect = {Short(x), Short(y), Short(TextWidth(text) + line + 8), Short(line)};
    c->flags = CHECKBOX_FLAG_ENABLED;
    c->state = BUTTON_UP;
    CopyText(c->text, sizeof c->text, text);
    c->bkgColor = BACKGROUND;
    c->textColor = TEXT;
    c->func = func;
    c->id = uint16_t(id);
    return c;
}

// Sets the mark without calling the callback, so it can be used to show a setting without reacting
// to it.
void CheckBoxSetCheck(s_checkbox_obj* cbox, int selected) {
    if (selected) cbox->flags |= CHECKBOX_FLAG_CHECKED;
    else cbox->flags &= ~CHECKBOX_FLAG_CHECKED;
}

int CheckBoxGet(s_checkbox_obj* cbox) { return (cbox->flags & CHECKBOX_FLAG_CHECKED) ? 1 : 0; }

// ---- Scroll bars ----

namespace {

bool Horizontal(const s_scrollbar_obj* sb) { return (sb->flags & SCROLLBAR_FLAG_HORIZONTAL) != 0; }

// SCROLLBAR_FLAG_CHANGED is cleared at the start of this event and set again by whatever moves the
// bar, so it lasts until the bar's next mouse event. ListboxMouse reads it to learn that the bar
// has moved. The buttons and page areas are tried first, and the thumb only when none of them is
// being pressed.
void ScrollbarMouse(s_scrollbar_obj* sb) {
    sb->flags &= ~SCROLLBAR_FLAG_CHANGED;
    if (!Mouse.connected) return;
    if (ScrollbarButtonUI(&sb->upState, &sb->upRect)) return ScrollbarAdjustValue(sb, -1);
    if (ScrollbarButtonUI(&sb->downState, &sb->downRect)) return ScrollbarAdjustValue(sb, 1);
    // A page is the visible height, so a bar showing 10 rows moves by 10. ScrollbarSetValue then
    // shrinks the page area towards the thumb; once the thumb reaches the pointer, the pointer is
    // outside the area and paging stops.
    if (ScrollbarButtonUI(&sb->pageUpState, &sb->pageUpRect)) return ScrollbarAdjustValue(sb, -Whole(sb->height));
    if (ScrollbarButtonUI(&sb->pageDownState, &sb->pageDownRect)) return ScrollbarAdjustValue(sb, Whole(sb->height));
    if (sb->thumbState == BUTTON_UP) {
        if ((Mouse.buttonNew & MOUSE_EITHER) && UIMouseWithin(&sb->thumbRect)) {
            sb->thumbState = BUTTON_DOWN;
            // Nothing has moved yet, but the flag makes an owning list box treat this press as the
            // bar's and leave its rows alone.
            sb->flags |= SCROLLBAR_FLAG_CHANGED;
        }
        return;
    }
    if (!(Mouse.buttonDown & MOUSE_EITHER)) {
        sb->thumbState = BUTTON_UP;
        return;
    }
    const int32_t before = sb->thumbPos;
    // The drag adds the pointer's movement along the bar's axis to the thumb position and keeps
    // the result between thumbBasePos and thumbBasePos + thumbTravel. The value is then the
    // inverse of the mapping in ScrollbarSetValue: with base 20 and scale 2, position 50 gives (50
    // - 20) / 2 = 15.
    int32_t pos = sb->thumbPos + Mouse.analog[Horizontal(sb) ? 4 : 5];
    if (pos < sb->thumbBasePos) pos = sb->thumbBasePos;
    if (pos > sb->thumbBasePos + sb->thumbTravel) pos = sb->thumbBasePos + sb->thumbTravel;
    sb->thumbPos = pos;
    // The scale is 0 when the thumb fills its whole travel, so the division has to be avoided; the
    // value is then 0. A drag can leave a fractional value, which is why readers pass it through
    // Whole.
    sb->value = sb->thumbScale > 0.0f ? float(pos - sb->thumbBasePos) / sb->thumbScale : 0.0f;
    ScrollbarSetThumbPos(sb);
    if (!(Horizontal(sb) ? UIMouseWithinHorz(&sb->thumbRect) : UIMouseWithinVert(&sb->thumbRect)))
        sb->thumbPos = before;
    sb->flags |= SCROLLBAR_FLAG_CHANGED;
}

void ScrollbarPad(s_scrollbar_obj* sb) {
    // A list box handles the same pad keys itself and passes its top row on to the bar. If the bar
    // acted on them too, one key press would move both.
    if (sb->obj.parent && sb->obj.parent->type == UI_OBJ_LISTBOX) return;
    const uint32_t rep = ActivePad().brepeat;
    const uint32_t less = Horizontal(sb) ? KEY_LEFT : KEY_UP, more = Horizontal(sb) ? KEY_RIGHT : KEY_DOWN;
    if (rep & less) ScrollbarSetValue(sb, Whole(sb->value - 1.0f));
    else if (rep & more) ScrollbarSetValue(sb, Whole(sb->value + 1.0f));
}

// The order matters: the trough covers the whole bar, and the page highlights, buttons and thumb
// go on top of it. A page area is highlighted only while the pointer is inside it, not in the
// BUTTON_DOWN_OUTSIDE state.
void ScrollbarDraw(s_scrollbar_obj* sb) {
    UISetFlatColor(sb->bkgColor);
    UIDrawRect(&sb->obj.rect);
    UISetFlatColor(PAGE_PRESSED);
    if (sb->pageUpState == BUTTON_DOWN) UIDrawRect(&sb->pageUpRect);
    if (sb->pageDownState == BUTTON_DOWN) UIDrawRect(&sb->pageDownRect);
    DrawBevel(&sb->upRect, sb->buttonColor, sb->upState == BUTTON_DOWN);
    DrawBevel(&sb->downRect, sb->buttonColor, sb->downState == BUTTON_DOWN);
    DrawBevel(&sb->thumbRect, THUMB, false);
    const s_Irect16 &u = sb->upRect, &d = sb->downRect;
    if (Horizontal(sb)) {
        IconGlyph(float(u.x + 7), float(u.y + u.h), 'G', sb->textColor);
        IconGlyph(float(d.x + 7), float(d.y + d.h), 'H', sb->textColor);
    } else {
        IconGlyph(float(u.x + 6), float(u.y + u.h - 1), 'I', sb->textColor);
        IconGlyph(float(d.x + 6), float(d.y + d.h - 1), 'J', sb->textColor);
    }
}

int ScrollbarEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_scrollbar_obj* sb = reinterpret_cast<s_scrollbar_obj*>(obj);
    switch (type) {
        case UI_OBJ_EVENT_MOUSE_UI: ScrollbarMouse(sb); return 1;
        case UI_OBJ_EVENT_PAD_UI: ScrollbarPad(sb); return 1;
        case UI_OBJ_EVENT_DRAW: ScrollbarDraw(sb); return 1;
        default: return 0;
    }
}

}  // namespace

// `height` is the visible part and `max` the whole, so the value runs from 0 to max - height. For
// a vertical bar 20 wide and 200 long with scale 1, height 10 and max 40, the travel is 200 - 40 -
// 4 = 156, the thumb a quarter of it, 39, the thumb's own travel 117, and one row moves it 117 /
// 30 = 3.9.
s_scrollbar_obj* ScrollbarOpen(const s_Irect16* rect, uint32_t flags, int32_t height, int32_t max, int32_t value) {
    s_scrollbar_obj* sb =
        static_cast<s_scrollbar_obj*>(OpenObject(sizeof(s_scrollbar_obj), UI_OBJ_SCROLLBAR, ScrollbarEventFunc));
    if (!sb) return nullptr;
    const Scale sc = CurrentScale();
    const bool horz = (flags & SCROLLBAR_FLAG_HORIZONTAL) != 0;
    // The end buttons are squares whose side is the bar's thickness.
    const int32_t b = horz ? rect->h : rect->w;
    const float s = horz ? sc.sx : sc.sy;
    int32_t maxDelta = max > height ? max - height : height;
    if (maxDelta < 1) maxDelta = 1;  // an empty bar would divide by zero
    const float fraction = max ? float(height) / float(max) : 0.0f;
    const int32_t length = horz ? rect->w : rect->h;
    // The track is what remains between the two end buttons, less a gap of 2 scaled units at each
    // end.
    const int32_t travel = Whole(float(length - 2 * b) - 4.0f * s);
    int32_t thumb = Whole(fraction * float(travel));
    // The minimum keeps the thumb large enough to grab in a very long list. The limit to the
    // travel must come after it, so that a short bar cannot get a thumb longer than its track and
    // a negative thumbTravel.
    if (thumb < Whole(6.0f * s)) thumb = Whole(6.0f * s);
    if (thumb > travel) thumb = travel;
    sb->obj.rect = *rect;
    sb->flags = flags;
    sb->thumbTravel = travel - thumb;
    sb->thumbScale = float(sb->thumbTravel) / float(maxDelta);
    sb->thumbBasePos = Whole(float(horz ? rect->x : rect->y) + float(b) + 2.0f * s);
    sb->thumbPos = sb->thumbBasePos;
    sb->value = float(value);
    sb->maxValue = float(max > height ? max - height : max);
    sb->height = float(height);
    sb->upRect = {rect->x, rect->y, Short(b), Short(b)};
    if (horz) {
        sb->downRect = {Short(rect->x + rect->w - b), rect->y, Short(b), Short(b)};
        sb->thumbRect = {Short(sb->thumbPos), rect->y, Short(thumb), rect->h};
    } else {
        sb->downRect = {rect->x, Short(rect->y + rect->h - b), Short(b), Short(b)};
        sb->thumbRect = {rect->x, Short(sb->thumbPos), rect->w, Short(thumb)};
    }
    // ScrollbarSetThumbPos writes only the position and length along the bar, so the page areas
    // take their position and thickness across it from this copy.
    sb->pageUpRect = sb->pageDownRect = *rect;
    sb->bkgColor = TROUGH;
    sb->buttonColor = BACKGROUND;
    sb->textColor = TEXT;
    // This has to come last: it reads the flags, scale, base position and button rectangles set
    // above, and places the thumb and both page areas from them.
    ScrollbarSetValue(sb, value);
    return sb;
}

// Limits the value to 0..maxValue, then moves the thumb and page areas to match. The changed flag
// is set even if the value stays the same, and also when a program rather than the user calls
// this.
void ScrollbarSetValue(s_scrollbar_obj* sb, int32_t value) {
    sb->flags |= SCROLLBAR_FLAG_CHANGED;
    float v = float(value);
    if (value < 0) v = 0.0f;
    else if (v > sb->maxValue) v = float(Whole(sb->maxValue));
    sb->value = v;
    sb->thumbPos = Whole(float(sb->thumbBasePos) + v * sb->thumbScale + 0.9f);
    ScrollbarSetThumbPos(sb);
}

// Moves the thumb rectangle to thumbPos and stretches the page areas over the gaps on either side.
// With the up button at 0..20, a thumb of length 39 at 61 and the down button at 180, page up
// covers 20..61 and page down 100..180. Code that changes thumbPos must call this, or drawing and
// hit tests keep the old places.
void ScrollbarSetThumbPos(s_scrollbar_obj* sb) {
    if (Horizontal(sb)) {
        sb->thumbRect.x = Short(sb->thumbPos);
        sb->pageUpRect.x = Short(sb->upRect.x + sb->upRect.w);
        sb->pageUpRect.w = Short(sb->thumbRect.x - (sb->upRect.x + sb->upRect.w));
        sb->pageDownRect.x = Short(sb->thumbRect.x + sb->thumbRect.w);
        sb->pageDownRect.w = Short(sb->downRect.x - sb->pageDownRect.x);
    } else {
        sb->thumbRect.y = Short(sb->thumbPos);
        sb->pageUpRect.y = Short(sb->upRect.y + sb->upRect.h);
        sb->pageUpRect.h = Short(sb->thumbRect.y - (sb->upRect.y + sb->upRect.h));
        sb->pageDownRect.y = Short(sb->thumbRect.y + sb->thumbRect.h);
        sb->pageDownRect.h = Short(sb->downRect.y - sb->pageDownRect.y);
    }
}

void ScrollbarAdjustValue(s_scrollbar_obj* sb, int32_t delta) {
    // The pressed part is seen on every frame, but the value moves only on frames where the mouse
    // reports a repeat, so holding a button steps at the repeat rate.
    if (Mouse.buttonRepeat & MOUSE_EITHER) ScrollbarSetValue(sb, Whole(sb->value + float(delta)));
}

// Returns 1 as long as a press that began inside the rectangle is held with the pointer inside.
// Dragging out gives BUTTON_DOWN_OUTSIDE, which keeps the press, so coming back resumes it; a
// press that began elsewhere never takes hold. Line edits and drop-downs use it for their small
// buttons too.
int ScrollbarButtonUI(e_button_state* state, const s_Irect16* rect) {
    if (*state == BUTTON_UP) {
        if ((Mouse.buttonNew & MOUSE_EITHER) && UIMouseWithin(rect)) {
            *state = BUTTON_DOWN;
            return 1;
        }
        return 0;
    }
    if (!(Mouse.buttonDown & MOUSE_EITHER)) {
        *state = BUTTON_UP;
        return 0;
    }
    *state = UIMouseWithin(rect) ? BUTTON_DOWN : BUTTON_DOWN_OUTSIDE;
    return *state == BUTTON_DOWN;
}

// ---- List boxes ----

namespace {

void ListboxShowTop(s_listbox_obj* lb) {
    if (lb->scrollbar) ScrollbarSetValue(lb->scrollbar, lb->top);
}

// The function called here may close the list, as MultiEditListboxFunc does, so callers make this
// their last use of the record.
void ListboxUser(s_listbox_obj* lb) {
    if (lb->obj.userFunc) lb->obj.userFunc(&lb->obj, UI_OBJ_EVENT_USER);
}

void ListboxMouse(s_listbox_obj* lb) {
    if (!Mouse.connected) return;
    if (lb->scrollbar && (lb->scrollbar->flags & SCROLLBAR_FLAG_CHANGED)) {
        // When the bar has moved, its value decides the top row, and the pointer is not examined
        // for a row in this event.
        lb->top = Whole(lb->scrollbar->value);
        return;
    }
    const s_Irect16& r = lb->obj.rect;
    if (!UIMouseWithin(&r)) return;
    if (Mouse.analog[2] != 0) {
        int32_t top = lb->top - Mouse.analog[2];
        // With fewer items than rows this is negative, so the test against 0 must come second: 3
        // items in 5 rows give -2, which is then raised to 0.
        const int32_t last = lb->numItems - lb->height;
        if (top > last) top = last;
        if (top < 0) top = 0;
        lb->top = top;
        ListboxShowTop(lb);
    }
    // A line height of 0 would divide by zero below.
    const int32_t line = lb->lineHeight < 1 ? 1 : lb->lineHeight;
    // The 4 matches the top margin used in ListboxDraw. With the list at y 100, lines of 16, top
    // row 5 and the pointer at 140, (140 - 100 - 4) / 16 = 2, so row 7 is meant. The next test
    // rejects the space below the last item and rows outside the visible part.
    const int32_t row = lb->top + (Mouse.analog[1] - r.y - 4) / line;
    if (row < 0 || row >= lb->numItems || row < lb->top || row >= lb->top + lb->height) return;
    // The selection follows the pointer while the button is held, and the user function is told
    // each time. The release sends one more notice without changing the index; a drop-down uses
    // that one to take its choice.
    if (Mouse.buttonDown & MOUSE_EITHER) {
        lb->index = row;
        ListboxShowTop(lb);
        ListboxUser(lb);
    } else if (Mouse.buttonReleased & MOUSE_EITHER) {
        ListboxUser(lb);
    }
}

void ListboxPad(s_listbox_obj* lb) {
    const s_pad& pad = ActivePad();
    const int32_t step = (pad.bdown & KEY_STEP10) ? 10 : 1;
    if (pad.brepeat & KEY_UP) ListboxAdjustValue(lb, -step);
    else if (pad.brepeat & KEY_DOWN) ListboxAdjustValue(lb, step);
}

void ListboxDraw(s_listbox_obj* lb) {
    const s_Irect16& r = lb->obj.rect;
    s_Irect16 frame = r;
    // The frame takes in the scroll bar and the one unit between them, so list and bar appear as
    // one control.
    if (lb->scrollbar) frame.w = Short(frame.w + lb->scrollbar->obj.rect.w + 1);
    DrawBevel(&frame, lb->bkgColor, !(lb->flags & LISTBOX_FLAG_RAISED));
    const int32_t x = r.x + 8;
    int32_t baseline = r.y + lb->lineHeight + 4;
    // The baseline advances in the loop header so that a skipped row still takes up its line. An
    // index of -1, as in an empty list, matches no row and nothing is highlighted.
    for (int32_t i = 0; i < lb->height; ++i, baseline += lb->lineHeight) {
        const int32_t row = lb->top + i;
        if (row < 0 || row >= lb->numItems) continue;
        if (row == lb->index) {
            const s_Irect16 bar = {r.x, Short(baseline - lb->lineHeight), r.w, lb->lineHeight};
            UISetFlatColor(lb->hiliteColor);
            UIDrawRect(&bar);
            UISetFlatColor(LIGHT);
        } else {
            UISetFlatColor(lb->textColor);
        }
        UIFontDrawString(float(x), float(baseline), lb->items[row]);
    }
}

int ListboxEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_listbox_obj* lb = reinterpret_cast<s_listbox_obj*>(obj);
    switch (type) {
        case UI_OBJ_EVENT_MOUSE_UI: ListboxMouse(lb); return 1;
        case UI_OBJ_EVENT_PAD_UI: ListboxPad(lb); return 1;
        case UI_OBJ_EVENT_DRAW: ListboxDraw(lb); return 1;
        default: return 0;
    }
}

}  // namespace

// The list is as wide as the wider of def->width and its longest item, measured in the current
// font. A height of 0 means one row per item, which also means no scroll bar. The items are not
// copied, so the array and its strings must outlive the list.
s_listbox_obj* ListboxOpen(int32_t x, int32_t y, const s_listbox* def, UIEventFunc func) {
    s_listbox_obj* lb = static_cast<s_listbox_obj*>(OpenObject(sizeof(s_listbox_obj), UI_OBJ_LISTBOX, ListboxEventFunc));
    if (!lb) return nullptr;
    const Scale s = CurrentScale();
    const int32_t line = LineHeight();
    const int32_t numItems = def->items && def->numItems > 0 ? def->numItems : 0;
    int32_t w = def->width;
    for (int32_t i = 0; i < numItems; ++i) {
        const int32_t iw = TextWidth(def->items[i]);
        if (iw > w) w = iw;
    }
    const int32_t rows = def->height ? def->height : numItems;
    lb->obj.userFunc = func;
    lb->obj.id = int32_t(def->id);
    lb->obj.rect = {Short(x), Short(y), Short(Whole(float(w) + 16.0f * s.fx)),
                    Short(Whole(float(line * rows) + 8.0f * s.fy))};
    lb->flags = def->flags;
    lb->items = def->items;
    lb->numItems = numItems;
    lb->height = Short(rows);
    lb->lineHeight = Short(line);
    lb->bkgColor = BACKGROUND;
    lb->textColor = TEXT;
    lb->hiliteColor = HILITE;
    // A bar is needed only when not all items fit. Its rectangle starts at the list's width, with
    // the list's own x and y not added, and it is then linked as the list's child.
    if (lb->height < numItems) {
        const s_Irect16 bar = {lb->obj.rect.w, Short(Whole(2.0f * s.fy)), Short(Whole(24.0f * s.fx)),
                               Short(Whole(float(lb->obj.rect.h) - 3.0f * s.fy))};
        s_scrollbar_obj* sb = ScrollbarOpen(&bar, 0, lb->height, numItems, 0);
        if (!sb) {  // no record for the bar: the list is not opened either
            UIObjectRemove(&lb->obj);
            return nullptr;
        }
        UIObjectLink(&lb->obj, &sb->obj);
        lb->scrollbar = sb;
        lb->flags |= LISTBOX_FLAG_SCROLLBAR;
    }
    return lb;
}

// Does not call the user function. A selection beyond the first page becomes the top row, but
// never so far that the last page is left part empty: with 20 items in 6 rows, selection 10 gives
// top 10 and selection 18 gives top 14.
void ListboxSetSelection(s_listbox_obj* lb, int32_t selection) {
    lb->index = selection;
    if (selection >= lb->height) {
        int32_t top = selection;
        if (top > lb->numItems - lb->height) top = lb->numItems - lb->height;
        if (top < 0) top = 0;
        lb->top = top;
    }
    ListboxShowTop(lb);
}

// Moves the selection by `delta`, stops at either end and scrolls just far enough to keep it
// visible. With 6 rows, top 4 and index 9, a step of 1 gives index 10 and top 10 - 5 = 5. The user
// function is called even if the selection was already at the end.
void ListboxAdjustValue(s_listbox_obj* lb, int32_t delta) {
    int32_t index = lb->index + delta;
    if (index < 0) index = 0;
    if (index > lb->numItems - 1) index = lb->numItems - 1;  // -1 for an empty list
    lb->index = index;
    if (index < lb->top) lb->top = index < 0 ? 0 : index;
    if (index - lb->top > lb->height - 1) lb->top = index - (lb->height - 1);
    ListboxShowTop(lb);
    ListboxUser(lb);
}

int32_t ListboxGetWidth(s_listbox_obj* lb) {
    return lb->obj.rect.w + (lb->scrollbar ? lb->scrollbar->obj.rect.w + 1 : 0);
}

// ---- Line edits ----

namespace {

void DeleteSelection(s_line_edit_obj* e) {
    // Each removal closes the gap, so the next character to go is again at cursorStart.
    for (int32_t n = e->cursorEnd - e->cursorStart; n > 0; --n) DeleteCharacter(e->text, e->cursorStart);
    e->cursorEnd = e->cursorStart;
}

// The selection runs from cursorStart up to but not including cursorEnd; when they are equal, they
// are the caret. Each branch keeps 0 <= cursorStart <= cursorEnd <= length. Shift with 0x80 pushes
// the end right and with 0x81 the start left; without shift, those keys first collapse a selection
// to its right or left end.
void LineEditKeys(s_line_edit_obj* e) {
    if (!Keyboard.connected || !(e->obj.flags & UI_OBJ_FLAG_FOCUS) || Keyboard.keyRepeat == 0) return;
    const uint8_t key = Keyboard.keyRepeat;
    const uint16_t len = uint16_t(std::strlen(e->text));
    const bool caret = e->cursorStart == e->cursorEnd;
    const bool shift = (Keyboard.modifiers & 1) != 0;
    if (key == 0x80) {
        if (shift) {
            if (e->cursorEnd < len) ++e->cursorEnd;
        } else if (caret) {
            if (e->cursorStart < len) e->cursorStart = e->cursorEnd = uint16_t(e->cursorStart + 1);
        } else {
            e->cursorStart = e->cursorEnd;
        }
    } else if (key == 0x81) {
        if (shift) {
            if (e->cursorStart > 0) --e->cursorStart;
        } else if (caret) {
            if (e->cursorStart > 0) e->cursorStart = e->cursorEnd = uint16_t(e->cursorStart - 1);
        } else {
            e->cursorEnd = e->cursorStart;
        }
    } else if (key == 0x82) {
        e->cursorStart = e->cursorEnd = 0;
    } else if (key == 0x83) {
        e->cursorStart = e->cursorEnd = len;
    } else if (key == 8) {
        if (!caret) {
            DeleteSelection(e);
        } else if (e->cursorStart > 0) {
            // The character before the caret goes, so the caret has to step back by one to stay
            // between the same neighbours.
            DeleteCharacter(e->text, e->cursorStart - 1);
            e->cursorStart = e->cursorEnd = uint16_t(e->cursorStart - 1);
        }
    } else if (key == 0x7f) {
        if (!caret) DeleteSelection(e);
    } else if (key >= 0x20 && key <= 0x7e) {
        // The selection is removed before the length is checked, so typing over selected text also
        // works in a full field. The limit keeps one byte for the terminating zero.
        if (!caret) DeleteSelection(e);
        if (std::strlen(e->text) >= sizeof e->text - 1) return;  // the field is full: the key is refused
        InsertCharacter(e->text, char(key), e->cursorStart);
        e->cursorStart = e->cursorEnd = uint16_t(e->cursorStart + 1);
    }
}

void LineEditDraw(s_line_edit_obj* e) {
    const Scale s = CurrentScale();
    const s_Irect16& r = e->obj.rect;
    DrawBevel(&r, e->bkgColor, true);
    if (e->flags & LINE_EDIT_FLAG_ARROWS) {
        DrawBevel(&e->upRect, e->buttonColor, e->upState == BUTTON_DOWN);
        DrawBevel(&e->downRect, e->buttonColor, e->downState == BUTTON_DOWN);
        // IconGlyph changes both font and scale, and the text below is measured and drawn with
        // whatever is current, so both are saved and put back.
        s_font* old = CurrentFont;
        float oldX = 1.0f, oldY = 1.0f;
        FontGetScale(&oldX, &oldY);
        IconGlyph(float(e->upRect.x) + 4.0f * 0.75f, float(e->upRect.y + r.h) - 7.0f * 0.75f, 'I', e->textColor);
        IconGlyph(float(e->upRect.x) + 4.0f * 0.75f, float(e->upRect.y + r.h) + 7.0f * 0.75f, 'J', e->textColor);
        FontSet(old);
        FontSetScale(oldX, oldY);
    }
    const float x = float(r.x) + 8.0f * s.sx, baseline = float(r.y + r.h);
    s_ui_object* parent = e->obj.parent;
    // The field keeps its own focus flag when its window loses focus, so the parent's flag is
    // checked as well before a caret or selection is shown.
    const bool focused = (e->obj.flags & UI_OBJ_FLAG_FOCUS) && (!parent || (parent->flags & UI_OBJ_FLAG_FOCUS));
    const size_t len = std::strlen(e->text);
    // The offsets are limited to the present text, which may be shorter than when they were set:
    // an end of 8 on a text of 5 characters is drawn as 5.
    const size_t start = e->cursorStart < len ? e->cursorStart : len, end = e->cursorEnd < len ? e->cursorEnd : len;
    if (!focused || start >= end) {
        UISetFlatColor(e->textColor);
        UIFontDrawString(x, baseline, e->text);
        // Testing one bit of the pass counter makes the caret blink, 16 passes on and 16 off. Its
        // place is the width of the text in front of it.
        if (focused && (PassCount & 0x10)) {
            char before[128];
            CopyText(before, sizeof before, e->text);
            before[start] = '\0';
            const float cx = x + FontStringWidth(before);
            const s_Vector3 a = {cx, float(r.y) + 3.0f * s.sy, 0, 0};
            const s_Vector3 b = {cx, float(r.y) + 3.0f * s.sy + float(r.h - 2), 0, 0};
            UIDrawLine(&a, &b, 1.0f);
        }
        return;
    }
    // A selection is drawn in three pieces, each placed by the measured width of those before it.
    // For "abcdef" with start 2 and end 4 they are "ab", "cd" and "ef". The box behind the middle
    // piece uses the text colour set for the first, and the middle piece is drawn in LIGHT on top.
    char part[128];
    CopyText(part, sizeof part, e->text);
    part[start] = '\0';
    const float w0 = FontStringWidth(part);
    UISetFlatColor(e->textColor);
    UIFontDrawString(x, baseline, part);
    CopyText(part, sizeof part, e->text + start);
    part[end - start] = '\0';
    const float w1 = FontStringWidth(part);
    const s_Irect16 box = {Short(Whole(float(r.x) + w0 + 7.0f * s.sx)), Short(Whole(float(r.y) + 2.0f * s.sy)),
                           Short(Whole(w1 - s.sx)), Short(Whole(float(r.h) - s.sy))};
    UIDrawRect(&box);
    UISetFlatColor(LIGHT);
    UIFontDrawString(x + w0, baseline, part);
    UISetFlatColor(e->textColor);
    UIFontDrawString(x + w0 + w1, baseline, e->text + end);
}

}  // namespace

s_line_edit_obj* LineEditOpen(int32_t x, int32_t y, int32_t width, const char* text, UIEventFunc func, uint32_t flags,
                              UILineEditCallback callback) {
    s_line_edit_obj* e =
        static_cast<s_line_edit_obj*>(OpenObject(sizeof(s_line_edit_obj), UI_OBJ_LINE_EDIT, LineEditEventFunc));
    if (!e) return nullptr;
    const Scale s = CurrentScale();
    e->obj.rect = {Short(x), Short(y), Short(width), Short(Whole(float(LineHeight()) + 4.0f * s.sy))};
    e->flags = flags;
    e->bkgColor = LIGHT;
    e->textColor = TEXT;
    e->buttonColor = BACKGROUND;
    e->func = func;
    e->callback = callback;
    CopyText(e->text, sizeof e->text, text);
    // The arrows stand to the right of the field, outside obj.rect. With scales of 1, a field at x
    // 10 that is 100 wide has them at x 115, the upper at y..y + 10 and the lower at y + 12..y +
    // 22.
    const int16_t ax = Short(Whole(float(x + width) + 5.0f * s.sx));
    e->upRect = {ax, Short(y), Short(Whole(20.0f * s.sx)), Short(Whole(10.0f * s.sy))};
    e->downRect = {ax, Short(Whole(float(y) + 12.0f * s.sy)), Short(Whole(20.0f * s.sx)), Short(Whole(10.0f * s.sy))};
    return e;
}

int LineEditEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_line_edit_obj* e = reinterpret_cast<s_line_edit_obj*>(obj);
    switch (type) {
        case UI_OBJ_EVENT_FOCUS:
            // Gaining focus selects the whole text, so the first character typed replaces it.
            e->cursorStart = 0;
            e->cursorEnd = uint16_t(std::strlen(e->text));
            return 1;
        case UI_OBJ_EVENT_MOUSE_UI:
            // The keyboard is read as part of the mouse event, but ahead of the test for a
            // connected mouse, so typing works without one.
            LineEditKeys(e);
            if (Mouse.connected) {
                if (ScrollbarButtonUI(&e->upState, &e->upRect)) LineEditAdjustValue(e, -1);
                else if (ScrollbarButtonUI(&e->downState, &e->downRect)) LineEditAdjustValue(e, 1);
            }
            return 1;
        case UI_OBJ_EVENT_PAD_UI: return 1;
        case UI_OBJ_EVENT_DRAW: LineEditDraw(e); return 1;
        default: return 0;
    }
}

// The field does not change its own text here. The callback is told the direction, at the mouse's
// repeat rate, and has to do the change: the upper arrow sends -1 and reports VALUE_UP, the lower
// sends 1 and reports VALUE_DOWN.
void LineEditAdjustValue(s_line_edit_obj* e, int32_t delta) {
    if (!(Mouse.buttonRepeat & MOUSE_EITHER) || !e->callback) return;
    if (delta > 0) e->callback(e, LINE_EDIT_EVENT_VALUE_DOWN);
    else if (delta < 0) e->callback(e, LINE_EDIT_EVENT_VALUE_UP);
}

void DeleteCharacter(char* string, int32_t pos) {
    const int32_t len = int32_t(std::strlen(string));
    if (pos < 0 || pos >= len) return;
    // The count includes the terminating zero: removing position 1 of "abcd" moves the three bytes
    // "cd" and zero. The ranges overlap, hence memmove.
    std::memmove(string + pos, string + pos + 1, size_t(len - pos));
}

// The buffer must have room for one more byte, which the caller checks, as no size is passed.
// `pos` may equal the length, which appends; other positions outside the text are ignored.
void InsertCharacter(char* string, char c, int32_t pos) {
    const int32_t len = int32_t(std::strlen(string));
    if (pos < 0 || pos > len) return;
    std::memmove(string + pos + 1, string + pos, size_t(len - pos + 1));
    string[pos] = c;
}

// ---- Drop-downs ----

namespace {

void MultiEditMouse(s_multi_edit_obj* m) {
    if (!Mouse.connected) return;
    // Called only to keep the button's pressed look up to date. The list is opened or closed on
    // the new press alone, so holding the button does not make it flicker.
    ScrollbarButtonUI(&m->buttonState, &m->buttonRect);
    if (!(Mouse.buttonNew & MOUSE_EITHER) || !UIMouseWithin(&m->buttonRect)) return;
    if (m->listbox) {
        s_listbox_obj* list = m->listbox;
        // The pointer is cleared first, so the chooser no longer refers to the list while it is
        // being closed.
        m->listbox = nullptr;
        UIObjectClose(&list->obj);
        return;
    }
    // ListboxOpen measures its items in the current font, so the chooser's own font and scale are
    // selected for the call. They are put back before the test for failure, so that both ways out
    // restore them.
    s_font* oldFont = FontSet(m->obj.font);
    float oldX = 1.0f, oldY = 1.0f;
    FontGetScale(&oldX, &oldY);
    FontSetScale(m->obj.scale.x, m->obj.scale.y);
    const s_listbox def = {0, m->numItems, m->items, 0, 0, 6};
    const s_Irect16& r = m->obj.rect;
    s_listbox_obj* list = ListboxOpen(r.x, r.y + r.h + 2, &def, MultiEditListboxFunc);
    FontSet(oldFont);
    FontSetScale(oldX, oldY);
    if (!list) return;
    if (m->obj.parent) {
        // The list becomes a child of the chooser's parent, beside the chooser, and takes the
        // focus there.
        UIObjectLink(m->obj.parent, &list->obj);
        UIObjectFocusChild(m->obj.parent, &list->obj);
    }
    // MultiEditListboxFunc finds the chooser through this pointer when a row is picked.
    list->obj.extra = &m->obj;
    ListboxSetSelection(list, m->value);
    m->listbox = list;
}

void MultiEditDraw(s_multi_edit_obj* m) {
    const s_Irect16& r = m->obj.rect;
    DrawBevel(&r, m->bkgColor, true);
    UISetFlatColor(m->textColor);
    // A value outside the items shows an empty field instead of reading past the array.
    if (m->value >= 0 && m->value < m->numItems) UIFontDrawString(float(r.x + 8), float(r.y + r.h), m->items[m->value]);
    const s_Irect16& b = m->buttonRect;
    DrawBevel(&b, m->bkgColor, m->buttonState == BUTTON_DOWN);
    UISetFlatColor(m->textColor);
    UIFontDrawChar(float(b.x + 4), float(b.y + b.h + 2), 0x92);
}

int MultiEditEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_multi_edit_obj* m = reinterpret_cast<s_multi_edit_obj*>(obj);
    switch (type) {
        case UI_OBJ_EVENT_MOUSE_UI: MultiEditMouse(m); return 1;
        case UI_OBJ_EVENT_PAD_UI: return 1;
        case UI_OBJ_EVENT_DRAW: MultiEditDraw(m); return 1;
        default: return 0;
    }
}

}  // namespace

s_multi_edit_obj* MultiEditOpen(int32_t x, int32_t y, const char* const* items, int32_t numItems, int32_t value) {
    s_multi_edit_obj* m =
        static_cast<s_multi_edit_obj*>(OpenObject(sizeof(s_multi_edit_obj), UI_OBJ_MULTI_EDIT, MultiEditEventFunc));
    if (!m) return nullptr;
    const int32_t line = LineHeight();
    m->numItems = items && numItems > 0 ? numItems : 0;
    m->items = items;
    int32_t w = 0;
    for (int32_t i = 0; i < m->numItems; ++i) {
        const int32_t iw = TextWidth(items[i]);
        if (iw > w) w = iw;
    }
    // The width is the widest item, 16 for margins and the square button. With lines of 16 and a
    // widest item of 60, the control is 96 by 20 and the button begins at x + 76.
    m->obj.rect = {Short(x), Short(y), Short(w + (line + 4) + 16), Short(line + 4)};
    m->value = value;
    m->bkgColor = BACKGROUND;
    m->textColor = TEXT;
    m->hiliteColor = HILITE;
    // The button's place is worked out from the rectangle's size, so this must follow the
    // assignment of obj.rect.
    MultiEditSetPos(m, x, y);
    return m;
}

void MultiEditSetPos(s_multi_edit_obj* m, int32_t x, int32_t y) {
    m->obj.rect.x = Short(x);
    m->obj.rect.y = Short(y);
    const int16_t h = m->obj.rect.h;
    m->buttonRect = {Short(x + m->obj.rect.w - h), Short(y), h, h};
}

uint32_t MultiEditGet(s_multi_edit_obj* m) { return uint32_t(m->value); }

int MultiEditListboxFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    // The list also sends this event while the mouse button is held and when the pad moves the
    // selection. Only the release takes the choice, so the user can drag over the rows first.
    if (type != UI_OBJ_EVENT_USER || !(Mouse.buttonReleased & MOUSE_EITHER)) return 0;
    s_listbox_obj* list = reinterpret_cast<s_listbox_obj*>(obj);
    s_ui_object* owner = obj->extra;
    if (owner && owner->type == UI_OBJ_MULTI_EDIT) {
        s_multi_edit_obj* m = reinterpret_cast<s_multi_edit_obj*>(owner);
        m->value = list->index;
        // The index is read and the chooser's pointer cleared before the list is closed, because
        // neither should depend on the list's record afterwards. The next press on the button then
        // opens a new list.
        m->listbox = nullptr;
    }
    UIObjectClose(obj);
    return 0;
}

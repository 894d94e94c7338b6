// What the tool window kit's source files share and no caller needs: the colour scheme, the private
// flag, the input words, the measures and the object opener every widget uses.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Mouse.h"
#include "engine/Pad.h"
#include "engine/UIObject.h"

namespace ui {

// Colour scheme, 0xRRGGBBAA.
constexpr uint32_t BACKGROUND = 0x505050ff;
constexpr uint32_t LIGHT = 0x808080ff;  // light bevel edge; line edit background; text on a highlight
constexpr uint32_t DARK = 0x101010ff;   // dark bevel edge
constexpr uint32_t TEXT = 0x000000ff;
constexpr uint32_t HILITE = 0x000028ff;
constexpr uint32_t TROUGH = 0x5a5a5aff;
constexpr uint32_t PAGE_PRESSED = 0x282828ff;
constexpr uint32_t THUMB = 0x464646ff;
constexpr uint32_t TITLE_FOCUSED = 0x000040ff, TITLE_UNFOCUSED = 0x202020ff;
constexpr uint32_t TITLE_TEXT_FOCUSED = 0x808080ff, TITLE_TEXT_UNFOCUSED = 0x404040ff;
constexpr uint32_t WHITE = 0xffffffff;

// Kept by the kit in every object it has closed but not yet given back to the pool (closes during a
// pass are given back at its end, so the pass can step over them).
constexpr uint32_t UI_OBJ_FLAG_DEAD = 0x80000000u;

// Pad bits the kit reads.
constexpr uint32_t KEY_LEFT = 0x1, KEY_RIGHT = 0x2, KEY_UP = 0x4, KEY_DOWN = 0x8;
constexpr uint32_t KEY_B = 0x800, KEY_A = 0x2000, KEY_STEP10 = 0x40000, KEY_FOCUS = 0x200000;
constexpr uint32_t MOUSE_EITHER = 3;

inline s_pad& ActivePad() { return Pad[(PadActivePad >= 0 && PadActivePad < PAD_COUNT) ? PadActivePad : 0]; }

inline bool Dead(const s_ui_object* obj) { return (obj->flags & UI_OBJ_FLAG_DEAD) != 0; }

// The whole part of a measure, saturated to 32 bits (a value that is not a number gives 0).
inline int32_t Whole(float v) {
    if (v > -2147483648.0f && v < 2147483648.0f) return int32_t(v);
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return 0;
}

inline int16_t Short(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

struct Scale {
    float sx, sy;  // the sprite scale
    float fx, fy;  // the current text scale
};
inline Scale CurrentScale() {
    Scale s{1.0f, 1.0f, 1.0f, 1.0f};
    DrawGetSpriteScale(&s.sx, &s.sy);
    FontGetScale(&s.fx, &s.fy);
    return s;
}

// The current font's line height in whole pixels, at least 1 so that rows can be divided by it.
inline int32_t LineHeight() {
    const int32_t h = Whole(FontCharHeight());
    return h < 1 ? 1 : h;
}

inline int32_t TextWidth(const char* text) { return Whole(FontStringWidth(text)); }

// Copies `src` into a fixed text field, cut to fit.
inline void CopyText(char* dst, size_t size, const char* src) {
    if (!src) src = "";
    size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// Takes a cleared record from the pool for a widget of `size` bytes, fills the header as every open
// function does and puts it at the head of the top-level list. NULL when the pool is exhausted.
void* OpenObject(size_t size, e_ui_obj_type type, UIEventFunc systemFunc);

// A raised or a sunken bevel over `rect` in the flat colour `fill`.
void DrawBevel(const s_Irect16* rect, uint32_t fill, bool sunken);

void ButtonDraw(s_button_obj* button);

}  // namespace ui

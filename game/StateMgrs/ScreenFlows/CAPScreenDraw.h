// Drawing helpers of the create-a-player screen, its menu and its rows: layout rectangles by corner or by
// centre through a transform, and texts in a font at a layout point.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"

struct s_font;
struct s_texture;

// A layout rectangle with its top-left corner at (x, y).
void CAPDrawCorner(s_texture* texture, uint32_t color, const Transform2D& transform, float x, float y, float w,
                   float h, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
// A layout rectangle centred on (x, y).
void CAPDrawCentred(s_texture* texture, uint32_t color, const Transform2D& transform, float x, float y, float w,
                    float h, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
// A text at the layout point (x, y) in `font` at `height`, justified as asked; nothing for a null text.
void CAPDrawText(s_font* font, float height, int32_t justification, uint32_t color, const Transform2D& transform,
                 float x, float y, const char* text);
// The same text first in black one unit right and down with the colour's alpha, then in the colour.
void CAPDrawShadowText(s_font* font, float height, int32_t justification, uint32_t color,
                       const Transform2D& transform, float x, float y, const char* text);
// A colour's alpha byte replaced by alpha x 255 (0 to 1), truncated.
uint32_t CAPWithAlpha(uint32_t rgb, float alpha);

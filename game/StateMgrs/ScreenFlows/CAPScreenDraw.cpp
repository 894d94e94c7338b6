// Drawing helpers of the create-a-player screen.
#include "game/StateMgrs/ScreenFlows/CAPScreenDraw.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

// Converts layout rectangles and text points to screen units and passes them to the engine's
// drawing calls. Centred rectangles go through the corner version and shadowed text through the
// plain one, so a change to the conversion belongs in CAPDrawCorner and CAPDrawText. Rectangles
// pass on the whole transform, while text takes only its translation.
void CAPDrawCorner(s_texture* texture, uint32_t color, const Transform2D& transform, float x, float y, float w,
                   float h, float u0, float v0, float u1, float v1) {
    DrawTransformedRect(color, texture, &transform, LayoutToScreenX(x), LayoutToScreenY(y), LayoutToScreenW(w),
                        LayoutToScreenH(h), u0, v0, u1, v1, 1);
}

void CAPDrawCentred(s_texture* texture, uint32_t color, const Transform2D& transform, float x, float y, float w,
                    float h, float u0, float v0, float u1, float v1) {
    CAPDrawCorner(texture, color, transform, x - w / 2.0f, y - h / 2.0f, w, h, u0, v0, u1, v1);
}

void CAPDrawText(s_font* font, float height, int32_t justification, uint32_t color, const Transform2D& transform,
                 float x, float y, const char* text) {
    // Leaves before any font state changes. The screen nulls its fonts when it frees them, so a
    // draw with a freed font ends here.
    if (!font || !text) return;
    s_font* old = CurrentFont;
    FontSet(font);
    const int32_t oldJustification = FontSetJustification(justification);
    FontSetHeight(height);
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(color);
    FontDrawString(LayoutToScreenX(x) + transform.xTrans, LayoutToScreenY(y) + transform.yTrans, text, 0);
    // Font and justification go back to the caller's values; height, texture and flat colour stay
    // as set here.
    FontSetJustification(oldJustification);
    FontSet(old);
}

void CAPDrawShadowText(s_font* font, float height, int32_t justification, uint32_t color,
                       const Transform2D& transform, float x, float y, const char* text) {
    CAPDrawText(font, height, justification, color & 0xFF, transform, x + 1.0f, y + 1.0f, text);
    CAPDrawText(font, height, justification, color, transform, x, y, text);
}

uint32_t CAPWithAlpha(uint32_t rgb, float alpha) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    // An alpha of 0.5 gives 127.5, cut to 0x7F, so 0xFFCC0000 becomes 0xFFCC007F.
    return (rgb & 0xFFFFFF00u) | (uint32_t(255.0f * alpha) & 0xFF);
}

// The pieces every front-end screen shares.
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/QorThread.h"

// Holds the helpers that menu screens build on: starting and stopping a render task, saving and
// restoring draw state, drawing in layout units, and breaking descriptions into lines. For a
// description, ScreenWrapDescription fills a buffer and returns a line count, and
// ScreenSplitDescriptionLines then cuts that same buffer in place, so the buffer has to outlive
// the line pointers.
s_thread* ScreenStartRenderTask(const char* name, void (*body)(s_thread*, void*), uint32_t priority) {
    return ThreadInsertPriorityDebug(name, nullptr, nullptr, body, nullptr, priority);
}

void ScreenKillRenderTask(s_thread*& task) {
    if (task) ThreadKill(task);
    task = nullptr;
}

char* strupr(char* text) {
    if (!text) return text;
    for (char* c = text; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    return text;
}

ScreenDrawState2D::ScreenDrawState2D() {
    // Each setter hands back the value it replaces, which the destructor passes in again.
    m_ZMode = DrawSetZBufferMode(0);
    m_ZWrite = DrawSetZBufferWrite(0);
    m_Combine = DrawSetCombineMode(1);
    m_Cull = DrawSetCullMode(2);
    m_Projection = DrawSetProjection(0);
    m_Wrap = DrawSetTextureWrapMode(2);
    m_Color = DrawSetFlatColor(0xFFFFFFFF);
    m_Justification = FontSetJustification(FONT_JUSTIFY_LEFT);
}

ScreenDrawState2D::~ScreenDrawState2D() {
    FontSetJustification(m_Justification);
    DrawSetFlatColor(m_Color);
    DrawSetTextureWrapMode(m_Wrap);
    DrawSetProjection(m_Projection);
    DrawSetCullMode(m_Cull);
    DrawSetCombineMode(m_Combine);
    DrawSetZBufferWrite(m_ZWrite);
    DrawSetZBufferMode(m_ZMode);
}

uint32_t ScreenWhite(float alpha) {
    // Clamped before the conversion, as a float outside the integer's range has no defined result;
    // 127.9 becomes 127.
    const uint32_t a = alpha <= 0.0f ? 0u : alpha >= 255.0f ? 255u : uint32_t(alpha);
    return 0xFFFFFF00u | a;
}

void DrawLayoutRectRot(uint32_t color, s_texture* texture, float cx, float cy, float w, float h, float radians,
                       bool mirrored) {
    // Both axes shrink by half, so a turned rectangle keeps its shape; only the centre gets the
    // 60-line offset.
    const s_Vector3 centre = {LayoutToScreenX(cx), LayoutToScreenY(cy), 0.0f, 0.0f};
    const s_Vector2 size = {LayoutToScreenW(w), LayoutToScreenH(h)};
    DrawFilledRectRot(texture, color, &centre, &size, radians, mirrored ? 1.0f : 0.0f, 0.0f, mirrored ? 0.0f : 1.0f,
                      1.0f);
}

void ScreenFreeFont(s_font*& font) {
    if (font) FontFree(font);
    font = nullptr;
}

unsigned long ScreenWrapDescription(const char* text, s_font* font, float height, float width, char* buffer,
                                    size_t size) {
    // Zeroing the whole buffer leaves it empty on an early return and ends the copy below, which
    // fills at most size - 1 bytes.
    std::memset(buffer, 0, size);
    if (!text || !font || size == 0) return 0;
    s_font* oldFont = CurrentFont;
    FontSet(font);
    FontSetHeight(height);
    int32_t lines = 0;
    const char* wrapped = FontWordWrapStringMetaNoAlloc(text, width, &lines, 0);
    if (wrapped) std::strncpy(buffer, wrapped, size - 1);
    FontSet(oldFont);
    // Counts the lines of the full wrapped text, even if the buffer cut some off.
    return wrapped && lines > 0 ? static_cast<unsigned long>(lines) : 0;
}

void ScreenSplitDescriptionLines(char* buffer, size_t size, char** lines, long maxLines, unsigned long* numLines) {
    for (long l = 0; l < maxLines; ++l) lines[l] = nullptr;
    if (size == 0) {
        *numLines = 0;
        return;
    }
    buffer[size - 1] = '\0';
    // For "a\nb\nc" with a count of 3 and maxLines 2, the lines are "a" and "b", and the count
    // becomes 2.
    const unsigned long wanted = *numLines < static_cast<unsigned long>(maxLines) ? *numLines : maxLines;
    unsigned long found = 0;
    if (wanted > 0) lines[found++] = buffer;
    for (char* c = buffer; *c; ++c) {
        if (*c != '\n') continue;
        *c = '\0';
        // A newline at the very end opens no line, but two in a row keep an empty one.
        if (found < wanted && c[1]) lines[found++] = c + 1;
    }
    // A description cut at the buffer's end has no more lines than it holds.
    *numLines = found;
}

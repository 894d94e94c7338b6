// The pieces every front-end screen shares.
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/QorThread.h"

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

// The draw sort: a fixed array of queued draw calls linked into one sorted list each frame, and the two
// flush tasks that replay it.
#include "engine/DrawSort.h"

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"

// Collects draw calls in a fixed array, links them into one sorted list and replays them later
// from two tasks. DrawSortAddData either draws at once or takes the next array slot and hands it
// to DrawSortInsertElement. The alpha task and the opaque task walk the same list and each skips
// the other's calls. The opaque task also empties the list, so an alpha call is drawn only if the
// alpha task runs after it was queued and before that reset. DrawSortQueueRender is off during a
// replay, which makes nested calls draw directly.
int DrawSortEnabled = 1;
int DrawSortAlphaOnly = 0;
int DrawSortQueueRender = 1;
int DrawSortDebugNoAlpha = 0;
int DrawSortAlphaFlushActive = 0;
void (*DrawSortOpaqueFlushCallback)() = nullptr;
uint32_t DrawSortIndex = 0;
s_draw_sort* DrawSortList = nullptr;

namespace {

s_draw_sort* DrawSortArray = nullptr;
s_thread* DrawSortOpaqueThreadPtr = nullptr;
s_thread* DrawSortAlphaThreadPtr = nullptr;
// One saved value per state, so DrawSortSetRenderStates must be paired with its restore before it
// is called again; a nested pair would overwrite the outer values.
uint32_t DrawSortOldProj = 0, DrawSortOldCull = 0, DrawSortOldZBufMode = 0;
int DrawSortOldZWrite = 0;

// Draws every listed call whose alpha flag is `alpha`, each with its own render states.
void DrawSortReplay(bool alpha) {
    for (s_draw_sort* e = DrawSortList; e; e = e->next) {
        if (((e->flags & DSF_Has_Alpha) != 0) != alpha) continue;
        DrawSortSetRenderStates(e->flags);
        // The draw function runs while the list is being walked. Nothing may relink the list here,
        // which holds for DrawSortAddData because the flush tasks have turned queueing off.
        e->drawFunc(e->data);
        DrawSortRestoreRenderStates(e->flags);
    }
}

}  // namespace

long DrawSortWarmReset() {
    DrawSortEnabled = 1;
    DrawSortAlphaOnly = 0;
    DrawSortQueueRender = 1;
    DrawSortDebugNoAlpha = 0;
    DrawSortAlphaFlushActive = 0;
    DrawSortOpaqueFlushCallback = nullptr;
    DrawSortList = nullptr;
    DrawSortIndex = 0;
    // Sized by the element count: an element holds three pointers.
    DrawSortArray = static_cast<s_draw_sort*>(
        QorAlignedMalloc(DRAW_SORT_MAX * sizeof(s_draw_sort), 32, "Malloc", "DrawSort", __LINE__));
    DrawSortOpaqueThreadPtr = ThreadInsertPriorityDebug("DrawSortOpaqueFlushThread", nullptr, nullptr,
                                                        DrawSortOpaqueFlushThread, nullptr, 5097);
    DrawSortAlphaThreadPtr = ThreadInsertPriorityDebug("DrawSortAlphaFlushThread", nullptr, nullptr,
                                                       DrawSortAlphaFlushThread, nullptr, 5099);
    return RET_NO_ERROR;
}

// Tells whether a call with alpha would be queued (1) or drawn at once (0). DrawSortAlphaOnly is
// not part of the answer; it sends calls without alpha to direct drawing.
int DrawSortQueueData() { return (DrawSortQueueRender && DrawSortEnabled) ? 1 : 0; }

void DrawSortAddData(void* data, DrawSortFunc drawFunc, float z, const s_draw_sort_flags* flags,
                     uint8_t renderPriority) {
    QOR_ASSERT_MSG(data, "data", "DrawSort", __LINE__, "DrawSortAddData: NULL data\n");
    QOR_ASSERT_MSG(drawFunc, "drawFunc", "DrawSort", __LINE__, "DrawSortAddData: NULL drawFunc\n");
    const s_draw_sort_flags f = flags ? *flags : 0;
    if (!DrawSortEnabled || (!(f & DSF_Has_Alpha) && DrawSortAlphaOnly) || !DrawSortQueueData()) {
        DrawSortForceDrawData(data, drawFunc);
        return;
    }
    // Slots are handed out in order and come back together at the opaque flush. Call 1025 between
    // two flushes is dropped with a message and not drawn.
    if (DrawSortIndex >= DRAW_SORT_MAX || !DrawSortArray) {
        DEBUG_PRINT("DrawSortAddData: Out of DRAW_SORT elements\n");
        return;
    }
    s_draw_sort* e = &DrawSortArray[DrawSortIndex++];
    e->next = nullptr;
    // The pointer is kept, not the data behind it, so the data must stay valid and unchanged until
    // the flush has drawn it.
    e->data = data;
    e->drawFunc = drawFunc;
    e->z = z;
    e->flags = f;
    e->renderPriority = renderPriority;
    DrawSortInsertElement(e);
}

// The depth offset does not move the key: calls are sorted by where they are.
void DrawSortAddDataOffset(void* data, DrawSortFunc drawFunc, const s_Vector3* position,
                           const s_draw_sort_flags* flags, uint8_t renderPriority, float) {
    // The projected z becomes the sort key, and a smaller key is drawn earlier within one
    // priority.
    s_Vector3 screen;
    DrawWorld2Screen(&screen, position);
    DrawSortAddData(data, drawFunc, screen.z, flags, renderPriority);
}

void DrawSortAddDataPos(void* data, DrawSortFunc drawFunc, const s_Vector3* position, const s_draw_sort_flags* flags,
                        uint8_t renderPriority) {
    const s_draw_sort_flags copy = flags ? *flags : 0;
    DrawSortAddDataOffset(data, drawFunc, position, &copy, renderPriority, 0.0f);
}

void DrawSortForceDrawData(void* data, DrawSortFunc drawFunc) {
    QOR_ASSERT_MSG(data, "data", "DrawSort", __LINE__, "DrawSortForceDrawData: NULL data\n");
    QOR_ASSERT_MSG(drawFunc, "drawFunc", "DrawSort", __LINE__, "DrawSortForceDrawData: NULL drawFunc\n");
    // Saving the old value lets forced draws nest: an inner one, or one inside a flush, leaves
    // queueing off for its caller.
    const int saved = DrawSortQueueRender;
    DrawSortQueueRender = 0;
    drawFunc(data);
    DrawSortQueueRender = saved;
}

// Walks the links rather than the elements, so the head needs no special case. With (priority 5, z
// 10) and (3, z 1) listed, a new (5, z 4) goes first and a new (5, z 10) goes second, because
// equal keys stay in the order they were queued.
void DrawSortInsert(s_draw_sort* e, s_draw_sort** node) {
    while (*node) {
        const s_draw_sort* n = *node;
        if (e->renderPriority > n->renderPriority || (e->renderPriority == n->renderPriority && e->z < n->z)) break;
        node = &(*node)->next;
    }
    e->next = *node;
    *node = e;
}

void DrawSortInsertElement(s_draw_sort* drawSort) {
    QOR_ASSERT_MSG(drawSort, "drawSort", "DrawSort", __LINE__, "DrawSortInsertElement: NULL drawSort\n");
    DrawSortInsert(drawSort, &DrawSortList);
}

// The change bits decide whether a state is touched and their partner bits choose the value.
// DSF_Change_ZWrite alone turns depth writes on, with DSF_ZWrite_Disabled it turns them off, and
// DSF_ZWrite_Disabled alone does nothing.
void DrawSortSetRenderStates(s_draw_sort_flags f) {
    if (f & DSF_Change_Projection) DrawSortOldProj = DrawSetProjection((f & DSF_Proj_Ortho) ? DC_PROJ_ORTHO : DC_PROJ_3D);
    if (f & DSF_Change_Cull_Mode) DrawSortOldCull = DrawSetCullMode((f & DSF_Cull_Mode_None) ? DC_CULL_NONE : DC_CULL_BACK);
    if (f & DSF_Change_ZBuf_Mode)
        DrawSortOldZBufMode = DrawSetZBufferMode((f & DSF_ZBuf_Mode_Always) ? DC_ZMODE_ALWAYS : DC_ZMODE_LESS_EQUAL);
    if (f & DSF_Change_ZWrite) DrawSortOldZWrite = DrawSetZBufferWrite((f & DSF_ZWrite_Disabled) ? 0 : 1);
}

void DrawSortRestoreRenderStates(s_draw_sort_flags f) {
    if (f & DSF_Change_Projection) DrawSetProjection(DrawSortOldProj);
    if (f & DSF_Change_Cull_Mode) DrawSetCullMode(DrawSortOldCull);
    if (f & DSF_Change_ZBuf_Mode) DrawSetZBufferMode(DrawSortOldZBufMode);
    if (f & DSF_Change_ZWrite) DrawSetZBufferWrite(DrawSortOldZWrite);
}

void DrawSortOpaqueFlushThread(s_thread*, void*) {
    // Base states for calls that ask for none; the restore after each call returns to these.
    DrawSetProjection(DC_PROJ_3D);
    const uint32_t cull = DrawSetCullMode(DC_CULL_BACK);
    const uint32_t zmode = DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    const int zwrite = DrawSetZBufferWrite(1);
    DrawSortQueueRender = 0;
    DrawSortReplay(false);
    DrawSortQueueRender = 1;
    if (DrawSortOpaqueFlushCallback) DrawSortOpaqueFlushCallback();
    DrawSetCullMode(cull);
    DrawSetZBufferMode(zmode);
    DrawSetZBufferWrite(zwrite);
    // Index and list must be reset together: the slots are about to be reused, and a list left
    // behind would link into them.
    DrawSortIndex = 0;
    DrawSortList = nullptr;
    DrawSortQueueRender = 1;
}

void DrawSortAlphaFlushThread(s_thread*, void*) {
    DrawSortAlphaFlushActive = 1;
    DrawSetProjection(DC_PROJ_3D);
    const uint32_t cull = DrawSetCullMode(DC_CULL_BACK);
    const uint32_t zmode = DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    // Blended surfaces are tested against depth but do not write it by default, so a near one
    // drawn first does not hide a farther one drawn after it.
    const int zwrite = DrawSetZBufferWrite(0);
    DrawSortQueueRender = 0;
    if (DrawSortList && !DrawSortDebugNoAlpha) DrawSortReplay(true);
    DrawSortQueueRender = 1;
    DrawSetCullMode(cull);
    DrawSetZBufferMode(zmode);
    DrawSetZBufferWrite(zwrite);
    DrawSortAlphaFlushActive = 0;
}

void (*DrawSortGetAlphaFlushThread())(s_thread*, void*) { return DrawSortAlphaFlushThread; }

// Frame filters: the preset programs and the commands that run them.
#include "engine/QorFrameFilter.h"

#include <cstdlib>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_QorMaterial.h"
#include "engine/QorThread.h"
#include "platform/os/os.h"

// Runs a full-screen filter over the frame as a short list of commands, each drawing one texture
// into another. Set picks a preset, and SetFilter starts two tasks for it: one calls
// ExecuteFilter, which runs the command list and, in the presets, leaves its result in ACC; the
// other runs drawCmd, which puts ACC back onto the frame. ACC lives from frame to frame until the
// filter changes, while the temporaries are freed at the end of ExecuteFilter. m_RenderTarget and
// RunningDef are shared by these steps, so targets must be switched through SetRenderTarget and
// commands run through ExecuteCommand.
CQorFrameFilter QorFrameFilter;

namespace {

// The centre and eight points 45 degrees apart on a circle of radius 1, turned by about 5 degrees
// so that no point lies exactly on a pixel axis.
const s_QOR_FILTER_ELEMENT CircleElements[9] = {
    {0, 0, 0.5f},           {0.9962f, 0.0869f, 0.5f},  {0.643f, 0.7659f, 0.5f},
    {-0.0869f, 0.9962f, 0.5f}, {-0.7659f, 0.643f, 0.5f}, {-0.9962f, -0.0869f, 0.5f},
    {-0.643f, -0.7659f, 0.5f}, {0.0869f, -0.9962f, 0.5f}, {0.7659f, -0.643f, 0.5f}};
// The same nine points plus a second ring of eight at radius 2.
const s_QOR_FILTER_ELEMENT Circle2Elements[17] = {
    {0, 0, 0.5f},           {0.9962f, 0.0869f, 0.5f},  {0.643f, 0.7659f, 0.5f},
    {-0.0869f, 0.9962f, 0.5f}, {-0.7659f, 0.643f, 0.5f}, {-0.9962f, -0.0869f, 0.5f},
    {-0.643f, -0.7659f, 0.5f}, {0.0869f, -0.9962f, 0.5f}, {0.7659f, -0.643f, 0.5f},
    {1.9829f, 0.2608f, 0.5f},  {1.2177f, 1.5866f, 0.5f},  {-0.2608f, 1.9829f, 0.5f},
    {-1.5866f, 1.2177f, 0.5f}, {-1.9829f, -0.2608f, 0.5f}, {-1.2177f, -1.5866f, 0.5f},
    {0.2608f, -1.9829f, 0.5f}, {1.5866f, -1.2177f, 0.5f}};
// Four pairs, each adding the centre and then subtracting one neighbour at the same weight, so a
// flat area cancels to nothing and only differences remain. Keep each pair in this order: the
// elements are drawn one after another, and a subtraction needs something to subtract from.
const s_QOR_FILTER_ELEMENT EdgeElements[8] = {{0, 0, 0.8f}, {-1, 0, -0.8f}, {0, 0, 0.8f}, {1, 0, -0.8f},
                                              {0, 0, 0.8f}, {0, -1, -0.8f}, {0, 0, 0.8f}, {0, 1, -0.8f}};

// Moves the ring 2.5 pixels out and weights each of the nine points 0.5 * 0.75 = 0.375; the
// weights add up to 3.375, so the result is brighter than its source as well as blurred.
const s_QOR_FILTER Circle_25 = {2.5f, 0.75f, 1.0f, 1.0f, 9, CircleElements};
const s_QOR_FILTER Circle2_15 = {1.5f, 0.75f, 1.0f, 1.0f, 17, Circle2Elements};
const s_QOR_FILTER Edge_2 = {2.0f, 1.0f, 1.0f, 1.0f, 8, EdgeElements};

constexpr uint32_t ACC = QOR_FILTER_TEXTURE_ACC, T0 = QOR_FILTER_TEXTURE_TEMP0, FB = QOR_FILTER_TEXTURE_FB;
constexpr uint32_t COPY = QOR_FILTER_CMD_COPY, FILT = QOR_FILTER_CMD_FILTER;
constexpr s_Vector4 C(float c) { return {c, c, c, c}; }
const s_Vector4 Red = {1, 0, 0, 1}, Third = {0.333f, 0.333f, 0.333f, 1}, Dim = {0.4f, 0.4f, 0.4f, 1};

// Takes the colour before the rectangle so that the rectangle can be left out; the struct holds
// them the other way round.
s_QOR_FILTER_CMD Cmd(uint32_t cmd, uint32_t flags, uint32_t combine, uint32_t src, uint32_t dst,
                     const s_QOR_FILTER* filter, s_Vector4 color, s_Irect16 rect = {0, 0, 0, 0}) {
    return {cmd, flags, combine, src, dst, filter, rect, color};
}

// Mixes a tenth of the new frame with nine tenths of ACC, then stores the mix as the next ACC. A
// frame's share therefore fades as 0.1, 0.09, 0.081 and so on, which leaves a trail.
const s_QOR_FILTER_CMD TestCmds[] = {Cmd(COPY, QFF_Clear_Texture, DC_COMBINE_ADD, FB, T0, nullptr, C(0.1f)),
                                     Cmd(COPY, 0, DC_COMBINE_ADD, ACC, T0, nullptr, C(0.9f)),
                                     Cmd(COPY, 0, DC_COMBINE_OVERWRITE, T0, ACC, nullptr, C(1))};
const s_QOR_FILTER_CMD RedCmds[] = {Cmd(COPY, 0, DC_COMBINE_OVERWRITE, FB, ACC, nullptr, Red)};
// Sums three copies of the frame at a third each, two of them read one pixel off in x or y, then
// blurs the sum into T0 and back into ACC.
const s_QOR_FILTER_CMD TestGlowCmds[] = {
    Cmd(COPY, QFF_Clear_Texture, DC_COMBINE_ALPHA_ADD, FB, ACC, nullptr, Third),
    Cmd(COPY, QFF_Use_Rect, DC_COMBINE_ALPHA_ADD, FB, ACC, nullptr, Third, {1, 0, 0, 0}),
    Cmd(COPY, QFF_Use_Rect, DC_COMBINE_ALPHA_ADD, FB, ACC, nullptr, Third, {0, 1, 0, 0}),
    Cmd(FILT, QFF_Clear_Texture, DC_COMBINE_OVERWRITE, ACC, T0, &Circle_25, C(1)),
    Cmd(FILT, 0, DC_COMBINE_OVERWRITE, T0, ACC, &Circle_25, C(1))};
const s_QOR_FILTER_CMD GlowCmds[] = {Cmd(COPY, QFF_Clear_Texture, DC_COMBINE_ALPHA_ADD, FB, T0, nullptr, C(1)),
                                     Cmd(FILT, QFF_Clear_Texture, DC_COMBINE_OVERWRITE, T0, ACC, &Circle2_15, C(1))};
// Feeds 0.4 of the last result into the new frame before blurring, so a glow lingers and spreads
// over several frames.
const s_QOR_FILTER_CMD BlurGlowCmds[] = {Cmd(COPY, 0, DC_COMBINE_OVERWRITE, ACC, T0, nullptr, Dim),
                                         Cmd(COPY, 0, DC_COMBINE_ALPHA_ADD, FB, T0, nullptr, C(1)),
                                         Cmd(FILT, QFF_Clear_Texture, DC_COMBINE_OVERWRITE, T0, ACC, &Circle_25, C(1))};
const s_QOR_FILTER_CMD BlurMultiGlowCmds[] = {
    Cmd(COPY, QFF_Clear_Texture, DC_COMBINE_ALPHA_ADD, FB, ACC, nullptr, C(1)),
    Cmd(FILT, QFF_Clear_Texture, DC_COMBINE_OVERWRITE, ACC, T0, &Circle_25, C(1)),
    Cmd(FILT, QFF_Clear_Texture, DC_COMBINE_OVERWRITE, T0, ACC, &Circle2_15, C(1))};
const s_QOR_FILTER_CMD BlurCmds[] = {Cmd(COPY, 0, DC_COMBINE_OVERWRITE, ACC, T0, nullptr, C(0.9f)),
                                     Cmd(COPY, 0, DC_COMBINE_ALPHA, FB, T0, nullptr, C(1)),
                                     Cmd(COPY, 0, DC_COMBINE_OVERWRITE, T0, ACC, nullptr, C(1))};
const s_QOR_FILTER_CMD EdgeCmds[] = {Cmd(COPY, 0, DC_COMBINE_OVERWRITE, FB, T0, nullptr, C(1)),
                                     Cmd(FILT, QFF_Clear_Texture, DC_COMBINE_OVERWRITE, T0, ACC, &Edge_2, C(1))};
const s_QOR_FILTER_CMD SecurityCmds[] = {Cmd(COPY, 0, DC_COMBINE_OVERWRITE, FB, ACC, nullptr, C(1))};

// The texture pointer starts null and SetupTexture fills it on first use.
constexpr s_QOR_FILTER_TEXTURE Tex256 = {nullptr, 256, 256, 32};
template <size_t N>
s_QOR_FILTER_MODE_DEF Def(const s_QOR_FILTER_CMD (&cmds)[N], s_QOR_FILTER_CMD draw) {
    // Takes the command count from the array itself, so numCmds cannot drift from the list. All
    // four texture records get a size, but the frame's is not used, since SetupTexture returns
    // m_FBTexture for it.
    return {{Tex256, Tex256, Tex256, Tex256}, draw, int32_t(N), cmds};
}

void FilterUpdateThread(s_thread*, void*) { QorFrameFilter.ExecuteFilter(QorFrameFilter.m_Filter); }
void FilterDrawThread(s_thread*, void*) {
    if (QorFrameFilter.m_Filter) QorFrameFilter.ExecuteCommand(QorFrameFilter.m_Filter, &QorFrameFilter.m_Filter->drawCmd);
}

// Texture sizes by the filter's own records (the frame's is the screen's).
s_Vector2 SizeOf(const s_QOR_FILTER_MODE_DEF* def, s_texture* t) {
    const s_S32Vector2& screen = DrawContext.screenSize;
    if (def && t)
        for (const s_QOR_FILTER_TEXTURE& ft : def->textureList)
            if (ft.texture == t && ft.width) return {float(ft.width), float(ft.height)};
    return {float(screen.x), float(screen.y)};
}

// The filter whose command is running; BeginTarget and Copy look texture sizes up in it, as they
// are not given the filter.
const s_QOR_FILTER_MODE_DEF* RunningDef = nullptr;

// Clears by drawing an untextured rectangle over the target. The flat colour and combine mode are
// put back, but the projection, constant Z and the now empty texture binding are not, so callers
// set those afterwards.
void ClearTarget(uint32_t color, const s_Vector2& size) {
    const uint32_t combine = DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    const uint32_t flat = DrawSetFlatColor(color);
    DrawSetTexture(nullptr, 0);
    const s_Irect16 r = {0, 0, int16_t(size.x), int16_t(size.y)};
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetConstantZ(0.0f);
    DrawFilledIrect(&r);
    DrawSetFlatColor(flat);
    DrawSetCombineMode(combine);
}

}  // namespace

// Draws into dst from now on, cleared as the flags ask; returns dst's size.
s_Vector2 CQorFrameFilter::BeginTarget(s_texture* dst, uint32_t flags) {
    SetRenderTarget(dst);
    const s_Vector2 size = SizeOf(RunningDef, dst);
    // QFF_Clear_Texture wins when both flags are set. With neither, the old contents stay, which
    // the accumulating commands depend on.
    if (flags & QFF_Clear_Texture) ClearTarget(0x00000000, size);
    else if (flags & QFF_Set_Alpha) ClearTarget(0x000000FF, size);
    return size;
}

// The order must follow e_QOR_FILTER_MODE from QOR_FILTER_MODE_TEST on, because Set indexes by
// mode - 2. The table is writable since each entry holds its live texture pointers. The draw
// command either replaces the frame or, for the glow and blur presets, adds to it.
s_QOR_FILTER_MODE_DEF QorFilterModes[9] = {
    Def(TestCmds, Cmd(COPY, 0, DC_COMBINE_OVERWRITE, ACC, FB, nullptr, C(1))),
    Def(RedCmds, Cmd(COPY, 0, DC_COMBINE_OVERWRITE, ACC, FB, nullptr, Red)),
    Def(TestGlowCmds, Cmd(COPY, 0, DC_COMBINE_ADD, ACC, FB, nullptr, C(1))),
    Def(GlowCmds, Cmd(COPY, 0, DC_COMBINE_ADD, ACC, FB, nullptr, C(1))),
    Def(BlurGlowCmds, Cmd(COPY, 0, DC_COMBINE_ADD, ACC, FB, nullptr, C(1))),
    Def(BlurMultiGlowCmds, Cmd(COPY, 0, DC_COMBINE_ADD, ACC, FB, nullptr, C(1))),
    Def(BlurCmds, Cmd(COPY, 0, DC_COMBINE_ADD, ACC, FB, nullptr, C(1))),
    Def(EdgeCmds, Cmd(COPY, 0, DC_COMBINE_OVERWRITE, ACC, FB, nullptr, C(1))),
    Def(SecurityCmds, Cmd(COPY, 0, DC_COMBINE_OVERWRITE, ACC, FB, nullptr, C(1))),
};

e_error_code CQorFrameFilter::ColdReset() { return RET_NO_ERROR; }

// Drops the task and texture pointers without killing or freeing anything, so whatever they
// pointed to must already be gone or be given up with the reset.
e_error_code CQorFrameFilter::WarmReset() {
    m_Mode = QOR_FILTER_MODE_NONE;
    m_Filter = nullptr;
    m_UpdateThreadPtr = m_DrawThreadPtr = nullptr;
    m_UpdatePriority = 4600;
    m_DrawPriority = 4599;
    m_RenderTarget = m_FBTexture = nullptr;
    for (s_QOR_FILTER_MODE_DEF& d : QorFilterModes)
        for (s_QOR_FILTER_TEXTURE& t : d.textureList) t.texture = nullptr;
    return RET_NO_ERROR;
}

// Returns the mode that was set before the call, also when the request is refused, so a caller can
// restore it later.
e_QOR_FILTER_MODE CQorFrameFilter::Set(e_QOR_FILTER_MODE mode) {
    const e_QOR_FILTER_MODE old = m_Mode;
    if (mode == QOR_FILTER_MODE_USER_DEFINED) {
        OSReport("Assertion Failure: \"%s\"\n  File: %s\n  Line: %d\n  ", "FALSE", "QorFrameFilter", __LINE__);
        OSReport("Attempted to set a user defined frame filter incorrectly, use SetUserDefined instead.\n");
        return old;
    }
    // A mode outside the table is refused the same way rather than reading past the presets.
    if (mode < 0 || mode >= QOR_FILTER_MODE_COUNT) {
        OSReport("QorFrameFilter: unknown filter mode %d\n", int(mode));
        return old;
    }
    // Setting the current mode again must do nothing: SetFilter would free ACC and lose the
    // accumulated picture.
    if (mode == m_Mode) return old;
    m_Mode = mode;
    // The first two modes have no preset, so TEST (2) takes entry 0 and SECURITY_CAMERA (10) takes
    // entry 8.
    SetFilter(mode == QOR_FILTER_MODE_NONE ? nullptr : &QorFilterModes[mode - 2]);
    return old;
}

void CQorFrameFilter::SetFilter(s_QOR_FILTER_MODE_DEF* def) {
    // Must come before m_Filter is replaced, as the old filter's record is the one that holds the
    // texture. The temporaries need no care here because ExecuteFilter has already freed them.
    if (m_Filter) FreeTexture(m_Filter, QOR_FILTER_TEXTURE_ACC);
    m_Filter = def;
    if (def) {
        // Changing from one filter to another keeps the running tasks, which read m_Filter afresh
        // on each run. The priorities are read only when a task is inserted.
        if (!m_UpdateThreadPtr)
            m_UpdateThreadPtr = ThreadInsertPriorityDebug("CQorFrameFilter:UpdateThread", nullptr, nullptr,
                                                          FilterUpdateThread, nullptr, m_UpdatePriority);
        if (!m_DrawThreadPtr)
            m_DrawThreadPtr = ThreadInsertPriorityDebug("CQorFrameFilter:DrawThread", nullptr, nullptr,
                                                        FilterDrawThread, nullptr, m_DrawPriority);
    } else {
        if (m_UpdateThreadPtr) ThreadKill(m_UpdateThreadPtr);
        if (m_DrawThreadPtr) ThreadKill(m_DrawThreadPtr);
        m_UpdateThreadPtr = m_DrawThreadPtr = nullptr;
    }
}

void CQorFrameFilter::ExecuteFilter(s_QOR_FILTER_MODE_DEF* def) {
    if (!def) return;
    RunningDef = def;
    m_FBTexture = TextureGetFBTexture();
    // Assumes that drawing goes to the frame when the filter starts; SetRenderTarget relies on
    // this to know whether a render to texture must be ended.
    m_RenderTarget = m_FBTexture;
    const uint32_t mask = DrawSetRgbaMask(0);
    for (int32_t i = 0; i < def->numCmds; ++i) ExecuteCommand(def, &def->cmdList[i]);
    // Returns to the frame before the mask is restored and the temporaries are freed, so neither
    // is done with a temporary still the target. ACC stays for drawCmd and for the next frame.
    SetRenderTarget(m_FBTexture);
    DrawSetRgbaMask(mask);
    FreeTexture(def, QOR_FILTER_TEXTURE_TEMP0);
    FreeTexture(def, QOR_FILTER_TEXTURE_TEMP1);
}

void CQorFrameFilter::ExecuteCommand(s_QOR_FILTER_MODE_DEF* def, const s_QOR_FILTER_CMD* cmd) {
    RunningDef = def;
    // The quads cover the whole target at a constant depth, so depth writes are off to keep them
    // out of the Z buffer.
    const int zwrite = DrawSetZBufferWrite(0);
    switch (cmd->cmd) {
    case QOR_FILTER_CMD_COPY: {
        const s_Irect16* rect = (cmd->flags & (QFF_Use_Rect | QFF_Use_Rect_For_Uv)) ? &cmd->rect : nullptr;
        // Both textures are set up before the target is chosen, because making ACC for the first
        // time switches the render target to it for clearing. Copy then selects dst itself.
        s_texture* dst = SetupTexture(def, e_QOR_FILTER_TEXTURE_TYPE(cmd->dst));
        s_texture* src = SetupTexture(def, e_QOR_FILTER_TEXTURE_TYPE(cmd->src));
        Copy(dst, src, rect, &cmd->color, cmd->combine, cmd->flags);
        break;
    }
    case QOR_FILTER_CMD_FILTER: {
        s_texture* dst = SetupTexture(def, e_QOR_FILTER_TEXTURE_TYPE(cmd->dst));
        s_texture* src = SetupTexture(def, e_QOR_FILTER_TEXTURE_TYPE(cmd->src));
        // Only the filter and the flags are passed on: a filter command's combine mode, colour and
        // rectangle have no effect.
        Filter(dst, src, cmd->filter, cmd->flags);
        break;
    }
    case QOR_FILTER_CMD_USER_FUNC1:
    case QOR_FILTER_CMD_USER_FUNC2:
    case QOR_FILTER_CMD_USER_FUNC3:
    case QOR_FILTER_CMD_USER_FUNC4: {
        s_texture* dst = SetupTexture(def, e_QOR_FILTER_TEXTURE_TYPE(cmd->dst));
        s_texture* src = SetupTexture(def, e_QOR_FILTER_TEXTURE_TYPE(cmd->src));
        // User functions do not go through BeginTarget, so the clear flags are not applied for
        // them; they receive the command and can read its flags themselves.
        SetRenderTarget(dst);
        SetTexture(src);
        // QOR_FILTER_CMD_USER_FUNC1 maps to entry 0. The table belongs to a global object and so
        // starts out null, and an entry must be filled before a command uses it.
        QorFilterUserFunc f = m_userFuncTable[cmd->cmd - QOR_FILTER_CMD_USER_FUNC1];
        QOR_ASSERT_MSG(f != nullptr, "m_userFuncTable[cmd->cmd - QOR_FILTER_CMD_USER_FUNC1]", "QorFrameFilter",
                       __LINE__, "QorFrameFilter tried to use an undefined user func\n");
        f(dst, src, cmd->filter, cmd);
        SetTexture(nullptr);
        break;
    }
    default: break;
    }
    DrawSetZBufferWrite(zwrite);
}

// Allocates on first use and returns the same texture until FreeTexture. The frame's type, and a
// type past the table, give m_FBTexture.
s_texture* CQorFrameFilter::SetupTexture(s_QOR_FILTER_MODE_DEF* def, e_QOR_FILTER_TEXTURE_TYPE type) {
    if (type == QOR_FILTER_TEXTURE_FB || type >= QOR_FILTER_TEXTURE_COUNT) return m_FBTexture;
    s_QOR_FILTER_TEXTURE& t = def->textureList[type];
    if (!t.texture) {
        if (t.width) t.texture = TextureAlloc(uint32_t(t.width), uint32_t(t.height), uint32_t(t.depth));
        else t.texture = TextureAlloc(uint32_t(DrawContext.screenSize.x), uint32_t(DrawContext.screenSize.y), 32);
        // The accumulating presets read ACC before they first write it, so a new one must start
        // black. New temporaries are not cleared; a program has to clear or overwrite them in its
        // first command.
        if (t.texture && type == QOR_FILTER_TEXTURE_ACC) {
            SetRenderTarget(t.texture);
            ClearTarget(0x00000000, SizeOf(def, t.texture));
        }
    }
    return t.texture;
}

void CQorFrameFilter::FreeTexture(s_QOR_FILTER_MODE_DEF* def, e_QOR_FILTER_TEXTURE_TYPE type) {
    s_QOR_FILTER_TEXTURE& t = def->textureList[type];
    if (!t.texture) return;
    // The texture must stop being the render target before its memory goes. After the free the
    // pointer is nulled so that the next SetupTexture allocates again.
    if (m_RenderTarget == t.texture) SetRenderTarget(m_FBTexture);
    TextureFree(t.texture);
    t.texture = nullptr;
}

// Keeps starts and ends of render to texture paired: frame to texture only starts, texture to
// frame only ends, and texture to texture ends the first before starting the second. Changing the
// target without updating m_RenderTarget would break that pairing.
void CQorFrameFilter::SetRenderTarget(s_texture* texture) {
    if (texture == m_RenderTarget) return;
    if (texture == m_FBTexture) {
        DrawEndRenderToTexture(0, 0, 1.0f);
    } else {
        if (m_RenderTarget != m_FBTexture) DrawEndRenderToTexture(0, 0, 1.0f);
        DrawStartRenderToTexture(texture, nullptr);
    }
    m_RenderTarget = texture;
}

// The frame is read through the texture module's frame-buffer texture, bound like any other texture.
void CQorFrameFilter::SetTexture(s_texture* texture) {
    DrawSetTexture(texture, 0);
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_LINEAR);
}

void CQorFrameFilter::Copy(s_texture* dst, s_texture* src, const s_Irect16* rect, const s_Vector4* color,
                           uint32_t combine, uint32_t flags) {
    // Comes first because a clear unbinds the texture and must not be limited by the mask set
    // next.
    const s_Vector2 dsize = BeginTarget(dst, flags);
    const uint32_t mask = (flags & QFF_Mask_Alpha) ? DrawSetRgbaMask(0xFF) : 0;
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetFlatColorV(color);
    const uint32_t oldCombine = DrawSetCombineMode(combine);
    SetTexture(src);
    // Source regions in pixels become texture coordinates over the source's size.
    const s_Vector2 ssize = SizeOf(RunningDef, src);
    if (rect && (flags & QFF_Use_Rect_For_Uv)) {
        // Here w and h are the right and bottom edges in source pixels, not a size. This flag wins
        // if QFF_Use_Rect is also set.
        DrawSetUV(rect->x / ssize.x, rect->y / ssize.y, rect->w / ssize.x, rect->h / ssize.y);
    } else if (rect) {
        // Here w and h are a size, and 0 means the screen's. With a 640 wide source and screen,
        // {1, 0, 0, 0} gives u from 1/640 to 641/640, the whole picture read one pixel to the
        // side.
        const float w = rect->w ? rect->w : float(DrawContext.screenSize.x);
        const float h = rect->h ? rect->h : float(DrawContext.screenSize.y);
        DrawSetUV(rect->x / ssize.x, rect->y / ssize.y, (rect->x + w) / ssize.x, (rect->y + h) / ssize.y);
    } else {
        DrawSetUV(0.0f, 0.0f, 1.0f, 1.0f);
    }
    DrawSetConstantZ(0.0f);
    // The rectangle only chooses what is read; the whole target is drawn either way, so a smaller
    // region is stretched.
    const s_Irect16 r = {0, 0, int16_t(dsize.x), int16_t(dsize.y)};
    DrawFilledIrect(&r);
    if (flags & QFF_Mask_Alpha) DrawSetRgbaMask(mask);
    SetTexture(nullptr);
    DrawSetCombineMode(oldCombine);
}

// Convolves by drawing the whole source once for each element, moved by its offset and scaled by
// its weight, and letting the combine mode add or subtract the layers. Without QFF_Clear_Texture
// the layers build on what dst already holds, and a null filter draws nothing beyond the clear.
void CQorFrameFilter::Filter(s_texture* dst, s_texture* src, const s_QOR_FILTER* filter, uint32_t flags) {
    const s_Vector2 dsize = BeginTarget(dst, flags);
    const uint32_t mask = (flags & QFF_Mask_Alpha) ? DrawSetRgbaMask(0xFF) : 0;
    DrawSetProjection(DC_PROJ_ORTHO);
    // Clamping keeps linear filtering at the borders from blending in the opposite edge of the
    // picture.
    const uint32_t wrap = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    // Saved here because the loop sets the mode anew for each element.
    const uint32_t combine = DrawContext.combineMode;
    SetTexture(src);
    DrawSetConstantZ(0.0f);
    for (int32_t i = 0; filter && i < filter->numElements; ++i) {
        const s_QOR_FILTER_ELEMENT& e = filter->elementList[i];
        if (e.value == 0.0f) continue;
        const float v = std::abs(e.value) * filter->valueMultiplier;
        DrawSetCombineMode(e.value > 0.0f ? DC_COMBINE_ADD : DC_COMBINE_SUBTRACT);
        // Offsets are in pixels of the target, not of the screen: 2.5 pixels in a 256 wide texture
        // become 6.25 once it is stretched over a 640 wide screen.
        const float ox = e.offsetX * filter->offsetMultiplier, oy = e.offsetY * filter->offsetMultiplier;
        const float lower = v * filter->lowerIntensity, upper = v * filter->upperIntensity;
        const s_Vector4 flat = {lower, lower, lower, lower};
        DrawSetFlatColorV(&flat);
        // Packs a weight into four equal bytes, limited to 0 to 255, so one layer cannot weigh
        // more than 1. For example 0.375 * 255 = 95.6 becomes 95, or 0x5F5F5F5F.
        auto grey = [](float c) {
            const uint32_t b = c >= 1.0f ? 255u : c <= 0.0f ? 0u : uint32_t(c * 255.0f);
            return b << 24 | b << 16 | b << 8 | b;
        };
        const float corner[4][4] = {{ox, oy, 0, 0}, {ox + dsize.x, oy, 1, 0}, {ox + dsize.x, oy + dsize.y, 1, 1},
                                    {ox, oy + dsize.y, 0, 1}};
        DrawBegin(PRIM_QUAD);
        for (int k = 0; k < 4; ++k) {
            s_draw_vertex vtx;
            DrawInitVertex(&vtx);
            vtx.coord = {corner[k][0], corner[k][1], 0.0f, 1.0f};
            vtx.u = corner[k][2];
            vtx.v = corner[k][3];
            // Corners 0 and 1 lie on the v = 0 edge and take the upper intensity, the other two
            // the lower, which gives a vertical fade when they differ. The presets here use 1.0
            // for both.
            vtx.color = grey(k < 2 ? upper : lower);
            DrawVertex(&vtx);
        }
        DrawEnd();
    }
    if (flags & QFF_Mask_Alpha) DrawSetRgbaMask(mask);
    SetTexture(nullptr);
    DrawSetCombineMode(combine);
    DrawSetTextureWrapMode(wrap);
}

// Graphics processor stand-in: the registers, their power-on values and the setters.
// Every setter checks its arguments; a value outside what the processor takes stops the program with a
// message naming the call.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_pool.h"
#include "platform/os/os.h"

namespace gx {

namespace {
// The single register set. The setters below reach it through g and write into it directly, so a
// value set by one call stays in force until another call or ResetState replaces it.
State s_State;
}  // namespace

State* g = &s_State;

namespace {
// Kept outside State, so ResetState does not touch it and the host's choice survives a GXInit.
bool s_Pixels = true;
}  // namespace

bool PixelsOn() { return s_Pixels; }

// Callers rely on this not returning: GXLoadTexMtxImm would go on with a null destination, and
// ChanPair has no value to return after its default case. The message is cut at 255 characters by
// vsnprintf.
void Fail(const char* call, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    OSPanic("gx", 0, "%s: %s", call, text);
}

namespace {

void Identity34(float m[3][4]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

// The handler GXInit registers for the graphics interrupt. The flag is cleared before the callback
// runs, so a callback that calls GXSetDrawDone leaves a new request pending; clearing it
// afterwards would lose that request. Without a callback the request is simply used up.
void ServeDrawDone() {
    if (!g->drawDonePending) return;
    g->drawDonePending = false;
    if (g->drawDoneCallback) g->drawDoneCallback();
}

// The parameter is unsigned, so a negative stage id arrives as a huge number and the one
// comparison refuses it too.
void CheckStage(const char* call, uint32_t stage) {
    if (stage >= GX_MAX_TEVSTAGE) Fail(call, "stage %u out of range\n", stage);
}

void CheckCompare(const char* call, uint32_t compare) {
    if (compare > GX_ALWAYS) Fail(call, "compare function %u out of range\n", compare);
}

}  // namespace

// Tests a rule between registers that no single setter can enforce, because GXSetTevOrder and
// GXSetNumTexGens may be called in either order. With the power-on values, raising the stage count
// to 2 fails here: stage 1 reads coordinate 1 while only one generator is on.
void CheckStageCoords() {
    for (int st = 0; st < g->numTevStages; ++st) {
        const TevStage& t = g->tev[st];
        // A stage with no map or no coordinate samples nothing, so its other field may hold any
        // number.
        if (t.texMap == GX_TEXMAP_NULL || t.texCoord == GX_TEXCOORD_NULL) continue;
        if (t.texCoord >= g->numTexGens)
            Fail("GXBegin", "stage %d reads texture coordinate %u of %u\n", st, t.texCoord, g->numTexGens);
    }
}

// Puts the registers, texture memory and the embedded framebuffer at their power-on values. It
// does not draw what is queued, so the caller has to flush first, as GXInit does.
void ResetState() {
    uint8_t* tmem = g->tmem;
    std::memset(tmem, 0, kTmemSize);
    // The same object as g, so the values written through s and those written by GXSetTevOp below
    // land in one place.
    State& s = *g;
    s.drawSync = 0;
    s.drawDonePending = false;
    s.drawDoneCallback = nullptr;
    s.cpuFifo = s.gpFifo = nullptr;
    std::memset(s.vtxDesc, 0, sizeof(s.vtxDesc));
    for (auto& slot : s.vtxFmt)
        for (auto& a : slot) a = AttrFmt();
    std::memset(s.arrayBase, 0, sizeof(s.arrayBase));
    std::memset(s.arrayStride, 0, sizeof(s.arrayStride));
    s.lineWidth = s.pointSize = 6;
    for (auto& m : s.posMtx) Identity34(m);
    for (auto& m : s.nrmMtx)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = (i == j) ? 1.0f : 0.0f;
    for (auto& m : s.texMtx) Identity34(m);
    for (auto& m : s.postMtx) Identity34(m);
    s.currentMtx = GX_PNMTX0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.proj[i][j] = (i == j) ? 1.0f : 0.0f;
    s.projOrtho = true;
    s.vpX = 0, s.vpY = 0, s.vpW = 640, s.vpH = 480, s.vpNear = 0, s.vpFar = 1;
    s.scX0 = 0, s.scY0 = 0, s.scX1 = 640, s.scY1 = 480;
    s.cullMode = GX_CULL_BACK;
    s.numTexGens = 1;
    for (int i = 0; i < 8; ++i) {
        s.texGen[i] = TexGen();
        // Generator i reads texture coordinate set i, which relies on the eight GX_TG_TEX sources
        // being numbered consecutively.
        s.texGen[i].src = uint8_t(GX_TG_TEX0 + i);
    }
    s.numChans = 1;
    for (auto& c : s.chan) c = Chan();
    s.ambColor[0] = s.ambColor[1] = GXColor{0, 0, 0, 0};
    s.matColor[0] = s.matColor[1] = GXColor{255, 255, 255, 255};
    std::memset(s.lights, 0, sizeof(s.lights));
    s.numTevStages = 1;
    for (int i = 0; i < 16; ++i) {
        s.tev[i] = TevStage();
        // Stages 0 to 7 pair the coordinate and the map of their own number; stages 8 to 15 get
        // neither, and CheckStageCoords skips them.
        s.tev[i].texCoord = uint8_t(i < 8 ? i : GX_TEXCOORD_NULL);
        s.tev[i].texMap = uint8_t(i < 8 ? i : GX_TEXMAP_NULL);
        s.tev[i].chan = GX_COLOR0A0;
        // Has to follow the assignment of TevStage() above, which would otherwise wipe the
        // combiner inputs and operations set here. Stage 0 ends up modulating the rasterised
        // colour, the others the previous stage's result.
        GXSetTevOp(GXTevStageID(i), GX_MODULATE);
    }
    std::memset(s.tevReg, 0, sizeof(s.tevReg));
    std::memset(s.kColor, 0, sizeof(s.kColor));
    // Each entry is the source channel for that output position. Table 0 leaves the channels as
    // they are; tables 1 to 3 repeat channel 0, 1 or 2 over the three colours and keep channel 3
    // as alpha.
    const uint8_t swaps[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    std::memcpy(s.swapTable, swaps, sizeof(swaps));
    for (auto& m : s.texMap) m = TexMap();
    s.texRegionCallback = nullptr;
    s.tlutRegionCallback = nullptr;
    // The regions lie 0x2000 apart: region 0 starts at 0xC0000 and region 19 at 0xE6000.
    for (int i = 0; i < 20; ++i) GXInitTlutRegion(&s.defaultTlutRegion[i], 0xC0000 + uint32_t(i) * 0x2000, 256);
    s.blendType = GX_BM_NONE, s.blendSrc = GX_BL_ONE, s.blendDst = GX_BL_ZERO, s.logicOp = GX_LO_COPY;
    s.alphaComp0 = GX_ALWAYS, s.alphaRef0 = 0, s.alphaOp = GX_AOP_AND, s.alphaComp1 = GX_ALWAYS, s.alphaRef1 = 0;
    s.zEnable = true, s.zUpdate = true, s.zBeforeTex = true, s.zFunc = GX_LEQUAL;
    s.colorUpdate = true, s.alphaUpdate = true;
    s.dstAlphaEnable = false, s.dstAlpha = 0;
    s.fogType = GX_FOG_NONE, s.fogStart = 0, s.fogEnd = 0, s.fogNear = 0, s.fogFar = 1;
    s.fogColor = GXColor{0, 0, 0, 0};
    s.pixelFmt = GX_PF_RGB8_Z24;
    s.dispSrc[0] = 0, s.dispSrc[1] = 0, s.dispSrc[2] = 640, s.dispSrc[3] = 480;
    s.dispDstWidth = 640, s.dispDstHeight = 480, s.dispYScale = 1.0f;
    std::memset(s.texSrc, 0, sizeof(s.texSrc));
    s.texDstWidth = s.texDstHeight = 0, s.texDstFormat = GX_TF_RGBA8, s.texDstHalf = false;
    s.clearColor = GXColor{0, 0, 0, 0};
    s.clearDepth = 0xFFFFFF;
    // The pixels, efbAlphaOpaque and the colour tile arrays below describe the same contents, so
    // this fill value has to match the one given to colorTileValue.
    for (auto& c : s.efbColor) c = 0x000000FF;
    s.efbAlphaOpaque = true;
    for (auto& d : s.efbDepth) d = 0xFFFFFF;
    const uint16_t whole[4] = {0, 0, kEfbWidth, kEfbHeight};
    // The per-tile depth records must agree with efbDepth, so they are told of the same value over
    // the whole buffer.
    DepthTilesFilled(whole, 0xFFFFFF);
    // Marks each tile as holding one colour, the value filled in next; this is true only because
    // efbColor has just been filled with it.
    std::fill(std::begin(s.colorTileUniform), std::end(s.colorTileUniform), uint8_t(1));
    std::fill(std::begin(s.colorTileValue), std::end(s.colorTileValue), 0x000000FFu);
}

}  // namespace gx

using namespace gx;

// ---- FIFO and synchronisation ------------------------------------------------------------------------------

GXFifoObj* GXInit(void* base, uint32_t size) {
    // Primitives still queued were sent under the old registers and framebuffer, so they are drawn
    // before the reset overwrites both.
    FlushDraws();
    ResetState();
    // Static, so the returned pointer outlives the call. A second GXInit reinitialises and returns
    // this same object.
    static GXFifoObj fifo;
    GXInitFifoBase(&fifo, base, size);
    // Comes after ResetState, which sets both pointers to null.
    g->cpuFifo = g->gpFifo = &fifo;
    OSHostSetInterruptHandler(OS_INTR_GX, ServeDrawDone);
    return &fifo;
}

void GXInitFifoBase(GXFifoObj* fifo, void* base, uint32_t size) {
    if (!fifo) Fail("GXInitFifoBase", "no FIFO object\n");
    std::memset(fifo, 0, sizeof(*fifo));
    fifo->base = base;
    fifo->size = size;
}
void GXSetCPUFifo(GXFifoObj* fifo) { g->cpuFifo = fifo; }
void GXSetGPFifo(GXFifoObj* fifo) { g->gpFifo = fifo; }
GXFifoObj* GXGetCPUFifo() { return g->cpuFifo; }
// Commands run when they are made, so the FIFO is always empty: both pointers sit at its start.
void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr) {
    // Without a FIFO object both results are null; either output may be left out by passing null.
    void* p = fifo ? fifo->base : nullptr;
    if (readPtr) *readPtr = p;
    if (writePtr) *writePtr = p;
}
// Commands run as they are made, so the FIFO never reaches a breakpoint.
void GXEnableBreakPt(void*) {}
void GXDisableBreakPt() {}
void GXSetDrawSync(uint16_t token) {
    // Draws sent before the token are finished first, so a caller that reads the token back knows
    // they are done.
    FlushDraws();
    g->drawSync = token;
}
uint16_t GXReadDrawSync() { return g->drawSync; }
// Commands are executed by the time the token is sent, so the draw-done interrupt is due as soon as it is
// flushed; it is served at that interrupt point (or the next one, while interrupts are disabled).
void GXSetDrawDone() {
    // Drawing ends before the request is raised, so the callback finds the finished picture. The
    // request is a flag and not a count: two calls before it is served give one callback.
    FlushDraws();
    g->drawDonePending = true;
}
void GXDrawDone() {
    // The request is raised and offered to the interrupt point in one call, so with interrupts
    // enabled the callback has run on return. With interrupts disabled the request stays pending
    // and this returns without waiting.
    GXSetDrawDone();
    GXFlush();
}
void GXWaitDrawDone() {
    // Unlike GXDrawDone this raises no request of its own; it finishes the queue and serves a
    // request that is already pending.
    FlushDraws();
    GXFlush();
}
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback) {
    // The old callback is returned so that the caller can put it back. A request already pending
    // goes to the new callback, because ServeDrawDone looks the pointer up when it runs.
    GXDrawDoneCallback old = g->drawDoneCallback;
    g->drawDoneCallback = callback;
    return old;
}
void GXFlush() {
    // The interrupt point is entered only with a request outstanding, so a flush without one has
    // no effect.
    if (g->drawDonePending) OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_GX));
}
void GXHostEnableFastPaths(GXBool enable) { SetFastPaths(enable != 0); }
void GXHostEnableSimd(GXBool enable) { SetSimd(enable != 0); }
void GXHostSetThreads(int threads) {
    // The queue is emptied before the number of workers changes, so no queued primitive is left
    // across the change.
    FlushDraws();
    SetPoolWorkers(threads);
}
void GXHostEnablePixels(GXBool enable) {
    // Primitives already queued are finished under the setting they were sent with.
    FlushDraws();
    s_Pixels = enable != 0;
}
GXBool GXHostPixelsEnabled() { return s_Pixels ? GX_TRUE : GX_FALSE; }
void GXGetGPStatus(GXBool* overhi, GXBool* underlow, GXBool* readIdle, GXBool* cmdIdle, GXBool* brkpt) {
    // The answers are constants that describe an idle processor with an empty FIFO. Each output is
    // optional.
    if (overhi) *overhi = GX_FALSE;
    if (underlow) *underlow = GX_TRUE;
    if (readIdle) *readIdle = GX_TRUE;
    if (cmdIdle) *cmdIdle = GX_TRUE;
    if (brkpt) *brkpt = GX_FALSE;
}
// The stand-in reads vertex memory when a primitive is sent and texture memory when it is drawn: primitives
// still queued are drawn before a texture may change under them.
void GXInvalidateVtxCache() {}
void GXInvalidateTexAll() { FlushDraws(); }
void GXInvalidateTexRegion(const GXTexRegion*) { FlushDraws(); }
void GXPixModeSync() { FlushDraws(); }

// ---- Transformation ------------------------------------------------------------------------------------------

void GXSetProjection(const Mtx44 m, GXProjectionType type) {
    if (type != GX_PERSPECTIVE && type != GX_ORTHOGRAPHIC) Fail("GXSetProjection", "type %d\n", int(type));
    // The whole matrix is copied and the elements the processor has no register for are then
    // overwritten, so a shear or an unusual last row in the caller's matrix is dropped without a
    // message.
    std::memcpy(g->proj, m, sizeof(g->proj));
    g->projOrtho = (type == GX_ORTHOGRAPHIC);
    // The processor takes only these elements: w is 1 (orthographic) or -z (perspective).
    g->proj[0][1] = g->proj[1][0] = 0.0f;
    g->proj[2][0] = g->proj[2][1] = 0.0f;
    // Six elements survive in either case. Both keep [0][0], [1][1], [2][2] and [2][3];
    // orthographic adds the offsets [0][3] and [1][3], perspective the off-centre terms [0][2] and
    // [1][2].
    if (g->projOrtho) {
        g->proj[0][2] = g->proj[1][2] = 0.0f;
        g->proj[3][0] = g->proj[3][1] = g->proj[3][2] = 0.0f;
        g->proj[3][3] = 1.0f;
    } else {
        g->proj[0][3] = g->proj[1][3] = 0.0f;
        g->proj[3][0] = g->proj[3][1] = g->proj[3][3] = 0.0f;
        g->proj[3][2] = -1.0f;
    }
}

void GXLoadPosMtxImm(const Mtx m, uint32_t id) {
    // A matrix id counts rows, three to a matrix, so valid ids are multiples of 3 and id 6 is slot
    // 2.
    if (id % 3 || id > GX_PNMTX9) Fail("GXLoadPosMtxImm", "matrix id %u\n", id);
    std::memcpy(g->posMtx[id / 3], m, sizeof(Mtx));
}

void GXLoadNrmMtxImm(const Mtx m, uint32_t id) {
    if (id % 3 || id > GX_PNMTX9) Fail("GXLoadNrmMtxImm", "matrix id %u\n", id);
    // Only the left 3 x 3 part is taken, as a normal has no position to translate. The matrix is
    // used as given: no inverse or transpose is formed here, so that is the caller's work.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g->nrmMtx[id / 3][i][j] = m[i][j];
}

void GXLoadTexMtxImm(const Mtx m, uint32_t id, GXTexMtxType type) {
    // The id alone picks the bank: ordinary texture matrices go to texMtx, post-transform ones to
    // postMtx. The two identity ids name no loadable slot and are refused.
    float (*dst)[4] = nullptr;
    if (id >= GX_TEXMTX0 && id <= GX_TEXMTX9 && (id - GX_TEXMTX0) % 3 == 0)
        dst = g->texMtx[(id - GX_TEXMTX0) / 3];
    else if (id >= GX_PTTEXMTX0 && id < GX_PTIDENTITY && (id - GX_PTTEXMTX0) % 3 == 0)
        dst = g->postMtx[(id - GX_PTTEXMTX0) / 3];
    else
        Fail("GXLoadTexMtxImm", "matrix id %u\n", id);
    if (type != GX_MTX3x4 && type != GX_MTX2x4) Fail("GXLoadTexMtxImm", "matrix type %d\n", int(type));
    // For a 2 x 4 matrix the third row of m is never read, so the caller's array may hold just two
    // rows. The stored third row ends up as 0, 0, 0, 1.
    const int rows = (type == GX_MTX2x4) ? 2 : 3;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) dst[i][j] = (i < rows) ? m[i][j] : (j == 2 ? 1.0f : 0.0f);
    // A 2 x 4 matrix leaves q at 1.
    if (rows == 2) dst[2][0] = dst[2][1] = dst[2][2] = 0.0f, dst[2][3] = 1.0f;
}

void GXSetCurrentMtx(uint32_t id) {
    if (id % 3 || id > GX_PNMTX9) Fail("GXSetCurrentMtx", "matrix id %u\n", id);
    // Kept as the row id and not divided by 3, unlike the slot index the load functions use.
    g->currentMtx = id;
}

void GXSetViewport(float x, float y, float w, float h, float nearZ, float farZ) {
    // The comparisons are written negated so that a NaN, which fails every comparison, is refused
    // as well. x and y may be negative, and near may exceed far, which allows a reversed depth
    // range.
    if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) ||
        !std::isfinite(h) || !(nearZ >= 0.0f && nearZ <= 1.0f) || !(farZ >= 0.0f && farZ <= 1.0f))
        Fail("GXSetViewport", "(%g, %g, %g, %g, %g, %g) out of range\n", x, y, w, h, nearZ, farZ);
    g->vpX = x, g->vpY = y, g->vpW = w, g->vpH = h, g->vpNear = nearZ, g->vpFar = farZ;
}

// Frames are rendered whole, never as fields, so the jitter is not applied.
void GXSetViewportJitter(float x, float y, float w, float h, float nearZ, float farZ, uint32_t) {
    GXSetViewport(x, y, w, h, nearZ, farZ);
}

void GXSetScissor(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    if (x > 2047 || y > 2047 || w > 2048 || h > 2048) Fail("GXSetScissor", "(%u, %u, %u, %u)\n", x, y, w, h);
    // Stored as edges, with the right and bottom ones exclusive: x 10 and w 20 cover columns 10 to
    // 29. A zero size gives an empty rectangle. The largest edge is 2047 + 2048 = 4095, so the
    // rectangle may reach past the framebuffer and is not clipped to it here.
    g->scX0 = int(x), g->scY0 = int(y), g->scX1 = int(x + w), g->scY1 = int(y + h);
}

void GXSetCullMode(GXCullMode mode) {
    if (uint32_t(mode) > GX_CULL_ALL) Fail("GXSetCullMode", "mode %d\n", int(mode));
    g->cullMode = uint8_t(mode);
}

// ---- Texture coordinate generation and channels ---------------------------------------------------------------

void GXSetNumTexGens(uint8_t n) {
    if (n > 8) Fail("GXSetNumTexGens", "%u generators\n", n);
    g->numTexGens = n;
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, uint32_t mtx, GXBool normalize,
                       uint32_t postMtx) {
    const char* call = "GXSetTexCoordGen2";
    if (uint32_t(dst) >= GX_MAX_TEXCOORD) Fail(call, "coordinate %d\n", int(dst));
    if (type != GX_TG_MTX3x4 && type != GX_TG_MTX2x4) Fail(call, "type %d\n", int(type));
    if (uint32_t(src) > GX_TG_TEX7) Fail(call, "source %d\n", int(src));
    // A coordinate may be transformed by the identity, a texture matrix or one of the position
    // matrices. The post-transform check below accepts only its own bank and its own identity.
    if (!(mtx == GX_IDENTITY || (mtx >= GX_TEXMTX0 && mtx <= GX_TEXMTX9 && (mtx - GX_TEXMTX0) % 3 == 0) ||
          (mtx <= GX_PNMTX9 && mtx % 3 == 0)))
        Fail(call, "matrix %u\n", mtx);
    if (!(postMtx == GX_PTIDENTITY ||
          (postMtx >= GX_PTTEXMTX0 && postMtx < GX_PTIDENTITY && (postMtx - GX_PTTEXMTX0) % 3 == 0)))
        Fail(call, "post-transform matrix %u\n", postMtx);
    TexGen& t = g->texGen[dst];
    // Both matrices are kept as ids, not copied, so loading a new matrix into the slot later
    // changes this generator too.
    t.type = uint8_t(type), t.src = uint8_t(src), t.mtx = mtx, t.normalize = normalize != 0, t.postMtx = postMtx;
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, uint32_t mtx) {
    // The short form is the long one with no normalisation and an identity post-transform, so it
    // also clears what an earlier GXSetTexCoordGen2 set for that coordinate.
    GXSetTexCoordGen2(dst, type, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

void GXSetNumChans(uint8_t n) {
    if (n > 2) Fail("GXSetNumChans", "%u channels\n", n);
    g->numChans = n;
}

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
    const char* call = "GXSetChanCtrl";
    if (uint32_t(ambSrc) > GX_SRC_VTX || uint32_t(matSrc) > GX_SRC_VTX) Fail(call, "colour source\n");
    if (lightMask > 0xFF) Fail(call, "light mask 0x%X\n", lightMask);
    if (uint32_t(diffFn) > GX_DF_CLAMP) Fail(call, "diffuse function %d\n", int(diffFn));
    if (uint32_t(attnFn) > GX_AF_NONE) Fail(call, "attenuation function %d\n", int(attnFn));
    // Built in full and then assigned, so nothing of the channel's former setting remains,
    // whichever case is taken.
    Chan c;
    c.enable = enable != 0, c.ambSrc = uint8_t(ambSrc), c.matSrc = uint8_t(matSrc);
    c.lightMask = uint8_t(lightMask), c.diffFn = uint8_t(diffFn), c.attnFn = uint8_t(attnFn);
    // Entries 0 and 1 of chan are the colour channels and 2 and 3 the matching alpha channels, so
    // a combined id writes two entries: GX_COLOR1A1 sets 1 and 3.
    switch (chan) {
        case GX_COLOR0: g->chan[0] = c; break;
        case GX_COLOR1: g->chan[1] = c; break;
        case GX_ALPHA0: g->chan[2] = c; break;
        case GX_ALPHA1: g->chan[3] = c; break;
        case GX_COLOR0A0: g->chan[0] = g->chan[2] = c; break;
        case GX_COLOR1A1: g->chan[1] = g->chan[3] = c; break;
        default: Fail(call, "channel %d\n", int(chan));
    }
}

// Translates a channel id into a register index, 0 or 1, and the parts of that register it may
// change. Colour and alpha of one pair share a GXColor, which is why the two flags are needed.
static int ChanPair(const char* call, GXChannelID chan, bool* colour, bool* alpha) {
    *colour = *alpha = true;
    switch (chan) {
        case GX_COLOR0: *alpha = false; return 0;
        case GX_COLOR1: *alpha = false; return 1;
        case GX_ALPHA0: *colour = false; return 0;
        case GX_ALPHA1: *colour = false; return 1;
        case GX_COLOR0A0: return 0;
        case GX_COLOR1A1: return 1;
        default: Fail(call, "channel %d\n", int(chan));
    }
}

// Changes only the selected parts: GX_ALPHA1 with (10, 20, 30, 40) sets the alpha of register 1 to
// 40 and leaves its red, green and blue alone.
static void SetChanColor(const char* call, GXColor* regs, GXChannelID chan, GXColor color) {
    bool colour, alpha;
    GXColor& r = regs[ChanPair(call, chan, &colour, &alpha)];
    if (colour) r.r = color.r, r.g = color.g, r.b = color.b;
    if (alpha) r.a = color.a;
}

void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
    SetChanColor("GXSetChanAmbColor", g->ambColor, chan, color);
}
void GXSetChanMatColor(GXChannelID chan, GXColor color) {
    SetChanColor("GXSetChanMatColor", g->matColor, chan, color);
}

// The GXInitLight functions fill the caller's object, each writing only its own fields, so those
// no call has set keep whatever they held. The processor sees none of it until GXLoadLightObjImm.
void GXInitLightColor(GXLightObj* light, GXColor color) { light->color = color; }
void GXInitLightPos(GXLightObj* light, float x, float y, float z) {
    light->pos[0] = x, light->pos[1] = y, light->pos[2] = z;
}
void GXInitLightDir(GXLightObj* light, float nx, float ny, float nz) {
    light->dir[0] = nx, light->dir[1] = ny, light->dir[2] = nz;
}

// Angular attenuation from a cut-off angle in degrees: the factor is a0 + a1 cos + a2 cos^2 of the angle
// between the light's direction and the direction to the vertex, clamped to 0..1.
void GXInitLightSpot(GXLightObj* light, float cutoff, GXSpotFn fn) {
    // These coefficients give a factor of 1 at every angle, which is how the spot is switched off.
    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    if (!(cutoff <= 0.0f || cutoff > 90.0f) && fn != GX_SP_OFF) {
        const float cr = std::cos(cutoff * 3.14159265358979f / 180.0f);
        switch (fn) {
            // The factor is 1000 (cos - cr): 0 at the cut-off and already 1 when the cosine is
            // 0.001 above it, which is nearly a hard edge.
            case GX_SP_FLAT: a0 = -1000.0f * cr, a1 = 1000.0f, a2 = 0.0f; break;
            // The factor is (cos - cr) / (1 - cr), rising from 0 at the cut-off to 1 on the axis.
            // At 60 degrees cr is 0.5, so a0 is -1 and a1 is 2.
            case GX_SP_COS: a0 = -cr / (1.0f - cr), a1 = 1.0f / (1.0f - cr), a2 = 0.0f; break;
            // The linear falloff multiplied by cos once more: cos (cos - cr) / (1 - cr).
            case GX_SP_COS2: a0 = 0.0f, a1 = -cr / (1.0f - cr), a2 = 1.0f / (1.0f - cr); break;
            case GX_SP_SHARP: {
                // With this d the factor is 1 - (1 - cos)^2 / d, a parabola that is 1 on the axis
                // and 0 at the cut-off.
                const float d = (1.0f - cr) * (1.0f - cr);
                a0 = cr * (cr - 2.0f) / d, a1 = 2.0f / d, a2 = -1.0f / d;
                break;
            }
            case GX_SP_RING1: {
                // The factor is 4 (cos - cr)(1 - cos) / d: 0 on the axis and at the cut-off, and 1
                // where the cosine is halfway between 1 and cr.
                const float d = (1.0f - cr) * (1.0f - cr);
                a0 = -4.0f * cr / d, a1 = 4.0f * (1.0f + cr) / d, a2 = -4.0f / d;
                break;
            }
            case GX_SP_RING2: {
                // The factor is 1 - 2 (cos - cr)^2 / d. It is 1 where the angle equals the cut-off
                // and -1 on the axis, which the clamp turns into 0.
                const float d = (1.0f - cr) * (1.0f - cr);
                a0 = 1.0f - 2.0f * cr * cr / d, a1 = 4.0f * cr / d, a2 = -2.0f / d;
                break;
            }
            default: Fail("GXInitLightSpot", "function %d\n", int(fn));
        }
    } else if (uint32_t(fn) > GX_SP_RING2) {
        Fail("GXInitLightSpot", "function %d\n", int(fn));
    }
    light->a[0] = a0, light->a[1] = a1, light->a[2] = a2;
}

void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2) {
    light->a[0] = a0, light->a[1] = a1, light->a[2] = a2;
    light->k[0] = k0, light->k[1] = k1, light->k[2] = k2;
}
void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2) {
    light->a[0] = a0, light->a[1] = a1, light->a[2] = a2;
}
void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2) {
    light->k[0] = k0, light->k[1] = k1, light->k[2] = k2;
}

// A specular light: the direction is kept in `pos` (as a far-away position) and the half angle in `dir`.
void GXInitSpecularDirHA(GXLightObj* light, float nx, float ny, float nz, float hx, float hy, float hz) {
    // A power of two, so the scaling is exact. The sign is turned because the light stands
    // opposite to the way it shines: direction (0, 0, -1) puts it at z = +1048576.
    const float far = 1048576.0f;
    light->pos[0] = -nx * far, light->pos[1] = -ny * far, light->pos[2] = -nz * far;
    light->dir[0] = hx, light->dir[1] = hy, light->dir[2] = hz;
}

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id) {
    uint32_t bit = uint32_t(id);
    // A light id is a mask with one bit set among the low eight; bit & (bit - 1) is nonzero when a
    // second bit is set.
    if (bit == 0 || (bit & (bit - 1)) || bit > 0x80) Fail("GXLoadLightObjImm", "light id 0x%X\n", bit);
    int index = 0;
    while (!(bit & 1)) bit >>= 1, ++index;
    // The object is copied, so later changes to the caller's light take effect only when it is
    // loaded again. Id 0x08 has been shifted three times and goes to entry 3.
    g->lights[index] = *light;
}

// ---- Texture environment -------------------------------------------------------------------------------------

void GXSetNumTevStages(uint8_t n) {
    // At least one stage is required, whereas texture coordinate generators and colour channels
    // may be set to 0.
    if (n < 1 || n > 16) Fail("GXSetNumTevStages", "%u stages\n", n);
    g->numTevStages = n;
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID chan) {
    const char* call = "GXSetTevOrder";
    CheckStage(call, stage);
    if (uint32_t(coord) >= GX_MAX_TEXCOORD && coord != GX_TEXCOORD_NULL) Fail(call, "coordinate %d\n", int(coord));
    if (map >= GX_MAX_TEXMAP && map != GX_TEXMAP_NULL) Fail(call, "texture map %u\n", map);
    if (!(chan == GX_COLOR0A0 || chan == GX_COLOR1A1 || chan == GX_COLOR_ZERO || chan == GX_COLOR_NULL ||
          chan == GX_COLOR0 || chan == GX_COLOR1 || chan == GX_ALPHA0 || chan == GX_ALPHA1))
        Fail(call, "channel %d\n", int(chan));
    TevStage& t = g->tev[stage];
    // Whether the coordinate is among those being generated is not tested here, since the count
    // may still change; CheckStageCoords does that.
    t.texCoord = uint8_t(coord), t.texMap = uint8_t(map), t.chan = uint8_t(chan);
}

// The fixed modes. Stage 0 combines with the rasterised colour; later stages with the previous stage's result.
void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
    CheckStage("GXSetTevOp", stage);
    const GXTevColorArg cr = stage == 0 ? GX_CC_RASC : GX_CC_CPREV;
    const GXTevAlphaArg ar = stage == 0 ? GX_CA_RASA : GX_CA_APREV;
    switch (mode) {
        case GX_MODULATE:
            // The combiner computes d + a (1 - c) + b c, so a = d = 0 leaves the product of
            // texture and incoming colour.
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, cr, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, ar, GX_CA_ZERO);
            break;
        case GX_DECAL:
            // Texture alpha blends from the incoming colour to the texture colour, while the
            // incoming alpha passes unchanged through d.
            GXSetTevColorIn(stage, cr, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, ar);
            break;
        case GX_BLEND:
            // Each texture colour channel blends the incoming colour towards one; the alphas are
            // multiplied.
            GXSetTevColorIn(stage, cr, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, ar, GX_CA_ZERO);
            break;
        case GX_REPLACE:
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
            break;
        case GX_PASSCLR:
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, cr);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, ar);
            break;
        default: Fail("GXSetTevOp", "mode %d\n", int(mode));
    }
    // All five modes share a plain sum without bias or scale, clamped and written to GX_TEVPREV,
    // where the next stage's CPREV and APREV inputs find it.
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
    CheckStage("GXSetTevColorIn", stage);
    // One comparison covers four arguments because GX_CC_ZERO has all its low bits set: the OR
    // exceeds it exactly when one of the arguments does. The alpha version below relies on the
    // same property of GX_CA_ZERO.
    if ((uint32_t(a) | uint32_t(b) | uint32_t(c) | uint32_t(d)) > GX_CC_ZERO) Fail("GXSetTevColorIn", "argument\n");
    TevStage& t = g->tev[stage];
    t.ca = uint8_t(a), t.cb = uint8_t(b), t.cc = uint8_t(c), t.cd = uint8_t(d);
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
    CheckStage("GXSetTevAlphaIn", stage);
    if ((uint32_t(a) | uint32_t(b) | uint32_t(c) | uint32_t(d)) > GX_CA_ZERO) Fail("GXSetTevAlphaIn", "argument\n");
    TevStage& t = g->tev[stage];
    t.aa = uint8_t(a), t.ab = uint8_t(b), t.ac = uint8_t(c), t.ad = uint8_t(d);
}

static void CheckTevOp(const char* call, GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale,
                       GXTevRegID out) {
    CheckStage(call, stage);
    // Only addition and subtraction are accepted; the comparing operations are numbered above
    // GX_TEV_SUB and are refused.
    if (uint32_t(op) > GX_TEV_SUB || uint32_t(bias) > GX_TB_SUBHALF || uint32_t(scale) > GX_CS_DIVIDE_2 ||
        uint32_t(out) > GX_TEVREG2)
        Fail(call, "operation out of range\n");
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
    CheckTevOp("GXSetTevColorOp", stage, op, bias, scale, out);
    TevStage& t = g->tev[stage];
    t.cop = uint8_t(op), t.cbias = uint8_t(bias), t.cscale = uint8_t(scale), t.cclamp = clamp != 0;
    t.cout = uint8_t(out);
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
    CheckTevOp("GXSetTevAlphaOp", stage, op, bias, scale, out);
    TevStage& t = g->tev[stage];
    t.aop = uint8_t(op), t.abias = uint8_t(bias), t.ascale = uint8_t(scale), t.aclamp = clamp != 0;
    t.aout = uint8_t(out);
}

void GXSetTevColor(GXTevRegID reg, GXColor color) {
    if (uint32_t(reg) > GX_TEVREG2) Fail("GXSetTevColor", "register %d\n", int(reg));
    // The registers hold signed 16-bit components, so bytes are stored as 0 to 255 without
    // scaling. GXSetTevColorS10 writes the same registers with the wider range -1024 to 1023.
    int16_t* r = g->tevReg[reg];
    r[0] = color.r, r[1] = color.g, r[2] = color.b, r[3] = color.a;
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color) {
    if (uint32_t(reg) > GX_TEVREG2) Fail("GXSetTevColorS10", "register %d\n", int(reg));
    const int16_t v[4] = {color.r, color.g, color.b, color.a};
    for (int i = 0; i < 4; ++i) {
        if (v[i] < -1024 || v[i] > 1023) Fail("GXSetTevColorS10", "component %d out of range\n", v[i]);
        g->tevReg[reg][i] = v[i];
    }
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) {
    if (uint32_t(id) > GX_KCOLOR3) Fail("GXSetTevKColor", "konst colour %d\n", int(id));
    g->kColor[id] = color;
}

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
    CheckStage("GXSetTevKColorSel", stage);
    // The valid selections form two runs, the constant fractions and the konst registers, and the
    // numbers between them are refused. The alpha version starts its second run later, at
    // GX_TEV_KASEL_K0_R, since alpha takes a single component and not a whole colour.
    if (uint32_t(sel) > GX_TEV_KCSEL_K3_A || (sel > GX_TEV_KCSEL_1_8 && sel < GX_TEV_KCSEL_K0))
        Fail("GXSetTevKColorSel", "selection %d\n", int(sel));
    g->tev[stage].kcsel = uint8_t(sel);
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
    CheckStage("GXSetTevKAlphaSel", stage);
    if (uint32_t(sel) > GX_TEV_KASEL_K3_A || (sel > GX_TEV_KASEL_1_8 && sel < GX_TEV_KASEL_K0_R))
        Fail("GXSetTevKAlphaSel", "selection %d\n", int(sel));
    g->tev[stage].kasel = uint8_t(sel);
}

void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel ras, GXTevSwapSel tex) {
    CheckStage("GXSetTevSwapMode", stage);
    if (uint32_t(ras) > 3 || uint32_t(tex) > 3) Fail("GXSetTevSwapMode", "swap table\n");
    // A stage keeps table numbers, not the tables' contents, so a later GXSetTevSwapModeTable
    // affects every stage that names that table.
    g->tev[stage].rasSwap = uint8_t(ras), g->tev[stage].texSwap = uint8_t(tex);
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan gr, GXTevColorChan b,
                           GXTevColorChan a) {
    if (uint32_t(table) > 3 || (uint32_t(r) | uint32_t(gr) | uint32_t(b) | uint32_t(a)) > 3)
        Fail("GXSetTevSwapModeTable", "table or channel out of range\n");
    uint8_t* t = g->swapTable[table];
    t[0] = uint8_t(r), t[1] = uint8_t(gr), t[2] = uint8_t(b), t[3] = uint8_t(a);
}

// Indirect texturing is never used: every stage reads its coordinates directly.
void GXSetNumIndStages(uint8_t n) {
    if (n > 4) Fail("GXSetNumIndStages", "%u stages\n", n);
}
void GXSetTevDirect(GXTevStageID stage) { CheckStage("GXSetTevDirect", stage); }

// ---- Pixel pipeline ------------------------------------------------------------------------------------------

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    if (uint32_t(type) > GX_BM_SUBTRACT || uint32_t(src) > GX_BL_INVDSTALPHA || uint32_t(dst) > GX_BL_INVDSTALPHA ||
        uint32_t(op) > GX_LO_SET)
        Fail("GXSetBlendMode", "(%d, %d, %d, %d) out of range\n", int(type), int(src), int(dst), int(op));
    // All four values are replaced together, including those the chosen blend type does not use.
    g->blendType = uint8_t(type), g->blendSrc = uint8_t(src), g->blendDst = uint8_t(dst), g->logicOp = uint8_t(op);
}

void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1) {
    CheckCompare("GXSetAlphaCompare", comp0);
    CheckCompare("GXSetAlphaCompare", comp1);
    if (uint32_t(op) > GX_AOP_XNOR) Fail("GXSetAlphaCompare", "operation %d\n", int(op));
    g->alphaComp0 = uint8_t(comp0), g->alphaRef0 = ref0, g->alphaOp = uint8_t(op);
    g->alphaComp1 = uint8_t(comp1), g->alphaRef1 = ref1;
}

void GXSetZMode(GXBool enable, GXCompare func, GXBool update) {
    CheckCompare("GXSetZMode", func);
    g->zEnable = enable != 0, g->zFunc = uint8_t(func), g->zUpdate = update != 0;
}
void GXSetZCompLoc(GXBool beforeTex) { g->zBeforeTex = beforeTex != 0; }
void GXSetColorUpdate(GXBool enable) { g->colorUpdate = enable != 0; }
void GXSetAlphaUpdate(GXBool enable) { g->alphaUpdate = enable != 0; }
void GXSetDstAlpha(GXBool enable, uint8_t alpha) { g->dstAlphaEnable = enable != 0, g->dstAlpha = alpha; }
// Colours are stored by truncation to the pixel format; nothing in the game turns dithering on.
void GXSetDither(GXBool) {}

void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color) {
    // The types are listed one by one because their numbers have gaps, which a range test would
    // let through.
    switch (type) {
        case GX_FOG_NONE: case GX_FOG_PERSP_LIN: case GX_FOG_PERSP_EXP: case GX_FOG_PERSP_EXP2:
        case GX_FOG_PERSP_REVEXP: case GX_FOG_PERSP_REVEXP2: case GX_FOG_ORTHO_LIN: case GX_FOG_ORTHO_EXP:
        case GX_FOG_ORTHO_EXP2: case GX_FOG_ORTHO_REVEXP: case GX_FOG_ORTHO_REVEXP2: break;
        default: Fail("GXSetFog", "type %d\n", int(type));
    }
    // Switching fog off skips this check, so such a call may pass equal or zero planes. Written
    // negated, the test also refuses a NaN.
    if (type != GX_FOG_NONE && !(farZ > nearZ)) Fail("GXSetFog", "far %g not beyond near %g\n", farZ, nearZ);
    g->fogType = uint8_t(type), g->fogStart = startZ, g->fogEnd = endZ, g->fogNear = nearZ, g->fogFar = farZ;
    g->fogColor = color;
}

void GXSetPixelFmt(GXPixelFmt pixelFmt, GXZFmt16 zFmt) {
    if (uint32_t(pixelFmt) > GX_PF_RGB565_Z16 || uint32_t(zFmt) > GX_ZC_FAR)
        Fail("GXSetPixelFmt", "(%d, %d) out of range\n", int(pixelFmt), int(zFmt));
    g->pixelFmt = uint8_t(pixelFmt);
    // This format can store alpha below 255, so the buffer can no longer be taken as opaque. Going
    // back to another format does not set the flag again, as the alpha already written may remain;
    // ResetState, which refills the buffer, does.
    if (pixelFmt == GX_PF_RGBA6_Z24) g->efbAlphaOpaque = false;
}

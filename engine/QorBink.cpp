// Movies: the BinkMovie player, its frame task, and the front end that keeps one background movie.
#include "engine/QorBink.h"

#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Draw.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/Pad.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

// Plays one movie at a time through the Bink codec, decoding and drawing it from a per-frame task.
// BinkPlayMovie creates the shared movie object and starts it; a foreground movie holds its caller
// until the end, while a background one leaves the task to carry on alone. Each pass of the task
// may decode a frame, draws it to the screen or into a texture, then advances, loops or marks the
// movie done. Ending is spread over passes: one notices the mark, the next releases the codec and
// reports the end, and after BinkStopMovie a second task deletes the object.
BinkMovie* binkMovieObject = nullptr;
BinkCallbackFunction binkCallbackFunction = nullptr;
s_thread* BinkKillThread = nullptr;
float BinkVolL = 0.75f, BinkVolR = 0.75f;

namespace {

void Callback(e_bink_callback_type type) {
    if (binkCallbackFunction) binkCallbackFunction(type);
}

// Drawing a movie frame turns depth writes off, so the passes that may have drawn put depth
// testing, depth writes and colour writes back for whatever is drawn next.
void RestoreDepthAndColour() {
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
}

// Runs each frame until the movie is both marked done and has its codec handle released, so the
// object is not deleted while its own task still has the end steps to do. With no movie left, the
// delete does nothing and the task just removes itself.
void BinkKillAsyncThread(s_thread* thread, void*) {
    BinkMovie* movie = binkMovieObject;
    if (movie && !(movie->m_bIsDone && !movie->m_Bink)) return;
    delete movie;
    binkMovieObject = nullptr;
    BinkKillThread = nullptr;
    ThreadKill(thread);
}

}  // namespace

// ---- BinkMovie ----

BinkMovie::BinkMovie() {
    // Zero means "not held" for every handle and pointer here, which FreeResources relies on when
    // a movie is destroyed before anything was opened.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    m_ScaleX = m_ScaleY = 1.0f;
    m_AlphaLevel = 1.0f;
}

BinkMovie::~BinkMovie() { FreeResources(); }

// Reading a little of a known file makes the drive show its present state before the error check.
// If the file does not open, the check still decides whether to wait another frame.
void BinkMovie::WaitForDisc() {
    for (;;) {
        const int32_t handle = FileOpen("../SymTable.bin", "rb");
        if (handle) {
            uint8_t probe[32];
            FileReadBytes(handle, probe, sizeof probe);
            FileClose(handle);
        }
        if (!HardwareCheckFileError()) return;
        EventWait(1);
    }
}

int BinkMovie::Open(uint32_t openFlags) {
    m_OpenFlags = openFlags;
    m_Bink = BinkOpen(m_fName, openFlags);
    if (!m_Bink) {
        FreeResources();
        return BINK_PLAY_FAILED;
    }
    // The task is added before the buffers exist, so every failure below has to go through
    // FreeResources, which also removes it.
    m_PlaybackThread =
        ThreadInsertPriorityDebug("BinkThread", nullptr, this, BinkUpdateThread, nullptr, BINK_THREAD_PRIORITY);
    bool buffers;
    if (!(m_Flags & BINK_FLAG_OFFSCREEN)) {
        BinkGetFrameBuffersInfo(m_Bink, &m_TextureSet.bink_buffers);
        buffers = Create_Bink_textures(&m_TextureSet) != 0;
        if (buffers) BinkRegisterFrameBuffers(m_Bink, &m_TextureSet.bink_buffers);
    } else {
        buffers = AllocateTextures() != 0;
    }
    if (!buffers) {
        // The movie cannot be shown: it fails as a file that does not open would, so that a background
        // caller is not left with a movie that never plays nor ends.
        EventWait(1);
        FreeResources();
        return BINK_PLAY_FAILED;
    }
    SetMovieScale();
    // Drawing to a texture without the offscreen flag needs a target of the movie's own size,
    // because the codec's frame buffers are drawn into it. In offscreen mode AllocateTextures has
    // already made the target.
    if ((m_Flags & BINK_FLAG_TO_TEXTURE) && !(m_Flags & BINK_FLAG_OFFSCREEN)) {
        m_RenderTargetTexture = TextureAlloc(m_Bink->Width, m_Bink->Height, 32);
        if (!m_RenderTargetTexture) {
            FreeResources();
            return BINK_PLAY_FAILED;
        }
    }
    return BINK_PLAY_OK;
}

int BinkMovie::Play(const char* fName, unsigned long flags, bool loadtomem) {
    char name[FILE_NAME_LENGTH];
    char converted[FILE_NAME_LENGTH];
    const int n = std::snprintf(name, sizeof name, "%s.bik", fName ? fName : "");
    if (n <= 0 || size_t(n) >= sizeof name) return BINK_PLAY_FAILED;
    const int32_t length = FileGetName(name, converted);
    // The length leaves out the terminator, so at most 63 characters fit the 64-byte m_fName and
    // the copy below takes length + 1 bytes.
    if (length <= 0 || size_t(length) >= sizeof m_fName) return BINK_PLAY_FAILED;
    std::memcpy(m_fName, converted, size_t(length) + 1);
    WaitForDisc();
    m_Flags = uint32_t(flags);
    uint32_t openFlags = (flags & BINK_FLAG_OFFSCREEN) ? BINK_OPEN_OFFSCREEN : BINK_OPEN_ONSCREEN;
    if (!(flags & BINK_FLAG_OFFSCREEN) && loadtomem) openFlags |= BINK_OPEN_LOADINTOMEM;
    const int r = Open(openFlags);
    if (r != BINK_PLAY_OK) return r;
    if (m_Flags & BINK_FLAG_BACKGROUND) {
        // From here the task drives the movie, so the object must outlive this call.
        m_AsyncDelayStop = 0;
        return BINK_PLAY_OK;
    }
    while (!m_bIsDone) EventWait(1);
    KillThread();
    EventWait(1);
    FreeResources();
    return BINK_PLAY_OK;
}

void BinkUpdateThread(s_thread*, void* movie) {
    // Skips the whole pass, end steps included, so the movie holds still while the home menu or a
    // hardware error message is up.
    if (HomeButtonMenuIsActive() || IsHardwareErrorMsgOn()) return;
    static_cast<BinkMovie*>(movie)->UpdateThread();
}

void BinkMovie::UpdateThread() {
    // Tested before the pause and skip checks, so a stopped movie still winds down while the game
    // is paused. The first pass only sets the delay flag; the second releases everything, this
    // task included, and then calls back.
    if (m_bIsDone) {
        if (!m_AsyncDelayStop) {
            m_AsyncDelayStop = 1;
            return;
        }
        m_AsyncDelayStop = 0;
        FreeResources();
        Callback(BINK_CALLBACK_ENDMOVIE);
        return;
    }
    if ((m_Flags & BINK_FLAG_TO_TEXTURE) && GamePaused()) return;
    if (!(m_Flags & BINK_FLAG_NO_SKIP) && (PadAny.bnew & PAD_START)) {
        m_bIsDone = 1;
        return;
    }
    if (!m_Bink) return;
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    // Stays 1 unless a new frame was decoded on this pass; 0 from BinkDoFrame is taken as success.
    int32_t r = 1;
    if (VIGetDimmingCount() != 0 && BinkWait(m_Bink) == 0) r = BinkDoFrame(m_Bink);
    // A full-screen movie is redrawn on each pass, even without a new frame, because the screen is
    // drawn afresh. A texture keeps its image, so it is only redrawn after a decode.
    if (!((m_Flags & BINK_FLAG_TO_TEXTURE) && r != 0)) ShowFrame(m_Bink, &m_TextureSet);
    if (r != 0) {
        RestoreDepthAndColour();
        return;
    }
    // With Frames at 100, the movie counts as finished once frame number 99 has been shown.
    if (m_Bink->FrameNum >= m_Bink->Frames - 1) {
        if (m_Flags & BINK_FLAG_LOOP) {
            BinkNextFrame(m_Bink);
            Callback(BINK_CALLBACK_LOOPPOINTREACHED);
        } else {
            m_bIsDone = 1;
        }
    } else {
        BinkNextFrame(m_Bink);
        if (m_Bink->ReadError) {
            // Reopened in place from its start, with the flags it was opened with. A reopen that fails
            // ends the movie through the normal two-step end.
            FreeResources();
            WaitForDisc();
            if (Open(m_OpenFlags) != BINK_PLAY_OK) {
                // The failed Open has removed the task, so a new one is added to carry out the end
                // steps; without it the movie would stay marked done but never report its end.
                m_bIsDone = 1;
                if (!m_PlaybackThread)
                    m_PlaybackThread = ThreadInsertPriorityDebug("BinkThread", nullptr, this, BinkUpdateThread, nullptr,
                                                                 BINK_THREAD_PRIORITY);
            }
            return;
        }
    }
    RestoreDepthAndColour();
}

void BinkMovie::ShowFrame(BINK* bink, BINKTEXTURESET* set) {
    if (m_Flags & BINK_FLAG_TO_TEXTURE) {
        if (m_Flags & BINK_FLAG_OFFSCREEN) {
            RenderToTexture();
            return;
        }
        if (!m_RenderTargetTexture) return;
        TextureRenderStart(m_RenderTargetTexture, int32_t(bink->Width), int32_t(bink->Height));
    }
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetConstantZ(0.0f);
    DrawSetZBufferWrite(0);
    DrawSetTexture(nullptr, 0);
    float sx = 1.0f, sy = 1.0f, x = 0.0f, y = 0.0f;
    // On a 640x480 screen a 320x160 movie has m_VideoAdjust 2, so at scale 1 it is drawn 640x320
    // at x 0 and y 80. A texture target matches the movie's size and needs neither scaling nor
    // centring.
    if (!(m_Flags & BINK_FLAG_TO_TEXTURE)) {
        sx = m_ScaleX * m_VideoAdjust;
        sy = m_ScaleY * m_VideoAdjust;
        x = (float(DrawContext.screenSize.x) - sx * float(bink->Width)) * 0.5f;
        y = (float(DrawContext.screenSize.y) - sy * float(bink->Height)) * 0.5f;
    }
    Draw_Bink_textures(set, bink->Width, bink->Height, x, y, sx, sy, m_AlphaLevel, 1);
    // The draw state back for the engine: every setter reaches the hardware afresh.
    DrawSetupDefaultVertFormat();
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    GXInvalidateTexAll();
    DrawContext.combineMode = DC_COMBINE_INVALID;
    // A marker that is never used as a texture: it differs from null, so the
    // DrawSetTexture(nullptr) below counts as a change.
    DrawContext.texture = reinterpret_cast<s_texture*>(uintptr_t(0x12345678));
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetFlatColor(0x00000040);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetConstantZ(0.0f);
    DrawSetTexture(nullptr, 0);
    GXSetNumIndStages(0);
    for (int stage = 0; stage < 16; ++stage) {
        const GXTevStageID s = GXTevStageID(stage);
        GXSetTevKColorSel(s, GXTevKColorSel(6));
        GXSetTevKAlphaSel(s, GXTevKAlphaSel(0));
        GXSetTevSwapMode(s, GXTevSwapSel(0), GXTevSwapSel(0));
        GXSetTevDirect(s);
    }
    // Pairs with TextureRenderStart above; the early returns all come before that call.
    if (m_Flags & BINK_FLAG_TO_TEXTURE) TextureRenderEnd(1.0f, 0, 0);
}

void BinkMovie::SetMovieScale() {
    if (!m_Bink) return;
    const float ax = float(DrawContext.screenSize.x) / float(m_Bink->Width);
    const float ay = float(DrawContext.screenSize.y) / float(m_Bink->Height);
    // The smaller ratio keeps the whole picture on screen: 640/320 = 2 and 480/160 = 3 give 2,
    // where 3 would make it 960 wide.
    m_VideoAdjust = ax < ay ? ax : ay;
}

int BinkMovie::AllocateTextures() {
    if (!m_Bink) return 0;
    // The clamp limits the block to 1024 x 1024 x 4 bytes, 4 MiB; a 640x480 movie takes 1,228,800
    // bytes.
    const uint32_t width = m_Bink->Width > 1024 ? 1024 : m_Bink->Width;
    const uint32_t height = m_Bink->Height > 1024 ? 1024 : m_Bink->Height;
    QorHeapPush(SystemExtraHeap);
    void* block = QorAlignedMalloc(width * height * 4, 32, "MallocAligned", "NGC_Bink", __LINE__);
    // Popped before the null test so that a failed allocation also leaves the heap stack balanced.
    QorHeapPop();
    if (!block) return 0;
    m_RenderTargetTexture = TextureCreate(width, height, 32, 0x22000000, block, nullptr);
    if (!m_RenderTargetTexture) {
        QorFree(block);
        return 0;
    }
    m_NumTextures = 1;
    return 1;
}

// Can be called repeatedly, since each handle is cleared once released. The codec is closed before
// its frame textures go, as it holds the buffers registered with it.
void BinkMovie::FreeResources() {
    if (m_RenderTargetTexture) TextureFree(m_RenderTargetTexture);
    m_RenderTargetTexture = nullptr;
    m_NumTextures = 0;
    if (m_Bink) {
        BinkClose(m_Bink);
        Free_Bink_textures(&m_TextureSet);
        m_Bink = nullptr;
    }
    KillThread();
}

void BinkMovie::KillThread() {
    if (m_PlaybackThread) ThreadKill(m_PlaybackThread);
    m_PlaybackThread = nullptr;
}

void BinkMovie::SetPaused(int pause) {
    m_bIsPaused = pause;
    if (m_Bink) BinkPause(m_Bink, pause);
}

// ---- Front end ----

long BinkColdReset() {
    // A background movie an earlier start left playing goes back while its task list and heaps are still
    // whole (the warm reset lays both out afresh).
    delete binkMovieObject;
    binkMovieObject = nullptr;
    if (BinkKillThread) ThreadKill(BinkKillThread);
    // Cleared as well as killed, because BinkStopMovie adds a new kill task only when this is
    // null.
    BinkKillThread = nullptr;
    return 0;
}

long BinkWarmReset() {
    BinkSetMemory(BinkAlloc, BinkFree);
    // Static because the sound system is handed its address, which must stay valid after this
    // function returns.
    static const BINKSOUNDMEM memory = {BinkARAMMalloc, BinkARAMFree};
    BinkSetSoundSystem(BinkOpenAX, &memory);
    return 0;
}

void BinkPlayMovie(const char* filename, unsigned long flags, bool loadtomem) {
    HomeButtonEnable(0);
    if (FileGetErrorStatus() || HomeButtonMenuIsActive()) EventWait(1);
    BinkMovie* movie = new BinkMovie;
    // Set before Play, which blocks for a foreground movie, so that pause and frame queries from
    // other tasks can reach it meanwhile.
    binkMovieObject = movie;
    movie->SetVolume(BinkVolL, BinkVolR);
    const int r = movie->Play(filename, flags, loadtomem);
    // Only a background movie that started survives this call; a finished foreground movie or a
    // failed start is deleted here.
    if (!((flags & BINK_FLAG_BACKGROUND) && r == BINK_PLAY_OK)) {
        delete movie;
        binkMovieObject = nullptr;
    }
    HomeButtonEnable(1);
}

// Only requests the stop: the object remains for some frames until the kill task deletes it.
// Repeated calls share the one kill task.
void BinkStopMovie() {
    if (!binkMovieObject) return;
    binkMovieObject->m_bIsDone = 1;
    if (!BinkKillThread)
        BinkKillThread = ThreadInsertPriorityDebug("BinkKillThread", nullptr, nullptr, BinkKillAsyncThread, nullptr,
                                                   BINK_KILL_THREAD_PRIORITY);
}

void BinkPauseMovie(int pause) {
    if (binkMovieObject) binkMovieObject->SetPaused(pause);
}

void BinkSetVolume(float volL, float volR) {
    if (binkMovieObject) binkMovieObject->SetVolume(volL, volR);
    // Kept even with no movie, since BinkPlayMovie passes these values to the next one.
    BinkVolL = volL;
    BinkVolR = volR;
}

// Reports that a movie object exists, so it still answers 1 after the last frame, until the object
// is deleted.
int BinkIsPlaying() { return binkMovieObject ? 1 : 0; }

int BinkIsPlayingFile(const char* name) {
    if (!binkMovieObject || !name) return 0;
    char withExt[FILE_NAME_LENGTH], converted[FILE_NAME_LENGTH];
    // Builds and converts the name just as Play does, so that it can be compared with the stored
    // m_fName.
    std::snprintf(withExt, sizeof withExt, "%s.bik", name);
    const int32_t length = FileGetName(withExt, converted);
    return std::strncmp(converted, binkMovieObject->m_fName, size_t(length)) == 0 ? 1 : 0;
}

uint32_t BinkGetFrame() { return binkMovieObject ? binkMovieObject->GetCurrentFrame() : 0; }

void BinkSetCallback(BinkCallbackFunction function) { binkCallbackFunction = function; }

// The texture belongs to the movie and is freed when it ends or is reopened after a read error, so
// callers should fetch it again rather than keep it.
s_texture* BinkGetOffscreenTexture() { return binkMovieObject ? binkMovieObject->m_RenderTargetTexture : nullptr; }

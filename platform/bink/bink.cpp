// Movie codec stand-in: our raw YCbCr movie format, read one frame ahead, paced by the console clock.
#include "platform/bink/bink.h"

#include <cstdlib>
#include <cstring>

#include "platform/gx/gx.h"
#include "platform/os/ByteOrder.h"

namespace {

BINKMEMALLOC s_Alloc = nullptr;
BINKMEMFREE s_Free = nullptr;
BinkHostDraw s_LastDraw = {};

void* Alloc(uint32_t bytes) { return s_Alloc ? s_Alloc(bytes) : std::malloc(bytes); }
void Free(void* block) {
    if (!block) return;
    if (s_Free) s_Free(block);
    else std::free(block);
}

uint32_t FrameBytes(const BINK* b) { return b->Width * b->Height + 2 * (b->Width / 2) * (b->Height / 2); }

// Reads the frame FrameNum into the read-ahead buffer; false on a failed read.
bool ReadAhead(BINK* b) {
    const uint64_t offset = BINK_MOVIE_HEADER_SIZE + uint64_t(b->FrameNum) * FrameBytes(b);
    b->nextValid = 0;
    if (b->whole) {
        std::memcpy(b->next, b->whole + offset, FrameBytes(b));
    } else {
        if (DVDReadPrio(&b->file, b->next, int32_t(FrameBytes(b)), int32_t(offset), 2) < int32_t(FrameBytes(b)))
            return false;
    }
    b->nextValid = 1;
    return true;
}

}  // namespace

BINK* BinkOpen(const char* name, uint32_t flags) {
    DVDFileInfo file;
    if (!name || !DVDOpen(name, &file)) return nullptr;
    uint8_t header[BINK_MOVIE_HEADER_SIZE];
    if (file.length < BINK_MOVIE_HEADER_SIZE || DVDReadPrio(&file, header, sizeof header, 0, 2) < int32_t(sizeof header) ||
        BeRead32(header) != BINK_MOVIE_MAGIC || BeRead32(header + 4) != BINK_MOVIE_VERSION) {
        DVDClose(&file);
        return nullptr;
    }
    const uint32_t width = BeRead16(header + 8), height = BeRead16(header + 10), frames = BeRead32(header + 12);
    const uint32_t fpsNum = BeRead32(header + 16), fpsDen = BeRead32(header + 20);
    const uint64_t frameBytes = uint64_t(width) * height + 2ull * (width / 2) * (height / 2);
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || (width | height) & 1 || frames == 0 ||
        fpsNum == 0 || fpsDen == 0 || BINK_MOVIE_HEADER_SIZE + frameBytes * frames > file.length) {
        DVDClose(&file);
        return nullptr;
    }
    BINK* b = static_cast<BINK*>(Alloc(sizeof(BINK)));
    if (!b) {
        DVDClose(&file);
        return nullptr;
    }
    std::memset(b, 0, sizeof *b);
    b->Width = width;
    b->Height = height;
    b->Frames = frames;
    b->openFlags = flags;
    b->fpsNum = fpsNum;
    b->fpsDen = fpsDen;
    b->file = file;
    b->fileOpen = 1;
    b->next = static_cast<uint8_t*>(Alloc(uint32_t(frameBytes)));
    bool ok = b->next != nullptr;
    if (ok && (flags & BINK_OPEN_LOADINTOMEM)) {
        const uint32_t length = (file.length + 31u) & ~31u;
        b->whole = static_cast<uint8_t*>(Alloc(length));
        ok = b->whole && DVDReadPrio(&b->file, b->whole, int32_t(length), 0, 2) >= int32_t(file.length);
    }
    if (!ok || !ReadAhead(b)) {
        BinkClose(b);
        return nullptr;
    }
    return b;
}

void BinkClose(BINK* b) {
    if (!b) return;
    if (b->fileOpen) DVDClose(&b->file);
    Free(b->whole);
    Free(b->next);
    Free(b);
}

void BinkGetFrameBuffersInfo(BINK* b, BINKFRAMEBUFFERS* buffers) {
    if (!b || !buffers) return;
    std::memset(buffers, 0, sizeof *buffers);
    buffers->TotalFrames = 1;
    buffers->YABufferWidth = b->Width;
    buffers->YABufferHeight = b->Height;
    buffers->cRcBBufferWidth = b->Width / 2;
    buffers->cRcBBufferHeight = b->Height / 2;
    buffers->YPlane.BufferPitch = (b->Width + 31u) & ~31u;
    buffers->cRPlane.BufferPitch = buffers->cBPlane.BufferPitch = (b->Width / 2 + 31u) & ~31u;
    buffers->YPlane.Allocate = buffers->cRPlane.Allocate = buffers->cBPlane.Allocate = 1;
}

void BinkRegisterFrameBuffers(BINK* b, BINKFRAMEBUFFERS* buffers) {
    if (b) b->buffers = buffers;
}

int32_t BinkWait(BINK* b) {
    if (!b || b->paused) return 1;
    const int64_t now = OSGetTime();
    if (!b->started) {
        b->started = 1;
        b->startTime = now;
    }
    // frames x clock x denominator needs up to 90 bits: the due time is worked out in 128.
    const unsigned __int128 due =
        static_cast<unsigned __int128>(b->decoded) * OS_TIMER_CLOCK * b->fpsDen / b->fpsNum;
    const int64_t elapsed = now - b->startTime;
    return elapsed >= 0 && static_cast<unsigned __int128>(elapsed) >= due ? 0 : 1;
}

int32_t BinkDoFrame(BINK* b) {
    if (!b || !b->nextValid) return 1;
    ++b->decoded;
    BINKFRAMEBUFFERS* fb = b->buffers;
    if (!fb || !fb->YPlane.Buffer || !fb->cBPlane.Buffer || !fb->cRPlane.Buffer) return 0;
    const uint8_t* src = b->next;
    const uint32_t cw = b->Width / 2, ch = b->Height / 2;
    for (uint32_t y = 0; y < b->Height; ++y, src += b->Width)
        std::memcpy(static_cast<uint8_t*>(fb->YPlane.Buffer) + y * fb->YPlane.BufferPitch, src, b->Width);
    for (uint32_t y = 0; y < ch; ++y, src += cw)
        std::memcpy(static_cast<uint8_t*>(fb->cBPlane.Buffer) + y * fb->cBPlane.BufferPitch, src, cw);
    for (uint32_t y = 0; y < ch; ++y, src += cw)
        std::memcpy(static_cast<uint8_t*>(fb->cRPlane.Buffer) + y * fb->cRPlane.BufferPitch, src, cw);
    return 0;
}

void BinkNextFrame(BINK* b) {
    if (!b) return;
    b->FrameNum = b->FrameNum + 1 >= b->Frames ? 0 : b->FrameNum + 1;
    if (!ReadAhead(b)) b->ReadError = 1;
}

int32_t BinkPause(BINK* b, int32_t pause) {
    if (!b) return 0;
    b->paused = pause ? 1 : 0;
    if (!pause) b->started = 0, b->decoded = 0;  // pacing restarts from the next wait
    return b->paused;
}

void BinkSetMemory(BINKMEMALLOC alloc, BINKMEMFREE free) {
    s_Alloc = alloc;
    s_Free = free;
}

// Our movies carry no sound, so there is no sound system to hook up.
void BinkSetSoundSystem(BINKSNDOPEN, const BINKSOUNDMEM*) {}

namespace {

// The conversion's helpers are always inlined: in the sanitizer build (-O1) each would otherwise be a call
// for every pixel of every movie frame.
//
// A converted channel's value, rounded and held within 0..255.
__attribute__((always_inline)) inline uint8_t Channel(float v) {
    return uint8_t(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v + 0.5f);
}

// The terms of the conversion that depend on one input alone: 1.164 (y - 16) for the luma, 1.596, 0.813,
// 0.392 and 2.017 times the chroma's offset from 128 for the channels each chroma sample adds to.
struct YCbCrTerms {
    float y[256];
    float crR[256], crG[256];
    float cbG[256], cbB[256];
};

const YCbCrTerms& Terms() {
    static const YCbCrTerms s_Terms = [] {
        YCbCrTerms t;
        for (int i = 0; i < 256; ++i) {
            const float f = float(i) - 128.0f;
            t.y[i] = 1.164f * (float(i) - 16.0f);
            t.crR[i] = 1.596f * f, t.crG[i] = 0.813f * f;
            t.cbG[i] = 0.392f * f, t.cbB[i] = 2.017f * f;
        }
        return t;
    }();
    return s_Terms;
}

// A chroma pair's terms, shared by the pixels that take that pair.
struct ChromaTerms {
    float r, gr, gb, b;
};
__attribute__((always_inline)) inline ChromaTerms ChromaOf(const YCbCrTerms& k, uint8_t cb, uint8_t cr) {
    return {k.crR[cr], k.crG[cr], k.cbG[cb], k.cbB[cb]};
}

// A pixel's red, green and blue from its luma's term and its chroma's.
__attribute__((always_inline)) inline void Convert(float fy, const ChromaTerms& c, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = Channel(fy + c.r);
    g = Channel(fy - c.gr - c.gb);
    b = Channel(fy + c.b);
}

}  // namespace

void BinkYCbCrToRgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t rgb[3]) {
    const YCbCrTerms& k = Terms();
    Convert(k.y[y], ChromaOf(k, cb, cr), rgb[0], rgb[1], rgb[2]);
}

int32_t Create_Bink_textures(BINKTEXTURESET* set) {
    if (!set) return 0;
    BINKFRAMEBUFFERS& fb = set->bink_buffers;
    if (fb.YPlane.BufferPitch > BINK_MAX_LUMA_PITCH || fb.YABufferWidth == 0) return 0;
    set->rgbaWidth = (fb.YABufferWidth + 3u) & ~3u;
    set->rgbaHeight = (fb.YABufferHeight + 3u) & ~3u;
    fb.YPlane.Buffer = Alloc(fb.YPlane.BufferPitch * fb.YABufferHeight);
    fb.cBPlane.Buffer = Alloc(fb.cBPlane.BufferPitch * fb.cRcBBufferHeight);
    fb.cRPlane.Buffer = Alloc(fb.cRPlane.BufferPitch * fb.cRcBBufferHeight);
    set->rgba = static_cast<uint8_t*>(Alloc(set->rgbaWidth * set->rgbaHeight * 4));
    if (!fb.YPlane.Buffer || !fb.cBPlane.Buffer || !fb.cRPlane.Buffer || !set->rgba) {
        Free_Bink_textures(set);
        return 0;
    }
    std::memset(fb.YPlane.Buffer, 16, fb.YPlane.BufferPitch * fb.YABufferHeight);
    std::memset(fb.cBPlane.Buffer, 128, fb.cBPlane.BufferPitch * fb.cRcBBufferHeight);
    std::memset(fb.cRPlane.Buffer, 128, fb.cRPlane.BufferPitch * fb.cRcBBufferHeight);
    return 1;
}

void Free_Bink_textures(BINKTEXTURESET* set) {
    if (!set) return;
    Free(set->bink_buffers.YPlane.Buffer);
    Free(set->bink_buffers.cBPlane.Buffer);
    Free(set->bink_buffers.cRPlane.Buffer);
    Free(set->rgba);
    set->bink_buffers.YPlane.Buffer = set->bink_buffers.cBPlane.Buffer = set->bink_buffers.cRPlane.Buffer = nullptr;
    set->rgba = nullptr;
}

void Draw_Bink_textures(BINKTEXTURESET* set, uint32_t width, uint32_t height, float x, float y, float sx, float sy,
                        float alpha_level, int32_t) {
    if (!set || !set->rgba) return;
    const BINKFRAMEBUFFERS& fb = set->bink_buffers;
    const uint8_t alpha = uint8_t(alpha_level <= 0.0f ? 0 : alpha_level >= 1.0f ? 255 : alpha_level * 255.0f);
    // Converted into RGBA8 tiles of 4 x 4: 32 bytes of alpha and red, then 32 of green and blue. Each pixel
    // is BinkYCbCrToRgb's conversion of its samples, from the terms that depend on one sample alone; a
    // chroma sample's terms serve the two pixels of a row that share it. Columns and rows past the frame's
    // repeat its last.
    const YCbCrTerms& k = Terms();
    const uint32_t frameWidth = fb.YABufferWidth, tilesAcross = set->rgbaWidth / 4;
    for (uint32_t py = 0; py < set->rgbaHeight; ++py) {
        const uint32_t cy = py < fb.YABufferHeight ? py : fb.YABufferHeight - 1;
        const uint8_t* ys = static_cast<const uint8_t*>(fb.YPlane.Buffer) + cy * fb.YPlane.BufferPitch;
        const uint8_t* cbs = static_cast<const uint8_t*>(fb.cBPlane.Buffer) + (cy / 2) * fb.cBPlane.BufferPitch;
        const uint8_t* crs = static_cast<const uint8_t*>(fb.cRPlane.Buffer) + (cy / 2) * fb.cRPlane.BufferPitch;
        uint8_t* row = set->rgba + (py / 4) * tilesAcross * 64 + (py & 3) * 8;
        // Pixel px of the row from its luma sample x and chroma terms c: alpha and red, green and blue 32
        // bytes on.
        const auto put = [&](uint32_t px, uint32_t x, const ChromaTerms& c) __attribute__((always_inline)) {
            uint8_t* t = row + (px / 4) * 64 + (px & 3) * 2;
            t[0] = alpha;
            Convert(k.y[ys[x]], c, t[1], t[32], t[33]);
        };
        uint32_t px = 0;
        for (; px + 1 < frameWidth; px += 2) {
            const ChromaTerms c = ChromaOf(k, cbs[px / 2], crs[px / 2]);
            put(px, px, c);
            put(px + 1, px + 1, c);
        }
        for (; px < set->rgbaWidth; ++px) {
            const uint32_t cx = px < frameWidth ? px : frameWidth - 1;
            put(px, cx, ChromaOf(k, cbs[cx / 2], crs[cx / 2]));
        }
    }
    GXTexObj texture;
    GXInitTexObj(&texture, set->rgba, uint16_t(set->rgbaWidth), uint16_t(set->rgbaHeight), GX_TF_RGBA8, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&texture, GX_TEXMAP0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    const float w = float(width) * sx, h = float(height) * sy;
    const float u1 = float(width) / float(set->rgbaWidth), v1 = float(height) / float(set->rgbaHeight);
    GXBegin(GX_QUADS, GX_VTXFMT7, 4);
    GXPosition3f32(x, y, 0.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(x + w, y, 0.0f);
    GXTexCoord2f32(u1, 0.0f);
    GXPosition3f32(x + w, y + h, 0.0f);
    GXTexCoord2f32(u1, v1);
    GXPosition3f32(x, y + h, 0.0f);
    GXTexCoord2f32(0.0f, v1);
    GXEnd();
    s_LastDraw = {s_LastDraw.count + 1, x, y, w, h, alpha_level};
}

BinkHostDraw BinkHostLastDraw() { return s_LastDraw; }

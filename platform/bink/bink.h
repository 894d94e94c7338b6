// Movie codec stand-in. It plays movies in a simple format of our own (big-endian, the file named as the
// caller gives it, usually "<name>.bik"):
//   header, 32 bytes: magic "TVMV", version u32 (1), width u16, height u16 (both even, 1..4096),
//                     frames u32 (1 or more), frame rate as a fraction fpsNum u32 / fpsDen u32 (both
//                     above 0), 8 bytes of zero;
//   then per frame: the Y plane (width x height bytes, row by row), the Cb plane and the Cr plane
//                     (width/2 x height/2 bytes each); no sound track.
// Frames are read one ahead from the disc (or from memory with BINK_OPEN_LOADINTOMEM): a failed read
// sets ReadError. Pacing follows the console clock: BinkWait says it is time once the time since the
// first wait reaches the frames decoded times the frame period, and never while paused.
#pragma once

#include <cstdint>

#include "platform/dvd/dvd.h"

constexpr uint32_t BINK_MOVIE_MAGIC = 0x54564D56;  // "TVMV"
constexpr uint32_t BINK_MOVIE_VERSION = 1;
constexpr uint32_t BINK_MOVIE_HEADER_SIZE = 32;
constexpr uint32_t BINK_OPEN_LOADINTOMEM = 0x2000;
constexpr uint32_t BINK_MAX_LUMA_PITCH = 1024;

struct BINKPLANE {
    int32_t Allocate;
    void* Buffer;
    uint32_t BufferPitch;
};

struct BINKFRAMEBUFFERS {
    uint32_t TotalFrames;
    uint32_t YABufferWidth, YABufferHeight;
    uint32_t cRcBBufferWidth, cRcBBufferHeight;
    BINKPLANE YPlane, cRPlane, cBPlane;
};

struct BINK {
    uint32_t Width, Height;
    uint32_t Frames;
    uint32_t FrameNum;  // 0-based
    int32_t ReadError;
    // The stand-in's own state.
    uint32_t openFlags;
    uint32_t fpsNum, fpsDen;
    DVDFileInfo file;
    int fileOpen;
    uint8_t* whole;     // the file in memory (load into memory)
    uint8_t* next;      // the frame read ahead
    int nextValid;
    BINKFRAMEBUFFERS* buffers;
    int paused;
    int started;
    int64_t startTime;
    uint32_t decoded;
};

struct BINKTEXTURESET {
    BINKFRAMEBUFFERS bink_buffers;
    uint8_t* rgba;  // the converted frame, tiled for the graphics processor
    uint32_t rgbaWidth, rgbaHeight;
};

typedef void* (*BINKMEMALLOC)(uint32_t bytes);
typedef void (*BINKMEMFREE)(void* block);
typedef void* (*BINKSNDOPEN)(void* param);
struct BINKSOUNDMEM {
    BINKMEMALLOC alloc;
    BINKMEMFREE free;
};

// NULL when the file cannot be opened or is not a movie.
BINK* BinkOpen(const char* name, uint32_t flags);
void BinkClose(BINK* bink);
void BinkGetFrameBuffersInfo(BINK* bink, BINKFRAMEBUFFERS* buffers);
void BinkRegisterFrameBuffers(BINK* bink, BINKFRAMEBUFFERS* buffers);
// Non-zero: too early for the next frame.
int32_t BinkWait(BINK* bink);
// 0 once frame FrameNum is in the registered buffers; non-zero when it could not be read.
int32_t BinkDoFrame(BINK* bink);
// On to the next frame (after the last, the first), read ahead.
void BinkNextFrame(BINK* bink);
int32_t BinkPause(BINK* bink, int32_t pause);
void BinkSetMemory(BINKMEMALLOC alloc, BINKMEMFREE free);
void BinkSetSoundSystem(BINKSNDOPEN open, const BINKSOUNDMEM* memory);

// Texture routines: plane buffers for a frame-buffer description (0 when the luma pitch would exceed
// 1,024 or memory is short), the frame drawn as one textured quad at (x, y) of size (w sx, h sy) with its
// colours converted by ITU-R BT.601 and the given opacity, and the buffers freed.
int32_t Create_Bink_textures(BINKTEXTURESET* set);
void Draw_Bink_textures(BINKTEXTURESET* set, uint32_t width, uint32_t height, float x_offset, float y_offset,
                        float x_scale, float y_scale, float alpha_level, int32_t is_premultiplied_alpha);
void Free_Bink_textures(BINKTEXTURESET* set);

// ITU-R BT.601 conversion of one pixel to red, green and blue.
void BinkYCbCrToRgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t rgb[3]);

// Host: the last quad drawn, for tests.
struct BinkHostDraw {
    uint32_t count;
    float x, y, width, height, alpha;
};
BinkHostDraw BinkHostLastDraw();

// Movies: a BinkMovie per movie, played by the codec kit (platform/bink) and shown each frame by the
// task "BinkThread", either full screen (centred, aspect kept) or into a texture; the free-function
// front end keeps at most one movie playing in the background.
#pragma once

#include <cstdint>

#include "platform/bink/bink.h"

struct s_thread;
struct s_texture;

// Play flags.
constexpr uint32_t BINK_FLAG_NO_SKIP = 0x01;
constexpr uint32_t BINK_FLAG_BACKGROUND = 0x08;
constexpr uint32_t BINK_FLAG_LOOP = 0x10;
constexpr uint32_t BINK_FLAG_TO_TEXTURE = 0x20;
constexpr uint32_t BINK_FLAG_OFFSCREEN = 0x40;

// Open flags of the codec kit.
constexpr uint32_t BINK_OPEN_OFFSCREEN = 0x100000;
constexpr uint32_t BINK_OPEN_ONSCREEN = 0x100400;

constexpr uint32_t BINK_THREAD_PRIORITY = 5200;
constexpr uint32_t BINK_KILL_THREAD_PRIORITY = 3400;

// Play results.
constexpr int BINK_PLAY_OK = 0;
constexpr int BINK_PLAY_FAILED = 2;

enum e_bink_callback_type { BINK_CALLBACK_ENDMOVIE = 0, BINK_CALLBACK_LOOPPOINTREACHED = 1 };
typedef void (*BinkCallbackFunction)(e_bink_callback_type type);

struct s_bink_texture {
    s_texture* qorTexture;
    void* memHandle;
    float posX, posY;
    int32_t width, height;
};

class BinkMovie {
public:
    BinkMovie();
    ~BinkMovie();

    int Play(const char* fName, unsigned long flags, bool loadtomem);
    void UpdateThread();
    void ShowFrame(BINK* bink, BINKTEXTURESET* set);
    void SetMovieScale();
    int AllocateTextures();
    void RenderToTexture() {}  // nothing to do on this console: frames are drawn from their textures
    void FreeResources();
    void KillThread();
    void SetPaused(int pause);
    uint32_t GetCurrentFrame() const { return m_Bink ? m_Bink->FrameNum : 0; }
    s_texture* GetMovieTexture() const { return m_RenderTargetTexture; }
    void SetVolume(float, float) {}  // movie sound is not mixed on this console

    BINK* m_Bink;
    char m_fName[64];
    int m_bIsDone;
    int m_bIsPaused;
    int m_AsyncDelayStop;
    uint32_t m_Flags;
    s_bink_texture m_Texture;
    s_texture* m_RenderTargetTexture;
    int32_t m_NumTextures;
    s_thread* m_PlaybackThread;
    float m_ScaleX, m_ScaleY;
    float m_AlphaLevel;
    float m_VideoAdjust;
    BINKTEXTURESET m_TextureSet;
    uint32_t m_OpenFlags;  // the flags the movie was opened with, for reopening after a read error

private:
    // The disc check before opening: waits frame by frame while the drive reports a condition.
    void WaitForDisc();
    // Opens the codec movie and starts its task and buffers (steps shared by Play and the reopen).
    int Open(uint32_t openFlags);
};

void BinkUpdateThread(s_thread* thread, void* movie);

extern BinkMovie* binkMovieObject;
extern BinkCallbackFunction binkCallbackFunction;
extern s_thread* BinkKillThread;
extern float BinkVolL, BinkVolR;

long BinkColdReset();
long BinkWarmReset();
void BinkPlayMovie(const char* filename, unsigned long flags, bool loadtomem);
void BinkStopMovie();
void BinkPauseMovie(int pause);
void BinkSetVolume(float volL, float volR);
int BinkIsPlaying();
int BinkIsPlayingFile(const char* name);
uint32_t BinkGetFrame();
void BinkSetCallback(BinkCallbackFunction function);
s_texture* BinkGetOffscreenTexture();

// The codec's memory and sound hooks (engine/NGC/Wii_Bink).
void* BinkAlloc(uint32_t bytes);
void BinkFree(void* block);
void* BinkARAMMalloc(uint32_t bytes);
void BinkARAMFree(void* block);
void* BinkOpenAX(void* param);

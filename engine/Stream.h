// Disc audio streams: ".ASF" stream files of DSP-ADPCM streams played from the disc, up to eight at
// once, each on a sound channel with a voice of its own. Disc reads fill a ring in main memory, blocks
// are copied from it into a ring in audio memory that the voice loops over, and the voice's position
// tells how much of that ring may be refilled. The feeding runs in the audio-frame callback and the
// disc's completion callback; the main thread starts, stops, pauses, resumes and sets volume and pitch.
#pragma once

#include <cstdint>

#include "engine/Audio.h"

struct DVDFileInfo;

constexpr int STREAM_MAX_STREAMS = 8;
// The ".ASF" layout: a little-endian stream count, then one 112-byte entry per stream.
constexpr uint32_t ASF_HEADER_SIZE = 4;
constexpr uint32_t ASF_ENTRY_SIZE = 112;
constexpr uint32_t ASF_ENTRY_STEREO = 0x2;
constexpr uint32_t ASF_PCM_HEADER_SIZE = 96;  // counted in an entry's length
// Extra bytes allocated beyond each ring.
constexpr uint32_t STREAM_RING_SLACK = 16384;
constexpr int32_t STREAM_DISC_PRIORITY = 2;

// Status bits.
constexpr uint32_t STREAM_STATUS_PRIMING = 0x2;
constexpr uint32_t STREAM_STATUS_PLAYING = 0x4;
constexpr uint32_t STREAM_STATUS_STOPPING = 0x8;
constexpr uint32_t STREAM_STATUS_ENDED = 0x10;
constexpr uint32_t STREAM_STATUS_READING = 0x20;
constexpr uint32_t STREAM_STATUS_PAUSED = 0x100;
constexpr uint32_t STREAM_STATUS_HELD = 0x200;
constexpr uint32_t STREAM_STATUS_ALL_SENT = 0x400;
constexpr uint32_t STREAM_STATUS_END_PENDING = 0x800;
constexpr uint32_t STREAM_STATUS_TRANSFER = 0x1000;

// Play flags.
constexpr uint32_t STREAM_FLAG_LOOP = 0x2;
constexpr uint32_t STREAM_FLAG_PAIR = 0x8;
constexpr uint32_t STREAM_FLAG_CHILD = 0x10;
constexpr uint32_t STREAM_FLAG_HOLD = 0x20;

// One stream entry of an opened file, its four leading words in host order.
struct s_ngc_pak_entry {
    uint32_t offset;          // file offset of the ADPCM data
    uint32_t length;          // 96 plus the data bytes
    uint32_t flags;           // ASF_ENTRY_STEREO
    uint32_t interleaveSize;  // bytes per channel block of stereo data
    s_pcm_header pcmHeader;   // big-endian, as stored
};
static_assert(sizeof(s_ngc_pak_entry) == ASF_ENTRY_SIZE);

// An opened stream file: one block holding this record and its entries.
struct s_stream_file {
    uint32_t numStreams;
    int32_t fID;
    s_ngc_pak_entry* pakEntry;
};

struct s_stream {
    DVDFileInfo* dvdFileInfo;
    s_stream_file* strFile;
    uint32_t streamNum;
    uint32_t status;
    uint32_t flags;
    uint32_t channel;
    s_stream* child;
    // The ring in main memory.
    uint8_t* ramAddr;
    uint32_t ramBufferSize;
    uint8_t* ramCurAddr;
    uint8_t* ramRefreshAddr;
    uint32_t ramBytesToRefresh;
    // The ring in audio memory.
    void* spuHandle;
    uint8_t* spuAddr;
    uint32_t spuBufferSize;
    uint8_t* spuCurAddr;
    uint8_t* spuRefreshAddr;
    uint32_t spuBytesToRefresh;
    uint8_t* spuLastPos;
    uint8_t* spuCurDmaAddr;
    // Blocks of half an audio ring.
    uint32_t numSpuBlocks;
    uint32_t curSpuBlock;
    // Where the reading stands.
    uint32_t fileStartPos;
    uint32_t fileLength;
    uint32_t fileCurPos;
    uint32_t fileRefreshSize;
    uint32_t fileLoopSlop;
    uint32_t slopBytes;
    uint32_t playbackCurPos;
    // A looping stream goes on from its last byte into its first inside the rings, without a restart
    // (StreamLoopCopy): the block of its data the RAM ring's next bytes hold, how much of that block is
    // copied, and how much of the audio half being filled is written.
    uint32_t loopBlock;
    uint32_t loopBlockOffset;
    uint32_t spuFill;
};

extern s_stream SpuStream[STREAM_MAX_STREAMS];
extern uint32_t StreamSizeRAM;
extern uint32_t StreamSizeSpuRAM;
extern s_stream* CurFileStream;
extern int32_t StreamDMAInProgress;

// Gives back the rings of an earlier start while the heaps that hold them are still whole: the warm
// reset lays the heaps out afresh before it takes new ones.
long StreamColdReset();
long StreamWarmReset(uint32_t mainRamBufSize, uint32_t spuRamBufSize);
void StreamSetBufferSize(uint32_t mainRamBufSize, uint32_t spuRamBufSize);

s_stream_file* StreamSetFile(const char* fname);
void StreamFreeFile(s_stream_file* strFile);

s_stream* StreamStart(s_stream_file* strFile, uint32_t streamNum, const s_VOLUME_MIX* volumeMix, uint32_t flags);
void StreamStop(s_stream* stream);
void StreamPause(s_stream* stream);
void StreamResume(s_stream* stream);
void StreamSetVolume(s_stream* stream, const s_VOLUME_MIX* volumeMix);
void StreamSetPitch(s_stream* stream, float pitch);

int32_t StreamIsPlaying(const s_stream* stream);
int32_t StreamIsFinished(const s_stream* stream);
int32_t StreamIsPaused(const s_stream* stream);
int32_t StreamGetKeyStatus(const s_stream* stream);

s_stream* StreamResyncAll();

// The feeding, from the audio-frame and disc callbacks.
void StreamProcess(uint32_t channel);
s_stream* StreamSetup(s_stream_file* strFile, uint32_t streamNum, const s_VOLUME_MIX* volumeMix, uint32_t flags,
                      int32_t reqCh);
void StreamVoiceSetup(uint32_t channel);
void StreamUpdate(s_channel_status* channelStatus);
void StreamFileCallback(int32_t result, DVDFileInfo* fileInfo);
void StreamTransferToARAM(s_stream* stream, uint32_t size);
void StreamDMACallback(s_stream* stream);
void StreamSetupLastBlock(s_stream* stream, uint32_t slopBytes, int32_t forceSetEnd);
void StreamLoopToStart(s_stream* stream);
void StreamFree(s_stream* stream);
void streamCallbackDropVoice(void* voice);

// The front end's music (see the header).
#include "game/Fe/FEMusic.h"

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "game/GameCRand.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/GameSettings.h"
#include "game/SoundTrace.h"

s_stream_file* streamfileMusicFE = nullptr;
s_stream* streamMusicFE = nullptr;
bool gPlayFEMusic = false;
s_thread* soundcheck = nullptr;
int32_t FEdiscReadID = 0;
uint8_t FEdiscReadBuffer[32] = {};

FEMusicHistory<FE_MUSIC_TRACKS> g_FEMusicHistory = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 0};
FEMusicHistory<CAP_MUSIC_TRACKS> g_CAPMusicHistory = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 0};

namespace {

// The open file's name, for the trace.
const char* s_FileName = "";

void LoadStreams(const char* name) {
    gPlayFEMusic = true;
    if (streamfileMusicFE) return;
    streamfileMusicFE = StreamSetFile(name);
    s_FileName = name;
}

void StopPlaying() {
    if (!streamMusicFE) return;
    StreamStop(streamMusicFE);
    streamMusicFE = nullptr;
    SoundTrace("menu music stop");
}

// Whether the stream's file reports no error: the top three bits of its open-file record's flags.
bool FileWithoutError(const s_stream* stream) {
    if (!stream->strFile) return false;
    const int32_t handle = stream->strFile->fID;
    if (handle < 1 || handle > FILE_MAX_FILES) return false;
    const s_ngc_file* file = NgcFileGetPtr(FileGetDVDInfo(handle));
    return file && (file->fileFlags.word >> 29) == 0;
}

template <int N>
bool InHistory(const FEMusicHistory<N>& history, int32_t track) {
    for (int32_t t : history.tracks)
        if (t == track) return true;
    return false;
}

// The upkeep of one context: `history` null for the campaign music, which always plays track 0.
template <int N>
void CheckMusic(FEMusicHistory<N>* history) {
    const _Settings& settings = g_GameSettings.m_Current;
    const bool musicOn = settings.musicVolume != 0 && settings.gameVolume != 0;
    const bool loading = g_LoadingScreen.m_Enabled != 0;
    if (musicOn && !loading && gPlayFEMusic) {
        if (history && history->lastindex >= N) history->Clear();
        if (streamMusicFE && FileWithoutError(streamMusicFE) && (streamMusicFE->flags & STREAM_FLAG_HOLD))
            streamMusicFE->flags &= ~STREAM_FLAG_HOLD;
        // Every frame the playing track takes the music mix again: a slider moved on an options screen
        // is heard at once, and nothing else has to tell the menus' music about it.
        if (StreamIsPlaying(streamMusicFE)) StreamSetVolume(streamMusicFE, &MusicVolumeMix());
        if (!streamMusicFE || StreamIsFinished(streamMusicFE)) {
            int32_t track = 0;
            if (history) {
                // Draw until a track not played lately comes up, at most N times; when the last draw
                // was needed, the history starts again with one more draw taken as it comes.
                int draws = 0;
                do {
                    track = GameCRand() % N;
                    ++draws;
                } while (InHistory(*history, track) && draws < N);
                if (draws >= N) {
                    history->Clear();
                    track = GameCRand() % N;
                }
            }
            streamMusicFE = StartFEMusic(streamfileMusicFE, track);
            if (history) history->tracks[history->lastindex++] = track;
        }
    } else if (!musicOn || loading) {
        StopPlaying();
    }
}

}  // namespace

void LoadFEStreams() { LoadStreams("MUSIC/FEMUSIC.ASF"); }
void LoadCAPStreams() { LoadStreams("MUSIC/CAPMX.ASF"); }
void LoadAXQStreams() { LoadStreams("MUSIC/AXQMUSIC.ASF"); }

void UnloadFEStreams() {
    gPlayFEMusic = false;
    if (!streamfileMusicFE) return;
    StopPlaying();
    StreamFreeFile(streamfileMusicFE);
    streamfileMusicFE = nullptr;
    streamMusicFE = nullptr;
}
void UnloadCAPStreams() { UnloadFEStreams(); }
void UnloadAXQStreams() { UnloadFEStreams(); }

s_stream* StartFEMusic(s_stream_file* file, int track) {
    if (!soundcheck)
        soundcheck = ThreadInsertPriorityDebug("SoundResetCheckThread", nullptr, nullptr, SoundResetCheckThread, nullptr,
                                               FE_SOUND_CHECK_PRIORITY);
    if (!file) return nullptr;
    s_stream* stream = StreamStart(file, uint32_t(track), &MusicVolumeMix(), 0);
    if (stream) SoundTrace("menu music %s entry %d", s_FileName, track);
    return stream;
}

void StopFEMusic() { StopPlaying(); }

void PauseFEMusic() {
    if (streamMusicFE) StreamPause(streamMusicFE);
}

void ResumeFEMusic() {
    if (streamMusicFE) StreamResume(streamMusicFE);
}

void CheckFEMusic() { CheckMusic(&g_FEMusicHistory); }
void CheckCAPMusic() { CheckMusic(&g_CAPMusicHistory); }
void CheckAXQMusic() { CheckMusic<1>(nullptr); }

void SoundResetCheckThread(s_thread*, void*) {
    if (IsHardwareErrorMsgOn()) StopPlaying();
}

void CheckForDiscFE() {
    if (StreamIsPlaying(streamMusicFE)) return;
    // Any read will do: a missing disc surfaces through the file layer's error handling.
    FEdiscReadID = FileOpen("../SymTable.bin", "rb");
    if (FEdiscReadID <= 0) return;
    FileReadBytes(FEdiscReadID, FEdiscReadBuffer, sizeof FEdiscReadBuffer);
    FileClose(FEdiscReadID);
}

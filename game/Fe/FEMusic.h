// The front end's music: one stream file open at a time (the menus', the create-a-player screen's or
// the campaign screen's), its tracks played at random without repetition at the player's music volume,
// stopped while the loading screen is up, the music volume is off or a disc error message is on screen.
// The front-end flow loads and unloads the files and calls the matching upkeep once per frame; the main
// flow pauses, resumes and stops the music around the home-button menu and checks the disc.
#pragma once

#include <cstdint>

#include "engine/Stream.h"

struct s_thread;

constexpr int FE_MUSIC_TRACKS = 17;   // "MUSIC/FEMUSIC.ASF"
constexpr int CAP_MUSIC_TRACKS = 11;  // "MUSIC/CAPMX.ASF"
constexpr uint32_t FE_SOUND_CHECK_PRIORITY = 3601;

extern s_stream_file* streamfileMusicFE;
extern s_stream* streamMusicFE;
extern bool gPlayFEMusic;
extern s_thread* soundcheck;
extern int32_t FEdiscReadID;
extern uint8_t FEdiscReadBuffer[32];

// A no-repeat history of recently played tracks: -1 marks an empty entry; `lastindex` counts the filled
// ones. The menu music keeps 17, the creation music 11.
template <int N>
struct FEMusicHistory {
    int32_t tracks[N];
    int32_t lastindex;
    void Clear() {
        for (int32_t& t : tracks) t = -1;
        lastindex = 0;
    }
};
extern FEMusicHistory<FE_MUSIC_TRACKS> g_FEMusicHistory;
extern FEMusicHistory<CAP_MUSIC_TRACKS> g_CAPMusicHistory;

void LoadFEStreams();
void LoadCAPStreams();
void LoadAXQStreams();
void UnloadFEStreams();
void UnloadCAPStreams();
void UnloadAXQStreams();

s_stream* StartFEMusic(s_stream_file* file, int track);
void StopFEMusic();
void PauseFEMusic();
void ResumeFEMusic();

void CheckFEMusic();
void CheckCAPMusic();
void CheckAXQMusic();

void SoundResetCheckThread(s_thread* thread, void* record);
void CheckForDiscFE();

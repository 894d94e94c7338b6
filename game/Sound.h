// The game's match sound: sound groups played as effects or crowd sounds, the nesting pause of all game
// sound, and the match's streams (crowd loop, crowd one-shots, ring announcer, entrance and victory
// music) with the per-frame monitor that keeps them and the commentary running, the slow-motion bend
// and the disc check. The commentators themselves live in game/Sound/.
#pragma once

#include <cstdint>

#include "engine/Audio.h"
#include "game/SoundTables.h"

class AGamePawn;
struct s_stream;
struct s_stream_file;

// Sound group kinds.
constexpr int SOUND_KIND_GAME = 0;
constexpr int SOUND_KIND_CROWD = 1;
constexpr int SOUND_KIND_FINISHER_MUSIC = 3;
constexpr int SOUND_KIND_RANDOM_CROWD = 4;
constexpr int SOUND_KIND_GROUND = 12;
constexpr int SOUND_KIND_GRUNT = 13;

// The slow-motion stings' game groups.
constexpr int SFX_TIMESCALE_IN_GROUP = 48;
constexpr int SFX_TIMESCALE_OUT_GROUP = 49;

// Constants of the sound groups and streams.
extern const float SfxMagicVolume;        // 0.02: event and bank volume offsets to gain
extern const float g_SfxVolAdjust;        // 1.5: game, ground and grunt sounds
extern const float g_CrowdSndsVolAdjust;  // 0.55: crowd groups
extern const float g_TimeScaleVolumeAdj;  // 0.1: volume during slow motion
extern const float g_TimeScalePitchAdj;   // 0.5: pitch during slow motion
extern const float g_CrowdVolAdjust;      // 0.5: the crowd streams

// The pause nesting count of the game's sound; 0 while sound runs.
extern int32_t g_SoundsPaused;
// Slow motion is on.
extern bool g_TimeScaleIn;
// The crowd loop starts only while this is set.
extern bool InGameCrowd;

// The match's stream files and streams.
extern s_stream_file* streamfileCrowd;      // "CRWDLOOP.ASF"
extern s_stream* streamCrowd;               // the crowd loop
extern s_stream_file* streamfileCrowdSnds;  // "CRWDSTRM.ASF"
extern s_stream* streamCrowdSnds;           // the crowd one-shot
extern s_stream_file* streamfileAnn;        // "ANNSTRM.ASF"
extern s_stream* streamComm;                // the announcer's line
extern s_stream_file* streamfileMusic;      // "MUSIC/INTROMX.ASF" or "MUSIC/VICMUSIC.ASF"
extern s_stream* streamMusic;

// Victory music waiting for the monitor to start it.
extern bool bPlayVictoryMusic;
extern int32_t PlayVictoryMusicId;
extern int32_t PlayVictoryMusicFrame;
// Monitor counters: calls so far (never reset), frames since the last random crowd one-shot.
extern int32_t soundtick;
extern int32_t crowdtickcount;

// The announcer's queue: a stack of groups, the last pushed spoken first.
struct _stackq {
    const __soundanngroup* group;
    _stackq* next;
};
extern _stackq* gAnnQueueTop;
extern bool gAnnPaused;

// The disc check's file handle (-1 while closed) and read target.
constexpr uint32_t DISC_CHECK_READ_SIZE = 72000;
constexpr uint32_t DISC_CHECK_BUFFER_SIZE = 74752;
extern int32_t DiscErrorPollingSReadID;
extern uint8_t DiscErrorPollingBuffer[DISC_CHECK_BUFFER_SIZE];

// low + (high - low) * r / 32767 for the next C-library draw r: within [low, high], both ends included.
float rand_FloatRange(float low, float high);

// Plays a group of a kind (see the kinds above) for a pawn (may be null): a one-shot effect of every
// layer, or for the crowd kinds the crowd-sound stream.
void PlaySoundGroup(int group, int kind, AGamePawn* pawn);
// The group a name names (a table name inside it, or equal ignoring case) and its kind (0, 1 or 3); 0
// of kind 0 (no sound) when none does.
int FindSoundGroup(const char* name, int* kind);
// The table name of a group of kind 0 or 1; "NULL" for group 0 and anything outside the tables.
const char* SoundGroupNameOf(int group, int kind);
// The animation-event hook: the record is the pawn, the data an s_hanim_event_parms.
void PlaySoundCallback(void* record, void* data);

void PauseSounds();
void ResumeSounds();
void ResetSound();

// Streams of a match.
void LoadGameStreams();
void UnloadGameStreams();

// Music.
void OpenIntroMusicStream();
void CloseIntroMusicStream();
void PlayIntroMusic(AGamePawn* pawn, int entrance);
void PlayVictoryMusic(AGamePawn* winner);
void LoadVicMusicStream();
void UnloadVicMusicStream();
s_stream* StartMusic(s_stream_file* file, uint32_t id, uint32_t flags);
void PauseMusic();
void ResumeMusic();
void StopMusic();

// Crowd.
void StartCrowdLoop();
void StopCrowdLoop();
void PauseCrowd();
void ResumeCrowd();

// Once per frame of a running match.
void MoniterCrowdLoop();

// The announcer. Kind 0 the match, 2 to 5 the wrestler of slot kind - 2, 6 the winner(s).
void PlayAnnouncerStream(int kind, AGamePawn* pawn);
void PlayAnnouncerStream(int kind, AGamePawn** winners);
void AddAnnQueue(const __soundanngroup* group);
void CheckAnnQueue();
void DeleteAnnQueue();
void AnnPlayGroup(const __soundanngroup* group);
void StopAnnouncer();
void PauseAnn();
void ResumeAnn();

// Slow motion.
void SoundAdjustTimescaleIn();
void SoundAdjustTimescaleOut();

// The disc check: keeps the disc busy while no stream reads it.
void CheckForDisc();
void DoCheckForDiscError();
void ShutdownCheckForDiscFE();

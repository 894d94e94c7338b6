// Sound groups, the pause of the game's sound, the match's streams, their monitor, the announcer, slow
// motion and the disc check (see the header).
#include "game/Sound.h"

#include <cstring>
#include <strings.h>

#include "engine/HAnim.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/Sfx.h"
#include "engine/Stream.h"
#include "game/GameCRand.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameRand.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"
#include "game/LoadSave/LoadSave.h"
#include "game/Sound/GameCommentarySystem.h"
#include "game/Sound/SoundCommponet.h"
#include "game/SoundTrace.h"

// Brings the volume numbers of events and banks down to the scale of the mix: a volume of 10 adds
// 0.2.
const float SfxMagicVolume = 0.02f;
const float g_SfxVolAdjust = 1.5f;
const float g_CrowdSndsVolAdjust = 0.55f;
// In slow motion these two replace the worked-out volume and pitch; they do not scale them.
const float g_TimeScaleVolumeAdj = 0.1f;
const float g_TimeScalePitchAdj = 0.5f;
const float g_CrowdVolAdjust = 0.5f;

// Counts nested pauses; sound runs again when it is back at 0. Code that starts sound tests it for
// non-zero.
int32_t g_SoundsPaused = 0;
bool g_TimeScaleIn = false;
bool InGameCrowd = true;

// Each stream is remembered beside the file it plays from, and Own compares the two before a
// stream is used. The announcer's file goes with streamComm.
s_stream_file* streamfileCrowd = nullptr;
s_stream* streamCrowd = nullptr;
s_stream_file* streamfileCrowdSnds = nullptr;
s_stream* streamCrowdSnds = nullptr;
s_stream_file* streamfileAnn = nullptr;
s_stream* streamComm = nullptr;
s_stream_file* streamfileMusic = nullptr;
s_stream* streamMusic = nullptr;

// A request for victory music, filled in by PlayVictoryMusic and carried out some ticks later by
// MoniterCrowdLoop.
bool bPlayVictoryMusic = false;
int32_t PlayVictoryMusicId = 0;
int32_t PlayVictoryMusicFrame = 0;
// Advances once per call of MoniterCrowdLoop, also while the sound is paused.
int32_t soundtick = 0;
int32_t crowdtickcount = 0;

// The last phrase added is the first one spoken, so callers add the phrases of an announcement in
// reverse.
_stackq* gAnnQueueTop = nullptr;
bool gAnnPaused = false;

int32_t DiscErrorPollingSReadID = -1;
uint8_t DiscErrorPollingBuffer[DISC_CHECK_BUFFER_SIZE];

namespace {

const char* const kFinisherMusic = "Audio_MX_Finishers.Master.MX.MX_Finishers";

// The music file open in the music slot, for the trace.
const char* s_MusicFileName = "";

const _Settings& Settings() { return g_GameSettings.m_Current; }

bool CrowdAudible() {
    const _Settings& s = Settings();
    return s.crowdVolume != 0 && s.gameVolume != 0 && s.bCrowdOn;
}

bool SpeechAudible() {
    const _Settings& s = Settings();
    return s.speechVolume != 0 && s.gameVolume != 0 && s.bCommentaryOn;
}

s_VOLUME_MIX AllChannels(float v) { return {v, v, v, v, v, v}; }

s_VOLUME_MIX Scaled(const s_VOLUME_MIX& mix, float by) {
    return {mix.volL * by, mix.volR * by, mix.volC * by, mix.volLS * by, mix.volRS * by, mix.volLFE * by};
}

bool Playing(const s_stream* stream) { return stream && StreamIsPlaying(stream); }

// A remembered stream, forgotten first when its record has ended and now plays an entry of another file:
// the stream layer hands an ended stream's record to the next stream started, and what was ours must not
// pause or stop that one.
s_stream* Own(s_stream** stream, const s_stream_file* file) {
    // Telling by the file means that another stream of the same file still counts as ours.
    if (*stream && (*stream)->strFile != file) *stream = nullptr;
    return *stream;
}

// The table of a kind and its size; null for a kind without one.
const __soundtypedevent* const* TableOf(int kind, int* size) {
    switch (kind) {
        case SOUND_KIND_GAME: *size = SFX_EVENT_GROUP_COUNT; return SfxEventGroups;
        case SOUND_KIND_CROWD: *size = CROWD_EVENT_COUNT; return CrowdEvents;
        case SOUND_KIND_RANDOM_CROWD: *size = RANDOM_CROWD_EVENT_COUNT; return RandomCrowdEvents;
        case SOUND_KIND_GROUND: *size = GROUND_EVENT_GROUP_COUNT; return GroundEventGroups;
        case SOUND_KIND_GRUNT: *size = GRUNT_EVENT_GROUP_COUNT; return GruntEventGroups;
        default: *size = 0; return nullptr;
    }
}

// The event of a group for a material: the first entry when it plays on every surface, else the entry
// of that material.
const __soundevent* EventFor(const __soundtypedevent* group, int32_t material) {
    if (!group || !group->soundevent) return nullptr;
    // Material 0 on the first entry means any surface. Otherwise the entries are searched up to
    // the one without an event, which ends the group, so a material that has no entry gives
    // silence.
    if (group->material == 0) return group->soundevent;
    for (const __soundtypedevent* e = group; e->soundevent; ++e)
        if (e->material != 0 && e->material == material) return e->soundevent;
    return nullptr;
}

// -1 when the C-library draw is odd, else +1.
float SignDraw() { return (GameCRand() & 1) ? -1.0f : 1.0f; }

// The index of the first entry whose text occurs anywhere in the name, or -1. Since the first
// match wins, an entry contained in a longer one hides it when it stands earlier in the table.
template <size_t N>
int FindIn(const char* const (&table)[N], const char* name) {
    for (size_t i = 0; i < N; ++i)
        if (std::strstr(name, table[i]) != nullptr || strcasecmp(name, table[i]) == 0) return int(i);
    return -1;
}

}  // namespace

float rand_FloatRange(float low, float high) {
    return low + (high - low) * float(GameCRand()) / float(GameCRandMax);
}

// Picks the group's event for the surface or crowd size, then plays one randomly chosen sound for
// each usable layer. Effects go out through the sound channels, crowd kinds through the single
// crowd stream. A group that is negative or beyond its table does nothing.
void PlaySoundGroup(int group, int kind, AGamePawn* pawn) {
    if (GamePaused() || group < 0) return;
    const _Settings& s = Settings();
    const bool crowdKind = kind == SOUND_KIND_CROWD || kind == SOUND_KIND_RANDOM_CROWD;
    if (crowdKind && !CrowdAudible()) return;
    // An effects volume of 0 silences the crowd kinds as well, not just the effects.
    if (s.effectsVolume == 0 || s.gameVolume == 0) return;
    int size = 0;
    const __soundtypedevent* const* table = TableOf(kind, &size);
    if (!table || group >= size) return;

    // For crowd kinds the material field holds the crowd size. In the ring a pawn counts as
    // material 7, outside it the value comes from the pawn. With no pawn it stays 0, which finds
    // only groups that play on every surface.
    int32_t material = 0;
    if (crowdKind)
        material = GameLevelMgr ? GameLevelMgr->nCrowdStreamSize : 0;
    else if (pawn)
        material = pawn->IsPawnOutOfRing() ? pawn->cresult1 : 7;
    const __soundevent* event = EventFor(table[group], material);
    if (!event || event->number <= 0 || !event->layers) return;
    // The sounds that mark the start and end of slow motion are exempt from it and keep full
    // volume and pitch.
    const bool sting = event == SFX_TimeScale_InEvent || event == SFX_TimeScale_OutEvent;

    for (int32_t j = 0; j < event->number; ++j) {
        const __soundeventlayer& layer = event->layers[j];
        const _soundbank* bank = layer.soundbank;
        if (!bank || !bank->sounds || layer.vol == 0.0f) continue;
        s_VOLUME_MIX mix = crowdKind ? g_GameSettings.m_crowdVolumeMix : g_GameSettings.m_sfxVolumeMix;
        // Left and right are drawn separately, each from 0.1 to 0.6, so the reaction leans to a
        // different side each time. The other channels keep the crowd mix.
        if (kind == SOUND_KIND_RANDOM_CROWD) {
            mix.volL = 0.1f + 0.5f * rand_FloatRange(0.0f, 1.0f);
            mix.volR = 0.1f + 0.5f * rand_FloatRange(0.0f, 1.0f);
        } else {
            // Only the left channel of the mix feeds the sum. With a layer volume of 1, a left
            // volume of 0.4 and event and bank volumes of 5, v is 0.4 + 0.1 + 0.1 = 0.6, which
            // becomes 0.9 for an effect and 0.33 for a crowd sound.
            float v = layer.vol * (mix.volL + SfxMagicVolume * event->vol + SfxMagicVolume * bank->volume);
            const float adjust = kind == SOUND_KIND_CROWD ? g_CrowdSndsVolAdjust : g_SfxVolAdjust;
            if (v * adjust > 0.0f) v *= adjust;
            if (v > 1.0f) v = 1.0f;
            // A sum of zero or less still plays quietly; a layer meant to be silent has volume 0
            // and was skipped above.
            if (v <= 0.0f) v = 0.1f;
            // The order counts: slow motion overrides the computed volume, and the marking sounds
            // override slow motion.
            if (g_TimeScaleIn) v = g_TimeScaleVolumeAdj;
            if (sting) v = 1.0f;
            mix = AllChannels(v);
        }
        // Guards the modulo below against an empty bank.
        if (bank->number <= 0) continue;
        float pitch = 1.0f;
        // Bank and event each add a fixed shift and a random one of either sign. Each sign and
        // amount is a separate draw, so changing their order changes the random sequence.
        if (kind == SOUND_KIND_GAME) {
            const float s1 = SignDraw();
            pitch += bank->pitch + bank->randpitch * rand_FloatRange(0.0f, 1.0f) * s1;
            const float s2 = SignDraw();
            pitch += event->pitch + event->pitchrand * rand_FloatRange(0.0f, 1.0f) * s2;
        }
        if (pitch < 0.0f) pitch = 0.0f;
        // Variation can only lower the pitch: a shift of -0.1 gives 0.9, while +0.1 is cut back to
        // 1.
        if (pitch > 1.0f) pitch = 1.0f;
        if (g_TimeScaleIn) pitch = g_TimeScalePitchAdj;
        if (sting) pitch = 1.0f;
        const int32_t sound = bank->sounds[GameCRand() % bank->number];
        if (!crowdKind) {
            SoundTrace("sfx group %d kind %d entry 0x%08X", group, kind, unsigned(sound));
            SfxPlayPitch(sound, &mix, 1, pitch);
            continue;
        }
        // While an unfinished crowd sound holds the stream, the remaining layers of this event are
        // passed over too.
        if (Own(&streamCrowdSnds, streamfileCrowdSnds) && !StreamIsFinished(streamCrowdSnds)) continue;  // never overlap
        streamCrowdSnds = StreamStart(streamfileCrowdSnds, uint32_t(sound), &mix, 0);
        if (streamCrowdSnds) {
            SoundTrace("crowd group %d kind %d entry 0x%08X", group, kind, unsigned(sound));
            if (kind == SOUND_KIND_RANDOM_CROWD) StreamSetVolume(streamCrowdSnds, &mix);
            if (g_TimeScaleIn) StreamSetPitch(streamCrowdSnds, g_TimeScalePitchAdj);
        }
    }
}

// Effects are searched before crowd sounds, so a name that matches both is an effect. An unknown
// name falls back to effect group 0 and cannot be told from a real match there.
int FindSoundGroup(const char* name, int* kind) {
    *kind = SOUND_KIND_GAME;
    const int game = FindIn(g_SoundGroupNames, name);
    if (game >= 0) return game;
    *kind = SOUND_KIND_CROWD;
    const int crowd = FindIn(g_CrowdSoundGroupNames, name);
    if (crowd >= 0) return crowd;
    // This kind has no table in TableOf, so PlaySoundGroup plays nothing for it.
    if (std::strcmp(name, kFinisherMusic) == 0) {
        *kind = SOUND_KIND_FINISHER_MUSIC;
        return 0;
    }
    *kind = SOUND_KIND_GAME;
    return 0;
}

const char* SoundGroupNameOf(int group, int kind) {
    if (kind == SOUND_KIND_GAME && group >= 0 && group < SFX_EVENT_GROUP_COUNT) return g_SoundGroupNames[group];
    if (kind == SOUND_KIND_CROWD && group >= 0 && group < CROWD_EVENT_COUNT) return g_CrowdSoundGroupNames[group];
    return g_SoundGroupNames[0];
}

// Animation event handler: the event carries the group in parm32 and the kind in parm16. Events of
// other types, and those without a pawn, are ignored.
void PlaySoundCallback(void* record, void* data) {
    const s_hanim_event_parms* parms = static_cast<const s_hanim_event_parms*>(data);
    AGamePawn* pawn = static_cast<AGamePawn*>(record);
    if (!parms || parms->type != ANIM_EVENT_TYPE_PLAY_SFX || !pawn) return;
    if (parms->parm32 < 0 || parms->parm32 > 77) return;
    PlaySoundGroup(parms->parm32, parms->parm16, pawn);
}

// Pauses nest: each call needs its own ResumeSounds before anything is heard again.
void PauseSounds() {
    ++g_SoundsPaused;
    SoundTrace("pause %d", int(g_SoundsPaused));
    PauseCrowd();
    PauseMusic();
    PauseAnn();
    PauseComm();
    SfxPause();
}

void ResumeSounds() {
    --g_SoundsPaused;
    // After two pauses the first resume leaves the count at 1 and nothing starts; the second
    // brings it to 0 and starts everything. A resume too many is put back to 0, so the next pause
    // counts properly.
    if (g_SoundsPaused <= 0) {
        SfxResume();
        ResumeCrowd();
        ResumeMusic();
        ResumeComm();
        ResumeAnn();
        g_SoundsPaused = 0;
    }
    SoundTrace("resume %d", int(g_SoundsPaused));
}

void ResetSound() {
    // Setting the count to 1 makes the one resume below reach 0 however deep the pauses were
    // nested.
    g_SoundsPaused = 1;
    ResumeSounds();
    streamComm = nullptr;
    streamMusic = nullptr;
    DeleteAnnQueue();
}

// ---- Streams of a match ----

namespace {

s_stream_file* OpenStreamFile(const char* name) { return StreamSetFile(name); }

void StopAndForget(s_stream** stream) {
    if (!*stream) return;
    StreamStop(*stream);
    *stream = nullptr;
}

// Stops a file's stream (resuming it first when paused), frees the file and forgets both.
void CloseStreamFile(s_stream_file** file, s_stream** stream) {
    // The stream has to stop before its file is freed, because it plays from that file.
    if (!*file) return;
    if (Own(stream, *file)) {
        if (StreamIsPaused(*stream)) StreamResume(*stream);
        StreamStop(*stream);
    }
    StreamFreeFile(*file);
    *file = nullptr;
    *stream = nullptr;
}

}  // namespace

// Files that are already open are kept, while the crowd streams are stopped, so a second call
// starts a match afresh without opening anything twice.
void LoadGameStreams() {
    if (!streamfileCrowd) streamfileCrowd = OpenStreamFile("CRWDLOOP.ASF");
    StopAndForget(&streamCrowd);
    if (!streamfileCrowdSnds) streamfileCrowdSnds = OpenStreamFile("CRWDSTRM.ASF");
    StopAndForget(&streamCrowdSnds);
    if (!streamfileAnn) streamfileAnn = OpenStreamFile("ANNSTRM.ASF");
    crowdtickcount = 0;
    SoundTrace("streams loaded");
}

void UnloadGameStreams() {
    CloseStreamFile(&streamfileCrowdSnds, &streamCrowdSnds);
    CloseStreamFile(&streamfileCrowd, &streamCrowd);
    if (streamfileAnn) StreamFreeFile(streamfileAnn);
    streamfileAnn = nullptr;
    SoundTrace("streams unloaded");
}

// ---- Music ----

void LoadVicMusicStream() {
    // Victory and entrance music share one slot, and an open file is not replaced. The other one
    // must be closed first.
    if (streamfileMusic) return;
    streamfileMusic = OpenStreamFile("MUSIC/VICMUSIC.ASF");
    s_MusicFileName = "MUSIC/VICMUSIC.ASF";
}

void UnloadVicMusicStream() { CloseStreamFile(&streamfileMusic, &streamMusic); }

void OpenIntroMusicStream() {
    // The crowd is paused even when the music file is already open.
    PauseCrowd();
    if (streamfileMusic) return;
    streamfileMusic = OpenStreamFile("MUSIC/INTROMX.ASF");
    s_MusicFileName = "MUSIC/INTROMX.ASF";
}

void CloseIntroMusicStream() { CloseStreamFile(&streamfileMusic, &streamMusic); }

// Returns null without a file or when the stream did not start. The mix is the music volume at
// this moment; later changes must be set on the stream.
s_stream* StartMusic(s_stream_file* file, uint32_t id, uint32_t flags) {
    if (!file) return nullptr;
    s_stream* stream = StreamStart(file, id, &MusicVolumeMix(), flags);
    if (stream)
        SoundTrace("music %s entry 0x%08X %s", s_MusicFileName, unsigned(id), (flags & STREAM_FLAG_LOOP) ? "loop" : "once");
    return stream;
}

void PlayIntroMusic(AGamePawn*, int entrance) {
    // A stream still starting up is not playing yet, but it sounds in a moment: only a finished (or no)
    // stream makes way, so no music is left sounding without a reference.
    if (!Own(&streamMusic, streamfileMusic) || StreamIsFinished(streamMusic)) {
        // An entrance number outside the table plays entry 0.
        const int index = entrance >= 0 && entrance < ENTRANCE_MUSIC_COUNT ? entrance : 0;
        streamMusic = StartMusic(streamfileMusic, EntranceMusicIds[index], 0);
    }
    // Runs on each call, so calling again during the entrance applies a changed music volume
    // without restarting the piece.
    if (streamMusic) StreamSetVolume(streamMusic, &MusicVolumeMix());
}

// Starts nothing itself: it switches scene commentary off and leaves a request for the monitor.
// The switch goes off even when one of the checks below refuses the music.
void PlayVictoryMusic(AGamePawn* winner) {
    AGameCommentarySystem::Singleton()->SceneCommentarySwitch = 0;
    const _Settings& s = Settings();
    if (s.musicVolume == 0 || s.gameVolume == 0 || g_SoundsPaused != 0 || !winner) return;
    // The victory table covers the roster; a created player (or any other slot) has no victory music
    // and the crowd goes on.
    if (winner->PlayerIdx < 0 || winner->PlayerIdx >= VICTORY_MUSIC_COUNT) return;
    bPlayVictoryMusic = true;
    PlayVictoryMusicId = int32_t(VictoryMusicIds[winner->PlayerIdx]);
    PlayVictoryMusicFrame = soundtick;
}

void PauseMusic() {
    if (Playing(Own(&streamMusic, streamfileMusic))) StreamPause(streamMusic);
}

void ResumeMusic() {
    if (Own(&streamMusic, streamfileMusic)) StreamResume(streamMusic);
}

// The file stays open, so music can be started again without loading.
void StopMusic() {
    if (!Own(&streamMusic, streamfileMusic)) return;
    StreamStop(streamMusic);
    streamMusic = nullptr;
    SoundTrace("music stop");
}

// ---- Crowd ----

void StartCrowdLoop() {
    if (!CrowdAudible() || g_SoundsPaused != 0 || !GameLevelMgr || !InGameCrowd || !streamfileCrowd) return;
    // The old loop stops before the new one starts, so two loops do not sound together.
    StopAndForget(&streamCrowd);
    const s_VOLUME_MIX mix = Scaled(g_GameSettings.m_crowdVolumeMix, g_CrowdVolAdjust);
    const int32_t size = GameLevelMgr->nCrowdStreamSize;
    // A crowd size outside the table plays entry 0.
    const uint32_t id = size >= 0 && size < CROWD_LOOP_SOUND_COUNT ? CrowdLoopSounds[size] : 0;
    streamCrowd = StreamStart(streamfileCrowd, id, &mix, STREAM_FLAG_LOOP);
    if (streamCrowd) SoundTrace("crowd loop start entry 0x%08X", unsigned(id));
}

void StopCrowdLoop() {
    if (!Own(&streamCrowd, streamfileCrowd)) return;
    StreamStop(streamCrowd);
    streamCrowd = nullptr;
    SoundTrace("crowd loop stop");
}

void PauseCrowd() {
    if (Playing(Own(&streamCrowd, streamfileCrowd))) StreamPause(streamCrowd);
    if (Playing(Own(&streamCrowdSnds, streamfileCrowdSnds))) StreamPause(streamCrowdSnds);
}

void ResumeCrowd() {
    if (Own(&streamCrowd, streamfileCrowd)) StreamResume(streamCrowd);
    if (Own(&streamCrowdSnds, streamfileCrowdSnds)) StreamResume(streamCrowdSnds);
}

// ---- The monitor ----

void MoniterCrowdLoop() {
    // Counted before the pause check, so the victory music's delays run on during a pause.
    ++soundtick;
    if (Own(&streamCrowdSnds, streamfileCrowdSnds) && StreamIsFinished(streamCrowdSnds)) streamCrowdSnds = nullptr;
    // The pause is repeated on each tick because a stream that was still starting up when the
    // pause came was not yet playing and would otherwise begin to sound.
    if (g_SoundsPaused != 0) {
        PauseCrowd();
        PauseMusic();
        PauseComm();
        PauseAnn();
        return;
    }
    // The switch to victory music is spread over ticks, and commentary and crowd upkeep wait
    // meanwhile. Requested at tick 100, the crowd stops and the file is opened at 110, and the
    // music starts at 120.
    if (bPlayVictoryMusic) {
        if (soundtick < PlayVictoryMusicFrame + 10) return;
        if (Playing(Own(&streamCrowd, streamfileCrowd))) StopCrowdLoop();
        LoadVicMusicStream();
        if (soundtick < PlayVictoryMusicFrame + 20) return;
        if (!Playing(Own(&streamMusic, streamfileMusic))) streamMusic = StartMusic(streamfileMusic, uint32_t(PlayVictoryMusicId), STREAM_FLAG_LOOP);
        // The request is cleared whether or not the music started, so there is one attempt.
        bPlayVictoryMusic = false;
        return;
    }
    if (SpeechAudible()) {
        AGameCommentarySystem::Singleton()->Tick();
        CheckAnnQueue();
    } else {
        // With speech off, running commentary is cut short here instead of being left to finish.
        StopCommentary();
        if (Own(&streamComm, streamfileAnn) && !StreamIsFinished(streamComm)) StreamStop(streamComm);
        streamComm = nullptr;
    }
    if (CrowdAudible()) {
        const s_VOLUME_MIX mix = Scaled(g_GameSettings.m_crowdVolumeMix, g_CrowdVolAdjust);
        Own(&streamCrowd, streamfileCrowd);
        Own(&streamCrowdSnds, streamfileCrowdSnds);
        // A loop that exists but is still starting up matches neither branch and is left alone. In
        // slow motion the volume is not touched, since that would undo the lowered one.
        if (Playing(streamCrowd) && !g_TimeScaleIn)
            StreamSetVolume(streamCrowd, &mix);
        else if (!streamCrowd)
            StartCrowdLoop();
        if (Playing(streamCrowdSnds) && !g_TimeScaleIn) StreamSetVolume(streamCrowdSnds, &mix);
        // After more than 600 ticks each further tick has a chance of about one in four. The draw
        // comes first, so it uses up a random number on every tick, even when the count is still
        // too low.
        if (rand_FloatRange(0.0f, 1.0f) > 0.75f && crowdtickcount > 600) {
            PlaySoundGroup(GameCRand() % 3, SOUND_KIND_RANDOM_CROWD, nullptr);
            crowdtickcount = 0;
        }
        ++crowdtickcount;
    } else {
        if (Own(&streamCrowd, streamfileCrowd) && !StreamIsFinished(streamCrowd)) StopCrowdLoop();
        streamCrowd = nullptr;
        if (Own(&streamCrowdSnds, streamfileCrowdSnds) && !StreamIsFinished(streamCrowdSnds)) StreamStop(streamCrowdSnds);
        streamCrowdSnds = nullptr;
    }
}

// ---- The announcer ----

namespace {

// The table name and index of a group, for the trace.
const char* AnnTableOf(const __soundanngroup* group, int* index) {
    struct Table {
        const char* name;
        const __soundanngroup* rows;
        int count;
    };
    static const Table kTables[] = {
        {"location", LocationsAnnouncerGroups, LOCATION_ANN_GROUP_COUNT},
        {"order", EntranceOrderAnnouncerGroups, ENTRANCE_ORDER_ANN_GROUP_COUNT},
        {"matchtype", MTAnnouncerGroups, MATCH_TYPE_ANN_GROUP_COUNT},
        {"name", CharNameAnnouncerGroups, NAME_ANN_GROUP_COUNT},
        {"winnerstart", WinnerStartAnnouncerGroups, NAME_ANN_GROUP_COUNT},
        {"winnerend", WinnerEndAnnouncerGroups, NAME_ANN_GROUP_COUNT},
        {"winner", &WinnerAnnouncerGroups, 1},
        {"winners", &WinnersAnnouncerGroups, 1},
    };
    // The table is found by address: the group must lie between a table's first row and its end. A
    // group from elsewhere gives index -1.
    for (const Table& t : kTables)
        if (group >= t.rows && group < t.rows + t.count) {
            *index = int(group - t.rows);
            return t.name;
        }
    *index = -1;
    return "other";
}

// Entrance-order phrase of slot kind - 2 by match mode: tag team, handicap 1 v 2, free for all, others
// (-1 none).
constexpr int kEntranceOrder[4][4] = {
    {2, 2, 2, 2},
    {3, 0, 4, 4},
    {5, 5, 4, -1},
    {5, -1, 4, -1},
};

int ModeColumn(int mode) {
    switch (mode) {
        case EMatchMode_TagTeam: return 0;
        case EMatchMode_Handicap1v2: return 1;
        case EMatchMode_FreeForAll: return 2;
        default: return 3;
    }
}

bool IsCreatedPlayer(int slot) { return g_GameSettings.GetSelectedCharacter(slot) == -1; }

// The nickname of the created player of a player slot, from its record.
int32_t CreatedNickname(int slot) {
    const CAPModelInfo* info = g_LoadSave.GetCapModelInfo(g_GameSettings.GetSelectedCAPIndex(slot));
    // A missing record or a nickname outside 0 to 37 counts as nickname 0, which keeps the row
    // numbers built from it in a known range.
    const int32_t nickname = info ? info->nickname : 0;
    return nickname >= 0 && nickname <= 37 ? nickname : 0;
}

// A roster wrestler's group of a name table; null for a slot outside the roster table.
const __soundanngroup* RosterGroup(const __soundanngroup* table, const AGamePawn* pawn) {
    if (!pawn || pawn->PlayerIdx < 0 || pawn->PlayerIdx >= ANN_NAME_SLOT_COUNT) return nullptr;
    // The tables hold groups, not roster slots, so the slot is first translated. The same
    // translation serves the name, winner start and winner end tables.
    return &table[g_AnnNameGroupOfSlot[pawn->PlayerIdx]];
}

void Push(const __soundanngroup* group) {
    if (group) AddAnnQueue(group);
}

// A winner's group: a created player's name by the winner nickname table, else the roster table's.
const __soundanngroup* WinnerGroup(const AGamePawn* winner, const __soundanngroup* rosterTable) {
    if (!winner) return nullptr;
    if (IsCreatedPlayer(winner->PlayerNumber)) {
        const int32_t n = CreatedNickname(winner->PlayerNumber);
        // Row 55 is left out: nickname 11 gives row 54 and nickname 12 gives row 56.
        return &CharNameAnnouncerGroups[n <= 11 ? 43 + n : 44 + n];
    }
    return RosterGroup(rosterTable, winner);
}

}  // namespace

// The queue owns the node and frees it when it is played or cleared; the group itself is only
// pointed to and must outlive it.
void AddAnnQueue(const __soundanngroup* group) { gAnnQueueTop = new _stackq{group, gAnnQueueTop}; }

void DeleteAnnQueue() {
    while (_stackq* top = gAnnQueueTop) {
        gAnnQueueTop = top->next;
        delete top;
    }
}

void AnnPlayGroup(const __soundanngroup* group) {
    // Does nothing when speech is off or the announcer is paused. The count check also protects
    // the modulo below.
    if (!group || group->number <= 0 || !group->sounds || !SpeechAudible() || gAnnPaused) return;
    const uint32_t id = group->sounds[GameRand.Rand() % uint32_t(group->number)];
    // The speech mix times the speech gain, as for the commentators.
    const s_VOLUME_MIX mix = Scaled(g_GameSettings.m_speechVolumeMix, g_CommVolAdjust);
    streamComm = StreamStart(streamfileAnn, id, &mix, 0);
    if (streamComm && SoundTraceOn()) {
        int index = -1;
        const char* table = AnnTableOf(group, &index);
        SoundTrace("announcer table %s group %d entry 0x%08X", table, index, unsigned(id));
    }
}

void CheckAnnQueue() {
    if (gAnnPaused) {
        PauseAnn();
        return;
    }
    if (Own(&streamComm, streamfileAnn)) {
        // The next phrase waits until the current one has finished, so phrases follow one another
        // without overlapping.
        if (!StreamIsFinished(streamComm)) return;
        streamComm = nullptr;
    }
    if (_stackq* top = gAnnQueueTop) {
        // The entry is removed even when its phrase could not start, so one bad phrase does not
        // block the rest.
        AnnPlayGroup(top->group);
        gAnnQueueTop = top->next;
        delete top;
    }
}

void StopAnnouncer() {
    if (Own(&streamComm, streamfileAnn) && !StreamIsFinished(streamComm)) StreamStop(streamComm);
    DeleteAnnQueue();
}

void PauseAnn() {
    // Set even when nothing is playing, so that no queued phrase starts during the pause.
    gAnnPaused = true;
    if (Playing(Own(&streamComm, streamfileAnn))) StreamPause(streamComm);
}

void ResumeAnn() {
    gAnnPaused = false;
    if (Own(&streamComm, streamfileAnn)) StreamResume(streamComm);
}

// Replaces whatever was queued; a kind not handled here just empties the queue. Because the last
// phrase added is spoken first, each branch adds its closing phrase first.
void PlayAnnouncerStream(int kind, AGamePawn* pawn) {
    DeleteAnnQueue();
    UGameMatchManager* match = UGameMatchManager::Singleton();
    if (kind == 0) {
        const int type = match->MatchType;
        if (type >= 0 && type < ANN_MATCH_TYPE_COUNT) {
            // Each match type has two phrases, the second for elimination rules.
            const int column = match->IsMatchRuleOn(EMatchRule_Elimination) ? 1 : 0;
            Push(&MTAnnouncerGroups[g_AnnMatchTypeGroups[type][column]]);
        }
        const int arena = Settings().selectedArena;
        // Added last and so spoken first: the location, then the match type. An arena outside the
        // table uses location group 0.
        Push(&LocationsAnnouncerGroups[arena >= 0 && arena < ANN_ARENA_COUNT ? g_AnnArenaLocation[arena] : 0]);
    } else if (kind >= 2 && kind <= 5) {
        // Kinds 2 to 5 stand for player slots 0 to 3.
        const int slot = kind - 2;
        if (IsCreatedPlayer(slot))
            Push(&CharNameAnnouncerGroups[43 + CreatedNickname(slot)]);
        else
            Push(RosterGroup(CharNameAnnouncerGroups, pawn));
        // The phrase goes on top of the name and is heard before it. Slot 1 in a free for all
        // takes row 1, column 2, phrase 4; slot 3 in a 1 v 2 handicap has -1 and gets the name
        // alone.
        const int phrase = kEntranceOrder[slot][ModeColumn(match->MatchMode)];
        if (phrase >= 0) Push(&EntranceOrderAnnouncerGroups[phrase]);
    } else if (kind == 6) {
        Push(RosterGroup(WinnerEndAnnouncerGroups, pawn));
    }
}

void PlayAnnouncerStream(int kind, AGamePawn** winners) {
    DeleteAnnQueue();
    if (kind != 6 || !winners || !winners[0]) return;
    const int type = UGameMatchManager::Singleton()->MatchType;
    // Heard in reverse: the winners phrase, then winners[0], then winners[1]. For these match
    // types the array must have a second entry; a null there is skipped.
    if (type == EMatchType_TagTeam || type == EMatchType_TagTeamTornado) {
        Push(WinnerGroup(winners[1], WinnerEndAnnouncerGroups));
        Push(WinnerGroup(winners[0], WinnerStartAnnouncerGroups));
        Push(&WinnersAnnouncerGroups);
    } else {
        Push(WinnerGroup(winners[0], WinnerStartAnnouncerGroups));
        Push(&WinnerAnnouncerGroups);
    }
}

// ---- Slow motion ----

void SoundAdjustTimescaleIn() {
    // Sounds started from now on read this flag; the calls below change those already playing. It
    // also keeps the monitor from resetting the crowd volume.
    g_TimeScaleIn = true;
    Own(&streamCrowd, streamfileCrowd);
    Own(&streamCrowdSnds, streamfileCrowdSnds);
    const s_VOLUME_MIX low = AllChannels(g_TimeScaleVolumeAdj);
    if (Playing(streamCrowd)) {
        StreamSetPitch(streamCrowd, g_TimeScalePitchAdj);
        StreamSetVolume(streamCrowd, &low);
    }
    SfxSetPitchOnAllChannels(g_TimeScalePitchAdj);
    SfxSetVolumeMixOnAllChannels(&low);
    if (Playing(streamCrowdSnds)) {
        StreamSetPitch(streamCrowdSnds, g_TimeScalePitchAdj);
        StreamSetVolume(streamCrowdSnds, &low);
    }
    SoundTrace("slow motion on");
}

void SoundAdjustTimescaleOut() {
    g_TimeScaleIn = false;
    Own(&streamCrowd, streamfileCrowd);
    Own(&streamCrowdSnds, streamfileCrowdSnds);
    // Full volume lasts only briefly for the crowd: with the flag cleared, the monitor sets the
    // settings' crowd mix again on its next unpaused tick.
    const s_VOLUME_MIX full = AllChannels(1.0f);
    if (Playing(streamCrowd)) {
        StreamSetPitch(streamCrowd, 1.0f);
        StreamSetVolume(streamCrowd, &full);
    }
    SfxRestorePitchOnAllChannels();
    SfxRestoreVolumeOnAllChannels();
    if (Playing(streamCrowdSnds)) {
        StreamSetPitch(streamCrowdSnds, 1.0f);
        StreamSetVolume(streamCrowdSnds, &full);
    }
    SoundTrace("slow motion off");
}

// ---- The disc check ----

void CheckForDisc() {
    // The disc is polled only while none of the four streams is playing. Once one plays, the
    // poll's file is closed.
    if (!Playing(Own(&streamComm, streamfileAnn)) && !Playing(Own(&streamCrowdSnds, streamfileCrowdSnds)) &&
        !Playing(Own(&streamCrowd, streamfileCrowd)) && !Playing(Own(&streamMusic, streamfileMusic)))
        DoCheckForDiscError();
    else
        ShutdownCheckForDiscFE();
}

// Does one step per call: open the file, then read a block, or go back to the start near its end.
// The file stays open between calls, and the data read is not looked at here.
void DoCheckForDiscError() {
    if (DiscErrorPollingSReadID == -1) {
        const int32_t handle = FileOpen("WSEN.WAD", "rb");
        // The id stays -1 after a failed open, so the next call tries again.
        if (handle == 0) return;
        DiscErrorPollingSReadID = handle;
    }
    // The previous read or seek must be over before the next one is issued on the same file.
    if (!FileIoStatus(DiscErrorPollingSReadID)) return;
    if (FileGetRemaining(DiscErrorPollingSReadID) > DISC_CHECK_READ_SIZE) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(DiscErrorPollingBuffer);
        // Moves up to the next multiple of 16: a start address ending in 4 skips 12 bytes, one
        // already aligned skips none. The buffer therefore needs up to 15 bytes more than one
        // read.
        uint8_t* aligned = DiscErrorPollingBuffer + ((16 - (start & 15)) & 15);
        FileReadBytesAsync(DiscErrorPollingSReadID, aligned, DISC_CHECK_READ_SIZE);
    } else {
        // Too little is left for another block, so reading starts over at the beginning and
        // polling can go on without end.
        FileSeekAsync(DiscErrorPollingSReadID, 0, 0);
    }
}

void ShutdownCheckForDiscFE() {
    if (DiscErrorPollingSReadID != -1) FileClose(DiscErrorPollingSReadID);
    // Back to -1, so a repeated call closes nothing twice and the next poll opens the file anew.
    DiscErrorPollingSReadID = -1;
}

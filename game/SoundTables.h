// The game's constant sound tables: the sound groups (a group leads, by surface or crowd size, to an
// event of layers over banks of interchangeable sounds), the music and crowd-loop ids and the ring
// announcer's groups. tools/gen_game_tables writes them from data/sounds/*.yaml.
#pragma once

#include <cstdint>

// One bank of interchangeable sounds.
struct _soundbank {
    float pitch;      // pitch offset added to 1.0
    float randpitch;  // size of the random pitch variation
    float pitchrandmin, pitchrandmax;
    float volume;  // volume offset in units of SfxMagicVolume
    float volrand, volrandmin, volrandmax;
    int32_t number;         // sounds in the bank
    const int32_t* sounds;  // symbolic sound ids (bit 31 set)
};

// One layer of an event: its gain (0 skips it) and its bank.
struct __soundeventlayer {
    float vol;
    const _soundbank* soundbank;
};

// What one group plays on one surface.
struct __soundevent {
    float vol;  // volume offset in units of SfxMagicVolume
    float volrand;
    float pitch;      // pitch offset added to 1.0
    float pitchrand;  // size of the random pitch variation
    int32_t number;   // layers
    const __soundeventlayer* layers;
};

// One entry of a group; a group is a list of these ended by an entry with no event.
struct __soundtypedevent {
    int32_t material;
    const __soundevent* soundevent;
};

constexpr int32_t SFX_EVENT_GROUP_COUNT = 78;
constexpr int32_t CROWD_EVENT_COUNT = 47;
constexpr int32_t RANDOM_CROWD_EVENT_COUNT = 2;
constexpr int32_t GROUND_EVENT_GROUP_COUNT = 14;
constexpr int32_t GRUNT_EVENT_GROUP_COUNT = 12;

// The tables by kind: 0 game, 1 crowd, 4 random crowd, 12 ground, 13 grunt. A null entry plays nothing.
extern const __soundtypedevent* const SfxEventGroups[SFX_EVENT_GROUP_COUNT];
extern const __soundtypedevent* const CrowdEvents[CROWD_EVENT_COUNT];
extern const __soundtypedevent* const RandomCrowdEvents[RANDOM_CROWD_EVENT_COUNT];
extern const __soundtypedevent* const GroundEventGroups[GROUND_EVENT_GROUP_COUNT];
extern const __soundtypedevent* const GruntEventGroups[GRUNT_EVENT_GROUP_COUNT];

// The names FindSoundGroup looks groups up by.
extern const char* const g_SoundGroupNames[SFX_EVENT_GROUP_COUNT];
extern const char* const g_CrowdSoundGroupNames[CROWD_EVENT_COUNT];

// The events of "SFX_TimeScale_In" and "SFX_TimeScale_Out", which play at full volume and pitch even
// during slow motion.
extern const __soundevent* const SFX_TimeScale_InEvent;
extern const __soundevent* const SFX_TimeScale_OutEvent;

// Stream ids (bit 31 set: symbols the stream layer translates; 0 is entry 0 itself).
constexpr int32_t ENTRANCE_MUSIC_COUNT = 36;
constexpr int32_t VICTORY_MUSIC_COUNT = 31;
constexpr int32_t CROWD_LOOP_SOUND_COUNT = 5;
extern const uint32_t EntranceMusicIds[ENTRANCE_MUSIC_COUNT];  // by entrance index
extern const uint32_t VictoryMusicIds[VICTORY_MUSIC_COUNT];    // by the winner's roster slot
extern const uint32_t CrowdLoopSounds[CROWD_LOOP_SOUND_COUNT];  // by the level's crowd size

// A group of interchangeable announcer lines (stream ids of "ANNSTRM.ASF").
struct __soundanngroup {
    int32_t number;
    const uint32_t* sounds;
};

constexpr int32_t LOCATION_ANN_GROUP_COUNT = 5;
constexpr int32_t ENTRANCE_ORDER_ANN_GROUP_COUNT = 6;
constexpr int32_t MATCH_TYPE_ANN_GROUP_COUNT = 15;
constexpr int32_t NAME_ANN_GROUP_COUNT = 82;
extern const __soundanngroup LocationsAnnouncerGroups[LOCATION_ANN_GROUP_COUNT];
extern const __soundanngroup EntranceOrderAnnouncerGroups[ENTRANCE_ORDER_ANN_GROUP_COUNT];
extern const __soundanngroup MTAnnouncerGroups[MATCH_TYPE_ANN_GROUP_COUNT];
extern const __soundanngroup CharNameAnnouncerGroups[NAME_ANN_GROUP_COUNT];
extern const __soundanngroup WinnerStartAnnouncerGroups[NAME_ANN_GROUP_COUNT];
extern const __soundanngroup WinnerEndAnnouncerGroups[NAME_ANN_GROUP_COUNT];
extern const __soundanngroup WinnerAndEndAnnouncerGroups[NAME_ANN_GROUP_COUNT];
extern const __soundanngroup WinnerAnnouncerGroups;
extern const __soundanngroup WinnersAnnouncerGroups;

// The mappings into those tables: a roster slot (e_player_idx 0 to 30) to its name group, a match type
// (EMatchTypes) to its match-type group without and with the Elimination rule, an arena slot (0 to 7) to
// its location group.
constexpr int32_t ANN_NAME_SLOT_COUNT = 31;
constexpr int32_t ANN_MATCH_TYPE_COUNT = 19;
constexpr int32_t ANN_ARENA_COUNT = 8;
extern const int32_t g_AnnNameGroupOfSlot[ANN_NAME_SLOT_COUNT];
extern const int32_t g_AnnMatchTypeGroups[ANN_MATCH_TYPE_COUNT][2];
extern const int32_t g_AnnArenaLocation[ANN_ARENA_COUNT];

// The game's settings: what the menus choose for the next match (the four player slots, arena, match
// type, AI difficulty) and the player's options (switches and the five volumes, with the volume mixes
// derived from them). One global, g_GameSettings, lives for the whole run. The options screen edits
// m_Current against the copy Mirror() takes, so that it can tell a change (Changed) and undo it (Revert).
#pragma once

#include <cstdint>

#include "engine/Audio.h"
#include "game/GameGame/Match/GameMatchManager.h"

// The steps of every volume setting: 0 silent to VOLUME_STEPS full.
constexpr uint32_t VOLUME_STEPS = 20;

// A wrestler: -1 a created player, 0 none, 1 to 30 the roster.
typedef int32_t e_player_idx;
// An arena, 0 to 7.
typedef int32_t e_arena_idx;

enum ECharacterAIDifficulty {
    eCAID_Easy = 0,
    eCAID_Medium = 1,
    eCAID_Hard = 2,
    eCAID_Percentage = 3,
};

enum GameMode {
    EGameMode_None = 0,
    EGameMode_Exhibition = 1,
    EGameMode_Story = 2,
    EGameMode_QVMatch = 3,
    EGameMode_QVTournament = 4,
    EGameMode_Online = 5,
    EGameMode_CAP = 6,
};

constexpr int32_t GAME_SETTINGS_SLOTS = 4;

// One copy of the settings; compared and copied as a whole.
struct _Settings {
    int32_t iNumPlayers;
    e_player_idx selectedCharacter[GAME_SETTINGS_SLOTS];
    uint8_t selectedCharacterModel[GAME_SETTINGS_SLOTS];
    int playerIsAI[GAME_SETTINGS_SLOTS];
    int32_t playerTeamNum[GAME_SETTINGS_SLOTS];
    int32_t controllerMap[GAME_SETTINGS_SLOTS];
    int32_t capIndex[GAME_SETTINGS_SLOTS];
    e_arena_idx selectedArena;
    EMatchTypes matchType;
    EMatchModes matchMode;
    uint32_t musicVolume;
    uint32_t speechVolume;
    uint32_t effectsVolume;
    uint32_t crowdVolume;
    uint32_t gameVolume;
    ECharacterAIDifficulty difficulty;
    int bAutoSave;
    int bWidescreen;
    int bRumble;
    int bPlayMovies;
    int bCrowdOn;
    int bSubtitles;
    int bCommentaryOn;
    int bInGameHelp;
};
// No padding: Changed() compares the copies byte for byte.
static_assert(sizeof(_Settings) == 4 + 16 + 4 + 16 * 4 + 4 * 3 + 4 * 5 + 4 + 4 * 8);

struct PlayerStats {
    ECharacterAIDifficulty AIDifficulty;
    float HealthMultiplier;
    float StunMultiplier;
    float ImpactMultiplier;
    float DamageMultiplier;
};

// The controllers' button maps: 14 button masks each, in the input handler's button order.
constexpr int32_t CONTROLLER_MAP_BUTTONS = 14;
extern const uint32_t WiiControllerMapNunchuk[CONTROLLER_MAP_BUTTONS];
extern const uint32_t WiiControllerMapClassic[CONTROLLER_MAP_BUTTONS];
extern const uint32_t WiiControllerMapGC[CONTROLLER_MAP_BUTTONS];

class CGameSettings {
public:
    CGameSettings();

    void SetDefault();
    void SetAudioDefault();

    // Slot getters; a slot outside 0 to 3 gives the default named.
    e_player_idx GetSelectedCharacter(int slot) const;   // 0
    uint8_t GetSelectedCharacterModel(int slot) const;   // 0
    int GetCharacterIsAI(int slot) const;                // 0
    int32_t GetCharacterTeamNumber(int slot) const;      // -1
    int32_t GetSelectedCAPIndex(int slot) const;         // -1
    ECharacterAIDifficulty GetAIDifficulty(int slot) const;  // eCAID_Medium

    // Slot setters; a slot outside 0 to 3 changes nothing.
    void SetSelectedCharacter(int slot, e_player_idx character, uint8_t model, int isAI, int32_t team);
    void SetControllerMapping(int slot, int32_t controller);
    void SetSelectedCAPIndex(int slot, int32_t capSlot);
    void SetSelectedArena(e_arena_idx arena);

    // The button map of a controller 0 to 3 by what is plugged in; null for other values.
    const uint32_t* GetControllerSchemeByController(int controller) const;
    // The roster name of the slot's wrestler; null for none, a created player or a bad slot.
    const char* GetPlayerName(int slot) const;
    // The name the menus show for a wrestler.
    const char* GetUIName(e_player_idx character) const;

    void RestoreTagTeamPartner();
    void SwapTagTeamPlayers();
    void SetPlayerStatsDefault();

    // Volumes: the setting / 20.
    float GetMusicVolPercent() const;
    float GetSpeechVolPercent() const;
    float GetEffectsVolPercent() const;
    float GetCrowdVolPercent() const;
    float GetGameVolPercent() const;
    void SetMusicVolume(uint32_t v);
    void SetEffectsVolume(uint32_t v);
    void SetCrowdVolume(uint32_t v);
    void SetGameVolume(uint32_t v);
    // All six channels of the mix = clamp(level / 20, 0, 1) * gameVolume / 20.
    void UpdateVolumeMix(uint32_t level, s_VOLUME_MIX* mix) const;

    void Mirror();
    int Changed() const;
    void Revert();

    _Settings m_Current = {};
    _Settings m_Mirror = {};
    char m_ScreenTracker[64] = {};
    PlayerStats playerStats[GAME_SETTINGS_SLOTS] = {};
    int bAdHoc = 0;
    int bAdHocHost = 0;
    int bAdHocClient = 0;
    GameMode m_GameMode = EGameMode_None;
    s_VOLUME_MIX m_sfxVolumeMix = {};
    s_VOLUME_MIX m_musicVolumeMix = {};
    s_VOLUME_MIX m_speechVolumeMix = {};
    s_VOLUME_MIX m_crowdVolumeMix = {};
    void* mAdHoc = nullptr;
    float fCriticalHealthLimit = 0.0f;
    float fDangerZoneLimit = 0.0f;
    float fDangerZoneTimeout = 0.0f;

private:
    // Swaps the wrestler, AI flag, controller and player statistics of two slots.
    void SwapSlots(int a, int b);
};

extern CGameSettings g_GameSettings;

// The four volumes an options slider sets; the game volume has no slider.
enum EVolumeChannel {
    EVolumeChannel_Music,
    EVolumeChannel_Effects,
    EVolumeChannel_Speech,
    EVolumeChannel_Crowd,
};

// Writes a slider's step (0 to VOLUME_STEPS) to its channel: music, effects and crowd through their
// setters, which recompute the channel's mix; speech, which has no setter, stored directly and its mix
// updated. Both options screens call it after their own slider-to-step conversion.
void SetChannelVolume(CGameSettings& settings, EVolumeChannel channel, uint32_t step);

// The mix every music stream plays at: the menus' music, the entrance music and the match's music start
// with it and take it again when the music volume may have changed.
const s_VOLUME_MIX& MusicVolumeMix();

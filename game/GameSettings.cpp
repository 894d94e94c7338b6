// The game settings: defaults, the slot accessors with their range checks, the tag-team swaps, the
// volume mixes and the options screen's mirror copy.
#include "game/GameSettings.h"

#include <cstring>

#include "GameTables.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "game/LoadSave/LoadSave.h"

// Keeps the choices for the next match and the player's options in one block, m_Current, of a
// single global object. The slot and arena setters drop out-of-range input without changing the
// block, while the volume setters store the step they are given. The volume mixes and the per-slot
// statistics lie outside the block, so a changed volume has to pass through UpdateVolumeMix, and a
// changed difficulty reaches the slots through SetPlayerStatsDefault. Mirror must run before
// Changed or Revert can give a meaningful answer, because the mirror copy starts out zeroed.
CGameSettings g_GameSettings;

// The three maps must keep the same button order, because GetControllerSchemeByController hands
// out any of them in place of another. An entry of 0 has no bit set, and an entry may carry more
// than one bit.
const uint32_t WiiControllerMapNunchuk[CONTROLLER_MAP_BUTTONS] = {
    0x2000, 0x2000, 0x0800, 0x0800, 0, 0x0200, 0x0008, 0x80000, 0x80000, 0x40000, 0x0100, 0x200000, 0x100000, 0x2000,
};
const uint32_t WiiControllerMapClassic[CONTROLLER_MAP_BUTTONS] = {
    0x1000, 0x0400, 0x0800, 0x2000, 0x0200, 0, 0x80000, 0x40000, 0x0100, 0x0004, 0, 0x200000, 0x100000, 0x0800,
};
const uint32_t WiiControllerMapGC[CONTROLLER_MAP_BUTTONS] = {
    0x2000, 0x0400, 0x0800, 0x1000, 0x0100, 0, 0x40000, 0x0005, 0x200000, 0x000A, 0, 0, 0x100000, 0x2000,
};

namespace {

// The remote's extension device type of the classic controller.
constexpr uint8_t EXTENSION_CLASSIC = 2;
// The symbol of the first wrestler's menu name; the others follow by wrestler index.
constexpr uint32_t UI_NAME_SYMBOL = 0x80000BACu;

bool ValidSlot(int slot) { return slot >= 0 && slot < GAME_SETTINGS_SLOTS; }

template <class T>
void Swap(T& a, T& b) {
    const T t = a;
    a = b;
    b = t;
}

}  // namespace

CGameSettings::CGameSettings() { SetDefault(); }

// Leaves m_Mirror alone, so Changed can report the defaults as an edit. The statistics in
// playerStats are not set here either; SetPlayerStatsDefault fills them from the difficulty chosen
// below.
void CGameSettings::SetDefault() {
    static const e_player_idx DefaultCharacters[GAME_SETTINGS_SLOTS] = {17, 3, 1, 2};
    for (int slot = 0; slot < GAME_SETTINGS_SLOTS; ++slot) {
        m_Current.selectedCharacter[slot] = DefaultCharacters[slot];
        m_Current.selectedCharacterModel[slot] = 0;
        m_Current.playerIsAI[slot] = 0;
        // -1 is also what GetCharacterTeamNumber returns for a bad slot, so a caller cannot tell
        // the two apart.
        m_Current.playerTeamNum[slot] = -1;
        m_Current.controllerMap[slot] = 0;
    }
    m_Current.selectedArena = 2;
    m_Current.matchType = EMatchType_Standard;
    m_Current.iNumPlayers = 1;
    m_ScreenTracker[0] = '\0';
    m_Current.bAutoSave = 1;
    m_Current.bWidescreen = 0;
    m_Current.bRumble = 1;
    m_Current.bPlayMovies = 1;
    m_Current.bCrowdOn = 1;
    m_Current.bCommentaryOn = 1;
    m_Current.bSubtitles = 1;
    m_Current.bInGameHelp = 1;
    SetAudioDefault();
    m_Current.difficulty = eCAID_Medium;
}

void CGameSettings::SetAudioDefault() {
    SetMusicVolume(VOLUME_STEPS);
    // Speech has no setter of its own, so the step is stored and its mix rebuilt by hand.
    m_Current.speechVolume = VOLUME_STEPS;
    UpdateVolumeMix(m_Current.speechVolume, &m_speechVolumeMix);
    SetEffectsVolume(VOLUME_STEPS);
    SetCrowdVolume(VOLUME_STEPS);
    // Comes last because each mix is scaled by the game volume: the calls above still used the old
    // one, which is 0 during construction, and this call rebuilds all four mixes with the new one.
    SetGameVolume(VOLUME_STEPS);
}

e_player_idx CGameSettings::GetSelectedCharacter(int slot) const {
    return ValidSlot(slot) ? m_Current.selectedCharacter[slot] : 0;
}
uint8_t CGameSettings::GetSelectedCharacterModel(int slot) const {
    return ValidSlot(slot) ? m_Current.selectedCharacterModel[slot] : 0;
}
int CGameSettings::GetCharacterIsAI(int slot) const { return ValidSlot(slot) ? m_Current.playerIsAI[slot] : 0; }
int32_t CGameSettings::GetCharacterTeamNumber(int slot) const {
    return ValidSlot(slot) ? m_Current.playerTeamNum[slot] : -1;
}
int32_t CGameSettings::GetSelectedCAPIndex(int slot) const { return ValidSlot(slot) ? m_Current.capIndex[slot] : -1; }
ECharacterAIDifficulty CGameSettings::GetAIDifficulty(int slot) const {
    return ValidSlot(slot) ? playerStats[slot].AIDifficulty : eCAID_Medium;
}

// The wrestler of a live pawn follows once the pawns carry their character ids.
void CGameSettings::SetSelectedCharacter(int slot, e_player_idx character, uint8_t model, int isAI, int32_t team) {
    // One bad argument rejects the whole call, so a slot never ends up with half of a new
    // selection. The value -1 passes because it marks a created player.
    if (!ValidSlot(slot) || character < -1 || character > ROSTER_WRESTLER_COUNT) return;
    m_Current.selectedCharacter[slot] = character;
    m_Current.selectedCharacterModel[slot] = model;
    m_Current.playerIsAI[slot] = isAI;
    m_Current.playerTeamNum[slot] = team;
    // An AI slot gives up its controller. Making the slot human again does not bring one back, so
    // SetControllerMapping has to be called after this method.
    if (isAI) m_Current.controllerMap[slot] = -1;
}

void CGameSettings::SetControllerMapping(int slot, int32_t controller) {
    // -1 is accepted as "no controller", the same value an AI slot gets.
    if (!ValidSlot(slot) || controller < -1 || controller > 3) return;
    m_Current.controllerMap[slot] = controller;
}

void CGameSettings::SetSelectedCAPIndex(int slot, int32_t capSlot) {
    // Only record indices 0 to 29 are stored; -1 is refused, so GetSelectedCAPIndex returns -1 for
    // a bad slot alone.
    if (!ValidSlot(slot) || capSlot < 0 || capSlot > 29) return;
    m_Current.capIndex[slot] = capSlot;
}

void CGameSettings::SetSelectedArena(e_arena_idx arena) {
    if (arena >= 0 && arena <= 7) m_Current.selectedArena = arena;
}

const uint32_t* CGameSettings::GetControllerSchemeByController(int controller) const {
    if (controller < 0 || controller > 3) return nullptr;
    // The GC controller is asked first and wins over a remote on the same index. A remote without
    // status data, or with an extension other than the classic controller, falls through to the
    // Nunchuk map.
    if (ContGetGCAvailable(controller)) return WiiControllerMapGC;
    const KPADStatus* Remote = ContGetRawData(controller);
    if (Remote && Remote->dev_type == EXTENSION_CLASSIC) return WiiControllerMapClassic;
    return WiiControllerMapNunchuk;
}

// A created player's name is the one in the save game's created-player record of the slot's created-player
// index. The record's 16 characters need not end in a terminator, so the name is handed out from a copy
// of the slot's own.
const char* CGameSettings::GetPlayerName(int slot) const {
    if (!ValidSlot(slot)) return nullptr;
    const e_player_idx Character = m_Current.selectedCharacter[slot];
    if (Character == -1) {
        const CAPModelInfo* Created = g_LoadSave.GetCapModelInfo(GetSelectedCAPIndex(slot));
        if (!Created) return nullptr;
        // The buffers are static, one per slot, so the returned pointer stays valid after the
        // call, but the next call for the same slot overwrites the text. The extra byte makes room
        // for the terminator.
        static char Names[GAME_SETTINGS_SLOTS][sizeof Created->modelName + 1];
        char* Name = Names[slot];
        std::memcpy(Name, Created->modelName, sizeof Created->modelName);
        Name[sizeof Created->modelName] = '\0';
        return Name;
    }
    if (Character < 1 || Character > ROSTER_WRESTLER_COUNT) return nullptr;
    // Wrestlers count from 1 and the table from 0, so wrestler 1 reads entry 0. The check above
    // keeps out 0, which means no wrestler.
    return g_RosterWrestlers[Character - 1].displayName;
}

// A symbol the table cannot translate gives the invalid-string text instead of a missing table.
const char* CGameSettings::GetUIName(e_player_idx character) const {
    // The index is added to the base symbol without a range check: wrestler 5 looks up 0x80000BB1.
    const int32_t Id = SymbolTransDataId(UI_NAME_SYMBOL + uint32_t(character));
    return StringTableGetString(Id == -1 ? 0 : uint32_t(Id));
}

// Copies slot 2 over slot 1 and leaves slot 2 as it is, so whatever slot 1 held before is lost.
void CGameSettings::RestoreTagTeamPartner() {
    m_Current.selectedCharacter[1] = m_Current.selectedCharacter[2];
    m_Current.playerTeamNum[1] = m_Current.playerTeamNum[2];
    m_Current.playerIsAI[1] = m_Current.playerIsAI[2];
    m_Current.selectedCharacterModel[1] = m_Current.selectedCharacterModel[2];
    m_Current.controllerMap[1] = m_Current.controllerMap[2];
    playerStats[1] = playerStats[2];
}

// Does not check the slots, so callers must pass 0 to 3. Team number and model stay where they
// are; SwapTagTeamPlayers exchanges those itself where it needs to.
void CGameSettings::SwapSlots(int a, int b) {
    Swap(m_Current.selectedCharacter[a], m_Current.selectedCharacter[b]);
    Swap(m_Current.playerIsAI[a], m_Current.playerIsAI[b]);
    Swap(m_Current.controllerMap[a], m_Current.controllerMap[b]);
    Swap(playerStats[a], playerStats[b]);
}

void CGameSettings::SwapTagTeamPlayers() {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    if (Match->IsMatchRuleOn(EMatchRule_2v2) || Match->IsMatchRuleOn(EMatchRule_2v2Tornado)) {
        SwapSlots(1, 2);
        Swap(m_Current.playerTeamNum[1], m_Current.playerTeamNum[2]);
        Swap(m_Current.selectedCharacterModel[1], m_Current.selectedCharacterModel[2]);
        // These tests read the AI flags as the swap of slots 1 and 2 left them, and move a human
        // into the lower slot of each pair. With flags 1, 0, 1, 1 the first swap gives 1, 1, 0, 1,
        // and this line then gives 0, 1, 1, 1, so the human ends in slot 0.
        if (m_Current.playerIsAI[0] && !m_Current.playerIsAI[2]) SwapSlots(0, 2);
        if (m_Current.playerIsAI[1] && !m_Current.playerIsAI[3]) SwapSlots(1, 3);
    } else if (Match->MatchType == EMatchType_Handicap && m_Current.playerIsAI[1] && !m_Current.playerIsAI[2]) {
        SwapSlots(1, 2);
    }
}

// Copies the difficulty into each slot, so a later change of m_Current.difficulty is not seen by
// GetAIDifficulty until this runs again. The multipliers are 0 until the first call.
void CGameSettings::SetPlayerStatsDefault() {
    for (PlayerStats& Stats : playerStats) {
        Stats.AIDifficulty = m_Current.difficulty;
        Stats.HealthMultiplier = 1.0f;
        Stats.StunMultiplier = 1.0f;
        Stats.ImpactMultiplier = 1.0f;
        Stats.DamageMultiplier = 1.0f;
    }
}

// Despite the name the result is a fraction: step 15 gives 0.75. The game volume is not included;
// only the mixes combine the two.
float CGameSettings::GetMusicVolPercent() const { return float(m_Current.musicVolume) / float(VOLUME_STEPS); }
float CGameSettings::GetSpeechVolPercent() const { return float(m_Current.speechVolume) / float(VOLUME_STEPS); }
float CGameSettings::GetEffectsVolPercent() const { return float(m_Current.effectsVolume) / float(VOLUME_STEPS); }
float CGameSettings::GetCrowdVolPercent() const { return float(m_Current.crowdVolume) / float(VOLUME_STEPS); }
float CGameSettings::GetGameVolPercent() const { return float(m_Current.gameVolume) / float(VOLUME_STEPS); }

void CGameSettings::SetMusicVolume(uint32_t v) {
    m_Current.musicVolume = v;
    UpdateVolumeMix(v, &m_musicVolumeMix);
}

void CGameSettings::SetEffectsVolume(uint32_t v) {
    m_Current.effectsVolume = v;
    UpdateVolumeMix(v, &m_sfxVolumeMix);
}

void CGameSettings::SetCrowdVolume(uint32_t v) {
    m_Current.crowdVolume = v;
    UpdateVolumeMix(v, &m_crowdVolumeMix);
}

// The game volume scales all the others, so each of the four mixes is rebuilt from its own stored
// step.
void CGameSettings::SetGameVolume(uint32_t v) {
    m_Current.gameVolume = v;
    UpdateVolumeMix(m_Current.musicVolume, &m_musicVolumeMix);
    UpdateVolumeMix(m_Current.effectsVolume, &m_sfxVolumeMix);
    UpdateVolumeMix(m_Current.speechVolume, &m_speechVolumeMix);
    UpdateVolumeMix(m_Current.crowdVolume, &m_crowdVolumeMix);
}

void CGameSettings::UpdateVolumeMix(uint32_t level, s_VOLUME_MIX* mix) const {
    // The signed cast turns a step that wrapped below zero, such as 0xFFFFFFFF, into -1, which the
    // clamp then makes silent.
    float v = float(int32_t(level)) / float(VOLUME_STEPS);
    if (v > 1.0f) v = 1.0f;
    if (v < 0.0f) v = 0.0f;
    // Applied after the clamp, so a level above 20 cannot make up for a lower game volume. Level
    // 15 with game volume 10 gives 0.75 * 10 / 20 = 0.375.
    v = v * float(m_Current.gameVolume) / float(VOLUME_STEPS);
    mix->volL = mix->volR = mix->volC = mix->volLS = mix->volRS = mix->volLFE = v;
}

void SetChannelVolume(CGameSettings& settings, EVolumeChannel channel, uint32_t step) {
    switch (channel) {
        case EVolumeChannel_Music: settings.SetMusicVolume(step); break;
        case EVolumeChannel_Effects: settings.SetEffectsVolume(step); break;
        case EVolumeChannel_Speech:
            settings.m_Current.speechVolume = step;
            settings.UpdateVolumeMix(step, &settings.m_speechVolumeMix);
            break;
        case EVolumeChannel_Crowd: settings.SetCrowdVolume(step); break;
    }
}

// Returns a reference to the live mix, so a caller that keeps the reference sees later volume
// changes, while one that copies it has to ask again.
const s_VOLUME_MIX& MusicVolumeMix() { return g_GameSettings.m_musicVolumeMix; }

void CGameSettings::Mirror() { std::memcpy(&m_Mirror, &m_Current, sizeof(_Settings)); }

// A byte comparison works only because _Settings has no padding; a new member must keep it that
// way. Setting an option and then setting it back counts as no change.
int CGameSettings::Changed() const { return std::memcmp(&m_Mirror, &m_Current, sizeof(_Settings)) != 0; }

void CGameSettings::Revert() {
    std::memcpy(&m_Current, &m_Mirror, sizeof(_Settings));
    // The setters store the values just copied back; they are called because the mixes are not
    // part of the copied block and would otherwise keep the abandoned volumes.
    SetMusicVolume(m_Current.musicVolume);
    SetGameVolume(m_Current.gameVolume);
    SetCrowdVolume(m_Current.crowdVolume);
    SetEffectsVolume(m_Current.effectsVolume);
    UpdateVolumeMix(m_Current.speechVolume, &m_speechVolumeMix);
}

// The save game: one file of 7,360 bytes in the console's flash ("SAVEDATA.BIN") plus the system-menu
// banner. CLoadSave (one global, g_LoadSave) keeps the save record in memory, fills it from the live
// managers before a save and hands it back to them after a load; the file is the record serialised
// big-endian field by field through one field table (SaveGameFields), which the tests' image writer
// uses as well. The load/save flow drives it and shows the dialogs; the menus use its created-player
// slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/NGC/NGC_Clock.h"
#include "game/GameGame/Story/OfflineBeltBadgeManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/CAP/CAPModelInfo.h"
#include "platform/nand/nand.h"

struct s_thread;

constexpr int kCapSaveSlots = 10;

constexpr uint32_t SAVEGAME_VERSION = 0x00020004;
constexpr uint32_t SAVEGAME_FILE_SIZE = 7360;
constexpr uint32_t SAVEGAME_CHECKSUM_START = 4;  // the checksum covers the bytes after itself
constexpr const char* SAVEGAME_FILE_NAME = "SAVEDATA.BIN";

// The option bits of the save record's settings word.
constexpr uint32_t SAVE_SETTING_AUTOSAVE = 0x80000000u;
constexpr uint32_t SAVE_SETTING_WIDESCREEN = 0x40000000u;
constexpr uint32_t SAVE_SETTING_PLAYMOVIES = 0x20000000u;
constexpr uint32_t SAVE_SETTING_SUBTITLES = 0x10000000u;
constexpr uint32_t SAVE_SETTING_DIFFICULTY = 0x0C000000u;  // the ECharacterAIDifficulty value
constexpr uint32_t SAVE_SETTING_DIFFICULTY_SHIFT = 26;
constexpr uint32_t SAVE_SETTING_INGAMEHELP = 0x02000000u;

// The save record in memory (native layout; the file layout is the field table's).
struct s_save_game {
    uint32_t checksum = 0;
    uint32_t version = 0;
    s_qor_date_time time = {};
    OfflineBeltBadgeData badgeData = {};
    UNLOCK_PROGRESS unlockProgress = {};
    uint8_t pad[3] = {};
    uint32_t settings = 0;  // the SAVE_SETTING_ bits
    CAPModelInfo capCharacters[kCapSaveSlots];
    uint32_t musicVolume = 0;
    uint32_t effectsVolume = 0;
    uint32_t speechVolume = 0;
    uint32_t crowdVolume = 0;
    s_storyProfile storyModeData = {e_player_idx(0), 0, e_player_idx(0), 0, -1, 0};
    uint8_t gamedataInstalled = 0;
    uint8_t reserved[15] = {};
};

// One field of the file: where it sits and how it is moved between the record and the bytes.
struct SaveGameIO;
struct SaveGameField {
    const char* name;
    uint32_t offset;
    uint32_t size;
    void (*io)(SaveGameIO& io, s_save_game& record);
};

// The file's fields in order; they tile the 7,360 bytes without gaps.
extern const SaveGameField SaveGameFields[];
extern const size_t SaveGameFieldCount;
// The field of that name, or null.
const SaveGameField* FindSaveGameField(const char* name);

// The record as the file's 7,360 bytes, exactly as it stands (the checksum is not recomputed).
void SerializeSaveGame(const s_save_game& record, uint8_t out[SAVEGAME_FILE_SIZE]);
// The record read back from the file's bytes.
void DeserializeSaveGame(const uint8_t in[SAVEGAME_FILE_SIZE], s_save_game& record);

enum eSAVELOAD_PROCESS {
    SAVELOAD_PROCESS_NONE = 0,
    SAVELOAD_PROCESS_LOADING = 1,
    SAVELOAD_PROCESS_SAVING = 2,
    SAVELOAD_PROCESS_DELETE = 3,
    SAVELOAD_PROCESS_FORMAT = 4,
    SAVELOAD_PROCESS_AUTOLOAD = 5,
    SAVELOAD_PROCESS_AUTOSAVE = 6,
    SAVELOAD_PROCESS_BOOTUP = 7,
    SAVELOAD_PROCESS_LOADIFCARDCHANGED = 8,
};

enum eSAVELOAD_ERROR {
    SAVELOAD_ERROR_NONE = 0,
    SAVELOAD_ERROR_MEM_CARD_REMOVED = 1,
    SAVELOAD_ERROR_SAVE_FAILED = 2,
    SAVELOAD_ERROR_LOAD_FAILED = 3,
    SAVELOAD_ERROR_DELETE_FAILED = 4,
    SAVELOAD_ERROR_FORMAT_FAILED = 5,
    SAVELOAD_ERROR_INVALID_VERSION = 6,
    SAVELOAD_ERROR_DATA_CORRUPT = 7,
    SAVELOAD_ERROR_NO_SAVED_GAME = 8,
    SAVELOAD_ERROR_INSUFFICIENT_BLOCK_SPACE = 9,
    SAVELOAD_ERROR_INSUFFICIENT_FILE_HANDLE_SPACE = 10,
    SAVELOAD_ERROR_NO_BLOCK_SPACE = 11,
    SAVELOAD_ERROR_NO_FILE_HANDLE_SPACE = 12,
    SAVELOAD_ERROR_WII_SYSTEM_MEMORY_CORRUPT = 13,
};

// The parts of the save a load/save operation stores or restores (a bit set).
enum e_LoadSave_SaveDataType {
    eLoadSaveDataType_GameSettings = 1,
    eLoadSaveDataType_Character = 2,
    eLoadSaveDataType_Gauntlet = 4,
    eLoadSaveDataType_All = 7,
};

// Whether the record's story profile can be continued: no campaign (path -1), or a campaign path 0-2
// whose progress lies within its script and whose wrestlers (the second only in the tag-team story) are
// roster wrestlers with one of their attires or created players in used slots. On failure `why` names the
// first bad field and its value.
bool CheckStoryProfile(const s_save_game& record, char* why, size_t whySize);

// The blocks the save needs, kept by the room check.
extern uint32_t g_MemCardSpaceReq;

class CLoadSave {
public:
    CLoadSave();

    // Resets the record: created players, unlock progress, badge data and story profile to their
    // defaults; options, volumes and the other fields stay.
    void FlushSavegameData();
    // Copies the options, volumes, unlock progress and badge data into the record, and back.
    void StoreGameSettingsSaveData();
    void RestoreGameSettingsSaveData();
    // Copies the unlock manager's progress into the record.
    void StoreStoryProfileSaveData();

    // 1 saved / loaded, 0 failed (the reason in m_SaveLoadError). A loaded record's created players and
    // story profile are checked before anything uses them (CheckLoadedRecords).
    int SaveGame(int slot);
    int LoadGame(int slot);
    // The file's checksum guards against damage, not against a record sealed anew: each used created
    // player that fails its check (CheckCapModelInfo, against the parts table) is dropped from the
    // roster, and a story profile that fails CheckStoryProfile gives way to no campaign; each refusal is
    // reported in one line naming the save and the record.
    void CheckLoadedRecords();
    // Non-zero when the console has room for the save and its banner.
    int CheckEnoughRoom(int slot);
    uint32_t GetSavedGameSizeForDisplay();
    int SaveGameExists(int slot);
    int DeleteWiiSaveInfo();
    void SetSaveLoadError(eSAVELOAD_ERROR error) { m_SaveLoadError = error; }
    void StopErrorThread();
    void ClearCardChangedFlag(int) {}  // the save memory cannot be swapped, so there is no flag

    void LoadIconData();
    void FreeIconData();
    int InitWiiBanner();
    static uint32_t CheckSum(const uint8_t* data, uint32_t length);

    // Created-player slots 0 to 9 (used when bIsUsed is non-zero).
    int GetNumOfUsedCapModels() const;
    int GetFirstUnusedCapModel() const;
    int GetFirstUsedCapModel() const;
    // The nearest used slot before / after `slot`, wrapping round, `slot` itself last; -1 for none.
    int GetPrevUsedCapModel(int slot) const;
    int GetNextUsedCapModel(int slot) const;
    // The slot's record; null outside 0 to 9.
    CAPModelInfo* GetCapModelInfo(int slot);
    // Copies the created player being edited into the slot and marks it used; refused outside 0 to 9.
    void StoreCapModelInfo(int slot);
    // Marks a slot's created player as no longer in use.
    void ReleaseCapModel(int slot);

    const uint8_t* m_MemCardIconData[2] = {};
    uint32_t m_iMemCardIconSize[2] = {};
    alignas(32) NANDBanner m_Banner = {};
    char m_FileNameBuf[80] = {};
    s_save_game m_SaveGameData;
    s_save_game m_MirrorSaveGameData;  // the load/save flow's copy
    uint32_t m_uMessageDelay = 60;
    eSAVELOAD_PROCESS m_CurrProcess = SAVELOAD_PROCESS_NONE;
    eSAVELOAD_ERROR m_SaveLoadError = SAVELOAD_ERROR_NONE;
    eSAVELOAD_ERROR m_LastLoadStatus = SAVELOAD_ERROR_NONE;
    uint32_t m_uCurrSlot = 0;
    s_thread* m_ErrorThread = nullptr;
    int m_MemoryCopyValid = 0;
    // The save on the flash is damaged and kept: set when the damaged-save popup shows and when what is
    // in the save's place cannot be read as one; cleared by a save or load that succeeds and by a
    // deletion. While set, no save replaces the file without the overwrite question.
    int m_bCurrentMemCardCorrupt = 0;
};

extern CLoadSave g_LoadSave;

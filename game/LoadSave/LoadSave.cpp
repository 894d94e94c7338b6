// The save game: the record, its file layout and the save handler (see the header).
#include "game/LoadSave/LoadSave.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_MCard.h"
#include "engine/NGC/Wii_NVRam.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorThread.h"
#include "game/CAP/CAPPartTable.h"
#include "game/CAP/CapPartsFile.h"
#include "game/CAP/CapRecordCheck.h"
#include "game/GameSettings.h"

// The one save handler. Its record, m_SaveGameData, is what SaveGame writes and LoadGame fills;
// the game's live settings and progress reach it and leave it through the Store and Restore
// methods.
CLoadSave g_LoadSave;
// Holds the block count last worked out by GetSavedGameSizeForDisplay, and 0 until that has run.
uint32_t g_MemCardSpaceReq = 0;

// ---- The file layout ---------------------------------------------------------------------------

// Moves one field between the record and the file's bytes, big-endian, in the direction asked.
struct SaveGameIO {
    // The start of the whole file image, not of the field: pos is an absolute offset into it.
    uint8_t* bytes;
    uint32_t pos;
    // True moves record to bytes, false bytes to record. One description of a field serves both
    // ways, so the two directions cannot drift apart.
    bool writing;

    void U8(uint8_t& v) {
        if (writing)
            bytes[pos] = v;
        else
            v = bytes[pos];
        pos += 1;
    }
    // Bytes are placed by shifts, so the file comes out the same whatever the processor's byte
    // order: 0x07D8 is stored as 07 D8.
    void U16(uint16_t& v) {
        if (writing) {
            bytes[pos] = uint8_t(v >> 8);
            bytes[pos + 1] = uint8_t(v);
        } else {
            v = uint16_t(bytes[pos] << 8 | bytes[pos + 1]);
        }
        pos += 2;
    }
    void U32(uint32_t& v) {
        if (writing) {
            for (int i = 0; i < 4; ++i) bytes[pos + i] = uint8_t(v >> (24 - 8 * i));
        } else {
            v = uint32_t(bytes[pos]) << 24 | uint32_t(bytes[pos + 1]) << 16 | uint32_t(bytes[pos + 2]) << 8 |
                uint32_t(bytes[pos + 3]);
        }
        pos += 4;
    }
    // Goes through an unsigned copy in both directions. On writing, v gets its own value back; -1
    // travels as FF FF FF FF.
    void S32(int32_t& v) {
        uint32_t u = uint32_t(v);
        U32(u);
        v = int32_t(u);
    }
    // The enum is moved as a 32-bit signed number, so the special value -1 survives the trip. No
    // range check is made here.
    void Player(e_player_idx& v) {
        int32_t i = int32_t(v);
        S32(i);
        v = e_player_idx(i);
    }
    void Bytes(uint8_t* v, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) U8(v[i]);
    }
};

namespace {

// The record's size in the file, which need not equal sizeof(CAPModelInfo).
constexpr uint32_t CAP_RECORD_SIZE = kCapModelInfoSize;

// A created player's record in its own 640-byte file form.
void CapRecordIO(SaveGameIO& io, CAPModelInfo& cap) {
    // The record's own reader and writer don't know the cursor, so it is passed as an address and
    // moved on by hand below.
    if (io.writing)
        WriteCapModelInfo(cap, io.bytes + io.pos);
    else
        ReadCapModelInfo(io.bytes + io.pos, cap);
    // The name is read as text: a file whose 16 name bytes run on without an end still gives one.
    cap.modelName[sizeof cap.modelName - 1] = 0;
    io.pos += CAP_RECORD_SIZE;
}

}  // namespace

// The file's layout: name, offset, size and the function that moves the field. A new or resized
// field shifts the offsets of those behind it, and the assertion below stops the build if the
// table no longer adds up.
constexpr SaveGameField SaveGameFields[] = {
    {"checksum", 0, 4, [](SaveGameIO& io, s_save_game& r) { io.U32(r.checksum); }},
    {"version", 4, 4, [](SaveGameIO& io, s_save_game& r) { io.U32(r.version); }},
    {"time", 8, 8,
     [](SaveGameIO& io, s_save_game& r) {
         // Six single bytes and a 16-bit year make up the 8 bytes declared.
         io.U8(r.time.hour);
         io.U8(r.time.minute);
         io.U8(r.time.second);
         io.U8(r.time.dayOfWeek);
         io.U8(r.time.day);
         io.U8(r.time.month);
         io.U16(r.time.year);
     }},
    {"badgeData", 16, 656,
     [](SaveGameIO& io, s_save_game& r) {
         for (OfflineBadgeEntry& entry : r.badgeData.m_Entries) {
             io.Player(entry.m_BadgeHolder);
             for (int32_t& badge : entry.m_Badges) io.S32(badge);
         }
     }},
    {"unlockProgress", 672, 225,
     [](SaveGameIO& io, s_save_game& r) {
         // The order of these calls is the file's order. Moving one changes the format without
         // failing any size check, since the total stays 225 bytes.
         UNLOCK_PROGRESS& u = r.unlockProgress;
         io.Bytes(u.wrestlers, sizeof u.wrestlers);
         io.Bytes(u.arenas, sizeof u.arenas);
         io.Bytes(u.alternateOutfits, sizeof u.alternateOutfits);
         io.Bytes(u.capFinishers, sizeof u.capFinishers);
         io.Bytes(u.capEntrances, sizeof u.capEntrances);
         io.U8(u.maxDuelcastUnlocked);
         io.Bytes(u.numFinishersPerformed, sizeof u.numFinishersPerformed);
         io.Bytes(u.numMatchesWon, sizeof u.numMatchesWon);
         io.Bytes(u.reserved, sizeof u.reserved);
     }},
    {"pad", 897, 3, [](SaveGameIO& io, s_save_game& r) { io.Bytes(r.pad, sizeof r.pad); }},
    {"settings", 900, 4, [](SaveGameIO& io, s_save_game& r) { io.U32(r.settings); }},
    {"capCharacters", 904, kCapSaveSlots * CAP_RECORD_SIZE,
     [](SaveGameIO& io, s_save_game& r) {
         // With 640 bytes a record, the span from 904 to 7304 holds ten slots, stored in slot
         // order.
         for (CAPModelInfo& cap : r.capCharacters) CapRecordIO(io, cap);
     }},
    {"musicVolume", 7304, 4, [](SaveGameIO& io, s_save_game& r) { io.U32(r.musicVolume); }},
    {"effectsVolume", 7308, 4, [](SaveGameIO& io, s_save_game& r) { io.U32(r.effectsVolume); }},
    {"speechVolume", 7312, 4, [](SaveGameIO& io, s_save_game& r) { io.U32(r.speechVolume); }},
    {"crowdVolume", 7316, 4, [](SaveGameIO& io, s_save_game& r) { io.U32(r.crowdVolume); }},
    {"storyModeData", 7320, 24,
     [](SaveGameIO& io, s_save_game& r) {
         s_storyProfile& p = r.storyModeData;
         io.Player(p.storyWrestler1);
         io.S32(p.storyWrestler1Outfit);
         io.Player(p.storyWrestler2);
         io.S32(p.storyWrestler2Outfit);
         io.S32(p.storyPath);
         io.S32(p.storyProgress);
     }},
    {"gamedataInstalled", 7344, 1, [](SaveGameIO& io, s_save_game& r) { io.U8(r.gamedataInstalled); }},
    {"reserved", 7345, 15, [](SaveGameIO& io, s_save_game& r) { io.Bytes(r.reserved, sizeof r.reserved); }},
};

// Gives the table's length to code that sees it just as an extern array.
const size_t SaveGameFieldCount = sizeof SaveGameFields / sizeof SaveGameFields[0];

namespace {

// The fields follow one another from offset 0 without gaps and end at the file's size.
constexpr bool FieldsTileTheFile() {
    // Runs a cursor over the table at compile time: 0 + 4 = 4, 4 + 4 = 8, 8 + 8 = 16, 16 + 656 =
    // 672 and so on up to 7345 + 15 = 7360. A gap or an overlap makes an offset differ from the
    // cursor.
    uint32_t next = 0;
    for (const SaveGameField& field : SaveGameFields) {
        if (field.offset != next) return false;
        next += field.size;
    }
    return next == SAVEGAME_FILE_SIZE;
}
static_assert(FieldsTileTheFile(), "the save record's fields must tile its 7,360 bytes");
static_assert(SAVEGAME_FILE_SIZE == 7360);

// Moves the whole record one way. The fields get a fresh cursor at their own offset, so a wrong
// size in one cannot shift the next.
void RunFields(uint8_t* bytes, s_save_game& record, bool writing) {
    for (const SaveGameField& field : SaveGameFields) {
        SaveGameIO io{bytes, field.offset, writing};
        field.io(io, record);
        // The build checks just the declared sizes; this compares them with what the function
        // really moved. It runs after the move and halts the game on a mismatch.
        if (io.pos != field.offset + field.size) {
            OSPanic(__FILE__, __LINE__, "save field %s moved %u bytes, not %u", field.name,
                    unsigned(io.pos - field.offset), unsigned(field.size));
        }
    }
}

}  // namespace

// Names are compared exactly, case included. The result points into the static table, so the
// caller must not free it; an unknown name gives null.
const SaveGameField* FindSaveGameField(const char* name) {
    for (const SaveGameField& field : SaveGameFields)
        if (std::strcmp(field.name, name) == 0) return &field;
    return nullptr;
}

void SerializeSaveGame(const s_save_game& record, uint8_t out[SAVEGAME_FILE_SIZE]) {
    // The field functions take a changeable record, and CapRecordIO ends the name in it, so they
    // work on a copy. The checksum written is whatever the record held; SaveGame puts in the new
    // one afterwards.
    s_save_game copy = record;
    RunFields(out, copy, true);
}

void DeserializeSaveGame(const uint8_t in[SAVEGAME_FILE_SIZE], s_save_game& record) {
    // The cast is sound because with writing false the bytes are just read. Version and checksum
    // are not judged here; LoadGame does that once the record is filled.
    RunFields(const_cast<uint8_t*>(in), record, false);
}

// ---- The banner's images -----------------------------------------------------------------------

namespace {

constexpr uint32_t BANNER_WIDTH = 192, BANNER_HEIGHT = 64;
constexpr uint32_t ICON_SIDE = 48;

// An opaque RGB5A3 texel from 8-bit channels.
uint16_t Rgb5(uint32_t r, uint32_t g, uint32_t b) {
    // The top bit marks the texel opaque and each channel keeps its upper five bits. Rgb5(240,
    // 240, 240) has 30 in each channel and gives 0xFBDE. Channels are not masked, so a value over
    // 255 would spill into its neighbour.
    return uint16_t(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// Stores a texel of a 16-bit texture in the console's 4x4 tile order, big-endian.
void PutTexel(uint8_t* texture, uint32_t width, uint32_t x, uint32_t y, uint16_t texel) {
    // Tiles run left to right, then down, with 16 texels of two bytes in each. In the 192-wide
    // banner x = 5, y = 6 lies in tile 1 * 48 + 1 = 49, at texel 2 * 4 + 1 = 9 of it: byte (784 +
    // 9) * 2 = 1586. The width must be a multiple of 4.
    const uint32_t tile = (y / 4) * (width / 4) + x / 4;
    const uint32_t at = (tile * 16 + (y % 4) * 4 + x % 4) * 2;
    texture[at] = uint8_t(texel >> 8);
    texture[at + 1] = uint8_t(texel);
}

// Our banner: a dark red ring-rope gradient with three white ropes across and a gold corner post;
// the icon: the same post on the dark red.
struct BuiltInImages {
    uint8_t banner[NAND_BANNER_TEXTURE_SIZE];
    uint8_t icon[NAND_BANNER_ICON_SIZE];

    BuiltInImages() {
        for (uint32_t y = 0; y < BANNER_HEIGHT; ++y) {
            for (uint32_t x = 0; x < BANNER_WIDTH; ++x) {
                // Red climbs from 40 to 166 over the 64 rows and blue from 16 to 63 over the
                // columns, which stays within the 8 bits Rgb5 expects.
                uint16_t texel = Rgb5(40 + y * 2, 8, 16 + x / 4);
                if ((y == 20 || y == 32 || y == 44) && x > 24) texel = Rgb5(240, 240, 240);
                // The post fills columns 12 to 23; the ropes begin at 25, so one column of
                // background parts them.
                if (x >= 12 && x < 24 && y >= 8) texel = Rgb5(224, 176, 48);
                PutTexel(banner, BANNER_WIDTH, x, y, texel);
            }
        }
        for (uint32_t y = 0; y < ICON_SIDE; ++y) {
            for (uint32_t x = 0; x < ICON_SIDE; ++x) {
                // Red reaches 60 + 47 * 3 = 201 on the last row, still within 8 bits.
                uint16_t texel = Rgb5(60 + y * 3, 8, 24);
                if (x >= 18 && x < 30 && y >= 6 && y < 44) texel = Rgb5(224, 176, 48);
                if ((y == 14 || y == 24 || y == 34) && (x < 18 || x >= 30)) texel = Rgb5(240, 240, 240);
                PutTexel(icon, ICON_SIDE, x, y, texel);
            }
        }
    }
};

const BuiltInImages& Images() {
    // Drawn on the first call and kept until the program ends, so pointers into it stay valid and
    // need no freeing.
    static const BuiltInImages images;
    return images;
}

// The storyPath of -1 means no campaign; CheckStoryProfile accepts such a profile without looking
// at the rest.
constexpr s_storyProfile kNoStory = {e_player_idx(0), 0, e_player_idx(0), 0, -1, 0};

// Two kinds of damage get an error of their own. For anything else the caller's choice is
// returned, which lets saving and loading report different failures.
eSAVELOAD_ERROR MapNandError(int32_t error, eSAVELOAD_ERROR otherwise) {
    if (error == NAND_RESULT_CORRUPT) return SAVELOAD_ERROR_WII_SYSTEM_MEMORY_CORRUPT;
    if (error == NAND_RESULT_ECC_CRIT || error == NAND_RESULT_AUTHENTICATION) return SAVELOAD_ERROR_DATA_CORRUPT;
    return otherwise;
}

// The record's reset parts: created players, unlock progress, badge data and story profile.
void ResetRecord(s_save_game& record, const UnlockManager& unlocks, const OfflineBeltBadgeManager& badges) {
    for (CAPModelInfo& cap : record.capCharacters) {
        // The defaults name the player but leave the rest of the name's bytes: they are cleared, so that
        // a reset record is written the same whatever it held before.
        std::memset(cap.modelName, 0, sizeof cap.modelName);
        cap.SetDefaults();
    }
    // Progress and badges come from the managers passed in, so these must already hold their
    // defaults when a clean reset is wanted. Settings, volumes, version and time are left as they
    // are.
    record.unlockProgress = unlocks.GetUnlockProgress();
    record.badgeData = badges.GetData();
    record.storyModeData = kNoStory;
}

// Unsigned, so a stored FF FF FF FF counts as a huge volume and comes out as VOLUME_STEPS.
uint32_t ClampVolume(uint32_t volume) { return volume > VOLUME_STEPS ? VOLUME_STEPS : volume; }

// One wrestler of a story: a roster wrestler with one of his attires, or (-1) a created player whose
// slot is in use.
bool StoryWrestlerUsable(const s_save_game& record, const char* name, int32_t wrestler, int32_t outfit, char* why,
                         size_t whySize) {
    // For a created player the outfit number is the save slot. Its range is tested before it is
    // used as an index.
    if (wrestler == -1) {
        if (outfit >= 0 && outfit < kCapSaveSlots && record.capCharacters[outfit].bIsUsed) return true;
        std::snprintf(why, whySize, "%s is created player %d, which is not in use", name, int(outfit));
        return false;
    }
    if (wrestler < 1 || wrestler > ROSTER_WRESTLER_COUNT) {
        std::snprintf(why, whySize, "%s %d is not a wrestler (1-%d, or -1 for a created player)", name, int(wrestler),
                      int(ROSTER_WRESTLER_COUNT));
        return false;
    }
    // An entry with no attires counts as having one, so outfit 0 is accepted for every roster
    // wrestler. Wrestler numbers start at 1 and the table at 0, hence the - 1.
    const int32_t attires = PlayerDataSet[wrestler - 1].modelCount < 1 ? 1 : PlayerDataSet[wrestler - 1].modelCount;
    if (outfit < 0 || outfit >= attires) {
        std::snprintf(why, whySize, "%sOutfit %d is outside 0-%d", name, int(outfit), int(attires - 1));
        return false;
    }
    return true;
}

}  // namespace

// Tells whether the record's campaign can be continued. The reason is written to why just when the
// answer is false, so a caller must not read it after true.
bool CheckStoryProfile(const s_save_game& record, char* why, size_t whySize) {
    const s_storyProfile& story = record.storyModeData;
    if (story.storyPath == -1) return true;  // no campaign: nothing else of it is read
    // Must come before the script lookup below, which uses storyPath as an index.
    if (story.storyPath < eStoryType_Legends || story.storyPath > eStoryType_TagTeam) {
        std::snprintf(why, whySize, "storyPath %d is not a campaign (-1 to 2)", int(story.storyPath));
        return false;
    }
    // The last progress value itself is allowed: with lastProgress 12, both 0 and 12 pass and 13
    // is refused.
    const int32_t last = g_StoryScripts[story.storyPath].lastProgress;
    if (story.storyProgress < 0 || story.storyProgress > last) {
        std::snprintf(why, whySize, "storyProgress %d is outside 0-%d", int(story.storyProgress), int(last));
        return false;
    }
    if (!StoryWrestlerUsable(record, "storyWrestler1", int32_t(story.storyWrestler1), story.storyWrestler1Outfit,
                             why, whySize))
        return false;
    // The second wrestler counts in the tag team campaign alone; in the others his fields may hold
    // anything.
    return story.storyPath != eStoryType_TagTeam ||
           StoryWrestlerUsable(record, "storyWrestler2", int32_t(story.storyWrestler2), story.storyWrestler2Outfit,
                               why, whySize);
}

// ---- The save handler --------------------------------------------------------------------------

CLoadSave::CLoadSave() {
    // The managers may not be built yet at start-up: the record takes the defaults of fresh ones.
    const UnlockManager unlocks;
    const OfflineBeltBadgeManager badges;
    ResetRecord(m_SaveGameData, unlocks, badges);
}

// Resets the live managers as well as the record, so unsaved unlocks and badges are lost. The
// managers go first because ResetRecord copies from them.
void CLoadSave::FlushSavegameData() {
    g_UnlockManager.SetDefaults();
    g_OfflineBeltBadgeManager.ResetToDefaults();
    ResetRecord(m_SaveGameData, g_UnlockManager, g_OfflineBeltBadgeManager);
}

// Gathers the live settings, volumes, unlocks and badges into the record. Nothing is written to
// the console's memory, and SaveGame does not call this itself, so it has to run first for a save
// to hold the current values.
void CLoadSave::StoreGameSettingsSaveData() {
    const _Settings& current = g_GameSettings.m_Current;
    uint32_t bits = 0;
    if (current.bAutoSave) bits |= SAVE_SETTING_AUTOSAVE;
    if (current.bWidescreen) bits |= SAVE_SETTING_WIDESCREEN;
    if (current.bPlayMovies) bits |= SAVE_SETTING_PLAYMOVIES;
    if (current.bSubtitles) bits |= SAVE_SETTING_SUBTITLES;
    // The mask keeps an out-of-range difficulty from setting the bits of other settings.
    bits |= (uint32_t(current.difficulty) << SAVE_SETTING_DIFFICULTY_SHIFT) & SAVE_SETTING_DIFFICULTY;
    if (current.bInGameHelp) bits |= SAVE_SETTING_INGAMEHELP;
    m_SaveGameData.settings = bits;
    m_SaveGameData.musicVolume = current.musicVolume;
    m_SaveGameData.effectsVolume = current.effectsVolume;
    m_SaveGameData.crowdVolume = current.crowdVolume;
    m_SaveGameData.speechVolume = current.speechVolume;
    m_SaveGameData.unlockProgress = g_UnlockManager.GetUnlockProgress();
    m_SaveGameData.badgeData = g_OfflineBeltBadgeManager.GetData();
}

// The reverse of StoreGameSettingsSaveData, bit for bit: a setting added there needs its line here
// too. LoadGame does not call it, so a loaded record takes effect when this runs.
void CLoadSave::RestoreGameSettingsSaveData() {
    _Settings& current = g_GameSettings.m_Current;
    const uint32_t bits = m_SaveGameData.settings;
    current.bAutoSave = (bits & SAVE_SETTING_AUTOSAVE) ? 1 : 0;
    current.bWidescreen = (bits & SAVE_SETTING_WIDESCREEN) ? 1 : 0;
    current.bPlayMovies = (bits & SAVE_SETTING_PLAYMOVIES) ? 1 : 0;
    current.bSubtitles = (bits & SAVE_SETTING_SUBTITLES) ? 1 : 0;
    current.difficulty = ECharacterAIDifficulty((bits & SAVE_SETTING_DIFFICULTY) >> SAVE_SETTING_DIFFICULTY_SHIFT);
    current.bInGameHelp = (bits & SAVE_SETTING_INGAMEHELP) ? 1 : 0;
    // A volume beyond the options' 0 to 20 comes only from a damaged file that passed its checks.
    g_GameSettings.SetMusicVolume(ClampVolume(m_SaveGameData.musicVolume));
    g_GameSettings.SetEffectsVolume(ClampVolume(m_SaveGameData.effectsVolume));
    g_GameSettings.SetCrowdVolume(ClampVolume(m_SaveGameData.crowdVolume));
    // Speech is set in two steps here, the value and then its mix; leaving out the second would
    // leave the mix at the old volume.
    current.speechVolume = ClampVolume(m_SaveGameData.speechVolume);
    g_GameSettings.UpdateVolumeMix(current.speechVolume, &g_GameSettings.m_speechVolumeMix);
    g_UnlockManager.SetUnlockProgress(m_SaveGameData.unlockProgress);
    g_OfflineBeltBadgeManager.SetData(m_SaveGameData.badgeData);
}

// Brings just the unlock progress up to date in the record; storyModeData is not touched here.
void CLoadSave::StoreStoryProfileSaveData() { m_SaveGameData.unlockProgress = g_UnlockManager.GetUnlockProgress(); }

// Writes the record as it stands to the one save file and returns 1 on success. The slot is merely
// noted and does not choose a file.
int CLoadSave::SaveGame(int slot) {
    m_uCurrSlot = uint32_t(slot);
    m_CurrProcess = SAVELOAD_PROCESS_SAVING;
    m_SaveLoadError = SAVELOAD_ERROR_NONE;
    LoadIconData();

    // The console's NAND calls need buffers aligned to 32 bytes, and the file's 7,360 bytes are a
    // whole 230 times 32.
    alignas(32) uint8_t bytes[SAVEGAME_FILE_SIZE];
    // Version and time must be set before the record is turned into bytes, or the file and its
    // checksum would carry the old ones.
    m_SaveGameData.version = SAVEGAME_VERSION;
    ClockGetDateTime(&m_SaveGameData.time);
    SerializeSaveGame(m_SaveGameData, bytes);
    // The sum is taken over the finished bytes from SAVEGAME_CHECKSUM_START on, the same range
    // LoadGame adds up.
    m_SaveGameData.checksum = CheckSum(bytes + SAVEGAME_CHECKSUM_START, SAVEGAME_FILE_SIZE - SAVEGAME_CHECKSUM_START);
    // Overwrites the old checksum in bytes 0 to 3, high byte first as U32 reads it: 0x00012345
    // becomes 00 01 23 45.
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(m_SaveGameData.checksum >> (24 - 8 * i));

    // Reset stays off until the write has ended. There is no return between here and
    // HardwareEnableReset; one added later would leave it off.
    HardwareDisableReset();
    std::strcpy(m_FileNameBuf, SAVEGAME_FILE_NAME);
    int result = NVRamSaveFile(m_FileNameBuf, bytes, SAVEGAME_FILE_SIZE);
    // The banner is written just when there is none yet, after the save itself. If that fails, the
    // whole save is reported as failed.
    if (result && !NVRamBannerExist()) {
        InitWiiBanner();
        result = NVRamSaveBanner(&m_Banner, 1);
    }
    eSAVELOAD_ERROR error = SAVELOAD_ERROR_NONE;
    if (!result) error = MapNandError(NVRamGetLastError(), SAVELOAD_ERROR_SAVE_FAILED);

    FreeIconData();
    m_CurrProcess = SAVELOAD_PROCESS_NONE;
    SetSaveLoadError(error);
    // Only a completed write makes the record the file's copy.
    if (result) {
        m_MemoryCopyValid = 1;
        m_bCurrentMemCardCorrupt = 0;
    }
    HardwareEnableReset();
    return result ? 1 : 0;
}

// Reads the save file into the record and returns 1 if it passes all checks. On any failure record
// and managers go back to defaults, so progress held in memory is lost too.
int CLoadSave::LoadGame(int slot) {
    m_uCurrSlot = uint32_t(slot);
    m_CurrProcess = SAVELOAD_PROCESS_LOADING;
    m_SaveLoadError = SAVELOAD_ERROR_NONE;
    std::strcpy(m_FileNameBuf, SAVEGAME_FILE_NAME);
    alignas(32) uint8_t bytes[SAVEGAME_FILE_SIZE];
    // A file of any other length is not a save: longer is refused by the read, shorter by the check.
    uint32_t length = 0;
    int read = NVRamLoadFile(m_FileNameBuf, bytes, 0, SAVEGAME_FILE_SIZE);
    // Taken at once, before the file query on the next line can replace it.
    const int32_t readError = NVRamGetLastError();
    if (read && (!NVRamFileExist(m_FileNameBuf, &length) || length != SAVEGAME_FILE_SIZE)) read = 0;
    m_CurrProcess = SAVELOAD_PROCESS_NONE;

    eSAVELOAD_ERROR error = SAVELOAD_ERROR_NONE;
    if (!read) {
        // A file of the wrong length may leave no error code behind; NAND_RESULT_ECC_CRIT then
        // stands in, which MapNandError turns into damaged data.
        error = MapNandError(readError ? readError : NAND_RESULT_ECC_CRIT, SAVELOAD_ERROR_LOAD_FAILED);
        // What stands in the save's place and is no readable file of it is a damaged save.
        if (error == SAVELOAD_ERROR_LOAD_FAILED && !NVRamFileExist(m_FileNameBuf, nullptr) &&
            NVRamEntryExist(m_FileNameBuf))
            error = SAVELOAD_ERROR_DATA_CORRUPT;
    } else {
        // This overwrites the live record before its checks, which is why the failure path below
        // has to flush it.
        DeserializeSaveGame(bytes, m_SaveGameData);
        // The version is tested first, so a save of another format is reported as that and not as
        // damaged.
        if (m_SaveGameData.version != SAVEGAME_VERSION)
            error = SAVELOAD_ERROR_INVALID_VERSION;
        else if (m_SaveGameData.checksum !=
                 CheckSum(bytes + SAVEGAME_CHECKSUM_START, SAVEGAME_FILE_SIZE - SAVEGAME_CHECKSUM_START))
            error = SAVELOAD_ERROR_DATA_CORRUPT;
    }
    if (error == SAVELOAD_ERROR_NONE) {
        // A right checksum shows that the bytes are as written, not that their values can be used,
        // so the records are checked before the copy counts as valid.
        CheckLoadedRecords();
        m_MemoryCopyValid = 1;
        m_bCurrentMemCardCorrupt = 0;
        return 1;
    }
    StopErrorThread();
    FreeIconData();
    // Runs before the error is set, so that by then the record already holds defaults.
    FlushSavegameData();
    SetSaveLoadError(error);
    return 0;
}

// Repairs instead of refusing: a bad created player or story profile is reset on its own and the
// rest of the save is kept.
void CLoadSave::CheckLoadedRecords() {
    // The part indices are held against the parts table: the loaded one, else the disc's file read for
    // the check alone.
    CAPPartTable* own = nullptr;
    const CAPPartTable* table = CapPartsTable;
    // Here own is set just when the table was made for this check, so the delete below never
    // touches the shared one. With neither a loaded table nor the file, table stays null.
    if (!table && FileExist(kCapPartsFileName)) table = own = new CAPPartTable;
    char why[160];
    for (int slot = 0; slot < kCapSaveSlots; ++slot) {
        CAPModelInfo& cap = m_SaveGameData.capCharacters[slot];
        if (!cap.bIsUsed || CheckCapModelInfo(cap, table, why, sizeof why)) continue;
        DEBUG_PRINT("Save %s: created player %d \"%s\" refused (%s); the slot is emptied\n", SAVEGAME_FILE_NAME, slot,
                    cap.modelName, why);
        std::memset(cap.modelName, 0, sizeof cap.modelName);
        cap.SetDefaults();
    }
    delete own;
    // Comes after the loop because a story wrestler may be a created player: the profile is judged
    // against the slots as the loop left them.
    if (!CheckStoryProfile(m_SaveGameData, why, sizeof why)) {
        DEBUG_PRINT("Save %s: story profile refused (%s); a new campaign is offered\n", SAVEGAME_FILE_NAME, why);
        m_SaveGameData.storyModeData = kNoStory;
    }
}

// Returns 1 if the save fits. Otherwise it returns 0 and sets one error: too few files outranks
// too few blocks, and the system's limits come before those of the title's folder.
int CLoadSave::CheckEnoughRoom(int) {
    const uint32_t blocks = GetSavedGameSizeForDisplay();
    if (NVRamCheckSpace(blocks, 2)) return 1;
    const uint32_t code = NVRamGetCheckSpaceFailureCode();
    const bool noBlocks = (code & NAND_CHECK_SYS_NO_SPACE) != 0;
    const bool noFiles = (code & NAND_CHECK_SYS_NO_INODE) != 0;
    if (noFiles)
        SetSaveLoadError(SAVELOAD_ERROR_INSUFFICIENT_FILE_HANDLE_SPACE);
    else if (noBlocks)
        SetSaveLoadError(SAVELOAD_ERROR_INSUFFICIENT_BLOCK_SPACE);
    // The title's own folder over its limits (its blocks or its files) leaves no room either.
    else if (code & NAND_CHECK_HOME_NO_INODE)
        SetSaveLoadError(SAVELOAD_ERROR_NO_FILE_HANDLE_SPACE);
    else if (code & NAND_CHECK_HOME_NO_SPACE)
        SetSaveLoadError(SAVELOAD_ERROR_NO_BLOCK_SPACE);
    return 0;
}

uint32_t CLoadSave::GetSavedGameSizeForDisplay() {
    const uint32_t bannerSize = NVRamGetBannerSize(1);
    // Gives the whole blocks of the banner plus two. A banner of exactly 3 blocks gives 3 + 1 + 1
    // = 5, and so does one of 3 and a half.
    g_MemCardSpaceReq = (bannerSize + NAND_FS_BLOCK_SIZE) / NAND_FS_BLOCK_SIZE + 1;
    DEBUG_PRINT("Game2008 Wii Save File Size: %d block(s)\n", int(g_MemCardSpaceReq));
    return g_MemCardSpaceReq;
}

// Answers 1 for a damaged save too, so that it isn't taken for a free place;
// m_bCurrentMemCardCorrupt tells the two apart.
int CLoadSave::SaveGameExists(int slot) {
    if (NVRamFileExist(SAVEGAME_FILE_NAME, nullptr)) return 1;
    // Fetched before NVRamEntryExist, which may set an error of its own, so that the message names
    // the first failure.
    const int32_t error = NVRamGetLastError();
    if (NVRamEntryExist(SAVEGAME_FILE_NAME)) {
        // Something is in the save's place that cannot be read as a file of it (a folder, a link, a file
        // too large, one the console may not read): a damaged save, kept until the player deletes it.
        if (!m_bCurrentMemCardCorrupt)
            DEBUG_PRINT("Save %s: what is in its place cannot be read as a save (%d); it is kept as a damaged save\n",
                        SAVEGAME_FILE_NAME, int(error));
        m_bCurrentMemCardCorrupt = 1;
        SetSaveLoadError(SAVELOAD_ERROR_DATA_CORRUPT);
        return 1;
    }
    // No entry was found, so the answer stays 0; this status bit just adds the error.
    if (MemCardGetStatus(slot) & 0x200) SetSaveLoadError(SAVELOAD_ERROR_DATA_CORRUPT);
    return 0;
}

int CLoadSave::DeleteWiiSaveInfo() {
    const int deleted = NVRamDeleteFile(SAVEGAME_FILE_NAME);
    // After a failed delete the damaged save is still there, so the mark stays.
    if (deleted) m_bCurrentMemCardCorrupt = 0;
    return deleted;
}

// Clearing the pointer makes a second call harmless and keeps a dead thread from being killed
// again.
void CLoadSave::StopErrorThread() {
    if (m_ErrorThread) {
        ThreadKill(m_ErrorThread);
        m_ErrorThread = nullptr;
    }
}

// Entry 0 is the banner texture, entry 1 the icon. An entry already set is kept, so calling this
// twice changes nothing.
void CLoadSave::LoadIconData() {
    if (!m_MemCardIconData[0]) {
        m_MemCardIconData[0] = Images().banner;
        m_iMemCardIconSize[0] = NAND_BANNER_TEXTURE_SIZE;
    }
    if (!m_MemCardIconData[1]) {
        m_MemCardIconData[1] = Images().icon;
        m_iMemCardIconSize[1] = NAND_BANNER_ICON_SIZE;
    }
}

void CLoadSave::FreeIconData() {
    // The pointers are dropped without freeing, since LoadIconData takes them from the static
    // images.
    m_MemCardIconData[0] = m_MemCardIconData[1] = nullptr;
}

// Prepares m_Banner in memory; SaveGame writes it out. NANDInitBanner goes first because it sets
// up the whole structure and would wipe textures copied earlier.
int CLoadSave::InitWiiBanner() {
    NANDInitBanner(&m_Banner, 0, u"Torvane", u"Save Data");
    LoadIconData();
    std::memcpy(m_Banner.bannerTexture, m_MemCardIconData[0], NAND_BANNER_TEXTURE_SIZE);
    std::memcpy(m_Banner.iconTexture[0], m_MemCardIconData[1], NAND_BANNER_ICON_SIZE);
    // The icon speed word holds two bits per icon: the first at speed 2, the second 0 ends the animation.
    uint16_t speed = uint16_t(m_Banner.iconSpeed[0] << 8 | m_Banner.iconSpeed[1]);
    // Replaces the lowest four bits, two icons' worth, and keeps the others: 0xFFFF would become
    // 0xFFF2.
    speed = uint16_t((speed & ~0xFu) | 0x2u);
    m_Banner.iconSpeed[0] = uint8_t(speed >> 8);
    m_Banner.iconSpeed[1] = uint8_t(speed);
    return 1;
}

// A plain sum of bytes. Over the whole file it is at most 7360 * 255 = 1,876,800, so it cannot
// overflow. Null data gives 0.
uint32_t CLoadSave::CheckSum(const uint8_t* data, uint32_t length) {
    if (!data) return 0;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i) sum += data[i];
    return sum;
}

// ---- Created-player slots ----------------------------------------------------------------------

int CLoadSave::GetNumOfUsedCapModels() const {
    int used = 0;
    for (const CAPModelInfo& cap : m_SaveGameData.capCharacters)
        if (cap.bIsUsed) ++used;
    return used;
}

int CLoadSave::GetFirstUnusedCapModel() const {
    for (int slot = 0; slot < kCapSaveSlots; ++slot)
        if (!m_SaveGameData.capCharacters[slot].bIsUsed) return slot;
    return -1;
}

int CLoadSave::GetFirstUsedCapModel() const {
    for (int slot = 0; slot < kCapSaveSlots; ++slot)
        if (m_SaveGameData.capCharacters[slot].bIsUsed) return slot;
    return -1;
}

// Walks downward and wraps from 0 to the last slot. The starting slot is looked at last, so the
// only used slot finds itself: with 2 and 7 in use, 2 leads to 7 by way of 1, 0, 9 and 8. None in
// use gives -1.
int CLoadSave::GetPrevUsedCapModel(int slot) const {
    for (int step = 0; step < kCapSaveSlots; ++step) {
        if (--slot < 0) slot = kCapSaveSlots - 1;
        if (slot < kCapSaveSlots && m_SaveGameData.capCharacters[slot].bIsUsed) return slot;
    }
    return -1;
}

int CLoadSave::GetNextUsedCapModel(int slot) const {
    for (int step = 0; step < kCapSaveSlots; ++step) {
        // Any start outside the slots, such as -1 or the last slot plus one, goes on at 0, so the
        // index below is in range.
        if (++slot > kCapSaveSlots - 1 || slot < 0) slot = 0;
        if (m_SaveGameData.capCharacters[slot].bIsUsed) return slot;
    }
    return -1;
}

// Points into the live record, used or not: changes through it go into the next save, and a load
// or flush replaces what it shows.
CAPModelInfo* CLoadSave::GetCapModelInfo(int slot) {
    if (slot < 0 || slot >= kCapSaveSlots) return nullptr;
    return &m_SaveGameData.capCharacters[slot];
}

void CLoadSave::StoreCapModelInfo(int slot) {
    if (slot < 0 || slot >= kCapSaveSlots) {
        DEBUG_PRINT("Did not store model info because CAP slot %i is outside our limit (%i).\n", slot, kCapSaveSlots);
        return;
    }
    m_SaveGameData.capCharacters[slot] = g_GlobalCapModelInfo;
    // Set after the copy, which brings the source's own flag along. The slot reaches the file with
    // the next SaveGame.
    m_SaveGameData.capCharacters[slot].bIsUsed = 1;
}

void CLoadSave::ReleaseCapModel(int slot) {
    // Just the flag is cleared; the player's data stays in the slot until something overwrites it.
    // A slot out of range gives null and is ignored.
    if (CAPModelInfo* cap = GetCapModelInfo(slot)) cap->bIsUsed = 0;
}

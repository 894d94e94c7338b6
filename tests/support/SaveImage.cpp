// Save-file images for tests and fuzz seeds (see the header).
#include "tests/support/SaveImage.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/nand/nand.h"
#include "tests/support/FileBytes.h"

// Builds save-file images in memory, seals them with a checksum and moves them to and from the
// folder NANDHostGetRoot names. A record is serialized first and sealed afterwards, because the
// sum is taken over the finished bytes. Anything that edits an image later has to call
// SaveImageSeal again for the stored word to match.
std::vector<uint8_t> SaveImageBytes(const s_save_game& record, bool sealed) {
    std::vector<uint8_t> image(SAVEGAME_FILE_SIZE);
    SerializeSaveGame(record, image.data());
    if (sealed) SaveImageSeal(image);
    return image;
}

void SaveImageSeal(std::vector<uint8_t>& image) {
    const uint32_t sum = CLoadSave::CheckSum(image.data() + SAVEGAME_CHECKSUM_START,
                                             uint32_t(image.size()) - SAVEGAME_CHECKSUM_START);
    // Stores the sum with its highest byte first: the shifts are 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) image[size_t(i)] = uint8_t(sum >> (24 - 8 * i));
}

s_save_game SaveImageSample() {
    s_save_game record;
    // snprintf below writes only up to the terminator, so clearing the whole arrays first leaves
    // the bytes behind each name zero.
    for (CAPModelInfo& cap : record.capCharacters) std::memset(cap.modelName, 0, sizeof cap.modelName);
    record.version = SAVEGAME_VERSION;
    record.time = {13, 45, 30, 2, 24, 11, 2026};
    for (int i = 0; i < 41; ++i) {
        // Entries 0 to 30 are held by the player of the same index, entries 31 to 40 by -1. The
        // badges alternate: 0, 1, 0 for entry 0 and 1, 0, 1 for entry 1.
        record.badgeData.m_Entries[i].m_BadgeHolder = e_player_idx(i < 31 ? i : -1);
        for (int b = 0; b < 3; ++b) record.badgeData.m_Entries[i].m_Badges[b] = (i + b) % 2;
    }
    uint8_t* unlocks = reinterpret_cast<uint8_t*>(&record.unlockProgress);
    // Fills the bytes with 1, 8, 15 and so on, wrapping at 256; the count stops short by the size
    // of the reserved field.
    for (size_t i = 0; i < sizeof record.unlockProgress - sizeof record.unlockProgress.reserved; ++i)
        unlocks[i] = uint8_t(i * 7 + 1);
    record.settings = SAVE_SETTING_AUTOSAVE | SAVE_SETTING_SUBTITLES | (2u << SAVE_SETTING_DIFFICULTY_SHIFT);
    for (int slot : {2, 7}) {
        record.capCharacters[slot].bIsUsed = 1;
        std::snprintf(record.capCharacters[slot].modelName, sizeof record.capCharacters[slot].modelName, "CAP%d", slot);
    }
    record.musicVolume = 5;
    record.effectsVolume = 6;
    record.speechVolume = 7;
    record.crowdVolume = 8;
    record.storyModeData = {e_player_idx(12), 1, e_player_idx(-1), 2, 1, 17};
    record.gamedataInstalled = 1;
    return record;
}

bool SaveImageWrite(const std::vector<uint8_t>& bytes, const std::string& name) {
    std::ofstream out(std::string(NANDHostGetRoot()) + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::vector<uint8_t> SaveImageRead(const std::string& name) {
    return FileBytes(std::string(NANDHostGetRoot()) + "/" + name);
}

// The offset is not checked, so offset + 3 must lie inside the image. Bytes 00 00 01 02 give 258.
uint32_t SaveImageWord(const std::vector<uint8_t>& image, uint32_t offset) {
    return uint32_t(image[offset]) << 24 | uint32_t(image[offset + 1]) << 16 | uint32_t(image[offset + 2]) << 8 |
           uint32_t(image[offset + 3]);
}

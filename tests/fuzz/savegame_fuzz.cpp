// libFuzzer target: the save file as the game loads it at start-up. Each image either loads (its
// settings and progress then go back to the managers, and a save of it loads again) or is refused with
// one of the save's load errors, the record back at its defaults. Seeded by a save the game wrote.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/GameSettings.h"
#include "game/LoadSave/LoadSave.h"
#include "platform/nand/nand.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/SaveImage.h"

namespace {

std::string g_Flash;

bool AtDefaults(const s_save_game& record) {
    for (const CAPModelInfo& cap : record.capCharacters)
        if (cap.bIsUsed) return false;
    return record.storyModeData.storyPath == -1 && record.storyModeData.storyProgress == 0 &&
           record.unlockProgress.maxDuelcastUnlocked == 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    g_Flash = FuzzTempFolder("flash");
    if (!NANDHostSetRoot(g_Flash.c_str())) std::abort();
    // A save as the game writes it, and one with every field set.
    g_GameSettings.SetDefault();
    g_LoadSave.StoreGameSettingsSaveData();
    if (!g_LoadSave.SaveGame(0)) std::abort();
    FuzzSeeds seeds = {SaveImageRead(), SaveImageBytes(SaveImageSample())};
    FuzzInitialize(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 3 * SAVEGAME_FILE_SIZE) return 0;
    if (!SaveImageWrite(std::vector<uint8_t>(data, data + size))) std::abort();
    if (g_LoadSave.LoadGame(0)) {
        g_LoadSave.RestoreGameSettingsSaveData();
        if (g_GameSettings.m_Current.musicVolume > 20 || g_GameSettings.m_Current.speechVolume > 20) std::abort();
        if (!g_LoadSave.SaveGame(0) || !g_LoadSave.LoadGame(0)) std::abort();
    } else {
        switch (g_LoadSave.m_SaveLoadError) {
            case SAVELOAD_ERROR_INVALID_VERSION:
            case SAVELOAD_ERROR_DATA_CORRUPT:
            case SAVELOAD_ERROR_LOAD_FAILED:
                break;
            default:
                std::abort();
        }
        if (!AtDefaults(g_LoadSave.m_SaveGameData)) std::abort();
    }
    g_LoadSave.FlushSavegameData();
    return 0;
}

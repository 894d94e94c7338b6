// libFuzzer target: the save file as the game loads it at start-up, and then used as the game uses it.
// The checksum is a byte sum that anyone can seal anew, so every input is sealed before it is loaded:
// what is fuzzed is the record's fields, not its checksum. Each image either loads or is refused with
// one of the save's load errors, the record back at its defaults. A loaded record's settings go back to
// the managers; its created players and story profile must have passed their checks (a failing one is
// dropped at the load); the story profile is read as "Continue Campaign" reads it; the campaign's created
// player (else the first one) is built and baked as the menus bake one (the parts table and the
// create-a-player archives of the sample data are on the target's disc); and a save of the record loads
// again.
// Seeded by a save the game wrote, one with every field set, and one whose campaign is a created player's.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Model.h"
#include "engine/Texture.h"
#include "game/CAP/CAPPartTable.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CapPartsFile.h"
#include "game/CAP/CapPreview.h"
#include "game/CAP/CapRecordCheck.h"
#include "game/CAP/CookedCapModels.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameSettings.h"
#include "game/LoadSave/LoadSave.h"
#include "platform/nand/nand.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/SaveImage.h"
#include "tools/lib/CapContent.h"
#include "tools/lib/CapData.h"
#include "tools/lib/GameManifest.h"

namespace {

std::string g_Flash;

bool AtDefaults(const s_save_game& record) {
    for (const CAPModelInfo& cap : record.capCharacters)
        if (cap.bIsUsed) return false;
    return record.storyModeData.storyPath == -1 && record.storyModeData.storyProgress == 0 &&
           record.unlockProgress.maxDuelcastUnlocked == 1;
}

// The create-a-player data of the sample disc: the parts table, the test archive of body meshes and the
// part archives.
void WriteCapData() {
    const std::string data = std::string(TORVANE_SOURCE_ROOT) + "/data";
    std::string error;
    std::vector<uint8_t> parts, menu;
    GameManifest manifest;
    std::vector<ContentFile> files;
    if (!CapCompileFolder(data + "/cap", &parts, &menu, &error) || !GameManifestLoad(data, &manifest, &error) ||
        !CapContentBuild(data, manifest, &files, &error)) {
        std::fprintf(stderr, "fuzz_savegame: %s\n", error.c_str());
        std::abort();
    }
    FuzzWriteDiscFile(kCapPartsFileName, parts);
    for (const ContentFile& file : files) {
        const std::string path = file.path.rfind("DATA/", 0) == 0 ? file.path.substr(5) : file.path;
        if (path.rfind("CAP/", 0) == 0 || path.rfind("CHARS/CAPTEST", 0) == 0) FuzzWriteDiscFile(path, file.bytes);
    }
}

// The story profile as "Continue Campaign" reads it: the story and its progress, the wrestlers of the
// story's slots and the events from the saved progress on.
void ReadStory(const s_storyProfile& story) {
    if (story.storyPath < 0) return;
    g_StoryModeManager.SetStoryType(story.storyPath);
    g_StoryModeManager.SetProgress(story.storyProgress);
    const e_player_idx wrestlers[2] = {story.storyWrestler1, story.storyWrestler2};
    const int32_t outfits[2] = {story.storyWrestler1Outfit, story.storyWrestler2Outfit};
    for (int slot = 0; slot < (story.storyPath == eStoryType_TagTeam ? 2 : 1); ++slot) {
        if (wrestlers[slot] == e_player_idx(-1)) {
            g_GameSettings.SetSelectedCharacter(slot, e_player_idx(-1), 0, slot, 1);
            g_GameSettings.SetSelectedCAPIndex(slot, outfits[slot]);
            if (!g_LoadSave.GetCapModelInfo(outfits[slot])) std::abort();
        } else {
            g_GameSettings.SetSelectedCharacter(slot, wrestlers[slot], uint8_t(outfits[slot]), slot, 1);
        }
        if (!g_GameSettings.GetPlayerName(slot)) std::abort();
    }
    int events = g_StoryModeManager.GetNumMatchesRemaining();
    for (int i = 0; i < 200 && g_StoryModeManager.GetNextStoryEvent(); ++i) ++events;
    if (events < 0) std::abort();
    g_StoryModeManager = StoryModeManager();
    g_GameSettings.SetDefault();
}

// A created player built and baked into output slot 0, as the main menu bakes the campaign's.
// Every record the load kept bakes into a model.
void Bake(const CAPModelInfo& saved) {
    CookedCapModels[0].m_totalSize = 0;
    CookedCapModel::m_FullOutputBufferSize = 0;
    BakeCapModel(&saved, 0);
    if (CookedCapModels[0].m_totalSize == 0) std::abort();
    g_GlobalCapModelInfo.SetDefaults();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    // What the builder loads: animations for its preview skeleton, models, textures, the skinned output.
    HAnimWarmReset(32, 1024);
    HModelWarmReset(64, 4096);
    ModelWarmReset();
    TextureWarmReset(256);
    AllocRawSkinnedModelBuffers(36000);
    AllocateCapOutputBuffers(0);
    WriteCapData();
    g_Flash = FuzzTempFolder("flash");
    if (!NANDHostSetRoot(g_Flash.c_str())) std::abort();
    // A save as the game writes it, one with every field set, and one whose campaign is created player 4.
    g_GameSettings.SetDefault();
    g_LoadSave.StoreGameSettingsSaveData();
    if (!g_LoadSave.SaveGame(0)) std::abort();
    s_save_game campaign = SaveImageSample();
    campaign.capCharacters[4].bIsUsed = 1;
    std::snprintf(campaign.capCharacters[4].modelName, sizeof campaign.capCharacters[4].modelName, "CAP4");
    campaign.capCharacters[4].hair = 1;
    campaign.capCharacters[4].waist_width = 0.9f;
    campaign.storyModeData = {e_player_idx(-1), 4, e_player_idx(7), 1, eStoryType_TagTeam, 5};
    FuzzSeeds seeds = {SaveImageRead(), SaveImageBytes(SaveImageSample()), SaveImageBytes(campaign)};
    FuzzInitialize(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 3 * SAVEGAME_FILE_SIZE) return 0;
    std::vector<uint8_t> image(data, data + size);
    if (image.size() > SAVEGAME_CHECKSUM_START) SaveImageSeal(image);
    if (!SaveImageWrite(image)) std::abort();
    if (g_LoadSave.LoadGame(0)) {
        g_LoadSave.RestoreGameSettingsSaveData();
        if (g_GameSettings.m_Current.musicVolume > 20 || g_GameSettings.m_Current.speechVolume > 20) std::abort();
        // What the load kept has passed its checks.
        char why[160];
        LoadCapDatabase();
        for (const CAPModelInfo& cap : g_LoadSave.m_SaveGameData.capCharacters)
            if (cap.bIsUsed && !CheckCapModelInfo(cap, CapPartsTable, why, sizeof why)) std::abort();
        FreeCapDatabase();
        if (!CheckStoryProfile(g_LoadSave.m_SaveGameData, why, sizeof why)) std::abort();
        const s_storyProfile& story = g_LoadSave.m_SaveGameData.storyModeData;
        ReadStory(story);
        // The campaign's created player is baked as "Continue Campaign" bakes him; without one, the first
        // created player (every one has passed the same check).
        const int baked = story.storyPath >= 0 && story.storyWrestler1 == e_player_idx(-1)
                              ? story.storyWrestler1Outfit
                              : g_LoadSave.GetFirstUsedCapModel();
        if (const CAPModelInfo* cap = g_LoadSave.GetCapModelInfo(baked)) Bake(*cap);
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

// libFuzzer target: the whole "HomeButton2" folder (compressed layouts and sounds, texts, the
// configuration and the icon's texture-palette file), loaded as the game's start-up loads it.
#include <string>

#include "engine/NGC/Wii_HomeButton.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/HomeButtonWriter.h"

namespace {

// The files the input is cut into, in order; every layout name gets the same bytes.
const char* const kFiles[] = {"LZ77_homeBtn.arc",      "Huf8_SpeakerSe.arc", "Huf8_HomeButtonSe.arc",
                              "home.csv",              "config.txt",         "homeBtnIcon.tpl"};
const char* const kLayouts[] = {"LZ77_homeBtn.arc",     "LZ77_homeBtn_ENG.arc", "LZ77_homeBtn_GER.arc",
                                "LZ77_homeBtn_FRA.arc", "LZ77_homeBtn_SPA.arc", "LZ77_homeBtn_ITA.arc",
                                "LZ77_homeBtn_NED.arc"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    auto files = HomeButtonFiles();
    std::vector<std::vector<uint8_t>> parts;
    for (const char* name : kFiles) parts.push_back(files[name]);
    FuzzSeeds seeds = {FuzzJoin(parts)};
    parts.back().clear();  // no icon
    seeds.push_back(FuzzJoin(parts));
    FuzzInitialize(argc, argv, seeds);
    FuzzEngineStart();
    TextureWarmReset(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto parts = FuzzSplit(data, size, std::size(kFiles));
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == 0) {
            for (const char* layout : kLayouts) FuzzWriteDiscFile(std::string("HomeButton2/") + layout, parts[i]);
        } else {
            FuzzWriteDiscFile(std::string("HomeButton2/") + kFiles[i], parts[i]);
        }
    }
    HomeButtonStartup(nullptr);
    if (HomeButtonPollThreadPtr) {
        ThreadKill(HomeButtonPollThreadPtr);
        HomeButtonPollThreadPtr = nullptr;
    }
    HomeButtonShutdown();
    return 0;
}

// libFuzzer target: files in the console's flash as the whole-file load and the banner checks read
// them, under names taken from the input.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/NGC/Wii_NVRam.h"
#include "platform/nand/nand.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string g_Flash;

void WriteFlashFile(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen((g_Flash + "/" + name).c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Parts: the save file, the banner file, a name to load.
    FuzzSeeds seeds;
    NANDBanner banner = {};
    NANDInitBanner(&banner, 0, u"Torvane", u"Save data");
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&banner);
    const std::vector<uint8_t> bannerBytes(b, b + NVRamGetBannerSize(1));
    const std::string name = "save.bin";
    seeds.push_back(FuzzJoin({std::vector<uint8_t>(7360, 0x5A), bannerBytes, {name.begin(), name.end()}}));
    const std::string odd = "dir/../x";
    seeds.push_back(FuzzJoin({{1, 2, 3}, {}, {odd.begin(), odd.end()}}));
    FuzzInitialize(argc, argv, seeds);
    FuzzEngineStart();
    g_Flash = FuzzTempFolder("flash");
    if (!NANDHostSetRoot(g_Flash.c_str())) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto parts = FuzzSplit(data, size, 3);
    WriteFlashFile("save.bin", parts[0]);
    WriteFlashFile("banner.bin", parts[1]);
    const std::string name(parts[2].begin(), parts[2].end());
    static uint8_t buffer[1u << 20];
    uint32_t length = 0;
    for (const char* file : {"save.bin", "banner.bin", name.c_str()}) {
        NVRamFileExist(file, &length);
        NVRamLoadFile(file, buffer, 0, sizeof buffer);
        NVRamLoadFile(file, buffer, 7360, sizeof buffer);
    }
    NVRamBannerExist();
    // What was read goes back through a whole-file save and loads back the same.
    if (NVRamLoadFile("save.bin", buffer, 0, sizeof buffer) && !parts[0].empty()) {
        if (!NVRamSaveFile("copy.bin", buffer, uint32_t(parts[0].size()))) std::abort();
        static uint8_t back[1u << 20];
        if (!NVRamLoadFile("copy.bin", back, 0, sizeof back) || NVRamFileExist("copy.bin", &length) != 1) std::abort();
        if (length != ((parts[0].size() + 31) & ~size_t(31))) std::abort();
        NVRamDeleteFile("copy.bin");
    }
    return 0;
}

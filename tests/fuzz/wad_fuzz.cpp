// libFuzzer target: archives fed to the WAD loaders. Given an empty corpus folder, it first fills it with
// the seed archives the WAD builder makes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/os.h"
#include "tests/engine/files/WadFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        std::error_code ec;
        if (arg[0] == '-' || !std::filesystem::is_directory(arg, ec) || !std::filesystem::is_empty(arg, ec)) continue;
        int n = 0;
        for (const std::vector<uint8_t>& seed : WadFuzzSeeds()) {
            std::string path = std::string(arg) + "/seed" + std::to_string(n++);
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        }
        break;
    }
    WadFuzzStart();
    OSHostSetPanicAborts(TRUE);  // a panic keeps its text and the input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WadFuzzOne(data, size);
    return 0;
}

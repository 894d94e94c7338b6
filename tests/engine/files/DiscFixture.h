// A disc folder of its own for each test, with the file layer, the data registry, the WAD loader and the
// task list brought up over it; and a test chunk loader that registers its block the way every
// resource loader does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Wad.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDisc.h"

class DiscTest : public EngineKernelTest {
protected:
    void SetUp() override;
    // Writes a disc file; padded to 32 bytes, as the disc tools write them, unless told otherwise.
    void WriteDiscFile(const std::string& path, std::vector<uint8_t> bytes, bool pad = true);

    TempDisc m_Folder;
    std::string m_Disc;
    uint32_t m_MaxData = 920;  // data registry entries
};

// The record the test loader returns.
struct TestResource {
    s_DATA_ENTRY* dataEntry;
    uint32_t size;
};

struct TestLoaderLog {
    int loads = 0;
    int frees = 0;
    uint8_t* lastData = nullptr;
    uint32_t lastFlags = 0;
};
extern TestLoaderLog g_TestLoader;

// An archive of a plain texture, a packed texture and a raw data block, for the damaged-archive tests.
std::vector<uint8_t> SampleArchive();

// Registers the test loader for `type` ("TIM", "GAM", ...).
void RegisterTestLoader(uint32_t type);

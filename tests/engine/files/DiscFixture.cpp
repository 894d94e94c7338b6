#include "tests/engine/files/DiscFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/NGC/NGC_File.h"
#include "engine/QorMalloc.h"
#include "engine/SymbolTrans.h"
#include "platform/dvd/dvd.h"
#include "tests/support/WadBuilder.h"

TestLoaderLog g_TestLoader;

namespace {

void* TestLoad(const s_wad_header* header, void* data, uint32_t flags) {
    ++g_TestLoader.loads;
    g_TestLoader.lastData = static_cast<uint8_t*>(data);
    g_TestLoader.lastFlags = flags;
    char type[5] = {header->ext[0], header->ext[1], header->ext[2], header->ext[3], 0};
    s_DATA_ENTRY* entry = DataLoad(header->name, type, data, -1);
    // A second load of the name shares the first: this block is not needed.
    if (entry && entry->addr != data) QorMallocFree(data);
    if (!entry) return nullptr;
    TestResource* r = static_cast<TestResource*>(QorMalloc(sizeof(TestResource), "Malloc", "Test", 1));
    r->dataEntry = entry;
    r->size = header->size;
    return r;
}

void TestFree(void* record) {
    ++g_TestLoader.frees;
    TestResource* r = static_cast<TestResource*>(record);
    DataRemove(r->dataEntry);
    QorMallocFree(r);
}

}  // namespace

std::vector<uint8_t> SampleArchive() {
    return WadBuilder()
        .Add("TEX", "TIM", PatternBytes(100, 1))
        .AddCompressed("PACK", "TIM", PatternBytes(3000, 2))
        .Add("RAW", "BIN", PatternBytes(50, 3))
        .End()
        .Bytes();
}

void RegisterTestLoader(uint32_t type) { WadRegisterType(type, TestLoad, TestFree); }

void DiscTest::SetUp() {
    EngineKernelTest::SetUp();
    char pattern[] = "/tmp/torvane-disc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Disc = pattern;
    ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
    DVDHostClearReadLog();
    FileColdReset();
    FileWarmReset(0);
    DataWarmReset(m_MaxData);
    WadColdReset();
    WadWarmReset(920);
    SymbolTransColdReset();
    g_TestLoader = {};
}

void DiscTest::TearDown() {
    std::error_code ec;
    std::filesystem::remove_all(m_Disc, ec);
}

void DiscTest::WriteDiscFile(const std::string& path, std::vector<uint8_t> bytes, bool pad) {
    while (pad && bytes.size() % 32) bytes.push_back(0);
    std::filesystem::path full = std::filesystem::path(m_Disc) / path;
    std::filesystem::create_directories(full.parent_path());
    FILE* f = std::fopen(full.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    EXPECT_EQ(written, bytes.size());
    std::fclose(f);
}

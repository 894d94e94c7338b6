/*
 * Gives each disc test a folder mounted as the disc, and a chunk loader that records its calls.
 * SetUp starts the kernel, mounts the folder, and only then resets the registry, the WAD layer and
 * the symbol table. Once a test has registered the loader for a type, loading a chunk puts its
 * block in the data registry and returns a small record, and freeing that record gives the
 * registry reference back.
 */
#include "tests/engine/files/DiscFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/NGC/NGC_File.h"
#include "engine/QorMalloc.h"
#include "engine/SymbolTrans.h"
#include "platform/dvd/dvd.h"
#include "tools/lib/WadBuilder.h"

TestLoaderLog g_TestLoader;

namespace {

void* TestLoad(const s_wad_header* header, void* data, uint32_t flags) {
    ++g_TestLoader.loads;
    g_TestLoader.lastData = static_cast<uint8_t*>(data);
    g_TestLoader.lastFlags = flags;
    // The four characters of the extension need not end in a zero, so a fifth byte supplies it.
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
    // Each record holds one registry reference, and the entry has to be read from the record
    // before the record is freed.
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
    m_Disc = m_Folder.Path();
    ASSERT_FALSE(m_Disc.empty());
    ASSERT_TRUE(m_Folder.Mount());
    DVDHostClearReadLog();
    DataWarmReset(m_MaxData);
    WadColdReset();
    WadWarmReset(920);
    SymbolTransColdReset();
    // The log is a global that outlives a test, so its counts start again here.
    g_TestLoader = {};
}

// The bytes are taken by value: padding 100 of them to 128 leaves the caller's vector unchanged.
void DiscTest::WriteDiscFile(const std::string& path, std::vector<uint8_t> bytes, bool pad) {
    while (pad && bytes.size() % 32) bytes.push_back(0);
    EXPECT_TRUE(m_Folder.Write(path, bytes)) << path;
}

// WAD loading from the disc folder: an archive of many small chunks, and a 16 MiB archive of packed
// chunks measured against reading the same file and running liblzo2's checked decoder on its packed
// bytes (the loader's cost over the disc's and the library's), and against the decoder alone; and every
// archive of the sample disc, as the disc builder packs them. The engine allocates from its own heaps
// over the console's memory, as the game does.
#include <benchmark/benchmark.h>
#include <lzo1x.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/Wii_Memory.h"
#include "engine/QorThread.h"
#include "engine/SysId.h"
#include "engine/Wad.h"
#include "platform/dvd/dvd.h"
#include "tools/lib/BeWriter.h"

namespace {

constexpr uint32_t PACKED_CHUNKS = 64;
constexpr uint32_t PACKED_CHUNK_SIZE = 256 * 1024;  // 64 x 256 KiB = 16 MiB unpacked
constexpr uint32_t SMALL_CHUNKS = 900;
constexpr uint32_t SMALL_CHUNK_SIZE = 200;

struct Disc {
    std::string folder;
    std::vector<std::vector<uint8_t>> packed;  // the packed chunks, for the library alone
    std::vector<std::string> sample;           // the sample disc's archives
};

// Bytes that pack about 3:1, different per chunk.
std::vector<uint8_t> ChunkBytes(uint32_t size, uint32_t seed) {
    std::vector<uint8_t> out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (uint32_t i = 0; i < size; ++i) {
        if (i % 4 == 0) x = x * 1103515245u + 12345u;
        out[i] = uint8_t((i % 64 < 40) ? (i / 64 + seed) : (x >> 24));
    }
    return out;
}

// A disc file, padded to 32 bytes as the disc tools pad them.
void WriteDiscFile(const std::string& folder, const char* name, BeWriter& w) {
    w.Align(32);
    FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f || std::fwrite(w.Bytes().data(), 1, w.Size(), f) != w.Size()) std::abort();
    std::fclose(f);
}

void Header(BeWriter& w, const std::string& name, const char* type, uint32_t size, uint16_t flags) {
    w.Text(name, 16).Text(type, 4).U32(size).U16(flags).U16(0).U32(0);
}

Disc& TheDisc() {
    static Disc* disc = [] {
        Disc* d = new Disc;
        char pattern[] = "/tmp/torvane-bench-XXXXXX";
        d->folder = mkdtemp(pattern);
        if (lzo_init() != LZO_E_OK) std::abort();
        std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
        BeWriter packed;
        for (uint32_t i = 0; i < PACKED_CHUNKS; ++i) {
            std::vector<uint8_t> raw = ChunkBytes(PACKED_CHUNK_SIZE, i);
            std::vector<uint8_t> out(raw.size() + raw.size() / 16 + 67);
            lzo_uint length = out.size();
            lzo1x_1_compress(raw.data(), raw.size(), out.data(), &length, work.data());
            out.resize(length);
            Header(packed, "P" + std::to_string(i), "BIN", PACKED_CHUNK_SIZE, 0x2000);
            packed.U32(uint32_t(out.size())).Raw(out.data(), out.size());
            d->packed.push_back(std::move(out));
        }
        Header(packed, "", "WEND", 0, 0);
        BeWriter small;
        for (uint32_t i = 0; i < SMALL_CHUNKS; ++i) {
            Header(small, "S" + std::to_string(i), "BIN", SMALL_CHUNK_SIZE, 0);
            small.Raw(ChunkBytes(SMALL_CHUNK_SIZE, i).data(), SMALL_CHUNK_SIZE);
        }
        Header(small, "", "WEND", 0, 0);
        WriteDiscFile(d->folder, "PACKED.WAD", packed);
        WriteDiscFile(d->folder, "SMALL.WAD", small);
        const std::filesystem::path sample(TORVANE_DEFAULT_DISC);
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sample, ec)) {
            const std::string ext = entry.path().extension().string();
            // The spooled animation bank is never loaded whole: the game reads its animations one by one.
            if (entry.path().filename() == "SPOOLED.WAD") continue;
            if (entry.is_regular_file() && (ext == ".WAD" || ext == ".wad"))
                d->sample.push_back(entry.path().lexically_relative(sample).string());
        }
        std::sort(d->sample.begin(), d->sample.end());
        std::atexit([] { std::filesystem::remove_all(TheDisc().folder); });
        return d;
    }();
    return *disc;
}

void Quiet(const char*, void*) {}

void StartEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    HardwareColdReset();
    OSHostSetReportHook(Quiet, nullptr);
    MemoryColdReset();
    HeapWarmReset(4096, MemoryGetBase(), MemoryGetSize());
    ClockColdReset();
    DrawColdReset(0);
    SysIdReset();
    ThreadWarmReset(64);
    DVDHostSetRoot(TheDisc().folder.c_str());
    FileColdReset();
    FileWarmReset(0);
    DataWarmReset(2000);
    WadColdReset();
    WadWarmReset(2000);
}

void LoadArchive(benchmark::State& state, const char* name, uint64_t bytes) {
    StartEngine();
    for (auto _ : state) {
        s_wad* list = WadLoad(name, 0);
        if (!list) state.SkipWithError("the archive did not load");
        benchmark::DoNotOptimize(list);
        WadFree(list);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_WadLoadSmallChunks(benchmark::State& state) {
    LoadArchive(state, "SMALL", uint64_t(SMALL_CHUNKS) * SMALL_CHUNK_SIZE);
    state.counters["chunks"] = SMALL_CHUNKS;
}

void BM_WadLoadPackedChunks(benchmark::State& state) {
    LoadArchive(state, "PACKED", uint64_t(PACKED_CHUNKS) * PACKED_CHUNK_SIZE);
}

// Every archive of the sample disc loaded and freed in turn, as the game's loader reads them (packed
// chunks unpacked); bytes are those of the archive files.
void BM_WadLoadSampleDisc(benchmark::State& state) {
    StartEngine();
    const Disc& disc = TheDisc();
    if (disc.sample.empty()) {
        state.SkipWithError((std::string("no sample disc at ") + TORVANE_DEFAULT_DISC).c_str());
        return;
    }
    // The sample disc is the disc root while this runs. Archives this bare engine cannot load whole (those
    // that need the game's own set-up, such as the animation banks) are left out and counted.
    DVDHostSetRoot(TORVANE_DEFAULT_DISC);
    std::vector<std::string> loadable;
    uint64_t bytes = 0;
    for (const std::string& name : disc.sample) {
        s_wad* list = WadLoad(name.c_str(), 0);
        if (!list) continue;
        WadFree(list);
        loadable.push_back(name);
        bytes += std::filesystem::file_size(std::filesystem::path(TORVANE_DEFAULT_DISC) / name);
    }
    for (auto _ : state) {
        for (const std::string& name : loadable) {
            s_wad* list = WadLoad(name.c_str(), 0);
            if (!list) state.SkipWithError(("the archive did not load: " + name).c_str());
            benchmark::DoNotOptimize(list);
            WadFree(list);
        }
    }
    DVDHostSetRoot(disc.folder.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["archives"] = double(loadable.size());
    state.counters["left_out"] = double(disc.sample.size() - loadable.size());
}

// The library alone: the same packed chunks, unpacked from memory into one buffer.
void BM_LzoDecompressSafeAlone(benchmark::State& state) {
    const Disc& disc = TheDisc();
    std::vector<uint8_t> out(PACKED_CHUNK_SIZE);
    for (auto _ : state) {
        for (const std::vector<uint8_t>& packed : disc.packed) {
            lzo_uint length = out.size();
            if (lzo1x_decompress_safe(packed.data(), packed.size(), out.data(), &length, nullptr) != LZO_E_OK)
                state.SkipWithError("the library refused the data");
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PACKED_CHUNKS) * PACKED_CHUNK_SIZE);
}

// The disc's and the library's cost: the archive file read whole, then every packed chunk (found by
// walking the headers) unpacked by the checked decoder into a block of its own.
void BM_FileReadAndLzo(benchmark::State& state) {
    const Disc& disc = TheDisc();
    const std::string path = disc.folder + "/PACKED.WAD";
    std::vector<uint8_t> file;
    std::vector<std::vector<uint8_t>> blocks(PACKED_CHUNKS, std::vector<uint8_t>(PACKED_CHUNK_SIZE));
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) std::abort();
        std::fseek(f, 0, SEEK_END);
        file.resize(size_t(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(file.data(), 1, file.size(), f) != file.size()) std::abort();
        std::fclose(f);
        size_t at = 0;
        for (uint32_t i = 0; i < PACKED_CHUNKS; ++i) {
            const uint32_t length = BeRead32(&file[at + 32]);
            lzo_uint out = PACKED_CHUNK_SIZE;
            if (lzo1x_decompress_safe(&file[at + 36], length, blocks[i].data(), &out, nullptr) != LZO_E_OK)
                state.SkipWithError("the library refused the data");
            at += 36 + length;
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PACKED_CHUNKS) * PACKED_CHUNK_SIZE);
}

}  // namespace

BENCHMARK(BM_WadLoadSmallChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WadLoadPackedChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WadLoadSampleDisc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileReadAndLzo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoDecompressSafeAlone)->Unit(benchmark::kMillisecond);

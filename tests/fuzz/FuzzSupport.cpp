/*
 * Sets up a fuzz target's process and decides how a panic ends an input. FuzzInitialize first
 * makes panics abort; a target that accepts some panics then calls FuzzCatchPanics, which replaces
 * both the report hook and that setting, so the order matters. Between FuzzInputBegin and
 * FuzzInputEnd the hook gathers reports in file-level state and, on a panic, either jumps to
 * g_FuzzPanicked or aborts. The engine is brought up separately, by the first call that needs the
 * disc folder.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "engine/SysId.h"
#include "engine/Wad.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"

void FuzzInitialize(int* argc, char*** argv, const FuzzSeeds& seeds) {
    if (!std::getenv("FUZZ_VERBOSE")) OSHostSetReportHook([](const char*, void*) {}, nullptr);
    OSHostSetPanicAborts(TRUE);
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        std::error_code ec;
        // A folder that already has files is passed over and the search goes on, so the seeds go
        // to the first empty one. The error_code overloads keep a bad path from throwing.
        if (arg[0] == '-' || !std::filesystem::is_directory(arg, ec) || !std::filesystem::is_empty(arg, ec)) continue;
        int n = 0;
        for (const std::vector<uint8_t>& seed : seeds) {
            const std::string path = std::string(arg) + "/seed" + std::to_string(n++);
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        }
        break;
    }
}

std::string FuzzTempFolder(const char* what) {
    std::string pattern = std::string("/tmp/torvane-fuzz-") + what + "-XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so the returned string is the real
    // folder.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

const std::string& FuzzEngineStart() {
    static std::string disc;
    // The folder name doubles as the mark that the engine is up.
    if (!disc.empty()) return disc;
    HardwareColdReset();
    ClockColdReset();
    DrawColdReset(0);
    SysIdReset();
    ThreadWarmReset(64);
    disc = FuzzTempFolder("disc");
    DVDHostSetRoot(disc.c_str());
    FileColdReset();
    FileWarmReset(0);
    DataWarmReset(2000);
    WadColdReset();
    WadWarmReset(2000);
    return disc;
}

void FuzzWriteDiscFile(const std::string& rel, const uint8_t* data, size_t size) {
    // Keep `rel` relative: joining a path that starts with a slash would drop the disc folder.
    const std::filesystem::path path = std::filesystem::path(FuzzEngineStart()) / rel;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Short input still gives the full number of parts, some of them empty. With two parts, 00 02 41
// 42 43 gives {41 42} and {43}.
std::vector<std::vector<uint8_t>> FuzzSplit(const uint8_t* data, size_t size, size_t parts) {
    std::vector<std::vector<uint8_t>> out;
    size_t at = 0;
    for (size_t i = 0; i + 1 < parts; ++i) {
        size_t length = 0;
        if (size - at >= 2) {
            length = size_t(data[at]) << 8 | data[at + 1];
            at += 2;
        }
        // A length beyond the input takes what is left, which also keeps `at` from passing `size`
        // and the subtraction from wrapping.
        if (length > size - at) length = size - at;
        out.emplace_back(data + at, data + at + length);
        at += length;
    }
    out.emplace_back(data + at, data + size);
    return out;
}

std::vector<uint8_t> FuzzJoin(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) {
            // A longer part is cut to 65535 bytes, the most its prefix can state, so FuzzSplit
            // stays in step.
            const size_t n = parts[i].size() < 0xFFFF ? parts[i].size() : 0xFFFF;
            out.push_back(uint8_t(n >> 8));
            out.push_back(uint8_t(n));
            out.insert(out.end(), parts[i].begin(), parts[i].begin() + long(n));
        } else {
            out.insert(out.end(), parts[i].begin(), parts[i].end());
        }
    }
    return out;
}

std::jmp_buf g_FuzzPanicked;

namespace {

bool s_InInput = false;
bool s_Loaded = false;
// Only the pointer is kept, so the caller's string must outlive the fuzzing.
const char* s_ExpectedReport = nullptr;
std::string s_Reported;  // what the current input reported

void CatchingReport(const char* text, void*) {
    if (std::getenv("FUZZ_VERBOSE")) std::fputs(text, stderr);
    if (!s_InInput) return;
    if (std::strncmp(text, "PANIC in", 8) != 0) {
        if (s_Reported.size() < 4096) s_Reported += text;
        return;
    }
    // The panic's own text is not searched; the expected words must come in an earlier report.
    const bool expected = s_ExpectedReport && s_Reported.find(s_ExpectedReport) != std::string::npos;
    if (QorDataFileScope::Current() != nullptr || s_Loaded || expected) {
        QorDataFileScope::Reset();  // the jump leaves the loader's scope without its end
        std::longjmp(g_FuzzPanicked, 1);
    }
    std::fputs(s_Reported.c_str(), stderr);
    std::fputs(text, stderr);
    std::abort();
}

}  // namespace

void FuzzCatchPanics(const char* expectedReport) {
    s_ExpectedReport = expectedReport;
    OSHostSetReportHook(CatchingReport, nullptr);
    OSHostSetPanicAborts(FALSE);
}

void FuzzInputBegin() {
    // Cleared for each input, so an earlier input's report can't make this one's panic look
    // expected.
    s_Reported.clear();
    s_Loaded = false;
    s_InInput = true;
}

void FuzzInputLoaded() { s_Loaded = true; }

void FuzzInputEnd() {
    // From here the hook ignores reports, so clean-up after a jump can't jump again.
    s_InInput = false;
    s_Loaded = false;
}

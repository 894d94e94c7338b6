// End to end: the torvane program on copies of the sample disc where one match file is damaged, three
// ways in turn (cut to half, 16 bytes flipped, a count or size made 0x7FFFFFFF). Each run goes through the
// selector into a match and stops a little after both wrestlers are set up. No run may end in a
// sanitizer report or run past its frame limit; a damaged file that its loader can tell is damaged is
// named in the output; and the run ends as the file's rule says: the match plays on without it, or the
// console's fatal stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

enum class Damage { Cut, Flip, Huge };

struct FileCase {
    const char* Path;     // under the disc's root
    const char* Named;    // what the output names the file by
    bool Fatal;           // a damaged copy stops the console (else the match plays on)
    size_t HugeAt;        // where a count or size is made 0x7FFFFFFF
    bool HugeNamed;       // whether the loader can tell that value is damage
};

// The match files of the sample disc the selector's match reads (wrestlers 5 and 9 are brawlers "MA").
const FileCase kFiles[] = {
    {"DATA/DAMSETS/DAMBRABE.BIN", "DAMSETS/DAMBRABE.BIN", false, 0, false},  // a damage of 0x7FFFFFFF
    {"DATA/TMPLATES/DATAMABE.BIN", "TMPLATES/DATAMABE.BIN", false, 176, true},  // the health table's count
    {"DATA/ANS/AIM_TPL.BIN", "ANS/AIM_TPL.BIN", false, 64 + 3 * 16, true},  // the first minimum angle
    {"DATA/ANS/ANS_BE.BIN", "ANS/ANS_BE.BIN", true, 4, true},
    {"DATA/BUFFS/BPRMS_BE.BIN", "BUFFS/BPRMS_BE.BIN", true, 64, true},  // the first record's type code
    {"DATA/AIFSM/MWFSM.BIN", "AIFSM/MWFSM.BIN", true, 0, true},
    {"DATA/ANIMFSM/FSM_AN.BIN", "ANIMFSM/FSM_AN.BIN", true, 4, true},
    {"DATA/CHARS/IMR1.WAD", "IMR1", true, 20, true},  // the first wrestler's archive: the first chunk's size
};

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   std::streamsize(bytes.size()));
}

std::vector<uint8_t> Damaged(std::vector<uint8_t> bytes, Damage how, size_t hugeAt) {
    switch (how) {
        case Damage::Cut: bytes.resize(bytes.size() / 2); break;
        case Damage::Flip:
            for (size_t i = 0; i < 16; ++i) bytes[(i * 2654435761u + 7) % bytes.size()] ^= 0xFF;
            break;
        case Damage::Huge:
            bytes[hugeAt] = 0x7F;
            bytes[hugeAt + 1] = bytes[hugeAt + 2] = bytes[hugeAt + 3] = 0xFF;
            break;
    }
    return bytes;
}

struct Outcome {
    std::string rule;
    const FileCase* file;
    Damage how;
    ProgramRun run;
};

// A run through the selector and the loading screen to the match's first frames.
constexpr int kFrames = 420 + kLoadingScreenFrames;

TEST(DamagedDiscRun, EachDamagedMatchFileIsNamedAndEndsTheRunAsItsRuleSays) {
    char pattern[] = "/tmp/torvane-damaged-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "selector.txt") << SelectorMatchScript();

    std::vector<Outcome> outcomes;
    for (const FileCase& f : kFiles)
        for (Damage how : {Damage::Cut, Damage::Flip, Damage::Huge}) {
            const char* names[] = {"cut", "flipped", "huge"};
            outcomes.push_back({std::string(f.Path) + " " + names[int(how)], &f, how, {}});
        }
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const fs::path disc = dir / ("disc" + std::to_string(i));
        fs::copy(TORVANE_DEFAULT_DISC, disc, fs::copy_options::recursive);
        const fs::path file = disc / outcomes[i].file->Path;
        WriteBytes(file, Damaged(FileBytes(file), outcomes[i].how, outcomes[i].file->HugeAt));
    }
    // Four runs at a time, each drawing on one thread.
    std::mutex next;
    size_t taken = 0;
    auto worker = [&] {
        for (;;) {
            size_t i;
            {
                std::lock_guard<std::mutex> lock(next);
                if (taken == outcomes.size()) return;
                i = taken++;
            }
            const fs::path disc = dir / ("disc" + std::to_string(i));
            outcomes[i].run = RunCommand(TorvaneCommand() + " --frames " + std::to_string(kFrames) + " --disc " +
                                         disc.string() + " --input " + (dir / "selector.txt").string());
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();

    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(o.rule);
        const std::string& out = o.run.out;
        EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
        EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
        const bool mustName = o.how == Damage::Cut || (o.how == Damage::Huge && o.file->HugeNamed);
        if (mustName) {
            EXPECT_NE(out.find(o.file->Named), std::string::npos) << out;
        }
        if (o.how == Damage::Flip) {
            // Flipped bytes may be values the loader cannot tell from good ones: the run plays on or stops.
            // In a packed chunk they may also break the packed stream, which the decoder's halt ends.
            const bool packedStreamHalt =
                o.run.status == 1 && out.find("LZO Decompression Error: LZO_E_") != std::string::npos;
            EXPECT_TRUE(o.run.status == 0 || o.run.status == 3 || packedStreamHalt) << o.run.status << "\n" << out;
        } else if (o.file->Fatal) {
            EXPECT_EQ(o.run.status, 3) << out;
            // The stop names the file, not another one.
            EXPECT_NE(out.find("PANIC"), std::string::npos) << out;
        } else {
            EXPECT_EQ(o.run.status, 0) << out;
            EXPECT_NE(out.find("torvane: " + std::to_string(kFrames) + " frames shown"), std::string::npos) << out;
        }
    }
    fs::remove_all(dir);
}

// Data of a file used after its load, while a wrestler is set up from his archive, is blamed on that file,
// not on the archive: the brawler overlay's strings with the idle script's name damaged.
TEST(DamagedDiscRun, DamagedDataUsedWhileAWrestlerIsSetUpNamesItsOwnFile) {
    char pattern[] = "/tmp/torvane-misnamed-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "selector.txt") << SelectorMatchScript();
    const fs::path disc = dir / "disc";
    fs::copy(TORVANE_DEFAULT_DISC, disc, fs::copy_options::recursive);
    const fs::path file = disc / "DATA/ANIMFSM/BRAWSTR.BIN";
    std::vector<uint8_t> bytes = FileBytes(file);
    const std::string name = "Idle_Brawler_01";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    at[0] ^= 0xFF;
    at[1] ^= 0xFF;
    WriteBytes(file, bytes);
    const ProgramRun run = RunCommand(TorvaneCommand() + " --frames " + std::to_string(kFrames) + " --disc " +
                                      disc.string() + " --input " + (dir / "selector.txt").string());
    EXPECT_EQ(run.status, 3) << run.out;
    const size_t named = run.out.find("Damaged data file: ");
    ASSERT_NE(named, std::string::npos) << run.out;
    const std::string line = run.out.substr(named, run.out.find('\n', named) - named);
    EXPECT_NE(line.find("ANIMFSM/BRAWSTR.BIN"), std::string::npos) << line;
    EXPECT_EQ(line.find("CHARS/"), std::string::npos) << line;
    fs::remove_all(dir);
}

}  // namespace

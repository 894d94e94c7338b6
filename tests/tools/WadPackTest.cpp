// The command-line archive packer: what it writes is what the archive loader reads.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lib/WadBuilder.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

// Runs the packer binary as a separate process and judges it by its exit code and the file it
// leaves. Each test gets its own temporary folder, made before the body and deleted after it.
// Inputs go in through Write, Pack runs the command line, and Read fetches the result to compare
// with WadBuilder's bytes.
class WadPackTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/torvane-wadpack-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    std::string Path(const std::string& name) const { return (fs::path(m_Dir) / name).string(); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the packer runs.
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> Read(const std::string& name) { return FileBytes(Path(name)); }
    int Pack(const std::string& args) {
        int status = std::system((std::string(WADPACK_BIN) + " " + args + " 2>/dev/null").c_str());
        // A run ended by a signal gives -1, which matches neither expected code, 0 or 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string m_Dir;
};

TEST_F(WadPackTest, WritesTheSameArchiveAsTheBuilderPaddedTo32Bytes) {
    std::vector<uint8_t> tex = PatternBytes(100, 1), pack = PatternBytes(3000, 2);
    Write("tex.bin", tex);
    Write("pack.bin", pack);
    // The id is read in decimal or hex: 0x10 here is the 16 given to the builder below.
    ASSERT_EQ(Pack(Path("OUT.WAD") + " TEX:TIM:" + Path("tex.bin") + ":7 PACK:BIN:" + Path("pack.bin") +
                   ":0x10:packed"),
              0);
    std::vector<uint8_t> expected = WadBuilder().Add("TEX", "TIM", tex, 7).AddCompressed("PACK", "BIN", pack, 16).End().Bytes();
    while (expected.size() % 32) expected.push_back(0);
    EXPECT_EQ(Read("OUT.WAD"), expected);
}

TEST_F(WadPackTest, RefusesBadChunksWithoutWritingAnything) {
    Write("x.bin", {1, 2, 3});
    // In order: no path, a 17-character name, a 7-character type, an absent file, an id with a
    // trailing letter, an unknown storage word.
    for (const std::string& chunk : {std::string("NAME:TIM"), "WAYTOOLONGANAME_X:TIM:" + Path("x.bin"),
                                     "N:TOOLONG:" + Path("x.bin"), "N:TIM:" + Path("missing.bin"),
                                     "N:TIM:" + Path("x.bin") + ":12x", "N:TIM:" + Path("x.bin") + ":1:zip"}) {
        EXPECT_EQ(Pack(Path("BAD.WAD") + " " + chunk), 2) << chunk;
        EXPECT_FALSE(fs::exists(Path("BAD.WAD"))) << chunk;
    }
}

}  // namespace
